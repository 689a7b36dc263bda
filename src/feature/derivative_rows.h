// The pieces that every filter built on the derivative kernels shares: the integer taps of each mode, the
// rows of the extended source by the border word, and one 8u16s output row from a window of extended rows.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "core/border.h"
#include "core/image_view.h"
#include "feature/derivative.h"

namespace ruk {

// Integer taps of the separable modes, x from the left column and y from the top row.
struct Taps {
  int x[5];
  int y[5];
};
template <DerivMode M, int R>
constexpr Taps TapsOf() {
  constexpr int n = 2 * R + 1;
  const auto sobelX = [](Taps t, bool negative) {
    const int three[5] = {1, 0, -1}, five[5] = {1, 2, 0, -2, -1};
    for (int i = 0; i < n; ++i) t.x[i] = (negative ? 1 : -1) * (R == 1 ? three[i] : five[i]);
    return t;
  };
  const int smooth3[5] = {1, 2, 1}, smooth5[5] = {1, 4, 6, 4, 1};
  const int diff3[5] = {-1, 0, 1}, diff5[5] = {-1, -2, 0, 2, 1};
  const int second3[5] = {1, -2, 1}, second5[5] = {1, 0, -2, 0, 1};
  Taps t{};
  const auto copy = [](int* to, const int* from) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
  };
  if constexpr (M == DerivMode::SobelNegX || M == DerivMode::SobelX) {
    t = sobelX(t, M == DerivMode::SobelNegX);
    copy(t.y, R == 1 ? smooth3 : smooth5);
  } else if constexpr (M == DerivMode::SobelY) {
    copy(t.x, R == 1 ? smooth3 : smooth5);
    copy(t.y, R == 1 ? diff3 : diff5);
  } else if constexpr (M == DerivMode::SecondX) {
    copy(t.x, R == 1 ? second3 : second5);
    copy(t.y, R == 1 ? smooth3 : smooth5);
  } else if constexpr (M == DerivMode::SecondY) {
    copy(t.x, R == 1 ? smooth3 : smooth5);
    copy(t.y, R == 1 ? second3 : second5);
  } else if constexpr (M == DerivMode::ScharrX) {
    const int x[5] = {-1, 0, 1}, y[5] = {3, 10, 3};
    copy(t.x, x), copy(t.y, y);
  } else if constexpr (M == DerivMode::ScharrY) {
    const int x[5] = {3, 10, 3}, y[5] = {-1, 0, 1};
    copy(t.x, x), copy(t.y, y);
  } else if constexpr (M == DerivMode::PrewittNegX) {
    const int x[5] = {1, 0, -1}, y[5] = {1, 1, 1};
    copy(t.x, x), copy(t.y, y);
  } else {
    static_assert(M == DerivMode::PrewittY);
    const int x[5] = {1, 1, 1}, y[5] = {-1, 0, 1};
    copy(t.x, x), copy(t.y, y);
  }
  return t;
}

// One output row of an 8u16s kernel from the 2R + 1 extended rows of its window (each readable from column -R
// to width + R - 1), by chunks of columns: vertical taps into 16-bit column sums, then horizontal taps. Every sum
// and partial sum of these taps stays below 2^15 in magnitude.
template <DerivMode M, int R>
void DerivRow_8u16s(const uint8_t* const* window, int width, int16_t* out) {
  constexpr int kTaps = 2 * R + 1;
  constexpr int kChunk = 256;
  constexpr Taps taps = TapsOf<M, R>();
  for (int x0 = 0; x0 < width; x0 += kChunk) {
    const int n = std::min(kChunk, width - x0);
    int16_t column[kChunk + 2 * R];
    for (int c = 0; c < n + 2 * R; ++c) {
      int sum = 0;
      for (int i = 0; i < kTaps; ++i)
        if (taps.y[i] != 0) sum += taps.y[i] * window[i][x0 - R + c];
      column[c] = int16_t(sum);
    }
    for (int c = 0; c < n; ++c) {
      int sum = 0;
      for (int i = 0; i < kTaps; ++i)
        if (taps.x[i] != 0) sum += taps.x[i] * column[c + i];
      out[x0 + c] = int16_t(sum);
    }
  }
}

// ---- The extended source --------------------------------------------------------------------------------------

constexpr int kConstant = INT_MIN;

