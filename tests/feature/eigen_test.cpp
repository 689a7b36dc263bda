// Eigenvalues, eigenvectors and minimum eigenvalues: derivatives and products by their definition, the window
// means by the low-pass filter, and the solve by its formulas.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Framed;
using rukt::Image;
using rukt::Rng;

constexpr int kMargin = 3;

struct Case {
  int code, aperture, window, word;
  int value;
  bool bordered;
};

std::vector<float> Expected(const Framed<uint8_t>& f, const Case& c, bool vectors) {
  const int w = f.w, h = f.h, r = c.aperture / 2;
  const auto pixel = [&](int x, int y) {
    const int word = c.bordered ? c.word : 1, kind = word & 15;
    bool constant = false;
    const auto side = [&](int i, int n, int lowFlag, int highFlag) {
      if (i >= 0 && i < n) return i;
      if ((i < 0 && (word & lowFlag)) || (i >= n && (word & highFlag))) return i;
      if (kind == 0) constant = true;
      return std::clamp(i, 0, n - 1);
    };
    const int yy = side(y, h, 16, 32), xx = side(x, w, 64, 128);
    return constant ? c.value : int(f.at(xx, yy));
  };
  const int s3[] = {1, 2, 1}, c3[] = {3, 10, 3}, s5[] = {1, 4, 6, 4, 1}, d3[] = {-1, 0, 1}, d5[] = {-1, -2, 0, 2, 1};
  const int* smooth = c.code == 1 ? c3 : r == 1 ? s3 : s5;
  const int* diff = r == 1 ? d3 : d5;
  std::vector<float> xx(size_t(w) * h), xy(xx.size()), yy(xx.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int gx = 0, gy = 0;
      for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
          gx += smooth[i + r] * diff[j + r] * pixel(x + j, y + i);
          gy += diff[i + r] * smooth[j + r] * pixel(x + j, y + i);
        }
      if (c.code == 0) gx = -gx;
      xx[size_t(y) * w + x] = float(gx * gx), xy[size_t(y) * w + x] = float(gx * gy);
      yy[size_t(y) * w + x] = float(gy * gy);
    }
  int size = 0;
  EXPECT_EQ(rukiFilterLowpassGetBufferSize_32f_C1R({w, h}, c.window * 11, &size), StatusOk);
  std::vector<uint8_t> buffer(size_t(size) + 64);
  std::vector<float> means[3];
  const std::vector<float>* planes[3] = {&xx, &xy, &yy};
  for (int p = 0; p < 3; ++p) {
    means[p].resize(xx.size());
    EXPECT_EQ(rukiFilterLowpassBorder_32f_C1R(planes[p]->data(), 4 * w, means[p].data(), 4 * w, {w, h}, c.window * 11,
                                              c.bordered ? c.word & 15 : 1, c.bordered ? float(c.value) : 0.0f,
                                              buffer.data()),
              StatusOk);
  }
  float s = float(1.0 / double(255 << (2 * c.aperture - 2)));
  if (c.code == 1) s *= 0.6125f;
  std::vector<float> out;
  for (size_t i = 0; i < xx.size(); ++i) {
    if (!vectors) {
      const double A = means[0][i], B = means[1][i], C = means[2][i];
      out.push_back(float(((A - std::sqrt((A - C) * (A - C) + 4 * B * B)) + C) * double(float(s * 0.5f))));
      continue;
    }
    const float a = means[0][i] * s, b = means[1][i] * s, cc = means[2][i] * s;
    const double d = (double(a) - cc) * (double(a) - cc) + 4.0 * b * double(b);
    const float sum = a + cc;
    const float l1 = float((sum + std::sqrt(d)) * 0.5), l2 = float((sum - std::sqrt(d)) * 0.5);
    const float t = 0.01f * std::max(a, cc), m = std::min(a, cc);
    if (t > m || double(a) * cc - double(b) * b < t) {
      out.insert(out.end(), 6, 0.0f);
    } else if (std::fabs(b) < t) {
      const bool first = a >= cc;
      out.insert(out.end(),
                 {l1, l2, first ? 1.0f : 0.0f, first ? 0.0f : 1.0f, first ? 0.0f : 1.0f, first ? 1.0f : 0.0f});
    } else {
      const float v = (c.code == 1 ? 1.0f : -1.0f) * b, u1 = l1 - a, u2 = l2 - a;
      const double r1 = std::max(std::hypot(double(u1), double(v)), double(FLT_EPSILON));
      const double r2 = std::max(std::hypot(double(u2), double(v)), double(FLT_EPSILON));
      out.insert(out.end(), {l1, l2, float(v / r1), float(u1 / r1), float(v / r2), float(u2 / r2)});
    }
  }
  return out;
}

