// Watershed: the flooding path against a plain statement of its queues, the sweep path and its boundaries on
// fixtures whose labels and costs can be worked out by hand.
#include <algorithm>
#include <climits>
#include <deque>
#include <limits>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Labels the zero pixels in place by draining one first-in, first-out queue per grey level, lowest
// level first. A pixel gets its label when it is queued, not when it is popped, so its nonzero
// marker keeps it from being queued again, and insertion order decides ties.
template <class M>
void FloodReference(const Image<uint8_t>& src, Image<M>& markers, int norm, int flag) {
  const int w = markers.width(), h = markers.height();
  const M B = std::numeric_limits<M>::max();
  // Outside the frame reads as B. That is nonzero, so growth stops at the edges without a range
  // test of its own, and `valid` rejects it when labels are compared.
  const auto at = [&](int x, int y) -> M { return x < 0 || y < 0 || x >= w || y >= h ? B : markers.at(x, y); };
  const auto valid = [&](M v) { return v != 0 && v != B; };
  // The four edge neighbours come first, so a loop bound of 4 or 8 picks the neighbourhood. The
  // order also fixes the order in which pixels enter a queue.
  const int dx[8] = {-1, 1, 0, 0, -1, 1, -1, 1}, dy[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  const int growth = norm == 1 ? 4 : 8;
  std::deque<Point> queues[256];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const M v = markers.at(x, y);
      if (v == 0) continue;
      // A labelled pixel is queued once, and only if it has an unlabelled neighbour to grow into.
      // Pixels that hold B in the input are queued as well.
      for (int i = 0; i < growth; ++i)
        if (at(x + dx[i], y + dy[i]) == 0) {
          queues[src.at(x, y)].push_back({x, y});
          break;
        }
      // Marks take effect at once and later pixels see them. Where 1 and 2 stand side by side in a
      // row, the 1 becomes B; the 2, visited next, finds no other valid label there and stays.
      if ((flag & 192) != 0 && v != B) {
        const int tests = (flag & 128) ? 8 : 4;
        for (int i = 0; i < tests; ++i) {
          const M n = at(x + dx[i], y + dy[i]);
          if (valid(n) && n != v) {
            markers.at(x, y) = B;
            break;
          }
        }
      }
    }
  // With both bits set, this test looks at 4 neighbours although the test of touching seeds above
  // looks at 8.
  const int meeting = (flag & 64) ? 4 : (flag & 128) ? 8 : 0;
  // k advances only once its queue is empty, because growing from level k can append to that same
  // queue.
  for (int k = 0; k < 256;) {
    if (queues[k].empty()) {
      ++k;
      continue;
    }
    const Point p = queues[k].front();
    queues[k].pop_front();
    for (int i = 0; i < growth; ++i) {
      const int x = p.x + dx[i], y = p.y + dy[i];
      if (at(x, y) != 0) continue;
      // A pixel darker than the current level joins the current queue: level 3 reached while k is
      // 10 goes into queue 10. Nothing lands in a queue that has already been passed.
      queues[std::max<int>(src.at(x, y), k)].push_back({x, y});
      M label = markers.at(p.x, p.y);
      if (meeting != 0) {
        // The label comes from the pixel's own neighbours, not from p. One valid label is taken
        // and two different ones give B, which then stays, since a valid v never equals B.
        label = 0;
        for (int j = 0; j < meeting; ++j) {
          const M v = at(x + dx[j], y + dy[j]);
          if (!valid(v)) continue;
          if (label == 0)
            label = v;
          else if (v != label)
            label = B;
        }
        // No valid neighbour was found: either p itself holds B, or p is a diagonal neighbour and
        // only the 4 edge neighbours were looked at.
        if (label == 0) label = B;
      }
      markers.at(x, y) = label;
    }
  }
}

// Picks the library entry by marker width and runs it in place. The scratch block has exactly the
// reported size and an odd or merely even address, and its destructor checks the guard bytes
// behind it. EXPECT is used because a fatal assertion cannot return from a function that yields a
// Status.
template <class M>
Status Watershed(const Image<uint8_t>& src, Image<M>& markers, int norm, int flag) {
  int bytes = 0;
  const RoiSize size = markers.size();
  if constexpr (sizeof(M) == 1) {
    EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u_C1R(size, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), 5);
    return rukiSegmentWatershed_8u_C1IR(src.data(), src.step(), markers.data(), markers.step(), size, norm, flag,
                                        buffer.bytes());
  } else {
    EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u16u_C1R(size, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), 6);
    return rukiSegmentWatershed_8u16u_C1IR(src.data(), src.step(), markers.data(), markers.step(), size, norm, flag,
                                           buffer.bytes());
  }
}

