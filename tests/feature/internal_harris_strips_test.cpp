// The Harris measure and line suppression over strips of output columns: every width up to three vector lengths
// and one more, the strip widths the code computes, one column either side and a last strip of one column, the
// windows on either side of the bound below which 8-bit window sums are exact in 32 bits, extreme pixels, and
// each call twice over two garbage patterns in its buffer, against the model.
#include <cmath>
#include <string>
#include <vector>

#include "feature/harris.h"
#include "harris_model.h"
#include "support/rukcv_test.h"

namespace {

using namespace harris_model;
using rukt::Block;
using rukt::Framed;
using rukt::Image;
using rukt::Rng;

struct Row {
  Operator s;
  bool bytes, suppression;
};

using rukt::SameOrBothNaN;

void Check(Rng& rng, const Row& row, int w, int h, bool extreme) {
  Operator s = row.s;
  if (extreme && !row.bytes && (s.word & 15) == 0 && rng.Chance(0.5)) s.value = -0.0;
  const int extra = rng.Int(0, 3);  // an odd byte step for the 8-bit sources
  Framed<uint8_t> b(w, h, 5, extra);
  Framed<float> f(w, h, 5, extra);
  // Extremes: columns of 0 and 255 (the largest derivatives), or for floats huge and tiny integer multiples.
  const int stripe = rng.Int(1, 3);
  for (size_t i = 0; i < b.pixels.size(); ++i) {
    const int x = int(i % size_t(b.pitch));
    b.pixels[i] = extreme ? ((x / stripe) % 2 == 0 ? 255 : 0) : rng.Byte();
    f.pixels[i] = b.pixels[i];
  }
  if (extreme && !row.bytes)
    for (float& p : f.pixels) {
      const int choice = rng.Int(0, 4);
      p = choice == 0   ? std::ldexp(float(rng.Int(-3, 3)), 100)
          : choice == 1 ? std::ldexp(float(rng.Int(0, 9)), -149)
          : choice == 2 ? -0.0f
                        : p;
    }
  int size = 0;
  ASSERT_EQ(rukiHarrisCornerGetBufferSize({w, h}, s.mask, s.avgWnd, row.bytes ? 1 : 13, 1, &size), StatusOk);
  Block buffer(size_t(size), size_t(rng.Int(0, 63)));
  Image<uint8_t> feature(w, h);
  feature.Fill([&](int, int, int) { return rng.Int(1, 255); });
  // k and scale reach the result through products: a scale of -0.0 turns the +0.0 of a flat window into -0.0,
  // and infinities or NaNs make NaNs.
  const float specials[] = {-0.0f, 0.0f, NAN, INFINITY, -INFINITY, -1.0f};
  const float k = extreme && rng.Chance(0.5) ? specials[rng.Int(0, 5)] : 0.04f;
  const float scale = extreme && rng.Chance(0.5) ? specials[rng.Int(0, 5)] : 0.5f;
  const float threshold = 6.5f;
  const std::string where =
      std::string(row.bytes ? "8u" : "32f") + (row.suppression ? " suppression" : "") + " type " +
      std::to_string(s.type) + " mask " + std::to_string(s.mask) + " window " + std::to_string(s.avgWnd) + " word " +
      std::to_string(s.word) + " " + std::to_string(w) + "x" + std::to_string(h) + " strip " +
      std::to_string(ruk::CornerStripColumns({w, h}, s.type, s.mask, s.avgWnd, row.bytes)) + " value " +
      rukt::Show(s.value) + " k " + rukt::Show(k) + " scale " + rukt::Show(scale) + (extreme ? " extreme" : "");
  // The model's means of every pixel, once.
  std::vector<float> means(size_t(w) * h * 3);
  if (row.bytes) {
    const Model<uint8_t> model{b, s};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) model.Means(x, y, &means[(size_t(y) * w + x) * 3]);
  } else {
    const Model<float> model{f, s};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) model.Means(x, y, &means[(size_t(y) * w + x) * 3]);
  }
  for (const int pattern : {2, 3}) {
    rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
    Image<float> dst(w, h, 1, 4 * rng.Int(0, 2));
    Image<uint8_t> kept(w, h, 1, rng.Int(0, 3));
    Status status;
    if (row.suppression)
      status = rukiLineSuppression_8u_C1R(b.region(), b.step(), feature.data(), feature.step(), kept.data(),
                                          kept.step(), {w, h}, s.type, s.mask, s.avgWnd, threshold, s.word,
                                          uint8_t(s.value), buffer.bytes());
    else if (row.bytes)
      status = rukiHarrisCorner_8u32f_C1R(b.region(), b.step(), dst.data(), dst.step(), {w, h}, s.type, s.mask,
                                          s.avgWnd, k, scale, s.word, uint8_t(s.value), buffer.bytes());
    else
      status = rukiHarrisCorner_32f_C1R(f.region(), f.step(), dst.data(), dst.step(), {w, h}, s.type, s.mask, s.avgWnd,
                                        k, scale, s.word, float(s.value), buffer.bytes());
    ASSERT_EQ(status, StatusOk) << where;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float* m = &means[(size_t(y) * w + x) * 3];
        if (row.suppression) {
          const double A = m[0], B = m[1], C = m[2];
          const bool line = (A + C) * (A + C) > (A * C - B * B) * double(threshold);
          ASSERT_EQ(kept.at(x, y), line ? 0 : feature.at(x, y))
              << where << " garbage " << pattern << " at " << x << "," << y;
        } else {
          const float expected = HarrisOf(m, s.avgWnd, k, scale);
          ASSERT_TRUE(SameOrBothNaN(dst.at(x, y), expected)) << where << " garbage " << pattern << " at " << x << ","
                                                             << y << ": " << dst.at(x, y) << " vs " << expected;
        }
      }
    ASSERT_TRUE(dst.PaddingIntact() && kept.PaddingIntact()) << where;
  }
}