// Where coordinate i of a line of n lands: itself inside or beyond a side read from memory, kConstant for a
// constant side, else the replicated or mirrored position. A mirror folds again on short lines unless the far
// side is read from memory, where the single reflection is read.
inline int MapCoordinate(int i, int n, int kind, bool lowInMemory, bool highInMemory) {
  if (i >= 0 && i < n) return i;
  if ((i < 0 && lowInMemory) || (i >= n && highInMemory)) return i;
  if (kind == 0) return kConstant;
  if (kind == 1) return BorderIndex(i, n, BorderKind::Replicate);
  const bool mirror = kind == 3;
  if (i < 0 ? highInMemory : lowInMemory) {
    const int reflected = i < 0 ? -i : 2 * (n - 1) - i;
    return mirror ? reflected : reflected + (i < 0 ? -1 : 1);
  }
  return BorderIndex(i, n, mirror ? BorderKind::Mirror : BorderKind::MirrorRepeat);
}

struct Sides {
  int kind;
  bool top, bottom, left, right;  // read from memory
  static Sides Of(int word) {
    const int kind = word & 15;
    if (kind == 6 || (word & 240) == 240) return {kind, true, true, true, true};
    return {kind, (word & 16) != 0, (word & 32) != 0, (word & 64) != 0, (word & 128) != 0};
  }
};

// Builds extended rows into slots (cycling, so the latest `slotCount` built rows stay valid); a row that needs no
// border columns is handed out in place. Rows below the region can be built once up front, before an in-place
// destination overwrites the rows they reflect.
template <class T>
class ExtendedRows {
 public:
  ExtendedRows(const T* src, int step, int width, int height, int radius, Sides sides, T value, T* slots, int slotCount)
      : src_(src),
        step_(step),
        width_(width),
        height_(height),
        radius_(radius),
        sides_(sides),
        value_(value),
        slots_(slots),
        slotCount_(slotCount),
        pitch_(ptrdiff_t(width) + 2 * radius) {}

  // Builds the rows below the region into the slots after the cycling ones.
  void PrebuildBelow() {
    if (sides_.bottom) return;
    for (int j = 0; j < radius_; ++j) Build(height_ + j, slots_ + (slotCount_ + j) * pitch_);
    prebuilt_ = true;
  }

  const T* operator()(int j) {
    if (j >= height_ && prebuilt_) return slots_ + (slotCount_ + j - height_) * pitch_ + radius_;
    const int row = MapCoordinate(j, height_, sides_.kind, sides_.top, sides_.bottom);
    if (row != kConstant && sides_.left && sides_.right) return OffsetBytes(src_, ptrdiff_t(row) * step_);
    T* slot = slots_ + (next_++ % slotCount_) * pitch_;
    Build(j, slot);
    return slot + radius_;
  }

 private:
  void Build(int j, T* out) const {
    const int row = MapCoordinate(j, height_, sides_.kind, sides_.top, sides_.bottom);
    if (row == kConstant) {
      std::fill_n(out, pitch_, value_);
      return;
    }
    const T* s = OffsetBytes(src_, ptrdiff_t(row) * step_);
    for (int x = -radius_; x < 0; ++x) {
      const int c = MapCoordinate(x, width_, sides_.kind, sides_.left, sides_.right);
      out[x + radius_] = c == kConstant ? value_ : s[c];
    }
    std::copy_n(s, width_, out + radius_);
    for (int x = width_; x < width_ + radius_; ++x) {
      const int c = MapCoordinate(x, width_, sides_.kind, sides_.left, sides_.right);
      out[x + radius_] = c == kConstant ? value_ : s[c];
    }
  }

  const T* src_;
  int step_, width_, height_, radius_;
  Sides sides_;
  T value_;
  T* slots_;
  int slotCount_;
  ptrdiff_t pitch_;
  int next_ = 0;
  bool prebuilt_ = false;
};

// Columns c0 .. c0 + count - 1 of the extended source row j, by the same rule.
template <class T>
void ExtendedSpan(const T* src, int step, int width, int height, Sides sides, T value, int j, int c0, int count,
                  T* out) {
  const int row = MapCoordinate(j, height, sides.kind, sides.top, sides.bottom);
  if (row == kConstant) {
    std::fill_n(out, count, value);
    return;
  }
  const T* s = OffsetBytes(src, ptrdiff_t(row) * step);
  const auto outside = [&](int i) {
    const int c = MapCoordinate(c0 + i, width, sides.kind, sides.left, sides.right);
    out[i] = c == kConstant ? value : s[c];
  };
  int i = 0;
  for (; i < count && c0 + i < 0; ++i) outside(i);
  const int inside = std::min(count, width - c0) - i;
  if (inside > 0) {
    std::copy_n(s + c0 + i, inside, out + i);
    i += inside;
  }
  for (; i < count; ++i) outside(i);
}

}  // namespace ruk
