// The running maximum and minimum row kernels: exact windows on every row, and the described order of
// comparisons on float rows that hold NaN or signed zeros.
#include <cmath>

#include "morphology/engine/row_kernels.h"
#include "support/rukcv_test.h"

namespace {

using namespace ruk::morph;

// Compares the row kernels with a plain scan of each window, where positions outside the row
// repeat its end pixels. Random and swept rows without NaN must match this scan and leave the
// elements after the row alone. Rows with NaN or signed zeros cannot be judged that way, since the
// result depends on comparison order, so they use fixed expected bits or a second kernel as the
// reference. Length 3 has its own kernels, and the generic ones take the other lengths.
template <class T>
std::vector<T> Expected(const std::vector<T>& s, int L, int a, bool dilate) {
  const int w = int(s.size());
  std::vector<T> d(s.size());
  for (int x = 0; x < w; ++x) {
    T m = s[std::clamp(x - a, 0, w - 1)];
    for (int i = 0; i < L; ++i) {
      const T v = s[std::clamp(x - a + i, 0, w - 1)];
      m = dilate ? std::max(m, v) : std::min(m, v);
    }
    d[x] = m;
  }
  return d;
}

template <class T>
void CheckExactWindows(uint32_t seed) {
  // A fixed seed per element type makes a failing case repeatable.
  rukt::Rng rng(seed);
  for (int n = 0; n < 600; ++n) {
    const int w = rng.Chance(0.3) ? rng.Int(1, 6) : rng.Int(1, 300);
    const bool three = rng.Chance(0.3);
    // Length 1 is drawn only for one-pixel rows. Otherwise lengths run from 2 to 70, and in about
    // a fifth of the draws the limit is 400, well past the widest row of 300.
    const int L = three ? 3 : (w == 1 && rng.Chance(0.2) ? 1 : rng.Int(2, rng.Chance(0.2) ? 400 : 70));
    const int a = rng.Int(0, L - 1);
    // The 16 extra destination elements hold 77 and act as the guard checked at the end.
    std::vector<T> s(size_t(w) + 16), d(size_t(w) + 16, T(77));
    // Two-byte samples are scaled by 250 to use the upper half of the range; the largest, 63750,
    // fits uint16_t but would not fit int16_t.
    for (auto& v : s)
      v = std::is_floating_point_v<T> ? T(rng.Real(-100, 100)) : T(rng.Int(0, 255) * (sizeof(T) > 1 ? 250 : 1));
    // Expected takes the row width from the vector's size, so the padding has to go before it is
    // called.
    s.resize(size_t(w));
    const bool dilate = rng.Chance(0.5);
    if (three)
      (dilate ? DilateRowMax3<T> : ErodeRowMin3<T>)(s.data(), d.data(), w, 3, a);
    else
      (dilate ? DilateRowMaxGeneric<T> : ErodeRowMinGeneric<T>)(s.data(), d.data(), w, L, a);
    const std::vector<T> e = Expected(s, L, a, dilate);
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(d[x], e[x]) << "x " << x << ", width " << w << ", L " << L << ", anchor " << a;
    for (size_t x = size_t(w); x < d.size(); ++x) ASSERT_EQ(d[x], T(77)) << "wrote past the row";
  }
}

// Every width up to three vector lengths plus one (and around the cycles of the ordered generic kernel), window
// lengths around the doubling steps and the 63-pixel blocks, the anchor at either end and in the middle, the
// type's extremes (infinities and subnormals for floats), and a destination holding two garbage patterns.
template <class T>
void SweepWindows(uint32_t seed) {
  // The number of elements in 16 bytes: 16 for uint8_t, 4 for float, 2 for double.
  constexpr int kLanes = 16 / int(sizeof(T));
  rukt::Rng rng(seed);
  std::vector<int> widths = rukt::EveryWidthUpTo(kLanes);
  for (int w : rukt::AroundCuts({63, 126, 128, 200}, 1000)) widths.push_back(w);
  const int lengths[] = {2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 62, 63, 64, 65, 127, 129};
  // For integer types the last three entries are 1, 0 and 0, as denorm_min is zero there.
  const T extremes[] = {std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max(),
                        std::is_floating_point_v<T> ? std::numeric_limits<T>::infinity() : T(1),
                        std::is_floating_point_v<T> ? -std::numeric_limits<T>::infinity() : T(0),
                        std::numeric_limits<T>::denorm_min()};
  for (int w : widths)
    for (int L : lengths) {
      // Outside a full sweep a pair runs when w + L divides by 3: width 16 with L = 5 runs, with L
      // = 4 it is skipped. Length 3 is exempt because it has separate kernels.
      if (!rukt::FullSweep() && (w + L) % 3 != 0 && L != 3) continue;
      for (int a : {0, L / 2, L - 1}) {
        std::vector<T> s(static_cast<size_t>(w));
        for (auto& v : s)
          v = rng.Chance(0.3)               ? extremes[rng.Int(0, 4)]
              : std::is_floating_point_v<T> ? T(rng.Real(-100, 100))
                                            : T(rng.Int(0, 255));
        for (bool dilate : {true, false}) {
          const std::vector<T> e = Expected(s, L, a, dilate);
          // A pixel left unwritten might happen to match one garbage pattern, but then fails under
          // the other.
          for (int pattern = 1; pattern <= 2; ++pattern) {
            std::vector<T> d(static_cast<size_t>(w) + 16);
            rukt::FillGarbage(d.data(), d.size() * sizeof(T), pattern);
            // The guard must be copied before the kernel runs, or an overrun would be compared
            // with itself.
            const std::vector<T> guard(d.begin() + w, d.end());
            if (L == 3)
              (dilate ? DilateRowMax3<T> : ErodeRowMin3<T>)(s.data(), d.data(), w, 3, a);
            else
              (dilate ? DilateRowMaxGeneric<T> : ErodeRowMinGeneric<T>)(s.data(), d.data(), w, L, a);
            for (int x = 0; x < w; ++x)
              ASSERT_TRUE(rukt::SameBits(d[x], e[x])) << "x " << x << ", width " << w << ", L " << L << ", anchor " << a
                                                      << (dilate ? ", max" : ", min") << ", pattern " << pattern;
            // Compares bits because the garbage may read as NaN, which never equals itself.
            ASSERT_TRUE(
                std::equal(guard.begin(), guard.end(), d.begin() + w, [](T x, T y) { return rukt::SameBits(x, y); }))
                << "wrote past the row, width " << w << ", L " << L;
          }
        }
      }
    }
}

// int16_t is swept only here, where its samples stay within range.
TEST(RowKernels, MatchTheWindowAtEveryWidthAndCut) {
  SweepWindows<uint8_t>(5);
  SweepWindows<uint16_t>(6);
  SweepWindows<int16_t>(7);
  SweepWindows<float>(8);
  SweepWindows<double>(9);
}

TEST(RowKernels, GiveTheClippedWindowExtreme) {
  CheckExactWindows<uint8_t>(1);
  CheckExactWindows<uint16_t>(2);
  CheckExactWindows<float>(3);
  CheckExactWindows<double>(4);
}

// Keeps -0 and NaN visible in failure messages, where the sign of a zero may be the whole
// difference.
std::string Render(const std::vector<float>& v) {
  std::string text;
  for (float x : v)
    text += (std::isnan(x) ? std::string("nan") : (x == 0 && std::signbit(x)) ? "-0" : rukt::Show(x)) + " ";
  return text;
}

TEST(RowKernels, FloatRowsWithNaNOrSignedZerosFollowTheirDesignsOrder) {
  const float nan = std::nanf(""), z = 0.0f, m = -0.0f;
  using Kernel = void (*)(const float*, float*, int, int, int);
  // In "window 3" the scan holds the left value until a strictly greater one comes: (1, NaN, 2)
  // gives 2, while (NaN, 2, 3) stays NaN. The generic kernel pairs values differently, so the row
  // with a NaN at 3 yields one NaN from the first kernel and three from the second. In the short
  // rows the window of 10 is longer than the row: at x = 0 with anchor 8 it covers pixels 0 and 1,
  // giving 2.
  const struct {
    const char* what;
    Kernel kernel;
    int L, anchor;
    std::vector<float> src, expected;
  } cases[] = {
      {"window 3", DilateRowMax3<float>, 3, 1, {1, nan, 2, 3, 4, 5}, {1, 2, nan, 4, 5, 5}},
      {"window 3, leading NaN", DilateRowMax3<float>, 3, 1, {nan, 1, 2, 3, 4, 5}, {nan, nan, 3, 4, 5, 5}},
      {"window 3, NaN inside",
       DilateRowMax3<float>,
       3,
       1,
       {1, 2, 3, nan, 5, 6, 7, 8, 9, 10},
       {2, 3, 3, 5, nan, 7, 8, 9, 10, 10}},
      {"generic",
       DilateRowMaxGeneric<float>,
       3,
       1,
       {1, 2, 3, nan, 5, 6, 7, 8, 9, 10},
       {2, 3, nan, nan, nan, 7, 8, 9, 10, 10}},
      {"generic, early NaN",
       DilateRowMaxGeneric<float>,
       3,
       1,
       {1, nan, 3, 4, 5, 6, 7, 8, 9, 10},
       {1, 3, 4, 5, 6, 7, 8, 9, 10, 10}},
      {"generic, last NaN",
       DilateRowMaxGeneric<float>,
       3,
       1,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, nan},
       {2, 3, 4, 5, 6, 7, 8, 9, 9, nan}},
      {"window 3 minimum", ErodeRowMin3<float>, 3, 1, {5, nan, 4, 3, 2, 1}, {5, 4, nan, 2, 1, 1}},
      {"window 3 zeros", DilateRowMax3<float>, 3, 1, {z, m, z, m, z, m}, {z, z, m, z, m, m}},
      {"generic zeros", DilateRowMaxGeneric<float>, 3, 1, {z, m, z, m, z, m, z, m}, {z, z, m, m, m, z, m, m}},
      {"short row", DilateRowMaxGeneric<float>, 10, 8, {1, 2, 3}, {2, 3, 3}},
      {"short row minimum", ErodeRowMinGeneric<float>, 10, 8, {1, 2, 3}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    std::vector<float> d(c.src.size());
    c.kernel(c.src.data(), d.data(), int(c.src.size()), c.L, c.anchor);
    bool same = true;
    // Bits are compared since == would accept 0 for -0 and reject a correct NaN.
    for (size_t i = 0; i < d.size(); ++i) same = same && rukt::SameBits(d[i], c.expected[i]);
    EXPECT_TRUE(same) << c.what << ": got " << Render(d) << "expected " << Render(c.expected);
  }
}

// Beyond a block of 63 the ordered kernel widens by doubling; its result is still the window's extreme.
TEST(RowKernels, LongWindowsOnRowsWithNaNStillCoverTheirWindow) {
  rukt::Rng rng(9);
  // 64 lies just past one block, and 1000 exceeds the 700-pixel row, so each of its windows runs
  // to the right edge.
  for (const auto& [L, a] : {std::pair{64, 10}, {200, 150}, {1000, 0}}) {
    std::vector<float> s(700), d(700);
    for (auto& v : s) v = float(rng.Real(-5, 5));
    s[0] = std::nanf("");  // the NaN is kept only where it is the held value; the other outputs are exact
    DilateRowMaxGeneric<float>(s.data(), d.data(), 700, L, a);
    std::vector<float> clean(s.begin(), s.end());
    // Every window that reaches pixel 0 also covers others, all at least -5, so -100 never wins
    // and the expected value is the maximum without the NaN.
    clean[0] = -100;
    const std::vector<float> e = Expected(clean, L, a, true);
    for (int x = 0; x < 700; ++x) {
      // Outputs that kept the NaN are skipped; which ones do is not checked here.
      if (!std::isnan(d[x])) {
        ASSERT_EQ(d[x], e[x]) << "x " << x << ", L " << L;
      }
    }
  }
}

// The centred window-3 kernel takes one vector pass; on rows sprinkled with NaN and signed zeros it must give
// the bits of the ordered design it stands for.
template <class T>
void CheckCentredMatchesOrdered(uint32_t seed) {
  rukt::Rng rng(seed);
  // -T(0) negates a floating zero and so yields -0. Half of the samples come from this pool, which
  // makes NaN and zeros of both signs often meet in one window.
  const T pool[] = {T(NAN), T(0), -T(0), T(1), T(-1), T(2.5)};
  for (int w = 4; w < 100; ++w) {
    const size_t n = static_cast<size_t>(w);
    std::vector<T> s(n), fast(n), ordered(n);
    for (auto& v : s) v = rng.Chance(0.5) ? pool[rng.Int(0, 5)] : T(rng.Real(-3, 3));
    const bool dilate = rng.Chance(0.5);
    if (dilate) {
      detail::RowExtreme3Centred<DilateOp>(s.data(), fast.data(), w);
      // The ordered kernel takes an anchor, and 1 is the centre of 3; the centred kernel has it
      // built in.
      detail::RowExtreme3Ordered<DilateOp>(s.data(), ordered.data(), w, 1);
    } else {
      detail::RowExtreme3Centred<ErodeOp>(s.data(), fast.data(), w);
      detail::RowExtreme3Ordered<ErodeOp>(s.data(), ordered.data(), w, 1);
    }
    for (int x = 0; x < w; ++x) ASSERT_TRUE(rukt::SameBits(fast[x], ordered[x])) << "width " << w << ", x " << x;
  }
}

TEST(RowKernels, CentredWindowThreeGivesTheOrderedDesignsBits) {
  CheckCentredMatchesOrdered<float>(21);
  CheckCentredMatchesOrdered<double>(22);
}

}  // namespace
