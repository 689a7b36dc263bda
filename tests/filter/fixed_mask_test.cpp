// The Laplacian, low-pass and Sobel-cross filters against their definitions: 8-bit results as the 2-D masks over
// the extended image, float results as the two passes each rounded once, every border rule and both masks.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

enum class Filter { Laplacian, Lowpass, SobelCross };
const char* Name(Filter f) { return f == Filter::Laplacian ? "Laplacian" : f == Filter::Lowpass ? "Lowpass" : "Sobel"; }

// Pixel (x, y) of the image extended by the border word: the row first (a constant row is the value throughout),
// then the column within that row.
template <class T>
struct Extended {
  const T* origin;  // pixel (0, 0) of the region inside a larger image
  int step, width, height, border;
  T value;

  double At(int x, int y) const {
    const int kind = (border & 15) == 6 ? 0 : border & 15;
    const int flags = (border & 15) == 6 ? 0xF0 : border;
    if (y < 0 || y >= height) {
      if (!(flags & (y < 0 ? 16 : 32))) {
        if (kind == 0) return double(value);
        y = std::clamp(y, 0, height - 1);
      }
    }
    if (x < 0 || x >= width) {
      if (!(flags & (x < 0 ? 64 : 128))) {
        if (kind == 0) return double(value);
        x = std::clamp(x, 0, width - 1);
      }
    }
    return double(reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(origin) + ptrdiff_t(y) * step)[x]);
  }
};

// The 2-D masks, exact for 8-bit images.
std::vector<int> Mask(Filter f, int k) {
  if (f == Filter::Lowpass) return std::vector<int>(size_t(k * k), 1);
  if (f == Filter::Laplacian)
    return k == 3 ? std::vector<int>{2, 0, 2, 0, -8, 0, 2, 0, 2}
                  : std::vector<int>{2, 4, 4, 4, 2, 4, 0, -8, 0, 4, 4, -8, -24, -8, 4, 4, 0, -8, 0, 4, 2, 4, 4, 4, 2};
  const std::vector<int> v = k == 3 ? std::vector<int>{-1, 0, 1} : std::vector<int>{-1, -2, 0, 2, 1};
  const std::vector<int> h = k == 3 ? std::vector<int>{1, 0, -1} : std::vector<int>{1, 2, 0, -2, -1};
  std::vector<int> m;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) m.push_back(v[size_t(i)] * h[size_t(j)]);
  return m;
}

int Reference8u(Filter f, int k, const Extended<uint8_t>& e, int x, int y) {
  const std::vector<int> m = Mask(f, k);
  int sum = 0;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) sum += m[size_t(i) * size_t(k) + size_t(j)] * int(e.At(x + j - k / 2, y + i - k / 2));
  if (f != Filter::Lowpass) return sum;
  const int n = k * k;  // the mean rounded to nearest, halves up
  return (2 * sum + n) / (2 * n);
}

// Float: the horizontal pass of a row (one or two values a pixel), rounded to float, then the vertical pass.
std::array<double, 2> HorizontalPass(Filter f, int k, const double* p) {
  if (f == Filter::Laplacian)
    return k == 3 ? std::array<double, 2>{p[0] + p[2], p[1] * 8}
                  : std::array<double, 2>{(p[1] + p[3]) * 4 + p[0] + p[2] * 6 + p[4], (p[0] - p[2] * 2) + p[4]};
  if (f == Filter::Lowpass) return {k == 3 ? (p[0] + p[1]) + p[2] : (((p[0] + p[1]) + p[2]) + p[3]) + p[4], 0};
  return {k == 3 ? p[0] - p[2] : (p[1] - p[3]) * 2 + (p[0] - p[4]), 0};
}
std::array<int, 2> TapSums(Filter f, int k) {
  if (f == Filter::Laplacian) return k == 3 ? std::array<int, 2>{2, 8} : std::array<int, 2>{16, 0};
  if (f == Filter::Lowpass) return {k, 0};
  return {0, 0};
}
double VerticalPass(Filter f, int k, const double* r, const double* q) {
  if (f == Filter::Laplacian) {
    if (k == 3) return (r[0] + r[2]) * 2 - q[1];
    const double first = float((r[0] + r[4]) - r[2] * 2);
    return first + (((q[2] * 6 + q[0]) + (q[1] + q[3]) * 4) + q[4]);
  }
  if (f == Filter::Lowpass)
    return k == 3 ? ((r[0] + r[1]) + r[2]) * double(1.0f / 9)
                  : ((((r[0] + r[1]) + r[2]) + r[3]) + r[4]) * double(0.04f);
  return k == 3 ? r[2] - r[0] : (r[4] - r[0]) + (r[3] - r[1]) * 2;
}

