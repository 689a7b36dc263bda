// Seeded cases for the core exports: the version record, absolute differences, accumulation into a float image,
// and the statistics (minimum and maximum with positions, means, mean and standard deviation, norms).
//
// Every member runs over a set of region sizes either side of its vector steps, with pixels drawn from a few
// patterns (the type's extremes, NaNs and infinities of both signs, integer-valued floats that take the exact
// sums, near-constant images that take the second deviation pass, large sums of huge values), then a handful of
// refused calls whose outputs are digested after the refusal. Each case draws from its own seed, printed in its
// parameters, so that any one case can be rebuilt alone.
#include <climits>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "digest/digest.h"

namespace {

using rukd::Case;
using rukd::Family;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

// Copying the bytes keeps the exact pattern, which matters for the signs and payloads of NaNs that
// no float literal can express.
float FloatFromBits(uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Float values beyond the framework's extremes that a sum or a comparison can trip on: NaNs of the other sign
// and with payloads, a signalling NaN, the negative subnormal, and the integers at the edge of exact float
// arithmetic.
constexpr uint32_t kMoreFloats[] = {
    0xFFC00000u,  // -NaN
    0x7FC12345u,  // NaN with a payload
    0xFFD00001u,  // -NaN with a payload
    0x7F800001u,  // signalling NaN
    0x80000001u,  // the negative smallest subnormal
    0x4B800000u,  // 2^24
    0x4B800001u,  // 2^24 + 2
    0xCB800000u,  // -2^24
    0x7F000000u,  // 2^127
    0x3F800000u,  // 1
    0xBF800000u,  // -1
};
// An index below kExtremeCount selects one of the framework's extremes and the rest select from
// kMoreFloats, so a value added to that table joins every sweep over Special without further
// edits.
constexpr int kSpecialCount = rukd::kExtremeCount + int(std::size(kMoreFloats));

// The remainder lets a loop pass an index past the end. A negative k keeps its sign through the
// remainder and would be handed to Extreme, so callers pass 0 or more.
float Special(int k) {
  k %= kSpecialCount;
  return k < rukd::kExtremeCount ? rukd::Extreme<float>(k) : FloatFromBits(kMoreFloats[k - rukd::kExtremeCount]);
}

// ---- Pixels -----------------------------------------------------------------------------------------------------

enum class Pattern { Random, Extreme, Photo, Whole, Flat, Ties, Huge, Infinite };
// The order must follow the enumerators of Pattern, because Name indexes this table by the
// enumerator's value. An enumerator added in the middle needs its name at the same place here.
const char* const kPatternNames[] = {"random", "extreme", "photo", "whole", "flat", "ties", "huge", "infinite"};
// The runners step through this list by 3 modulo its length. With 8 entries a step of 3 visits
// them all before repeating; with 9 it would reach only 3 of them.
constexpr Pattern kPatterns[] = {Pattern::Random, Pattern::Extreme, Pattern::Photo, Pattern::Whole,
                                 Pattern::Flat,   Pattern::Ties,    Pattern::Huge,  Pattern::Infinite};
const char* Name(Pattern p) { return kPatternNames[int(p)]; }

// Fills every element of the plane, in all channels, drawing only from `rng`. The number and order
// of draws are part of what a seed means: one draw more or less changes all pixels that follow and
// every plane filled later from the same generator.
template <class T>
void Fill(Plane<T>& p, Rng& rng, Pattern pattern) {
  using L = std::numeric_limits<T>;
  constexpr bool kFloat = std::is_floating_point_v<T>;
  // Only the integer branches read `top` (255 for 8u, 65535 for 16u). The float branches bring
  // their own ranges, hence the placeholder 0.
  const double top = kFloat ? 0.0 : double(L::max());
  switch (pattern) {
    case Pattern::Random:
      p.Randomize(rng, 4);
      return;
    case Pattern::Extreme:
      // Many more extremes than in Random. For floats a second pass replaces some elements with
      // values from Special and puts back the others by reading p.at at the element being written,
      // so the first pass has to come before it.
      p.Randomize(rng, 35);
      if constexpr (kFloat)
        p.Fill([&](int x, int y, int c) {
          return rng.Chance(15) ? Special(rng.Int(0, kSpecialCount - 1)) : p.at(x, y, c);
        });
      return;
    case Pattern::Photo:
      p.PhotoLike(rng, kFloat ? -1000.0 : 0.0, kFloat ? 1000.0 : top);
      return;
    case Pattern::Whole:
      // Floats: integers of magnitude at most 2^24, the values that the exact statistics sums take.
      p.Fill([&](int, int, int) -> T {
        if constexpr (kFloat) {
          // The first draw decides whether the element is one of the edge values. The others then
          // choose 2^24, or failing that -2^24 or -0. Negative zero is a whole number too, but a
          // conversion to an integer drops its sign.
          if (rng.Chance(4)) return rng.Chance(50) ? 16777216.0f : rng.Chance(50) ? -16777216.0f : -0.0f;
          // Each integer in this range converts to float exactly, since a float's significand
          // holds 24 bits. The first integer that does not is 2^24 + 1.
          return T(rng.Int(-16777216, 16777216));
        } else {
          return T(rng.Int(0, int(L::max())));
        }
      });
      return;
    // The base is drawn once, before the elements, so all channels vary around the same mean. Near
    // a base of 10000 adjacent floats are about 0.001 apart, so the spread of 0.1 still gives
    // roughly a hundred distinct values. For 8u the pixels are 253, 254 or 255.
    case Pattern::Flat: {
      // A deviation small against the mean.
      const double base = kFloat ? rng.Real(-1e4, 1e4) : top;
      p.Fill([&](int, int, int) -> T {
        if constexpr (kFloat)
          return T(base + rng.Real(-0.05, 0.05));
        else
          return T(base - rng.Int(0, 2));
      });
      return;
    }
    case Pattern::Ties:
      // Few distinct values, so that extremes repeat; for floats both zeros.
      p.Fill([&](int, int, int) -> T {
        if constexpr (kFloat) {
          // 0.0f and -0.0f compare equal but differ in their bits, so which of the two a minimum
          // or maximum returns depends on the order of comparison.
          const float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 7.0f};
          return values[rng.Int(0, 4)];
        } else {
          const T values[] = {0, 1, L::max()};
          return values[rng.Int(0, 2)];
        }
      });
      return;
    case Pattern::Huge:
      // Values whose squares and sums are far from 1, and a few of the smallest: the double sums round at every
      // step.
      p.Fill([&](int, int, int) -> T {
        if constexpr (kFloat) {
          // The square of the largest float is about 1.2e77, far beyond a float but well within a
          // double. Sums of such squares therefore stay finite in double arithmetic, and each
          // addition rounds.
          if (rng.Chance(40)) return rng.Chance(50) ? L::max() : L::lowest();
          // For a float, L::min() is the smallest positive normal value and not the most negative
          // one, which is L::lowest(). Negated, it gives a tiny negative pixel beside the smallest
          // subnormal.
          if (rng.Chance(5)) return rng.Chance(50) ? L::denorm_min() : -L::min();
          // The factor 3e38 stays below the largest float, about 3.4e38, so the conversion from
          // double cannot overflow to infinity.
          return T(rng.Real(-1, 1) * 3e38);
        } else {
          // Almost all pixels sit at the top of the range, which makes integer sums as large as
          // the region allows. The few that are one lower keep the image from being constant.
          return rng.Chance(90) ? L::max() : T(L::max() - 1);
        }
      });
      return;
    case Pattern::Infinite:
      // NaNs and infinities of both signs among ordinary values, so that they meet in every sum.
      p.Fill([&](int, int, int) -> T {
        if constexpr (kFloat) {
          if (!rng.Chance(25)) return T(rng.Real(-1000, 1000));
          // The NaNs differ in sign and payload, so the digest of a result can show which operand
          // of a sum it came from.
          const float values[] = {L::infinity(), -L::infinity(), L::quiet_NaN(), FloatFromBits(0xFFC00000u),
                                  FloatFromBits(0x7FC12345u)};
          return values[rng.Int(0, 4)];
        } else {
          // Integers have no infinities, so the pattern turns into a mix of the two ends of the
          // range. L::min() is 0 for the unsigned types used here.
          return rng.Chance(50) ? L::max() : L::min();
        }
      });
      return;
  }
}

// Every element of every channel, in row order, from `values` in turn.
void FillCycle(Plane<float>& p, const std::vector<uint32_t>& values) {
  // The remainder repeats a short list as often as the plane needs: a single value makes a
  // constant image. The list must not be empty, as the remainder would then divide by zero.
  size_t k = 0;
  p.Fill([&](int, int, int) { return FloatFromBits(values[k++ % values.size()]); });
}

// The order of the kinds must match the table of names in Name below, which is indexed by the
// enumerator's value.
enum class MaskKind { Half, Full, Sparse, Empty, Last };
const char* Name(MaskKind k) {
  const char* const names[] = {"half", "full", "sparse", "empty", "last pixel"};
  return names[int(k)];
}
constexpr MaskKind kMaskKinds[] = {MaskKind::Half, MaskKind::Full, MaskKind::Sparse, MaskKind::Empty, MaskKind::Last};

// A mask whose selected bytes are any value from 1 to 255.
Plane<uint8_t> MakeMask(int width, int height, Rng& rng, MaskKind kind) {
  Plane<uint8_t> mask(width, height);
  mask.Fill([&](int x, int y, int) -> int {
    // The byte is drawn before the switch, also for pixels that end up 0, so that Full, Empty and
    // Last use the same number of draws. Values other than 255 matter because a mask byte selects
    // its pixel whenever it is not 0.
    const int on = rng.Int(1, 255);
    switch (kind) {
      case MaskKind::Half:
        return rng.Chance(50) ? on : 0;
      case MaskKind::Full:
        return on;
      case MaskKind::Sparse:
        return rng.Chance(10) ? on : 0;
      case MaskKind::Empty:
        return 0;
      default:
        // Last selects the bottom right pixel of the mask plane alone. When the plane is exactly
        // the region, as in the statistics cases, that pixel is in the tail of the last row, past
        // any whole vector step.
        return x == width - 1 && y == height - 1 ? on : 0;
    }
  });
  return mask;
}

// Region sizes: single pixels, a column, and widths either side of the 4-, 8- and 16-element vector steps and of
// their four-way unrolling; one region taller than the rest.
constexpr RoiSize kChannelSizes[] = {{1, 1}, {1, 5}, {4, 3}, {7, 3}, {9, 5}, {17, 4}, {40, 24}};
// Thirteen sizes. The runners derive pattern, mask, weight and constant from the position in this
// list, so inserting a size in the middle changes the content of the cases after it, not just
// their number.
constexpr RoiSize kSizes[] = {{1, 1},  {1, 5},  {3, 2},  {4, 3},  {7, 3},   {8, 2}, {9, 5},
                              {16, 3}, {17, 4}, {31, 2}, {33, 3}, {40, 24}, {65, 2}};

// The byte length of a row of `width` pixels, as the refusal cases form their short and odd steps.
template <class T>
int RowBytes(int width, int channels) {
  // The length of a row without padding: 5 pixels of three 16-bit channels are 5 * 3 * 2 = 30
  // bytes. A plane's own step() may be larger, so the refusal cases take this length to get a step
  // that is truly too short.
  return width * channels * int(sizeof(T));
}

// ---- Statistics -------------------------------------------------------------------------------------------------

// The arguments of one statistics call, for any member: the members without a mask, a second image or a channel
// of interest ignore those.
template <class T>
struct StatArgs {
  const T* src;
  // Steps are distances in bytes between the starts of two rows, not counts of elements. The
  // refused calls rely on this to form steps that end inside an element.
  int srcStep;
  const T* src2;
  int src2Step;
  const uint8_t* mask;
  int maskStep;
  // The refused calls put zero, negative and enormous extents here, while the images behind the
  // pointers keep their real size.
  RoiSize roi;
  // Counts from 1: accepted calls use 1 to 3, and the refused ones try 0 and 4.
  int coi;
};

// The outputs of each kind of statistic, starting from values that no call writes, so that a digest shows which
// outputs a call wrote. `nulls` passes outputs as null pointers, bit k for output k.
struct MinMaxOut {
  // The number of bits of `nulls` in use. The runner forms "every output null" as (1 << kOutputs)
  // - 1, here 15, so an added output needs this count, a further bit and its accessor together.
  static constexpr int kOutputs = 4;
  float min = -12345.0f, max = -12345.0f;
  // No pixel has a negative position, so -7 cannot be confused with a position that was found.
  Point minAt{-7, -7}, maxAt{-7, -7};
  int nulls = 0;
  // The accessors change only what the call receives. Digest still reads the members, so an output
  // passed as null shows its starting value.
  float* Min() { return nulls & 1 ? nullptr : &min; }
  float* Max() { return nulls & 2 ? nullptr : &max; }
  Point* MinAt() { return nulls & 4 ? nullptr : &minAt; }
  Point* MaxAt() { return nulls & 8 ? nullptr : &maxAt; }
  void Digest(Case& c) const {
    c.Scalar("min", min);
    c.Scalar("max", max);
    c.Begin("min index");
    c.Add(minAt.x), c.Add(minAt.y);
    c.Begin("max index");
    c.Add(maxAt.x), c.Add(maxAt.y);
    c.End();
  }
};
// The outputs of a mean and standard deviation call, with the same scheme as MinMaxOut. The two
// null bits allow two partial combinations, the mean alone or the deviation alone.
struct MomentsOut {
  static constexpr int kOutputs = 2;
  double mean = -12345.0, deviation = -12345.0;
  int nulls = 0;
  double* Mean() { return nulls & 1 ? nullptr : &mean; }
  double* Deviation() { return nulls & 2 ? nullptr : &deviation; }
  void Digest(Case& c) const {
    c.Scalar("mean", mean);
    c.Scalar("deviation", deviation);
  }
};
// The single output of a mean or a norm. With one null bit there is no partial combination, so the
// loop over them in Refusals runs no case for this type.
struct ValueOut {
  static constexpr int kOutputs = 1;
  double value = -12345.0;
  int nulls = 0;
  double* Value() { return nulls & 1 ? nullptr : &value; }
  void Digest(Case& c) const { c.Scalar("value", value); }
};

template <class T, class Out>
struct StatMember {
  // The export's full name, made from the same macro argument as `call`, so that the name in a
  // case and the function it runs cannot differ.
  const char* name;
  // Either 1 or 3. For the statistics 3 also means that the member takes a channel of interest,
  // and the runner picks its sizes, its text and its coi refusals by that.
  int channels;
  bool masked;
  bool twoSources;
  // A plain function pointer. The macros below give a lambda without captures, which converts to
  // it, and the element type of the member table fixes the lambda's parameter types.
  Status (*call)(const StatArgs<T>&, Out&);
};

// The images of one statistics case. The second image is the first with some elements changed, so that
// differences are mostly small, as between two frames.
template <class T>
struct StatImages {
  // Members are initialised in the order of declaration, and building the mask is the first use of
  // the generator, before the constructor body fills the two images. Moving those steps would
  // change the pixels that a seed stands for.
  Plane<T> src, src2;
  Plane<uint8_t> mask;
  StatImages(RoiSize size, int channels, Rng& rng, Pattern pattern, MaskKind maskKind)
      : src(size.width, size.height, channels),
        src2(size.width, size.height, channels),
        mask(MakeMask(size.width, size.height, rng, maskKind)) {
    Fill(src, rng, pattern);
    Fill(src2, rng, pattern);
    // Where the draw does not take the first image's element, src2 is read at the element being
    // written and so keeps its own value. Both images must be filled before this pass.
    src2.Fill([&](int x, int y, int c) { return rng.Chance(70) ? src.at(x, y, c) : src2.at(x, y, c); });
  }
  // The result points into the planes of this object. It is valid only while the object lives, and
  // has to be taken again after the planes have been swapped.
  StatArgs<T> Args(int coi) {
    return {src.data(), src.step(), src2.data(), src2.step(), mask.data(), mask.step(), src.size(), coi};
  }
};

// Runs all cases of one statistics member: the sweep over sizes, the large and fixed images, the
// zero reference for members with two sources, then the refusals. Each step builds its own images,
// so no case depends on pixels left by another; only the seeds depend on the order.
template <class T, class Out>
class StatRunner {
 public:
  // `allChecks` runs every refused call; otherwise a few, for members that share another's checks.
  StatRunner(Family& family, const StatMember<T, Out>& member, bool allChecks)
      : family_(family), m_(member), allChecks_(allChecks) {}

