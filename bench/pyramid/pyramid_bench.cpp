/*
 * Times image pyramid layers, lens undistortion, a subpixel copy and pyramidal optical flow on
 * frames cut from a photograph or, for the camera map, on no picture at all. A workload asks the
 * library how much work memory it needs, allocates it, and wraps the measured call in a lambda.
 * Where there is a work buffer, that lambda first goes through SameWithGarbage, and a false result
 * ends the workload before its timed loop. Calls that need a prepared state run their Init only
 * inside the check, so the timed loop depends on the check having run first.
 */
#include <algorithm>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// The photograph of every pyramid workload: a launch pad against the sky, smooth areas with hard edges.
constexpr const char* kPhoto = "rocket";

// The pixel type picks the loader, and a type other than the two unsigned ones falls to the float
// loader, so T = double would not compile. The shift moves the picture on both axes at once.
template <class T>
Frame<T> Photo(int channels = 1, int width = kWidth, int height = kHeight, int shift = 0) {
  if constexpr (std::is_same_v<T, uint8_t>)
    return Photo8u(kPhoto, channels, width, height, shift);
  else if constexpr (std::is_same_v<T, uint16_t>)
    return Photo16u(kPhoto, channels, width, height, shift);
  else
    return Photo32f(kPhoto, channels, width, height, shift);
}

// The weights sum to 16 and are passed unscaled. The integer and float tables must stay equal for
// the types to do the same work.
const int16_t kBinomial16s[5] = {1, 4, 6, 4, 1};
const float kBinomial32f[5] = {1, 4, 6, 4, 1};

// Declared without a body, so a pixel type that has no DOWN_MEMBER line below fails at compile
// time.
template <class T>
struct DownMember;
// The suffix is pasted into the library function names, and the channel count picks the variant at
// run time: 1 takes C1R, and any other value takes C3R. Callers therefore pass only 1 or 3.
#define DOWN_MEMBER(T, Tap, kernel, sfx)                                                             \
  template <>                                                                                        \
  struct DownMember<T> {                                                                             \
    static Status GetSize(int ch, RoiSize r, float rate, int k, int* s, int* b) {                    \
      return ch == 1 ? rukiPyramidLayerDownGetSize_##sfx##_C1R(r, rate, k, s, b)                     \
                     : rukiPyramidLayerDownGetSize_##sfx##_C3R(r, rate, k, s, b);                    \
    }                                                                                                \
    static Status Init(int ch, void** st, RoiSize r, float rate, int k, void* buf, void* ib) {       \
      return ch == 1 ? rukiPyramidLayerDownInit_##sfx##_C1R(st, r, rate, kernel, k, 2, buf, ib)      \
                     : rukiPyramidLayerDownInit_##sfx##_C3R(st, r, rate, kernel, k, 2, buf, ib);     \
    }                                                                                                \
    static Status Down(int ch, const T* s, int ss, RoiSize sr, T* d, int ds, RoiSize dr, void* st) { \
      return ch == 1 ? rukiPyramidLayerDown_##sfx##_C1R(s, ss, sr, d, ds, dr, st)                    \
                     : rukiPyramidLayerDown_##sfx##_C3R(s, ss, sr, d, ds, dr, st);                   \
    }                                                                                                \
  };
// Both unsigned types share the int16_t weights; only float uses the float table.
DOWN_MEMBER(uint8_t, int16_t, kBinomial16s, 8u)
DOWN_MEMBER(uint16_t, int16_t, kBinomial16s, 16u)
DOWN_MEMBER(float, float, kBinomial32f, 32f)

// The next lower level of a photograph with the binomial kernel: the state's work buffers start zeroed and then
// full of garbage before timing, and give the same level.
template <class T>
void LayerDown(benchmark::State& state, int channels, float rate) {
  const Frame<T> src = Photo<T>(channels);
  RoiSize d{};
  // The library computes the size of the lower level from the rate, so dst follows a rate such as
  // 1.5 without rounding done here.
  rukiGetPyramidDownROI(kFrame, &d, rate);
  Frame<T> dst(d.width, d.height, channels);
  int size = 0, buf = 0;
  // The size holds only for this frame, rate and kernel length 5; Init below must be given the
  // same three values.
  DownMember<T>::GetSize(channels, kFrame, rate, 5, &size, &buf);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  uint8_t initBuf[4];
  // Stays null until Init runs inside the check, so down must not be called before it.
  void* st = nullptr;
  const auto down = [&] { DownMember<T>::Down(channels, src.row(0), src.step, kFrame, dst.data(), dst.step, d, st); };
  // Init belongs in the checked call because the check overwrites block, the memory Init prepares.
  // Running down alone after a refill would read a destroyed state.
  if (!SameWithGarbage(state, {block}, {dst}, [&] {
        DownMember<T>::Init(channels, &st, kFrame, rate, 5, block.data(), initBuf);
        down();
      }))
    return;
  // Reuses the state left by the last checked run, so the cost of Init is not part of the time.
  for (auto _ : state) down();
}

}  // namespace

