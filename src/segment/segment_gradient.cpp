// Gradient segmentation: labelled seeds of an 8-bit marker image grow over an 8-bit source in ascending order
// of the intensity step between a pixel and the region pixel that reached it, so regions meet along strong
// edges; optionally the pixels where two regions meet become the boundary value 254.
//
// The work runs on a label plane in the caller's buffer whose cells keep each pixel's label beside its source
// value; its frame holds 255, the barrier, so no neighbour access needs a bounds test.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/workspace.h"
#include "rukcv/segment.h"
#include "segment/bucket_queue.h"

namespace ruk {
namespace {

constexpr uint8_t kBarrier = 255;
constexpr uint8_t kBoundary = 254;

template <int Channels>
struct Cell {
  uint8_t label;
  uint8_t value[Channels];
};

// The step between two pixels: the largest per-channel absolute difference.
template <int Channels>
int Difference(const Cell<Channels>& a, const Cell<Channels>& b) {
  int d = 0;
  for (int c = 0; c < Channels; ++c) d = std::max(d, std::abs(int(a.value[c]) - int(b.value[c])));
  return d;
}

bool IsLabel(uint8_t v) { return v >= 1 && v <= kBoundary; }

template <int Channels>
class GradientGrowth {
 public:
  GradientGrowth(Cell<Channels>* cells, uint32_t* nodes, uint64_t pixels, int width, int norm, int flag)
      : cells_(cells),
        queue_(nodes, pixels),
        offsets_{-1, 1, -width, width, -width - 1, -width + 1, width - 1, width + 1},
        growth_(norm == NormL1 ? 4 : 8),
        boundary_((flag & 128) != 0  ? 8
                  : (flag & 64) != 0 ? 4
                                     : 0) {}

  // Queues an unlabelled pixel next to labels at its smallest step to them.
  void Seed(uint32_t p) {
    Cell<Channels>& cell = cells_[p];
    if (cell.label != 0) return;
    int best = 256;
    for (int i = 0; i < growth_; ++i) {
      const Cell<Channels>& n = cells_[p + offsets_[i]];
      if (IsLabel(n.label)) best = std::min(best, Difference(cell, n));
    }
    if (best == 256) return;
    queue_.Push(best, p);
    cell.label = kBarrier;
  }

  bool Empty() const { return queue_.Empty(); }

  void Grow() {
    for (int k = queue_.Lowest(0); k < BucketQueue::kLevels; k = queue_.Lowest(k)) {
      const uint32_t p = queue_.Pop(k);
      if (uint32_t next = 0; queue_.Ahead(k, 12, next)) Prefetch(next);
      Cell<Channels>& cell = cells_[p];
      // The neighbour with the smallest step gives its label; the later one wins a tie, but a boundary never
      // displaces a label at an equal step. As one key to minimise, without branches: the step, then a label
      // before a boundary, then the later neighbour.
      uint32_t best = ~0u;
      for (int i = 0; i < growth_; ++i) {
        const Cell<Channels>& n = cells_[p + offsets_[i]];
        const uint32_t key = uint32_t(Difference(cell, n)) << 4 | uint32_t(n.label == kBoundary) << 3 | uint32_t(7 - i);
        best = std::min(best, IsLabel(n.label) ? key : ~0u);
      }
      cell.label = cells_[p + offsets_[7 - (best & 7)]].label;
      bool meets = false;  // another label 1 to 253 around p
      for (int i = 0; i < boundary_; ++i) {
        const uint8_t n = cells_[p + offsets_[i]].label;
        meets |= uint8_t(n - 1) < kBoundary - 1 && n != cell.label;
      }
      if (meets) cell.label = kBoundary;
      for (int i = 0; i < growth_; ++i) {
        const uint32_t q = p + offsets_[i];
        if (cells_[q].label != 0) continue;
        const int d = Difference(cell, cells_[q]);
        queue_.Push(d, q);
        cells_[q].label = kBarrier;
        k = std::min(k, d);
      }
    }
  }