  void Run() {
    int i = 0;
    // A channel of interest is read one value at a time: fewer widths reach all its paths.
    const std::vector<RoiSize> sizes = m_.channels == 3
                                           ? std::vector<RoiSize>(std::begin(kChannelSizes), std::end(kChannelSizes))
                                           : std::vector<RoiSize>(std::begin(kSizes), std::end(kSizes));
    for (const RoiSize size : sizes) {
      // For an unmasked C1 member the index runs 1, 4, 7, 2 and so on: extreme, flat, infinite,
      // photo. Thirteen sizes cover all eight patterns. A C3C member has seven sizes and so misses
      // one: random without a mask, extreme with one. The 64x48 extreme case below makes up for
      // the latter.
      const Pattern pattern = kPatterns[(i * 3 + m_.channels + (m_.masked ? 1 : 0)) % std::size(kPatterns)];
      // Mask kinds repeat every 5 sizes and channels of interest every 3, so they pair differently
      // with the patterns, which repeat every 8.
      Ordinary(size, pattern, kMaskKinds[i % std::size(kMaskKinds)], 1 + i % 3);
      ++i;
    }
    // Large regions of extreme values, where the double sums round at every step, and the sums' own paths: the
    // exact integer-valued sums (and their flush every 256 columns) and the second deviation pass.
    Ordinary({64, 48}, Pattern::Huge, MaskKind::Full, 2);
    Ordinary({64, 48}, Pattern::Extreme, MaskKind::Half, 3);
    // A row of 300 columns passes the 256-column flush once and leaves 44 columns after it, so the
    // sum continues within the same row.
    Ordinary({300, 3}, Pattern::Whole, MaskKind::Full, 1);
    Ordinary({64, 48}, Pattern::Flat, MaskKind::Half, 1);
    // Integer pixels can hold neither NaN nor infinity, so these cases exist for 32f only.
    if constexpr (std::is_floating_point_v<T>) {
      Ordinary({64, 48}, Pattern::Whole, MaskKind::Half, 2);
      Ordinary({64, 48}, Pattern::Infinite, MaskKind::Full, 3);
      // NaNs and infinities of both signs meeting in a sum, in both orders.
      Fixed("NaN then -NaN", 2, 1, {0x7FC00000u, 0xFFC00000u});
      Fixed("-NaN then NaN", 2, 1, {0xFFC00000u, 0x7FC00000u});
      // Adding +infinity and -infinity gives a NaN that no pixel held, so this mean is NaN
      // although the image has none.
      Fixed("opposed infinities", 3, 1, {0x7F800000u, 0xFF800000u, 0x3F800000u});
      // The nine values are 1.5, +infinity, -2, -infinity, a NaN with a payload, 3, -NaN, -0 and
      // the largest float. One channel of 9x2 elements takes the list exactly twice.
      Fixed("NaNs among infinities", 9, 2,
            {0x3FC00000u, 0x7F800000u, 0xC0000000u, 0xFF800000u, 0x7FC12345u, 0x40400000u, 0xFFC00000u, 0x80000000u,
             0x7F7FFFFFu});
      Fixed("all +infinity", 5, 2, {0x7F800000u});
      Fixed("all NaN", 4, 2, {0x7FC00000u, 0xFFC00000u});
      Fixed("zeros of both signs", 6, 2, {0x80000000u, 0x00000000u, 0x80000000u});
    }
    if (m_.twoSources) ZeroReference();
    Refusals();
  }

