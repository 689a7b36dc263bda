// Test support shared by every area: seeded images with padded rows, blocks of exactly a reported size that
// catch overruns, comparisons that print the first differing pixel, and the sizes and data with which a fast
// path is held against a plain reference.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "rukcv.h"

namespace rukt {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Guard bytes after a block or image; under AddressSanitizer the allocation ends exactly where the block does,
// so reads beyond it are caught too.
inline constexpr size_t kGuardBytes = kAddressSanitizer ? 0 : 64;
inline constexpr uint8_t kGuardByte = 0xA5;

class Rng {
 public:
  explicit Rng(uint32_t seed) : engine_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  bool Chance(double p) { return Real(0, 1) < p; }
  uint8_t Byte() { return uint8_t(Int(0, 255)); }
  std::mt19937& engine() { return engine_; }

 private:
  std::mt19937 engine_;
};

// The long sweeps (every width, every cut, whole frames) run where RUKCV_FULL_SWEEP is set, as `./dev check` does;
// `./dev test` runs their quick subset.
inline bool FullSweep() {
  const char* value = std::getenv("RUKCV_FULL_SWEEP");
  return value != nullptr && *value != '\0' && *value != '0';
}

// Skips a long sweep outside the full run, saying how to run it. (The empty branch keeps an `else` after the
// macro from binding to its `if`.)
#define RUKT_LONG_SWEEP_ONLY() \
  if (::rukt::FullSweep()) {   \
  } else                       \
    GTEST_SKIP() << "long sweep only: run with RUKCV_FULL_SWEEP=1 (./dev check sets it) to include it"

// Every count from 1 to three vector lengths plus one, so that every tail and masked remainder is met.
inline std::vector<int> EveryWidthUpTo(int laneCount) {
  std::vector<int> widths;
  for (int w = 1; w <= 3 * laneCount + 1; ++w) widths.push_back(w);
  return widths;
}

// Each cut, one below and one above, kept within [1, limit], without repeats, in increasing order.
inline std::vector<int> AroundCuts(std::initializer_list<int> cuts, int limit) {
  std::vector<int> sizes;
  for (int cut : cuts)
    for (int s = cut - 1; s <= cut + 1; ++s)
      if (s >= 1 && s <= limit) sizes.push_back(s);
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

// The whole frames of the sweeps: a video frame, a square power of two and an odd size.
inline constexpr RoiSize kWholeFrames[] = {{1920, 1080}, {512, 512}, {1021, 767}};

// Fills `bytes` with one of several garbage patterns, so that a result read from uninitialised scratch differs
// between two runs.
inline void FillGarbage(void* data, size_t bytes, int pattern) {
  auto* p = static_cast<uint8_t*>(data);
  uint32_t x = 0x9E3779B9u * uint32_t(pattern + 1);
  for (size_t i = 0; i < bytes; ++i) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    p[i] = pattern == 0 ? 0 : pattern == 1 ? 0xFF : uint8_t(x);
  }
}

// A block of exactly `size` bytes at an address `misalign` bytes past a 64-byte boundary, full of garbage.
class Block {
 public:
  explicit Block(size_t size, size_t misalign = 3, uint8_t fill = 0xCD)
      : storage_(64 + misalign + size + kGuardBytes, fill), size_(size) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(storage_.data());
    offset_ = ((64 - base % 64) % 64) + misalign;
    storage_.resize(offset_ + size + kGuardBytes);  // no reallocation: it only shrinks
    std::memset(storage_.data() + offset_ + size, kGuardByte, kGuardBytes);
  }
  void* data() { return storage_.data() + offset_; }
  uint8_t* bytes() { return storage_.data() + offset_; }
  size_t size() const { return size_; }
  bool GuardIntact() const {
    for (size_t i = 0; i < kGuardBytes; ++i)
      if (storage_[offset_ + size_ + i] != kGuardByte) return false;
    return true;
  }
  ~Block() { EXPECT_TRUE(GuardIntact()) << "a write ran past the end of a block of " << size_ << " bytes"; }

 private:
  std::vector<uint8_t> storage_;
  size_t size_;
  size_t offset_ = 0;
};

