#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "pyramid/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

template <class T>
struct Api;
template <>
struct Api<uint8_t> {
  using Tap = int16_t;
  static Status GetSize(int ch, RoiSize r, float rate, int k, int* s, int* b) {
    return ch == 1 ? rukiPyramidLayerDownGetSize_8u_C1R(r, rate, k, s, b)
                   : rukiPyramidLayerDownGetSize_8u_C3R(r, rate, k, s, b);
  }
  static Status Init(int ch, void** st, RoiSize r, float rate, const Tap* q, int k, int mode, void* buf, void* ib) {
    return ch == 1 ? rukiPyramidLayerDownInit_8u_C1R(st, r, rate, q, k, mode, buf, ib)
                   : rukiPyramidLayerDownInit_8u_C3R(st, r, rate, q, k, mode, buf, ib);
  }
  static Status Down(int ch, const uint8_t* s, int ss, RoiSize sr, uint8_t* d, int ds, RoiSize dr, void* st) {
    return ch == 1 ? rukiPyramidLayerDown_8u_C1R(s, ss, sr, d, ds, dr, st)
                   : rukiPyramidLayerDown_8u_C3R(s, ss, sr, d, ds, dr, st);
  }
};
template <>
struct Api<uint16_t> {
  using Tap = int16_t;
  static Status GetSize(int ch, RoiSize r, float rate, int k, int* s, int* b) {
    return ch == 1 ? rukiPyramidLayerDownGetSize_16u_C1R(r, rate, k, s, b)
                   : rukiPyramidLayerDownGetSize_16u_C3R(r, rate, k, s, b);
  }
  static Status Init(int ch, void** st, RoiSize r, float rate, const Tap* q, int k, int mode, void* buf, void* ib) {
    return ch == 1 ? rukiPyramidLayerDownInit_16u_C1R(st, r, rate, q, k, mode, buf, ib)
                   : rukiPyramidLayerDownInit_16u_C3R(st, r, rate, q, k, mode, buf, ib);
  }
  static Status Down(int ch, const uint16_t* s, int ss, RoiSize sr, uint16_t* d, int ds, RoiSize dr, void* st) {
    return ch == 1 ? rukiPyramidLayerDown_16u_C1R(s, ss, sr, d, ds, dr, st)
                   : rukiPyramidLayerDown_16u_C3R(s, ss, sr, d, ds, dr, st);
  }
};
template <>
struct Api<float> {
  using Tap = float;
  static Status GetSize(int ch, RoiSize r, float rate, int k, int* s, int* b) {
    return ch == 1 ? rukiPyramidLayerDownGetSize_32f_C1R(r, rate, k, s, b)
                   : rukiPyramidLayerDownGetSize_32f_C3R(r, rate, k, s, b);
  }
  static Status Init(int ch, void** st, RoiSize r, float rate, const Tap* q, int k, int mode, void* buf, void* ib) {
    return ch == 1 ? rukiPyramidLayerDownInit_32f_C1R(st, r, rate, q, k, mode, buf, ib)
                   : rukiPyramidLayerDownInit_32f_C3R(st, r, rate, q, k, mode, buf, ib);
  }
  static Status Down(int ch, const float* s, int ss, RoiSize sr, float* d, int ds, RoiSize dr, void* st) {
    return ch == 1 ? rukiPyramidLayerDown_32f_C1R(s, ss, sr, d, ds, dr, st)
                   : rukiPyramidLayerDown_32f_C3R(s, ss, sr, d, ds, dr, st);
  }
};

int Refl(int j, int n) {
  if (n == 1) return 0;
  const int p = 2 * (n - 1);
  j %= p;
  if (j < 0) j += p;
  return j < n ? j : p - j;
}

// Normalised taps as Init stores them.
template <class T>
std::vector<typename Api<T>::Tap> Normalised(const std::vector<typename Api<T>::Tap>& k) {
  const int K = int(k.size()), c = K / 2;
  std::vector<typename Api<T>::Tap> q(K);
  if constexpr (std::is_same_v<T, float>) {
    double left = k[0];
    for (int j = 1; j < c; ++j) left += k[j];
    const double s = k[c] + 2.0 * left;
    for (int j = 0; j <= c; ++j) q[j] = q[K - 1 - j] = std::fabs(s) > 1.1754944e-38 ? float(k[j] / s) : k[j];
  } else {
    int s = k[c];
    for (int j = 0; j < c; ++j) s += 2 * k[j];
    for (int j = 0; j <= c; ++j)
      q[j] = q[K - 1 - j] = int16_t(s == 0 ? k[j] : (k[j] * 16384 / s) >> (std::is_same_v<T, uint8_t> ? 1 : 2));
  }
  return q;
}

