// The mirrored copy of a region into a packed buffer with a border on every side: pixel (x, y) of the buffer, x from
// -left and y from -top, is source pixel (mirror(x, width), mirror(y, height)), mirrored without repeating the edge
// and as often as a border wider than the region needs.
#pragma once

#include <cstddef>
#include <cstring>

#include "core/border.h"
#include "core/image_view.h"

namespace ruk {

// CopyWithBorderLayerUp_8u_C1 .. _32f_C3: rows of (left + width + right) pixels, packed; nothing is checked.
template <class T, int Channels>
void CopyWithBorderLayerUp(const T* src, int srcStep, int width, int height, T* dst, int left, int right, int top,
                           int bottom) {
  const std::ptrdiff_t pitch = std::ptrdiff_t(left + width + right) * Channels;
  const ImageView<const T, Channels> image(src, srcStep, {width, height});
  for (int y = -top; y < height + bottom; ++y) {
    const T* from = image.row(BorderIndex(y, height, BorderKind::Mirror));
    T* row = dst + (y + top) * pitch;
    std::memcpy(row + std::ptrdiff_t(left) * Channels, from, size_t(width) * Channels * sizeof(T));
    for (int x = -left; x < 0; ++x)
      std::memcpy(row + std::ptrdiff_t(x + left) * Channels,
                  from + std::ptrdiff_t(BorderIndex(x, width, BorderKind::Mirror)) * Channels, Channels * sizeof(T));
    for (int x = width; x < width + right; ++x)
      std::memcpy(row + std::ptrdiff_t(x + left) * Channels,
                  from + std::ptrdiff_t(BorderIndex(x, width, BorderKind::Mirror)) * Channels, Channels * sizeof(T));
  }
}

}  // namespace ruk
