// FAST-N against a plain segment test, score, suppression and orientation per pixel.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// The circle of radius r by its definition: the table starts below the centre and runs clockwise on screen.
std::vector<Point> CircleOf(int r) {
  // The order of the points is part of the contract: neighbours in the list are neighbours on the
  // circle, which the arc test needs, and index k stands for the angle k * 2 pi / n in the
  // orientation sums. The three tables hold 8, 12 and 16 points.
  static const std::vector<std::vector<Point>> tables = {
      {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}},
      {{0, 2}, {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2}, {0, -2}, {1, -2}, {2, -1}, {2, 0}, {2, 1}, {1, 2}},
      {{0, 3},
       {-1, 3},
       {-2, 2},
       {-3, 1},
       {-3, 0},
       {-3, -1},
       {-2, -2},
       {-1, -3},
       {0, -3},
       {1, -3},
       {2, -2},
       {3, -1},
       {3, 0},
       {3, 1},
       {2, 2},
       {1, 3}},
  };
  // Only radii 1, 2, 3, 5, 7 and 9 are valid. Nothing checks this, and any other radius above 3
  // would silently get the octant of 9.
  if (r <= 3) return tables[size_t(r - 1)];
  // Radii 5, 7 and 9: an eighth of the circle, mirrored across the diagonal and turned.
  static const std::vector<std::vector<Point>> octants = {
      {{0, 5}, {-1, 5}, {-2, 5}, {-3, 4}},
      {{0, 7}, {-1, 7}, {-2, 7}, {-3, 6}, {-4, 6}, {-5, 5}},
      {{0, 9}, {-1, 9}, {-2, 9}, {-3, 9}, {-4, 8}, {-5, 8}, {-6, 7}},
  };
  const std::vector<Point>& o = octants[size_t(r == 5 ? 0 : r == 7 ? 1 : 2)];
  std::vector<Point> quarter;  // from (0, r) to (-r, 0), exclusive
  for (const Point& p : o) quarter.push_back(p);
  // The octant is walked backwards so that the mirrored points carry on around the circle. Two
  // points are left out: x = 0, whose mirror begins the next quarter, and a point on the diagonal,
  // which is its own mirror. Radius 5 gives 4 + 3 = 7 points a quarter and 28 in all, radius 7
  // gives 6 + 4 = 10 and 40, radius 9 gives 7 + 6 = 13 and 52.
  for (int i = int(o.size()) - 1; i >= 0; --i)
    if (o[size_t(i)].x != 0 && o[size_t(i)].x != -o[size_t(i)].y) quarter.push_back({-o[size_t(i)].y, -o[size_t(i)].x});
  std::vector<Point> all;
  for (int turn = 0; turn < 4; ++turn)
    for (Point p : quarter) {
      // With y pointing down, (0, 5) becomes (-5, 0), then (0, -5), then (5, 0).
      for (int k = 0; k < turn; ++k) p = {-p.y, p.x};  // a quarter turn: below -> left -> top -> right
      all.push_back(p);
    }
  return all;
}

// The arc is the number of consecutive circle points that must pass. In option, bit 1 asks for the
// orientation, 2 for suppression, 4 for the segment test itself and 32 for scores.
struct Options {
  int radius, arc, bins, option;
  float threshold;
};

// Kind is 64 for a circle brighter than the centre, 128 for a darker one and 0 for no corner. The
// bin stays below 64, so kind and bin share one byte without overlap: 128 | 5 = 133. A default
// Result is what a pixel without a corner yields.
struct Result {
  int kind = 0, score = 0, bin = 0;
};

