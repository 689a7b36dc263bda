// The internal vector, plane, bordered-copy and threshold utilities that the areas share.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/plane.h"
#include "core/threshold.h"
#include "core/vector_utils.h"
#include "core_sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Comparing bits tells -0.0 from 0.0 and one NaN from another, which == cannot do. memcpy is the
// defined way to read a float's representation.
uint32_t BitsOf(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return b;
}
float FromBits(uint32_t b) {
  float v;
  std::memcpy(&v, &b, 4);
  return v;
}

// The first call is wrong in both ways and must report the null pointer. The lengths 0 and -1 are
// refused, so the length has to be tested as a signed number; the final check on bytes[0] shows
// that the refused calls wrote nothing there.
TEST(VectorUtilities, GuardedFormsCheckNullThenLength) {
  uint8_t bytes[4] = {1, 2, 3, 4};
  EXPECT_EQ(ruk::ZeroFill_8u(nullptr, 0), StatusNullPointer);
  EXPECT_EQ(ruk::ZeroFill_8u(bytes, 0), StatusBadSize);
  EXPECT_EQ(ruk::ZeroFill_8u(bytes, -1), StatusBadSize);
  EXPECT_EQ(ruk::CopyVector<uint8_t>(bytes, nullptr, 1), StatusNullPointer);
  EXPECT_EQ(ruk::CopyVector<uint16_t>(reinterpret_cast<uint16_t*>(bytes), reinterpret_cast<uint16_t*>(bytes), 0),
            StatusBadSize);
  EXPECT_EQ(ruk::SetVector<uint32_t>(0, nullptr, 3), StatusNullPointer);
  EXPECT_EQ(ruk::SqrtVectorInPlace_32f(nullptr, 1), StatusNullPointer);
  EXPECT_EQ(bytes[0], 1);
}

// Three of four elements are copied, so the fourth must keep its 9.
TEST(VectorUtilities, CopiesExactlyTheElementsAndKeepsBits) {
  uint16_t src16[4] = {1, 2, 3, 4}, dst16[4] = {9, 9, 9, 9};
  ASSERT_EQ(ruk::CopyVector<uint16_t>(src16, dst16, 3), StatusOk);
  EXPECT_EQ(dst16[2], 3);
  EXPECT_EQ(dst16[3], 9);
  uint32_t words[3];
  ASSERT_EQ(ruk::SetVector<uint32_t>(0x7F800001u, words, 3), StatusOk);  // a signalling NaN's bits
  EXPECT_EQ(words[2], 0x7F800001u);
}

// Writes start one byte into the buffer, with 0xEE guards directly before and after. The longest
// run, 70, ends at index 70 and its guard sits at 71, inside the 80 bytes. Both routines return
// their destination pointer.
TEST(VectorUtilities, ByteRoutinesWriteExactlyTheirLength) {
  for (int len : {1, 3, 33, 70}) {
    uint8_t buffer[80];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(ruk::FillBytes(7, buffer + 1, len), buffer + 1);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(buffer[len], 7);
    EXPECT_EQ(buffer[len + 1], 0xEE);
    EXPECT_EQ(ruk::ZeroBytes(buffer + 1, len), buffer + 1);
    EXPECT_EQ(buffer[len], 0);
    EXPECT_EQ(buffer[len + 1], 0xEE);
  }
}

// A forward overlap must act like an ascending byte loop, not like memmove. With distance 3, byte
// 3 takes byte 0, and byte 6 then takes the new byte 3, so the first three bytes repeat. The last
// byte written is 49 + distance; the next one keeps its own value.
TEST(VectorUtilities, CopyBytesRepeatsTheSourceWhenTheRangesOverlapForwards) {
  for (int distance : {1, 3, 7}) {
    uint8_t buffer[64];
    for (int i = 0; i < 64; ++i) buffer[i] = uint8_t(i);
    ruk::CopyBytes(buffer, buffer + distance, 50);
    for (int i = 0; i < 50 + distance; ++i) ASSERT_EQ(buffer[i], i % distance) << distance << " " << i;
    EXPECT_EQ(buffer[50 + distance], 50 + distance);
  }
  uint8_t buffer[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  ruk::CopyBytes(buffer + 2, buffer, 6);  // backwards overlap is a plain move
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[5], 7);
}

