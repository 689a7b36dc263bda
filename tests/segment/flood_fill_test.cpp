// Flood fills against a plain breadth-first statement of the region each one grows.
#include <cfloat>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Plain compares a pixel with the seed for equality, Range with a band around the seed's value,
// and Gradient with the neighbour it is reached from. A gradient region can therefore drift far
// from the seed's value in small steps.
enum class Kind { Plain, Range, Gradient };

// Keeps the channels of one pixel side by side, so that Joins can take a plain pointer to them.
template <class T, int C>
struct Px {
  T v[C];
};

// p joins the region from q; `seedRow` marks the seed span's extension, where 32f NaN lets p through.
template <class T, int C>
bool Joins(Kind kind, const T* p, const T* q, const T* seed, const T* lower, const T* upper, bool seedRow) {
  // Every channel has to pass; the first that fails rejects the pixel.
  for (int c = 0; c < C; ++c) {
    if (kind == Kind::Plain) {
      // With floats, NaN equals nothing, itself included, while -0.0 equals +0.0.
      if (!(p[c] == seed[c])) return false;
    } else if (kind == Kind::Range) {
      // Working in double lets the band leave the type's range without wrapping: an 8u seed of 250
      // with an upper tolerance of 10 gives 260, so 255 is still inside.
      double lo = double(seed[c]) - double(lower[c]), hi = double(seed[c]) + double(upper[c]);
      // The comparison is written as a negated "inside", so a NaN pixel or a NaN bound rejects.
      if (!(lo <= double(p[c]) && double(p[c]) <= hi)) return false;
    } else if constexpr (std::is_same_v<T, float>) {
      const double lo = lower[c], up = upper[c];
      bool inside, outside;
      // Two infinite tolerances would make `lo - up` NaN in the centred form below, so infinite
      // ones are tested on the plain difference. Equal infinite pixels give a NaN difference here,
      // which leaves both flags false.
      if (std::isinf(lo) || std::isinf(up)) {
        const double d = double(p[c]) - double(q[c]);
        inside = -lo <= d && d <= up;
        outside = d < -lo || d > up;
      } else {
        // The band is tested as a centre shift and a half width, both rounded to float. With lower
        // 1 and upper 3, k is -1 and r is 2, so |p - 1 - q| <= 2 accepts differences from -1 to 3.
        const double k = float((lo - up) * 0.5), r = float((lo + up) * 0.5);
        const double e = std::fabs(double(p[c]) + k - double(q[c]));
        inside = e <= r;
        outside = e > r;
      }
      // `inside` and `outside` are not opposites: when a NaN takes part, both are false. The seed
      // span rejects on `outside` and so lets such a pixel in, while the rest of the search
      // demands `inside` and keeps it out.
      if (seedRow ? outside : !inside) return false;
    } else {
      // The 8u and 16u values are widened to int, so a bound below 0 or above the type's maximum
      // does not wrap.
      if (int(p[c]) < int(q[c]) - int(lower[c]) || int(p[c]) > int(q[c]) + int(upper[c])) return false;
    }
  }
  return true;
}

// What a call should report. When `filled` is false, the image and the caller's record must both
// stay as they were, and `region` holds nothing to compare.
struct Expected {
  FloodFillRegion region;
  bool filled;
  Status status = StatusOk;
};

// The region by breadth-first search over the values before the call.
template <class T, int C>
Expected Reference(Kind kind, bool eight, Image<T>& image, Point seed, const T* value, const T* lower, const T* upper) {
  const int w = image.width(), h = image.height();
  // A flat copy of the pixels, which all the join tests below read. Painting waits until the
  // search has ended.
  std::vector<Px<T, C>> orig(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < C; ++c) orig[size_t(y) * w + x].v[c] = image.at(x, y, c);
  const T* s = orig[size_t(seed.y) * w + seed.x].v;
  // A plain fill whose new value already equals the seed in every channel is a successful call
  // that does nothing. A NaN seed does not take this way out, because NaN equals nothing, and goes
  // on to fill at least itself.
  if (kind == Kind::Plain && Joins<T, C>(Kind::Plain, value, value, s, lower, upper, false)) return {{}, false};
  // The new value is put through the pixel's own band test. If it lies in the band in every
  // channel the fill is refused; one channel outside is enough to go ahead.
  if (kind == Kind::Range && Joins<T, C>(Kind::Range, value, value, s, lower, upper, false))
    return {{}, false, StatusBadArgument};
  std::vector<char> in(size_t(w) * h, 0);
  std::deque<Point> queue;
  // Marking on entry, not on removal, keeps a pixel from being queued twice. A rejected pixel is
  // left unmarked, because in a gradient fill another neighbour may still let it in.
  const auto add = [&](int x, int y) {
    in[size_t(y) * w + x] = 1;
    queue.push_back({x, y});
  };
  // The seed joins without a test, so even a NaN seed gives an area of at least 1.
  add(seed.x, seed.y);
  // The seed's row is grown first, outward in both directions, with each pixel tested against its
  // neighbour nearer the seed. It has to come before the general search because it uses the looser
  // `seedRow` rule, which differs only for 32f gradients.
  for (int dir : {1, -1}) {  // the seed span
    for (int x = seed.x + dir; x >= 0 && x < w; x += dir) {
      if (!Joins<T, C>(kind, orig[size_t(seed.y) * w + x].v, orig[size_t(seed.y) * w + x - dir].v, s, lower, upper,
                       true))
        break;
      add(x, seed.y);
    }
  }
  // From here on the strict rule applies. The queue already holds the whole seed span, so growth
  // starts from each of its pixels.
  while (!queue.empty()) {
    const Point q = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        // Skips the pixel itself and, for four-way fills, the diagonals.
        if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0)) continue;
        const int x = q.x + dx, y = q.y + dy;
        if (x < 0 || y < 0 || x >= w || y >= h || in[size_t(y) * w + x]) continue;
        if (Joins<T, C>(kind, orig[size_t(y) * w + x].v, orig[size_t(q.y) * w + q.x].v, s, lower, upper, false))
          add(x, y);
      }
  }
  // The box starts inside out, so the first pixel found sets all four sides. The seed is in the
  // region, so the box cannot stay that way.
  int count = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (in[size_t(y) * w + x]) {
        ++count;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        for (int c = 0; c < C; ++c) image.at(x, y, c) = value[c];
      }
  // The record has three value slots whatever the channel count; a one-channel fill expects 0.0 in
  // the other two. The box corners are inclusive, hence the + 1 in width and height.
  FloodFillRegion r{};
  r.area = count;
  for (int c = 0; c < 3; ++c) r.value[c] = c < C ? double(value[c]) : 0.0;
  r.rect = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return {r, true};
}

