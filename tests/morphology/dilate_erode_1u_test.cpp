// Flat dilation and erosion of 1-bit images against the plain statement of their mathematics.
#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Rng;

struct BitPlane {
  std::vector<uint8_t> bytes;
  int step, rows, marginBytes, marginRows;
  uint8_t* origin(int offset) { return &bytes[size_t(marginRows) * step + size_t(marginBytes)] + 0 * offset; }
  // Pixel (x, y) relative to the region, whose first pixel is bit `offset` of origin.
  int Get(int x, int y, int offset) const {
    const int64_t bit = int64_t(marginBytes) * 8 + offset + x;
    return (bytes[size_t(marginRows + y) * step + size_t(bit >> 3)] >> (bit & 7)) & 1;
  }
};

TEST(DilateErode1u, MatchTheDefinitionForEveryMaskAndBorder) {
  Rng rng(21);
  const int borders[] = {0, 1, 6, 1 + 16, 1 + 64, 1 + 32 + 128, 0 + 16, 0 + 64 + 128, 0xF0, 0x101, 0x46, 0x100};
  for (int n = 0; n < 400; ++n) {
    const int W = rng.Chance(0.2) ? rng.Int(1, 90) : rng.Int(1, 7),
              H = rng.Chance(0.2) ? rng.Int(1, 20) : rng.Int(1, 7);
    const int initW = rng.Chance(0.3) ? rng.Int(1, 200) : rng.Int(1, 40);
    // Wider than Init's within the band: width + W - 1 <= 8 x Init's width rounded up to 16.
    const int maxW = std::max(initW, 8 * ((initW + 15) / 16 * 16) - W + 1);
    const int w = rng.Chance(0.15) ? rng.Int(1, maxW) : rng.Int(1, initW), h = rng.Int(1, 30);
    const int border = borders[rng.Int(0, int(std::size(borders)) - 1)];
    const int value = rng.Chance(0.5) ? 0 : rng.Int(1, 255);
    std::vector<uint8_t> mask(size_t(W) * H);
    const bool empty = rng.Chance(0.1);
    for (auto& m : mask) m = !empty && rng.Chance(rng.Chance(0.5) ? 0.9 : 0.4) ? uint8_t(rng.Int(1, 255)) : 0;
    bool anyMember = false;
    for (uint8_t m : mask) anyMember = anyMember || m != 0;
    const bool dilate = rng.Chance(0.5);
    const int ax = (W - 1) / 2, ay = (H - 1) / 2;

    int specSize = 0, bufferSize = 0;
    ASSERT_EQ(rukiMorphologyBorderGetSize_1u_C1R({initW, rng.Int(1, 50)}, {W, H}, &specSize, &bufferSize), StatusOk);
    Block spec(size_t(specSize), size_t(rng.Int(0, 15))), buffer(size_t(bufferSize), size_t(rng.Int(0, 15)));
    ASSERT_EQ(rukiMorphologyBorderInit_1u_C1R({initW, 1}, mask.data(), {W, H},
                                              static_cast<MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
              StatusOk);

    const int srcOffset = rng.Int(0, 7), dstOffset = rng.Int(0, 7);
    BitPlane src;
    src.marginBytes = (W + 7) / 8 + 1, src.marginRows = H;
    src.step = 2 * src.marginBytes + (w + 7 + 7) / 8 + rng.Int(0, 2);
    src.rows = h + 2 * H;
    src.bytes.resize(size_t(src.step) * src.rows);
    for (auto& b : src.bytes) b = rng.Byte();
    BitPlane dst = src;
    for (auto& b : dst.bytes) b = rng.Byte();
    const BitPlane before = dst;

    const auto at = [&](int x, int y) {
      const int kind = border & 15;
      const auto memory = [&](int flag) { return kind == 6 || (border & flag) != 0; };
      const auto axis = [&](int& p, int size, int lo, int hi) {
        if (p >= 0 && p < size) return true;
        if (memory(p < 0 ? lo : hi)) return true;
        if (kind == 0) return false;
        p = p < 0 ? 0 : size - 1;
        return true;
      };
      if (!axis(x, w, 64, 128) || !axis(y, h, 16, 32)) return value != 0 ? 1 : 0;
      return src.Get(x, y, srcOffset);
    };

    const auto op = dilate ? rukiDilateBorder_1u_C1R : rukiErodeBorder_1u_C1R;
    const uint8_t* srcOrigin = &src.bytes[size_t(src.marginRows) * src.step + size_t(src.marginBytes)];
    uint8_t* dstOrigin = &dst.bytes[size_t(dst.marginRows) * dst.step + size_t(dst.marginBytes)];
    ASSERT_EQ(op(srcOrigin, src.step, srcOffset, dstOrigin, dst.step, dstOffset, {w, h}, border, uint8_t(value),
                 static_cast<const MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
              StatusOk);
    const std::string where = std::string(dilate ? "dilate" : "erode") + " case " + std::to_string(n) + ": region " +
                              std::to_string(w) + "x" + std::to_string(h) + ", mask " + std::to_string(W) + "x" +
                              std::to_string(H) + ", border " + std::to_string(border);
    for (int y = -H; y < h + H; ++y)
      for (int64_t bit = -int64_t(dst.marginBytes) * 8; bit < int64_t(dst.step - dst.marginBytes) * 8; ++bit) {
        const int x = int(bit - dstOffset);
        int expected = before.Get(x, y, dstOffset);
        if (y >= 0 && y < h && x >= 0 && x < w) {
          bool any = false, all = true;
          for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i)
              if (mask[size_t(j) * W + i]) {
                const int p = at(x + i - ax, y + j - ay);
                any = any || p, all = all && p;
              }
          expected = !anyMember ? src.Get(x, y, srcOffset) : dilate ? any : all;
        }
        ASSERT_EQ(dst.Get(x, y, dstOffset), expected)
            << where << " at (" << x << ", " << y << "), offsets " << srcOffset << " and " << dstOffset << ", value "
            << value << ", Init width " << initW << (anyMember ? "" : ", empty mask");
      }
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
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiDilateBorder_1u_C1R(c.source, c.step, c.srcOffset, dst, c.step, 0, c.size, c.border, 0, pSpec,
                                      buffer.data()),
              c.expected)
        << c.what;
  EXPECT_EQ(rukiErodeBorder_1u_C1R(src, 2, 0, dst, 2, 0, {16, 4}, 1, 0, pSpec, nullptr), StatusNullPointer);
}

}  // namespace
