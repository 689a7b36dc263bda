/*
 * Tracks points between synthetic image pyramids with the pyramidal Lucas-Kanade functions for
 * 8-bit, 16-bit and float pixels. FlowApi picks the functions for a pixel type, and TestPyramid
 * draws a scene, reduces it level by level and enters the images in a descriptor. The tests ask
 * for the state size, initialise the state and then track, with next holding the starting
 * estimates on entry and the results on return. They cover known shifts, agreement between pixel
 * types, lost points and refused arguments.
 */
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "support/rukcv_test.h"

namespace {

// A smooth textured scene, shifted by (sx, sy).
double Scene(double x, double y) {
  // The values stay within 128 - 90 = 38 and 128 + 90 = 218, so they fit 8 bits, and at the scale
  // of 200 used for 16 bits they reach at most 43600.
  return 128 + 60 * std::sin(x * 0.21 + 0.3 * std::cos(y * 0.17)) * std::cos(y * 0.19) + 30 * std::sin((x + y) * 0.11);
}

// Maps a pixel type to its C functions so that the tests can be written once as templates. The
// specialisations must keep the same member signatures; a pixel type without one does not compile.
template <class T>
struct FlowApi;
template <>
struct FlowApi<uint8_t> {
  static constexpr int kType = ElementType8u;
  static Status Init(void** s, RoiSize r, int w, void* b) { return rukiOpticalFlowPyrLKInit_8u_C1R(s, r, w, 0, b); }
  template <class... A>
  static Status Track(A... a) {
    return rukiOpticalFlowPyrLK_8u_C1R(a...);
  }
  static Status Down(const uint8_t* s, int ss, RoiSize sr, uint8_t* d, int ds, RoiSize dr, void* st) {
    return rukiPyramidLayerDown_8u_C1R(s, ss, sr, d, ds, dr, st);
  }
  static Status DownSize(RoiSize r, int* s, int* b) { return rukiPyramidLayerDownGetSize_8u_C1R(r, 2, 5, s, b); }
  static Status DownInit(void** st, RoiSize r, void* b, void* ib) {
    // The integer members take their kernel as int16_t and the float member takes it as float,
    // with the same weights. The length of 5 and the rate of 2 must match those passed in
    // DownSize.
    const int16_t k[5] = {1, 4, 6, 4, 1};
    return rukiPyramidLayerDownInit_8u_C1R(st, r, 2, k, 5, 2, b, ib);
  }
};
template <>
struct FlowApi<uint16_t> {
  static constexpr int kType = ElementType16u;
  static Status Init(void** s, RoiSize r, int w, void* b) { return rukiOpticalFlowPyrLKInit_16u_C1R(s, r, w, 0, b); }
  template <class... A>
  static Status Track(A... a) {
    return rukiOpticalFlowPyrLK_16u_C1R(a...);
  }
  static Status Down(const uint16_t* s, int ss, RoiSize sr, uint16_t* d, int ds, RoiSize dr, void* st) {
    return rukiPyramidLayerDown_16u_C1R(s, ss, sr, d, ds, dr, st);
  }
  static Status DownSize(RoiSize r, int* s, int* b) { return rukiPyramidLayerDownGetSize_16u_C1R(r, 2, 5, s, b); }
  static Status DownInit(void** st, RoiSize r, void* b, void* ib) {
    const int16_t k[5] = {1, 4, 6, 4, 1};
    return rukiPyramidLayerDownInit_16u_C1R(st, r, 2, k, 5, 2, b, ib);
  }
};
template <>
struct FlowApi<float> {
  static constexpr int kType = ElementType32f;
  static Status Init(void** s, RoiSize r, int w, void* b) { return rukiOpticalFlowPyrLKInit_32f_C1R(s, r, w, 0, b); }
  template <class... A>
  static Status Track(A... a) {
    return rukiOpticalFlowPyrLK_32f_C1R(a...);
  }
  static Status Down(const float* s, int ss, RoiSize sr, float* d, int ds, RoiSize dr, void* st) {
    return rukiPyramidLayerDown_32f_C1R(s, ss, sr, d, ds, dr, st);
  }
  static Status DownSize(RoiSize r, int* s, int* b) { return rukiPyramidLayerDownGetSize_32f_C1R(r, 2, 5, s, b); }
  static Status DownInit(void** st, RoiSize r, void* b, void* ib) {
    const float k[5] = {1, 4, 6, 4, 1};
    return rukiPyramidLayerDownInit_32f_C1R(st, r, 2, k, 5, 2, b, ib);
  }
};

// A pyramid of `levels` levels above level 0, built by layer down.
template <class T>
struct TestPyramid {
  std::vector<std::vector<T>> images;
  std::vector<uint8_t> descriptor, scratch;
  PyramidDescriptor* pyr = nullptr;

