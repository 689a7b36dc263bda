// Mask analysis, the reported sizes and the laying out of a spec.
#include "morphology/spec/spec.h"

#include <algorithm>

#include "core/checks.h"
#include "rukcv/morphology.h"

namespace ruk {
namespace {

// The element type, channels and element bytes of a variant, and the type and channels its run bound uses.
struct VariantTraits {
  int elementType;
  int channels;
  int elementBytes;
  // Differs from channels for 8u C3 and C4, which count 1 here, while 32f C3 and C4 count all
  // their channels.
  int runChannels;
};

constexpr VariantTraits TraitsOf(MorphVariant variant) {
  switch (variant) {
    case MorphVariant::U8C1:
      return {1, 1, 1, 1};
    case MorphVariant::U8C3:
      return {1, 3, 1, 1};
    case MorphVariant::U8C4:
      return {1, 4, 1, 1};
    case MorphVariant::U16C1:
      return {5, 1, 2, 1};
    case MorphVariant::S16C1:
      return {7, 1, 2, 1};
    case MorphVariant::F32C1:
      return {13, 1, 4, 1};
    case MorphVariant::F32C3:
      return {13, 3, 4, 3};
    case MorphVariant::F32C4:
      return {13, 4, 4, 4};
    case MorphVariant::Bit:
      return {0, 1, 1, 1};
  }
  return {1, 1, 1, 1};
}

constexpr bool MultiChannel(MorphVariant v) {
  return v == MorphVariant::U8C3 || v == MorphVariant::U8C4 || v == MorphVariant::F32C3 || v == MorphVariant::F32C4;
}

ByteCount A16(ByteCount x) { return x.RoundUp(16); }
ByteCount A32(ByteCount x) { return x.RoundUp(32); }
ByteCount Max(ByteCount a, ByteCount b) { return a < b ? b : a; }

// The row-buffer term of each variant; the mask width takes no part.
ByteCount RowBufferSize(MorphVariant variant, ByteCount w, ByteCount h) {
  // h is the mask height, as MorphSpecSizesOf passes it, so the region's height has no effect on
  // this term.
  switch (variant) {
    case MorphVariant::U16C1:
    case MorphVariant::S16C1:
      return (w * 4 + 80) * h * 2 + 64;
    case MorphVariant::U8C1:
      return (w * 2 + 80) * h + 32;
    case MorphVariant::U8C3:
      return ((w * 3 + 32) * 2 + 16) * h + 32;
    case MorphVariant::F32C3:
      return ((w * 12 + 32) * 2 + 16) * h + 32;
    case MorphVariant::F32C4:
      return (w * 32 + 80) * h + 32;
    default:
      return (w * 8 + 80) * h + 32;  // 32f C1 and 8u C4
  }
}

// The bound on a row-run plan of `rows` rows and as many runs.
ByteCount RunPlanSize(ByteCount w, ByteCount rows, int channels, int elementBytes) {
  // The bound grows with the square of the mask height: w = 100, 3 rows and one byte a pixel give
  // 10 * 132 + 60 + 36 = 1416.
  return (rows * rows + 1) * (w * uint64_t(channels) * uint64_t(elementBytes) + 32) + rows * 20 + 36;
}

// The elements of the area that the border engine fills with bordered pixels, for odd mask sizes W', H'.
ByteCount EngineElements(int64_t w, int64_t h, int64_t W, int64_t H) {
  // A mask that reaches the region's size in either direction counts the whole bordered area.
  // Otherwise the larger of a full-width and a full-height band is taken, not their sum: a 100 x
  // 50 region with a 3 x 3 mask gives 102 * 3 = 306 against 52 * 3 = 156.
  if (W >= w || H >= h) return ByteCount::Signed((W + w - 1)) * ByteCount::Signed(H + h - 1);
  const int64_t ax = (W - 1) >> 1, ay = (H - 1) >> 1;
  const ByteCount s1 = H == 1 ? ByteCount(0) : ByteCount::Signed(W + w - 1) * ByteCount::Signed(2 * H - ay - 2);
  const ByteCount s2 = W == 1 ? ByteCount(0) : ByteCount::Signed(H + h - 1) * ByteCount::Signed(2 * W - ax - 2);
  return Max(s1, s2);
}

// One 32-aligned row of w pixels for each mask row, one more of W pixels, and a tail chosen by the
// element type code.
ByteCount EngineRingSize(int64_t w, int64_t W, int64_t H, int elementType, int channels, int elementBytes) {
  const uint64_t pixel = uint64_t(channels) * uint64_t(elementBytes);
  const uint64_t extra = elementType == 13 ? 64 : (elementType == 5 || elementType == 7) ? 32 : 16;
  return A32(ByteCount(uint64_t(w)) * pixel) * ByteCount(uint64_t(H)) + A32(ByteCount(uint64_t(W)) * pixel) + extra;
}

// The region's height takes no part. The spec term covers the 64 header bytes and W * H mask bytes
// that Init writes: a 3 x 3 mask reports 16 + 80 = 96 and fills 73.
MorphSpecSizes BitSizes(RoiSize roi, RoiSize mask) {
  const ByteCount w{uint64_t(roi.width)}, W{uint64_t(mask.width)}, H{uint64_t(mask.height)};
  const ByteCount generic = A32(ByteCount::Signed(int64_t(roi.width) + mask.width - 1) * H) + H * A32(w) + A32(W) + 32;
  const ByteCount plan = RunPlanSize(w, H, 1, 1);
  const ByteCount t = Max(generic, plan) + A16(H * 24) + A16(W * H);
  const ByteCount band = H * 2 * A16((w + W) * 4) + 16;
  return {A16(W * H) + 80, Max(band, t + H * 16 + 48)};
}

}  // namespace

// One pass takes the first run of members in each row and compares it with that of the first
// member row, while flags gather what each kind needs. *rect is written only for Rectangle;
// otherwise the caller's value stays.
MorphMaskKind MorphClassifyMask(const uint8_t* mask, int width, int height, bool rowRuns, MorphRect* rect) {
  int first = -1, last = -1, start = 0, length = 0, memberRows = 0;
  bool sameRun = true, coversAnchor = true, singleRuns = true;
  const int ax = (width - 1) >> 1, ay = (height - 1) >> 1;
  for (int j = 0; j < height; ++j) {
    const uint8_t* row = mask + std::ptrdiff_t(j) * width;
    int s = 0;
    while (s < width && row[s] == 0) ++s;
    if (s == width) continue;
    int e = s;
    while (e < width && row[e] != 0) ++e;
    for (int i = e; i < width; ++i)
      if (row[i] != 0) singleRuns = false;
    if (first < 0) first = j, start = s, length = e - s;
    sameRun = sameRun && s == start && e - s == length;
    coversAnchor = coversAnchor && s <= ax && e > ax;
    last = j;
    ++memberRows;
  }
  if (first < 0) return MorphMaskKind::Empty;
  // The row count rejects a blank row between member rows. The 5 x 3 mask 01110, 01110, 00000 has
  // first = 0, last = 1 and two member rows, and yields {1, 0, 3, 2}.
  if (singleRuns && sameRun && memberRows == last - first + 1) {
    *rect = {start, first, length, memberRows};
    return MorphMaskKind::Rectangle;
  }
  // The anchor column must lie in the run of every member row, and the anchor row between first
  // and last; blank rows in between are allowed.
  if (rowRuns && singleRuns && coversAnchor && ay >= first && ay <= last) {
    // Runs of equal length must start at the same column.
    for (int j = first; j <= last; ++j)
      for (int k = j + 1; k <= last; ++k) {
        const uint8_t* a = mask + std::ptrdiff_t(j) * width;
        const uint8_t* b = mask + std::ptrdiff_t(k) * width;
        int sa = 0, sb = 0;
        while (sa < width && a[sa] == 0) ++sa;
        while (sb < width && b[sb] == 0) ++sb;
        if (sa == width || sb == width) continue;
        int ea = sa, eb = sb;
        while (ea < width && a[ea] != 0) ++ea;
        while (eb < width && b[eb] != 0) ++eb;
        // With width 3, rows 110 and 011 both have length 2 but start at 0 and 1, so the mask is
        // General; the cross 010, 111, 010 passes with lengths 1, 3, 1.
        if (ea - sa == eb - sb && sa != sb) return MorphMaskKind::General;
      }
    return MorphMaskKind::RowRuns;
  }
  return MorphMaskKind::General;
}

// The sizes must be positive, since they are cast to unsigned here without a check; both callers
// test them with Size first.
MorphSpecSizes MorphSpecSizesOf(MorphVariant variant, RoiSize roi, RoiSize mask) {
  if (variant == MorphVariant::Bit) return BitSizes(roi, mask);
  const VariantTraits traits = TraitsOf(variant);
  const int64_t w = roi.width, h = roi.height, W = mask.width, H = mask.height;
  const ByteCount cw{uint64_t(w)}, cW{uint64_t(W)}, cH{uint64_t(H)};
  const ByteCount rows = RowBufferSize(variant, cw, cH);
  const ByteCount plan =
      RunPlanSize(cw, cH, traits.runChannels, variant == MorphVariant::U8C3 ? 1 : traits.elementBytes);
  const ByteCount t = Max(rows, plan) + A16(cH * 24) + A16(cW * cH);
  ByteCount main = t + cH * 16 + 48;
  ByteCount spec = A16(cW * cH) + cH * 16 + 128;
  // A multi-channel spec grows by t, so the band maximum does not enter it. The 8u and 32f C1
  // specs take all of main, before the engine's share is added, and the 16-bit specs take neither.
  if (MultiChannel(variant)) {
    // The 32f C4 band is a multiple of 16 already and needs no rounding.
    const ByteCount band = variant == MorphVariant::F32C3   ? A16((cw + cW) * 12)
                           : variant == MorphVariant::F32C4 ? (cw + cW) * 16
                                                            : A16((cw + cW) * 4);
    main = Max(cH * 2 * band + 16, main);
    spec += t;
  } else if (variant == MorphVariant::U8C1 || variant == MorphVariant::F32C1) {
    spec += main;
  }
  // Even mask sides are raised to the next odd number, 4 to 5, because EngineElements expects odd
  // ones.
  const int64_t oddW = W | 1, oddH = H | 1;
  const uint64_t pixel = uint64_t(traits.channels) * uint64_t(traits.elementBytes);
  const ByteCount genericSpec = ByteCount(uint64_t(oddW)) * ByteCount(uint64_t(oddH)) + 80;
  const ByteCount engine = A32(EngineElements(w, h, oddW, oddH) * pixel) +
                           EngineRingSize(w, oddW, oddH, traits.elementType, traits.channels, traits.elementBytes) + 64;
  // For 8u C1, a 100 x 50 region and a 3 x 3 mask: t = 1416 + 80 + 16 = 1512, main = 1608 and spec
  // = 192 + 1608 = 1800. The generic part adds 89 and the engine 320 + 432 + 64 = 816, so the
  // result is {1889, 2424}.
  return {spec + genericSpec, main + engine};
}

Status MorphologyBorderGetSize(MorphVariant variant, RoiSize roi, RoiSize mask, int* pSpecSize, int* pBufferSize) {
  if (Status error = FirstError(Pointers(pSpecSize, pBufferSize), Size(roi), Size(mask))) return error;
  const MorphSpecSizes sizes = MorphSpecSizesOf(variant, roi, mask);
  // Both sizes are tested before either output is written, so a failing call leaves both
  // untouched. Saturated counts still fail the test, where wrapped ones could pass it.
  if (!sizes.spec.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  *pSpecSize = sizes.spec.AsInt();
  *pBufferSize = sizes.buffer.AsInt();
  return StatusOk;
}

Status MorphologyBorderInit(MorphVariant variant, RoiSize roi, const uint8_t* pMask, RoiSize mask, uint8_t* pSpec,
                            uint8_t* pBuffer) {
  // pBuffer must not be null, though nothing here reads or writes through it.
  if (Status error = FirstError(Pointers(pMask, pSpec, pBuffer), Size(roi), Size(mask))) return error;
  const MorphSpecSizes sizes = MorphSpecSizesOf(variant, roi, mask);
  // The sizes serve only to refuse what GetSize refuses; the length of the caller's block is not
  // known here.
  if (!sizes.spec.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  const VariantTraits traits = TraitsOf(variant);
  MorphSpecHeader header;
  header.elementType = traits.elementType;
  header.channels = traits.channels;
  header.maxRoiWidth = roi.width;
  header.maskWidth = mask.width;
  header.maskHeight = mask.height;
  header.anchorX = (mask.width - 1) >> 1;
  header.anchorY = (mask.height - 1) >> 1;
  const bool rowRuns = variant == MorphVariant::U16C1 || variant == MorphVariant::S16C1;
  header.kind = MorphClassifyMask(pMask, mask.width, mask.height, rowRuns, &header.rect);
  // A 1-bit Rectangle becomes General, yet header.rect keeps the rectangle that was found. An
  // Empty mask stays Empty, and Init still succeeds.
  if (variant == MorphVariant::Bit && header.kind != MorphMaskKind::Empty) header.kind = MorphMaskKind::General;
  // The header's fields already fill the 64 bytes before the mask, so a new field has to take its
  // room from reserved.
  std::memcpy(pSpec, &header, sizeof header);
  std::memcpy(pSpec + MorphSpecHeader::kMaskOffset, pMask, size_t(mask.width) * size_t(mask.height));
  return StatusOk;
}

}  // namespace ruk

#define DEFINE_MORPH_GET_SIZE(name, variant)                                                                    \
  Status RUK_CALL name(RoiSize roiSize, RoiSize maskSize, int* pSpecSize, int* pBufferSize) {                   \
    return ruk::MorphologyBorderGetSize(ruk::MorphVariant::variant, roiSize, maskSize, pSpecSize, pBufferSize); \
  }
#define DEFINE_MORPH_INIT(name, variant)                                                                     \
  Status RUK_CALL name(RoiSize roiSize, const uint8_t* pMask, RoiSize maskSize, MorphologyBorderSpec* pSpec, \
                       uint8_t* pBuffer) {                                                                   \
    return ruk::MorphologyBorderInit(ruk::MorphVariant::variant, roiSize, pMask, maskSize,                   \
                                     reinterpret_cast<uint8_t*>(pSpec), pBuffer);                            \
  }

// A suffix must name the same variant in both lists, because Init recomputes the sizes and fills
// the header from its own variant.
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_8u_C1R, U8C1)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_8u_C3R, U8C3)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_8u_C4R, U8C4)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_16u_C1R, U16C1)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_16s_C1R, S16C1)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_32f_C1R, F32C1)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_32f_C3R, F32C3)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_32f_C4R, F32C4)
DEFINE_MORPH_GET_SIZE(rukiMorphologyBorderGetSize_1u_C1R, Bit)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_8u_C1R, U8C1)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_8u_C3R, U8C3)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_8u_C4R, U8C4)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_16u_C1R, U16C1)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_16s_C1R, S16C1)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_32f_C1R, F32C1)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_32f_C3R, F32C3)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_32f_C4R, F32C4)
DEFINE_MORPH_INIT(rukiMorphologyBorderInit_1u_C1R, Bit)