// One seeded case of every variant on a region drawn from the given widths and heights.
// A case drawn at random; a `fiveByFive` case then takes aperture and window 5 (and no Scharr kernel).
void CheckCase(Rng& rng, int trial, const int (&widths)[2], const int (&heights)[2], bool fiveByFive = false) {
  Case c;
  c.code = rng.Int(0, 2);
  c.aperture = c.code == 1 || rng.Chance(0.5) ? 3 : 5;
  c.window = rng.Chance(0.5) ? 3 : 5;
  if (fiveByFive) c.code = c.code == 1 ? 0 : c.code, c.aperture = 5, c.window = 5;
  c.bordered = rng.Chance(0.7);
  c.word = rng.Int(0, 1) | (rng.Chance(0.3) ? rng.Int(1, 15) << 4 : 0);
  c.value = rng.Int(0, 255);
  const int w = rng.Int(widths[0], widths[1]), h = rng.Int(heights[0], heights[1]);
  Framed<uint8_t> f(w, h, kMargin);
  f.Fill([&] { return rng.Byte(); });
  Image<float> fsrc(w + 2 * kMargin, h + 2 * kMargin);
  fsrc.Fill([&](int x, int y, int) { return f.pixels[size_t(y) * f.pitch + x]; });
  const float* fregion = &fsrc.at(kMargin, kMargin);
  const bool vectors = rng.Chance(0.5), bytes = rng.Chance(0.5);
  int size = 0;
  const auto sizeOf =
      bytes ? (vectors ? rukiEigenValsVecsGetBufferSize_8u32f_C1R : rukiMinEigenValGetBufferSize_8u32f_C1R)
            : (vectors ? rukiEigenValsVecsGetBufferSize_32f_C1R : rukiMinEigenValGetBufferSize_32f_C1R);
  ASSERT_EQ(sizeOf({w, h}, c.aperture, c.window, &size), StatusOk);
  Block buffer(size_t(size), rng.Int(0, 31));
  const int per = vectors ? 6 : 1;
  Image<float> dst(w * per, h, 1, 4 * rng.Int(0, 2));
  Status status;
  if (bytes && vectors)
    status = c.bordered
                 ? rukiEigenValsVecsBorder_8u32f_C1R(f.region(), f.pitch, dst.data(), dst.step(), {w, h}, c.code,
                                                     c.aperture, c.window, c.word, uint8_t(c.value), buffer.bytes())
                 : rukiEigenValsVecs_8u32f_C1R(f.region(), f.pitch, dst.data(), dst.step(), {w, h}, c.code, c.aperture,
                                               c.window, buffer.bytes());
  else if (bytes)
    status = c.bordered
                 ? rukiMinEigenValBorder_8u32f_C1R(f.region(), f.pitch, dst.data(), dst.step(), {w, h}, c.code,
                                                   c.aperture, c.window, c.word, uint8_t(c.value), buffer.bytes())
                 : rukiMinEigenVal_8u32f_C1R(f.region(), f.pitch, dst.data(), dst.step(), {w, h}, c.code, c.aperture,
                                             c.window, buffer.bytes());
  else if (vectors)
    status = c.bordered ? rukiEigenValsVecsBorder_32f_C1R(fregion, fsrc.step(), dst.data(), dst.step(), {w, h}, c.code,
                                                          c.aperture, c.window, c.word, float(c.value), buffer.bytes())
                        : rukiEigenValsVecs_32f_C1R(fregion, fsrc.step(), dst.data(), dst.step(), {w, h}, c.code,
                                                    c.aperture, c.window, buffer.bytes());
  else
    status = c.bordered ? rukiMinEigenValBorder_32f_C1R(fregion, fsrc.step(), dst.data(), dst.step(), {w, h}, c.code,
                                                        c.aperture, c.window, c.word, float(c.value), buffer.bytes())
                        : rukiMinEigenVal_32f_C1R(fregion, fsrc.step(), dst.data(), dst.step(), {w, h}, c.code,
                                                  c.aperture, c.window, buffer.bytes());
  ASSERT_EQ(status, StatusOk) << "trial " << trial;
  const std::vector<float> expected = Expected(f, c, vectors);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * per; ++x)
      ASSERT_TRUE(rukt::SameBits(dst.at(x, y), expected[size_t(y) * w * per + x]))
          << "trial " << trial << " code " << c.code << " aperture " << c.aperture << " window " << c.window << " word "
          << c.word << (c.bordered ? " bordered" : "") << (bytes ? " 8u" : " 32f")
          << (vectors ? " vectors" : " minimum") << " at " << x << "," << y << ": " << dst.at(x, y) << " vs "
          << expected[size_t(y) * w * per + x];
  ASSERT_TRUE(dst.PaddingIntact());
}