// The filtered image and the resampling, stated plainly from the closed forms.
template <class T>
Image<T> Reference(const Image<T>& src, const std::vector<typename Api<T>::Tap>& q, float rateF, RoiSize d) {
  const int w = src.width(), h = src.height(), ch = src.channels(), K = int(q.size()), c = K / 2;
  const bool large = w > K && h > K;
  const bool is8 = std::is_same_v<T, uint8_t>, isF = std::is_same_v<T, float>;
  const int rs = is8 ? 8 : 10, cs = is8 ? 15 : 11;
  std::vector<double> F(size_t(w) * h * ch);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < ch; ++k) {
        double rows[64] = {};
        for (int i = 0; i < K; ++i) {
          const int r = Refl(y - c + i, h);
          double v[64];
          for (int j = 0; j < K; ++j) v[j] = double(src.at(Refl(x - c + j, w), r, k));
          if (isF) {
            double a = 0;
            if (large) {
              a = double(q[c]) * v[c];
              for (int t = 0; t < c; ++t) a += double(q[t]) * (v[t] + v[K - 1 - t]);
              a = double(float(a));
            } else {  // the sum starts from the first product, so that -0.0 products give -0.0
              a = v[0] * double(q[0]);
              for (int j = 1; j < K; ++j) a += v[j] * double(q[j]);
            }
            rows[i] = a;
          } else {
            long long a = 0;
            if (large) {
              for (int j = 0; j < K; ++j) a += (long long)q[j] * (long long)v[j];
              rows[i] = double(a >> rs);
            } else {
              for (int j = 0; j < K; ++j) a += ((long long)q[j] * (long long)v[j]) >> rs;
              rows[i] = double(a);
            }
          }
        }
        double out;
        if (isF) {
          double b = 0;
          if (large && K <= 5) {
            b = double(q[c]) * rows[c];
            for (int t = 0; t < c; ++t) b += double(q[t]) * (rows[t] + rows[K - 1 - t]);
          } else {
            b = double(q[0]) * rows[0];
            for (int i = 1; i < K; ++i) b += double(q[i]) * rows[i];
          }
          out = double(float(b));
        } else {
          long long b = 0;
          for (int i = 0; i < K; ++i) b += (long long)q[i] * (long long)rows[i];
          const bool half = ch == 1 || (is8 && large);
          long long v = (b + (half ? 1LL << (cs - 1) : 0)) >> cs;
          if (is8) v = std::clamp<long long>(v, -32768, 32767);
          out = double(v);
        }
        F[(size_t(y) * w + x) * ch + k] = out;
      }
  const double rate = rateF;
  const auto unscale = [&](double v) -> T {
    if (isF) return T(v);
    return T(std::clamp<long long>(((long long)v + 4) >> 3, 0, is8 ? 255 : 65535));
  };
  const auto between = [&](double a, double b, double f) -> double {
    if (isF) return double(float(f * b + (1 - f) * a));
    const double v = (1 - f) * a + (f * b + 0.5);
    return double((long long)(v));
  };
  Image<T> out(d.width, d.height, ch);
  if (rate >= 1.99998 && rate <= 2.00002) {
    out.Fill([&](int x, int y, int k) {
      return unscale(F[(size_t(std::min(2 * y, h - 1)) * w + std::min(2 * x, w - 1)) * ch + k]);
    });
    return out;
  }
  std::vector<double> H(size_t(d.width) * h * ch);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < d.width; ++x)
      for (int k = 0; k < ch; ++k) {
        const double pos = x * rate;
        const int i = int(pos);
        const double f = pos - i;
        const double a = F[(size_t(y) * w + i) * ch + k];
        H[(size_t(y) * d.width + x) * ch + k] =
            (x == d.width - 1 && i + 1 >= w) ? a : between(a, F[(size_t(y) * w + i + 1) * ch + k], f);
      }
  out.Fill([&](int x, int y, int k) {
    const double pos = y * rate;
    const int i = int(pos);
    const double f = pos - i;
    const double a = H[(size_t(i) * d.width + x) * ch + k];
    return unscale((y == d.height - 1 && i + 1 >= h) ? a : between(a, H[(size_t(i + 1) * d.width + x) * ch + k], f));
  });
  return out;
}