// The reference for one pixel, before suppression. The whole circle must lie inside the image, so
// callers check the distance to the edges first.
Result Segment(const Image<uint8_t>& image, int x, int y, const Options& o) {
  const std::vector<Point> circle = CircleOf(o.radius);
  // The threshold is capped before the cast, since converting infinity to int is undefined, and
  // the cast then drops the fraction: 10.9 acts as 10. At 255 nothing can pass, because two bytes
  // never differ by more than that.
  const int n = int(circle.size()), t = int(std::min(o.threshold, 255.0f));
  const int p = image.at(x, y);
  std::vector<int> d(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) d[size_t(k)] = image.at(x + circle[size_t(k)].x, y + circle[size_t(k)].y) - p;
  Result r;
  // At most one of the two kinds can succeed. The arc is longer than half the circle, so a bright
  // run and a dark run would not both fit, and the second pass can't overwrite the result of the
  // first.
  for (int kind : {64, 128}) {
    // The index wraps, so an arc may run over the end of the list back to its start.
    const auto in = [&](int k) { return kind == 64 ? d[size_t(k % n)] > t : d[size_t(k % n)] < -t; };
    int best = t;
    bool corner = false;
    for (int s = 0; s < n; ++s) {
      bool all = true;
      // Any start value above 255, the largest possible difference, would do.
      int weakest = 1000;
      for (int i = 0; i < o.arc; ++i) {
        all = all && in(s + i);
        weakest = std::min(weakest, std::abs(d[size_t((s + i) % n)]));
      }
      // The score is the best arc's weakest difference. If the only passing arc has differences
      // between 23 and 60, the score is 23, and the pixel would still be a corner at a threshold
      // of 22 but not at 23.
      if (all) corner = true, best = std::max(best, weakest);
    }
    if (corner) r.kind = kind, r.score = best;
  }
  if (r.kind != 0 && (o.option & 1)) {
    const float step = 6.2831855f / float(n);
    float s = 0, c = 0;
    for (int k = 0; k < n; ++k) {
      // Each sum is rounded to float after every term, and the angle is multiplied in double for
      // the sine but in float for the cosine. An angle close to a bin's edge can land on either
      // side by the last bit, so tidying these casts can change the expected bin.
      s = float(double(s) + double(d[size_t(k)]) * std::sin(double(k) * double(step)));
      c = float(double(c) + double(d[size_t(k)]) * std::cos(double(float(float(k) * step))));
    }
    // The cosine sum is the first argument, so angle 0 points left and a quarter turn points down.
    // With only the point below the centre brighter, s is 0 and c is positive, the angle is pi /
    // 2, and with 10 bins the product 2.5 gives bin 2.
    double a = std::atan2(double(c), double(s));
    if (a < 0) a += 6.283185307179586;
    r.bin = int(a * double(0.15915494f * float(o.bins)));
    // The product can round up to the bin count itself. With 64 bins that value would also collide
    // with the bit of the bright kind.
    if (r.bin == o.bins) r.bin = 0;
  }
  return r;
}

