// The row and column pipelines against a plain statement of each family's arithmetic, over random kernels,
// anchors, divisors, borders and sizes; then the edges where the families' rounding points show.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "filter/separable_reference.h"
#include "support/rukcv_test.h"

namespace {

using namespace rukref;
using rukt::Block;
using rukt::Image;
using rukt::Rng;

// One row pipeline under test: the reference family, the channel count, and the size and filter
// functions in a common form. CheckRows and SweepRows can then treat all entry points alike.
template <class Src, class Tap, class Dst>
struct RowCase {
  Family family;
  int channels;
  Status(RUK_CALL* size)(RoiSize, int, int*);
  // The arguments are source, source step, row pointers, region, taps, kernel size, anchor, border
  // word, border value, divisor and buffer. Entry points with another list are adapted by the ROW
  // macros.
  std::function<Status(const Src*, int, Dst**, RoiSize, const Tap*, int, int, int, const Src*, int, uint8_t*)> call;
};

// Small values are whole numbers, also for floats, and lie within -8 to 8 or -40 to 40; for
// unsigned types the lower end is cut to 0. Large ones span the integer type, or -100 to 100 for
// floats.
template <class T>
T RandomValue(Rng& rng, bool small) {
  if constexpr (std::is_floating_point_v<T>)
    return small ? T(rng.Int(-8, 8)) : T(rng.Real(-100, 100));
  else if (small)
    return T(rng.Int(std::max<int>(std::numeric_limits<T>::lowest(), -40), 40));
  else
    return T(rng.Int(std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()));
}

// Compares a pipeline with the reference over 150 random cases. Eight kernel sizes and nine border
// words have no common factor, so 72 trials in a row meet all the pairs and the run meets each
// pair at least twice.
template <class Src, class Tap, class Dst>
void CheckRows(const RowCase<Src, Tap, Dst>& c) {
  Rng rng(100 + int(c.family) * 3 + c.channels);
  const int kSizes[] = {1, 2, 3, 4, 5, 6, 7, 9};
  const int kBorders[] = {0, 1, 6, 0x41, 0x80, 0xC0, 0x11, 0xF1, 0x26};
  const int kDivisors[] = {1, 2, 3, 25, 64, 4096, 7, -3, -1};
  for (int trial = 0; trial < 150; ++trial) {
    const int k = kSizes[trial % 8], anchor = rng.Int(0, k - 1);
    const int border = kBorders[trial % 9];
    int divisor = kDivisors[rng.Int(0, 8)];
    // The 16u stage refuses divisors below 1 as a bad argument, so a negative choice is replaced
    // by 5 here; the refusal itself is tested separately.
    if (c.family == Family::F16u && divisor < 1) divisor = 5;
    // Many widths are no larger than k + 1, so that windows hang over both ends of the row at
    // once.
    const int w = rng.Chance(0.3) ? rng.Int(1, k + 1) : rng.Int(1, 45), h = rng.Int(1, 3), ch = c.channels;
    const bool smallTaps = rng.Chance(0.7);
    std::vector<Tap> taps(static_cast<size_t>(k));
    for (Tap& t : taps) t = RandomValue<Tap>(rng, smallTaps);
    if (rng.Chance(0.3))  // symmetric kernels take a path of their own
      for (int j = 0; j < k / 2; ++j) taps[size_t(k - 1 - j)] = taps[size_t(j)];
    // There are k spare pixels on each side. The anchor lies between 0 and k - 1, so a window
    // reaches at most k - 1 pixels past either end, and kind 6 stays inside the image.
    Image<Src> whole(w + 2 * k, h, ch, rng.Int(0, 2) * int(sizeof(Src)));
    whole.Randomize(rng, trial % 5 == 4);
    const Src* src = &whole.at(k, 0);
    Src value[3];
    for (Src& v : value) v = RandomValue<Src>(rng, false);
    // Bits 64 and 128 make the left and the right side read real neighbours. For 0x41 the left
    // reads memory and the right repeats the last pixel.
    const int kind = border & 15, left = (kind == 6 || (border & 64)) ? 6 : kind;
    const int right = (kind == 6 || (border & 128)) ? 6 : kind;
    Image<Dst> expected(w, h, ch), actual(w, h, ch);
    std::vector<Src> window(static_cast<size_t>(k));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int cc = 0; cc < ch; ++cc) {
          for (int j = 0; j < k; ++j) {
            // The anchor names the tap that lies over the output pixel. With k 3, anchor 0 and x =
            // w - 1, samples 1 and 2 fall to the right of the row and follow the right rule.
            const int i = x - anchor + j;
            const int rule = i < 0 ? left : i >= w ? right : 6;
            window[size_t(j)] = rule == 0 ? value[cc] : whole.at(k + (rule == 6 ? i : std::clamp(i, 0, w - 1)), y, cc);
          }
          expected.at(x, y, cc) = RowOutput<Src, Tap, Dst>(c.family, ch, taps, divisor, window);
        }
    // Two null pointers follow the h valid ones. A pipeline that looked past the height would meet
    // a null row.
    std::vector<Dst*> rows(size_t(h) + 2, nullptr);
    for (int y = 0; y < h; ++y) rows[size_t(y)] = actual.row(y);
    int bytes = 0;
    ASSERT_EQ(c.size({w, h}, k, &bytes), StatusOk);
    Block buffer(size_t(bytes), size_t(rng.Int(0, 31)));
    const Status status = c.call(src, whole.step(), rows.data(), {w, h}, taps.data(), k, anchor, border,
                                 ch == 1 ? &value[0] : value, divisor, buffer.bytes());
    ASSERT_EQ(status, StatusOk);
    ASSERT_TRUE(SameValues(actual, expected))
        << "family " << int(c.family) << " C" << ch << " k " << k << " anchor " << anchor << " border " << border
        << " divisor " << divisor << " trial " << trial;
  }
}

// Adapters to one signature: the border value by pointer, and a divisor that the 32f family ignores.
#define ROW_C1(fn)                                                                                    \
  [](auto s, int st, auto d, RoiSize r, auto t, int k, int a, int b, auto v, int div, uint8_t* buf) { \
    return fn(s, st, d, r, t, k, a, b, *v, div, buf);                                                 \
  }
// The three-channel entries take the border value as a pointer, so it is handed on without being
// read.
#define ROW_C3(fn)                                                                                    \
  [](auto s, int st, auto d, RoiSize r, auto t, int k, int a, int b, auto v, int div, uint8_t* buf) { \
    return fn(s, st, d, r, t, k, a, b, v, div, buf);                                                  \
  }
#define ROW_32F_C1(fn)                                                                            \
  [](auto s, int st, auto d, RoiSize r, auto t, int k, int a, int b, auto v, int, uint8_t* buf) { \
    return fn(s, st, d, r, t, k, a, b, *v, buf);                                                  \
  }
#define ROW_32F_C3(fn)                                                                            \
  [](auto s, int st, auto d, RoiSize r, auto t, int k, int a, int b, auto v, int, uint8_t* buf) { \
    return fn(s, st, d, r, t, k, a, b, v, buf);                                                   \
  }

// Each family runs with one and with three channels. The family value picks the reference
// arithmetic and not the types: 16s and the low-precision family both use int16_t throughout and
// still round and overflow differently.
TEST(RowPipeline, FollowsEachFamilysArithmetic) {
  CheckRows<uint8_t, int16_t, int16_t>({Family::F8u16s, 1, rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R,
                                        ROW_C1(rukiFilterRowBorderPipeline_8u16s_C1R)});
  CheckRows<uint8_t, int16_t, int16_t>({Family::F8u16s, 3, rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R,
                                        ROW_C3(rukiFilterRowBorderPipeline_8u16s_C3R)});
  CheckRows<int16_t, int16_t, int16_t>(
      {Family::F16s, 1, rukiFilterRowBorderPipelineGetBufferSize_16s_C1R, ROW_C1(rukiFilterRowBorderPipeline_16s_C1R)});
  CheckRows<int16_t, int16_t, int16_t>(
      {Family::F16s, 3, rukiFilterRowBorderPipelineGetBufferSize_16s_C3R, ROW_C3(rukiFilterRowBorderPipeline_16s_C3R)});
  CheckRows<uint16_t, uint16_t, uint16_t>(
      {Family::F16u, 1, rukiFilterRowBorderPipelineGetBufferSize_16u_C1R, ROW_C1(rukiFilterRowBorderPipeline_16u_C1R)});
  CheckRows<uint16_t, uint16_t, uint16_t>(
      {Family::F16u, 3, rukiFilterRowBorderPipelineGetBufferSize_16u_C3R, ROW_C3(rukiFilterRowBorderPipeline_16u_C3R)});
  CheckRows<float, float, float>({Family::F32f, 1, rukiFilterRowBorderPipelineGetBufferSize_32f_C1R,
                                  ROW_32F_C1(rukiFilterRowBorderPipeline_32f_C1R)});
  CheckRows<float, float, float>({Family::F32f, 3, rukiFilterRowBorderPipelineGetBufferSize_32f_C3R,
                                  ROW_32F_C3(rukiFilterRowBorderPipeline_32f_C3R)});
  CheckRows<int16_t, int16_t, int16_t>({Family::Low, 1, rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R,
                                        ROW_C1(rukiFilterRowBorderPipeline_Low_16s_C1R)});
  CheckRows<int16_t, int16_t, int16_t>({Family::Low, 3, rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R,
                                        ROW_C3(rukiFilterRowBorderPipeline_Low_16s_C3R)});
}

