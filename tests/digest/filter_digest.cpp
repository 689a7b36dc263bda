// Digest cases of the separable row and column pipelines, the Sobel kernels and the fixed-mask Laplacian, low-pass
// and Sobel-cross filters: every member and its buffer size, over seeded kernels, anchors, divisors, border words
// and regions, with each type's extremes among the pixels, taps and border values, and a few refusals each.
#include <algorithm>
#include <vector>

#include "digest/digest.h"

namespace {

using rukd::Case;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

// A work buffer of exactly `bytes`, holding a fixed pattern.
using rukd::Block;

// A tap, a border value or another constant of type T: the type's extremes now and then, small values often.
template <class T>
T Constant(Rng& rng, int extremePercent) {
  using L = std::numeric_limits<T>;
  // Each draw advances `rng`, so adding, dropping or reordering a draw here changes every later
  // value of the same trial. Past the extremes, half the floats are whole numbers from -8 to 8 and
  // half are fractions within 100 of zero.
  if constexpr (std::is_floating_point_v<T>) {
    if (rng.Chance(extremePercent)) return rukd::Extreme<T>(rng.Int(0, rukd::kExtremeCount - 1));
    return rng.Chance(50) ? T(rng.Int(-8, 8)) : T(rng.Real(-100, 100));
  } else {
    // For the integer types `lowest()` is the minimum, so a signed type gets its most negative
    // value and an unsigned one gets 0.
    if (rng.Chance(extremePercent)) return rng.Chance(50) ? L::max() : L::lowest();
    // The `std::max` keeps the lower bound inside the type: `uint8_t` draws from 0 to 40, while
    // `int16_t` draws from -40 to 40. Without it a negative draw would wrap to a large unsigned
    // value.
    if (rng.Chance(60)) return T(rng.Int(std::max<int>(int(L::lowest()), -40), 40));
    // Both limits must fit an `int`, which holds for the 8-bit and 16-bit types used here but
    // would not for a 32-bit unsigned one.
    return T(rng.Int(int(L::lowest()), int(L::max())));
  }
}

// Adds every element of `plane` to the case's open part.
template <class T>
void AddPixels(Case& c, Plane<T>& plane) {
  // Walks by row pointer and stops at width times channels, so bytes between the end of a row and
  // the next step never enter the digest.
  for (int y = 0; y < plane.height(); ++y)
    for (int i = 0; i < plane.width() * plane.channels(); ++i) c.Add(plane.row(y)[i]);
}

// The taps as text, for a case's parameters; long kernels are named by their seed only.
template <class T>
std::string DescribeTaps(const std::vector<T>& taps) {
  if (taps.size() > 6) return "seeded taps";
  std::string text = "taps";
  for (T t : taps) text.append(" ").append(Show(t));
  return text;
}

// Border words that the pipelines accept: each kind, and the side flags alone and together.
constexpr int kBorders[] = {0, 1, 6, 0x10, 0x20, 0x40, 0x80, 0xC0, 0xF0, 0x11, 0x21, 0x41, 0x81, 0xC1, 0xF1, 0x16};

// ---- Row pipelines -----------------------------------------------------------------------------------------------

template <class Src, class Tap, class Dst>
struct RowMember {
  using RowCall = Status (*)(const Src*, int, Dst**, RoiSize, const Tap*, int, int, int, const Src*, int, uint8_t*);
  const char* name;
  // Either 1 or 3. It sizes the planes and must agree with the wrapper in `call`, because the C1
  // wrappers read one border value and the C3 ones take a pointer to three.
  int channels;
  // When false, the cases pass 0 as the divisor and the float wrappers drop it before the real
  // call.
  bool divides;          // takes a divisor (32f does not)
  bool positiveDivisor;  // refuses a divisor below 1 (16u)
  // Called as region, kernel length, then the address that receives the byte count.
  Status(RUK_CALL* size)(RoiSize, int, int*);
  RowCall call;
};

// The members with one border value and with one per channel, with a divisor or without, behind one signature.
template <auto F>
constexpr auto kRowC1 = [](const auto* s, int ss, auto** d, RoiSize r, const auto* t, int k, int a, int b,
                           const auto* v, int div, uint8_t* buf) { return F(s, ss, d, r, t, k, a, b, *v, div, buf); };
// Passes the border values on as a pointer, so a null pointer reaches the filter itself. The
// one-value wrapper dereferences it first.
template <auto F>
constexpr auto kRowC3 = [](const auto* s, int ss, auto** d, RoiSize r, const auto* t, int k, int a, int b,
                           const auto* v, int div, uint8_t* buf) { return F(s, ss, d, r, t, k, a, b, v, div, buf); };
// The unnamed `int` is the divisor slot of the shared signature; the float functions have no such
// parameter, so it is ignored.
template <auto F>
constexpr auto kRowFloatC1 = [](const float* s, int ss, float** d, RoiSize r, const float* t, int k, int a, int b,
                                const float* v, int, uint8_t* buf) { return F(s, ss, d, r, t, k, a, b, *v, buf); };
template <auto F>
constexpr auto kRowFloatC3 = [](const float* s, int ss, float** d, RoiSize r, const float* t, int k, int a, int b,
                                const float* v, int, uint8_t* buf) { return F(s, ss, d, r, t, k, a, b, v, buf); };

// Reported sizes for small, large and overflowing kernels and regions, and the size function's refusals.
template <class Size>
void BufferSizes(rukd::Family& family, const char* name, Size size, const std::vector<int>& masksOrKernels) {
  // One call of the size function. `k` is a kernel length for the pipelines and a mask code for
  // the fixed-mask filters.
  struct Query {
    RoiSize roi;
    int k;
  };
  const auto report = [&](Case& c, const std::vector<Query>& queries) {
    for (const Query& q : queries) {
      // The value -7 is a marker: if it shows up in the digest, the size function returned without
      // writing its output.
      int bytes = -7;
      c.Begin(rukd::Format("%dx%d k=%d", q.roi.width, q.roi.height, q.k));
      c.Add(int(size(q.roi, q.k, &bytes)));
      c.Add(bytes);
      c.End();
    }
  };
  // The malformed queries come first: a kernel of 0, then a zero or negative side with an
  // otherwise ordinary 3. `large` is declared here too and starts empty.
  std::vector<Query> small = {{{1, 1}, 0}, {{0, 5}, 3}, {{5, 0}, 3}, {{-1, 1}, 3}, {{1, -7}, 3}}, large;
  for (int k : masksOrKernels) small.push_back({{1, 1}, k});
  for (int k : masksOrKernels) large.push_back({{1920, 1080}, k});
  // A row of 40000000 three-channel floats already takes 480000000 bytes, so any size that
  // multiplies this by five taps would pass the largest 32-bit `int`.
  for (int k : masksOrKernels) large.push_back({{40000000, 1}, k});
  {
    // The inner scope destroys this case before the next one is created, so the two are never open
    // together.
    Case c(family, "%s buffer sizes on 1x1 and refusals", name);
    report(c, small);
    // Uses the first list entry so that the null pointer is the only bad argument. The list must
    // therefore not be empty and must start with an accepted kernel or mask.
    c.Scalar("null size", int(size({4, 4}, masksOrKernels[0], nullptr)));
  }
  Case c(family, "%s buffer sizes on 1920x1080 and 40000000x1", name);
  report(c, large);
}

// Runs one row member in three stages: reported buffer sizes, 36 seeded calls, then the refusals.
// The source is a plane with spare pixels on both sides, and the destination is handed over as a
// list of row pointers.
template <class Src, class Tap, class Dst>
void RowPipelineCases(rukd::Family& family, const RowMember<Src, Tap, Dst>& m, uint64_t seed) {
  const int ch = m.channels;
  // The last three lengths, from 2^25 up to the largest `int`, and 2^23 before them, push the size
  // arithmetic towards and past 32 bits. They are only asked about here; no such kernel is ever
  // allocated.
  BufferSizes(family, m.name, m.size, {1, 2, 3, 5, 31, 257, 1 << 23, 1 << 25, 0x7FFFFFFF});

  // Twelve lengths over 36 trials give each length three turns, except that the last turn of 31,
  // at trial 35, is replaced by the 300-tap kernel.
  constexpr int kKernels[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 17, 31};
  const int kDivisors[] = {1, 2, 3, 7, 25, 64, 4096, 16384, 32768, 100000, -1, -3, -4096, 0x7FFFFFFF};
  for (int trial = 0; trial < 36; ++trial) {
    // Each trial has a generator of its own, so it can be repeated alone from the seed in its case
    // name. Member 3, trial 5 uses 3005. Seeds of different members cannot meet while there are
    // fewer than 1000 trials.
    Rng rng(seed * 1000 + uint64_t(trial));
    // With 8-bit pixels of 255 and taps of 32767, each product is 8355585. The sum of 257 products
    // is 2147385345, just under the 32-bit limit of 2147483647, and the 258th passes it.
    const bool longKernel = trial == 35;  // past 257 taps an exact integer sum leaves the 32-bit range
    // The anchor is a valid tap index, 0 to k - 1, so these trials are not turned away for their
    // anchor. The two bad neighbours of that range are tried among the refusals.
    const int k = longKernel ? 300 : kKernels[trial % 12], anchor = rng.Int(0, k - 1);
    const int border = kBorders[rng.Int(0, 15)];
    // Float members make no draw here, so their random stream differs from that of a dividing
    // member even from the same seed.
    int divisor = m.divides ? kDivisors[rng.Int(0, 13)] : 0;
    // Flips a negative divisor, such as -3 to 3, so that the trial reaches the filter instead of
    // ending in a refusal. The table holds no 0, so the result is at least 1.
    if (m.positiveDivisor && divisor < 1) divisor = -divisor;
    // Every fifth trial takes a width from 1 to k + 1, so the region is often narrower than the
    // kernel and one output pixel can depend on both the left and the right border.
    const int w = longKernel ? 5 : trial % 5 == 0 ? rng.Int(1, k + 1) : rng.Int(1, 40), h = rng.Int(1, 3);
    // Since 12 is a multiple of 3, the heavy share of extremes always meets the same kernel
    // lengths: 1, 4, 7 and 13.
    const int extremes = trial % 3 == 0 ? 30 : 4;
    std::vector<Tap> taps(static_cast<size_t>(k));
    for (Tap& t : taps) t = longKernel ? std::numeric_limits<Tap>::max() : Constant<Tap>(rng, extremes);
    // Copies the first half onto the second in reverse. With five taps, tap 4 takes tap 0, tap 3
    // takes tap 1, and the middle one stays.
    if (rng.Chance(30))  // symmetric kernels take a path of their own
      for (int j = 0; j < k / 2; ++j) taps[size_t(k - 1 - j)] = taps[size_t(j)];
    // The region starts at column k, with k spare pixels on each side. The anchor is at most k -
    // 1, so a filter that reads real neighbours for a side stays inside the plane. The last
    // argument changes by whole elements.
    Plane<Src> whole(w + 2 * k, h, ch, rng.Int(0, 2) * int(sizeof(Src)));
    whole.Randomize(rng, extremes);
    // Overwrites the random pixels, spare columns included, so that neighbours read from outside
    // the region are also at the maximum and no term lowers the sum.
    if (longKernel) whole.Fill([](int, int, int) { return std::numeric_limits<Src>::max(); });
    // Three values are drawn for one-channel members as well; those use and print only the first.
    Src value[3];
    for (Src& v : value) v = Constant<Src>(rng, 25);
    Plane<Dst> dst(w, h, ch);
    std::vector<Dst*> rows(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) rows[size_t(y)] = dst.row(y);
    // Starts at 0 so that the block still has a defined length if the size call fails without
    // writing. The block is exactly as long as reported, which ties the filter to the size its own
    // function promised.
    int bytes = 0;
    const Status sized = m.size({w, h}, k, &bytes);
    Block buffer(bytes);

    std::string values = Show(value[0]);
    if (ch == 3) values += ", " + Show(value[1]) + ", " + Show(value[2]);
    Case c(family, "%s %dx%d k=%d anchor %d border 0x%x value %s divisor %d, %s (seed %llu)", m.name, w, h, k, anchor,
           border, values.c_str(), divisor, DescribeTaps(taps).c_str(),
           static_cast<unsigned long long>(seed * 1000 + uint64_t(trial)));
    c.Status(sized);
    // The call is made whatever the size function returned; both statuses go into the case,
    // followed by the destination.
    c.Status(m.call(&whole.at(k, 0), whole.step(), rows.data(), {w, h}, taps.data(), k, anchor, border, value, divisor,
                    buffer.data()));
    dst.Digest(c, "dst");
  }

  // Refusals, each in the order the checks run, with the destination after the call.
  {
    const int w = 9, h = 2, k = 3;
    Rng rng(seed);
    Plane<Src> src(w + 2 * k, h, ch);
    src.Randomize(rng);
    const std::vector<Tap> taps = {Tap(1), Tap(2), Tap(1)};
    const Src value[3] = {Src(1), Src(2), Src(3)};
    int bytes = 0;
    m.size({w, h}, k, &bytes);
    Block buffer(bytes);
    Case c(family, "%s refusals on %dx%d with taps 1 2 1", m.name, w, h);
    // `nullRow` has three meanings: -1 leaves the list whole, -2 passes a null list, and 0 or more
    // clears that one entry. Each attempt gets a fresh destination, so pixels written by one
    // cannot show up in the next.
    const auto attempt = [&](const char* what, RoiSize roi, int step, bool nullSrc, int nullRow, bool nullTaps,
                             bool nullBuffer, bool nullValue, int kernel, int anchor, int border, int divisor) {
      Plane<Dst> dst(w, h, ch);
      std::vector<Dst*> rows(static_cast<size_t>(h));
      for (int y = 0; y < h; ++y) rows[size_t(y)] = y == nullRow ? nullptr : dst.row(y);
      c.Begin(what);
      c.Add(int(m.call(nullSrc ? nullptr : &src.at(k, 0), step, nullRow == -2 ? nullptr : rows.data(), roi,
                       nullTaps ? nullptr : taps.data(), kernel, anchor, border, nullValue ? nullptr : value, divisor,
                       nullBuffer ? nullptr : buffer.data())));
      AddPixels(c, dst);
      c.End();
    };
    // `row` is the byte length of the region's pixels: 9 x 3 x 2 = 54 for three-channel 16-bit
    // sources. The divisor 4 equals the tap sum 1 + 2 + 1, so a flat area keeps its value.
    const int step = src.step(), row = w * ch * int(sizeof(Src)), d = m.divides ? 4 : 0;
    // The baseline that all later attempts vary in one or two arguments. It shows that a refusal
    // comes from the change and not from the shared setup.
    attempt("accepted", {w, h}, step, false, -1, false, false, false, k, 1, 1, d);
    attempt("null source", {w, h}, step, true, -1, false, false, false, k, 1, 1, d);
    attempt("null rows", {w, h}, step, false, -2, false, false, false, k, 1, 1, d);
    attempt("null taps", {w, h}, step, false, -1, true, false, false, k, 1, 1, d);
    attempt("null buffer", {w, h}, step, false, -1, false, true, false, k, 1, 1, d);
    attempt("zero width", {0, h}, step, false, -1, false, false, false, k, 1, 1, d);
    attempt("negative height", {w, -1}, step, false, -1, false, false, false, k, 1, 1, d);
    // The first row pointer stays valid here, so the recorded pixels tell whether the filter wrote
    // row 0 before it met the null one.
    attempt("null second row", {w, h}, step, false, 1, false, false, false, k, 1, 1, d);
    // Limited to three channels because the one-value wrappers dereference this pointer themselves
    // and would crash before the filter could answer.
    if (ch == 3) attempt("null border values", {w, h}, step, false, -1, false, false, true, k, 1, 0, d);
    attempt("kernel 0", {w, h}, step, false, -1, false, false, false, 0, 0, 1, d);
    attempt("anchor -1", {w, h}, step, false, -1, false, false, false, k, -1, 1, d);
    attempt("anchor k", {w, h}, step, false, -1, false, false, false, k, k, 1, d);
    // One byte less than the region's row, for example 17 for nine 16-bit pixels. For multi-byte
    // elements this step is also not a whole number of elements.
    attempt("short step", {w, h}, row - 1, false, -1, false, false, false, k, 1, 1, d);
    // One byte more is still a whole number of elements for `uint8_t` sources, but not for the
    // wider types, so the recorded answer may differ between members.
    attempt("odd step", {w, h}, step + 1, false, -1, false, false, false, k, 1, 1, d);
    if (m.divides) attempt("divisor 0", {w, h}, step, false, -1, false, false, false, k, 1, 1, 0);
    // Expected to differ by member: the 16u ones refuse any divisor below 1, while the signed ones
    // also run with negative divisors in the trials.
    if (m.divides) attempt("divisor -1", {w, h}, step, false, -1, false, false, false, k, 1, 1, -1);
    attempt("border kind 2", {w, h}, step, false, -1, false, false, false, k, 1, 2, d);
    // The accepted words all fit in the low eight bits. This one is the accepted kind 1 with the
    // next higher bit set.
    attempt("border 0x101", {w, h}, step, false, -1, false, false, false, k, 1, 0x101, d);
    // Two arguments are wrong at once, so the status shows which of the two checks comes first.
    if (m.divides) attempt("divisor 0, border 3", {w, h}, step, false, -1, false, false, false, k, 1, 3, 0);
  }
}

// The final number of each entry is its seed base and must stay unique across the whole set of
// families, or two members would share their random streams. Changing one replaces all the seeded
// inputs of that member.
RUKD_FAMILY(FilterRowBorderPipeline) {
  RowPipelineCases<uint8_t, int16_t, int16_t>(
      family,
      {"8u16s C1", 1, true, false, rukiFilterRowBorderPipelineGetBufferSize_8u16s_C1R,
       kRowC1<rukiFilterRowBorderPipeline_8u16s_C1R>},
      1);
  RowPipelineCases<uint8_t, int16_t, int16_t>(
      family,
      {"8u16s C3", 3, true, false, rukiFilterRowBorderPipelineGetBufferSize_8u16s_C3R,
       kRowC3<rukiFilterRowBorderPipeline_8u16s_C3R>},
      2);
  RowPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"16s C1", 1, true, false, rukiFilterRowBorderPipelineGetBufferSize_16s_C1R,
       kRowC1<rukiFilterRowBorderPipeline_16s_C1R>},
      3);
  RowPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"16s C3", 3, true, false, rukiFilterRowBorderPipelineGetBufferSize_16s_C3R,
       kRowC3<rukiFilterRowBorderPipeline_16s_C3R>},
      4);
  // The taps are unsigned as well, and the second flag is set, so the trials turn negative
  // divisors positive.
  RowPipelineCases<uint16_t, uint16_t, uint16_t>(
      family,
      {"16u C1", 1, true, true, rukiFilterRowBorderPipelineGetBufferSize_16u_C1R,
       kRowC1<rukiFilterRowBorderPipeline_16u_C1R>},
      5);
  RowPipelineCases<uint16_t, uint16_t, uint16_t>(
      family,
      {"16u C3", 3, true, true, rukiFilterRowBorderPipelineGetBufferSize_16u_C3R,
       kRowC3<rukiFilterRowBorderPipeline_16u_C3R>},
      6);
  RowPipelineCases<float, float, float>(family,
                                        {"32f C1", 1, false, false, rukiFilterRowBorderPipelineGetBufferSize_32f_C1R,
                                         kRowFloatC1<rukiFilterRowBorderPipeline_32f_C1R>},
                                        7);
  RowPipelineCases<float, float, float>(family,
                                        {"32f C3", 3, false, false, rukiFilterRowBorderPipelineGetBufferSize_32f_C3R,
                                         kRowFloatC3<rukiFilterRowBorderPipeline_32f_C3R>},
                                        8);
  // Same element types as the plain 16s entries but other seeds, so the digests of the two cannot
  // be compared case by case.
  RowPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"Low_16s C1", 1, true, false, rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C1R,
       kRowC1<rukiFilterRowBorderPipeline_Low_16s_C1R>},
      9);
  RowPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"Low_16s C3", 3, true, false, rukiFilterRowBorderPipelineGetBufferSize_Low_16s_C3R,
       kRowC3<rukiFilterRowBorderPipeline_Low_16s_C3R>},
      10);
}

