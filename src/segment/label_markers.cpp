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

// A row's runs as column pairs, kept from one row to the next so that each row is scanned once here.
struct RunList {
  int32_t* ends;  // l0, r0, l1, r1, ...
  int count = 0;
};

// Joins every run of a row to the runs of the row above that it touches, walking both lists once.
inline void JoinToRowAbove(const RunList& row, uint32_t first, const RunList& above, uint32_t aboveFirst, int reach,
                           RunForest& forest) {
  int j = 0;
  for (int i = 0; i < row.count; ++i) {
    const int l = row.ends[2 * i], r = row.ends[2 * i + 1];
    while (j < above.count && above.ends[2 * j + 1] < l - reach) ++j;
    for (int k = j; k < above.count && above.ends[2 * k] <= r + reach; ++k) forest.Join(first + i, aboveFirst + k);
  }
}

// Pass one: the runs of every row into the forest. The two run lists live at the end of the caller's buffer,
// beyond the parents: a row holds at most ceil(width / 2) runs, so from a height of 2 on both lists fit after
// every parent the image can need.
template <class M>
void JoinRuns(ConstView<M> markers, bool eightConnected, RunForest& forest, uint8_t* bufferEnd) {
  const int width = markers.width();
  if (markers.height() == 1) {  // no row above, nothing to join
    for (int l = 0, r = -2; NextNonzeroRun(markers.row(0), width, r + 2, l, r);) forest.Add(0);
    return;
  }
  const std::ptrdiff_t pairs = (std::ptrdiff_t(width) + 1) / 2 * 2;
  uint8_t* start = bufferEnd - 8 * pairs;
  auto* lists = reinterpret_cast<int32_t*>(start - (AddressValue(start) & 3));
  RunList row{lists}, above{lists + pairs};
  uint32_t aboveFirst = 0;
  for (int y = 0; y < markers.height(); ++y) {
    const M* pixels = markers.row(y);
    const uint32_t first = forest.count();
    row.count = 0;
    int l = 0, r = -2;
    while (NextNonzeroRun(pixels, width, r + 2, l, r)) {
      forest.Add(0);
      row.ends[2 * row.count] = l;
      row.ends[2 * row.count + 1] = r;
      ++row.count;
    }
    if (y > 0) JoinToRowAbove(row, first, above, aboveFirst, eightConnected ? 1 : 0, forest);
    std::swap(row, above);
    aboveFirst = first;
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
  const uint64_t bytes = 6 * uint64_t(markers.width()) * uint64_t(markers.height()) + 32;  // the reported size
  JoinRuns(markers, norm == NormInf, forest, buffer + bytes);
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
