// Marker labelling against a raster-order breadth-first labelling.
#include <deque>
#include <limits>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Labels of the components in raster order of their first pixels; returns the count.
template <class M>
int Reference(const Image<M>& markers, bool eight, int minLabel, int maxLabel, Image<int64_t>& out) {
  const int w = markers.width(), h = markers.height();
  // -1 means not yet visited. It cannot be mistaken for a label, since labels start at minLabel,
  // which the callers keep at 1 or more, nor for the background's 0.
  out.Fill([](int, int, int) { return -1; });
  int count = 0, label = minLabel;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (markers.at(x, y) == 0) {
        out.at(x, y) = 0;
        continue;
      }
      if (out.at(x, y) != -1) continue;
      std::deque<Point> queue{{x, y}};
      // A pixel is labelled when it is queued, not when it is taken out, so it cannot enter the
      // queue twice.
      out.at(x, y) = label;
      while (!queue.empty()) {
        const Point p = queue.front();
        queue.pop_front();
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            // Four-connectivity drops the diagonal offsets; marker values are not compared, so
            // touching markers of different values form one component.
            if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0)) continue;
            const int nx = p.x + dx, ny = p.y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || markers.at(nx, ny) == 0 || out.at(nx, ny) != -1) continue;
            out.at(nx, ny) = label;
            queue.push_back({nx, ny});
          }
      }
      ++count;
      // Labels start over after maxLabel while the count goes on: with labels 2 to 3, five
      // components get 2, 3, 2, 3, 2 and the count is 5. The largest maxLabel used is 2147483646,
      // so the increment stays within int.
      if (++label > maxLabel) label = minLabel;
    }
  return count;
}

// M is the marker type and L the label type. The call argument hides whether the function works in
// place: it must leave the labels in the second image and return the status.
template <class M, class L, class Call>
void CompareWithReference(int maxMarkerLabel, Call call, uint32_t seed) {
  Rng rng(seed);
  for (int trial = 0; trial < 80; ++trial) {
    const int w = rng.Int(1, 70), h = rng.Int(1, 12);
    const double density = rng.Real(0.1, 0.9);
    Image<M> markers(w, h, 1, rng.Int(0, 3) * int(sizeof(M)), sizeof(M) * rng.Int(0, 1));
    markers.Fill([&](int, int, int) { return rng.Chance(density) ? M(rng.Int(1, 255)) : M(0); });
    const bool eight = rng.Chance(0.5);
    const int minLabel = rng.Int(1, 5);
    // Almost a third of the trials allow only one to four labels, so that numbering has to start
    // over. When the range is a single label all components look alike and only the count tells
    // them apart.
    const int maxLabel = rng.Chance(0.3) ? minLabel + rng.Int(0, 3) : maxMarkerLabel;
    Image<int64_t> expected(w, h);
    const int count = Reference(markers, eight, minLabel, maxLabel, expected);
    int bytes = 0;
    // The 8u size query serves all three variants here, so its answer has to be enough for 16-bit
    // markers and 32-bit labels too.
    ASSERT_EQ(rukiLabelMarkersGetBufferSize_8u_C1R({w, h}, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 3)));
    // No component count is -1, so a call that leaves the number unwritten fails the comparison.
    int number = -1;
    Image<L> labels(w, h, 1, rng.Int(0, 2) * int(sizeof(L)));
    // Norm 0 selects eight neighbours and norm 1 selects four.
    ASSERT_EQ(call(markers, labels, minLabel, maxLabel, eight ? 0 : 1, &number, buffer.bytes()), StatusOk);
    EXPECT_EQ(number, count) << "trial " << trial;
    ASSERT_TRUE(rukt::SameImage(labels, expected)) << "trial " << trial << (eight ? " 8" : " 4") << "-connected";
  }
}

TEST(LabelMarkers, MatchesARasterOrderLabelling) {
  CompareWithReference<uint8_t, uint8_t>(
      254,
      [](Image<uint8_t>& m, Image<uint8_t>& l, int lo, int hi, int norm, int* n, uint8_t* b) {
        const Status s = rukiLabelMarkers_8u_C1IR(m.data(), m.step(), m.size(), lo, hi, norm, n, b);
        // The in-place variant overwrites its markers with labels, so they are copied out for the
        // shared comparison.
        l.Fill([&](int x, int y, int) { return m.at(x, y); });
        return s;
      },
      1);
  CompareWithReference<uint16_t, uint16_t>(
      65534,
      [](Image<uint16_t>& m, Image<uint16_t>& l, int lo, int hi, int norm, int* n, uint8_t* b) {
        const Status s = rukiLabelMarkers_16u_C1IR(m.data(), m.step(), m.size(), lo, hi, norm, n, b);
        l.Fill([&](int x, int y, int) { return m.at(x, y); });
        return s;
      },
      2);
  CompareWithReference<uint8_t, int32_t>(
      2147483646,
      [](Image<uint8_t>& m, Image<int32_t>& l, int lo, int hi, int norm, int* n, uint8_t* b) {
        // This variant has a separate destination, so the source must come back unchanged.
        const Image<uint8_t> before = m;
        const Status s =
            rukiLabelMarkers_8u32s_C1R(m.data(), m.step(), l.data(), l.step(), m.size(), lo, hi, norm, n, b);
        EXPECT_TRUE(rukt::SameImage(m, before)) << "the markers were written";
        return s;
      },
      3);
}

