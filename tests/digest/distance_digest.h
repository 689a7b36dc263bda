// What the distance cases share: seeded 8-bit sources for the distance functions (0 marks a feature pixel) and
// float values a few units in the last place from another.
#pragma once

#include <cstdint>
#include <cstring>

#include "digest/digest.h"

namespace distance_digest {

enum class Features {
  Scattered,  // each pixel 0 at the given percentage, otherwise 1..255
  None,       // no 0 pixel: nothing reaches anything
  All,        // every pixel 0
  One,        // a single 0 pixel
  LastRow,    // 0 pixels along the last row only
  Blobs,      // 0 over the dark patches of a seeded picture
};

inline const char* FeatureName(Features kind) {
  switch (kind) {
    case Features::Scattered:
      return "scattered zeros";
    case Features::None:
      return "no zero";
    case Features::All:
      return "all zero";
    case Features::One:
      return "one zero";
    case Features::LastRow:
      return "zeros along the last row";
    default:
      return "zero blobs";
  }
}

inline void FillFeatures(rukd::Plane<uint8_t>& p, rukd::Rng& rng, Features kind, int percent) {
  const int w = p.width(), h = p.height();
  switch (kind) {
    case Features::Scattered:
      p.Fill([&](int, int, int) { return rng.Chance(percent) ? 0 : rng.Int(1, 255); });
      break;
    case Features::None:
      p.Fill([&](int, int, int) { return rng.Int(1, 255); });
      break;
    case Features::All:
      p.Fill([](int, int, int) { return 0; });
      break;
    case Features::One: {
      const int x0 = rng.Int(0, w - 1), y0 = rng.Int(0, h - 1);
      p.Fill([&](int x, int y, int) { return x == x0 && y == y0 ? 0 : 1 + (x + 3 * y) % 255; });
      break;
    }
    case Features::LastRow:
      p.Fill([&](int x, int y, int) { return y == h - 1 && rng.Chance(60) ? 0 : 1 + x % 200; });
      break;
    case Features::Blobs:
      p.PhotoLike(rng);
      p.Fill([&](int x, int y, int) { return p.at(x, y) < 70 ? 0 : p.at(x, y); });
      break;
  }
}

// v moved `ulps` units in the last place away from zero (toward it for a negative count); for finite v.
inline float Nudge(float v, int ulps) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits = uint32_t(int64_t(bits) + ulps);
  float moved;
  std::memcpy(&moved, &bits, sizeof moved);
  return moved;
}

}  // namespace distance_digest
