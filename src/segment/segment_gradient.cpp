// Gradient segmentation: labelled seeds of an 8-bit marker image grow over an 8-bit source in ascending order
// of the intensity step between a pixel and the region pixel that reached it, so regions meet along strong
// edges; optionally the pixels where two regions meet become the boundary value 254.
//
// The work runs on a label plane in the caller's buffer whose cells keep each pixel's label beside its source
// value; its frame holds 255, the barrier, so no neighbour access needs a bounds test.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/simd.h"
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
    if (growth_ == 4) {
      if (boundary_ == 0) return Grow<4, 0>();
      return boundary_ == 4 ? Grow<4, 4>() : Grow<4, 8>();
    }
    if (boundary_ == 0) return Grow<8, 0>();
    return boundary_ == 4 ? Grow<8, 4>() : Grow<8, 8>();
  }

 private:
  // The growth itself, with the neighbour counts fixed so that the neighbour loops unroll.
  template <int Growth, int Boundary>
  void Grow() {
    for (int k = queue_.Lowest(0); k < BucketQueue::kLevels; k = queue_.Lowest(k)) {
      const uint32_t p = queue_.Pop(k);
      if (uint32_t next = 0; queue_.Ahead(k, 12, next)) Prefetch(next);
      Cell<Channels>& cell = cells_[p];
      const Neighbours around = Around<Growth>(p);
      cell.label = cells_[p + offsets_[7 - (around.best & 7)]].label;
      bool meets = false;  // another label 1 to 253 around p
      for (int i = 0; i < Boundary; ++i) {
        const uint8_t n = cells_[p + offsets_[i]].label;
        meets |= uint8_t(n - 1) < kBoundary - 1 && n != cell.label;
      }
      if (meets) cell.label = kBoundary;
#pragma GCC unroll 8
      for (int i = 0; i < Growth; ++i) {
        const uint32_t q = p + offsets_[i];
        if (cells_[q].label != 0) continue;
        const int d = around.step[i];
        queue_.Push(d, q);
        cells_[q].label = kBarrier;
        k = std::min(k, d);
      }
    }
  }

  // The steps from a pixel to its eight neighbours, in the order of offsets_, and the neighbour that gives
  // its label. The neighbour with the smallest step gives it; the later one wins a tie, but a boundary never
  // displaces a label at an equal step. As one key to minimise: the step, then a label before a boundary,
  // then the later neighbour. All eight are worked in two vectors of 32-bit lanes, each lane a cell with its
  // label in the low byte; keys fit 16 bits, so a signed minimum over the packed keys picks the best.
  struct Neighbours {
    int32_t step[8];
    uint32_t best;
  };
  static uint32_t Bits(const Cell<Channels>& cell) {
    uint32_t bits = 0;
    std::memcpy(&bits, &cell, sizeof cell);
    return bits;
  }
  template <int Growth>
  Neighbours Around(uint32_t p) const {
    using namespace simd;
    const u8x16 own = As<u8x16>(Splat<u32x4>(Bits(cells_[p])));
    Neighbours out;
    i32x4 keys[2];
    for (int half = 0; half < 2; ++half) {
      u32x4 cells;
      for (int i = 0; i < 4; ++i) cells[i] = Bits(cells_[p + offsets_[4 * half + i]]);
      // The largest per-byte difference of the value bytes 1 to 3 gathers in byte 1 of each lane.
      const u8x16 diff = SubSat(As<u8x16>(cells), own) | SubSat(own, As<u8x16>(cells));
      u32x4 d = As<u32x4>(diff) & 0xFFFFFF00u;
      d = As<u32x4>(Max(As<u8x16>(d), As<u8x16>(u32x4(d >> 8))));
      d = As<u32x4>(Max(As<u8x16>(d), As<u8x16>(u32x4(d >> 16))));
      const u32x4 step = (d >> 8) & 0xFFu, label = cells & 0xFFu;
      Store(out.step + 4 * half, step);
      const u32x4 order = half == 0 ? u32x4{7, 6, 5, 4} : u32x4{3, 2, 1, 0};
      const u32x4 key = step << 4 | (u32x4(label == kBoundary) & 8u) | order;
      u32x4 open = u32x4(label - 1u < uint32_t(kBoundary));
      if (4 * half >= Growth) open = u32x4{};
      keys[half] = As<i32x4>((key & open) | (~open & 0x7FFFu));
    }
    // Every key is below 2^15, so the saturating narrowing keeps it.
    out.best = uint32_t(uint16_t(MinLane(PackSigned(keys[0], keys[1]))));
    return out;
  }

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
