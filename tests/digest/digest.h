// The digest run: every export family makes a fixed set of seeded cases, and each case reduces all that its
// calls give back (statuses, counts, pixels, lists) to one 64-bit digest. digests.txt keeps the digests that the
// native build gives; every build must give the same ones, so a difference that a compiler or a C runtime
// brings to one build shows up even where that build's own tests agree with themselves.
//
//   RUKD_FAMILY(AbsDiff) {
//     rukd::Rng rng(1);
//     for (...) {
//       rukd::Case c(family, "8u C1 %dx%d", w, h);
//       c.Status(rukiAbsDiff_8u_C1R(...));
//       c.Image("dst", dst.data(), dst.step(), w, h, 1);
//     }
//   }
//
// A case's values form parts: a status or a scalar is a part of its own, an image gives a part a row and a list
// a part every 16 values. The table keeps a short digest of each part beside the case's digest, so that a case
// that differs names the first part that differs and shows what it now holds. Every NaN is digested as one
// pattern, whatever its sign and payload: which NaN a sum passes on where two NaNs meet is the compiler's
// choice of operand order, and no result promises one.
#pragma once

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "rukcv.h"

namespace rukd {

// A seeded generator whose values are the same on every build and compiler: xorshift64*, with doubles formed
// from its integers.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
    if (state_ == 0) state_ = 1;
  }
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  uint32_t Word() { return uint32_t(Next() >> 32); }
  // A whole number in [lo, hi].
  int Int(int lo, int hi) { return int(int64_t(lo) + int64_t(Next() % uint64_t(int64_t(hi) - lo + 1))); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  // A double in [lo, hi).
  double Real(double lo, double hi) { return lo + (hi - lo) * (double(Next() >> 11) * 0x1p-53); }
  uint8_t Byte() { return uint8_t(Next() >> 56); }

 private:
  uint64_t state_;
};

// Whether the value at `v` is a NaN; for the float types only.
template <class T>
bool IsNaN(T v) {
  if constexpr (std::is_floating_point_v<T>)
    return v != v;
  else
    return false;
}

#if defined(__MINGW32__)
#define RUKD_PRINTF(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define RUKD_PRINTF(f, a) __attribute__((format(printf, f, a)))
#endif

// printf into a std::string.
std::string Format(const char* format, ...) RUKD_PRINTF(1, 2);

// A float or double as its value and its bits, "1.5 (0x3fc00000)"; a whole number as itself.
std::string Show(float v);
std::string Show(double v);
template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
std::string Show(T v) {
  return std::is_signed_v<T> ? Format("%lld", static_cast<long long>(v))
                             : Format("%llu", static_cast<unsigned long long>(v));
}

// A family's cases, digested one by one: kept for a new table, or held to the table's entries for the family as
// each case ends.
class Family {
 public:
  struct Entry {
    uint64_t digest;
    std::vector<uint16_t> parts;
  };
  Family(const char* name, const std::vector<Entry>* expected) : name_(name), expected_(expected) {}
  const char* name() const { return name_; }
  // Prints every value of case `index` as it ends, a line each: "part [i] value".
  void Show(int index) { show_ = index; }
  // How many cases the family made, and how many of them differ from the table.
  int cases() const { return int(made_.size()); }
  int differing() const { return differing_; }
  // The digests made, for a new table.
  const std::vector<Entry>& made() const { return made_; }

 private:
  friend class Case;
  const char* name_;
  const std::vector<Entry>* expected_;
  std::vector<Entry> made_;
  int differing_ = 0;
  int show_ = -1;
};

// One case: what a family's calls give back for one set of parameters, digested as it is recorded. A case
// takes its place in the family when it ends, so a family lets one case end before the next begins.
class Case {
 public:
  Case(Family& family, const char* format, ...) RUKD_PRINTF(3, 4);
  Case(const Case&) = delete;
  Case& operator=(const Case&) = delete;
  ~Case();

