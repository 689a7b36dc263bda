// The pipelines as a caller runs them: the row stage into a ring of rows, the column stage from it, in bands of
// output rows, with replicated top and bottom edges; and the Gaussian filter.
#include <algorithm>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// Streams a height-row image through a ring: rowStage(firstLine, count, rows) filters source lines into the
// given rows, columnStage(rows, firstOutput, count) combines k consecutive rows per output.
template <class Mid, class RowStage, class ColumnStage>
void RunPipeline(int height, int rowElements, int k, RowStage rowStage, ColumnStage columnStage) {
  constexpr int kBand = 32;
  const int r = k / 2, slots = kBand + k - 1;
  static std::vector<Mid> storage;
  storage.resize(size_t(slots) * size_t(rowElements));
  const auto slot = [&](int line) { return storage.data() + size_t(((line % slots) + slots) % slots) * rowElements; };
  std::vector<Mid*> rows(size_t(kBand + k));
  std::vector<const Mid*> window(size_t(kBand + k));
  int next = 0;
  for (int y = 0; y < height; y += kBand) {
    const int count = std::min(kBand, height - y);
    const int last = std::min(height, y + count + r);
    const int n = last - next;
    for (int i = 0; i < n; ++i) rows[size_t(i)] = slot(next + i);
    if (n > 0) rowStage(next, n, rows.data());
    next = std::max(next, last);
    for (int i = 0; i < count + k - 1; ++i) window[size_t(i)] = slot(std::clamp(y - r + i, 0, height - 1));
    columnStage(window.data(), y, count);
  }
}

template <class T>
std::vector<uint8_t> Bytes(Status(RUK_CALL* size)(RoiSize, int, int*), int k) {
  int bytes = 0;
  size(kFrame, k, &bytes);
  return std::vector<uint8_t>(size_t(bytes));
}

}  // namespace

RUKCV_WORKLOAD(Pipeline_8u16s_16s_Sobel3, 7) {
  Frame<uint8_t> src = Scene8u();
  Frame<int16_t> dst;
  const int16_t dx[3] = {-1, 0, 1}, smooth[3] = {1, 2, 1};
  auto rowBuffer = Bytes<int16_t>(rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R, 3);
  auto columnBuffer = Bytes<int16_t>(rukiFilterColumnPipelineGetBufferSize_16s_C1R, 3);
  for (auto _ : state)
    RunPipeline<int16_t>(
        kHeight, kWidth, 3,
        [&](int line, int n, int16_t** rows) {
          rukiFilterRowBorderPipeline_8u16s_C1R(src.row(line), src.step, rows, {kWidth, n}, dx, 3, 1, 1, 0, 1,
                                                rowBuffer.data());
        },
        [&](const int16_t* const* rows, int y, int n) {
          rukiFilterColumnPipeline_16s_C1R(rows, dst.row(y), dst.step, {kWidth, n}, smooth, 3, 1, columnBuffer.data());
        });
}

RUKCV_WORKLOAD(Pipeline_8u16s_16s8u_Binomial5, 14) {
  Frame<uint8_t> src = Scene8u(), dst;
  const int16_t taps[5] = {1, 4, 6, 4, 1};
  auto rowBuffer = Bytes<int16_t>(rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R, 5);
  auto columnBuffer = Bytes<int16_t>(rukiFilterColumnPipelineGetBufferSize_16s8u_C1R, 5);
  for (auto _ : state)
    RunPipeline<int16_t>(
        kHeight, kWidth, 5,
        [&](int line, int n, int16_t** rows) {
          rukiFilterRowBorderPipeline_8u16s_C1R(src.row(line), src.step, rows, {kWidth, n}, taps, 5, 2, 1, 0, 1,
                                                rowBuffer.data());
        },
        [&](const int16_t* const* rows, int y, int n) {
          rukiFilterColumnPipeline_16s8u_C1R(rows, dst.row(y), dst.step, {kWidth, n}, taps, 5, 256,
                                             columnBuffer.data());
        });
}

RUKCV_WORKLOAD(Pipeline_8u16s_16s8u_C3_Binomial7, 60) {
  Frame<uint8_t> src = Scene8u(3), dst(kWidth, kHeight, 3);
  const int16_t taps[7] = {2, 7, 14, 18, 14, 7, 2};
  const uint8_t value[3] = {};
  auto rowBuffer = Bytes<int16_t>(rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R, 7);
  auto columnBuffer = Bytes<int16_t>(rukiFilterColumnPipelineGetBufferSize_16s8u_C3R, 7);
  for (auto _ : state)
    RunPipeline<int16_t>(
        kHeight, 3 * kWidth, 7,
        [&](int line, int n, int16_t** rows) {
          rukiFilterRowBorderPipeline_8u16s_C3R(src.row(line), src.step, rows, {kWidth, n}, taps, 7, 3, 1, value, 1,
                                                rowBuffer.data());
        },
        [&](const int16_t* const* rows, int y, int n) {
          rukiFilterColumnPipeline_16s8u_C3R(rows, dst.row(y), dst.step, {kWidth, n}, taps, 7, 4096,
                                             columnBuffer.data());
        });
}