// Negative zero is not negative here: its root is -0.0 and it does not raise the status. Each bad
// value becomes the NaN 0xFFC00000, and the work goes on past it, so the 9 behind it still turns
// into 3 although the call reports the error.
TEST(VectorUtilities, SquareRootMarksNegativesAndNaN) {
  float a[] = {4.0f, -0.0f, INFINITY, 2.0f, 16.0f, 25.0f};
  EXPECT_EQ(ruk::SqrtVectorInPlace_32f(a, 6), StatusOk);
  EXPECT_EQ(a[0], 2.0f);
  EXPECT_TRUE(std::signbit(a[1]) && a[1] == 0.0f);
  EXPECT_EQ(a[2], INFINITY);
  EXPECT_EQ(a[3], std::sqrt(2.0f));
  EXPECT_EQ(a[5], 5.0f);
  for (float bad : {-1.0f, NAN, -INFINITY}) {
    float b[] = {1.0f, 1.0f, 1.0f, 1.0f, bad, 9.0f};
    EXPECT_EQ(ruk::SqrtVectorInPlace_32f(b, 6), StatusNegativeSquareRoot);
    EXPECT_EQ(BitsOf(b[4]), 0xFFC00000u);
    EXPECT_EQ(b[5], 3.0f);
    float c[] = {bad, 9.0f};
    EXPECT_EQ(ruk::SqrtVectorInPlace_32f(c, 2), StatusNegativeSquareRoot);
    EXPECT_EQ(BitsOf(c[0]), 0xFFC00000u);
  }
}

// The rows carry 2 bytes of padding that the fill must skip.
TEST(PlaneUtilities, FillAndCopyTouchOnlyTheirRows) {
  Image<uint16_t> plane(3, 4, 1, 2);
  plane.Fill([](int, int, int) { return 1; });
  ASSERT_EQ(ruk::SetImage<uint16_t>(500, plane.data(), plane.step(), 3, 4), StatusOk);
  EXPECT_TRUE(plane.PaddingIntact());
  EXPECT_EQ(plane.at(2, 3), 500);
  EXPECT_EQ(ruk::SetImage<uint16_t>(1, nullptr, 8, 0, 0), StatusNullPointer);
  EXPECT_EQ(ruk::SetImage<uint16_t>(1, plane.data(), 8, 0, 1), StatusBadSize);

  Image<float> src(5, 2, 1, 4), dst(5, 2, 1, 8);
  // A signalling NaN and -0.0 show that the copy moves bits; arithmetic on the way could quiet the
  // NaN.
  src.Fill([](int x, int, int) { return x == 0 ? FromBits(0x7F800001u) : -0.0f; });
  ASSERT_EQ(ruk::CopyImage<float>(src.data(), src.step(), dst.data(), dst.step(), 5, 2), StatusOk);
  EXPECT_TRUE(rukt::SameImage(dst, src));
}

// Maps a plane position back to the image and clamps it to the nearest pixel. For width 5 and left
// 2, x = 0 gives -2 and reads column 0, while x = 8 gives 6 and reads column 4. Corners clamp in
// both directions.
template <class T>
T ReferenceReplicated(const Image<T>& image, int x, int y, int top, int left) {
  const int sx = std::clamp(x - left, 0, image.width() - 1), sy = std::clamp(y - top, 0, image.height() - 1);
  return image.at(sx, sy);
}

