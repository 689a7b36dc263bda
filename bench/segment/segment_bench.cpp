// Segmentation workloads on photographs. No photograph gives seed markers, so the watershed and gradient
// segmentation seed 200 generated points; labelling and speckles take their markers and disparities from a
// picture, and the plain fill a generated area beside one.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "support/bench.h"

using namespace rukb;

namespace {

std::vector<uint8_t> Buffer(int bytes) { return std::vector<uint8_t>(size_t(bytes)); }

// Copies the whole storage, including any padding at row ends. The length comes from the source,
// so both frames must have the same size and channel count.
template <class T>
void Restore(Frame<T>& to, const Frame<T>& from) {
  std::memcpy(to.storage.data(), from.storage.data(), from.storage.size());
}

// The first of a row of seeds whose region covers a share of the frame near `share`.
template <class Fill>
Point SeedCovering(double share, Fill fill) {
  Point best{0, 0};
  // A gap between two shares of the frame is at most 1, so starting at 2 makes the first candidate
  // replace the placeholder point.
  double bestGap = 2;
  for (int i = 0; i < 64; ++i) {
    // The steps scatter the candidates over the frame: i = 6 gives (282, 186) in 1920x1080. The
    // sequence is fixed, so the same picture gives the same seed on every run.
    const Point seed{(i * 367) % kWidth, (i * 211) % kHeight};
    const double gap = std::abs(fill(seed) / (double(kWidth) * kHeight) - share);
    if (gap < bestGap) bestGap = gap, best = seed;
    // Each candidate costs a full fill, so the search stops once one is within 0.05 of the share.
    // If none is, the closest of the 64 is returned.
    if (gap < 0.05) break;
  }
  return best;
}

// Labels run from 1 to maxLabel and then repeat, while 0 marks a pixel without a seed. maxLabel
// must fit in M: 200 does in 8 bits. If two seeds fall on one pixel, the later label stays, so
// fewer than count pixels may be marked.
template <class M>
Frame<M> Seeds(int count, int maxLabel) {
  Frame<M> markers;
  std::memset(markers.storage.data(), 0, markers.storage.size());
  std::mt19937 rng(5);
  for (int i = 0; i < count; ++i) markers.at(int(rng() % kWidth), int(rng() % kHeight)) = M(1 + i % maxLabel);
  return markers;
}

// Checks that garbage in the work buffer changes no output of an in-place call, then times it from its input.
template <class T, class Call>
void TimeInPlace(benchmark::State& state, std::vector<uint8_t>& buffer, Frame<T>& image, const Frame<T>& input,
                 Call call) {
  // The call overwrites its own input, so each run starts with a fresh copy; without it, later
  // runs would work on an already processed image. That copy is part of the measured time.
  const auto run = [&] {
    Restore(image, input);
    call();
  };
  if (!SameWithGarbage(state, {buffer}, {image}, run)) return;
  for (auto _ : state) run();
}

}  // namespace

