// Digest cases for Haar classifier stages: the state's size, the plain and tilted Init, turning classifiers by
// 45 degrees, the window a stage spans, and the upright and mixed apply members over stages of every shape the
// apply paths tell apart. Weights, thresholds, values, norms and tables run from small whole numbers, where
// weighted sums land exactly on their thresholds, through wide values to the types' extremes.
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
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

// Chooses between the _32f and _32s members throughout. The families below instantiate V with
// float or int32_t, so "not float" means int32_t in these templates.
template <class V>
constexpr bool kFloatStage = std::is_same_v<V, float>;

// A stage as the caller lays it out.
template <class V>
struct Stage {
  // Rectangles of all classifiers laid end to end, classifier by classifier, with one weight for
  // each rectangle at the same index. The other arrays hold one entry per classifier. With counts
  // {2, 3} there are 5 features and 5 weights but 2 thresholds, and features[2] is the first
  // rectangle of the second classifier.
  std::vector<Rect> features;
  std::vector<V> weights, thresholds, val1, val2;
  std::vector<int> counts;
  int length() const { return int(counts.size()); }
  int rects() const { return int(features.size()); }
};

// ---- Calls by value type ------------------------------------------------------------------------------------

template <class V>
Status InitStage(HaarClassifierState* state, const Stage<V>& s, bool tilted) {
  // The branch must be if constexpr: the two Inits take pointers to different element types, and
  // the discarded call would not compile with the vectors of this V. Plain or tilted is a run-time
  // choice because both Inits of one type share a signature.
  if constexpr (kFloatStage<V>)
    return (tilted ? rukiTiltedHaarClassifierInit_32f : rukiHaarClassifierInit_32f)(
        state, s.features.data(), s.weights.data(), s.thresholds.data(), s.val1.data(), s.val2.data(), s.counts.data(),
        s.length());
  else
    return (tilted ? rukiTiltedHaarClassifierInit_32s : rukiHaarClassifierInit_32s)(
        state, s.features.data(), s.weights.data(), s.thresholds.data(), s.val1.data(), s.val2.data(), s.counts.data(),
        s.length());
}

template <class V>
Status Tilt(const uint8_t* mask, int flag, HaarClassifierState* state) {
  // A plain conditional is enough here, unlike in InitStage, because neither call has an argument
  // whose type depends on V.
  return kFloatStage<V> ? rukiTiltHaarFeatures_32f(mask, flag, state) : rukiTiltHaarFeatures_32s(mask, flag, state);
}

template <class V>
Status WindowOf(const HaarClassifierState* state, RoiSize* size) {
  return kFloatStage<V> ? rukiGetHaarClassifierSize_32f(state, size) : rukiGetHaarClassifierSize_32s(state, size);
}

// The element type handed to the size query. It has to match the Init that InitStage picks for the
// same V, since the block is allocated from that answer.
template <class V>
constexpr int kStateType = kFloatStage<V> ? ElementType32f : ElementType32s;

// One signature over the six apply members. It tests Value first, then Table: an int32_t value
// takes the scaled members, a float table the 32f ones, and an int32_t table with float values the
// 32s32f ones. The tilted table and its step go only to the mixed members, and scale only to the
// int32_t ones, so other calls drop those arguments without a trace.
template <class Table, class Norm, class Value>
Status Apply(bool mixed, const Table* src, int srcStep, const Table* tilt, int tiltStep, const Norm* norm, int normStep,
             uint8_t* mask, int maskStep, RoiSize size, int* positive, Value threshold,
             const HaarClassifierState* state, int scale) {
  if constexpr (std::is_same_v<Value, int32_t>) {
    return mixed ? rukiApplyMixedHaarClassifier_32s_C1RSfs(src, srcStep, tilt, tiltStep, norm, normStep, mask, maskStep,
                                                           size, positive, threshold, state, scale)
                 : rukiApplyHaarClassifier_32s_C1RSfs(src, srcStep, norm, normStep, mask, maskStep, size, positive,
                                                      threshold, state, scale);
  } else if constexpr (std::is_same_v<Table, float>) {
    return mixed ? rukiApplyMixedHaarClassifier_32f_C1R(src, srcStep, tilt, tiltStep, norm, normStep, mask, maskStep,
                                                        size, positive, threshold, state)
                 : rukiApplyHaarClassifier_32f_C1R(src, srcStep, norm, normStep, mask, maskStep, size, positive,
                                                   threshold, state);
  } else {
    return mixed ? rukiApplyMixedHaarClassifier_32s32f_C1R(src, srcStep, tilt, tiltStep, norm, normStep, mask, maskStep,
                                                           size, positive, threshold, state)
                 : rukiApplyHaarClassifier_32s32f_C1R(src, srcStep, norm, normStep, mask, maskStep, size, positive,
                                                      threshold, state);
  }
}

// ---- Seeded stages ------------------------------------------------------------------------------------------

// Small whole numbers (and halves for floats), where sums meet thresholds exactly; wide values, where the
// order of a sum shows in its rounding and integer sums wrap; or small ones with the types' extremes among them.
enum class Values { kGrid, kWide, kExtreme };
// Indexed by the enumerator's number, so the order must follow Values. The same holds for the
// other name tables below and their enums or kind numbers.
const char* const kValueNames[] = {"grid", "wide", "extreme"};

template <class V>
V ExtremeValue(Rng& rng) {
  if constexpr (kFloatStage<V>) {
    return rukd::Extreme<float>(rng.Int(0, rukd::kExtremeCount - 1));
  } else {
    // Values at which int32_t sums and negations leave their range: -kIntMin does not fit, and 1
    // << 30 added to itself is one more than kIntMax. The 0 and -1 keep ordinary small operands in
    // the mix.
    const int32_t options[] = {kIntMin, kIntMax, kIntMin + 1, kIntMax - 1, 0, -1, 1 << 30};
    return options[rng.Int(0, int(std::size(options)) - 1)];
  }
}