  // A call's status, a part of its own.
  void Status(::Status status) { Scalar("status", int(status)); }
  // A scalar result (a count, a reported size, a mean), a part of its own.
  template <class T>
  void Scalar(const char* name, T value) {
    Begin(name);
    Add(value);
    End();
  }
  // `count` values from `values`, a part every 16.
  template <class T>
  void Values(const char* name, const T* values, size_t count) {
    for (size_t i = 0; i < count; i += 16) {
      const size_t end = count < i + 16 ? count : i + 16;
      Begin(Format("%s[%zu..%zu]", name, i, end - 1));
      for (size_t k = i; k < end; ++k) Add(values[k]);
      End();
    }
    if (count == 0) {
      Begin(Format("%s (empty)", name));
      End();
    }
  }
  template <class T>
  void Values(const char* name, const std::vector<T>& values) {
    Values(name, values.data(), values.size());
  }
  // An image of width x height pixels of `channels` interleaved T, rows `step` bytes apart: a part a row.
  template <class T>
  void Image(const char* name, const T* pixels, int step, int width, int height, int channels = 1) {
    for (int y = 0; y < height; ++y) {
      Begin(Format("%s row %d", name, y));
      const T* row = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(pixels) + int64_t(y) * step);
      for (int i = 0; i < width * channels; ++i) Add(row[i]);
      End();
    }
  }

  // Adds one value to the open part. Its type is digested with it, so that 1 as a byte and 1 as a float differ.
  template <class T>
  void Add(T value) {
    static_assert(std::is_arithmetic_v<T>, "digest values one by one");
    if constexpr (std::is_same_v<T, bool>) {
      Add(uint8_t(value));
    } else if constexpr (std::is_floating_point_v<T>) {
      static_assert(sizeof(T) == 4 || sizeof(T) == 8, "float or double");
      using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
      Bits bits;
      std::memcpy(&bits, &value, sizeof bits);
      if (IsNaN(value)) bits = sizeof(T) == 4 ? Bits(0x7FC00000u) : Bits(0x7FF8000000000000ull);
      Mix(sizeof(T) == 4 ? 'f' : 'd', uint64_t(bits));
    } else {
      Mix(char((std::is_signed_v<T> ? 'a' : 'A') + sizeof(T)), uint64_t(int64_t(value)));
    }
  }

  // Opens and closes a part by hand, for values that are not one array (a list of records, say).
  void Begin(std::string name);
  void End();

 private:
  struct Value {
    char tag;
    uint64_t bits;
  };
  struct Part {
    std::string name;
    size_t begin, end;  // in values_
    uint16_t digest;
  };
  void Mix(char tag, uint64_t bits);
  std::string Text(const Value& value) const;
  std::string Describe(const Part& part) const;

  Family& family_;
  std::string parameters_;
  uint64_t partDigest_ = 0;
  bool open_ = false;
  std::vector<Value> values_;
  std::vector<Part> parts_;
};

using FamilyFunction = void (*)(Family&);
void Register(const char* name, FamilyFunction function);
struct FamilyEntry {
  const char* name;
  FamilyFunction function;
};
std::vector<FamilyEntry> RegisteredFamilies();
struct Registrar {
  Registrar(const char* name, FamilyFunction function) { Register(name, function); }
};

// An image of w x h pixels of `channels` T in rows of `step` bytes (at least the row's own bytes), for the
// cases' sources and destinations; its rows' padding holds a fixed pattern.
template <class T>
class Plane {
 public:
  Plane(int width, int height, int channels = 1, int padBytes = 4)
      : width_(width), height_(height), channels_(channels) {
    step_ = width * channels * int(sizeof(T)) + padBytes;
    step_ += (int(sizeof(T)) - step_ % int(sizeof(T))) % int(sizeof(T));
    bytes_.assign(size_t(step_) * size_t(height > 0 ? height : 0) + 16, 0x5A);
  }
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return channels_; }
  int step() const { return step_; }
  RoiSize size() const { return {width_, height_}; }
  T* data() { return reinterpret_cast<T*>(bytes_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(bytes_.data()); }
  T* row(int y) { return reinterpret_cast<T*>(bytes_.data() + size_t(y) * step_); }
  T& at(int x, int y, int c = 0) { return row(y)[x * channels_ + c]; }
  // value(x, y, c) for every element.
  template <class F>
  void Fill(F value) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        for (int c = 0; c < channels_; ++c) at(x, y, c) = T(value(x, y, c));
  }
  // Seeded values over the type's range, with its extremes (and for floats infinities, NaN, -0.0 and the
  // smallest subnormal) at `extremePercent` of the elements.
  void Randomize(Rng& rng, int extremePercent = 4);
  // Seeded smooth shading with hard-edged squares and mild noise, in [lo, hi].
  void PhotoLike(Rng& rng, double lo = 0, double hi = 255);
  // Records the image in the case.
  void Digest(Case& c, const char* name) const { c.Image(name, data(), step_, width_, height_, channels_); }

 private:
  int width_, height_, channels_, step_;
  std::vector<uint8_t> bytes_;
};