// ---- Column pipelines --------------------------------------------------------------------------------------------

template <class Src, class Tap, class Dst>
struct ColumnMember {
  using ColumnCall = Status (*)(const Src* const*, Dst*, int, RoiSize, const Tap*, int, int, uint8_t*);
  const char* name;
  int channels;
  // There is no flag for positive divisors as in the row members: negative ones go to every
  // dividing column member unchanged, 16u included.
  bool divides;
  Status(RUK_CALL* size)(RoiSize, int, int*);
  ColumnCall call;
};

template <auto F>
constexpr auto kColumn = [](const auto* const* s, auto* d, int ds, RoiSize r, const auto* t, int k, int div,
                            uint8_t* buf) { return F(s, d, ds, r, t, k, div, buf); };
// Drops the divisor like the float row wrappers, so one test body serves both kinds of function.
template <auto F>
constexpr auto kColumnFloat = [](const float* const* s, float* d, int ds, RoiSize r, const float* t, int k, int,
                                 uint8_t* buf) { return F(s, d, ds, r, t, k, buf); };

// Mirrors the row cases with the roles swapped: the source is a list of row pointers and the
// destination a pointer with a step. There is no anchor or border, since the caller supplies every
// row the kernel reaches.
template <class Src, class Tap, class Dst>
void ColumnPipelineCases(rukd::Family& family, const ColumnMember<Src, Tap, Dst>& m, uint64_t seed) {
  const int ch = m.channels;
  // At four bytes a tap, 2^29 taps come to 2^31 bytes, one more than the largest `int`.
  BufferSizes(family, m.name, m.size, {1, 2, 3, 5, 31, 257, 1 << 23, 1 << 29, 0x7FFFFFFF});

  constexpr int kKernels[] = {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 17, 31};
  const int kDivisors[] = {1, 2, 3, 7, 25, 64, 4096, 16384, 32768, 100000, -1, -3, -4096, 0x7FFFFFFF};
  for (int trial = 0; trial < 36; ++trial) {
    Rng rng(seed * 1000 + uint64_t(trial));
    const bool longKernel = trial == 35;
    const int k = longKernel ? 300 : kKernels[trial % 12];
    const int divisor = m.divides ? kDivisors[rng.Int(0, 13)] : 0;
    const int w = longKernel ? 5 : rng.Int(1, 40), h = rng.Int(1, 4);
    const int extremes = trial % 3 == 0 ? 30 : 4;
    std::vector<Tap> taps(static_cast<size_t>(k));
    // With 16-bit sources also at the maximum, 300 products of 32767 x 32767 add up to
    // 322102886700, far beyond 32 bits.
    for (Tap& t : taps) t = longKernel ? std::numeric_limits<Tap>::max() : Constant<Tap>(rng, extremes);
    if (rng.Chance(30))
      for (int j = 0; j < k / 2; ++j) taps[size_t(k - 1 - j)] = taps[size_t(j)];
    // Each output row needs k consecutive input rows, and the window moves down by one row at a
    // time: four output rows with five taps need 4 + 5 - 1 = 8 lines.
    const int lines = h + k - 1;
    Plane<Src> src(w, lines, ch);
    src.Randomize(rng, extremes);
    if (longKernel) src.Fill([](int, int, int) { return std::numeric_limits<Src>::max(); });
    // Now and then the rows are listed out of order and repeated, as a caller's border would repeat them.
    const bool shuffled = rng.Chance(30);
    std::vector<const Src*> rows(static_cast<size_t>(lines));
    // The index is drawn with replacement, so a row may appear twice and another not at all. A
    // filter that steps from the first pointer instead of following the list would give a
    // different result.
    for (int y = 0; y < lines; ++y) rows[size_t(y)] = src.row(shuffled ? rng.Int(0, lines - 1) : y);
    Plane<Dst> dst(w, h, ch);
    int bytes = 0;
    const Status sized = m.size({w, h}, k, &bytes);
    Block buffer(bytes);
    Case c(family, "%s %dx%d k=%d divisor %d, %s%s (seed %llu)", m.name, w, h, k, divisor, DescribeTaps(taps).c_str(),
           shuffled ? ", rows shuffled" : "", static_cast<unsigned long long>(seed * 1000 + uint64_t(trial)));
    c.Status(sized);
    c.Status(m.call(rows.data(), dst.data(), dst.step(), {w, h}, taps.data(), k, divisor, buffer.data()));
    dst.Digest(c, "dst");
  }

  {
    const int w = 9, h = 2, k = 3;
    Rng rng(seed);
    Plane<Src> src(w, h + k - 1, ch);
    src.Randomize(rng);
    std::vector<const Src*> rows(size_t(h + k - 1));
    for (int y = 0; y < h + k - 1; ++y) rows[size_t(y)] = src.row(y);
    const std::vector<Tap> taps = {Tap(1), Tap(2), Tap(1)};
    int bytes = 0;
    m.size({w, h}, k, &bytes);
    Block buffer(bytes);
    Case c(family, "%s refusals on %dx%d with taps 1 2 1", m.name, w, h);
    // Takes a change to the destination step rather than the step itself, because the destination
    // is created inside. The row list is copied, so a cleared entry does not carry over to later
    // attempts.
    const auto attempt = [&](const char* what, RoiSize roi, int stepChange, bool nullRows, int nullRow, bool nullDst,
                             bool nullTaps, bool nullBuffer, int kernel, int divisor) {
      Plane<Dst> dst(w, h, ch);
      std::vector<const Src*> listed = rows;
      if (nullRow >= 0) listed[size_t(nullRow)] = nullptr;
      c.Begin(what);
      c.Add(int(m.call(nullRows ? nullptr : listed.data(), nullDst ? nullptr : dst.data(), dst.step() + stepChange, roi,
                       nullTaps ? nullptr : taps.data(), kernel, divisor, nullBuffer ? nullptr : buffer.data())));
      AddPixels(c, dst);
      c.End();
    };
    // `shortStep` is the change that brings the step to one byte below the row length. If nine
    // 16-bit pixels had a step of 64, it would be 18 - 64 - 1 = -47, giving 17. It relies on equal
    // planes having equal steps.
    const int d = m.divides ? 4 : 0, shortStep = w * ch * int(sizeof(Dst)) - Plane<Dst>(w, h, ch).step() - 1;
    attempt("accepted", {w, h}, 0, false, -1, false, false, false, k, d);
    attempt("null rows", {w, h}, 0, true, -1, false, false, false, k, d);
    attempt("null destination", {w, h}, 0, false, -1, true, false, false, k, d);
    attempt("null taps", {w, h}, 0, false, -1, false, true, false, k, d);
    attempt("zero height", {w, 0}, 0, false, -1, false, false, false, k, d);
    // Index 3, the last of the four listed rows, which only the second output row uses. A check
    // that looked at the first k pointers alone would miss it.
    attempt("null last row", {w, h}, 0, false, h + k - 2, false, false, false, k, d);
    attempt("kernel 0", {w, h}, 0, false, -1, false, false, false, 0, d);
    attempt("short step", {w, h}, shortStep, false, -1, false, false, false, k, d);
    // `AddPixels` still reads with the plane's own step, so if a one-byte destination accepts the
    // larger step, its second row appears shifted by one byte.
    attempt("odd step", {w, h}, 1, false, -1, false, false, false, k, d);
    attempt("null buffer", {w, h}, 0, false, -1, false, false, true, k, d);
    if (m.divides) attempt("divisor 0", {w, h}, 0, false, -1, false, false, false, k, 0);
    if (m.divides) attempt("divisor -2", {w, h}, 0, false, -1, false, false, false, k, -2);
  }
}

