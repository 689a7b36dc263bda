/*
 * Times three per-pixel calls on a photograph; the first overwrites its difference frame, while
 * the other two pass one float accumulator to every iteration, so its contents carry over from
 * call to call.
 */
#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(AbsDiff_8u_C1R, 1.7) {
  Frame<uint8_t> a = Photo8u("rocket"), b = Photo8u("rocket", 1, kWidth, kHeight, 2), d;
  for (auto _ : state) rukiAbsDiff_8u_C1R(a.data(), a.step, b.data(), b.step, d.data(), d.step, kFrame);
}

RUKCV_WORKLOAD(AddSquare_8u32f_C1IR, 3.2) {
  Frame<uint8_t> a = Photo8u("rocket");
  Frame<float> acc;
  for (auto _ : state) rukiAddSquare_8u32f_C1IR(a.data(), a.step, acc.data(), acc.step, kFrame);
}

RUKCV_WORKLOAD(AddWeighted_8u32f_C1IR, 12) {
  Frame<uint8_t> a = Photo8u("rocket");
  Frame<float> acc;
  for (auto _ : state) rukiAddWeighted_8u32f_C1IR(a.data(), a.step, acc.data(), acc.step, kFrame, 0.05f);
}