// An image of width x height pixels of `channels` interleaved T, with `padBytes` of padding after each row and
// the first pixel `misalign` bytes past an element boundary's natural alignment. The padding holds a pattern
// that the library must leave alone; the allocation ends right after the last row.
template <class T>
class Image {
 public:
  Image(int width, int height, int channels = 1, int padBytes = 0, size_t misalign = 0)
      : width_(width), height_(height), channels_(channels) {
    const int rowBytes = width * channels * int(sizeof(T));
    step_ = rowBytes + padBytes;
    const size_t total = size_t(step_) * size_t(height > 0 ? height - 1 : 0) + size_t(rowBytes);
    storage_.assign(64 + misalign + total + kGuardBytes, kGuardByte);
    const uintptr_t base = reinterpret_cast<uintptr_t>(storage_.data());
    offset_ = ((64 - base % 64) % 64) + misalign;
    storage_.resize(offset_ + total + kGuardBytes);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  int step() const { return step_; }
  RoiSize size() const { return {width_, height_}; }
  T* data() { return reinterpret_cast<T*>(storage_.data() + offset_); }
  const T* data() const { return reinterpret_cast<const T*>(storage_.data() + offset_); }
  T* row(int y) { return reinterpret_cast<T*>(storage_.data() + offset_ + size_t(y) * step_); }
  const T* row(int y) const { return reinterpret_cast<const T*>(storage_.data() + offset_ + size_t(y) * step_); }
  T& at(int x, int y, int c = 0) { return row(y)[x * channels_ + c]; }
  const T& at(int x, int y, int c = 0) const { return row(y)[x * channels_ + c]; }

  template <class F>
  void Fill(F value) {  // value(x, y, c)
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        for (int c = 0; c < channels_; ++c) at(x, y, c) = T(value(x, y, c));
  }
  // Seeded values over the type's whole range, with its extremes (and for floats infinities, NaN and -0.0
  // when `specials` is set) at a few percent of the pixels.
  void Randomize(Rng& rng, bool specials = false);
  // A seeded photo-like picture in [lo, hi]: smooth shading, hard-edged shapes, a textured patch and mild noise.
  void PhotoLike(Rng& rng, double lo = 0, double hi = 255);

  // The bytes between rows and after the image are untouched.
  bool PaddingIntact() const {
    const size_t rowBytes = size_t(width_) * channels_ * sizeof(T);
    for (int y = 0; y + 1 < height_; ++y)
      for (size_t i = offset_ + size_t(y) * step_ + rowBytes; i < offset_ + size_t(y + 1) * step_; ++i)
        if (storage_[i] != kGuardByte) return false;
    for (size_t i = storage_.size() - kGuardBytes; i < storage_.size(); ++i)
      if (storage_[i] != kGuardByte) return false;
    return true;
  }

 private:
  int width_, height_, channels_, step_;
  size_t offset_ = 0;
  std::vector<uint8_t> storage_;
};

template <class T>
void Image<T>::Randomize(Rng& rng, bool specials) {
  Fill([&](int, int, int) -> T {
    if constexpr (std::is_floating_point_v<T>) {
      if (specials && rng.Chance(0.04)) {
        const T options[] = {std::numeric_limits<T>::infinity(),
                             -std::numeric_limits<T>::infinity(),
                             std::numeric_limits<T>::quiet_NaN(),
                             T(-0.0),
                             T(0.0),
                             std::numeric_limits<T>::max(),
                             std::numeric_limits<T>::lowest(),
                             std::numeric_limits<T>::denorm_min()};
        return options[rng.Int(0, 7)];
      }
      return T(rng.Real(-1000, 1000));
    } else {
      if (rng.Chance(0.05)) return rng.Chance(0.5) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
      return T(rng.Int(int(std::numeric_limits<T>::min()), int(std::numeric_limits<T>::max())));
    }
  });
}

template <class T>
void Image<T>::PhotoLike(Rng& rng, double lo, double hi) {
  struct Shape {
    double cx, cy, r, level;
  };
  Shape shapes[6];
  for (Shape& s : shapes)
    s = {rng.Real(0, width_), rng.Real(0, height_), rng.Real(2, 4 + 0.3 * std::max(width_, height_)), rng.Real(0, 1)};
  const double fx = rng.Real(0.01, 0.05), fy = rng.Real(0.01, 0.05);
  Fill([&](int x, int y, int c) -> T {
    double v = 0.5 + 0.3 * std::sin(x * fx + c) * std::cos(y * fy);
    for (const Shape& s : shapes)
      if (std::fabs(x - s.cx) + std::fabs(y - s.cy) < s.r) v = 0.7 * s.level + 0.3 * v;
    if (x > width_ / 2 && y > height_ / 2) v += 0.15 * std::sin(x * 1.3 + 2 * std::sin(y * 0.7));
    v += rng.Real(-0.02, 0.02);
    const double value = lo + (hi - lo) * std::clamp(v, 0.0, 1.0);
    if constexpr (std::is_floating_point_v<T>)
      return T(value);
    else
      return T(std::lround(value));
  });
}

// A region of w x h pixels inside an image `margin` pixels larger on every side (and `extraColumns` wider), so
// that sides read from memory have pixels to read; at(x, y) reaches into the margin.
template <class T>
struct Framed {
  Framed(int w, int h, int margin, int extraColumns = 0)
      : w(w),
        h(h),
        margin(margin),
        pitch(w + 2 * margin + extraColumns),
        pixels(size_t(pitch) * size_t(h + 2 * margin)) {}
  template <class F>
  void Fill(F value) {  // value() for each pixel, margins included, in memory order
    for (auto& p : pixels) p = T(value());
  }
  T* region() { return pixels.data() + size_t(margin) * pitch + margin; }
  const T* region() const { return pixels.data() + size_t(margin) * pitch + margin; }
  T& at(int x, int y) { return pixels[size_t(y + margin) * pitch + x + margin]; }
  T at(int x, int y) const { return pixels[size_t(y + margin) * pitch + x + margin]; }
  int step() const { return pitch * int(sizeof(T)); }
  int w, h, margin, pitch;
  std::vector<T> pixels;
};

// The reference for mirrored borders: the position that stands at i of a line of n, the edge pixel not repeated,
// folding as often as needed.
inline int MirrorIndex(int i, int n) {
  if (n == 1) return 0;
  const int p = 2 * (n - 1);
  i %= p;
  if (i < 0) i += p;
  return i < n ? i : p - i;
}

// Bitwise equality for floats (NaN equals NaN of the same bits), value equality otherwise.
template <class T>
bool SameBits(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return std::memcmp(&a, &b, sizeof a) == 0;
  else
    return a == b;
}

template <class T>
std::string Show(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", double(v));
    return text;
  } else {
    return std::to_string(+v);
  }
}

