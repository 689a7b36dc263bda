#include <algorithm>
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