// One column pipeline under test. It has no anchor and no border word, because the caller
// expresses both by the row pointers that it lists.
template <class Row, class Tap, class Dst>
struct ColumnCase {
  ColumnFamily family;
  int channels;
  Status(RUK_CALL* size)(RoiSize, int, int*);
  std::function<Status(const Row* const*, Dst*, int, RoiSize, const Tap*, int, int, uint8_t*)> call;
};

// Checks a column pipeline on 120 random cases. Two factors change what the stage sees: the taps
// are often small, and on odd trials the rows are small too.
template <class Row, class Tap, class Dst>
void CheckColumns(const ColumnCase<Row, Tap, Dst>& c) {
  Rng rng(300 + int(c.family) * 3 + c.channels);
  const int kSizes[] = {1, 2, 3, 4, 5, 6, 7, 9};
  const int kDivisors[] = {1, 2, 3, 25, 64, 4096, 7, -3, -1};
  for (int trial = 0; trial < 120; ++trial) {
    const int k = kSizes[trial % 8], divisor = kDivisors[rng.Int(0, 8)];
    const int w = rng.Int(1, 40), h = rng.Int(1, 4), ch = c.channels;
    std::vector<Tap> taps(static_cast<size_t>(k));
    const bool smallTaps = rng.Chance(0.7);
    for (Tap& t : taps) t = RandomValue<Tap>(rng, smallTaps);
    if (rng.Chance(0.3))
      for (int j = 0; j < k / 2; ++j) taps[size_t(k - 1 - j)] = taps[size_t(j)];
    // A few distinct rows, listed with repeats as a border would be.
    Image<Row> rows(w, 4, ch);
    rows.Randomize(rng, trial % 5 == 4);
    if (trial % 2 == 1)  // small values let the stage prove tighter bounds
      rows.Fill([&](int, int, int) { return RandomValue<Row>(rng, true); });
    std::vector<const Row*> list;
    // Output row y uses the entries y to y + k - 1, so h rows need h + k - 1 pointers; with h 4
    // and k 7 that is 10. Drawing them from four real rows repeats some of them.
    for (int i = 0; i < h + k - 1; ++i) list.push_back(rows.row(rng.Int(0, 3)));
    Image<Dst> expected(w, h, ch), actual(w, h, ch, rng.Int(0, 2) * int(sizeof(Dst)));
    std::vector<Row> column(static_cast<size_t>(k));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w * ch; ++x) {
        // The reference gathers one column of k values from the same pointer list that the
        // pipeline receives, with x counting single elements and not pixels.
        for (int j = 0; j < k; ++j) column[size_t(j)] = list[size_t(y + j)][x];
        expected.at(x / ch, y, x % ch) = ColumnOutput<Row, Tap, Dst>(c.family, taps, divisor, column);
      }
    int bytes = 0;
    ASSERT_EQ(c.size({w, h}, k, &bytes), StatusOk);
    Block buffer(size_t(bytes), size_t(rng.Int(0, 15)));
    ASSERT_EQ(c.call(list.data(), actual.data(), actual.step(), {w, h}, taps.data(), k, divisor, buffer.bytes()),
              StatusOk);
    ASSERT_TRUE(SameValues(actual, expected))
        << "family " << int(c.family) << " C" << ch << " k " << k << " divisor " << divisor << " trial " << trial;
  }
}

#define COLUMN_32F(fn) \
  [](auto s, auto d, int st, RoiSize r, auto t, int k, int, uint8_t* buf) { return fn(s, d, st, r, t, k, buf); }

// Integer column functions match the common signature and are stored directly; the float ones have
// no divisor and go through the macro.
TEST(ColumnPipeline, FollowsEachFamilysArithmetic) {
  CheckColumns<int16_t, int16_t, int8_t>(
      {ColumnFamily::C16s8s, 1, rukiFilterColumnPipelineGetBufferSize_16s8s_C1R, rukiFilterColumnPipeline_16s8s_C1R});
  CheckColumns<int16_t, int16_t, int8_t>(
      {ColumnFamily::C16s8s, 3, rukiFilterColumnPipelineGetBufferSize_16s8s_C3R, rukiFilterColumnPipeline_16s8s_C3R});
  CheckColumns<int16_t, int16_t, uint8_t>(
      {ColumnFamily::C16s8u, 1, rukiFilterColumnPipelineGetBufferSize_16s8u_C1R, rukiFilterColumnPipeline_16s8u_C1R});
  CheckColumns<int16_t, int16_t, uint8_t>(
      {ColumnFamily::C16s8u, 3, rukiFilterColumnPipelineGetBufferSize_16s8u_C3R, rukiFilterColumnPipeline_16s8u_C3R});
  CheckColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::C16s, 1, rukiFilterColumnPipelineGetBufferSize_16s_C1R, rukiFilterColumnPipeline_16s_C1R});
  CheckColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::C16s, 3, rukiFilterColumnPipelineGetBufferSize_16s_C3R, rukiFilterColumnPipeline_16s_C3R});
  CheckColumns<uint16_t, uint16_t, uint16_t>(
      {ColumnFamily::C16u, 1, rukiFilterColumnPipelineGetBufferSize_16u_C1R, rukiFilterColumnPipeline_16u_C1R});
  CheckColumns<uint16_t, uint16_t, uint16_t>(
      {ColumnFamily::C16u, 3, rukiFilterColumnPipelineGetBufferSize_16u_C3R, rukiFilterColumnPipeline_16u_C3R});
  CheckColumns<float, float, float>({ColumnFamily::C32f, 1, rukiFilterColumnPipelineGetBufferSize_32f_C1R,
                                     COLUMN_32F(rukiFilterColumnPipeline_32f_C1R)});
  CheckColumns<float, float, float>({ColumnFamily::C32f, 3, rukiFilterColumnPipelineGetBufferSize_32f_C3R,
                                     COLUMN_32F(rukiFilterColumnPipeline_32f_C3R)});
  CheckColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::Low, 1, rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R, rukiFilterColumnPipeline_Low_16s_C1R});
  CheckColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::Low, 3, rukiFilterColumnPipelineGetBufferSize_Low_16s_C3R, rukiFilterColumnPipeline_Low_16s_C3R});
}

// One row of `width` pixels through a stage with a replicated border, with a generous buffer.
template <class Src, class Tap, class Dst, class Call>
std::vector<Dst> OneRow(Call call, const std::vector<Src>& row, int channels, const std::vector<Tap>& taps, int anchor,
                        int divisor) {
  // The region is one row high, and its width is the number of elements divided by the channels.
  // The row's whole byte length serves as the step.
  std::vector<Dst> out(row.size());
  Dst* rows[1] = {out.data()};
  std::vector<uint8_t> buffer(512 * taps.size() + 512);
  // Border kind 1 repeats the edge pixels, so these zeros do not enter a sum. They are there
  // because the three-channel entries refuse a null value pointer.
  const Src value[3] = {};
  const Status status = call(row.data(), int(row.size() * sizeof(Src)), rows, RoiSize{int(row.size()) / channels, 1},
                             taps.data(), int(taps.size()), anchor, 1, value, divisor, buffer.data());
  EXPECT_EQ(status, StatusOk);
  return out;
}

