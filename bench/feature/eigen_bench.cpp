/*
 * Times corner measures based on eigenvalues over a photograph, for 8-bit and float sources. Each
 * workload sizes its work buffer for the same aperture and window it later passes to the call, and
 * skips the timing if garbage in that buffer changes the result.
 */
#include <vector>

#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(MinEigenVal_8u32f_Aperture3_Window3, 100) {
  Frame<uint8_t> src = Photo8u("rocket");
  Frame<float> dst;
  int size = 0;
  rukiMinEigenValGetBufferSize_8u32f_C1R(kFrame, 3, 3, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiMinEigenVal_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0, 3, 3, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(MinEigenVal_32f_Aperture3_Window5, 0) {
  Frame<float> src = Photo32f("rocket"), dst;
  int size = 0;
  rukiMinEigenValGetBufferSize_32f_C1R(kFrame, 3, 5, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiMinEigenVal_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0, 3, 5, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(EigenValsVecs_8u32f_Aperture5_Window5, 0) {
  Frame<uint8_t> src = Photo8u("rocket");
  // Six floats for each source pixel lie side by side, so the row is 6 * 1920 = 11520 wide and
  // pixel x starts at column 6x. The call still takes the source's size.
  Frame<float> dst(6 * kWidth, kHeight);
  int size = 0;
  rukiEigenValsVecsGetBufferSize_8u32f_C1R(kFrame, 5, 5, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiEigenValsVecs_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2, 5, 5, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}