// Holds the library against FloodReference on random frames of at most 30x16, after a first one of
// 300x80, whose 24000 pixels exceed the queue's cut at 17424.
template <class M>
void FloodingMatchesItsQueues(uint32_t seed) {
  Rng rng(seed);
  for (int trial = 0; trial < 60; ++trial) {
    const bool large = trial == 0;  // large enough for the queue's blocks of 32
    const int w = large ? 300 : rng.Int(1, 30), h = large ? 80 : rng.Int(1, 16);
    Image<uint8_t> src(w, h, 1, rng.Int(0, 3));
    // With 0 every pixel is at level 7, so a single queue does the work and insertion order alone
    // matters. With 1 or 2, noise of up to 20 or 40 lies over a repeating pattern.
    const int flat = rng.Int(0, 2);
    src.Fill([&](int x, int y, int) { return flat == 0 ? 7 : (x * 13 + y * 29) % 50 + rng.Int(0, flat * 20); });
    // The padding is a whole number of markers, because a step that is not a multiple of the
    // marker size is refused.
    Image<M> markers(w, h, 1, rng.Int(0, 2) * int(sizeof(M)));
    markers.Fill([&](int, int, int) {
      if (rng.Chance(0.06)) return int(rng.Int(1, 4));
      if (rng.Chance(0.01)) return int(std::numeric_limits<M>::max());
      return 0;
    });
    const int norm = rng.Int(0, 1);
    // Every choice has bit 1, which selects flooding. The value 3 adds the sweep's bit 2 and must
    // still flood.
    const int flags[] = {1, 3, 1 | 64, 1 | 128, 1 | 64 | 128};
    const int flag = flags[rng.Int(0, 4)];
    Image<M> expected = markers;
    FloodReference(src, expected, norm, flag);
    ASSERT_EQ(Watershed(src, markers, norm, flag), StatusOk);
    ASSERT_TRUE(rukt::SameImage(markers, expected)) << "trial " << trial << " norm " << norm << " flag " << flag;
  }
}

TEST(SegmentWatershed, FloodingMatchesItsQueues) {
  FloodingMatchesItsQueues<uint8_t>(1);
  FloodingMatchesItsQueues<uint16_t>(2);
}

// The flooding queue keeps blocks of one pixel below 17424 pixels and blocks of 32 from there on: sizes at that
// cut and either side of it, narrow and whole frames, sources at both ends of the range and markers at the
// boundary value, each call twice with different garbage in its buffer.
template <class M>
void CheckFlooding(Rng& rng, int w, int h, bool extremes) {
  Image<uint8_t> src(w, h, 1, rng.Int(0, 3));
  if (extremes)
    src.Fill([&](int, int, int) { return rng.Chance(0.5) ? 0 : 255; });
  else
    src.PhotoLike(rng);
  constexpr int kTop = std::numeric_limits<M>::max();
  Image<M> markers(w, h, 1, rng.Int(0, 2) * int(sizeof(M)));
  // Aims at about 60 seeds, capped at a fifth of the pixels: 133x131 gives 60 / 17423, about
  // 0.0034, while 1x9 would give 6.7 and takes 0.2.
  const double density = std::min(0.2, 60.0 / (double(w) * h));
  markers.Fill([&](int, int, int) {
    // kTop - 1 is the largest ordinary label, 254 or 65534, right below the boundary value.
    if (rng.Chance(density)) return rng.Chance(0.1) ? kTop - 1 : rng.Int(1, 9);
    return rng.Chance(0.001) ? kTop : 0;
  });
  const int norm = rng.Int(0, 1);
  const int flags[] = {1, 1 | 64, 1 | 128, 1 | 64 | 128};
  const int flag = flags[rng.Int(0, 3)];
  Image<M> expected = markers;
  FloodReference(src, expected, norm, flag);
  int bytes = 0;
  if constexpr (sizeof(M) == 1)
    ASSERT_EQ(rukiSegmentWatershedGetBufferSize_8u_C1R({w, h}, &bytes), StatusOk);
  else
    ASSERT_EQ(rukiSegmentWatershedGetBufferSize_8u16u_C1R({w, h}, &bytes), StatusOk);
  // Pattern 1 is all 0xFF and pattern 2 pseudo-random bytes. Both runs must equal the same
  // reference, so a result must not depend on what the scratch held. The markers are copied afresh
  // because the call overwrites them.
  for (int garbage = 1; garbage <= 2; ++garbage) {
    Image<M> work = markers;
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 15)));
    rukt::FillGarbage(buffer.data(), buffer.size(), garbage);
    Status status;
    if constexpr (sizeof(M) == 1)
      status = rukiSegmentWatershed_8u_C1IR(src.data(), src.step(), work.data(), work.step(), work.size(), norm, flag,
                                            buffer.bytes());
    else
      status = rukiSegmentWatershed_8u16u_C1IR(src.data(), src.step(), work.data(), work.step(), work.size(), norm,
                                               flag, buffer.bytes());
    ASSERT_EQ(status, StatusOk);
    ASSERT_TRUE(rukt::SameImage(work, expected))
        << w << "x" << h << " norm " << norm << " flag " << flag << " garbage " << garbage;
  }
}

