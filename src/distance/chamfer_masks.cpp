// The standard weights of the chamfer masks, by kernel size and norm.
#include <cstdint>
#include <type_traits>

#include "rukcv/distance.h"

namespace ruk {
namespace {

struct MaskWeights {
  int32_t integer[3];
  float real[3];
};

// [kernel 3 or 5][norm]; the float L2 sets are scaled apart from the integer ones.
constexpr MaskWeights kWeights[2][3] = {
    {{{1, 1, 0}, {1.0f, 1.0f, 0.0f}}, {{1, 2, 0}, {1.0f, 2.0f, 0.0f}}, {{2, 3, 0}, {0.955f, 1.3693f, 0.0f}}},
    {{{1, 1, 2}, {1.0f, 1.0f, 2.0f}}, {{1, 2, 3}, {1.0f, 2.0f, 3.0f}}, {{5, 7, 11}, {1.0f, 1.4f, 2.1969f}}},
};

template <class T>
Status GetMask(int kernelSize, int norm, T* weights) {
  if (weights == nullptr) return StatusNullPointer;
  if (kernelSize != 3 && kernelSize != 5) return StatusBadSize;
  if (norm < 0 || norm > 2) return StatusBadArgument;
  const MaskWeights& set = kWeights[kernelSize == 5][norm];
  for (int i = 0; i < (kernelSize == 5 ? 3 : 2); ++i) {
    if constexpr (std::is_floating_point_v<T>)
      weights[i] = set.real[i];
    else
      weights[i] = set.integer[i];
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiGetDistanceTransformMask_32s(int kernelSize, int norm, int32_t* pMetrics) {
  return ruk::GetMask(kernelSize, norm, pMetrics);
}

Status RUK_CALL rukiGetDistanceTransformMask_32f(int kernelSize, int norm, float* pMetrics) {
  return ruk::GetMask(kernelSize, norm, pMetrics);
}

// The norm is the remainder of the code, checked first; the kernel size is the quotient.
Status RUK_CALL rukiGetDistanceTransformMask(int maskType, float* pMetrics) {
  const int norm = maskType % 10;
  if (norm < 0 || norm > 2) return StatusBadArgument;
  return rukiGetDistanceTransformMask_32f(maskType / 10, norm, pMetrics);
}