  TestPyramid(RoiSize roi, int levels, double sx, double sy, double scale) {
    int size = 0, buf = 0;
    EXPECT_EQ(rukiPyramidGetSize(&size, &buf, levels, roi, 2), StatusOk);
    // One extra byte lets the descriptor start at offset 1, so the tracker also has to cope with a
    // descriptor at an unaligned address.
    descriptor.resize(size_t(size) + 1);
    scratch.resize(size_t(buf));
    EXPECT_EQ(rukiPyramidInit(&pyr, levels, roi, 2, descriptor.data() + 1, scratch.data()), StatusOk);
    PyramidDescriptor d;
    // Only the header is copied. The table pointers in d still lead into the descriptor block, so
    // the writes to d.imageTable and d.stepTable below are seen through pyr.
    std::memcpy(&d, pyr, sizeof d);
    images.resize(size_t(d.levelCount) + 1);
    int st = 0, b = 0;
    FlowApi<T>::DownSize(roi, &st, &b);
    std::vector<uint8_t> state(size_t(st) + 16);
    uint8_t initBuf[4];
    void* down = nullptr;
    // One state, made for the largest source, serves the reduction of each level.
    FlowApi<T>::DownInit(&down, roi, state.data(), initBuf);
    for (int L = 0; L <= d.levelCount; ++L) {
      const RoiSize s = d.sizeTable[L];
      images[size_t(L)].resize(size_t(s.width) * s.height);
      d.imageTable[L] = images[size_t(L)].data();
      d.stepTable[L] = s.width * int(sizeof(T));
      if (L == 0) {
        // Subtracting the shift from the coordinates moves the picture by +sx and +sy, so a point
        // at prev is expected at prev + (sx, sy). The cast to T drops the fraction for integer
        // pixels.
        for (int y = 0; y < s.height; ++y)
          for (int x = 0; x < s.width; ++x) images[0][size_t(y) * s.width + x] = T(Scene(x - sx, y - sy) * scale);
      } else {
        const RoiSize below = d.sizeTable[L - 1];
        EXPECT_EQ(FlowApi<T>::Down(images[size_t(L - 1)].data(), below.width * int(sizeof(T)), below,
                                   images[size_t(L)].data(), s.width * int(sizeof(T)), s, down),
                  StatusOk);
      }
    }
  }
};

template <class T>
void TracksAShift(double scale) {
  const RoiSize roi{96, 80};
  const double sx = 1.75, sy = -1.25;
  TestPyramid<T> a(roi, 2, 0, 0, scale), b(roi, 2, sx, sy, scale);
  int size = 0;
  ASSERT_EQ(rukiOpticalFlowPyrLKGetSize(9, roi, FlowApi<T>::kType, 0, &size), StatusOk);
  // The region given to Init may be smaller or larger than the images; the expected results are
  // the same for each.
  for (const RoiSize region : {roi, RoiSize{1, 1}, RoiSize{200, 200}}) {  // phases A and B, B only, A only
    int regionSize = 0;
    ASSERT_EQ(rukiOpticalFlowPyrLKGetSize(9, region, FlowApi<T>::kType, 0, &regionSize), StatusOk);
    rukt::Block state(static_cast<size_t>(regionSize), 5);
    void* st = nullptr;
    ASSERT_EQ(FlowApi<T>::Init(&st, region, 9, state.data()), StatusOk);
    std::vector<PointF> prev, next;
    // A grid of 25 points, at least 19 pixels from the borders, so a window of 9, reaching 4
    // pixels each way, stays inside level 0 even after the shift.
    for (int y = 20; y <= 60; y += 10)
      for (int x = 20; x <= 76; x += 14) prev.push_back({float(x), float(y)});
    next = prev;
    // The values 99 and -1 are not accepted below, so a point that the tracker skipped would show
    // up.
    std::vector<int8_t> status(prev.size(), 99);
    std::vector<float> error(prev.size(), -1);
    ASSERT_EQ(FlowApi<T>::Track(a.pyr, b.pyr, prev.data(), next.data(), status.data(), error.data(), int(prev.size()),
                                9, 2, 30, 0.01f, st),
              StatusOk);
    for (size_t i = 0; i < prev.size(); ++i) {
      EXPECT_EQ(status[i], 0) << i << " region " << region.width;
      EXPECT_NEAR(next[i].x, prev[i].x + sx, 0.15) << i << " region " << region.width;
      EXPECT_NEAR(next[i].y, prev[i].y + sy, 0.15) << i;
      EXPECT_GE(error[i], 0);
      EXPECT_LT(error[i], 4 * scale);
    }
    // Identical pyramids: every point stays, with no error.
    next = prev;
    ASSERT_EQ(FlowApi<T>::Track(a.pyr, a.pyr, prev.data(), next.data(), status.data(), error.data(), int(prev.size()),
                                9, 2, 30, 0.01f, st),
              StatusOk);
    for (size_t i = 0; i < prev.size(); ++i) {
      EXPECT_EQ(status[i], 0);
      EXPECT_NEAR(next[i].x, prev[i].x, 0.01);
      EXPECT_NEAR(next[i].y, prev[i].y, 0.01);
      EXPECT_EQ(error[i], 0);
    }
  }
}

TEST(OpticalFlowPyrLK, TracksAShiftInEveryMember) {
  TracksAShift<uint8_t>(1);
  TracksAShift<uint16_t>(200);
  TracksAShift<float>(1);
}

struct Tracked {
  std::vector<int8_t> status;
  std::vector<PointF> next;
};

// Runs the same shift as TracksAShift for one window size and returns the results without judging
// them. The state is filled with a chosen garbage pattern before Init, so two runs with different
// patterns reveal any read of memory that was not set.
template <class T>
Tracked TrackShift(int win, double scale, const std::vector<PointF>& prev, int garbage) {
  const RoiSize roi{96, 80};
  TestPyramid<T> a(roi, 2, 0, 0, scale), b(roi, 2, 1.75, -1.25, scale);
  int size = 0;
  EXPECT_EQ(rukiOpticalFlowPyrLKGetSize(win, roi, FlowApi<T>::kType, 0, &size), StatusOk);
  rukt::Block state(static_cast<size_t>(size), 5);
  rukt::FillGarbage(state.data(), state.size(), garbage);
  void* st = nullptr;
  EXPECT_EQ(FlowApi<T>::Init(&st, roi, win, state.data()), StatusOk);
  // The starting estimates are the previous positions, so the tracker has to find the whole shift
  // by itself.
  Tracked t{std::vector<int8_t>(prev.size(), 99), prev};
  std::vector<float> error(prev.size(), -1);
  EXPECT_EQ(FlowApi<T>::Track(a.pyr, b.pyr, prev.data(), t.next.data(), t.status.data(), error.data(), int(prev.size()),
                              win, 2, 30, 0.01f, st),
            StatusOk);
  return t;
}

// The members differ only in their arithmetic, so they keep and lose the same points at every window size,
// including windows narrower than the 8u member's vectors; and each gives the same bits whatever its state held.
TEST(OpticalFlowPyrLK, MembersTrackTheSamePointsAtEveryWindow) {
  std::vector<PointF> prev;
  for (int y = 20; y <= 60; y += 10)
    for (int x = 20; x <= 76; x += 14) prev.push_back({float(x), float(y)});
  // At level 2, a point at 20 lies at 5, so a window of 17, which reaches 8 pixels each way,
  // crosses the border. Some points may therefore be lost, and statuses are compared between
  // members instead of being required to be 0.
  for (int win : {3, 4, 5, 7, 8, 9, 15, 17}) {
    const Tracked f = TrackShift<float>(win, 1, prev, 1);
    const Tracked u16 = TrackShift<uint16_t>(win, 200, prev, 1);
    const Tracked u8 = TrackShift<uint8_t>(win, 1, prev, 1);
    const Tracked again[] = {TrackShift<float>(win, 1, prev, 2), TrackShift<uint16_t>(win, 200, prev, 2),
                             TrackShift<uint8_t>(win, 1, prev, 2)};
    for (int m = 0; m < 3; ++m) {
      const Tracked& first = m == 0 ? f : m == 1 ? u16 : u8;
      EXPECT_EQ(again[m].status, first.status) << "member " << m << ", window " << win;
      // The positions of lost points are compared too, so they also have to be reproducible bit
      // for bit.
      EXPECT_EQ(std::memcmp(again[m].next.data(), first.next.data(), first.next.size() * sizeof(PointF)), 0)
          << "member " << m << ", window " << win;
    }
    int tracked = 0;
    for (size_t i = 0; i < prev.size(); ++i) {
      tracked += f.status[i] == 0;
      EXPECT_EQ(u16.status[i], f.status[i]) << "16u, window " << win << ", point " << i;
      EXPECT_EQ(u8.status[i], f.status[i]) << "8u, window " << win << ", point " << i;
      // A lost point has no meaningful position to compare. The wide tolerance of 0.3 allows for
      // the fractions that 8-bit pixels drop.
      if (f.status[i] != 0 || u8.status[i] != 0) continue;
      EXPECT_NEAR(u8.next[i].x, f.next[i].x, 0.3) << "window " << win << ", point " << i;
      EXPECT_NEAR(u8.next[i].y, f.next[i].y, 0.3) << "window " << win << ", point " << i;
    }
    // Without this, members that lost all the points would still agree with each other.
    EXPECT_GT(tracked, int(prev.size()) / 2) << "window " << win;
  }
}

// A lost point gets a nonzero status and an error of 0. The values seen here fit the level of the
// loss plus one: 3 when it happens at level 2, and 1 when only level 0 is used.
TEST(OpticalFlowPyrLK, LostPoints) {
  const RoiSize roi{64, 48};
  TestPyramid<float> a(roi, 2, 0, 0, 1);
  std::vector<float> flat(size_t(roi.width) * roi.height, 7.0f);
  int size = 0;
  ASSERT_EQ(rukiOpticalFlowPyrLKGetSize(7, roi, ElementType32f, 0, &size), StatusOk);
  rukt::Block state(static_cast<size_t>(size));
  void* st = nullptr;
  ASSERT_EQ(rukiOpticalFlowPyrLKInit_32f_C1R(&st, roi, 7, 0, state.data()), StatusOk);
  const PointF prev[4] = {{30, 20}, {-500, 20}, {30, 20}, {31, 21}};
  PointF next[4] = {{30, 20}, {-500, 20}, {NAN, NAN}, {1e30f, 21}};
  int8_t status[4];
  float error[4] = {-1, -1, -1, -1};
  ASSERT_EQ(rukiOpticalFlowPyrLK_32f_C1R(a.pyr, a.pyr, prev, next, status, error, 4, 7, 2, 20, 0.01f, st), StatusOk);
  EXPECT_EQ(status[0], 0);
  EXPECT_EQ(status[1], 3) << "windows outside the image at the top level";
  EXPECT_FLOAT_EQ(next[1].x, -500.0f);
  EXPECT_EQ(status[2], 3) << "a NaN estimate";
  EXPECT_EQ(status[3], 3) << "a far estimate";
  for (int i = 1; i < 4; ++i) EXPECT_EQ(error[i], 0);
  // A uniform image: the gradient matrix is singular; the estimate stays as it was.
  PyramidDescriptor d;
  std::memcpy(&d, a.pyr, sizeof d);
  std::vector<void*> saved(d.imageTable, d.imageTable + 3);
  // These writes go through the copied header into the tables of a.pyr. The flat image has the
  // size of level 0, so the smaller steps and sizes of the upper levels stay inside it.
  for (int L = 0; L <= 2; ++L) d.imageTable[L] = flat.data();
  PointF p2[1] = {{20, 20}}, n2[1] = {{21.5f, 19}};
  ASSERT_EQ(rukiOpticalFlowPyrLK_32f_C1R(a.pyr, a.pyr, p2, n2, status, error, 1, 7, 2, 20, 0.01f, st), StatusOk);
  EXPECT_EQ(status[0], 3);
  EXPECT_EQ(n2[0].x, 21.5f);
  EXPECT_EQ(error[0], 0);
  for (int L = 0; L <= 2; ++L) d.imageTable[L] = saved[size_t(L)];

  // An infinite pixel under the window makes the step NaN: the point is lost, its estimate kept.
  TestPyramid<float> hot(roi, 1, 0, 0, 1);
  // The pixel is changed after the levels were built, so level 1 stays finite. Tracking uses level
  // 0 only and meets the infinity at the centre of the window.
  hot.images[0][size_t(20) * roi.width + 30] = INFINITY;
  PointF p3[1] = {{30, 20}}, n3[1] = {{30.5f, 20}};
  ASSERT_EQ(rukiOpticalFlowPyrLK_32f_C1R(hot.pyr, hot.pyr, p3, n3, status, error, 1, 7, 0, 20, 0.01f, st), StatusOk);
  EXPECT_EQ(status[0], 1);
  EXPECT_EQ(n3[0].x, 30.5f);
  EXPECT_EQ(error[0], 0);

  // A faint image: the gradient matrix is regular, but its determinant lies below DBL_EPSILON.
  for (const double contrast : {1e-3, 1e-8}) {
    TestPyramid<float> faint(roi, 1, 0, 0, contrast);
    PointF p4[1] = {{30, 20}}, n4[1] = {{30.5f, 20}};
    ASSERT_EQ(rukiOpticalFlowPyrLK_32f_C1R(faint.pyr, faint.pyr, p4, n4, status, error, 1, 7, 0, 20, 0.01f, st),
              StatusOk);
    const bool lost = contrast < 1e-6;
    EXPECT_EQ(status[0], lost ? 1 : 0) << contrast;
    EXPECT_EQ(n4[0].x == 30.5f, lost) << contrast;
  }
}

TEST(OpticalFlowPyrLK, SizesAndRefusals) {
  int s = 0;
  // Callers allocate exactly what is reported, so a change to the layout of the state also changes
  // these byte counts.
  const struct {
    int win;
    RoiSize roi;
    int type;
    int expected;
  } sizes[] = {
      {21, {320, 240}, ElementType8u, 343678},  {21, {320, 240}, ElementType16u, 1027904},
      {21, {320, 240}, ElementType32f, 709404}, {1, {1, 1}, ElementType8u, 1002},
      {1, {1, 1}, ElementType16u, 2436},        {1, {1, 1}, ElementType32f, 2292},
  };
  for (const auto& c : sizes) {
    ASSERT_EQ(rukiOpticalFlowPyrLKGetSize(c.win, c.roi, c.type, 0, &s), StatusOk);
    EXPECT_EQ(s, c.expected);
  }
  // Unlike the tracking call, the size query judges the window and the type before the pointer;
  // these two calls have a null pointer as well.
  EXPECT_EQ(rukiOpticalFlowPyrLKGetSize(0, {1, 1}, ElementType8u, 0, nullptr), StatusBadSize);
  EXPECT_EQ(rukiOpticalFlowPyrLKGetSize(1, {1, 1}, ElementType16s, 0, nullptr), StatusBadElementType);
  EXPECT_EQ(rukiOpticalFlowPyrLKGetSize(1, {1, 1}, ElementType8u, 0, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiOpticalFlowPyrLKGetSize(21, {1 << 20, 1 << 12}, ElementType32f, 0, &s), StatusSizeOverflow);
  void* st = nullptr;
  EXPECT_EQ(rukiOpticalFlowPyrLKInit_8u_C1R(&st, {1, 0}, 1, 0, nullptr), StatusBadSize);
  EXPECT_EQ(rukiOpticalFlowPyrLKInit_8u_C1R(nullptr, {1, 1}, 1, 0, &s), StatusNullPointer);

  const RoiSize roi{32, 32};
  TestPyramid<uint8_t> a(roi, 2, 0, 0, 1);
  ASSERT_EQ(rukiOpticalFlowPyrLKGetSize(5, roi, ElementType8u, 0, &s), StatusOk);
  rukt::Block state(static_cast<size_t>(s));
  ASSERT_EQ(rukiOpticalFlowPyrLKInit_8u_C1R(&st, roi, 5, 0, state.data()), StatusOk);
  PointF prev[1] = {{10, 10}}, next[1] = {{10, 10}};
  int8_t status[1] = {9};
  float error[1] = {-1};
  // Varies one argument at a time against fixed pyramids and one state made for window 5.
  const auto track = [&](int n, int win, int maxLev, int maxIter, float threshold) {
    return rukiOpticalFlowPyrLK_8u_C1R(a.pyr, a.pyr, prev, next, status, error, n, win, maxLev, maxIter, threshold, st);
  };
  EXPECT_EQ(rukiOpticalFlowPyrLK_8u_C1R(a.pyr, nullptr, prev, next, status, error, 1, 5, 1, 1, 0, st),
            StatusNullPointer);
  EXPECT_EQ(track(0, 5, 1, 1, 0), StatusBadSize);
  EXPECT_EQ(track(1, 7, 1, 1, 0), StatusBadSize) << "not Init's window";
  EXPECT_EQ(track(1, 5, -1, 1, 0), StatusBadArgument);
  EXPECT_EQ(track(1, 5, 1, 0, 0), StatusBadArgument);
  EXPECT_EQ(track(1, 5, 1, 1, -0.5f), StatusBadArgument);
  EXPECT_EQ(track(1, 5, 1, 1, -FLT_MIN), StatusBadArgument);
  // The descriptor has levels 0 to 2, so 2 is the highest level that may be asked for.
  EXPECT_EQ(track(1, 5, 3, 1, 0), StatusBadArgument) << "above the levelCount";
  EXPECT_EQ(track(1, 5, 127, 1, 0), StatusBadArgument);
  EXPECT_EQ(status[0], 9) << "nothing written";
  // The threshold is refused only when it compares below 0, which neither -0.0 nor NaN does.
  EXPECT_EQ(track(1, 5, 1, 1, -0.0f), StatusOk);
  EXPECT_EQ(track(1, 5, 1, 1, NAN), StatusOk);
  int hinted = 0;
  ASSERT_EQ(rukiOpticalFlowPyrLKGetSize(5, roi, ElementType8u, INT32_MIN, &hinted), StatusOk);
  EXPECT_EQ(hinted, s) << "hint is ignored";
  PyramidDescriptor d;
  std::memcpy(&d, a.pyr, sizeof d);
  void* keep = d.imageTable[1];
  d.imageTable[1] = nullptr;
  // Only the levels from 0 to the requested one are checked, so the same null entry is refused
  // with level 1 and ignored with level 0.
  EXPECT_EQ(track(1, 5, 1, 1, 0), StatusNullPointer);
  EXPECT_EQ(track(1, 5, 0, 1, 0), StatusOk) << "level 1 is not visited";
  d.imageTable[1] = keep;
  // Level 1 is 16 bytes wide, so a step of 3 is too short. The entry is not restored, so later
  // calls that visit level 1 would be refused too.
  d.stepTable[1] = 3;
  EXPECT_EQ(track(1, 5, 2, 1, NAN), StatusBadStep);
}

}  // namespace