// type, mask, window, word, value; 8-bit or float; the measure or line suppression. The 8-bit windows 3 and 4
// with the 5x5 Sobel, and 11 and 12 with Scharr, lie either side of the exact bound.
const Row kRows[] = {
    {{2, 33, 3, 1, 0}, true, false},   {{2, 33, 3, 0 | 16, 90}, false, false}, {{2, 55, 3, 1, 0}, true, false},
    {{2, 55, 4, 0, 255}, true, false}, {{5, 33, 11, 1 | 128, 0}, true, false}, {{5, 33, 12, 1, 0}, true, false},
    {{8, 33, 2, 6, 0}, false, false},  {{8, 33, 5, 0 | 64, 7}, true, false},   {{2, 55, 5, 1 | 32, 0}, false, false},
    {{5, 33, 3, 1, 0}, true, true},    {{2, 55, 4, 0, 30}, true, true},
};

TEST(HarrisStrips, EveryStripCutGivesTheModelsBits) {
  Rng rng(61);
  for (const Row& row : kRows) {
    ASSERT_EQ(ruk::CornerSumsExact(row.s.type, row.s.mask, row.s.avgWnd),
              !(row.s.type == 2 && row.s.mask == 55 && row.s.avgWnd > 3) && !(row.s.type == 5 && row.s.avgWnd > 11));
    for (const int w : rukt::EveryWidthUpTo(4)) {
      Check(rng, row, w, rng.Int(1, 6), rng.Chance(0.3));
      if (HasFatalFailure()) return;
    }
    const int count = ruk::CornerStripColumns({3000, 3}, row.s.type, row.s.mask, row.s.avgWnd, row.bytes);
    for (const int w : rukt::AroundCuts({count, 2 * count, 2 * count + 1}, 1 << 20)) {
      Check(rng, row, w, rng.Int(1, 3), rng.Chance(0.3));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(HarrisStrips, WholeFrames) {
  RUKT_LONG_SWEEP_ONLY();
  Rng rng(62);
  for (const RoiSize frame : rukt::kWholeFrames) {
    Check(rng, kRows[0], frame.width, frame.height, false);
    Check(rng, kRows[1], frame.width, frame.height, false);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