template <class T>
void CompareWithReference(int ch, uint32_t seed) {
  using Tap = typename Api<T>::Tap;
  Rng rng(seed);
  for (int trial = 0; trial < 40; ++trial) {
    const int K = 3 + 2 * rng.Int(0, 3);
    std::vector<Tap> k(static_cast<size_t>(K));
    const int kind = rng.Int(0, 3);
    for (int j = 0; j <= K / 2; ++j) {
      Tap v = Tap(kind == 0 ? rng.Int(1, 20) : kind == 1 ? rng.Int(-3, 9) : rng.Int(0, 6));
      if constexpr (std::is_same_v<T, float>) v = Tap(rng.Real(-0.5, 2));
      k[size_t(j)] = k[size_t(K - 1 - j)] = v;
    }
    if (kind == 3) {  // a binomial kernel: whole multiples of 512 for K = 3 and 5 in 8u
      k.assign(size_t(K), Tap(0));
      k[0] = Tap(1);
      for (int n = 1; n < K; ++n)
        for (int j = n; j > 0; --j) k[size_t(j)] = Tap(k[size_t(j)] + k[size_t(j - 1)]);
    }
    const bool small = rng.Chance(0.3);
    // Every eighth trial is wide, so that rows span several runs of the filters (and pixels straddle them).
    const bool wide = trial % 8 == 7;
    const int w = small ? rng.Int(1, K) : wide ? rng.Int(90, 300) : rng.Int(K + 1, K + 30);
    const int h = small ? rng.Int(1, 40) : wide ? rng.Int(K + 1, K + 4) : rng.Int(K + 1, K + 14);
    const float rates[] = {2.0f, 1.5f, 3.0f, 1.99999f, 2.00001f, float(rng.Real(1.05, 4))};
    const float rate = rates[rng.Int(0, 5)];
    RoiSize d{};
    ASSERT_EQ(rukiGetPyramidDownROI({w, h}, &d, rate), StatusOk);
    const RoiSize initRoi{w + rng.Int(0, 3), h + rng.Int(0, 3)};
    int size = 0, bufSize = 0;
    ASSERT_EQ(Api<T>::GetSize(ch, initRoi, rate, K, &size, &bufSize), StatusOk);
    EXPECT_EQ(bufSize, 4);
    rukt::Block state(static_cast<size_t>(size), size_t(rng.Int(0, 31)));
    rukt::Block initBuf(4);
    void* st = nullptr;
    const Status init = Api<T>::Init(ch, &st, initRoi, rate, k.data(), K, 2, state.data(), initBuf.data());
    if (init == StatusBadArgument) continue;  // a tap that does not fit
    ASSERT_TRUE(init == StatusOk || init == StatusKernelNotSymmetric) << init;
    Image<T> src(w, h, ch, int(sizeof(T)) * rng.Int(0, 2));
    src.Randomize(rng);
    if constexpr (std::is_floating_point_v<T>) src.Fill([&](int, int, int) { return T(rng.Real(-300, 300)); });
    Image<T> dst(d.width, d.height, ch, int(sizeof(T)) * rng.Int(0, 2));
    const Image<T> expected = Reference(src, Normalised<T>(k), rate, d);
    ASSERT_EQ(Api<T>::Down(ch, src.data(), src.step(), src.size(), dst.data(), dst.step(), d, st), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, expected)) << "trial " << trial << ": " << w << "x" << h << " channels " << ch
                                                << " K " << K << " rate " << rate << " kind " << kind;
  }
}

TEST(PyramidLayerDown, MatchesTheFiltersAndTheResampling) {
  for (int ch : {1, 3}) {
    CompareWithReference<uint8_t>(ch, 1);
    CompareWithReference<uint16_t>(ch, 2);
    CompareWithReference<float>(ch, 3);
  }
}

