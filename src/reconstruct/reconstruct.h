// The work-buffer size of reconstruction, for the size function and the tests.
#pragma once

#include "core/byte_count.h"
#include "rukcv/types.h"

namespace ruk::reconstruct {

// Bytes of the work buffer for a region and an element size of 1, 2, 4 or 8 bytes; it covers four 32-byte
// aligned rows, the row flags and their spare bytes at any alignment of the block.
ByteCount ReconstructBufferSize(RoiSize roi, int elementBytes);

}  // namespace ruk::reconstruct