TEST(BorderedCopies, MatchTheirDefinitions) {
  Rng rng(3);
  for (int trial = 0; trial < 30; ++trial) {
    const int srcW = rng.Int(1, 9), srcH = rng.Int(1, 5);
    const int left = rng.Int(0, 4), top = rng.Int(0, 3);
    // The right and bottom borders are not passed to the functions; they are whatever the plane
    // has left over. Each border may be zero.
    const int dstW = srcW + left + rng.Int(0, 4), dstH = srcH + top + rng.Int(0, 3);
    Image<uint8_t> image(srcW, srcH, 1, rng.Int(0, 3));
    image.Randomize(rng);
    Image<uint8_t> constant(dstW, dstH, 1, 1), replicated(dstW, dstH, 1, 2);
    ASSERT_EQ(ruk::CopyWithConstBorder<uint8_t>(image.data(), image.step(), srcW, srcH, constant.data(),
                                                constant.step(), dstW, dstH, top, left, 77),
              StatusOk);
    ASSERT_EQ(ruk::CopyWithReplicatedBorder<uint8_t>(image.data(), image.step(), srcW, srcH, replicated.data(),
                                                     replicated.step(), dstW, dstH, top, left),
              StatusOk);
    Image<uint8_t> expectConst(dstW, dstH), expectRep(dstW, dstH);
    expectConst.Fill([&](int x, int y, int) {
      const bool inside = x >= left && x < left + srcW && y >= top && y < top + srcH;
      return inside ? image.at(x - left, y - top) : 77;
    });
    expectRep.Fill([&](int x, int y, int) { return ReferenceReplicated(image, x, y, top, left); });
    ASSERT_TRUE(rukt::SameImage(constant, expectConst)) << "trial " << trial;
    ASSERT_TRUE(rukt::SameImage(replicated, expectRep)) << "trial " << trial;

    // In place: the image already in its plane, srcStep unused.
    Image<float> plane(dstW, dstH);
    // The border is preset to -1, which no byte pixel can equal, so a border pixel left unfilled
    // shows up.
    plane.Fill([&](int x, int y, int) {
      const bool inside = x >= left && x < left + srcW && y >= top && y < top + srcH;
      return inside ? float(image.at(x - left, y - top)) : -1.0f;
    });
    // Source and destination both point at the image's first pixel inside the plane, whereas the
    // copying calls above pass the plane's corner as destination. The functions take top before
    // left.
    float* inner = plane.row(top) + left;
    ASSERT_EQ(ruk::CopyWithReplicatedBorder<float>(inner, 0, srcW, srcH, inner, plane.step(), dstW, dstH, top, left),
              StatusOk);
    Image<float> expectPlane(dstW, dstH);
    expectPlane.Fill([&](int x, int y, int) { return float(ReferenceReplicated(image, x, y, top, left)); });
    ASSERT_TRUE(rukt::SameImage(plane, expectPlane)) << "in place, trial " << trial;
  }
}

// The first call has a zero step and a zero width and must report the step; the second has a null
// destination with a zero step and must report the null. A left border of 1 plus 4 columns exceeds
// a plane 4 wide, and a negative top border is refused.
TEST(BorderedCopies, CheckStepsBeforeSizes) {
  uint8_t a[64] = {}, b[64] = {};
  EXPECT_EQ(ruk::CopyWithConstBorder<uint8_t>(a, 0, 0, 1, b, 8, 8, 8, 0, 0, 0), StatusBadStep);
  EXPECT_EQ(ruk::CopyWithConstBorder<uint8_t>(a, 8, 4, 1, nullptr, 0, 8, 8, 0, 0, 0), StatusNullPointer);
  EXPECT_EQ(ruk::CopyWithConstBorder<uint8_t>(a, 8, 4, 1, b, 8, 4, 8, 0, 1, 0), StatusBadSize) << "left + w > W";
  EXPECT_EQ(ruk::CopyWithReplicatedBorder<uint8_t>(a, 8, 4, 1, b, 8, 8, 8, -1, 0), StatusBadSize);
  // The border value is a NaN's bit pattern carried as an integer, so its payload must arrive
  // unchanged. The single pixel lands at row 1, column 1 of the 3 by 3 plane, index 4.
  const uint32_t nan = 0x7FC01234u;
  uint32_t plane[9];
  const uint32_t one = 5;
  ASSERT_EQ(ruk::CopyWithConstBorder<uint32_t>(&one, 4, 1, 1, plane, 12, 3, 3, 1, 1, nan), StatusOk);
  EXPECT_EQ(plane[0], nan);
  EXPECT_EQ(plane[4], 5u);
}

