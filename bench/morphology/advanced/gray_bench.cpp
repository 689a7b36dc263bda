// Grey-level dilation and erosion on photographs. The state is only read and there is no work buffer.
#include <cstdlib>
#include <vector>

#include "support/bench.h"

using namespace rukb;

// A 5x5 cone: +10 at the centre, falling by 4 per step, so that values of both signs take part.
RUKCV_WORKLOAD(GrayDilate_8u_5x5, 35) {
  Frame<uint8_t> src = Photo8u("rocket"), dst;
  int32_t values[25];
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) values[a * 5 + b] = 10 - 4 * (std::abs(a - 2) + std::abs(b - 2));
  int size = 0;
  rukiMorphGrayGetSize_8u_C1R(kFrame, values, {5, 5}, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  auto* s = reinterpret_cast<MorphGrayState*>(block.data());
  rukiMorphGrayInit_8u_C1R(s, kFrame, values, {5, 5}, {2, 2});
  for (auto _ : state) rukiGrayDilateBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, s);
}

RUKCV_WORKLOAD(GrayErode_32f_5x5, 140) {
  Frame<float> src = Photo32f("rocket"), dst;
  float values[25];
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) values[a * 5 + b] = 10.0f - 4.0f * float(std::abs(a - 2) + std::abs(b - 2));
  int size = 0;
  rukiMorphGrayGetSize_32f_C1R(kFrame, values, {5, 5}, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  auto* s = reinterpret_cast<MorphGrayState*>(block.data());
  rukiMorphGrayInit_32f_C1R(s, kFrame, values, {5, 5}, {2, 2});
  for (auto _ : state) rukiGrayErodeBorder_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, s);
}
