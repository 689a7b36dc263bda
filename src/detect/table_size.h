// The size of an integral table: the region grown by `extra` rows and columns. A side so large that the sum
// would pass 2^31 - 1 stays at 2^31 - 1, which no step can cover, so the call is refused as for any row too
// wide for its step.
#pragma once

#include <cstdint>

#include "rukcv/types.h"

namespace ruk {

constexpr RoiSize TableSize(RoiSize region, int extra) {
  auto grow = [extra](int32_t side) { return side > INT32_MAX - extra ? INT32_MAX : side + extra; };
  return {grow(region.width), grow(region.height)};
}

}  // namespace ruk
