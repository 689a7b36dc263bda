// Work-buffer sizes of the fixed-mask filters.
#pragma once

#include "core/byte_count.h"
#include "rukcv/types.h"

namespace ruk {

enum class FixedMaskKind { Laplacian32f, Laplacian8u16s, Lowpass32f, SobelCross32f, Small8u };

// The size the caller provides: pointer, region and mask checked in that order.
Status FixedMaskBufferSize(FixedMaskKind kind, RoiSize roi, int mask, int* size);

}  // namespace ruk
