// Chamfer distance transforms with a 3x3 mask: edge step a, corner step b.
#include <cstdint>
#include <type_traits>

#include "core/checks.h"
#include "distance/chamfer.h"
#include "rukcv/distance.h"

namespace ruk {
namespace {

template <class T, class W>
Status Chamfer3x3(ConstView<uint8_t> src, ImageView<T> dst, const W* weights) {
  if (Status error = FirstError(Pointers(src, dst, weights), Size(dst.size()), Steps(src, dst),
                                [&] { return ChamferWeightsValid(weights, 2); }))
    return error;
  const W a = weights[0], b = weights[1];
  // Corner steps help only when two edge steps cost more (or the test is unordered); with a > b the bottom
  // row, which has no row below to turn through, also takes two corner steps along itself.
  bool full, cornerCheaper;
  if constexpr (std::is_floating_point_v<W>) {
    full = !(a + a <= b);
    cornerCheaper = a > b;
  } else {
    full = 2 * int64_t(a) > int64_t(b);
    cornerCheaper = a > b;
  }
  full = full && dst.width() >= 2;
  const bool zigzag = full && cornerCheaper && dst.height() >= 2;
  const ChamferSteps<T> steps{ClampWeight<W, T>(a), full ? ClampWeight<W, T>(b) : kChamferFar<T>, T(0)};
  T twoB;
  if constexpr (std::is_floating_point_v<W>)
    twoB = b + b;
  else
    twoB = ClampWeight<int64_t, T>(2 * int64_t(b));
  ChamferTwoPass<T, 1>(src, dst, steps, zigzag, twoB, zigzag ? steps.b : steps.a);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_CHAMFER_3X3(name, T, W)                                                                               \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, const W* pMetrics) { \
    return ruk::Chamfer3x3<T, W>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, pMetrics);                      \
  }

DEFINE_CHAMFER_3X3(rukiDistanceTransform_3x3_8u_C1R, uint8_t, int32_t)
DEFINE_CHAMFER_3X3(rukiDistanceTransform_3x3_8u16u_C1R, uint16_t, int32_t)
DEFINE_CHAMFER_3X3(rukiDistanceTransform_3x3_8u32f_C1R, float, float)

Status RUK_CALL rukiDistanceTransform_3x3_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                  const int32_t* pMetrics) {
  return rukiDistanceTransform_3x3_8u_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, pMetrics);
}
