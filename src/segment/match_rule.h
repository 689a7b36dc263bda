// The pixel tests of the plain and range fills and the span rule that runs them: a pixel joins when it passes
// the test, whatever its neighbours hold, so a span is a maximal run of passing pixels and the fill writes it
// at once. One-channel 8u tests also answer for 16 pixels at a time, which finds run ends a vector at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "core/image_view.h"
#include "core/simd.h"
#include "rukcv/types.h"

namespace ruk {

constexpr Status SeedInside(Point seed, RoiSize size) {
  return seed.x < 0 || seed.x >= size.width || seed.y < 0 || seed.y >= size.height ? StatusValueOutOfRange : StatusOk;
}

// Equal to the seed in every channel: floats compare as numbers, so -0.0 matches +0.0 and NaN matches nothing.
template <class T, int Channels>
struct EqualTest {
  T s[Channels];

  explicit EqualTest(const T* seed) { std::copy_n(seed, Channels, s); }
  bool operator()(const T* p) const {
    for (int c = 0; c < Channels; ++c)
      if (!(p[c] == s[c])) return false;
    return true;
  }
  // One bit per pixel of the 16 from p on.
  unsigned Bits(const T* p) const requires(std::is_same_v<T, uint8_t>&& Channels == 1) {
    using namespace simd;
    return unsigned(MoveMask(Load<u8x16>(p) == Splat<u8x16>(s[0])));
  }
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
  }
  bool operator()(const T* p) const {
    for (int c = 0; c < Channels; ++c) {
      const Bound v = Bound(p[c]);
      if (!(lo[c] <= v && v <= hi[c])) return false;
    }
    return true;
  }
  unsigned Bits(const T* p) const requires(std::is_same_v<T, uint8_t>&& Channels == 1) {
    using namespace simd;
    const u8x16 v = Load<u8x16>(p);
    return unsigned(MoveMask((Max(v, Splat<u8x16>(lo[0])) == v) & (Min(v, Splat<u8x16>(hi[0])) == v)));
  }
};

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
      for (; x + 16 <= b + 1; x += 16)
        if (const unsigned bits = test_.Bits(row + x)) return x + __builtin_ctz(bits);
    }
    for (; x <= b; ++x)
      if (test_(row + std::ptrdiff_t(x) * Channels)) return x;
    return b + 1;
  }

  int SpanStart(int ny, int x) const {
    const T* row = image_.row(ny);
    if constexpr (BlockTest<Test, T>) {
      for (; x >= 16; x -= 16)
        if (const unsigned misses = ~test_.Bits(row + x - 16) & 0xFFFFu) return x - 16 + (32 - __builtin_clz(misses));
    }
    while (x > 0 && test_(row + std::ptrdiff_t(x - 1) * Channels)) --x;
    return x;
  }

  int SpanEnd(int ny, int, int, int, int x) const {
    const T* row = image_.row(ny);
    if constexpr (BlockTest<Test, T>) {
      for (; x + 17 <= width_; x += 16)
        if (const unsigned misses = ~test_.Bits(row + x + 1) & 0xFFFFu) return x + __builtin_ctz(misses);
    }
    while (x + 1 < width_ && test_(row + std::ptrdiff_t(x + 1) * Channels)) ++x;
    return x;
  }

  void Take(int ny, int l, int r) {
    T* p = image_.row(ny) + std::ptrdiff_t(l) * Channels;
    if constexpr (Channels == 1) {
      std::fill_n(p, r - l + 1, value_[0]);
    } else {
      for (int x = l; x <= r; ++x, p += Channels) std::copy_n(value_, Channels, p);
    }
  }
  void Done(int, int, int) {}

 private:
  ImageView<T, Channels> image_;
  Test test_;
  int width_;
  T value_[Channels];
};

}  // namespace ruk
