/*
 * Checks the building blocks of the inpainting state against small inputs worked out by hand: the
 * mask's bounding box, the distance-ordered pixel list, the double sort and the disk of neighbour
 * offsets. The order test chains two helpers, gathering entries and then sorting them. The disk
 * test goes through the public size and init calls, then reads the plan and its records straight
 * from the state bytes, so it depends on that memory layout.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "distance/inpaint_state.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;

TEST(InpaintState, BoundingBoxCountsAndBoundsTheMask) {
  Image<uint8_t> mask(7, 5, 1, 3);
  mask.Fill([](int x, int y, int) { return (x == 2 && y == 1) || (x == 5 && y == 3) || (x == 3 && y == 3) ? 9 : 0; });
  int count = -1;
  ruk::InpaintBox box{};
  ruk::MaskBoundingBox_8u(mask.data(), mask.step(), 7, 5, &count, &box);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(box.x, 2);
  EXPECT_EQ(box.y, 1);
  EXPECT_EQ(box.width, 4);
  EXPECT_EQ(box.height, 3);
  // Narrowing the width to 2 leaves columns 0 and 1, where the mask is zero. The reused count and
  // box still hold the previous result, so the empty answer must be written, not just left alone.
  ruk::MaskBoundingBox_8u(mask.data(), mask.step(), 2, 5, &count, &box);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(box.x, -1);
  EXPECT_EQ(box.width, 0);
  ruk::MaskBoundingBox_8u(mask.data(), mask.step(), 7, 0, &count, &box);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(box.y, -1);
}

TEST(InpaintState, OrderEntriesSortByDistanceThenRasterIndex) {
  Image<float> dist(4, 3, 1, 8);
  // Zero, negative and NaN distances yield no entry, which leaves six. The ties at 1.0 (indices 4,
  // 8) and 2.5 (1, 5) test the raster order.
  const float values[12] = {0, 2.5f, -1, NAN, 1.0f, 2.5f, 0, 0.25f, 1.0f, 0, 0, 7};
  dist.Fill([&](int x, int y, int) { return values[y * 4 + x]; });
  double list[8];
  std::fill_n(list, 8, -1.0);
  ruk::GatherDistanceOrder_32f(dist.data(), dist.step() + 2, 4, 3, list, 6);
  EXPECT_EQ(list[6], -1.0);
  double first[8];
  std::fill_n(first, 8, -1.0);
  ruk::GatherDistanceOrder_32f(dist.data(), dist.step(), 4, 3, first, 2);
  EXPECT_EQ(first[2], -1.0) << "at most maxCount entries";
  ASSERT_EQ(ruk::SortDoublesAscending(list, 6), StatusOk);
  const auto index = [&](int k) {
    uint64_t bits;
    std::memcpy(&bits, &list[k], 8);
    // The low 28 bits carry the raster index. A float widened to double leaves its low 29 bits
    // zero, so the index only breaks ties, and converting back to float rounds it away.
    return int(bits & 0x0FFFFFFF);
  };
  const int expected[6] = {7, 4, 8, 1, 5, 11};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(index(k), expected[k]) << k;
  EXPECT_EQ(float(list[0]), 0.25f);
  EXPECT_EQ(float(list[5]), 7.0f);
}

TEST(InpaintState, SortDoublesAscending) {
  std::vector<double> values = {3, -1, 2.5, -0.0, 0.0, 1e300, -1e300, 7, 7.5, 1, 2, 0.5, -3, 9};
  std::vector<double> expected = values;
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(ruk::SortDoublesAscending(values.data(), int(values.size())), StatusOk);
  EXPECT_EQ(values, expected);
  // The vector comparison treats both zeros as equal, so their order needs this sign check.
  EXPECT_TRUE(std::signbit(values[3]) && !std::signbit(values[4])) << "-0 sorts before +0";
  double one = 4;
  EXPECT_EQ(ruk::SortDoublesAscending(&one, 1), StatusOk);
  EXPECT_EQ(ruk::SortDoublesAscending(&one, 0), StatusBadSize);
  EXPECT_EQ(ruk::SortDoublesAscending(nullptr, 3), StatusNullPointer);
}

// The disk: the offsets within the radius, r * r rounded to float.
TEST(InpaintState, DiskHoldsTheOffsetsWithinTheRadius) {
  const struct {
    float radius;
    // The centre is not counted: radius 1 gives 4 records, not 5.
    int records;
  } cases[] = {{1.0f, 4}, {1.5f, 8}, {2.0f, 12}, {3.6055512f, 44}, {3.6f, 36}};
  for (const auto& c : cases) {
    Image<uint8_t> mask(9, 9);
    mask.Fill([](int x, int y, int) { return x == 4 && y == 4 ? 1 : 0; });
    Image<float> dist(9, 9);
    dist.Fill([](int x, int y, int) { return x == 4 && y == 4 ? 1.0f : 0.0f; });
    int stateSize = 0, bufferSize = 0;
    ASSERT_EQ(rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), c.radius, 1, 1, &stateSize, &bufferSize),
              StatusOk);
    rukt::Block state{size_t(stateSize), 5}, buffer{size_t(bufferSize)};
    InpaintState* handle = nullptr;
    ASSERT_EQ(rukiInpaintInit_8u_C1R(&handle, dist.data(), dist.step(), mask.data(), mask.step(), mask.size(), c.radius,
                                     1, state.bytes(), buffer.bytes()),
              StatusOk);
    ruk::InpaintPlan plan;
    std::memcpy(&plan, state.bytes(), sizeof plan);
    EXPECT_EQ(plan.diskCount, c.records) << c.radius;
    std::vector<ruk::DiskNeighbourEntry> disk(size_t(plan.diskCount));
    std::memcpy(disk.data(), state.bytes() + plan.disk, disk.size() * sizeof disk[0]);
    bool reachesThirteen = false;
    for (const auto& e : disk) {
      const int d2 = e.backX * e.backX + e.backY * e.backY;
      // For example, d2 = 4 gives 1 / (2 * 17).
      EXPECT_EQ(e.weight, float(1.0 / (std::sqrt(double(d2)) * (double(d2) * d2 + 1))));
      EXPECT_EQ(e.maskOffset, -e.backY * plan.maskPitch - e.backX);
      reachesThirteen |= d2 == 13;
    }
    // The eight offsets of squared length 13, such as (2, 3), separate 44 records from 36: 3.6
    // squared is only 12.96.
    EXPECT_EQ(reachesThirteen, c.radius > 3.6f) << c.radius;
    EXPECT_EQ(disk.empty() ? 0 : disk[0].backY, int(c.radius)) << "records start at dy = -R";
  }
}

}  // namespace