// Places random regions across every edge of the image and checks the status, the clipped result,
// the count and then the list of records made from it.
TEST(FastN, MatchesThePlainSegmentTest) {
  Rng rng(21);
  const int radii[] = {1, 2, 3, 5, 7, 9};
  // Suppression (2) appears only together with scores (32), because the library refuses it alone.
  const int optionSets[] = {4, 36, 38, 5, 37, 39};
  for (int trial = 0; trial < 60; ++trial) {
    Options o;
    o.radius = radii[rng.Int(0, 5)];
    const int n = int(CircleOf(o.radius).size());
    // n / 2 + 1 is the shortest arc accepted; half a circle is out of range.
    o.arc = rng.Int(n / 2 + 1, n);
    o.option = optionSets[rng.Int(0, 5)];
    o.bins = rng.Int(1, 64);
    o.threshold = float(rng.Real(0, 40));
    const int W = rng.Int(1, 50), H = rng.Int(1, 40);
    Image<uint8_t> image(W, H, 1, rng.Int(0, 3));
    const int cell = rng.Int(2, 6);
    std::vector<int> blocks(size_t(W / cell + 1) * (H / cell + 1));
    for (auto& b : blocks) b = rng.Int(0, 255);
    // Flat cells with a little noise give true corners where cells meet, which plain noise would
    // seldom do for a long arc.
    image.Fill([&](int x, int y, int) {
      return std::clamp(blocks[size_t(y / cell) * (W / cell + 1) + x / cell] + rng.Int(-8, 8), 0, 255);
    });
    int specSize = 0;
    ASSERT_EQ(rukiFastNGetSize({W, H}, o.radius, o.arc, o.bins, o.option, 1, 1, &specSize), StatusOk);
    Block spec(size_t(specSize), rng.Int(0, 7));
    ASSERT_EQ(rukiFastNInit({W, H}, o.radius, o.arc, o.bins, o.option, o.threshold, 1, 1,
                            reinterpret_cast<FastNDetectorSpec*>(spec.data())),
              StatusOk);
    const auto* s = reinterpret_cast<const FastNDetectorSpec*>(spec.data());
    // The offset may be negative or equal to the image size, and the region may be larger than the
    // image, so some regions miss the image entirely.
    const Point offset{rng.Int(-5, W), rng.Int(-5, H)};
    const RoiSize roi{rng.Int(1, W + 5), rng.Int(1, H + 5)};
    int bufferSize = 0;
    ASSERT_EQ(rukiFastNGetBufferSize(s, roi, &bufferSize), StatusOk);
    Block buffer(size_t(bufferSize), rng.Int(0, 7));
    Image<uint8_t> corners(roi.width, roi.height, 1, rng.Int(0, 2)), scores(roi.width, roi.height);
    corners.Fill([](int, int, int) { return 77; });
    scores.Fill([](int, int, int) { return 77; });
    // An impossible count, to show below whether a call that found nothing to process wrote to it.
    int count = -5;
    const Status status = rukiFastN_8u_C1R(image.data(), image.step(), corners.data(), corners.step(), scores.data(),
                                           scores.step(), &count, offset, roi, s, buffer.bytes());
    // The clipped region and the expected status.
    int x0 = offset.x, y0 = offset.y, w = roi.width, h = roi.height;
    const std::string where = "trial " + std::to_string(trial);
    if (x0 >= W || y0 >= H) {
      ASSERT_EQ(status, StatusRoiClipped) << where;
      ASSERT_EQ(count, -5);
      continue;
    }
    bool clipped = false;
    // The width has to shrink before x0 is reset, and the right edge is cut only afterwards. For
    // an image 20 wide, offset -3 and width 30 give w = 27, then x0 = 0, then w = 20.
    if (x0 < 0) w += x0, x0 = 0, clipped = true;
    if (y0 < 0) h += y0, y0 = 0, clipped = true;
    // The region ends before the image begins: offset -5 with width 4 leaves w = -1.
    if (w < 1 || h < 1) {
      ASSERT_EQ(status, StatusRoiClipped) << where;
      continue;
    }
    if (x0 + w > W) w = W - x0, clipped = true;
    if (y0 + h > H) h = H - y0, clipped = true;
    ASSERT_EQ(status, clipped ? StatusRoiClipped : StatusOk) << where;
    // The limit is set by the image, not by the region, so a pixel at the region's edge still has
    // its full circle and can be a corner.
    const auto inBand = [&](int x, int y) {
      return x >= o.radius && y >= o.radius && x < W - o.radius && y < H - o.radius;
    };
    const auto result = [&](int x, int y) { return inBand(x, y) ? Segment(image, x, y, o) : Result{}; };
    int expectedCount = 0;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const int x = x0 + i, y = y0 + j;
        Result r = result(x, y);
        // Neighbours outside the region count as well. Only a strictly higher score suppresses, so
        // two adjacent corners of equal score both stay. Once r is cleared it stays cleared,
        // whatever the remaining neighbours hold.
        if (r.kind != 0 && (o.option & 2)) {
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (result(x + dx, y + dy).score > r.score) r = Result{};
        }
        expectedCount += r.kind != 0;
        // Results start at the top left of the destination even when the offset was negative:
        // destination (i, j) holds image pixel (x0 + i, y0 + j).
        ASSERT_EQ(corners.at(i, j), r.kind | r.bin) << where << " at " << x << "," << y;
        if (o.option & 32) {
          ASSERT_EQ(scores.at(i, j), r.score) << where << " at " << x << "," << y;
        }
      }
    ASSERT_EQ(count, expectedCount) << where;
    // Just past the clipped part the destination must keep its fill. If nothing was clipped, the
    // index falls on the last pixel, which must have been written.
    ASSERT_EQ(corners.at(std::min(w, roi.width - 1), std::min(h, roi.height - 1)) == 77,
              w < roi.width || h < roi.height);

    // The records.
    std::vector<FastNCornerEntry> entries(size_t(expectedCount) + 1);
    const int maxLen = rng.Chance(0.3) ? expectedCount / 2 : expectedCount;
    int listed = -1;
    ASSERT_EQ(rukiFastN2DToVec_8u(corners.data(), corners.step(), scores.data(), scores.step(), entries.data(), {w, h},
                                  maxLen, &listed, s),
              StatusOk);
    // The number reported is that of all corners, even when maxLen lets only half of them be
    // stored.
    ASSERT_EQ(listed, expectedCount);
    int k = 0;
    // Records come row by row and left to right, with positions relative to the region rather than
    // to the image.
    for (int j = 0; j < h && k < maxLen; ++j)
      for (int i = 0; i < w && k < maxLen; ++i) {
        if (corners.at(i, j) == 0) continue;
        const FastNCornerEntry& e = entries[size_t(k++)];
        // Shifting by 7 turns 64 into 0 and 128 into 1.
        ASSERT_TRUE(e.x == i && e.y == j && e.kind == corners.at(i, j) >> 7) << where;
        ASSERT_EQ(e.bin, (o.option & 1) ? corners.at(i, j) & 63 : -1);
        // The angle is the start of the bin in degrees: bin 3 of 16 gives 67.5. A field whose
        // option was not asked for holds -1.
        ASSERT_EQ(e.angle, (o.option & 1) ? float(e.bin * (360.0 / o.bins)) : -1.0f);
        ASSERT_EQ(e.score, (o.option & 32) ? float(scores.at(i, j)) : -1.0f);
      }
  }
}

