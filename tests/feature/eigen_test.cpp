// Eigenvalues, eigenvectors and minimum eigenvalues: derivatives and products by their definition, the window
// means by the low-pass filter, and the solve by its formulas.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "eigen_model.h"
#include "support/rukcv_test.h"

namespace {

using namespace eigen_model;
using rukt::Block;
using rukt::Framed;
using rukt::Image;
using rukt::Rng;

// One seeded case of every variant on a region drawn from the given widths and heights.
// A case drawn at random; a `fiveByFive` case then takes aperture and window 5 (and no Scharr kernel).
void CheckCase(Rng& rng, int trial, const int (&widths)[2], const int (&heights)[2], bool fiveByFive = false) {
  Case c;
  // The word carries a kind in its low bits, 0 or 1 here, and in three cases of ten some flags
  // from 1 to 15 shifted up by four, so kind 1 with flags 5 gives 0x51. The largest draw is 0xF1,
  // which stays below the limit of 255 that the refusal table further down checks.
  c.code = rng.Int(0, 2);
  // Code 1 is held to aperture 3, because the library refuses it with aperture 5 (StatusBadSize in
  // the table of refusals below).
  c.aperture = c.code == 1 || rng.Chance(0.5) ? 3 : 5;
  c.window = rng.Chance(0.5) ? 3 : 5;
  // The override comes after the three draws, so it takes nothing more from the generator. Code 1
  // has to become 0 here, since it has no aperture of 5.
  if (fiveByFive) c.code = c.code == 1 ? 0 : c.code, c.aperture = 5, c.window = 5;
  c.bordered = rng.Chance(0.7);
  c.word = rng.Int(0, 1) | (rng.Chance(0.3) ? rng.Int(1, 15) << 4 : 0);
  c.value = rng.Int(0, 255);
  const int w = rng.Int(widths[0], widths[1]), h = rng.Int(heights[0], heights[1]);
  Framed<uint8_t> f(w, h, kMargin);
  f.Fill([&] { return rng.Byte(); });
  const Image<float> floats = Floats(f);
  const bool vectors = rng.Chance(0.5), bytes = rng.Chance(0.5);
  Block buffer(size_t(BufferSize({w, h}, c, bytes, vectors)), rng.Int(0, 31));
  // A vectors record is six floats a pixel: two eigenvalues, then two eigenvectors of x and y. The
  // minimum is a single float.
  const int per = vectors ? 6 : 1;
  // The extra row padding is a multiple of 4 bytes because the destination step must be a whole
  // number of floats; any other step is refused.
  Image<float> dst(w * per, h, 1, 4 * rng.Int(0, 2));
  const Status status = Run(f, floats, c, bytes, vectors, dst.data(), dst.step(), buffer.bytes());
  ASSERT_EQ(status, StatusOk) << "trial " << trial;
  const std::vector<float> expected = Expected(f, c, vectors);
  // The comparison is by bits, so a result that is merely close fails. The expected values have no
  // row padding: with w = 4 and six floats a pixel, the record of pixel (1, 2) starts at 2 * 24 +
  // 6 = 54.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * per; ++x)
      ASSERT_TRUE(rukt::SameBits(dst.at(x, y), expected[size_t(y) * w * per + x]))
          << "trial " << trial << " code " << c.code << " aperture " << c.aperture << " window " << c.window << " word "
          << c.word << (c.bordered ? " bordered" : "") << (bytes ? " 8u" : " 32f")
          << (vectors ? " vectors" : " minimum") << " at " << x << "," << y << ": " << dst.at(x, y) << " vs "
          << expected[size_t(y) * w * per + x];
  // The bytes between the end of a row and the next one belong to the caller, so a vector store
  // that overshoots the row has to show up here.
  ASSERT_TRUE(dst.PaddingIntact());
}

// Regions go down to a single pixel, where aperture and window are both larger than the region and
// nearly every value they use comes from outside it.
TEST(EigenValues, MatchTheDefinition) {
  Rng rng(41);
  for (int trial = 0; trial < 60; ++trial) {
    CheckCase(rng, trial, {1, 20}, {1, 10});
    // A failed ASSERT inside CheckCase returns only from CheckCase, so the loop has to look for
    // the failure and stop by itself.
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
    // The float copy keeps the whole margin around the region, because a bordered call may read
    // real neighbours there and the plain model reads the same ones from the frame.
    Image<float> image(w + 2 * kMargin, h + 2 * kMargin);
    image.Fill([&](int x, int y, int) { return f.pixels[size_t(y) * f.pitch + x]; });
    // Source and destination are both this pointer, with the same step, so each row of results
    // replaces the pixels it was computed from. An implementation must have finished with a source
    // row, for the next band too, before it writes over it.
    float* region = &image.at(kMargin, kMargin);
    int size = 0;
    ASSERT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({w, h}, c.aperture, c.window, &size), StatusOk);
    Block buffer(size_t(size), rng.Int(0, 31));
    // The unbordered entry point takes no word and no value; the model tells the two apart by
    // c.bordered alone.
    const Status status =
        c.bordered ? rukiMinEigenValBorder_32f_C1R(region, image.step(), region, image.step(), {w, h}, c.code,
                                                   c.aperture, c.window, c.word, float(c.value), buffer.bytes())
                   : rukiMinEigenVal_32f_C1R(region, image.step(), region, image.step(), {w, h}, c.code, c.aperture,
                                             c.window, buffer.bytes());
    ASSERT_EQ(status, StatusOk) << "trial " << trial;
    // The model works from the byte frame, which the call never saw. The float image can't serve,
    // as its region now holds results.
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
  // With a window of 5, a band needs derivatives two rows beyond its own. At height 11 a first
  // band of 8 covers rows 0 to 7 and takes derivatives down to row 9, while the last row is 10. An
  // aperture of 5 centred on row 9 would reach row 11, outside the region. Each of the other
  // heights is also three more than a multiple of four.
  for (const int h : {11, 15, 19, 23, 27}) {
    for (int trial = 0; trial < 6; ++trial) {
      CheckCase(rng, trial, {3000, 3000}, {h, h}, true);
      if (HasFatalFailure()) return;
    }
  }
}

// Covers what random cases don't pin down: exact zeros, the sign rule between codes, the order in
// which bad arguments are reported, and the buffer sizes.
TEST(EigenValues, ConstantImagesSignsAndChecks) {
  Image<uint8_t> flat(12, 8);
  flat.Fill([](int, int, int) { return 90; });
  int size = 0;
  // Sized for the largest kernel and window used on this image, so the one buffer also serves the
  // 3 by 3 calls and the 4 by 4 calls below.
  ASSERT_EQ(rukiEigenValsVecsGetBufferSize_8u32f_C1R(flat.size(), 5, 5, &size), StatusOk);
  Block buffer{size_t(size)};
  Image<float> records(72, 8), minimum(12, 8);
  ASSERT_EQ(rukiEigenValsVecs_8u32f_C1R(flat.data(), flat.step(), records.data(), records.step(), flat.size(), 0, 5, 5,
                                        buffer.bytes()),
            StatusOk);
  ASSERT_EQ(rukiMinEigenVal_8u32f_C1R(flat.data(), flat.step(), minimum.data(), minimum.step(), flat.size(), 2, 5, 5,
                                      buffer.bytes()),
            StatusOk);
  // A constant image has zero derivatives everywhere, so both eigenvalues vanish, and the vectors
  // must then be written as zeros too rather than left as some arbitrary direction.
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
      // Where the first vector's x component is exactly 0 or 1, the sign rule doesn't apply, so
      // those pixels are passed over.
      if (a[2] == 0 || a[2] == 1) continue;
      ++general;
      EXPECT_EQ(a[0], b[0]);
      EXPECT_EQ(a[1], b[1]);
      EXPECT_EQ(a[2], -b[2]);
      EXPECT_EQ(a[3], b[3]);
      EXPECT_EQ(a[4], -b[4]);
    }
  // Without this check the loop could skip every pixel and still pass.
  EXPECT_GT(general, 0);
  // The minimum eigenvalue works in place.
  Image<float> plane(12, 8);
  plane.Fill([&](int, int, int) { return float(rng.Int(0, 255)); });
  ASSERT_EQ(rukiMinEigenValGetBufferSize_32f_C1R(plane.size(), 3, 3, &size), StatusOk);
  Block floats{size_t(size)};
  // The separate destination is filled first, because the in-place call that follows destroys the
  // source both of them need.
  ASSERT_EQ(rukiMinEigenVal_32f_C1R(plane.data(), plane.step(), minimum.data(), minimum.step(), plane.size(), 1, 3, 3,
                                    floats.bytes()),
            StatusOk);
  ASSERT_EQ(rukiMinEigenVal_32f_C1R(plane.data(), plane.step(), plane.data(), plane.step(), plane.size(), 1, 3, 3,
                                    floats.bytes()),
            StatusOk);
  EXPECT_TRUE(rukt::SameImage(plane, minimum));

