#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include "support/bench.h"

using namespace rukb;

namespace {

std::vector<uint8_t> Buffer(int bytes) { return std::vector<uint8_t>(size_t(bytes)); }

template <class T>
void Restore(Frame<T>& to, const Frame<T>& from) {
  std::memcpy(to.storage.data(), from.storage.data(), from.storage.size());
}

// The first of a row of seeds whose region covers a share of the frame near `share`.
template <class Fill>
Point SeedCovering(double share, Fill fill) {
  Point best{0, 0};
  double bestGap = 2;
  for (int i = 0; i < 64; ++i) {
    const Point seed{(i * 367) % kWidth, (i * 211) % kHeight};
    const double gap = std::abs(fill(seed) / (double(kWidth) * kHeight) - share);
    if (gap < bestGap) bestGap = gap, best = seed;
    if (gap < 0.05) break;
  }
  return best;
}

Frame<uint8_t> Seeds(int count, int maxLabel) {
  Frame<uint8_t> markers;
  std::memset(markers.storage.data(), 0, markers.storage.size());
  std::mt19937 rng(5);
  for (int i = 0; i < count; ++i) markers.at(int(rng() % kWidth), int(rng() % kHeight)) = uint8_t(1 + i % maxLabel);
  return markers;
}

}  // namespace

RUKCV_WORKLOAD(FloodFill_4Con_8u_C1IR, 8) {
  // The left half one value with a grid of holes, the right half the scene.
  Frame<uint8_t> input = Scene8u();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth / 2; ++x) input.at(x, y) = (x % 32 < 8 && y % 32 < 8) ? 9 : 5;
  Frame<uint8_t> image = input;
  int bytes = 0;
  rukiFloodFillGetSize(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  FloodFillRegion region;
  for (auto _ : state) {
    Restore(image, input);
    rukiFloodFill_4Con_8u_C1IR(image.data(), image.step, kFrame, {20, 20}, 200, &region, buffer.data());
  }
}

RUKCV_WORKLOAD(FloodFill_Range8Con_8u_C3IR, 40) {
  Frame<uint8_t> input = Scene8u(3), image = input;
  int bytes = 0;
  rukiFloodFillGetSize(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  FloodFillRegion region;
  const uint8_t value[3] = {0, 255, 0}, delta[3] = {50, 50, 50};
  const Point seed = SeedCovering(0.6, [&](Point s) {
    Restore(image, input);
    rukiFloodFill_Range8Con_8u_C3IR(image.data(), image.step, kFrame, s, value, delta, delta, &region, buffer.data());
    return region.area;
  });
  for (auto _ : state) {
    Restore(image, input);
    rukiFloodFill_Range8Con_8u_C3IR(image.data(), image.step, kFrame, seed, value, delta, delta, &region,
                                    buffer.data());
  }
}

RUKCV_WORKLOAD(FloodFill_Grad4Con_8u_C1IR, 10) {
  // The scene's noise stops a fill of +-2 within a few pixels; lightly smoothed, its surfaces carry one.
  Frame<uint8_t> scene = Scene8u(), input;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int sum = 0;
      for (int dy = -2; dy <= 2; dy += 2)
        for (int dx = -2; dx <= 2; dx += 2)
          sum += scene.at(std::clamp(x + dx, 0, kWidth - 1), std::clamp(y + dy, 0, kHeight - 1));
      input.at(x, y) = uint8_t(sum / 9);
    }
  Frame<uint8_t> image = input;
  int bytes = 0;
  rukiFloodFillGetSize_Grad(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  FloodFillRegion region;
  const Point seed = SeedCovering(0.3, [&](Point s) {
    Restore(image, input);
    rukiFloodFill_Grad4Con_8u_C1IR(image.data(), image.step, kFrame, s, 0, 2, 2, &region, buffer.data());
    return region.area;
  });
  for (auto _ : state) {
    Restore(image, input);
    rukiFloodFill_Grad4Con_8u_C1IR(image.data(), image.step, kFrame, seed, 0, 2, 2, &region, buffer.data());
  }
}

RUKCV_WORKLOAD(LabelMarkers_8u32s, 35) {
  // About 2,000 discs of radius 3 to 12.
  Frame<uint8_t> markers;
  std::memset(markers.storage.data(), 0, markers.storage.size());
  std::mt19937 rng(3);
  for (int i = 0; i < 2000; ++i) {
    const int cx = int(rng() % kWidth), cy = int(rng() % kHeight), r = 3 + int(rng() % 10);
    for (int y = std::max(0, cy - r); y <= std::min(kHeight - 1, cy + r); ++y)
      for (int x = std::max(0, cx - r); x <= std::min(kWidth - 1, cx + r); ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) markers.at(x, y) = 1;
  }
  Frame<int32_t> labels;
  int bytes = 0, number = 0;
  rukiLabelMarkersGetBufferSize_8u32s_C1R(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  for (auto _ : state)
    rukiLabelMarkers_8u32s_C1R(markers.data(), markers.step, labels.data(), labels.step, kFrame, 1, 2147483646, 0,
                               &number, buffer.data());
}

RUKCV_WORKLOAD(MarkSpeckles_16s, 120) {
  // Disparities in sixteenths of a pixel: smooth surfaces from the scene, 4% outliers and 2% invalid pixels.
  Frame<uint8_t> scene = Scene8u();
  Frame<int16_t> input, image;
  std::mt19937 rng(11);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t r = rng() % 100;
      input.at(x, y) = r < 2 ? int16_t(0) : r < 6 ? int16_t(rng() % 1024) : int16_t((scene.at(x, y) >> 2) * 16 + 16);
    }
  int bytes = 0;
  rukiMarkSpecklesGetBufferSize(kFrame, ElementType16s, 1, &bytes);
  auto buffer = Buffer(bytes);
  for (auto _ : state) {
    Restore(image, input);
    rukiMarkSpeckles_16s_C1IR(image.data(), image.step, kFrame, 0, 100, 32, 1, buffer.data());
  }
}

RUKCV_WORKLOAD(SegmentGradient_8u_C3IR, 1700) {
  Frame<uint8_t> src = Scene8u(3), input = Seeds(200, 200), markers = input;
  int bytes = 0;
  rukiSegmentGradientGetBufferSize_8u_C3R(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  for (auto _ : state) {
    Restore(markers, input);
    rukiSegmentGradient_8u_C3IR(src.data(), src.step, markers.data(), markers.step, kFrame, 0, 128, buffer.data());
  }
}

RUKCV_WORKLOAD(SegmentWatershed_Flooding, 1000) {
  Frame<uint8_t> src = Scene8u(), input = Seeds(200, 200), markers = input;
  int bytes = 0;
  rukiSegmentWatershedGetBufferSize_8u_C1R(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  for (auto _ : state) {
    Restore(markers, input);
    rukiSegmentWatershed_8u_C1IR(src.data(), src.step, markers.data(), markers.step, kFrame, 1, 1 | 64, buffer.data());
  }
}

RUKCV_WORKLOAD(SegmentWatershed_Sweeps, 2500) {
  Frame<uint8_t> src = Scene8u(), input = Seeds(200, 200), markers = input;
  int bytes = 0;
  rukiSegmentWatershedGetBufferSize_8u_C1R(kFrame, &bytes);
  auto buffer = Buffer(bytes);
  for (auto _ : state) {
    Restore(markers, input);
    rukiSegmentWatershed_8u_C1IR(src.data(), src.step, markers.data(), markers.step, kFrame, 1, 2 | 64, buffer.data());
  }
}
