// ElementwiseMaxInPlace_8u, _16u, _16s, _32f and their minimum siblings: b[i] becomes the extreme of a[i] and
// b[i]. b keeps its value unless a[i] is strictly greater (strictly smaller), so for 32f a NaN on either side
// or two equal values (+0 and -0 included) leave b unchanged.
#pragma once

#include <cstdint>

#include "morphology/engine/fold.h"
#include "rukcv/types.h"

namespace ruk::morph {

template <class Op, class T>
Status ElementwiseInPlace(const T* a, T* b, int len) {
  if (a == nullptr || b == nullptr) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  const T* rows[2] = {b, a};
  PickRowsOf<Op, 2>(rows, b, len);
  return StatusOk;
}

template <class T>
Status ElementwiseMaxInPlace(const T* a, T* b, int len) {
  return ElementwiseInPlace<DilateOp>(a, b, len);
}
template <class T>
Status ElementwiseMinInPlace(const T* a, T* b, int len) {
  return ElementwiseInPlace<ErodeOp>(a, b, len);
}

}  // namespace ruk::morph