// A caller's block of exactly `bytes` bytes (none when `bytes` is below 1) for a spec, a state or a work buffer,
// starting `offset` bytes into its storage so that calls meet it at odd addresses, and holding `fill` until a call
// writes it. A block of no bytes still has an address.
class Block {
 public:
  explicit Block(int bytes, int offset = 0, uint8_t fill = 0xA5)
      : storage_(size_t(offset) + size_t(bytes > 0 ? bytes : 1), fill), offset_(size_t(offset)) {}
  uint8_t* data() { return storage_.data() + offset_; }
  template <class S>
  S* as() {
    return reinterpret_cast<S*>(data());
  }

 private:
  std::vector<uint8_t> storage_;
  size_t offset_;
};

// One of a float type's extreme values: infinities, NaN, -0.0, 0, the largest, the lowest, the smallest
// subnormal and the smallest normal.
template <class T>
T Extreme(int which) {
  using L = std::numeric_limits<T>;
  switch (which % 9) {
    case 0:
      return L::infinity();
    case 1:
      return -L::infinity();
    case 2:
      return L::quiet_NaN();
    case 3:
      return T(-0.0);
    case 4:
      return T(0);
    case 5:
      return L::max();
    case 6:
      return L::lowest();
    case 7:
      return L::denorm_min();
    default:
      return L::min();
  }
}
inline constexpr int kExtremeCount = 9;

template <class T>
void Plane<T>::Randomize(Rng& rng, int extremePercent) {
  Fill([&](int, int, int) -> T {
    if constexpr (std::is_floating_point_v<T>) {
      if (rng.Chance(extremePercent)) return Extreme<T>(rng.Int(0, kExtremeCount - 1));
      return T(rng.Real(-1000, 1000));
    } else {
      using L = std::numeric_limits<T>;
      if (rng.Chance(extremePercent)) return rng.Chance(50) ? L::max() : L::min();
      return T(int64_t(L::min()) + int64_t(rng.Next() % uint64_t(int64_t(L::max()) - int64_t(L::min()) + 1)));
    }
  });
}

template <class T>
void Plane<T>::PhotoLike(Rng& rng, double lo, double hi) {
  struct Square {
    int x, y, r;
    double level;
  };
  Square squares[4];
  for (Square& s : squares)
    s = {rng.Int(0, width_), rng.Int(0, height_), rng.Int(1, 2 + (width_ + height_) / 4), rng.Real(0, 1)};
  const int gx = rng.Int(1, 9), gy = rng.Int(1, 9);
  Fill([&](int x, int y, int c) -> T {
    // Integer shading, so that the picture is the same on every build.
    double v = double((x * gx + y * gy + 17 * c) % 97) / 97.0;
    for (const Square& s : squares)
      if (std::abs(x - s.x) + std::abs(y - s.y) < s.r) v = 0.75 * s.level + 0.25 * v;
    v += rng.Real(-0.03, 0.03);
    v = v < 0 ? 0 : v > 1 ? 1 : v;
    const double value = lo + (hi - lo) * v;
    if constexpr (std::is_floating_point_v<T>)
      return T(value);
    else
      return T(int64_t(value + 0.5));
  });
}

}  // namespace rukd

#define RUKD_FAMILY(name)                                                        \
  static void Digest_##name(::rukd::Family& family);                             \
  static const ::rukd::Registrar digest_registrar_##name(#name, &Digest_##name); \
  static void Digest_##name([[maybe_unused]] ::rukd::Family& family)