TEST(EigenValues, MatchTheDefinition) {
  Rng rng(41);
  for (int trial = 0; trial < 60; ++trial) {
    CheckCase(rng, trial, {1, 20}, {1, 10});
    if (HasFatalFailure()) return;
  }
}

// The minimum eigenvalue may overwrite its float source, on a region wide and tall enough for several bands.
TEST(EigenValues, MinimumInPlaceOverAWideRegion) {
  Rng rng(45);
  for (int trial = 0; trial < 6; ++trial) {
    Case c;
    c.code = rng.Int(0, 2);
    c.aperture = c.code == 1 || rng.Chance(0.5) ? 3 : 5;
    c.window = rng.Chance(0.5) ? 3 : 5;
    c.bordered = rng.Chance(0.5);
    c.word = rng.Int(0, 1) | (rng.Chance(0.5) ? rng.Int(1, 15) << 4 : 0);
    c.value = rng.Int(0, 255);
    const int w = rng.Int(1200, 1600), h = rng.Int(40, 90);
    Framed<uint8_t> f(w, h, kMargin);
    f.Fill([&] { return rng.Byte(); });
    Image<float> image(w + 2 * kMargin, h + 2 * kMargin);
    image.Fill([&](int x, int y, int) { return f.pixels[size_t(y) * f.pitch + x]; });
    float* region = &image.at(kMargin, kMargin);
    int size = 0;
    ASSERT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({w, h}, c.aperture, c.window, &size), StatusOk);
    Block buffer(size_t(size), rng.Int(0, 31));
    const Status status =
        c.bordered ? rukiMinEigenValBorder_32f_C1R(region, image.step(), region, image.step(), {w, h}, c.code,
                                                   c.aperture, c.window, c.word, float(c.value), buffer.bytes())
                   : rukiMinEigenVal_32f_C1R(region, image.step(), region, image.step(), {w, h}, c.code, c.aperture,
                                             c.window, buffer.bytes());
    ASSERT_EQ(status, StatusOk) << "trial " << trial;
    const std::vector<float> expected = Expected(f, c, false);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_TRUE(rukt::SameBits(image.at(x + kMargin, y + kMargin), expected[size_t(y) * w + x]))
            << "trial " << trial << " at " << x << "," << y;
  }
}

// Wide regions go in bands of rows; the bands' edges must not show.
TEST(EigenValues, BandsOfAWideRegionLeaveNoSeams) {
  Rng rng(43);
  for (int trial = 0; trial < 12; ++trial) {
    CheckCase(rng, trial, {600, 1400}, {20, 120});
    if (HasFatalFailure()) return;
  }
}

