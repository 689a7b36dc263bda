// Hough lines against a whole vote table and the list rule; probabilistic segments on fixtures.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

struct Found {
  std::vector<PolarLineEntry> lines;
  Status status;
};

// Votes are collected for all angles first, then the peaks are taken angle by angle into a sorted
// list of fixed length. The bounds in region must be finite and small enough for int after
// division by the step, because they are cast directly.
Found Reference(const Image<uint8_t>& src, PolarLineEntry delta, int threshold, int maxLines,
                const PolarLineEntry* region = nullptr) {
  const int w = src.width(), h = src.height();
  // A step of one degree gives 179 whole steps below 3.14159 and so 180 angles, 0 to 179.
  const int nt = int(3.14159 / double(delta.theta)) + 1;
  // For 8x8 and a distance step of 1 this is 33 cells with offset 16, so distance 0 lies in the
  // middle cell.
  const int nr = int((2.0 * (w + h) + 1) / double(delta.rho));
  const int offset = (nr - 1) / 2;
  // The reciprocal is rounded to float and then used as a double. Keeping the unrounded quotient
  // could move a vote to the neighbouring cell.
  const double q = float(1.0 / double(delta.rho));
  float lo = 0, hi = 3.14159f;
  // Without a region the limits lie beyond both ends of the row, so they reject nothing.
  int rhoLo = -5, rhoHi = nr + 5;
  if (region != nullptr) {
    lo = std::clamp(region[0].theta, 0.0f, float(3.14159));
    hi = std::clamp(region[1].theta, 0.0f, float(3.14159));
    // The cast cuts toward zero: a bound of -1 with a step of 2 and offset 5 gives 4.5 and so cell
    // 4, which lets in distances a little below the bound.
    rhoLo = int(double(region[0].rho) / double(delta.rho) + offset);
    rhoHi = int(double(region[1].rho) / double(delta.rho) + offset);
  }
  // Whether an angle takes part is decided on t times the step, with both ends included. The angle
  // used for voting is the running sum phi, which can differ by rounding.
  const auto active = [&](int t) { return double(lo) <= t * double(delta.theta) && t * double(delta.theta) <= hi; };
  std::vector<std::vector<int>> votes(size_t(nt) + 2, std::vector<int>(size_t(nr) + 3, 0));  // angle t at t + 1
  // An angle without votes keeps first at the last cell and last at 0. The scan for peaks is then
  // empty, or, with a single cell, finds a count of 0.
  std::vector<int> first(size_t(nt), nr - 1), last(size_t(nt), 0);
  float phi = 0;
  // phi is added up in float, one step per angle, and advances for skipped angles too. Computing
  // it as t times the step would give other sines and cosines.
  for (int t = 0; t < nt; ++t, phi = float(phi + delta.theta)) {
    if (!active(t)) continue;
    // The factors carry 10 fraction bits and are cut toward zero, not rounded.
    const long long c = (long long)(1024.0 * std::cos(double(phi)) * q);
    const long long s = (long long)(1024.0 * std::sin(double(phi)) * q);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        if (src.at(x, y) == 0) continue;
        // Adding 512 before the shift rounds to the nearest cell. With c = 0, s = 1023 and y = 4
        // this is (4092 + 512) >> 10 = 4, plus the offset.
        const long long r = ((c * x + s * y + 512) >> 10) + offset;
        // A vote outside the range is dropped before it can widen first and last, so it does not
        // affect the scan either.
        if (r < rhoLo || r > rhoHi) continue;
        ++votes[size_t(t) + 1][size_t(r) + 1];
        first[size_t(t)] = std::min(first[size_t(t)], int(r));
        last[size_t(t)] = std::max(last[size_t(t)], int(r));
      }
  }
  struct Entry {
    int r, t, v;
  };
  // The list always holds maxLines entries, with 0 votes in the unused ones, so back() is valid as
  // long as maxLines is at least 1.
  std::vector<Entry> list(size_t(maxLines), Entry{0, 0, 0});
  int length = 0, admission = 0;
  long long found = 0;
  for (int t = 0; t < nt; ++t) {
    if (!active(t)) continue;
    const auto& below = votes[size_t(t)];
    const auto& row = votes[size_t(t) + 1];
    const auto& above = votes[size_t(t) + 2];
    // The peaks of an angle are all collected before any of them enters the list. The admission
    // level they raise therefore applies only from the next angle on.
    std::vector<int> peaks;
    for (int r = std::max(first[size_t(t)], 0); r <= last[size_t(t)]; ++r) {
      const int v = row[size_t(r) + 1];
      // The comparison is strict toward the smaller distance and the previous angle, but not
      // toward the larger distance and the next angle. Of two equal neighbours only the first is a
      // peak. The spare cells around the table keep these reads inside it.
      if (v > threshold && v >= admission && v > row[size_t(r)] && v >= row[size_t(r) + 2] &&
          v > below[size_t(r) + 1] && v >= above[size_t(r) + 1])
        peaks.push_back(r);
    }
    for (int r : peaks) {
      const int v = row[size_t(r) + 1];
      ++found;
      // Once the list is full, the level becomes the vote count of the last entry before this peak
      // goes in, so it lags one insertion behind the list.
      if (length < maxLines)
        ++length;
      else
        admission = list.back().v;
      // Looking for strictly fewer votes puts a peak behind those with the same count, so ties
      // stay in the order they were found.
      auto at = std::find_if(list.begin(), list.end(), [&](const Entry& e) { return e.v < v; });
      // A peak that beats nobody is left out of the list, but it has been counted in found and so
      // still leads to the truncation status.
      if (at == list.end()) continue;
      list.insert(at, Entry{r, t, v});
      list.pop_back();
    }
  }
  Found result;
  // Entries beyond the number of peaks are only the zero filling and are not reported.
  for (int i = 0; i < std::min<long long>(found, maxLines); ++i)
    result.lines.push_back({float(double(list[size_t(i)].r - offset) * double(delta.rho)),
                            float(double(list[size_t(i)].t) * double(delta.theta))});
  // The admission level leaves 0 only after a peak has come in on a full list, so peaks it filters
  // out cannot hide a truncation.
  result.status = found > maxLines ? StatusOutputTruncated : StatusOk;
  return result;
}