TEST(ThresholdReplacement, ReplacesOnlyBeyondTheThreshold) {
  Rng rng(5);
  for (int width = 1; width <= 9; ++width)
    for (int offset = 0; offset < 4; ++offset) {
      Image<uint16_t> src(width, 3, 1, 2, 2 * offset);
      src.Fill([&](int, int, int) { return rng.Int(0, 4); });
      // The destination starts one element further round modulo 4 than the source, so the two
      // never share an alignment.
      Image<uint16_t> dst(width, 3, 1, 0, 2 * ((offset + 1) % 4));
      ASSERT_EQ(
          ruk::ReplaceBeyondThreshold<uint16_t>(src.data(), src.step(), dst.data(), dst.step(), width, 3, 2, 900, 4),
          StatusOk);
      Image<uint16_t> expected(width, 3);
      // Code 4 replaces values strictly above the threshold: 3 and 4 become 900, while 2 itself
      // stays.
      expected.Fill([&](int x, int y, int) { return src.at(x, y) > 2 ? 900 : src.at(x, y); });
      ASSERT_TRUE(rukt::SameImage(dst, expected));
    }
  // In place with threshold 0, which turns each nonzero mark into 255 and keeps the zeros.
  uint8_t marker[4] = {0, 3, 0, 255};
  ASSERT_EQ(ruk::ReplaceAboveThreshold<uint8_t>(marker, 4, marker, 4, 4, 1, 0, 255), StatusOk);
  EXPECT_EQ(marker[1], 255);
  EXPECT_EQ(marker[2], 0);
  // Everything else is wrong here too, so the unsupported compare code is tested before pointers,
  // steps and sizes.
  EXPECT_EQ(ruk::ReplaceBeyondThreshold<uint8_t>(nullptr, 0, nullptr, 0, 0, 0, 0, 0, 2), StatusModeNotSupported);
  EXPECT_EQ(ruk::ReplaceBeyondThreshold<uint8_t>(marker, 0, marker, 4, 4, 1, 0, 0, 0), StatusBadStep);
  uint8_t same[3] = {0, 1, 2};
  // Code 0 replaces values strictly below the threshold, and no unsigned value is below 0.
  ASSERT_EQ(ruk::ReplaceBeyondThreshold<uint8_t>(same, 3, same, 3, 3, 1, 0, 9, 0), StatusOk);
  EXPECT_EQ(same[0], 0) << "nothing is below 0";
}

// ---- every cut of the row loops ------------------------------------------------------------------------------

// The square root takes four lanes at a time and the rest singly: every length to 130 over every kind of value,
// twice, over two kinds of garbage around the vector.
TEST(VectorUtilities, SquareRootMatchesTheDoubleRootAtEveryLength) {
  Rng rng(13);
  const float specials[] = {NAN,    -NAN,    INFINITY, -INFINITY, 0.0f,     -0.0f, 1e-45f, -1e-45f,
                            1e-40f, FLT_MAX, -FLT_MAX, FLT_MIN,   -FLT_MIN, 2.0f,  -1.0f,  1e30f};
  for (int len = 1; len <= 130; ++len)
    for (int pattern = 1; pattern <= 2; ++pattern) {
      // The eight spare floats surround the vector, one or two before it and the rest after, and
      // keep their garbage for the check at the end.
      std::vector<float> storage(size_t(len) + 8);
      rukt::FillGarbage(storage.data(), storage.size() * 4, pattern);
      float* v = storage.data() + pattern;  // misaligned by one or two floats
      bool marked = false;
      std::vector<float> expected(static_cast<size_t>(len));
      for (int i = 0; i < len; ++i) {
        v[i] = rng.Chance(0.3) ? specials[rng.Int(0, 15)] : float(rng.Real(0, 1e6));
        // NaN fails this comparison and so joins the negatives, while -0.0 passes it. The denormal
        // -1e-45 counts as negative, so flushing it to zero would be caught.
        if (v[i] >= 0.0f) {
          // Rounding the double root to float gives the correctly rounded float root, so exact
          // bits can be demanded.
          expected[i] = float(std::sqrt(double(v[i])));
        } else {
          expected[i] = FromBits(0xFFC00000u);
          marked = true;
        }
      }
      // Taken after the inputs are stored and before the call; only the floats outside the vector
      // are compared with it.
      const std::vector<float> before(storage);
      ASSERT_EQ(ruk::SqrtVectorInPlace_32f(v, len), marked ? StatusNegativeSquareRoot : StatusOk) << len;
      for (int i = 0; i < len; ++i) ASSERT_EQ(BitsOf(v[i]), BitsOf(expected[i])) << "length " << len << " at " << i;
      for (size_t i = 0; i < storage.size(); ++i) {
        if (storage.data() + i < v || storage.data() + i >= v + len) {
          ASSERT_EQ(BitsOf(storage[i]), BitsOf(before[i])) << "outside the vector, length " << len;
        }
      }
    }
}