TEST(RowPipeline, RoundingPointsOfTheFamilies) {
  // Double sums in the 32f family: three-channel rows of 3 taps add tap 0's product last.
  const float big = std::ldexp(1.0f, 100);
  // With one channel the products are added from left to right: 2^100 - 2^100 + 1 leaves 1.
  const auto f1 = OneRow<float, float, float>(ROW_32F_C1(rukiFilterRowBorderPipeline_32f_C1R), {big, -big, 1.0f}, 1,
                                              {1, 1, 1}, 0, 0);
  EXPECT_EQ(f1[0], 1.0f);
  // Starting with the later taps, -2^100 + 1 is still -2^100 in double, and adding tap 0's product
  // of 2^100 gives 0. The same numbers gave 1 with one channel.
  const auto f3 = OneRow<float, float, float>(ROW_32F_C3(rukiFilterRowBorderPipeline_32f_C3R),
                                              {big, big, big, -big, -big, -big, 1, 1, 1}, 3, {1, 1, 1}, 0, 0);
  EXPECT_EQ(f3[0], 0.0f);
  // 1 + 2^-30 needs more bits than a float has, so a float sum would end at 0. The surviving 2^-30
  // shows that the sum is held in double.
  const auto tiny = OneRow<float, float, float>(ROW_32F_C1(rukiFilterRowBorderPipeline_32f_C1R),
                                                {1.0f, std::ldexp(1.0f, -30), -1.0f}, 1, {1, 1, 1}, 0, 0);
  EXPECT_EQ(tiny[0], std::ldexp(1.0f, -30));
  // Sums of other sizes than 3 and 5 start from +0.0: a row of -0.0 gives +0.0 there, -0.0 with 3 taps.
  const std::vector<float> negativeZeros(12, -0.0f);
  const auto z3 =
      OneRow<float, float, float>(ROW_32F_C1(rukiFilterRowBorderPipeline_32f_C1R), negativeZeros, 1, {1, 2, 1}, 1, 0);
  const auto z4 = OneRow<float, float, float>(ROW_32F_C1(rukiFilterRowBorderPipeline_32f_C1R), negativeZeros, 1,
                                              {1, 2, 2, 1}, 1, 0);
  for (int x = 0; x < 12; ++x) {
    EXPECT_TRUE(std::signbit(z3[size_t(x)])) << x;
    EXPECT_FALSE(std::signbit(z4[size_t(x)])) << x;
  }
  // 16s: the one-channel kernel of other sizes rounds each product of a prescaled tap; three channels do not.
  const std::vector<int16_t> taps4 = {32767, -32767, 0, 0};
  // 32767 * 32767 is 1073676289, and the nearest float is 1073676288. Taking the exact second
  // product from the rounded first leaves the expected -1.
  const auto s1 = OneRow<int16_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_16s_C1R), {32767, 32767, 0, 0},
                                                    1, taps4, 0, 1);
  EXPECT_EQ(s1[0], -1);
  // Three channels add the two products exactly, so they cancel to 0.
  const auto s3 =
      OneRow<int16_t, int16_t, int16_t>(ROW_C3(rukiFilterRowBorderPipeline_16s_C3R),
                                        {32767, 32767, 32767, 32767, 32767, 32767, 0, 0, 0, 0, 0, 0}, 3, taps4, 0, 1);
  EXPECT_EQ(s3[0], 0);
  // The sum is rounded to float before the reciprocal: 2^25 - 1 becomes 2^25.
  const auto round = OneRow<int16_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_16s_C1R), {1024, 1023, 0}, 1,
                                                       {32767, 1, 0}, 0, 2048);
  EXPECT_EQ(round[0], 16384);
  // The reciprocal of 25 lies below 1/25: a sum of exactly 25 gives 0.
  const auto r25 = OneRow<uint8_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_8u16s_C1R), {1, 1, 1}, 1,
                                                     {5, 10, 10}, 1, 25);
  EXPECT_EQ(r25[1], 0);
  // The largest divisors round to 2^31 and 2^24 as floats: a reciprocal of 2^-31, or exactly 2^-24.
  const auto huge = OneRow<uint8_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_8u16s_C1R),
                                                      std::vector<uint8_t>(20, 255), 1, {1, 2, 1}, 1, 2147483647);
  EXPECT_EQ(huge[10], 0);
  const auto wide =
      OneRow<int16_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_16s_C1R), std::vector<int16_t>(20, -32768),
                                        1, {-512, -512, -512}, 1, 16777217);
  EXPECT_EQ(wide[10], 3);  // 3 * 2^24 / 2^24
  // Sums near 2^31 saturate, whichever path forms them.
  for (const std::vector<int16_t>& taps : {std::vector<int16_t>{32767, 32767, 1}, std::vector<int16_t>{32767, 32767, 2},
                                           std::vector<int16_t>{-32768, -32768, -32768}})
    for (int16_t level : {int16_t(32767), int16_t(-32768)}) {
      // The sums lie on both sides of the 32-bit limit: 65535 * 32767 is still below 2^31, 65536 *
      // -32768 is exactly -2^31, and -98304 * -32768 is well beyond it. All of them must end at
      // the limit of int16_t on the proper side.
      const auto out = OneRow<int16_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_16s_C1R),
                                                         std::vector<int16_t>(24, level), 1, taps, 1, 1);
      // The taps of one list share a sign, so the first tap and the level decide the sign of the
      // sum.
      const bool positive = (level > 0) == (taps[0] > 0);
      for (int x = 0; x < 24; ++x) ASSERT_EQ(out[size_t(x)], positive ? 32767 : -32768) << taps[2] << " " << level;
    }
  // More than 257 large taps: the exact sum still saturates.
  const std::vector<int16_t> many(300, 32767);
  // 300 taps of 32767 over white pixels of 255 add up to 2506675500, more than an int can hold.
  // Wrapping would turn the result negative and saturate it to the wrong end.
  const auto white = OneRow<uint8_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_8u16s_C1R),
                                                       std::vector<uint8_t>(7, 255), 1, many, 150, 1);
  EXPECT_EQ(white[3], 32767);
  const auto white3 = OneRow<uint8_t, int16_t, int16_t>(ROW_C3(rukiFilterRowBorderPipeline_8u16s_C3R),
                                                        std::vector<uint8_t>(21, 255), 3, many, 150, 1);
  EXPECT_EQ(white3[4], 32767);
  // 16u of other sizes: a running float sum loses 4 of 1024 * 65535.
  const auto u = OneRow<uint16_t, uint16_t, uint16_t>(
      ROW_C1(rukiFilterRowBorderPipeline_16u_C1R), std::vector<uint16_t>(6, 65535), 1, {271, 343, 219, 191}, 1, 1024);
  EXPECT_EQ(u[2], 65534);
  // The sum is 2500 and the true quotient 100. The scaled value comes out just below that, and the
  // cut toward zero makes it 99.
  const auto u5 = OneRow<uint16_t, uint16_t, uint16_t>(ROW_C1(rukiFilterRowBorderPipeline_16u_C1R),
                                                       std::vector<uint16_t>(6, 100), 1, {5, 5, 5, 5, 5}, 2, 25);
  EXPECT_EQ(u5[0], 99);
  // Low precision: size 5 with one channel scales in float, the others by the multiplier 16384 / 5 = 3276.
  const std::vector<int16_t> ones5 = {1, 1, 1, 1, 1};
  // The float path gives 5 / 5 = 1. On the integer path below, 5 * 3276 = 16380 stays under 16384,
  // and dropping 14 bits leaves 0.
  const auto l1 = OneRow<int16_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_Low_16s_C1R),
                                                    std::vector<int16_t>(6, 1), 1, ones5, 2, 5);
  EXPECT_EQ(l1[2], 1);
  const auto l3 = OneRow<int16_t, int16_t, int16_t>(ROW_C3(rukiFilterRowBorderPipeline_Low_16s_C3R),
                                                    std::vector<int16_t>(18, 1), 3, ones5, 2, 5);
  EXPECT_EQ(l3[2], 0);
  // The sum of three values of 20000 is 60000, which keeps its low 16 bits and becomes -5536. The
  // other 16-bit families saturate here.
  const auto wrap = OneRow<int16_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_Low_16s_C1R),
                                                      std::vector<int16_t>(4, 20000), 1, {1, 1, 1}, 1, 1);
  EXPECT_EQ(wrap[1], -5536);
  // Outputs 0 to 2 have the sums 0 - 5, 0 - 3 and 5 - 3. Halved they are -2.5, -1.5 and 1, and the
  // low-precision family rounds down, to -3, -2 and 1, where cutting toward zero would give -2, -1
  // and 1.
  const auto floor = OneRow<int16_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_Low_16s_C1R), {0, 5, 3}, 1,
                                                       {1, 0, -1}, 1, 2);
  EXPECT_EQ(floor[0], -3);
  EXPECT_EQ(floor[1], -2);
  EXPECT_EQ(floor[2], 1);
}

// The 8u16s sums are exact at every kernel size: past 257 taps of the largest magnitude a sum leaves the 32-bit
// range, and it saturates or scales as any other sum does rather than wrapping around.
TEST(RowPipeline, EightBitSumsStayExactPastTheThirtyTwoBitRange) {
  // The step from 257 to 258 taps is the one that crosses 2^31: 257 * 32768 * 255 is 2147450880,
  // 258 * 32768 * 255 is 2155806720. Divided by 2^17 the latter gives 16447.5, so the expected
  // value is -16447; a wrapped sum would have the wrong sign.
  const struct {
    int k;
    int16_t tap;
    int divisor;
    int16_t expected;
  } cases[] = {
      {257, -32768, 1, -32768}, {257, -32768, 7, -32768}, {257, -32768, 1 << 17, -16383},
      {258, -32768, 1, -32768}, {258, -32768, 7, -32768}, {258, -32768, 1 << 17, -16447},
      {257, 32767, 1, 32767},   {257, 32767, 7, 32767},   {257, 32767, 1 << 17, 16383},
      {258, 32767, 1, 32767},   {258, 32767, 7, 32767},   {258, 32767, 1 << 17, 16446},
  };
  for (const auto& c : cases)
    for (int ch : {1, 3})
      for (int w : {3, 300}) {
        const std::vector<int16_t> taps(size_t(c.k), c.tap);
        const std::vector<uint8_t> white(size_t(w) * ch, 255);
        const auto out = ch == 1 ? OneRow<uint8_t, int16_t, int16_t>(ROW_C1(rukiFilterRowBorderPipeline_8u16s_C1R),
                                                                     white, 1, taps, c.k / 2, c.divisor)
                                 : OneRow<uint8_t, int16_t, int16_t>(ROW_C3(rukiFilterRowBorderPipeline_8u16s_C3R),
                                                                     white, 3, taps, c.k / 2, c.divisor);
        for (size_t e = 0; e < out.size(); ++e)
          ASSERT_EQ(out[e], c.expected) << "k " << c.k << " taps " << c.tap << " divisor " << c.divisor << " C" << ch
                                        << " width " << w << " at " << e;
      }
}