// Draws from a few levels so that neighbours often tie and regions grow. Floats come in steps of
// 0.5, with a few NaN and -0.0 mixed in to reach the special comparisons.
template <class T>
T Pick(Rng& rng, int spread) {
  if constexpr (std::is_same_v<T, float>) {
    if (rng.Chance(0.03)) return NAN;
    if (rng.Chance(0.03)) return -0.0f;
    return float(rng.Int(0, spread)) * 0.5f;
  } else {
    return T(rng.Int(0, spread));
  }
}

using FillCall = std::function<Status(void* image, int step, RoiSize size, Point seed, const void* value,
                                      const void* lower, const void* upper, FloodFillRegion*, uint8_t*)>;

// Runs 120 random small images through one fill and holds its status, pixels and record against
// Reference. The generator starts from a fixed seed value, so a trial number in a failure message
// names a repeatable case.
template <class T, int C>
void CompareWithReference(Kind kind, bool eight, const FillCall& call, uint32_t seedValue) {
  Rng rng(seedValue);
  for (int trial = 0; trial < 120; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 14);
    // Plain fills need exact ties, so they draw from at most four integer levels; wider spreads
    // give the tolerances something to decide.
    const int spread = kind == Kind::Plain ? rng.Int(1, 3) : rng.Int(2, 12);
    const bool ramp = rng.Chance(0.3);
    // The extra row bytes are a multiple of the sample size, since a step that is not one would be
    // refused.
    Image<T> image(w, h, C, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 2));
    image.Fill([&](int x, int y, int) {
      // The ramp rises by 1 per pixel with a jitter of 0 or 1, so side neighbours differ by 0 to
      // 2. That is the same span as the tolerances, and a gradient fill can climb along it. Floats
      // do not use the ramp.
      return ramp && !std::is_same_v<T, float> ? T((x + y + rng.Int(0, 1)) % 250) : Pick<T>(rng, spread);
    });
    const Point seed{rng.Int(0, w - 1), rng.Int(0, h - 1)};
    T value[C], lower[C], upper[C];
    for (int c = 0; c < C; ++c) {
      // Without the ramp, a range seed is at most 12 and its band ends at 14 or lower, so a new
      // value of 40 or more is accepted. Ramp pixels can reach 40, where the call may have to
      // refuse.
      value[c] = T(Pick<T>(rng, spread) + T(kind == Kind::Range ? 40 : 0));
      lower[c] = T(rng.Int(0, 2));
      upper[c] = T(rng.Int(0, 2));
      // An infinite upper tolerance now and then takes the gradient test through its separate
      // branch for infinities.
      if constexpr (std::is_same_v<T, float>)
        if (kind == Kind::Gradient && rng.Chance(0.05)) upper[c] = INFINITY;
    }
    Image<T> expected = image;
    // Reference paints `expected` itself, so that image must be a copy taken before the call.
    const Expected want = Reference<T, C>(kind, eight, expected, seed, value, lower, upper);
    int bytes = 0;
    // Gradient fills need a buffer of a different size and have their own size function.
    ASSERT_EQ(kind == Kind::Gradient ? rukiFloodFillGetSize_Grad({w, h}, &bytes) : rukiFloodFillGetSize({w, h}, &bytes),
              StatusOk);
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 7)));
    FloodFillRegion region;
    // A known pattern in the record shows whether a call that fills nothing wrote to it anyway.
    std::memset(&region, 0x5A, sizeof region);
    const FloodFillRegion before = region;
    ASSERT_EQ(call(image.data(), image.step(), {w, h}, seed, value, lower, upper, &region, buffer.bytes()), want.status)
        << "trial " << trial;
    // This check also covers refused fills: Reference returns before painting, so `expected` still
    // equals the input.
    ASSERT_TRUE(rukt::SameImage(image, expected)) << "trial " << trial << " seed " << seed.x << "," << seed.y;
    if (!want.filled) {
      EXPECT_EQ(std::memcmp(&region, &before, sizeof region), 0) << "trial " << trial;
      continue;
    }
    EXPECT_EQ(region.area, want.region.area) << "trial " << trial;
    // The values go through rukt::Bits because a NaN new value would not compare equal to itself.
    for (int c = 0; c < 3; ++c) EXPECT_EQ(rukt::Bits(region.value[c]), rukt::Bits(want.region.value[c]));
    EXPECT_EQ(region.rect.x, want.region.rect.x) << "trial " << trial;
    EXPECT_EQ(region.rect.y, want.region.rect.y) << "trial " << trial;
    EXPECT_EQ(region.rect.width, want.region.rect.width) << "trial " << trial;
    EXPECT_EQ(region.rect.height, want.region.rect.height) << "trial " << trial;
  }
}

// These macros wrap a typed fill in a lambda that fits FillCall, so one comparison routine can
// drive every variant. The plain forms drop the two tolerances. T must match the function's pixel
// type, because the casts from void pointers hide a mismatch from the compiler.
#define PLAIN_C1(fn, T)                                                                                             \
  [](void* i, int s, RoiSize r, Point p, const void* v, const void*, const void*, FloodFillRegion* g, uint8_t* b) { \
    return fn(static_cast<T*>(i), s, r, p, *static_cast<const T*>(v), g, b);                                        \
  }
// Three-channel fills take the new value as a pointer to three samples, where one-channel fills
// take it by value.
#define PLAIN_C3(fn, T)                                                                                             \
  [](void* i, int s, RoiSize r, Point p, const void* v, const void*, const void*, FloodFillRegion* g, uint8_t* b) { \
    return fn(static_cast<T*>(i), s, r, p, static_cast<const T*>(v), g, b);                                         \
  }
