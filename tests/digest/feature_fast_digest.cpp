// Digest cases of the FAST-N detector: its size, Init, buffer size, detection and list. The orientation bin comes
// from the C runtime's sine, cosine and arc tangent, so every radius and every arc length N is run with
// orientation over pictures of wedges pointing every way round the circle and over noise, with the finest bin
// counts, so that every bin the detector can give is reached many times.
#include <algorithm>
#include <vector>

#include "digest/digest.h"

namespace {

constexpr int kRadii[] = {1, 2, 3, 5, 7, 9};
int PointsOf(int radius) {
  return radius == 1 ? 8 : radius == 2 ? 12 : radius == 3 ? 16 : radius == 5 ? 28 : radius == 7 ? 40 : 52;
}

// The circles' points in the detector's order: from straight below the centre through the left, the top and the
// right. Only the rosette pictures use them, to light whole arcs.
struct CirclePoint {
  int x, y;
};
const CirclePoint* CircleOf(int radius) {
  static const CirclePoint c1[] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
  static const CirclePoint c2[] = {{0, 2},  {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2},
                                   {0, -2}, {1, -2}, {2, -1}, {2, 0},  {2, 1},   {1, 2}};
  static const CirclePoint c3[] = {{0, 3},  {-1, 3}, {-2, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-2, -2}, {-1, -3},
                                   {0, -3}, {1, -3}, {2, -2}, {3, -1}, {3, 0},  {3, 1},   {2, 2},   {1, 3}};
  static const CirclePoint c5[] = {{0, 5},  {-1, 5},  {-2, 5},  {-3, 4},  {-4, 3},  {-5, 2},  {-5, 1},
                                   {-5, 0}, {-5, -1}, {-5, -2}, {-4, -3}, {-3, -4}, {-2, -5}, {-1, -5},
                                   {0, -5}, {1, -5},  {2, -5},  {3, -4},  {4, -3},  {5, -2},  {5, -1},
                                   {5, 0},  {5, 1},   {5, 2},   {4, 3},   {3, 4},   {2, 5},   {1, 5}};
  static const CirclePoint c7[] = {{0, 7},   {-1, 7},  {-2, 7},  {-3, 6},  {-4, 6},  {-5, 5},  {-6, 4},  {-6, 3},
                                   {-7, 2},  {-7, 1},  {-7, 0},  {-7, -1}, {-7, -2}, {-6, -3}, {-6, -4}, {-5, -5},
                                   {-4, -6}, {-3, -6}, {-2, -7}, {-1, -7}, {0, -7},  {1, -7},  {2, -7},  {3, -6},
                                   {4, -6},  {5, -5},  {6, -4},  {6, -3},  {7, -2},  {7, -1},  {7, 0},   {7, 1},
                                   {7, 2},   {6, 3},   {6, 4},   {5, 5},   {4, 6},   {3, 6},   {2, 7},   {1, 7}};
  static const CirclePoint c9[] = {
      {0, 9},   {-1, 9},  {-2, 9},  {-3, 9},  {-4, 8},  {-5, 8},  {-6, 7},  {-7, 6},  {-8, 5},  {-8, 4},  {-9, 3},
      {-9, 2},  {-9, 1},  {-9, 0},  {-9, -1}, {-9, -2}, {-9, -3}, {-8, -4}, {-8, -5}, {-7, -6}, {-6, -7}, {-5, -8},
      {-4, -8}, {-3, -9}, {-2, -9}, {-1, -9}, {0, -9},  {1, -9},  {2, -9},  {3, -9},  {4, -8},  {5, -8},  {6, -7},
      {7, -6},  {8, -5},  {8, -4},  {9, -3},  {9, -2},  {9, -1},  {9, 0},   {9, 1},   {9, 2},   {9, 3},   {8, 4},
      {8, 5},   {7, 6},   {6, 7},   {5, 8},   {4, 8},   {3, 9},   {2, 9},   {1, 9}};
  return radius == 1 ? c1 : radius == 2 ? c2 : radius == 3 ? c3 : radius == 5 ? c5 : radius == 7 ? c7 : c9;
}

using rukd::Block;

// A picture of wedges: each lights the pixels between two integer directions from its apex, near the apex, at a
// level of its own over a shaded ground. The corners at the apexes point every way round the circle.
rukd::Plane<uint8_t> WedgePicture(rukd::Rng& rng, int w, int h, int wedges) {
  rukd::Plane<uint8_t> p(w, h);
  p.PhotoLike(rng, 40, 215);
  for (int i = 0; i < wedges; ++i) {
    const int ax = rng.Int(0, w - 1), ay = rng.Int(0, h - 1), reach = rng.Int(4, 14);
    int ux = rng.Int(-8, 8), uy = rng.Int(-8, 8), vx = rng.Int(-8, 8), vy = rng.Int(-8, 8);
    if (ux == 0 && uy == 0) ux = 1;
    if (ux * vy - uy * vx == 0) vx = -uy, vy = ux;  // a quarter turn from u
    if (ux * vy - uy * vx < 0) std::swap(ux, vx), std::swap(uy, vy);
    const int level = rng.Chance(50) ? rng.Int(0, 30) : rng.Int(225, 255);
    for (int y = std::max(0, ay - reach); y <= std::min(h - 1, ay + reach); ++y)
      for (int x = std::max(0, ax - reach); x <= std::min(w - 1, ax + reach); ++x) {
        const int px = x - ax, py = y - ay;
        if (px * px + py * py > reach * reach) continue;
        if (ux * py - uy * px >= 0 && px * vy - py * vx >= 0) p.at(x, y) = uint8_t(level);
      }
  }
  return p;
}

// A picture of cells of 2 radius + 1 pixels, each with a corner at its centre: cell i lights the arc of `arc`
// circle points that starts at point i mod n (brighter in even rounds of the circle, darker in odd ones) by
// seeded amounts beyond the threshold `t`, and leaves the other circle points within it. Arcs from every start
// with uneven weights turn the corners through every direction round the circle.
rukd::Plane<uint8_t> RosettePicture(rukd::Rng& rng, int radius, int arc, int t) {
  const int n = PointsOf(radius), side = 2 * radius + 1, columns = 8, cells = std::max(2 * n, 96);
  const int rows = (cells + columns - 1) / columns;
  rukd::Plane<uint8_t> p(columns * side, rows * side);
  p.Fill([&](int, int, int) { return rng.Int(100, 150); });
  const CirclePoint* circle = CircleOf(radius);
  for (int i = 0; i < cells; ++i) {
    const int cx = (i % columns) * side + radius, cy = (i / columns) * side + radius;
    const int centre = rng.Int(t + 2, 253 - t), sign = (i / n) % 2 == 0 ? 1 : -1;
    p.at(cx, cy) = uint8_t(centre);
    for (int k = 0; k < n; ++k) {
      const bool lit = (k - i % n + n) % n < arc;
      const int v = lit ? centre + sign * (t + rng.Int(1, 80)) : centre + rng.Int(-t, t);
      p.at(cx + circle[k].x, cy + circle[k].y) = uint8_t(std::clamp(v, 0, 255));
    }
  }
  return p;
}

// A picture for the seed: wedges, noise over the whole byte range, or photo-like shading.
rukd::Plane<uint8_t> Picture(rukd::Rng& rng, int w, int h, int kind) {
  if (kind == 0) return WedgePicture(rng, w, h, 6 + w * h / 120);
  rukd::Plane<uint8_t> p(w, h);
  if (kind == 1)
    p.Randomize(rng, 10);
  else
    p.PhotoLike(rng);
  return p;
}

// An image in parts of `rows` rows each.
void DigestBands(rukd::Case& c, const char* name, const rukd::Plane<uint8_t>& image, int rows) {
  for (int y0 = 0; y0 < image.height(); y0 += rows) {
    const int y1 = std::min(image.height(), y0 + rows);
    c.Begin(rukd::Format("%s rows %d..%d", name, y0, y1 - 1));
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = image.data() + size_t(y) * size_t(image.step());
      for (int x = 0; x < image.width(); ++x) c.Add(row[x]);
    }
    c.End();
  }
}

