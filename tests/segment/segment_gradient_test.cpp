// Gradient segmentation against a plain statement of its bucket queue.
#include <algorithm>
#include <climits>
#include <deque>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// In the plane 0 is unlabelled, 1 to 253 are labels, 254 is a boundary, and 255 is the frame, a
// queued pixel or a marker given as 255. Pixels next to a label or boundary are queued by their
// smallest difference, then taken lowest bucket first and oldest first within a bucket.
void Reference(const Image<uint8_t>& src, Image<uint8_t>& markers, int norm, int flag) {
  const int w = markers.width(), h = markers.height(), c = src.channels();
  if (w < 3 || h < 3) return;
  Image<uint8_t> plane = markers;
  // The frame of 255 is neither a label nor free, so growth stops there and neighbour reads from
  // interior pixels need no bounds checks.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (y == 0 || x == 0 || y == h - 1 || x == w - 1) plane.at(x, y) = 255;
  // The four side neighbours come first, so norm 1 uses just the start of the list. The order also
  // decides ties, since a later label replaces an earlier one.
  const int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  const int count = norm == 1 ? 4 : 8;
  // The largest channel difference lies in 0 to 255, which gives one queue per value and leaves
  // 256 free to mean none.
  const auto diff = [&](int x0, int y0, int x1, int y1) {
    int d = 0;
    for (int k = 0; k < c; ++k) d = std::max(d, std::abs(src.at(x0, y0, k) - src.at(x1, y1, k)));
    return d;
  };
  std::deque<Point> queues[256];
  for (int y = 1; y < h - 1; ++y)
    for (int x = 1; x < w - 1; ++x) {
      if (plane.at(x, y) != 0) continue;
      int best = 256;
      for (int i = 0; i < count; ++i) {
        const int v = plane.at(x + dx[i], y + dy[i]);
        if (v >= 1 && v <= 254) best = std::min(best, diff(x, y, x + dx[i], y + dy[i]));
      }
      // Marking the pixel 255 at once keeps it from being queued again and from counting as a
      // labelled neighbour later in this scan.
      if (best < 256) queues[best].push_back({x, y}), plane.at(x, y) = 255;
    }
  int k = 0;
  while (k < 256 && queues[k].empty()) ++k;
  // Nothing to grow leaves the markers as they were, without even the frame.
  if (k == 256) return;
  for (;;) {
    while (k < 256 && queues[k].empty()) ++k;
    if (k == 256) break;
    const Point p = queues[k].front();
    queues[k].pop_front();
    int best = 256;
    for (int i = 0; i < count; ++i) {
      const int v = plane.at(p.x + dx[i], p.y + dy[i]);
      if (v < 1 || v > 254) continue;
      const int d = diff(p.x, p.y, p.x + dx[i], p.y + dy[i]);
      // At equal difference a label replaces what was found before, but a boundary does not. The
      // neighbour that caused the queuing is still there, so the pixel always gets a value.
      if (d < best || (d == best && v < 254)) plane.at(p.x, p.y) = uint8_t(v), best = d;
    }
    // Bit 128 wins over bit 64, and the number of neighbours tested does not depend on norm.
    const int tests = (flag & 128) ? 8 : (flag & 64) ? 4 : 0;
    for (int i = 0; i < tests; ++i) {
      const int v = plane.at(p.x + dx[i], p.y + dy[i]);
      // Touching a different label turns the pixel into a boundary; neighbours that are 254 or 255
      // do not count.
      if (v >= 1 && v <= 253 && v != plane.at(p.x, p.y)) plane.at(p.x, p.y) = 254;
    }
    for (int i = 0; i < count; ++i) {
      const int x = p.x + dx[i], y = p.y + dy[i];
      if (plane.at(x, y) != 0) continue;
      const int d = diff(p.x, p.y, x, y);
      queues[d].push_back({x, y});
      plane.at(x, y) = 255;
      // A new pixel can belong in a bucket below the current one, so the search steps back: taking
      // from bucket 40 and adding a difference of 3 resumes at 3.
      k = std::min(k, d);
    }
  }
  markers = plane;
}