// Seeds run from 21 to 32, clear of the row members' 1 to 10 and the mask filters' 41 to 46.
RUKD_FAMILY(FilterColumnPipeline) {
  ColumnPipelineCases<int16_t, int16_t, int8_t>(family,
                                                {"16s8s C1", 1, true, rukiFilterColumnPipelineGetBufferSize_16s8s_C1R,
                                                 kColumn<rukiFilterColumnPipeline_16s8s_C1R>},
                                                21);
  ColumnPipelineCases<int16_t, int16_t, int8_t>(family,
                                                {"16s8s C3", 3, true, rukiFilterColumnPipelineGetBufferSize_16s8s_C3R,
                                                 kColumn<rukiFilterColumnPipeline_16s8s_C3R>},
                                                22);
  ColumnPipelineCases<int16_t, int16_t, uint8_t>(family,
                                                 {"16s8u C1", 1, true, rukiFilterColumnPipelineGetBufferSize_16s8u_C1R,
                                                  kColumn<rukiFilterColumnPipeline_16s8u_C1R>},
                                                 23);
  ColumnPipelineCases<int16_t, int16_t, uint8_t>(family,
                                                 {"16s8u C3", 3, true, rukiFilterColumnPipelineGetBufferSize_16s8u_C3R,
                                                  kColumn<rukiFilterColumnPipeline_16s8u_C3R>},
                                                 24);
  ColumnPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"16s C1", 1, true, rukiFilterColumnPipelineGetBufferSize_16s_C1R, kColumn<rukiFilterColumnPipeline_16s_C1R>},
      25);
  ColumnPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"16s C3", 3, true, rukiFilterColumnPipelineGetBufferSize_16s_C3R, kColumn<rukiFilterColumnPipeline_16s_C3R>},
      26);
  ColumnPipelineCases<uint16_t, uint16_t, uint16_t>(
      family,
      {"16u C1", 1, true, rukiFilterColumnPipelineGetBufferSize_16u_C1R, kColumn<rukiFilterColumnPipeline_16u_C1R>},
      27);
  ColumnPipelineCases<uint16_t, uint16_t, uint16_t>(
      family,
      {"16u C3", 3, true, rukiFilterColumnPipelineGetBufferSize_16u_C3R, kColumn<rukiFilterColumnPipeline_16u_C3R>},
      28);
  ColumnPipelineCases<float, float, float>(family,
                                           {"32f C1", 1, false, rukiFilterColumnPipelineGetBufferSize_32f_C1R,
                                            kColumnFloat<rukiFilterColumnPipeline_32f_C1R>},
                                           29);
  ColumnPipelineCases<float, float, float>(family,
                                           {"32f C3", 3, false, rukiFilterColumnPipelineGetBufferSize_32f_C3R,
                                            kColumnFloat<rukiFilterColumnPipeline_32f_C3R>},
                                           30);
  ColumnPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"Low_16s C1", 1, true, rukiFilterColumnPipelineGetBufferSize_Low_16s_C1R,
       kColumn<rukiFilterColumnPipeline_Low_16s_C1R>},
      31);
  ColumnPipelineCases<int16_t, int16_t, int16_t>(
      family,
      {"Low_16s C3", 3, true, rukiFilterColumnPipelineGetBufferSize_Low_16s_C3R,
       kColumn<rukiFilterColumnPipeline_Low_16s_C3R>},
      32);
}