float Reference32f(Filter f, int k, const Extended<float>& e, int x, int y) {
  double r[5], q[5];
  const bool kindConst = (e.border & 15) == 0;
  for (int i = 0; i < k; ++i) {
    const int line = y + i - k / 2;
    const bool outside = line < 0 || line >= e.height;
    if (outside && kindConst && !(e.border & (line < 0 ? 16 : 32))) {
      const std::array<int, 2> sums = TapSums(f, k);
      r[i] = float(double(sums[0]) * double(e.value));
      q[i] = float(double(sums[1]) * double(e.value));
      continue;
    }
    double window[5] = {};
    for (int j = 0; j < k; ++j) window[j] = e.At(x + j - k / 2, line);
    const std::array<double, 2> h = HorizontalPass(f, k, window);
    r[i] = float(h[0]);
    q[i] = float(h[1]);
  }
  return float(VerticalPass(f, k, r, q));
}

using rukt::SameOrBothNaN;

const int kBorders[] = {0, 1, 6, 0x11, 0x20, 0x41, 0x80, 0xC0, 0xF0, 0xF1, 0x116, 0x10000, 0x31};

template <class T, class D, class Call>
void CompareWithDefinition(Filter f, Status(RUK_CALL* size)(RoiSize, int, int*), Call call, bool inPlace) {
  Rng rng(11 + int(f));
  for (int trial = 0; trial < 60; ++trial) {
    const int k = trial % 2 == 0 ? 3 : 5;
    const int mask = k == 3 ? 33 : 55;
    const int w = rng.Chance(0.2) ? rng.Int(1, 4) : rng.Int(1, 70),
              h = rng.Chance(0.2) ? rng.Int(1, 4) : rng.Int(1, 40);
    const int border = kBorders[trial % std::size(kBorders)];
    // The region lies two pixels inside a larger image, so that sides read from memory exist.
    Image<T> whole(w + 4, h + 4, 1, rng.Int(0, 2) * int(sizeof(T)), sizeof(T) * size_t(rng.Int(0, 3)));
    whole.Randomize(rng, trial % 4 == 3);
    if constexpr (std::is_same_v<T, float>)
      if (trial % 4 == 1 || trial % 8 == 2) {  // integers take a path of their own, row by row
        const int odd = rng.Int(0, h + 3);
        // Some trials take odd integers at and just beyond the largest whose sums stay exact floats (2^24 over
        // the number of taps for the means, 2^16 for the others), where float sums would round.
        const int limit = f != Filter::Lowpass ? 65535 : k == 3 ? 1864135 : 671087;
        const int top = limit + 2 * (trial / 16 % 2);
        const bool large = trial % 16 == 1 || trial % 16 == 2;
        whole.Fill([&](int, int y, int) {
          if (large) return float(rng.Chance(0.8) ? top : top - 2);
          return y == odd && trial % 8 == 2 ? float(rng.Real(-1000, 1000)) : float(rng.Int(-300, 300));
        });
      }
    const T value = std::is_same_v<T, float> ? T(rng.Int(-50, 50)) : T(rng.Int(0, 255));
    const Extended<T> e{&whole.at(2, 2), whole.step(), w, h, border, value};
    Image<D> expected(w, h);
    expected.Fill([&](int x, int y, int) {
      if constexpr (std::is_same_v<T, float>)
        return Reference32f(f, k, e, x, y);
      else
        return Reference8u(f, k, e, x, y);
    });
    int bytes = 0;
    ASSERT_EQ(size({w + rng.Int(0, 20), rng.Int(1, 3)}, mask, &bytes), StatusOk);
    Block buffer(size_t(bytes), size_t(rng.Int(0, 15)));
    Image<D> dst(w, h, 1, rng.Int(0, 3) * int(sizeof(D)));
    char what[96];
    std::snprintf(what, sizeof what, "%s k %d border %d size %dx%d trial %d", Name(f), k, border, w, h, trial);
    ASSERT_EQ(
        call(&whole.at(2, 2), whole.step(), dst.data(), dst.step(), RoiSize{w, h}, mask, border, value, buffer.bytes()),
        StatusOk)
        << what;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_TRUE(SameOrBothNaN(dst.at(x, y), expected.at(x, y)))
            << what << " at (" << x << ", " << y << "): " << rukt::Show(dst.at(x, y)) << " expected "
            << rukt::Show(expected.at(x, y));
    ASSERT_TRUE(dst.PaddingIntact()) << what;
    if constexpr (std::is_same_v<T, D>) {
      if (!inPlace) continue;
      Image<T> copy = whole;
      ASSERT_EQ(call(&copy.at(2, 2), copy.step(), &copy.at(2, 2), copy.step(), RoiSize{w, h}, mask, border, value,
                     buffer.bytes()),
                StatusOk);
      for (int y = -2; y < h + 2; ++y)
        for (int x = -2; x < w + 2; ++x) {
          const bool inside = x >= 0 && y >= 0 && x < w && y < h;
          ASSERT_TRUE(SameOrBothNaN(copy.at(x + 2, y + 2), inside ? expected.at(x, y) : whole.at(x + 2, y + 2)))
              << what << " in place at (" << x << ", " << y << ")";
        }
    }
  }
}