TEST(HoughLine, MatchesTheVoteTable) {
  Rng rng(13);
  for (int trial = 0; trial < 80; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 30);
    Image<uint8_t> src(w, h, 1, rng.Int(0, 3));
    const double density = rng.Real(0.02, 0.3);
    src.Fill([&](int, int, int) { return rng.Chance(density) ? rng.Int(1, 255) : 0; });
    // Half of the images get a full row and a full column, which produce strong peaks among the
    // noise.
    if (rng.Chance(0.5)) {  // a few straight lines
      const int y = rng.Int(0, h - 1), x = rng.Int(0, w - 1);
      for (int i = 0; i < w; ++i) src.at(i, y) = 1;
      for (int i = 0; i < h; ++i) src.at(x, i) = 1;
    }
    const PolarLineEntry delta{float(rng.Chance(0.3) ? rng.Real(2.5, 6) : rng.Real(0.5, 2)),
                               float(rng.Chance(0.5) ? 3.14159265 / 180 : rng.Real(0.01, 0.5))};
    const int threshold = rng.Int(1, 8), maxLines = rng.Int(1, 30);
    int size = 0;
    ASSERT_EQ(rukiHoughLineGetSize_8u_C1R({w, h}, delta, maxLines, &size), StatusOk);
    Block buffer(size_t(size), rng.Int(0, 31));
    // The one entry beyond maxLines lets the check of lines[count] below work for a full list as
    // well.
    std::vector<PolarLineEntry> lines(size_t(maxLines) + 1, PolarLineEntry{-7, -7});
    int count = -1;
    // The lower angle may be negative and the upper one may exceed 3.14159, so both clamps are
    // used, while the lower never lies above the upper.
    PolarLineEntry region[2] = {{float(rng.Real(-40, 10)), float(rng.Real(-0.5, 1.5))},
                                {float(rng.Real(10, 60)), float(rng.Real(1.5, 4))}};
    const bool useRegion = rng.Chance(0.4);
    // The expected list is computed before the call, because the region function writes the
    // clamped angles back into region.
    const Found expected =
        useRegion ? Reference(src, delta, threshold, maxLines, region) : Reference(src, delta, threshold, maxLines);
    const Status status = useRegion
                              ? rukiHoughLine_Region_8u32f_C1R(src.data(), src.step(), {w, h}, lines.data(), region,
                                                               maxLines, &count, delta, threshold, buffer.bytes())
                              : rukiHoughLine_8u32f_C1R(src.data(), src.step(), {w, h}, delta, threshold, lines.data(),
                                                        maxLines, &count, buffer.bytes());
    const std::string where = "trial " + std::to_string(trial);
    ASSERT_EQ(status, expected.status) << where;
    ASSERT_EQ(count, int(expected.lines.size())) << where;
    // Values and order must agree exactly; no tolerance is given for the float results.
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(lines[size_t(i)].rho == expected.lines[size_t(i)].rho &&
                  lines[size_t(i)].theta == expected.lines[size_t(i)].theta)
          << where << " line " << i << ": " << lines[size_t(i)].rho << "," << lines[size_t(i)].theta << " vs "
          << expected.lines[size_t(i)].rho << "," << expected.lines[size_t(i)].theta;
    // The entry after the last reported line must still hold its mark.
    ASSERT_EQ(lines[size_t(count)].rho, -7.0f);
    if (useRegion) {
      ASSERT_EQ(region[0].theta, std::clamp(region[0].theta, 0.0f, 3.14159f));
    }
  }
}