// The whole image as one region, against the plain walk: every corner byte and score, and the count.
void CheckWholeImage(const Image<uint8_t>& image, const Options& o, Rng& rng, const std::string& where) {
  const int W = image.width(), H = image.height();
  int specSize = 0, bufferSize = 0;
  ASSERT_EQ(rukiFastNGetSize({W, H}, o.radius, o.arc, o.bins, o.option, 1, 1, &specSize), StatusOk);
  // Two specs, laid out over two garbage patterns, one for each call.
  Block specs[2] = {Block(size_t(specSize), size_t(rng.Int(0, 7))), Block(size_t(specSize), size_t(rng.Int(0, 7)))};
  for (int i = 0; i < 2; ++i) {
    // The memory is filled before the spec is built, so any byte that the initialisation leaves
    // unset differs between the two specs. Results that depend on such a byte then fail for at
    // least one of them.
    rukt::FillGarbage(specs[i].data(), specs[i].size(), 2 + i);
    ASSERT_EQ(rukiFastNInit({W, H}, o.radius, o.arc, o.bins, o.option, o.threshold, 1, 1,
                            reinterpret_cast<FastNDetectorSpec*>(specs[i].data())),
              StatusOk);
  }
  ASSERT_EQ(rukiFastNGetBufferSize(reinterpret_cast<FastNDetectorSpec*>(specs[0].data()), {W, H}, &bufferSize),
            StatusOk);
  const auto inBand = [&](int x, int y) {
    return x >= o.radius && y >= o.radius && x < W - o.radius && y < H - o.radius;
  };
  // The unsuppressed results are computed once for the whole image, because suppression looks at
  // nine pixels for each corner and both passes need them.
  std::vector<Result> plain(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (inBand(x, y)) plain[size_t(y) * W + x] = Segment(image, x, y, o);
  const auto at = [&](int x, int y) {
    return x < 0 || y < 0 || x >= W || y >= H ? Result{} : plain[size_t(y) * W + x];
  };
  Block buffer(size_t(bufferSize), size_t(rng.Int(0, 7)));
  // Each pass pairs the spec laid over a pattern with a working buffer holding that same pattern:
  // pattern 2 uses specs[0] and pattern 3 uses specs[1].
  for (int pattern : {2, 3}) {
    rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
    const auto* s = reinterpret_cast<const FastNDetectorSpec*>(specs[pattern - 2].data());
    Image<uint8_t> corners(W, H, 1, rng.Int(0, 3)), scores(W, H, 1, rng.Int(0, 3));
    corners.Fill([](int, int, int) { return 77; });
    scores.Fill([](int, int, int) { return 77; });
    int count = -1;
    ASSERT_EQ(rukiFastN_8u_C1R(image.data(), image.step(), corners.data(), corners.step(), scores.data(), scores.step(),
                               &count, {0, 0}, {W, H}, s, buffer.bytes()),
              StatusOk)
        << where;
    int expectedCount = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        Result r = at(x, y);
        if (r.kind != 0 && (o.option & 2))
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (at(x + dx, y + dy).score > r.score) r = Result{};
        expectedCount += r.kind != 0;
        ASSERT_EQ(corners.at(x, y), r.kind | r.bin) << where << " garbage " << pattern << " at " << x << "," << y;
        if (o.option & 32) {
          ASSERT_EQ(scores.at(x, y), r.score) << where << " garbage " << pattern << " at " << x << "," << y;
        }
      }
    ASSERT_EQ(count, expectedCount) << where;
    ASSERT_TRUE(corners.PaddingIntact() && scores.PaddingIntact()) << where;
  }
}

