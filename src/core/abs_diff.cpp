// Absolute differences of two images, or of an image and a constant.
#include <algorithm>
#include <limits>
#include <type_traits>

#include "core/checks.h"
#include "core/transform.h"
#include "rukcv/core.h"

namespace ruk {
namespace {

using namespace simd;

// Whole vectors, then the row's last elements. Float lanes give the bits of the double difference rounded to
// float: a float sum or difference rounded twice through double is rounded once.
// Unsigned vectors take the two saturated differences, one of which is 0.
template <class T>
auto Distance(T a, T b) {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, f32x4>)
    return Abs(a - b);
  else if constexpr (std::is_same_v<T, u8x16> || std::is_same_v<T, u16x8>)
    return T(SubSat(a, b) | SubSat(b, a));
  else
    return T(Max(a, b) - Min(a, b));
}

template <class T, int Channels>
Status AbsDiff(ConstView<T, Channels> first, ConstView<T, Channels> second, ImageView<T, Channels> dst) {
  if (Status error = FirstError(Pointers(first, second, dst), Size(dst.size()), Steps(first, second, dst)))
    return error;
  for (int y = 0; y < dst.height(); ++y)
    Transform(dst.rowElements(), first.row(y), second.row(y), dst.row(y),
              [](auto a, auto b) { return Distance(a, b); });
  return StatusOk;
}

// Integer constants are clamped to the element range; the float constant is used as it is.
template <class T, class Value>
Status AbsDiffC(ConstView<T> src, ImageView<T> dst, Value value) {
  if (Status error = FirstError(Pointers(src, dst), Size(dst.size()), Steps(src, dst))) return error;
  T constant;
  if constexpr (std::is_floating_point_v<T>)
    constant = value;
  else
    constant = T(std::clamp<Value>(value, 0, std::numeric_limits<T>::max()));
  const auto splat = Splat<VectorOf<T>>(constant);
  for (int y = 0; y < dst.height(); ++y)
    Transform(dst.rowElements(), src.row(y), dst.row(y), [&](auto a) {
      if constexpr (std::is_same_v<decltype(a), T>)
        return Distance(a, constant);
      else
        return Distance(a, splat);
    });
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_ABS_DIFF(name, T, channels)                                                               \
  Status RUK_CALL name(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst, int dstStep, \
                       RoiSize roiSize) {                                                                \
    return ruk::AbsDiff<T, channels>({pSrc1, src1Step, roiSize}, {pSrc2, src2Step, roiSize},             \
                                     {pDst, dstStep, roiSize});                                          \
  }
#define DEFINE_ABS_DIFF_C(name, T, Value)                                                                \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, Value value) { \
    return ruk::AbsDiffC<T, Value>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, value);           \
  }

DEFINE_ABS_DIFF(rukiAbsDiff_8u_C1R, uint8_t, 1)
DEFINE_ABS_DIFF(rukiAbsDiff_8u_C3R, uint8_t, 3)
DEFINE_ABS_DIFF(rukiAbsDiff_16u_C1R, uint16_t, 1)
DEFINE_ABS_DIFF(rukiAbsDiff_32f_C1R, float, 1)
DEFINE_ABS_DIFF_C(rukiAbsDiffC_8u_C1R, uint8_t, int)
DEFINE_ABS_DIFF_C(rukiAbsDiffC_16u_C1R, uint16_t, int)
DEFINE_ABS_DIFF_C(rukiAbsDiffC_32f_C1R, float, float)
