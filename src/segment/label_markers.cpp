// Marker labelling: every 4- or 8-connected component of nonzero markers gets the next label of
// [minLabel, maxLabel], in the raster order of the components' first pixels, cycling past maxLabel.
//
// One pass joins the runs of nonzero markers into a forest, one numbers the roots, and one writes each run's
// label, finding the runs again in the same order.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/workspace.h"
#include "rukcv/segment.h"
#include "segment/run_forest.h"

namespace ruk {
namespace {

// The runs of one row that touch run [l, r] of the row below, walked once from left to right.
template <class M>
class RowAbove {
 public:
  RowAbove(const M* row, int width, uint32_t first, int reach)
      : row_(row), width_(width), index_(first), reach_(reach) {
    valid_ = row != nullptr && NextNonzeroRun(row, width, 0, l_, r_);
  }
  template <class Join>
  void Touching(int l, int r, Join&& join) {
    while (valid_ && r_ < l - reach_) Advance();
    while (valid_ && l_ <= r + reach_) {
      join(index_);
      if (r_ > r) return;  // it may touch the next run as well
      Advance();
    }
  }

 private:
  void Advance() {
    valid_ = NextNonzeroRun(row_, width_, r_ + 2, l_, r_);
    ++index_;
  }
  const M* row_;
  int width_;
  uint32_t index_;
  int reach_;
  bool valid_ = false;
  int l_ = 0, r_ = 0;
};

template <class M>
void JoinRuns(ConstView<M> markers, bool eightConnected, RunForest& forest) {
  const int width = markers.width();
  uint32_t above = 0;
  for (int y = 0; y < markers.height(); ++y) {
    const M* row = markers.row(y);
    const uint32_t first = forest.count();
    RowAbove<M> touching(y > 0 ? markers.row(y - 1) : nullptr, width, above, eightConnected ? 1 : 0);
    int l = 0, r = -2;
    while (NextNonzeroRun(row, width, r + 2, l, r)) {
      const uint32_t run = forest.Add(0);
      touching.Touching(l, r, [&](uint32_t other) { forest.Join(run, other); });
    }
    above = first;
  }
}

// Writes each run's label; `clear` also sets the pixels between runs to 0 (a separate label image).
template <class M, class L>
void WriteLabels(ConstView<M> markers, ImageView<L> labels, RunForest& forest, int minLabel, int maxLabel, bool clear) {
  const int64_t range = int64_t(maxLabel) - minLabel + 1;
  const int width = markers.width();
  uint32_t run = 0;
  for (int y = 0; y < markers.height(); ++y) {
    const M* row = markers.row(y);
    L* out = labels.row(y);
    int l = 0, r = -2, end = 0;  // end: the first column not yet written
    while (NextNonzeroRun(row, width, r + 2, l, r)) {
      const L label = L(minLabel + int64_t(forest.Rank(run++)) % range);
      if (clear) std::fill(out + end, out + l, L(0));
      std::fill(out + l, out + r + 1, label);
      end = r + 1;
    }
    if (clear) std::fill(out + end, out + width, L(0));
  }
}

Status LabelArguments(int minLabel, int maxLabel, int64_t marker, int norm) {
  if (minLabel < 1 || maxLabel >= marker || minLabel > maxLabel) return StatusBadArgument;
  if (norm != NormInf && norm != NormL1) return StatusBadArgument;
  return StatusOk;
}

template <class M, class L>
Status LabelMarkers(ConstView<M> markers, ImageView<L> labels, int minLabel, int maxLabel, int norm, int* pNumber,
                    uint8_t* buffer, Status steps) {
  constexpr int64_t kMarker = std::numeric_limits<L>::max();
  if (Status error = FirstError(Pointers(markers, labels, buffer, pNumber), Size(markers.size()), steps,
                                LabelArguments(minLabel, maxLabel, kMarker, norm)))
    return error;
  RunForest forest(reinterpret_cast<uint32_t*>(AlignUp(buffer, 4)));
  JoinRuns(markers, norm == NormInf, forest);
  const uint32_t components = forest.RankRoots();
  WriteLabels(markers, labels, forest, minLabel, maxLabel, !std::is_same_v<M, L>);
  *pNumber = int(components);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_LABEL_MARKERS_GET_BUFFER_SIZE(name) \
  Status RUK_CALL name(RoiSize roiSize, int* pBufferSize) { return rukiFloodFillGetSize(roiSize, pBufferSize); }

DEFINE_LABEL_MARKERS_GET_BUFFER_SIZE(rukiLabelMarkersGetBufferSize_8u_C1R)
DEFINE_LABEL_MARKERS_GET_BUFFER_SIZE(rukiLabelMarkersGetBufferSize_16u_C1R)
DEFINE_LABEL_MARKERS_GET_BUFFER_SIZE(rukiLabelMarkersGetBufferSize_8u32s_C1R)

Status RUK_CALL rukiLabelMarkers_8u_C1IR(uint8_t* pMarker, int markerStep, RoiSize roiSize, int minLabel, int maxLabel,
                                         int norm, int* pNumber, uint8_t* pBuffer) {
  using namespace ruk;
  const ImageView<uint8_t> markers(pMarker, markerStep, roiSize);
  return LabelMarkers<uint8_t, uint8_t>(markers, markers, minLabel, maxLabel, norm, pNumber, pBuffer,
                                        StepCovers(markers));
}

Status RUK_CALL rukiLabelMarkers_16u_C1IR(uint16_t* pMarker, int markerStep, RoiSize roiSize, int minLabel,
                                          int maxLabel, int norm, int* pNumber, uint8_t* pBuffer) {
  using namespace ruk;
  const ImageView<uint16_t> markers(pMarker, markerStep, roiSize);
  return LabelMarkers<uint16_t, uint16_t>(markers, markers, minLabel, maxLabel, norm, pNumber, pBuffer,
                                          FirstError(StepCovers(markers), StepMultiple(markers)));
}

Status RUK_CALL rukiLabelMarkers_8u32s_C1R(const uint8_t* pMarker, int markerStep, int32_t* pLabel, int labelStep,
                                           RoiSize roiSize, int minLabel, int maxLabel, int norm, int* pNumber,
                                           uint8_t* pBuffer) {
  using namespace ruk;
  const ConstView<uint8_t> markers(pMarker, markerStep, roiSize);
  const ImageView<int32_t> labels(pLabel, labelStep, roiSize);
  return LabelMarkers<uint8_t, int32_t>(markers, labels, minLabel, maxLabel, norm, pNumber, pBuffer,
                                        FirstError(StepCovers(markers), StepCovers(labels), StepMultiple(labels)));
}
