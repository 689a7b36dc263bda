/*
 * Checks the pyramid enlargement functions for 8-bit, 16-bit and float pixels against a slow,
 * direct computation of the same result. In the image tests GetSize gives the byte count of a
 * state block, Init writes the taps and rate into that block, and Up enlarges with it; the order
 * matters because each call needs what the one before it produced. Reference follows its own path
 * from the same raw taps: Normalised scales them, Contributions spreads each source index over the
 * destination, and two passes with per-position weights build the image. It repeats the rounding
 * of each step, so most comparisons are for equal images rather than close ones. The remaining
 * tests pin status codes, state sizes, the order of argument checks and the handling of special
 * float taps.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <type_traits>
#include <vector>

#include "pyramid/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Maps a pixel type to its tap type and its one- and three-channel functions, so that the
// templates below can be written once for all three pixel types.
template <class T>
struct UpApi;
// Any channel count other than 1 goes to the C3R function, so callers must pass 1 or 3. Note that
// 16u pixels take signed 16-bit taps, just as 8u pixels do.
#define UP_API(T, TapT, sfx)                                                                               \
  template <>                                                                                              \
  struct UpApi<T> {                                                                                        \
    using Tap = TapT;                                                                                      \
    static Status GetSize(int ch, RoiSize r, float rate, int k, int* s) {                                  \
      return ch == 1 ? rukiPyramidLayerUpGetSize_##sfx##_C1R(r, rate, k, s)                                \
                     : rukiPyramidLayerUpGetSize_##sfx##_C3R(r, rate, k, s);                               \
    }                                                                                                      \
    static Status Init(int ch, void** st, RoiSize r, float rate, const Tap* q, int k, int mode, void* b) { \
      return ch == 1 ? rukiPyramidLayerUpInit_##sfx##_C1R(st, r, rate, q, k, mode, b)                      \
                     : rukiPyramidLayerUpInit_##sfx##_C3R(st, r, rate, q, k, mode, b);                     \
    }                                                                                                      \
    static Status Up(int ch, const T* s, int ss, RoiSize sr, T* d, int ds, RoiSize dr, void* st) {         \
      return ch == 1 ? rukiPyramidLayerUp_##sfx##_C1R(s, ss, sr, d, ds, dr, st)                            \
                     : rukiPyramidLayerUp_##sfx##_C3R(s, ss, sr, d, ds, dr, st);                           \
    }                                                                                                      \
  };
UP_API(uint8_t, int16_t, 8u)
UP_API(uint16_t, int16_t, 16u)
UP_API(float, float, 32f)

template <class T>
std::vector<typename UpApi<T>::Tap> Normalised(const std::vector<typename UpApi<T>::Tap>& k) {
  // K is odd with its centre at r. Only k[0] to k[r] are read and the result is mirrored, so the
  // right half of an asymmetric kernel has no influence here.
  const int K = int(k.size()), r = K / 2;
  std::vector<typename UpApi<T>::Tap> q(K);
  if constexpr (std::is_same_v<T, float>) {
    double s = k[r];
    for (int j = 0; j < r; ++j) s += 2.0 * k[j];
    // The quotient is formed in double and rounded to float once. A sum that is 0, tiny or NaN
    // fails the comparison and leaves the taps as they are, while an infinite sum passes it and
    // turns finite taps into zeros.
    for (int j = 0; j <= r; ++j) q[j] = q[K - 1 - j] = std::fabs(s) > 1.1754944e-38 ? float(k[j] / s) : k[j];
  } else {
    // t is four times the kernel's sum, and the taps come out scaled to a total of about 8192. For
    // 1 2 1, t is 16: the outer tap gives trunc(4 / 8 * 8192 + 0.5) = 4096, halved to 2048, and
    // the centre gives 4096. The shift after the truncation is part of the rounding, so folding it
    // into the division could change bits.
    double t = 4.0 * k[r];
    for (int j = 0; j < r; ++j) t += 8.0 * k[j];
    for (int j = 0; j <= r; ++j)
      q[j] = q[K - 1 - j] = t == 0 ? k[j] : int16_t((long long)std::trunc(4.0 * k[j] / (t / 2) * 8192 + 0.5) >> 1);
  }
  return q;
}

// One source index's share in one destination position: t is the destination column or row, which
// may lie outside the image, and w is the weight.
struct Contribution {
  int t;
  double w;
  // Set when the source index lands on a whole destination position, where no interpolation
  // between taps is needed. The 8u sums then multiply integers instead of rounding a product.
  bool exact;
  // Meaningful only when exact is set and the taps are integers; it is 0 otherwise.
  int tap;
};

// Lists the destination positions reached by source index i, in ascending order of t. Reference
// relies on that order when it looks at the first entry alone to find where a source index starts.
template <class Tap>
std::vector<Contribution> Contributions(int i, double rate, const std::vector<Tap>& q) {
  // An outer tap of 0 (or -0.0) narrows the exact case by one position on each side, but does not
  // change the interpolated case.
  const int r = int(q.size()) / 2, rp = q[0] == 0 ? r - 1 : r;
  const double p = i * rate;
  // Adding 100 before truncating makes this a floor for the small negative positions left of the
  // image. At i = -1 and rate 1.5, p is -1.5, ip is -2 and f is 0.5; a plain truncation would give
  // -1 and a negative fraction.
  const int ip = int(std::trunc(p + 100)) - 100;
  const double f = p - ip;
  std::vector<Contribution> out;
  if (std::fabs(f) > 1.1754944e-38) {
    // Between two whole positions, each weight blends two neighbouring taps. With three taps, i =
    // 1 and rate 1.5, ip is 1 and f is 0.5, so positions 1 and 2 get the means of q[0], q[1] and
    // of q[1], q[2].
    for (int j = 0; j < 2 * r; ++j) out.push_back({ip + 1 - r + j, f * q[j] + (1 - f) * q[j + 1], false, 0});
  } else {
    for (int j = 0; j <= 2 * rp; ++j) {
      const Tap tap = q[r - rp + j];  // an integer tap for the 8u sums; a float one may be infinite or NaN
      out.push_back({ip - rp + j, double(tap), true, std::is_integral_v<Tap> ? int(tap) : 0});
    }
  }
  return out;
}

// The definition, scatter by scatter, over whole planes; both passes visit every source index that reaches the
// destination.
template <class T>
Image<T> Reference(const Image<T>& src, const std::vector<typename UpApi<T>::Tap>& q, float rateF, RoiSize d) {
  const int sw = src.width(), sh = src.height(), ch = src.channels(), K = int(q.size()), r = K / 2;
  // One weight table serves both axes, since a position's weight depends on the rate and taps but
  // not on the direction. It therefore has to cover the longer side.
  const int dw = d.width, dh = d.height, M = std::max(dw, dh);
  // The rate is widened from float, not taken as a decimal, so positions are computed from the
  // same value that Init receives.
  const double rate = rateF;
  const int n = int(r / rate + 0.5);
  const bool is8 = std::is_same_v<T, uint8_t>;
  std::vector<float> W(size_t(M), 0.0f);
  // Each sum is rounded back to float after every addition, so the ascending order of i is part of
  // the result.
  for (int i = -n; i <= M + n - 1; ++i)
    for (const auto& c : Contributions(i, rate, q))
      if (c.t >= 0 && c.t < M) W[size_t(c.t)] = float(double(W[size_t(c.t)]) + c.w);
  // Turns each sum into a factor that undoes it. For 8u, 1 4 6 4 1 at rate 2 sums to 4096 at even
  // and odd positions alike, which gives 32768 / 4096 = 8. Sums of 0 stay 0, so an all-zero kernel
  // yields a black image instead of a division by zero.
  for (auto& w : W)
    if (std::fabs(double(w)) > 1.1754944e-38) w = float((is8 ? 32768.0 : 1.0) / double(w));
  // Moves on from a starting index while the next source index still begins inside the
  // destination. Entry 0 holds the lowest position, so checking it is enough.
  const auto last = [&](int from, int extent) {
    int i = from;
    while (Contributions(i + 1, rate, q)[0].t < extent) ++i;
    return i;
  };
  const int lastX = last(sw + n - 1, dw), lastY = last(sh + n - 1, dh);
  // H rows for source rows -n .. lastY.
  const int rows = lastY + n + 1;
  // Row y of H stands for source row y - n, which makes room for the mirrored rows above the
  // image. The vertical pass must add n again when it reads.
  std::vector<double> H(size_t(rows) * dw * ch, 0.0);
  for (int y = 0; y < rows; ++y) {
    const int sy = rukt::MirrorIndex(y - n, sh);
    for (int i = -n; i <= lastX; ++i)
      for (const auto& c : Contributions(i, rate, q)) {
        if (c.t < 0 || c.t >= dw) continue;
        for (int k = 0; k < ch; ++k) {
          double& h = H[(size_t(y) * dw + c.t) * ch + k];
          const double s = double(src.at(rukt::MirrorIndex(i, sw), sy, k));
          // In 8u, interpolated products are rounded to whole numbers one by one before they are
          // summed. The other types round the running sum to float after each term, so their
          // result depends on the order of the loop.
          if (is8)
            h += c.exact ? double((long long)c.tap * (long long)s) : double((long long)std::trunc(c.w * s + 0.5));
          else
            h = double(float(h + c.w * s));
        }
      }
    for (int t = 0; t < dw; ++t)
      for (int k = 0; k < ch; ++k) {
        double& h = H[(size_t(y) * dw + t) * ch + k];
        // 8u rows keep 7 extra bits: a constant 200 with a sum of 4096 and a factor of 8 gives
        // (819200 * 8 + 128) >> 8 = 25600, which is 200 * 128.
        h = is8 ? double((long long)std::trunc(h * double(W[size_t(t)]) + 128) >> 8)
                : double(float(h * double(W[size_t(t)])));
      }
  }
  Image<T> out(dw, dh, ch);
  std::vector<double> V(size_t(dh) * dw * ch, 0.0);
  for (int i = -n; i <= lastY; ++i)
    for (const auto& c : Contributions(i, rate, q)) {
      if (c.t < 0 || c.t >= dh) continue;
      for (int t = 0; t < dw; ++t)
        for (int k = 0; k < ch; ++k) {
          double& v = V[(size_t(c.t) * dw + t) * ch + k];
          const double h = H[(size_t(i + n) * dw + t) * ch + k];
          // Unlike the horizontal pass, the 8u products are truncated here without adding 0.5
          // first. Making the two passes alike would break the bit-for-bit match.
          if (is8)
            v += c.exact ? double((long long)c.tap * (long long)h) : double((long long)std::trunc(c.w * h));
          else
            v = double(float(v + c.w * h));
        }
    }
  out.Fill([&](int x, int y, int k) -> T {
    // For 8u, adding 2^21 and shifting by 22 rounds to nearest and removes all the scaling: 25600
    // * 4096 * 8 comes back as 200. For 16u the value is truncated, and the negated comparison
    // sends NaN to 0 along with negative values.
    const double v = V[(size_t(y) * dw + x) * ch + k] * double(W[size_t(y)]);
    if constexpr (std::is_same_v<T, uint8_t>)
      return T(std::clamp<long long>((long long)std::trunc(v + 2097152) >> 22, 0, 255));
    else if constexpr (std::is_same_v<T, uint16_t>)
      return v > 65535 ? 65535 : !(v >= 0) ? 0 : T(v);
    else
      return float(v);
  });
  return out;
}

// Runs random kernels, sizes and rates and expects images equal to Reference. The fixed seed makes
// a reported trial repeatable as long as the sequence of draws is unchanged.
template <class T>
void CompareWithReference(int ch, uint32_t seed) {
  using Tap = typename UpApi<T>::Tap;
  Rng rng(seed);
  for (int trial = 0; trial < 30; ++trial) {
    const int K = 3 + 2 * rng.Int(0, 2);
    std::vector<Tap> k(static_cast<size_t>(K));
    const int kind = rng.Int(0, 2);
    for (int j = 0; j <= K / 2; ++j) {
      // The three kinds give positive taps, taps of mixed sign, and taps that may be 0, which can
      // reach the narrowed exact case in Contributions. Float taps replace the integer draw with a
      // real one, but the integer is still drawn.
      Tap v = Tap(kind == 0 ? rng.Int(1, 20) : kind == 1 ? rng.Int(-2, 9) : rng.Int(0, 6));
      if constexpr (std::is_same_v<T, float>) v = Tap(rng.Real(-0.3, 2));
      k[size_t(j)] = k[size_t(K - 1 - j)] = v;
    }
    if (trial % 5 == 0) {  // binomial
      // Builds a row of Pascal's triangle in place: 1, then 1 1, 1 2 1, 1 3 3 1 and 1 4 6 4 1 for
      // five taps. The inner loop runs downwards so that k[j - 1] still holds the previous row's
      // value.
      k.assign(size_t(K), Tap(0));
      k[0] = Tap(1);
      for (int m = 1; m < K; ++m)
        for (int j = m; j > 0; --j) k[size_t(j)] = Tap(k[size_t(j)] + k[size_t(j - 1)]);
    }
    const int sw = rng.Int(1, 14), sh = rng.Int(1, 8);
    const float rates[] = {2.0f, 1.5f, 3.0f, 2.5f, float(rng.Real(1.05, 5))};
    const float rate = rates[rng.Int(0, 4)];
    RoiSize lo{}, hi{};
    ASSERT_EQ(rukiGetPyramidUpROI({sw, sh}, &lo, &hi, rate), StatusOk);
    const RoiSize d{rng.Int(lo.width, hi.width), rng.Int(lo.height, hi.height)};
    // The state may be made for a larger region than the one enlarged, so Up has to work from its
    // own destination size and not from Init's.
    const RoiSize initRoi{d.width + rng.Int(0, 2), d.height + rng.Int(0, 2)};
    int size = 0;
    ASSERT_EQ(UpApi<T>::GetSize(ch, initRoi, rate, K, &size), StatusOk);
    rukt::Block state(static_cast<size_t>(size), size_t(rng.Int(0, 31)));
    void* st = nullptr;
    const Status init = UpApi<T>::Init(ch, &st, initRoi, rate, k.data(), K, 2, state.data());
    // Some random kernels have a sum so small that their scaled taps do not fit 16 bits. They are
    // skipped before Normalised would have to narrow them.
    if (init == StatusBadArgument) continue;
    ASSERT_TRUE(init == StatusOk || init == StatusKernelNotSymmetric) << init;
    Image<T> src(sw, sh, ch, int(sizeof(T)) * rng.Int(0, 2));
    src.Randomize(rng);
    // Float pictures are redrawn with moderate values of both signs, so results below 0 are
    // covered as well.
    if constexpr (std::is_floating_point_v<T>) src.Fill([&](int, int, int) { return T(rng.Real(-300, 300)); });
    Image<T> dst(d.width, d.height, ch, int(sizeof(T)) * rng.Int(0, 2));
    const Image<T> expected = Reference(src, Normalised<T>(k), rate, d);
    ASSERT_EQ(UpApi<T>::Up(ch, src.data(), src.step(), src.size(), dst.data(), dst.step(), d, st), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, expected))
        << "trial " << trial << ": " << sw << "x" << sh << " to " << d.width << "x" << d.height << " channels " << ch
        << " K " << K << " rate " << rate;
  }
}

TEST(PyramidLayerUp, MatchesTheDefinition) {
  for (int ch : {1, 3}) {
    CompareWithReference<uint8_t>(ch, 11);
    CompareWithReference<uint16_t>(ch, 12);
    CompareWithReference<float>(ch, 13);
  }
}

// Enlarges a one-channel constant image with a state made for exactly the destination size. It
// uses EXPECT because the ASSERT macros need a function that returns void.
template <class T>
Image<T> Enlarge(const std::vector<typename UpApi<T>::Tap>& k, RoiSize s, RoiSize d, float rate, T value) {
  int size = 0;
  EXPECT_EQ(UpApi<T>::GetSize(1, d, rate, int(k.size()), &size), StatusOk);
  rukt::Block state(static_cast<size_t>(size));
  void* st = nullptr;
  EXPECT_EQ(UpApi<T>::Init(1, &st, d, rate, k.data(), int(k.size()), 2, state.data()), StatusOk);
  Image<T> src(s.width, s.height), dst(d.width, d.height);
  src.Fill([&](int, int, int) { return value; });
  EXPECT_EQ(UpApi<T>::Up(1, src.data(), src.step(), s, dst.data(), dst.step(), d, st), StatusOk);
  return dst;
}

TEST(PyramidLayerUp, ConstantImagesStayConstantToTheFarEdge) {
  // The last columns depend on indices past the source. With 1 2 1 at rate 3, source index 3 lands
  // on 9 and reaches 8 to 10, so column 11 of 12 is filled only by index 4, which lands on 12 and
  // takes a mirrored pixel.
  const struct {
    std::vector<int16_t> k;
    RoiSize s, d;
    float rate;
  } cases[] = {
      {{1, 2, 1}, {4, 4}, {12, 12}, 3.0f},     {{1, 4, 6, 4, 1}, {3, 3}, {15, 15}, 5.0f},
      {{1, 4, 6, 4, 1}, {4, 3}, {8, 6}, 2.0f}, {{1, 4, 6, 4, 1}, {1, 1}, {2, 2}, 2.0f},
      {{1, 2, 1}, {5, 2}, {7, 3}, 1.5f},
  };
  for (const auto& c : cases) {
    const Image<uint8_t> a = Enlarge<uint8_t>(c.k, c.s, c.d, c.rate, 200);
    const Image<uint16_t> b = Enlarge<uint16_t>(c.k, c.s, c.d, c.rate, 40000);
    for (int y = 0; y < c.d.height; ++y)
      for (int x = 0; x < c.d.width; ++x) {
        EXPECT_EQ(a.at(x, y), 200) << x << "," << y << " of " << c.d.width << " at " << c.rate;
        // The 16u result is truncated after float sums, so it may fall one short of the constant;
        // 8u rounds to nearest and must be exact.
        EXPECT_NEAR(b.at(x, y), 40000, 1) << x << "," << y;
      }
  }
  const Image<uint8_t> zero = Enlarge<uint8_t>({0, 0, 0}, {3, 3}, {6, 6}, 2.0f, 99);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(zero.at(x, y), 0);
}

TEST(PyramidLayerUp, SizesInitAndRefusals) {
  int size = 0;
  // The three pixel types need different sizes for the same region, so a state must be sized with
  // the function of its own type.
  EXPECT_EQ(rukiPyramidLayerUpGetSize_8u_C1R({1, 1}, 2, 3, &size), StatusOk);
  EXPECT_EQ(size, 406);
  EXPECT_EQ(rukiPyramidLayerUpGetSize_16u_C1R({1, 1}, 2, 3, &size), StatusOk);
  EXPECT_EQ(size, 397);
  EXPECT_EQ(rukiPyramidLayerUpGetSize_32f_C1R({1, 1}, 2, 3, &size), StatusOk);
  EXPECT_EQ(size, 412);
  // The null pointer is passed on purpose: the size and the rate are checked before it, so their
  // status wins. A NaN rate is not caught at this stage, and the pointer is what gets reported.
  EXPECT_EQ(rukiPyramidLayerUpGetSize_8u_C1R({0, 1}, 2, 3, nullptr), StatusBadSize);
  EXPECT_EQ(rukiPyramidLayerUpGetSize_8u_C1R({1, 1}, 1, 3, nullptr), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerUpGetSize_8u_C1R({1, 1}, 10, 4, nullptr), StatusBadArgument);
  EXPECT_EQ(rukiPyramidLayerUpGetSize_8u_C1R({1, 1}, NAN, 3, nullptr), StatusNullPointer);
  size = 5;
  // A failed call must leave the caller's size untouched, hence the marker value 5.
  EXPECT_EQ(rukiPyramidLayerUpGetSize_8u_C3R({40000, 40000}, 2, 3, &size), StatusSizeOverflow);
  EXPECT_EQ(size, 5);
  const int16_t k121[] = {1, 2, 1}, k123[] = {1, 2, 3}, k141[] = {-1, 4, -1}, k494[] = {-4, 9, -4};
  std::vector<uint8_t> mem(1024);
  void* st = nullptr;
  EXPECT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {2, 2}, 2, nullptr, 3, 1, mem.data()), StatusNullPointer);
  EXPECT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {2, 2}, 2, k121, 3, 3, mem.data()), StatusBadArgument);
  // -4 9 -4 sums to 1, so its centre would scale to 9 * 8192 = 73728, beyond a 16-bit tap. None of
  // the refusals up to here may write st.
  EXPECT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {2, 2}, 2, k494, 3, 2, mem.data()), StatusBadArgument);
  EXPECT_EQ(st, nullptr);
  // An asymmetric kernel is reported, yet st is still set to the buffer, so this status is a
  // warning and not a refusal.
  EXPECT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {2, 2}, 2, k123, 3, 2, mem.data()), StatusKernelNotSymmetric);
  EXPECT_EQ(st, mem.data());
  // S is the centre plus twice the left half, 199 here: the kernel's sum, -1, would put the taps out of range.
  const int16_t kLeft[] = {100, -1, -100};
  EXPECT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {2, 2}, 2, kLeft, 3, 2, mem.data()), StatusKernelNotSymmetric);
  // Float taps stay unnormalised when S is not above FLT_MIN in magnitude: a 1 x 1 image of 3 enlarged to 2 x 2
  // keeps 3 at (1, 1) through normalised taps (and everywhere through 1 -2 1, whose weights divide out), 0 through
  // the tiny ones.
  const float least = FLT_MIN;
  const struct {
    float k[3];
    float expected;
  } floats[] = {{{least / 2, 0, least / 2}, 0}, {{least, 0, least}, 3}, {{1, -2, 1}, 3}};
  ASSERT_EQ(rukiPyramidLayerUpGetSize_32f_C1R({2, 2}, 2, 3, &size), StatusOk);
  rukt::Block floatState(static_cast<size_t>(size));
  for (const auto& c : floats) {
    ASSERT_EQ(rukiPyramidLayerUpInit_32f_C1R(&st, {2, 2}, 2, c.k, 3, 2, floatState.data()), StatusOk);
    const float px = 3;
    float out[4] = {-1, -1, -1, -1};
    ASSERT_EQ(rukiPyramidLayerUp_32f_C1R(&px, 4, {1, 1}, out, 8, {2, 2}, st), StatusOk);
    // Only (1, 1) is compared: with a centre tap of 0, column 0 and row 0 receive no weight and
    // come out as 0 even for the normalised taps.
    EXPECT_EQ(out[3], c.expected) << c.k[0] << " " << c.k[1];
  }
  EXPECT_EQ(rukiPyramidLayerUpInit_8u_C1R(&st, {4, 4}, 2, k141, 3, 2, mem.data()), StatusOk);
  // -1 4 -1 keeps its positive centre: a constant stays constant.
  const uint8_t flat[4] = {90, 90, 90, 90};
  uint8_t out[16];
  ASSERT_EQ(rukiPyramidLayerUp_8u_C1R(flat, 2, {2, 2}, out, 4, {4, 4}, st), StatusOk);
  for (uint8_t v : out) EXPECT_EQ(v, 90);
  // Destination ranges: a 4 x 3 source at rate 2 takes widths 7, 8 and heights 5, 6; nothing beyond Init's region.
  int sz = 0;
  ASSERT_EQ(rukiPyramidLayerUpGetSize_16u_C1R({8, 6}, 2, 3, &sz), StatusOk);
  rukt::Block state(static_cast<size_t>(sz));
  ASSERT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {8, 6}, 2, k121, 3, 2, state.data()), StatusOk);
  uint16_t src[12] = {}, dst[64];
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 8, {4, 3}, dst, 16, {7, 5}, st), StatusOk);
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 8, {4, 3}, dst, 16, {8, 6}, st), StatusOk);
  // The step grows with the width here so that the size is the only thing to refuse. Width 6 in
  // the next call is inside Init's region but below the smallest width allowed for 4 source
  // pixels.
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 8, {4, 3}, dst, 18, {9, 6}, st), StatusBadSize);
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 8, {4, 3}, dst, 16, {6, 6}, st), StatusBadSize);
  // Steps are in bytes: 9 is not a whole number of 16-bit pixels, and 6 is too short for a row of
  // 4, which takes 8.
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 9, {4, 3}, dst, 16, {8, 6}, st), StatusStepNotMultiple);
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 6, {4, 3}, dst, 16, {8, 6}, st), StatusBadStep);
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 8, {4, 0}, dst, 16, {8, 6}, st), StatusBadSize);
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 8, {4, 3}, nullptr, 16, {8, 6}, st), StatusNullPointer);
  uint16_t big[64] = {};
  ASSERT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {7, 5}, 2, k121, 3, 2, state.data()), StatusOk);
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(big, 8, {4, 3}, dst, 16, {8, 6}, st), StatusBadSize) << "beyond Init's region";
  // Init accepts a NaN rate too; it is Up that refuses it.
  ASSERT_EQ(rukiPyramidLayerUpInit_16u_C1R(&st, {8, 6}, NAN, k121, 3, 2, state.data()), StatusOk);
  EXPECT_EQ(rukiPyramidLayerUp_16u_C1R(src, 8, {4, 3}, dst, 16, {8, 6}, st), StatusBadArgument);
}

}  // namespace

namespace {

// The binomial kernel at rate 2 has its own 8u path; it must give the definition's bits at every size.
TEST(PyramidLayerUp, BinomialDoublingMatchesTheDefinition) {
  Rng rng(31);
  const std::vector<int16_t> k{1, 4, 6, 4, 1};
  for (int trial = 0; trial < 24; ++trial) {
    const int ch = trial % 2 == 0 ? 1 : 3;
    // The first four trials force widths 1 to 4, where a short row is mostly edge. Later widths
    // are random.
    const int sw = trial < 4 ? trial + 1 : rng.Int(1, 60), sh = rng.Int(1, 6);
    // Each side is doubled exactly or one less, except that a source side of 1 always becomes 2.
    const RoiSize d{2 * sw - rng.Int(0, sw > 1 ? 1 : 0), 2 * sh - rng.Int(0, sh > 1 ? 1 : 0)};
    int size = 0;
    ASSERT_EQ(UpApi<uint8_t>::GetSize(ch, d, 2.0f, 5, &size), StatusOk);
    rukt::Block state(static_cast<size_t>(size), 7);
    void* st = nullptr;
    ASSERT_EQ(UpApi<uint8_t>::Init(ch, &st, d, 2.0f, k.data(), 5, 2, state.data()), StatusOk);
    Image<uint8_t> src(sw, sh, ch, rng.Int(0, 3)), dst(d.width, d.height, ch, rng.Int(0, 3));
    src.Randomize(rng);
    ASSERT_EQ(UpApi<uint8_t>::Up(ch, src.data(), src.step(), src.size(), dst.data(), dst.step(), d, st), StatusOk);
    ASSERT_TRUE(rukt::SameImage(dst, Reference(src, Normalised<uint8_t>(k), 2.0f, d)))
        << sw << "x" << sh << " to " << d.width << "x" << d.height << " channels " << ch;
  }
}

// The 8u doubling path, and the general path of every member, against the definition: every source width up to
// three vectors of the doubling path's 16-bit lanes plus one, both destination parities, both channel counts,
// whole frames in the long sweep; each call twice, with different garbage in the state's work area.
template <class T>
void SweepLayerUp(uint32_t seed) {
  using Tap = typename UpApi<T>::Tap;
  Rng rng(seed);
  struct Row {
    std::vector<Tap> k;
    float rate;
    bool extreme;  // taps with signed zeros, infinities or NaNs, on every picture as painted
  };
  std::vector<Row> rows = {{{1, 4, 6, 4, 1}, 2.0f, false}, {{1, 2, 1}, 1.5f, false}};
  if constexpr (std::is_floating_point_v<T>) {
    // -0.0 stays -0.0 through the normalisation, and an outer tap of -0.0 counts as 0 (the exact positions skip
    // it); 1 -2 1 sums to 0 and is kept, so that weights below 0 turn empty sums into -0.0; a kernel whose sum is
    // NaN is kept, one whose sum is infinite becomes zeros and NaNs.
    const float z = -0.0f, inf = INFINITY, nan = NAN;
    const std::vector<Row> extremes = {{{1, z, 1}, 2.0f, true},       {{z, 1, z}, 1.5f, true},
                                       {{z, 1, z}, 2.0f, true},       {{1, -2, 1}, 2.0f, true},
                                       {{1, -2, 1}, 2.5f, true},      {{z, z, z}, 2.0f, true},
                                       {{1, 2, z, 2, 1}, 1.5f, true}, {{inf, -inf, inf}, 2.0f, true},
                                       {{nan, 1, nan}, 1.5f, true},   {{1, inf, 1}, 2.0f, true}};
    rows.insert(rows.end(), extremes.begin(), extremes.end());
  }
  for (const auto& row : rows)
    for (int ch : {1, 3}) {
      std::vector<RoiSize> sizes = rukt::SweepSizes(8, {}, 4);
      if (row.extreme)
        sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](RoiSize s) { return s.height > 100; }), sizes.end());
      // These are source sizes, so halving the tall ones keeps the doubled destination near the
      // size of the original frame.
      if (rukt::FullSweep())
        for (RoiSize& s : sizes)
          if (s.height > 100) s = {(s.width + 1) / 2, (s.height + 1) / 2};
      // The index n also selects the picture, the padding and the offsets, so these vary along the
      // sweep without extra random draws.
      for (size_t n = 0; n < sizes.size(); ++n) {
        const RoiSize src = sizes[n];
        RoiSize lo{}, hi{};
        ASSERT_EQ(rukiGetPyramidUpROI(src, &lo, &hi, row.rate), StatusOk);
        for (const RoiSize d : {lo, hi}) {
          const int K = int(row.k.size());
          int size = 0;
          ASSERT_EQ(UpApi<T>::GetSize(ch, d, row.rate, K, &size), StatusOk);
          rukt::Block state(static_cast<size_t>(size), n % 32);
          const rukt::Picture picture = rukt::kPictures[n % 3];
          Image<T> in(src.width, src.height, ch, int(sizeof(T)) * int(n % 3), sizeof(T) * (n % 4));
          rukt::Paint(in, picture, rng);
          // Extreme rows and photos keep their painted pixels; other float pictures are replaced
          // by values between -300 and 300.
          if constexpr (std::is_floating_point_v<T>)
            if (picture != rukt::Picture::Photo && !row.extreme)
              in.Fill([&](int, int, int) { return T(rng.Real(-300, 300)); });
          const Image<T> expected = Reference(in, Normalised<T>(row.k), row.rate, d);
          for (int pattern : {1, 2}) {
            // The garbage must go in before Init, which writes its own data into the same block.
            // Both patterns are compared with one expected image, so a result that depends on
            // leftover bytes fails at least once.
            rukt::FillGarbage(state.data(), state.size(), pattern + int(n));
            void* st = nullptr;
            ASSERT_EQ(UpApi<T>::Init(ch, &st, d, row.rate, row.k.data(), K, 2, state.data()), StatusOk);
            Image<T> dst(d.width, d.height, ch, int(sizeof(T)) * int(n % 2));
            ASSERT_EQ(UpApi<T>::Up(ch, in.data(), in.step(), src, dst.data(), dst.step(), d, st), StatusOk);
            // NaN results have no single bit pattern to compare, so this check is looser than
            // SameImage where the extreme taps produce them.
            ASSERT_TRUE(rukt::SameImageUpToNaNs(dst, expected))
                << src.width << "x" << src.height << " to " << d.width << "x" << d.height << " channels " << ch << " K "
                << K << " (first tap " << +row.k[0] << ", centre " << +row.k[K / 2] << ") rate " << row.rate << " "
                << rukt::Name(picture) << " garbage " << pattern;
          }
        }
      }
    }
}

TEST(PyramidLayerUp, FastPathsMatchTheDefinitionAcrossTheirCuts) {
  SweepLayerUp<uint8_t>(51);
  SweepLayerUp<uint16_t>(52);
  SweepLayerUp<float>(53);
}

}  // namespace

namespace {

// Float taps are symmetric when no mirrored pair differs by more than the least normal float: signed zeros are
// equal, a NaN difference (infinities of one sign, or a NaN tap) does not count, a difference of exactly 2^-126
// is not more than it.
TEST(PyramidLayerUp, FloatSymmetryAllowsTheLeastNormalDifference) {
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
  // Only Init's status is checked. For 1 and 5 around a NaN-free centre the taps would differ
  // plainly, but a NaN on one side makes the comparison false, so that kernel passes.
  for (const auto& c : cases) {
    int size = 0;
    ASSERT_EQ(rukiPyramidLayerUpGetSize_32f_C1R({4, 4}, 2, 3, &size), StatusOk);
    rukt::Block state(static_cast<size_t>(size));
    void* st = nullptr;
    EXPECT_EQ(rukiPyramidLayerUpInit_32f_C1R(&st, {4, 4}, 2, c.k, 3, 2, state.data()), c.expected)
        << c.k[0] << " " << c.k[2];
  }
}

}  // namespace