// The range and gradient fills share this form, since both take a lower and an upper tolerance
// after the new value.
#define TOL_C1(fn, T)                                                                                       \
  [](void* i, int s, RoiSize r, Point p, const void* v, const void* lo, const void* up, FloodFillRegion* g, \
     uint8_t* b) {                                                                                          \
    return fn(static_cast<T*>(i), s, r, p, *static_cast<const T*>(v), *static_cast<const T*>(lo),           \
              *static_cast<const T*>(up), g, b);                                                            \
  }
#define TOL_C3(fn, T)                                                                                       \
  [](void* i, int s, RoiSize r, Point p, const void* v, const void* lo, const void* up, FloodFillRegion* g, \
     uint8_t* b) {                                                                                          \
    return fn(static_cast<T*>(i), s, r, p, static_cast<const T*>(v), static_cast<const T*>(lo),             \
              static_cast<const T*>(up), g, b);                                                             \
  }

TEST(FloodFill, PlainFillsMatchTheirRegion) {
  // The last argument seeds the generator; a number of its own gives each variant different
  // images.
  CompareWithReference<uint8_t, 1>(Kind::Plain, false, PLAIN_C1(rukiFloodFill_4Con_8u_C1IR, uint8_t), 1);
  CompareWithReference<uint8_t, 1>(Kind::Plain, true, PLAIN_C1(rukiFloodFill_8Con_8u_C1IR, uint8_t), 2);
  CompareWithReference<uint8_t, 3>(Kind::Plain, false, PLAIN_C3(rukiFloodFill_4Con_8u_C3IR, uint8_t), 3);
  CompareWithReference<uint8_t, 3>(Kind::Plain, true, PLAIN_C3(rukiFloodFill_8Con_8u_C3IR, uint8_t), 4);
  CompareWithReference<uint16_t, 1>(Kind::Plain, false, PLAIN_C1(rukiFloodFill_4Con_16u_C1IR, uint16_t), 5);
  CompareWithReference<uint16_t, 1>(Kind::Plain, true, PLAIN_C1(rukiFloodFill_8Con_16u_C1IR, uint16_t), 6);
  CompareWithReference<uint16_t, 3>(Kind::Plain, false, PLAIN_C3(rukiFloodFill_4Con_16u_C3IR, uint16_t), 7);
  CompareWithReference<uint16_t, 3>(Kind::Plain, true, PLAIN_C3(rukiFloodFill_8Con_16u_C3IR, uint16_t), 8);
  CompareWithReference<int32_t, 1>(Kind::Plain, false, PLAIN_C1(rukiFloodFill_4Con_32s_C1IR, int32_t), 9);
  CompareWithReference<int32_t, 1>(Kind::Plain, true, PLAIN_C1(rukiFloodFill_8Con_32s_C1IR, int32_t), 10);
  CompareWithReference<float, 1>(Kind::Plain, false, PLAIN_C1(rukiFloodFill_4Con_32f_C1IR, float), 11);
  CompareWithReference<float, 1>(Kind::Plain, true, PLAIN_C1(rukiFloodFill_8Con_32f_C1IR, float), 12);
  CompareWithReference<float, 3>(Kind::Plain, false, PLAIN_C3(rukiFloodFill_4Con_32f_C3IR, float), 13);
  CompareWithReference<float, 3>(Kind::Plain, true, PLAIN_C3(rukiFloodFill_8Con_32f_C3IR, float), 14);
}

TEST(FloodFill, RangeFillsMatchTheirRegion) {
  // There is no 32s variant among the range and gradient fills; that type is covered by the plain
  // tests.
  CompareWithReference<uint8_t, 1>(Kind::Range, false, TOL_C1(rukiFloodFill_Range4Con_8u_C1IR, uint8_t), 21);
  CompareWithReference<uint8_t, 1>(Kind::Range, true, TOL_C1(rukiFloodFill_Range8Con_8u_C1IR, uint8_t), 22);
  CompareWithReference<uint8_t, 3>(Kind::Range, false, TOL_C3(rukiFloodFill_Range4Con_8u_C3IR, uint8_t), 23);
  CompareWithReference<uint8_t, 3>(Kind::Range, true, TOL_C3(rukiFloodFill_Range8Con_8u_C3IR, uint8_t), 24);
  CompareWithReference<uint16_t, 1>(Kind::Range, false, TOL_C1(rukiFloodFill_Range4Con_16u_C1IR, uint16_t), 25);
  CompareWithReference<uint16_t, 1>(Kind::Range, true, TOL_C1(rukiFloodFill_Range8Con_16u_C1IR, uint16_t), 26);
  CompareWithReference<uint16_t, 3>(Kind::Range, false, TOL_C3(rukiFloodFill_Range4Con_16u_C3IR, uint16_t), 27);
  CompareWithReference<uint16_t, 3>(Kind::Range, true, TOL_C3(rukiFloodFill_Range8Con_16u_C3IR, uint16_t), 28);
  CompareWithReference<float, 1>(Kind::Range, false, TOL_C1(rukiFloodFill_Range4Con_32f_C1IR, float), 29);
  CompareWithReference<float, 1>(Kind::Range, true, TOL_C1(rukiFloodFill_Range8Con_32f_C1IR, float), 30);
  CompareWithReference<float, 3>(Kind::Range, false, TOL_C3(rukiFloodFill_Range4Con_32f_C3IR, float), 31);
  CompareWithReference<float, 3>(Kind::Range, true, TOL_C3(rukiFloodFill_Range8Con_32f_C3IR, float), 32);
}