// The assertions return from this helper only, not from the test, so callers in loops look at
// HasFatalFailure() after it.
void CheckAgainstReference(const Image<uint8_t>& src, PolarLineEntry delta, int threshold, int maxLines,
                           const PolarLineEntry* bounds, Rng& rng, const std::string& where) {
  const int w = src.width(), h = src.height();
  const Found expected = bounds != nullptr ? Reference(src, delta, threshold, maxLines, bounds)
                                           : Reference(src, delta, threshold, maxLines);
  int size = 0;
  ASSERT_EQ(rukiHoughLineGetSize_8u_C1R({w, h}, delta, maxLines, &size), StatusOk);
  Block buffer(size_t(size), size_t(rng.Int(0, 31)));
  // The working buffer is filled in two different ways before the call. A function that relied on
  // its earlier contents would differ from the single expected result in at least one run.
  for (int pattern : {2, 3}) {
    rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
    std::vector<PolarLineEntry> lines(size_t(maxLines) + 1, PolarLineEntry{-7, -7});
    int count = -1;
    // Each run gets its own copy of the bounds, since the function may change the angles in it.
    PolarLineEntry region[2] = {};
    if (bounds != nullptr) region[0] = bounds[0], region[1] = bounds[1];
    const Status status = bounds != nullptr
                              ? rukiHoughLine_Region_8u32f_C1R(src.data(), src.step(), {w, h}, lines.data(), region,
                                                               maxLines, &count, delta, threshold, buffer.bytes())
                              : rukiHoughLine_8u32f_C1R(src.data(), src.step(), {w, h}, delta, threshold, lines.data(),
                                                        maxLines, &count, buffer.bytes());
    ASSERT_EQ(status, expected.status) << where << " garbage " << pattern;
    ASSERT_EQ(count, int(expected.lines.size())) << where << " garbage " << pattern;
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(lines[size_t(i)].rho == expected.lines[size_t(i)].rho &&
                  lines[size_t(i)].theta == expected.lines[size_t(i)].theta)
          << where << " garbage " << pattern << " line " << i;
    ASSERT_EQ(lines[size_t(count)].rho, -7.0f) << where;
  }
}

// Each angle votes without tests where every distance of the region's corners lands in the row and in the range
// of distances asked for, and with them elsewhere: ranges whose ends lie at, just inside and just beyond the
// distances of the corners, steps whose rounding reaches the index past the last, and lines of every length.
TEST(HoughLine, EveryDistanceRangeGivesTheVoteTablesBits) {
  Rng rng(17);
  for (const PolarLineEntry delta :
       {PolarLineEntry{1.0f, float(3.14159265 / 180)}, PolarLineEntry{2.75f, 0.05f}, PolarLineEntry{0.7f, 0.3f}}) {
    for (const RoiSize size : {RoiSize{1, 1}, RoiSize{13, 1}, RoiSize{1, 9}, RoiSize{37, 23}, RoiSize{64, 48}}) {
      const int w = size.width, h = size.height;
      if (double(delta.rho) > w + h) continue;  // refused
      Image<uint8_t> src(w, h, 1, rng.Int(0, 3));
      // Values from 1 to 255 are mixed because any nonzero pixel counts as exactly one vote.
      src.Fill([&](int, int, int) { return rng.Chance(0.15) ? (rng.Chance(0.5) ? 255 : rng.Int(1, 254)) : 0; });
      for (int i = 0; i < w; ++i) src.at(i, h / 2) = 1;  // a full row, a full column and the corners lit
      for (int i = 0; i < h; ++i) src.at(w / 3, i) = 1;
      src.at(0, 0) = src.at(w - 1, h - 1) = src.at(w - 1, 0) = src.at(0, h - 1) = 1;
      const std::string where = std::to_string(w) + "x" + std::to_string(h) + " step " + std::to_string(delta.rho);
      CheckAgainstReference(src, delta, 1, 40, nullptr, rng, where);
      if (HasFatalFailure()) return;
      const float ends[] = {-float(w + h) - 1, -float(w), -1.0f,        -0.5f,           0.0f, 0.5f,
                            float(w - 1),      float(h),  float(w + h), float(w + h) + 3};
      for (const float a : ends)
        for (const float b : ends) {
          // Equal ends are kept, which tests ranges that cover a single bound.
          if (b < a) continue;
          // An upper angle of 4 is clamped to 3.14159 and takes in every angle, while 1.2 leaves
          // the later ones out.
          const PolarLineEntry bounds[2] = {{a, 0.0f}, {b, rng.Chance(0.5) ? 4.0f : 1.2f}};
          CheckAgainstReference(src, delta, 1, 40, bounds, rng,
                                where + " rho " + std::to_string(a) + ".." + std::to_string(b));
          if (HasFatalFailure()) return;
        }
    }
  }
}