// Compares every element of the two images and reports the first that differs.
template <class T, class U>
::testing::AssertionResult SameImage(const Image<T>& actual, const Image<U>& expected) {
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      for (int c = 0; c < expected.channels(); ++c)
        if (!SameBits<T>(actual.at(x, y, c), T(expected.at(x, y, c))))
          return ::testing::AssertionFailure()
                 << "first difference at (" << x << ", " << y << ") channel " << c << ": got "
                 << Show(actual.at(x, y, c)) << ", expected " << Show(T(expected.at(x, y, c))) << " in "
                 << expected.width() << "x" << expected.height();
  if (!actual.PaddingIntact()) return ::testing::AssertionFailure() << "the row padding was written";
  return ::testing::AssertionSuccess();
}

// Bitwise equality, except that any NaN matches any NaN: which of two NaN operands an addition passes on is the
// compiler's choice of operand order, and no result specifies a NaN's sign or payload.
template <class T>
bool SameOrBothNaN(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    if (std::isnan(a) && std::isnan(b)) return true;
  return SameBits(a, b);
}

// SameImage under SameOrBothNaN.
template <class T>
::testing::AssertionResult SameImageUpToNaNs(const Image<T>& actual, const Image<T>& expected) {
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      for (int c = 0; c < expected.channels(); ++c)
        if (!SameOrBothNaN(actual.at(x, y, c), expected.at(x, y, c)))
          return ::testing::AssertionFailure()
                 << "first difference at (" << x << ", " << y << ") channel " << c << ": got "
                 << Show(actual.at(x, y, c)) << ", expected " << Show(expected.at(x, y, c)) << " in "
                 << expected.width() << "x" << expected.height();
  if (!actual.PaddingIntact()) return ::testing::AssertionFailure() << "the row padding was written";
  return ::testing::AssertionSuccess();
}

// Writes garbage pattern `pattern` over the pixels of an image, row by row, leaving its padding alone.
template <class T>
void Garble(Image<T>& image, int pattern) {
  for (int y = 0; y < image.height(); ++y)
    FillGarbage(image.row(y), size_t(image.width()) * image.channels() * sizeof(T), pattern);
}

inline std::string Bits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  char text[32];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
  return text;
}

#if defined(__linux__) && defined(__x86_64__)
#define RUKT_REPEATED_BLOCKS 1
// Gigabytes of address space for sizes past 2^31 that no test could afford to fill: block i of `blockBytes`
// bytes maps the memory of pattern patternOf[i], one block filled with fills[pattern] that every block of that
// pattern shares, and blocks with a pattern of -1 are left unmapped (a fault when read).
class RepeatedBlocks {
 public:
  RepeatedBlocks(size_t blockBytes, const std::vector<uint8_t>& fills, const std::vector<int>& patternOf);
  RepeatedBlocks(const RepeatedBlocks&) = delete;
  RepeatedBlocks& operator=(const RepeatedBlocks&) = delete;
  ~RepeatedBlocks();
  bool ok() const { return base_ != nullptr; }
  const uint8_t* bytes() const { return base_; }

 private:
  uint8_t* base_ = nullptr;
  size_t bytes_ = 0;
  int fd_ = -1;
};
#endif

}  // namespace rukt