TEST(FloodFill, GradientFillsMatchTheirRegion) {
  CompareWithReference<uint8_t, 1>(Kind::Gradient, false, TOL_C1(rukiFloodFill_Grad4Con_8u_C1IR, uint8_t), 41);
  CompareWithReference<uint8_t, 1>(Kind::Gradient, true, TOL_C1(rukiFloodFill_Grad8Con_8u_C1IR, uint8_t), 42);
  CompareWithReference<uint8_t, 3>(Kind::Gradient, false, TOL_C3(rukiFloodFill_Grad4Con_8u_C3IR, uint8_t), 43);
  CompareWithReference<uint8_t, 3>(Kind::Gradient, true, TOL_C3(rukiFloodFill_Grad8Con_8u_C3IR, uint8_t), 44);
  CompareWithReference<uint16_t, 1>(Kind::Gradient, false, TOL_C1(rukiFloodFill_Grad4Con_16u_C1IR, uint16_t), 45);
  CompareWithReference<uint16_t, 1>(Kind::Gradient, true, TOL_C1(rukiFloodFill_Grad8Con_16u_C1IR, uint16_t), 46);
  CompareWithReference<uint16_t, 3>(Kind::Gradient, false, TOL_C3(rukiFloodFill_Grad4Con_16u_C3IR, uint16_t), 47);
  CompareWithReference<uint16_t, 3>(Kind::Gradient, true, TOL_C3(rukiFloodFill_Grad8Con_16u_C3IR, uint16_t), 48);
  CompareWithReference<float, 1>(Kind::Gradient, false, TOL_C1(rukiFloodFill_Grad4Con_32f_C1IR, float), 49);
  CompareWithReference<float, 1>(Kind::Gradient, true, TOL_C1(rukiFloodFill_Grad8Con_32f_C1IR, float), 50);
  CompareWithReference<float, 3>(Kind::Gradient, false, TOL_C3(rukiFloodFill_Grad4Con_32f_C3IR, float), 51);
  CompareWithReference<float, 3>(Kind::Gradient, true, TOL_C3(rukiFloodFill_Grad8Con_32f_C3IR, float), 52);
}

// The 8u and one-channel 16u fills test 16 pixels at a time with saturating bounds: rows wide enough for those
// blocks, values at both ends of the range and tolerances up to the whole range, where a bound leaves it.
template <class T, int C>
void CompareAtTheEnds(const FillCall& call4, const FillCall& call8, uint32_t seedValue) {
  Rng rng(seedValue);
  constexpr int kTop = std::numeric_limits<T>::max();
  // Besides the small steps, the list holds a middling tolerance (2 for 8u, 728 for 16u) and two
  // that reach across the whole range. From an 8u pixel of 3, an upper tolerance of 254 gives 257,
  // so the bound has to stop at 255.
  const int tolerances[] = {0, 1, 2, 3, kTop / 90, kTop - 1, kTop};
  for (int trial = 0; trial < 200; ++trial) {
    const bool eight = trial % 2 == 1;
    // At least 17 columns leaves room for one block of 16 and a neighbouring column.
    const int w = rng.Int(17, 80), h = rng.Int(1, 6);
    Image<T> image(w, h, C, rng.Int(0, 3) * int(sizeof(T)));
    image.Fill([&](int, int, int) {
      const int v = rng.Int(0, 5);
      // Pixels lie within 5 of either end of the range, such as 0 to 5 and 250 to 255 for 8u.
      return T(rng.Chance(0.5) ? v : kTop - v);
    });
    const Point seed{rng.Int(0, w - 1), rng.Int(0, h - 1)};
    T value[C], lower[C], upper[C];
    for (int c = 0; c < C; ++c)
      value[c] = 7, lower[c] = T(tolerances[rng.Int(0, 6)]), upper[c] = T(tolerances[rng.Int(0, 6)]);
    Image<T> expected = image;
    const Expected want = Reference<T, C>(Kind::Gradient, eight, expected, seed, value, lower, upper);
    int bytes = 0;
    ASSERT_EQ(rukiFloodFillGetSize_Grad({w, h}, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 7)));
    FloodFillRegion region;
    // StatusOk is expected outright because Reference has no refusal for gradient fills, and these
    // tolerances are unsigned.
    ASSERT_EQ(
        (eight ? call8 : call4)(image.data(), image.step(), {w, h}, seed, value, lower, upper, &region, buffer.bytes()),
        StatusOk);
    ASSERT_TRUE(rukt::SameImage(image, expected)) << "trial " << trial;
    EXPECT_EQ(region.area, want.region.area) << "trial " << trial;
  }
}

TEST(FloodFill, GradientBlockBoundsSaturateExactly) {
  CompareAtTheEnds<uint16_t, 1>(TOL_C1(rukiFloodFill_Grad4Con_16u_C1IR, uint16_t),
                                TOL_C1(rukiFloodFill_Grad8Con_16u_C1IR, uint16_t), 53);
  CompareAtTheEnds<uint8_t, 3>(TOL_C3(rukiFloodFill_Grad4Con_8u_C3IR, uint8_t),
                               TOL_C3(rukiFloodFill_Grad8Con_8u_C3IR, uint8_t), 54);
  CompareAtTheEnds<uint8_t, 1>(TOL_C1(rukiFloodFill_Grad4Con_8u_C1IR, uint8_t),
                               TOL_C1(rukiFloodFill_Grad8Con_8u_C1IR, uint8_t), 55);
}

// The span scans test 16 pixels at a time where a row has room for a block (and, in the gradient fills, a
// column on either side of it), and three-channel 8u spans are painted 16 pixels at a time: every width up to
// three blocks and one, rows of one to three pixels and more, on values with ties, photo-like levels and the
// type's extremes, each call twice with different garbage in its buffer. Whole frames run in the long sweep.
enum class Data { Ties, Photo, Extremes };

// Floats get NaN, both zeros, both infinities, the smallest subnormal and the largest finite
// values of either sign. Integers get the two lowest and two highest values of the type, which for
// 32s include the negative end.
template <class T>
T Extreme(Rng& rng) {
  if constexpr (std::is_same_v<T, float>) {
    const float options[] = {NAN, -0.0f, 0.0f, INFINITY, -INFINITY, 1e-45f, 3.4028235e38f, -3.4028235e38f, 1.0f};
    return options[rng.Int(0, 8)];
  } else {
    constexpr int kTop = std::numeric_limits<T>::max(), kBottom = std::numeric_limits<T>::min();
    const int options[] = {kBottom, kBottom + 1, kTop - 1, kTop};
    return T(options[rng.Int(0, 3)]);
  }
}

