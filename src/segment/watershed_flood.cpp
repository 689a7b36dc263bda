// The flooding watershed: seeds flood the unlabelled pixels in order of rising source level, one first-in
// first-out queue per level, each reached pixel taking a label at once; with the boundary bits a pixel that
// touches two labels becomes the boundary value instead.
//
// The labels live in a plane bordered by the boundary value, so no neighbour access needs a bounds test. With
// 8-bit markers each label shares a cell with its source level, so one fetch brings both; 16-bit labels keep the
// levels in a plane of the same layout beside them (cells of four bytes would not fit the buffer of one row).
#include <algorithm>
#include <limits>

#include "core/byte_count.h"
#include "core/image_view.h"
#include "core/plane.h"
#include "core/workspace.h"
#include "segment/bucket_queue.h"
#include "segment/watershed.h"

namespace ruk {
namespace {

template <class M>
class Flood {
 public:
  static constexpr M kBoundary = std::numeric_limits<M>::max();
  // Elements from one pixel's label (or level) to the next one's.
  static constexpr int kStride = sizeof(M) == 1 ? 2 : 1;

  Flood(M* labels, const uint8_t* levels, uint32_t* nodes, uint64_t pixels, int width, int norm, int flag)
      : labels_(labels),
        levels_(levels),
        queue_(nodes, pixels),
        offsets_{-1, 1, -(width + 2), width + 2, -(width + 2) - 1, -(width + 2) + 1, width + 1, width + 3},
        growth_(norm == 1 ? 4 : 8),
        seedTests_((flag & 128) != 0 ? 8 : 4),
        meetingTests_((flag & 64) != 0    ? 4
                      : (flag & 128) != 0 ? 8
                                          : 0),
        bounded_((flag & (64 | 128)) != 0) {}

  // Queues a seed pixel next to unlabelled ones; with boundary bits, a seed next to another label becomes the
  // boundary, in raster order on the plane as it changes.
  void Seed(uint32_t p) {
    const M v = L(p);
    if (v == 0) return;
    for (int i = 0; i < growth_; ++i)
      if (L(p + offsets_[i]) == 0) {
        queue_.Push(V(p), p);
        break;
      }
    if (!bounded_ || v == kBoundary) return;
    for (int i = 0; i < seedTests_; ++i) {
      const M n = L(p + offsets_[i]);
      if (Valid(n) && n != v) {
        L(p) = kBoundary;
        return;
      }
    }
  }

  void Run() {
    if (growth_ == 4) {
      if (meetingTests_ == 0) return Run<4, 0>();
      return meetingTests_ == 4 ? Run<4, 4>() : Run<4, 8>();
    }
    if (meetingTests_ == 0) return Run<8, 0>();
    return meetingTests_ == 4 ? Run<8, 4>() : Run<8, 8>();
  }

 private:
  // The flooding itself, with the neighbour counts fixed so that the neighbour loops unroll.
  template <int Growth, int MeetingTests>
  void Run() {
    for (int k = queue_.Lowest(0); k < BucketQueue::kLevels; k = queue_.Lowest(k)) {
      const uint32_t p = queue_.Pop(k);
      if (uint32_t next = 0; queue_.Ahead(k, 12, next)) Prefetch<(MeetingTests > 0)>(next);
#pragma GCC unroll 8
      for (int i = 0; i < Growth; ++i) {
        const uint32_t n = p + offsets_[i];
        if (L(n) != 0) continue;
        queue_.Push(std::max<int>(V(n), k), n);
        L(n) = MeetingTests == 0 ? L(p) : Meeting<MeetingTests>(n);
      }
    }
  }

