// Sizes of caller blocks: saturating 64-bit arithmetic, so that no size formula can wrap.
#pragma once

#include <cstdint>
#include <limits>

#include "rukcv/types.h"

namespace ruk {

class ByteCount {
 public:
  static constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();

  constexpr ByteCount() = default;
  constexpr ByteCount(uint64_t value) : value_(value) {}  // NOLINT(google-explicit-constructor): a count is a number
  // A signed quantity; a negative one is no size, so it saturates and can never be reported.
  static constexpr ByteCount Signed(int64_t value) {
    return value < 0 ? ByteCount(kSaturated) : ByteCount(uint64_t(value));
  }

  constexpr uint64_t value() const { return value_; }
  constexpr bool FitsInt() const { return value_ <= uint64_t(std::numeric_limits<int32_t>::max()); }
  constexpr int32_t AsInt() const { return int32_t(value_); }

  friend constexpr ByteCount operator+(ByteCount a, ByteCount b) {
    return a.value_ > kSaturated - b.value_ ? ByteCount(kSaturated) : ByteCount(a.value_ + b.value_);
  }
  friend constexpr ByteCount operator*(ByteCount a, ByteCount b) {
    if (a.value_ == 0 || b.value_ == 0) return ByteCount(0);
    return a.value_ > kSaturated / b.value_ ? ByteCount(kSaturated) : ByteCount(a.value_ * b.value_);
  }
  ByteCount& operator+=(ByteCount other) { return *this = *this + other; }
  ByteCount& operator*=(ByteCount other) { return *this = *this * other; }
  friend constexpr bool operator==(ByteCount a, ByteCount b) { return a.value_ == b.value_; }
  friend constexpr bool operator<(ByteCount a, ByteCount b) { return a.value_ < b.value_; }

  // The smallest multiple of `multiple` (a power of two) that is not below this count.
  constexpr ByteCount RoundUp(uint64_t multiple) const {
    const ByteCount grown = *this + ByteCount(multiple - 1);
    return grown.value_ == kSaturated ? grown : ByteCount(grown.value_ & ~(multiple - 1));
  }

 private:
  uint64_t value_ = 0;
};

// Writes a size through `out`, or answers StatusSizeOverflow and writes nothing when it exceeds 2^31 - 1.
inline Status ReportSize(ByteCount size, int* out) {
  if (!size.FitsInt()) return StatusSizeOverflow;
  *out = size.AsInt();
  return StatusOk;
}

}  // namespace ruk