// The sixteen-lane walk, its score and its suppression against the plain walk: rows of every band width up to
// three times sixteen and one more (the last sixteen of a row overlap the sixteen before), heights across the
// three-row ring, the extremes of the bytes and of the threshold, every radius and option path.
TEST(FastN, EveryRowWidthGivesThePlainWalksBits) {
  // The rows include the shortest arcs, whole circles (16 of radius 3, 28 of radius 5, 52 of
  // radius 9), thresholds of 0, 254 and 255, and images of nearly equal bytes.
  Rng rng(23);
  const struct {
    int radius, arc, option;
    float threshold;
    int lo, hi;  // the pixel range
  } rows[] = {
      {3, 9, 38, 20, 0, 255},   {3, 9, 36, 0, 0, 255},    {3, 12, 4, 40, 0, 255},  {1, 5, 39, 10, 0, 255},
      {2, 7, 37, 25, 0, 255},   {5, 15, 38, 30, 0, 255},  {7, 21, 5, 20, 0, 255},  {9, 27, 38, 15, 0, 255},
      {9, 52, 36, 1, 0, 255},   {3, 16, 38, 0, 0, 255},   {3, 9, 38, 255, 0, 255}, {3, 9, 38, 254, 0, 255},
      {5, 28, 37, 100, 0, 255}, {2, 12, 36, 3, 250, 255}, {1, 8, 38, 0, 0, 1},
  };
  for (const auto& row : rows) {
    const Options o{row.radius, row.arc, rng.Int(1, 64), row.option, row.threshold};
    for (const int band : rukt::EveryWidthUpTo(16)) {
      // Only pixels at least a radius from each edge are tested, so adding twice the radius makes
      // band the exact number of tested pixels a row, with one to five such rows.
      const int W = band + 2 * o.radius, H = rng.Int(1, 5) + 2 * o.radius;
      Image<uint8_t> image(W, H, 1, rng.Int(0, 3));
      // Extremes at a few pixels, the rest from the range or its ends.
      image.Fill([&](int, int, int) {
        // One pixel in ten is 0 or 255 whatever the row's range, so even the narrow ranges meet
        // the largest differences.
        if (rng.Chance(0.1)) return rng.Chance(0.5) ? 0 : 255;
        return rng.Chance(0.3) ? (rng.Chance(0.5) ? row.lo : row.hi) : rng.Int(row.lo, row.hi);
      });
      CheckWholeImage(image, o, rng,
                      "radius " + std::to_string(o.radius) + " N " + std::to_string(o.arc) + " option " +
                          std::to_string(o.option) + " threshold " + std::to_string(o.threshold) + " " +
                          std::to_string(W) + "x" + std::to_string(H));
      if (HasFatalFailure()) return;
    }
  }
}

// Runs only in the long sweep. The frames take the three option sets in turn, so not every frame
// is tried with every set.
TEST(FastN, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(24);
  const int options[] = {38, 36, 39};
  int k = 0;
  for (const RoiSize frame : rukt::kWholeFrames) {
    Image<uint8_t> image(frame.width, frame.height);
    image.PhotoLike(rng);
    const Options o{3, 9, 16, options[k++ % 3], 12};
    CheckWholeImage(image, o, rng, std::to_string(frame.width) + "x" + std::to_string(frame.height));
    if (HasFatalFailure()) return;
  }
}

