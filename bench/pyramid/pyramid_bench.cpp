#include <vector>

#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(CopySubpixIntersect_8u_C1R, 10) {
  Frame<uint8_t> src = Scene8u(), dst(1800, 1000);
  Point lo, hi;
  for (auto _ : state)
    rukiCopySubpixIntersect_8u_C1R(src.data(), src.step, src.size(), dst.data(), dst.step, dst.size(), {960.3f, 540.7f},
                                   &lo, &hi);
}

RUKCV_WORKLOAD(UndistortRadial_8u_C3R, 220) {
  Frame<uint8_t> src = Scene8u(3), dst(kWidth, kHeight, 3);
  int size = 0;
  rukiUndistortGetSize(kFrame, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  for (auto _ : state)
    rukiUndistortRadial_8u_C3R(src.data(), src.step, dst.data(), dst.step, kFrame, 1400, 1380, 961.5f, 538.25f, -0.12f,
                               0.03f, buffer.data());
}

RUKCV_WORKLOAD(CreateMapCameraUndistort_32f, 90) {
  Frame<float> xMap, yMap;
  int size = 0;
  rukiUndistortGetSize(kFrame, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  for (auto _ : state)
    rukiCreateMapCameraUndistort_32f_C1R(xMap.data(), xMap.step, yMap.data(), yMap.step, kFrame, 1400, 1380, 961.5f,
                                         538.25f, -0.12f, 0.03f, 0.001f, -0.0005f, buffer.data());
}
