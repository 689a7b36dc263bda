/*
 * Times calls that reduce a whole frame to a few numbers: extremes with their positions, mean,
 * deviation and a difference norm. Inputs are built before the timed loop, so only the reduction
 * is measured.
 */
#include "support/bench.h"

using namespace rukb;

namespace {
// Half the pixels selected, in blocks of a few pixels, as a segmentation mask would.
Frame<uint8_t> HalfMask() {
  Frame<uint8_t> mask;
  // Cells are 7 wide and 5 high, like a checkerboard: (6, 4) gives 0 + 0 and stays 0, (7, 4) gives
  // 1 and becomes 255, (7, 5) gives 2 and is 0 again.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) mask.at(x, y) = ((x / 7 + y / 5) % 2) ? 255 : 0;
  return mask;
}
}  // namespace

RUKCV_WORKLOAD(MinMaxIndx_32f_C1R, 5) {
  Frame<float> a = Photo32f("hubble");
  float lo, hi;
  Point loAt, hiAt;
  for (auto _ : state) rukiMinMaxIndx_32f_C1R(a.data(), a.step, kFrame, &lo, &hi, &loAt, &hiAt);
}

RUKCV_WORKLOAD(Mean_StdDev_8u_C1R, 2.5) {
  Frame<uint8_t> a = Photo8u("retina");
  double mean, dev;
  for (auto _ : state) rukiMean_StdDev_8u_C1R(a.data(), a.step, kFrame, &mean, &dev);
}

RUKCV_WORKLOAD(Mean_StdDev_32f_C1R, 25) {
  Frame<float> a = Photo32f("hubble");
  double mean, dev;
  for (auto _ : state) rukiMean_StdDev_32f_C1R(a.data(), a.step, kFrame, &mean, &dev);
}

RUKCV_WORKLOAD(Mean_8u_C1MR, 2.5) {
  Frame<uint8_t> a = Photo8u("retina"), mask = HalfMask();
  double mean;
  for (auto _ : state) rukiMean_8u_C1MR(a.data(), a.step, mask.data(), mask.step, kFrame, &mean);
}

RUKCV_WORKLOAD(NormDiff_L2_8u_C1MR, 4) {
  Frame<uint8_t> a = Photo8u("retina"), b = Photo8u("retina", 1, kWidth, kHeight, 2), mask = HalfMask();
  double value;
  for (auto _ : state)
    rukiNormDiff_L2_8u_C1MR(a.data(), a.step, b.data(), b.step, mask.data(), mask.step, kFrame, &value);
}