// Checks one fill on one image. The expected result is worked out once, then the call runs twice
// on fresh copies, so a result that depends on what the buffer held before shows up as a
// difference.
template <class T, int C>
void CheckFill(Rng& rng, Kind kind, bool eight, const FillCall& call, int w, int h, Data data) {
  Image<T> image(w, h, C, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * rng.Int(0, 2));
  switch (data) {
    case Data::Ties:
      image.Fill([&](int, int, int) { return Pick<T>(rng, 2); });
      break;
    case Data::Photo:
      image.PhotoLike(rng, 0, kind == Kind::Plain ? 3 : 40);
      break;
    case Data::Extremes:
      // The ones give the extremes a common value to tie on, so that regions can grow beyond the
      // seed.
      image.Fill([&](int, int, int) { return rng.Chance(0.3) ? T(1) : Extreme<T>(rng); });
      break;
  }
  const Point seed{rng.Int(0, w - 1), rng.Int(0, h - 1)};
  T value[C], lower[C], upper[C];
  for (int c = 0; c < C; ++c) {
    // For range fills on tied data the seed is at most 2 and the upper tolerance at most 3, so a
    // new value from 50 up is outside the band. Extreme data has no such offset and can lead to
    // refusals too.
    value[c] = data == Data::Extremes ? Extreme<T>(rng) : T(Pick<T>(rng, 3) + T(kind == Kind::Range ? 50 : 0));
    lower[c] = T(rng.Int(0, 3));
    upper[c] = T(rng.Int(0, 3));
    // The integer maximum is set first and floats then replace it with infinity or NaN. The draws
    // further down may overwrite the result again, so the order decides which special value
    // survives.
    if (data == Data::Extremes && rng.Chance(0.3)) {
      lower[c] = std::numeric_limits<T>::max();
      if constexpr (std::is_same_v<T, float>) lower[c] = rng.Chance(0.5) ? INFINITY : NAN;
    }
    if constexpr (std::is_same_v<T, float>) {
      // Tolerances of -0.0 (a band or a tolerance of nothing) and an infinite or NaN upper one.
      const float options[] = {-0.0f, INFINITY, NAN};
      if (data == Data::Extremes && rng.Chance(0.3)) lower[c] = -0.0f;
      if (data == Data::Extremes && rng.Chance(0.3)) upper[c] = options[rng.Int(0, 2)];
    }
  }
  Image<T> expected = image;
  const Expected want = Reference<T, C>(kind, eight, expected, seed, value, lower, upper);
  int bytes = 0;
  ASSERT_EQ(kind == Kind::Gradient ? rukiFloodFillGetSize_Grad({w, h}, &bytes) : rukiFloodFillGetSize({w, h}, &bytes),
            StatusOk);
  for (int garbage = 1; garbage <= 2; ++garbage) {
    Image<T> work = image;
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 7)));
    // Different garbage on each pass; the fill must set up whatever part of the buffer it reads.
    rukt::FillGarbage(buffer.data(), buffer.size(), garbage);
    FloodFillRegion region{};
    const Status status = call(work.data(), work.step(), {w, h}, seed, value, lower, upper, &region, buffer.bytes());
    // The message carries size, data kind, seed and garbage number, because the loops in the
    // caller print nothing themselves.
    const std::string what = std::to_string(w) + "x" + std::to_string(h) + " data " + std::to_string(int(data)) +
                             " seed " + std::to_string(seed.x) + "," + std::to_string(seed.y) + " garbage " +
                             std::to_string(garbage);
    ASSERT_EQ(status, want.status) << what;
    ASSERT_TRUE(rukt::SameImage(work, expected)) << what;
    // A fill that did nothing has no record to compare.
    if (!want.filled) continue;
    ASSERT_EQ(region.area, want.region.area) << what;
    for (int c = 0; c < 3; ++c) ASSERT_EQ(rukt::Bits(region.value[c]), rukt::Bits(want.region.value[c])) << what;
    ASSERT_EQ(region.rect.x, want.region.rect.x) << what;
    ASSERT_EQ(region.rect.y, want.region.rect.y) << what;
    ASSERT_EQ(region.rect.width, want.region.rect.width) << what;
    ASSERT_EQ(region.rect.height, want.region.rect.height) << what;
  }
}