// A value on the grid in [-grid, grid], or a wide one in [-wide, wide].
template <class V>
V StageValue(Rng& rng, Values values, int grid, double wide) {
  // An extreme stage is mostly grid values: when this draw fails, control falls through to the
  // grid return at the end. The chance is drawn only for kExtreme, so the kinds of values use up
  // the generator at different rates and the same seed gives unrelated stages.
  if (values == Values::kExtreme && rng.Chance(30)) return ExtremeValue<V>(rng);
  if (values == Values::kWide) {
    if constexpr (kFloatStage<V>)
      return float(rng.Real(-wide, wide));
    else
      return int32_t(rng.Real(-wide, wide));
  }
  // Halving whole numbers keeps float values exact in binary. With grid 8 the draw runs from -16
  // to 16 and yields -8 to 8 in steps of 0.5; the integer branch yields the whole numbers from -8
  // to 8.
  if constexpr (kFloatStage<V>)
    return float(rng.Int(-2 * grid, 2 * grid)) * 0.5f;
  else
    return rng.Int(-grid, grid);
}

// Stages the apply paths tell apart: up to twelve classifiers of one to three rectangles; the longest stage that
// runs whole on groups of pixels, and one classifier more; classifiers of more rectangles than the inline loops
// take; and nine regular two-rectangle classifiers.
enum class Shape { kShort, kLongestShort, kOneMore, kManyRects, kNineTwoRect };
const char* const kShapeNames[] = {"short", "64 classifiers", "65 classifiers", "many rectangles", "nine two-rect"};
// Bounds the loop in ApplyCases that casts its counter to Shape and indexes kShapeNames. It has to
// grow together with the enum and the names, or a new shape is never run.
constexpr int kShapeCount = 5;

// Appends one classifier and keeps the arrays of Stage in step: one entry in each per-classifier
// array, then rects entries in features and weights. The order of the draws is part of what a seed
// means; moving one changes the stages that follow it and so the digests.
template <class V>
void AddClassifier(Stage<V>& s, Rng& rng, Values values, int rects, bool tilted) {
  s.counts.push_back(rects);
  s.thresholds.push_back(StageValue<V>(rng, values, 8, 1e4));
  s.val1.push_back(StageValue<V>(rng, values, 9, kFloatStage<V> ? 1e3 : 1e9));
  s.val2.push_back(StageValue<V>(rng, values, 9, kFloatStage<V> ? 1e3 : 1e9));
  for (int k = 0; k < rects; ++k) {
    // The elements of a braced list are evaluated left to right, so x, y, width and height are
    // drawn in that order on any compiler. The right and bottom edges reach at most 5 + 4 = 9. In
    // a tilted stage x = 0 cuts a height of 4 to 1, while x of 3 or more leaves any drawn height
    // alone.
    Rect r{rng.Int(0, 5), rng.Int(0, 5), rng.Int(1, 4), rng.Int(1, 4)};
    if (tilted && r.height > r.x + 1) r.height = r.x + 1;  // a tilted rectangle's left corner stays in the table
    s.features.push_back(r);
    s.weights.push_back(StageValue<V>(rng, values, 2, kFloatStage<V> ? 1e3 : 1e5));
  }
}

template <class V>
Stage<V> MakeStage(Rng& rng, Shape shape, Values values, bool tilted) {
  Stage<V> s;
  if (shape == Shape::kNineTwoRect) {
    // The corners step through the 6x6 grid without random draws; i = 4 gives x = 20 % 6 = 2 and y
    // = 28 % 6 = 4. Two bands 6 wide start three rows apart with weights 1 and -1, so a classifier
    // weighs one band against the other. Tilted bands are 1 high because x can be 0, where x + 1
    // allows no more. Only the thresholds depend on the seed and on values.
    for (int i = 0; i < 9; ++i) {
      const int x = (i * 5) % 6, y = (i * 7) % 6;
      s.features.push_back({x, y, 6, tilted ? 1 : 3});
      s.features.push_back({x, y + 3, 6, tilted ? 1 : 3});
      s.weights.push_back(V(1));
      s.weights.push_back(V(-1));
      s.thresholds.push_back(StageValue<V>(rng, values, 30, 1e4));
      s.val1.push_back(V(-1));
      s.val2.push_back(V(1));
      s.counts.push_back(2);
    }
    return s;
  }
  // The two long shapes have fixed lengths; kShort and kManyRects draw 1 to 12. The generator is
  // not touched for the fixed ones, since the conditional evaluates only the chosen arm.
  const int length = shape == Shape::kLongestShort ? 64 : shape == Shape::kOneMore ? 65 : rng.Int(1, 12);
  for (int i = 0; i < length; ++i) {
    // Weighted towards two and three rectangles: a single one comes up only in a third of the
    // remaining 30 percent, about one classifier in ten.
    int rects = rng.Chance(70) ? rng.Int(2, 3) : rng.Int(1, 3);
    // The first classifier gets four to six rectangles without a chance draw, so even a stage of
    // length 1 has one. Later classifiers are replaced at random, which mixes long and short ones
    // in the same stage.
    if (shape == Shape::kManyRects && (i == 0 || rng.Chance(30))) rects = rng.Int(4, 6);
    AddClassifier(s, rng, values, rects, tilted);
  }
  return s;
}

// A block of exactly the reported size at an odd or even address, filled with a fixed pattern.
struct StateBlock {
  // Holds offset leading bytes and then the state, with nothing after it, so a write beyond the
  // reported size leaves the vector.
  std::vector<uint8_t> bytes;
  int offset;
  // Computed from bytes on each call and not stored, so it stays right when the block is returned
  // or moved. The pointer it gives is good only while the block lives and bytes is not resized.
  HaarClassifierState* state() { return reinterpret_cast<HaarClassifierState*>(bytes.data() + offset); }
};
template <class V>
StateBlock BlockFor(const Stage<V>& s, int offset, Status& status, int& size) {
  // Preset so that a size query that fails without writing leaves -1, which the return below turns
  // into a block of offset bytes only. Callers record status and size before or beside their use
  // of the block.
  size = -1;
  status = rukiHaarClassifierGetSize(kStateType<V>, {1, 1}, s.counts.data(), s.length(), &size);
  // The nonzero fill means an Init cannot get by on memory that happens to be zero: a field it
  // forgets to write holds 0xA5 bytes.
  return {std::vector<uint8_t>(size_t(size > 0 ? size : 0) + size_t(offset), 0xA5), offset};
}

