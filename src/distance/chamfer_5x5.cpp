// Chamfer distance transforms with a 5x5 mask: edge step a, corner step b, knight step c.
//
// Regular weights on regions of at least 4 x 4 take the two-pass sweep. Irregular weights there take the extended
// method: derived weights for every step of the 5x5 square, a forward pass over twelve neighbours, a relaxation
// of the bottom four rows until nothing falls, and a backward pass over the rows above them. Smaller regions
// take twelve-neighbour raster passes of their own. The extended and small-image methods keep their own
// offsets and weights: they decide the float bits, and the results where a side is 4.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/checks.h"
#include "distance/chamfer.h"
#include "rukcv/distance.h"

namespace ruk {
namespace {

template <class T>
struct Offset {
  int dx, dy;
  T weight;
};

// The smallest of `start` and the candidates at `offsets` that lie in the region's columns and in rows
// top .. bottom.
template <class T, size_t N>
inline T Lowest(ImageView<T> d, int x, int y, T start, const Offset<T> (&offsets)[N], int top, int bottom) {
  T best = start;
  for (const Offset<T>& o : offsets) {
    const int nx = x + o.dx, ny = y + o.dy;
    if (nx < 0 || nx >= d.width() || ny < top || ny > bottom) continue;
    best = ChamferMin(best, ChamferStep(d.at(nx, ny), o.weight));
  }
  return best;
}

// The weights after b is lowered to 2a, as destination values, with the derived weights of the extended method.
template <class T>
struct Weights5x5 {
  T a, b, c;
  T twoA, twoB;                                    // a + a and b + b, for the small-image method
  T edge, corner, straightTwo, diagonalTwo, skip;  // a', b', e, f, m
};

template <class T, class W>
Weights5x5<T> Derive(W a, W b, W c) {
  Weights5x5<T> k{};
  if constexpr (std::is_floating_point_v<W>) {
    const double da = a, db = b, dc = c;
    const double edge = std::fmin(da, 3 * dc), corner = std::fmin(db, 2 * dc);
    k.a = a, k.b = b, k.c = c;
    k.twoA = a + a, k.twoB = b + b;
    k.edge = float(edge);
    k.corner = float(corner);
    k.straightTwo = float(std::fmin(std::fmin(2 * edge, 2 * corner), 2 * dc));
    k.diagonalTwo = float(std::fmin(dc + edge, 2 * corner));
    k.skip = float(std::fmin(std::fmin(da, corner), dc));
  } else {
    const int64_t la = a, lb = b, lc = c;
    const int64_t edge = std::min(la, 3 * lc), corner = std::min(lb, 2 * lc);
    const auto clamp = [](int64_t v) { return ClampWeight<int64_t, T>(v); };
    k.a = clamp(la), k.b = clamp(lb), k.c = clamp(lc);
    k.twoA = clamp(2 * la), k.twoB = clamp(2 * lb);
    k.edge = clamp(edge);
    k.corner = clamp(corner);
    k.straightTwo = clamp(std::min({2 * edge, 2 * corner, 2 * lc}));
    k.diagonalTwo = clamp(std::min(lc + edge, 2 * corner));
    k.skip = clamp(std::min({la, corner, lc}));
  }
  return k;
}

template <class T>
void ExtendedMethod(ConstView<uint8_t> src, ImageView<T> d, const Weights5x5<T>& k) {
  const int w = d.width(), h = d.height();
  const T a1 = k.edge, b1 = k.corner, c = k.c, e = k.straightTwo, f = k.diagonalTwo, b = k.b;
  const Offset<T> forward[] = {{-2, 0, e}, {-1, 0, a1}, {-2, -1, c}, {-1, -1, b1}, {0, -1, a1}, {1, -1, b1},
                               {2, -1, c}, {-2, -2, f}, {-1, -2, c}, {0, -2, e},   {1, -2, c},  {2, -2, f}};
  // Corner steps between two pixels that no route of two knight steps inside the region joins keep b.
  Offset<T> upLeftKept[12], upRightKept[12];
  for (int i = 0; i < 12; ++i) {
    upLeftKept[i] = upRightKept[i] = forward[i];
    if (forward[i].dy == -1 && forward[i].dx == -1) upLeftKept[i].weight = b;
    if (forward[i].dy == -1 && forward[i].dx == 1) upRightKept[i].weight = b;
  }
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src.row(y);
    for (int x = 0; x < w; ++x) {
      if (s[x] == 0) {
        d.at(x, y) = T(0);
        continue;
      }
      const bool upLeft = (y == 1 && x == 1) || (y == h - 1 && x == w - 1);
      const bool upRight = (y == 1 && x == w - 2) || (y == h - 1 && x == 0);
      const auto& offsets = upLeft ? upLeftKept : upRight ? upRightKept : forward;
      d.at(x, y) = Lowest(d, x, y, kChamferFar<T>, offsets, 0, h - 1);
    }
  }