TEST(FixedMask, FloatFiltersFollowTheirTwoPasses) {
  CompareWithDefinition<float, float>(Filter::Laplacian, rukiFilterLaplacianGetBufferSize_32f_C1R,
                                      rukiFilterLaplacianBorder_32f_C1R, true);
  CompareWithDefinition<float, float>(Filter::Lowpass, rukiFilterLowpassGetBufferSize_32f_C1R,
                                      rukiFilterLowpassBorder_32f_C1R, true);
  CompareWithDefinition<float, float>(Filter::SobelCross, rukiFilterSobelCrossGetBufferSize_32f_C1R,
                                      rukiFilterSobelCrossBorder_32f_C1R, true);
}

TEST(FixedMask, ByteFiltersFollowTheirMasks) {
  CompareWithDefinition<uint8_t, int16_t>(Filter::Laplacian, rukiFilterLaplacianGetBufferSize_8u16s_C1R,
                                          rukiFilterLaplacianBorder_8u16s_C1R, false);
  CompareWithDefinition<uint8_t, uint8_t>(Filter::Lowpass, rukiFilterLowpassGetBufferSize_8u_C1R,
                                          rukiFilterLowpassBorder_8u_C1R, true);
  CompareWithDefinition<uint8_t, int16_t>(Filter::SobelCross, rukiFilterSobelCrossGetBufferSize_8u16s_C1R,
                                          rukiFilterSobelCrossBorder_8u16s_C1R, false);
}

// ---- The fast paths against the reference, at every size where the code cuts its work.
//
// A row is filtered in vector steps (4 floats, 16 bytes) with its first and last outputs taken through the edge
// rule; destination rows are made in vector steps (4 floats, 8 or 16 elements) two at a time through a ring of
// rows; a float row of small integers takes float lanes in place of double ones, and a region beyond the cache
// fetches its rows ahead. The sweep crosses each of those cuts with every border word, extreme values and two
// different garbage patterns in the work buffer.

enum class Data { Random, Extremes, Photo, AtExactLimit, MixedRows, SignedZeros };
constexpr Data kData[] = {Data::Random,       Data::Extremes,  Data::Photo,
                          Data::AtExactLimit, Data::MixedRows, Data::SignedZeros};

// The largest integer magnitude with which a float filter's sums stay exact floats, and one past it.
int ExactLimit(Filter f, int k) { return f != Filter::Lowpass ? 65536 : k == 3 ? 1864135 : 671088; }