// Halving a wide one-channel row takes its even columns in several runs: binomial and general taps, with the
// extreme grey levels that a general kernel drives past the element's range.
template <class T>
void HalveWideRows(uint32_t seed) {
  using Tap = typename Api<T>::Tap;
  Rng rng(seed);
  const std::vector<std::vector<Tap>> kernels = {{1, 4, 6, 4, 1}, {1, 2, 1}, {-3, 9, 20, 9, -3}, {2, 7, 2}};
  for (const auto& k : kernels)
    for (const float rate : {2.0f, 1.99999f})
      for (const int w : {1100, 1101}) {
        const int K = int(k.size()), h = K + 3;
        RoiSize d{};
        ASSERT_EQ(rukiGetPyramidDownROI({w, h}, &d, rate), StatusOk);
        int size = 0, bufSize = 0;
        ASSERT_EQ(Api<T>::GetSize(1, {w, h}, rate, K, &size, &bufSize), StatusOk);
        rukt::Block state(static_cast<size_t>(size), size_t(rng.Int(0, 31)));
        rukt::Block initBuf(4);
        void* st = nullptr;
        ASSERT_EQ(Api<T>::Init(1, &st, {w, h}, rate, k.data(), K, 2, state.data(), initBuf.data()), StatusOk);
        Image<T> src(w, h, 1);
        const int high = std::is_same_v<T, uint8_t> ? 255 : 65535;
        src.Fill([&](int, int, int) { return T(rng.Chance(0.5) ? rng.Int(0, high) : rng.Chance(0.5) ? 0 : high); });
        Image<T> dst(d.width, d.height, 1);
        ASSERT_EQ(Api<T>::Down(1, src.data(), src.step(), src.size(), dst.data(), dst.step(), d, st), StatusOk);
        ASSERT_TRUE(rukt::SameImage(dst, Reference(src, Normalised<T>(k), rate, d)))
            << "width " << w << " K " << K << " rate " << rate << " first tap " << k[0];
      }
}

TEST(PyramidLayerDown, HalvesWideRowsInRuns) {
  HalveWideRows<uint8_t>(11);
  HalveWideRows<uint16_t>(12);
}

// Every fast path of the layer down against the closed forms: both channel counts, the binomial taps of the 8u
// whole-tap path and general taps, halving, halving just below rate 2 and bilinear rates; every width up to three
// vectors plus one and the widths around the filters' runs of elements (and of the halved even columns), at
// heights on both sides of the kernel size, so that the small and the large filter and short rings all serve;
// whole frames in the long sweep. Each call runs twice, with different garbage in the state's work buffers.
template <class T>
void SweepLayerDown(uint32_t seed) {
  using Tap = typename Api<T>::Tap;
  Rng rng(seed);
  struct Kernel {
    std::vector<Tap> taps;
    bool wholeFrames;
  };
  std::vector<Kernel> kernels = {
      {{1, 2, 1}, false}, {{1, 4, 6, 4, 1}, true}, {{-3, 9, 20, 9, -3}, true}, {{1, 6, 15, 20, 15, 6, 1}, false}};
  if constexpr (std::is_same_v<T, float>) {
    // Signed zeros, infinities and NaNs in the taps. -0.0 stays -0.0 through the normalisation; a kernel whose
    // sum is NaN, or too small to divide by, is stored as given.
    const float z = -0.0f, inf = INFINITY, nan = NAN;
    const std::vector<Kernel> extremes = {
        {{1, z, 1}, true},       {{z, 1, z}, true},         {{z, z, 1, z, z}, false}, {{z, z, z, 1, z, z, z}, false},
        {{z, z, z}, false},      {{inf, -inf, inf}, false}, {{1, inf, 1}, false},     {{nan, 1, nan}, false},
        {{1, 2, z, 2, 1}, false}};
    kernels.insert(kernels.end(), extremes.begin(), extremes.end());
  }
  for (int ch : {1, 3})
    for (size_t kernel = 0; kernel < kernels.size(); ++kernel)
      for (const float rate : {2.0f, 1.99999f, 1.5f}) {
        const std::vector<Tap>& k = kernels[kernel].taps;
        const int K = int(k.size());
        const std::vector<RoiSize> sizes =
            ch == 1 ? rukt::SweepSizes(16, {256, 512, 1024}) : rukt::SweepSizes(16, {86, 171, 342});
        for (size_t n = 0; n < sizes.size(); ++n) {
          RoiSize roi = sizes[n];
          const bool wholeFrame = roi.height > 100;
          if (wholeFrame && (!kernels[kernel].wholeFrames || rate == 1.99999f)) continue;
          if (!wholeFrame) {  // heights on both sides of K, down to a single row
            const int heights[] = {1, K - 1, K, K + 1, K + 2, 2 * K + 1};
            roi.height = heights[(n + kernel) % 6];
          }
          RoiSize d{};
          ASSERT_EQ(rukiGetPyramidDownROI(roi, &d, rate), StatusOk);
          int size = 0, bufSize = 0;
          ASSERT_EQ(Api<T>::GetSize(ch, roi, rate, K, &size, &bufSize), StatusOk);
          rukt::Block state(static_cast<size_t>(size), size_t(n % 32)), initBuf(4);
          const rukt::Picture picture = rukt::kPictures[(n + kernel) % 3];
          Image<T> src(roi.width, roi.height, ch, int(sizeof(T)) * int(n % 3) + (std::is_same_v<T, uint8_t> ? 1 : 0),
                       sizeof(T) * (n % 4));
          rukt::Paint(src, picture, rng);
          const Image<T> expected = Reference(src, Normalised<T>(k), rate, d);
          for (int pattern : {1, 2}) {
            rukt::FillGarbage(state.data(), state.size(), pattern + int(n));
            void* st = nullptr;
            ASSERT_EQ(Api<T>::Init(ch, &st, roi, rate, k.data(), K, 2, state.data(), initBuf.data()), StatusOk);
            Image<T> dst(d.width, d.height, ch, int(sizeof(T)) * int(n % 2));
            ASSERT_EQ(Api<T>::Down(ch, src.data(), src.step(), roi, dst.data(), dst.step(), d, st), StatusOk);
            ASSERT_TRUE(rukt::SameImageUpToNaNs(dst, expected))
                << roi.width << "x" << roi.height << " channels " << ch << " K " << K << " kernel " << kernel
                << " (first tap " << +k[0] << ", centre " << +k[K / 2] << ")"
                << " rate " << rate << " " << rukt::Name(picture) << " garbage " << pattern;
          }
        }
      }
}

