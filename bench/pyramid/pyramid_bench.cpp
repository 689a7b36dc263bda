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

namespace {

const int16_t kBinomial16s[5] = {1, 4, 6, 4, 1};
const float kBinomial32f[5] = {1, 4, 6, 4, 1};

// A layer-down state for a full frame at rate 2 with the binomial kernel.
template <class Tap, class GetSize, class Init>
std::vector<uint8_t> DownState(GetSize getSize, Init init, const Tap* kernel, void** state) {
  int size = 0, buf = 0;
  getSize(kFrame, 2.0f, 5, &size, &buf);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  uint8_t initBuf[4];
  init(state, kFrame, 2.0f, kernel, 5, 2, block.data(), initBuf);
  return block;
}

}  // namespace

RUKCV_WORKLOAD(PyramidLayerDown_8u_C1R, 5) {
  Frame<uint8_t> src = Scene8u(), dst(kWidth / 2, kHeight / 2);
  void* st = nullptr;
  std::vector<uint8_t> block =
      DownState(rukiPyramidLayerDownGetSize_8u_C1R, rukiPyramidLayerDownInit_8u_C1R, kBinomial16s, &st);
  for (auto _ : state) rukiPyramidLayerDown_8u_C1R(src.data(), src.step, kFrame, dst.data(), dst.step, dst.size(), st);
}

RUKCV_WORKLOAD(PyramidLayerDown_8u_C3R, 22) {
  Frame<uint8_t> src = Scene8u(3), dst(kWidth / 2, kHeight / 2, 3);
  void* st = nullptr;
  std::vector<uint8_t> block =
      DownState(rukiPyramidLayerDownGetSize_8u_C3R, rukiPyramidLayerDownInit_8u_C3R, kBinomial16s, &st);
  for (auto _ : state) rukiPyramidLayerDown_8u_C3R(src.data(), src.step, kFrame, dst.data(), dst.step, dst.size(), st);
}

RUKCV_WORKLOAD(PyramidLayerDown_32f_C1R, 18) {
  Frame<float> src = Scene32f(), dst(kWidth / 2, kHeight / 2);
  void* st = nullptr;
  std::vector<uint8_t> block =
      DownState(rukiPyramidLayerDownGetSize_32f_C1R, rukiPyramidLayerDownInit_32f_C1R, kBinomial32f, &st);
  for (auto _ : state) rukiPyramidLayerDown_32f_C1R(src.data(), src.step, kFrame, dst.data(), dst.step, dst.size(), st);
}
