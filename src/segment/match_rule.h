// The pixel tests of the plain and range fills and the span rule that runs them: a pixel joins when it passes
// the test, whatever its neighbours hold, so a span is a maximal run of passing pixels and the fill writes it
// at once. The 8u tests, the one-channel equality tests and the one-channel 16u band also answer for 16 pixels
// at a time, which finds run ends a vector at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/image_view.h"
#include "core/simd.h"
#include "core/transform.h"
#include "rukcv/types.h"

namespace ruk {

// The bits of the first n of 16 positions.
constexpr unsigned LowBits(int n) { return n >= 16 ? 0xFFFFu : (1u << n) - 1; }

constexpr Status SeedInside(Point seed, RoiSize size) {
  return seed.x < 0 || seed.x >= size.width || seed.y < 0 || seed.y >= size.height ? StatusValueOutOfRange : StatusOk;
}

// Three-channel 8u tests: per-byte verdicts on 48 bytes (16 pixels), a pixel passing when its three bytes
// do. The bits at 3i are gathered to bit i.
inline unsigned PixelBits3(uint64_t bytes) {
  uint64_t m = bytes & (bytes >> 1) & (bytes >> 2) & 0x249249249249ull;
  m = (m | (m >> 2)) & 0x0C30C30C30C3ull;
  m = (m | (m >> 4)) & 0x00F00F00F00Full;
  m = (m | (m >> 8)) & 0x0000FF0000FFull;
  return unsigned((m | (m >> 16)) & 0xFFFFu);
}

// The channel pattern of the 16 bytes from byte `offset` of a three-channel run: byte k holds channel
// (offset + k) mod 3.
inline simd::u8x16 ChannelPattern(const int* values, int offset) {
  simd::u8x16 v{};
  for (int k = 0; k < 16; ++k) v[k] = uint8_t(values[(offset + k) % 3]);
  return v;
}

// One bit per pixel for 16 one-channel pixels of 16 or 32 bits, from lane masks that `lanes` gives per vector.
template <class T, class Lanes>
unsigned WideBits(const T* p, Lanes lanes) {
  using namespace simd;
  using V = VectorOf<T>;
  if constexpr (sizeof(T) == 2) {
    return MaskBits(As<i16x8>(lanes(Load<V>(p))), As<i16x8>(lanes(Load<V>(p + 8))));
  } else {
    i32x4 m[4];
    for (int i = 0; i < 4; ++i) m[i] = As<i32x4>(lanes(Load<V>(p + 4 * i)));
    return MaskBits(m[0], m[1], m[2], m[3]);
  }
}

// Equal to the seed in every channel: floats compare as numbers, so -0.0 matches +0.0 and NaN matches nothing.
template <class T, int Channels>
struct EqualTest {
  T s[Channels];

  explicit EqualTest(const T* seed) {
    std::copy_n(seed, Channels, s);
    if constexpr (std::is_same_v<T, uint8_t> && Channels == 3) {
      const int v[3] = {seed[0], seed[1], seed[2]};
      for (int i = 0; i < 3; ++i) pattern[i] = ChannelPattern(v, 16 * i);
    }
  }
  bool operator()(const T* p) const {
    for (int c = 0; c < Channels; ++c)
      if (!(p[c] == s[c])) return false;
    return true;
  }
  // One bit per pixel of the 16 from p on.
  unsigned Bits(const T* p) const requires(std::is_same_v<T, uint8_t> || Channels == 1) {
    using namespace simd;
    if constexpr (!std::is_same_v<T, uint8_t>) {
      const VectorOf<T> seed = Splat<VectorOf<T>>(s[0]);
      return WideBits(p, [&](VectorOf<T> v) { return v == seed; });
    } else if constexpr (Channels == 1) {
      return unsigned(MoveMask(As<u8x16>(Load<u8x16>(p) == Splat<u8x16>(s[0]))));
    } else {
      uint64_t bytes = 0;
      for (int i = 0; i < 3; ++i)
        bytes |= uint64_t(unsigned(MoveMask(As<u8x16>(Load<u8x16>(p + 16 * i) == pattern[i])))) << (16 * i);
      return PixelBits3(bytes);
    }
  }
  simd::u8x16 pattern[3] = {};
};

// Within [seed - lower, seed + upper] in every channel: integer bands are clamped to the element range, float
// bands are formed in double and taken as they come (a NaN bound, or a negative tolerance, can empty them).
template <class T, int Channels>
struct BandTest {
  using Bound = std::conditional_t<std::is_floating_point_v<T>, double, int>;
  Bound lo[Channels], hi[Channels];