TEST(PyramidLayerDown, FastPathsMatchTheClosedFormsAcrossTheirCuts) {
  SweepLayerDown<uint8_t>(41);
  SweepLayerDown<uint16_t>(42);
  SweepLayerDown<float>(43);
}

TEST(PyramidLayerDown, SizesAndInit) {
  int s = 0, b = 0;
  const struct {
    int ch;
    int type;
    RoiSize roi;
    int K;
    int expected;
  } sizes[] = {{1, 16, {8, 8}, 3, 1066}, {1, 8, {8, 8}, 3, 1042}, {1, 32, {8, 8}, 3, 1120}, {3, 16, {8, 8}, 5, 3210}};
  for (const auto& c : sizes) {
    const Status st = c.type == 8    ? Api<uint8_t>::GetSize(c.ch, c.roi, 2, c.K, &s, &b)
                      : c.type == 16 ? Api<uint16_t>::GetSize(c.ch, c.roi, 2, c.K, &s, &b)
                                     : Api<float>::GetSize(c.ch, c.roi, 2, c.K, &s, &b);
    EXPECT_EQ(st, StatusOk);
    EXPECT_EQ(s, c.expected);
    EXPECT_EQ(b, 4);
  }
  EXPECT_EQ(rukiPyramidLayerDownGetSize_8u_C1R({1, 1}, 2, 3, nullptr, &b), StatusNullPointer);
  EXPECT_EQ(rukiPyramidLayerDownGetSize_8u_C1R({1, 0}, 2, 3, &s, &b), StatusBadSize);
  EXPECT_EQ(rukiPyramidLayerDownGetSize_8u_C1R({1, 1}, 1, 3, &s, &b), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerDownGetSize_8u_C1R({1, 1}, 10, 4, &s, &b), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerDownGetSize_8u_C1R({1, 1}, NAN, 3, &s, &b), StatusOk);
  s = 7;
  EXPECT_EQ(rukiPyramidLayerDownGetSize_16u_C3R({30000, 30000}, 2, 3, &s, &b), StatusSizeOverflow);
  EXPECT_EQ(s, 7);

  const int16_t k121[] = {1, 2, 1}, k123[] = {1, 2, 3}, k141[] = {-1, 4, -1}, k494[] = {-4, 9, -4};
  const int16_t k111[] = {1, 1, 1}, kZero[] = {1, -2, 2, -2, 1}, k14641[] = {1, 4, 6, 4, 1};
  std::vector<uint8_t> mem(4096);
  uint8_t initBuf[4];
  void* st = nullptr;
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(nullptr, {9, 9}, 2, nullptr, 3, 1, nullptr, nullptr), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {9, 9}, 2, k121, 3, 2, mem.data(), nullptr), StatusNullPointer);
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {3, 9}, 2, k121, 3, 2, mem.data(), nullptr), StatusOk);
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {3, 0}, 2, k121, 3, 2, mem.data(), nullptr), StatusBadSize);
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {3, 3}, 10.000001f, k121, 3, 2, mem.data(), nullptr),
            StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {3, 3}, 2, k121, 1, 2, mem.data(), initBuf), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {3, 3}, 2, k494, 3, 2, mem.data(), nullptr), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerDownInit_8u_C1R(&st, {3, 3}, 2, k494, 3, 2, mem.data(), nullptr), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {3, 3}, 2, k123, 3, 2, mem.data(), initBuf),
            StatusKernelNotSymmetric);
  EXPECT_EQ(st, mem.data());
  // S is the centre plus twice the left half, 199 here: the kernel's sum, -1, would put the taps out of range.
  const int16_t kLeft[] = {100, -1, -100};
  EXPECT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, {3, 3}, 2, kLeft, 3, 2, mem.data(), initBuf),
            StatusKernelNotSymmetric);

  // The normalised taps show through a 1 x 1 image of value 1, whose filtered value is the taps' sum (times 8).
  const struct {
    const int16_t* k;
    int K;
    int value;
    uint16_t expected;
  } taps[] = {
      {k121, 3, 7, 7},       {k123, 3, 7, 7},  {k141, 3, 100, 100},
      {k111, 3, 3000, 2999}, {kZero, 5, 5, 0}, {k14641, 5, 65535, 65535},
  };
  for (const auto& c : taps) {
    int size = 0;
    ASSERT_EQ(rukiPyramidLayerDownGetSize_16u_C1R({1, 1}, 2, c.K, &size, &b), StatusOk);
    rukt::Block state(static_cast<size_t>(size));
    EXPECT_GE(rukiPyramidLayerDownInit_16u_C1R(&st, {1, 1}, 2, c.k, c.K, 2, state.data(), nullptr), StatusOk);
    const uint16_t px = uint16_t(c.value);
    uint16_t out = 1;
    ASSERT_EQ(rukiPyramidLayerDown_16u_C1R(&px, 2, {1, 1}, &out, 2, {1, 1}, st), StatusOk);
    EXPECT_EQ(out, c.expected) << c.value;
  }

  // Float taps stay unnormalised when S is not above FLT_MIN in magnitude: a 1 x 1 image of 3 comes out as 3
  // through normalised taps, 0 through the tiny or zero-sum ones.
  const float least = FLT_MIN;
  const struct {
    float k[3];
    float expected;
  } floats[] = {{{least / 2, 0, least / 2}, 0}, {{least, 0, least}, 3}, {{1, -2, 1}, 0}};
  for (const auto& c : floats) {
    int size = 0;
    ASSERT_EQ(rukiPyramidLayerDownGetSize_32f_C1R({1, 1}, 2, 3, &size, &b), StatusOk);
    rukt::Block state(static_cast<size_t>(size));
    ASSERT_EQ(rukiPyramidLayerDownInit_32f_C1R(&st, {1, 1}, 2, c.k, 3, 2, state.data(), nullptr), StatusOk);
    const float px = 3;
    float out = -1;
    ASSERT_EQ(rukiPyramidLayerDown_32f_C1R(&px, 4, {1, 1}, &out, 4, {1, 1}, st), StatusOk);
    EXPECT_EQ(out, c.expected) << c.k[0] << " " << c.k[1];
  }
}