// ---- Sizes, Init and the window -----------------------------------------------------------------------------

template <class V>
void SizeCases(Family& family, const char* type) {
  const int t = kStateType<V>;
  struct Sizing {
    const char* what;
    int type;
    RoiSize roi;
    std::vector<int> counts;
    int length;
  };
  // Negative lengths are among the inputs, -1 for one, so the marker is a value that no row uses
  // as a real length.
  constexpr int kOwn = kIntMin;  // the counts' own length
  // The parentheses matter: they make 64 counts of 2 and 65 counts of 3. Braces would make
  // two-element vectors holding {64, 2} and {65, 3}.
  const std::vector<int> many2(64, 2), many3(65, 3);
  // The largest rectangle counts whose state fits in 31 bits, for one classifier, and one more.
  const int fits = kFloatStage<V> ? 35791385 : 41297759;
  // Some rows break two rules at once, such as a bad type with a bad count, so that the recorded
  // status shows which check comes first. In the row summing past 32 bits the counts add up to
  // 4294967297, which a 32-bit sum would wrap to 1 and take for a single rectangle.
  const std::vector<Sizing> sizings = {
      {"one rectangle", t, {1, 1}, {1}, kOwn},
      {"two", t, {24, 24}, {2}, kOwn},
      {"mixed counts", t, {1920, 1080}, {2, 3, 1, 5, 2}, kOwn},
      {"64 two-rect", t, {3, 1}, many2, kOwn},
      {"65 three-rect", t, {1, 3}, many3, kOwn},
      {"largest that fits", t, {1, 1}, {fits}, kOwn},
      {"one rectangle more", t, {1, 1}, {fits + 1}, kOwn},
      {"counts summing past 32 bits", t, {1, 1}, {kIntMax, kIntMax, 3}, kOwn},
      {"length 0", t, {1, 1}, {2}, 0},
      {"length -1", t, {1, 1}, {2}, -1},
      {"width 0", t, {0, 5}, {2}, kOwn},
      {"height -1", t, {5, -1}, {2}, kOwn},
      {"a count of 0 after valid ones", t, {1, 1}, {2, 3, 0, 4}, kOwn},
      {"a negative count", t, {1, 1}, {-3}, kOwn},
      {"type 8u", ElementType8u, {1, 1}, {2}, kOwn},
      {"type 64f", ElementType64f, {1, 1}, {2}, kOwn},
      {"type 0", 0, {1, 1}, {2}, kOwn},
      {"bad type after a bad count", ElementType16u, {1, 1}, {0}, kOwn},
      {"bad type after a bad size", ElementType16u, {0, 0}, {2}, kOwn},
  };
  for (const Sizing& z : sizings) {
    const int length = z.length == kOwn ? int(z.counts.size()) : z.length;
    Case c(family, "size %s, %s: type %d roi %dx%d length %d", type, z.what, z.type, z.roi.width, z.roi.height, length);
    // An unlikely preset: if the call leaves size alone, this number goes into the digest, and so
    // a refusal that writes a size can be told from one that does not. The -1 windows and the -77
    // counts further down work the same way.
    int size = -12345;
    c.Status(rukiHaarClassifierGetSize(z.type, z.roi, z.counts.data(), length, &size));
    c.Scalar("size", size);
  }
  {
    Case c(family, "size %s, null counts and null size", type);
    int size = -12345;
    const int counts[] = {2};
    c.Status(rukiHaarClassifierGetSize(t, {1, 1}, nullptr, 1, &size));
    c.Scalar("size", size);
    c.Status(rukiHaarClassifierGetSize(t, {1, 1}, counts, 1, nullptr));
  }
}