template <class T>
void FillData(Image<T>& image, Data data, Filter f, int k, Rng& rng) {
  const int limit = ExactLimit(f, k);
  switch (data) {
    case Data::Random:
      return image.Randomize(rng, false);
    case Data::Extremes:
      return image.Randomize(rng, true);
    case Data::Photo:  // whole levels, as a photograph widened to floats holds
      image.PhotoLike(rng, 0, 255);
      return image.Fill([&](int x, int y, int) { return std::round(double(image.at(x, y))); });
    case Data::AtExactLimit:  // rows of the largest magnitude the float lanes take, or of one more
      if constexpr (std::is_same_v<T, float>) {
        std::vector<int> magnitude(size_t(image.height()));
        for (int& m : magnitude) m = rng.Chance(0.5) ? limit : limit + 1;
        return image.Fill(
            [&](int, int y, int) { return float(rng.Chance(0.9) ? magnitude[size_t(y)] : -magnitude[size_t(y)]); });
      } else {
        return image.Fill([&](int, int, int) { return rng.Chance(0.5) ? 0 : 255; });
      }
    case Data::SignedZeros:  // +0.0 and -0.0 only: a zero's sign is all that tells a wrong order of operations
      if constexpr (std::is_same_v<T, float>)
        return image.Fill([&](int, int, int) { return rng.Chance(0.5) ? -0.0f : 0.0f; });
      else
        return image.Randomize(rng, true);
    case Data::MixedRows: {  // small integers, with a row of fractions, of a too large integer, of -0.0, or
                             // with one fraction somewhere, here and there
      const int kind = rng.Int(0, 3);
      std::vector<int> column(size_t(image.height()));
      for (int& c : column) c = rng.Int(0, image.width() - 1);
      return image.Fill([&](int x, int y, int) -> double {
        if (std::is_same_v<T, float> && y % 5 == 2) {
          if (kind == 3) return x == column[size_t(y)] ? rng.Real(-300, 300) : rng.Int(0, 255);
          return kind == 0 ? rng.Real(-300, 300) : kind == 1 ? double(limit + 1) : -0.0;
        }
        return rng.Int(0, 255);
      });
    }
  }
}

template <class T, class D>
struct FixedMaskExport {
  Filter filter;
  Status(RUK_CALL* size)(RoiSize, int, int*);
  Status(RUK_CALL* call)(const T*, int, D*, int, RoiSize, int, int, T, uint8_t*);
  bool inPlace;  // one pass over the image, so the destination may be the source
};

// One call on a w x h region in a frame of two pixels, twice with different garbage in the work buffer (and once
// in place where the filter allows), against the reference.
template <class T, class D>
::testing::AssertionResult SweepCase(const FixedMaskExport<T, D>& e, int k, int w, int h, int border, Data data,
                                     Rng& rng) {
  const int mask = k == 3 ? 33 : 55;
  Image<T> whole(w + 4, h + 4, 1, rng.Int(0, 3) * int(sizeof(T)), sizeof(T) * size_t(rng.Int(0, 3)));
  FillData(whole, data, e.filter, k, rng);
  T value = std::is_same_v<T, float> ? T(rng.Int(-50, 50)) : T(rng.Int(0, 255));
  if constexpr (std::is_same_v<T, float>) {
    // A border value reaches the result through the edge outputs and through a constant row, the value times the
    // taps' sum: 0 * -7 is -0.0 and 0 * infinity a NaN.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float extremes[] = {
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), -0.0f, NAN, kInf, -kInf};
    const float zeros[] = {-0.0f, 0.0f, -7.0f, 7.0f};
    if (data == Data::Extremes) value = extremes[rng.Int(0, 5)];
    if (data == Data::SignedZeros) value = zeros[rng.Int(0, 3)];
  } else if (data == Data::Extremes) {
    value = rng.Chance(0.5) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
  }
  const Extended<T> ext{&whole.at(2, 2), whole.step(), w, h, border, value};
  Image<D> expected(w, h);
  expected.Fill([&](int x, int y, int) {
    if constexpr (std::is_same_v<T, float>)
      return Reference32f(e.filter, k, ext, x, y);
    else
      return Reference8u(e.filter, k, ext, x, y);
  });
  int bytes = 0;
  if (e.size({w, h}, mask, &bytes) != StatusOk) return ::testing::AssertionFailure() << "size refused";
  Block buffer(size_t(bytes), size_t(rng.Int(0, 15)));
  char what[128];
  std::snprintf(what, sizeof what, "%s %dx%d on %dx%d, border 0x%x, data %d", Name(e.filter), k, k, w, h, border,
                int(data));
  for (int pattern : {1, 2}) {
    rukt::FillGarbage(buffer.data(), buffer.size(), pattern);
    Image<D> dst(w, h, 1, rng.Int(0, 3) * int(sizeof(D)), sizeof(D) * size_t(rng.Int(0, 3)));
    if (e.call(&whole.at(2, 2), whole.step(), dst.data(), dst.step(), {w, h}, mask, border, value, buffer.bytes()) !=
        StatusOk)
      return ::testing::AssertionFailure() << what << ": refused";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!SameOrBothNaN(dst.at(x, y), expected.at(x, y)))
          return ::testing::AssertionFailure()
                 << what << ", garbage " << pattern << ": at (" << x << ", " << y << ") " << rukt::Show(dst.at(x, y))
                 << ", expected " << rukt::Show(expected.at(x, y));
    if (!dst.PaddingIntact()) return ::testing::AssertionFailure() << what << ": the row padding was written";
  }
  if constexpr (std::is_same_v<T, D>) {
    if (!e.inPlace) return ::testing::AssertionSuccess();
    Image<T> copy = whole;
    if (e.call(&copy.at(2, 2), copy.step(), &copy.at(2, 2), copy.step(), {w, h}, mask, border, value, buffer.bytes()) !=
        StatusOk)
      return ::testing::AssertionFailure() << what << ": refused in place";
    for (int y = -2; y < h + 2; ++y)
      for (int x = -2; x < w + 2; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < w && y < h;
        if (!SameOrBothNaN(copy.at(x + 2, y + 2), inside ? expected.at(x, y) : whole.at(x + 2, y + 2)))
          return ::testing::AssertionFailure() << what << ": in place differs at (" << x << ", " << y << ")";
      }
  }
  return ::testing::AssertionSuccess();
}

