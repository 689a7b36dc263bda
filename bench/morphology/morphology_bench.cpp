#include <cmath>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

std::vector<uint8_t> Square(int side) { return std::vector<uint8_t>(size_t(side) * side, 1); }
std::vector<uint8_t> Cross3() { return {0, 1, 0, 1, 1, 1, 0, 1, 0}; }
std::vector<uint8_t> Disc(int side) {
  std::vector<uint8_t> mask(size_t(side) * side);
  const double r = side / 2.0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double dx = i - (side - 1) / 2.0, dy = j - (side - 1) / 2.0;
      mask[size_t(j) * side + i] = dx * dx + dy * dy <= r * r;
    }
  return mask;
}

// A spec and work buffer laid out for the full frame.
struct Laid {
  std::vector<uint8_t> spec, buffer;
  Laid(Status(RUK_CALL* getSize)(RoiSize, RoiSize, int*, int*),
       Status(RUK_CALL* init)(RoiSize, const uint8_t*, RoiSize, MorphologyBorderSpec*, uint8_t*),
       const std::vector<uint8_t>& mask, int side) {
    int s = 0, b = 0;
    getSize(kFrame, {side, side}, &s, &b);
    spec.resize(size_t(s));
    buffer.resize(size_t(b));
    init(kFrame, mask.data(), {side, side}, p(), buffer.data());
  }
  MorphologyBorderSpec* p() { return reinterpret_cast<MorphologyBorderSpec*>(spec.data()); }
};

#define LAID_8U_C1(mask, side) Laid(rukiMorphologyBorderGetSize_8u_C1R, rukiMorphologyBorderInit_8u_C1R, mask, side)

}  // namespace

RUKCV_WORKLOAD(Dilate_8u_C1R_Square3, 3) {
  Frame<uint8_t> a = Scene8u(), d;
  Laid laid = LAID_8U_C1(Square(3), 3);
  for (auto _ : state)
    rukiDilateBorder_8u_C1R(a.data(), a.step, d.data(), d.step, kFrame, 1, 0, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Erode_8u_C1R_Cross3_Const, 3.3) {
  Frame<uint8_t> a = Scene8u(), d;
  Laid laid = LAID_8U_C1(Cross3(), 3);
  for (auto _ : state)
    rukiErodeBorder_8u_C1R(a.data(), a.step, d.data(), d.step, kFrame, 0, 255, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Dilate_8u_C1R_Disc15, 20) {
  Frame<uint8_t> a = Scene8u(), d;
  Laid laid = LAID_8U_C1(Disc(15), 15);
  for (auto _ : state)
    rukiDilateBorder_8u_C1R(a.data(), a.step, d.data(), d.step, kFrame, 1, 0, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Erode_8u_C1R_Square31_Const, 10) {
  Frame<uint8_t> a = Scene8u(), d;
  Laid laid = LAID_8U_C1(Square(31), 31);
  for (auto _ : state)
    rukiErodeBorder_8u_C1R(a.data(), a.step, d.data(), d.step, kFrame, 0, 255, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Dilate_8u_C1R_Square15, 10) {
  Frame<uint8_t> a = Scene8u(), d;
  Laid laid = LAID_8U_C1(Square(15), 15);
  for (auto _ : state)
    rukiDilateBorder_8u_C1R(a.data(), a.step, d.data(), d.step, kFrame, 1, 0, laid.p(), laid.buffer.data());
}

// A square's time should barely grow with its side: within 1.5 times the 15 x 15 square.
RUKCV_WORKLOAD(Dilate_8u_C1R_Square51, 15) {
  Frame<uint8_t> a = Scene8u(), d;
  Laid laid = LAID_8U_C1(Square(51), 51);
  for (auto _ : state)
    rukiDilateBorder_8u_C1R(a.data(), a.step, d.data(), d.step, kFrame, 1, 0, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Erode_8u_C3R_Square5, 14) {
  Frame<uint8_t> a = Scene8u(3), d(kWidth, kHeight, 3);
  Laid laid(rukiMorphologyBorderGetSize_8u_C3R, rukiMorphologyBorderInit_8u_C3R, Square(5), 5);
  const uint8_t value[3] = {0, 0, 0};
  for (auto _ : state)
    rukiErodeBorder_8u_C3R(a.data(), a.step, d.data(), d.step, kFrame, 1, value, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Erode_16u_C1R_Disc7, 20) {
  Frame<uint16_t> a = Scene16u(), d;
  Laid laid(rukiMorphologyBorderGetSize_16u_C1R, rukiMorphologyBorderInit_16u_C1R, Disc(7), 7);
  for (auto _ : state)
    rukiErodeBorder_16u_C1R(a.data(), a.step, d.data(), d.step, kFrame, 1, 0, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Dilate_32f_C1R_Square5, 20) {
  Frame<float> a = Scene32f(), d;
  Laid laid(rukiMorphologyBorderGetSize_32f_C1R, rukiMorphologyBorderInit_32f_C1R, Square(5), 5);
  for (auto _ : state)
    rukiDilateBorder_32f_C1R(a.data(), a.step, d.data(), d.step, kFrame, 1, 0, laid.p(), laid.buffer.data());
}

RUKCV_WORKLOAD(Dilate_1u_C1R_Square5, 1.5) {
  std::vector<uint8_t> src(size_t(kWidth / 8) * kHeight), dst(src.size());
  Frame<uint8_t> scene = Scene8u();
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (scene.at(x, y) > 128) src[size_t(y) * (kWidth / 8) + size_t(x / 8)] |= uint8_t(1 << (x % 8));
  Laid laid(rukiMorphologyBorderGetSize_1u_C1R, rukiMorphologyBorderInit_1u_C1R, Square(5), 5);
  for (auto _ : state)
    rukiDilateBorder_1u_C1R(src.data(), kWidth / 8, 0, dst.data(), kWidth / 8, 0, kFrame, 1, 0, laid.p(),
                            laid.buffer.data());
}
