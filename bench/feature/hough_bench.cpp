#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// About 140,000 lit pixels: the Canny edges of the scene.
Frame<uint8_t> EdgePoints() {
  Frame<uint8_t> src = Scene8u(), edges;
  int size = 0;
  rukiCannyBorderGetSize(kFrame, 2, 33, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  rukiCannyBorder_8u_C1R(src.data(), src.step, edges.data(), edges.step, kFrame, 2, 33, 1, 0, 50, 150, 4,
                         buffer.data());
  return edges;
}

constexpr PolarLineEntry kOneDegree{1.0f, float(3.14159265358979 / 180)};

}  // namespace

RUKCV_WORKLOAD(HoughLine_1px_1deg_1000lines, 300) {
  Frame<uint8_t> edges = EdgePoints();
  int size = 0;
  rukiHoughLineGetSize_8u_C1R(kFrame, kOneDegree, 1000, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  std::vector<PolarLineEntry> lines(1000);
  int count = 0;
  for (auto _ : state)
    rukiHoughLine_8u32f_C1R(edges.data(), edges.step, kFrame, kOneDegree, 100, lines.data(), 1000, &count,
                            buffer.data());
  state.counters["lines"] = count;
}

RUKCV_WORKLOAD(HoughProbLine_Threshold80_Length30_Gap5, 1000) {
  Frame<uint8_t> edges = EdgePoints();
  int specSize = 0, size = 0;
  rukiHoughProbLineGetSize_8u_C1R(kFrame, kOneDegree, &specSize, &size);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
  auto* table = reinterpret_cast<HoughProbLineTable*>(spec.data());
  rukiHoughProbLineInit_8u32f_C1R(kFrame, kOneDegree, 80, table);
  std::vector<LineSegmentEntry> lines(10000);
  int count = 0;
  for (auto _ : state)
    rukiHoughProbLine_8u32f_C1R(edges.data(), edges.step, kFrame, 80, 30, 5, lines.data(), 10000, &count, buffer.data(),
                                table);
  state.counters["segments"] = count;
}