TEST(HoughLine, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(18);
  for (const RoiSize frame : rukt::kWholeFrames) {
    Image<uint8_t> src(frame.width, frame.height);
    src.PhotoLike(rng);
    // Sparse points along the picture's edges, as a detector leaves them.
    Image<uint8_t> edges(frame.width, frame.height);
    edges.Fill([&](int x, int y, int) {
      // In the last column, and likewise in the last row, the pixel is compared with itself. The
      // difference is 0 and no read goes past the image.
      const int right = x + 1 < frame.width ? src.at(x + 1, y) : src.at(x, y);
      const int down = y + 1 < frame.height ? src.at(x, y + 1) : src.at(x, y);
      return std::abs(right - src.at(x, y)) + std::abs(down - src.at(x, y)) > 40 ? 255 : 0;
    });
    const PolarLineEntry bounds[2] = {{-300.0f, 0.3f}, {900.0f, 2.9f}};
    const std::string where = std::to_string(frame.width) + "x" + std::to_string(frame.height);
    CheckAgainstReference(edges, {1.0f, float(3.14159265 / 180)}, 60, 200, nullptr, rng, where);
    CheckAgainstReference(edges, {1.0f, float(3.14159265 / 180)}, 60, 200, bounds, rng, where + " region");
    if (HasFatalFailure()) return;
  }
}

TEST(HoughLine, RowsAnglesAndBounds) {
  Image<uint8_t> src(120, 10);
  // The row holds 100 lit pixels, x from 10 to 109, all at distance 4 for an angle of 90 degrees.
  src.Fill([](int x, int y, int) { return y == 4 && x >= 10 && x < 110 ? 255 : 0; });
  const PolarLineEntry delta{1.0f, float(3.14159265358979 / 180)};
  int size = 0;
  ASSERT_EQ(rukiHoughLineGetSize_8u_C1R(src.size(), delta, 4, &size), StatusOk);
  Block buffer{size_t(size)};
  PolarLineEntry lines[4];
  int count = 0;
  ASSERT_EQ(rukiHoughLine_8u32f_C1R(src.data(), src.step(), src.size(), delta, 50, lines, 4, &count, buffer.bytes()),
            StatusOk);
  ASSERT_GE(count, 1);
  EXPECT_EQ(lines[0].rho, 4.0f);
  // The angle is reported as the index times the step, taken in double and rounded once, so the
  // exact comparison holds.
  EXPECT_EQ(lines[0].theta, float(90 * double(delta.theta)));
  // A cell needs more votes than the threshold: the 100 pixels of the row do not pass a threshold
  // of 100.
  ASSERT_EQ(rukiHoughLine_8u32f_C1R(src.data(), src.step(), src.size(), delta, 100, lines, 4, &count, buffer.bytes()),
            StatusOk);
  EXPECT_EQ(count, 0);
  // Bounds of infinity mean no limit; an inverted range is empty.
  PolarLineEntry region[2] = {{-INFINITY, -1.0f}, {1e30f, 4.0f}};
  ASSERT_EQ(rukiHoughLine_Region_8u32f_C1R(src.data(), src.step(), src.size(), lines, region, 4, &count, delta, 50,
                                           buffer.bytes()),
            StatusOk);
  // The region function writes the clamped angles back: -1 becomes 0 and 4 becomes 3.14159f.
  EXPECT_EQ(region[0].theta, 0.0f);
  EXPECT_EQ(region[1].theta, 3.14159f);
  ASSERT_GE(count, 1);
  EXPECT_EQ(lines[0].rho, 4.0f);
  PolarLineEntry inverted[2] = {{0, 2}, {10, 1}};
  // A value other than 0 shows that the empty range sets the count itself.
  count = 5;
  EXPECT_EQ(rukiHoughLine_Region_8u32f_C1R(src.data(), src.step(), src.size(), lines, inverted, 4, &count, delta, 50,
                                           buffer.bytes()),
            StatusEmptyRange);
  EXPECT_EQ(count, 0);
  // The angles of a refused range are left as they were passed.
  EXPECT_EQ(inverted[0].theta, 2.0f);
  // A coarse distance step puts votes in the last cell, which is cleared with every angle.
  const PolarLineEntry coarse{130.0f, 0.7f};
  ASSERT_EQ(rukiHoughLineGetSize_8u_C1R(src.size(), coarse, 4, &size), StatusOk);
  Block small{size_t(size)};
  ASSERT_EQ(rukiHoughLine_8u32f_C1R(src.data(), src.step(), src.size(), coarse, 1, lines, 4, &count, small.bytes()),
            Reference(src, coarse, 1, 4).status);
}