// With 3 and 5 taps a float sum starts from its first product, so a window whose products are all -0.0 gives
// -0.0: a zero tap keeps its sign in the vector lanes of wide rows as in the plain sums of narrow ones.
TEST(FloatPipelines, KeepTheSignOfAZeroTap) {
  // Comparing with 0 accepts zeros of both signs, so the sign bit has to be asked for as well.
  const auto negativeZero = [](float v) { return v == 0 && std::signbit(v); };
  for (int ch : {1, 3})
    for (const std::vector<float>& taps : {std::vector<float>{1, -0.0f, 1}, std::vector<float>{1, 1, -0.0f, 1, 1}}) {
      // The two widths leave room for vector lanes at both kernel sizes; k elements follow the row
      // so that border kind 6 can read to its right.
      const int k = int(taps.size()), w = k == 3 ? 10 : 16;
      // A row of -0.0 read from memory on both sides, with 1.0 under the zero tap of output 0 (anchor 0).
      std::vector<float> source(size_t(w + k) * ch, -0.0f), out(size_t(w) * ch, 1.0f);
      // Output 0 multiplies this 1.0 by the tap -0.0 and gets -0.0, as do all its other products.
      // A stage that treated the tap as a plain zero would add +0.0 and turn the whole sum into
      // +0.0.
      for (int c = 0; c < ch; ++c) source[size_t((k / 2) * ch + c)] = 1.0f;
      float* rows[1] = {out.data()};
      int bytes = 0;
      // The buffer is sized once by the three-channel row function and then shared by the row and
      // column calls for both channel counts.
      ASSERT_EQ(rukiFilterRowBorderPipelineGetBufferSize_32f_C3R({w, 1}, k, &bytes), StatusOk);
      std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
      const float value[3] = {};
      const int step = int(source.size() * sizeof(float));
      ASSERT_EQ(ch == 1 ? rukiFilterRowBorderPipeline_32f_C1R(source.data(), step, rows, {w, 1}, taps.data(), k, 0, 6,
                                                              0.0f, buffer.data())
                        : rukiFilterRowBorderPipeline_32f_C3R(source.data(), step, rows, {w, 1}, taps.data(), k, 0, 6,
                                                              value, buffer.data()),
                StatusOk);
      // The check stops at output 0, because further along the row the 1.0 moves under a tap of 1.
      for (int c = 0; c < ch; ++c) EXPECT_TRUE(negativeZero(out[size_t(c)])) << "row C" << ch << " k " << k;
      // Columns: rows of -0.0 with a row of 1.0 under the zero tap of output row 0, one and four rows at a time.
      const std::vector<float> zeros(size_t(w) * ch, -0.0f), ones(size_t(w) * ch, 1.0f);
      for (int h : {1, 4}) {
        std::vector<const float*> list(size_t(h + k - 1), zeros.data());
        // Entry k / 2 lies under the zero tap for output row 0. For the rows after it the ones
        // meet other taps, so the check below covers the first w * ch elements alone.
        list[size_t(k / 2)] = ones.data();
        std::vector<float> dst(size_t(w) * ch * size_t(h), 1.0f);
        const int dstStep = w * ch * int(sizeof(float));
        ASSERT_EQ(ch == 1 ? rukiFilterColumnPipeline_32f_C1R(list.data(), dst.data(), dstStep, {w, h}, taps.data(), k,
                                                             buffer.data())
                          : rukiFilterColumnPipeline_32f_C3R(list.data(), dst.data(), dstStep, {w, h}, taps.data(), k,
                                                             buffer.data()),
                  StatusOk);
        for (int e = 0; e < w * ch; ++e)
          ASSERT_TRUE(negativeZero(dst[size_t(e)])) << "column C" << ch << " k " << k << " height " << h << " at " << e;
      }
    }
}

// Each case carries a name for the failure message, and several have two errors to settle the
// order: a null row is reported before a bad kernel size, and a zero divisor before a bad border.
TEST(RowPipeline, ReportsTheFirstBadArgument) {
  int16_t src[8] = {}, row[8], taps[3] = {1, 2, 1};
  // The second pointer is null on purpose. It is harmless for one-row regions and must be noticed
  // as soon as the height is 2.
  int16_t* rows[2] = {row, nullptr};
  uint8_t buffer[512];
  const int16_t value3[3] = {};
  const struct {
    const char* what;
    int16_t* const* rows;
    RoiSize size;
    int k, anchor, step, divisor, border;
    Status expected;
  } cases[] = {
      {"null rows", nullptr, {4, 1}, 3, 1, 16, 1, 0, StatusNullPointer},
      {"size", rows, {4, 0}, 3, 1, 16, 1, 0, StatusBadSize},
      {"null row before kernel size", rows, {4, 2}, 0, 1, 16, 1, 0, StatusNullPointer},
      {"kernel size", rows, {4, 1}, 0, 0, 16, 1, 0, StatusBadSize},
      {"anchor", rows, {4, 1}, 3, 3, 16, 1, 0, StatusBadAnchor},
      {"negative anchor", rows, {4, 1}, 3, -1, 16, 1, 0, StatusBadAnchor},
      {"last anchor", rows, {4, 1}, 3, 2, 8, 1, 1, StatusOk},
      {"step", rows, {4, 1}, 3, 1, 7, 1, 0, StatusBadStep},
      {"odd step", rows, {4, 1}, 3, 1, 9, 1, 0, StatusStepNotMultiple},
      {"divisor before border", rows, {4, 1}, 3, 1, 8, 0, 2, StatusBadArgument},
      {"border kind", rows, {4, 1}, 3, 1, 8, 1, 3, StatusBadBorder},
      {"bits above the flags", rows, {4, 1}, 3, 1, 8, 1, 0x106, StatusBadBorder},
      {"minus one", rows, {4, 1}, 3, 1, 8, 1, -1, StatusBadBorder},
      {"flags", rows, {4, 1}, 3, 1, 8, -1, 0xF1, StatusOk},
  };
  // The output row is refilled before each case, and its first element shows whether a refused
  // call wrote to it.
  for (const auto& c : cases) {
    std::fill(std::begin(row), std::end(row), int16_t(0x7A7A));
    // The source starts two elements into the array, so that the case with all side flags can read
    // a real neighbour on either side.
    EXPECT_EQ(rukiFilterRowBorderPipeline_16s_C1R(src + 2, c.step, const_cast<int16_t**>(c.rows), c.size, taps, c.k,
                                                  c.anchor, c.border, 0, c.divisor, buffer),
              c.expected)
        << c.what;
    if (c.expected != StatusOk) {
      EXPECT_EQ(row[0], 0x7A7A) << c.what;
    }
  }
  // The three-channel entry wants a border value even though kind 1 does not use one, and the call
  // after it shows that the work buffer is required too.
  EXPECT_EQ(rukiFilterRowBorderPipeline_16s_C3R(src, 6, rows, {1, 1}, taps, 3, 1, 1, nullptr, 1, buffer),
            StatusNullPointer);
  EXPECT_EQ(rukiFilterRowBorderPipeline_16s_C3R(src, 6, rows, {1, 1}, taps, 3, 1, 1, value3, 1, nullptr),
            StatusNullPointer);
  uint16_t usrc[4] = {}, urow[4], utaps[3] = {1, 2, 1};
  uint16_t* urows[1] = {urow};
  // A divisor of -1 is an error for 16u, while the table above accepts it for 16s.
  EXPECT_EQ(rukiFilterRowBorderPipeline_16u_C1R(usrc, 8, urows, {4, 1}, utaps, 3, 1, 1, 0, -1, buffer),
            StatusBadArgument);
  // The one-channel 8u16s stage tests its divisor after the border; the three-channel export before it.
  uint8_t bsrc[12] = {};
  EXPECT_EQ(rukiFilterRowBorderPipeline_8u16s_C1R(bsrc, 5, rows, {1, 1}, taps, 3, 1, 2, 0, 0, buffer), StatusBadBorder);
  EXPECT_EQ(rukiFilterRowBorderPipeline_8u16s_C3R(bsrc, 5, rows, {1, 1}, taps, 3, 1, 2, bsrc, 0, buffer),
            StatusBadArgument);
  EXPECT_EQ(rukiFilterRowBorderPipeline_8u16s_C1R(bsrc, 5, rows, {1, 1}, taps, 3, 1, 1, 0, 0, buffer),
            StatusBadArgument);
  // For bytes any step that covers the row will do, so the odd step of 3 is valid here.
  EXPECT_EQ(rukiFilterRowBorderPipeline_8u16s_C1R(bsrc, 3, rows, {3, 1}, taps, 3, 1, 1, 0, 1, buffer), StatusOk);
}

