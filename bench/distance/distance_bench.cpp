#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// The scene thresholded so that about two thirds of the pixels are not 0.
Frame<uint8_t> Binary() {
  Frame<uint8_t> frame = Scene8u();
  std::vector<int> histogram(256);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ++histogram[frame.at(x, y)];
  int threshold = 0;
  for (int seen = 0; threshold < 255 && seen + histogram[threshold] < kWidth * kHeight / 3; ++threshold)
    seen += histogram[threshold];
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame.at(x, y) = frame.at(x, y) <= threshold ? 0 : 255;
  return frame;
}

}  // namespace

RUKCV_WORKLOAD(DistanceTransform_3x3_8u_C1R, 30) {
  Frame<uint8_t> src = Binary(), dst;
  const int32_t weights[2] = {1, 2};
  for (auto _ : state) rukiDistanceTransform_3x3_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, weights);
}

RUKCV_WORKLOAD(DistanceTransform_3x3_8u32f_C1R, 100) {
  Frame<uint8_t> src = Binary();
  Frame<float> dst;
  const float weights[2] = {0.955f, 1.3693f};
  for (auto _ : state) rukiDistanceTransform_3x3_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, weights);
}

RUKCV_WORKLOAD(DistanceTransform_3x3_8u16u_C1R, 30) {
  Frame<uint8_t> src = Binary();
  Frame<uint16_t> dst;
  const int32_t weights[2] = {2, 3};
  for (auto _ : state) rukiDistanceTransform_3x3_8u16u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, weights);
}

RUKCV_WORKLOAD(DistanceTransform_5x5_8u32f_C1R, 160) {
  Frame<uint8_t> src = Binary();
  Frame<float> dst;
  const float weights[3] = {1.0f, 1.4f, 2.1969f};
  for (auto _ : state) rukiDistanceTransform_5x5_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, weights);
}

RUKCV_WORKLOAD(DistanceTransform_5x5_8u_C1R, 40) {
  Frame<uint8_t> src = Binary(), dst;
  const int32_t weights[3] = {5, 7, 11};
  for (auto _ : state) rukiDistanceTransform_5x5_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, weights);
}

RUKCV_WORKLOAD(TrueDistanceTransform_8u32f_C1R, 170) {
  Frame<uint8_t> src = Binary();
  Frame<float> dst;
  int size = 0;
  rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(kFrame, &size);
  std::vector<uint8_t> buffer = std::vector<uint8_t>(size_t(size));
  for (auto _ : state)
    rukiTrueDistanceTransform_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, buffer.data());
}

namespace {

// Five lines of large block letters on a white page: the mask of the text to remove.
Frame<uint8_t> TextMask() {
  Frame<uint8_t> mask;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) mask.at(x, y) = 0;
  for (int line = 0; line < 5; ++line) {
    const int top = 120 + line * 180, glyph = 72, stroke = 10;
    for (int letter = 0; letter < 22; ++letter) {
      const int left = 90 + letter * 80;
      const int shape = (letter * 7 + line * 3) % 5;
      for (int y = top; y < top + glyph; ++y)
        for (int x = left; x < left + 56; ++x) {
          const bool vertical = x < left + stroke || (shape != 1 && x >= left + 56 - stroke);
          const bool horizontal = y < top + stroke || (shape < 3 && y >= top + glyph - stroke) ||
                                  (shape % 2 == 0 && std::abs(y - top - glyph / 2) < stroke / 2);
          if (vertical || horizontal) mask.at(x, y) = 255;
        }
    }
  }
  return mask;
}

}  // namespace

// Removing five lines of large text: the distance map by fast marching, the state, and the fill with radius 3.
template <int Channels>
void InpaintText(benchmark::State& state, int flags) {
  Frame<uint8_t> mask = TextMask(), src = Scene8u(Channels), dst = Frame<uint8_t>(kWidth, kHeight, Channels);
  Frame<float> dist;
  int marchingSize = 0, stateSize = 0, bufferSize = 0;
  rukiFastMarchingGetBufferSize_8u32f_C1R(kFrame, &marchingSize);
  rukiInpaintGetSize(mask.data(), mask.step, kFrame, 3.0f, flags, Channels, &stateSize, &bufferSize);
  std::vector<uint8_t> marching = std::vector<uint8_t>(size_t(marchingSize));
  std::vector<uint8_t> block = std::vector<uint8_t>(size_t(stateSize)),
                       buffer = std::vector<uint8_t>(size_t(bufferSize));
  const auto init = Channels == 1 ? rukiInpaintInit_8u_C1R : rukiInpaintInit_8u_C3R;
  const auto fill = Channels == 1 ? rukiInpaint_8u_C1R : rukiInpaint_8u_C3R;
  for (auto _ : state) {
    rukiFastMarching_8u32f_C1R(mask.data(), mask.step, dist.data(), dist.step, kFrame, 3.0f, marching.data());
    InpaintState* handle = nullptr;
    init(&handle, dist.data(), dist.step, mask.data(), mask.step, kFrame, 3.0f, flags, block.data(), buffer.data());
    fill(src.data(), src.step, dst.data(), dst.step, kFrame, handle, buffer.data());
  }
}

RUKCV_WORKLOAD(Inpaint_8u_C3R_Text, 5000) { InpaintText<3>(state, 0); }
RUKCV_WORKLOAD(Inpaint_8u_C1R_Text, 3000) { InpaintText<1>(state, 1); }
