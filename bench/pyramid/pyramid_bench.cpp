#include "support/bench.h"

using namespace rukb;

RUKCV_WORKLOAD(CopySubpixIntersect_8u_C1R, 10) {
  Frame<uint8_t> src = Scene8u(), dst(1800, 1000);
  Point lo, hi;
  for (auto _ : state)
    rukiCopySubpixIntersect_8u_C1R(src.data(), src.step, src.size(), dst.data(), dst.step, dst.size(), {960.3f, 540.7f},
                                   &lo, &hi);
}