TEST(PyramidLayerDown, MendedEdges) {
  // -1 4 -1 on one bright pixel: 64-bit sums saturate instead of wrapping.
  const int16_t k141[] = {-1, 4, -1};
  Image<uint16_t> src(6, 6), dst(3, 3);
  src.Fill([](int x, int y, int) { return x == 2 && y == 2 ? 50000 : 0; });
  int size = 0, b = 0;
  ASSERT_EQ(rukiPyramidLayerDownGetSize_16u_C1R(src.size(), 2, 3, &size, &b), StatusOk);
  rukt::Block state(static_cast<size_t>(size)), initBuf(4);
  void* st = nullptr;
  ASSERT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, src.size(), 2, k141, 3, 2, state.data(), initBuf.data()), StatusOk);
  ASSERT_EQ(rukiPyramidLayerDown_16u_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), {3, 3}, st),
            StatusOk);
  EXPECT_EQ(dst.at(1, 1), 65535);
  // A region larger than Init's, and a destination off the down size.
  EXPECT_EQ(rukiPyramidLayerDown_16u_C1R(src.data(), src.step(), {6, 7}, dst.data(), dst.step(), {3, 4}, st),
            StatusBadSize);
  EXPECT_EQ(rukiPyramidLayerDown_16u_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), {3, 2}, st),
            StatusBadSize);
  EXPECT_EQ(rukiPyramidLayerDown_16u_C1R(src.data(), 11, src.size(), dst.data(), dst.step(), {3, 3}, st),
            StatusBadStep);
  EXPECT_EQ(rukiPyramidLayerDown_16u_C1R(src.data(), 13, src.size(), dst.data(), dst.step(), {3, 3}, st),
            StatusStepNotMultiple);
  // A NaN rate is stored by Init and refused here.
  ASSERT_EQ(rukiPyramidLayerDownInit_16u_C1R(&st, src.size(), NAN, k141, 3, 2, state.data(), initBuf.data()), StatusOk);
  EXPECT_EQ(rukiPyramidLayerDown_16u_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), {3, 3}, st),
            StatusBadArgument);
  // Just below rate 2 an even side keeps its last row and column written.
  const int16_t k121[] = {1, 2, 1};
  Image<uint8_t> a(4, 4), out(3, 3);
  a.Fill([](int x, int y, int) { return 10 * x + y; });
  out.Fill([](int, int, int) { return 222; });
  ASSERT_EQ(rukiPyramidLayerDownInit_8u_C1R(&st, a.size(), 1.99999f, k121, 3, 2, state.data(), initBuf.data()),
            StatusOk);
  ASSERT_EQ(rukiPyramidLayerDown_8u_C1R(a.data(), a.step(), a.size(), out.data(), out.step(), {3, 3}, st), StatusOk);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(out.at(2, i), 222);
    EXPECT_NE(out.at(i, 2), 222);
  }
}