// An angle just below 2 pi times the float constant reaches the bin count: that bin is 0.
TEST(FastN, TheLastBinWrapsToZero) {
  // The differences mirror each other around index 4, the point to the left. Their cosine terms
  // cancel almost completely, and what rounding leaves is a tiny negative sum, hence an angle just
  // under a full turn.
  const struct {
    int bins, centre;
    int d[16];
  } cases[] = {
      {27, 138, {75, 95, 87, 116, 87, 116, 87, 95, 75, 77, 34, -63, -137, -63, 34, 77}},
      {54, 112, {99, 116, 133, 142, 142, 142, 133, 116, 99, 149, -68, 14, -48, 14, -68, 149}},
      {55, 128, {85, 28, 60, 81, 23, 81, 60, 28, 85, -93, 92, -67, -44, -67, 92, -93}},
  };
  const std::vector<Point> circle = CircleOf(3);
  alignas(8) uint8_t spec[256];
  for (const auto& c : cases) {
    // At radius 3, a 7 by 7 image has a single testable pixel, its centre, so the count must be 1.
    Image<uint8_t> image(7, 7);
    image.Fill([&](int, int, int) { return c.centre; });
    for (int k = 0; k < 16; ++k)
      image.at(3 + circle[size_t(k)].x, 3 + circle[size_t(k)].y) = uint8_t(c.centre + c.d[k]);
    auto* s = reinterpret_cast<FastNDetectorSpec*>(spec);
    ASSERT_EQ(rukiFastNInit({7, 7}, 3, 9, c.bins, 1 | 4, 10, 1, 1, s), StatusOk);
    uint8_t corners[49], buffer[1024];
    int count = 0;
    ASSERT_EQ(rukiFastN_8u_C1R(image.data(), image.step(), corners, 7, nullptr, 0, &count, {0, 0}, {7, 7}, s, buffer),
              StatusOk);
    ASSERT_EQ(count, 1);
    const Options o{3, 9, c.bins, 1 | 4, 10};
    EXPECT_EQ(corners[3 * 7 + 3], Segment(image, 3, 3, o).kind | Segment(image, 3, 3, o).bin) << c.bins;
    // The literal 64, a bright corner in bin 0, keeps this test from resting on the reference
    // alone, which has the same wrap.
    EXPECT_EQ(corners[3 * 7 + 3], 64) << c.bins;
  }
}

