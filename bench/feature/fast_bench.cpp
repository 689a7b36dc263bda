#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// FAST-N with the given circle, arc and options on a photograph, then the corner list; garbage in the work
// buffer must change no corner, score or record.
void FastN(benchmark::State& state, const char* photo, int radius, int arc, int options) {
  Frame<uint8_t> src = Photo8u(photo), corners, scores;
  int specSize = 0, bufferSize = 0;
  rukiFastNGetSize(kFrame, radius, arc, 16, options, 1, 1, &specSize);
  std::vector<uint8_t> specBlock(static_cast<size_t>(specSize));
  auto* spec = reinterpret_cast<FastNDetectorSpec*>(specBlock.data());
  rukiFastNInit(kFrame, radius, arc, 16, options, 40, 1, 1, spec);
  rukiFastNGetBufferSize(spec, kFrame, &bufferSize);
  std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
  std::vector<FastNCornerEntry> entries(200000);
  int found = 0, listed = 0;
  const auto call = [&] {
    rukiFastN_8u_C1R(src.data(), src.step, corners.data(), corners.step, scores.data(), scores.step, &found, {0, 0},
                     kFrame, spec, buffer.data());
    rukiFastN2DToVec_8u(corners.data(), corners.step, scores.data(), scores.step, entries.data(), kFrame,
                        int(entries.size()), &listed, spec);
  };
  if (!SameWithGarbage(state, {buffer}, {corners, scores, entries}, call)) return;
  for (auto _ : state) call();
  state.counters["corners"] = found;
}

}  // namespace

// Threshold 40, scores and suppression: some ten thousand corners of the deep field's spots.
RUKCV_WORKLOAD(FastN_Radius3_N9_Suppression_2DToVec, 70) { FastN(state, "hubble", 3, 9, 4 | 32 | 2); }
RUKCV_WORKLOAD(FastN_Radius3_N9_Scores_2DToVec, 0) { FastN(state, "hubble", 3, 9, 4 | 32); }
RUKCV_WORKLOAD(FastN_Radius3_N12_Corners_2DToVec, 0) { FastN(state, "hubble", 3, 12, 4); }
RUKCV_WORKLOAD(FastN_Radius3_N9_Orientation_Suppression_2DToVec, 0) { FastN(state, "hubble", 3, 9, 1 | 4 | 32 | 2); }
RUKCV_WORKLOAD(FastN_Radius1_N5_Suppression_2DToVec, 0) { FastN(state, "hubble", 1, 5, 4 | 32 | 2); }
RUKCV_WORKLOAD(FastN_Radius9_N27_Suppression_2DToVec, 0) { FastN(state, "hubble", 9, 27, 4 | 32 | 2); }
RUKCV_WORKLOAD(FastN_Radius3_N9_Suppression_2DToVec_Brick, 0) { FastN(state, "brick", 3, 9, 4 | 32 | 2); }