  // The bottom band: columns forward, each top to bottom, then backward, each bottom to top, until nothing falls.
  const int top = h - 4, bottom = h - 1;
  const Offset<T> columnForward[] = {{-1, 0, a1}, {-2, 0, e},  {0, -1, a1}, {-1, -1, b}, {-2, -1, c}, {0, -2, e},
                                     {-1, -2, c}, {-2, -2, f}, {-1, 1, b1}, {-2, 1, c},  {-1, 2, c},  {-2, 2, f}};
  const Offset<T> columnBackward[] = {{1, 0, a1}, {2, 0, e}, {0, 1, a1}, {1, 1, b1}, {2, 1, c},  {0, 2, e},
                                      {1, 2, c},  {2, 2, f}, {1, -1, b}, {2, -1, c}, {1, -2, c}, {2, -2, f}};
  // The second column takes b' for its upper-left step and b for its lower-left step from row h - 2; the
  // column before the last likewise on the right.
  Offset<T> secondColumn[12], secondColumnLow[12], nextToLast[12];
  for (int i = 0; i < 12; ++i) {
    secondColumn[i] = secondColumnLow[i] = columnForward[i];
    nextToLast[i] = columnBackward[i];
    if (columnForward[i].dx == -1 && columnForward[i].dy == -1) secondColumn[i].weight = secondColumnLow[i].weight = b1;
    if (columnForward[i].dx == -1 && columnForward[i].dy == 1) secondColumnLow[i].weight = b;
    if (columnBackward[i].dx == 1 && columnBackward[i].dy == 1) nextToLast[i].weight = b;
  }
  for (bool fell = true; fell;) {
    fell = false;
    const auto relax = [&](int x, int y, const auto& offsets) {
      const T value = d.at(x, y);
      const T lowered = Lowest(d, x, y, value, offsets, top, bottom);
      if (lowered < value) {
        d.at(x, y) = lowered;
        fell = true;
      }
    };
    for (int x = 0; x < w; ++x)
      for (int y = top; y <= bottom; ++y) {
        if (x == 1)
          relax(x, y, y == h - 2 ? secondColumnLow : secondColumn);
        else
          relax(x, y, columnForward);
      }
    for (int x = w - 1; x >= 0; --x)
      for (int y = bottom; y >= top; --y) relax(x, y, x == w - 2 && y == h - 2 ? nextToLast : columnBackward);
  }

  Offset<T> backward[12], downRightKept[12], downLeftKept[12];
  for (int i = 0; i < 12; ++i) {
    backward[i] = {-forward[i].dx, -forward[i].dy, forward[i].weight};
    downRightKept[i] = downLeftKept[i] = backward[i];
    if (backward[i].dx == 1 && backward[i].dy == 1) downRightKept[i].weight = b;
    if (backward[i].dx == -1 && backward[i].dy == 1) downLeftKept[i].weight = b;
  }
  for (int y = h - 5; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      const T value = d.at(x, y);
      if (!(value > k.skip)) continue;
      const auto& offsets = y == 0 && x == 0 ? downRightKept : y == 0 && x == w - 1 ? downLeftKept : backward;
      d.at(x, y) = Lowest(d, x, y, value, offsets, 0, h - 1);
    }
}

// Regions narrower or lower than 4: raster passes over twelve neighbours, once each way for regular weights,
// repeated until nothing falls for irregular ones (along columns when the region is at least 4 wide).
template <class T>
void SmallImageMethod(ConstView<uint8_t> src, ImageView<T> d, const Weights5x5<T>& k, bool irregular) {
  const int w = d.width(), h = d.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.at(x, y) = src.at(x, y) == 0 ? T(0) : kChamferFar<T>;
  const Offset<T> forward[] = {{-1, 0, k.a},  {-2, 0, k.twoA}, {0, -1, k.a},     {0, -2, k.twoA},
                               {-1, -1, k.b}, {1, -1, k.b},    {-2, -1, k.c},    {2, -1, k.c},
                               {-1, -2, k.c}, {1, -2, k.c},    {-2, -2, k.twoB}, {2, -2, k.twoB}};
  const bool byColumns = irregular && w >= 4;
  Offset<T> first[12], second[12];
  for (int i = 0; i < 12; ++i) {
    const Offset<T>& o = forward[i];
    first[i] = byColumns ? Offset<T>{o.dy, o.dx, o.weight} : o;
    second[i] = {-first[i].dx, -first[i].dy, o.weight};
  }
  bool fell = false;
  const auto relax = [&](int x, int y, const auto& offsets) {
    const T value = d.at(x, y);
    const T lowered = Lowest(d, x, y, value, offsets, 0, h - 1);
    if (lowered < value) {
      d.at(x, y) = lowered;
      fell = true;
    }
  };
  do {
    fell = false;
    if (byColumns) {
      for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) relax(x, y, first);
      for (int x = w - 1; x >= 0; --x)
        for (int y = h - 1; y >= 0; --y) relax(x, y, second);
    } else {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) relax(x, y, first);
      for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x) relax(x, y, second);
    }
  } while (irregular && fell);
}

