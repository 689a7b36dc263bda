// Grey-level dilation and erosion of 8u and 32f images with a structuring element that carries a value at every
// position, pixels outside the region replicated from its edge.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/simd.h"
#include "core/transform.h"
#include "rukcv/morphology_advanced.h"

namespace ruk {
namespace {

// The state: seven 32-bit words, then the W x H element values row after row (32-bit integers for 8u, floats for
// 32f), at any address. Word 0 holds the offset of the values; the state refers to nothing outside itself.
enum GrayWord { kValuesOffset, kMaskWidth, kMaskHeight, kAnchorX, kAnchorY, kRoiWidth, kRoiHeight, kHeaderWords };
constexpr int kHeaderBytes = kHeaderWords * 4;

ByteCount GrayStateSize(RoiSize element) {
  return ByteCount::Signed(element.width) * ByteCount::Signed(element.height) * 4 + kHeaderBytes;
}

class GrayState {
 public:
  explicit GrayState(const void* state) : bytes_(static_cast<const unsigned char*>(state)) {}
  int32_t word(int i) const {
    int32_t v;
    std::memcpy(&v, bytes_ + 4 * i, 4);
    return v;
  }
  template <class V>
  V value(int i) const {
    V v;
    std::memcpy(&v, bytes_ + word(kValuesOffset) + std::ptrdiff_t(4) * i, 4);
    return v;
  }

 private:
  const unsigned char* bytes_;
};

Status GetSize(RoiSize roi, const void* values, RoiSize element, int* size) {
  if (Status error = FirstError(Pointers(values, size), Size(roi), Size(element))) return error;
  return ReportSize(GrayStateSize(element), size);
}

// 8u element values are clamped to -255 .. 255: a sum beyond 0 .. 255 saturates either way, so the results are
// those of the exact sums, and no sum can wrap.
template <class V>
Status Init(void* state, RoiSize roi, const V* values, RoiSize element, Point anchor) {
  const auto anchorInside = [&] {
    return anchor.x < 0 || anchor.x >= element.width || anchor.y < 0 || anchor.y >= element.height ? StatusBadAnchor
                                                                                                   : StatusOk;
  };
  const auto fits = [&] { return GrayStateSize(element).FitsInt() ? StatusOk : StatusSizeOverflow; };
  if (Status error = FirstError(Pointers(values, state), Size(roi), Size(element), anchorInside, fits)) return error;
  const int32_t header[kHeaderWords] = {kHeaderBytes, element.width, element.height, anchor.x,
                                        anchor.y,     roi.width,     roi.height};
  auto* bytes = static_cast<unsigned char*>(state);
  std::memcpy(bytes, header, sizeof header);
  const std::ptrdiff_t count = std::ptrdiff_t(element.width) * element.height;
  for (std::ptrdiff_t i = 0; i < count; ++i) {
    V v = values[i];
    if constexpr (std::is_integral_v<V>) v = std::clamp<V>(v, -255, 255);
    std::memcpy(bytes + kHeaderBytes + 4 * i, &v, 4);
  }
  return StatusOk;
}

// One element position as the inner loop uses it: its source row, its column offset and its value, split for 8u
// into the parts to add and to subtract with saturation.
template <class T>
struct Position {
  using V = VectorOf<T>;
  const T* row;
  int dx;
  V add, sub;  // 8u, in every lane
  V value;     // 32f, in every lane
};

template <class T, bool kDilate>
struct GrayKernel {
  using V = VectorOf<T>;
  static constexpr int kLanes = simd::kLanes<V>;