// The listed row: 32f, one channel, rate 2 (double sums); the siblings of every type and channel count, and a
// bilinear rate.
RUKCV_WORKLOAD(PyramidLayerDown_32f_C1R, 20) { LayerDown<float>(state, 1, 2.0f); }
RUKCV_WORKLOAD(PyramidLayerDown_32f_C3R, 60) { LayerDown<float>(state, 3, 2.0f); }
RUKCV_WORKLOAD(PyramidLayerDown_16u_C1R, 10) { LayerDown<uint16_t>(state, 1, 2.0f); }
RUKCV_WORKLOAD(PyramidLayerDown_16u_C3R, 30) { LayerDown<uint16_t>(state, 3, 2.0f); }
RUKCV_WORKLOAD(PyramidLayerDown_8u_C1R, 5) { LayerDown<uint8_t>(state, 1, 2.0f); }
RUKCV_WORKLOAD(PyramidLayerDown_8u_C3R, 22) { LayerDown<uint8_t>(state, 3, 2.0f); }
RUKCV_WORKLOAD(PyramidLayerDown_32f_C1R_Rate1_5, 40) { LayerDown<float>(state, 1, 1.5f); }

namespace {

// Radial undistortion of a photograph with its column buffer, zeroed and then full of garbage before timing.
template <class T, class Call>
void Undistort(benchmark::State& state, int channels, Call member) {
  // Source and destination have the same size and channel count; member is the library function
  // for exactly this T and channel count, a pairing the workload lines below have to keep.
  const Frame<T> src = Photo<T>(channels);
  Frame<T> dst(kWidth, kHeight, channels);
  int size = 0;
  // One size query serves all types and channel counts, as it takes nothing but the frame size.
  rukiUndistortGetSize(kFrame, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    // The camera map workload passes the same six constants and two more. Change them in both
    // places to keep the two workloads on the same camera.
    member(src.row(0), src.step, dst.data(), dst.step, kFrame, 1400, 1380, 961.5f, 538.25f, -0.12f, 0.03f,
           buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

}  // namespace

// The listed row: 8u, three channels; the siblings of every type and channel count, and the camera map.
RUKCV_WORKLOAD(UndistortRadial_8u_C3R, 460) { Undistort<uint8_t>(state, 3, rukiUndistortRadial_8u_C3R); }
RUKCV_WORKLOAD(UndistortRadial_8u_C1R, 300) { Undistort<uint8_t>(state, 1, rukiUndistortRadial_8u_C1R); }
RUKCV_WORKLOAD(UndistortRadial_16u_C3R, 460) { Undistort<uint16_t>(state, 3, rukiUndistortRadial_16u_C3R); }
RUKCV_WORKLOAD(UndistortRadial_16u_C1R, 300) { Undistort<uint16_t>(state, 1, rukiUndistortRadial_16u_C1R); }
RUKCV_WORKLOAD(UndistortRadial_32f_C3R, 460) { Undistort<float>(state, 3, rukiUndistortRadial_32f_C3R); }
RUKCV_WORKLOAD(UndistortRadial_32f_C1R, 300) { Undistort<float>(state, 1, rukiUndistortRadial_32f_C1R); }

// One call fills both maps, so both are compared in the check. No picture is loaded, and the
// report prints "(no photograph)" for this row.
RUKCV_WORKLOAD(CreateMapCameraUndistort_32f, 90) {
  Frame<float> xMap, yMap;
  int size = 0;
  rukiUndistortGetSize(kFrame, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiCreateMapCameraUndistort_32f_C1R(xMap.data(), xMap.step, yMap.data(), yMap.step, kFrame, 1400, 1380, 961.5f,
                                         538.25f, -0.12f, 0.03f, 0.001f, -0.0005f, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {xMap, yMap}, call)) return;
  for (auto _ : state) call();
}

// The call takes no work buffer, so there is nothing to fill with garbage and the timed loop
// starts at once. The point has a fraction on both axes, and the target is smaller than the
// 1920x1080 source.
RUKCV_WORKLOAD(CopySubpixIntersect_8u_C1R, 10) {
  const Frame<uint8_t> src = Photo<uint8_t>();
  Frame<uint8_t> dst(1800, 1000);
  Point lo, hi;
  for (auto _ : state)
    rukiCopySubpixIntersect_8u_C1R(src.row(0), src.step, src.size(), dst.data(), dst.step, dst.size(), {960.3f, 540.7f},
                                   &lo, &hi);
}

RUKCV_WORKLOAD(PyramidLayerUp_8u_C1R, 6) {
  // A smaller request gives the top left 960x540 pixels of the tiled picture, not a reduced copy,
  // because the loader does not rescale.
  const Frame<uint8_t> src = Photo<uint8_t>(1, kWidth / 2, kHeight / 2);
  Frame<uint8_t> dst;
  int size = 0;
  // Size and Init both take the frame of the larger level, which is the destination here, not the
  // size of src.
  rukiPyramidLayerUpGetSize_8u_C1R(kFrame, 2.0f, 5, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  void* st = nullptr;
  const auto up = [&] {
    rukiPyramidLayerUp_8u_C1R(src.row(0), src.step, src.size(), dst.data(), dst.step, kFrame, st);
  };
  // As with layer down, the state is rebuilt after each refill of block, and the timed loop then
  // uses the last one built.
  if (!SameWithGarbage(state, {block}, {dst}, [&] {
        rukiPyramidLayerUpInit_8u_C1R(&st, kFrame, 2.0f, kBinomial16s, 5, 2, block.data());
        up();
      }))
    return;
  for (auto _ : state) up();
}

namespace {

// A 4-level pyramid of an 8u frame at rate 2, built by layer down.
struct Pyramid8u {
  // These vectors own the memory behind pyr and downState, so they must live as long as the
  // pyramid and must not be resized after construction. A copy of the object would still point
  // into the original's memory.
  std::vector<uint8_t> descriptor, scratch, down;
  std::vector<Frame<uint8_t>> levels;
  PyramidDescriptor* pyr = nullptr;
  void* downState = nullptr;

  explicit Pyramid8u(Frame<uint8_t> level0) {
    int size = 0, buf = 0;
    // The 3 is the highest level index, which gives the four levels 0 to 3. The loops below and
    // the Init call repeat it.
    rukiPyramidGetSize(&size, &buf, 3, kFrame, 2.0f);
    descriptor.resize(static_cast<size_t>(size));
    scratch.resize(static_cast<size_t>(buf));
    rukiPyramidInit(&pyr, 3, kFrame, 2.0f, descriptor.data(), scratch.data());
    rukiPyramidLayerDownGetSize_8u_C1R(kFrame, 2.0f, 5, &size, &buf);
    down.resize(static_cast<size_t>(size));
    uint8_t initBuf[4];
    rukiPyramidLayerDownInit_8u_C1R(&downState, kFrame, 2.0f, kBinomial16s, 5, 2, down.data(), initBuf);
    levels.push_back(std::move(level0));
    // Level sizes come from the table that rukiPyramidInit has filled, so this must follow that
    // call.
    for (int L = 1; L <= 3; ++L) levels.emplace_back(pyr->sizeTable[L].width, pyr->sizeTable[L].height);
    // Addresses are taken only once all four frames are in the vector, since adding a frame can
    // reallocate it and move the earlier ones.
    for (int L = 0; L <= 3; ++L) {
      pyr->imageTable[L] = levels[size_t(L)].data();
      pyr->stepTable[L] = levels[size_t(L)].step;
    }
  }
  // Levels are built in rising order because each reads the one before it. The single state,
  // prepared for the full frame, serves all three steps, and level 0 is only read.
  void Build() {
    for (int L = 1; L <= 3; ++L)
      rukiPyramidLayerDown_8u_C1R(levels[size_t(L - 1)].data(), levels[size_t(L - 1)].step,
                                  levels[size_t(L - 1)].size(), levels[size_t(L)].data(), levels[size_t(L)].step,
                                  levels[size_t(L)].size(), downState);
  }
};

}  // namespace

// Two frames of a panning camera, three pixels apart; a thousand points tracked over four levels.
RUKCV_WORKLOAD(OpticalFlowPyrLK_8u_C1R, 150) {
  // The shift of 3 applies to x and y: what the first frame shows at (103, 103) appears at (100,
  // 100) in the second.
  Pyramid8u first(Photo<uint8_t>()), second(Photo<uint8_t>(1, kWidth, kHeight, 3));
  first.Build();
  second.Build();
  int size = 0;
  rukiOpticalFlowPyrLKGetSize(21, kFrame, ElementType8u, 0, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  void* st = nullptr;
  std::vector<PointF> prev, next(1000);
  // A grid of 40 columns and 25 rows. Point 41 is column 1, row 1, at about (86.3, 80.1); the last
  // is at about (1845.7, 1002.4), inside the 1920x1080 frame.
  for (int i = 0; i < 1000; ++i) prev.push_back({float(40 + (i % 40) * 46.3), float(40 + (i / 40) * 40.1)});
  std::vector<int8_t> status(1000);
  std::vector<float> error(1000);
  const auto track = [&] {
    // Puts the starting points back, so a run never begins from the previous result. Both vectors
    // hold 1000 points, so next keeps the storage that the check compares.
    next = prev;
    rukiOpticalFlowPyrLK_8u_C1R(first.pyr, second.pyr, prev.data(), next.data(), status.data(), error.data(), 1000, 21,
                                3, 30, 0.01f, st);
  };
  if (!SameWithGarbage(state, {block}, {next, status, error}, [&] {
        rukiOpticalFlowPyrLKInit_8u_C1R(&st, kFrame, 21, 0, block.data());
        track();
      }))
    return;
  // The measured time covers six layer down calls, three for each frame, as well as the tracking.
  for (auto _ : state) {
    first.Build();
    second.Build();
    track();
  }
}
