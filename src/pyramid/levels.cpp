// Level sizes of a pyramid and the descriptor that lists its levels.
#include "pyramid/levels.h"

#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/workspace.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

constexpr Status RateCheck(float rate) { return RateRefused(rate) ? StatusBadArgument : StatusOk; }
constexpr Status HeightThenWidth(RoiSize roi) { return roi.height < 1 || roi.width < 1 ? StatusBadSize : StatusOk; }

Status UpRoi(RoiSize src, float rate, RoiSize* min, RoiSize* max) {
  if (Status error = FirstError(Pointers(min, max), HeightThenWidth(src), RateCheck(rate))) return error;
  const SideRange width = UpSide(src.width, rate), height = UpSide(src.height, rate);
  // Tested on the wide values before they are narrowed to int, so on overflow neither output is
  // written.
  if (std::max(width.max, height.max) > INT32_MAX) return StatusSizeOverflow;
  *min = {int(width.min), int(height.min)};
  *max = {int(width.max), int(height.max)};
  return StatusOk;
}

// Steps down to 1 x 1, counted no further than `limit`.
int StepsToOne(RoiSize roi, float rate, int limit) {
  // Only NaN differs from itself. The count is then the longer side minus one, as if each step
  // took off one pixel: 640 x 480 gives 639, or `limit` if that is smaller.
  if (!(rate == rate)) return std::min(std::max(roi.width, roi.height) - 1, limit);
  int steps = 0;
  for (; steps < limit && (roi.width > 1 || roi.height > 1); ++steps) roi = DownRoi(roi, rate);
  return steps;
}

// An upper bound for both pointer widths, slack for aligning the block included. Four levels
// report 44 * 4 + 112 = 288 bytes, while the 8-byte layout uses at most 28 * 4 + 75 = 187.
ByteCount DescriptorBytes(int levels) { return ByteCount(44) * ByteCount(uint64_t(levels)) + ByteCount(112); }
// Room for one 8-byte size per pixel of the longer side. That holds the whole chain as long as
// each step shortens that side: from 5 x 3 there are then at most 5 sizes, 1 x 1 included.
ByteCount ScratchBytes(RoiSize roi) { return ByteCount(8) * ByteCount(uint64_t(std::max(roi.width, roi.height))); }

Status GetSize(int* pyrSize, int* bufSize, int level, RoiSize roi, float rate) {
  if (Status error = FirstError(Pointers(pyrSize, bufSize), HeightThenWidth(roi),
                                level < 1 ? StatusBadArgument : StatusOk, RateCheck(rate)))
    return error;
  const ByteCount scratch = ScratchBytes(roi);
  const ByteCount descriptor = DescriptorBytes(StepsToOne(roi, rate, level));
  if (!scratch.FitsInt() || !descriptor.FitsInt()) return StatusSizeOverflow;
  *bufSize = scratch.AsInt();
  *pyrSize = descriptor.AsInt();
  return StatusOk;
}

// The four tables after the header. With 4-byte pointers they lie where callers of the 32-bit library expect
// them; with 8-byte pointers they follow the 40-byte header, each 8-aligned. Both fit the reported size.
struct DescriptorTables {
  unsigned char* sizes;
  unsigned char* images;
  unsigned char* rates;
  unsigned char* steps;
};

// Every table has levels + 1 entries, since entry 0 is the full-size image. With 8-byte pointers,
// a block at address 1000 and 3 levels, the tables start at 1040, 1072, 1104 and 1136 and end at
// 1152.
DescriptorTables PlaceTables(unsigned char* p, int levels) {
  DescriptorTables t{};
  const std::ptrdiff_t L = levels;
  if constexpr (sizeof(void*) == 4) {
    // The constant gaps in this branch also make room for the extra entry: sizes need 8 * L + 8
    // bytes and get at least 8 * L + 16.
    t.sizes = AlignUp(p, 8) + 24;
    t.images = AlignUp(t.sizes + 8 * L, 4) + 16;
    t.rates = AlignUp(t.images + 4 * L, 8) + 8;
    t.steps = t.rates + 8 * L + 16;
  } else {
    t.sizes = AlignUp(p + sizeof(PyramidDescriptor), 8);
    t.images = t.sizes + 8 * (L + 1);
    t.rates = t.images + 8 * (L + 1);
    t.steps = t.rates + 8 * (L + 1);
  }
  return t;
}

