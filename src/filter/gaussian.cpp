// The Gaussian filter: a kernel of odd length k quantised for the element type and kept in a spec, then a row
// pass and a column pass of the separable engine, with the rows streaming through a ring of k rows.
//
// The integer taps are fixed-point numbers of 12 (8u) or 15 (16-bit) fraction bits, and each pass divides by
// 2^fractionBits. The taps are not renormalised after rounding: a flat image of 100 can come out as 98.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/border.h"
#include "core/checks.h"
#include "core/ring.h"
#include "core/workspace.h"
#include "filter/separable.h"
#include "rukcv/filter.h"

namespace ruk {
namespace {

// The spec's header; the taps follow at the first 16-byte boundary at or after byte 20.
struct GaussianHeader {
  int32_t kernelSize;
  int32_t tapOffset;
  int32_t elementType;
  int32_t borderType;
  int32_t fractionBits;
};
constexpr int kHeaderBytes = 20;

struct GaussianSizes {
  ByteCount spec, buffer;
};

// Row and column stage buffer sizes of the engine for each type and channel count (per tap, fixed).
struct StageSizes {
  uint64_t rowPerTap, rowFixed, columnPerTap, columnFixed;
};
StageSizes StageSizesOf(int type, int channels) {
  const bool c3 = channels == 3;
  switch (type) {
    case ElementType8u:
      return {c3 ? 12u : 4u, 64, 4, 64};
    case ElementType16s:
      return {c3 ? 28u : 48u, c3 ? 64u : 112u, 4, 64};
    case ElementType16u:
      return {c3 ? 112u : 48u, 80, 0, 32};
    default:
      return {c3 ? 192u : 64u, c3 ? 64u : 96u, 0, 32};
  }
}

GaussianSizes SizesOf(RoiSize roi, uint64_t k, int type, int channels) {
  const ByteCount w = ByteCount(uint64_t(roi.width)), h = ByteCount(uint64_t(roi.height));
  const ByteCount kk = ByteCount(k), ch = ByteCount(uint64_t(channels));
  const ByteCount m = ByteCount(std::min<uint64_t>(k, uint64_t(roi.height)));
  const ByteCount r = ByteCount(k / 2);
  const StageSizes stages = StageSizesOf(type, channels);
  const ByteCount rowStage = ByteCount(stages.rowPerTap) * kk + ByteCount(stages.rowFixed);
  const ByteCount columnStage = ByteCount(stages.columnPerTap) * kk + ByteCount(stages.columnFixed);
  const ByteCount quads = ByteCount((k + 3) / 4);
  const ByteCount wide = ((w + kk) * ch).RoundUp(8);
  GaussianSizes sizes;
  if (type == ElementType32f) {
    sizes.spec = ByteCount(32) + ByteCount(16) * quads;
    const ByteCount border = ByteCount(16) + ByteCount(2) * kk * wide;
    sizes.buffer = border + border + ByteCount(64) + ByteCount(4) * (kk + m) * wide + ByteCount(32) + rowStage +
                   ByteCount(32) + columnStage + ByteCount(32) + ByteCount(4) * (kk + m);
  } else {
    sizes.spec = ByteCount(36) + ByteCount(8) * quads;
    const ByteCount border = ByteCount(16) + ByteCount(2) * r * ((w + ByteCount(k - 1)) * ch).RoundUp(8);
    sizes.buffer = border + border + ByteCount(64) + ByteCount(2) * (kk + m) * wide + ByteCount(32) + rowStage +
                   ByteCount(32) + columnStage + ByteCount(32) + ByteCount(4) * (kk + h);
  }
  return sizes;
}

Status GaussianArguments(RoiSize roi, unsigned k, int type, int channels) {
  return FirstError(Size(roi), k < 3 || k % 2 == 0 ? StatusBadArgument : StatusOk,
                    type == ElementType8u || type == ElementType16u || type == ElementType16s || type == ElementType32f
                        ? StatusOk
                        : StatusBadElementType,
                    channels == 1 || channels == 3 ? StatusOk : StatusChannelsNotSupported);
}

// Kinds 0, 1 and 6 with any of the four side flags.
Status GaussianBorder(int border) {
  const int kind = border & ~0xF0;
  return kind == 0 || kind == 1 || kind == 6 ? StatusOk : StatusBadBorder;
}

}  // namespace

Status GaussianBufferSize(RoiSize roi, unsigned kernelSize, int type, int channels, int* specSize, int* bufferSize) {
  if (Status error = FirstError(Pointers(bufferSize, specSize), GaussianArguments(roi, kernelSize, type, channels)))
    return error;
  const GaussianSizes sizes = SizesOf(roi, kernelSize, type, channels);
  if (!sizes.spec.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  *bufferSize = sizes.buffer.AsInt();
  *specSize = sizes.spec.AsInt();
  return StatusOk;
}

namespace {

template <class Tap>
Tap* SpecTaps(void* spec) {
  return reinterpret_cast<Tap*>(AlignUp(static_cast<uint8_t*>(spec) + kHeaderBytes, 16));
}

}  // namespace

Status GaussianInit(RoiSize roi, unsigned kernelSize, float sigma, int border, int type, int channels, void* spec,
                    void* buffer) {
  if (Status error = FirstError(Pointers(spec, buffer), GaussianArguments(roi, kernelSize, type, channels),
                                sigma > 0 ? StatusOk : StatusBadArgument, GaussianBorder(border)))
    return error;
  const GaussianSizes sizes = SizesOf(roi, kernelSize, type, channels);
  if (!sizes.spec.FitsInt() || !sizes.buffer.FitsInt()) return StatusSizeOverflow;
  const int k = int(kernelSize), r = k / 2;
  // The Gaussian's values, then normalised by their float sum.
  float* g = AlignUp(static_cast<float*>(buffer), 16);
  const double twoSigmaSquared = (double(sigma) + double(sigma)) * double(sigma);
  for (int i = 0; i < k; ++i) {
    const float d = float(i - r);
    g[i] = float(std::exp(-(double(d) * double(d)) / twoSigmaSquared));
  }
  float sum = 0;
  for (int i = 0; i < k; ++i) sum = float(double(sum) + double(g[i]));
  const int fractionBits = type == ElementType32f ? 0 : type == ElementType8u ? 12 : 15;
  for (int i = 0; i < k; ++i) {
    const float n = g[i] / sum;
    if (type == ElementType32f) {
      SpecTaps<float>(spec)[i] = n;
    } else {
      // At most 2^fractionBits; a centre tap of 32768 for 16-bit data is held unsigned.
      SpecTaps<uint16_t>(spec)[i] = uint16_t(int(std::floor(double(n) * double(1 << fractionBits) + 0.5)));
    }
  }
  const GaussianHeader header{k, kHeaderBytes, type, border, fractionBits};
  std::memcpy(spec, &header, sizeof header);
  return StatusOk;
}

namespace {

template <class T>
struct GaussianTypes;
template <>
struct GaussianTypes<uint8_t> {
  using Row = int16_t;
  static constexpr RowFamily kRows = RowFamily::Filter8u16s;
  static constexpr ColumnFamily kColumns = ColumnFamily::Filter16s8u;
};
template <>
struct GaussianTypes<int16_t> {
  using Row = int16_t;
  static constexpr RowFamily kRows = RowFamily::Filter16s;
  static constexpr ColumnFamily kColumns = ColumnFamily::Filter16s;
};
template <>
struct GaussianTypes<uint16_t> {
  using Row = uint16_t;
  static constexpr RowFamily kRows = RowFamily::Filter16u;
  static constexpr ColumnFamily kColumns = ColumnFamily::Filter16u;
};
template <>
struct GaussianTypes<float> {
  using Row = float;
  static constexpr RowFamily kRows = RowFamily::Filter32f;
  static constexpr ColumnFamily kColumns = ColumnFamily::Filter32f;
};

template <class T>
constexpr int TypeCode() {
  if constexpr (std::is_same_v<T, uint8_t>)
    return ElementType8u;
  else if constexpr (std::is_same_v<T, uint16_t>)
    return ElementType16u;
  else if constexpr (std::is_same_v<T, int16_t>)
    return ElementType16s;
  else
    return ElementType32f;
}

constexpr int kBandRows = 4;

template <class T, int Channels>
Status GaussianFilter(ConstView<T, Channels> src, ImageView<T, Channels> dst, const T* value, const void* specMemory,
                      void* buffer) {
  GaussianHeader header{};
  if (specMemory != nullptr) std::memcpy(&header, specMemory, sizeof header);
  const int k = header.kernelSize, kind = header.borderType & ~0xF0;
  if (Status error = FirstError(Pointers(src, dst, buffer, specMemory), StepsCover(src, dst), Size(dst.size()),
                                StepsMultiple(src, dst), k < 3 || k % 2 == 0 ? StatusBadArgument : StatusOk,
                                GaussianBorder(header.borderType),
                                Channels == 3 && kind == 0 && value == nullptr ? StatusNullPointer : StatusOk))
    return error;
  using Types = GaussianTypes<T>;
  using Row = typename Types::Row;
  using Tap = std::conditional_t<std::is_same_v<T, float>, float, uint16_t>;
  const Tap* taps =
      reinterpret_cast<const Tap*>(AlignUp(static_cast<const uint8_t*>(specMemory) + header.tapOffset, 16));
  const int divisor = 1 << header.fractionBits;
  const int width = dst.width(), height = dst.height(), r = k / 2;
  const Border border{header.borderType};

  // Bands of up to four output rows: the ring holds their k + band - 1 lines, which the buffer's ring of
  // k + min(k, h) rows covers, and each stage runs once per band.
  const int band = std::min({kBandRows, k, height});
  Workspace workspace(buffer);
  const RowRing<Row> ring(workspace, k + band - 1, ((width + k) * Channels + 7) & ~7);
  const StageSizes stages = StageSizesOf(TypeCode<T>(), Channels);
  void* rowScratch = workspace.Take<uint8_t>(ByteCount(stages.rowPerTap * uint64_t(k) + stages.rowFixed), 16);
  // Lines inside the region, and beyond it on a side read from memory, are filtered where they lie; the others
  // repeat the edge line or are the constant itself, not filtered.
  const auto inPlace = [&](int line) {
    return (line >= 0 && line < height) || border.on(line < 0 ? Side::Top : Side::Bottom) == BorderKind::InMemory;
  };
  const auto filter = [&](int line, int count) {
    RowBorderFilter<Types::kRows, Channels>(RowCall<T, Tap, Row>{src.row(line), src.step(), ring.window(line), width,
                                                                 count, taps, k, r, header.borderType, value, divisor,
                                                                 rowScratch});
  };
  const auto produce = [&](int line) {
    if (border.on(line < 0 ? Side::Top : Side::Bottom) == BorderKind::Const) {
      Row* row = ring[line];
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < Channels; ++c) row[x * Channels + c] = Row(value[c]);
    } else {  // a copy of the edge line's row, filtered first when it is the top edge
      const int edge = line < 0 ? 0 : height - 1;
      if (line < 0) filter(edge, 1);
      std::memcpy(ring[line], ring[edge], sizeof(Row) * size_t(width) * Channels);
    }
  };
  // An 8-bit image's rows stay within 255 times the taps' sum over the divisor (and the border value), and the
  // taps are not negative, so neither are the rows. 16-bit rows take their type's whole range, with no scan.
  int rowBound = std::is_same_v<T, int16_t> ? 32768 : 0;
  if constexpr (std::is_same_v<T, uint8_t>) {
    double sum = 0;
    for (int j = 0; j < k; ++j) sum += double(taps[j]);
    rowBound = std::min(32768, int(255.0 * sum / divisor) + 1);
  }
  int next = -r;  // the next line to filter
  for (int y = 0; y < height; y += band) {
    const int count = std::min(band, height - y), last = y + count - 1 + r;
    while (next <= last) {
      if (!inPlace(next)) {
        produce(next++);
        continue;
      }
      int run = 1;
      while (next + run <= last && inPlace(next + run) && run < k + band - 1) ++run;
      filter(next, run);
      next += run;
    }
    ColumnFilter<Types::kColumns>(ColumnCall<Row, Tap, T>{ring.window(y - r), dst.row(y), dst.step(), width * Channels,
                                                          count, taps, k, divisor, rowBound,
                                                          std::is_same_v<T, uint8_t>});
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiFilterGaussianGetBufferSize(RoiSize roiSize, uint32_t kernelSize, int dataType, int numChannels,
                                                int* pSpecSize, int* pBufferSize) {
  return ruk::GaussianBufferSize(roiSize, kernelSize, dataType, numChannels, pSpecSize, pBufferSize);
}
Status RUK_CALL rukiFilterGaussianInit(RoiSize roiSize, uint32_t kernelSize, float sigma, int borderType, int dataType,
                                       int numChannels, GaussianKernelSpec* pSpec, uint8_t* pBuffer) {
  return ruk::GaussianInit(roiSize, kernelSize, sigma, borderType, dataType, numChannels, pSpec, pBuffer);
}

#define DEFINE_GAUSSIAN_C1(name, T)                                                                           \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, T borderValue,      \
                       const GaussianKernelSpec* pSpec, uint8_t* pBuffer) {                                   \
    return ruk::GaussianFilter<T, 1>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, &borderValue, pSpec, \
                                     pBuffer);                                                                \
  }
#define DEFINE_GAUSSIAN_C3(name, T)                                                                              \
  Status RUK_CALL name(const T* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, const T* pBorderValue, \
                       const GaussianKernelSpec* pSpec, uint8_t* pBuffer) {                                      \
    return ruk::GaussianFilter<T, 3>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, pBorderValue, pSpec,    \
                                     pBuffer);                                                                   \
  }

DEFINE_GAUSSIAN_C1(rukiFilterGaussianBorder_8u_C1R, uint8_t)
DEFINE_GAUSSIAN_C3(rukiFilterGaussianBorder_8u_C3R, uint8_t)
DEFINE_GAUSSIAN_C1(rukiFilterGaussianBorder_16s_C1R, int16_t)
DEFINE_GAUSSIAN_C3(rukiFilterGaussianBorder_16s_C3R, int16_t)
DEFINE_GAUSSIAN_C1(rukiFilterGaussianBorder_16u_C1R, uint16_t)
DEFINE_GAUSSIAN_C3(rukiFilterGaussianBorder_16u_C3R, uint16_t)
DEFINE_GAUSSIAN_C1(rukiFilterGaussianBorder_32f_C1R, float)
DEFINE_GAUSSIAN_C3(rukiFilterGaussianBorder_32f_C3R, float)
