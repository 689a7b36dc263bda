/*
 * Times the steps of a Haar detector, along with colour gradients and a background model. Data
 * flows one way: a photograph becomes sum and squared tables, these become a deviation for each
 * window, and tables, deviations and a classifier stage go into the call that updates the mask. A
 * workload prepares whatever its timed call depends on before the loop starts. Run simply repeats
 * a call, while RunStage first checks the stage's work area against garbage and refills the mask
 * before each call.
 */
#include <cstring>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// The tables of a 1920x1080 frame: plain, squared and tilted, of each element type.
constexpr int kTableWidth = kWidth + 1, kTableHeight = kHeight + 1;
// Tilted tables have one more column and row than the upright ones, 1922x1082 against 1921x1081.
constexpr int kTiltedWidth = kWidth + 2, kTiltedHeight = kHeight + 2;

// A one-call workload with no work buffer: its outputs are all it writes.
template <class Call>
void Run(benchmark::State& state, std::initializer_list<Block>, Call call) {
  for (auto _ : state) call();
}

// One stage of nine two-rectangle features in a 24x24 window: the rectangle above minus the one below.
struct NineFeatureStage {
  // Feature i owns rectangles and weights 2i and 2i + 1, and entry i of the arrays of nine.
  Rect features[18];
  float weights[18], thresholds[9], val1[9], val2[9];
  int32_t weights32s[18], thresholds32s[9], val1_32s[9], val2_32s[9];
  int counts[9];
  NineFeatureStage() {
    for (int i = 0; i < 9; ++i) {
      // Both offsets stay within 0 to 11, so the 12x12 pair of rectangles fits the 24x24 window.
      // For i = 5, x = 25 % 12 = 1 and y = 35 % 12 = 11: the pair covers columns 1 to 12 and rows
      // 11 to 22.
      const int x = (i * 5) % 12, y = (i * 7) % 12;
      features[2 * i] = {x, y, 12, 6};
      features[2 * i + 1] = {x, y + 6, 12, 6};
      // The two rectangles have equal areas, so opposite weights cancel on a flat region and leave
      // only the contrast between them.
      weights[2 * i] = 1.0f;
      weights[2 * i + 1] = -1.0f;
      weights32s[2 * i] = 1;
      weights32s[2 * i + 1] = -1;
      thresholds[i] = 0.01f * float(i + 1);
      thresholds32s[i] = i + 1;
      // Nine results of -1 or 1 add up to a value from -9 to 9. The workloads pass -9 as the stage
      // threshold, the bottom of that range.
      val1[i] = -1.0f;
      val2[i] = 1.0f;
      val1_32s[i] = -1;
      val2_32s[i] = 1;
      counts[i] = 2;
    }
  }
  // The state in `block`, and the block's work area, which starts at the first 64-byte boundary after the
  // rectangle records.
  HaarClassifierState* Lay(std::vector<uint8_t>& block, bool floats, Block* work) {
    int size = 0;
    rukiHaarClassifierGetSize(floats ? ElementType32f : ElementType32s, {1, 1}, counts, 9, &size);
    // Filling the vector may move its storage, so it happens before the address is taken. The
    // returned state points into this block, which must outlive it and must not be resized
    // meanwhile.
    block.assign(size_t(size), 0);
    auto* stage = reinterpret_cast<HaarClassifierState*>(block.data());
    if (floats)
      rukiHaarClassifierInit_32f(stage, features, weights, thresholds, val1, val2, counts, 9);
    else
      rukiHaarClassifierInit_32s(stage, features, weights32s, thresholds32s, val1_32s, val2_32s, counts, 9);
    const uintptr_t start = reinterpret_cast<uintptr_t>(block.data());
    // The records end 52 + 216 + 648 = 916 bytes into the block. Rounding is done on the address,
    // not the offset, because the vector's storage need not start on a 64-byte boundary: a start
    // on a boundary gives 960, a start 16 bytes past one gives 944.
    const size_t first = size_t((start + 52 + 24 * 9 + 36 * 18 + 63) / 64 * 64 - start);
    *work = Block(block.data() + first, block.size() - first);
    return stage;
  }
};