// Heights around the ring of rows and the pairs of destination rows; the quick sweep takes each width once, with
// a height, border and data that change from width to width.
template <class T, class D>
void Sweep(std::initializer_list<FixedMaskExport<T, D>> exports) {
  const bool full = rukt::FullSweep();
  const std::vector<int> widths = rukt::EveryWidthUpTo(16);  // 16 bytes, 4 floats: 49 covers both
  const std::vector<int> heights = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13};
  for (const auto& e : exports) {
    Rng rng(7 + int(e.filter) + 10 * int(sizeof(T)));
    for (int k : {3, 5}) {
      int turn = 0;
      for (int w : widths)
        for (size_t hi = 0; hi < heights.size(); ++hi)
          for (size_t bi = 0; bi < std::size(kBorders); ++bi) {
            const bool quick = (hi == size_t(w) % heights.size() || hi == size_t(3 * w + 1) % heights.size() ||
                                hi == size_t(5 * w + 2) % heights.size()) &&
                               (bi == (hi + size_t(w * 7 + k)) % std::size(kBorders) ||
                                bi == (hi + size_t(w * 3 + 5)) % std::size(kBorders));
            if (!full && !quick) continue;
            const Data data = kData[size_t(turn++) % std::size(kData)];
            ASSERT_TRUE(SweepCase(e, k, w, heights[hi], kBorders[bi], data, rng));
          }
      if (!full) continue;
      // Regions at the cache cut (a float pixel count of 2^18, a byte count of 2^20), and whole frames.
      const int cut = sizeof(T) == 4 ? 1 << 18 : 1 << 20;
      const RoiSize large[] = {{cut / 512 - 1, 513}, {cut / 512, 512}, {5, cut / 5 + 1}};
      for (RoiSize s : large) ASSERT_TRUE(SweepCase(e, k, s.width, s.height, 1, Data::Photo, rng));
      for (RoiSize s : rukt::kWholeFrames) {
        ASSERT_TRUE(SweepCase(e, k, s.width, s.height, 0xF1, Data::Photo, rng));
        ASSERT_TRUE(SweepCase(e, k, s.width, s.height, 0, Data::Random, rng));
      }
      ASSERT_TRUE(SweepCase(e, k, 1021, 767, 0, Data::SignedZeros, rng));
    }
  }
}