// The records of a corner list, field by field, sixteen records a part.
void DigestRecords(rukd::Case& c, const std::vector<FastNCornerEntry>& records, int count) {
  const int n = std::min(count, int(records.size()));
  for (int i = 0; i < n; i += 16) {
    c.Begin(rukd::Format("records %d..%d", i, std::min(n, i + 16) - 1));
    for (int k = i; k < std::min(n, i + 16); ++k) {
      const FastNCornerEntry& e = records[size_t(k)];
      c.Add(e.x), c.Add(e.y), c.Add(e.kind), c.Add(e.bin), c.Add(e.angle), c.Add(e.score);
    }
    c.End();
  }
}

struct Setup {
  int radius, arc, bins, options;
  float threshold;
};

// The size function, Init, the buffer size, detection over `roi` at `offset` and the list of what it found, each
// status, size and output recorded. `rows` is the rows of the destinations a part; `listLimit` caps the list
// below the count found when not negative.
void RunFastN(rukd::Case& c, const rukd::Plane<uint8_t>& src, const Setup& s, Point offset, RoiSize roi, int rows,
              int misalign, int listLimit = -1) {
  int specSize = -1;
  c.Status(rukiFastNGetSize(src.size(), s.radius, s.arc, s.bins, s.options, 1, 1, &specSize));
  c.Scalar("spec size", specSize);
  Block spec(specSize, misalign);
  auto* detector = reinterpret_cast<FastNDetectorSpec*>(spec.data());
  c.Status(rukiFastNInit(src.size(), s.radius, s.arc, s.bins, s.options, s.threshold, 1, 1, detector));
  int bufferSize = -1;
  c.Status(rukiFastNGetBufferSize(detector, roi, &bufferSize));
  c.Scalar("buffer size", bufferSize);
  Block buffer(bufferSize, 7 - misalign);
  rukd::Plane<uint8_t> corners(roi.width, roi.height), scores(roi.width, roi.height);
  const bool withScores = (s.options & 32) != 0;
  int count = -1;
  c.Status(rukiFastN_8u_C1R(src.data(), src.step(), corners.data(), corners.step(),
                            withScores ? scores.data() : nullptr, scores.step(), &count, offset, roi, detector,
                            buffer.data()));
  c.Scalar("corners", count);
  DigestBands(c, "corner image", corners, rows);
  if (withScores) DigestBands(c, "score image", scores, rows);
  const int maxLen = listLimit >= 0 ? std::min(listLimit, std::max(count, 0)) : std::max(count, 0);
  std::vector<FastNCornerEntry> records(size_t(maxLen) + 1, FastNCornerEntry{-7, -7, -7, -7, -7.0f, -7.0f});
  int listed = -1;
  c.Status(rukiFastN2DToVec_8u(corners.data(), corners.step(), withScores ? scores.data() : nullptr, scores.step(),
                               records.data(), roi, maxLen, &listed, detector));
  c.Scalar("listed", listed);
  DigestRecords(c, records, std::min(listed, maxLen + 1));
}