// Covers every listed width with four heights and both connectivities, drawing the kind of data at
// random. All cases share one generator, so adding or removing one changes the images of those
// after it.
template <class T, int C>
void SweepFills(Kind kind, const FillCall& call4, const FillCall& call8, uint32_t seedValue) {
  Rng rng(seedValue);
  for (int w : rukt::EveryWidthUpTo(16))
    for (int h : {1, 2, 3, 9})
      for (bool eight : {false, true}) {
        CheckFill<T, C>(rng, kind, eight, eight ? call8 : call4, w, h, Data(rng.Int(0, 2)));
        // A failed ASSERT inside CheckFill only returns from CheckFill. Without this test the
        // sweep would go on and bury the first failure under later ones.
        if (::testing::Test::HasFatalFailure()) return;
      }
  if (!rukt::FullSweep()) return;
  for (const RoiSize frame : rukt::kWholeFrames)
    for (bool eight : {false, true}) {
      // Whole frames use photo-like data alone, once for each connectivity.
      CheckFill<T, C>(rng, kind, eight, eight ? call8 : call4, frame.width, frame.height, Data::Photo);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(FloodFill, FastPathsMatchTheReferenceAtEveryWidth) {
  // The two calls must be passed in the order four-way, then eight-way: SweepFills picks between
  // them by position and nothing checks the names.
  SweepFills<uint8_t, 1>(Kind::Plain, PLAIN_C1(rukiFloodFill_4Con_8u_C1IR, uint8_t),
                         PLAIN_C1(rukiFloodFill_8Con_8u_C1IR, uint8_t), 61);
  SweepFills<uint8_t, 3>(Kind::Plain, PLAIN_C3(rukiFloodFill_4Con_8u_C3IR, uint8_t),
                         PLAIN_C3(rukiFloodFill_8Con_8u_C3IR, uint8_t), 62);
  SweepFills<uint16_t, 1>(Kind::Plain, PLAIN_C1(rukiFloodFill_4Con_16u_C1IR, uint16_t),
                          PLAIN_C1(rukiFloodFill_8Con_16u_C1IR, uint16_t), 63);
  SweepFills<uint16_t, 3>(Kind::Plain, PLAIN_C3(rukiFloodFill_4Con_16u_C3IR, uint16_t),
                          PLAIN_C3(rukiFloodFill_8Con_16u_C3IR, uint16_t), 64);
  SweepFills<int32_t, 1>(Kind::Plain, PLAIN_C1(rukiFloodFill_4Con_32s_C1IR, int32_t),
                         PLAIN_C1(rukiFloodFill_8Con_32s_C1IR, int32_t), 65);
  SweepFills<float, 1>(Kind::Plain, PLAIN_C1(rukiFloodFill_4Con_32f_C1IR, float),
                       PLAIN_C1(rukiFloodFill_8Con_32f_C1IR, float), 66);
  SweepFills<float, 3>(Kind::Plain, PLAIN_C3(rukiFloodFill_4Con_32f_C3IR, float),
                       PLAIN_C3(rukiFloodFill_8Con_32f_C3IR, float), 67);
  SweepFills<uint8_t, 1>(Kind::Range, TOL_C1(rukiFloodFill_Range4Con_8u_C1IR, uint8_t),
                         TOL_C1(rukiFloodFill_Range8Con_8u_C1IR, uint8_t), 71);
  SweepFills<uint8_t, 3>(Kind::Range, TOL_C3(rukiFloodFill_Range4Con_8u_C3IR, uint8_t),
                         TOL_C3(rukiFloodFill_Range8Con_8u_C3IR, uint8_t), 72);
  SweepFills<uint16_t, 1>(Kind::Range, TOL_C1(rukiFloodFill_Range4Con_16u_C1IR, uint16_t),
                          TOL_C1(rukiFloodFill_Range8Con_16u_C1IR, uint16_t), 73);
  SweepFills<uint16_t, 3>(Kind::Range, TOL_C3(rukiFloodFill_Range4Con_16u_C3IR, uint16_t),
                          TOL_C3(rukiFloodFill_Range8Con_16u_C3IR, uint16_t), 74);
  SweepFills<float, 1>(Kind::Range, TOL_C1(rukiFloodFill_Range4Con_32f_C1IR, float),
                       TOL_C1(rukiFloodFill_Range8Con_32f_C1IR, float), 75);
  SweepFills<float, 3>(Kind::Range, TOL_C3(rukiFloodFill_Range4Con_32f_C3IR, float),
                       TOL_C3(rukiFloodFill_Range8Con_32f_C3IR, float), 76);
  SweepFills<uint8_t, 1>(Kind::Gradient, TOL_C1(rukiFloodFill_Grad4Con_8u_C1IR, uint8_t),
                         TOL_C1(rukiFloodFill_Grad8Con_8u_C1IR, uint8_t), 81);
  SweepFills<uint8_t, 3>(Kind::Gradient, TOL_C3(rukiFloodFill_Grad4Con_8u_C3IR, uint8_t),
                         TOL_C3(rukiFloodFill_Grad8Con_8u_C3IR, uint8_t), 82);
  SweepFills<uint16_t, 1>(Kind::Gradient, TOL_C1(rukiFloodFill_Grad4Con_16u_C1IR, uint16_t),
                          TOL_C1(rukiFloodFill_Grad8Con_16u_C1IR, uint16_t), 83);
  SweepFills<uint16_t, 3>(Kind::Gradient, TOL_C3(rukiFloodFill_Grad4Con_16u_C3IR, uint16_t),
                          TOL_C3(rukiFloodFill_Grad8Con_16u_C3IR, uint16_t), 84);
  SweepFills<float, 1>(Kind::Gradient, TOL_C1(rukiFloodFill_Grad4Con_32f_C1IR, float),
                       TOL_C1(rukiFloodFill_Grad8Con_32f_C1IR, float), 85);
  SweepFills<float, 3>(Kind::Gradient, TOL_C3(rukiFloodFill_Grad4Con_32f_C3IR, float),
                       TOL_C3(rukiFloodFill_Grad8Con_32f_C3IR, float), 86);
}

// Patterns whose pending spans outnumber the records a stack of 24-byte records would hold.
TEST(FloodFill, FillsCombsAndColumnsWholeInABufferOfTheReportedSize) {
  // Each pattern is one connected region even without diagonals, so both fills must reach every
  // set pixel. In the first, the odd rows hang together through columns 0 and 32; in the second,
  // the even columns meet in row 0. The 3x3 case is shaped like an H: two side columns joined by
  // the middle row.
  const struct {
    const char* what;
    int w, h;
    bool (*set)(int x, int y);
  } cases[] = {
      {"odd rows and border", 33, 21, [](int x, int y) { return y % 2 == 1 || x == 0 || x == 32; }},
      {"even columns and top", 33, 21, [](int x, int y) { return x % 2 == 0 || y == 0; }},
      {"3x3 ring", 3, 3, [](int x, int y) { return y == 1 || x != 1; }},
      {"one column", 1, 50, [](int, int) { return true; }},
      {"two columns", 2, 50, [](int x, int y) { return x == 0 || y % 2 == 0; }},
  };
  for (const auto& c : cases) {
    Image<uint8_t> image(c.w, c.h);
    // Set pixels are 7 and the rest 1, and the fill writes 9, so a missed pixel and a spilled one
    // look different.
    image.Fill([&](int x, int y, int) { return c.set(x, y) ? 7 : 1; });
    int bytes = 0;
    ASSERT_EQ(rukiFloodFillGetSize({c.w, c.h}, &bytes), StatusOk);
    int count = 0;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) count += c.set(x, y);
    for (bool eight : {false, true}) {
      Image<uint8_t> work = image;
      rukt::Block buffer(size_t(bytes), 1);
      FloodFillRegion region;
      // The seed starts at the centre and moves down to the first set pixel: (16, 10) in the first
      // pattern becomes (16, 11). A new pattern needs a set pixel at or below its centre, since
      // the loop has no other end.
      Point seed{c.w / 2, c.h / 2};
      while (!c.set(seed.x, seed.y)) ++seed.y;
      const Status status =
          eight ? rukiFloodFill_8Con_8u_C1IR(work.data(), work.step(), {c.w, c.h}, seed, 9, &region, buffer.bytes())
                : rukiFloodFill_4Con_8u_C1IR(work.data(), work.step(), {c.w, c.h}, seed, 9, &region, buffer.bytes());
      ASSERT_EQ(status, StatusOk) << c.what;
      EXPECT_EQ(region.area, count) << c.what;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) ASSERT_EQ(work.at(x, y), c.set(x, y) ? 9 : 1) << c.what;
    }
  }
}