// One argument at a time is made wrong, or two where the order matters: a step of 7 is reported
// although the buffer is null as well.
TEST(ColumnPipeline, ReportsTheFirstBadArgument) {
  int16_t a[4] = {}, taps[5] = {1, 1, 1, 1, 1}, dst[8];
  // Five pointers are valid and the sixth is null. One output row with 5 taps stops short of the
  // null; two rows need 5 + 2 - 1 = 6 pointers and reach it.
  const int16_t* rows[6] = {a, a, a, a, a, nullptr};
  uint8_t buffer[256];
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(nullptr, dst, 8, {4, 1}, taps, 5, 1, buffer), StatusNullPointer);
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 8, {4, 0}, taps, 5, 1, buffer), StatusBadSize);
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 8, {4, 1}, taps, 5, 1, buffer), StatusOk);  // reads 0 .. 4
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 8, {4, 2}, taps, 5, 1, buffer), StatusNullPointer);
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 8, {4, 1}, taps, 0, 1, buffer), StatusBadSize);
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 7, {4, 1}, taps, 5, 1, nullptr), StatusBadStep);
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 9, {4, 1}, taps, 5, 1, buffer), StatusStepNotMultiple);
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 8, {4, 1}, taps, 5, 1, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, dst, 8, {4, 1}, taps, 5, 0, buffer), StatusBadArgument);
  uint8_t bytes[8];
  // A negative divisor is accepted by the signed stage, and rows of zeros still give 0. The step
  // of 5 is fine for byte output.
  EXPECT_EQ(rukiFilterColumnPipeline_16s8u_C1R(rows, bytes, 5, {4, 1}, taps, 5, -1, buffer), StatusOk);
  EXPECT_EQ(bytes[0], 0);
}

// The columns add up to 299 and -299. Divided by 3 they are 99.67 and -99.67, and both lose their
// fraction toward zero, so the results mirror each other.
TEST(ColumnPipeline, SaturatesAndTruncatesTowardZero) {
  int16_t r[3][2] = {{100, -100}, {100, -100}, {99, -99}};
  const int16_t* rows[3] = {r[0], r[1], r[2]};
  const int16_t taps[3] = {1, 1, 1};
  uint8_t buffer[128];
  int16_t out[2];
  ASSERT_EQ(rukiFilterColumnPipeline_16s_C1R(rows, out, 4, {2, 1}, taps, 3, 3, buffer), StatusOk);
  EXPECT_EQ(out[0], 99);
  EXPECT_EQ(out[1], -99);
  int16_t flat[3] = {20000, 20000, 20000};
  const int16_t* three[3] = {flat, flat, flat};
  // The same rows go through both 16-bit families: 60000 saturates to 32767 in one and wraps to
  // -5536 in the other.
  ASSERT_EQ(rukiFilterColumnPipeline_16s_C1R(three, out, 4, {1, 1}, taps, 3, 1, buffer), StatusOk);
  EXPECT_EQ(out[0], 32767);
  ASSERT_EQ(rukiFilterColumnPipeline_Low_16s_C1R(three, out, 4, {1, 1}, taps, 3, 1, buffer), StatusOk);
  EXPECT_EQ(out[0], -5536);
  float quarter[1] = {1.0f};
  const float* frows[3] = {quarter, quarter, quarter};
  const float ftaps[3] = {0.25f, 0.5f, 0.25f};
  float fout[1];
  ASSERT_EQ(rukiFilterColumnPipeline_32f_C1R(frows, fout, 4, {1, 1}, ftaps, 3, buffer), StatusOk);
  EXPECT_EQ(fout[0], 1.0f);
}

// Exact byte counts for chosen kernel sizes, with regions from 1 x 1 to 9000 x 9000. The 32f
// column stage is content with 32 bytes even for 7000 taps.
TEST(PipelineSizes, DependOnTheKernelSizeOnly) {
  int bytes = 0;
  ASSERT_EQ(rukiFilterRowBorderPipelineGetBufferSize_16s_C1R({1, 1}, 3, &bytes), StatusOk);
  EXPECT_EQ(bytes, 256);
  ASSERT_EQ(rukiFilterRowBorderPipelineGetBufferSize_32f_C3R({9000, 9000}, 5, &bytes), StatusOk);
  EXPECT_EQ(bytes, 1024);
  ASSERT_EQ(rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R({4, 4}, 3, &bytes), StatusOk);
  EXPECT_EQ(bytes, 720);
  ASSERT_EQ(rukiFilterColumnPipelineGetBufferSize_16s8u_C3R({4, 4}, 7, &bytes), StatusOk);
  EXPECT_EQ(bytes, 92);
  ASSERT_EQ(rukiFilterColumnPipelineGetBufferSize_32f_C1R({4, 4}, 7000, &bytes), StatusOk);
  EXPECT_EQ(bytes, 32);
  ASSERT_EQ(rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R({4, 4}, 7, &bytes), StatusOk);
  EXPECT_EQ(bytes, 64);
  EXPECT_EQ(rukiFilterRowBorderPipelineGetBufferSize_16s_C1R({0, 1}, 3, &bytes), StatusBadSize);
  EXPECT_EQ(rukiFilterRowBorderPipelineGetBufferSize_16s_C1R({1, 1}, 0, &bytes), StatusBadSize);
  // The null output pointer is reported ahead of the empty region and the empty kernel.
  EXPECT_EQ(rukiFilterRowBorderPipelineGetBufferSize_16s_C1R({0, 0}, 0, nullptr), StatusNullPointer);
  // An overflowing size must not be written, which the -1 left in place shows.
  bytes = -1;
  EXPECT_EQ(rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R({1, 1}, 20000000, &bytes), StatusSizeOverflow);
  EXPECT_EQ(bytes, -1);
}

// Order 0 gives a row of Pascal's triangle, and each further order replaces one smoothing step by
// a difference. For 7 taps and order 1, the row 1 5 10 10 5 1 has the neighbour differences -1 -4
// -5 0 5 4 1. A negative sign flips all taps, and a sign of 0 acts like a positive one.
TEST(SobelKernel, BinomialsAndDifferences) {
  const struct {
    int k, order, sign;
    std::vector<int> expected;
  } cases[] = {
      {1, 0, 1, {1}},
      {1, 0, -1, {-1}},
      {3, 0, 0, {1, 2, 1}},
      {3, 1, 1, {-1, 0, 1}},
      {3, 2, 1, {1, -2, 1}},
      {3, 1, -1, {1, 0, -1}},
      {5, 3, 1, {-1, 2, 0, -2, 1}},
      {5, 4, 1, {1, -4, 6, -4, 1}},
      {7, 1, 1, {-1, -4, -5, 0, 5, 4, 1}},
      {19,
       0,
       1,
       {1, 18, 153, 816, 3060, 8568, 18564, 31824, 43758 - 65536, 48620 - 65536, 43758 - 65536, 31824, 18564, 8568,
        3060, 816, 153, 18, 1}},
  };
  for (const auto& c : cases) {
    std::vector<int16_t> s(c.expected.size());
    std::vector<float> f(c.expected.size());
    ASSERT_EQ(rukiGenSobelKernel_16s(s.data(), c.k, c.order, c.sign), StatusOk);
    ASSERT_EQ(rukiGenSobelKernel_32f(f.data(), c.k, c.order, c.sign), StatusOk);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(s[i], c.expected[i]) << c.k << " " << c.order << " " << i;
      // At 19 taps the expected list holds values wrapped to 16 bits, such as 48620 - 65536 =
      // -16916, so the float kernel is compared for the smaller sizes alone.
      if (c.k < 19) {
        EXPECT_EQ(f[i], float(c.expected[i])) << c.k << " " << c.order << " " << i;
      }
    }
  }
  float f[3];
  ASSERT_EQ(rukiGenSobelKernel_32f(f, 3, 1, -1), StatusOk);
  // Flipping the sign of the middle 0 of a float kernel gives -0.0, and the generator has to keep
  // that sign.
  EXPECT_TRUE(std::signbit(f[1]));
  int16_t s[4];
  // The order must lie between 0 and k - 1 and the size must be odd and positive; each pair breaks
  // one of these rules.
  for (auto [k, order] : {std::pair{3, 3}, {3, -1}, {4, 1}, {0, 0}})
    EXPECT_EQ(rukiGenSobelKernel_16s(s, k, order, 1), StatusBadSize) << k << " " << order;
  EXPECT_EQ(rukiGenSobelKernel_16s(nullptr, 0, 0, 1), StatusNullPointer);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The vector paths against the plain sums: every width up to three vector lengths plus one, each kernel size
// that the stages unroll and the first sizes past their tables, tap sums at and beside each bound that picks a
// narrower path, whole frames in the long sweep, and every call twice with different garbage in its buffer.

// `k` taps whose magnitudes add up to `total` (0 when they cannot), alternate signs when `mixed`, and the same
// left and right where the spread allows it, so that the symmetric paths are met too.
template <class Tap>
std::vector<Tap> TapsSumming(int k, int64_t total, bool mixed) {
  // Magnitudes stop at the largest positive value, so -32768 is left out for 16-bit signed taps. A
  // total below k is refused too, since the first share would leave taps of 0.
  const int64_t most = int64_t(std::numeric_limits<Tap>::max());
  if (total > most * k || total < k) return {};
  // Every tap gets the whole part of the average, and the loop hands out the rest, which is
  // smaller than k. With total 129 and k 5 the start is 25 each with 4 left over, and the result
  // is 26 26 25 26 26.
  std::vector<int64_t> t(size_t(k), total / k);
  int64_t rest = total - (total / k) * k;
  for (int j = 0; rest > 0; j = (j + 1) % k) {  // spread from both ends inwards, a pair at a time
    const int other = k - 1 - j;
    // Raising a tap together with its mirror image keeps the kernel symmetric. When one unit is
    // left over it goes to a single tap: 128 over 5 taps gives 26 26 25 25 26, which is not
    // symmetric.
    if (j != other && rest >= 2 && t[size_t(j)] < most && t[size_t(other)] < most) {
      ++t[size_t(j)], ++t[size_t(other)], rest -= 2;
    } else if (t[size_t(j)] < most) {
      ++t[size_t(j)], --rest;
    }
  }
  std::vector<Tap> taps;
  // Changing the sign of every second tap leaves the sum of the magnitudes alone. With an odd k a
  // tap and its mirror image have positions of the same parity, so a symmetric kernel remains
  // symmetric.
  for (int j = 0; j < k; ++j) taps.push_back(Tap(mixed && j % 2 == 1 ? -t[size_t(j)] : t[size_t(j)]));
  return taps;
}

