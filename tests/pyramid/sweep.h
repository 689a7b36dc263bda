// The sizes over which this area's fast paths are held against their plain statements: every width up to three
// vectors plus one, the widths on each side of every cut the code computes, and, in the long sweep, whole frames.
#pragma once

#include <initializer_list>
#include <vector>

#include "support/rukcv_test.h"

namespace rukt {

// Widths 1 .. 3 lanes + 1 at heights cycling through 1 .. `heights`, then each cut and its neighbours at height
// 2, then the whole frames when the long sweep runs.
inline std::vector<RoiSize> SweepSizes(int lanes, std::initializer_list<int> cuts = {}, int heights = 3) {
  std::vector<RoiSize> sizes;
  for (int w : EveryWidthUpTo(lanes)) sizes.push_back({w, 1 + w % heights});
  for (int w : AroundCuts(cuts, 1 << 14)) sizes.push_back({w, 2});
  if (FullSweep())
    for (RoiSize f : kWholeFrames) sizes.push_back(f);
  return sizes;
}

// The pictures of a sweep: seeded random over the whole range (with the float specials), photo-like, and only
// the type's extremes.
enum class Picture { Random, Photo, Extremes };
inline constexpr Picture kPictures[] = {Picture::Random, Picture::Photo, Picture::Extremes};

template <class T>
void Paint(Image<T>& image, Picture picture, Rng& rng) {
  using L = std::numeric_limits<T>;
  switch (picture) {
    case Picture::Random:
      image.Randomize(rng, true);
      break;
    case Picture::Photo:
      image.PhotoLike(rng, 0, std::is_floating_point_v<T> ? 1000 : double(L::max()));
      break;
    case Picture::Extremes:
      image.Fill([&](int, int, int) {
        if constexpr (std::is_floating_point_v<T>) {
          const T options[] = {L::max(), L::lowest(), L::denorm_min(), -L::denorm_min(), T(0), T(-0.0), L::infinity()};
          return options[rng.Int(0, 6)];
        } else {
          return rng.Chance(0.5) ? L::max() : L::min();
        }
      });
      break;
  }
}

inline const char* Name(Picture p) {
  return p == Picture::Random ? "random" : p == Picture::Photo ? "photo-like" : "extremes";
}

}  // namespace rukt
