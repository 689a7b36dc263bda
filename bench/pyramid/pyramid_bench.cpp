#include <algorithm>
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

RUKCV_WORKLOAD(PyramidLayerUp_8u_C1R, 6) {
  Frame<uint8_t> src = Scene8u(1, kWidth / 2, kHeight / 2), dst;
  int size = 0;
  rukiPyramidLayerUpGetSize_8u_C1R(kFrame, 2.0f, 5, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  void* st = nullptr;
  rukiPyramidLayerUpInit_8u_C1R(&st, kFrame, 2.0f, kBinomial16s, 5, 2, block.data());
  for (auto _ : state) rukiPyramidLayerUp_8u_C1R(src.data(), src.step, src.size(), dst.data(), dst.step, kFrame, st);
}

namespace {

// A 4-level pyramid of an 8u frame at rate 2, built by layer down.
struct Pyramid8u {
  std::vector<uint8_t> descriptor, scratch, down;
  std::vector<Frame<uint8_t>> levels;
  PyramidDescriptor* pyr = nullptr;
  void* downState = nullptr;

  explicit Pyramid8u(Frame<uint8_t> level0) {
    int size = 0, buf = 0;
    rukiPyramidGetSize(&size, &buf, 3, kFrame, 2.0f);
    descriptor.resize(static_cast<size_t>(size));
    scratch.resize(static_cast<size_t>(buf));
    rukiPyramidInit(&pyr, 3, kFrame, 2.0f, descriptor.data(), scratch.data());
    down = DownState(rukiPyramidLayerDownGetSize_8u_C1R, rukiPyramidLayerDownInit_8u_C1R, kBinomial16s, &downState);
    levels.push_back(std::move(level0));
    for (int L = 1; L <= 3; ++L) levels.emplace_back(pyr->sizeTable[L].width, pyr->sizeTable[L].height);
    for (int L = 0; L <= 3; ++L) {
      pyr->imageTable[L] = levels[size_t(L)].data();
      pyr->stepTable[L] = levels[size_t(L)].step;
    }
  }
  void Build() {
    for (int L = 1; L <= 3; ++L)
      rukiPyramidLayerDown_8u_C1R(levels[size_t(L - 1)].data(), levels[size_t(L - 1)].step,
                                  levels[size_t(L - 1)].size(), levels[size_t(L)].data(), levels[size_t(L)].step,
                                  levels[size_t(L)].size(), downState);
  }
};

}  // namespace

RUKCV_WORKLOAD(OpticalFlowPyrLK_8u_C1R, 150) {
  Pyramid8u first(Scene8u()), second(Scene8u());
  // The second frame: the scene moved by a few pixels.
  Frame<uint8_t>& moved = second.levels[0];
  const Frame<uint8_t>& scene = first.levels[0];
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      moved.at(x, y) = const_cast<Frame<uint8_t>&>(scene).row(std::min(kHeight - 1, y + 2))[std::max(0, x - 3)];
  int size = 0;
  rukiOpticalFlowPyrLKGetSize(21, kFrame, ElementType8u, 0, &size);
  std::vector<uint8_t> block(static_cast<size_t>(size));
  void* st = nullptr;
  rukiOpticalFlowPyrLKInit_8u_C1R(&st, kFrame, 21, 0, block.data());
  std::vector<PointF> prev, next(1000);
  for (int i = 0; i < 1000; ++i) prev.push_back({float(40 + (i % 40) * 46.3), float(40 + (i / 40) * 40.1)});
  std::vector<int8_t> status(1000);
  std::vector<float> error(1000);
  for (auto _ : state) {
    first.Build();
    second.Build();
    next = prev;
    rukiOpticalFlowPyrLK_8u_C1R(first.pyr, second.pyr, prev.data(), next.data(), status.data(), error.data(), 1000, 21,
                                3, 30, 0.01f, st);
  }
}