template <class M>
void SweepFlooding(uint32_t seed) {
  Rng rng(seed);
  // The last three hold 17423, 17424 and 17425 pixels.
  const RoiSize sizes[] = {{1, 1}, {1, 9}, {49, 1}, {133, 131}, {132, 132}, {697, 25}};
  for (const RoiSize size : sizes)
    for (bool extremes : {false, true}) {
      CheckFlooding<M>(rng, size.width, size.height, extremes);
      // A fatal assertion returns only from CheckFlooding, so the loop has to ask for it to stop
      // here.
      if (::testing::Test::HasFatalFailure()) return;
    }
  if (!rukt::FullSweep()) return;
  for (const RoiSize frame : rukt::kWholeFrames) {
    CheckFlooding<M>(rng, frame.width, frame.height, false);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(SegmentWatershed, FloodingQueueBlocksMatchTheReferenceAcrossTheirCut) {
  SweepFlooding<uint8_t>(11);
  SweepFlooding<uint16_t>(12);
}

// Runs one hand-worked case. W and H are deduced from the arrays, so the three tables must agree
// in shape, and they are indexed [y][x] to read as the picture does. Both images have row padding,
// and that of the markers must survive.
template <class M, int W, int H>
void Sweep(const uint8_t (&levels)[H][W], const M (&seeds)[H][W], int norm, int flag, const M (&expected)[H][W],
           const char* what) {
  Image<uint8_t> src(W, H, 1, 1);
  src.Fill([&](int x, int y, int) { return levels[y][x]; });
  Image<M> markers(W, H, 1, 2 * int(sizeof(M)));
  markers.Fill([&](int x, int y, int) { return seeds[y][x]; });
  ASSERT_EQ(Watershed(src, markers, norm, flag), StatusOk) << what;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) EXPECT_EQ(markers.at(x, y), expected[y][x]) << what << " at " << x << "," << y;
  EXPECT_TRUE(markers.PaddingIntact()) << what;
}

TEST(SegmentWatershed, SweepsGiveTheCheapestSeed) {
  // A basin left of a ridge of 9 and a seed on the ridge: every path from the ridge seed costs at least level
  // 9, so the basin below it is seed 1's. The ridge's own pixels cost level 9 from either seed.
  for (int norm = 0; norm <= 3; ++norm) {
    Image<uint8_t> src(6, 3);
    src.Fill([](int x, int, int) { return x < 3 ? 1 : x == 3 ? 9 : 2; });
    Image<uint8_t> markers(6, 3);
    markers.Fill([](int x, int y, int) { return x == 0 && y == 0 ? 1 : x == 3 && y == 1 ? 2 : 0; });
    ASSERT_EQ(Watershed(src, markers, norm, 2), StatusOk);
    // Only the basin and the seed on the ridge are checked; the other ridge pixels can tie, and
    // the columns right of the ridge are not asserted.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(markers.at(x, y), 1) << "norm " << norm << " at " << x << "," << y;
    EXPECT_EQ(markers.at(3, 1), 2);
  }
  // One row: left wins a tie, the right seed wins when strictly closer.
  const uint8_t flat[1][5] = {{0, 0, 0, 0, 0}};
  const uint16_t ends[1][5] = {{3, 0, 0, 0, 5}};
  // Pixel 2 is two steps from either seed and goes to the left label 3; pixel 3 is one step from
  // label 5 and three from label 3.
  const uint16_t split[1][5] = {{3, 3, 3, 5, 5}};
  Sweep(flat, ends, 1, 2, split, "one row");
  // Labels 3 and 5 meet between pixels 2 and 3, whose costs are 2 and 1, so the costlier pixel 2
  // becomes the boundary.
  const uint16_t bounded[1][5] = {{3, 3, 65535, 5, 5}};
  Sweep(flat, ends, 1, 2 | 64, bounded, "one row, boundary");
  // No seed: every marker stays 0.
  const uint8_t none[2][3] = {};
  const uint8_t zero[2][3] = {};
  Sweep<uint8_t>(zero, none, 0, 2 | 128, none, "no seed");
}

TEST(SegmentWatershed, SweepBoundariesTakeTheCostlierSide) {
  // Two labels meeting along a vertical line on a flat source: equal costs mark the right pixel of each pair.
  const uint8_t flat[3][4] = {};
  const uint8_t seeds[3][4] = {{1, 0, 0, 2}, {1, 0, 0, 2}, {1, 0, 0, 2}};
  const uint8_t four[3][4] = {{1, 1, 255, 2}, {1, 1, 255, 2}, {1, 1, 255, 2}};
  // Columns 1 and 2 are each one step from their seed, so the costs tie and column 2 is marked.
  Sweep(flat, seeds, 1, 2 | 64, four, "vertical seam");
  Sweep(flat, seeds, 1, 2 | 64 | 128, four, "bit 64 first");
  // A horizontal seam: the lower pixel of each vertical pair, the last column included.
  const uint8_t rows[4][3] = {{1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}};
  const uint8_t marked[4][3] = {{1, 1, 1}, {1, 1, 1}, {255, 255, 255}, {2, 2, 2}};
  const uint8_t flat4[4][3] = {};
  Sweep(flat4, rows, 1, 2 | 64, marked, "horizontal seam");
}

TEST(SegmentWatershed, ALongRowReachesItsOnlySeed) {
  // 66000 pixels, smoothed distance, the seed in the last pixel: the unreached costs would pass the largest
  // cost and wrap below the seed's.
  const int w = 66000;
  Image<uint8_t> src(w, 1);
  src.Fill([](int, int, int) { return 0; });
  Image<uint16_t> markers(w, 1);
  markers.Fill([&](int x, int, int) { return x == w - 1 ? 7 : 0; });
  ASSERT_EQ(Watershed(src, markers, 3, 2), StatusOk);
  // ASSERT ends the test at the first wrong pixel instead of reporting thousands of them.
  for (int x = 0; x < w; ++x) ASSERT_EQ(markers.at(x, 0), 7) << x;
}

TEST(SegmentWatershed, ReportsTheFirstBadArgument) {
  // Two seeds either side of a ridge, where flooding, sweeps and boundaries all label differently. Only bits 1, 2,
  // 64 and 128 of the flag are read: a call that passes labels as the flag of its `alike` column does.
  uint8_t src[12] = {0, 1, 2, 9, 2, 1, 0, 1, 2, 9, 2, 1}, buffer[1024];
  const uint16_t seeds[12] = {1, 0, 0, 0, 0, 2};
  // Each failing row has a reason to fail at a known check. A marker row needs 12 bytes, so a step
  // of 11 is too short while 13 is long enough but odd. Norm 2 is refused with flag 3 because bit
  // 1 selects flooding, which takes norms 0 and 1; the sweep takes up to 3.
  const struct {
    const char* what;
    int srcStep, markerStep;
    RoiSize size;
    int norm, flag;
    Status expected;
    // 0 means no comparison; it cannot be mistaken for a flag to compare with, as a flag of 0
    // selects no path.
    int alike;
  } cases[] = {
      {"size", 6, 12, {0, 1}, 0, 1, StatusBadSize, 0},
      {"source step", 5, 12, {6, 2}, 0, 1, StatusBadStep, 0},
      {"marker step", 6, 11, {6, 2}, 0, 1, StatusBadStep, 0},
      {"odd marker step", 6, 13, {6, 1}, 0, 1, StatusStepNotMultiple, 0},
      {"odd marker step before the flag", 6, 13, {6, 1}, 0, 0, StatusStepNotMultiple, 0},
      {"flooding norm", 6, 12, {6, 2}, 2, 3, StatusBadArgument, 0},
      {"flooding norm, every bit set", 6, 12, {6, 2}, 2, -1, StatusBadArgument, 0},
      {"sweep norm", 6, 12, {6, 2}, 4, 2, StatusBadArgument, 0},
      {"no path", 6, 12, {6, 2}, 0, 64 | 128 | 4, StatusBadArgument, 0},
      {"no path, the sign bit alone", 6, 12, {6, 2}, 0, INT_MIN, StatusBadArgument, 0},
      {"sweep norm 3", 6, 12, {6, 2}, 3, 2, StatusOk, 0},
      {"33 floods as 1", 6, 12, {6, 2}, 1, 33, StatusOk, 1},
      {"257 floods as 1", 6, 12, {6, 2}, 1, 257, StatusOk, 1},
      {"-1 floods with both boundary bits", 6, 12, {6, 2}, 1, -1, StatusOk, 1 | 64 | 128},
      {"INT_MAX floods with both boundary bits", 6, 12, {6, 2}, 1, INT_MAX, StatusOk, 1 | 64 | 128},
      {"sweeps under the sign bit", 6, 12, {6, 2}, 1, INT_MIN | 4096 | 2, StatusOk, 2},
  };
  for (const auto& c : cases) {
    uint16_t markers[12];
    std::copy(seeds, seeds + 12, markers);
    EXPECT_EQ(rukiSegmentWatershed_8u16u_C1IR(src, c.srcStep, markers, c.markerStep, c.size, c.norm, c.flag, buffer),
              c.expected)
        << c.what;
    // A refused call must leave the markers as they were.
    if (c.expected != StatusOk) {
      EXPECT_TRUE(std::equal(markers, markers + 12, seeds)) << c.what;
    }
    if (c.alike == 0) continue;
    uint16_t alike[12];
    std::copy(seeds, seeds + 12, alike);
    ASSERT_EQ(rukiSegmentWatershed_8u16u_C1IR(src, 6, alike, 12, {6, 2}, c.norm, c.alike, buffer), StatusOk);
    EXPECT_TRUE(std::equal(markers, markers + 12, alike)) << c.what;
    // The same flags go through the 8-bit entry, whose marker step is 6 bytes instead of 12.
    uint8_t narrow[12] = {1, 0, 0, 0, 0, 2}, narrowAlike[12] = {1, 0, 0, 0, 0, 2};
    EXPECT_EQ(rukiSegmentWatershed_8u_C1IR(src, 6, narrow, 6, {6, 2}, c.norm, c.flag, buffer), StatusOk) << c.what;
    ASSERT_EQ(rukiSegmentWatershed_8u_C1IR(src, 6, narrowAlike, 6, {6, 2}, c.norm, c.alike, buffer), StatusOk);
    EXPECT_TRUE(std::equal(narrow, narrow + 12, narrowAlike)) << c.what;
  }
  EXPECT_EQ(rukiSegmentWatershed_8u_C1IR(src, 4, nullptr, 4, {4, 1}, 0, 1, buffer), StatusNullPointer);
  int size = 0;
  EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u_C1R({1, 1}, &size), StatusOk);
  EXPECT_EQ(size, 323);
  EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u16u_C1R({1, 1}, &size), StatusOk);
  EXPECT_EQ(size, 323);
  EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u16u_C1R({100, 7}, &size), StatusOk);
  // The first term is the larger here: 10272 against 9929.
  EXPECT_EQ(size, std::max(12 * 700 + 204 * 9 + 36, 44 * 224 + 7 + 66));
  // The 400 million pixels still fit an int, but the byte count is returned in one too, which
  // leaves room for little more than 5 bytes per pixel.
  EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u_C1R({20000, 20000}, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u_C1R({1, 0}, &size), StatusBadSize);
}

}  // namespace