// A Haar stage over every 24x24 window of a photograph, every pixel of the mask set; the mask is set again
// outside the timing.
template <class Call>
void RunStage(benchmark::State& state, Frame<uint8_t>& mask, Block work, Call call) {
  auto fresh = [&] {
    for (int y = 0; y < mask.height; ++y) std::memset(mask.row(y), 1, size_t(mask.width));
    call();
  };
  // The check runs the refill together with the call, so that a mask changed by one run cannot
  // pass for an effect of garbage in the work area. When it fails, nothing is timed.
  if (!SameWithGarbage(state, {work}, {Block(mask)}, fresh)) return;
  for (auto _ : state) {
    // Without the refill, later iterations would start from the mask the previous call left and
    // measure a different amount of work.
    state.PauseTiming();
    for (int y = 0; y < mask.height; ++y) std::memset(mask.row(y), 1, size_t(mask.width));
    state.ResumeTiming();
    call();
  }
}

}  // namespace

RUKCV_WORKLOAD(Integral_8u32s, 4.4) {
  Frame<uint8_t> src = Photo8u("rocket");
  // An integral has one more column and row than its source, yet the call is given the source's
  // size.
  Frame<int32_t> dst(kTableWidth, kTableHeight);
  Run(state, {dst}, [&] { rukiIntegral_8u32s_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0); });
}

RUKCV_WORKLOAD(Integral_8u32f, 4.4) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<float> dst(kTableWidth, kTableHeight);
  Run(state, {dst}, [&] { rukiIntegral_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0.0f); });
}

RUKCV_WORKLOAD(Integral_32f, 8) {
  Frame<float> src = Photo32f("rocket");
  Frame<float> dst(kTableWidth, kTableHeight);
  Run(state, {dst}, [&] { rukiIntegral_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame); });
}

RUKCV_WORKLOAD(SqrIntegral_8u32s, 8.8) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> dst(kTableWidth, kTableHeight), sqr(kTableWidth, kTableHeight);
  Run(state, {dst, sqr}, [&] {
    rukiSqrIntegral_8u32s_C1R(src.data(), src.step, dst.data(), dst.step, sqr.data(), sqr.step, kFrame, 0, 0);
  });
}

RUKCV_WORKLOAD(SqrIntegral_8u32s64f, 13.2) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> dst(kTableWidth, kTableHeight);
  // The sum of all pixels is at most 1920 * 1080 * 255 = 528,768,000 and fits int32_t; the sum of
  // squares can reach 134,835,840,000, hence the table of doubles.
  Frame<double> sqr(kTableWidth, kTableHeight);
  Run(state, {dst, sqr}, [&] {
    rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, dst.data(), dst.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
  });
}

RUKCV_WORKLOAD(SqrIntegral_8u32f64f, 13.2) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<float> dst(kTableWidth, kTableHeight);
  Frame<double> sqr(kTableWidth, kTableHeight);
  Run(state, {dst, sqr}, [&] {
    rukiSqrIntegral_8u32f64f_C1R(src.data(), src.step, dst.data(), dst.step, sqr.data(), sqr.step, kFrame, 0.0f, 0.0);
  });
}

RUKCV_WORKLOAD(TiltedIntegral_8u32s, 8) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> dst(kTiltedWidth, kTiltedHeight);
  Run(state, {dst}, [&] { rukiTiltedIntegral_8u32s_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0); });
}

RUKCV_WORKLOAD(TiltedIntegral_8u32f, 12) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<float> dst(kTiltedWidth, kTiltedHeight);
  Run(state, {dst}, [&] { rukiTiltedIntegral_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0.0f); });
}

RUKCV_WORKLOAD(TiltedSqrIntegral_8u32s64f, 24) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> dst(kTiltedWidth, kTiltedHeight);
  Frame<double> sqr(kTiltedWidth, kTiltedHeight);
  Run(state, {dst, sqr}, [&] {
    rukiTiltedSqrIntegral_8u32s64f_C1R(src.data(), src.step, dst.data(), dst.step, sqr.data(), sqr.step, kFrame, 0,
                                       0.0);
  });
}

// The deviation of every 24x24 window of a photograph's integrals, upright and turned.
RUKCV_WORKLOAD(RectStdDev_32s32f_24x24, 55) {
  // This gives 1896x1056 windows. The last one starts at column 1895, and its right edge reads
  // table column 1919, inside the 1921 columns; rows work out the same way.
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> sum(kTableWidth, kTableHeight);
  Frame<double> sqr(kTableWidth, kTableHeight);
  Frame<float> dst(w, h);
  rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
  Run(state, {dst}, [&] {
    rukiRectStdDev_32s32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, dst.data(), dst.step, {w, h}, {0, 0, 24, 24});
  });
}

