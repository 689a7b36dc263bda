// What the pyramid area's digest cases share: float values at their edges, blocks for states and buffers, and
// the texts that name sizes, points and lists of taps in a case's parameters.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "digest/digest.h"

namespace pyramid_cases {

inline constexpr float kInf = std::numeric_limits<float>::infinity();
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kMax = std::numeric_limits<float>::max();
inline constexpr float kLowest = std::numeric_limits<float>::lowest();
inline constexpr float kDenorm = std::numeric_limits<float>::denorm_min();
inline constexpr float kLeastNormal = std::numeric_limits<float>::min();

inline float FromBits(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The value `ulps` representable floats above (or, when negative, below) v, for finite v; it moves through -0.0
// and +0.0 as one step each, as the order of the bit patterns does.
inline float Ulps(float v, int ulps) {
  for (; ulps > 0; --ulps) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = bits == 0x80000000u ? 0u : (bits >> 31) != 0 ? bits - 1 : bits + 1;
    v = FromBits(bits);
  }
  for (; ulps < 0; ++ulps) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits = bits == 0u ? 0x80000000u : (bits >> 31) != 0 ? bits + 1 : bits - 1;
    v = FromBits(bits);
  }
  return v;
}

using rukd::Block;

template <class T>
const char* TypeName() {
  return std::is_same_v<T, uint8_t> ? "8u" : std::is_same_v<T, uint16_t> ? "16u" : "32f";
}

inline std::string ShowSize(RoiSize s) { return rukd::Format("%dx%d", s.width, s.height); }
inline std::string ShowPoint(Point p) { return rukd::Format("(%d, %d)", p.x, p.y); }
inline std::string ShowPoint(PointF p) {
  return rukd::Format("(%s, %s)", rukd::Show(p.x).c_str(), rukd::Show(p.y).c_str());
}

template <class V>
std::string ShowList(const std::vector<V>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += rukd::Show(values[i]);
  }
  text += "]";
  return text;
}

// A size as one part of the case: its width, then its height.
inline void SizePart(rukd::Case& c, const char* name, RoiSize s) {
  c.Begin(name);
  c.Add(s.width);
  c.Add(s.height);
  c.End();
}

inline void PointPart(rukd::Case& c, const char* name, Point p) {
  c.Begin(name);
  c.Add(p.x);
  c.Add(p.y);
  c.End();
}

// Source pixels of one of three kinds: photo-like shading over the type's range (0 .. 255 for floats), seeded
// values with a few extremes, or seeded values with many.
template <class T>
void Content(rukd::Plane<T>& plane, rukd::Rng& rng, int kind) {
  if (kind == 0)
    plane.PhotoLike(rng, 0, std::is_same_v<T, uint16_t> ? 65535 : 255);
  else
    plane.Randomize(rng, kind == 1 ? 2 : 15);
}

}  // namespace pyramid_cases