// `chain` is the caller's scratch, at any address: it receives the sizes down to 1 x 1.
Status Init(PyramidDescriptor** out, int level, RoiSize roi, float rate, unsigned char* block, unsigned char* chain) {
  if (Status error = FirstError(Pointers(out, block, chain), HeightThenWidth(roi), RateCheck(rate),
                                level < 1 ? StatusBadArgument : StatusOk))
    return error;
  if (!ScratchBytes(roi).FitsInt() || !DescriptorBytes(StepsToOne(roi, rate, level)).FitsInt())
    return StatusSizeOverflow;
  int steps = 0;
  // Runs to 1 x 1 whatever `level` asks for, and stores that last size too, so `steps` + 1 entries
  // are written. The copy goes through memcpy because the scratch may be unaligned.
  for (RoiSize size = roi;; size = DownRoi(size, rate), ++steps) {
    std::memcpy(chain + 8 * std::ptrdiff_t(steps), &size, 8);
    if (size.width == 1 && size.height == 1) break;
  }
  // A request for 10 levels where the chain has 3 steps yields 3.
  const int levels = std::min(level, steps);
  const DescriptorTables t = PlaceTables(block, levels);
  const double factor = 1.0 / double(rate);
  // Entry i holds the scale relative to level 0, built by repeated multiplication: rate 2 gives 1,
  // 0.5, 0.25.
  double running = 1.0;
  for (int i = 0; i <= levels; ++i) {
    const void* none = nullptr;
    const int32_t zero = 0;
    std::memcpy(t.sizes + 8 * i, chain + 8 * i, 8);
    std::memcpy(t.rates + 8 * i, &running, 8);
    std::memcpy(t.images + sizeof(void*) * i, &none, sizeof none);
    std::memcpy(t.steps + 4 * i, &zero, 4);
    running *= factor;
  }
  // Filled locally and copied bytewise, because `block` itself is not aligned first. The tables
  // are absolute addresses inside the block, so a copy of the block elsewhere would still point
  // into the old one.
  PyramidDescriptor header;
  header.imageTable = reinterpret_cast<void**>(t.images);
  header.sizeTable = reinterpret_cast<RoiSize*>(t.sizes);
  header.rateTable = reinterpret_cast<double*>(t.rates);
  header.stepTable = reinterpret_cast<int32_t*>(t.steps);
  header.reserved = 0;
  header.levelCount = levels;
  std::memcpy(block, &header, sizeof header);
  *out = reinterpret_cast<PyramidDescriptor*>(block);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiGetPyramidDownROI(RoiSize srcRoi, RoiSize* pDstRoi, float rate) {
  using namespace ruk;
  if (Status error = FirstError(Pointers(pDstRoi), HeightThenWidth(srcRoi), RateCheck(rate))) return error;
  *pDstRoi = DownRoi(srcRoi, rate);
  return StatusOk;
}

Status RUK_CALL rukiGetPyramidUpROI(RoiSize srcRoi, RoiSize* pDstRoiMin, RoiSize* pDstRoiMax, float rate) {
  return ruk::UpRoi(srcRoi, rate, pDstRoiMin, pDstRoiMax);
}

Status RUK_CALL rukiPyramidGetSize(int* pPyrSize, int* pBufSize, int level, RoiSize roi, float rate) {
  return ruk::GetSize(pPyrSize, pBufSize, level, roi, rate);
}

// `pPyrMem` must outlive the descriptor, which lies inside it. Nothing in the descriptor points
// into `pBuf`, so that scratch can be reused once this returns.
Status RUK_CALL rukiPyramidInit(PyramidDescriptor** ppPyr, int level, RoiSize roi, float rate, void* pPyrMem,
                                void* pBuf) {
  return ruk::Init(ppPyr, level, roi, rate, static_cast<unsigned char*>(pPyrMem), static_cast<unsigned char*>(pBuf));
}