  const uint8_t bytes[64] = {};
  float out[64 * 6];
  // Most rows carry further faults after the one they are named for, which fixes the order of the
  // checks: pointer, step, code, aperture, window, border. The kind of the word is judged before
  // its range, so -1 (low four bits 15) is a bad border, while -16 (low four bits 0) is a bad
  // argument.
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
      {"negative word of kind 0", bytes, 96, 0, 3, 3, -16, StatusBadArgument},
      {"negative word of kind 15", bytes, 96, 0, 3, 3, -1, StatusBadBorder},
  };
  for (const auto& c : cases) {
    // The fill value shows that a refused call leaves the destination untouched.
    std::fill(out, out + 64 * 6, -7.0f);
    EXPECT_EQ(rukiEigenValsVecsBorder_8u32f_C1R(c.src, 4, out, c.dstStep, {4, 4}, c.code, c.aperture, c.window, c.word,
                                                0, buffer.bytes()),
              c.expected)
        << c.what;
    EXPECT_TRUE(std::all_of(out, out + 64 * 6, [](float v) { return v == -7.0f; })) << c.what;
  }
  // The step of 16 refused above is right here, as the minimum takes one float a pixel.
  EXPECT_EQ(rukiMinEigenValBorder_8u32f_C1R(bytes, 4, out, 16, {4, 4}, 0, 3, 3, 1, 0, buffer.bytes()), StatusOk);
  int a = 0, b = 0;
  ASSERT_EQ(rukiEigenValsVecsGetBufferSize_32f_C1R({30, 20}, 5, 3, &a), StatusOk);
  ASSERT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 5, 3, &b), StatusOk);
  // The two size functions agree, so a buffer obtained for one result can be used for the other
  // with the same region, aperture and window.
  EXPECT_EQ(a, b);
  EXPECT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 7, 3, &b), StatusBadSize);
  EXPECT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 3, 4, &b), StatusBadSize);
  EXPECT_EQ(rukiMinEigenValGetBufferSize_32f_C1R({30, 20}, 3, 3, nullptr), StatusNullPointer);
}

}  // namespace