  static T Start() {
    if constexpr (std::is_same_v<T, uint8_t>)
      return kDilate ? 0 : 255;
    else
      return kDilate ? -3.4028235e38f : 3.4028235e38f;
  }
  // The sum of a source value and an element value, then the running extreme; a NaN or equal sum keeps acc.
  template <class A>
  static A Combine(A acc, A source, const Position<T>& p) {
    A sum;
    if constexpr (std::is_same_v<T, uint8_t>) {
      if constexpr (std::is_same_v<A, T>)
        sum = T(std::clamp(int(source) + int(p.add[0]) - int(p.sub[0]), 0, 255));
      else
        sum = simd::SubSat(simd::AddSat(source, p.add), p.sub);
    } else {
      if constexpr (std::is_same_v<A, T>)
        sum = source + p.value[0];
      else
        sum = source + p.value;
    }
    if constexpr (kDilate)
      return simd::Max(sum, acc);
    else
      return simd::Min(sum, acc);
  }
};

template <class T, bool kDilate>
Status GrayMorphology(ConstView<T> src, ImageView<T> dst, int border, const void* statePointer) {
  const auto word = [&] { return border == int(BorderReplicate) ? StatusOk : StatusBadArgument; };
  const GrayState state(statePointer);
  const auto fits = [&] {
    return dst.width() > state.word(kRoiWidth) || dst.height() > state.word(kRoiHeight) ? StatusBadSize : StatusOk;
  };
  if (Status error = FirstError(Pointers(src, dst, statePointer), Size(dst.size()), Steps(src, dst), word, fits))
    return error;
  using Kernel = GrayKernel<T, kDilate>;
  using V = typename Kernel::V;
  constexpr int kLanes = Kernel::kLanes;
  const int w = dst.width(), h = dst.height();
  const int W = state.word(kMaskWidth), H = state.word(kMaskHeight);
  const int ax = state.word(kAnchorX), ay = state.word(kAnchorY);
  // Output columns whose window lies inside the row take whole vectors; the W - 1 others clamp their columns.
  const int first = std::min(ax, w), last = std::max(first, w - (W - 1 - ax));
  // Positions are taken in batches, in row-major order; a batch keeps a few output vectors in registers.
  constexpr int kBatch = 256;
  Position<T> positions[kBatch];
  const int total = W * H;
  for (int y = 0; y < h; ++y) {
    T* out = dst.row(y);
    for (int x = 0; x < w; ++x) out[x] = Kernel::Start();
    for (int p0 = 0; p0 < total; p0 += kBatch) {
      const int count = std::min(kBatch, total - p0);
      for (int i = 0; i < count; ++i) {
        const int index = p0 + i, a = index / W, b = index % W;
        Position<T>& p = positions[i];
        p.row = src.row(std::clamp(y + a - ay, 0, h - 1));
        p.dx = b - ax;
        if constexpr (std::is_same_v<T, uint8_t>) {
          const int32_t v = state.value<int32_t>(index);
          p.add = simd::Splat<V>(v > 0 ? v : 0);
          p.sub = simd::Splat<V>(v < 0 ? -v : 0);
        } else {
          p.value = simd::Splat<V>(state.value<float>(index));
        }
      }
      const auto edge = [&](int x) {
        T acc = out[x];
        for (int i = 0; i < count; ++i)
          acc = Kernel::Combine(acc, positions[i].row[std::clamp(x + positions[i].dx, 0, w - 1)], positions[i]);
        out[x] = acc;
      };
      for (int x = 0; x < first; ++x) edge(x);
      for (int x = last; x < w; ++x) edge(x);
      if (last - first < kLanes) {
        for (int x = first; x < last; ++x) edge(x);
        continue;
      }
      int x = first;
      for (; x + 4 * kLanes <= last; x += 4 * kLanes) {
        V acc0 = simd::Load<V>(out + x), acc1 = simd::Load<V>(out + x + kLanes);
        V acc2 = simd::Load<V>(out + x + 2 * kLanes), acc3 = simd::Load<V>(out + x + 3 * kLanes);
        for (int i = 0; i < count; ++i) {
          const T* s = positions[i].row + x + positions[i].dx;
          acc0 = Kernel::Combine(acc0, simd::Load<V>(s), positions[i]);
          acc1 = Kernel::Combine(acc1, simd::Load<V>(s + kLanes), positions[i]);
          acc2 = Kernel::Combine(acc2, simd::Load<V>(s + 2 * kLanes), positions[i]);
          acc3 = Kernel::Combine(acc3, simd::Load<V>(s + 3 * kLanes), positions[i]);
        }
        simd::Store(out + x, acc0);
        simd::Store(out + x + kLanes, acc1);
        simd::Store(out + x + 2 * kLanes, acc2);
        simd::Store(out + x + 3 * kLanes, acc3);
      }
      // The last vector may overlap the one before: taking a position twice changes no extreme.
      for (; x < last; x += kLanes) {
        const int at = std::min(x, last - kLanes);
        V acc = simd::Load<V>(out + at);
        for (int i = 0; i < count; ++i)
          acc = Kernel::Combine(acc, simd::Load<V>(positions[i].row + at + positions[i].dx), positions[i]);
        simd::Store(out + at, acc);
      }
    }
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_GRAY(name, T, dilate)                                                                               \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int borderType,          \
                       const MorphGrayState* pState) {                                                             \
    return ruk::GrayMorphology<T, dilate>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, borderType, pState); \
  }

DEFINE_GRAY(rukiGrayDilateBorder_8u_C1R, uint8_t, true)
DEFINE_GRAY(rukiGrayDilateBorder_32f_C1R, float, true)
DEFINE_GRAY(rukiGrayErodeBorder_8u_C1R, uint8_t, false)
DEFINE_GRAY(rukiGrayErodeBorder_32f_C1R, float, false)

Status RUK_CALL rukiMorphGrayGetSize_8u_C1R(RoiSize roiSize, const int32_t* pMask, RoiSize maskSize, int* pSize) {
  return ruk::GetSize(roiSize, pMask, maskSize, pSize);
}
Status RUK_CALL rukiMorphGrayGetSize_32f_C1R(RoiSize roiSize, const float* pMask, RoiSize maskSize, int* pSize) {
  return ruk::GetSize(roiSize, pMask, maskSize, pSize);
}
Status RUK_CALL rukiMorphGrayInit_8u_C1R(MorphGrayState* pState, RoiSize roiSize, const int32_t* pMask,
                                         RoiSize maskSize, Point anchor) {
  return ruk::Init(pState, roiSize, pMask, maskSize, anchor);
}
Status RUK_CALL rukiMorphGrayInit_32f_C1R(MorphGrayState* pState, RoiSize roiSize, const float* pMask, RoiSize maskSize,
                                          Point anchor) {
  return ruk::Init(pState, roiSize, pMask, maskSize, anchor);
}