// Selects how FillRows fills a picture; the sweeps step through the three kinds from trial to
// trial.
enum class Data { Random, Photo, Extreme };

// Values of T in [-bound, bound] (the type's range when bound is 0; from 0 when positive): seeded, photo-like, or only
// the extremes (for floats also NaN, both zeros, infinities and subnormals).
template <class T>
void FillRows(Image<T>& image, Rng& rng, Data data, double bound = 0, bool positive = false) {
  using L = std::numeric_limits<T>;
  // A bound of 32768 on int16_t gives the range -32768 to 32767, because both ends are also cut to
  // what the type can hold. Floats without a bound use -1000 to 1000.
  const double lo = positive                      ? 0.0
                    : bound > 0                   ? std::max(double(L::lowest()), -bound)
                    : std::is_floating_point_v<T> ? -1000
                                                  : L::lowest();
  const double hi = bound > 0 ? std::min(double(L::max()), bound) : std::is_floating_point_v<T> ? 1000 : L::max();
  if (data == Data::Photo) return image.PhotoLike(rng, lo, hi);
  // Unbounded random data goes through Randomize; the rest of the function handles random data
  // within a bound, and extremes.
  if (data == Data::Random && bound == 0) return image.Randomize(rng, true);
  image.Fill([&](int, int, int) -> T {
    if constexpr (std::is_floating_point_v<T>) {
      if (data == Data::Random) return T(rng.Real(lo, hi));
      // Infinities of both signs next to NaN and the largest finite values make sums whose result
      // depends on how the products are formed and added, so a vector path that deviates is likely
      // to show.
      const T options[] = {L::infinity(), -L::infinity(),  L::quiet_NaN(),   T(-0.0),  T(0.0), L::max(),
                           L::lowest(),   L::denorm_min(), -L::denorm_min(), L::min(), T(1),   T(-1)};
      return options[rng.Int(0, 11)];
    } else {
      if (data == Data::Random) return T(rng.Int(int(lo), int(hi)));
      // Integers take the lower end, the upper end, 0 or something between with equal chance,
      // which brings long runs of the largest products close to the limits of the lanes.
      const int choice = rng.Int(0, 3);
      return T(choice == 0 ? lo : choice == 1 ? hi : choice == 2 ? 0 : rng.Int(int(lo), int(hi)));
    }
  });
}

// The widths of a sweep for kernel size k: every width to three vector lengths plus one, the width where the
// bordered row no longer fits the work buffer's block (k) and one either side, and whole frames in the long sweep.
std::vector<int> SweepWidths(int k, int channels) {
  std::vector<int> widths = rukt::EveryWidthUpTo(8);
  // The offsets of 8 and 16 elements are turned into pixels: for three channels they are 2 and 5
  // pixels past k.
  for (int w : rukt::AroundCuts({k, 8 / channels + k, 16 / channels + k}, 1 << 20)) widths.push_back(w);
  // Sorting comes first because `unique` drops equal neighbours only, and the widths around the
  // cuts can repeat ones from the full list.
  std::sort(widths.begin(), widths.end());
  widths.erase(std::unique(widths.begin(), widths.end()), widths.end());
  return widths;
}

// Float taps of a sweep: random ones, or random ones among zeros of both signs, or the extremes too.
enum class FloatTaps { Random, SignedZeros, Extremes };

// Float taps of kind `kind`; symmetric ones when `symmetric`.
std::vector<float> FloatTapsOf(Rng& rng, int k, FloatTaps kind, bool symmetric) {
  using L = std::numeric_limits<float>;
  const float extremes[] = {-0.0f, 0.0f, L::infinity(), -L::infinity(), L::quiet_NaN(), L::max(), L::denorm_min(), -1};
  std::vector<float> taps;
  for (int j = 0; j < k; ++j) {
    float t = float(rng.Real(-2, 2));
    // About three quarters of the taps become zeros, four in five of them negative; the rest keep
    // their random value, so that zero and ordinary taps stand side by side.
    if (kind == FloatTaps::SignedZeros && !rng.Chance(0.25)) t = rng.Chance(0.8) ? -0.0f : 0.0f;
    // Half of the taps come from the list above. It holds -1 as well as the special values, and
    // the other half stay ordinary.
    if (kind == FloatTaps::Extremes && rng.Chance(0.5)) t = extremes[rng.Int(0, 7)];
    taps.push_back(t);
  }
  // The left half is copied over the right one; the middle tap of an odd kernel is its own mirror
  // image and stays.
  if (symmetric)
    for (int j = 0; j < k / 2; ++j) taps[size_t(k - 1 - j)] = taps[size_t(j)];
  return taps;
}

// One set of taps for a sweep. Integer taps use `total` and `mixed`, while float taps ignore the
// total, take their kind from `floats` and read `mixed` as a wish for symmetry.
struct TapBound {
  int64_t total;  // the sum of the taps' magnitudes; 0 for random taps over the tap type's range
  bool mixed;     // alternate signs; symmetric float taps
  FloatTaps floats = FloatTaps::Random;
};

// Runs one case twice and returns an assertion result instead of asserting itself, so the caller
// can add the kernel, border and size to the message.
template <class Src, class Tap, class Dst>
::testing::AssertionResult RowsMatch(const RowCase<Src, Tap, Dst>& c, Rng& rng, const std::vector<Tap>& taps,
                                     int anchor, int divisor, int border, int w, int h, Data data) {
  const int k = int(taps.size()), ch = c.channels;
  // Padding is a whole number of elements, because steps that split an element are refused. Bytes
  // get one more, so that their steps take odd values too.
  const int pad = int(sizeof(Src)) * rng.Int(0, 3) + (sizeof(Src) == 1 ? 1 : 0);  // odd steps where allowed
  Image<Src> whole(w + 2 * k, h, ch, pad, sizeof(Src) * size_t(rng.Int(0, 7)));
  FillRows(whole, rng, data);
  const Src* src = &whole.at(k, 0);
  Src value[3];
  // Drawing the border value from the picture gives it the same character as the data, for
  // instance NaN or an infinity among extreme floats.
  for (Src& v : value) v = whole.at(rng.Int(0, w + 2 * k - 1), 0, 0);
  const int kind = border & 15, left = (kind == 6 || (border & 64)) ? 6 : kind;
  const int right = (kind == 6 || (border & 128)) ? 6 : kind;
  // The first output has padded rows and the second has none, so the two runs also differ in where
  // the rows lie.
  Image<Dst> expected(w, h, ch), first(w, h, ch, 2 * int(sizeof(Dst))), second(w, h, ch);
  std::vector<Src> window(static_cast<size_t>(k));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int cc = 0; cc < ch; ++cc) {
        for (int j = 0; j < k; ++j) {
          const int i = x - anchor + j;
          const int rule = i < 0 ? left : i >= w ? right : 6;
          // The same rules as in CheckRows: the constant, the repeated edge, or the pixel that
          // really lies there, with k spare pixels on either side.
          window[size_t(j)] = rule == 0 ? value[cc] : whole.at(k + (rule == 6 ? i : std::clamp(i, 0, w - 1)), y, cc);
        }
        expected.at(x, y, cc) = RowOutput<Src, Tap, Dst>(c.family, ch, taps, divisor, window);
      }
  int bytes = 0;
  if (c.size({w, h}, k, &bytes) != StatusOk) return ::testing::AssertionFailure() << "size refused";
  Block buffer(size_t(bytes), size_t(rng.Int(0, 31)));
  for (int run = 0; run < 2; ++run) {
    Image<Dst>& actual = run == 0 ? first : second;
    // New garbage goes in before each call, so a result that depended on old buffer contents would
    // have to survive two different fillings.
    rukt::FillGarbage(buffer.data(), buffer.size(), run + 1);
    std::vector<Dst*> rows;
    for (int y = 0; y < h; ++y) rows.push_back(actual.row(y));
    const Status status = c.call(src, whole.step(), rows.data(), {w, h}, taps.data(), k, anchor, border,
                                 ch == 1 ? &value[0] : value, divisor, buffer.bytes());
    if (status != StatusOk) return ::testing::AssertionFailure() << "status " << status;
    if (auto same = SameValues(actual, expected); !same) return same << " in run " << run;
  }
  return ::testing::AssertionSuccess();
}