TEST(FixedMask, FloatFastPathsMatchTheReferenceAtEveryCut) {
  Sweep<float, float>(
      {{Filter::Laplacian, rukiFilterLaplacianGetBufferSize_32f_C1R, rukiFilterLaplacianBorder_32f_C1R, false},
       {Filter::Lowpass, rukiFilterLowpassGetBufferSize_32f_C1R, rukiFilterLowpassBorder_32f_C1R, true},
       {Filter::SobelCross, rukiFilterSobelCrossGetBufferSize_32f_C1R, rukiFilterSobelCrossBorder_32f_C1R, true}});
}

TEST(FixedMask, ByteFastPathsMatchTheReferenceAtEveryCut) {
  Sweep<uint8_t, int16_t>(
      {{Filter::Laplacian, rukiFilterLaplacianGetBufferSize_8u16s_C1R, rukiFilterLaplacianBorder_8u16s_C1R, false},
       {Filter::SobelCross, rukiFilterSobelCrossGetBufferSize_8u16s_C1R, rukiFilterSobelCrossBorder_8u16s_C1R, false}});
  Sweep<uint8_t, uint8_t>(
      {{Filter::Lowpass, rukiFilterLowpassGetBufferSize_8u_C1R, rukiFilterLowpassBorder_8u_C1R, true}});
}

TEST(FixedMask, MeansOfFlatAreasAreTheLevel) {
  for (int mask : {33, 55})
    for (int level : {0, 1, 4, 5, 127, 128, 254, 255}) {
      Image<uint8_t> src(37, 9), dst(37, 9);
      src.Fill([&](int, int, int) { return level; });
      int bytes = 0;
      ASSERT_EQ(rukiFilterLowpassGetBufferSize_8u_C1R(src.size(), mask, &bytes), StatusOk);
      Block buffer{size_t(bytes)};
      ASSERT_EQ(rukiFilterLowpassBorder_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(), mask, 1, 0,
                                               buffer.bytes()),
                StatusOk);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x) ASSERT_EQ(dst.at(x, y), level) << mask << " " << level;
    }
  // A float mean multiplies by the float nearest to 1/9: a window of nine 1.0 gives 1.0000000074505806 -> 1.0f.
  Image<float> ones(5, 5), out(5, 5);
  ones.Fill([](int, int, int) { return 1.0f; });
  int bytes = 0;
  ASSERT_EQ(rukiFilterLowpassGetBufferSize_32f_C1R(ones.size(), 33, &bytes), StatusOk);
  Block buffer{size_t(bytes)};
  ASSERT_EQ(rukiFilterLowpassBorder_32f_C1R(ones.data(), ones.step(), out.data(), out.step(), ones.size(), 33, 1, 0,
                                            buffer.bytes()),
            StatusOk);
  EXPECT_EQ(out.at(2, 2), 1.0f);
}