// ---- Sobel kernels -----------------------------------------------------------------------------------------------

template <class T>
void SobelKernelCases(rukd::Family& family, const char* name, Status(RUK_CALL* gen)(T*, int, int, int)) {
  // Every order of every odd size to 31 (the 16s coefficients wrap from 19 on, the 32f ones round from 29 on),
  // each sign; a part an order.
  for (int k = 1; k <= 31; k += 2)
    for (int sign : {1, -1, 0})
      for (int first = 0; first < k; first += 16) {
        // Cuts the orders 0 to k - 1 into parts of at most 16: size 31 gives 0..15 and 16..30,
        // size 17 gives 0..15 and 16..16, and sizes up to 15 need one part.
        const int last = std::min(k, first + 16) - 1;
        Case c(family, "%s size %d sign %d, orders %d..%d", name, k, sign, first, last);
        for (int order = first; order <= last; ++order) {
          // Prefilled with 99 so that a coefficient the generator failed to write stands out in
          // the digest. The parentheses matter: braces could be read as a list of two elements.
          std::vector<T> out(size_t(k), T(99));
          c.Begin(rukd::Format("order %d", order));
          c.Add(int(gen(out.data(), k, order, sign)));
          for (T v : out) c.Add(v);
          c.End();
        }
      }
  Case c(family, "%s refusals", name);
  // Covers sizes that are zero, negative or even, and orders outside 0 to size - 1, such as 3 for
  // size 3. The last size is odd, so it passes a parity check and has to be stopped by its order.
  const int kRefused[][2] = {{0, 0}, {-1, 0}, {2, 0}, {4, 1}, {3, -1}, {3, 3}, {5, 7}, {0x7FFFFFFF, -1}};
  for (const auto& r : kRefused) {
    // All eight elements are recorded after the call, so a write before a refusal shows as
    // something other than 7. The buffer would hold the kernels of size 3 and 5 in full.
    T out[8] = {T(7), T(7), T(7), T(7), T(7), T(7), T(7), T(7)};
    c.Begin(rukd::Format("size %d order %d", r[0], r[1]));
    c.Add(int(gen(out, r[0], r[1], 1)));
    for (T v : out) c.Add(v);
    c.End();
  }
  // Size 3, order 1 and sign 1 are valid together, so the null pointer is the only reason to
  // refuse.
  c.Scalar("null destination", int(gen(nullptr, 3, 1, 1)));
}