// Checks which thresholds and specs are accepted, the order in which faults are reported, and what
// happens to a spec damaged after its creation.
TEST(FastN, ThresholdsAndSpecs) {
  alignas(8) uint8_t spec[600];
  // The array is aligned to 8 bytes, so the spec pointer is deliberately misaligned by 3. The
  // initialisation and the detector must both cope with that.
  auto* s = reinterpret_cast<FastNDetectorSpec*>(spec + 3);
  EXPECT_EQ(rukiFastNInit({8, 8}, 3, 9, 1, 4, -0.5f, 1, 1, s), StatusBadThreshold);
  EXPECT_EQ(rukiFastNInit({8, 8}, 3, 9, 1, 4, NAN, 1, 1, s), StatusBadThreshold);
  // Negative zero compares equal to zero, so it is a valid threshold.
  EXPECT_EQ(rukiFastNInit({8, 8}, 3, 9, 1, 4, -0.0f, 1, 1, s), StatusOk);
  int size = 0;
  // Rows with several faults fix the order of the checks: type and channels, then the option bits,
  // then the number of bins, then the radius. With radius 4, for example, 0 bins is reported as
  // out of range, and only with a valid bin count does the radius itself fail.
  const struct {
    const char* what;
    int radius, arc, bins, option, type, channels;
    Status expected;
  } cases[] = {
      {"type", 4, 9, 0, 8, 2, 1, StatusBadElementType},
      {"channels", 4, 9, 0, 8, 1, 3, StatusBadChannelCount},
      {"extra bit", 4, 9, 0, 4 | 8, 1, 1, StatusBadArgument},
      {"sign bit", 3, 9, 0, 4 | INT_MIN, 1, 1, StatusBadArgument},
      {"bins unread without orientation", 3, 9, 65, 4 | 32, 1, 1, StatusOk},
      {"suppression without scores", 3, 9, 0, 2 | 4, 1, 1, StatusBadArgument},
      {"no segment test", 3, 9, 0, 32, 1, 1, StatusBadArgument},
      {"bins", 4, 9, 0, 1 | 4, 1, 1, StatusValueOutOfRange},
      {"radius", 4, 9, 1, 1 | 4, 1, 1, StatusBadArgument},
      {"half circle", 3, 8, 1, 4, 1, 1, StatusValueOutOfRange},
      {"whole circle", 3, 16, 1, 4, 1, 1, StatusOk},
  };
  for (const auto& c : cases) {
    // A refused call must leave the size alone. It is reset for each row, so an earlier success
    // can't hide a write.
    size = -1;
    EXPECT_EQ(rukiFastNGetSize({8, 8}, c.radius, c.arc, c.bins, c.option, c.type, c.channels, &size), c.expected)
        << c.what;
    if (c.expected != StatusOk) {
      EXPECT_EQ(size, -1) << c.what;
    }
    EXPECT_EQ(rukiFastNInit({8, 8}, c.radius, c.arc, c.bins, c.option, 5, c.type, c.channels, s), c.expected) << c.what;
  }
  // The size comes from the last row, which must stay a valid one with a 16-point circle: 128 + 64
  // = 192 bytes.
  EXPECT_EQ(size, 8 * 16 + 64);
  // A threshold of 10.9 finds what 10 finds; one of infinity finds nothing.
  Image<uint8_t> image(20, 20);
  Rng rng(2);
  image.Fill([&](int x, int y, int) { return (x / 4 + y / 5) % 2 * 120 + rng.Int(0, 30); });
  // Every call rebuilds the spec in the same place, so the last threshold used is the one it
  // keeps.
  const auto detect = [&](float threshold, int* count) {
    rukiFastNInit({20, 20}, 3, 9, 1, 4, threshold, 1, 1, s);
    uint8_t corners[400], buffer[1024];
    return rukiFastN_8u_C1R(image.data(), image.step(), corners, 20, nullptr, 0, count, {0, 0}, {20, 20}, s, buffer);
  };
  int a = 0, b = 0, c = 0;
  EXPECT_EQ(detect(10.9f, &a), StatusOk);
  EXPECT_EQ(detect(10.0f, &b), StatusOk);
  EXPECT_EQ(detect(INFINITY, &c), StatusOk);
  EXPECT_EQ(a, b);
  EXPECT_GT(a, 0);
  EXPECT_EQ(c, 0);
  // A changed tag is refused by both working functions.
  uint8_t corners[400], buffer[1024];
  FastNCornerEntry entries[4];
  // The first byte of the spec gives the distance from there to the tag. Flipping one bit of the
  // tag must be enough for a refusal, and so must a distance of zero, set a few lines below.
  spec[3 + spec[3]] ^= 1;
  EXPECT_EQ(rukiFastN_8u_C1R(image.data(), 20, corners, 20, nullptr, 0, &a, {0, 0}, {20, 20}, s, buffer),
            StatusStateTagMismatch);
  EXPECT_EQ(rukiFastN2DToVec_8u(corners, 20, nullptr, 0, entries, {20, 20}, 4, &a, s), StatusStateTagMismatch);
  spec[3] = 0;
  EXPECT_EQ(rukiFastN2DToVec_8u(corners, 20, nullptr, 0, entries, {20, 20}, 4, &a, s), StatusStateTagMismatch);
  // The spec is still damaged here, yet the negative length is what gets reported, so that check
  // comes before the tag.
  EXPECT_EQ(rukiFastN2DToVec_8u(corners, 20, nullptr, 0, entries, {20, 20}, -1, &a, s), StatusBadSize);
  // The buffer-size function does not read the spec.
  size = -1;
  // This succeeds with the damaged spec, which is why it has to come after the tag was broken.
  EXPECT_EQ(rukiFastNGetBufferSize(s, {20, 20}, &size), StatusOk);
  EXPECT_GT(size, 0);
  size = -1;
  // A width whose buffer size doesn't fit an int is reported as an overflow, and the output keeps
  // its old value.
  EXPECT_EQ(rukiFastNGetBufferSize(s, {357913837, 1}, &size), StatusSizeOverflow);
  EXPECT_EQ(size, -1);
}

}  // namespace
