// Opening, closing, top-hat, black-hat and morphological gradient of 1-bit images, on the flat engine's 1-bit
// form. The state is the mask half of the multi-bit one alone; its temporary image counts one byte per pixel of
// the enlarged Init region.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/border.h"
#include "core/byte_count.h"
#include "core/checks.h"
#include "core/plane.h"
#include "core/workspace.h"
#include "morphology/advanced/compound_state.h"
#include "morphology/engine/bit_engine.h"
#include "morphology/engine/driver.h"
#include "morphology/engine/engine.h"
#include "morphology/spec/spec.h"
#include "rukcv/morphology_advanced.h"

namespace ruk::morph {
namespace {

// Runs the compound operations on packed bits as two passes of the bit engine, with sizes for
// state and buffer that BitGetSize and BitInit both take from here. BitExport gathers the
// arguments in a BitCall, checks them, folds the bit offsets to 0 to 7 and picks the path.
// TwoPasses writes its first pass to a temporary image in pBuffer and reads that back with the
// reflected mask, while Gradient runs both passes on the source. The state has to be filled by
// BitInit before an operation reads it.
AdvancedSizes BitSizesOf(RoiSize roi, RoiSize mask) {
  const MorphSpecSizes plain = MorphSpecSizesOf(MorphVariant::Bit, roi, mask);
  return {plain.spec * 2 + 32, TempBytes(roi, mask.width, mask.height, 1) + plain.buffer * 2};
}

Status BitGetSize(RoiSize roi, RoiSize mask, int* pStateSize, int* pBufferSize) {
  if (Status error = FirstError(Pointers(pStateSize, pBufferSize), Size(roi), Size(mask))) return error;
  const AdvancedSizes sizes = BitSizesOf(roi, mask);
  // Neither output is written unless both totals fit an int.
  if (!sizes.state.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  *pStateSize = sizes.state.AsInt();
  *pBufferSize = sizes.buffer.AsInt();
  return StatusOk;
}

Status BitInit(RoiSize roi, const uint8_t* pMask, RoiSize mask, void* pState, void* pBuffer) {
  if (Status error = FirstError(Pointers(pMask, pState, pBuffer), Size(roi), Size(mask))) return error;
  const AdvancedSizes sizes = BitSizesOf(roi, mask);
  if (!sizes.state.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  WriteState(MorphVariant::Bit, roi, pMask, mask, pState, sizes.buffer);
  return StatusOk;
}

// A 1-bit image position: the byte of its first pixel and a bit offset of 0 to 7.
struct BitPlace {
  const uint8_t* data;
  int offset;
  static BitPlace At(const uint8_t* row, int64_t bit) {
    // Bit -3 gives byte -1 and offset 5; a division would round to byte 0 and leave a negative
    // offset.
    const int64_t byte = bit >> 3;  // floor, also for bits left of the row's start
    return {row + byte, int(bit - 8 * byte)};
  }
};

// The bits of a destination byte whose pixels x0 .. x0 + 7 lie in a row of `width` pixels.
inline uint8_t Bits8Mask(int x0, int width) {
  // With x0 = -3 and width 10 the row covers pixels 0 to 4, so five ones move up by three and give
  // 0xF8. A byte wholly outside the row gives 0.
  const int first = std::max(x0, 0), last = std::min(x0 + 8, width);
  return first >= last ? 0 : uint8_t(((1u << (last - first)) - 1) << (first - x0));
}

// Pixels x0 .. x0 + 7 of a row of `width` pixels at bit `offset`, as the bits of a byte; pixels outside the row
// give 0 and their bytes are not read.
inline uint8_t Bits8(const uint8_t* row, int offset, int width, int x0) {
  const int first = std::max(x0, 0), last = std::min(x0 + 8, width);
  if (first >= last) return 0;
  // The second byte is read only if the wanted bits reach it. At offset 5, three pixels use bits 5
  // to 7 of one byte, while eight pixels use bits 5 to 12 and need two.
  const int b0 = (offset + first) >> 3, b1 = (offset + last - 1) >> 3;
  const unsigned pair = unsigned(row[b0]) | (b1 > b0 ? unsigned(row[b1]) << 8 : 0u);
  const unsigned bits = (pair >> ((offset + first) & 7)) & ((1u << (last - first)) - 1);
  // Moves the bits back to their place when the row starts inside this group, so bit i stands for
  // pixel x0 + i.
  return uint8_t(bits << (first - x0));
}

// Every destination byte that holds region pixels becomes combine(its bits, the source bits at the same pixels);
// only the region's bits change.
template <class Combine>
void CombineRow(uint8_t* dst, int dstOffset, int width, Combine combine) {
  // Offset 5 and width 10 touch (5 + 10 + 7) >> 3 = 2 bytes, whose x0 values are -5 and 3.
  const int bytes = (dstOffset + width + 7) >> 3;
  for (int b = 0; b < bytes; ++b) {
    const int x0 = 8 * b - dstOffset;
    const uint8_t mask = Bits8Mask(x0, width);
    dst[b] = uint8_t((dst[b] & ~mask) | (combine(dst[b], x0) & mask));
  }
}

// The arguments of one operation, shared by the checks and both paths. BitExport initialises it by
// position, so the field order must match that list.
struct BitCall {
  const uint8_t* pSrc;
  int srcStep, srcOffset;
  uint8_t* pDst;
  int dstStep, dstOffset;
  RoiSize roi;
  // The low four bits are the border kind; the whole word goes on to Border, except where
  // TwoPasses reduces it.
  int word;
  // Only zero or nonzero counts, since the engine is given value != 0.
  uint8_t value;
  const void* pState;
  // Split by the operations into images followed by the engine's work area, each part starting
  // where the previous one ends.
  uint8_t* pBuffer;

  // Opening, top-hat and gradient test the offsets with the sizes, closing and black-hat after the steps.
  Status CommonChecks(bool offsetsWithSizes) const {
    const auto offsets = [&] { return srcOffset < 0 || dstOffset < 0 ? StatusBadSize : StatusOk; };
    const auto steps = [&] {
      // Nine pixels need two bytes. The 64-bit sum keeps a width near the int limit from
      // overflowing.
      const int64_t bytes = (int64_t(roi.width) + 7) >> 3;
      return srcStep < bytes || dstStep < bytes ? StatusBadStep : StatusOk;
    };
    const auto borderCheck = [&] {
      const int kind = word & 15;
      return kind == 0 || kind == 1 || kind == 6 ? StatusOk : StatusBadBorder;
    };
    // The order of this list decides which status a call with several bad arguments gets, so
    // moving an entry changes visible results.
    return FirstError(Pointers(pSrc, pDst, pState, pBuffer), offsetsWithSizes ? offsets() : StatusOk, Size(roi), steps,
                      offsetsWithSizes ? StatusOk : offsets(), borderCheck);
  }

  // The anchor of an even side is the lower of the two middle positions, and reflection mirrors
  // it: W = 4 gives ax = 1, reflected 4 - 1 - 1 = 2. The one-pixel member is static because its
  // address leaves the function.
  Mask MaskOf(const AdvancedState& state, bool reflected) const {
    static const uint8_t kMember = 1;
    const int W = state.maskWidth, H = state.maskHeight, ax = (W - 1) >> 1, ay = (H - 1) >> 1;
    if (state.kind == MorphMaskKind::Empty) return {&kMember, 1, 1, 0, 0};  // a copy
    return reflected ? Mask{state.Reflected(pState), W, H, W - 1 - ax, H - 1 - ay}
                     : Mask{AdvancedState::Mask(pState), W, H, ax, ay};
  }
  // The one-pixel mask of the empty case reaches no neighbours, so the caller's border word is
  // replaced by a fixed one.
  Border PassBorder(const AdvancedState& state, int passWord) const {
    return state.kind == MorphMaskKind::Empty ? Border{1} : Border{passWord};
  }

  template <class First, class Second>
  Status TwoPasses(Compound compound) const {
    const AdvancedState state = AdvancedState::Read(pState);
    const int W = state.maskWidth, H = state.maskHeight;
    const int ax = (W - 1) >> 1, ay = (H - 1) >> 1, axR = W - 1 - ax, ayR = H - 1 - ay;
    const int kind = word & 15;
    // Kind 6 drops the higher bits of the word, so 22 becomes 6 before the sides are queried.
    const int passWord = kind == 6 ? 6 : word;
    const Border border{passWord};
    // On a side whose neighbours are in memory, the first pass also computes the pixels that the
    // reflected mask will read there. With W = 4 that is 2 on the left and 1 on the right, so a
    // region 100 wide grows to 103.
    const int addLeft = border.inMemory(Side::Left) ? axR : 0, addRight = border.inMemory(Side::Right) ? ax : 0;
    const int addTop = border.inMemory(Side::Top) ? ayR : 0, addBottom = border.inMemory(Side::Bottom) ? ay : 0;
    const int64_t wide = int64_t(roi.width) + addLeft + addRight, tall = int64_t(roi.height) + addTop + addBottom;
    // Init with width 100 and a mask 3 wide admits regions up to 102 wide.
    const auto widthCheck = [&] { return roi.width > int64_t(state.initWidth) + W - 1 ? StatusBadSize : StatusOk; };
    const auto tempCheck = [&] {
      // The comparison is by area, with the enlarged width rounded up to 32, so a region narrower
      // than Init's may also be taller.
      const ByteCount capacity = TempBytes({state.initWidth, state.initHeight}, W, H, 1);
      return capacity < ByteCount::Signed(wide).RoundUp(32) * ByteCount::Signed(tall) ? StatusBadSize : StatusOk;
    };
    // The first pass reads the enlarged rows, so the source step must cover those: 17 pixels need
    // 3 bytes.
    const auto firstStep = [&] { return srcStep < (wide + 7) >> 3 ? StatusBadStep : StatusOk; };
    // Opening and closing write pDst only after the first pass has finished with the source; the
    // other two read the source again while writing.
    const auto inPlace = [&] {
      return compound != Compound::Open && compound != Compound::Close && pSrc == pDst ? StatusInPlaceNotSupported
                                                                                       : StatusOk;
    };
    // All these checks come before the first write, so a failing call leaves the destination and
    // the buffer as they were.
    if (Status error = FirstError(widthCheck, tempCheck, firstStep, inPlace)) return error;
    const RoiSize enlarged = {int(wide), int(tall)};
    const int tempStep = int(((wide + 7) >> 3) + 8);
    uint8_t* temp = pBuffer;
    uint8_t* work = temp + std::ptrdiff_t(tempStep) * enlarged.height;
    const uint8_t* top = pSrc - std::ptrdiff_t(addTop) * srcStep;
    // The enlarged region can begin left of pSrc: offset 1 with addLeft 2 is bit -1, which becomes
    // byte -1 and offset 7.
    const BitPlace origin = BitPlace::At(top, int64_t(srcOffset) - addLeft);
    BitRows<First>({origin.data, srcStep, origin.offset}, enlarged, MaskOf(state, false), PassBorder(state, passWord),
                   value != 0, temp, tempStep, 0, work);
    // The region's own first pixel in the temporary image; the rows above and the bits to the left
    // hold the extra first-pass results.
    const BitPlace inner = BitPlace::At(temp + std::ptrdiff_t(addTop) * tempStep, addLeft);
    if (compound == Compound::Open || compound == Compound::Close) {
      BitRows<Second>({inner.data, tempStep, inner.offset}, roi, MaskOf(state, true), PassBorder(state, passWord),
                      value != 0, pDst, dstStep, dstOffset, work);
      return StatusOk;
    }
    // The second pass into a row-aligned image of its own, then the bits combined with the source.
    uint8_t* result = work;
    const int resultStep = int(((int64_t(roi.width) + 7) >> 3) + 8);
    // The first pass is done with its work area, so the result image takes over that space and the
    // engine's area moves behind it.
    uint8_t* engine = result + std::ptrdiff_t(resultStep) * roi.height;
    BitRows<Second>({inner.data, tempStep, inner.offset}, roi, MaskOf(state, true), PassBorder(state, passWord),
                    value != 0, result, resultStep, 0, engine);
    const bool tophat = compound == Compound::Tophat;
    for (int y = 0; y < roi.height; ++y) {
      const uint8_t* s = pSrc + std::ptrdiff_t(y) * srcStep;
      const uint8_t* r = result + std::ptrdiff_t(y) * resultStep;
      CombineRow(pDst + std::ptrdiff_t(y) * dstStep, dstOffset, roi.width, [&](uint8_t, int x0) {
        // Bits8 lines both rows up by pixel number, so their offsets may differ. Top-hat keeps
        // source pixels that the opening removed, black-hat those that the closing added.
        const uint8_t source = Bits8(s, srcOffset, roi.width, x0), computed = Bits8(r, 0, roi.width, x0);
        return uint8_t(tophat ? source & ~computed : computed & ~source);
      });
    }
    return StatusOk;
  }

  // Dilates into the destination, erodes into the buffer, then clears the eroded bits from the
  // dilation. Both passes read the source directly, so the region is not enlarged as in TwoPasses.
  Status Gradient() const {
    const AdvancedState state = AdvancedState::Read(pState);
    const int W = state.maskWidth, H = state.maskHeight;
    const auto widthCheck = [&] { return roi.width > int64_t(state.initWidth) + W - 1 ? StatusBadSize : StatusOk; };
    const auto tempCheck = [&] {
      const ByteCount capacity = TempBytes({state.initWidth, state.initHeight}, W, H, 1);
      return capacity < ByteCount::Signed(roi.width).RoundUp(32) * ByteCount::Signed(roi.height) ? StatusBadSize
                                                                                                 : StatusOk;
    };
    // The erosion reads the source after the dilation has written the destination, so they cannot
    // be the same image.
    const auto inPlace = [&] { return pSrc == pDst ? StatusInPlaceNotSupported : StatusOk; };
    if (Status error = FirstError(widthCheck, tempCheck, inPlace)) return error;
    const Border border = PassBorder(state, word);
    const BitPlace src = BitPlace::At(pSrc, srcOffset);
    uint8_t* dst = pDst + (dstOffset >> 3);
    const int offset = dstOffset & 7;
    uint8_t* eroded = pBuffer;
    // The erosion is stored at the destination's bit offset, which must count towards the row:
    // width 10 at offset 7 takes 3 bytes, plus 8 spare.
    const int erodedStep = int(((int64_t(roi.width) + offset + 7) >> 3) + 8);
    uint8_t* work = eroded + std::ptrdiff_t(erodedStep) * roi.height;
    BitRows<BitDilate>({src.data, srcStep, src.offset}, roi, MaskOf(state, false), border, value != 0, dst, dstStep,
                       offset, work);
    BitRows<BitErode>({src.data, srcStep, src.offset}, roi, MaskOf(state, false), border, value != 0, eroded,
                      erodedStep, offset, work);
    // The eroded bits line up with the destination's: whole bytes, but for the region's first and last.
    for (int y = 0; y < roi.height; ++y) {
      const uint8_t* e = eroded + std::ptrdiff_t(y) * erodedStep;
      // x0 is 8 * b - offset, so the index (x0 + offset) >> 3 is just b, the byte being combined.
      CombineRow(dst + std::ptrdiff_t(y) * dstStep, offset, roi.width,
                 [&](uint8_t d, int x0) { return uint8_t(d & ~e[(x0 + offset) >> 3]); });
    }
    return StatusOk;
  }
};

template <Compound C>
Status BitExport(const uint8_t* pSrc, int srcStep, int srcOffset, uint8_t* pDst, int dstStep, int dstOffset,
                 RoiSize roi, int word, uint8_t value, const void* pState, uint8_t* pBuffer) {
  const BitCall call{pSrc, srcStep, srcOffset, pDst, dstStep, dstOffset, roi, word, value, pState, pBuffer};
  const bool offsetsWithSizes = C != Compound::Close && C != Compound::Blackhat;
  // Negative offsets are rejected here, before the shifts and masks below split them.
  if (Status error = call.CommonChecks(offsetsWithSizes)) return error;
  // Offsets of eight or more move the pointers by whole bytes.
  BitCall folded = call;
  // Offset 19 becomes 2 bytes and 3 bits.
  folded.pSrc += srcOffset >> 3, folded.srcOffset &= 7;
  folded.pDst += dstOffset >> 3, folded.dstOffset &= 7;
  // Opening and top-hat erode first, closing and black-hat dilate first; the pass order is fixed
  // at compile time.
  if constexpr (C == Compound::Gradient)
    return folded.Gradient();
  else if constexpr (C == Compound::Open || C == Compound::Tophat)
    return folded.TwoPasses<BitErode, BitDilate>(C);
  else
    return folded.TwoPasses<BitDilate, BitErode>(C);
}

}  // namespace
}  // namespace ruk::morph

using ruk::morph::Compound;

// The operation is a template argument, so each exported name gets its own instance of BitExport.
#define DEFINE_ADV_1U(name, compound)                                                                          \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, int srcBitOffset, uint8_t* pDst, int dstStep,         \
                       int dstBitOffset, RoiSize roiSize, int borderType, uint8_t borderValue,                 \
                       const MorphAdvState* pState, uint8_t* pBuffer) {                                        \
    return ruk::morph::BitExport<Compound::compound>(pSrc, srcStep, srcBitOffset, pDst, dstStep, dstBitOffset, \
                                                     roiSize, borderType, borderValue, pState, pBuffer);       \
  }

Status RUK_CALL rukiMorphAdvGetSize_1u_C1R(RoiSize roiSize, RoiSize maskSize, int* pSize, int* pBufferSize) {
  return ruk::morph::BitGetSize(roiSize, maskSize, pSize, pBufferSize);
}
Status RUK_CALL rukiMorphAdvInit_1u_C1R(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize, MorphAdvState* pState,
                                        uint8_t* pBuffer) {
  return ruk::morph::BitInit(roiSize, pMask, maskSize, pState, pBuffer);
}
DEFINE_ADV_1U(rukiMorphOpenBorder_1u_C1R, Open)
DEFINE_ADV_1U(rukiMorphCloseBorder_1u_C1R, Close)
DEFINE_ADV_1U(rukiMorphTophatBorder_1u_C1R, Tophat)
DEFINE_ADV_1U(rukiMorphBlackhatBorder_1u_C1R, Blackhat)
DEFINE_ADV_1U(rukiMorphGradientBorder_1u_C1R, Gradient)