// Overlapping copies go in doubling blocks: every length to 130 at every forward distance to 20.
TEST(VectorUtilities, CopyBytesIsAByteLoopAtEveryLengthAndOverlap) {
  for (int len = 1; len <= 130; ++len)
    for (int distance = -3; distance <= 20; ++distance) {
      std::vector<uint8_t> buffer(200), expected(200);
      // Since 7 is odd, i * 7 + 3 gives 200 different bytes, and a byte copied from the wrong
      // place cannot pass. With the start at 30, writes stay between 27 and 179, inside the
      // buffer.
      for (int i = 0; i < 200; ++i) buffer[i] = expected[i] = uint8_t(i * 7 + 3);
      uint8_t* from = buffer.data() + 30;
      // Reads from the array it is writing, so for a short forward distance it picks up bytes it
      // has just stored and builds the repetition.
      for (int i = 0; i < len; ++i) expected[size_t(30 + distance + i)] = expected[size_t(30 + i)];
      // The loop above has already changed expected, so it is rebuilt from the formula first and
      // the moved bytes are then computed from their original positions.
      if (distance < 0 || distance >= len) {  // a plain move: every byte as the source held it
        for (int i = 0; i < 200; ++i) expected[i] = uint8_t(i * 7 + 3);
        for (int i = 0; i < len; ++i) expected[size_t(30 + distance + i)] = uint8_t((30 + i) * 7 + 3);
      }
      ASSERT_EQ(ruk::CopyBytes(from, from + distance, len), from + distance);
      ASSERT_EQ(buffer, expected) << "length " << len << ", distance " << distance;
    }
}

// Fills, copies and threshold replacement: every width to 130 at every start offset modulo 4 (16-byte rows and
// the word loop of the replacement), odd steps, both compare codes.
template <class T>
void SweepPlanes() {
  Rng rng(17 + int(sizeof(T)));
  for (int w = 1; w <= 130; ++w)
    for (int offset = 0; offset < 4; ++offset) {
      const int h = 1 + w % 3;
      Image<T> src(w, h, 1, int(sizeof(T)) * (offset + 1), sizeof(T) * offset);
      // Half the values lie in the range the threshold is drawn from, so equal and neighbouring
      // values come up often; the rest spread over the element range.
      src.Fill([&](int, int, int) { return rng.Chance(0.5) ? T(rng.Int(0, 4)) : T(rng.Int(0, 65535)); });
      for (int pattern = 1; pattern <= 2; ++pattern) {
        // The destination offset runs one or two elements ahead of the source modulo 4, so the two
        // differ in alignment on each pass.
        Image<T> dst(w, h, 1, int(sizeof(T)) * (2 * pattern - 1), sizeof(T) * ((offset + pattern) % 4));
        rukt::Garble(dst, pattern);
        const T value = T(rng.Int(0, 65535));
        ASSERT_EQ(ruk::SetImage<T>(value, dst.data(), dst.step(), w, h), StatusOk);
        Image<T> filled(w, h);
        filled.Fill([&](int, int, int) { return value; });
        ASSERT_TRUE(rukt::SameImage(dst, filled)) << "fill, width " << w;
        // The garbage is renewed before each call, or pixels left by the previous one could hide a
        // missing write.
        rukt::Garble(dst, pattern);
        ASSERT_EQ(ruk::CopyImage<T>(src.data(), src.step(), dst.data(), dst.step(), w, h), StatusOk);
        ASSERT_TRUE(rukt::SameImage(dst, src)) << "copy, width " << w;
        for (int code : {0, 4}) {
          const T threshold = T(rng.Int(0, 4)), replacement = T(rng.Int(0, 65535));
          rukt::Garble(dst, pattern);
          ASSERT_EQ(ruk::ReplaceBeyondThreshold<T>(src.data(), src.step(), dst.data(), dst.step(), w, h, threshold,
                                                   replacement, code),
                    StatusOk);
          Image<T> expected(w, h);
          // Code 0 means below and code 4 above, both strict, so a pixel equal to the threshold is
          // kept.
          expected.Fill([&](int x, int y, int) {
            const T v = src.at(x, y);
            return (code == 0 ? v < threshold : v > threshold) ? replacement : v;
          });
          ASSERT_TRUE(rukt::SameImage(dst, expected)) << "code " << code << ", width " << w << ", offset " << offset;
        }
      }
    }
}

