// Gradient flood fills: a pixel joins from a neighbour of the region when its value lies within a tolerance of
// that neighbour's, so the region can follow slow gradients far from the seed's value. Every test compares the
// values the pixels had before the call: a span is written only once its neighbours have been tested against it,
// and a map of taken pixels in the caller's buffer, framed by taken bytes, stands for what is done.
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/simd.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "rukcv/segment.h"
#include "segment/match_rule.h"
#include "segment/span_walker.h"

namespace ruk {
namespace {

// q - lower <= p <= q + upper, exactly: neither side wraps or saturates.
template <class T, int Channels>
struct IntegerTolerance {
  int lower[Channels], upper[Channels];

  IntegerTolerance(const T* lo, const T* up) {
    for (int c = 0; c < Channels; ++c) lower[c] = lo[c], upper[c] = up[c];
  }
  bool Pass(const T* p, const T* q) const {
    for (int c = 0; c < Channels; ++c) {
      const int pv = p[c], qv = q[c];
      if (pv < qv - lower[c] || pv > qv + upper[c]) return false;
    }
    return true;
  }
  bool SeedPass(const T* p, const T* q) const { return Pass(p, q); }
};

// |p + k - q| <= r in double, with k and r the half difference and half sum of the tolerances rounded to float.
// Where a tolerance is infinite that form gives inf - inf, so such a channel tests -lower <= p - q <= upper.
// Along the seed's own span a neighbour joins unless it is known to lie outside: NaN lets it through there.
struct FloatChannel {
  bool infinite;
  double lower, upper, k, r;

  FloatChannel() = default;
  FloatChannel(float lo, float up)
      : infinite(std::isinf(lo) || std::isinf(up)),
        lower(lo),
        upper(up),
        k(float((double(lo) - double(up)) * 0.5)),
        r(float((double(lo) + double(up)) * 0.5)) {}
  bool Inside(double p, double q) const {
    if (infinite) return -lower <= p - q && p - q <= upper;
    return std::fabs(p + k - q) <= r;
  }
  bool Outside(double p, double q) const {
    if (infinite) return p - q < -lower || p - q > upper;
    return std::fabs(p + k - q) > r;
  }
};

template <int Channels>
struct FloatTolerance {
  FloatChannel channel[Channels];

  FloatTolerance(const float* lo, const float* up) {
    for (int c = 0; c < Channels; ++c) channel[c] = FloatChannel(lo[c], up[c]);
  }
  bool Pass(const float* p, const float* q) const {
    for (int c = 0; c < Channels; ++c)
      if (!channel[c].Inside(p[c], q[c])) return false;
    return true;
  }
  bool SeedPass(const float* p, const float* q) const {
    for (int c = 0; c < Channels; ++c)
      if (channel[c].Outside(p[c], q[c])) return false;
    return true;
  }
};

template <class T, int Channels>
using Tolerance = std::conditional_t<std::is_same_v<T, float>, FloatTolerance<Channels>, IntegerTolerance<T, Channels>>;

template <class T, int Channels, bool EightConnected>
class GradientRule {
 public:
  GradientRule(ImageView<T, Channels> image, uint8_t* map, const Tolerance<T, Channels>& tolerance, const T* value)
      : image_(image), width_(image.width()), stride_(std::ptrdiff_t(image.width()) + 2), tolerance_(tolerance) {
    map_ = map + stride_ + 1;
    std::copy_n(value, Channels, value_);
    if constexpr (kBlocks && Channels == 3)
      for (int i = 0; i < 3; ++i)
        lowerPattern_[i] = ChannelPattern(tolerance.lower, 16 * i),
        upperPattern_[i] = ChannelPattern(tolerance.upper, 16 * i);
  }

  void SeedSpan(int x, int y, int& l, int& r) {
    l = r = x;
    while (!Taken(y, r + 1) && tolerance_.SeedPass(At(y, r + 1), At(y, r))) ++r;
    while (!Taken(y, l - 1) && tolerance_.SeedPass(At(y, l - 1), At(y, l))) --l;
    Take(y, l, r);
  }