 private:
  // The seed follows the number of cases the family has so far, with the channel count in the last
  // digits: a C1 member's case after 12 others gets 13001. It is read before the Case is built.
  // Adding or removing a case changes the seeds of those after it, and with them their pixels.
  int Seed() const { return 1000 * int(family_.cases() + 1) + m_.channels; }
  // Skips four characters without looking at them, so rukiMean_8u_C1MR becomes Mean_8u_C1MR. A
  // member whose export has a shorter or different prefix would be misnamed.
  const char* Member() const { return m_.name + 4; }  // without "ruki"
  std::string Coi(int coi) const { return m_.channels == 3 ? rukd::Format(", coi %d", coi) : std::string(); }

  // `out` is a copy, by default a fresh one, so each call starts from the unwritten values. The
  // status goes into the digest first, then all outputs, whether or not the call succeeded.
  void Record(Case& c, StatArgs<T> args, Out out = Out()) {
    c.Status(m_.call(args, out));
    out.Digest(c);
  }

  void Ordinary(RoiSize size, Pattern pattern, MaskKind maskKind, int coi) {
    const int seed = Seed();
    Rng rng(seed);
    // The second image and the mask are made for every member, also for one that ignores them, so
    // one constructor and one seed rule serve all shapes of call.
    StatImages<T> images(size, m_.channels, rng, pattern, maskKind);
    std::string text = rukd::Format("%s %dx%d %s seed %d", Member(), size.width, size.height, Name(pattern), seed);
    if (m_.masked) text += rukd::Format(", mask %s", Name(maskKind));
    // The finished text is passed as an argument, not as the format, so a percent sign in it could
    // do no harm.
    Case c(family_, "%s%s", text.c_str(), Coi(coi).c_str());
    Record(c, images.Args(coi));
  }

  // A fixed image, every channel alike, the second image all 1.0; the mask selects every pixel.
  void Fixed(const char* what, int width, int height, const std::vector<uint32_t>& bits) {
    // The body is compiled for float only, because FillCycle takes a Plane<float>. For an integer
    // type the function is empty.
    if constexpr (std::is_floating_point_v<T>) {
      // The seed can be constant because both images are overwritten below. What remains of the
      // generator's work is the mask, whose bytes are all nonzero.
      Rng rng(1);
      StatImages<T> images({width, height}, m_.channels, rng, Pattern::Random, MaskKind::Full);
      FillCycle(images.src, bits);
      images.src2.Fill([](int, int, int) { return 1.0f; });
      {
        // The inner block ends this case before the second one is built, so the two are never open
        // together.
        Case c(family_, "%s %dx%d %s%s", Member(), width, height, what, Coi(1).c_str());
        Record(c, images.Args(1));
      }
      if (m_.twoSources) {
        // The same values as the second image, against a first image of 1.0.
        std::swap(images.src, images.src2);
        Case d(family_, "%s %dx%d second image %s%s", Member(), width, height, what, Coi(1).c_str());
        // The arguments are taken again after the swap, so they describe the images in their
        // exchanged roles.
        Record(d, images.Args(1));
      }
    }
  }

  // A second image whose selected pixels are all 0, against a first image that is 0, positive or (32f) NaN:
  // the relative norms' divisions by a reference norm of 0.
  void ZeroReference() {
    const char* const kinds[] = {"zero", "positive", "NaN"};
    // The third kind needs a NaN, which only the float type has, so the integer types stop after
    // two.
    for (int k = 0; k < (std::is_floating_point_v<T> ? 3 : 2); ++k) {
      Rng rng(Seed());
      StatImages<T> images({9, 3}, m_.channels, rng, Pattern::Random, MaskKind::Full);
      images.src2.Fill([](int, int, int) { return T(0); });
      // The positive image holds 1 to 9 by column. The NaN kind is the same image with one NaN in
      // its middle pixel, (4, 1). For integer types that line still has to compile, but k never
      // gets to 2.
      images.src.Fill([&](int x, int y, int) {
        if (k == 0) return T(0);
        if (k == 2 && x == 4 && y == 1) return std::numeric_limits<T>::quiet_NaN();
        return T(1 + x);
      });
      Case c(family_, "%s 9x3 zero second image, first image %s%s", Member(), kinds[k], Coi(2).c_str());
      Record(c, images.Args(2));
    }
    // A mask of zeros: both norms are 0.
    Rng rng(Seed());
    // Here both images keep their random pixels and only the mask removes them. The zeros in
    // numerator and denominator thus come from an empty selection and not from zero pixels, as
    // they do above.
    StatImages<T> images({9, 3}, m_.channels, rng, Pattern::Random, MaskKind::Empty);
    Case c(family_, "%s 9x3 random, mask empty%s", Member(), Coi(1).c_str());
    Record(c, images.Args(1));
  }

  // The arguments hold the fault, and `nulls` says which outputs are withheld. As the outputs are
  // digested after the call, a refused call that wrote something first changes the digest.
  void Refuse(const char* what, StatArgs<T> args, int nulls = 0) {
    Case c(family_, "%s 5x3 random checks: %s", Member(), what);
    Out out;
    out.nulls = nulls;
    Record(c, args, out);
  }

