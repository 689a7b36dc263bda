// One-dimensional utilities that every area calls: zeroing, copying and filling runs of elements, and an
// in-place square root. Guarded forms test their arguments (null, then a length below 1) and return a status;
// the byte and word routines test nothing, write nothing for a length below 1 and return the destination.
// Elements are moved as bit patterns: a float fill or copy keeps -0.0 and every NaN payload.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "rukcv/types.h"

namespace ruk {

// Copies len bytes in ascending order of address, one at a time as far as anyone can tell: a destination that
// starts inside the source repeats the bytes before it, as a byte loop would.
void* CopyBytes(const void* src, void* dst, std::ptrdiff_t len);

inline void* ZeroBytes(void* dst, std::ptrdiff_t len) {
  if (len > 0) std::memset(dst, 0, size_t(len));
  return dst;
}
inline void* FillBytes(uint8_t value, void* dst, std::ptrdiff_t len) {
  if (len > 0) std::memset(dst, value, size_t(len));
  return dst;
}
inline uint32_t* FillWords_32(uint32_t value, uint32_t* dst, int len) {
  if (len > 0) std::fill_n(dst, len, value);
  return dst;
}

inline Status ZeroFill_8u(uint8_t* dst, int len) {
  if (dst == nullptr) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  ZeroBytes(dst, len);
  return StatusOk;
}

// CopyVector_8u, CopyVector_16 and CopyVector_32f: len elements of T's width.
template <class T>
Status CopyVector(const T* src, T* dst, int len) {
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  CopyBytes(src, dst, std::ptrdiff_t(sizeof(T)) * len);  // in bytes, which may exceed an int
  return StatusOk;
}

// SetVector_8u, SetVector_32s and SetVector_32f (the float passed as its 32 bits).
template <class T>
Status SetVector(T value, T* dst, int len) {
  if (dst == nullptr) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  std::fill_n(dst, len, value);
  return StatusOk;
}

// Replaces each element x >= +0.0 by its correctly rounded square root and every other one (negative or NaN) by
// the NaN 0xFFC00000; answers StatusNegativeSquareRoot after the work if any element was of the second kind.
Status SqrtVectorInPlace_32f(float* srcDst, int len);

inline void NoOperation() {}

}  // namespace ruk
