/*
 * Checks the compound morphology functions (opening, closing, top-hat, black-hat and gradient)
 * against a slow reference written from their definitions. Each use follows the same order:
 * GetSize reports two sizes, Init fills the state from the mask, and the operation then reads the
 * state and works in the buffer. The reference applies the border rules pixel by pixel, runs one
 * flat pass after another through an intermediate image and subtracts where the operation needs
 * it. Random trials and a sweep over critical sizes compare whole images, while the other tests
 * pin down refused arguments, accepted region limits, reported sizes, bit images and special
 * floats.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// The order matters: the sweep casts turn % 5 to Op, and the bit-image test casts the index of its
// function table to Op.
enum Op { kOpen, kClose, kTophat, kBlackhat, kGradient };

// Left without a general definition, so a pixel type and channel count that have no API line below
// fail to compile instead of calling a wrong variant.
template <class T, int C>
struct Api;

// Binds one suffix to the exported functions so that the templated tests can call any variant in
// the same way. The last argument, valuePass, is the expression handed on as the border value: the
// one-channel functions take the pixel itself, the others a pointer to one value per channel.
#define API(T, C, suffix, valueArg, valuePass)                                                                       \
  template <>                                                                                                        \
  struct Api<T, C> {                                                                                                 \
    static Status GetSize(RoiSize r, RoiSize m, int* s, int* b) { return rukiMorphAdvGetSize_##suffix(r, m, s, b); } \
    static Status Init(RoiSize r, const uint8_t* mask, RoiSize m, MorphAdvState* s, uint8_t* b) {                    \
      return rukiMorphAdvInit_##suffix(r, mask, m, s, b);                                                            \
    }                                                                                                                \
    static Status Run(Op op, const T* src, int ss, T* dst, int ds, RoiSize r, int word, const T* value,              \
                      const MorphAdvState* s, uint8_t* b) {                                                          \
      switch (op) {                                                                                                  \
        case kOpen:                                                                                                  \
          return rukiMorphOpenBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                           \
        case kClose:                                                                                                 \
          return rukiMorphCloseBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                          \
        case kTophat:                                                                                                \
          return rukiMorphTophatBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                         \
        case kBlackhat:                                                                                              \
          return rukiMorphBlackhatBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                       \
        default:                                                                                                     \
          return rukiMorphGradientBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                       \
      }                                                                                                              \
    }                                                                                                                \
  };
// The name value resolves inside the expansion, to the parameter of Run.
API(uint8_t, 1, 8u_C1R, , value[0])
API(uint8_t, 3, 8u_C3R, , value)
API(uint8_t, 4, 8u_C4R, , value)
API(uint16_t, 1, 16u_C1R, , value[0])
API(int16_t, 1, 16s_C1R, , value[0])
API(float, 1, 32f_C1R, , value[0])
API(float, 3, 32f_C3R, , value)
API(float, 4, 32f_C4R, , value)
#undef API

// A plane with its region at (0, 0) .. (w, h) and rules for what lies beyond: the border word's, with `raw`
// standing for memory.
template <class T>
struct Bordered {
  // Half-open bounds: x0 and y0 are inside, x1 and y1 are the first column and row outside. They
  // may be negative or exceed the region when a pass works on an enlarged area.
  int x0, y0, x1, y1;  // the region the rules apply around
  // The low four bits are the kind: 0 takes the constant value, 6 reads memory on every side, and
  // 1 repeats the nearest edge pixel. Bits 16, 32, 64 and 128 mark the top, bottom, left and right
  // sides as readable memory.
  int word;
  const T* value;
  // Reads pixels inside the bounds and also beyond them on the memory sides, so it must be valid
  // as far out as the mask reaches there.
  std::function<T(int, int, int)> raw;

  // The side flags count only for kinds 0 and 1; kind 6 is memory everywhere whatever flags come
  // with it. So 0x41 reads memory on the left and repeats edges on the other three sides.
  bool memory(int side) const { return (word & 15) == 6 || ((word & 15) <= 1 && (word & side) != 0); }
  T operator()(int x, int y, int c) const {
    // Rows are settled before columns, which decides the corners. With word 0x41, the point (-2,
    // -1) first has its row clamped to 0 and is then read from memory at (-2, 0). With a constant
    // border, one side that is not memory is enough to give the value.
    if (y < y0 || y >= y1) {
      if (!memory(y < y0 ? 16 : 32)) {
        if ((word & 15) == 0) return value[c];
        y = std::clamp(y, y0, y1 - 1);
      }
    }
    if (x < x0 || x >= x1) {
      if (!memory(x < x0 ? 64 : 128)) {
        if ((word & 15) == 0) return value[c];
        x = std::clamp(x, x0, x1 - 1);
      }
    }
    return raw(x, y, c);
  }
};

template <class T>
T Flat(bool dilate, const Bordered<T>& p, const std::vector<uint8_t>& mask, int W, int H, int ax, int ay, int x, int y,
       int c) {
  // Marks that no sample has been taken yet. Starting from T{} instead would be wrong: a minimum
  // over positive pixels would stick at 0.
  bool first = true;
  T best{};
  for (int j = 0; j < H; ++j)
    for (int i = 0; i < W; ++i) {
      if (!mask[size_t(j) * W + i]) continue;
      const T v = p(x + i - ax, y + j - ay, c);
      // Strict comparisons keep the earlier of two equal samples, and a NaN taken as the first
      // sample stays, since no comparison with it is true.
      if (first || (dilate ? v > best : v < best)) best = v;
      first = false;
    }
  // A mask without a set element leaves the pixel as it is. The random masks can produce this
  // case.
  return first ? p(x, y, c) : best;
}

template <class T>
T Difference(T b, T a) {
  // Computes b - a. For floats a negative result or -0.0 becomes +0.0. Integers are subtracted as
  // int and clamped to the range of T: 10 - 20 gives 0 for uint8_t, 32767 - (-32768) gives 32767
  // for int16_t, and 5 - 9 stays -4 there.
  if constexpr (std::is_floating_point_v<T>) {
    const T d = b - a;
    return std::signbit(d) ? T(0) : d;
  } else {
    return T(std::clamp<int>(int(b) - int(a), std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
}

// The definition of each operation on a region inside a larger image.
template <class T, int C>
Image<T> Reference(Op op, const Image<T>& backing, int margin, int w, int h, int word, const T* value,
                   const std::vector<uint8_t>& mask, int W, int H) {
  // Translates region coordinates to the backing image. An enlarged first pass and its own window
  // together reach W - 1 columns and H - 1 rows beyond a memory side, so the margin must be at
  // least that large.
  const auto memory = [&](int x, int y, int c) { return backing.at(x + margin, y + margin, c); };
  // The anchor rounds down for even sizes and its mirror image takes the rest: W = 4 gives ax = 1
  // and axR = 2. Odd sizes give the same value for both.
  const int ax = (W - 1) / 2, ay = (H - 1) / 2, axR = W - 1 - ax, ayR = H - 1 - ay;
  Image<T> out(w, h, C);
  // The gradient is a maximum and a minimum over the same window of the source, so it needs
  // neither an intermediate image nor the reflected mask.
  if (op == kGradient) {
    const Bordered<T> p{0, 0, w, h, word, value, memory};
    out.Fill([&](int x, int y, int c) {
      return Difference(Flat(true, p, mask, W, H, ax, ay, x, y, c), Flat(false, p, mask, W, H, ax, ay, x, y, c));
    });
    return out;
  }
  const int passWord = (word & 15) == 6 ? 6 : word;
  // Used only to ask which sides are memory; its one-pixel bounds play no part in that answer.
  const Bordered<T> probe{0, 0, 1, 1, passWord, value, memory};
  // On a memory side the second pass reads intermediate pixels beyond the region, so the first
  // pass must produce them. The second pass is anchored at (axR, ayR) and therefore reaches axR
  // columns left and ax right; for W = 4 that is 2 and 1. On the other sides the border rule is
  // applied to the intermediate image itself and nothing is added.
  const int left = probe.memory(64) ? axR : 0, right = probe.memory(128) ? ax : 0;
  const int top = probe.memory(16) ? ayR : 0, bottom = probe.memory(32) ? ay : 0;
  const bool opening = op == kOpen || op == kTophat;
  // The first pass applies its border rules around the enlarged area, not around the region. Its
  // bounds move only on memory sides, so the constant or repeated sides still begin at the edge of
  // the region.
  const Bordered<T> first{-left, -top, w + right, h + bottom, passWord, value, memory};
  const int tw = w + left + right, th = h + top + bottom;
  Image<T> temp(tw, th, C);
  // An opening erodes first and a closing dilates first. Pixel (x, y) of temp stands for the
  // region's (x - left, y - top), which is why the second pass adds the offsets back when it
  // reads.
  temp.Fill([&](int x, int y, int c) { return Flat(!opening, first, mask, W, H, ax, ay, x - left, y - top, c); });
  // Reversing the row-major list turns the mask by 180 degrees: element (i, j) moves to (W - 1 -
  // i, H - 1 - j). For an asymmetric or even-sized mask the second pass would be shifted without
  // it.
  std::vector<uint8_t> reflected(mask.rbegin(), mask.rend());
  const Bordered<T> second{
      0, 0, w, h, passWord, value, [&](int x, int y, int c) { return temp.at(x + left, y + top, c); }};
  out.Fill([&](int x, int y, int c) {
    const T r = Flat(opening, second, reflected, W, H, axR, ayR, x, y, c);
    const T s = backing.at(x + margin, y + margin, c);
    // A top-hat is the source minus its opening, a black-hat the closing minus the source. Both
    // need the original pixel after the second pass.
    return op == kTophat ? Difference(s, r) : op == kBlackhat ? Difference(r, s) : r;
  });
  return out;
}

template <class T, int C>
void CompareWithReference() {
  Rng rng(41 + C * 7 + int(sizeof(T)));
  // Covers the plain kinds, kind 6 with surplus bits (0x16, 0x106), edge repetition with one side
  // or all four sides in memory, and a constant border with two memory sides (0x50, 0xA0, 0x30).
  const int words[] = {0, 1, 6, 0x16, 0x106, 0x11, 0x21, 0x41, 0x81, 0xF1, 0x50, 0xA0, 0x30};
  for (int trial = 0; trial < 40; ++trial) {
    const int W = rng.Int(1, 6), H = rng.Int(1, 5);
    std::vector<uint8_t> mask(size_t(W) * H);
    // Any non-zero byte counts as a set element, so the values run over 1 to 255 instead of just
    // 1.
    for (auto& m : mask) m = rng.Chance(0.7) ? uint8_t(rng.Int(1, 255)) : 0;
    if (trial % 5 == 0) std::fill(mask.begin(), mask.end(), 1);  // rectangles take their own path
    const RoiSize init = {rng.Int(1, 40), rng.Int(1, 8)};
    int stateSize = 0, bufferSize = 0;
    ASSERT_EQ((Api<T, C>::GetSize(init, {W, H}, &stateSize, &bufferSize)), StatusOk);
    Block state(size_t(stateSize), size_t(rng.Int(0, 7))), buffer(size_t(bufferSize), size_t(rng.Int(0, 31)));
    ASSERT_EQ(
        (Api<T, C>::Init(init, mask.data(), {W, H}, reinterpret_cast<MorphAdvState*>(state.data()), buffer.bytes())),
        StatusOk);
    const auto* s = reinterpret_cast<const MorphAdvState*>(state.data());
    // The region may be smaller than the one given to Init but not larger, so no operation has a
    // reason to refuse it.
    const int w = rng.Int(1, init.width), h = rng.Int(1, init.height);
    // Masks are at most 6 x 5, so the two passes together read at most 5 columns and 4 rows beyond
    // the region.
    const int margin = 8;
    Image<T> backing(w + 2 * margin, h + 2 * margin, C);
    backing.Fill([&](int, int, int) {
      // Small whole numbers keep float subtraction exact, so the comparison does not depend on
      // rounding.
      if constexpr (std::is_floating_point_v<T>)
        return T(rng.Int(-60, 60));
      else
        return T(rng.Int(int(std::numeric_limits<T>::min()), int(std::numeric_limits<T>::max())));
    });
    const T* src = &backing.at(margin, margin);
    T value[4];
    // Taking the border value from the region's own first row keeps it within the data's range.
    // Four entries serve each channel count in use.
    for (T& v : value) v = backing.at(rng.Int(0, w - 1) + margin, margin);
    // All five operations share one state and one work buffer, so a call that damaged the state
    // would show up in the ones after it.
    for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
      const int word = words[rng.Int(0, int(std::size(words)) - 1)];
      Image<T> dst(w, h, C, rng.Int(0, 2) * int(sizeof(T)));
      const Status status =
          Api<T, C>::Run(op, src, backing.step(), dst.data(), dst.step(), {w, h}, word, value, s, buffer.bytes());
      ASSERT_EQ(status, StatusOk) << "op " << op << " word " << word << " trial " << trial;
      ASSERT_TRUE(rukt::SameImage(dst, (Reference<T, C>(op, backing, margin, w, h, word, value, mask, W, H))))
          << "op " << op << " word 0x" << std::hex << word << std::dec << " mask " << W << "x" << H << " trial "
          << trial;
    }
  }
}

// Every operation at every width up to three vector lengths plus one, the heights at and beside the mask's, each
// border kind and sides read from memory, on random, extreme and photo-like data, each call run twice with two
// garbage patterns in its work buffer; whole frames in the long sweep.
template <class T, int C>
void SweepOperations(uint32_t seed) {
  // Pixels of one channel in 16 bytes: 16 for uint8_t, 8 for the 16-bit types and 4 for float.
  constexpr int kLanes = 16 / int(sizeof(T));
  const bool full = rukt::FullSweep();
  Rng rng(seed);
  // Two full rectangles, a cross, an even-sided square whose anchor is off centre, and a 4 x 3
  // mask without symmetry, which exposes a second pass that forgets to reflect.
  const struct {
    int W, H;
    std::vector<uint8_t> mask;
  } shapes[] = {{3, 3, std::vector<uint8_t>(9, 1)},
                {5, 5, std::vector<uint8_t>(25, 1)},
                {3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}},
                {2, 2, std::vector<uint8_t>(4, 1)},
                {4, 3, {1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1}}};
  // The two combined words are 0x51, edge repetition with the top and left in memory, and 0xA0, a
  // constant border with the bottom and right in memory.
  const int words[] = {1, 0, 6, 0x11 | 0x40, 0x20 | 0x80};
  // Mode 2 is photo-like, mode 1 mixes about 30 percent extreme values into random data, and mode
  // 0 is random only.
  const auto fill = [&](Image<T>& backing, int mode) {
    if (mode == 2)
      return backing.PhotoLike(rng, std::is_floating_point_v<T> ? -100.0 : double(std::numeric_limits<T>::min()),
                               std::is_floating_point_v<T> ? 100.0 : double(std::numeric_limits<T>::max()));
    backing.Fill([&](int, int, int) {
      if constexpr (std::is_floating_point_v<T>) {
        // FLT_MAX minus -FLT_MAX overflows to infinity, and the reference's subtraction gives the
        // same, so the overflow is compared too.
        const T extremes[] = {FLT_MAX, -FLT_MAX, std::numeric_limits<T>::denorm_min(), T(0)};
        return mode == 1 && rng.Chance(0.3) ? extremes[rng.Int(0, 3)] : T(rng.Int(-60, 60));
      } else {
        const T extremes[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
        return mode == 1 && rng.Chance(0.3)
                   ? extremes[rng.Int(0, 1)]
                   : T(rng.Int(int(std::numeric_limits<T>::min()), int(std::numeric_limits<T>::max())));
      }
    });
  };
  // One size and mask in one configuration, with turn choosing the rest: its parity the width
  // given to Init, turn % 3 the data, turn % 5 the operation and turn / 5 the border word. The
  // choices repeat only after 150 turns, so consecutive sizes get different combinations.
  const auto check = [&](const auto& shape, int w, int h, int turn) {
    // Every other turn prepares the state for one column more than the region has, so a region
    // narrower than Init's is covered as well as an exact fit.
    const RoiSize init = {w + turn % 2, h};
    int stateSize = 0, bufferSize = 0;
    ASSERT_EQ((Api<T, C>::GetSize(init, {shape.W, shape.H}, &stateSize, &bufferSize)), StatusOk);
    Block state(size_t(stateSize), size_t(rng.Int(0, 7))), buffer(size_t(bufferSize), size_t(rng.Int(0, 31)));
    ASSERT_EQ((Api<T, C>::Init(init, shape.mask.data(), {shape.W, shape.H},
                               reinterpret_cast<MorphAdvState*>(state.data()), buffer.bytes())),
              StatusOk);
    const auto* s = reinterpret_cast<const MorphAdvState*>(state.data());
    const int margin = 6;
    Image<T> backing(w + 2 * margin, h + 2 * margin, C, rng.Int(0, 2) * int(sizeof(T)));
    fill(backing, turn % 3);
    const T* src = &backing.at(margin, margin);
    T value[4];
    for (T& v : value) v = backing.at(rng.Int(0, w - 1) + margin, margin);
    const Op op = Op(turn % 5);
    const int word = words[(turn / 5) % std::size(words)];
    // Computed once from the backing image, since the reference does not depend on the work buffer
    // or on the step of the destination.
    const Image<T> expected = Reference<T, C>(op, backing, margin, w, h, word, value, shape.mask, shape.W, shape.H);
    for (int pattern = 1; pattern <= 2; ++pattern) {
      // Overwrites whatever Init or the previous run left in the buffer. A result that depended on
      // old contents would fail to match under at least one pattern unless it happened to agree.
      rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern);
      Image<T> dst(w, h, C, rng.Int(0, 2) * int(sizeof(T)));
      const Status status =
          Api<T, C>::Run(op, src, backing.step(), dst.data(), dst.step(), {w, h}, word, value, s, buffer.bytes());
      ASSERT_EQ(status, StatusOk);
      ASSERT_TRUE(rukt::SameImage(dst, expected))
          << "op " << op << " word 0x" << std::hex << word << std::dec << " mask " << shape.W << "x" << shape.H
          << " region " << w << "x" << h << " garbage pattern " << pattern;
    }
  };
  int turn = 0;
  for (const auto& shape : shapes)
    for (int w : rukt::EveryWidthUpTo(kLanes))
      for (int h : rukt::AroundCuts({1, shape.H, 2 * shape.H}, 2 * shape.H + 1)) {
        // The short sweep keeps the sizes with (w + h) divisible by 3. The turn advances only for
        // sizes that are checked, so skipping does not break the rotation of operations and words.
        if (!full && (w + h) % 3 != 0) continue;
        check(shape, w, h, turn++);
        // A failed ASSERT inside the lambda returns only from the lambda, so the loop has to look
        // for the failure and stop.
        if (::testing::Test::HasFatalFailure()) return;
      }
  // The two passes run band by band when the region is taller than a band: 96 KiB of temporary rows less the
  // mask's height, and at least 16 rows, so temporary rows of 6144 bytes are cut every 16 rows. The heights meet
  // each cut, one row either side, a last band of one row and the smallest region that is cut at all.
  const int bandWidth = 6144 / (C * int(sizeof(T)));
  for (size_t k = 0; k < std::size(shapes); ++k) {
    const auto& shape = shapes[k];
    for (int h : rukt::AroundCuts({16, 32, 48, 16 + shape.H - 1}, 64)) {
      // The short sweep keeps the two rectangles at two heights: 33, which leaves one row after
      // two bands of 16, and 16 + shape.H, one row more than the smallest height that is cut.
      if (!full && (k > 1 || (h != 33 && h != 16 + shape.H))) continue;
      // The turn moves on between repeats, so the long sweep meets each of these sizes with a
      // second operation and other data.
      for (int repeat = 0; repeat < (full ? 2 : 1); ++repeat) {
        check(shape, bandWidth, h, turn++);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
  if (!full) return;
  for (const RoiSize frame : rukt::kWholeFrames)
    for (int n = 0; n < 5; ++n) {
      // Five consecutive turns run each operation once per frame, on the first three masks in
      // rotation.
      check(shapes[n % 3], frame.width, frame.height, turn++);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(MorphAdvanced, OperationsMatchTheDefinitionAtEveryCut) {
  SweepOperations<uint8_t, 1>(61);
  SweepOperations<uint8_t, 3>(62);
  SweepOperations<uint8_t, 4>(63);
  SweepOperations<uint16_t, 1>(64);
  SweepOperations<int16_t, 1>(65);
  SweepOperations<float, 1>(66);
  SweepOperations<float, 3>(67);
  SweepOperations<float, 4>(68);
}

TEST(MorphAdvanced, MatchesTheDefinitionForEveryVariantAndBorder) {
  CompareWithReference<uint8_t, 1>();
  CompareWithReference<uint8_t, 3>();
  CompareWithReference<uint8_t, 4>();
  CompareWithReference<uint16_t, 1>();
  CompareWithReference<int16_t, 1>();
  CompareWithReference<float, 1>();
  CompareWithReference<float, 3>();
  CompareWithReference<float, 4>();
}

}  // namespace

namespace {

// Owns everything a prepared 8-bit one-channel state needs, with a mask filled with one value. The
// blocks are created only after GetSize has reported their sizes, hence the pointers.
struct State8u {
  std::vector<uint8_t> mask;
  std::unique_ptr<Block> state, buffer;
  State8u(RoiSize init, int W, int H, uint8_t fill = 1) : mask(size_t(W) * H, fill) {
    int s = 0, b = 0;
    // EXPECT is used because ASSERT returns from the enclosing function with a value expression
    // that a constructor does not allow.
    EXPECT_EQ(rukiMorphAdvGetSize_8u_C1R(init, {W, H}, &s, &b), StatusOk);
    state = std::make_unique<Block>(size_t(s));
    buffer = std::make_unique<Block>(size_t(b), 5);
    EXPECT_EQ(rukiMorphAdvInit_8u_C1R(init, mask.data(), {W, H}, St(), buffer->bytes()), StatusOk);
  }
  // Points into the block that this object owns, so it must not be used after the object is gone.
  MorphAdvState* St() { return reinterpret_cast<MorphAdvState*>(state->data()); }
};

TEST(MorphAdvanced, ReportsTheFirstBadArgument) {
  // The limits tested below follow from these numbers: 8 + 3 - 1 = 10 columns and 4 + 3 - 1 = 6
  // rows.
  State8u s({8, 4}, 3, 3);
  std::vector<uint8_t> big(64 * 64, 7);
  // Starts at column 8 of row 8, so calls that read the border from memory find pixels on each
  // side.
  uint8_t* src = big.data() + 64 * 8 + 8;
  std::vector<uint8_t> out(64 * 64, 0);
  // The early cases carry several faults at once, and the expected status names the one reported
  // first: null pointer, then size, then step, then border kind. Width 11 exceeds the first limit
  // of 10, while width 9 passes it and is refused because the second pass serves 8. The odd words
  // depend on their low four bits: -1 and INT_MAX give 15, INT_MIN gives 0. In place, only the
  // opening is accepted, since a top-hat still needs the source at the end.
  const struct {
    const char* what;
    const uint8_t* src;
    int srcStep;
    uint8_t* dst;
    RoiSize roi;
    int word;
    Status open, tophat;
  } cases[] = {
      {"null", nullptr, 64, out.data(), {0, 0}, 9, StatusNullPointer, StatusNullPointer},
      {"size", src, 64, out.data(), {0, 1}, 9, StatusBadSize, StatusBadSize},
      {"step", src, 3, out.data(), {4, 1}, 9, StatusBadStep, StatusBadStep},
      {"border kind", src, 64, out.data(), {4, 1}, 2, StatusBadBorder, StatusBadBorder},
      {"wider than Init's + W - 1", src, 64, out.data(), {11, 1}, 1, StatusBadSize, StatusBadSize},
      {"wider than Init's: the second pass", src, 64, out.data(), {9, 1}, 1, StatusBadSize, StatusBadSize},
      {"taller than the temporary image", src, 64, out.data(), {8, 7}, 1, StatusBadSize, StatusBadSize},
      {"enlarged row beyond the step", src, 9, out.data(), {8, 1}, 6, StatusBadStep, StatusBadStep},
      {"in place", src, 64, src, {8, 4}, 6, StatusOk, StatusInPlaceNotSupported},
      {"fine", src, 64, out.data(), {8, 4}, 0x16, StatusOk, StatusOk},
      {"8u C1 constant borders serve the padded width", src, 64, out.data(), {9, 1}, 0, StatusOk, StatusOk},
      {"-1 is kind 15", src, 64, out.data(), {4, 1}, -1, StatusBadBorder, StatusBadBorder},
      {"INT_MAX is kind 15", src, 64, out.data(), {4, 1}, INT_MAX, StatusBadBorder, StatusBadBorder},
      {"bits above the flags are ignored", src, 64, out.data(), {9, 1}, INT_MIN, StatusOk, StatusOk},
  };
  for (const auto& c : cases) {
    for (int turn = 0; turn < 2; ++turn) {
      // Refilled before each call, so a refusal that wrote anything into out is caught even after
      // a case that succeeded.
      std::fill(out.begin(), out.end(), uint8_t(0x33));
      const auto op = turn == 0 ? rukiMorphOpenBorder_8u_C1R : rukiMorphTophatBorder_8u_C1R;
      const Status expected = turn == 0 ? c.open : c.tophat;
      EXPECT_EQ(op(c.src, c.srcStep, c.dst, 64, c.roi, c.word, 0, s.St(), s.buffer->bytes()), expected)
          << c.what << (turn == 0 ? ", opening" : ", top-hat");
      if (expected != StatusOk) {
        for (uint8_t v : out) ASSERT_EQ(v, 0x33) << c.what << ": a refused call wrote";
      }
    }
  }
  EXPECT_EQ(rukiMorphGradientBorder_8u_C1R(src, 64, src, 64, {8, 4}, 1, 0, s.St(), s.buffer->bytes()),
            StatusInPlaceNotSupported);
  // A gradient has no second pass, so it accepts width 10 where the opening above stops at 8 for
  // this border.
  EXPECT_EQ(rukiMorphGradientBorder_8u_C1R(src, 64, out.data(), 64, {10, 1}, 1, 0, s.St(), s.buffer->bytes()), StatusOk)
      << "the gradient serves Init's width + W - 1 while its rows fit";
  uint8_t* never = big.data() + 64 * 40;
  for (int i = 0; i < 64; ++i) EXPECT_EQ(never[i], 7) << "a refused call wrote";
  // A null value pointer must be refused even with border 1, where the definition does not use the
  // value.
  const uint8_t* values = nullptr;
  std::vector<uint8_t> c3(8 * 3 * 4);
  int sz = 0, bs = 0;
  ASSERT_EQ(rukiMorphAdvGetSize_8u_C3R({8, 4}, {3, 3}, &sz, &bs), StatusOk);
  std::vector<uint8_t> st3(static_cast<size_t>(sz)), bf3(static_cast<size_t>(bs));
  const std::vector<uint8_t> m3(9, 1);
  ASSERT_EQ(
      rukiMorphAdvInit_8u_C3R({8, 4}, m3.data(), {3, 3}, reinterpret_cast<MorphAdvState*>(st3.data()), bf3.data()),
      StatusOk);
  EXPECT_EQ(rukiMorphCloseBorder_8u_C3R(c3.data(), 24, c3.data(), 24, {8, 4}, 1, values,
                                        reinterpret_cast<MorphAdvState*>(st3.data()), bf3.data()),
            StatusNullPointer);
  // Sizes and Init.
  EXPECT_EQ(rukiMorphAdvGetSize_16u_C1R({1, 1}, {0, 1}, &sz, &bs), StatusBadSize);
  EXPECT_EQ(rukiMorphAdvGetSize_16u_C1R({1, 1}, {1, 1}, nullptr, &bs), StatusNullPointer);
  // One row of 2^28 pixels with four floats each takes 2^32 bytes, more than an int can report.
  EXPECT_EQ(rukiMorphAdvGetSize_32f_C4R({1 << 28, 4}, {3, 3}, &sz, &bs), StatusSizeOverflow);
  EXPECT_EQ(rukiMorphAdvInit_32f_C1R({1, 1}, nullptr, {1, 1}, reinterpret_cast<MorphAdvState*>(st3.data()), bf3.data()),
            StatusNullPointer);
  EXPECT_EQ(rukiMorphAdvInit_32f_C1R({1, 1}, m3.data(), {1, 1}, reinterpret_cast<MorphAdvState*>(st3.data()), nullptr),
            StatusNullPointer)
      << "Init requires the buffer that it does not touch";
  // The fit of the temporary image is formed in 64 bits: a 1 x 2^27 region does not fit.
  EXPECT_EQ(rukiMorphOpenBorder_8u_C1R(src, 64, out.data(), 64, {1, 1 << 27}, 1, 0, s.St(), s.buffer->bytes()),
            StatusBadSize);
  EXPECT_EQ(rukiMorphGradientBorder_8u_C1R(src, 64, out.data(), 64, {1, 1 << 27}, 1, 0, s.St(), s.buffer->bytes()),
            StatusBadSize);
}

// With constant borders the widths accepted differ between the variants and between opening and closing.
TEST(MorphAdvanced, ConstantBorderWidthLimits) {
  int sz = 0, bs = 0;
  // A mask 4 wide is padded to 5 when its sides are made odd, which gives two limits for Init's
  // width of 8: 8 + 4 - 1 = 11 with the mask and 8 + 5 - 1 = 12 with the padded one.
  ASSERT_EQ(rukiMorphAdvGetSize_32f_C1R({8, 2}, {4, 1}, &sz, &bs), StatusOk);
  std::vector<uint8_t> st(static_cast<size_t>(sz)), bf(static_cast<size_t>(bs));
  const std::vector<uint8_t> mask(4, 1);
  auto* state = reinterpret_cast<MorphAdvState*>(st.data());
  ASSERT_EQ(rukiMorphAdvInit_32f_C1R({8, 2}, mask.data(), {4, 1}, state, bf.data()), StatusOk);
  // Sixteen floats make one row of 64 bytes, enough for the widest call below because the regions
  // have one row.
  std::vector<float> src(16, 1.0f), dst(16);
  EXPECT_EQ(rukiMorphOpenBorder_32f_C1R(src.data(), 64, dst.data(), 64, {11, 1}, 0, 0, state, bf.data()), StatusOk);
  EXPECT_EQ(rukiMorphOpenBorder_32f_C1R(src.data(), 64, dst.data(), 64, {12, 1}, 0, 0, state, bf.data()),
            StatusBadSize);
  EXPECT_EQ(rukiMorphCloseBorder_32f_C1R(src.data(), 64, dst.data(), 64, {12, 1}, 0, 0, state, bf.data()), StatusOk)
      << "closings compare with the padded mask's limit";
  EXPECT_EQ(rukiMorphCloseBorder_32f_C1R(src.data(), 64, dst.data(), 64, {9, 1}, 1, 0, state, bf.data()), StatusBadSize)
      << "other borders: the second pass serves Init's width";
  // The opening at width 11 left 1 here, so the 0 comes from the closing at width 12: its dilation
  // gives ones, and its erosion then takes in the constant 0 left of the region. The refused call
  // in between must not have written.
  EXPECT_EQ(dst[0], 0.0f) << "the closing of ones with the value 0 around";
  EXPECT_EQ(rukiMorphBlackhatBorder_32f_C1R(src.data(), 64, dst.data(), 64, {12, 1}, 0, 0, state, bf.data()), StatusOk)
      << "black-hats take the closing's limit";
  EXPECT_EQ(rukiMorphTophatBorder_32f_C1R(src.data(), 64, dst.data(), 64, {12, 1}, 0, 0, state, bf.data()),
            StatusBadSize)
      << "top-hats the opening's";
  // A flagged right side counts the reach of the padded reflection with kind 0: 8 + 2 columns, not 8 + 1.
  EXPECT_EQ(rukiMorphOpenBorder_32f_C1R(src.data(), 36, dst.data(), 64, {8, 1}, 0 + 128, 0, state, bf.data()),
            StatusBadStep);
  // A step of 36 bytes holds nine floats, exactly 8 + 1 columns. The kind 0 call before it counts
  // ten columns, or 40 bytes, and is refused.
  EXPECT_EQ(rukiMorphOpenBorder_32f_C1R(src.data(), 36, dst.data(), 64, {8, 1}, 1 + 128, 0, state, bf.data()),
            StatusOk);
  ASSERT_EQ(rukiMorphAdvGetSize_32f_C3R({8, 2}, {4, 1}, &sz, &bs), StatusOk);
  std::vector<uint8_t> st3(static_cast<size_t>(sz)), bf3(static_cast<size_t>(bs));
  auto* state3 = reinterpret_cast<MorphAdvState*>(st3.data());
  ASSERT_EQ(rukiMorphAdvInit_32f_C3R({8, 2}, mask.data(), {4, 1}, state3, bf3.data()), StatusOk);
  std::vector<float> wide(48, 1.0f), out(48);
  const float value[3] = {0, 0, 0};
  // The same mask and Init region accept width 12 with one channel, so this limit belongs to the
  // variant and not to the mask.
  EXPECT_EQ(rukiMorphCloseBorder_32f_C3R(wide.data(), 192, out.data(), 192, {9, 1}, 0, value, state3, bf3.data()),
            StatusBadSize)
      << "C3: the second pass serves Init's width";

  // 1-bit images size their temporary image with the mask itself for every border: Init's 8 x 4 region and a 4 x 4
  // mask hold 11 x 7 pixels, where the multi-bit kind 0 holds 12 x 8.
  const std::vector<uint8_t> square(16, 1);
  ASSERT_EQ(rukiMorphAdvGetSize_1u_C1R({8, 4}, {4, 4}, &sz, &bs), StatusOk);
  std::vector<uint8_t> stBits(static_cast<size_t>(sz)), bfBits(static_cast<size_t>(bs));
  auto* bits = reinterpret_cast<MorphAdvState*>(stBits.data());
  ASSERT_EQ(rukiMorphAdvInit_1u_C1R({8, 4}, square.data(), {4, 4}, bits, bfBits.data()), StatusOk);
  std::vector<uint8_t> packed(8 * 8, 0x5A), packedOut(8 * 8);
  // Seven rows are exactly 4 + 4 - 1, the height of the temporary image; the next call asks for
  // one row more.
  EXPECT_EQ(rukiMorphOpenBorder_1u_C1R(packed.data(), 8, 0, packedOut.data(), 8, 0, {8, 7}, 0, 0, bits, bfBits.data()),
            StatusOk);
  EXPECT_EQ(rukiMorphOpenBorder_1u_C1R(packed.data(), 8, 0, packedOut.data(), 8, 0, {8, 8}, 0, 0, bits, bfBits.data()),
            StatusBadSize);
  // The same 64 bytes now serve as 8 x 8 whole pixels. The padded mask is 5 high, so 4 + 5 - 1 = 8
  // rows fit where the bit image refused them.
  State8u bytes({8, 4}, 4, 4);
  EXPECT_EQ(rukiMorphOpenBorder_8u_C1R(packed.data(), 8, packedOut.data(), 8, {8, 8}, 0, 0, bytes.St(),
                                       bytes.buffer->bytes()),
            StatusOk);
}

TEST(MorphAdvanced, NarrowTallConstantBorderRegionsStayInTheBuffer) {
  // The region has far more rows than Init's 480 but is much narrower. Its 32 * 6000 = 192000
  // pixels are fewer than the (640 + 40) * 480 = 326400 that Init's region and mask call for, so
  // the calls are expected to succeed.
  State8u s({640, 480}, 41, 1);
  Image<uint8_t> src(32, 6000), dst(32, 6000);
  Rng rng(2);
  src.Randomize(rng);
  // The black-hat must stay last, because the check below reads what it left in dst.
  for (Status(RUK_CALL * op)(const uint8_t*, int, uint8_t*, int, RoiSize, int, uint8_t, const MorphAdvState*,
                             uint8_t*) :
       {rukiMorphOpenBorder_8u_C1R, rukiMorphCloseBorder_8u_C1R, rukiMorphBlackhatBorder_8u_C1R}) {
    ASSERT_EQ(op(src.data(), src.step(), dst.data(), dst.step(), src.size(), 0, 9, s.St(), s.buffer->bytes()),
              StatusOk);
  }
  // Every row of a closing with a 41-wide line and the value 9 around: the row's running max, then min.
  for (int y = 0; y < 6000; y += 997)
    for (int x = 0; x < 32; ++x) {
      // Starts at the largest byte so that the first position of the minimum replaces it.
      int closed = 255;
      for (int i = x - 20; i <= x + 20; ++i) {
        int dilated = 0;
        for (int k = i - 20; k <= i + 20; ++k) dilated = std::max<int>(dilated, k < 0 || k >= 32 ? 9 : src.at(k, y));
        // Outside the row the second pass sees the constant 9, not a dilated value, because the
        // border rule is applied afresh to the intermediate image.
        closed = std::min(closed, i < 0 || i >= 32 ? 9 : dilated);
      }
      // Only the black-hat subtracts the source. The closing can fall below the source near the
      // edges because of the constant 9, hence the clamp at 0.
      ASSERT_EQ(dst.at(x, y), std::max(0, closed - src.at(x, y))) << x << " " << y;
    }
}

TEST(MorphAdvanced, SmallCases) {
  {  // a 1 x 1 mask: opening copies, top-hat and gradient are zero
    State8u s({5, 3}, 1, 1);
    Image<float> src(5, 3), dst(5, 3);
    // Yields negative pixels as well as positive ones, such as -14 at (0, 2).
    src.Fill([](int x, int y, int) { return float(x * 3 - y * 7); });
    int sz = 0, bs = 0;
    ASSERT_EQ(rukiMorphAdvGetSize_32f_C1R({5, 3}, {1, 1}, &sz, &bs), StatusOk);
    std::vector<uint8_t> st(static_cast<size_t>(sz)), bf(static_cast<size_t>(bs));
    const uint8_t one = 1;
    auto* state = reinterpret_cast<MorphAdvState*>(st.data());
    ASSERT_EQ(rukiMorphAdvInit_32f_C1R({5, 3}, &one, {1, 1}, state, bf.data()), StatusOk);
    ASSERT_EQ(
        rukiMorphOpenBorder_32f_C1R(src.data(), src.step(), dst.data(), dst.step(), {5, 3}, 1, 0, state, bf.data()),
        StatusOk);
    EXPECT_TRUE(rukt::SameImage(dst, src));
    for (auto op : {rukiMorphTophatBorder_32f_C1R, rukiMorphBlackhatBorder_32f_C1R, rukiMorphGradientBorder_32f_C1R}) {
      ASSERT_EQ(op(src.data(), src.step(), dst.data(), dst.step(), {5, 3}, 1, 0, state, bf.data()), StatusOk);
      // The sign is tested separately because -0.0 == 0.0 is true. Equal pixels must give a
      // positive zero.
      for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_TRUE(dst.at(x, y) == 0.0f && !std::signbit(dst.at(x, y)));
    }
  }
  {  // opening works in place
    State8u s({6, 6}, 3, 3);
    Image<uint8_t> img(6, 6), copy(6, 6), expected(6, 6);
    Rng rng(8);
    img.Randomize(rng);
    // The copy is taken before the in-place call overwrites img, and the expected image is
    // computed from it into separate memory.
    copy.Fill([&](int x, int y, int) { return img.at(x, y); });
    ASSERT_EQ(rukiMorphOpenBorder_8u_C1R(copy.data(), copy.step(), expected.data(), expected.step(), {6, 6}, 1, 0,
                                         s.St(), s.buffer->bytes()),
              StatusOk);
    ASSERT_EQ(rukiMorphOpenBorder_8u_C1R(img.data(), img.step(), img.data(), img.step(), {6, 6}, 1, 0, s.St(),
                                         s.buffer->bytes()),
              StatusOk);
    EXPECT_TRUE(rukt::SameImage(img, expected));
  }
  {  // a mask much wider than Init's region, each border kind
    for (int word : {0, 1, 6, 0x41}) {
      // The mask is 41 x 3 around a 2 x 2 region, so nearly all of its samples lie beyond the
      // region.
      State8u s({2, 2}, 41, 3);
      std::vector<uint8_t> backing(100 * 10, 3);
      uint8_t dst[4];
      // The region starts at column 48 of row 4 in a 100 x 10 image. That leaves 48 columns left,
      // 50 right and 4 rows above and below, enough for the 40 columns and 2 rows that two passes
      // can reach from memory.
      EXPECT_EQ(rukiMorphCloseBorder_8u_C1R(backing.data() + 100 * 4 + 48, 100, dst, 2, {2, 2}, word, 1, s.St(),
                                            s.buffer->bytes()),
                StatusOk);
    }
  }
}

// Float specials go through the engine's own comparisons: a constant-border opening is the erosion and the
// dilation of the exported flat functions, bit for bit.
TEST(MorphAdvanced, FloatOpeningIsTheFlatPassesBitForBit) {
  Rng rng(12);
  const int w = 23, h = 7, W = 3, H = 5;
  std::vector<uint8_t> mask(W * H);
  for (auto& m : mask) m = uint8_t(rng.Int(0, 1));
  // Guarantees at least one set element, so both passes have something to compare.
  mask[0] = 1;
  Image<float> src(w, h), dst(w, h), temp(w, h), expected(w, h);
  // The second argument asks for special values too; comparing with the exported passes avoids
  // having to define their handling of NaN here.
  src.Randomize(rng, true);
  int sz = 0, bs = 0;
  ASSERT_EQ(rukiMorphAdvGetSize_32f_C1R({w, h}, {W, H}, &sz, &bs), StatusOk);
  std::vector<uint8_t> st(static_cast<size_t>(sz)), bf(static_cast<size_t>(bs));
  auto* state = reinterpret_cast<MorphAdvState*>(st.data());
  ASSERT_EQ(rukiMorphAdvInit_32f_C1R({w, h}, mask.data(), {W, H}, state, bf.data()), StatusOk);
  std::vector<uint8_t> reflected(mask.rbegin(), mask.rend());
  int specSize = 0, bufferSize = 0;
  ASSERT_EQ(rukiMorphologyBorderGetSize_32f_C1R({w, h}, {W, H}, &specSize, &bufferSize), StatusOk);
  // One reported size serves both specs because the mask and its reflection have the same
  // dimensions.
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), reflectedSpec(static_cast<size_t>(specSize)),
      work(static_cast<size_t>(bufferSize));
  auto* s1 = reinterpret_cast<MorphologyBorderSpec*>(spec.data());
  auto* s2 = reinterpret_cast<MorphologyBorderSpec*>(reflectedSpec.data());
  ASSERT_EQ(rukiMorphologyBorderInit_32f_C1R({w, h}, mask.data(), {W, H}, s1, work.data()), StatusOk);
  ASSERT_EQ(rukiMorphologyBorderInit_32f_C1R({w, h}, reflected.data(), {W, H}, s2, work.data()), StatusOk);
  // An odd mask: the reflected anchor is the reflected spec's own centre.
  for (int word : {0, 1}) {
    // Border kinds 0 and 1 without flags read no memory beyond the region, so the intermediate
    // image needs no extra rows or columns and two passes of the region's own size make up the
    // whole opening.
    ASSERT_EQ(
        rukiErodeBorder_32f_C1R(src.data(), src.step(), temp.data(), temp.step(), {w, h}, word, 2.5f, s1, work.data()),
        StatusOk);
    ASSERT_EQ(rukiDilateBorder_32f_C1R(temp.data(), temp.step(), expected.data(), expected.step(), {w, h}, word, 2.5f,
                                       s2, work.data()),
              StatusOk);
    ASSERT_EQ(rukiMorphOpenBorder_32f_C1R(src.data(), src.step(), dst.data(), dst.step(), {w, h}, word, 2.5f, state,
                                          bf.data()),
              StatusOk);
    EXPECT_TRUE(rukt::SameImage(dst, expected)) << "word " << word;
  }
}

}  // namespace

namespace {

// 1-bit images are the 8u operations on 0 and 1: OR is the maximum, AND the minimum, AND NOT the saturated
// difference.
TEST(MorphAdvanced, BitImagesMatchTheDefinition) {
  Rng rng(77);
  const int words[] = {0, 1, 6, 0x16, 0x11, 0x41, 0x81, 0xF0, 0xA1};
  using Run = Status(RUK_CALL*)(const uint8_t*, int, int, uint8_t*, int, int, RoiSize, int, uint8_t,
                                const MorphAdvState*, uint8_t*);
  // Listed in the order of Op, because the reference is called with Op(o).
  const Run ops[] = {rukiMorphOpenBorder_1u_C1R, rukiMorphCloseBorder_1u_C1R, rukiMorphTophatBorder_1u_C1R,
                     rukiMorphBlackhatBorder_1u_C1R, rukiMorphGradientBorder_1u_C1R};
  for (int trial = 0; trial < 40; ++trial) {
    const int W = rng.Int(1, 6), H = rng.Int(1, 5);
    std::vector<uint8_t> mask(size_t(W) * H);
    for (auto& m : mask) m = rng.Chance(0.7) ? 1 : 0;
    // Widths up to 90 bits let a row cross many byte boundaries and exceed 64 bits.
    const RoiSize init = {rng.Int(1, 90), rng.Int(1, 8)};
    int stateSize = 0, bufferSize = 0;
    ASSERT_EQ(rukiMorphAdvGetSize_1u_C1R(init, {W, H}, &stateSize, &bufferSize), StatusOk);
    Block state(static_cast<size_t>(stateSize)), buffer(static_cast<size_t>(bufferSize), size_t(rng.Int(0, 31)));
    auto* s = reinterpret_cast<MorphAdvState*>(state.data());
    ASSERT_EQ(rukiMorphAdvInit_1u_C1R(init, mask.data(), {W, H}, s, buffer.bytes()), StatusOk);
    const int w = rng.Int(1, init.width), h = rng.Int(1, init.height), margin = 8;
    Image<uint8_t> backing(w + 2 * margin, h + 2 * margin);
    backing.Fill([&](int, int, int) { return rng.Int(0, 1); });
    // Pack the backing with the region's first pixel at bit offset `srcOffset` of its byte.
    const int srcOffset = rng.Int(0, 12), dstOffset = rng.Int(0, 12);
    // The last backing pixel lands at most 19 bits past the backing's width, and the rounding with
    // two extra bytes leaves room for that.
    const int packedStep = (backing.width() + 16 + 7) / 8 + 2;
    std::vector<uint8_t> packed(size_t(packedStep) * backing.height());
    // Backing column 8 is the region's first pixel and must land srcOffset bits after byte 2. With
    // srcOffset = 3 the shift is 11, so column 8 goes to bit 19, which is bit 3 of byte 2. Bits
    // count from the low end of each byte.
    const int shift = 8 * 2 + srcOffset - margin;  // bit of backing column 0
    for (int y = 0; y < backing.height(); ++y)
      for (int x = 0; x < backing.width(); ++x)
        if (backing.at(x, y))
          packed[size_t(y) * packedStep + size_t((x + shift) >> 3)] |= uint8_t(1 << ((x + shift) & 7));
    const uint8_t* src = packed.data() + size_t(margin) * packedStep + 2;
    // Either 0 or any byte from 1 to 255. The bit functions must treat each non-zero value as a
    // set bit, while the reference works on 0 and 1 and gets the normalised copy.
    const uint8_t value = uint8_t(rng.Int(0, 1) * rng.Int(1, 255));
    const uint8_t value8[1] = {uint8_t(value != 0)};
    for (int o = 0; o < 5; ++o) {
      const int word = words[rng.Int(0, int(std::size(words)) - 1)];
      // Rounds the bits of a row up to whole bytes and adds one spare byte.
      const int dstStep = (w + dstOffset + 7) / 8 + 1;
      std::vector<uint8_t> dst(size_t(dstStep) * h, 0xA5);
      ASSERT_EQ(
          ops[o](src, packedStep, srcOffset, dst.data(), dstStep, dstOffset, {w, h}, word, value, s, buffer.bytes()),
          StatusOk)
          << o << " word " << word;
      const Image<uint8_t> expected = Reference<uint8_t, 1>(Op(o), backing, margin, w, h, word, value8, mask, W, H);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const int bit = (dst[size_t(y) * dstStep + size_t((x + dstOffset) >> 3)] >> ((x + dstOffset) & 7)) & 1;
          ASSERT_EQ(bit, expected.at(x, y)) << "op " << o << " word 0x" << std::hex << word << std::dec << " at " << x
                                            << "," << y << " mask " << W << "x" << H << " trial " << trial;
        }
        // The bits around the region keep their values.
        const uint8_t first = dst[size_t(y) * dstStep];
        // With an offset of 3, the mask (1 << 3) - 1 = 7 picks the three bits before the first
        // pixel, which must still be 5, the low bits of 0xA5. From offset 8 on, the first pixel
        // lies in a later byte.
        if (dstOffset < 8) {
          ASSERT_EQ(first & ((1 << dstOffset) - 1), 0xA5 & ((1 << dstOffset) - 1));
        }
      }
    }
  }
}

}  // namespace

namespace {

// The sizes: two specs and 32 bytes for each of the mask and its odd-sided padding, and a temporary image of the
// region enlarged by each and two engine buffers.
TEST(MorphAdvanced, SizesFollowTheFlatSpecSizes) {
  const struct {
    RoiSize roi, mask;
  } cases[] = {{{40, 30}, {4, 2}}, {{7, 3}, {3, 3}}, {{1, 1}, {1, 1}}, {{100, 2}, {6, 5}}};
  for (const auto& c : cases) {
    // Setting the lowest bit pads an even side by one and leaves an odd one alone: 4 x 2 becomes 5
    // x 3, and 3 x 3 stays.
    const RoiSize odd = {c.mask.width | 1, c.mask.height | 1};
    int s = 0, b = 0, s1 = 0, b1 = 0;
    ASSERT_EQ(rukiMorphologyBorderGetSize_16u_C1R(c.roi, c.mask, &s, &b), StatusOk);
    ASSERT_EQ(rukiMorphologyBorderGetSize_16u_C1R(c.roi, odd, &s1, &b1), StatusOk);
    // Rows of 2-byte pixels are rounded up to 32 bytes. For the first case, 40 + 4 - 1 = 43 pixels
    // take 86 bytes, rounded to 96, and 30 + 2 - 1 = 31 rows make 2976 bytes.
    const auto temp = [&](RoiSize m) {
      return ((c.roi.width + m.width - 1) * 2 + 31) / 32 * 32 * (c.roi.height + m.height - 1);
    };
    int state = 0, buffer = 0;
    ASSERT_EQ(rukiMorphAdvGetSize_16u_C1R(c.roi, c.mask, &state, &buffer), StatusOk);
    EXPECT_EQ(state, 2 * s + 32 + 2 * s1 + 32);
    EXPECT_EQ(buffer, temp(c.mask) + 2 * b + temp(odd) + 2 * b1);
    // Replaces s and b with the bit variant's figures; the two checks above must therefore come
    // first.
    ASSERT_EQ(rukiMorphologyBorderGetSize_1u_C1R(c.roi, c.mask, &s, &b), StatusOk);
    ASSERT_EQ(rukiMorphAdvGetSize_1u_C1R(c.roi, c.mask, &state, &buffer), StatusOk);
    EXPECT_EQ(state, 2 * s + 32);
    // The temporary image counts one byte per pixel even for bit images, so the first case takes
    // 64 bytes a row. There is no second part for a padded mask.
    EXPECT_EQ(buffer, (c.roi.width + c.mask.width - 1 + 31) / 32 * 32 * (c.roi.height + c.mask.height - 1) + 2 * b);
  }
}

// A constant border with a flagged right side and an even mask reads W - 1 columns beyond the region, not W:
// here the image ends right after them.
TEST(MorphAdvanced, FlaggedSidesReadNoFurtherThanTheMasksReach) {
  State8u s({12, 1}, 4, 1);
  Image<uint8_t> image(12 + 3, 1);
  Rng rng(6);
  image.Randomize(rng);
  uint8_t dst[12];
  for (auto op : {rukiMorphOpenBorder_8u_C1R, rukiMorphCloseBorder_8u_C1R})
    EXPECT_EQ(op(image.data(), image.step(), dst, 12, {12, 1}, 0x80, 5, s.St(), s.buffer->bytes()), StatusOk);
}

}  // namespace

namespace {

// The widest and tallest regions that a state accepts, with tiny Init regions and large masks, stay inside the
// reported buffer (its end is guarded, and under AddressSanitizer it ends the allocation).
template <class T, int C>
void LargestRegionsFit() {
  // The widest region tried is 5 + 15 - 1 = 19 columns and the tallest 40 rows, while the backing
  // holds 80 x 40 plus this margin, which exceeds the largest mask on each side.
  const int margin = 32;
  Image<T> backing(80 + 2 * margin, 40 + 2 * margin, C);
  Rng rng(5);
  backing.Fill([&](int, int, int) { return T(rng.Int(0, 100)); });
  const T* src = &backing.at(margin, margin);
  const T value[4] = {T(1), T(2), T(3), T(4)};
  std::vector<T> out(size_t(80) * 40 * C);
  for (RoiSize init : {RoiSize{1, 1}, RoiSize{2, 3}, RoiSize{5, 2}})
    for (RoiSize m : {RoiSize{1, 9}, RoiSize{2, 4}, RoiSize{7, 1}, RoiSize{15, 9}}) {
      int sz = 0, bs = 0;
      ASSERT_EQ((Api<T, C>::GetSize(init, m, &sz, &bs)), StatusOk);
      Block state(static_cast<size_t>(sz)), buffer(static_cast<size_t>(bs), 31);
      const std::vector<uint8_t> mask(size_t(m.width) * m.height, 1);
      auto* s = reinterpret_cast<MorphAdvState*>(state.data());
      ASSERT_EQ((Api<T, C>::Init(init, mask.data(), m, s, buffer.bytes())), StatusOk);
      for (int word : {0, 1, 6, 0xF1, 0x50})
        for (Op op : {kOpen, kClose, kTophat, kGradient}) {
          // Widths are tried downwards from the largest that the first pass could take, and
          // heights downwards from 40. The first accepted call ends the search, so the run that
          // counts is the tallest at the widest accepted width.
          int accepted = 0;
          for (int w = init.width + m.width - 1; w >= 1 && accepted == 0; --w)
            for (int h = 40; h >= 1; --h)
              if (Api<T, C>::Run(op, src, backing.step(), out.data(), 80 * C * int(sizeof(T)), {w, h}, word, value, s,
                                 buffer.bytes()) == StatusOk) {
                accepted = w;
                // Leaves only the loop over heights; the loop over widths ends through its own
                // test of accepted.
                break;
              }
          // Without an accepted region no operation would have used the buffer, and the test would
          // pass without checking anything.
          ASSERT_GT(accepted, 0) << "op " << op << " word " << word;
        }
    }
}

TEST(MorphAdvanced, LargestAcceptedRegionsStayInTheBuffer) {
  LargestRegionsFit<uint8_t, 1>();
  LargestRegionsFit<float, 4>();
  LargestRegionsFit<int16_t, 1>();
}

}  // namespace
