// Opening, closing, top-hat, black-hat and morphological gradient with a flat mask, on the flat morphology
// engine: the passes and the macros that stamp the exports, which the files of each element type share.
//
// One rule serves every border: the first pass runs over the region enlarged, on each side read from memory, by
// the reach of the second pass's (reflected) mask, into a temporary image; the second pass runs on that image,
// whose computed pixels are then the memory around its region. The difference of top-hat and black-hat is taken
// row by row as the second pass finishes each row.
//
// The state holds the mask and its reflection, no pointers, and is only read; the temporary image and the engine
// work live in the buffer of each call.
#pragma once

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
#include "morphology/advanced/subtract.h"
#include "morphology/engine/driver.h"
#include "morphology/engine/engine.h"
#include "morphology/spec/spec.h"
#include "rukcv/morphology_advanced.h"

namespace ruk::morph {

// Internal to each file that includes it: every file compiles its own instances of the passes, inlined as the
// compiler sees fit for that file alone.
namespace {

// What differs between the variants beyond the element type and the channels.
struct AdvancedVariant {
  MorphVariant morph;
  // Constant-border closings compare the width with the padded first mask's limit.
  bool closingUsesPaddedLimit;
  // The constant-border second pass accepts the enlarged width.
  bool paddedSecondLimit;
};

constexpr AdvancedVariant VariantOf(MorphVariant v) {
  switch (v) {
    case MorphVariant::U8C1:
      return {v, false, true};
    case MorphVariant::F32C1:
      return {v, true, true};
    case MorphVariant::F32C3:
    case MorphVariant::F32C4:
    case MorphVariant::U16C1:
    case MorphVariant::S16C1:
      return {v, true, false};
    default:
      return {v, false, false};
  }
}

// After the second pass: nothing, source minus result, or result minus source (32f clamped at zero).
template <class T, int Channels>
struct DifferenceSink {
  ImageSink<T> dst;
  ConstView<T, Channels> src;
  Compound compound;
  int width;

  T* Row(int y) const { return dst.Row(y); }
  bool RowsApart() const { return dst.RowsApart(); }
  ImageSink<T> Whole() const { return dst; }
  void Finished(int y) const {
    if (compound == Compound::Open || compound == Compound::Close) return;
    T* out = dst.Row(y);
    const T* source = src.row(y);
    const int n = width * Channels;
    if (compound == Compound::Tophat)
      SubRow(out, source, out, n, 0);
    else
      SubRow(source, out, out, n, 0);
    if constexpr (std::is_floating_point_v<T>) ClampBelowThreshold(out, n * 4, out, n * 4, n, 1, 0.0f);
  }
};

// The gradient's erosion, taken from the dilation already in the destination: row by row through one row (step
// 0), or from a whole eroded image.
template <class T, int Channels>
struct GradientSink {
  ImageSink<T> dst;
  ImageSink<T> eroded;
  int width;