RUKCV_WORKLOAD(RectStdDev_32s_C1RSfs_24x24, 55) {
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> sum(kTableWidth, kTableHeight), sqr(kTableWidth, kTableHeight), dst(w, h);
  rukiSqrIntegral_8u32s_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0, 0);
  Run(state, {dst}, [&] {
    rukiRectStdDev_32s_C1RSfs(sum.data(), sum.step, sqr.data(), sqr.step, dst.data(), dst.step, {w, h}, {0, 0, 24, 24},
                              -4);
  });
}

RUKCV_WORKLOAD(TiltedRectStdDev_32f_12x12, 55) {
  // A turned 12x12 window spans 24 columns and 24 rows. With the tables entered at column 12, the
  // first left corner falls on column 0; the last top corner is at 12 + 1893 = 1905 and its right
  // corner at 1917, inside the 1922 columns.
  const int w = kWidth - 26, h = kHeight - 26;
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<float> sum(kTiltedWidth, kTiltedHeight), dst(w, h);
  Frame<double> sqr(kTiltedWidth, kTiltedHeight);
  rukiTiltedSqrIntegral_8u32f64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0.0f,
                                     0.0);
  // The turned window's left corner lies 12 columns left of its top corner.
  Run(state, {dst}, [&] {
    rukiTiltedRectStdDev_32f_C1R(sum.data() + 12, sum.step, sqr.data() + 12, sqr.step, dst.data(), dst.step, {w, h},
                                 {0, 0, 12, 12});
  });
}

RUKCV_WORKLOAD(ApplyHaarClassifier_32s32f_9x2, 500) {
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> sum(kTableWidth, kTableHeight);
  Frame<double> sqr(kTableWidth, kTableHeight);
  Frame<float> norm(w, h);
  Frame<uint8_t> mask(w, h);
  rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
  // The deviations need both finished tables, and the classifier needs the deviations, so this
  // order is fixed. Neither step is timed.
  rukiRectStdDev_32s32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, norm.data(), norm.step, {w, h}, {0, 0, 24, 24});
  NineFeatureStage nine;
  std::vector<uint8_t> block;
  Block work(nullptr, 0);
  HaarClassifierState* stage = nine.Lay(block, true, &work);
  int positive = 0;
  RunStage(state, mask, work, [&] {
    rukiApplyHaarClassifier_32s32f_C1R(sum.data(), sum.step, norm.data(), norm.step, mask.data(), mask.step, {w, h},
                                       &positive, -9.0f, stage);
  });
}

RUKCV_WORKLOAD(ApplyHaarClassifier_32f_9x2, 500) {
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<float> sum(kTableWidth, kTableHeight), norm(w, h);
  Frame<double> sqr(kTableWidth, kTableHeight);
  Frame<uint8_t> mask(w, h);
  rukiSqrIntegral_8u32f64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0.0f, 0.0);
  rukiRectStdDev_32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, norm.data(), norm.step, {w, h}, {0, 0, 24, 24});
  NineFeatureStage nine;
  std::vector<uint8_t> block;
  Block work(nullptr, 0);
  HaarClassifierState* stage = nine.Lay(block, true, &work);
  int positive = 0;
  RunStage(state, mask, work, [&] {
    rukiApplyHaarClassifier_32f_C1R(sum.data(), sum.step, norm.data(), norm.step, mask.data(), mask.step, {w, h},
                                    &positive, -9.0f, stage);
  });
}

RUKCV_WORKLOAD(ApplyHaarClassifier_32s_C1RSfs_9x2, 500) {
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> sum(kTableWidth, kTableHeight), sqr(kTableWidth, kTableHeight), norm(w, h);
  Frame<uint8_t> mask(w, h);
  rukiSqrIntegral_8u32s_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0, 0);
  rukiRectStdDev_32s_C1RSfs(sum.data(), sum.step, sqr.data(), sqr.step, norm.data(), norm.step, {w, h}, {0, 0, 24, 24},
                            0);
  NineFeatureStage nine;
  std::vector<uint8_t> block;
  Block work(nullptr, 0);
  // Passing false makes Lay size and fill the state from the integer arrays, which the integer
  // classifier below expects; its stage threshold is an integer too.
  HaarClassifierState* stage = nine.Lay(block, false, &work);
  int positive = 0;
  RunStage(state, mask, work, [&] {
    rukiApplyHaarClassifier_32s_C1RSfs(sum.data(), sum.step, norm.data(), norm.step, mask.data(), mask.step, {w, h},
                                       &positive, -9, stage, 0);
  });
}

