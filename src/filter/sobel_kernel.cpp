// One-dimensional Sobel kernels: the coefficients of (1 + z)^(k - 1 - order) (z - 1)^order, built in place by
// repeated sums and differences of neighbours in the element type (16-bit lanes wrap; floats round per step).
#include <cstdint>

#include "core/checks.h"
#include "rukcv/filter.h"

namespace ruk {
namespace {

template <class T>
Status GenSobelKernel(T* dst, int k, int order, int sign) {
  if (Status error =
          FirstError(Pointers(dst), k < 1 || k % 2 == 0 || order < 0 || order >= k ? StatusBadSize : StatusOk))
    return error;
  for (int i = 0; i < k - 1; ++i) dst[i] = T(0);
  dst[k - 1] = T(1);
  // Each pass updates x[i] from x[i + 1] before x[i + 1] changes, so it multiplies by (1 + z) or (z - 1).
  for (int pass = 0; pass < k - 1 - order; ++pass)
    for (int i = k - 2 - pass; i <= k - 2; ++i) dst[i] = T(dst[i] + dst[i + 1]);
  for (int pass = 0; pass < order; ++pass)
    for (int i = order - 1 - pass; i <= k - 2; ++i) dst[i] = T(dst[i] - dst[i + 1]);
  if (sign < 0)
    for (int i = 0; i < k; ++i) dst[i] = T(-dst[i]);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiGenSobelKernel_16s(int16_t* pDst, int kernelSize, int order, int sign) {
  return ruk::GenSobelKernel(pDst, kernelSize, order, sign);
}
Status RUK_CALL rukiGenSobelKernel_32f(float* pDst, int kernelSize, int order, int sign) {
  return ruk::GenSobelKernel(pDst, kernelSize, order, sign);
}
