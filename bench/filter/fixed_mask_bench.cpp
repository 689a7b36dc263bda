#include "support/bench.h"

using namespace rukb;

namespace {

std::vector<uint8_t> BufferFor(Status(RUK_CALL* size)(RoiSize, int, int*), int mask) {
  int bytes = 0;
  size(kFrame, mask, &bytes);
  return std::vector<uint8_t>(size_t(bytes));
}

}  // namespace

RUKCV_WORKLOAD(LowpassBorder_8u_C1R_3x3, 7) {
  Frame<uint8_t> src = Scene8u(), dst;
  std::vector<uint8_t> buffer = BufferFor(rukiFilterLowpassGetBufferSize_8u_C1R, 33);
  for (auto _ : state)
    rukiFilterLowpassBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 33, 1, 0, buffer.data());
}

RUKCV_WORKLOAD(LowpassBorder_32f_C1R_5x5, 35) {
  Frame<float> src = Scene32f(), dst;
  std::vector<uint8_t> buffer = BufferFor(rukiFilterLowpassGetBufferSize_32f_C1R, 55);
  for (auto _ : state)
    rukiFilterLowpassBorder_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 55, 1, 0, buffer.data());
}

RUKCV_WORKLOAD(LaplacianBorder_8u16s_C1R_3x3, 7) {
  Frame<uint8_t> src = Scene8u();
  Frame<int16_t> dst;
  std::vector<uint8_t> buffer = BufferFor(rukiFilterLaplacianGetBufferSize_8u16s_C1R, 33);
  for (auto _ : state)
    rukiFilterLaplacianBorder_8u16s_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 33, 1, 0, buffer.data());
}

RUKCV_WORKLOAD(SobelCrossBorder_8u16s_C1R_5x5, 14) {
  Frame<uint8_t> src = Scene8u();
  Frame<int16_t> dst;
  std::vector<uint8_t> buffer = BufferFor(rukiFilterSobelCrossGetBufferSize_8u16s_C1R, 55);
  for (auto _ : state)
    rukiFilterSobelCrossBorder_8u16s_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 55, 1, 0, buffer.data());
}