  T* Row(int y) const { return eroded.Row(y); }
  ImageSink<T> Whole() const { return eroded; }
  void Finished(int y) const {
    T* out = dst.Row(y);
    const int n = width * Channels;
    SubRow(eroded.Row(y), out, out, n, 0);
    if constexpr (std::is_floating_point_v<T>) ClampBelowThreshold(out, n * 4, out, n * 4, n, 1, 0.0f);
  }
};

// Whether a float pass takes the replicated rectangle path, whose windows with NaN or -0.0 are redone in its
// own order over a whole image.
template <class T>
bool InRectangleOrder(int word, MorphMaskKind kind) {
  return std::is_floating_point_v<T> && (word & 15) == 1 && (word & 0xF0) == 0 && kind == MorphMaskKind::Rectangle;
}

// Rows of the temporary image held in a band of the buffer: row y lives `y - first` rows after `base`.
template <class T>
struct BandSink {
  T* base;
  int step;
  int first;
  T* Row(int y) const { return OffsetBytes(base, std::ptrdiff_t(y - first) * step); }
  void Finished(int) const {}
};

// The job of one flat pass, set up as the exported dilation and erosion set theirs up.
template <class T>
MorphJob<T> PassJob(const T* src, int srcStep, RoiSize roi, int channels, const Mask& mask, MorphMaskKind kind,
                    int word, const T* value) {
  MorphSpecHeader header;
  header.kind = kind;
  header.maskWidth = mask.width, header.maskHeight = mask.height;
  header.anchorX = mask.anchorX, header.anchorY = mask.anchorY;
  if (InRectangleOrder<T>(word, kind) && channels == 1)  // the rectangle itself, for the leading columns
    MorphClassifyMask(mask.bytes, mask.width, mask.height, false, &header.rect);
  return FlatPassJob(src, srcStep, roi, channels, header, mask.bytes, word, value, false);
}

// Whether a pass copies its source: an empty mask, or a 1 x 1 mask with constant or in-memory borders.
inline bool PassCopies(const Mask& mask, MorphMaskKind kind, int word) {
  return kind == MorphMaskKind::Empty || (Border{word}.kindBits() != 1 && mask.width == 1 && mask.height == 1);
}

// Output rows [first, end) of one flat pass over the region, source row r lying `r - base` rows after src: the
// rows that Pass gives them. Answers false when the pass must run over the whole image instead (the rectangle
// order of a float image that holds NaN or -0.0).
template <class Op, class T, class Sink>
bool BandPass(const T* src, int srcStep, int base, RoiSize roi, int first, int end, int channels, const Mask& mask,
              MorphMaskKind kind, int word, const T* value, void* work, Sink& sink) {
  if (PassCopies(mask, kind, word)) {
    for (int y = first; y < end; ++y) {
      std::memmove(sink.Row(y), OffsetBytes(src, std::ptrdiff_t(y - base) * srcStep),
                   sizeof(T) * size_t(roi.width) * size_t(channels));
      sink.Finished(y);
    }
    return true;
  }
  MorphJob<T> job = PassJob(src, srcStep, roi, channels, mask, kind, word, value);
  job.banded = true, job.firstRow = first, job.endRow = end, job.rowBase = base;
  return MorphApply<Op>(job, work, sink);
}

// One flat pass, set up as the exported dilation and erosion set theirs up, so that each pass gives their bits:
// an empty mask, and a 1 x 1 mask with constant or in-memory borders, copy; float folds from the identity stay
// finite except on the replicated rectangle path (and its leading columns on small one-channel regions);
// windows with NaN or -0.0 follow the engine's order of comparisons (constant and in-memory borders), the
// tiling order (replicated borders with a general mask or side flags) or the rectangle path's order. That last
// order rewrites a whole image, so a sink that combines rows gets the pass written into its whole image first
// and then every row finished.
template <class Op, class T, class Sink>
void Pass(const T* src, int srcStep, RoiSize roi, int channels, const Mask& mask, MorphMaskKind kind, int word,
          const T* value, void* work, Sink& sink) {
  if (PassCopies(mask, kind, word)) {
    for (int y = 0; y < roi.height; ++y) {
      std::memmove(sink.Row(y), OffsetBytes(src, std::ptrdiff_t(y) * srcStep),
                   sizeof(T) * size_t(roi.width) * size_t(channels));
      sink.Finished(y);
    }
    return;
  }
  MorphJob<T> job = PassJob(src, srcStep, roi, channels, mask, kind, word, value);
  if constexpr (std::is_floating_point_v<T> && !std::is_same_v<Sink, ImageSink<T>>) {
    if (job.rectangleOrder) {
      ImageSink<T> whole = sink.Whole();
      MorphApply<Op>(job, work, whole);
      for (int y = 0; y < roi.height; ++y) sink.Finished(y);
      return;
    }
  }
  MorphApply<Op>(job, work, sink);
}

template <class T, int Channels>
struct Call {
  AdvancedVariant variant;
  const T* pSrc;
  int srcStep;
  T* pDst;
  int dstStep;
  RoiSize roi;
  int word;
  const T* value;
  bool valueGiven;
  const void* pState;
  uint8_t* pBuffer;

  static constexpr int kPixel = Channels * int(sizeof(T));

  Status CommonChecks() const {
    const ConstView<T, Channels> src(pSrc, srcStep, roi);
    const ImageView<T, Channels> dst(pDst, dstStep, roi);
    const Status multiple = sizeof(T) == 1 ? StatusOk : StepsMultiple(src, dst);
    const auto borderCheck = [&] {
      const int kind = word & 15;
      return kind == 0 || kind == 1 || kind == 6 ? StatusOk : StatusBadBorder;
    };
    return FirstError(Pointers(pSrc, pDst, pState, pBuffer), valueGiven ? StatusOk : StatusNullPointer, Size(roi),
                      StepsCover(src, dst), multiple, borderCheck);
  }

