// Digest cases for the integral images (upright and tilted, plain and squared) and for the window standard
// deviations read from them: every member over single pixels, lines, odd sizes and a few wider regions, with
// pixels at the type's extremes, starting values at the edges of float precision and of the 32-bit range,
// windows of every shape, scale factors beyond the float range, and each member's refusals.
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

#include "digest/digest.h"

namespace {

using rukd::Case;
using rukd::Family;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// ---- Integral images ----------------------------------------------------------------------------------------

// One integral member behind one signature; the members without squares leave `sqr` alone, and those without a
// starting value (no `vals`) ignore `val`.
template <class Src, class Dst, class Sqr, class Val, class SqrVal>
struct TableMember {
  // Printed at the head of each case's text, so together with the family it tells one member's
  // cases from another's.
  const char* name;
  // When false, TableCases passes a one-element plane for the squares and leaves it out of the
  // digest, so a member that has squares must set this for them to be recorded.
  bool squares;
  // A plain function pointer, so each member is wrapped in a lambda without captures that drops
  // the arguments its function lacks.
  Status (*call)(const Src* src, int srcStep, Dst* dst, int dstStep, Sqr* sqr, int sqrStep, RoiSize size, Val val,
                 SqrVal valSqr);
  // TableCases steps through these lists by case number and wraps round, so their lengths may
  // differ. An empty list means the member takes no such value, and a value-initialised one is
  // passed.
  std::vector<Val> vals;
  std::vector<SqrVal> sqrVals;
};

// Single pixels and lines, sizes either side of the row loops' vector widths, and a few wider regions.
constexpr RoiSize kTableSizes[] = {{1, 1},  {1, 7},  {9, 1},  {2, 2},  {3, 5},  {7, 3},   {8, 4},
                                   {15, 6}, {16, 5}, {17, 9}, {31, 4}, {33, 7}, {40, 11}, {67, 3}};

// Starting values: zero and signed zero, the edges of float integers and of the 32-bit range, and the extremes.
const std::vector<int32_t> kIntVals = {0, 1, -7, 123456789, kIntMax, kIntMin, kIntMax - 1000};
const std::vector<float> kFloatVals = {0.0f,
                                       -0.0f,
                                       0.75f,
                                       16777215.0f,
                                       16777217.0f,
                                       -3.5e7f,
                                       1e30f,
                                       rukd::Extreme<float>(0),
                                       rukd::Extreme<float>(1),
                                       rukd::Extreme<float>(2),
                                       rukd::Extreme<float>(5),
                                       rukd::Extreme<float>(7)};
// 9007199254740992 is 2^53, where adding 1 in double arithmetic rounds back to the same value. At
// -1e300 any square of an 8-bit pixel is lost in the same way.
const std::vector<double> kDoubleVals = {0.0,
                                         -0.0,
                                         0.5,
                                         9007199254740992.0,
                                         -1e300,
                                         rukd::Extreme<double>(0),
                                         rukd::Extreme<double>(2),
                                         rukd::Extreme<double>(6),
                                         rukd::Extreme<double>(7)};

// Indexed by the `kind` that FillSource takes, so the order here must follow its branches.
const char* const kSourceKinds[] = {"photo-like", "extremes", "top of range"};

// A seeded source: photo-like, a quarter of the pixels at the type's extremes, or every pixel near the top of the
// range (floats of either sign near the largest, so that sums leave the float range).
template <class T>
void FillSource(Plane<T>& p, Rng& rng, int kind) {
  // The kind is tested at run time and the element type at compile time. Kind 2 is whatever falls
  // through the first two tests, and only the branch that suits T is compiled for it.
  if (kind == 0) {
    p.PhotoLike(rng);
  } else if (kind == 1) {
    p.Randomize(rng, 25);
  } else if constexpr (std::is_floating_point_v<T>) {
    // The largest float is about 3.4e38, so each pixel is finite, but two of one sign can pass it:
    // 1.8e38 + 1.8e38 = 3.6e38.
    p.Fill([&](int, int, int) { return T(rng.Real(-1, 1) * 3e38); });
  } else {
    // For uint8_t the subtraction is done in int and converted back on return. It starts from 255
    // and takes off at most 1, so it cannot wrap.
    p.Fill([&](int, int, int) { return std::numeric_limits<T>::max() - T(rng.Int(0, 1)); });
  }
}

// Wraps the index just as TableCases does when it picks the value, so the printed text names the
// value really passed. The emptiness test comes first because a remainder by zero is undefined.
template <class T>
std::string ShowValue(const std::vector<T>& values, size_t i) {
  return values.empty() ? std::string("-") : Show(values[i % values.size()]);
}

// Every size with each kind of source, then the refusals. `border` is 1 for upright tables and 2 for tilted ones.
template <class Src, class Dst, class Sqr, class Val, class SqrVal>
void TableCases(Family& family, const TableMember<Src, Dst, Sqr, Val, SqrVal>& m, int border) {
  // Counts on through both loops and then the refusals. It picks the seed and the starting values,
  // so adding a size or a kind shifts every later case. Fourteen sizes with three kinds use 0 to
  // 41, and the refusals go on from 42.
  int index = 0;
  for (const RoiSize size : kTableSizes)
    for (int kind = 0; kind < 3; ++kind, ++index) {
      // Every case has its own generator, so a case can be repeated from its printed seed alone.
      // Within a case the order of the draws matters: source step, pixels, table step, squares
      // step. Moving one changes everything drawn after it.
      Rng rng(uint64_t(1000 + index));
      // The extra bytes are a multiple of the element size, because a step that is not a whole
      // number of elements belongs to the refusals further down.
      Plane<Src> src(size.width, size.height, 1, int(sizeof(Src)) * rng.Int(0, 3));
      FillSource(src, rng, kind);
      // A table is larger than its source by the border in both directions: a 5x4 source gives 6x5
      // upright and 7x6 tilted.
      Plane<Dst> dst(size.width + border, size.height + border, 1, int(sizeof(Dst)) * rng.Int(0, 2));
      // The plane exists even for members without squares, so the common call always has a pointer
      // and a step to pass, and the generator is drawn from the same number of times.
      Plane<Sqr> sqr(m.squares ? size.width + border : 1, m.squares ? size.height + border : 1, 1,
                     int(sizeof(Sqr)) * rng.Int(0, 2));
      // Case 9, for example, is size 9 / 3 = 3, which is 2x2, with kind 0. With kIntVals it takes
      // entry 9 % 7 = 2, which is -7, and a five-entry squares list gives entry 9 % 5 = 4.
      const Val val = m.vals.empty() ? Val{} : m.vals[size_t(index) % m.vals.size()];
      const SqrVal valSqr = m.sqrVals.empty() ? SqrVal{} : m.sqrVals[size_t(index) % m.sqrVals.size()];
      // The strings from ShowValue are temporaries that die at the end of this declaration, so the
      // constructor has to finish with the text before it returns.
      Case c(family, "%s %dx%d %s source (seed %d), srcStep %d dstStep %d sqrStep %d, val %s valSqr %s", m.name,
             size.width, size.height, kSourceKinds[kind], 1000 + index, src.step(), dst.step(), sqr.step(),
             ShowValue(m.vals, size_t(index)).c_str(), ShowValue(m.sqrVals, size_t(index)).c_str());
      c.Status(m.call(src.data(), src.step(), dst.data(), dst.step(), sqr.data(), sqr.step(), size, val, valSqr));
      dst.Digest(c, "table");
      if (m.squares) sqr.Digest(c, "squares");
    }

  // Refusals over a 5x4 source; each leaves the destinations as they were.
  const RoiSize base = {5, 4};
  // The smallest steps that hold one row. For float to float upright they are 5 * 4 = 20 bytes for
  // the source and 6 * 4 = 24 for the table. Each refusal below departs from these values.
  const int srcRow = base.width * int(sizeof(Src));
  const int dstRow = (base.width + border) * int(sizeof(Dst)), sqrRow = (base.width + border) * int(sizeof(Sqr));
  // One set of arguments for the member. The pointers are given as flags because the planes are
  // only created in the loop that runs the cases.
  struct Refusal {
    const char* what;
    bool nullSrc, nullDst, nullSqr;
    RoiSize size;
    int srcStep, dstStep, sqrStep;
  };
  // Most entries spoil a single argument. Those with two faults, such as a null source with width
  // 0, show through the returned status which check is made first. Adding 2 bytes to a table step
  // breaks the element size, as both table types are 4 bytes wide.
  std::vector<Refusal> refusals = {
      {"null source", true, false, false, base, srcRow, dstRow, sqrRow},
      {"null table", false, true, false, base, srcRow, dstRow, sqrRow},
      {"width 0", false, false, false, {0, 4}, srcRow, dstRow, sqrRow},
      {"height -1", false, false, false, {5, -1}, srcRow, dstRow, sqrRow},
      {"null source and width 0", true, false, false, {0, 4}, srcRow, dstRow, sqrRow},
      {"short source step", false, false, false, base, srcRow - 1, dstRow, sqrRow},
      {"short table step", false, false, false, base, srcRow, dstRow - int(sizeof(Dst)), sqrRow},
      {"table step not a whole element", false, false, false, base, srcRow, dstRow + 2, sqrRow},
      {"short step before a step not a whole element", false, false, false, base, srcRow, dstRow + 2, sqrRow - 8},
  };
  // For 8-bit sources any step is a whole number of elements, so this case exists only for float,
  // where 20 + 2 = 22 bytes is not a multiple of 4.
  if (std::is_floating_point_v<Src>)
    refusals.push_back({"source step not a whole element", false, false, false, base, srcRow + 2, dstRow, sqrRow});
  // The lambdas of members without squares drop the squares pointer and step, so faults in them
  // would never reach the function.
  if (m.squares) {
    refusals.push_back({"null squares", false, false, true, base, srcRow, dstRow, sqrRow});
    refusals.push_back({"short squares step", false, false, false, base, srcRow, dstRow, sqrRow - int(sizeof(Sqr))});
    refusals.push_back({"squares step not a whole element", false, false, false, base, srcRow, dstRow, sqrRow + 4});
  }
  // The planes here always have the size of a valid 5x4 call, whatever size the refusal names. The
  // steps passed are those of the refusal, not those of the planes.
  for (const Refusal& r : refusals) {
    Rng rng(uint64_t(99 + index++));
    Plane<Src> src(base.width, base.height, 1, 8);
    src.Randomize(rng);
    Plane<Dst> dst(base.width + border, base.height + border, 1, 8);
    Plane<Sqr> sqr(base.width + border, base.height + border, 1, 8);
    Case c(family, "%s refused, %s: %dx%d srcStep %d dstStep %d sqrStep %d", m.name, r.what, r.size.width,
           r.size.height, r.srcStep, r.dstStep, r.sqrStep);
    // The first starting value of each list is enough here, since the status under test depends on
    // pointers, sizes and steps.
    c.Status(m.call(r.nullSrc ? nullptr : src.data(), r.srcStep, r.nullDst ? nullptr : dst.data(), r.dstStep,
                    r.nullSqr ? nullptr : sqr.data(), r.sqrStep, r.size, m.vals.empty() ? Val{} : m.vals[0],
                    m.sqrVals.empty() ? SqrVal{} : m.sqrVals[0]));
    // Digested even though the call is meant to do nothing, so that a write made before the
    // refusal would show up.
    dst.Digest(c, "table");
    if (m.squares) sqr.Digest(c, "squares");
  }
}

RUKD_FAMILY(Integral) {
  // This member takes no starting value: the lambda leaves it unnamed, and the empty lists make
  // the case text print "-" for it.
  TableCases(family,
             TableMember<float, float, double, float, double>{
                 "32f",
                 false,
                 [](const float* s, int ss, float* d, int ds, double*, int, RoiSize z, float, double) {
                   return rukiIntegral_32f_C1R(s, ss, d, ds, z);
                 },
                 {},
                 {}},
             1);
  TableCases(family,
             TableMember<uint8_t, float, double, float, double>{
                 "8u32f",
                 false,
                 [](const uint8_t* s, int ss, float* d, int ds, double*, int, RoiSize z, float v, double) {
                   return rukiIntegral_8u32f_C1R(s, ss, d, ds, z, v);
                 },
                 kFloatVals,
                 {}},
             1);
  // The starting value kIntMax - 1000 sits just under the limit: three pixels of 255 add 765 and
  // stay within 32 bits, while four add 1020 and pass it.
  TableCases(family,
             TableMember<uint8_t, int32_t, double, int32_t, double>{
                 "8u32s",
                 false,
                 [](const uint8_t* s, int ss, int32_t* d, int ds, double*, int, RoiSize z, int32_t v, double) {
                   return rukiIntegral_8u32s_C1R(s, ss, d, ds, z, v);
                 },
                 kIntVals,
                 {}},
             1);
}

RUKD_FAMILY(SqrIntegral) {
  // Squares alone cannot fill 32 bits here. The largest source is 40x11, and 440 * 255 * 255 =
  // 28,611,000. Only starting values near the limits take the squares out of range.
  TableCases(family,
             TableMember<uint8_t, int32_t, int32_t, int32_t, int32_t>{
                 "8u32s",
                 true,
                 [](const uint8_t* s, int ss, int32_t* d, int ds, int32_t* q, int qs, RoiSize z, int32_t v,
                    int32_t vq) { return rukiSqrIntegral_8u32s_C1R(s, ss, d, ds, q, qs, z, v, vq); },
                 kIntVals,
                 {0, -1, 77, kIntMax, kIntMin}},
             1);
  TableCases(family,
             TableMember<uint8_t, int32_t, double, int32_t, double>{
                 "8u32s64f", true,
                 [](const uint8_t* s, int ss, int32_t* d, int ds, double* q, int qs, RoiSize z, int32_t v, double vq) {
                   return rukiSqrIntegral_8u32s64f_C1R(s, ss, d, ds, q, qs, z, v, vq);
                 },
                 kIntVals, kDoubleVals},
             1);
  // Table and squares have different element types, so their steps differ in bytes for equal
  // widths: a row of 6 elements takes 24 bytes in the table and 48 in the squares.
  TableCases(family,
             TableMember<uint8_t, float, double, float, double>{
                 "8u32f64f", true,
                 [](const uint8_t* s, int ss, float* d, int ds, double* q, int qs, RoiSize z, float v, double vq) {
                   return rukiSqrIntegral_8u32f64f_C1R(s, ss, d, ds, q, qs, z, v, vq);
                 },
                 kFloatVals, kDoubleVals},
             1);
}

RUKD_FAMILY(TiltedIntegral) {
  // The border of 2 has to agree with the tilted functions called here, since it sizes the
  // destination planes as well as the steps used in the refusals.
  TableCases(family,
             TableMember<uint8_t, float, double, float, double>{
                 "8u32f",
                 false,
                 [](const uint8_t* s, int ss, float* d, int ds, double*, int, RoiSize z, float v, double) {
                   return rukiTiltedIntegral_8u32f_C1R(s, ss, d, ds, z, v);
                 },
                 kFloatVals,
                 {}},
             2);
  TableCases(family,
             TableMember<uint8_t, int32_t, double, int32_t, double>{
                 "8u32s",
                 false,
                 [](const uint8_t* s, int ss, int32_t* d, int ds, double*, int, RoiSize z, int32_t v, double) {
                   return rukiTiltedIntegral_8u32s_C1R(s, ss, d, ds, z, v);
                 },
                 kIntVals,
                 {}},
             2);
}

RUKD_FAMILY(TiltedSqrIntegral) {
  TableCases(family,
             TableMember<uint8_t, int32_t, int32_t, int32_t, int32_t>{
                 "8u32s",
                 true,
                 [](const uint8_t* s, int ss, int32_t* d, int ds, int32_t* q, int qs, RoiSize z, int32_t v,
                    int32_t vq) { return rukiTiltedSqrIntegral_8u32s_C1R(s, ss, d, ds, q, qs, z, v, vq); },
                 kIntVals,
                 {0, -1, 77, kIntMax, kIntMin}},
             2);
  TableCases(family,
             TableMember<uint8_t, int32_t, double, int32_t, double>{
                 "8u32s64f", true,
                 [](const uint8_t* s, int ss, int32_t* d, int ds, double* q, int qs, RoiSize z, int32_t v, double vq) {
                   return rukiTiltedSqrIntegral_8u32s64f_C1R(s, ss, d, ds, q, qs, z, v, vq);
                 },
                 kIntVals, kDoubleVals},
             2);
  TableCases(family,
             TableMember<uint8_t, float, double, float, double>{
                 "8u32f64f", true,
                 [](const uint8_t* s, int ss, float* d, int ds, double* q, int qs, RoiSize z, float v, double vq) {
                   return rukiTiltedSqrIntegral_8u32f64f_C1R(s, ss, d, ds, q, qs, z, v, vq);
                 },
                 kFloatVals, kDoubleVals},
             2);
}

// ---- Window standard deviations -----------------------------------------------------------------------------

// One member: the deviation call (the float members ignore `scale`) and the squared integral that feeds it from
// an 8u picture, upright or tilted as the family reads.
template <class Src, class Sqr, class Dst>
struct DeviationMember {
  const char* name;
  // `src` and `sqr` point at the column of the result's first pixel, which for tilted tables lies
  // inside the row and not at its start.
  Status (*call)(const Src* src, int srcStep, const Sqr* sqr, int sqrStep, Dst* dst, int dstStep, RoiSize size,
                 Rect rect, int scale);
  // Its element types must be those that `call` reads, and it must be tilted exactly when
  // DeviationCases is told so. The wrappers start both tables at zero.
  Status (*tables)(const uint8_t* picture, int pictureStep, Src* src, int srcStep, Sqr* sqr, int sqrStep, RoiSize size);
  // When false, the scale is held at 0 in the calls and in the case text, so the text never shows
  // a factor that the member did not receive.
  bool scaled;
};

// Windows of one pixel, thin ones, square ones and wide ones, placed off the result pixel.
constexpr Rect kWindows[] = {{0, 0, 1, 1}, {0, 0, 2, 2}, {1, 0, 3, 2}, {0, 2, 1, 5},
                             {2, 1, 4, 4}, {3, 3, 5, 3}, {1, 1, 7, 6}};
// Results of a pixel, a line and sizes either side of the four-pixel loop.
constexpr RoiSize kResultSizes[] = {{1, 1}, {2, 1}, {4, 3}, {5, 2}, {7, 4}, {9, 3}, {16, 2}, {21, 5}, {1, 6}};
// Scale factors in range, at the ends of the float range and beyond them (the factor becomes 0 or infinite).
constexpr int kScales[] = {0, -2, 3, 16, -31, 126, -127, -128, 149, 150, -150, 1000, -1000, kIntMin, kIntMax};

// Indexed by the `kind` of DeviationCases. The first three are made by running the member's
// integral over a picture, and the last is written straight into the tables.
const char* const kTableKinds[] = {"photo-like picture", "picture of extremes", "flat picture", "arbitrary tables"};

// Where a window reads: the tables' rows and columns, the column of the pointers, and L, the row length that the
// steps must cover.
struct Reach {
  // `rows` and `columns` size the planes, `column` is added to the row pointers before the call,
  // and `length` times the element size is the smallest step accepted.
  int rows, columns, column, length;
};
Reach ReachOf(RoiSize size, Rect w, bool tilted) {
  if (!tilted) {
    // For a 3x2 result and window {1, 1, 2, 2} the length is 1 + 3 + 2 = 6, with 7 columns and 2 +
    // 1 + 2 + 1 = 6 rows.
    const int length = w.x + size.width + w.width;
    return {size.height + w.y + w.height + 1, length + 1, 0, length};
  }
  // The turned window's left corner lies up to y + height columns left of the result pixel's.
  const int length = w.x + w.y + w.width + w.height + size.width - 1;
  // The same 3x2 result and window {1, 1, 2, 2} give a length of 1 + 1 + 2 + 2 + 3 - 1 = 8, with 9
  // columns and 9 rows. The pointers start at column 3, so a corner 3 columns to the left falls on
  // column 0.
  return {size.height + w.x + w.y + w.width + w.height + 1, length + 1, w.y + w.height, length};
}

// Arbitrary tables: sums of either sign with the extremes among them, and squares mostly larger than the sums'
// squares over the window's count, so that the variances take either sign.
template <class T>
void FillArbitrary(Plane<T>& p, Rng& rng, bool squares) {
  p.Fill([&](int, int, int) -> T {
    if (rng.Chance(10)) {
      // Chosen at compile time, so rukd::Extreme is never instantiated for an integer T; those
      // types use the limits of their range instead.
      if constexpr (std::is_floating_point_v<T>)
        return rukd::Extreme<T>(rng.Int(0, rukd::kExtremeCount - 1));
      else
        return rng.Chance(50) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    if (!squares) return T(rng.Int(-3000, 3000));
    if constexpr (std::is_floating_point_v<T>)
      return T(rng.Real(-10, 1e7));
    else
      return T(rng.Word() >> 1);
  });
}

template <class Src, class Sqr, class Dst>
void DeviationCases(Family& family, const DeviationMember<Src, Sqr, Dst>& m, bool tilted) {
  // Picks result size and scale by remainder, so they vary independently of the loops. Index 20 is
  // window {1, 0, 3, 2} over the flat picture, with size entry 20 % 9 = 2, which is 4x3, and scale
  // entry 20 % 15 = 5, which is 126.
  int index = 0;
  for (const Rect window : kWindows)
    for (int kind = 0; kind < 4; ++kind)
      for (int repeat = 0; repeat < 2; ++repeat, ++index) {
        Rng rng(uint64_t(5000 + index));
        const RoiSize size = kResultSizes[size_t(index) % std::size(kResultSizes)];
        const int scale = m.scaled ? kScales[size_t(index) % std::size(kScales)] : 0;
        const Reach reach = ReachOf(size, window, tilted);
        Plane<Src> src(reach.columns, reach.rows, 1, int(sizeof(Src)) * rng.Int(0, 2));
        Plane<Sqr> sqr(reach.columns, reach.rows, 1, int(sizeof(Sqr)) * rng.Int(0, 2));
        // Stays at this value for arbitrary tables, so every case records two statuses whether or
        // not an integral was run.
        Status tableStatus = StatusOk;
        if (kind < 3) {
          // A picture whose integral tables are exactly as large as the windows need.
          const int border = tilted ? 2 : 1;
          // The integral adds the border back, so its output fills the planes exactly. The picture
          // is never empty: the smallest tilted reach is 3 columns by 4 rows, which leaves 1x2.
          Plane<uint8_t> picture(reach.columns - border, reach.rows - border, 1, rng.Int(0, 3));
          if (kind == 0) picture.PhotoLike(rng);
          if (kind == 1) picture.Randomize(rng, 60);
          // In a flat picture the variance is exactly zero: a 2x2 window has the sum 804 and the
          // squares 161604, and 161604 / 4 - 201 * 201 = 0. Where the count is not a power of two,
          // rounding may leave a small remainder of either sign.
          if (kind == 2) picture.Fill([](int, int, int) { return 201; });
          // The integral writes from column 0 of the planes, while the deviation call below starts
          // at `reach.column`.
          tableStatus =
              m.tables(picture.data(), picture.step(), src.data(), src.step(), sqr.data(), sqr.step(), picture.size());
        } else {
          FillArbitrary(src, rng, false);
          FillArbitrary(sqr, rng, true);
        }
        Plane<Dst> dst(size.width, size.height, 1, int(sizeof(Dst)) * rng.Int(0, 2));
        Case c(family, "%s %dx%d window {%d, %d, %d, %d} scale %d, %s (seed %d), steps %d %d %d", m.name, size.width,
               size.height, window.x, window.y, window.width, window.height, scale, kTableKinds[kind], 5000 + index,
               src.step(), sqr.step(), dst.step());
        c.Status(tableStatus);
        // For tilted windows the shift keeps reads to the left of the result pixel inside the
        // plane. Without it they would begin before the row.
        c.Status(m.call(src.row(0) + reach.column, src.step(), sqr.row(0) + reach.column, sqr.step(), dst.data(),
                        dst.step(), size, window, scale));
        dst.Digest(c, "deviation");
      }

  // Refusals of a 3x2 result with a 2x2 window; each leaves the destination as it was.
  const RoiSize base = {3, 2};
  const Rect window = {1, 1, 2, 2};
  const Reach reach = ReachOf(base, window, tilted);
  // The smallest accepted steps. The length is 6 upright and 8 tilted, so a 4-byte table needs 24
  // or 32 bytes and double squares need 48 or 64.
  const int srcRow = reach.length * int(sizeof(Src)), sqrRow = reach.length * int(sizeof(Sqr));
  const int dstRow = base.width * int(sizeof(Dst));
  struct Refusal {
    const char* what;
    bool nullSrc, nullSqr, nullDst;
    RoiSize size;
    Rect window;
    int srcStep, sqrStep, dstStep;
  };
  // The negative offsets come with larger steps, so that the row length cannot be the reason for
  // the refusal. With x = kIntMax - 1 the upright length would be 2147483646 + 3 + 2 = 2147483651,
  // above the 32-bit maximum of 2147483647. The last entry has two faults and shows which one is
  // reported.
  const Refusal refusals[] = {
      {"null table", true, false, false, base, window, srcRow, sqrRow, dstRow},
      {"null squares", false, true, false, base, window, srcRow, sqrRow, dstRow},
      {"null result", false, false, true, base, window, srcRow, sqrRow, dstRow},
      {"width 0", false, false, false, {0, 2}, window, srcRow, sqrRow, dstRow},
      {"height -3", false, false, false, {3, -3}, window, srcRow, sqrRow, dstRow},
      {"table step one element short", false, false, false, base, window, srcRow - int(sizeof(Src)), sqrRow, dstRow},
      {"squares step one element short", false, false, false, base, window, srcRow, sqrRow - int(sizeof(Sqr)), dstRow},
      {"result step one element short", false, false, false, base, window, srcRow, sqrRow, dstRow - int(sizeof(Dst))},
      {"table step not a whole element", false, false, false, base, window, srcRow + 2, sqrRow, dstRow},
      {"squares step not a whole element", false, false, false, base, window, srcRow, sqrRow + 4, dstRow},
      {"result step not a whole element", false, false, false, base, window, srcRow, sqrRow, dstRow + 1},
      {"window x -1", false, false, false, base, {-1, 1, 2, 2}, srcRow + 64, sqrRow + 128, dstRow},
      {"window y -1", false, false, false, base, {1, -1, 2, 2}, srcRow + 64, sqrRow + 128, dstRow},
      {"window width 0", false, false, false, base, {1, 1, 0, 2}, srcRow, sqrRow, dstRow},
      {"window height -5", false, false, false, base, {1, 1, 2, -5}, srcRow, sqrRow, dstRow},
      {"window whose row length passes the 32-bit range",
       false,
       false,
       false,
       base,
       {kIntMax - 1, kIntMax - 1, 2, 2},
       srcRow,
       sqrRow,
       dstRow},
      {"short step before a bad window", false, false, false, base, {1, 1, 0, 0}, srcRow - 4, sqrRow, dstRow},
  };
  for (const Refusal& r : refusals) {
    // The index goes on from the 56 cases above, so these seeds begin at 7056.
    Rng rng(uint64_t(7000 + index++));
    // The extra 40 columns make each row longer than the enlarged steps used with the negative
    // offsets: 47 upright floats are 188 bytes, against a step of 24 + 64 = 88.
    Plane<Src> src(reach.columns + 40, reach.rows, 1, 0);
    Plane<Sqr> sqr(reach.columns + 40, reach.rows, 1, 0);
    src.Randomize(rng);
    sqr.Randomize(rng);
    Plane<Dst> dst(base.width, base.height, 1, 4);
    Case c(family, "%s refused, %s: %dx%d window {%d, %d, %d, %d} steps %d %d %d", m.name, r.what, r.size.width,
           r.size.height, r.window.x, r.window.y, r.window.width, r.window.height, r.srcStep, r.sqrStep, r.dstStep);
    c.Status(m.call(r.nullSrc ? nullptr : src.row(0) + reach.column, r.srcStep,
                    r.nullSqr ? nullptr : sqr.row(0) + reach.column, r.sqrStep, r.nullDst ? nullptr : dst.data(),
                    r.dstStep, r.size, r.window, 0));
    dst.Digest(c, "deviation");
  }
}

RUKD_FAMILY(RectStdDev) {
  // The float members have no scale parameter, so the lambda leaves it unnamed, and `scaled` is
  // false to match.
  DeviationCases(family,
                 DeviationMember<float, double, float>{
                     "32f",
                     [](const float* s, int ss, const double* q, int qs, float* d, int ds, RoiSize z, Rect w, int) {
                       return rukiRectStdDev_32f_C1R(s, ss, q, qs, d, ds, z, w);
                     },
                     [](const uint8_t* p, int ps, float* s, int ss, double* q, int qs, RoiSize z) {
                       return rukiSqrIntegral_8u32f64f_C1R(p, ps, s, ss, q, qs, z, 0.0f, 0.0);
                     },
                     false},
                 false);
  DeviationCases(family,
                 DeviationMember<int32_t, double, float>{
                     "32s32f",
                     [](const int32_t* s, int ss, const double* q, int qs, float* d, int ds, RoiSize z, Rect w, int) {
                       return rukiRectStdDev_32s32f_C1R(s, ss, q, qs, d, ds, z, w);
                     },
                     [](const uint8_t* p, int ps, int32_t* s, int ss, double* q, int qs, RoiSize z) {
                       return rukiSqrIntegral_8u32s64f_C1R(p, ps, s, ss, q, qs, z, 0, 0.0);
                     },
                     false},
                 false);
  // The 32-bit squares hold every upright picture used here. None is wider than 29 or taller than
  // 13 pixels, so their total is at most 377 * 65025 = 24,514,425.
  DeviationCases(family,
                 DeviationMember<int32_t, int32_t, int32_t>{
                     "32s Sfs",
                     [](const int32_t* s, int ss, const int32_t* q, int qs, int32_t* d, int ds, RoiSize z, Rect w,
                        int scale) { return rukiRectStdDev_32s_C1RSfs(s, ss, q, qs, d, ds, z, w, scale); },
                     [](const uint8_t* p, int ps, int32_t* s, int ss, int32_t* q, int qs, RoiSize z) {
                       return rukiSqrIntegral_8u32s_C1R(p, ps, s, ss, q, qs, z, 0, 0);
                     },
                     true},
                 false);
}

RUKD_FAMILY(TiltedRectStdDev) {
  // The integral is the tilted one, and the final `true` makes DeviationCases use the tilted reach
  // and the border of 2. If the two disagreed, the tables would not fit the planes.
  DeviationCases(family,
                 DeviationMember<float, double, float>{
                     "32f",
                     [](const float* s, int ss, const double* q, int qs, float* d, int ds, RoiSize z, Rect w, int) {
                       return rukiTiltedRectStdDev_32f_C1R(s, ss, q, qs, d, ds, z, w);
                     },
                     [](const uint8_t* p, int ps, float* s, int ss, double* q, int qs, RoiSize z) {
                       return rukiTiltedSqrIntegral_8u32f64f_C1R(p, ps, s, ss, q, qs, z, 0.0f, 0.0);
                     },
                     false},
                 true);
  DeviationCases(family,
                 DeviationMember<int32_t, double, float>{
                     "32s32f",
                     [](const int32_t* s, int ss, const double* q, int qs, float* d, int ds, RoiSize z, Rect w, int) {
                       return rukiTiltedRectStdDev_32s32f_C1R(s, ss, q, qs, d, ds, z, w);
                     },
                     [](const uint8_t* p, int ps, int32_t* s, int ss, double* q, int qs, RoiSize z) {
                       return rukiTiltedSqrIntegral_8u32s64f_C1R(p, ps, s, ss, q, qs, z, 0, 0.0);
                     },
                     false},
                 true);
  // Tilted pictures are larger for the same window, at most 34x20, and 680 * 65025 = 44,217,000
  // still fits in 32 bits.
  DeviationCases(family,
                 DeviationMember<int32_t, int32_t, int32_t>{
                     "32s Sfs",
                     [](const int32_t* s, int ss, const int32_t* q, int qs, int32_t* d, int ds, RoiSize z, Rect w,
                        int scale) { return rukiTiltedRectStdDev_32s_C1RSfs(s, ss, q, qs, d, ds, z, w, scale); },
                     [](const uint8_t* p, int ps, int32_t* s, int ss, int32_t* q, int qs, RoiSize z) {
                       return rukiTiltedSqrIntegral_8u32s_C1R(p, ps, s, ss, q, qs, z, 0, 0);
                     },
                     true},
                 true);
}

}  // namespace