// Runs are found 16 bytes at a time: every width up to three blocks and one, markers at the type's ends and
// photo-like blobs, each call twice with different garbage in the buffer; whole frames in the long sweep.
template <class M, class L, class Call>
void CheckLabels(rukt::Rng& rng, int w, int h, int maxMarkerLabel, Call call) {
  Image<M> markers(w, h, 1, rng.Int(0, 3) * int(sizeof(M)));
  if (rng.Chance(0.5)) {
    const double density = rng.Real(0.05, 0.95);
    markers.Fill([&](int, int, int) {
      if (!rng.Chance(density)) return M(0);
      // Both ends matter to a vector test for nonzero: the maximum has all bits set and reads as
      // -1 when signed, while 1 in a 16-bit marker leaves the high byte zero.
      return rng.Chance(0.5) ? std::numeric_limits<M>::max() : M(1);
    });
  } else {
    Image<uint8_t> photo(w, h);
    photo.PhotoLike(rng);
    const int threshold = rng.Int(60, 190);
    // Thresholding gives connected blobs instead of scattered pixels, and random nonzero values
    // inside a blob must not split it.
    markers.Fill([&](int x, int y, int) { return photo.at(x, y) > threshold ? M(rng.Int(1, 255)) : M(0); });
  }
  const bool eight = rng.Chance(0.5);
  const int minLabel = rng.Int(1, 3), maxLabel = rng.Chance(0.3) ? minLabel + rng.Int(0, 5) : maxMarkerLabel;
  Image<int64_t> expected(w, h);
  const int count = Reference(markers, eight, minLabel, maxLabel, expected);
  int bytes = 0;
  ASSERT_EQ(rukiLabelMarkersGetBufferSize_8u_C1R({w, h}, &bytes), StatusOk);
  // Both rounds must match the same expected labels, so a result that depends on what the buffer
  // held before shows up.
  for (int garbage = 1; garbage <= 2; ++garbage) {
    // Each round needs a fresh copy because the in-place variants destroy their input.
    Image<M> work = markers;
    Image<L> labels(w, h, 1, rng.Int(0, 2) * int(sizeof(L)));
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 3)));
    rukt::FillGarbage(buffer.data(), buffer.size(), garbage);
    int number = -1;
    ASSERT_EQ(call(work, labels, minLabel, maxLabel, eight ? 0 : 1, &number, buffer.bytes()), StatusOk);
    ASSERT_EQ(number, count) << w << "x" << h << " garbage " << garbage;
    ASSERT_TRUE(rukt::SameImage(labels, expected)) << w << "x" << h << " garbage " << garbage;
  }
}