TEST(PlaneUtilities, SweepEveryWidthAndOffset) {
  SweepPlanes<uint8_t>();
  SweepPlanes<uint16_t>();
}

// The bordered copies at every image width to 40 and border widths to 5, for every element size.
template <class T>
void SweepBorders() {
  Rng rng(19 + int(sizeof(T)));
  for (int srcW = 1; srcW <= 40; ++srcW) {
    // Borders cycle with the width instead of being drawn. For srcW = 10 the image is 3 rows high
    // with left 4, top 1, right 70 % 6 = 4 and bottom 0, which makes a plane of 18 by 4. At srcW =
    // 6 all four borders are zero and the call is a plain copy.
    const int srcH = 1 + srcW % 4, left = srcW % 6, top = srcW % 3;
    const int dstW = srcW + left + (srcW * 7) % 6, dstH = srcH + top + srcW % 2;
    Image<T> image(srcW, srcH, 1, int(sizeof(T)) * (srcW % 3));
    // Values up to 255 fit each element type, so the cast loses nothing.
    image.Fill([&](int, int, int) { return T(rng.Int(0, 255)); });
    const T value = T(rng.Int(0, 255));
    Image<T> expectConst(dstW, dstH), expectRep(dstW, dstH);
    expectConst.Fill([&](int x, int y, int) {
      const bool inside = x >= left && x < left + srcW && y >= top && y < top + srcH;
      return inside ? image.at(x - left, y - top) : value;
    });
    expectRep.Fill([&](int x, int y, int) { return ReferenceReplicated(image, x, y, top, left); });
    for (int pattern = 1; pattern <= 2; ++pattern) {
      Image<T> plane(dstW, dstH, 1, int(sizeof(T)) * (2 * pattern - 1));
      rukt::Garble(plane, pattern);
      ASSERT_EQ(ruk::CopyWithConstBorder<T>(image.data(), image.step(), srcW, srcH, plane.data(), plane.step(), dstW,
                                            dstH, top, left, value),
                StatusOk);
      ASSERT_TRUE(rukt::SameImage(plane, expectConst)) << "constant, width " << srcW;
      // Both copies share one plane, and the interior of their results is the same; without new
      // garbage the second could skip it unnoticed.
      rukt::Garble(plane, pattern);
      ASSERT_EQ(ruk::CopyWithReplicatedBorder<T>(image.data(), image.step(), srcW, srcH, plane.data(), plane.step(),
                                                 dstW, dstH, top, left),
                StatusOk);
      ASSERT_TRUE(rukt::SameImage(plane, expectRep)) << "replicated, width " << srcW;
    }
  }
}

TEST(BorderedCopies, SweepEveryWidthForEveryElementSize) {
  SweepBorders<uint8_t>();
  SweepBorders<uint16_t>();
  SweepBorders<uint32_t>();
}

}  // namespace