template <class T, class W, class HandOver>
Status Chamfer5x5(ConstView<uint8_t> src, ImageView<T> dst, const W* weights, HandOver handOver) {
  if (Status error = FirstError(Pointers(src, dst, weights), Size(dst.size()), Steps(src, dst),
                                [&] { return ChamferWeightsValid(weights, 3); }))
    return error;
  const W a = weights[0], c = weights[2];
  W b = weights[1];
  bool knightHelps, irregular;
  if constexpr (std::is_floating_point_v<W>) {
    if (b > a + a) b = a + a;
    // Within a relative 1e-7, in double precision from the float weights.
    const double da = a, db = b, dc = c, tolerance = -1e-7;
    knightHelps = !((dc - da) - db > tolerance * std::fabs(da + db));
    irregular = da - db > tolerance * std::fabs(db) || (da + da) - dc > tolerance * std::fabs(dc) ||
                1.5 * db - dc > tolerance * std::fabs(dc);
  } else {
    const int64_t la = a, lc = c;
    const int64_t lb = std::min<int64_t>(b, 2 * la);
    b = W(std::min<int64_t>(lb, INT32_MAX));
    knightHelps = lc < la + lb;
    irregular = lb <= la || lc <= 2 * la || 2 * lc <= 3 * lb;
  }
  if (!knightHelps) return handOver();
  const Weights5x5<T> k = Derive<T>(a, b, c);
  if (dst.width() < 4 || dst.height() < 4)
    SmallImageMethod(src, dst, k, irregular);
  else if (irregular)
    ExtendedMethod(src, dst, k);
  else
    ChamferTwoPass<T, 2>(src, dst, {k.a, k.b, k.c}, false, T(0), k.a);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

// Weights under which the knight step never helps go, unchanged, to the 3x3 transform of the same output type.
#define DEFINE_CHAMFER_5X5(name, T, W, name3x3)                                                                      \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, T* pDst, int dstStep, RoiSize roiSize, const W* pMetrics) { \
    return ruk::Chamfer5x5<T, W>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, pMetrics,                       \
                                 [&] { return name3x3(pSrc, srcStep, pDst, dstStep, roiSize, pMetrics); });          \
  }

DEFINE_CHAMFER_5X5(rukiDistanceTransform_5x5_8u_C1R, uint8_t, int32_t, rukiDistanceTransform_3x3_8u_C1R)
DEFINE_CHAMFER_5X5(rukiDistanceTransform_5x5_8u16u_C1R, uint16_t, int32_t, rukiDistanceTransform_3x3_8u16u_C1R)
DEFINE_CHAMFER_5X5(rukiDistanceTransform_5x5_8u32f_C1R, float, float, rukiDistanceTransform_3x3_8u32f_C1R)

Status RUK_CALL rukiDistanceTransform_5x5_8u_C1IR(uint8_t* pSrcDst, int srcDstStep, RoiSize roiSize,
                                                  const int32_t* pMetrics) {
  return rukiDistanceTransform_5x5_8u_C1R(pSrcDst, srcDstStep, pSrcDst, srcDstStep, roiSize, pMetrics);
}
