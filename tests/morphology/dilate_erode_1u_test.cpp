// Flat dilation and erosion of 1-bit images against the plain statement of their mathematics.
#include <climits>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Rng;

// A 1-bit image with a margin on all four sides. In the source the margin supplies the pixels that
// in-memory borders read; in the destination it shows writes outside the region. The lowest bit of
// a byte is its leftmost pixel.
struct BitPlane {
  std::vector<uint8_t> bytes;
  int step, rows, marginBytes, marginRows;
  uint8_t* origin(int offset) { return &bytes[size_t(marginRows) * step + size_t(marginBytes)] + 0 * offset; }
  // Pixel (x, y) relative to the region, whose first pixel is bit `offset` of origin.
  int Get(int x, int y, int offset) const {
    // x may be negative as far as the margin reaches, because the index counts from the start of
    // the row. With marginBytes = 2, offset = 3 and x = -5 it is 14, which is bit 6 of byte 1.
    const int64_t bit = int64_t(marginBytes) * 8 + offset + x;
    return (bytes[size_t(marginRows + y) * step + size_t(bit >> 3)] >> (bit & 7)) & 1;
  }
};

// One call to check: w x h is the region processed, initW and initH the size the spec is prepared
// for, W x H the mask. Neither w nor h is bound by the Init size, and the anchor is no field
// because it follows from the mask's size.
struct BitCase {
  int w, h, initW, initH, W, H;
  std::vector<uint8_t> mask;
  int border, value;
  bool dilate;
  int srcOffset, dstOffset;
};

