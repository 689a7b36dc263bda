#include <cstring>
#include <vector>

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

// One stage of nine two-rectangle features in a 24x24 window, every pixel of the mask set.
RUKCV_WORKLOAD(ApplyHaarClassifier_32s32f_9x2, 250) {
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Scene8u();
  Frame<int32_t> sum(kWidth + 1, kHeight + 1);
  Frame<double> sqr(kWidth + 1, kHeight + 1);
  Frame<float> norm(w, h);
  Frame<uint8_t> mask(w, h);
  rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
  rukiRectStdDev_32s32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, norm.data(), norm.step, {w, h}, {0, 0, 24, 24});
  Rect features[18];
  float weights[18], thresholds[9], val1[9], val2[9];
  int counts[9];
  for (int i = 0; i < 9; ++i) {
    const int x = (i * 5) % 12, y = (i * 7) % 12;
    features[2 * i] = {x, y, 12, 6};
    features[2 * i + 1] = {x, y + 6, 12, 6};
    weights[2 * i] = 1.0f;
    weights[2 * i + 1] = -1.0f;
    thresholds[i] = 0.01f * float(i + 1);
    val1[i] = -1.0f;
    val2[i] = 1.0f;
    counts[i] = 2;
  }
  int size = 0;
  rukiHaarClassifierGetSize(ElementType32f, {w, h}, counts, 9, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  auto* stage = reinterpret_cast<HaarClassifierState*>(block.data());
  rukiHaarClassifierInit_32f(stage, features, weights, thresholds, val1, val2, counts, 9);
  int positive = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int y = 0; y < h; ++y) std::memset(mask.row(y), 1, size_t(w));
    state.ResumeTiming();
    rukiApplyHaarClassifier_32s32f_C1R(sum.data(), sum.step, norm.data(), norm.step, mask.data(), mask.step, {w, h},
                                       &positive, -9.0f, stage);
  }
}

RUKCV_WORKLOAD(GradientColorToGray_8u_LargestChannel, 7) {
  Frame<uint8_t> src = Scene8u(3), dst;
  for (auto _ : state) rukiGradientColorToGray_8u_C3C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0);
}

// Five components with shadows, on a noisy scene in which a bright square moves.
RUKCV_WORKLOAD(FGMMForeground_8u_C3R_5_Shadows, 280) {
  constexpr int kFrames = 8;
  Frame<uint8_t> scene = Scene8u(3);
  std::vector<Frame<uint8_t>> frames;
  for (int t = 0; t < kFrames; ++t) {
    // Row by row: a copied Frame aligns its pixels afresh, so copying the whole object could shift the scene.
    Frame<uint8_t>& f = frames.emplace_back(kWidth, kHeight, 3);
    for (int y = 0; y < kHeight; ++y) std::memcpy(f.row(y), scene.row(y), size_t(3) * kWidth);
    uint32_t noise = 12345u + uint32_t(t);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < 3 * kWidth; ++x) {
        noise = noise * 1664525u + 1013904223u;
        const int v = f.row(y)[x] + int((noise >> 24) % 9) - 4;
        f.row(y)[x] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    for (int y = 400; y < 600; ++y)
      for (int x = 200 + 60 * t; x < 400 + 60 * t; ++x)
        for (int c = 0; c < 3; ++c) f.at(x, y, c) = uint8_t(220 - 30 * c);
  }
  FGMMModel model{};
  model.historyLength = 500;
  model.componentCount = 5;
  model.initialVariance = 225.0f;
  model.minVariance = 4.0f;
  model.maxVariance = 1125.0f;
  model.backgroundFactor = 9.0f;
  model.backgroundWeight = 0.9f;
  model.matchFactor = 6.25f;
  model.pruneFactor = 0.05f;
  model.shadowValue = 127;
  model.shadowEnabled = 1;
  model.shadowRatio = 0.5f;
  int size = 0;
  rukiFGMMGetBufferSize_8u_C3R(kFrame, 5, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  auto* fg = reinterpret_cast<FGMMState*>(buffer.data());
  rukiFGMMInit_8u_C3R(kFrame, 5, &model, fg);
  Frame<uint8_t> mask;
  for (int t = 0; t < 2 * kFrames; ++t)
    rukiFGMMForeground_8u_C3R(frames[t % kFrames].data(), frames[0].step, mask.data(), mask.step, kFrame, fg, nullptr,
                              -1.0);
  int t = 0;
  for (auto _ : state) {
    rukiFGMMForeground_8u_C3R(frames[t % kFrames].data(), frames[0].step, mask.data(), mask.step, kFrame, fg, nullptr,
                              -1.0);
    ++t;
  }
}