  // The rows that flooding from p reads: with meeting tests, those of its neighbours' neighbours too.
  template <bool Far>
  void Prefetch(uint32_t p) const {
    const int up = offsets_[2], down = offsets_[3];
    for (const int row : {up, 0, down}) {
      __builtin_prefetch(&L(p + row));
      if constexpr (kStride == 1) __builtin_prefetch(&levels_[p + row]);
    }
    if constexpr (Far) {
      __builtin_prefetch(&L(p + 2 * up));
      __builtin_prefetch(&L(p + 2 * down));
    }
  }
  M& L(uint32_t p) const { return labels_[std::ptrdiff_t(p) * kStride]; }
  uint8_t V(uint32_t p) const { return levels_[std::ptrdiff_t(p) * kStride]; }
  static bool Valid(M v) { return v != 0 && v != kBoundary; }
  // The one valid label around n, or the boundary when there are none or several.
  template <int MeetingTests>
  M Meeting(uint32_t n) const {
    M found = 0;
    for (int i = 0; i < MeetingTests; ++i) {
      const M v = L(n + offsets_[i]);
      if (!Valid(v)) continue;
      if (found == 0)
        found = v;
      else if (v != found)
        return kBoundary;
    }
    return found == 0 ? kBoundary : found;
  }

  M* labels_;
  const uint8_t* levels_;
  BucketQueue queue_;
  int offsets_[8];
  int growth_, seedTests_, meetingTests_;
  bool bounded_;
};

}  // namespace

template <class M>
void WatershedFlood(const uint8_t* src, int srcStep, M* markers, int markerStep, int width, int height, int norm,
                    int flag, uint8_t* buffer) {
  const int planeWidth = width + 2, planeHeight = height + 2;
  const ByteCount cells = ByteCount(uint64_t(planeWidth)) * ByteCount(uint64_t(planeHeight));
  Workspace space(buffer);
  const ByteCount pixels = ByteCount(uint64_t(width)) * ByteCount(uint64_t(height));
  auto* nodes = space.Take<uint32_t>(pixels * 2, 4);
  M* labels;
  const uint8_t* levels;
  if constexpr (sizeof(M) == 1) {
    uint8_t* plane = space.Take<uint8_t>(cells * 2, 1);  // label, level, label, level, ...
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(cells.value()); ++i) plane[2 * i] = Flood<M>::kBoundary;
    for (int y = 0; y < height; ++y) {
      uint8_t* row = plane + 2 * (std::ptrdiff_t(y + 1) * planeWidth + 1);
      const M* m = OffsetBytes(markers, std::ptrdiff_t(y) * markerStep);
      const uint8_t* s = src + std::ptrdiff_t(y) * srcStep;
      for (int x = 0; x < width; ++x) row[2 * x] = m[x], row[2 * x + 1] = s[x];
    }
    labels = plane;
    levels = plane + 1;
  } else {
    labels = space.Take<M>(cells);
    uint8_t* plane = space.Take<uint8_t>(cells, 1);
    CopyWithConstBorder<M>(markers, markerStep, width, height, labels, planeWidth * int(sizeof(M)), planeWidth,
                           planeHeight, 1, 1, Flood<M>::kBoundary);
    for (int y = 0; y < height; ++y)
      std::copy_n(src + std::ptrdiff_t(y) * srcStep, width, plane + std::ptrdiff_t(y + 1) * planeWidth + 1);
    levels = plane;
  }
  Flood<M> flood(labels, levels, nodes, pixels.value(), width, norm, flag);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) flood.Seed(uint32_t(y + 1) * uint32_t(planeWidth) + uint32_t(x + 1));
  flood.Run();
  if constexpr (sizeof(M) == 1) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = labels + 2 * (std::ptrdiff_t(y + 1) * planeWidth + 1);
      M* m = OffsetBytes(markers, std::ptrdiff_t(y) * markerStep);
      for (int x = 0; x < width; ++x) m[x] = row[2 * x];
    }
  } else {
    CopyImage<M>(labels + planeWidth + 1, planeWidth * int(sizeof(M)), markers,
                 markerStep / int(sizeof(M)) * int(sizeof(M)), width, height);
  }
}

template void WatershedFlood<uint8_t>(const uint8_t*, int, uint8_t*, int, int, int, int, int, uint8_t*);
template void WatershedFlood<uint16_t>(const uint8_t*, int, uint16_t*, int, int, int, int, int, uint8_t*);

}  // namespace ruk