  void Refusals() {
    // A constant seed is enough, since all refusals use the same image and differ only in their
    // arguments. The images must outlive `good`, which points into them.
    Rng rng(7);
    StatImages<T> images({5, 3}, m_.channels, rng, Pattern::Random, MaskKind::Half);
    const StatArgs<T> good = images.Args(1);
    const int row = RowBytes<T>(5, m_.channels);
    // Copies the valid arguments and applies one change, so that no fault carries over into the
    // next case.
    const auto with = [&](auto change) {
      StatArgs<T> a = good;
      change(a);
      return a;
    };
    Refuse("null source", with([](StatArgs<T>& a) { a.src = nullptr; }));
    // All the bits of `nulls` set: 15 for minimum and maximum, 3 for mean and deviation, 1 for a
    // single value.
    Refuse("every output null", good, (1 << Out::kOutputs) - 1);
    if (!allChecks_) {
      // The shortened step is still a whole number of elements, as 28 is for a 30-byte row of
      // 16-bit C3 pixels. That separates it from the step that is long enough but not whole.
      Refuse("source step one element short", with([&](StatArgs<T>& a) { a.srcStep = row - int(sizeof(T)); }));
      if (m_.channels == 3) Refuse("coi 4", with([](StatArgs<T>& a) { a.coi = 4; }));
      // Leaving here also skips the cases with some outputs null at the end of the function.
      return;
    }
    Refuse("width 0", with([](StatArgs<T>& a) { a.roi = {0, 3}; }));
    Refuse("height -1", with([](StatArgs<T>& a) { a.roi = {5, -1}; }));
    // Two faults in one call: the status that comes back shows which check the member makes first.
    // The other cases with two faults serve the same end.
    Refuse("null source and width 0", with([](StatArgs<T>& a) { a.src = nullptr, a.roi = {0, 3}; }));
    // The row takes 2^30 bytes for 8u C1, which still fits an int, but 2^31 for 16u and 2^32 for
    // 32f, which do not. The case thus reaches the point where a 32-bit product of width and
    // element size overflows.
    Refuse("width 2^30, whose row exceeds every step", with([](StatArgs<T>& a) { a.roi = {1 << 30, 3}; }));
    Refuse("source step one element short", with([&](StatArgs<T>& a) { a.srcStep = row - int(sizeof(T)); }));
    Refuse("width 0 and a short source step", with([&](StatArgs<T>& a) { a.roi = {0, 3}, a.srcStep = 1; }));
    if (m_.masked) {
      Refuse("null mask", with([](StatArgs<T>& a) { a.mask = nullptr; }));
      // The region is 5 pixels wide and a mask has one byte per pixel, so 4 is short by exactly
      // one.
      Refuse("mask step short", with([](StatArgs<T>& a) { a.maskStep = 4; }));
    }
    if (m_.twoSources) {
      Refuse("null second source", with([](StatArgs<T>& a) { a.src2 = nullptr; }));
      Refuse("second source step short", with([&](StatArgs<T>& a) { a.src2Step = row - int(sizeof(T)); }));
    }
    // With one-byte elements every step is a whole number of elements, so these cases have no 8u
    // form.
    if (sizeof(T) > 1) {
      // One byte more than the row is long enough, so only its remainder can be at fault: 21 bytes
      // for five floats.
      Refuse("source step not a whole number of elements", with([&](StatArgs<T>& a) { a.srcStep = row + 1; }));
      if (m_.masked) {
        // Which of the two a member reports first is its order of step checks.
        Refuse("source step not whole and mask step short",
               with([&](StatArgs<T>& a) { a.srcStep = row + 1, a.maskStep = 4; }));
      }
      if (m_.twoSources) {
        Refuse("second source step not whole", with([&](StatArgs<T>& a) { a.src2Step = row + 1; }));
        Refuse("second source step not whole and first step short",
               with([&](StatArgs<T>& a) { a.src2Step = row + 1, a.srcStep = row - int(sizeof(T)); }));
      }
    }
    if (m_.channels == 3) {
      Refuse("coi 0", with([](StatArgs<T>& a) { a.coi = 0; }));
      Refuse("coi 4", with([](StatArgs<T>& a) { a.coi = 4; }));
      Refuse("coi 4 and a short source step",
             with([&](StatArgs<T>& a) { a.coi = 4, a.srcStep = row - int(sizeof(T)); }));
    }
    // Only some outputs null, where the member accepts it.
    for (int nulls = 1; nulls < (1 << Out::kOutputs) - 1; nulls += Out::kOutputs == 2 ? 1 : 3) {
      // For the four outputs of MinMaxOut the loop steps by 3 and takes 1, 4, 7, 10 and 13. So 1
      // drops the minimum, 10 the maximum and its position, and 13 all but the maximum. For two
      // outputs it takes 1 and 2. The arguments are otherwise valid.
      Case c(family_, "%s 5x3 random, outputs %d null", Member(), nulls);
      Out out;
      out.nulls = nulls;
      Record(c, good, out);
    }
  }

  Family& family_;
  // A reference into the caller's table of members, so the table must outlive the runner. The
  // families keep theirs static.
  const StatMember<T, Out>& m_;
  bool allChecks_;
};

// Every refused call for the first `allChecks` members, a few for the rest.
template <class T, class Out, size_t N>
void RunAll(Family& family, const StatMember<T, Out> (&members)[N], size_t allChecks = N) {
  // The default for `allChecks` is the length of the table, which gives every member the full set
  // of refusals. The runner is a temporary and is finished before the next member starts.
  for (size_t i = 0; i < N; ++i) StatRunner<T, Out>(family, members[i], i < allChecks).Run();
}

// Members by their export, for each shape of call.
#define MIN_MAX(fn)                                                                                      \
  {                                                                                                      \
#fn, 1, false, false,                                                                                \
        [](const auto& a,                                                                                \
           MinMaxOut& o) { return fn(a.src, a.srcStep, a.roi, o.Min(), o.Max(), o.MinAt(), o.MaxAt()); } \
  }
// The braces initialise one StatMember in field order: name, channels, masked, twoSources, call.
// The two flags must agree with the arguments that the lambda passes on, as the runner chooses its
// cases by them and cannot see the call itself.
#define MIN_MAX_M(fn)                                                                                                 \
  {                                                                                                                   \
#fn, 1, true, false,                                                                                              \
        [](const auto& a,                                                                                             \
           MinMaxOut&                                                                                                 \
               o) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, o.Min(), o.Max(), o.MinAt(), o.MaxAt()); } \
  }
// Three channels without a mask. The channel of interest follows the region in the export's
// argument list, ahead of the outputs.
#define MIN_MAX_C(fn)                                                                                           \
  {                                                                                                             \
#fn, 3, false, false,                                                                                       \
        [](const auto& a,                                                                                       \
           MinMaxOut& o) { return fn(a.src, a.srcStep, a.roi, a.coi, o.Min(), o.Max(), o.MinAt(), o.MaxAt()); } \
  }
#define MIN_MAX_CM(fn)                                                                                      \
  {                                                                                                         \
#fn, 3, true, false, [](const auto& a, MinMaxOut& o) {                                                    \
     return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.coi, o.Min(), o.Max(), o.MinAt(), o.MaxAt());  \
   } \
  }

// The macro supplies the `family` that the body uses. The tables and the RunAll calls run in a
// fixed order, and since seeds count the cases so far, moving a member or a type changes the cases
// of all that follow.
RUKD_FAMILY(MinMaxIndx) {
  static const StatMember<uint8_t, MinMaxOut> k8u[] = {
      MIN_MAX(rukiMinMaxIndx_8u_C1R), MIN_MAX_M(rukiMinMaxIndx_8u_C1MR), MIN_MAX_C(rukiMinMaxIndx_8u_C3CR),
      MIN_MAX_CM(rukiMinMaxIndx_8u_C3CMR)};
  static const StatMember<uint16_t, MinMaxOut> k16u[] = {
      MIN_MAX(rukiMinMaxIndx_16u_C1R), MIN_MAX_M(rukiMinMaxIndx_16u_C1MR), MIN_MAX_C(rukiMinMaxIndx_16u_C3CR),
      MIN_MAX_CM(rukiMinMaxIndx_16u_C3CMR)};
  static const StatMember<float, MinMaxOut> k32f[] = {
      MIN_MAX(rukiMinMaxIndx_32f_C1R), MIN_MAX_M(rukiMinMaxIndx_32f_C1MR), MIN_MAX_C(rukiMinMaxIndx_32f_C3CR),
      MIN_MAX_CM(rukiMinMaxIndx_32f_C3CMR)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

#define MEAN_M(fn)                                                                                            \
  {                                                                                                           \
#fn, 1, true, false,                                                                                      \
        [](const auto& a, ValueOut& o) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, o.Value()); } \
  }
#define MEAN_CM(fn)                                                                                                  \
  {                                                                                                                  \
#fn, 3, true, false,                                                                                             \
        [](const auto& a, ValueOut& o) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.coi, o.Value()); } \
  }

// The exports listed here all take a mask, so the tables have just a C1 and a C3C member for each
// type, and both run every refusal.
RUKD_FAMILY(Mean) {
  static const StatMember<uint8_t, ValueOut> k8u[] = {MEAN_M(rukiMean_8u_C1MR), MEAN_CM(rukiMean_8u_C3CMR)};
  static const StatMember<uint16_t, ValueOut> k16u[] = {MEAN_M(rukiMean_16u_C1MR), MEAN_CM(rukiMean_16u_C3CMR)};
  static const StatMember<float, ValueOut> k32f[] = {MEAN_M(rukiMean_32f_C1MR), MEAN_CM(rukiMean_32f_C3CMR)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

#define MOMENTS(fn)                                                                                       \
  {                                                                                                       \
#fn, 1, false, false,                                                                                 \
        [](const auto& a, MomentsOut& o) { return fn(a.src, a.srcStep, a.roi, o.Mean(), o.Deviation()); } \
  }
#define MOMENTS_M(fn)                                                                                          \
  {                                                                                                            \
#fn, 1, true, false,                                                                                       \
        [](const auto& a,                                                                                      \
           MomentsOut& o) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, o.Mean(), o.Deviation()); } \
  }
#define MOMENTS_C(fn)                                                                                            \
  {                                                                                                              \
#fn, 3, false, false,                                                                                        \
        [](const auto& a, MomentsOut& o) { return fn(a.src, a.srcStep, a.roi, a.coi, o.Mean(), o.Deviation()); } \
  }
