// Element-wise maximum and minimum of two vectors, and the two-value extreme that every reconstruction step
// takes: Ext(a, b) is a when a is strictly more extreme than b, else b. So for floats the second operand wins
// ties (+0 against -0) and every comparison with a NaN, exactly as maxps and minps do.
#pragma once

#include <cstdint>

#include "core/transform.h"
#include "rukcv/types.h"

namespace ruk::reconstruct {

// Dilation grows the marker (maximum) under the mask; erosion shrinks it (minimum) above the mask.
enum class Extreme { Max, Min };

template <Extreme E>
struct Order {
  // a if a is strictly more extreme than b, else b.
  template <class A>
  static A Ext(A a, A b) {
    if constexpr (E == Extreme::Max)
      return simd::Max(a, b);
    else
      return simd::Min(a, b);
  }
  // The bound of a run step: m if t lies strictly beyond it, else t.
  template <class A>
  static A Bound(A m, A t) {
    if constexpr (E == Extreme::Max)
      return simd::Min(m, t);
    else
      return simd::Max(m, t);
  }
};

// ElementwiseMax_8u, _16u, _32f, _64f and ElementwiseMin_*: dst[i] = Ext(a[i], b[i]). The destination may be
// either operand.
template <class T, Extreme E>
Status Elementwise(const T* a, const T* b, T* dst, uint32_t len) {
  if (a == nullptr || b == nullptr || dst == nullptr) return StatusNullPointer;
  if (len == 0) return StatusBadSize;
  // Counts beyond INT_MAX go in pieces, since the row transform counts in int.
  constexpr uint32_t kPiece = 1u << 30;
  for (uint32_t done = 0; done < len;) {
    const int count = int(len - done < kPiece ? len - done : kPiece);
    Transform(count, a + done, b + done, dst + done, [](auto x, auto y) { return Order<E>::Ext(x, y); });
    done += uint32_t(count);
  }
  return StatusOk;
}

template <class T>
Status ElementwiseMax(const T* a, const T* b, T* dst, uint32_t len) {
  return Elementwise<T, Extreme::Max>(a, b, dst, len);
}
template <class T>
Status ElementwiseMin(const T* a, const T* b, T* dst, uint32_t len) {
  return Elementwise<T, Extreme::Min>(a, b, dst, len);
}

}  // namespace ruk::reconstruct
