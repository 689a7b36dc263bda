// The sweep path's costs against the fixpoint that the sweeps converge to: each pixel costs its cheapest
// neighbour (of the neighbours its passes consider) plus the step, or its own level if that is higher; each
// label is its parent's.
#include <algorithm>
#include <cstring>

#include "segment/watershed.h"
#include "support/rukcv_test.h"

namespace {

// One block holds the four planes in order: h rows of int32 costs, h rows of direction bytes, h +
// 2 rows of zeros and h + 2 bytes of ones. With w 24 and h 2 the stride is 32, so they begin at
// bytes 0, 256, 320 and 448. The pointers in planes aim into storage, so it must not be resized or
// copied apart from them.
struct Planes {
  explicit Planes(int w, int h) : stride((w + 31) & ~31), storage(size_t(stride) * (6 * h + 2) + h + 2) {
    std::memset(storage.data() + size_t(stride) * 4 * h, 9, size_t(stride) * h);
    std::memset(storage.data() + size_t(stride) * 5 * h, 0, size_t(stride) * (h + 2));
    std::memset(storage.data() + size_t(stride) * (6 * h + 2), 1, size_t(h) + 2);
    planes = {reinterpret_cast<int32_t*>(storage.data()), storage.data() + size_t(stride) * 4 * h,
              storage.data() + size_t(stride) * 5 * h, storage.data() + size_t(stride) * (6 * h + 2), stride};
  }
  int stride;
  std::vector<uint8_t> storage;  // the ints come first and the vector's block is aligned for them
  ruk::WatershedPlanes planes;
};

TEST(WatershedSweeps, CostsReachTheirFixpointAndLabelsFollowParents) {
  rukt::Rng rng(9);
  for (int trial = 0; trial < 150; ++trial) {
    const int w = rng.Int(1, 24), h = rng.Int(1, 12), norm = rng.Int(0, 2);
    std::vector<uint8_t> src(size_t(w) * h);
    const int spread = rng.Int(0, 3);
    for (auto& v : src) v = uint8_t(rng.Int(0, spread));
    std::vector<uint16_t> markers(size_t(w) * h, 0);
    const int seeds = rng.Int(1, 4);
    // Two seeds may fall on one pixel, where the later value stays, but at least one pixel is
    // seeded in each trial.
    for (int i = 0; i < seeds; ++i) markers[size_t(rng.Int(0, w * h - 1))] = uint16_t(rng.Int(1, 3));
    const std::vector<uint16_t> input = markers;
    Planes p(w, h);
    const std::ptrdiff_t s = w;
    // Offsets by direction code run from right (1) through up (3), left (5) and down (7) to
    // down-right (8). Codes 0 and 9 point at the pixel itself, and 9 is what the direction plane
    // was filled with.
    const std::ptrdiff_t parent[10] = {0, 1, 1 - s, -s, -s - 1, -1, s - 1, s, s + 1, 0};
    ruk::WatershedSweeps<uint16_t>(src.data(), w, markers.data(), s, w, h, norm, p.planes, parent);

    const bool eight = w > 1 && norm != 1;
    const int step = w > 1 && norm == 2 ? 10 : 0, diagonal = w > 1 && norm == 2 ? 14 : 0;
    const auto cost = [&](int x, int y) { return p.planes.cost[y * p.stride + x]; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int32_t level = int32_t(src[size_t(y) * w + x]) << 23;
        const size_t i = size_t(y) * w + x;
        if (input[i] != 0) {
          ASSERT_EQ(cost(x, y), level) << "seed, trial " << trial;
          ASSERT_EQ(markers[i], input[i]);
          continue;
        }
        // The sentinel never reaches the addition below: only a 1x1 image has no neighbours, and
        // its single pixel is a seed.
        int32_t best = INT32_MAX;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const bool diag = dx != 0 && dy != 0;
            if (diag && (!eight || x == 0)) continue;  // column 0 has no diagonal candidates
            best = std::min(best, cost(nx, ny) + (diag ? diagonal : step));
          }
        // The extra 1 makes costs rise even when steps are free. Beside a level 0 seed under norm
        // 2, a level 0 pixel costs 11 from the side and 15 from a diagonal.
        const int32_t expected = std::max(best + 1, level);
        ASSERT_EQ(cost(x, y), expected) << "trial " << trial << " at " << x << "," << y << " norm " << norm << " " << w
                                        << "x" << h;
        const uint8_t code = p.planes.direction[y * p.stride + x];
        ASSERT_TRUE(code >= 1 && code <= 8) << "trial " << trial;
        ASSERT_EQ(markers[i], markers[size_t(std::ptrdiff_t(i) + parent[code])]) << "trial " << trial;
      }
  }
}

}  // namespace