TEST(HoughLine, ReportsTheFirstBadArgument) {
  uint8_t pixels[64] = {};
  PolarLineEntry lines[2];
  int count;
  Block buffer(65536);
  // The first rows leave later arguments bad too, which fixes the order of the checks: the "step"
  // row also has an empty size, zero steps and no lines, yet must report the step.
  const struct {
    const char* what;
    const uint8_t* src;
    int step;
    RoiSize size;
    PolarLineEntry delta;
    int threshold, maxLines;
    Status expected;
  } cases[] = {
      {"null", nullptr, 0, {0, 0}, {0, 0}, 0, 0, StatusNullPointer},
      {"step", pixels, 0, {0, 0}, {0, 0}, 0, 0, StatusBadStep},
      {"size", pixels, 8, {0, 8}, {0, 0}, 0, 1, StatusBadSize},
      {"count", pixels, 8, {8, 8}, {0, 0}, 0, 0, StatusBadSize},
      {"rho", pixels, 8, {8, 8}, {0, 0.1f}, 1, 1, StatusBadArgument},
      {"rho above w + h", pixels, 8, {8, 8}, {16.5f, 0.1f}, 1, 1, StatusBadArgument},
      {"rho of w + h", pixels, 8, {8, 8}, {16, 0.1f}, 1, 1, StatusOk},
      {"NaN rho", pixels, 8, {8, 8}, {NAN, 0.1f}, 1, 1, StatusBadArgument},
      {"NaN theta", pixels, 8, {8, 8}, {1, NAN}, 1, 1, StatusBadArgument},
      {"theta", pixels, 8, {8, 8}, {1, 3.2f}, 1, 1, StatusBadArgument},
      {"theta of the float 3.14159f", pixels, 8, {8, 8}, {1, 3.14159f}, 1, 1, StatusBadArgument},
      {"theta of the float below it", pixels, 8, {8, 8}, {1, std::nextafter(3.14159f, 0.0f)}, 1, 1, StatusOk},
      {"infinite theta", pixels, 8, {8, 8}, {1, INFINITY}, 1, 1, StatusBadArgument},
      {"infinite rho", pixels, 8, {8, 8}, {INFINITY, 0.1f}, 1, 1, StatusBadArgument},
      {"threshold", pixels, 8, {8, 8}, {1, 0.1f}, 0, 1, StatusBadArgument},
      {"least threshold", pixels, 8, {8, 8}, {1, 0.1f}, INT_MIN, 1, StatusBadArgument},
      {"minute theta", pixels, 8, {8, 8}, {1, 1e-9f}, 1, 1, StatusSizeOverflow},
  };
  for (const auto& c : cases) {
    // The count is reset for each case; a refused call must leave it at -1, unlike an empty range,
    // which sets it to 0.
    count = -1;
    EXPECT_EQ(
        rukiHoughLine_8u32f_C1R(c.src, c.step, c.size, c.delta, c.threshold, lines, c.maxLines, &count, buffer.bytes()),
        c.expected)
        << c.what;
    if (c.expected != StatusOk) {
      EXPECT_EQ(count, -1) << c.what;
    }
  }
  // The size function refuses only steps that are not above 0 or NaN: the working functions' bounds on dRho and
  // dTheta are theirs alone.
  for (const PolarLineEntry delta : {PolarLineEntry{16.5f, 0.1f}, PolarLineEntry{INFINITY, 0.1f},
                                     PolarLineEntry{1, 3.14159f}, PolarLineEntry{1, INFINITY}}) {
    int bytes = -1;
    EXPECT_EQ(rukiHoughLineGetSize_8u_C1R({8, 8}, delta, 1, &bytes), StatusOk) << delta.rho << " " << delta.theta;
    EXPECT_GT(bytes, 0);
  }
  EXPECT_EQ(rukiHoughLine_Region_8u32f_C1R(pixels, 8, {8, 8}, lines, nullptr, 1, &count, {1, 0.1f}, 1, buffer.bytes()),
            StatusNullPointer);
  int size = 0;
  EXPECT_EQ(rukiHoughLineGetSize_8u_C1R({8, 8}, {NAN, 0.1f}, 1, &size), StatusBadArgument);
  EXPECT_EQ(rukiHoughLineGetSize_8u_C1R({8, 8}, {1, 0.1f}, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiHoughLineGetSize_8u_C1R({1 << 15, 1 << 15}, {1, 0.1f}, 1, &size), StatusSizeTruncated);
  EXPECT_EQ(rukiHoughLineGetSize_8u_C1R({10, 5}, {1, 0.1f}, 3, &size), StatusOk);
  // The sum comes to 1344 bytes. 10x5 with a step of 1 has 31 distances, and an angle step of 0.1
  // has 32 angles.
  EXPECT_EQ(size, (32 * 4 + 32) * 3 + 4 + 80 + 32 * 4 + 36 + 8 * 32 + (14 * 4 + 16) * 5);
  // A list of no lines needs no buffer: a count below 1 is refused, never reported as a small or negative size.
  for (const int maxLines : {0, -1, -1929379840}) {
    // The size is marked with 7 so that a write by a refused call would be seen.
    size = 7;
    EXPECT_EQ(rukiHoughLineGetSize_8u_C1R({521, 581}, {0.5f, 0.0113415f}, maxLines, &size), StatusBadSize) << maxLines;
    EXPECT_EQ(size, 7);
  }
}

// ---- Probabilistic ------------------------------------------------------------------------------------------------

struct Prob {
  // Sizes are asked for first, then the blocks are allocated, then the table is initialised, since
  // each step needs the one before. The checks are EXPECT because a constructor cannot use gtest's
  // fatal assertions.
  Prob(RoiSize size, PolarLineEntry delta) : roi(size) {
    int specSize = 0, bufferSize = 0;
    EXPECT_EQ(rukiHoughProbLineGetSize_8u_C1R(size, delta, &specSize, &bufferSize), StatusOk);
    spec = std::make_unique<Block>(size_t(specSize), 1);
    buffer = std::make_unique<Block>(size_t(bufferSize), 3);
    // The threshold of 10 given here is independent of the one that each Run passes.
    EXPECT_EQ(rukiHoughProbLineInit_8u32f_C1R(size, delta, 10, Spec()), StatusOk);
  }
  HoughProbLineTable* Spec() { return reinterpret_cast<HoughProbLineTable*>(spec->data()); }
  // There is one marked entry more than maxLines. A negative maxLines still leaves that one entry,
  // so the function gets a real pointer and the test can see that nothing was written.
  Status Run(const Image<uint8_t>& src, int threshold, int length, int gap, std::vector<LineSegmentEntry>& lines,
             int maxLines, int* count) {
    lines.assign(size_t(std::max(maxLines, 0)) + 1, LineSegmentEntry{-1, -1, -1, -1});
    return rukiHoughProbLine_8u32f_C1R(src.data(), src.step(), roi, threshold, length, gap, lines.data(), maxLines,
                                       count, buffer->bytes(), Spec());
  }
  // Run passes this size again, so images must have the size the table was initialised for.
  RoiSize roi;
  std::unique_ptr<Block> spec, buffer;
};

// With the angles 0 and pi/2 only, rows and columns are traced without drift.
constexpr PolarLineEntry kRightAngles{1.0f, float(3.14159265358979 / 2)};

TEST(HoughProbLine, TracesSegments) {
  const PolarLineEntry delta = kRightAngles;
  Image<uint8_t> src(60, 40);
  // The row covers x 5 to 49 and the column y 15 to 37, that is 45 and 23 pixels. They do not
  // touch, and both exceed the threshold of 20.
  src.Fill([](int x, int y, int) { return (y == 10 && x >= 5 && x < 50) || (x == 30 && y >= 15 && y < 38) ? 1 : 0; });
  Prob prob(src.size(), delta);
  std::vector<LineSegmentEntry> lines, again;
  int count = -1, repeat = -1;
  ASSERT_EQ(prob.Run(src, 20, 10, 2, lines, 10, &count), StatusOk);
  ASSERT_EQ(count, 2);
  // The second run uses the same table and working buffer, so anything left over from the first
  // would show as different segments.
  ASSERT_EQ(prob.Run(src, 20, 10, 2, again, 10, &repeat), StatusOk);
  ASSERT_EQ(repeat, count);
  for (int i = 0; i < count; ++i) {
    const LineSegmentEntry& a = lines[size_t(i)];
    const LineSegmentEntry& b = again[size_t(i)];
    EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) << "the same segments every call";
    // Neither the order of the segments nor the direction of their ends is assumed: the kind is
    // read from the coordinates and the ends are compared by minimum and maximum.
    if (a.y1 == a.y2) {
      EXPECT_EQ(a.y1, 10);
      EXPECT_EQ(std::min(a.x1, a.x2), 5);
      EXPECT_EQ(std::max(a.x1, a.x2), 49);
    } else {
      EXPECT_EQ(a.x1, 30);
      EXPECT_EQ(a.x2, 30);
      EXPECT_EQ(std::min(a.y1, a.y2), 15);
      EXPECT_EQ(std::max(a.y1, a.y2), 37);
    }
  }
  // One segment allowed: the second accepted one is the warning.
  ASSERT_EQ(prob.Run(src, 20, 10, 2, lines, 1, &count), StatusOutputTruncated);
  EXPECT_EQ(count, 1);
  // A negative limit is not refused. It acts as room for no segment, so the first accepted one
  // already gives the warning.
  ASSERT_EQ(prob.Run(src, 20, 10, 2, lines, -3, &count), StatusOutputTruncated);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(lines[0].x1, -1);
  // A dashed row splits with gap 0 and joins with gap 1.
  src.Fill([](int x, int y, int) { return y == 20 && x % 2 == 0 ? 1 : 0; });
  ASSERT_EQ(prob.Run(src, 5, 20, 1, lines, 10, &count), StatusOk);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::abs(lines[0].x2 - lines[0].x1), 58);
  // Without a gap each dot stands alone and falls short of the required length of 20, so no
  // segment is reported.
  ASSERT_EQ(prob.Run(src, 5, 20, 0, lines, 10, &count), StatusOk);
  EXPECT_EQ(count, 0);
  // Nothing lit.
  src.Fill([](int, int, int) { return 0; });
  ASSERT_EQ(prob.Run(src, 1, 0, 0, lines, 10, &count), StatusOk);
  EXPECT_EQ(count, 0);
}

