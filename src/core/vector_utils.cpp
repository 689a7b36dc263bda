#include "core/vector_utils.h"

#include <cmath>

#include "core/simd.h"

namespace ruk {

void* CopyBytes(const void* src, void* dst, std::ptrdiff_t len) {
  if (len < 1) return dst;
  const auto* from = static_cast<const unsigned char*>(src);
  auto* to = static_cast<unsigned char*>(dst);
  const uintptr_t distance = uintptr_t(to) - uintptr_t(from);
  if (to <= from || distance >= uintptr_t(len)) {
    std::memmove(to, from, size_t(len));
    return dst;
  }
  // The destination starts `distance` bytes into the source, so a byte loop writes source byte i mod distance
  // to byte i: the first `distance` bytes (which the copy never overwrites), then that pattern in doubling blocks.
  std::memcpy(to, from, distance);
  for (size_t done = distance; done < size_t(len);) {
    const size_t block = std::min(done, size_t(len) - done);
    std::memcpy(to + done, to, block);
    done += block;
  }
  return dst;
}

Status SqrtVectorInPlace_32f(float* srcDst, int len) {
  if (srcDst == nullptr) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  using namespace simd;
  const i32x4 nanBits = Splat<i32x4>(int32_t(0xFFC00000u));
  i32x4 invalid{};
  int i = 0;
  // sqrtps is correctly rounded, as is the double root rounded to float.
  for (; i + 4 <= len; i += 4) {
    const f32x4 x = Load<f32x4>(srcDst + i);
    const i32x4 valid = x >= 0.0f;
    const f32x4 root = f32x4(_mm_sqrt_ps(__m128(x)));
    invalid |= ~valid;
    Store(srcDst + i, As<f32x4>((As<i32x4>(root) & valid) | (nanBits & ~valid)));
  }
  bool anyInvalid = MoveMask(As<i8x16>(invalid)) != 0;
  for (; i < len; ++i) {
    const float x = srcDst[i];
    if (x >= 0.0f) {
      srcDst[i] = std::sqrt(x);
    } else {
      const uint32_t bits = 0xFFC00000u;
      std::memcpy(srcDst + i, &bits, sizeof bits);
      anyInvalid = true;
    }
  }
  return anyInvalid ? StatusNegativeSquareRoot : StatusOk;
}

}  // namespace ruk
