// The sizes at which the core's row kernels cut their work, for the plain-reference checks of tests/core.
#pragma once

#include <vector>

#include "support/rukcv_test.h"

namespace rukt {

// Seeded random sizes first, then every width to 130 at one row and three (groups of four 16-byte vectors,
// single vectors and scalar tails of every element type, and three-channel rows to 390 elements), the widths
// around the flushes of the lanes' partial sums (every 256 float pixels, every 65536 byte pixels), and whole
// frames in the long sweep.
inline std::vector<RoiSize> CoreSizes(Rng& rng, int trials, int maxWidth, int maxHeight) {
  std::vector<RoiSize> sizes;
  for (int t = 0; t < trials; ++t) sizes.push_back({rng.Int(1, maxWidth), rng.Int(1, maxHeight)});
  for (int h : {1, 3})
    for (int w = 1; w <= 130; ++w) sizes.push_back({w, h});
  for (int w : AroundCuts({256, 512}, 600)) sizes.push_back({w, 2});
  for (int w : AroundCuts({65536}, 70000)) sizes.push_back({w, 1});
  if (FullSweep())
    for (const RoiSize& frame : kWholeFrames) sizes.push_back(frame);
  return sizes;
}

}  // namespace rukt