#define MOMENTS_CM(fn)                                                                                                \
  {                                                                                                                   \
#fn, 3, true, false,                                                                                              \
        [](const auto& a,                                                                                             \
           MomentsOut& o) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.coi, o.Mean(), o.Deviation()); } \
  }

// The four shapes, with and without mask and channel of interest, run for each type. The flat
// pattern matters most here, since it is the one meant to reach the second deviation pass.
RUKD_FAMILY(Mean_StdDev) {
  static const StatMember<uint8_t, MomentsOut> k8u[] = {
      MOMENTS(rukiMean_StdDev_8u_C1R), MOMENTS_M(rukiMean_StdDev_8u_C1MR), MOMENTS_C(rukiMean_StdDev_8u_C3CR),
      MOMENTS_CM(rukiMean_StdDev_8u_C3CMR)};
  static const StatMember<uint16_t, MomentsOut> k16u[] = {
      MOMENTS(rukiMean_StdDev_16u_C1R), MOMENTS_M(rukiMean_StdDev_16u_C1MR), MOMENTS_C(rukiMean_StdDev_16u_C3CR),
      MOMENTS_CM(rukiMean_StdDev_16u_C3CMR)};
  static const StatMember<float, MomentsOut> k32f[] = {
      MOMENTS(rukiMean_StdDev_32f_C1R), MOMENTS_M(rukiMean_StdDev_32f_C1MR), MOMENTS_C(rukiMean_StdDev_32f_C3CR),
      MOMENTS_CM(rukiMean_StdDev_32f_C3CMR)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

// The same call shape as MEAN_M: a masked source and a single double. `twoSources` is false, so no
// zero reference cases are run for it.
#define NORM(fn)                                                                                              \
  {                                                                                                           \
#fn, 1, true, false,                                                                                      \
        [](const auto& a, ValueOut& o) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, o.Value()); } \
  }
#define NORM_C(fn)                                                                                                   \
  {                                                                                                                  \
#fn, 3, true, false,                                                                                             \
        [](const auto& a, ValueOut& o) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.roi, a.coi, o.Value()); } \
  }
// Setting twoSources turns on the zero reference cases, the fixed images with the roles exchanged
// and the refusals of the second source.
#define NORM_DIFF(fn)                                                                                              \
  {                                                                                                                \
#fn, 1, true, true,                                                                                            \
        [](const auto& a,                                                                                          \
           ValueOut& o) { return fn(a.src, a.srcStep, a.src2, a.src2Step, a.mask, a.maskStep, a.roi, o.Value()); } \
  }
#define NORM_DIFF_C(fn)                                                                                             \
  {                                                                                                                 \
#fn, 3, true, true,                                                                                             \
        [](const auto& a,                                                                                           \
           ValueOut&                                                                                                \
               o) { return fn(a.src, a.srcStep, a.src2, a.src2Step, a.mask, a.maskStep, a.roi, a.coi, o.Value()); } \
  }