template <class V>
void InitCases(Family& family, const char* type) {
  for (int tilted = 0; tilted < 2; ++tilted)
    for (int index = 0; index < 16; ++index) {
      // Seeds run from 2000 to 2015 for the plain Init and from 2100 to 2115 for the tilted one.
      // The float and int32_t runs share them, and the type text in the case name keeps them
      // apart.
      Rng rng(uint64_t(2000 + 100 * tilted + index));
      // The shape repeats every 4 cases and the values every 3, so the first 12 cases already pair
      // many-rectangle stages with each kind of values: indexes 3, 7 and 11 give grid, wide and
      // extreme.
      Stage<V> s = MakeStage<V>(rng, index % 4 == 3 ? Shape::kManyRects : Shape::kShort, Values(index % 3), tilted);
      // Rectangles far from the window's corner, and tilted ones as tall as their left corner allows.
      if (index == 4) s.features.back() = {1000, 2000, 3, tilted ? 4 : 5};
      // Height x + 1 is the tallest that the tilted rule admits, so this case sits on the limit
      // itself. Plain stages keep their drawn heights.
      if (index == 5)
        for (Rect& r : s.features) r.height = tilted ? r.x + 1 : r.height;
      // The smallest rectangle at the window's corner. It suits both Inits, as a height of 1
      // equals x + 1 when x is 0.
      if (index == 6) s.features[0] = {0, 0, 1, 1};
      Status sizeStatus;
      int size;
      // Sixteen cases over index % 8 put the state at each offset from 0 to 7 twice, so aligned
      // and unaligned addresses both occur.
      StateBlock block = BlockFor(s, index % 8, sizeStatus, size);
      Case c(family, "%s %s Init, %s stage of %d classifiers, %s values, block at offset %d (seed %d)", type,
             tilted ? "tilted" : "plain", index % 4 == 3 ? "many-rectangle" : "short", s.length(),
             kValueNames[index % 3], block.offset, 2000 + 100 * tilted + index);
      c.Status(sizeStatus);
      c.Scalar("size", size);
      c.Status(InitStage(block.state(), s, tilted));
      RoiSize window = {-1, -1};
      c.Status(WindowOf<V>(block.state(), &window));
      c.Scalar("window width", window.width);
      c.Scalar("window height", window.height);
    }

  // Refusals: each Init runs on a block that already holds a stage, and the window after it shows that the
  // refused Init wrote nothing.
  struct Refusal {
    const char* what;
    bool tilted;
    int nullArgument;  // 0 none, 1 features, 2 weights, 3 thresholds, 4 val1, 5 val2, 6 counts, 7 state
    int length;
    int badCount;  // index of a count set to 0, or -1
    Rect bad;      // replaces the last rectangle unless it is `none`
  };
  const Rect none = {0, 0, 0, 0};
  // Compares all four fields, because the rows with a zero width or height still have another
  // field that is not zero, such as {0, 0, 0, 2}, and must not be taken for "no replacement".
  const auto isNone = [&](Rect r) { return r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0; };
  const Refusal refusals[] = {
      {"null features", false, 1, 3, -1, none},
      {"null weights", true, 2, 3, -1, none},
      {"null thresholds", false, 3, 3, -1, none},
      {"null val1", true, 4, 3, -1, none},
      {"null val2", false, 5, 3, -1, none},
      {"null counts", true, 6, 3, -1, none},
      {"null state", false, 7, 3, -1, none},
      {"length 0", false, 0, 0, -1, none},
      {"length -2", true, 0, -2, -1, none},
      {"second count 0", false, 0, 3, 1, none},
      {"rectangle x -1", false, 0, 3, -1, {-1, 0, 2, 2}},
      {"rectangle y -1", true, 0, 3, -1, {1, -1, 1, 1}},
      {"rectangle width 0", false, 0, 3, -1, {0, 0, 0, 2}},
      {"rectangle height 0", true, 0, 3, -1, {1, 0, 2, 0}},
      {"tilted rectangle taller than x + 1", true, 0, 3, -1, {2, 0, 2, 4}},
      {"plain rectangle taller than x + 1", false, 0, 3, -1, {2, 0, 2, 4}},
      {"null features before length 0", false, 1, 0, -1, none},
  };
  int index = 0;
  for (const Refusal& r : refusals) {
    // The increment happens here, so the case name below uses index - 1 to print the seed that was
    // really used.
    Rng rng(uint64_t(2500 + index++));
    const Stage<V> held = MakeStage<V>(rng, Shape::kShort, Values::kGrid, false);
    Stage<V> s = MakeStage<V>(rng, Shape::kShort, Values::kGrid, r.tilted);
    while (s.length() < 3) AddClassifier(s, rng, Values::kGrid, 2, r.tilted);
    // The stage has been padded to at least three classifiers, so index 1 exists. Only the count
    // changes; the rectangles and weights of that classifier stay in their arrays.
    if (r.badCount >= 0) s.counts[size_t(r.badCount)] = 0;
    if (!isNone(r.bad)) s.features.back() = r.bad;
    // A block large enough for either stage.
    int heldSize = 0, size = 0;
    rukiHaarClassifierGetSize(kStateType<V>, {1, 1}, held.counts.data(), held.length(), &heldSize);
    rukiHaarClassifierGetSize(kStateType<V>, {1, 1}, s.counts.data(), s.length(), &size);
    // The same block takes two Inits, so it must hold the larger stage. Both sizes start at 0, so
    // if the query leaves one unset, as it may for a zero count, the other decides. The 3 extra
    // bytes move the state to an odd address.
    std::vector<uint8_t> bytes(size_t(heldSize > size ? heldSize : size) + 3, 0xA5);
    auto* state = reinterpret_cast<HaarClassifierState*>(bytes.data() + 3);
    Case c(family, "%s %s Init refused, %s (seed %d)", type, r.tilted ? "tilted" : "plain", r.what, 2500 + index - 1);
    // The held stage goes in through the plain Init even in rows that then call the tilted one, so
    // the window it leaves does not depend on the row's kind.
    c.Status(InitStage(state, held, false));
    // Replaces the pointer whose number matches nullArgument and passes the others through.
    // Numbers start at 1, so 0 nulls nothing. The Inits are called directly below because
    // InitStage takes its pointers and length from the stage and could pass neither a null nor the
    // row's own length.
    const auto arg = [&](int which, auto* p) { return r.nullArgument == which ? nullptr : p; };
    Status status;
    if constexpr (kFloatStage<V>)
      status = (r.tilted ? rukiTiltedHaarClassifierInit_32f : rukiHaarClassifierInit_32f)(
          arg(7, state), arg(1, s.features.data()), arg(2, s.weights.data()), arg(3, s.thresholds.data()),
          arg(4, s.val1.data()), arg(5, s.val2.data()), arg(6, s.counts.data()), r.length);
    else
      status = (r.tilted ? rukiTiltedHaarClassifierInit_32s : rukiHaarClassifierInit_32s)(
          arg(7, state), arg(1, s.features.data()), arg(2, s.weights.data()), arg(3, s.thresholds.data()),
          arg(4, s.val1.data()), arg(5, s.val2.data()), arg(6, s.counts.data()), r.length);
    c.Status(status);
    RoiSize window = {-1, -1};
    // Reads through the real state pointer, not through arg, so the null-state row also reports
    // the window of the held stage.
    c.Status(WindowOf<V>(state, &window));
    c.Scalar("window width", window.width);
    c.Scalar("window height", window.height);
  }
  {
    Case c(family, "%s window of a null state, and into a null size", type);
    uint8_t zero[64] = {};
    RoiSize window = {-1, -1};
    c.Status(WindowOf<V>(nullptr, &window));
    c.Scalar("window width", window.width);
    // The state pointer is not null here, so the null size is what this call is about; only the
    // status is recorded, as there is nothing to read back.
    c.Status(WindowOf<V>(reinterpret_cast<HaarClassifierState*>(zero), nullptr));
  }
}

RUKD_FAMILY(HaarClassifier) {
  SizeCases<float>(family, "32f");
  SizeCases<int32_t>(family, "32s");
  InitCases<float>(family, "32f");
  InitCases<int32_t>(family, "32s");
}