RUKD_FAMILY(GenSobelKernel) {
  SobelKernelCases<int16_t>(family, "16s", rukiGenSobelKernel_16s);
  SobelKernelCases<float>(family, "32f", rukiGenSobelKernel_32f);
}

// ---- Fixed-mask filters --------------------------------------------------------------------------------------------

template <class Src, class Dst>
struct MaskMember {
  const char* name;
  Status(RUK_CALL* size)(RoiSize, int, int*);
  // Parameters in order: source and step, destination and step, region, mask code, border word,
  // border value, work buffer. The border value is passed by value, so there is no null case for
  // it.
  Status(RUK_CALL* call)(const Src*, int, Dst*, int, RoiSize, int, int, Src, uint8_t*);
};

// A fixed-mask filter's sizes, seeded calls and refusals. Float sources alternate between whole numbers (which take
// an exact path of their own), fractions and the extremes.
template <class Src, class Dst>
void MaskCases(rukd::Family& family, const MaskMember<Src, Dst>& m, uint64_t seed) {
  // 33 and 55 are the masks the trials run; the other four codes only probe the size function. 33
  // must stay first, because the null-pointer query uses the first entry.
  BufferSizes(family, m.name, m.size, {33, 55, 35, 53, 0, 3});
  // The last two words carry bits above the low 16, unlike any word in the pipelines' table.
  constexpr int kMaskBorders[] = {0, 1, 6, 0x10, 0x20, 0x40, 0x80, 0xF0, 0x11, 0x31, 0xC1, 0xF1, 0x10001, 0x70086};
  for (int trial = 0; trial < 48; ++trial) {
    Rng rng(seed * 1000 + uint64_t(trial));
    // `r` is the mask's reach from its centre, 1 or 2 pixels, and sets the margin around the
    // source.
    const int mask = trial % 2 == 0 ? MaskSize3x3 : MaskSize5x5, r = mask == MaskSize3x3 ? 1 : 2;
    const int border = kMaskBorders[rng.Int(0, 13)];
    // Trials 1, 7, 13 and so on are odd, so they use the 5x5 mask, and their width of 1 to 3 is
    // always narrower than it. They also fall on the whole-number pattern.
    const int w = trial % 6 == 1 ? rng.Int(1, 3) : rng.Int(1, 40), h = rng.Int(1, 12);
    // The mask repeats every 2 trials and the pattern every 3, so each of the six pairs comes up
    // eight times in 48 trials.
    const int pattern = trial % 3;  // 0: extremes, 1: whole numbers, 2: smooth fractions
    // When the types differ, the short circuit skips the draw as well as the in-place run.
    const bool inPlace = std::is_same_v<Src, Dst> && rng.Chance(20);
    // The margin of `r` lies on all four sides, as these masks also reach above and below the
    // region.
    Plane<Src> whole(w + 2 * r, h + 2 * r, 1, rng.Int(0, 3) * int(sizeof(Src)));
    // The fractional fill needs a floating-point source. Integer sources take the final branch for
    // pattern 2 and get random pixels with no forced extremes.
    if (pattern == 0)
      whole.Randomize(rng, 10);
    else if (pattern == 1)
      whole.PhotoLike(rng, 0, 255);
    else if constexpr (std::is_floating_point_v<Src>)
      whole.Fill([&](int x, int y, int) { return Src(rng.Real(-3.25, 1000.5) + (x + y) % 7); });
    else
      whole.Randomize(rng, 0);
    const Src value = Constant<Src>(rng, 30);
    Plane<Dst> out(w, h);
    int bytes = 0;
    const Status sized = m.size({w, h}, mask, &bytes);
    Block buffer(bytes);
    Case c(family, "%s %dx%d mask %d border 0x%x value %s%s, %s source (seed %llu)", m.name, w, h, mask, border,
           Show(value).c_str(), inPlace ? " in place" : "",
           pattern == 0   ? "extreme"
           : pattern == 1 ? "whole-number"
                          : "fractional",
           static_cast<unsigned long long>(seed * 1000 + uint64_t(trial)));
    c.Status(sized);
    const Src* src = &whole.at(r, r);
    // Has to be decided at compile time: with different types, passing the source pointer as the
    // destination would not compile.
    if constexpr (std::is_same_v<Src, Dst>) {
      if (inPlace) {
        Src* at = &whole.at(r, r);
        c.Status(m.call(at, whole.step(), at, whole.step(), {w, h}, mask, border, value, buffer.data()));
        // The result lies inside the source plane, so only the w x h region is digested, with that
        // plane's step. The `continue` then skips the separate-destination call.
        c.Image("dst", at, whole.step(), w, h);
        continue;
      }
    }
    c.Status(m.call(src, whole.step(), out.data(), out.step(), {w, h}, mask, border, value, buffer.data()));
    out.Digest(c, "dst");
  }

  // The source has no margin here, so the accepted call uses border word 1 without side flags and
  // needs no pixels from outside the region.
  const int w = 7, h = 4;
  Rng rng(seed);
  Plane<Src> src(w, h);
  src.Randomize(rng);
  int bytes = 0;
  m.size({w, h}, MaskSize3x3, &bytes);
  Block buffer(bytes);
  Case c(family, "%s refusals on %dx%d, mask 33", m.name, w, h);
  // The source step is given outright because all attempts share one source; the destination step
  // is given as a change because every attempt makes its own plane.
  const auto attempt = [&](const char* what, bool nullSrc, bool nullDst, bool nullBuffer, RoiSize roi, int srcStep,
                           int dstStepChange, int mask, int border) {
    Plane<Dst> out(w, h);
    c.Begin(what);
    c.Add(int(m.call(nullSrc ? nullptr : src.data(), srcStep, nullDst ? nullptr : out.data(),
                     out.step() + dstStepChange, roi, mask, border, Src(3), nullBuffer ? nullptr : buffer.data())));
    AddPixels(c, out);
    c.End();
  };
  const int step = src.step();
  attempt("accepted", false, false, false, {w, h}, step, 0, 33, 1);
  attempt("null source", true, false, false, {w, h}, step, 0, 33, 1);
  attempt("null destination", false, true, false, {w, h}, step, 0, 33, 1);
  attempt("null buffer", false, false, true, {w, h}, step, 0, 33, 1);
  attempt("zero width", false, false, false, {0, h}, step, 0, 33, 1);
  attempt("short source step", false, false, false, {w, h}, w * int(sizeof(Src)) - 1, 0, 33, 1);
  // Cancels the plane's own step and leaves w - 1 = 6 bytes whatever the destination type, which
  // is too short even for one-byte pixels.
  attempt("short destination step", false, false, false, {w, h}, step, -Plane<Dst>(w, h).step() + w - 1, 33, 1);
  attempt("source step + 1", false, false, false, {w, h}, step + 1, 0, 33, 1);
  attempt("destination step + 1", false, false, false, {w, h}, step, 1, 33, 1);
  attempt("border kind 2", false, false, false, {w, h}, step, 0, 33, 2);
  attempt("border 0x101", false, false, false, {w, h}, step, 0, 33, 0x101);
  attempt("mask 35", false, false, false, {w, h}, step, 0, 35, 1);
  // Border kind and mask are both wrong, so the status reveals which is checked first.
  attempt("border kind 3, mask 0", false, false, false, {w, h}, step, 0, 0, 3);
}

