// The sizes, pictures and dirty outputs with which the detectors' fast paths are held against their plain
// references: every width up to three vector lengths plus one, each cut a kernel computes and one either side,
// whole frames under the long sweep, and pictures from smooth photographs to the type's extremes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "support/rukcv_test.h"

namespace rukt::detect {

// Region sizes: each width of EveryWidthUpTo(lanes) and of AroundCuts(cuts) at each of the heights, then, under
// the long sweep, the whole frames.
inline std::vector<RoiSize> SweepSizes(int lanes, std::initializer_list<int> cuts, std::initializer_list<int> heights,
                                       bool wholeFrames = true) {
  std::vector<int> widths = EveryWidthUpTo(lanes);
  for (int w : AroundCuts(cuts, 1 << 20)) widths.push_back(w);
  std::sort(widths.begin(), widths.end());
  widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
  std::vector<RoiSize> sizes;
  for (int h : heights)
    for (int w : widths) sizes.push_back({w, h});
  if (wholeFrames && FullSweep())
    for (RoiSize frame : kWholeFrames) sizes.push_back(frame);
  return sizes;
}

enum class Picture { kRandom, kPhoto, kLowest, kHighest, kExtremes };
inline constexpr Picture kPictures[] = {Picture::kRandom, Picture::kPhoto, Picture::kLowest, Picture::kHighest,
                                        Picture::kExtremes};

inline const char* Name(Picture p) {
  switch (p) {
    case Picture::kRandom:
      return "random";
    case Picture::kPhoto:
      return "photo-like";
    case Picture::kLowest:
      return "all lowest";
    case Picture::kHighest:
      return "all highest";
    default:
      return "extremes";
  }
}

// kLowest and kHighest fill with the type's extremes (for floats the largest finite values of either sign);
// kExtremes mixes them with, for floats, NaN, both zeros, infinities and subnormals.
template <class T>
void Paint(Image<T>& image, Rng& rng, Picture picture, double photoLo = 0, double photoHi = 255) {
  using Limits = std::numeric_limits<T>;
  switch (picture) {
    case Picture::kRandom:
      image.Randomize(rng, false);
      break;
    case Picture::kPhoto:
      image.PhotoLike(rng, photoLo, photoHi);
      break;
    case Picture::kLowest:
      image.Fill([](int, int, int) { return Limits::lowest(); });
      break;
    case Picture::kHighest:
      image.Fill([](int, int, int) { return Limits::max(); });
      break;
    case Picture::kExtremes:
      image.Fill([&](int, int, int) -> T {
        if constexpr (std::is_floating_point_v<T>) {
          const T options[] = {Limits::quiet_NaN(),
                               T(0.0),
                               T(-0.0),
                               Limits::infinity(),
                               -Limits::infinity(),
                               Limits::max(),
                               Limits::lowest(),
                               Limits::denorm_min(),
                               -Limits::denorm_min(),
                               Limits::min() / T(3),
                               T(rng.Real(-2, 2))};
          return options[rng.Int(0, 10)];
        } else {
          const T options[] = {Limits::min(), Limits::max(), T(Limits::max() - 1), T(Limits::min() + 1)};
          return options[rng.Int(0, 3)];
        }
      });
      break;
  }
}

// Fills the pixels of every row (not the padding, which must stay untouched) with garbage pattern `pattern`.
template <class T>
void Soil(Image<T>& image, int pattern) {
  for (int y = 0; y < image.height(); ++y)
    FillGarbage(image.row(y), size_t(image.width()) * image.channels() * sizeof(T), pattern + 3 * y);
}

inline std::string Describe(RoiSize size, Picture picture, int pattern) {
  return std::to_string(size.width) + "x" + std::to_string(size.height) + " " + Name(picture) + ", garbage " +
         std::to_string(pattern);
}

}  // namespace rukt::detect
