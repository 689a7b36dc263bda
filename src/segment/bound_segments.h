// The row passes of segment boundaries (BoundSegmentsRows4_8u, _8_8u, _4_16u, _8_16u): over rows [first, end) of
// a label image, in raster order, a pixel becomes the boundary value when an earlier neighbour separates it: the
// left one, the one above, and with eight neighbours the two upper corners. A neighbour separates when it is
// neither the boundary value nor the pixel's own label, read as it stands, so each seam is marked once, on its
// later side. A range that does not start at row 0 reads row first - 1 as the row above.
#pragma once

#include <cstddef>

namespace ruk {

template <bool EightConnected, class T>
void BoundSegmentsRows(T* image, std::ptrdiff_t stepElements, int width, T boundary, int first, int end) {
  const auto separates = [boundary](T neighbour, T p) { return neighbour != boundary && neighbour != p; };
  for (int y = first; y < end; ++y) {
    T* row = image + y * stepElements;
    const T* up = y > 0 ? row - stepElements : nullptr;
    for (int x = 0; x < width; ++x) {
      const T p = row[x];
      bool mark = x > 0 && separates(row[x - 1], p);
      if (!mark && up != nullptr) {
        mark = separates(up[x], p);
        if constexpr (EightConnected)
          mark = mark || (x > 0 && separates(up[x - 1], p)) || (x + 1 < width && separates(up[x + 1], p));
      }
      if (mark) row[x] = boundary;
    }
  }
}

}  // namespace ruk