TEST(FixedMask, ReportsTheFirstBadArgument) {
  float pixels[16] = {};
  // A row of four with a pixel on every side of it, for the words that read the sides from memory.
  float frame[24];
  for (int i = 0; i < 24; ++i) frame[i] = float(i % 5);
  const float* framed = frame + 9;
  uint8_t buffer[4096];
  const struct {
    const char* what;
    const float* src;
    int step;
    RoiSize size;
    int mask, border;
    Status expected;
  } cases[] = {
      {"null before size", nullptr, 16, {0, 0}, 33, 0, StatusNullPointer},
      {"size before step", pixels, 0, {0, 1}, 33, 0, StatusBadSize},
      {"short step before odd step", pixels, 7, {4, 1}, 33, 0, StatusBadStep},
      {"negative step", pixels, -16, {4, 1}, 33, 0, StatusBadStep},
      {"step not a multiple", pixels, 18, {4, 1}, 33, 0, StatusStepNotMultiple},
      {"kind 2", pixels, 16, {4, 1}, 33, 2, StatusBadArgument},
      {"high bits without a side flag", pixels, 16, {4, 1}, 33, 0x106, StatusBadArgument},
      {"bit 15 without a side flag", pixels, 16, {4, 1}, 33, 0x8001, StatusBadArgument},
      {"bits from 16 on do not mend a kind", pixels, 16, {4, 1}, 33, 0x10002, StatusBadArgument},
      {"border before mask", pixels, 16, {4, 1}, 44, 3, StatusBadArgument},
      {"mask 44", pixels, 16, {4, 1}, 44, 0, StatusBadMaskSize},
      // Accepted words filter as their low byte does.
      {"bits 8 to 15 beside the side flags", framed, 32, {4, 1}, 33, 0xFFF1, StatusOk},
      {"bit 15 beside the top flag", framed, 32, {4, 1}, 33, 0x8010, StatusOk},
      {"bits from 16 on", framed, 32, {4, 1}, 33, int(0x80010001u), StatusOk},
      {"kind 6 with a side flag and bit 8", framed, 32, {4, 1}, 33, 0x116, StatusOk},
  };
  for (const auto& c : cases) {
    float dst[4] = {7, 7, 7, 7};
    EXPECT_EQ(rukiFilterLowpassBorder_32f_C1R(c.src, c.step, dst, 16, c.size, c.mask, c.border, 0, buffer), c.expected)
        << c.what;
    if (c.expected != StatusOk) {
      EXPECT_EQ(dst[0], 7) << c.what;
      continue;
    }
    float same[4];
    ASSERT_EQ(rukiFilterLowpassBorder_32f_C1R(c.src, c.step, same, 16, c.size, c.mask, c.border & 0xFF, 0, buffer),
              StatusOk);
    EXPECT_EQ(std::memcmp(dst, same, sizeof dst), 0) << c.what;
  }
  int16_t out[4];
  const uint8_t bytes[4] = {};
  EXPECT_EQ(rukiFilterSobelCrossBorder_8u16s_C1R(bytes, 3, out, 8, {4, 1}, 33, 0, 0, buffer), StatusBadStep);
  EXPECT_EQ(rukiFilterSobelCrossBorder_8u16s_C1R(bytes, 5, out, 9, {4, 1}, 33, 0, 0, buffer), StatusStepNotMultiple);
  uint8_t out8[4];
  EXPECT_EQ(rukiFilterLowpassBorder_8u_C1R(bytes, 5, out8, 5, {4, 1}, 33, 0, 0, buffer), StatusOk);
  EXPECT_EQ(rukiFilterLaplacianBorder_8u16s_C1R(bytes, 4, out, 8, {4, 1}, 33, 0, 0, nullptr), StatusNullPointer);
}

TEST(FixedMask, BufferSizesFollowTheWidthOnly) {
  const struct {
    Status(RUK_CALL* size)(RoiSize, int, int*);
    int per3, add3, per5, add5;
  } cases[] = {
      {rukiFilterLaplacianGetBufferSize_32f_C1R, 168, 728, 200, 904},
      {rukiFilterLaplacianGetBufferSize_8u16s_C1R, 84, 560, 100, 624},
      {rukiFilterLowpassGetBufferSize_32f_C1R, 84, 540, 100, 692},
      {rukiFilterSobelCrossGetBufferSize_32f_C1R, 84, 604, 100, 756},
      {rukiFilterLowpassGetBufferSize_8u_C1R, 42, 436, 50, 476},
      {rukiFilterSobelCrossGetBufferSize_8u16s_C1R, 42, 436, 50, 476},
  };
  for (const auto& c : cases) {
    for (int width : {1, 16, 17, 1920}) {
      const int a16 = (width + 15) / 16 * 16;
      int bytes = -1;
      ASSERT_EQ(c.size({width, 1}, 33, &bytes), StatusOk);
      EXPECT_EQ(bytes, c.per3 * a16 + c.add3) << width;
      ASSERT_EQ(c.size({width, 1000}, 55, &bytes), StatusOk);
      EXPECT_EQ(bytes, c.per5 * a16 + c.add5) << width;
    }
    int bytes = -1;
    EXPECT_EQ(c.size({4, 4}, 44, &bytes), StatusBadMaskSize);
    EXPECT_EQ(c.size({0, 4}, 44, &bytes), StatusBadSize);
    EXPECT_EQ(c.size({4, 0}, 33, &bytes), StatusBadSize);
    EXPECT_EQ(c.size({4, 4}, 33, nullptr), StatusNullPointer);
    EXPECT_EQ(c.size({2147483647, 1}, 55, &bytes), StatusSizeOverflow);
    EXPECT_EQ(bytes, -1);
  }
}

}  // namespace
