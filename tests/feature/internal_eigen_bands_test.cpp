// The eigen family over regions cut into bands of rows: at every band height the code computes, one row either
// side, with a last band of one or two rows, and with two garbage patterns in the work buffer, against the model.
#include <vector>

#include "eigen_model.h"
#include "feature/eigen_bands.h"
#include "support/rukcv_test.h"

namespace {

using namespace eigen_model;
using rukt::Block;
using rukt::Framed;
using rukt::Image;
using rukt::Rng;

struct Variant {
  bool bytes, vectors;
  Case c;
};

// Each call runs twice, over two garbage patterns, and both must give the model's bits.
void Check(Rng& rng, const Variant& v, int w, int h) {
  Framed<uint8_t> f(w, h, kMargin, rng.Int(0, 3));  // an odd byte step for the 8-bit sources
  f.Fill([&] { return rng.Byte(); });
  const Image<float> floats = Floats(f);
  const int per = v.vectors ? 6 : 1;
  const std::vector<float> expected = Expected(f, v.c, v.vectors);
  Block buffer(size_t(BufferSize({w, h}, v.c, v.bytes, v.vectors)), size_t(rng.Int(0, 31)));
  for (int pattern : {2, 3}) {
    rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
    Image<float> dst(w * per, h, 1, 4 * rng.Int(0, 2));
    ASSERT_EQ(Run(f, floats, v.c, v.bytes, v.vectors, dst.data(), dst.step(), buffer.bytes()), StatusOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w * per; ++x)
        ASSERT_TRUE(rukt::SameBits(dst.at(x, y), expected[size_t(y) * w * per + x]))
            << (v.bytes ? "8u" : "32f") << (v.vectors ? " vectors" : " minimum") << " code " << v.c.code << " aperture "
            << v.c.aperture << " window " << v.c.window << " word " << v.c.word << (v.c.bordered ? " bordered" : "")
            << " " << w << "x" << h << " band " << ruk::EigenBandRows(w, h, v.bytes, v.vectors) << " garbage "
            << pattern << " at " << x << "," << y << ": " << dst.at(x, y) << " vs "
            << expected[size_t(y) * w * per + x];
    ASSERT_TRUE(dst.PaddingIntact());
  }
}

// code, aperture, window, word, value, bordered; every source and result kind takes each row.
constexpr Case kCases[] = {
    {0, 3, 5, 1, 0, false},
    {2, 5, 5, 0, 77, true},
    {1, 3, 3, 1 | 64, 0, true},
    {0, 5, 3, 0 | 128, 200, true},
};

TEST(EigenBands, EveryBandCutGivesTheModelsBits) {
  Rng rng(151);
  for (const Case& c : kCases)
    for (const bool bytes : {false, true})
      for (const bool vectors : {false, true}) {
        const Variant v{bytes, vectors, c};
        // Wide rows make short bands. Past each cut: a last band of one row, and the rows where a band's
        // derivatives, run ahead by the window's reach, would end just above the region's last row.
        for (const int w : rukt::FullSweep() ? std::vector<int>{3000, 2049, 1021} : std::vector<int>{3000}) {
          const int band = ruk::EigenBandRows(w, 1 << 20, bytes, vectors);
          for (const int h :
               rukt::AroundCuts({band, band + 1, band + 3, 2 * band, 2 * band + 1, 2 * band + 3}, 1 << 20)) {
            Check(rng, v, w, h);
            if (HasFatalFailure()) return;
          }
        }
      }
}

// The region of the report: 511 rows are seven bands of 73, so the last band is the region's last row.
TEST(EigenBands, AWholeSquareFrameWhoseLastBandIsOneRow) {
  Rng rng(152);
  ASSERT_EQ(ruk::EigenBandRows(512, 512, false, false), 73);
  Check(rng, {false, false, kCases[0]}, 512, 512);
}

TEST(EigenBands, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(153);
  for (const RoiSize frame : rukt::kWholeFrames)
    for (const Case& c : kCases)
      for (const bool bytes : {false, true})
        for (const bool vectors : {false, true}) {
          Check(rng, {bytes, vectors, c}, frame.width, frame.height);
          if (HasFatalFailure()) return;
        }
}

}  // namespace
