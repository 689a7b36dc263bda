#include <cmath>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

std::vector<uint8_t> Square(int side) { return std::vector<uint8_t>(size_t(side) * side, 1); }

std::vector<uint8_t> Ellipse(int side) {
  std::vector<uint8_t> mask(size_t(side) * side);
  const double r = side / 2.0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double dx = (i + 0.5 - r) / r, dy = (j + 0.5 - r) / r;
      mask[size_t(j) * side + i] = dx * dx + dy * dy <= 1.0 ? 1 : 0;
    }
  return mask;
}

struct Blocks {
  std::vector<uint8_t> state, buffer;
  MorphAdvState* get() { return reinterpret_cast<MorphAdvState*>(state.data()); }
};

template <class GetSize, class Init>
Blocks Prepare(GetSize getSize, Init init, const std::vector<uint8_t>& mask, int side) {
  int s = 0, b = 0;
  getSize(kFrame, {side, side}, &s, &b);
  Blocks blocks{std::vector<uint8_t>(size_t(s)), std::vector<uint8_t>(size_t(b))};
  init(kFrame, mask.data(), {side, side}, blocks.get(), blocks.buffer.data());
  return blocks;
}

}  // namespace

RUKCV_WORKLOAD(MorphOpen_8u_Square3, 6) {
  Frame<uint8_t> src = Scene8u(), dst;
  Blocks b = Prepare(rukiMorphAdvGetSize_8u_C1R, rukiMorphAdvInit_8u_C1R, Square(3), 3);
  for (auto _ : state)
    rukiMorphOpenBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, 0, b.get(), b.buffer.data());
}

RUKCV_WORKLOAD(MorphClose_8u_Ellipse11, 35) {
  Frame<uint8_t> src = Scene8u(), dst;
  Blocks b = Prepare(rukiMorphAdvGetSize_8u_C1R, rukiMorphAdvInit_8u_C1R, Ellipse(11), 11);
  for (auto _ : state)
    rukiMorphCloseBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, 0, b.get(), b.buffer.data());
}

RUKCV_WORKLOAD(MorphTophat_8u_Square31, 22) {
  Frame<uint8_t> src = Scene8u(), dst;
  Blocks b = Prepare(rukiMorphAdvGetSize_8u_C1R, rukiMorphAdvInit_8u_C1R, Square(31), 31);
  for (auto _ : state)
    rukiMorphTophatBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, 0, b.get(), b.buffer.data());
}

RUKCV_WORKLOAD(MorphGradient_8u_C3_Square3, 20) {
  Frame<uint8_t> src = Scene8u(3), dst(kWidth, kHeight, 3);
  Blocks b = Prepare(rukiMorphAdvGetSize_8u_C3R, rukiMorphAdvInit_8u_C3R, Square(3), 3);
  const uint8_t value[3] = {0, 0, 0};
  for (auto _ : state)
    rukiMorphGradientBorder_8u_C3R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, value, b.get(),
                                   b.buffer.data());
}

RUKCV_WORKLOAD(MorphTophat_16u_Ellipse15, 90) {
  Frame<uint16_t> src = Scene16u(), dst;
  Blocks b = Prepare(rukiMorphAdvGetSize_16u_C1R, rukiMorphAdvInit_16u_C1R, Ellipse(15), 15);
  for (auto _ : state)
    rukiMorphTophatBorder_16u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, 0, b.get(), b.buffer.data());
}

RUKCV_WORKLOAD(MorphBlackhat_32f_Square5, 42) {
  Frame<float> src = Scene32f(), dst;
  Blocks b = Prepare(rukiMorphAdvGetSize_32f_C1R, rukiMorphAdvInit_32f_C1R, Square(5), 5);
  for (auto _ : state)
    rukiMorphBlackhatBorder_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 1, 0, b.get(), b.buffer.data());
}

// A 1-bit frame: the scene above its mean grey.
RUKCV_WORKLOAD(MorphOpen_1u_Square5, 3) {
  Frame<uint8_t> scene = Scene8u();
  const int step = (kWidth / 8 + 63) / 64 * 64;
  std::vector<uint8_t> src(size_t(step) * kHeight), dst(size_t(step) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (scene.at(x, y) > 128) src[size_t(y) * step + size_t(x / 8)] |= uint8_t(1 << (x % 8));
  Blocks b = Prepare(rukiMorphAdvGetSize_1u_C1R, rukiMorphAdvInit_1u_C1R, Square(5), 5);
  for (auto _ : state)
    rukiMorphOpenBorder_1u_C1R(src.data(), step, 0, dst.data(), step, 0, kFrame, 1, 0, b.get(), b.buffer.data());
}