  int NextCandidate(int ny, int y, int l, int r, int x, int b) const {
    if constexpr (kBlocks) {
      // Whole blocks where the row has room, also past b: the bits beyond it are dropped.
      for (; x <= b && x >= 1 && x + 17 <= width_; x += 16)
        if (const unsigned bits = Free(ny, x) & StartBits(ny, y, l, r, x) & LowBits(b - x + 1))
          return x + __builtin_ctz(bits);
    }
    for (; x <= b; ++x)
      if (!Taken(ny, x) && Start(ny, y, l, r, x)) return x;
    return b + 1;
  }
  int SpanStart(int ny, int x) const {
    if constexpr (kBlocks) {
      // Pixels x - 16 .. x - 1, each against its right neighbour.
      for (; x >= 16; x -= 16) {
        const unsigned joins = Free(ny, x - 16) & PassBits(At(ny, x - 16), At(ny, x - 15));
        if (const unsigned stops = ~joins & 0xFFFFu) return x - 16 + (32 - __builtin_clz(stops));
      }
    }
    while (!Taken(ny, x - 1) && tolerance_.Pass(At(ny, x - 1), At(ny, x))) --x;
    return x;
  }
  int SpanEnd(int ny, int y, int l, int r, int x) const {
    if constexpr (kBlocks) {
      // Pixels x + 1 .. x + 16, each against its left neighbour or through the reference span.
      for (; x + 18 <= width_; x += 16) {
        const unsigned joins = Free(ny, x + 1) & (PassBits(At(ny, x + 1), At(ny, x)) | StartBits(ny, y, l, r, x + 1));
        if (const unsigned stops = ~joins & 0xFFFFu) return x + __builtin_ctz(stops);
      }
    }
    while (!Taken(ny, x + 1) && (tolerance_.Pass(At(ny, x + 1), At(ny, x)) || Start(ny, y, l, r, x + 1))) ++x;
    return x;
  }
  void Take(int ny, int l, int r) { std::memset(map_ + ny * stride_ + l, 1, size_t(r) - size_t(l) + 1); }
  void Prefetch(int y, int x) const {
    for (int row = std::max(y - 1, 0); row <= std::min(y + 1, image_.height() - 1); ++row) {
      __builtin_prefetch(At(row, x));
      __builtin_prefetch(map_ + row * stride_ + x);
    }
  }
  void Done(int y, int l, int r) {
    PaintPixels<T, Channels>(image_.row(y) + std::ptrdiff_t(l) * Channels, r - l + 1, value_);
  }

 private:
  // One-channel 8u and 16u tests, and three-channel 8u ones with four neighbours, also answer for 16 pixels at a
  // time; a block test needs a column on each side of it. (With eight neighbours a three-channel block needs
  // three start tests, which cost more than they save.)
  static constexpr bool kBlocks = (std::is_integral_v<T> && sizeof(T) <= 2 && Channels == 1) ||
                                  (std::is_same_v<T, uint8_t> && Channels == 3 && !EightConnected);