// The rates that take every second filtered pixel are the floats within the doubles 1.99998 and 2.00002:
// 1.99998f and 2.00002f lie outside them and interpolate. 0 1 0 leaves a ramp of 1000 x + y as it is, so
// destination (1, 1) is 2002 only when it takes the filtered pixel (2, 2).
TEST(PyramidLayerDown, DecimatingRatesAreTheFloatsWithinTheBounds) {
  const float k010[] = {0, 1, 0};
  Image<float> src(16, 16);
  src.Fill([](int x, int y, int) { return float(1000 * x + y); });
  const struct {
    float rate;
    bool decimates;
  } cases[] = {
      {1.99998f, false},
      {std::nextafter(1.99998f, 3.0f), true},
      {std::nextafter(2.00002f, 0.0f), true},
      {2.00002f, false},
  };
  for (const auto& c : cases) {
    RoiSize d{};
    ASSERT_EQ(rukiGetPyramidDownROI(src.size(), &d, c.rate), StatusOk);
    int size = 0, b = 0;
    ASSERT_EQ(rukiPyramidLayerDownGetSize_32f_C1R(src.size(), c.rate, 3, &size, &b), StatusOk);
    rukt::Block state(static_cast<size_t>(size)), initBuf(4);
    void* st = nullptr;
    ASSERT_EQ(rukiPyramidLayerDownInit_32f_C1R(&st, src.size(), c.rate, k010, 3, 2, state.data(), initBuf.data()),
              StatusOk);
    Image<float> dst(d.width, d.height);
    ASSERT_EQ(rukiPyramidLayerDown_32f_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), d, st),
              StatusOk);
    EXPECT_EQ(dst.at(1, 1) == 2002.0f, c.decimates) << c.rate << " gives " << dst.at(1, 1);
  }
}

}  // namespace