RUKCV_WORKLOAD(FloodFill_4Con_8u_C1IR, 8) {
  // The left half one generated value with a grid of holes, the right half the photograph.
  Frame<uint8_t> input = Photo8u("rocket");
  // Holes of 8x8 pixels repeat every 32 pixels. In the 960x1080 half this makes 30 by 34 holes, or
  // 65280 pixels, and leaves 971520 pixels of value 5. The seed (20, 20) lies between holes,
  // because 20 % 32 is not below 8.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth / 2; ++x) input.at(x, y) = (x % 32 < 8 && y % 32 < 8) ? 9 : 5;
  Frame<uint8_t> image = input;
  int bytes = 0;
  rukiFloodFillGetSize(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  FloodFillRegion region;
  TimeInPlace(state, buffer, image, input, [&] {
    rukiFloodFill_4Con_8u_C1IR(image.data(), image.step, kFrame, {20, 20}, 200, &region, buffer.data());
  });
}

RUKCV_WORKLOAD(FloodFill_Range8Con_8u_C3IR, 40) {
  Frame<uint8_t> input = Photo8u("rocket", 3), image = input;
  int bytes = 0;
  rukiFloodFillGetSize(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  FloodFillRegion region;
  const uint8_t value[3] = {0, 255, 0}, delta[3] = {50, 50, 50};
  // The trial fills draw into image, so each restores it first, and the filled area comes back
  // through region. The last trial leaves image changed, which does no harm because TimeInPlace
  // restores it before every run.
  const Point seed = SeedCovering(0.6, [&](Point s) {
    Restore(image, input);
    rukiFloodFill_Range8Con_8u_C3IR(image.data(), image.step, kFrame, s, value, delta, delta, &region, buffer.data());
    return region.area;
  });
  TimeInPlace(state, buffer, image, input, [&] {
    rukiFloodFill_Range8Con_8u_C3IR(image.data(), image.step, kFrame, seed, value, delta, delta, &region,
                                    buffer.data());
  });
}

RUKCV_WORKLOAD(FloodFill_Grad4Con_8u_C1IR, 10) {
  Frame<uint8_t> input = Photo8u("rocket"), image = input;
  int bytes = 0;
  // The gradient fill has its own size query, so this buffer must not be sized with the one used
  // by the other two fills.
  rukiFloodFillGetSize_Grad(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  FloodFillRegion region;
  // The search must use the same new value and limits as the timed call below, or the area found
  // would not be the area measured.
  const Point seed = SeedCovering(0.3, [&](Point s) {
    Restore(image, input);
    rukiFloodFill_Grad4Con_8u_C1IR(image.data(), image.step, kFrame, s, 0, 2, 2, &region, buffer.data());
    return region.area;
  });
  TimeInPlace(state, buffer, image, input, [&] {
    rukiFloodFill_Grad4Con_8u_C1IR(image.data(), image.step, kFrame, seed, 0, 2, 2, &region, buffer.data());
  });
}

RUKCV_WORKLOAD(LabelMarkers_8u32s, 35) {
  // The bright spots of the deep field: some thousands of components.
  Frame<uint8_t> markers = Photo8u("hubble");
  // Turns the picture into 0 and 1 in place: a pixel of 60 becomes 0 and one of 61 becomes 1.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) markers.at(x, y) = markers.at(x, y) > 60 ? 1 : 0;
  Frame<int32_t> labels;
  int bytes = 0, number = 0;
  rukiLabelMarkersGetBufferSize_8u32s_C1R(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  // The labels go to a separate frame and the markers are only read, so nothing has to be restored
  // between runs and TimeInPlace is not needed.
  const auto call = [&] {
    rukiLabelMarkers_8u32s_C1R(markers.data(), markers.step, labels.data(), labels.step, kFrame, 1, 2147483646, 0,
                               &number, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {labels}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(MarkSpeckles_16s, 120) {
  // Disparities in sixteenths of a pixel: the photograph's surfaces, 4% outliers and 2% invalid pixels.
  Frame<uint8_t> photo = Photo8u("rocket");
  // Only input is filled below; image gets its contents from the restore at the start of each run.
  Frame<int16_t> input, image;
  std::mt19937 rng(11);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // One draw from 0 to 99 chooses the case: 0 and 1 are invalid, 2 to 5 are outliers with a
      // second draw, and the rest follow the picture. A grey value of 200 becomes 50 * 16 + 16 =
      // 816. The added 16 keeps surfaces off 0, and the largest value, 1024, fits in int16_t.
      const uint32_t r = rng() % 100;
      input.at(x, y) = r < 2 ? int16_t(0) : r < 6 ? int16_t(rng() % 1024) : int16_t((photo.at(x, y) >> 2) * 16 + 16);
    }
  int bytes = 0;
  rukiMarkSpecklesGetBufferSize(kFrame, ElementType16s, 1, &bytes);
  auto buffer = Buffer(bytes);
  TimeInPlace(state, buffer, image, input,
              [&] { rukiMarkSpeckles_16s_C1IR(image.data(), image.step, kFrame, 0, 100, 32, 1, buffer.data()); });
}

RUKCV_WORKLOAD(SegmentGradient_8u_C3IR, 1700) {
  // Only the one-channel markers are rewritten, so they are what gets restored and compared; the
  // colour picture is read only.
  Frame<uint8_t> src = Photo8u("rocket", 3), input = Seeds<uint8_t>(200, 200), markers = input;
  int bytes = 0;
  rukiSegmentGradientGetBufferSize_8u_C3R(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  TimeInPlace(state, buffer, markers, input, [&] {
    rukiSegmentGradient_8u_C3IR(src.data(), src.step, markers.data(), markers.step, kFrame, 0, 128, buffer.data());
  });
}

namespace {

// The watershed on the photograph from 200 seeds, with 8-bit or 16-bit markers.
template <class M>
void Watershed(benchmark::State& state, int norm, int flag) {
  Frame<uint8_t> src = Photo8u("rocket");
  // With 200 seeds and 200 labels each seed has a label of its own, and all of them fit even in
  // 8-bit markers.
  Frame<M> input = Seeds<M>(200, 200), markers = input;
  int bytes = 0;
  // The marker size selects the size query here and the segmentation call below. The two branches
  // must stay paired, since the buffer is sized for one variant.
  if constexpr (sizeof(M) == 1)
    rukiSegmentWatershedGetBufferSize_8u_C1R(kFrame, &bytes);
  else
    rukiSegmentWatershedGetBufferSize_8u16u_C1R(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  TimeInPlace(state, buffer, markers, input, [&] {
    if constexpr (sizeof(M) == 1)
      rukiSegmentWatershed_8u_C1IR(src.data(), src.step, markers.data(), markers.step, kFrame, norm, flag,
                                   buffer.data());
    else
      rukiSegmentWatershed_8u16u_C1IR(src.data(), src.step, markers.data(), markers.step, kFrame, norm, flag,
                                      buffer.data());
  });
}

}  // namespace

// The flag combines 1 for the flooding rows or 2 for the sweeps rows with either 64 or 128, so 1 |
// 64 passes 65. The other number is the norm, from 0 to 3.
RUKCV_WORKLOAD(SegmentWatershed_Flooding, 1000) { Watershed<uint8_t>(state, 1, 1 | 64); }
RUKCV_WORKLOAD(SegmentWatershed_Flooding_8u16u_Norm0, 1000) { Watershed<uint16_t>(state, 0, 1 | 128); }
RUKCV_WORKLOAD(SegmentWatershed_Sweeps, 2500) { Watershed<uint8_t>(state, 1, 2 | 64); }
RUKCV_WORKLOAD(SegmentWatershed_Sweeps_8u16u, 2500) { Watershed<uint16_t>(state, 1, 2 | 64); }
RUKCV_WORKLOAD(SegmentWatershed_Sweeps_Norm0, 2500) { Watershed<uint8_t>(state, 0, 2 | 128); }
RUKCV_WORKLOAD(SegmentWatershed_Sweeps_Norm2, 2500) { Watershed<uint8_t>(state, 2, 2 | 128); }
RUKCV_WORKLOAD(SegmentWatershed_Sweeps_Norm3, 2500) { Watershed<uint8_t>(state, 3, 2 | 64); }
