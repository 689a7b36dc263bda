#include <vector>

#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(MinEigenVal_8u32f_Aperture3_Window3, 100) {
  Frame<uint8_t> src = Scene8u();
  Frame<float> dst;
  int size = 0;
  rukiMinEigenValGetBufferSize_8u32f_C1R(kFrame, 3, 3, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  for (auto _ : state)
    rukiMinEigenVal_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0, 3, 3, buffer.data());
}
