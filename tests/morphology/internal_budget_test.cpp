// The engine's scratch fits the work buffer that GetSize reports, for every region no wider than Init's and any
// mask: the sizes depend on the region height, the scratch does not.
#include "morphology/engine/bit_engine.h"
#include "morphology/engine/engine.h"
#include "morphology/spec/spec.h"
#include "support/rukcv_test.h"

namespace {

using ruk::MorphVariant;

TEST(MorphologyBudget, TheEngineFitsTheReportedBuffer) {
  const struct {
    MorphVariant variant;
    int channels, elementBytes;
  } variants[] = {{MorphVariant::U8C1, 1, 1},  {MorphVariant::U8C3, 3, 1},  {MorphVariant::U8C4, 4, 1},
                  {MorphVariant::U16C1, 1, 2}, {MorphVariant::S16C1, 1, 2}, {MorphVariant::F32C1, 1, 4},
                  {MorphVariant::F32C3, 3, 4}, {MorphVariant::F32C4, 4, 4}};
  rukt::Rng rng(11);
  for (int n = 0; n < 20000; ++n) {
    const auto& v = variants[rng.Int(0, 7)];
    const int w = rng.Chance(0.5) ? rng.Int(1, 8) : rng.Int(1, 3000);
    const int W = rng.Chance(0.3) ? rng.Int(1, 4) : rng.Int(1, 4000),
              H = rng.Chance(0.5) ? rng.Int(1, 4) : rng.Int(1, 60);
    const ruk::ByteCount buffer = ruk::MorphSpecSizesOf(v.variant, {w, 1}, {W, H}).buffer;
    const ruk::ByteCount needed = ruk::morph::MorphWorkBytes(w, v.channels, v.elementBytes, W, H);
    ASSERT_FALSE(buffer < needed) << "variant " << int(v.variant) << ", width " << w << ", mask " << W << "x" << H
                                  << ": " << needed.value() << " bytes needed, " << buffer.value() << " reported";
    if (v.elementBytes == 4) {
      ASSERT_FALSE(buffer < ruk::morph::MorphRectangleOrderBytes(w, v.channels, H))
          << "float rectangles in order, variant " << int(v.variant) << ", width " << w << ", mask " << W << "x" << H;
    }
  }
}

// 1-bit bands may be wider than Init's region: up to 8 x (Init's width rounded up to 16) bits.
TEST(MorphologyBudget, TheBitEngineFitsTheReportedBuffer) {
  rukt::Rng rng(12);
  for (int n = 0; n < 20000; ++n) {
    const int w = rng.Chance(0.5) ? rng.Int(1, 8) : rng.Int(1, 3000);
    const int W = rng.Chance(0.3) ? rng.Int(1, 4) : rng.Int(1, 4000),
              H = rng.Chance(0.5) ? rng.Int(1, 4) : rng.Int(1, 60);
    const int64_t band = std::max<int64_t>(int64_t(w) + W - 1, 8 * ((int64_t(w) + 15) / 16 * 16));
    const ruk::ByteCount buffer = ruk::MorphSpecSizesOf(MorphVariant::Bit, {w, 1}, {W, H}).buffer;
    const ruk::ByteCount needed = ruk::morph::BitWorkBytes(band, H);
    ASSERT_FALSE(buffer < needed) << "width " << w << ", mask " << W << "x" << H << ": " << needed.value()
                                  << " bytes needed, " << buffer.value() << " reported";
  }
}

}  // namespace