  BandTest(const T* seed, const T* lower, const T* upper) {
    for (int c = 0; c < Channels; ++c) {
      lo[c] = Bound(seed[c]) - Bound(lower[c]);
      hi[c] = Bound(seed[c]) + Bound(upper[c]);
      if constexpr (!std::is_floating_point_v<T>) {
        lo[c] = std::max(lo[c], 0);
        hi[c] = std::min(hi[c], int(std::numeric_limits<T>::max()));
      }
    }
    if constexpr (std::is_same_v<T, uint8_t> && Channels == 3)
      for (int i = 0; i < 3; ++i) low[i] = ChannelPattern(lo, 16 * i), high[i] = ChannelPattern(hi, 16 * i);
  }
  bool operator()(const T* p) const {
    for (int c = 0; c < Channels; ++c) {
      const Bound v = Bound(p[c]);
      if (!(lo[c] <= v && v <= hi[c])) return false;
    }
    return true;
  }
  unsigned Bits(const T* p) const
      requires(std::is_same_v<T, uint8_t> || (std::is_same_v<T, uint16_t> && Channels == 1)) {
    using namespace simd;
    const auto inside = [](auto v, auto lo, auto hi) { return (Max(v, lo) == v) & (Min(v, hi) == v); };
    if constexpr (std::is_same_v<T, uint16_t>) {
      const u16x8 low16 = Splat<u16x8>(lo[0]), high16 = Splat<u16x8>(hi[0]);
      return WideBits(p, [&](u16x8 v) { return inside(v, low16, high16); });
    } else if constexpr (Channels == 1) {
      return unsigned(MoveMask(As<u8x16>(inside(Load<u8x16>(p), Splat<u8x16>(lo[0]), Splat<u8x16>(hi[0])))));
    } else {
      uint64_t bytes = 0;
      for (int i = 0; i < 3; ++i)
        bytes |= uint64_t(unsigned(MoveMask(As<u8x16>(inside(Load<u8x16>(p + 16 * i), low[i], high[i]))))) << (16 * i);
      return PixelBits3(bytes);
    }
  }
  simd::u8x16 low[3] = {}, high[3] = {};
};

// Writes `value` to the n pixels from p on. Three-channel 8u spans go out 16 pixels (three vectors of the
// repeating pattern) at a time.
template <class T, int Channels>
void PaintPixels(T* p, int n, const T* value) {
  if constexpr (Channels == 1) {
    std::fill_n(p, n, value[0]);
  } else {
    int x = 0;
    if constexpr (std::is_same_v<T, uint8_t> && Channels == 3) {
      if (n >= 16) {
        const int v[3] = {value[0], value[1], value[2]};
        const simd::u8x16 pattern[3] = {ChannelPattern(v, 0), ChannelPattern(v, 16), ChannelPattern(v, 32)};
        for (; x + 16 <= n; x += 16)
          for (int i = 0; i < 3; ++i) simd::Store(p + 3 * x + 16 * i, pattern[i]);
      }
    }
    for (; x < n; ++x)
      for (int c = 0; c < Channels; ++c) p[x * Channels + c] = value[c];
  }
}

template <class Test, class T>
concept BlockTest = requires(const Test& test, const T* p) {
  test.Bits(p);
};

template <class T, int Channels, class Test>
class MatchRule {
 public:
  MatchRule(ImageView<T, Channels> image, const Test& test, const T* value)
      : image_(image), test_(test), width_(image.width()) {
    std::copy_n(value, Channels, value_);
  }

  void SeedSpan(int x, int y, int& l, int& r) {
    l = SpanStart(y, x);
    r = SpanEnd(y, y, x, x, x);
    Take(y, l, r);
  }

  int NextCandidate(int ny, int, int, int, int x, int b) const {
    const T* row = image_.row(ny);
    if constexpr (BlockTest<Test, T>) {
      // Whole blocks where the row has room, also past b: the bits beyond it are dropped.
      for (; x <= b && x + 16 <= width_; x += 16)
        if (const unsigned bits = test_.Bits(row + std::ptrdiff_t(x) * Channels) & LowBits(b - x + 1))
          return x + __builtin_ctz(bits);
    }
    for (; x <= b; ++x)
      if (test_(row + std::ptrdiff_t(x) * Channels)) return x;
    return b + 1;
  }

  int SpanStart(int ny, int x) const {
    const T* row = image_.row(ny);
    if constexpr (BlockTest<Test, T>) {
      for (; x >= 16; x -= 16)
        if (const unsigned misses = ~test_.Bits(row + std::ptrdiff_t(x - 16) * Channels) & 0xFFFFu)
          return x - 16 + (32 - __builtin_clz(misses));
    }
    while (x > 0 && test_(row + std::ptrdiff_t(x - 1) * Channels)) --x;
    return x;
  }

  int SpanEnd(int ny, int, int, int, int x) const {
    const T* row = image_.row(ny);
    if constexpr (BlockTest<Test, T>) {
      for (; x + 17 <= width_; x += 16)
        if (const unsigned misses = ~test_.Bits(row + std::ptrdiff_t(x + 1) * Channels) & 0xFFFFu)
          return x + __builtin_ctz(misses);
    }
    while (x + 1 < width_ && test_(row + std::ptrdiff_t(x + 1) * Channels)) ++x;
    return x;
  }

  void Take(int ny, int l, int r) {
    PaintPixels<T, Channels>(image_.row(ny) + std::ptrdiff_t(l) * Channels, r - l + 1, value_);
  }
  void Done(int, int, int) {}
  void Prefetch(int y, int x) const {
    for (int row = std::max(y - 1, 0); row <= std::min(y + 1, image_.height() - 1); ++row)
      __builtin_prefetch(image_.row(row) + std::ptrdiff_t(x) * Channels);
  }

 private:
  ImageView<T, Channels> image_;
  Test test_;
  int width_;
  T value_[Channels];
};

}  // namespace ruk