// Runs the case twice, with two different garbage patterns in the work buffer, and holds every bit of the
// destination rows against the definition (the region's bits) and the bytes before the call (all others).
void CheckBitCase(const BitCase& k, Rng& rng) {
  const int W = k.W, H = k.H, w = k.w, h = k.h, border = k.border, value = k.value;
  const std::vector<uint8_t>& mask = k.mask;
  const int srcOffset = k.srcOffset, dstOffset = k.dstOffset;
  bool anyMember = false;
  for (uint8_t m : mask) anyMember = anyMember || m != 0;
  // The anchor is the centre, rounded towards the start for even sizes: W = 5 gives 2 and W = 4
  // gives 1.
  const int ax = (W - 1) / 2, ay = (H - 1) / 2;

  int specSize = 0, bufferSize = 0;
  ASSERT_EQ(rukiMorphologyBorderGetSize_1u_C1R({k.initW, k.initH}, {W, H}, &specSize, &bufferSize), StatusOk);
  Block spec(size_t(specSize), size_t(rng.Int(0, 15))), buffer(size_t(bufferSize), size_t(rng.Int(0, 15)));
  // Init gets a height of 1 whatever the case says, and the call below must still serve all h
  // rows.
  ASSERT_EQ(rukiMorphologyBorderInit_1u_C1R({k.initW, 1}, mask.data(), {W, H},
                                            static_cast<MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
            StatusOk);

  BitPlane src;
  // The mask reaches at most W - 1 pixels and H - 1 rows past the region, so these margins keep
  // all of the definition's reads inside the array at any bit offset.
  src.marginBytes = (W + 7) / 8 + 1, src.marginRows = H;
  src.step = 2 * src.marginBytes + (w + 7 + 7) / 8 + rng.Int(0, 2);
  src.rows = h + 2 * H;
  src.bytes.resize(size_t(src.step) * src.rows);
  for (auto& b : src.bytes) b = rng.Byte();
  // Random bytes of its own in the source's layout: the destination starts as a copy of them, and
  // bits outside the region must still equal them afterwards.
  BitPlane before = src;
  for (auto& b : before.bytes) b = rng.Byte();

  const auto at = [&](int x, int y) {
    // The low four bits choose the kind: 0 is the constant value, 1 repeats the edge pixel, 6
    // reads memory on all sides. The flags 16, 32, 64 and 128 make the top, bottom, left and right
    // side read memory whatever the kind.
    const int kind = border & 15;
    const auto memory = [&](int flag) { return kind == 6 || (border & flag) != 0; };
    // Returns false if the pixel takes the constant value; otherwise p is left at the coordinate
    // to read, moved to the edge where the border repeats it.
    const auto axis = [&](int& p, int size, int lo, int hi) {
      if (p >= 0 && p < size) return true;
      if (memory(p < 0 ? lo : hi)) return true;
      if (kind == 0) return false;
      p = p < 0 ? 0 : size - 1;
      return true;
    };
    // One axis is enough to make a pixel constant. With border 0 + 64, (-1, -1) is in memory on
    // the left but constant at the top, so it takes the value, of which only zero or non-zero
    // counts.
    if (!axis(x, w, 64, 128) || !axis(y, h, 16, 32)) return value != 0 ? 1 : 0;
    return src.Get(x, y, srcOffset);
  };
  const std::string where = std::string(k.dilate ? "dilate" : "erode") + ": region " + std::to_string(w) + "x" +
                            std::to_string(h) + ", mask " + std::to_string(W) + "x" + std::to_string(H) + ", border " +
                            std::to_string(border) + ", offsets " + std::to_string(srcOffset) + " and " +
                            std::to_string(dstOffset) + ", value " + std::to_string(value) + ", Init width " +
                            std::to_string(k.initW) + (anyMember ? "" : ", empty mask");

  const auto op = k.dilate ? rukiDilateBorder_1u_C1R : rukiErodeBorder_1u_C1R;
  const uint8_t* srcOrigin = &src.bytes[size_t(src.marginRows) * src.step + size_t(src.marginBytes)];
  for (int pattern = 1; pattern <= 2; ++pattern) {
    // Done after Init and again before each call, so the operation cannot rely on anything left in
    // the buffer.
    rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern);
    BitPlane dst = before;
    uint8_t* dstOrigin = &dst.bytes[size_t(dst.marginRows) * dst.step + size_t(dst.marginBytes)];
    ASSERT_EQ(op(srcOrigin, src.step, srcOffset, dstOrigin, dst.step, dstOffset, {w, h}, border, uint8_t(value),
                 static_cast<const MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
              StatusOk)
        << where;
    // Walks every bit of every row, margins included, so the neighbours that share a byte with the
    // region's first or last pixel are checked too.
    for (int y = -H; y < h + H; ++y)
      for (int64_t bit = -int64_t(dst.marginBytes) * 8; bit < int64_t(dst.step - dst.marginBytes) * 8; ++bit) {
        const int x = int(bit - dstOffset);
        int expected = before.Get(x, y, dstOffset);
        if (y >= 0 && y < h && x >= 0 && x < w) {
          bool any = false, all = true;
          for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
              if (mask[size_t(j) * W + i]) {
                // The mask is not mirrored for either operation: member (i, j) reads the pixel i -
                // ax to the right and j - ay down.
                const int p = at(x + i - ax, y + j - ay);
                any = any || p, all = all && p;
              }
          // An empty mask copies the source, where the bare definition would give all zeros for
          // dilation and all ones for erosion.
          expected = !anyMember ? src.Get(x, y, srcOffset) : k.dilate ? any : all;
        }
        ASSERT_EQ(dst.Get(x, y, dstOffset), expected)
            << where << " at (" << x << ", " << y << "), garbage pattern " << pattern;
      }
  }
}

TEST(DilateErode1u, MatchTheDefinitionForEveryMaskAndBorder) {
  Rng rng(21);
  // 0xF0 is the constant kind with all four sides in memory, so the constant is never used; 0x100
  // and 0x101 carry a bit above the flags, which must change nothing.
  const int borders[] = {0, 1, 6, 1 + 16, 1 + 64, 1 + 32 + 128, 0 + 16, 0 + 64 + 128, 0xF0, 0x101, 0x46, 0x100};
  for (int n = 0; n < 400; ++n) {
    BitCase k;
    k.W = rng.Chance(0.2) ? rng.Int(1, 90) : rng.Int(1, 7), k.H = rng.Chance(0.2) ? rng.Int(1, 20) : rng.Int(1, 7);
    k.initW = rng.Chance(0.3) ? rng.Int(1, 200) : rng.Int(1, 40);
    // Wider than Init's within the band: width + W - 1 <= 8 x Init's width rounded up to 16.
    const int maxW = std::max(k.initW, 8 * ((k.initW + 15) / 16 * 16) - k.W + 1);
    k.w = rng.Chance(0.15) ? rng.Int(1, maxW) : rng.Int(1, k.initW), k.h = rng.Int(1, 30);
    k.initH = rng.Int(1, 50);
    k.border = borders[rng.Int(0, int(std::size(borders)) - 1)];
    k.value = rng.Chance(0.5) ? 0 : rng.Int(1, 255);
    k.mask.assign(size_t(k.W) * k.H, 0);
    const bool empty = rng.Chance(0.1);
    // The density is drawn anew for each entry, and any non-zero byte makes a member.
    for (auto& m : k.mask) m = !empty && rng.Chance(rng.Chance(0.5) ? 0.9 : 0.4) ? uint8_t(rng.Int(1, 255)) : 0;
    k.dilate = rng.Chance(0.5);
    k.srcOffset = rng.Int(0, 7), k.dstOffset = rng.Int(0, 7);
    CheckBitCase(k, rng);
    // The ASSERTs in CheckBitCase only return from that function, so the loop stops itself and
    // adds the case number.
    if (HasFatalFailure()) {
      ADD_FAILURE() << "case " << n;
      return;
    }
  }
}

// The word lanes: every width up to three 64-bit words plus one, every pair of bit offsets in turn, masks that
// shift by less than a word, by more than one and not at all, one row and the heights beside the mask's; whole
// frames in the long sweep.
TEST(DilateErode1u, WordLanesMatchTheDefinitionAtEveryWidthAndOffset) {
  const bool full = rukt::FullSweep();
  Rng rng(22);
  const std::vector<uint8_t> cross = {0, 1, 0, 1, 1, 1, 0, 1, 0};
  std::vector<uint8_t> general(size_t(9) * 3);
  // Clears entries 1, 5, 9 and so on. In rows of 9 the gaps fall at 1 and 5, then 0, 4 and 8, then
  // 3 and 7, so no two rows are alike.
  for (size_t i = 0; i < general.size(); ++i) general[i] = uint8_t(i % 4 != 1);
  const struct {
    int W, H;
    std::vector<uint8_t> mask;
  } shapes[] = {{5, 5, std::vector<uint8_t>(25, 1)},  {3, 3, cross}, {9, 3, general},
                {70, 1, std::vector<uint8_t>(70, 1)}, {1, 1, {1}},   {2, 2, {0, 0, 0, 0}}};
  const int borders[] = {1, 0, 6, 1 + 64, 0 + 128 + 32};
  int turn = 0;
  for (const auto& shape : shapes)
    for (int w : rukt::EveryWidthUpTo(64))
      for (int h : rukt::AroundCuts({1, shape.H}, shape.H + 1)) {
        if (!full && (w + h) % 4 != 0) continue;
        // Init gets the region's own width here. turn drives the remaining choices with different
        // periods: the source offset steps each time and the destination offset every eighth, so
        // 64 cases go through all pairs.
        BitCase k{w,
                  h,
                  w,
                  1,
                  shape.W,
                  shape.H,
                  shape.mask,
                  borders[turn % 5],
                  turn % 3 == 0 ? 0 : 1,
                  turn % 2 == 0,
                  turn % 8,
                  (turn / 8) % 8};
        ++turn;
        CheckBitCase(k, rng);
        if (HasFatalFailure()) return;
      }
  if (!full) return;
  for (const RoiSize frame : rukt::kWholeFrames)
    for (const auto& shape : shapes) {
      if (shape.W > 9) continue;
      BitCase k{frame.width, frame.height,      frame.width, frame.height,  shape.W,  shape.H,
                shape.mask,  borders[turn % 5], 1,           turn % 2 == 0, turn % 8, (turn / 8) % 8};
      ++turn;
      CheckBitCase(k, rng);
      if (HasFatalFailure()) return;
    }
}

TEST(DilateErode1u, ReportsTheFirstBadArgument) {
  const uint8_t mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  int specSize = 0, bufferSize = 0;
  rukiMorphologyBorderGetSize_1u_C1R({16, 4}, {3, 3}, &specSize, &bufferSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(bufferSize));
  const auto* pSpec = reinterpret_cast<MorphologyBorderSpec*>(spec.data());
  rukiMorphologyBorderInit_1u_C1R({16, 4}, mask, {3, 3}, reinterpret_cast<MorphologyBorderSpec*>(spec.data()),
                                  buffer.data());
  uint8_t src[64] = {}, dst[64] = {};
  // One byte holds 8 of the 16 pixels, two hold them exactly. 126 + 2 fills the band of 128 bits.
  // The low four bits of -1 are 15, an unknown kind, while those of INT_MIN are 0, the constant
  // border.
  const struct {
    const char* what;
    int srcOffset, step;
    RoiSize size;
    int border;
    const uint8_t* source;
    Status expected;
  } cases[] = {
      {"negative offset", -1, 2, {16, 4}, 1, src, StatusBadSize},
      {"step 1 for 16 pixels", 0, 1, {16, 4}, 1, src, StatusBadStep},
      {"step 2 passes", 0, 2, {16, 4}, 1, src, StatusOk},
      {"border 2", 0, 2, {16, 4}, 2, src, StatusBadBorder},
      // 16 + 3 - 1 fits 8 x 16 bits; 127 + 2 does not.
      {"wider than Init's, within the band", 0, 16, {126, 2}, 1, src, StatusOk},
      {"beyond the band", 0, 16, {127, 2}, 1, src, StatusBadSize},
      {"in place", 0, 2, {16, 4}, 1, dst, StatusInPlaceNotSupported},
      {"-1 is kind 15", 0, 2, {16, 4}, -1, src, StatusBadBorder},
      {"INT_MIN is kind 0", 0, 2, {16, 4}, INT_MIN, src, StatusOk},
  };
  for (const auto& c : cases) {
    // Filled again for each case, since an accepted call overwrites it.
    std::fill(std::begin(dst), std::end(dst), uint8_t(0xA5));
    EXPECT_EQ(rukiDilateBorder_1u_C1R(c.source, c.step, c.srcOffset, dst, c.step, 0, c.size, c.border, 0, pSpec,
                                      buffer.data()),
              c.expected)
        << c.what;
    if (c.expected != StatusOk) {
      for (uint8_t d : dst) ASSERT_EQ(d, 0xA5) << c.what << ": a refused call wrote";
    }
  }
  EXPECT_EQ(rukiErodeBorder_1u_C1R(src, 2, 0, dst, 2, 0, {16, 4}, 1, 0, pSpec, nullptr), StatusNullPointer);

  // A region no wider than Init's is served even where width + W - 1 exceeds the band: 1 + 199 > 8 x 16.
  const std::vector<uint8_t> line(200, 1);
  rukiMorphologyBorderGetSize_1u_C1R({1, 1}, {200, 1}, &specSize, &bufferSize);
  std::vector<uint8_t> lineSpec(static_cast<size_t>(specSize)), lineBuffer(static_cast<size_t>(bufferSize));
  auto* pLine = reinterpret_cast<MorphologyBorderSpec*>(lineSpec.data());
  ASSERT_EQ(rukiMorphologyBorderInit_1u_C1R({1, 1}, line.data(), {200, 1}, pLine, lineBuffer.data()), StatusOk);
  EXPECT_EQ(rukiDilateBorder_1u_C1R(src, 2, 0, dst, 2, 0, {1, 1}, 1, 0, pLine, lineBuffer.data()), StatusOk);
  // Width 2 is past Init's width of 1, so the band applies, and 2 + 199 = 201 exceeds 128.
  EXPECT_EQ(rukiDilateBorder_1u_C1R(src, 2, 0, dst, 2, 0, {2, 1}, 1, 0, pLine, lineBuffer.data()), StatusBadSize);
}

}  // namespace