TEST(FloodFill, EdgesOfTheValueTests) {
  // The range fill refuses a new value inside its clamped band.
  uint8_t pixels[4] = {250, 250, 3, 3};
  FloodFillRegion region;
  uint8_t buffer[64];
  // The band from 250 to 260 is cut at 255, and 255 is still inside it. The next call does the
  // same at the low end: 3 with a lower tolerance of 10 reaches down to 0.
  EXPECT_EQ(rukiFloodFill_Range4Con_8u_C1IR(pixels, 4, {4, 1}, {0, 0}, 255, 0, 10, &region, buffer), StatusBadArgument);
  EXPECT_EQ(rukiFloodFill_Range4Con_8u_C1IR(pixels, 4, {4, 1}, {3, 0}, 0, 10, 0, &region, buffer), StatusBadArgument);
  // 239 is below the band, so this fill goes ahead and takes the two pixels of 250. It relies on
  // the two refused calls having left the pixels alone.
  EXPECT_EQ(rukiFloodFill_Range4Con_8u_C1IR(pixels, 4, {4, 1}, {0, 0}, 239, 0, 10, &region, buffer), StatusOk);
  EXPECT_EQ(region.area, 2);
  // A plain seed of -0.0 with new value +0.0 is already filled; the record stays as it was.
  float floats[2] = {-0.0f, 0.0f};
  // The pattern shows that a call with nothing to do leaves the record unwritten, and the sign bit
  // shows that the pixel was not rewritten as +0.0.
  std::memset(&region, 0x11, sizeof region);
  EXPECT_EQ(rukiFloodFill_4Con_32f_C1IR(floats, 8, {2, 1}, {0, 0}, 0.0f, &region, buffer), StatusOk);
  EXPECT_TRUE(std::signbit(floats[0]));
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&region)[0], 0x11);
  // Both tolerances infinite: the whole 32f image joins (the formula alone would give NaN and one row).
  float ramp[12] = {0, 1e30f, -5, 7, 8, -1e30f, 3, 2, 1, 0, 9, 4};
  int bytes = 0;
  ASSERT_EQ(rukiFloodFillGetSize_Grad({4, 3}, &bytes), StatusOk);
  // The buffer is sized for 4 x 3 and serves the two smaller gradient fills below as well.
  std::vector<uint8_t> grad(static_cast<size_t>(bytes));
  EXPECT_EQ(rukiFloodFill_Grad4Con_32f_C1IR(ramp, 16, {4, 3}, {1, 1}, 100.0f, INFINITY, INFINITY, &region, grad.data()),
            StatusOk);
  EXPECT_EQ(region.area, 12);
  // One infinite tolerance fills the right way: upward steps only, from the seed's value 0 at (0, 0).
  float steps[4] = {0, 5, 3, 9};
  EXPECT_EQ(rukiFloodFill_Grad4Con_32f_C1IR(steps, 16, {4, 1}, {0, 0}, -1.0f, 0.0f, INFINITY, &region, grad.data()),
            StatusOk);
  EXPECT_EQ(region.area, 2);
  EXPECT_EQ(steps[2], 3.0f);
  // A NaN tolerance fills exactly the seed's row.
  float rows[6] = {1, 50, 2, 1, 1, 1};
  EXPECT_EQ(rukiFloodFill_Grad4Con_32f_C1IR(rows, 12, {3, 2}, {0, 0}, 7.0f, NAN, 1.0f, &region, grad.data()), StatusOk);
  EXPECT_EQ(region.area, 3);
  EXPECT_EQ(rows[3], 1.0f);
  // The 32f edges of the band and of the tolerance checks, on a 3 x 2 image seeded at (0, 0): the status, and
  // which pixels hold the new value afterwards ('x'), in raster order.
  const float inf = INFINITY, nan = NAN;
  // An 'x' stands for a pixel that must hold the new value and a '.' for one that must keep its
  // input. Where the status is an error, the string is all dots. The pixel under the seed is 'x'
  // in every successful case, because the seed joins without a test.
  const struct {
    const char* what;
    Kind kind;
    float pixels[6];
    float value, lower, upper;
    Status expected;
    const char* painted;
  } cases[] = {
      {"a NaN tolerance matches nothing", Kind::Range, {5, 5, 5, 5, 5, 5}, 100, nan, 1, StatusOk, "x....."},
      {"a NaN seed matches nothing", Kind::Range, {nan, nan, 5, nan, 5, 5}, 100, 1, 1, StatusOk, "x....."},
      {"inf - inf is a NaN bound", Kind::Range, {inf, inf, 5, inf, 5, 5}, 100, inf, 0, StatusOk, "x....."},
      {"an infinite seed matches its equals", Kind::Range, {inf, inf, 5, inf, 5, 5}, 100, 0, 0, StatusOk, "xx.x.."},
      {"a band emptied by a tolerance below 0 refuses nothing",
       Kind::Range,
       {5, 5, 5, 5, 5, 5},
       5,
       -1,
       0,
       StatusOk,
       "x....."},
      {"a NaN new value is never inside", Kind::Range, {5, 5, 5, 5, 5, 6}, nan, 0, 0, StatusOk, "xxxxx."},
      {"an infinite band holds every other new value",
       Kind::Range,
       {5, 5, 5, 5, 5, 5},
       inf,
       inf,
       inf,
       StatusBadArgument,
       "......"},
      {"-0.0 tolerances are not below 0", Kind::Gradient, {1, 1, 1, 1, 1, 2}, 100, -0.0f, -0.0f, StatusOk, "xxxxx."},
      {"-FLT_MIN is below 0", Kind::Gradient, {1, 1, 1, 1, 1, 1}, 100, -FLT_MIN, 0, StatusValueOutOfRange, "......"},
      {"equal infinities join along the seed's row only",
       Kind::Gradient,
       {inf, inf, inf, inf, inf, inf},
       100,
       1,
       1,
       StatusOk,
       "xxx..."},
  };
  // All cases run through the four-way fills, so in the infinite-seed case pixel 3 is reached from
  // the seed directly above it.
  for (const auto& c : cases) {
    float image[6];
    std::copy(c.pixels, c.pixels + 6, image);
    uint8_t scratch[256];
    const Status status =
        c.kind == Kind::Range
            ? rukiFloodFill_Range4Con_32f_C1IR(image, 12, {3, 2}, {0, 0}, c.value, c.lower, c.upper, &region, scratch)
            : rukiFloodFill_Grad4Con_32f_C1IR(image, 12, {3, 2}, {0, 0}, c.value, c.lower, c.upper, &region, scratch);
    EXPECT_EQ(status, c.expected) << c.what;
    // The check is on bits because some cases paint or keep NaN, which an ordinary comparison
    // would report as different.
    for (int i = 0; i < 6; ++i)
      EXPECT_TRUE(rukt::SameBits(image[i], c.painted[i] == 'x' ? c.value : c.pixels[i])) << c.what << ", pixel " << i;
  }
  // Three channels: a new value is refused only when it lies inside the band in every channel.
  uint8_t colour[6] = {10, 10, 10, 10, 10, 10};
  // With tolerances 0 and 1 the band is 10 to 11 in each channel. The value 11, 11, 11 is inside
  // throughout and is refused; 11, 11, 12 leaves it in the last channel and is accepted.
  const uint8_t none[3] = {0, 0, 0}, one[3] = {1, 1, 1}, inside[3] = {11, 11, 11}, outsideInOne[3] = {11, 11, 12};
  EXPECT_EQ(rukiFloodFill_Range4Con_8u_C3IR(colour, 6, {2, 1}, {0, 0}, inside, none, one, &region, buffer),
            StatusBadArgument);
  EXPECT_EQ(colour[0], 10);
  EXPECT_EQ(rukiFloodFill_Range4Con_8u_C3IR(colour, 6, {2, 1}, {0, 0}, outsideInOne, none, one, &region, buffer),
            StatusOk);
  // The area counts pixels, not samples: 2 here, though six bytes were written.
  EXPECT_EQ(region.area, 2);
  EXPECT_EQ(colour[5], 12);
}

