// Boundaries after the sweep path (WatershedBoundRows4 and WatershedBoundRows8 over all rows): of two
// neighbouring pixels with different labels the costlier one becomes the boundary value, the later one in
// raster order on equal costs. Marks are written at once, so every test sees the marks made before it.
#include <cstdint>

#include "segment/watershed.h"

namespace ruk {
namespace {

template <class M>
class BoundRows {
 public:
  BoundRows(M* markers, int markerStep, const int32_t* cost, int costStep, int width, M boundary)
      : markers_(markers), markerStep_(markerStep), cost_(cost), costStep_(costStep), width_(width), b_(boundary) {}

  M& At(int x, int y) const {
    return *reinterpret_cast<M*>(reinterpret_cast<uint8_t*>(markers_) + std::ptrdiff_t(y) * markerStep_ +
                                 std::ptrdiff_t(x) * std::ptrdiff_t(sizeof(M)));
  }
  int32_t D(int x, int y) const {
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(cost_) + std::ptrdiff_t(y) * costStep_ +
                                             std::ptrdiff_t(x) * 4);
  }

  void First() const {
    for (int x = 0; x < width_ - 1;) {
      if (At(x, 0) == At(x + 1, 0)) {
        ++x;
      } else if (D(x, 0) <= D(x + 1, 0)) {
        At(x + 1, 0) = b_;
        x += 2;
      } else {
        At(x, 0) = b_;
        ++x;
      }
    }
  }

  // Column pass of row y against the row above, then, with eight neighbours, the diagonal pass.
  void Row(int y, bool eight) const {
    int x = 0;
    while (x < width_ - 1) {
      if (Vertical(x, y)) {
        ++x;
        continue;
      }
      if (At(x, y) == At(x + 1, y)) {
        ++x;
      } else if (D(x, y) <= D(x + 1, y)) {
        At(x + 1, y) = b_;
        x += 2;
      } else {
        At(x, y) = b_;
        ++x;
      }
    }
    if (x == width_ - 1) Vertical(x, y);
    if (eight && width_ > 1) Diagonal(y);
  }

 private:
  // Marks the upper pixel when it is costlier, else the lower one; true when the lower one was marked.
  bool Vertical(int x, int y) const {
    const M up = At(x, y - 1);
    if (up == b_ || up == At(x, y)) return false;
    if (D(x, y - 1) > D(x, y)) {
      At(x, y - 1) = b_;
      return false;
    }
    At(x, y) = b_;
    return true;
  }
  bool Differs(int qx, int qy, M p) const {
    const M q = At(qx, qy);
    return q != b_ && q != p;
  }
  void Diagonal(int y) const {
    if (At(0, y) != b_ && Differs(1, y - 1, At(0, y))) {
      if (D(1, y - 1) <= D(0, y))
        At(0, y) = b_;
      else
        At(1, y - 1) = b_;
    }
    for (int x = 1; x < width_ - 1; ++x) {
      if (At(x, y) == b_) continue;
      if (Differs(x - 1, y - 1, At(x, y))) {
        if (D(x - 1, y - 1) > D(x, y)) {
          At(x - 1, y - 1) = b_;
        } else {
          At(x, y) = b_;
          continue;
        }
      }
      if (Differs(x + 1, y - 1, At(x, y))) {
        if (D(x + 1, y - 1) > D(x, y))
          At(x + 1, y - 1) = b_;
        else
          At(x, y) = b_;
      }
    }
    const int x = width_ - 1;
    if (At(x, y) != b_ && Differs(x - 1, y - 1, At(x, y))) {
      if (D(x - 1, y - 1) <= D(x, y))
        At(x, y) = b_;
      else
        At(x - 1, y - 1) = b_;
    }
  }

  M* markers_;
  int markerStep_;
  const int32_t* cost_;
  int costStep_;
  int width_;
  M b_;
};

}  // namespace

template <class M>
void WatershedBound(M* markers, int markerStep, const int32_t* cost, int costStep, int width, int height, M boundary,
                    int mode) {
  const BoundRows<M> rows(markers, markerStep, cost, costStep, width, boundary);
  const bool eight = mode != 1 && width > 1;
  rows.First();
  for (int y = 1; y < height; ++y) rows.Row(y, eight);
}

template void WatershedBound<uint8_t>(uint8_t*, int, const int32_t*, int, int, int, uint8_t, int);
template void WatershedBound<uint16_t>(uint16_t*, int, const int32_t*, int, int, int, uint16_t, int);

}  // namespace ruk
