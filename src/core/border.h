// The border word and the one routine that extends a row by it.
//
// A BorderTypeWord's low four bits select the kind: 0 a constant, 1 replicate the edge, 3 mirror without the edge
// pixel, 4 mirror repeating it, 6 read every side from memory. With kinds 0 and 1 the flags 16, 32, 64 and 128 mark
// the top, bottom, left and right sides as read from memory.
#pragma once

#include <algorithm>
#include <cstddef>

#include "rukcv/types.h"

namespace ruk {

enum class BorderKind { Const = 0, Replicate = 1, Mirror = 3, MirrorRepeat = 4, InMemory = 6 };

enum class Side { Top = 16, Bottom = 32, Left = 64, Right = 128 };

struct Border {
  int word = 0;

  int kindBits() const { return word & 15; }
  BorderKind kind() const { return BorderKind(kindBits()); }
  // The side's pixels come from memory: kind 6, or a side flag on kinds 0 and 1.
  bool inMemory(Side side) const {
    return kindBits() == int(BorderKind::InMemory) || ((kindBits() == 0 || kindBits() == 1) && (word & int(side)) != 0);
  }
  // The rule that supplies the pixels beyond one side.
  BorderKind on(Side side) const { return inMemory(side) ? BorderKind::InMemory : kind(); }
};

// The index of the element that stands at position i of a line of n elements (n >= 1), i beyond either end,
// under a replicating or mirroring rule. Mirrors fold as often as needed, so any reach is served.
inline int BorderIndex(int i, int n, BorderKind kind) {
  if (i >= 0 && i < n) return i;
  switch (kind) {
    case BorderKind::Mirror: {
      if (n == 1) return 0;
      const int period = 2 * (n - 1);
      int r = i % period;
      if (r < 0) r += period;
      return r < n ? r : period - r;
    }
    case BorderKind::MirrorRepeat: {
      const int period = 2 * n;
      int r = i % period;
      if (r < 0) r += period;
      return r < n ? r : period - 1 - r;
    }
    default:
      return std::clamp(i, 0, n - 1);
  }
}

// How a row is extended: the rule on each side and, for constant sides, one value per channel.
template <class T>
struct RowBorder {
  BorderKind left = BorderKind::Replicate;
  BorderKind right = BorderKind::Replicate;
  const T* value = nullptr;  // `channels` elements; read only for constant sides
};

// Writes `left` pixels, the `width` pixels of `src`, then `right` pixels to `dst` (channels interleaved).
// In-memory sides copy the caller's pixels beyond the row; the others follow BorderIndex or the constant.
template <class T>
void ExtendRow(const T* src, int width, int channels, int left, int right, const RowBorder<T>& border, T* dst) {
  const auto side = [&](BorderKind kind, int from, int count, T* out) {
    for (int i = 0; i < count; ++i) {
      const int x = from + i;
      for (int c = 0; c < channels; ++c) {
        T value;
        if (kind == BorderKind::Const)
          value = border.value[c];
        else if (kind == BorderKind::InMemory)
          value = src[std::ptrdiff_t(x) * channels + c];
        else
          value = src[std::ptrdiff_t(BorderIndex(x, width, kind)) * channels + c];
        out[std::ptrdiff_t(i) * channels + c] = value;
      }
    }
  };
  side(border.left, -left, left, dst);
  std::copy(src, src + std::ptrdiff_t(width) * channels, dst + std::ptrdiff_t(left) * channels);
  side(border.right, width, right, dst + std::ptrdiff_t(left + width) * channels);
}

}  // namespace ruk
