// The saturated difference of two 8-bit planes that inpainting turns a dilated mask into a ring with.
#pragma once

#include <cstdint>

#include "core/image_view.h"
#include "rukcv/types.h"

namespace ruk {

// SubImage_8u_C1 with scale factor 0: dst = b - a, 0 where a is greater; dst may be b.
inline Status SubImage_8u_C1(const uint8_t* a, int aStep, const uint8_t* b, int bStep, uint8_t* dst, int dstStep,
                             int width, int height, int /*scaleFactor*/) {
  if (a == nullptr || b == nullptr || dst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  for (int y = 0; y < height; ++y) {
    const uint8_t* ra = OffsetBytes(a, std::ptrdiff_t(y) * aStep);
    const uint8_t* rb = OffsetBytes(b, std::ptrdiff_t(y) * bStep);
    uint8_t* rd = OffsetBytes(dst, std::ptrdiff_t(y) * dstStep);
    for (int x = 0; x < width; ++x) rd[x] = uint8_t(rb[x] > ra[x] ? rb[x] - ra[x] : 0);
  }
  return StatusOk;
}

}  // namespace ruk
