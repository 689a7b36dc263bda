// Digest cases for colour gradients reduced to one channel: every type under each norm, over single pixels,
// lines, sizes either side of the vector widths, pixels at the type's extremes (for floats every triple of
// infinities, NaN, signed zeros, subnormals and the largest values), and the refusals.
#include <cstdint>
#include <iterator>
#include <limits>

#include "digest/digest.h"

namespace {

using rukd::Case;
using rukd::Family;
using rukd::Plane;
using rukd::Rng;

template <class T>
Status GradientToGray(const T* src, int srcStep, T* dst, int dstStep, RoiSize size, int norm) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return rukiGradientColorToGray_8u_C3C1R(src, srcStep, dst, dstStep, size, norm);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return rukiGradientColorToGray_16u_C3C1R(src, srcStep, dst, dstStep, size, norm);
  else
    return rukiGradientColorToGray_32f_C3C1R(src, srcStep, dst, dstStep, size, norm);
}

constexpr RoiSize kSizes[] = {{1, 1}, {1, 5},  {7, 1},  {3, 3},  {4, 2},  {8, 2},
                              {9, 3}, {15, 4}, {16, 3}, {17, 5}, {33, 4}, {40, 12}};
const char* const kNormNames[] = {"largest", "mean", "root mean square"};
const char* const kPixelKinds[] = {"photo-like", "extremes", "near the top"};

// A source whose pixels are photo-like, a third at the type's extremes, or all within a few of the largest value
// (where the 16u mean falls short and the root mean square rounds at its top).
template <class T>
void FillPixels(Plane<T>& p, Rng& rng, int kind) {
  if (kind == 0) {
    p.PhotoLike(rng, 0, std::is_floating_point_v<T> ? 1000.0 : double(std::numeric_limits<T>::max()));
  } else if (kind == 1) {
    p.Randomize(rng, 33);
  } else if constexpr (std::is_floating_point_v<T>) {
    p.Fill([&](int, int, int) { return T(rng.Real(-1, 1) * 3.4e38); });
  } else {
    p.Fill([&](int, int, int) { return T(std::numeric_limits<T>::max() - rng.Int(0, 6)); });
  }
}

template <class T>
void GradientCases(Family& family, const char* type) {
  int index = 0;
  for (const RoiSize size : kSizes)
    for (int kind = 0; kind < 3; ++kind)
      for (int norm = 0; norm < 3; ++norm, ++index) {
        Rng rng(uint64_t(300 + index));
        Plane<T> src(size.width, size.height, 3, int(sizeof(T)) * rng.Int(0, 3));
        FillPixels(src, rng, kind);
        Plane<T> dst(size.width, size.height, 1, int(sizeof(T)) * rng.Int(0, 2));
        Case c(family, "%s %dx%d norm %d (%s), %s pixels (seed %d), srcStep %d dstStep %d", type, size.width,
               size.height, norm, kNormNames[norm], kPixelKinds[kind], 300 + index, src.step(), dst.step());
        c.Status(GradientToGray(src.data(), src.step(), dst.data(), dst.step(), size, norm));
        dst.Digest(c, "gray");
      }

  // The integer types' channel sums spread over the whole range: c0 runs through it and c1, c2 step through it
  // at other rates, so that the means and root mean squares meet their roundings all along it.
  if constexpr (!std::is_floating_point_v<T>) {
    constexpr int kTop = std::numeric_limits<T>::max();
    const int width = 40, height = 20;
    for (int norm = 0; norm < 3; ++norm) {
      Plane<T> src(width, height, 3);
      const int stride = (kTop + 1) / (width * height) > 0 ? (kTop + 1) / (width * height) : 1;
      src.Fill([&](int x, int y, int ch) {
        const int i = (y * width + x) * stride;
        return T((ch == 0 ? i : ch == 1 ? 7 * i + 3 : 13 * i + 5) % (kTop + 1));
      });
      Plane<T> dst(width, height, 1);
      Case c(family, "%s %dx%d norm %d (%s), channel sums swept with stride %d", type, width, height, norm,
             kNormNames[norm], stride);
      c.Status(GradientToGray(src.data(), src.step(), dst.data(), dst.step(), src.size(), norm));
      dst.Digest(c, "gray");
    }
  } else {
    // Every triple of float extremes, one pixel each.
    const int n = rukd::kExtremeCount;
    for (int norm = 0; norm < 3; ++norm) {
      Plane<T> src(n * n, n, 3);
      src.Fill([&](int x, int y, int ch) {
        const int which = ch == 0 ? y : ch == 1 ? x / n : x % n;
        return rukd::Extreme<T>(which);
      });
      Plane<T> dst(n * n, n, 1);
      Case c(family, "%s %dx%d norm %d (%s), pixel (x, y) = (extreme y, extreme x / %d, extreme x %% %d)", type, n * n,
             n, norm, kNormNames[norm], n, n);
      c.Status(GradientToGray(src.data(), src.step(), dst.data(), dst.step(), src.size(), norm));
      dst.Digest(c, "gray");
    }
  }

  // The checks over a 4x3 region (an odd step is refused only where it splits an element); a refused call leaves
  // the destination as it was.
  const RoiSize base = {4, 3};
  const int srcRow = 3 * base.width * int(sizeof(T)), dstRow = base.width * int(sizeof(T));
  struct Refusal {
    const char* what;
    bool nullSrc, nullDst;
    RoiSize size;
    int srcStep, dstStep, norm;
  };
  const Refusal refusals[] = {
      {"null source", true, false, base, srcRow, dstRow, 0},
      {"null destination", false, true, base, srcRow, dstRow, 1},
      {"width 0", false, false, {0, 3}, srcRow, dstRow, 2},
      {"height -2", false, false, {4, -2}, srcRow, dstRow, 0},
      {"source step one element short", false, false, base, srcRow - int(sizeof(T)), dstRow, 0},
      {"destination step one element short", false, false, base, srcRow, dstRow - int(sizeof(T)), 1},
      {"source step odd", false, false, base, srcRow + 1, dstRow, 2},
      {"destination step odd", false, false, base, srcRow, dstRow + 1, 2},
      {"source step not a multiple of 4", false, false, base, srcRow + 2, dstRow, 0},
      {"norm 3", false, false, base, srcRow, dstRow, 3},
      {"norm -1", false, false, base, srcRow, dstRow, -1},
      {"short step before a bad norm", false, false, base, srcRow, dstRow - 1, 7},
  };
  for (const Refusal& r : refusals) {
    Rng rng(uint64_t(900 + index++));
    Plane<T> src(base.width + 2, base.height, 3);
    src.Randomize(rng);
    Plane<T> dst(base.width + 2, base.height, 1);
    Case c(family, "%s checks, %s: %dx%d srcStep %d dstStep %d norm %d", type, r.what, r.size.width, r.size.height,
           r.srcStep, r.dstStep, r.norm);
    c.Status(GradientToGray(r.nullSrc ? nullptr : src.data(), r.srcStep, r.nullDst ? nullptr : dst.data(), r.dstStep,
                            r.size, r.norm));
    dst.Digest(c, "gray");
  }
}

RUKD_FAMILY(GradientColorToGray) {
  GradientCases<uint8_t>(family, "8u");
  GradientCases<uint16_t>(family, "16u");
  GradientCases<float>(family, "32f");
}

}  // namespace