template <int C, class Call>
void CompareWithReference(Call call, uint32_t seed) {
  Rng rng(seed);
  for (int trial = 0; trial < 60; ++trial) {
    const bool large = trial == 0;  // large enough for the queue's blocks of 32
    // 300x80 is 24000 pixels, while the other trials stay at 800 or fewer.
    const int w = large ? 300 : rng.Int(1, 40), h = large ? 80 : rng.Int(1, 20);
    Image<uint8_t> src(w, h, C, rng.Int(0, 3));
    const int noise = rng.Int(0, 40);
    src.Fill([&](int x, int y, int) { return (x > w / 2 ? 150 : 20) + (y * 3) % 17 + rng.Int(0, noise); });
    Image<uint8_t> markers(w, h, 1, rng.Int(0, 3));
    markers.Fill([&](int, int, int) {
      if (rng.Chance(0.05)) return rng.Int(1, 5);
      if (rng.Chance(0.03)) return rng.Chance(0.5) ? 254 : 255;
      return 0;
    });
    const int norm = rng.Int(0, 1);
    // The last word sets only bits that the reference ignores, so it must act like 0.
    const int flags[] = {0, 64, 128, 192, 1 | 2 | 32};
    const int flag = flags[rng.Int(0, 4)];
    Image<uint8_t> expected = markers;
    Reference(src, expected, norm, flag);
    int bytes = 0;
    ASSERT_EQ(rukiSegmentGradientGetBufferSize_8u_C1R({w, h}, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 15)));
    ASSERT_EQ(call(src.data(), src.step(), markers.data(), markers.step(), markers.size(), norm, flag, buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(markers, expected)) << "trial " << trial << " norm " << norm << " flag " << flag;
  }
}

TEST(SegmentGradient, MatchesItsBucketQueue) {
  CompareWithReference<1>(rukiSegmentGradient_8u_C1IR, 1);
  CompareWithReference<3>(rukiSegmentGradient_8u_C3IR, 2);
}

// The queue keeps blocks of one pixel below 17424 pixels and blocks of 32 from there on; the neighbours are
// weighed two vectors at a time. Sizes at that cut and either side of it, narrow and whole frames, sources at
// both ends of the range, each call twice with different garbage in its buffer.
template <int C, class Call>
void CheckSegmentation(Rng& rng, Call call, int w, int h, bool extremes) {
  Image<uint8_t> src(w, h, C, rng.Int(0, 3));
  if (extremes)
    src.Fill([&](int, int, int) { return rng.Chance(0.5) ? 0 : rng.Chance(0.5) ? 255 : 254; });
  else
    src.PhotoLike(rng);
  Image<uint8_t> markers(w, h, 1, rng.Int(0, 3));
  // Small images get a seed in a fifth of their pixels at most; larger ones average about 40
  // however big they are.
  const double density = std::min(0.2, 40.0 / (double(w) * h));
  markers.Fill([&](int, int, int) {
    if (rng.Chance(density)) return rng.Int(1, 253);
    if (rng.Chance(0.002)) return rng.Chance(0.5) ? 254 : 255;
    return 0;
  });
  const int norm = rng.Int(0, 1);
  const int flags[] = {0, 64, 128, 192};
  const int flag = flags[rng.Int(0, 3)];
  Image<uint8_t> expected = markers;
  Reference(src, expected, norm, flag);
  int bytes = 0;
  ASSERT_EQ(rukiSegmentGradientGetBufferSize_8u_C1R({w, h}, &bytes), StatusOk);
  for (int garbage = 1; garbage <= 2; ++garbage) {
    Image<uint8_t> work = markers;
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 15)));
    rukt::FillGarbage(buffer.data(), buffer.size(), garbage);
    ASSERT_EQ(call(src.data(), src.step(), work.data(), work.step(), work.size(), norm, flag, buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(rukt::SameImage(work, expected))
        << w << "x" << h << " norm " << norm << " flag " << flag << " garbage " << garbage;
  }
}