TEST(HoughProbLine, LongCoordinatesAndChecks) {
  // A row far beyond 16.16 range of the old positions: traced and cleared inside the region.
  Image<uint8_t> src(40000, 3);
  // The 6000 lit columns start at 33000, above 32767, the largest whole part a signed 16.16 number
  // can hold.
  src.Fill([](int x, int y, int) { return y == 1 && x >= 33000 && x < 39000 ? 1 : 0; });
  Prob prob(src.size(), kRightAngles);
  std::vector<LineSegmentEntry> lines;
  int count = 0;
  ASSERT_EQ(prob.Run(src, 100, 1000, 0, lines, 4, &count), StatusOk);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(std::min(lines[0].x1, lines[0].x2), 33000);
  EXPECT_EQ(std::max(lines[0].x1, lines[0].x2), 38999);

  int specSize, bufferSize;
  EXPECT_EQ(rukiHoughProbLineGetSize_8u_C1R({10, 10}, {NAN, 1}, &specSize, &bufferSize), StatusBadArgument);
  EXPECT_EQ(rukiHoughProbLineGetSize_8u_C1R({10, 10}, {1, 0}, &specSize, &bufferSize), StatusBadArgument);
  // The angle step of 0 is bad here too, but the size is reported, so it is checked first.
  EXPECT_EQ(rukiHoughProbLineGetSize_8u_C1R({10, 0}, {1, 0}, &specSize, &bufferSize), StatusBadSize);
  EXPECT_EQ(rukiHoughProbLineGetSize_8u_C1R({10, 10}, {1, 1e-9f}, &specSize, &bufferSize), StatusSizeOverflow);
  ASSERT_EQ(rukiHoughProbLineGetSize_8u_C1R({10, 10}, {1, 0.1f}, &specSize, &bufferSize), StatusOk);
  // The sizes are 272 and 6148 bytes. In the second, 41 is 2 * (10 + 10) + 1, the number of
  // distances for a step of 1.
  EXPECT_EQ(specSize, 8 * 31 + 24);
  EXPECT_EQ(bufferSize, 900 + 4 * 41 * 32);
  EXPECT_EQ(rukiHoughProbLineInit_8u32f_C1R({10, 10}, {1, 0.1f}, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiHoughProbLineInit_8u32f_C1R({10, 10}, {1, 1e-9f}, 1, prob.Spec()), StatusSizeOverflow);
  Image<uint8_t> small(10, 10);
  small.Fill([](int, int, int) { return 1; });
  LineSegmentEntry out[2];
  Prob coarse({10, 10}, {1, 0.1f});
  EXPECT_EQ(rukiHoughProbLine_8u32f_C1R(small.data(), small.step(), {10, 10}, 0, 0, 0, out, 2, &count,
                                        coarse.buffer->bytes(), coarse.Spec()),
            StatusBadArgument);
  EXPECT_EQ(rukiHoughProbLine_8u32f_C1R(small.data(), small.step(), {10, 10}, 1, -1, 0, out, 2, &count,
                                        coarse.buffer->bytes(), coarse.Spec()),
            StatusBadArgument);
  // A distance step that leaves no cell is refused, nothing written.
  ASSERT_EQ(rukiHoughProbLineInit_8u32f_C1R({10, 10}, {50, 0.1f}, 1, coarse.Spec()), StatusOk);
  count = 9;
  EXPECT_EQ(rukiHoughProbLine_8u32f_C1R(small.data(), small.step(), {10, 10}, 1, 0, 0, out, 2, &count,
                                        coarse.buffer->bytes(), coarse.Spec()),
            StatusBadArgument);
  EXPECT_EQ(count, 9);

  // What each member refuses: the size function and Init take every step above 0, and Init any threshold; only
  // the working function refuses a threshold below 1 and a dRho above 2 (w + h) + 1 = 41. A call that passes finds
  // more than the two segments allowed in the lit square.
  const struct {
    PolarLineEntry delta;
    int initThreshold, threshold;
    Status work;
  } members[] = {
      {{41, 0.1f}, 1, 1, StatusOutputTruncated},   {{std::nextafter(41.0f, 50.0f), 0.1f}, 1, 1, StatusBadArgument},
      {{INFINITY, 0.1f}, 1, 1, StatusBadArgument}, {{1, INFINITY}, 1, 1, StatusOutputTruncated},
      {{1, 0.1f}, 0, 1, StatusOutputTruncated},    {{1, 0.1f}, INT_MIN, 1, StatusOutputTruncated},
      {{1, 0.1f}, 1, 0, StatusBadArgument},        {{1, 0.1f}, 1, INT_MIN, StatusBadArgument},
  };
  for (const auto& m : members) {
    SCOPED_TRACE(testing::Message() << m.delta.rho << " " << m.delta.theta << " " << m.initThreshold << " "
                                    << m.threshold);
    ASSERT_EQ(rukiHoughProbLineGetSize_8u_C1R({10, 10}, m.delta, &specSize, &bufferSize), StatusOk);
    // The blocks are allocated anew for each case from the sizes reported for its own steps.
    Block spec{size_t(specSize)}, work{size_t(bufferSize)};
    auto* table = reinterpret_cast<HoughProbLineTable*>(spec.data());
    ASSERT_EQ(rukiHoughProbLineInit_8u32f_C1R({10, 10}, m.delta, m.initThreshold, table), StatusOk);
    count = 9;
    EXPECT_EQ(rukiHoughProbLine_8u32f_C1R(small.data(), small.step(), {10, 10}, m.threshold, 0, 0, out, 2, &count,
                                          work.bytes(), table),
              m.work);
    // Only a refused call must keep the 9; a truncated one does store a count.
    if (m.work != StatusOutputTruncated) {
      EXPECT_EQ(count, 9);
    }
  }
}

}  // namespace