// Combines each kernel size with each tap set and divisor, and runs all the widths for it. Border,
// data and anchor follow the trial counter and so vary along the widths instead of multiplying the
// number of cases.
template <class Src, class Tap, class Dst>
void SweepRows(const RowCase<Src, Tap, Dst>& c, const std::vector<TapBound>& bounds, const std::vector<int>& divisors) {
  Rng rng(700 + int(c.family) * 3 + c.channels);
  // Five borders and three kinds of data have no common factor, so fifteen trials in a row meet
  // every pair.
  const int kBorders[] = {1, 0, 6, 0x41, 0x80};
  const Data kData[] = {Data::Photo, Data::Extreme, Data::Random};
  int trial = 0;
  for (int k : {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 64, 65})
    for (const TapBound& bound : bounds)
      for (int divisor : divisors) {
        std::vector<Tap> taps;
        if constexpr (std::is_floating_point_v<Tap>) {
          taps = FloatTapsOf(rng, k, bound.floats, bound.mixed);
        } else if (bound.total == 0) {
          for (int j = 0; j < k; ++j) taps.push_back(RandomValue<Tap>(rng, false));
        } else {
          taps = TapsSumming<Tap>(k, bound.total, bound.mixed);
          // Small kernels cannot reach the large totals: two signed 16-bit taps stop at 65534, so
          // 65793 is skipped for k 1 and 2 and starts with 3 taps.
          if (taps.empty()) continue;
        }
        std::vector<RoiSize> sizes;
        for (int w : SweepWidths(k, c.channels)) sizes.push_back({w, 1 + trial % 2});
        // Whole frames are added for the first divisor and the first tap set alone; comparing
        // addresses picks out that first element even if a later one has equal contents.
        if (rukt::FullSweep() && (k == 5 || k == 11) && divisor == divisors.front() && &bound == &bounds.front())
          for (RoiSize frame : rukt::kWholeFrames) sizes.push_back(frame);
        for (const auto [w, h] : sizes) {
          const int anchor = (trial * 7) % k, border = kBorders[trial % 5];
          const Data data = kData[trial % 3];
          ++trial;
          ASSERT_TRUE(RowsMatch(c, rng, taps, anchor, divisor, border, w, h, data))
              << "family " << int(c.family) << " C" << c.channels << " k " << k << " taps' sum " << bound.total
              << (bound.mixed ? " mixed" : "") << " divisor " << divisor << " width " << w << " anchor " << anchor
              << " border " << border << " data " << int(data);
        }
      }
}

// The totals come in pairs around a limit, so that the last kernel of a narrow path and the first
// of the wider one are both met.
TEST(RowPipeline, VectorPathsMatchThePlainSumsAtEveryWidthAndBound) {
  // 8u16s: 128 * 255 is the last sum that 16-bit lanes hold; 65793 * 255 the last below 2^24.
  const std::vector<TapBound> bytes = {{128, false},   {129, false},   {128, true}, {129, true},
                                       {65793, false}, {65794, false}, {0, false}};
  // Powers of two, the odd 3 and the negative -4 are mixed, so that exact and inexact scales and a
  // change of sign are all covered. 128 * 255 is 32640 and fits 16 signed bits, while 129 * 255 is
  // 32895 and does not.
  const std::vector<int> byteDivisors = {1, 16, 1 << 15, 1 << 16, 3, -4};
  SweepRows<uint8_t, int16_t, int16_t>({Family::F8u16s, 1, rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R,
                                        ROW_C1(rukiFilterRowBorderPipeline_8u16s_C1R)},
                                       bytes, byteDivisors);
  SweepRows<uint8_t, int16_t, int16_t>({Family::F8u16s, 3, rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R,
                                        ROW_C3(rukiFilterRowBorderPipeline_8u16s_C3R)},
                                       bytes, byteDivisors);
  // 16s: 512 * 32768 is 2^24, 65535 * 32768 the last below 2^31 - 128.
  const std::vector<TapBound> words = {{512, false}, {513, true}, {65535, false}, {65536, true}, {0, false}};
  // The 16s divisors are 1, a power of two, 3 for an inexact scale and -1 for a change of sign.
  const std::vector<int> wordDivisors = {1, 64, 3, -1};
  SweepRows<int16_t, int16_t, int16_t>(
      {Family::F16s, 1, rukiFilterRowBorderPipelineGetBufferSize_16s_C1R, ROW_C1(rukiFilterRowBorderPipeline_16s_C1R)},
      words, wordDivisors);
  SweepRows<int16_t, int16_t, int16_t>(
      {Family::F16s, 3, rukiFilterRowBorderPipelineGetBufferSize_16s_C3R, ROW_C3(rukiFilterRowBorderPipeline_16s_C3R)},
      words, wordDivisors);
  // 16u: 256 * 65535 is the last sum below 2^24, 65537 * 65535 the last below 2^32; taps above 32767 are not paired.
  const std::vector<TapBound> unsignedWords = {{256, false}, {257, false}, {65537, false}, {65538, false}, {0, false}};
  // Negative divisors are missing, since this family refuses them.
  const std::vector<int> unsignedDivisors = {1, 256, 1 << 15, 5};
  SweepRows<uint16_t, uint16_t, uint16_t>(
      {Family::F16u, 1, rukiFilterRowBorderPipelineGetBufferSize_16u_C1R, ROW_C1(rukiFilterRowBorderPipeline_16u_C1R)},
      unsignedWords, unsignedDivisors);
  SweepRows<uint16_t, uint16_t, uint16_t>(
      {Family::F16u, 3, rukiFilterRowBorderPipelineGetBufferSize_16u_C3R, ROW_C3(rukiFilterRowBorderPipeline_16u_C3R)},
      unsignedWords, unsignedDivisors);
  // Zeros of either sign among the taps, and infinite and NaN taps.
  const std::vector<TapBound> floats = {{0, false},
                                        {0, true},
                                        {0, false, FloatTaps::SignedZeros},
                                        {0, true, FloatTaps::SignedZeros},
                                        {0, false, FloatTaps::Extremes}};
  // The float stage has no divisor; the list holds a single 0 so that the loop over divisors runs
  // once.
  SweepRows<float, float, float>({Family::F32f, 1, rukiFilterRowBorderPipelineGetBufferSize_32f_C1R,
                                  ROW_32F_C1(rukiFilterRowBorderPipeline_32f_C1R)},
                                 floats, {0});
  SweepRows<float, float, float>({Family::F32f, 3, rukiFilterRowBorderPipelineGetBufferSize_32f_C3R,
                                  ROW_32F_C3(rukiFilterRowBorderPipeline_32f_C3R)},
                                 floats, {0});
  // Low precision: sums that wrap, multipliers of 16384 / divisor down to 0 past 16384.
  const std::vector<TapBound> low = {{0, false}, {300, true}, {65536, false}};
  // 16384 / 16384 leaves a multiplier of 1 and 16384 / 16385 one of 0, so the last two divisors
  // stand on either side of the point where the scale vanishes.
  SweepRows<int16_t, int16_t, int16_t>({Family::Low, 1, rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R,
                                        ROW_C1(rukiFilterRowBorderPipeline_Low_16s_C1R)},
                                       low, {1, 5, -3, -1, 16384, 16385});
  SweepRows<int16_t, int16_t, int16_t>({Family::Low, 3, rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R,
                                        ROW_C3(rukiFilterRowBorderPipeline_Low_16s_C3R)},
                                       low, {1, 5, -3, -1, 16384, 16385});
}

// Column stages read their bound from the rows: `largest` is the greatest magnitude in them (0: the type's range),
// met once at a random element so that the scan's vector lanes and its tail both find it.
struct ColumnBound {
  int64_t total;  // the sum of the taps' magnitudes; 0 for random taps
  bool mixed;
  // The value may be one more than the type can hold: 32768 for int16_t stands for the magnitude
  // of -32768.
  double largest;
  bool positive = false;  // no row value is negative
  FloatTaps floats = FloatTaps::Random;
};

// The column counterpart of RowsMatch, with a planted maximum. Without it random rows might stay
// below the bound, and the stage could take a narrower path than the case is meant to reach.
template <class Row, class Tap, class Dst>
::testing::AssertionResult ColumnsMatch(const ColumnCase<Row, Tap, Dst>& c, Rng& rng, const std::vector<Tap>& taps,
                                        int divisor, int w, int h, const ColumnBound& bound, Data data) {
  const double largest = bound.largest;
  // At most 12 distinct rows are made, however tall the region is, which keeps whole frames
  // affordable.
  const int k = int(taps.size()), ch = c.channels, lines = std::min(h + k - 1, 12);
  Image<Row> rows(w, lines, ch, int(sizeof(Row)) * rng.Int(0, 2), sizeof(Row) * size_t(rng.Int(0, 7)));
  FillRows(rows, rng, data, largest, bound.positive);
  if (largest > 0 && !std::is_floating_point_v<Row>) {
    // The sign is chosen at random for signed rows, so both ends of the range serve as the
    // maximum; unsigned and positive rows take the positive value.
    double v = rng.Chance(0.5) || std::is_unsigned_v<Row> || bound.positive ? largest : -largest;
    if (v > double(std::numeric_limits<Row>::max())) v = -v;  // 32768 only as -32768
    rows.at(rng.Int(0, w - 1), rng.Int(0, lines - 1), rng.Int(0, ch - 1)) = Row(v);
  }
  std::vector<const Row*> list;  // a few distinct rows, repeated as a border repeats them
  // The first entries list all the distinct rows in order, so the one with the planted maximum is
  // certain to be used. Further entries pick rows at random.
  for (int i = 0; i < h + k - 1; ++i) list.push_back(rows.row(i < lines ? i : rng.Int(0, lines - 1)));
  Image<Dst> expected(w, h, ch), first(w, h, ch, rng.Int(1, 3) * int(sizeof(Dst))), second(w, h, ch);
  std::vector<Row> column(static_cast<size_t>(k));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * ch; ++x) {
      for (int j = 0; j < k; ++j) column[size_t(j)] = list[size_t(y + j)][x];
      expected.at(x / ch, y, x % ch) = ColumnOutput<Row, Tap, Dst>(c.family, taps, divisor, column);
    }
  int bytes = 0;
  if (c.size({w, h}, k, &bytes) != StatusOk) return ::testing::AssertionFailure() << "size refused";
  Block buffer(size_t(bytes), size_t(rng.Int(0, 15)));
  // Two runs with different garbage and different output steps, as for the rows: the first output
  // has at least one element of padding, the second none.
  for (int run = 0; run < 2; ++run) {
    Image<Dst>& actual = run == 0 ? first : second;
    rukt::FillGarbage(buffer.data(), buffer.size(), run + 1);
    const Status status =
        c.call(list.data(), actual.data(), actual.step(), {w, h}, taps.data(), k, divisor, buffer.bytes());
    if (status != StatusOk) return ::testing::AssertionFailure() << "status " << status;
    if (auto same = SameValues(actual, expected); !same) return same << " in run " << run;
  }
  return ::testing::AssertionSuccess();
}

