/*
 * Times line detection on the Canny edges of a photograph, which are computed once before the
 * timing. The standard transform reports lines as distance and angle, over the whole parameter
 * space or a region of it; the probabilistic one reports segments. Both publish the number found
 * as a counter, so a change in the result shows up beside the time.
 */
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// The Canny edges of a photograph: Sobel 3x3, L2, thresholds 50 and 150.
Frame<uint8_t> EdgePoints(const char* photo) {
  Frame<uint8_t> src = Photo8u(photo), edges;
  int size = 0;
  rukiCannyBorderGetSize(kFrame, 2, 33, 1, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  rukiCannyBorder_8u_C1R(src.data(), src.step, edges.data(), edges.step, kFrame, 2, 33, 1, 0, 50, 150, 4,
                         buffer.data());
  return edges;
}

constexpr double kDegree = 3.14159265358979 / 180;

// The whole parameter space, or the region of distances and angles when `region` is set.
void HoughLine(benchmark::State& state, PolarLineEntry delta, int threshold, const PolarLineEntry* region = nullptr) {
  Frame<uint8_t> edges = EdgePoints("rocket");
  int size = 0;
  // The limit of 1000 lines appears in this query, in the vector and in both calls; raising it in
  // the calls alone could overrun the vector.
  rukiHoughLineGetSize_8u_C1R(kFrame, delta, 1000, &size);
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  std::vector<PolarLineEntry> lines(1000);
  int count = 0;
  const auto call = [&] {
    if (region != nullptr) {
      // The bounds are copied on each call because the caller's region is const, and so every run
      // starts from the same values.
      PolarLineEntry bounds[2] = {region[0], region[1]};
      rukiHoughLine_Region_8u32f_C1R(edges.data(), edges.step, kFrame, lines.data(), bounds, 1000, &count, delta,
                                     threshold, buffer.data());
    } else {
      rukiHoughLine_8u32f_C1R(edges.data(), edges.step, kFrame, delta, threshold, lines.data(), 1000, &count,
                              buffer.data());
    }
  };
  if (!SameWithGarbage(state, {buffer}, {lines}, call)) return;
  for (auto _ : state) call();
  state.counters["lines"] = count;
}

}  // namespace

RUKCV_WORKLOAD(HoughLine_1px_1deg_Threshold250, 1000) { HoughLine(state, {1.0f, float(kDegree)}, 250); }
RUKCV_WORKLOAD(HoughLine_Region_1px_1deg_Threshold250, 0) {
  // Distances from -500 to 800 pixels and angles from 0.2 to 2.5 radians, about 11 to 143 degrees.
  const PolarLineEntry region[2] = {{-500.0f, 0.2f}, {800.0f, 2.5f}};
  HoughLine(state, {1.0f, float(kDegree)}, 250, region);
}
RUKCV_WORKLOAD(HoughLine_Halfpx_Halfdeg_Threshold250, 0) { HoughLine(state, {0.5f, float(kDegree / 2)}, 250); }
RUKCV_WORKLOAD(HoughLine_2px_2deg_Threshold250, 0) { HoughLine(state, {2.0f, float(2 * kDegree)}, 250); }

RUKCV_WORKLOAD(HoughProbLine_Threshold80_Length30_Gap5, 1000) {
  const PolarLineEntry delta{1.0f, float(kDegree)};
  Frame<uint8_t> edges = EdgePoints("rocket");
  int specSize = 0, size = 0;
  rukiHoughProbLineGetSize_8u_C1R(kFrame, delta, &specSize, &size);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(size));
  // The table lives inside the bytes of spec, which must therefore outlast the calls. It is filled
  // once, with the same delta as the size query and the same threshold of 80 as the call.
  auto* table = reinterpret_cast<HoughProbLineTable*>(spec.data());
  rukiHoughProbLineInit_8u32f_C1R(kFrame, delta, 80, table);
  std::vector<LineSegmentEntry> lines(10000);
  int count = 0;
  const auto call = [&] {
    rukiHoughProbLine_8u32f_C1R(edges.data(), edges.step, kFrame, 80, 30, 5, lines.data(), 10000, &count, buffer.data(),
                                table);
  };
  if (!SameWithGarbage(state, {buffer}, {lines}, call)) return;
  for (auto _ : state) call();
  state.counters["segments"] = count;
}