  unsigned Free(int y, int x) const {
    using namespace simd;
    return unsigned(MoveMask(As<u8x16>(Load<u8x16>(map_ + y * stride_ + x) == u8x16{})));
  }
  // Bits of the 16 pixels from p on that pass against the 16 from q on.
  // Saturation stands for the exact test: below 0 or above the largest value every pixel passes that side.
  unsigned PassBits(const T* p, const T* q) const {
    using namespace simd;
    if constexpr (Channels == 3) {
      uint64_t bytes = 0;
      for (int i = 0; i < 3; ++i) {
        const u8x16 pv = Load<u8x16>(p + 16 * i), qv = Load<u8x16>(q + 16 * i);
        const u8x16 lo = SubSat(qv, lowerPattern_[i]), hi = AddSat(qv, upperPattern_[i]);
        bytes |= uint64_t(unsigned(MoveMask(As<u8x16>((Max(pv, lo) == pv) & (Min(pv, hi) == pv))))) << (16 * i);
      }
      return PixelBits3(bytes);
    } else if constexpr (sizeof(T) == 1) {
      const u8x16 pv = Load<u8x16>(p), qv = Load<u8x16>(q);
      const u8x16 lo = SubSat(qv, Splat<u8x16>(tolerance_.lower[0]));
      const u8x16 hi = AddSat(qv, Splat<u8x16>(tolerance_.upper[0]));
      return unsigned(MoveMask(As<u8x16>((Max(pv, lo) == pv) & (Min(pv, hi) == pv))));
    } else {
      i16x8 pass[2];
      for (int half = 0; half < 2; ++half) {
        const u16x8 pv = Load<u16x8>(p + 8 * half), qv = Load<u16x8>(q + 8 * half);
        const u16x8 lo = SubSat(qv, Splat<u16x8>(tolerance_.lower[0]));
        const u16x8 hi = AddSat(qv, Splat<u16x8>(tolerance_.upper[0]));
        pass[half] = As<i16x8>((Max(pv, lo) == pv) & (Min(pv, hi) == pv));
      }
      return MaskBits(pass[0], pass[1]);
    }
  }
  // Bits of the positions x .. x + 15 that lie in [l, r].
  static unsigned InSpan(int x, int l, int r) {
    const int from = std::max(l - x, 0), to = std::min(r - x, 15);
    if (from > to) return 0;
    return ((2u << to) - 1) & ~((1u << from) - 1);
  }
  // The start test of Start() for 16 candidates; needs columns x - 1 and x + 16 of the reference row.
  unsigned StartBits(int ny, int y, int l, int r, int x) const {
    const T* p = At(ny, x);
    unsigned bits = PassBits(p, At(y, x)) & InSpan(x, l, r);
    if constexpr (EightConnected) {
      bits |= PassBits(p, At(y, x - 1)) & InSpan(x - 1, l, r);
      bits |= PassBits(p, At(y, x + 1)) & InSpan(x + 1, l, r);
    }
    return bits;
  }

  bool Taken(int y, int x) const { return map_[y * stride_ + x] != 0; }
  const T* At(int y, int x) const { return image_.row(y) + std::ptrdiff_t(x) * Channels; }
  // The candidate passes against a pixel of the reference span [l, r] of row y: the one above or below it, or
  // with eight neighbours also the diagonal ones.
  bool Start(int ny, int y, int l, int r, int x) const {
    const T* p = At(ny, x);
    if constexpr (EightConnected) {
      for (int q = std::max(x - 1, l); q <= std::min(x + 1, r); ++q)
        if (tolerance_.Pass(p, At(y, q))) return true;
      return false;
    } else {
      return x >= l && x <= r && tolerance_.Pass(p, At(y, x));
    }
  }