// ---- Applying a stage ---------------------------------------------------------------------------------------

// Rows and columns of table before the pointers the apply calls get, so that turned rectangles, whose corners
// may lie up to four columns left of and above the window's, stay inside the tables.
constexpr int kMargin = 8;
// Of the 40 extra rows and columns, kMargin lie before the first pixel and 32 after the last. The
// farthest upright corner is 5 + 6 = 11 columns right and 5 + 3 + 3 = 11 rows down, from the nine
// two-rectangle stage. Larger rectangles in MakeStage need this checked again, or the apply calls
// read outside the tables.
constexpr int kTableExtra = 40;

enum class TableKind { kIntegral, kGrid, kExtreme };
const char* const kTableNames[] = {"integral of a picture", "grid values", "extremes"};

// An upright (border 1) or tilted (border 2) table of a region: the integral of a photo-like picture, small
// values that keep sums on the thresholds' grid, or wide values with the extremes among them.
template <class T>
void FillTable(Plane<T>& table, Rng& rng, TableKind kind, bool tilted) {
  if (kind == TableKind::kIntegral) {
    // The picture is smaller than the table by the border, so the integral call fills the whole
    // table and leaves no element unset.
    const int border = tilted ? 2 : 1;
    Plane<uint8_t> picture(table.width() - border, table.height() - border, 1, rng.Int(0, 3));
    picture.PhotoLike(rng);
    if constexpr (std::is_same_v<T, float>) {
      if (tilted)
        rukiTiltedIntegral_8u32f_C1R(picture.data(), picture.step(), table.data(), table.step(), picture.size(), 0.0f);
      else
        rukiIntegral_8u32f_C1R(picture.data(), picture.step(), table.data(), table.step(), picture.size(), 0.0f);
    } else {
      // With the high start an entry passes the int32_t range once the pixels summed into it
      // exceed 5000. The start is the same in every entry, so it cancels in the difference of
      // corners that gives a rectangle's sum, provided the arithmetic wraps.
      const int32_t val = rng.Chance(50) ? 0 : kIntMax - 5000;  // a start that makes the table wrap
      if (tilted)
        rukiTiltedIntegral_8u32s_C1R(picture.data(), picture.step(), table.data(), table.step(), picture.size(), val);
      else
        rukiIntegral_8u32s_C1R(picture.data(), picture.step(), table.data(), table.step(), picture.size(), val);
    }
  } else if (kind == TableKind::kGrid) {
    // Float tables hold quarters from -12.5 to 12.5. Multiplied by grid weights, which are halves,
    // they give multiples of 0.125, so small sums are exact in float and can equal a threshold.
    // Integer tables hold whole numbers from -50 to 50.
    table.Fill([&](int, int, int) {
      return std::is_same_v<T, float> ? T(float(rng.Int(-50, 50)) * 0.25f) : T(rng.Int(-50, 50));
    });
  } else {
    table.Randomize(rng, 5);
  }
}

enum class NormKind { kGrid, kWide, kExtreme };
const char* const kNormNames[] = {"grid norms", "wide norms", "extreme norms"};

template <class N>
void FillNorm(Plane<N>& norm, Rng& rng, NormKind kind) {
  norm.Fill([&](int, int, int) -> N {
    // When the chance fails, an extreme norm plane falls through to the small values 0 to 3, so
    // extremes and ordinary norms sit side by side in a row. Wide integer norms include negative
    // ones, while wide float norms do not.
    if (kind == NormKind::kExtreme && rng.Chance(25)) {
      if constexpr (std::is_same_v<N, float>)
        return rukd::Extreme<float>(rng.Int(0, rukd::kExtremeCount - 1));
      else
        return rng.Chance(50) ? kIntMax : kIntMin;
    }
    if (kind == NormKind::kWide) return std::is_same_v<N, float> ? N(rng.Real(0, 100)) : N(rng.Int(-1000, 100000));
    return N(rng.Int(0, 3));
  });
}

// Masks that send groups of four pixels down each path: all set, one of each four, half at random, none.
const char* const kMaskNames[] = {"all set", "one of four", "half", "none"};
void FillMask(Plane<uint8_t>& mask, Rng& rng, int kind) {
  mask.Fill([&](int x, int, int) -> int {
    switch (kind) {
      case 0:
        return rng.Int(1, 255);
      case 1:
        // The set pixel moves one place along with each group: x = 0, 5, 10, 15, then 16 again at
        // the first place. Over a row 16 or wider each of the four places is therefore the only
        // one set in some group.
        return x % 4 == (x / 4) % 4 ? rng.Int(1, 255) : 0;
      case 2:
        return rng.Chance(50) ? rng.Int(1, 255) : 0;
      default:
        return 0;
    }
  });
}

// How the stage was laid out: the plain Init, the tilted Init, or the plain one with some classifiers turned
// with either flag.
enum class Layout { kPlain, kTilted, kTurnedTopCorner, kTurnedBottomCorner };
const char* const kLayoutNames[] = {"plain", "tilted", "plain, turned by top corner", "plain, turned by bottom corner"};

// Widths fall below, on and just past multiples of four, so rows end in whole groups as well as in
// one, two or three leftover pixels. Callers cycle through the list by case index, so reordering
// it changes which stage meets which size.
constexpr RoiSize kApplySizes[] = {{1, 1},  {2, 3},  {3, 1},  {4, 2},  {5, 4},  {7, 1},  {8, 3}, {9, 2},
                                   {12, 1}, {16, 2}, {17, 3}, {23, 1}, {31, 2}, {40, 4}, {6, 5}};
// Zero and negative factors only; a positive one is left to the refusal rows of ApplyCases.
constexpr int kScales[] = {0, -1, -2, -5, -20, -21, -40, -63, -64, -1000};