// Bands of 8, 12 or 16 rows on these wide regions: where a band's derivatives end one row above the region's
// last row, the aperture below them must not reach past the region (the caller's pixels beyond it are not
// promised, and here hold other values).
TEST(EigenValues, BandsEndingBesideTheLastRowStayInsideTheRegion) {
  Rng rng(47);
  for (const int h : {11, 15, 19, 23, 27}) {
    for (int trial = 0; trial < 6; ++trial) {
      CheckCase(rng, trial, {3000, 3000}, {h, h}, true);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(EigenValues, ConstantImagesSignsAndChecks) {
  Image<uint8_t> flat(12, 8);
  flat.Fill([](int, int, int) { return 90; });
  int size = 0;
  ASSERT_EQ(rukiEigenValsVecsGetBufferSize_8u32f_C1R(flat.size(), 5, 5, &size), StatusOk);
  Block buffer{size_t(size)};
  Image<float> records(72, 8), minimum(12, 8);
  ASSERT_EQ(rukiEigenValsVecs_8u32f_C1R(flat.data(), flat.step(), records.data(), records.step(), flat.size(), 0, 5, 5,
                                        buffer.bytes()),
            StatusOk);
  ASSERT_EQ(rukiMinEigenVal_8u32f_C1R(flat.data(), flat.step(), minimum.data(), minimum.step(), flat.size(), 2, 5, 5,
                                      buffer.bytes()),
            StatusOk);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 72; ++x) ASSERT_EQ(records.at(x, y), 0.0f);
    for (int x = 0; x < 12; ++x) ASSERT_EQ(minimum.at(x, y), 0.0f);
  }
  // Codes 0 and 2 differ only in the sign of the x eigenvector components.
  Image<uint8_t> scene(12, 8);
  Rng rng(3);
  scene.Fill([&](int, int, int) { return rng.Byte(); });
  Image<float> other(72, 8);
  ASSERT_EQ(rukiEigenValsVecs_8u32f_C1R(scene.data(), scene.step(), records.data(), records.step(), scene.size(), 0, 3,
                                        3, buffer.bytes()),
            StatusOk);
  ASSERT_EQ(rukiEigenValsVecs_8u32f_C1R(scene.data(), scene.step(), other.data(), other.step(), scene.size(), 2, 3, 3,
                                        buffer.bytes()),
            StatusOk);
  int general = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const float* a = &records.at(6 * x, y);
      const float* b = &other.at(6 * x, y);
      if (a[2] == 0 || a[2] == 1) continue;
      ++general;
      EXPECT_EQ(a[0], b[0]);
      EXPECT_EQ(a[1], b[1]);
      EXPECT_EQ(a[2], -b[2]);
      EXPECT_EQ(a[3], b[3]);
      EXPECT_EQ(a[4], -b[4]);
    }
  EXPECT_GT(general, 0);
  // The minimum eigenvalue works in place.
  Image<float> plane(12, 8);
  plane.Fill([&](int, int, int) { return float(rng.Int(0, 255)); });
  ASSERT_EQ(rukiMinEigenValGetBufferSize_32f_C1R(plane.size(), 3, 3, &size), StatusOk);
  Block floats{size_t(size)};
  ASSERT_EQ(rukiMinEigenVal_32f_C1R(plane.data(), plane.step(), minimum.data(), minimum.step(), plane.size(), 1, 3, 3,
                                    floats.bytes()),
            StatusOk);
  ASSERT_EQ(rukiMinEigenVal_32f_C1R(plane.data(), plane.step(), plane.data(), plane.step(), plane.size(), 1, 3, 3,
                                    floats.bytes()),
            StatusOk);
  EXPECT_TRUE(rukt::SameImage(plane, minimum));

  const uint8_t bytes[64] = {};
  float out[64 * 6];
  const struct {
    const char* what;
    const uint8_t* src;
    int dstStep, code, aperture, window, word;
    Status expected;
  } cases[] = {
      {"null", nullptr, 0, 9, 9, 9, 2, StatusNullPointer},
      {"destination step of one float a pixel", bytes, 16, 9, 9, 9, 2, StatusBadStep},
      {"destination multiple", bytes, 98, 9, 9, 9, 2, StatusStepNotMultiple},
      {"code before aperture", bytes, 96, 3, 7, 9, 2, StatusBadArgument},
      {"Scharr 5", bytes, 96, 1, 5, 9, 2, StatusBadSize},
      {"window before border", bytes, 96, 0, 3, 4, 2, StatusBadSize},
      {"border", bytes, 96, 0, 3, 3, 2, StatusBadBorder},
      {"word above 255", bytes, 96, 0, 3, 3, 0x101, StatusBadArgument},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiEigenValsVecsBorder_8u32f_C1R(c.src, 4, out, c.dstStep, {4, 4}, c.code, c.aperture, c.window, c.word,
                                                0, buffer.bytes()),
              c.expected)
        << c.what;
  EXPECT_EQ(rukiMinEigenValBorder_8u32f_C1R(bytes, 4, out, 16, {4, 4}, 0, 3, 3, 1, 0, buffer.bytes()), StatusOk);
  int a = 0, b = 0;
  ASSERT_EQ(rukiEigenValsVecsGetBufferSize_32f_C1R({30, 20}, 5, 3, &a), StatusOk);
  ASSERT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 5, 3, &b), StatusOk);
  EXPECT_EQ(a, b);
  EXPECT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 7, 3, &b), StatusBadSize);
  EXPECT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 3, 4, &b), StatusBadSize);
  EXPECT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 3, 3, nullptr), StatusNullPointer);
}

}  // namespace
