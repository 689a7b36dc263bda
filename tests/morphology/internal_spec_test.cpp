// Mask analysis and the laid-out spec.
#include <vector>

#include "morphology/spec/spec.h"
#include "support/rukcv_test.h"

namespace {

using ruk::MorphClassifyMask;
using ruk::MorphMaskKind;
using ruk::MorphRect;

// Tests how a mask is classified and what Init stores about it. The classifier is called directly
// on small masks, including a rectangle of one pixel in a corner. Init is then run for several
// variants into the same memory, and the header is read back after each run, before the next Init
// replaces it.
TEST(MorphologySpec, ClassifiesMasks) {
  const struct {
    const char* what;
    int width, height;
    std::vector<uint8_t> mask;
    // Says whether row runs may be reported: the same cross is RowRuns with true and General with
    // false. Runs must also line up, so 110 over 011 is General, while an empty row between equal
    // runs is accepted.
    bool rowRuns;
    MorphMaskKind kind;
  } cases[] = {
      {"zeros", 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}, true, MorphMaskKind::Empty},
      {"one member", 1, 1, {1}, false, MorphMaskKind::Rectangle},
      {"cross, 16-bit", 3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}, true, MorphMaskKind::RowRuns},
      {"cross, 8u", 3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}, false, MorphMaskKind::General},
      {"rows with a gap", 3, 3, {1, 1, 1, 0, 0, 0, 1, 1, 1}, true, MorphMaskKind::RowRuns},
      {"diagonal", 3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, true, MorphMaskKind::General},
      {"equal runs, other starts", 3, 2, {1, 1, 0, 0, 1, 1}, true, MorphMaskKind::General},
      {"two runs in a row", 3, 1, {1, 0, 1}, true, MorphMaskKind::General},
  };
  for (const auto& c : cases) {
    MorphRect rect;
    EXPECT_EQ(MorphClassifyMask(c.mask.data(), c.width, c.height, c.rowRuns, &rect), c.kind) << c.what;
  }
  // The rectangle may lie away from the centre anchor.
  std::vector<uint8_t> corner(25, 0);
  // Any nonzero byte counts as a member, not just 1.
  corner[24] = 7;
  MorphRect rect;
  ASSERT_EQ(MorphClassifyMask(corner.data(), 5, 5, false, &rect), MorphMaskKind::Rectangle);
  EXPECT_EQ(rect.x, 4);
  EXPECT_EQ(rect.y, 4);
  EXPECT_EQ(rect.width, 1);
  EXPECT_EQ(rect.height, 1);
}

TEST(MorphologySpec, InitRecordsTheCentreAnchorAndAnyMask) {
  const uint8_t ones[4] = {1, 1, 1, 1}, zeros[4] = {};
  std::vector<uint8_t> spec(4096), buffer(4096);
  ASSERT_EQ(ruk::MorphologyBorderInit(ruk::MorphVariant::U8C1, {10, 10}, ones, {2, 2}, spec.data(), buffer.data()),
            StatusOk);
  const ruk::MorphSpecHeader header = ruk::MorphSpecHeader::Read(spec.data());
  // The centre is (size - 1) / 2, which rounds down to 0 for a mask of 2.
  EXPECT_EQ(header.anchorX, 0);
  EXPECT_EQ(header.anchorY, 0);
  EXPECT_EQ(header.maxRoiWidth, 10);
  EXPECT_EQ(header.kind, MorphMaskKind::Rectangle);
  ASSERT_EQ(ruk::MorphologyBorderInit(ruk::MorphVariant::Bit, {10, 10}, ones, {2, 2}, spec.data(), buffer.data()),
            StatusOk);
  EXPECT_EQ(ruk::MorphSpecHeader::Read(spec.data()).kind, MorphMaskKind::General);  // 1-bit has no rectangles
  ASSERT_EQ(ruk::MorphologyBorderInit(ruk::MorphVariant::F32C4, {10, 10}, zeros, {2, 2}, spec.data(), buffer.data()),
            StatusOk);
  EXPECT_EQ(ruk::MorphSpecHeader::Read(spec.data()).kind, MorphMaskKind::Empty);
}

}  // namespace