// The column counterpart of SweepRows. Heights take the place of anchors and borders, as these
// stages process several output rows together.
template <class Row, class Tap, class Dst>
void SweepColumns(const ColumnCase<Row, Tap, Dst>& c, const std::vector<ColumnBound>& bounds,
                  const std::vector<int>& divisors) {
  Rng rng(900 + int(c.family) * 3 + c.channels);
  const Data kData[] = {Data::Photo, Data::Extreme, Data::Random};
  int trial = 0;
  for (int k : {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 64, 65})
    for (const ColumnBound& bound : bounds)
      for (int divisor : divisors) {
        std::vector<Tap> taps;
        if constexpr (std::is_floating_point_v<Tap>) {
          taps = FloatTapsOf(rng, k, bound.floats, bound.mixed);
        } else if (bound.total == 0) {
          for (int j = 0; j < k; ++j) taps.push_back(RandomValue<Tap>(rng, false));
        } else {
          taps = TapsSumming<Tap>(k, bound.total, bound.mixed);
          // Totals that do not suit the kernel size are passed over, for example 4 over 5 taps,
          // which would leave a tap without a share.
          if (taps.empty()) continue;
        }
        std::vector<RoiSize> sizes;
        // Float rows are taken four output rows at a time, scanned rows in strips of 256 elements.
        const int kHeights[] = {1, 2, 3, 4, 5, 7, 8, 9};
        // The trial counter stands still while the list is built, so neighbouring widths take
        // neighbouring heights, and the next kernel or divisor starts at another place in the
        // table.
        for (int w : rukt::EveryWidthUpTo(8)) sizes.push_back({w, kHeights[(trial + w) % 8]});
        // The strip length counts elements, so for three channels the widths are near 256 / 3 and
        // 512 / 3: 85 pixels are 255 elements, 86 are 258 and 171 are 513.
        for (int w : c.channels == 1 ? rukt::AroundCuts({256, 512}, 600) : rukt::AroundCuts({85, 86, 171}, 200))
          sizes.push_back({w, kHeights[(trial + w) % 8]});
        if (rukt::FullSweep() && (k == 5 || k == 11) && divisor == divisors.front() && &bound == &bounds.front())
          for (RoiSize frame : rukt::kWholeFrames) sizes.push_back(frame);
        for (const auto [w, h] : sizes) {
          // With a bound the rows are random inside it, and ColumnsMatch adds the maximum. Without
          // one the three kinds of data take turns.
          const Data data = bound.largest > 0 ? Data::Random : kData[trial % 3];
          ++trial;
          ASSERT_TRUE(ColumnsMatch(c, rng, taps, divisor, w, h, bound, data))
              << "family " << int(c.family) << " C" << c.channels << " k " << k << " taps' sum " << bound.total
              << (bound.mixed ? " mixed" : "") << " largest " << bound.largest << " divisor " << divisor << " width "
              << w << " height " << h << " data " << int(data);
        }
      }
}

TEST(ColumnPipeline, VectorPathsMatchThePlainSumsAtEveryWidthAndBound) {
  // Rows of 16-bit signed values: 16-bit lanes hold sums below 2^15 (4 * 8191 and 4 * 8192), two values add
  // exactly in 16 bits up to 16383, the running float sum is exact up to 2^24 (1024 * 16384), and 32-bit lanes
  // truncate exactly below 2^31 - 128 (65535 * 32768, and one more tap).
  const std::vector<ColumnBound> words = {
      {4, false, 8191},      {4, false, 8192},     {4, true, 8191},      {4, true, 8192},
      {3, false, 16383},     {3, false, 16384},    {1024, false, 16384}, {1024, true, 16385},
      {65535, false, 32768}, {65536, true, 32768}, {0, false, 0},        {16, false, 255},
  };
  // The 16s-row families share these divisors. A bound that selects a path must hold for exact
  // scales, for the inexact 3 and for the negative -2 alike.
  const std::vector<int> divisors = {1, 16, 1 << 15, 1 << 16, 3, -2};
  SweepColumns<int16_t, int16_t, int8_t>(
      {ColumnFamily::C16s8s, 1, rukiFilterColumnPipelineGetBufferSize_16s8s_C1R, rukiFilterColumnPipeline_16s8s_C1R},
      words, divisors);
  SweepColumns<int16_t, int16_t, int8_t>(
      {ColumnFamily::C16s8s, 3, rukiFilterColumnPipelineGetBufferSize_16s8s_C3R, rukiFilterColumnPipeline_16s8s_C3R},
      words, divisors);
  SweepColumns<int16_t, int16_t, uint8_t>(
      {ColumnFamily::C16s8u, 1, rukiFilterColumnPipelineGetBufferSize_16s8u_C1R, rukiFilterColumnPipeline_16s8u_C1R},
      words, divisors);
  SweepColumns<int16_t, int16_t, uint8_t>(
      {ColumnFamily::C16s8u, 3, rukiFilterColumnPipelineGetBufferSize_16s8u_C3R, rukiFilterColumnPipeline_16s8u_C3R},
      words, divisors);
  SweepColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::C16s, 1, rukiFilterColumnPipelineGetBufferSize_16s_C1R, rukiFilterColumnPipeline_16s_C1R}, words,
      divisors);
  SweepColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::C16s, 3, rukiFilterColumnPipelineGetBufferSize_16s_C3R, rukiFilterColumnPipeline_16s_C3R}, words,
      divisors);
  // 16u rows: 256 * 65535 is the last sum below 2^24, 65537 * 65535 the last below 2^32.
  const std::vector<ColumnBound> unsignedWords = {{256, false, 0},   {257, false, 0}, {65537, false, 0},
                                                  {65538, false, 0}, {0, false, 0},   {64, false, 65535}};
  // The divisor 256 matches the first total, so taps adding up to 256 give back the level of a
  // flat column, while 1 makes larger sums saturate and 5 is an inexact scale.
  SweepColumns<uint16_t, uint16_t, uint16_t>(
      {ColumnFamily::C16u, 1, rukiFilterColumnPipelineGetBufferSize_16u_C1R, rukiFilterColumnPipeline_16u_C1R},
      unsignedWords, {1, 256, 5});
  SweepColumns<uint16_t, uint16_t, uint16_t>(
      {ColumnFamily::C16u, 3, rukiFilterColumnPipelineGetBufferSize_16u_C3R, rukiFilterColumnPipeline_16u_C3R},
      unsignedWords, {1, 256, 5});
  // Zeros of either sign among the taps, and infinite and NaN taps.
  const std::vector<ColumnBound> floats = {{0, false, 0},
                                           {0, false, 0, false, FloatTaps::SignedZeros},
                                           {0, true, 0, false, FloatTaps::SignedZeros},
                                           {0, false, 0, false, FloatTaps::Extremes}};
  // The bounds carry 0 for `largest`, as float rows have no planted maximum, so the data goes
  // through photo-like, extreme and random fillings.
  SweepColumns<float, float, float>({ColumnFamily::C32f, 1, rukiFilterColumnPipelineGetBufferSize_32f_C1R,
                                     COLUMN_32F(rukiFilterColumnPipeline_32f_C1R)},
                                    floats, {0});
  SweepColumns<float, float, float>({ColumnFamily::C32f, 3, rukiFilterColumnPipelineGetBufferSize_32f_C3R,
                                     COLUMN_32F(rukiFilterColumnPipeline_32f_C3R)},
                                    floats, {0});
  // The divisor 2^20 is far above 16384, so the multiplier 16384 / 2^20 is 0 in whole numbers.
  SweepColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::Low, 1, rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R, rukiFilterColumnPipeline_Low_16s_C1R},
      {{0, false, 0}, {300, true, 0}, {65536, false, 0}}, {1, 5, -3, -1, 1 << 20});
  // With three channels the mixed taps take the total of 65536, and 7 gives the inexact multiplier
  // 2340.
  SweepColumns<int16_t, int16_t, int16_t>(
      {ColumnFamily::Low, 3, rukiFilterColumnPipelineGetBufferSize_Low_16s_C3R, rukiFilterColumnPipeline_Low_16s_C3R},
      {{0, false, 0}, {65536, true, 0}}, {1, 7, -1});
}