template <class V>
V StageThreshold(Rng& rng, Values values) {
  // Bounds the sum over the whole stage, unlike the per-classifier thresholds that StageValue
  // draws. As there, a failed chance falls through to the grid, which runs from -20 to 20, in
  // halves for floats.
  if (values == Values::kExtreme && rng.Chance(40)) return ExtremeValue<V>(rng);
  if (values == Values::kWide) return kFloatStage<V> ? V(rng.Real(-3e3, 3e3)) : V(rng.Int(-kIntMax, kIntMax));
  return kFloatStage<V> ? V(float(rng.Int(-40, 40)) * 0.5f) : V(rng.Int(-20, 20));
}

// Lays a stage out in a fresh block as `layout` says; the statuses go into the case.
template <class V>
StateBlock LayOut(Case& c, Rng& rng, const Stage<V>& s, Layout layout) {
  Status sizeStatus;
  int size;
  StateBlock block = BlockFor(s, rng.Int(0, 7), sizeStatus, size);
  c.Status(sizeStatus);
  // Only kTilted uses the tilted Init. The turned layouts start from a plain one, because the turn
  // below works on a state that is already laid out.
  c.Status(InitStage(block.state(), s, layout == Layout::kTilted));
  if (layout == Layout::kTurnedTopCorner || layout == Layout::kTurnedBottomCorner) {
    // About half the classifiers get a nonzero byte, of any value from 1 to 255, and are turned.
    // The top corner layout draws a flag from 1 to 9 and the bottom corner one passes 0, so any
    // nonzero flag counts as the first kind.
    std::vector<uint8_t> turn(size_t(s.length()));
    for (uint8_t& t : turn) t = rng.Chance(50) ? uint8_t(rng.Int(1, 255)) : 0;
    c.Status(Tilt<V>(turn.data(), layout == Layout::kTurnedTopCorner ? rng.Int(1, 9) : 0, block.state()));
  }
  return block;
}