TEST(FloodFill, ReportsTheFirstBadArgument) {
  uint16_t pixels[8] = {};
  FloodFillRegion region;
  uint8_t buffer[256];
  // Most rows break later rules as well as the one they name, so the status proves the order:
  // pointers, size, step length, step multiple, seed. The seed (4, 0) is one past the last column
  // of a region 4 wide.
  const struct {
    const char* what;
    uint16_t* image;
    int step;
    RoiSize size;
    Point seed;
    FloodFillRegion* region;
    Status expected;
  } cases[] = {
      {"null image", nullptr, 0, {0, 0}, {9, 9}, &region, StatusNullPointer},
      {"null record", pixels, 0, {0, 0}, {9, 9}, nullptr, StatusNullPointer},
      {"size before step", pixels, 0, {0, 1}, {9, 9}, &region, StatusBadSize},
      {"short step before odd step", pixels, 7, {4, 1}, {9, 9}, &region, StatusBadStep},
      {"odd step before seed", pixels, 9, {4, 1}, {9, 9}, &region, StatusStepNotMultiple},
      {"seed right of the region", pixels, 8, {4, 2}, {4, 0}, &region, StatusValueOutOfRange},
      {"seed above the region", pixels, 8, {4, 2}, {0, -1}, &region, StatusValueOutOfRange},
  };
  const uint16_t three[3] = {1, 1, 1};
  for (const auto& c : cases) {
    EXPECT_EQ(rukiFloodFill_4Con_16u_C1IR(c.image, c.step, c.size, c.seed, 1, c.region, buffer), c.expected) << c.what;
    EXPECT_EQ(rukiFloodFill_Range8Con_16u_C1IR(c.image, c.step, c.size, c.seed, 1, 0, 0, c.region, buffer), c.expected)
        << c.what;
    // Three channels need three times the step, which keeps each case's meaning: 7 becomes 21,
    // short of the 24 bytes in a row, and 9 becomes 27, long enough but odd. `pixels` is too small
    // for a 4 x 2 image of three channels, so a case expecting success would need a larger array.
    EXPECT_EQ(
        rukiFloodFill_Grad8Con_16u_C3IR(c.image, c.step * 3, c.size, c.seed, three, three, three, c.region, buffer),
        c.expected)
        << c.what;
  }
  // Two three-channel 8u pixels need 6 bytes, so the step of 5 is wrong in both calls. The missing
  // new value is reported ahead of it; once that is supplied, the step error appears.
  EXPECT_EQ(rukiFloodFill_4Con_8u_C3IR(reinterpret_cast<uint8_t*>(pixels), 5, {2, 1}, {0, 0}, nullptr, &region, buffer),
            StatusNullPointer);
  EXPECT_EQ(rukiFloodFill_4Con_8u_C3IR(reinterpret_cast<uint8_t*>(pixels), 5, {2, 1}, {0, 0},
                                       reinterpret_cast<const uint8_t*>(three), &region, buffer),
            StatusBadStep);
  float floats[4] = {};
  // A negative gradient tolerance is refused, but NaN is not below 0 and passes the check.
  EXPECT_EQ(rukiFloodFill_Grad4Con_32f_C1IR(floats, 16, {4, 1}, {0, 0}, 1, -0.5f, 0, &region, buffer),
            StatusValueOutOfRange);
  EXPECT_EQ(rukiFloodFill_Grad4Con_32f_C1IR(floats, 16, {4, 1}, {0, 0}, 1, NAN, 0, &region, buffer), StatusOk);
  int size = 0;
  EXPECT_EQ(rukiFloodFillGetSize({1, 1}, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiFloodFillGetSize({0, 1}, &size), StatusBadSize);
  EXPECT_EQ(rukiFloodFillGetSize({3, 5}, &size), StatusOk);
  // This pins the exact size for 15 pixels, 6 * 15 + 32 = 122 bytes. A change to the buffer layout
  // has to change this number and the gradient one below, which comes to 35 + 240 + 64 = 339.
  EXPECT_EQ(size, 6 * 15 + 32);
  EXPECT_EQ(rukiFloodFillGetSize_Grad({3, 5}, &size), StatusOk);
  EXPECT_EQ(size, 5 * 7 + 16 * 15 + 64);
  // At 6 bytes a pixel, 20000 x 20000 needs 2.4 billion bytes, and at 16 bytes a pixel, 12000 x
  // 12000 needs 2.3 billion. Both exceed the largest 32-bit int, and the 77 shows that a failed
  // call leaves the output as it was.
  size = 77;
  EXPECT_EQ(rukiFloodFillGetSize({20000, 20000}, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiFloodFillGetSize_Grad({12000, 12000}, &size), StatusSizeOverflow);
  EXPECT_EQ(size, 77);
}

}  // namespace
