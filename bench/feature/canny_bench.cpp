/*
 * Times Canny edge detection in two forms: from a photograph, with the derivatives taken inside
 * the call, and from derivative planes made beforehand. Each workload asks for the work buffer's
 * size, checks that garbage in the buffer leaves the edges unchanged, and only then starts timing.
 */
#include <cstdlib>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// Sobel 3x3 derivatives of a frame, replicated at the edges: dx grows to the right, dy downwards.
void SobelPlanes(Frame<uint8_t>& src, Frame<int16_t>& dx, Frame<int16_t>& dy) {
  // Coordinates outside the frame are clamped to the nearest edge pixel, so at(-1, 5) reads (0, 5)
  // and the 3x3 sums below need no special case at the borders.
  const auto at = [&](int x, int y) {
    x = x < 0 ? 0 : x >= kWidth ? kWidth - 1 : x;
    y = y < 0 ? 0 : y >= kHeight ? kHeight - 1 : y;
    return int(src.at(x, y));
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // Each side weighs its pixels 1, 2, 1, so the result lies within 4 * 255 = 1020 of zero and
      // the cast to int16_t loses nothing.
      dx.at(x, y) = int16_t((at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                            (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1)));
      dy.at(x, y) = int16_t((at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                            (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1)));
    }
}

}  // namespace

RUKCV_WORKLOAD(CannyBorder_8u_Sobel3x3_L2, 130) {
  Frame<uint8_t> src = Photo8u("rocket"), dst;
  int size = 0;
  rukiCannyBorderGetSize(kFrame, 2, 33, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiCannyBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2, 33, 1, 0, 50, 150, 4, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(CannyBorder_8u_Sobel5x5_L1, 0) {
  Frame<uint8_t> src = Photo8u("rocket"), dst;
  int size = 0;
  rukiCannyBorderGetSize(kFrame, 2, 55, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiCannyBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 2, 55, 1, 0, 400, 1200, 2,
                           buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(Canny_16s8u, 100) {
  Frame<uint8_t> src = Photo8u("rocket"), dst;
  Frame<int16_t> dx, dy;
  // Done once, ahead of the check and the loop, so the time covers the edge search without the
  // derivatives.
  SobelPlanes(src, dx, dy);
  int size = 0;
  rukiCannyGetSize(kFrame, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const auto call = [&] {
    rukiCanny_16s8u_C1R(dx.data(), dx.step, dy.data(), dy.step, dst.data(), dst.step, kFrame, 50, 150, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}