template <class Table, class Norm, class Value>
void ApplyCases(Family& family, const char* member, bool mixed) {
  constexpr bool kScaled = std::is_same_v<Value, int32_t>;
  const int layouts = 4;
  int index = 0;
  for (int shape = 0; shape < kShapeCount; ++shape)
    for (int values = 0; values < 3; ++values)
      for (int table = 0; table < 3; ++table)
        for (int repeat = 0; repeat < 2; ++repeat, ++index) {
          const int seed = 3000 + index;
          Rng rng{uint64_t(seed)};
          // The two repeats of a combination get neighbouring layouts: index 0 is plain and index
          // 1 tilted, then index 2 is tilted and index 3 turned by the top corner.
          const Layout layout = Layout((index / 2 + repeat) % layouts);
          // Turned layouts also need rectangles within the x + 1 limit, although their Init is the
          // plain one, so the stage is made as if it were tilted for everything but kPlain.
          const bool tiltedRects = layout != Layout::kPlain;
          const Stage<Value> s = MakeStage<Value>(rng, Shape(shape), Values(values), tiltedRects);
          // Indexes 7, 30, 53 and 76 of the 90 cases use a 300-pixel row, far wider than the
          // listed sizes; the rest cycle through the list.
          const RoiSize size = index % 23 == 7 ? RoiSize{300, 2} : kApplySizes[size_t(index) % std::size(kApplySizes)];
          const NormKind normKind = NormKind(rng.Int(0, 2));
          // An empty mask needs a 3 and then a successful even chance, so it comes up in about one
          // case in eight. Otherwise a fresh draw picks one of the three kinds that set pixels.
          const int maskKind = rng.Int(0, 3) == 3 && rng.Chance(50) ? 3 : rng.Int(0, 2);
          const Value threshold = StageThreshold<Value>(rng, Values(values));
          const int scale = kScaled ? kScales[size_t(index) % std::size(kScales)] : 0;
          Case c(family,
                 "%s %dx%d, %s stage of %d classifiers laid out %s, %s values, tables of %s, %s, mask %s, "
                 "threshold %s, scale %d (seed %d)",
                 member, size.width, size.height, kShapeNames[shape], s.length(), kLayoutNames[int(layout)],
                 kValueNames[values], kTableNames[table], kNormNames[int(normKind)], kMaskNames[maskKind],
                 Show(threshold).c_str(), scale, seed);
          StateBlock block = LayOut(c, rng, s, layout);
          // The last argument is a multiple of 4 for planes of four-byte elements, since the apply
          // members want such steps, as the refusal rows show. The byte mask below draws 0 to 3
          // instead.
          Plane<Table> up(size.width + kTableExtra, size.height + kTableExtra, 1, 4 * rng.Int(0, 2));
          Plane<Table> tilt(size.width + kTableExtra, size.height + kTableExtra, 1, 4 * rng.Int(0, 2));
          FillTable(up, rng, TableKind(table), false);
          FillTable(tilt, rng, TableKind(table), true);
          Plane<Norm> norm(size.width, size.height, 1, 4 * rng.Int(0, 2));
          FillNorm(norm, rng, normKind);
          Plane<uint8_t> mask(size.width, size.height, 1, rng.Int(0, 3));
          FillMask(mask, rng, maskKind);
          int positive = -77;
          // Both table pointers start kMargin rows and columns inside their planes while the steps
          // stay those of the full planes, so corners left of or above the window land in the
          // margin.
          c.Status(Apply<Table, Norm, Value>(mixed, up.row(kMargin) + kMargin, up.step(), tilt.row(kMargin) + kMargin,
                                             tilt.step(), norm.data(), norm.step(), mask.data(), mask.step(), size,
                                             &positive, threshold, block.state(), scale));
          c.Scalar("positive", positive);
          mask.Digest(c, "mask");
        }

  // The checks over a 6x2 region; a refused call leaves the mask and the count as they were. A blank block is one
  // that no Init laid out: the upright members refuse it, the mixed ones run it as a stage of no classifiers.
  const RoiSize base = {6, 2};
  // Four bytes for each of 6 + 40 elements, 184 in all, the step of the unpadded planes made
  // below. The short-step rows go under 4 * 6 = 24 instead, because a step is measured against the
  // region's width, not the table's.
  const int tableRow = 4 * (base.width + kTableExtra);
  struct Refusal {
    const char* what;
    int nullArgument;  // 0 none, 1 table, 2 tilted table, 3 norm, 4 mask, 5 count, 6 state
    RoiSize size;
    int srcStep, tiltStep, normStep, maskStep, scale;
    bool blank;
  };
  const int w4 = 4 * base.width;
  // Rows that break two rules show the order of the checks: one pairs a mask step of 0 with a
  // table step of 185. Each row gives its arguments in full, so a new check needs only a new row.
  std::vector<Refusal> refusals = {
      {"null table", 1, base, tableRow, tableRow, w4, base.width, 0, false},
      {"null norm", 3, base, tableRow, tableRow, w4, base.width, 0, false},
      {"null mask", 4, base, tableRow, tableRow, w4, base.width, 0, false},
      {"null count", 5, base, tableRow, tableRow, w4, base.width, 0, false},
      {"null state", 6, base, tableRow, tableRow, w4, base.width, 0, false},
      {"width 0", 0, {0, 2}, tableRow, tableRow, w4, base.width, 0, false},
      {"height -1", 0, {6, -1}, tableRow, tableRow, w4, base.width, 0, false},
      {"table step one element short", 0, base, w4 - 4, tableRow, w4, base.width, 0, false},
      {"norm step one element short", 0, base, tableRow, tableRow, w4 - 4, base.width, 0, false},
      {"mask step short", 0, base, tableRow, tableRow, w4, base.width - 1, 0, false},
      {"table step not a multiple of 4", 0, base, tableRow + 2, tableRow, w4, base.width, 0, false},
      {"norm step not a multiple of 4", 0, base, tableRow, tableRow, w4 + 1, base.width, 0, false},
      {"short mask step before a step not a multiple of 4", 0, base, tableRow + 1, tableRow, w4, 0, 0, false},
      {"block no Init laid out", 0, base, tableRow, tableRow, w4, base.width, 0, true},
  };
  // Added only for the mixed members, because Apply does not pass the tilted table on to the
  // upright ones and these rows would be ordinary calls there.
  if (mixed) {
    refusals.push_back({"null tilted table", 2, base, tableRow, tableRow, w4, base.width, 0, false});
    refusals.push_back({"tilted step one element short", 0, base, tableRow, w4 - 4, w4, base.width, 0, false});
    refusals.push_back({"tilted step not a multiple of 4", 0, base, tableRow, tableRow + 2, w4, base.width, 0, false});
  }
  // The float members have no scale argument, so these rows make sense only for int32_t values.
  if (kScaled) {
    refusals.push_back({"scale factor 1", 0, base, tableRow, tableRow, w4, base.width, 1, false});
    refusals.push_back({"scale factor 1 and a blank block", 0, base, tableRow, tableRow, w4, base.width, 1, true});
    refusals.push_back(
        {"scale factor 1 after a short step", 0, base, tableRow, tableRow, w4 - 1, base.width, 1, false});
  }
  for (const Refusal& r : refusals) {
    // The index runs on from the 90 cases above, so the first check has seed 3990. Inserting a row
    // shifts the seeds of the rows after it, and with them their digests.
    const int seed = 3900 + index++;
    Rng rng{uint64_t(seed)};
    Case c(family, "%s checks, %s: %dx%d steps %d %d %d %d scale %d (seed %d)", member, r.what, r.size.width,
           r.size.height, r.srcStep, r.tiltStep, r.normStep, r.maskStep, r.scale, seed);
    const Stage<Value> s = MakeStage<Value>(rng, Shape::kShort, Values::kGrid, false);
    StateBlock block = LayOut(c, rng, s, Layout::kPlain);
    // Wiped after LayOut, so the case still records a good size query and Init, and the block
    // keeps its length and offset; only the laid-out stage is gone.
    if (r.blank) std::fill(block.bytes.begin(), block.bytes.end(), uint8_t(0));
    Plane<Table> up(base.width + kTableExtra, base.height + kTableExtra, 1, 0);
    Plane<Table> tilt(base.width + kTableExtra, base.height + kTableExtra, 1, 0);
    FillTable(up, rng, TableKind::kGrid, false);
    FillTable(tilt, rng, TableKind::kGrid, true);
    Plane<Norm> norm(base.width, base.height, 1, 0);
    FillNorm(norm, rng, NormKind::kGrid);
    Plane<uint8_t> mask(base.width, base.height, 1, 0);
    // Kind 0 sets every pixel, so a call that clears or rewrites any of the mask is likely to show
    // in its digest.
    FillMask(mask, rng, 0);
    int positive = -77;
    const auto arg = [&](int which, auto* p) { return r.nullArgument == which ? nullptr : p; };
    c.Status(Apply<Table, Norm, Value>(mixed, arg(1, up.row(kMargin) + kMargin), r.srcStep,
                                       arg(2, tilt.row(kMargin) + kMargin), r.tiltStep, arg(3, norm.data()), r.normStep,
                                       arg(4, mask.data()), r.maskStep, r.size, arg(5, &positive), Value(0),
                                       arg(6, block.state()), r.scale));
    c.Scalar("positive", positive);
    mask.Digest(c, "mask");
  }
}

// The template arguments are the types of the table, the norms and the values, in that order; they
// and the text must agree, as the text is all that names the member in the digest.
RUKD_FAMILY(ApplyHaarClassifier) {
  ApplyCases<float, float, float>(family, "32f", false);
  ApplyCases<int32_t, float, float>(family, "32s32f", false);
  ApplyCases<int32_t, int32_t, int32_t>(family, "32s Sfs", false);
}

// No random draw depends on mixed, so for each type the 90 main cases use the same stages, tables,
// norms and masks as in the upright family. Where the layout is plain, the two families can be
// compared case by case.
RUKD_FAMILY(ApplyMixedHaarClassifier) {
  ApplyCases<float, float, float>(family, "32f", true);
  ApplyCases<int32_t, float, float>(family, "32s32f", true);
  ApplyCases<int32_t, int32_t, int32_t>(family, "32s Sfs", true);
}

