#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(AbsDiff_8u_C1R, 2) {
  Frame<uint8_t> a = Scene8u(), b = Scene8u(1, kWidth, kHeight, 2), d;
  for (auto _ : state) rukiAbsDiff_8u_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, kFrame);
}
