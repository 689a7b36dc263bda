#include <vector>

#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(FastN_Radius3_N9_Suppression_2DToVec, 40) {
  Frame<uint8_t> src = Scene8u(), corners, scores;
  int specSize = 0, bufferSize = 0;
  rukiFastNGetSize(kFrame, 3, 9, 1, 4 | 32 | 2, 1, 1, &specSize);
  std::vector<uint8_t> specBlock(static_cast<size_t>(specSize));
  auto* spec = reinterpret_cast<FastNDetectorSpec*>(specBlock.data());
  rukiFastNInit(kFrame, 3, 9, 1, 4 | 32 | 2, 40, 1, 1, spec);
  rukiFastNGetBufferSize(spec, kFrame, &bufferSize);
  std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
  std::vector<FastNCornerEntry> entries(200000);
  int found = 0, listed = 0;
  for (auto _ : state) {
    rukiFastN_8u_C1R(src.data(), src.step, corners.data(), corners.step, scores.data(), scores.step, &found, {0, 0},
                     kFrame, spec, buffer.data());
    rukiFastN2DToVec_8u(corners.data(), corners.step, scores.data(), scores.step, entries.data(), kFrame,
                        int(entries.size()), &listed, spec);
  }
  state.counters["corners"] = found;
}
