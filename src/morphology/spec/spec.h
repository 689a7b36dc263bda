// The binary morphology spec: what Init learns from a mask, the sizes that GetSize reports, and the reading of a
// laid-out spec by the drivers.
//
// The spec holds no pointers. It records the mask's shape and a copy of its bytes; the drivers use the work
// buffer that each call passes and only read the spec, so threads may share it.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/byte_count.h"
#include "rukcv/types.h"

namespace ruk {

// What a mask is, as far as the drivers care.
enum class MorphMaskKind : int32_t { General = 0, Rectangle = 1, RowRuns = 2, Empty = 3 };

// The variants that share one spec layout; the size formulas differ per variant.
enum class MorphVariant { U8C1, U8C3, U8C4, U16C1, S16C1, F32C1, F32C3, F32C4, Bit };

// The filled rectangle of a kind-1 mask: its first column and row inside the mask, and its size.
struct MorphRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// The header of a laid-out spec. It is stored unaligned at the start of the caller's block and read by copy;
// the mask's W x H bytes follow at kMaskOffset.
struct MorphSpecHeader {
  static constexpr int kMaskOffset = 64;

  int32_t elementType = 0;  // ElementTypeCode, 0 for 1-bit specs
  int32_t channels = 1;
  int32_t maxRoiWidth = 0;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  MorphMaskKind kind = MorphMaskKind::Empty;
  MorphRect rect;
  int32_t reserved[4] = {};

  static MorphSpecHeader Read(const void* spec) {
    MorphSpecHeader header;
    std::memcpy(&header, spec, sizeof header);
    return header;
  }
  static const uint8_t* Mask(const void* spec) { return static_cast<const uint8_t*>(spec) + kMaskOffset; }
};
static_assert(sizeof(MorphSpecHeader) <= MorphSpecHeader::kMaskOffset);

// Classifies a W x H mask (members are bytes that are not 0). Row runs are recognised only when asked for.
MorphMaskKind MorphClassifyMask(const uint8_t* mask, int width, int height, bool rowRuns, MorphRect* rect);

// The two block sizes that GetSize reports, saturated rather than wrapped.
struct MorphSpecSizes {
  ByteCount spec;
  ByteCount buffer;
};
MorphSpecSizes MorphSpecSizesOf(MorphVariant variant, RoiSize roi, RoiSize mask);

// The GetSize and Init exports of every variant.
Status MorphologyBorderGetSize(MorphVariant variant, RoiSize roi, RoiSize mask, int* pSpecSize, int* pBufferSize);
Status MorphologyBorderInit(MorphVariant variant, RoiSize roi, const uint8_t* pMask, RoiSize mask, uint8_t* pSpec,
                            uint8_t* pBuffer);

}  // namespace ruk