  // Opening, closing and their differences with the source.
  template <class First, class Second>
  Status TwoPasses(Compound compound) const {
    const AdvancedState state = AdvancedState::Read(pState);
    const int W = state.maskWidth, H = state.maskHeight;
    const int ax = (W - 1) >> 1, ay = (H - 1) >> 1, axR = W - 1 - ax, ayR = H - 1 - ay;
    const int kind = word & 15;
    const bool constant = kind == 0;
    const int oddW = W | 1, oddH = H | 1;
    const bool closing = compound == Compound::Close || compound == Compound::Blackhat;
    const auto widthCheck = [&] {
      const int64_t limit =
          int64_t(state.initWidth) + (constant && closing && variant.closingUsesPaddedLimit ? oddW : W) - 1;
      return roi.width > limit ? StatusBadSize : StatusOk;
    };
    // Every word of kind 6 reads all four sides from memory; kinds 0 and 1 those that their flags name.
    const Border border{kind == 6 ? 6 : word};
    const int passWord = kind == 6 ? 6 : word;
    const bool left = border.inMemory(Side::Left), right = border.inMemory(Side::Right);
    const bool top = border.inMemory(Side::Top), bottom = border.inMemory(Side::Bottom);
    // The reaches the first pass adds, and the extents the size checks count: the constant-border second mask is
    // padded to odd sides, one more pixel right and below for an even side, which it never reads.
    const int addLeft = left ? axR : 0, addTop = top ? ayR : 0;
    const int addRight = right ? W - 1 - axR : 0, addBottom = bottom ? H - 1 - ayR : 0;
    const int fitRight = right ? (constant ? oddW - axR - 1 : W - 1 - axR) : 0;
    const int fitBottom = bottom ? (constant ? oddH - ayR - 1 : H - 1 - ayR) : 0;
    const int64_t fitWidth = int64_t(roi.width) + addLeft + fitRight;
    const int64_t fitHeight = int64_t(roi.height) + addTop + fitBottom;
    const RoiSize init = {state.initWidth, state.initHeight};
    const auto tempCheck = [&] {
      const ByteCount rowBytes = (ByteCount::Signed(fitWidth) * ByteCount(kPixel)).RoundUp(32);
      const ByteCount capacity = constant ? TempBytes(init, oddW, oddH, kPixel) : TempBytes(init, W, H, kPixel);
      return capacity < rowBytes * ByteCount::Signed(fitHeight) ? StatusBadSize : StatusOk;
    };
    // The passes' own limits: the first reads a row of the enlarged width from the source, and its mask serves
    // Init's width plus the mask; the second serves Init's width (the padded one, for 8u and 32f one-channel
    // constant borders).
    const auto firstStep = [&] { return srcStep < fitWidth * kPixel ? StatusBadStep : StatusOk; };
    const auto firstWidth = [&] {
      return fitWidth > int64_t(state.initWidth) + (constant ? oddW : W) - 1 ? StatusBadSize : StatusOk;
    };
    const auto secondWidth = [&] {
      const int64_t limit =
          constant && variant.paddedSecondLimit ? int64_t(state.initWidth) + oddW - 1 : state.initWidth;
      return roi.width > limit ? StatusBadSize : StatusOk;
    };
    const auto inPlace = [&] {
      return compound != Compound::Open && compound != Compound::Close && static_cast<const void*>(pSrc) == pDst
                 ? StatusInPlaceNotSupported
                 : StatusOk;
    };
    if (Status error = FirstError(widthCheck, tempCheck, firstStep, firstWidth, secondWidth, inPlace)) return error;

    const RoiSize enlarged = {roi.width + addLeft + addRight, roi.height + addTop + addBottom};
    const int tempStep = int((int64_t(enlarged.width) * kPixel + 31) / 32 * 32);
    T* temp = AlignUp(reinterpret_cast<T*>(pBuffer), 32);
    void* work = OffsetBytes(temp, std::ptrdiff_t(tempStep) * enlarged.height);
    const T* origin = OffsetBytes(pSrc, -std::ptrdiff_t(addTop) * srcStep) - std::ptrdiff_t(addLeft) * Channels;
    const Mask mask{AdvancedState::Mask(pState), W, H, ax, ay};
    const Mask reflected{state.Reflected(pState), W, H, axR, ayR};
    DifferenceSink<T, Channels> sink{{pDst, dstStep}, {pSrc, srcStep, roi}, compound, roi.width};
    // Band by band, so that the second pass reads the first pass's rows while they are in cache: the band holds
    // the temporary rows that the second pass's window spans, the rows both bands need move to its top, and each
    // band computes only the rows it adds. Temporary row t is region row t; the first pass names it t + addTop.
    const int up = ayR, down = H - 1 - ayR;
    // A band is at least four times the rows that move, so that moving them costs little beside computing it.
    constexpr int64_t kBandBytes = 96 * 1024;
    const int bandRows = int(std::max<int64_t>({16, 4 * (int64_t(H) - 1), kBandBytes / tempStep - (H - 1)}));
    if (pSrc != pDst && bandRows < roi.height && bandRows + H - 1 <= enlarged.height) {
      int bufferFirst = -addTop, computed = -addTop;
      bool banded = true;
      for (int y0 = 0; banded && y0 < roi.height; y0 += bandRows) {
        const int y1 = std::min(roi.height, y0 + bandRows);
        const int need0 = std::max(y0 - up, -addTop), need1 = std::min(y1 + down, roi.height + addBottom);
        if (need0 > bufferFirst) {
          std::memmove(temp, OffsetBytes(temp, std::ptrdiff_t(need0 - bufferFirst) * tempStep),
                       size_t(computed - need0) * size_t(tempStep));
          bufferFirst = need0;
        }
        if (need1 > computed) {
          BandSink<T> band{temp, tempStep, bufferFirst + addTop};
          banded = BandPass<First>(origin, srcStep, 0, enlarged, computed + addTop, need1 + addTop, Channels, mask,
                                   state.kind, passWord, value, work, band);
          computed = need1;
        }
        const T* rows = temp + std::ptrdiff_t(addLeft) * Channels;
        banded = banded && BandPass<Second>(rows, tempStep, bufferFirst, roi, y0, y1, Channels, reflected, state.kind,
                                            passWord, value, work, sink);
      }
      if (banded) return StatusOk;
    }
    ImageSink<T> tempSink{temp, tempStep};
    Pass<First>(origin, srcStep, enlarged, Channels, mask, state.kind, passWord, value, work, tempSink);
    const T* inner = OffsetBytes(temp, std::ptrdiff_t(addTop) * tempStep) + std::ptrdiff_t(addLeft) * Channels;
    Pass<Second>(inner, tempStep, roi, Channels, reflected, state.kind, passWord, value, work, sink);
    return StatusOk;
  }