// ---- Turning classifiers ------------------------------------------------------------------------------------

// Turns some classifiers of a plain stage with each flag, shows the window and a second turn, then runs the
// stage through the mixed member of its type, where the turned classifiers read the tilted table.
template <class V>
void TiltCases(Family& family, const char* type) {
  using Table = std::conditional_t<kFloatStage<V>, float, int32_t>;
  const char* const turnNames[] = {"none", "all", "alternate", "first only"};
  // Zero selects the bottom corner, as in LayOut; 1 and -5 are nonzero values of either sign.
  const int flags[] = {0, 1, -5};
  int index = 0;
  for (const int flag : flags)
    for (int turnKind = 0; turnKind < 4; ++turnKind)
      for (int repeat = 0; repeat < 3; ++repeat, ++index) {
        // Float cases take seeds 4000 to 4035 and int32_t cases 4500 to 4535, which leaves 4400
        // and 4401 for the refusals at the end.
        const int seed = 4000 + index + (kFloatStage<V> ? 0 : 500);
        Rng rng{uint64_t(seed)};
        // Made without the tilted limit, so a rectangle of height 4 at x = 0 can be among those
        // turned. Its left corner would lie at column -4, which is the reach that kMargin provides
        // for. Repeats 0, 1 and 2 bring grid, wide and extreme values.
        const Stage<V> s =
            MakeStage<V>(rng, Shape(repeat == 2 ? int(Shape::kManyRects) : int(Shape::kShort)), Values(repeat), false);
        std::vector<uint8_t> turn(size_t(s.length()));
        // A chosen entry is i + 1, so the first classifier gets 1 and not 0, which would leave it
        // upright; with at most 12 classifiers the byte cannot wrap. "Alternate" picks the odd
        // indexes, so in a stage of one classifier it turns nothing.
        for (size_t i = 0; i < turn.size(); ++i)
          turn[i] = turnKind == 1 || (turnKind == 2 && i % 2 == 1) || (turnKind == 3 && i == 0) ? 1 + uint8_t(i) : 0;
        const RoiSize size = kApplySizes[size_t(index) % std::size(kApplySizes)];
        Case c(family, "%s turn %s of a %s stage of %d classifiers with flag %d, %s values, %dx%d (seed %d)", type,
               turnNames[turnKind], repeat == 2 ? "many-rectangle" : "short", s.length(), flag, kValueNames[repeat],
               size.width, size.height, seed);
        Status sizeStatus;
        int bytes;
        StateBlock block = BlockFor(s, rng.Int(0, 7), sizeStatus, bytes);
        c.Status(sizeStatus);
        c.Status(InitStage(block.state(), s, false));
        c.Status(Tilt<V>(turn.data(), flag, block.state()));
        RoiSize window = {-1, -1};
        // Read before the second turn, so the window reflects the requested turn alone. After the
        // "none" kind that second call is the first real one, and the apply below then runs on
        // what it left.
        c.Status(WindowOf<V>(block.state(), &window));
        c.Scalar("window width", window.width);
        c.Scalar("window height", window.height);
        const std::vector<uint8_t> all(turn.size(), 1);
        c.Status(Tilt<V>(all.data(), 1, block.state()));  // a second turn, refused once any classifier turned
        Plane<Table> up(size.width + kTableExtra, size.height + kTableExtra, 1, 4);
        Plane<Table> tilt(size.width + kTableExtra, size.height + kTableExtra, 1, 8);
        FillTable(up, rng, TableKind::kIntegral, false);
        FillTable(tilt, rng, TableKind::kIntegral, true);
        Plane<V> norm(size.width, size.height, 1, 0);
        FillNorm(norm, rng, NormKind::kGrid);
        Plane<uint8_t> mask(size.width, size.height, 1, 1);
        FillMask(mask, rng, 0);
        int positive = -77;
        // The threshold comes from the grid whatever values the stage holds. It is the only random
        // draw in the argument list, so the unspecified order in which arguments are evaluated
        // cannot change the case.
        c.Status(Apply<Table, V, V>(true, up.row(kMargin) + kMargin, up.step(), tilt.row(kMargin) + kMargin,
                                    tilt.step(), norm.data(), norm.step(), mask.data(), mask.step(), size, &positive,
                                    StageThreshold<V>(rng, Values::kGrid), block.state(), 0));
        c.Scalar("positive", positive);
        mask.Digest(c, "mask");
      }

  // Refusals: a null mask or state, and a stage that the tilted Init laid out.
  Rng rng(uint64_t(4400 + (kFloatStage<V> ? 0 : 1)));
  // Both stages are drawn once, in this order, before the loop; the first two rounds share the
  // plain one, and each round lays its stage out in a new block.
  const Stage<V> plain = MakeStage<V>(rng, Shape::kShort, Values::kGrid, false);
  const Stage<V> tilted = MakeStage<V>(rng, Shape::kShort, Values::kGrid, true);
  for (int which = 0; which < 3; ++which) {
    const Stage<V>& s = which == 2 ? tilted : plain;
    Case c(family, "%s turn refused, %s", type,
           which == 0   ? "null mask"
           : which == 1 ? "null state"
                        : "a stage the tilted Init laid out");
    Status sizeStatus;
    int bytes;
    StateBlock block = BlockFor(s, 1, sizeStatus, bytes);
    c.Status(InitStage(block.state(), s, which == 2));
    const std::vector<uint8_t> all(size_t(s.length()), 1);
    c.Status(Tilt<V>(which == 0 ? nullptr : all.data(), 1, which == 1 ? nullptr : block.state()));
    RoiSize window = {-1, -1};
    // Uses the block's own state in each round, including the one that passed a null state to the
    // turn, so the window shows whether the refused call changed the stage.
    c.Status(WindowOf<V>(block.state(), &window));
    c.Scalar("window width", window.width);
    c.Scalar("window height", window.height);
  }
}

RUKD_FAMILY(TiltHaarFeatures) {
  TiltCases<float>(family, "32f");
  TiltCases<int32_t>(family, "32s");
}

}  // namespace
