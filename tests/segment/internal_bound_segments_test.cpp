// The boundary row passes on a range of rows: a split run gives the bits of one pass over all rows.
#include "segment/bound_segments.h"
#include "support/rukcv_test.h"

namespace {

TEST(BoundSegmentsRows, ARangeStartsFromTheRowAboveIt) {
  rukt::Rng rng(5);
  for (int trial = 0; trial < 20; ++trial) {
    const int w = rng.Int(1, 12), h = rng.Int(2, 9), split = rng.Int(1, h - 1);
    std::vector<uint16_t> whole(size_t(w) * h), parts;
    for (auto& v : whole) v = uint16_t(rng.Int(0, 3));
    parts = whole;
    ruk::BoundSegmentsRows<true, uint16_t>(whole.data(), w, w, 3, 0, h);
    ruk::BoundSegmentsRows<true, uint16_t>(parts.data(), w, w, 3, 0, split);
    ruk::BoundSegmentsRows<true, uint16_t>(parts.data(), w, w, 3, split, h);
    EXPECT_EQ(whole, parts) << "trial " << trial;
  }
}

}  // namespace