// The mixed member reads the stage's upright classifiers from the integral, and the table for turned ones.
RUKCV_WORKLOAD(ApplyMixedHaarClassifier_32s32f_9x2, 500) {
  const int w = kWidth - 24, h = kHeight - 24;
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<int32_t> sum(kTableWidth, kTableHeight), tilted(kTiltedWidth, kTiltedHeight);
  Frame<double> sqr(kTableWidth, kTableHeight);
  Frame<float> norm(w, h);
  Frame<uint8_t> mask(w, h);
  rukiSqrIntegral_8u32s64f_C1R(src.data(), src.step, sum.data(), sum.step, sqr.data(), sqr.step, kFrame, 0, 0.0);
  rukiTiltedIntegral_8u32s_C1R(src.data(), src.step, tilted.data(), tilted.step, kFrame, 0);
  rukiRectStdDev_32s32f_C1R(sum.data(), sum.step, sqr.data(), sqr.step, norm.data(), norm.step, {w, h}, {0, 0, 24, 24});
  NineFeatureStage nine;
  std::vector<uint8_t> block;
  Block work(nullptr, 0);
  HaarClassifierState* stage = nine.Lay(block, true, &work);
  int positive = 0;
  RunStage(state, mask, work, [&] {
    rukiApplyMixedHaarClassifier_32s32f_C1R(sum.data(), sum.step, tilted.data(), tilted.step, norm.data(), norm.step,
                                            mask.data(), mask.step, {w, h}, &positive, -9.0f, stage);
  });
}

// The last argument selects how three channels become one: these workloads pair 0 with the largest
// channel, 1 with the mean and 2 with the root mean square.
RUKCV_WORKLOAD(GradientColorToGray_8u_LargestChannel, 7) {
  Frame<uint8_t> src = Photo8u("rocket", 3), dst;
  Run(state, {dst}, [&] { rukiGradientColorToGray_8u_C3C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0); });
}

RUKCV_WORKLOAD(GradientColorToGray_8u_RootMeanSquare, 20) {
  Frame<uint8_t> src = Photo8u("rocket", 3), dst;
  Run(state, {dst}, [&] { rukiGradientColorToGray_8u_C3C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2); });
}

RUKCV_WORKLOAD(GradientColorToGray_16u_Mean, 14) {
  Frame<uint16_t> src = Photo16u("rocket", 3), dst;
  Run(state, {dst}, [&] { rukiGradientColorToGray_16u_C3C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1); });
}

RUKCV_WORKLOAD(GradientColorToGray_32f_RootMeanSquare, 28) {
  Frame<float> src = Photo32f("rocket", 3), dst;
  Run(state, {dst}, [&] { rukiGradientColorToGray_32f_C3C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2); });
}

// Five components with shadows over a panning camera's frames of a photograph. The state's scratch is laid out
// by Init, which clears the whole buffer, so only the masks are compared from run to run.
RUKCV_WORKLOAD(FGMMForeground_8u_C3R_5_Shadows, 280) {
  constexpr int kFrames = 8;
  std::vector<Frame<uint8_t>> frames;
  // The shifts run 0, 2, 4 up to 14; taking frames by t % 8 then jumps back to 0, so the scene
  // moves abruptly once every eight calls.
  for (int t = 0; t < kFrames; ++t) frames.push_back(Photo8u("rocket", 3, kWidth, kHeight, 2 * t));
  FGMMModel model{};
  model.historyLength = 500;
  model.componentCount = 5;
  // As deviations, the start is 15 pixel values, and the limits are 2 and about 33.5.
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
  // The component count of 5 is given here, to Init and in the model; the three must be changed
  // together, or the buffer may not fit the state.
  rukiFGMMGetBufferSize_8u_C3R(kFrame, 5, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  auto* fg = reinterpret_cast<FGMMState*>(buffer.data());
  rukiFGMMInit_8u_C3R(kFrame, 5, &model, fg);
  Frame<uint8_t> mask;
  // Two passes over the frames, 16 calls, build up the background model first, so that the timing
  // does not cover its empty start.
  for (int t = 0; t < 2 * kFrames; ++t)
    rukiFGMMForeground_8u_C3R(frames[t % kFrames].data(), frames[0].step, mask.data(), mask.step, kFrame, fg, nullptr,
                              -1.0);
  // Restarting at 0 keeps the sequence unbroken, since the warm-up ended on frame 15 % 8 = 7.
  int t = 0;
  for (auto _ : state) {
    // The state carries over between iterations, so each call updates the model left by the one
    // before. All frames have the same size and type, which lets the step of the first serve for
    // each.
    rukiFGMMForeground_8u_C3R(frames[t % kFrames].data(), frames[0].step, mask.data(), mask.step, kFrame, fg, nullptr,
                              -1.0);
    ++t;
  }
}