 private:
  void Prefetch(uint32_t p) const {
    __builtin_prefetch(cells_ + p + offsets_[2]);
    __builtin_prefetch(cells_ + p);
    __builtin_prefetch(cells_ + p + offsets_[3]);
  }

  Cell<Channels>* cells_;
  BucketQueue queue_;
  int offsets_[8];
  int growth_, boundary_;
};

template <int Channels>
Status SegmentGradient(ConstView<uint8_t, Channels> src, ImageView<uint8_t> markers, int norm, int flag,
                       uint8_t* buffer) {
  if (Status error = FirstError(Pointers(src, markers, buffer), Size(markers.size()), StepCovers(src),
                                StepCovers(markers), norm != NormInf && norm != NormL1 ? StatusBadArgument : StatusOk))
    return error;
  const int w = markers.width(), h = markers.height();
  if (w < 3 || h < 3) return StatusOk;  // no interior pixel: nothing can grow
  const ByteCount pixels = ByteCount(uint64_t(w)) * ByteCount(uint64_t(h));
  Workspace space(buffer);
  auto* nodes = space.Take<uint32_t>(pixels * 2, 4);
  auto* cells = space.Take<Cell<Channels>>(pixels, 1);
  for (int y = 0; y < h; ++y) {
    Cell<Channels>* row = cells + std::ptrdiff_t(y) * w;
    const uint8_t* s = src.row(y);
    const uint8_t* m = markers.row(y);
    const bool frame = y == 0 || y == h - 1;
    for (int x = 0; x < w; ++x) {
      row[x].label = frame || x == 0 || x == w - 1 ? kBarrier : m[x];
      for (int c = 0; c < Channels; ++c) row[x].value[c] = s[x * Channels + c];
    }
  }
  GradientGrowth<Channels> growth(cells, nodes, pixels.value(), w, norm, flag);
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) growth.Seed(uint32_t(y) * uint32_t(w) + uint32_t(x));
  if (growth.Empty()) return StatusOk;  // the markers stay as they were, frame included
  growth.Grow();
  for (int y = 0; y < h; ++y) {
    const Cell<Channels>* row = cells + std::ptrdiff_t(y) * w;
    uint8_t* m = markers.row(y);
    for (int x = 0; x < w; ++x) m[x] = row[x].label;
  }
  return StatusOk;
}

}  // namespace

Status SegmentGradientBufferSize(RoiSize size, int* out) {
  if (Status error = FirstError(Pointers(out), Size(size))) return error;
  return ReportSize(ByteCount(13) * ByteCount(uint64_t(size.width)) * ByteCount(uint64_t(size.height)) + 103, out);
}

}  // namespace ruk

#define DEFINE_SEGMENT_GRADIENT_GET_BUFFER_SIZE(name)            \
  Status RUK_CALL name(RoiSize roiSize, int* pBufferSize) {      \
    return ruk::SegmentGradientBufferSize(roiSize, pBufferSize); \
  }
#define DEFINE_SEGMENT_GRADIENT(name, channels)                                                                       \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep, RoiSize roiSize, int norm, \
                       int flag, uint8_t* pBuffer) {                                                                  \
    return ruk::SegmentGradient<channels>({pSrc, srcStep, roiSize}, {pMarker, markerStep, roiSize}, norm, flag,       \
                                          pBuffer);                                                                   \
  }

DEFINE_SEGMENT_GRADIENT_GET_BUFFER_SIZE(rukiSegmentGradientGetBufferSize_8u_C1R)
DEFINE_SEGMENT_GRADIENT_GET_BUFFER_SIZE(rukiSegmentGradientGetBufferSize_8u_C3R)
DEFINE_SEGMENT_GRADIENT(rukiSegmentGradient_8u_C1IR, 1)
DEFINE_SEGMENT_GRADIENT(rukiSegmentGradient_8u_C3IR, 3)