std::string Describe(const Setup& s) {
  return rukd::Format("radius %d N %d bins %d options %d threshold %s", s.radius, s.arc, s.bins, s.options,
                      rukd::Show(s.threshold).c_str());
}

}  // namespace

RUKD_FAMILY(FastN) {
  rukd::Rng rng(2803);
  // The orientation sweep: every radius and arc length, the finest bin counts and a few coarse ones, with and
  // without scores and suppression, over wedges and noise. The destinations go four rows a part.
  constexpr int kBins[] = {64, 63, 60, 48, 37, 36, 32, 17, 16, 12, 8, 7, 5, 3, 2, 1};
  int turn = 0;
  for (const int radius : kRadii) {
    const int n = PointsOf(radius);
    for (int arc = n / 2 + 1; arc <= n; ++arc) {
      for (int variant = 0; variant < 3; ++variant, ++turn) {
        const int options = variant == 0 ? 1 | 4 : variant == 1 ? 1 | 2 | 4 | 32 : 1 | 4 | 32;
        const int bins = variant == 0 ? 64 : kBins[turn % 16];
        const int t = rng.Int(5, 30);
        const float threshold = float(t) + (rng.Chance(30) ? 0.5f : 0.0f);
        const Setup s{radius, arc, bins, options, threshold};
        if (variant < 2) {
          const rukd::Plane<uint8_t> src = RosettePicture(rng, radius, arc, t);
          rukd::Case c(family, "orientation, rosette %dx%d, %s, whole, list of at most 64", src.width(), src.height(),
                       Describe(s).c_str());
          // A part a row of cells; the bins are all in the corner image, so the list is cut short.
          RunFastN(c, src, s, {0, 0}, src.size(), 2 * radius + 1, turn % 8, 64);
        } else {
          const int w = rng.Int(2 * radius + 18, 40), h = rng.Int(2 * radius + 3, 24);
          const int kind = turn % 2;
          const rukd::Plane<uint8_t> src = Picture(rng, w, h, kind);
          rukd::Case c(family, "orientation, %dx%d %s picture %s, whole", w, h, kind == 0 ? "wedge" : "noise",
                       Describe(s).c_str());
          RunFastN(c, src, s, {0, 0}, src.size(), 4, turn % 8);
        }
      }
    }
  }

  // Without orientation: segment test alone, scores, suppression, over each kind of picture and regions that
  // start inside, reach past an edge or are clipped on every side.
  for (const int radius : kRadii) {
    const int n = PointsOf(radius);
    for (int k = 0; k < 6; ++k) {
      const int arc = n / 2 + 1 + (n / 2 - 1) * k / 5;
      const int options = k % 3 == 0 ? 4 : k % 3 == 1 ? 4 | 32 : 2 | 4 | 32;
      const int w = rng.Int(2 * radius + 1, 40), h = rng.Int(2 * radius + 1, 24);
      const rukd::Plane<uint8_t> src = Picture(rng, w, h, k % 3);
      const Point offset = k < 2 ? Point{0, 0} : Point{rng.Int(-4, w / 2), rng.Int(-4, h / 2)};
      const RoiSize roi = k < 2 ? src.size() : RoiSize{rng.Int(1, w + 4), rng.Int(1, h + 4)};
      const Setup s{radius, arc, 1, options, float(rng.Int(0, 60))};
      rukd::Case c(family, "%dx%d %s picture %d, region %dx%d at (%d, %d)", w, h, Describe(s).c_str(), k % 3, roi.width,
                   roi.height, offset.x, offset.y);
      RunFastN(c, src, s, offset, roi, 4, k);
    }
  }

  // Thresholds at their ends, over noise with the byte range's ends.
  {
    const rukd::Plane<uint8_t> src = Picture(rng, 37, 21, 1);
    const float thresholds[] = {0.0f,
                                -0.0f,
                                0.5f,
                                0.999f,
                                1.0f,
                                100.25f,
                                254.9f,
                                255.0f,
                                256.0f,
                                3e9f,
                                std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::denorm_min()};
    for (const float t : thresholds) {
      const Setup s{3, 9, 16, 1 | 2 | 4 | 32, t};
      rukd::Case c(family, "37x21 noise %s, whole", Describe(s).c_str());
      RunFastN(c, src, s, {0, 0}, src.size(), 6, 3);
    }
  }

  // Flat, one-pixel and edge-sized pictures; rows wider than sixteen pixels with a tail; regions with nothing left.
  {
    struct Shape {
      int w, h, radius, kind;
      Point offset;
      RoiSize roi;
      const char* what;
    };
    const Shape shapes[] = {
        {1, 1, 1, 1, {0, 0}, {1, 1}, "one pixel"},
        {3, 3, 1, 1, {0, 0}, {3, 3}, "one testable pixel"},
        {19, 19, 9, 0, {0, 0}, {19, 19}, "one testable pixel, radius 9"},
        {18, 30, 9, 0, {0, 0}, {18, 30}, "no testable column"},
        {71, 9, 1, 1, {0, 0}, {71, 9}, "wide rows"},
        {71, 9, 3, 0, {2, 1}, {50, 6}, "wide region"},
        {40, 24, 3, 1, {40, 0}, {5, 5}, "region right of the picture"},
        {40, 24, 3, 1, {0, 24}, {5, 5}, "region below the picture"},
        {40, 24, 3, 1, {-6, -6}, {6, 6}, "region above and left of the picture"},
        {40, 24, 3, 1, {-3, -3}, {46, 30}, "region over every edge"},
        {40, 24, 3, 3, {0, 0}, {40, 24}, "flat"},
    };
    for (const Shape& sh : shapes) {
      rukd::Plane<uint8_t> src = Picture(rng, sh.w, sh.h, sh.kind % 3);
      if (sh.kind == 3) src.Fill([](int, int, int) { return 77; });
      const int n = PointsOf(sh.radius);
      const Setup s{sh.radius, n / 2 + 1, 36, 1 | 2 | 4 | 32, 5.0f};
      rukd::Case c(family, "%s: %dx%d %s, region %dx%d at (%d, %d)", sh.what, sh.w, sh.h, Describe(s).c_str(),
                   sh.roi.width, sh.roi.height, sh.offset.x, sh.offset.y);
      RunFastN(c, src, s, sh.offset, sh.roi, 8, 5);
    }
  }

  // Lists cut short, and lists of part of a corner image.
  {
    const rukd::Plane<uint8_t> src = Picture(rng, 40, 24, 1);
    const Setup s{2, 7, 64, 1 | 4 | 32, 10.0f};
    for (const int limit : {0, 1, 15, 16, 17}) {
      rukd::Case c(family, "40x24 noise %s, whole, list of at most %d", Describe(s).c_str(), limit);
      RunFastN(c, src, s, {0, 0}, src.size(), 8, 1, limit);
    }
    int specSize = 0;
    rukiFastNGetSize(src.size(), s.radius, s.arc, s.bins, s.options, 1, 1, &specSize);
    Block spec(specSize, 0);
    auto* detector = reinterpret_cast<FastNDetectorSpec*>(spec.data());
    rukiFastNInit(src.size(), s.radius, s.arc, s.bins, s.options, s.threshold, 1, 1, detector);
    // A corner image made by hand: every byte value, the bins with and without the kind bits.
    rukd::Plane<uint8_t> corners(16, 16), scores(16, 16);
    corners.Fill([](int x, int y, int) { return y * 16 + x; });
    scores.Fill([](int x, int y, int) { return 255 - y * 16 - x; });
    for (const RoiSize roi : {RoiSize{16, 16}, RoiSize{5, 3}, RoiSize{1, 1}}) {
      rukd::Case c(family, "list of a hand-made corner image, every byte, region %dx%d, %s", roi.width, roi.height,
                   Describe(s).c_str());
      std::vector<FastNCornerEntry> records(256, FastNCornerEntry{-7, -7, -7, -7, -7.0f, -7.0f});
      int listed = -1;
      c.Status(rukiFastN2DToVec_8u(corners.data(), corners.step(), scores.data(), scores.step(), records.data(), roi,
                                   256, &listed, detector));
      c.Scalar("listed", listed);
      DigestRecords(c, records, listed);
    }
  }

  // Refusals of the size function and Init: each parameter out of its range in turn.
  {
    struct Refusal {
      const char* what;
      RoiSize size;
      int radius, arc, bins, options, type, channels;
      float threshold;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Refusal refusals[] = {
        {"width 0", {0, 9}, 3, 9, 1, 4, 1, 1, 5},
        {"height -1", {9, -1}, 3, 9, 1, 4, 1, 1, 5},
        {"type 16s", {9, 9}, 3, 9, 1, 4, 7, 1, 5},
        {"3 channels", {9, 9}, 3, 9, 1, 4, 1, 3, 5},
        {"no segment test", {9, 9}, 3, 9, 1, 32, 1, 1, 5},
        {"suppression without scores", {9, 9}, 3, 9, 1, 2 | 4, 1, 1, 5},
        {"unknown option bit", {9, 9}, 3, 9, 1, 4 | 8, 1, 1, 5},
        {"bins 0", {9, 9}, 3, 9, 0, 1 | 4, 1, 1, 5},
        {"bins 65", {9, 9}, 3, 9, 65, 1 | 4, 1, 1, 5},
        {"bins 0 without orientation", {9, 9}, 3, 9, 0, 4, 1, 1, 5},
        {"radius 4", {9, 9}, 4, 9, 1, 4, 1, 1, 5},
        {"radius 0", {9, 9}, 0, 9, 1, 4, 1, 1, 5},
        {"N half the circle", {9, 9}, 3, 8, 1, 4, 1, 1, 5},
        {"N above the circle", {9, 9}, 3, 17, 1, 4, 1, 1, 5},
        {"N whole radius 9 circle", {9, 9}, 9, 52, 1, 4, 1, 1, 5},
        {"threshold -1", {9, 9}, 3, 9, 1, 4, 1, 1, -1},
        {"threshold NaN", {9, 9}, 3, 9, 1, 4, 1, 1, nan},
        {"threshold -inf", {9, 9}, 3, 9, 1, 4, 1, 1, -std::numeric_limits<float>::infinity()},
    };
    for (const Refusal& r : refusals) {
      rukd::Case c(family,
                   "size and Init, %s: %dx%d radius %d N %d bins %d options %d type %d channels %d threshold %s",
                   r.what, r.size.width, r.size.height, r.radius, r.arc, r.bins, r.options, r.type, r.channels,
                   rukd::Show(r.threshold).c_str());
      int size = -3;
      c.Status(rukiFastNGetSize(r.size, r.radius, r.arc, r.bins, r.options, r.type, r.channels, &size));
      c.Scalar("spec size", size);
      // Large enough for any spec; Init writes nothing when it refuses.
      std::vector<uint8_t> spec(1024, 0xA5);
      c.Status(rukiFastNInit(r.size, r.radius, r.arc, r.bins, r.options, r.threshold, r.type, r.channels,
                             reinterpret_cast<FastNDetectorSpec*>(spec.data())));
    }
    rukd::Case c(family, "size and Init, null pointers");
    c.Status(rukiFastNGetSize({9, 9}, 3, 9, 1, 4, 1, 1, nullptr));
    c.Status(rukiFastNInit({9, 9}, 3, 9, 1, 4, 5.0f, 1, 1, nullptr));
  }

  // Refusals of the buffer size, detection and the list; the destinations after each.
  {
    const rukd::Plane<uint8_t> src = Picture(rng, 20, 12, 1);
    const Setup s{3, 9, 8, 1 | 2 | 4 | 32, 10.0f};
    int specSize = 0, bufferSize = 0;
    rukiFastNGetSize(src.size(), s.radius, s.arc, s.bins, s.options, 1, 1, &specSize);
    Block spec(specSize, 3), garbage(specSize, 3);
    auto* detector = reinterpret_cast<FastNDetectorSpec*>(spec.data());
    auto* notSpec = reinterpret_cast<FastNDetectorSpec*>(garbage.data());
    rukiFastNInit(src.size(), s.radius, s.arc, s.bins, s.options, s.threshold, 1, 1, detector);
    rukiFastNGetBufferSize(detector, src.size(), &bufferSize);
    Block buffer(bufferSize, 0);
    {
      rukd::Case c(family, "buffer size refused: null spec, null size, width 0, height -1, not a spec");
      int size = -3;
      c.Status(rukiFastNGetBufferSize(nullptr, src.size(), &size));
      c.Status(rukiFastNGetBufferSize(detector, src.size(), nullptr));
      c.Status(rukiFastNGetBufferSize(detector, {0, 5}, &size));
      c.Status(rukiFastNGetBufferSize(detector, {5, -1}, &size));
      c.Scalar("size", size);
      c.Status(rukiFastNGetBufferSize(detector, {2147483647, 1}, &size));
      c.Scalar("size of the widest region", size);
    }
    struct Refusal {
      const char* what;
      const uint8_t* src;
      bool corners, scores, count, buffer;
      const FastNDetectorSpec* spec;
      RoiSize roi;
    };
    const Refusal refusals[] = {
        {"null source", nullptr, true, true, true, true, detector, src.size()},
        {"null corner image", src.data(), false, true, true, true, detector, src.size()},
        {"null score image with scores", src.data(), true, false, true, true, detector, src.size()},
        {"null count", src.data(), true, true, false, true, detector, src.size()},
        {"null buffer", src.data(), true, true, true, false, detector, src.size()},
        {"null spec", src.data(), true, true, true, true, nullptr, src.size()},
        {"not a spec", src.data(), true, true, true, true, notSpec, src.size()},
        {"width 0", src.data(), true, true, true, true, detector, {0, 12}},
        {"height -3", src.data(), true, true, true, true, detector, {20, -3}},
    };
    for (const Refusal& r : refusals) {
      rukd::Case c(family, "detection and list refused, %s: 20x12 %s", r.what, Describe(s).c_str());
      rukd::Plane<uint8_t> corners(20, 12), scores(20, 12);
      int count = -3;
      c.Status(rukiFastN_8u_C1R(r.src, src.step(), r.corners ? corners.data() : nullptr, corners.step(),
                                r.scores ? scores.data() : nullptr, scores.step(), r.count ? &count : nullptr, {0, 0},
                                r.roi, r.spec, r.buffer ? buffer.data() : nullptr));
      c.Scalar("corners", count);
      DigestBands(c, "corner image", corners, 12);
      DigestBands(c, "score image", scores, 12);
      // The list takes the same pointers where it has them: the corner image as its source.
      std::vector<FastNCornerEntry> records(4, FastNCornerEntry{-7, -7, -7, -7, -7.0f, -7.0f});
      int listed = -3;
      c.Status(rukiFastN2DToVec_8u(r.corners ? corners.data() : nullptr, corners.step(),
                                   r.scores ? scores.data() : nullptr, scores.step(),
                                   r.buffer ? records.data() : nullptr, r.roi, 4, r.count ? &listed : nullptr, r.spec));
      c.Scalar("listed", listed);
      DigestRecords(c, records, 4);
    }
    rukd::Case c(family, "list refused, max -1");
    std::vector<FastNCornerEntry> records(4, FastNCornerEntry{-7, -7, -7, -7, -7.0f, -7.0f});
    rukd::Plane<uint8_t> corners(20, 12);
    int listed = -3;
    c.Status(rukiFastN2DToVec_8u(corners.data(), corners.step(), corners.data(), corners.step(), records.data(),
                                 src.size(), -1, &listed, detector));
    c.Scalar("listed", listed);
  }
}