template <class M, class L, class Call>
void SweepLabels(int maxMarkerLabel, Call call, uint32_t seed) {
  rukt::Rng rng(seed);
  for (int w : rukt::EveryWidthUpTo(16))
    for (int h : {1, 2, 3, 8}) {
      CheckLabels<M, L>(rng, w, h, maxMarkerLabel, call);
      // A failed ASSERT returns only from CheckLabels, so the sweep has to look for it and stop by
      // itself.
      if (::testing::Test::HasFatalFailure()) return;
    }
  if (!rukt::FullSweep()) return;
  for (const RoiSize frame : rukt::kWholeFrames) {
    CheckLabels<M, L>(rng, frame.width, frame.height, maxMarkerLabel, call);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(LabelMarkers, RunScansMatchTheReferenceAtEveryWidth) {
  SweepLabels<uint8_t, uint8_t>(
      254,
      [](Image<uint8_t>& m, Image<uint8_t>& l, int lo, int hi, int norm, int* n, uint8_t* b) {
        const Status s = rukiLabelMarkers_8u_C1IR(m.data(), m.step(), m.size(), lo, hi, norm, n, b);
        l.Fill([&](int x, int y, int) { return m.at(x, y); });
        return s;
      },
      11);
  SweepLabels<uint16_t, uint16_t>(
      65534,
      [](Image<uint16_t>& m, Image<uint16_t>& l, int lo, int hi, int norm, int* n, uint8_t* b) {
        const Status s = rukiLabelMarkers_16u_C1IR(m.data(), m.step(), m.size(), lo, hi, norm, n, b);
        l.Fill([&](int x, int y, int) { return m.at(x, y); });
        return s;
      },
      12);
  SweepLabels<uint8_t, int32_t>(
      2147483646,
      [](Image<uint8_t>& m, Image<int32_t>& l, int lo, int hi, int norm, int* n, uint8_t* b) {
        return rukiLabelMarkers_8u32s_C1R(m.data(), m.step(), l.data(), l.step(), m.size(), lo, hi, norm, n, b);
      },
      13);
}

TEST(LabelMarkers, LabelsEveryComponentOfACheckerboardInTheReportedBuffer) {
  // A checkerboard has the most runs a row can hold; two rows leave the least room beside the forest.
  for (int h : {1, 2, 3, 9})
    for (int w : {1, 2, 3, 4, 5, 31, 32}) {
      Image<uint8_t> markers(w, h);
      markers.Fill([](int x, int y, int) { return (x + y) % 2 == 0 ? 255 : 0; });
      int bytes = 0;
      ASSERT_EQ(rukiLabelMarkersGetBufferSize_8u32s_C1R({w, h}, &bytes), StatusOk);
      // The block gets just the reported byte count, so the size query is tested along with the
      // labelling.
      rukt::Block buffer(size_t(bytes), 1);
      Image<int32_t> labels(w, h);
      int number = 0;
      ASSERT_EQ(rukiLabelMarkers_8u32s_C1R(markers.data(), markers.step(), labels.data(), labels.step(), {w, h}, 1,
                                           2147483646, 1, &number, buffer.bytes()),
                StatusOk);
      // With four neighbours no two markers touch, so each is its own component: 3x3 gives (9 + 1)
      // / 2 = 5.
      EXPECT_EQ(number, (w * h + 1) / 2) << w << "x" << h;
      const int x = (h - 1) % 2;  // the first marker of the last row follows all those of the rows before
      if (x < w) {
        // Rows above hold (w * (h - 1) + 1) / 2 markers and labels start at 1. At 3x3 that is 3
        // markers, so the last row starts with label 4. With w 1 and an even h the last row has no
        // marker and the check is skipped.
        EXPECT_EQ(labels.at(x, h - 1), ((w * (h - 1) + 1) / 2) + 1) << w << "x" << h;
      }
      ASSERT_EQ(rukiLabelMarkers_8u32s_C1R(markers.data(), markers.step(), labels.data(), labels.step(), {w, h}, 1,
                                           2147483646, 0, &number, buffer.bytes()),
                StatusOk);
      // With eight neighbours the diagonals join all markers into one component, unless there is a
      // single row or column, where they stay apart: 1x9 gives 5.
      EXPECT_EQ(number, w == 1 ? (h + 1) / 2 : h == 1 ? (w + 1) / 2 : 1) << w << "x" << h;
    }
}

TEST(LabelMarkers, ReportsTheFirstBadArgument) {
  uint16_t pixels[8] = {};
  uint8_t buffer[128];
  int number = 7;
  // Several cases carry a second fault that must lose to the first. The short step also has
  // minLabel 0 and norm 9, yet the step is reported, so sizes come before steps and steps before
  // labels and norm.
  const struct {
    const char* what;
    int step;
    RoiSize size;
    int minLabel, maxLabel, norm;
    Status expected;
  } cases[] = {
      {"size before step", 0, {0, 1}, 1, 2, 1, StatusBadSize},
      {"short step", 6, {4, 1}, 0, 2, 9, StatusBadStep},
      {"odd step", 9, {4, 1}, 0, 2, 9, StatusStepNotMultiple},
      {"minLabel 0", 8, {4, 1}, 0, 2, 9, StatusBadArgument},
      {"maxLabel at the marker value", 8, {4, 1}, 1, 65535, 1, StatusBadArgument},
      {"inverted labels", 8, {4, 1}, 3, 2, 1, StatusBadArgument},
      {"norm 2", 8, {4, 1}, 1, 2, 2, StatusBadArgument},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiLabelMarkers_16u_C1IR(pixels, c.step, c.size, c.minLabel, c.maxLabel, c.norm, &number, buffer),
              c.expected)
        << c.what;
  // Rejected calls leave the caller's count alone.
  EXPECT_EQ(number, 7);
  EXPECT_EQ(rukiLabelMarkers_16u_C1IR(pixels, 8, {4, 1}, 1, 2, 1, nullptr, buffer), StatusNullPointer);
  uint8_t bytes[8] = {};
  int32_t labels[8];
  // The largest value of the label type is refused: 255 here, 65535 in the table above and
  // 2147483647 below.
  EXPECT_EQ(rukiLabelMarkers_8u_C1IR(bytes, 8, {4, 1}, 1, 255, 1, &number, buffer), StatusBadArgument);
  // Four int32 labels need 16 bytes, so 15 is too short, while 18 is long enough but not a
  // multiple of 4.
  EXPECT_EQ(rukiLabelMarkers_8u32s_C1R(bytes, 4, labels, 15, {4, 1}, 1, 2, 1, &number, buffer), StatusBadStep);
  EXPECT_EQ(rukiLabelMarkers_8u32s_C1R(bytes, 4, labels, 18, {4, 1}, 1, 2, 1, &number, buffer), StatusStepNotMultiple);
  EXPECT_EQ(rukiLabelMarkers_8u32s_C1R(bytes, 4, labels, 16, {4, 1}, 1, 2147483647, 1, &number, buffer),
            StatusBadArgument);
  EXPECT_EQ(number, 7);
}

}  // namespace
