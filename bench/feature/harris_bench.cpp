#include <vector>

#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(HarrisCorner_8u32f_Sobel3x3_Window3, 90) {
  Frame<uint8_t> src = Scene8u();
  Frame<float> dst;
  int size = 0;
  rukiHarrisCornerGetBufferSize(kFrame, 33, 3, 1, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  for (auto _ : state)
    rukiHarrisCorner_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2, 33, 3, 0.04f, 1, 1, 0,
                               buffer.data());
}

RUKCV_WORKLOAD(HarrisCorner_32f_Sobel3x3_Window5, 190) {
  Frame<float> src = Scene32f(), dst;
  int size = 0;
  rukiHarrisCornerGetBufferSize(kFrame, 33, 5, 13, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  for (auto _ : state)
    rukiHarrisCorner_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2, 33, 5, 0.04f, 1, 1, 0,
                             buffer.data());
}