template <int C, class Call>
void SweepSegmentation(Call call, uint32_t seed) {
  Rng rng(seed);
  // The last three hold 17423, 17424 and 17425 pixels: one below the cut, at it and one above. 3x3
  // has a single interior pixel and 49x3 a single interior row.
  const RoiSize sizes[] = {{3, 3}, {4, 17}, {49, 3}, {133, 131}, {132, 132}, {697, 25}};
  for (const RoiSize size : sizes)
    for (bool extremes : {false, true}) {
      CheckSegmentation<C>(rng, call, size.width, size.height, extremes);
      if (::testing::Test::HasFatalFailure()) return;
    }
  if (!rukt::FullSweep()) return;
  for (const RoiSize frame : rukt::kWholeFrames) {
    CheckSegmentation<C>(rng, call, frame.width, frame.height, false);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(SegmentGradient, QueueBlocksMatchTheReferenceAcrossTheirCut) {
  SweepSegmentation<1>(rukiSegmentGradient_8u_C1IR, 11);
  SweepSegmentation<3>(rukiSegmentGradient_8u_C3IR, 12);
}

TEST(SegmentGradient, TiesGoToTheLaterNeighbourButNotToABoundary) {
  // The middle pixel sees 1 on its left and 2 on its right at equal steps, and takes 2.
  uint8_t src[15] = {};
  // Only indexes 6 to 8 are interior in this 5x3 image, and the flat source makes all differences
  // 0.
  uint8_t markers[15] = {0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0};
  uint8_t buffer[13 * 15 + 103];
  ASSERT_EQ(rukiSegmentGradient_8u_C1IR(src, 5, markers, 5, {5, 3}, 1, 0, buffer), StatusOk);
  EXPECT_EQ(markers[7], 2);
  EXPECT_EQ(markers[0], 255) << "the frame is written";
  // The boundary on the left is met first, and the label on the right then takes the tie.
  uint8_t boundary[15] = {0, 0, 0, 0, 0, 0, 254, 0, 3, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(rukiSegmentGradient_8u_C1IR(src, 5, boundary, 5, {5, 3}, 1, 0, buffer), StatusOk);
  EXPECT_EQ(boundary[7], 3);
  uint8_t untouched[4] = {0, 1, 0, 7};
  ASSERT_EQ(rukiSegmentGradient_8u_C1IR(src, 2, untouched, 2, {2, 2}, 1, 0, buffer), StatusOk);
  EXPECT_EQ(untouched[0], 0) << "no interior: the markers stay";
}

TEST(SegmentGradient, ReportsTheFirstBadArgument) {
  uint8_t src[12] = {}, markers[4] = {};
  uint8_t buffer[256];
  EXPECT_EQ(rukiSegmentGradient_8u_C3IR(src, 6, nullptr, 2, {0, 0}, 1, 0, buffer), StatusNullPointer);
  EXPECT_EQ(rukiSegmentGradient_8u_C3IR(src, 6, markers, 2, {2, 0}, 1, 0, buffer), StatusBadSize);
  EXPECT_EQ(rukiSegmentGradient_8u_C3IR(src, 5, markers, 2, {2, 2}, 1, 0, buffer), StatusBadStep);
  // Norm 9 is wrong as well, but the step is reported first.
  EXPECT_EQ(rukiSegmentGradient_8u_C3IR(src, 6, markers, 1, {2, 2}, 9, 0, buffer), StatusBadStep);
  EXPECT_EQ(rukiSegmentGradient_8u_C1IR(src, 2, markers, 2, {2, 2}, 2, 0, buffer), StatusBadArgument);
  int size = 0;
  EXPECT_EQ(rukiSegmentGradientGetBufferSize_8u_C3R({2, 3}, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiSegmentGradientGetBufferSize_8u_C3R({2, 3}, &size), StatusOk);
  EXPECT_EQ(size, 13 * 6 + 103);
  // At 13 bytes a pixel, 400 million pixels need 5.2 billion bytes, more than an int can hold.
  EXPECT_EQ(rukiSegmentGradientGetBufferSize_8u_C1R({20000, 20000}, &size), StatusSizeOverflow);
  // Only flag bits 64 and 128 are read, 128 first: each word labels two seeds across a step as its alike does.
  uint8_t step[24], seeds[24] = {}, room[13 * 24 + 103];
  // Columns 0 to 2 are 10 and columns 3 to 5 are 100; one seed lies on each side of the edge.
  for (int i = 0; i < 24; ++i) step[i] = i % 6 < 3 ? 10 : 100;
  seeds[7] = 1, seeds[16] = 2;
  // Each pair is a word and the plain flag it must match. -1 has both bits set and so acts as 128,
  // while the last word has neither and acts as 0.
  const int words[][2] = {{-1, 128}, {64 | 128, 128}, {INT_MIN | 64, 64}, {~(64 | 128), 0}};
  for (const auto& word : words) {
    uint8_t got[24], want[24];
    std::copy(seeds, seeds + 24, got);
    std::copy(seeds, seeds + 24, want);
    ASSERT_EQ(rukiSegmentGradient_8u_C1IR(step, 6, got, 6, {6, 4}, 1, word[0], room), StatusOk);
    ASSERT_EQ(rukiSegmentGradient_8u_C1IR(step, 6, want, 6, {6, 4}, 1, word[1], room), StatusOk);
    EXPECT_TRUE(std::equal(got, got + 24, want)) << "flag " << word[0];
  }
}

}  // namespace