namespace {

// A -0.0 pixel under the only tap that is not -0.0, in a field of ones and away from the edges (where the mirror
// would bring it under another tap): every product of its window is -0.0, so the sums, which start from their
// first product, give -0.0, the large filter's column sum over seven taps and more included. (The small filter's
// sums are held by the sweep above.)
TEST(PyramidLayerDown, LoneNegativeZerosKeepTheirSign) {
  const float z = -0.0f;
  const RoiSize roi{24, 24};
  for (int K : {3, 5, 7, 9})
    for (int ch : {1, 3}) {
      std::vector<float> k(size_t(K), z);
      k[size_t(K / 2)] = 1;
      Image<float> src(roi.width, roi.height, ch);
      const auto inner = [&](int v) { return v % 6 == 4 && v + K / 2 < 24; };
      const auto lone = [&](int x, int y) { return inner(x) && inner(y); };
      src.Fill([&](int x, int y, int) { return lone(x, y) ? z : 1.0f; });
      RoiSize d{};
      ASSERT_EQ(rukiGetPyramidDownROI(roi, &d, 2.0f), StatusOk);
      int size = 0, bufSize = 0;
      ASSERT_EQ(Api<float>::GetSize(ch, roi, 2.0f, K, &size, &bufSize), StatusOk);
      rukt::Block state(static_cast<size_t>(size), 3), initBuf(4);
      void* st = nullptr;
      ASSERT_EQ(Api<float>::Init(ch, &st, roi, 2.0f, k.data(), K, 2, state.data(), initBuf.data()), StatusOk);
      Image<float> dst(d.width, d.height, ch);
      ASSERT_EQ(Api<float>::Down(ch, src.data(), src.step(), roi, dst.data(), dst.step(), d, st), StatusOk);
      for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
          for (int c = 0; c < ch; ++c)
            ASSERT_TRUE(rukt::SameBits(dst.at(x, y, c), lone(2 * x, 2 * y) ? z : 1.0f))
                << "(" << x << ", " << y << ") K " << K << " channels " << ch;
    }
}

}  // namespace

namespace {

// Float taps are symmetric when no mirrored pair differs by more than the least normal float: signed zeros are
// equal, a NaN difference (infinities of one sign, or a NaN tap) does not count, a difference of exactly 2^-126
// is not more than it.
TEST(PyramidLayerDown, FloatSymmetryAllowsTheLeastNormalDifference) {
  const float inf = INFINITY, least = 0x1p-126f;
  const struct {
    float k[3];
    Status expected;
  } cases[] = {
      {{-0.0f, 1, 0.0f}, StatusOk},
      {{inf, 1, inf}, StatusOk},
      {{NAN, 1, 5}, StatusOk},
      {{least, 1, 0}, StatusOk},
      {{0x1p-149f, 1, -0x1p-149f}, StatusOk},
      {{inf, 1, -inf}, StatusKernelNotSymmetric},
      {{2 * least, 1, 0}, StatusKernelNotSymmetric},
      {{FLT_MAX, 1, -FLT_MAX}, StatusKernelNotSymmetric},
  };
  for (const auto& c : cases) {
    int size = 0, b = 0;
    ASSERT_EQ(rukiPyramidLayerDownGetSize_32f_C1R({4, 4}, 2, 3, &size, &b), StatusOk);
    rukt::Block state(static_cast<size_t>(size)), initBuf(4);
    void* st = nullptr;
    EXPECT_EQ(rukiPyramidLayerDownInit_32f_C1R(&st, {4, 4}, 2, c.k, 3, 2, state.data(), initBuf.data()), c.expected)
        << c.k[0] << " " << c.k[2];
  }
}

}  // namespace

namespace {

// The float kernel's sum is the centre plus twice the sum of the left half: with these taps, summing the doubled
// taps one by one instead rounds S differently, and the centre tap k[2] / S one unit lower. An impulse shows the
// centre tap squared.
TEST(PyramidLayerDown, FloatKernelSumAddsTheLeftHalfFirst) {
  const float k0 = 0x1.869886p-36f, k1 = 0x1.08ea7cp+1f, k2 = -0x1.dc7d12p+1f;
  const float k[5] = {k0, k1, k2, k1, k0};
  const float centre = float(double(k2) / (double(k2) + 2.0 * (double(k0) + double(k1))));
  ASSERT_EQ(centre, -0x1.1dd6e6p+3f);
  Image<float> src(12, 12), dst(6, 6);
  src.Fill([](int x, int y, int) { return x == 6 && y == 6 ? 1.0f : 0.0f; });
  int size = 0, b = 0;
  ASSERT_EQ(rukiPyramidLayerDownGetSize_32f_C1R(src.size(), 2, 5, &size, &b), StatusOk);
  rukt::Block state(static_cast<size_t>(size)), initBuf(4);
  void* st = nullptr;
  ASSERT_EQ(rukiPyramidLayerDownInit_32f_C1R(&st, src.size(), 2, k, 5, 2, state.data(), initBuf.data()), StatusOk);
  ASSERT_EQ(rukiPyramidLayerDown_32f_C1R(src.data(), src.step(), src.size(), dst.data(), dst.step(), {6, 6}, st),
            StatusOk);
  EXPECT_TRUE(rukt::SameBits(dst.at(3, 3), float(double(centre) * double(centre)))) << dst.at(3, 3);
}

}  // namespace