RUKD_FAMILY(FilterLaplacianBorder) {
  MaskCases<float, float>(family,
                          {"32f C1", rukiFilterLaplacianGetBufferSize_32f_C1R, rukiFilterLaplacianBorder_32f_C1R}, 41);
  MaskCases<uint8_t, int16_t>(
      family, {"8u16s C1", rukiFilterLaplacianGetBufferSize_8u16s_C1R, rukiFilterLaplacianBorder_8u16s_C1R}, 42);
}

RUKD_FAMILY(FilterLowpassBorder) {
  MaskCases<float, float>(family, {"32f C1", rukiFilterLowpassGetBufferSize_32f_C1R, rukiFilterLowpassBorder_32f_C1R},
                          43);
  // The only integer member with equal source and destination types, and so the only one that also
  // gets in-place trials.
  MaskCases<uint8_t, uint8_t>(family, {"8u C1", rukiFilterLowpassGetBufferSize_8u_C1R, rukiFilterLowpassBorder_8u_C1R},
                              44);
}

RUKD_FAMILY(FilterSobelCrossBorder) {
  MaskCases<float, float>(
      family, {"32f C1", rukiFilterSobelCrossGetBufferSize_32f_C1R, rukiFilterSobelCrossBorder_32f_C1R}, 45);
  MaskCases<uint8_t, int16_t>(
      family, {"8u16s C1", rukiFilterSobelCrossGetBufferSize_8u16s_C1R, rukiFilterSobelCrossBorder_8u16s_C1R}, 46);
}

}  // namespace
