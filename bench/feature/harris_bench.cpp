/*
 * Times the Harris corner response for 8-bit and float sources, and a line suppression pass. A
 * size query comes first, then a check that garbage in the work buffer does not alter the output,
 * then the timed loop.
 */
#include <vector>

#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(HarrisCorner_8u32f_Sobel3x3_Window3, 90) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<float> dst;
  int size = 0;
  rukiHarrisCornerGetBufferSize(kFrame, 33, 3, 1, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiHarrisCorner_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2, 33, 3, 0.04f, 1, 1, 0,
                               buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(HarrisCorner_32f_Sobel3x3_Window5, 190) {
  Frame<float> src = Photo32f("rocket"), dst;
  int size = 0;
  // The filter code 33 and the window size 5 must match those in the call below, because the
  // buffer is sized from them.
  rukiHarrisCornerGetBufferSize(kFrame, 33, 5, 13, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiHarrisCorner_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2, 33, 5, 0.04f, 1, 1, 0,
                             buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(LineSuppression_8u_Scharr_Window5, 0) {
  // The call takes two inputs of equal size, a source and a feature frame; here the second is
  // simply another photograph.
  Frame<uint8_t> src = Photo8u("rocket"), feature = Photo8u("brick"), dst;
  int size = 0;
  rukiLineSuppressionGetBufferSize(kFrame, 33, 5, 1, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiLineSuppression_8u_C1R(src.data(), src.step, feature.data(), feature.step, dst.data(), dst.step, kFrame, 5, 33,
                               5, 10.0f, 1, 0, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}