  Status Gradient() const {
    const AdvancedState state = AdvancedState::Read(pState);
    const int W = state.maskWidth, H = state.maskHeight;
    const RoiSize init = {state.initWidth, state.initHeight};
    const int64_t rowBytes = (int64_t(roi.width) * kPixel + 31) / 32 * 32;
    const auto widthCheck = [&] { return roi.width > int64_t(state.initWidth) + W - 1 ? StatusBadSize : StatusOk; };
    const auto tempCheck = [&] {
      return TempBytes(init, W, H, kPixel) < ByteCount::Signed(rowBytes) * ByteCount::Signed(roi.height) ? StatusBadSize
                                                                                                         : StatusOk;
    };
    const auto inPlace = [&] { return static_cast<const void*>(pSrc) == pDst ? StatusInPlaceNotSupported : StatusOk; };
    if (Status error = FirstError(widthCheck, tempCheck, inPlace)) return error;
    const Mask mask{AdvancedState::Mask(pState), W, H, (W - 1) >> 1, (H - 1) >> 1};
    // The erosion's rows: one, or the whole image on the float rectangle path (the temporary-image check keeps
    // room for it).
    T* row = AlignUp(reinterpret_cast<T*>(pBuffer), 32);
    const bool whole = InRectangleOrder<T>(word, state.kind);
    void* work = OffsetBytes(row, std::ptrdiff_t(rowBytes) * (whole ? roi.height : 1));
    ImageSink<T> dst{pDst, dstStep};
    Pass<DilateOp>(pSrc, srcStep, roi, Channels, mask, state.kind, word, value, work, dst);
    GradientSink<T, Channels> sink{dst, {row, whole ? int(rowBytes) : 0}, roi.width};
    Pass<ErodeOp>(pSrc, srcStep, roi, Channels, mask, state.kind, word, value, work, sink);
    return StatusOk;
  }
};

template <Compound C, class T, int Channels>
Status AdvancedExport(MorphVariant variant, const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roi, int word,
                      const T* value, bool valueGiven, const void* pState, uint8_t* pBuffer) {
  const Call<T, Channels> call{VariantOf(variant), pSrc,   srcStep, pDst, dstStep, roi, word, value,
                               valueGiven,         pState, pBuffer};
  if (Status error = call.CommonChecks()) return error;
  if constexpr (C == Compound::Gradient)
    return call.Gradient();
  else if constexpr (C == Compound::Open || C == Compound::Tophat)
    return call.template TwoPasses<ErodeOp, DilateOp>(C);
  else
    return call.template TwoPasses<DilateOp, ErodeOp>(C);
}

}  // namespace
}  // namespace ruk::morph

#define DEFINE_ADV_C1(name, run, variant, T)                                                                          \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int borderType,             \
                       T borderValue, const MorphAdvState* pState, uint8_t* pBuffer) {                                \
    const T value[1] = {borderValue};                                                                                 \
    return ruk::morph::AdvancedExport<ruk::morph::Compound::run, T, 1>(                                               \
        ruk::MorphVariant::variant, pSrc, srcStep, pDst, dstStep, roiSize, borderType, value, true, pState, pBuffer); \
  }
#define DEFINE_ADV_CN(name, run, variant, T, channels)                                                    \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, int borderType, \
                       const T* borderValue, const MorphAdvState* pState, uint8_t* pBuffer) {             \
    return ruk::morph::AdvancedExport<ruk::morph::Compound::run, T, channels>(                            \
        ruk::MorphVariant::variant, pSrc, srcStep, pDst, dstStep, roiSize, borderType, borderValue,       \
        borderValue != nullptr, pState, pBuffer);                                                         \
  }