RUKCV_WORKLOAD(Pipeline_16s_Divisor25, 25) {
  Frame<uint8_t> scene = Scene8u();
  Frame<int16_t> src, dst;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) src.at(x, y) = int16_t(scene.at(x, y) * 64 - 8000);
  const int16_t taps[5] = {2, 6, 9, 6, 2};
  auto rowBuffer = Bytes<int16_t>(rukiFilterRowBorderPipelineGetBufferSize_16s_C1R, 5);
  auto columnBuffer = Bytes<int16_t>(rukiFilterColumnPipelineGetBufferSize_16s_C1R, 5);
  for (auto _ : state)
    RunPipeline<int16_t>(
        kHeight, kWidth, 5,
        [&](int line, int n, int16_t** rows) {
          rukiFilterRowBorderPipeline_16s_C1R(src.row(line), src.step, rows, {kWidth, n}, taps, 5, 2, 1, 0, 25,
                                              rowBuffer.data());
        },
        [&](const int16_t* const* rows, int y, int n) {
          rukiFilterColumnPipeline_16s_C1R(rows, dst.row(y), dst.step, {kWidth, n}, taps, 5, 25, columnBuffer.data());
        });
}

RUKCV_WORKLOAD(Pipeline_16u_Binomial7, 60) {
  Frame<uint16_t> src = Scene16u(), dst;
  const uint16_t taps[7] = {1, 6, 15, 20, 15, 6, 1};
  auto rowBuffer = Bytes<uint16_t>(rukiFilterRowBorderPipelineGetBufferSize_16u_C1R, 7);
  auto columnBuffer = Bytes<uint16_t>(rukiFilterColumnPipelineGetBufferSize_16u_C1R, 7);
  for (auto _ : state)
    RunPipeline<uint16_t>(
        kHeight, kWidth, 7,
        [&](int line, int n, uint16_t** rows) {
          rukiFilterRowBorderPipeline_16u_C1R(src.row(line), src.step, rows, {kWidth, n}, taps, 7, 3, 1, 0, 64,
                                              rowBuffer.data());
        },
        [&](const uint16_t* const* rows, int y, int n) {
          rukiFilterColumnPipeline_16u_C1R(rows, dst.row(y), dst.step, {kWidth, n}, taps, 7, 64, columnBuffer.data());
        });
}

template <int K>
void Pipeline32f(benchmark::State& state) {
  Frame<float> src = Scene32f(), dst;
  float taps[K];
  for (int i = 0; i < K; ++i) taps[i] = 1.0f / K;
  auto rowBuffer = Bytes<float>(rukiFilterRowBorderPipelineGetBufferSize_32f_C1R, K);
  auto columnBuffer = Bytes<float>(rukiFilterColumnPipelineGetBufferSize_32f_C1R, K);
  for (auto _ : state)
    RunPipeline<float>(
        kHeight, kWidth, K,
        [&](int line, int n, float** rows) {
          rukiFilterRowBorderPipeline_32f_C1R(src.row(line), src.step, rows, {kWidth, n}, taps, K, K / 2, 1, 0,
                                              rowBuffer.data());
        },
        [&](const float* const* rows, int y, int n) {
          rukiFilterColumnPipeline_32f_C1R(rows, dst.row(y), dst.step, {kWidth, n}, taps, K, columnBuffer.data());
        });
}
RUKCV_WORKLOAD(Pipeline_32f_5, 45) { Pipeline32f<5>(state); }
RUKCV_WORKLOAD(Pipeline_32f_11, 100) { Pipeline32f<11>(state); }

template <class T, class Call>
void Gaussian(benchmark::State& state, Frame<T> src, int type, int channels, unsigned k, Call call) {
  Frame<T> dst(kWidth, kHeight, channels);
  int specSize = 0, bytes = 0;
  rukiFilterGaussianGetBufferSize(kFrame, k, type, channels, &specSize, &bytes);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(bytes));
  auto* s = reinterpret_cast<GaussianKernelSpec*>(spec.data());
  rukiFilterGaussianInit(kFrame, k, 1.5f, 1, type, channels, s, buffer.data());
  for (auto _ : state) call(src, dst, s, buffer.data());
}

RUKCV_WORKLOAD(GaussianBorder_8u_C1R_5, 15) {
  Gaussian<uint8_t>(state, Scene8u(), ElementType8u, 1, 5, [](auto& src, auto& dst, auto* s, uint8_t* b) {
    rukiFilterGaussianBorder_8u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0, s, b);
  });
}
RUKCV_WORKLOAD(GaussianBorder_8u_C3R_11, 90) {
  Gaussian<uint8_t>(state, Scene8u(3), ElementType8u, 3, 11, [](auto& src, auto& dst, auto* s, uint8_t* b) {
    const uint8_t value[3] = {};
    rukiFilterGaussianBorder_8u_C3R(src.data(), src.step, dst.data(), dst.step, kFrame, value, s, b);
  });
}
RUKCV_WORKLOAD(GaussianBorder_16u_C1R_5, 40) {
  Gaussian<uint16_t>(state, Scene16u(), ElementType16u, 1, 5, [](auto& src, auto& dst, auto* s, uint8_t* b) {
    rukiFilterGaussianBorder_16u_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0, s, b);
  });
}
RUKCV_WORKLOAD(GaussianBorder_32f_C1R_5, 45) {
  Gaussian<float>(state, Scene32f(), ElementType32f, 1, 5, [](auto& src, auto& dst, auto* s, uint8_t* b) {
    rukiFilterGaussianBorder_32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, 0, s, b);
  });
}
