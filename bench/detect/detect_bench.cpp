#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(Integral_8u32s, 6) {
  Frame<uint8_t> src = Scene8u();
  Frame<int32_t> dst(kWidth + 1, kHeight + 1);
  for (auto _ : state) rukiIntegral_8u32s_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0);
}

RUKCV_WORKLOAD(SqrIntegral_8u32s64f, 30) {
  Frame<uint8_t> src = Scene8u();
  Frame<int32_t> dst(kWidth + 1, kHeight + 1);
  Frame<double> sqr(kWidth + 1, kHeight + 1);
  for (auto _ : state)
    rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, dst.data(), dst.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
}

// The two tables a tilted cascade reads, made one after the other.
RUKCV_WORKLOAD(SqrIntegral_8u32s64f_And_TiltedIntegral_8u32s, 45) {
  Frame<uint8_t> src = Scene8u();
  Frame<int32_t> dst(kWidth + 1, kHeight + 1), tilted(kWidth + 2, kHeight + 2);
  Frame<double> sqr(kWidth + 1, kHeight + 1);
  for (auto _ : state) {
    rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, dst.data(), dst.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
    rukiTiltedIntegral_8u32s_C1R(src.data(), src.step, tilted.data(), tilted.step, kFrame, 0);
  }
}

// The deviation of every 24x24 window of a frame's integrals.
RUKCV_WORKLOAD(RectStdDev_32s32f_24x24, 55) {
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Scene8u();
  Frame<int32_t> sum(kWidth + 1, kHeight + 1);
  Frame<double> sqr(kWidth + 1, kHeight + 1);
  Frame<float> dst(w, h);
  rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
  for (auto _ : state)
    rukiRectStdDev_32s32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, dst.data(), dst.step, {w, h}, {0, 0, 24, 24});
}