// The three norms of one type, each in C1 and C3C.
#define NORMS(shape, stem, type)                                                       \
  shape(ruki##stem##_Inf_##type##_C1MR), shape##_C(ruki##stem##_Inf_##type##_C3CMR),   \
      shape(ruki##stem##_L1_##type##_C1MR), shape##_C(ruki##stem##_L1_##type##_C3CMR), \
      shape(ruki##stem##_L2_##type##_C1MR), shape##_C(ruki##stem##_L2_##type##_C3CMR)

RUKD_FAMILY(Norm) {
  // NORMS expands to six members, pasting _C to the shape for every second one:
  // NORM(rukiNorm_Inf_8u_C1MR), NORM_C(rukiNorm_Inf_8u_C3CMR), then the same pair for L1 and for
  // L2.
  static const StatMember<uint8_t, ValueOut> k8u[] = {NORMS(NORM, Norm, 8u)};
  static const StatMember<uint16_t, ValueOut> k16u[] = {NORMS(NORM, Norm, 16u)};
  static const StatMember<float, ValueOut> k32f[] = {NORMS(NORM, Norm, 32f)};
  // The three norms of a type share their checks: every refusal for the first, the infinity norm.
  RunAll(family, k8u, 2);
  // The 2 counts members, not norms. The table starts with the C1 and C3C forms of the infinity
  // norm, and these two get the full set of refusals. Reordering NORMS would give it to others.
  RunAll(family, k16u, 2);
  RunAll(family, k32f, 2);
}

RUKD_FAMILY(NormDiff) {
  static const StatMember<uint8_t, ValueOut> k8u[] = {NORMS(NORM_DIFF, NormDiff, 8u)};
  static const StatMember<uint16_t, ValueOut> k16u[] = {NORMS(NORM_DIFF, NormDiff, 16u)};
  static const StatMember<float, ValueOut> k32f[] = {NORMS(NORM_DIFF, NormDiff, 32f)};
  // The three norms of a type share their checks: every refusal for the first, the infinity norm.
  RunAll(family, k8u, 2);
  RunAll(family, k16u, 2);
  RunAll(family, k32f, 2);
}

// The relative norms have the same call shape as the differences, so they reuse NORM_DIFF with
// another stem. ZeroReference matters most to them, since it makes the norm they divide by 0.
RUKD_FAMILY(NormRel) {
  static const StatMember<uint8_t, ValueOut> k8u[] = {NORMS(NORM_DIFF, NormRel, 8u)};
  static const StatMember<uint16_t, ValueOut> k16u[] = {NORMS(NORM_DIFF, NormRel, 16u)};
  static const StatMember<float, ValueOut> k32f[] = {NORMS(NORM_DIFF, NormRel, 32f)};
  // The three norms of a type share their checks: every refusal for the first, the infinity norm.
  RunAll(family, k8u, 2);
  RunAll(family, k16u, 2);
  RunAll(family, k32f, 2);
}

// ---- Accumulation -----------------------------------------------------------------------------------------------

// The arguments of one accumulation call, for any member: those without a mask, a second source or a weight
// ignore them.
template <class S>
struct AccArgs {
  const S* src;
  int srcStep;
  const S* src2;
  int src2Step;
  const uint8_t* mask;
  int maskStep;
  // Read and written by the call. It is a float image for every source type, so its step is
  // checked against 4-byte elements even where the source has bytes.
  float* acc;
  int accStep;
  RoiSize roi;
  float alpha;
};

template <class S>
struct AccMember {
  const char* name;
  // The flags say which fields of AccArgs the export takes. They decide which refusals run and
  // what the case text mentions, so they must match the lambda in `call`.
  bool masked;
  bool twoSources;
  bool weighted;
  Status (*call)(const AccArgs<S>&);
};

// Weights: ordinary ones, both ends of 0..1 and beyond them, both zeros, and the float extremes.
float Alpha(int k) {
  // Given as bit patterns so that negative zero, the smallest subnormal, the infinities and the
  // NaN are exact. The position matters: the sizes take the weights in this order.
  const uint32_t bits[] = {0x3F000000u /* 0.5 */,
                           0x3E800000u /* 0.25 */,
                           0x00000000u,
                           0x80000000u,
                           0x3F800000u /* 1 */,
                           0xBFC00000u /* -1.5 */,
                           0x40000000u /* 2 */,
                           0x3A83126Fu /* 0.001 */,
                           0x7F7FFFFFu,
                           0x00800000u,
                           0x00000001u,
                           0x7F800000u,
                           0xFF800000u,
                           0x7FC00000u,
                           0x3F7FFFFFu /* just below 1 */};
  return FloatFromBits(bits[k % int(std::size(bits))]);
}
// Has to be kept equal to the number of entries in Alpha's table by hand. With a smaller number,
// AccRunner::Run would not reach the last weights.
constexpr int kAlphaCount = 15;

// Accumulators: random values with a few extremes, many extremes, NaNs and infinities, or photograph-like.
constexpr Pattern kAccumulatorPatterns[] = {Pattern::Random, Pattern::Extreme, Pattern::Infinite, Pattern::Photo};

// Runs one accumulation member over the sizes, the weights left over, two offset regions and the
// refusals. It differs from StatRunner in what it digests: the accumulator is the output, so the
// whole plane is recorded after each call.
template <class S>
class AccRunner {
 public:
  AccRunner(Family& family, const AccMember<S>& member) : family_(family), m_(member) {}

  void Run() {
    int i = 0;
    for (const RoiSize size : kSizes) {
      // Source patterns repeat every 8 sizes, accumulator patterns every 4 and mask kinds every 5.
      // A masked member starts one pattern later, so it does not simply repeat the images of the
      // unmasked one.
      Ordinary(size, kPatterns[(i * 3 + (m_.masked ? 1 : 0)) % std::size(kPatterns)],
               kAccumulatorPatterns[i % std::size(kAccumulatorPatterns)], kMaskKinds[i % std::size(kMaskKinds)],
               Alpha(i), 0, 0);
      // After the loop `i` is 13, and the sizes have used weights 0 to 12. The weight loop below
      // then runs k from 13 to 27, but only 13 and 14 pass its test: the NaN and the value just
      // below 1.
      ++i;
    }
    // Every weight once; regions that start off the rows' first elements.
    if (m_.weighted)
      for (int k = i; k < i + kAlphaCount; ++k)
        if (k % kAlphaCount >= int(std::size(kSizes)))
          Ordinary({19, 2}, Pattern::Extreme, Pattern::Infinite, MaskKind::Half, Alpha(k), 0, 0);
    // The start at (1, 1) moves the region one element and one row into the planes, so its rows do
    // not begin where the planes' rows do. The next case starts three elements in, with a weight
    // of -1.5.
    Ordinary({21, 3}, Pattern::Random, Pattern::Random, MaskKind::Half, Alpha(1), 1, 1);
    Ordinary({18, 2}, Pattern::Huge, Pattern::Extreme, MaskKind::Full, Alpha(5), 3, 0);
    Refusals();
  }

 private:
  // The size of the source element, 1, 2 or 4, takes the last digit, as all accumulation members
  // have one channel.
  int Seed() const { return 1000 * int(family_.cases() + 1) + int(sizeof(S)); }
  const char* Member() const { return m_.name + 4; }

  // The region of size `size` starts at (ox, oy) of planes one pixel larger on each far side; every pixel of the
  // accumulator is digested, so that a write outside the region shows.
  void Ordinary(RoiSize size, Pattern pattern, Pattern accPattern, MaskKind maskKind, float alpha, int ox, int oy) {
    const int seed = Seed();
    Rng rng(seed);
    // The extra column and row lie beyond the region: 21x3 at (1, 1) gives planes of 23x5, which
    // leaves a border of one pixel on each side.
    const int w = size.width + ox + 1, h = size.height + oy + 1;
    Plane<S> src(w, h), src2(w, h);
    Plane<float> acc(w, h);
    // The source, the second source, the accumulator and the mask draw from one generator in this
    // order. A member that ignores some of them still has them filled, so the order of draws is
    // the same for all shapes.
    Fill(src, rng, pattern);
    Fill(src2, rng, pattern);
    Fill(acc, rng, accPattern);
    const Plane<uint8_t> mask = MakeMask(w, h, rng, maskKind);
    std::string text = rukd::Format("%s %dx%d at (%d, %d) of %dx%d, source %s, accumulator %s, seed %d", Member(),
                                    size.width, size.height, ox, oy, w, h, Name(pattern), Name(accPattern), seed);
    if (m_.masked) text += rukd::Format(", mask %s", Name(maskKind));
    if (m_.weighted) text += ", alpha " + Show(alpha);
    Case c(family_, "%s", text.c_str());
    // The pointers go to the region's first pixel, while the steps remain those of the whole
    // planes. The mask has one byte per pixel, so its step serves directly as a row offset: at (1,
    // 1) the byte is data()[step + 1].
    const AccArgs<S> args{
        &src.at(ox, oy), src.step(),      &src2.at(ox, oy), src2.step(), &mask.data()[oy * mask.step() + ox],
        mask.step(),     &acc.at(ox, oy), acc.step(),       size,        alpha};
    c.Status(m_.call(args));
    acc.Digest(c, "accumulator");
  }

  void Refuse(const char* what, const Plane<float>& before, AccArgs<S> args) {
    // Each refused call gets its own copy of the accumulator, so a write by one call cannot show
    // up in the digest of the next.
    Plane<float> acc = before;
    // The arguments still point at the shared original, so they are redirected to the copy. A null
    // pointer is left alone, as it is the fault under test.
    if (args.acc != nullptr) args.acc = acc.data();
    Case c(family_, "%s 5x3 random refused: %s", Member(), what);
    c.Status(m_.call(args));
    acc.Digest(c, "accumulator");
  }

  void Refusals() {
    Rng rng(11);
    Plane<S> src(5, 3), src2(5, 3);
    Plane<float> acc(5, 3);
    src.Randomize(rng);
    src2.Randomize(rng);
    acc.Randomize(rng);
    const Plane<uint8_t> mask = MakeMask(5, 3, rng, MaskKind::Half);
    const AccArgs<S> good{src.data(),  src.step(), src2.data(), src2.step(), mask.data(),
                          mask.step(), acc.data(), acc.step(),  {5, 3},      0.5f};
    // The two row lengths differ by element type: for 8u the source row has 5 bytes and the
    // accumulator row 20.
    const int row = RowBytes<S>(5, 1), accRow = RowBytes<float>(5, 1);
    const auto with = [&](auto change) {
      AccArgs<S> a = good;
      change(a);
      return a;
    };
    Refuse("null source", acc, with([](AccArgs<S>& a) { a.src = nullptr; }));
    Refuse("null accumulator", acc, with([](AccArgs<S>& a) { a.acc = nullptr; }));
    Refuse("width 0", acc, with([](AccArgs<S>& a) { a.roi = {0, 3}; }));
    Refuse("height -1", acc, with([](AccArgs<S>& a) { a.roi = {5, -1}; }));
    Refuse("null source and height 0", acc, with([](AccArgs<S>& a) { a.src = nullptr, a.roi = {5, 0}; }));
    // The accumulator's row alone would take 2^32 bytes here, for every source type, beyond what
    // an int can hold.
    Refuse("width 2^30, whose row exceeds every step", acc, with([](AccArgs<S>& a) { a.roi = {1 << 30, 3}; }));
    Refuse("source step one element short", acc, with([&](AccArgs<S>& a) { a.srcStep = row - int(sizeof(S)); }));
    Refuse("accumulator step one element short", acc, with([&](AccArgs<S>& a) { a.accStep = accRow - 4; }));
    // 22 bytes are enough for the row of 20 but are not a multiple of 4, so only the check for
    // whole elements applies.
    Refuse("accumulator step not a whole number of floats", acc, with([&](AccArgs<S>& a) { a.accStep = accRow + 2; }));
    if (m_.masked) {
      Refuse("null mask", acc, with([](AccArgs<S>& a) { a.mask = nullptr; }));
      Refuse("mask step short", acc, with([](AccArgs<S>& a) { a.maskStep = 4; }));
    }
    if (m_.twoSources) {
      Refuse("null second source", acc, with([](AccArgs<S>& a) { a.src2 = nullptr; }));
      Refuse("second source step short", acc, with([&](AccArgs<S>& a) { a.src2Step = row - int(sizeof(S)); }));
    }
    if (sizeof(S) > 1) {
      Refuse("source step not whole", acc, with([&](AccArgs<S>& a) { a.srcStep = row + 1; }));
      // Which of each pair a member reports first is its order of step checks.
      Refuse("source step not whole and accumulator step short", acc,
             with([&](AccArgs<S>& a) { a.srcStep = row + 1, a.accStep = accRow - 4; }));
      if (m_.masked)
        Refuse("source step not whole and mask step short", acc,
               with([&](AccArgs<S>& a) { a.srcStep = row + 1, a.maskStep = 4; }));
      if (m_.twoSources)
        Refuse("second source step not whole and first source step short", acc,
               with([&](AccArgs<S>& a) { a.src2Step = row + 1, a.srcStep = row - int(sizeof(S)); }));
    }
  }

  Family& family_;
  const AccMember<S>& m_;
};

template <class S, size_t N>
void RunAll(Family& family, const AccMember<S> (&members)[N]) {
  // The overload is chosen by the element type of the table, StatMember, AccMember or DiffMember,
  // so the families call RunAll alike for every shape.
  for (const AccMember<S>& m : members) AccRunner<S>(family, m).Run();
}

#define ACC(fn)                                                                                           \
  {                                                                                                       \
#fn, false, false, false, [](const auto& a) { return fn(a.src, a.srcStep, a.acc, a.accStep, a.roi); } \
  }
#define ACC_M(fn)                                                                                       \
  {                                                                                                     \
#fn, true, false, false,                                                                            \
        [](const auto& a) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.acc, a.accStep, a.roi); } \
  }
// The flags after the name are masked, twoSources and weighted, in that order. In the exports the
// second source comes right after the first, ahead of the mask and the accumulator.
#define PRODUCT(fn)                                                                                     \
  {                                                                                                     \
#fn, false, true, false,                                                                            \
        [](const auto& a) { return fn(a.src, a.srcStep, a.src2, a.src2Step, a.acc, a.accStep, a.roi); } \
  }
#define PRODUCT_M(fn)                                                                                               \
  {                                                                                                                 \
#fn, true, true, false,                                                                                         \
        [](const auto&                                                                                              \
               a) { return fn(a.src, a.srcStep, a.src2, a.src2Step, a.mask, a.maskStep, a.acc, a.accStep, a.roi); } \
  }
// The weight is the last argument, after the region. Setting the third flag adds the weights that
// the sizes leave over and the alpha in the case text.
#define WEIGHTED(fn)                                                                                              \
  {                                                                                                               \
#fn, false, false, true, [](const auto& a) { return fn(a.src, a.srcStep, a.acc, a.accStep, a.roi, a.alpha); } \
  }
#define WEIGHTED_M(fn)                                                                                           \
  {                                                                                                              \
#fn, true, false, true,                                                                                      \
        [](const auto& a) { return fn(a.src, a.srcStep, a.mask, a.maskStep, a.acc, a.accStep, a.roi, a.alpha); } \
  }

// For 32f the table has the masked form alone, so it has a single member. The other two types run
// both forms.
RUKD_FAMILY(Add) {
  static const AccMember<uint8_t> k8u[] = {ACC(rukiAdd_8u32f_C1IR), ACC_M(rukiAdd_8u32f_C1IMR)};
  static const AccMember<uint16_t> k16u[] = {ACC(rukiAdd_16u32f_C1IR), ACC_M(rukiAdd_16u32f_C1IMR)};
  static const AccMember<float> k32f[] = {ACC_M(rukiAdd_32f_C1IMR)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

RUKD_FAMILY(AddSquare) {
  static const AccMember<uint8_t> k8u[] = {ACC(rukiAddSquare_8u32f_C1IR), ACC_M(rukiAddSquare_8u32f_C1IMR)};
  static const AccMember<uint16_t> k16u[] = {ACC(rukiAddSquare_16u32f_C1IR), ACC_M(rukiAddSquare_16u32f_C1IMR)};
  static const AccMember<float> k32f[] = {ACC(rukiAddSquare_32f_C1IR), ACC_M(rukiAddSquare_32f_C1IMR)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

RUKD_FAMILY(AddProduct) {
  static const AccMember<uint8_t> k8u[] = {PRODUCT(rukiAddProduct_8u32f_C1IR), PRODUCT_M(rukiAddProduct_8u32f_C1IMR)};
  static const AccMember<uint16_t> k16u[] = {PRODUCT(rukiAddProduct_16u32f_C1IR),
                                             PRODUCT_M(rukiAddProduct_16u32f_C1IMR)};
  static const AccMember<float> k32f[] = {PRODUCT(rukiAddProduct_32f_C1IR), PRODUCT_M(rukiAddProduct_32f_C1IMR)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

// The weighted average of two float images into a third, which may be either source.
void WeightedAverage(Family& family) {
  // Indexed by k of the loop below, which also picks the destination, so the texts and the choice
  // of `out` must keep the same order.
  const char* const where[] = {"a separate destination", "the destination the first source",
                               "the destination the second source"};
  int i = 0;
  for (const RoiSize size : kSizes) {
    // For an even `i` the loop takes k = 0, 1, 2 and for an odd one 0 and 2. Thirteen sizes thus
    // give 7 * 3 + 6 * 2 = 33 cases, and writing over the first source is tried at every second
    // size only.
    for (int k = 0; k < 3; k += 1 + (i % 2)) {
      const int seed = 1000 * (family.cases() + 1) + 7;
      Rng rng(seed);
      // At the last size i + k reaches 12 + 2 = 14, so all fifteen weights are used at least once.
      const float alpha = Alpha(i + k);
      Plane<float> src1(size.width, size.height), src2(size.width, size.height), dst(size.width, size.height);
      Fill(src1, rng, kPatterns[(i * 3) % std::size(kPatterns)]);
      Fill(src2, rng, kAccumulatorPatterns[i % std::size(kAccumulatorPatterns)]);
      // When the destination is a source, its pixels are replaced while the call reads them. All
      // three planes have the same width and element type, which is why src1.step() can serve for
      // whichever is chosen.
      float* out = k == 0 ? dst.data() : k == 1 ? src1.data() : src2.data();
      Case c(family, "AddWeighted_32f_C1R %dx%d, %s, alpha %s, seed %d", size.width, size.height, where[k],
             Show(alpha).c_str(), seed);
      c.Status(
          rukiAddWeighted_32f_C1R(src1.data(), src1.step(), src2.data(), src2.step(), out, src1.step(), size, alpha));
      c.Image("destination", out, src1.step(), size.width, size.height);
    }
    ++i;
  }
  Rng rng(13);
  Plane<float> src1(5, 3), src2(5, 3), dst(5, 3);
  src1.Randomize(rng);
  src2.Randomize(rng);
  const int step = src1.step(), row = RowBytes<float>(5, 1);
  // One row for each refused call. Every field is given in every row, so a row reads as the full
  // argument list with its faults in place.
  struct Refusal {
    const char* what;
    bool null1, null2, nullDst;
    RoiSize roi;
    int step1, step2, dstStep;
  };
  // Rows with two faults show the order of the checks: size against step, and one step's remainder
  // against another step's length. Here `step` is the planes' real step and `row` the 20 bytes a
  // row needs at least.
  const Refusal refusals[] = {
      {"null first source", true, false, false, {5, 3}, step, step, step},
      {"null second source", false, true, false, {5, 3}, step, step, step},
      {"null destination", false, false, true, {5, 3}, step, step, step},
      {"width 0", false, false, false, {0, 3}, step, step, step},
      {"height -1 and a short first step", false, false, false, {5, -1}, 4, step, step},
      {"width 2^30", false, false, false, {1 << 30, 3}, step, step, step},
      {"first step short", false, false, false, {5, 3}, row - 4, step, step},
      {"second step short", false, false, false, {5, 3}, step, row - 4, step},
      {"destination step short", false, false, false, {5, 3}, step, step, row - 4},
      {"second step not whole and destination step short", false, false, false, {5, 3}, step, row + 1, row - 4},
      {"destination step not whole", false, false, false, {5, 3}, step, step, row + 2},
  };
  for (const Refusal& r : refusals) {
    // A fresh copy for each call, so the digest shows what this call alone did to the destination.
    Plane<float> out = dst;
    Case c(family, "AddWeighted_32f_C1R 5x3 random refused: %s", r.what);
    c.Status(rukiAddWeighted_32f_C1R(r.null1 ? nullptr : src1.data(), r.step1, r.null2 ? nullptr : src2.data(), r.step2,
                                     r.nullDst ? nullptr : out.data(), r.dstStep, r.roi, 0.5f));
    out.Digest(c, "destination");
  }
}

RUKD_FAMILY(AddWeighted) {
  static const AccMember<uint8_t> k8u[] = {WEIGHTED(rukiAddWeighted_8u32f_C1IR),
                                           WEIGHTED_M(rukiAddWeighted_8u32f_C1IMR)};
  static const AccMember<uint16_t> k16u[] = {WEIGHTED(rukiAddWeighted_16u32f_C1IR),
                                             WEIGHTED_M(rukiAddWeighted_16u32f_C1IMR)};
  static const AccMember<float> k32f[] = {WEIGHTED(rukiAddWeighted_32f_C1IR), WEIGHTED_M(rukiAddWeighted_32f_C1IMR)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
  // Comes after the tables, so its seeds depend on how many cases the members above have made.
  WeightedAverage(family);
}

// ---- Absolute differences ---------------------------------------------------------------------------------------

template <class T>
struct DiffArgs {
  const T* src;
  int srcStep;
  const T* src2;  // AbsDiff only
  int src2Step;
  T* dst;
  int dstStep;
  RoiSize roi;
  int value;     // the integer constant of AbsDiffC
  float fvalue;  // the float constant of AbsDiffC
};

template <class T>
struct DiffMember {
  const char* name;
  // Here 3 means that all three channels are processed together. There is no channel of interest
  // as in the statistics, hence the full list of sizes for both counts.
  int channels;
  // Set for members that subtract one constant in place of a second image. They have no refusals
  // for a second source, and their case text names the value.
  bool constant;
  Status (*call)(const DiffArgs<T>&);
};

// Integer constants: inside the element ranges, at their ends, and beyond them on both sides.
constexpr int kIntegerConstants[] = {-1, 0, 1, 100, 255, 256, 40000, 65535, 65536, INT_MIN, INT_MAX};

// Runs one difference member: the sizes with a rotating choice of destination, two offset regions,
// for constant members every constant, then the refusals. The destination plane is digested whole
// after each call, accepted or refused.
template <class T>
class DiffRunner {
 public:
  DiffRunner(Family& family, const DiffMember<T>& member) : family_(family), m_(member) {}

  void Run() {
    int i = 0;
    for (const RoiSize size : kSizes) {
      // The last argument rotates through a separate destination, the first source and the second
      // source, so in-place calls are met at many widths.
      Ordinary(size, kPatterns[(i * 3 + m_.channels) % std::size(kPatterns)], Constant(i), ConstantF(i), 0, 0, i % 3);
      ++i;
    }
    Ordinary({21, 3}, Pattern::Extreme, 77, 0.5f, 1, 1, 0);
    // The constant 300 lies beyond the 8-bit range but inside the 16-bit one, so the same call
    // covers two situations depending on the type.
    Ordinary({18, 2}, Pattern::Infinite, 300, -3.25f, 3, 0, 1);
    // Every constant once, against pixels at the type's extremes.
    if (m_.constant) {
      // The constants that matter depend on the type: floats go through all of Special, integers
      // through the table above. Both are passed each time, the unused one by a wrapped index, and
      // the member's lambda picks its own.
      const int count = std::is_floating_point_v<T> ? kSpecialCount : int(std::size(kIntegerConstants));
      for (int k = 0; k < count; ++k)
        Ordinary({19, 2}, Pattern::Extreme, kIntegerConstants[k % std::size(kIntegerConstants)], Special(k), 0, 0, 0);
    }
    Refusals();
  }

 private:
  int Seed() const { return 1000 * int(family_.cases() + 1) + m_.channels; }
  const char* Member() const { return m_.name + 4; }
  // A step of 5 through 11 entries visits them all in eleven sizes, starting -1, 256, INT_MAX,
  // 255. Small and extreme constants so alternate over the narrow and the wide regions.
  static int Constant(int i) { return kIntegerConstants[(i * 5) % std::size(kIntegerConstants)]; }
  // Even sizes take a special value, odd ones an ordinary constant: -162.5 for i = 1, 62.5 for i =
  // 7.
  static float ConstantF(int i) { return i % 2 == 0 ? Special(i) : float(i) * 37.5f - 200.0f; }

  // `inPlace` 0 writes a separate destination, 1 writes over the first source, 2 over the second.
  void Ordinary(RoiSize size, Pattern pattern, int value, float fvalue, int ox, int oy, int inPlace) {
    // A constant member never reads the second source, so writing over that would be just another
    // separate destination. The case becomes an in-place one over the first source.
    if (m_.constant && inPlace == 2) inPlace = 1;
    const int seed = Seed();
    Rng rng(seed);
    const int w = size.width + ox + 1, h = size.height + oy + 1;
    Plane<T> src(w, h, m_.channels), src2(w, h, m_.channels), dst(w, h, m_.channels);
    Fill(src, rng, pattern);
    Fill(src2, rng, pattern);
    // Random pixels in the destination make both kinds of error visible in the digest: a pixel of
    // the region left unwritten, and one outside it overwritten. The plane is filled also for
    // in-place cases, which do not use it.
    dst.Randomize(rng);
    // A reference, so for an in-place case the pointer in the arguments and the plane digested at
    // the end are the source itself.
    Plane<T>& out = inPlace == 0 ? dst : inPlace == 1 ? src : src2;
    std::string text = rukd::Format("%s %dx%d at (%d, %d) of %dx%d, %s, seed %d", Member(), size.width, size.height, ox,
                                    oy, w, h, Name(pattern), seed);
    if (m_.constant)
      text += std::is_floating_point_v<T> ? ", value " + Show(fvalue) : rukd::Format(", value %d", value);
    if (inPlace != 0) text += inPlace == 1 ? ", in place over the first source" : ", in place over the second";
    Case c(family_, "%s", text.c_str());
    const DiffArgs<T> args{
        &src.at(ox, oy), src.step(), &src2.at(ox, oy), src2.step(), &out.at(ox, oy), out.step(), size, value, fvalue};
    c.Status(m_.call(args));
    out.Digest(c, "destination");
  }

  void Refusals() {
    Rng rng(17);
    Plane<T> src(5, 3, m_.channels), src2(5, 3, m_.channels), dst(5, 3, m_.channels);
    src.Randomize(rng);
    src2.Randomize(rng);
    const DiffArgs<T> good{src.data(), src.step(), src2.data(), src2.step(), dst.data(), dst.step(), {5, 3}, 9, 9.0f};
    // `e` is the element size in bytes. Subtracting it from the row makes a step too short but
    // whole, and adding 1 makes one long enough but not whole.
    const int row = RowBytes<T>(5, m_.channels), e = int(sizeof(T));
    const auto refuse = [&](const char* what, auto change) {
      Plane<T> out = dst;
      DiffArgs<T> a = good;
      a.dst = out.data();
      // The change comes after the pointer to the fresh copy has been set. In the other order, the
      // null destination would be replaced by a valid one.
      change(a);
      Case c(family_, "%s 5x3 random refused: %s", Member(), what);
      c.Status(m_.call(a));
      out.Digest(c, "destination");
    };
    refuse("null source", [](DiffArgs<T>& a) { a.src = nullptr; });
    refuse("null destination", [](DiffArgs<T>& a) { a.dst = nullptr; });
    refuse("width 0", [](DiffArgs<T>& a) { a.roi = {0, 3}; });
    // Two faults at once, as in the next case: the status tells whether the size or the pointer is
    // checked first, and there whether the size or the step is.
    refuse("height -1 and a null source", [](DiffArgs<T>& a) { a.roi = {5, -1}, a.src = nullptr; });
    refuse("height 0 and a short source step", [](DiffArgs<T>& a) { a.roi = {5, 0}, a.srcStep = 1; });
    refuse("width 2^30", [](DiffArgs<T>& a) { a.roi = {1 << 30, 3}; });
    refuse("source step short", [&](DiffArgs<T>& a) { a.srcStep = row - e; });
    refuse("destination step short", [&](DiffArgs<T>& a) { a.dstStep = row - e; });
    if (!m_.constant) {
      refuse("null second source", [](DiffArgs<T>& a) { a.src2 = nullptr; });
      refuse("second source step short", [&](DiffArgs<T>& a) { a.src2Step = row - e; });
    }
    if (e > 1) {
      refuse("source step not whole", [&](DiffArgs<T>& a) { a.srcStep = row + 1; });
      refuse("source step not whole and destination step short",
             [&](DiffArgs<T>& a) { a.srcStep = row + 1, a.dstStep = row - e; });
      refuse("destination step not whole", [&](DiffArgs<T>& a) { a.dstStep = row + 1; });
    }
  }

  Family& family_;
  const DiffMember<T>& m_;
};

template <class T, size_t N>
void RunAll(Family& family, const DiffMember<T> (&members)[N]) {
  for (const DiffMember<T>& m : members) DiffRunner<T>(family, m).Run();
}

// The channel count is an argument because the C1 and C3 exports have the same parameters. Nothing
// in the call itself says how many channels a pixel has.
#define ABS_DIFF(fn, channels)                                                                          \
  {                                                                                                     \
#fn, channels, false,                                                                               \
        [](const auto& a) { return fn(a.src, a.srcStep, a.src2, a.src2Step, a.dst, a.dstStep, a.roi); } \
  }
// The second argument is the name of a field, not a number: it becomes a.value or a.fvalue, so
// integer members get the int constant and the float member the float one.
#define ABS_DIFF_C(fn, value)                                                                          \
  {                                                                                                    \
#fn, 1, true, [](const auto& a) { return fn(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.value); } \
  }

RUKD_FAMILY(AbsDiff) {
  static const DiffMember<uint8_t> k8u[] = {ABS_DIFF(rukiAbsDiff_8u_C1R, 1), ABS_DIFF(rukiAbsDiff_8u_C3R, 3)};
  static const DiffMember<uint16_t> k16u[] = {ABS_DIFF(rukiAbsDiff_16u_C1R, 1)};
  static const DiffMember<float> k32f[] = {ABS_DIFF(rukiAbsDiff_32f_C1R, 1)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

RUKD_FAMILY(AbsDiffC) {
  static const DiffMember<uint8_t> k8u[] = {ABS_DIFF_C(rukiAbsDiffC_8u_C1R, value)};
  static const DiffMember<uint16_t> k16u[] = {ABS_DIFF_C(rukiAbsDiffC_16u_C1R, value)};
  static const DiffMember<float> k32f[] = {ABS_DIFF_C(rukiAbsDiffC_32f_C1R, fvalue)};
  RunAll(family, k8u);
  RunAll(family, k16u);
  RunAll(family, k32f);
}

// ---- Version ----------------------------------------------------------------------------------------------------

void DigestText(Case& c, const char* name, const char* text) {
  // The count includes the terminating zero. An empty text therefore adds one byte and a null
  // pointer none, which keeps the two apart in the digest.
  c.Values(name, text, text == nullptr ? 0 : std::strlen(text) + 1);
}

RUKD_FAMILY(rukcvGetLibVersion) {
  const VersionRecord* v = rukcvGetLibVersion();
  Case c(family, "the version record");
  // Compares the addresses, not the contents: two calls must give the same record for this to be
  // true.
  c.Scalar("same record on every call", v == rukcvGetLibVersion());
  c.Scalar("not null", v != nullptr);
  // Everything below reads through the pointer. By this point both scalars are in the digest, so a
  // null record is recorded as such before the case ends early.
  if (v == nullptr) return;
  c.Begin("numbers");
  c.Add(v->versionMajor), c.Add(v->versionMinor), c.Add(v->versionUpdate), c.Add(v->buildNumber);
  c.End();
  // Takes the field at its full fixed size rather than up to a terminator, so bytes after a
  // shorter code count as well.
  c.Values("cpu code", v->cpuCode, sizeof v->cpuCode);
  DigestText(c, "library name", v->libraryName);
  DigestText(c, "version text", v->versionText);
  DigestText(c, "build date", v->buildDate);
}

}  // namespace