  ImageView<T, Channels> image_;
  int width_;
  std::ptrdiff_t stride_;
  uint8_t* map_;
  Tolerance<T, Channels> tolerance_;
  T value_[Channels];
  simd::u8x16 lowerPattern_[3] = {}, upperPattern_[3] = {};  // three-channel 8u blocks: the tolerances by byte
};

ByteCount MapBytes(RoiSize size) { return ByteCount(uint64_t(size.width) + 2) * ByteCount(uint64_t(size.height) + 2); }

// The taken map: a frame of ones around zeros.
void LayOutMap(uint8_t* map, RoiSize size) {
  const std::ptrdiff_t stride = std::ptrdiff_t(size.width) + 2;
  FillBytes(1, map, int(stride));
  for (int y = 1; y <= size.height; ++y) {
    uint8_t* row = map + y * stride;
    row[0] = row[stride - 1] = 1;
    ZeroBytes(row + 1, size.width);
  }
  FillBytes(1, map + (std::ptrdiff_t(size.height) + 1) * stride, int(stride));
}

template <class T>
Status NegativeTolerance(const T* lower, const T* upper, int channels) {
  if constexpr (std::is_floating_point_v<T>) {
    for (int c = 0; c < channels; ++c)
      if (lower[c] < 0 || upper[c] < 0) return StatusValueOutOfRange;
  }
  return StatusOk;
}

template <bool EightConnected, class T, int Channels>
Status FloodFillGradient(ImageView<T, Channels> image, Point seed, const T* value, const T* lower, const T* upper,
                         FloodFillRegion* region, uint8_t* buffer) {
  if (Status error = FirstError(Pointers(image, region, buffer, value, lower, upper), Size(image.size()),
                                StepCovers(image), StepMultiple(image), SeedInside(seed, image.size()),
                                [&] { return NegativeTolerance(lower, upper, Channels); }))
    return error;
  LayOutMap(buffer, image.size());
  GradientRule<T, Channels, EightConnected> rule(image, buffer, Tolerance<T, Channels>(lower, upper), value);
  auto* stack = reinterpret_cast<FloodFillSegment*>(AlignUp(buffer + MapBytes(image.size()).value(), 8));
  const FillExtent extent = WalkSpans<EightConnected>(rule, image.width(), image.height(), seed, stack);
  WriteRegion<T, Channels>(extent, value, region);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiFloodFillGetSize_Grad(RoiSize roiSize, int* pBufferSize) {
  using namespace ruk;
  if (Status error = FirstError(Pointers(pBufferSize), Size(roiSize))) return error;
  const ByteCount pixels = ByteCount(uint64_t(roiSize.width)) * ByteCount(uint64_t(roiSize.height));
  return ReportSize(MapBytes(roiSize) + ByteCount(16) * pixels + 64, pBufferSize);
}

#define DEFINE_FLOOD_FILL_GRAD_C1(name, eight, T)                                                                   \
  Status RUK_CALL name(T* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed, T newVal, T minDelta, T maxDelta,   \
                       FloodFillRegion* pRegion, uint8_t* pBuffer) {                                                \
    return ruk::FloodFillGradient<eight, T, 1>({pSrcDst, srcDstStep, roiSize}, seed, &newVal, &minDelta, &maxDelta, \
                                               pRegion, pBuffer);                                                   \
  }
#define DEFINE_FLOOD_FILL_GRAD_C3(name, eight, T)                                                                     \
  Status RUK_CALL name(T* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed, const T* pNewVal, const T* pMinDelta, \
                       const T* pMaxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer) {                              \
    return ruk::FloodFillGradient<eight, T, 3>({pSrcDst, srcDstStep, roiSize}, seed, pNewVal, pMinDelta, pMaxDelta,   \
                                               pRegion, pBuffer);                                                     \
  }

DEFINE_FLOOD_FILL_GRAD_C1(rukiFloodFill_Grad4Con_8u_C1IR, false, uint8_t)
DEFINE_FLOOD_FILL_GRAD_C3(rukiFloodFill_Grad4Con_8u_C3IR, false, uint8_t)
DEFINE_FLOOD_FILL_GRAD_C1(rukiFloodFill_Grad4Con_16u_C1IR, false, uint16_t)
DEFINE_FLOOD_FILL_GRAD_C3(rukiFloodFill_Grad4Con_16u_C3IR, false, uint16_t)
DEFINE_FLOOD_FILL_GRAD_C1(rukiFloodFill_Grad4Con_32f_C1IR, false, float)
DEFINE_FLOOD_FILL_GRAD_C3(rukiFloodFill_Grad4Con_32f_C3IR, false, float)
DEFINE_FLOOD_FILL_GRAD_C1(rukiFloodFill_Grad8Con_8u_C1IR, true, uint8_t)
DEFINE_FLOOD_FILL_GRAD_C3(rukiFloodFill_Grad8Con_8u_C3IR, true, uint8_t)
DEFINE_FLOOD_FILL_GRAD_C1(rukiFloodFill_Grad8Con_16u_C1IR, true, uint16_t)
DEFINE_FLOOD_FILL_GRAD_C3(rukiFloodFill_Grad8Con_16u_C3IR, true, uint16_t)
DEFINE_FLOOD_FILL_GRAD_C1(rukiFloodFill_Grad8Con_32f_C1IR, true, float)
DEFINE_FLOOD_FILL_GRAD_C3(rukiFloodFill_Grad8Con_32f_C3IR, true, float)
