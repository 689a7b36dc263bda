// Digest cases of the pyramids: level sizes and the descriptor, the layer down and the layer up of every member,
// and pyramidal optical flow on seeded scenes.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "digest/digest.h"
#include "pyramid_cases.h"

namespace {

using namespace pyramid_cases;
using rukd::Case;
using rukd::Family;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

// ---- Level sizes and descriptor -------------------------------------------------------------------------------

// Rates of every class: decimation and its tolerance, non-whole rates, the ends of the accepted range and the
// refused values beside them, and NaN, which the ordered rate tests let through.
std::vector<float> LevelRates() {
  // LayerDownCases reads this list as well and skips the refused rates except NaN, so 13 of the 18
  // entries reach Init there. Each accepted rate draws pixels from the shared random stream, so a
  // new one also changes the sources of the cases that follow it.
  return {2.0f,
          1.5f,
          1.25f,
          3.0f,
          10.0f,
          Ulps(1.0f, 1),
          Ulps(10.0f, -1),
          1.41421354f,
          2.00002f,
          1.99998f,
          Ulps(2.00002f, 1),
          Ulps(1.99998f, -1),
          kNaN,
          1.0f,
          Ulps(10.0f, 1),
          kInf,
          -kInf,
          -0.0f};
}

// The descriptor's tables, read through the pointers it holds (each must lie inside the caller's block).
void DescriptorParts(Case& c, const PyramidDescriptor* pyr, uint8_t* block, int blockBytes) {
  // The block's offset runs through 0 .. 7, so the descriptor can lie at an odd address. Copying
  // its bytes into an aligned local avoids a misaligned read; the pointers in the copy still lead
  // to the real tables.
  PyramidDescriptor d;
  std::memcpy(&d, pyr, sizeof d);
  c.Scalar("levelCount", d.levelCount);
  c.Scalar("reserved", d.reserved);
  // Level 0 is not counted in levelCount, so the tables hold one entry more: a levelCount of 3
  // means four entries.
  const int n = d.levelCount + 1;
  // Compares addresses as integers, because ordering pointers into unrelated objects has no
  // specified result. The whole range of `bytes` has to fit, so a table that starts inside the
  // block but ends past it fails.
  const auto inside = [&](const void* p, size_t bytes) {
    const auto at = reinterpret_cast<uintptr_t>(p), begin = reinterpret_cast<uintptr_t>(block);
    return at >= begin && at + bytes <= begin + size_t(blockBytes);
  };
  // The test of n comes first, since a negative count turned into size_t would make the lengths
  // after it huge. An entry takes 8 bytes for a size (two int32), 8 for a rate (a double) and 4
  // for a step.
  const bool tables = n >= 1 && inside(d.imageTable, sizeof(void*) * n) && inside(d.sizeTable, 8 * size_t(n)) &&
                      inside(d.rateTable, 8 * size_t(n)) && inside(d.stepTable, 4 * size_t(n));
  c.Scalar("tables inside the block", tables);
  // The copies below would read outside the block if a table lay elsewhere. The verdict is in the
  // digest by now, so the case can end here.
  if (!tables) return;
  const size_t levels = static_cast<size_t>(n);
  std::vector<int32_t> sizes(2 * levels), steps(levels);
  std::vector<double> rates(levels);
  std::vector<uint8_t> unset(levels);
  // Copied as bytes, so no alignment of the tables is assumed. The sizes land flat: width of level
  // i at 2 * i, its height at 2 * i + 1.
  std::memcpy(sizes.data(), d.sizeTable, 8 * size_t(n));
  std::memcpy(rates.data(), d.rateTable, 8 * size_t(n));
  std::memcpy(steps.data(), d.stepTable, 4 * size_t(n));
  for (int i = 0; i < n; ++i) {
    void* image;
    std::memcpy(&image, reinterpret_cast<const uint8_t*>(d.imageTable) + sizeof(void*) * i, sizeof image);
    // Records whether the entry is null and not its value, since addresses change from run to run
    // and would make the digest unstable.
    unset[size_t(i)] = image == nullptr;
  }
  c.Values("sizes", sizes);
  c.Values("rates", rates);
  c.Values("images unset", unset);
  c.Values("steps", steps);
}

// Draws no random numbers: the cases come from literal sizes and rates, so their order has no
// effect on their values.
RUKD_FAMILY(Pyramid) {
  const std::vector<float> rates = LevelRates();
  // The large sides probe overflow in both axes: 1000000000 at rate 2 gives 2000000000, which
  // still fits in an int32, while at rate 3 it does not. Zero and negative sides come last and
  // meet every rate, the refused ones included.
  const RoiSize sides[] = {{1, 1},         {1, 7},         {7, 1},          {2, 3}, {3, 2}, {37, 23}, {1920, 1080},
                           {INT32_MAX, 5}, {5, INT32_MAX}, {1000000000, 3}, {0, 5}, {5, 0}, {-1, -1}, {INT32_MIN, 2}};
  for (const RoiSize s : sides)
    for (const float rate : rates) {
      Case c(family, "level sizes %s rate %s", ShowSize(s).c_str(), Show(rate).c_str());
      // The outputs start at -7, so one that a refused call leaves untouched shows up in the
      // digest as -7.
      RoiSize down{-7, -7}, lo{-7, -7}, hi{-7, -7};
      c.Status(rukiGetPyramidDownROI(s, &down, rate));
      SizePart(c, "down", down);
      c.Status(rukiGetPyramidUpROI(s, &lo, &hi, rate));
      SizePart(c, "up smallest", lo);
      SizePart(c, "up largest", hi);
    }

  // Rates from 1 + 9/32 to 10 in steps of 9/32, over sides where the float products round.
  const int sweepSides[] = {2, 3, 5, 7, 11, 13, 100, 1023, 1080, 1920, 65535};
  // The rates run from 1.28125 (k = 1) to 10 (k = 32). All are multiples of 1/32 and so exact in
  // float; rounding in the results comes from the sizes' arithmetic and not from the rate.
  for (int k = 1; k <= 32; ++k) {
    const float rate = float(1.0 + k * 9.0 / 32);
    Case c(family, "level sizes of sides 2 .. 65535 (and one more in y) rate %s", Show(rate).c_str());
    std::vector<int32_t> values;
    // Adds eight numbers for each side, 88 in a case. The height is one more than the width, so
    // both parities meet the rate: side 65535 is asked as 65535 x 65536.
    for (const int s : sweepSides) {
      RoiSize down{-7, -7}, lo{-7, -7}, hi{-7, -7};
      const Status a = rukiGetPyramidDownROI({s, s + 1}, &down, rate);
      const Status b = rukiGetPyramidUpROI({s, s + 1}, &lo, &hi, rate);
      for (const int32_t v :
           {int32_t(a), int32_t(b), down.width, down.height, lo.width, lo.height, hi.width, hi.height})
        values.push_back(v);
    }
    c.Values("status, down, up smallest, up largest", values);
  }

  {
    // Some calls are wrong in two ways, so that the status tells which check comes first: {4, 0}
    // with an infinite rate, or {0, 4} with a null pointer. All calls share a and b, which are
    // digested last; a write by any of them would show there.
    Case c(family, "level size refusals: null pointers, then the size (height, width) before the rate");
    RoiSize a{-7, -7}, b{-7, -7};
    c.Status(rukiGetPyramidDownROI({4, 4}, nullptr, 2));
    c.Status(rukiGetPyramidUpROI({4, 4}, nullptr, &b, 2));
    c.Status(rukiGetPyramidUpROI({4, 4}, &a, nullptr, 2));
    c.Status(rukiGetPyramidDownROI({0, 0}, &a, 0.5f));
    c.Status(rukiGetPyramidUpROI({4, 0}, &a, &b, kInf));
    c.Status(rukiGetPyramidUpROI({0, 4}, nullptr, &b, 2));
    SizePart(c, "a", a);
    SizePart(c, "b", b);
  }

  // Descriptors: sizes and rates whose level chains end early, late or not before the requested level.
  const RoiSize regions[] = {{1, 1}, {2, 1}, {37, 23}, {1, 40}, {640, 480}, {268435455, 1}, {268435456, 1}};
  const float descriptorRates[] = {2.0f, 1.5f, 3.0f, 10.0f, Ulps(1.0f, 1), kNaN, 1.41421354f};
  // At rate 2 a side of 640 is down to 1 after about ten halvings, so level 40 asks for far more
  // levels than such a region can give.
  const int levels[] = {1, 3, 40};
  int offset = 0;
  for (const RoiSize roi : regions)
    for (const float rate : descriptorRates)
      for (const int level : levels) {
        // Advances before any use and before the `continue` below, so a skipped case still takes
        // its offset and the later cases keep theirs. The first case is at +1. Three levels and
        // eight offsets share no factor, so over the 147 cases each level meets each offset.
        offset = (offset + 1) % 8;
        Case c(family, "descriptor %s rate %s level %d, block at +%d", ShowSize(roi).c_str(), Show(rate).c_str(), level,
               offset);
        int pyrSize = -7, bufSize = -7;
        const Status sized = rukiPyramidGetSize(&pyrSize, &bufSize, level, roi, rate);
        c.Status(sized);
        c.Scalar("descriptor size", pyrSize);
        c.Scalar("scratch size", bufSize);
        if (sized != StatusOk || bufSize > (1 << 16)) continue;  // the scratch of the widest region is not built
        // The descriptor's block has the reported size exactly, and the scratch starts at +3, so
        // Init has to cope with both being unaligned.
        Block block(pyrSize, offset), scratch(bufSize, 3);
        PyramidDescriptor* pyr = nullptr;
        c.Status(rukiPyramidInit(&pyr, level, roi, rate, block.data(), scratch.data()));
        // Init has to return the start of the caller's block itself, even at an odd offset, and
        // not an address rounded up within it. Only the comparison is stored, as the address
        // differs between runs.
        c.Scalar("descriptor at the block", pyr == reinterpret_cast<PyramidDescriptor*>(block.data()));
        if (pyr != nullptr) DescriptorParts(c, pyr, block.data(), pyrSize);
      }

  {
    Case c(family, "descriptor refusals in the order of their checks");
    // One pair of variables serves all the calls and is digested after the last, so a size written
    // by any refused call would replace the -7.
    int pyrSize = -7, bufSize = -7;
    c.Status(rukiPyramidGetSize(nullptr, &bufSize, 3, {8, 8}, 2));
    c.Status(rukiPyramidGetSize(&pyrSize, nullptr, 3, {8, 8}, 2));
    c.Status(rukiPyramidGetSize(&pyrSize, &bufSize, 0, {8, 0}, 2));   // height before level
    c.Status(rukiPyramidGetSize(&pyrSize, &bufSize, 0, {0, 8}, 1));   // width before level
    c.Status(rukiPyramidGetSize(&pyrSize, &bufSize, 0, {8, 8}, 1));   // level before rate
    c.Status(rukiPyramidGetSize(&pyrSize, &bufSize, -5, {8, 8}, 2));  // a negative level
    c.Status(rukiPyramidGetSize(&pyrSize, &bufSize, 3, {8, 8}, 10.5f));
    c.Status(rukiPyramidGetSize(&pyrSize, &bufSize, 3, {INT32_MAX, 1}, 2));  // the scratch overflows
    c.Scalar("descriptor size", pyrSize);
    c.Scalar("scratch size", bufSize);
    Block block(1024), scratch(1024);
    // Stays null across the refused Inits below; the check after them tells whether one set it in
    // spite of its status.
    PyramidDescriptor* pyr = nullptr;
    c.Status(rukiPyramidInit(nullptr, 3, {8, 8}, 2, block.data(), scratch.data()));
    c.Status(rukiPyramidInit(&pyr, 3, {8, 8}, 2, nullptr, scratch.data()));
    c.Status(rukiPyramidInit(&pyr, 3, {8, 8}, 2, block.data(), nullptr));
    c.Status(rukiPyramidInit(&pyr, 3, {0, 8}, 2, block.data(), scratch.data()));
    c.Status(rukiPyramidInit(&pyr, 0, {8, 8}, 1, block.data(), scratch.data()));  // rate before level
    c.Status(rukiPyramidInit(&pyr, 0, {8, 8}, 2, block.data(), scratch.data()));
    c.Status(rukiPyramidInit(&pyr, 3, {INT32_MAX, 1}, 2, block.data(), scratch.data()));
    c.Scalar("descriptor pointer unset", pyr == nullptr);
    // The leading 64 bytes go into the digest, so a refused Init that writes there before it finds
    // the fault would show.
    c.Values("block", block.data(), 64);
  }
}

// ---- Layer down and layer up ------------------------------------------------------------------------------------

template <class T>
using TapOf = std::conditional_t<std::is_same_v<T, float>, float, int16_t>;

// The taps are float for the float members and int16_t for the integer ones, which is the type
// that the Init functions take.
template <class T>
struct Kernel {
  const char* name;
  std::vector<TapOf<T>> taps;
  // The kernel length as an int, since the set-up functions take it so.
  int size() const { return int(taps.size()); }
};

// Kernels of every kind that Init treats apart: binomials (which the 8-bit members serve with whole taps),
// negative taps, an asymmetric kernel (a warning), a sum of 0 (kept as given), taps so large that the integer
// sums need 64 bits, zero edge taps, a long box, and the extreme taps; float kernels add signed zeros, NaN,
// infinities, subnormals and sums that overflow or vanish.
template <class T>
std::vector<Kernel<T>> Kernels() {
  // The cases pick kernels by index: 0 binomial3, 1 binomial5, 2 binomial7, 3 negative5, 6 large
  // zero-sum3, 8 box9. Add new ones at the end, or those cases change silently. With pixels of
  // 65535 the large taps' magnitudes add up to 64000 * 65535 = 4194240000, beyond an int32,
  // although 32000 * 65535 = 2097120000 still fits.
  std::vector<Kernel<T>> k = {{"binomial3", {1, 2, 1}},
                              {"binomial5", {1, 4, 6, 4, 1}},
                              {"binomial7", {1, 6, 15, 20, 15, 6, 1}},
                              {"negative5", {-1, 4, 10, 4, -1}},
                              {"asymmetric5", {1, 3, 5, 2, 1}},
                              {"zero-sum3", {-1, 2, -1}},
                              {"large zero-sum3", {16000, -32000, 16000}},
                              {"zero-edged7", {0, 1, 4, 6, 4, 1, 0}},
                              {"box9", {1, 1, 1, 1, 1, 1, 1, 1, 1}}};
  // The branch has to be settled at compile time: for int16_t taps these braces would narrow float
  // values, which does not compile.
  if constexpr (std::is_same_v<T, float>) {
    k.push_back({"extreme3", {kLowest, kMax, kLowest}});
    k.push_back({"signed-zero3", {-0.0f, 1, -0.0f}});
    // NaN differs from itself, so a symmetry test by equality takes the two edge taps for
    // different although they mirror each other.
    k.push_back({"nan3", {kNaN, 1, kNaN}});
    // Dividing by the infinite sum would turn the outer taps into 0 and the centre into NaN.
    k.push_back({"infinite-centre3", {1, kInf, 1}});
    // In float the sum overflows to infinity, while in double it stays finite; the digest tells
    // the two ways of summing apart.
    k.push_back({"huge3", {kMax, kMax, kMax}});
    k.push_back({"subnormal5", {kDenorm, kLeastNormal, 1, kLeastNormal, kDenorm}});
    // 1e-39 is subnormal in float and so is the sum of 2e-39; its reciprocal, 5e38, lies above the
    // largest float (about 3.4e38).
    k.push_back({"vanishing-sum3", {1e-39f, 0, 1e-39f}});
    // The last tap is one representable float above 1, so a symmetry test with a tolerance and an
    // exact one part ways here.
    k.push_back({"nearly symmetric3", {1, 2, Ulps(1.0f, 1)}});
  } else {
    // The taps are the ends of the int16_t range and add up to -32769, one below what 16 bits
    // hold.
    k.push_back({"extreme3", {-32768, 32767, -32768}});
  }
  return k;
}

// The three entry points of one layer-down member, gathered so that the same templates drive each
// type and channel count. They are used in the order getSize, init, call: the first gives the
// bytes that the second needs, and the second fills the state that the third reads.
template <class T>
struct DownMember {
  const char* name;
  // The planes of the cases are built with this many interleaved channels, so it has to agree with
  // the functions listed beside it.
  int channels;
  // Takes the region, the rate and the kernel length, and reports two sizes: the state's, then the
  // init buffer's.
  Status(RUK_CALL* getSize)(RoiSize, float, int, int*, int*);
  // The last int is the mode: the cases that build a state pass 2, and the refusals pass 1 as the
  // wrong value. The two pointers after it are the state block and the init buffer.
  Status(RUK_CALL* init)(void**, RoiSize, float, const TapOf<T>*, int, int, void*, void*);
  Status(RUK_CALL* call)(const T*, int, RoiSize, T*, int, RoiSize, void*);
};

// The one-channel member has to stay first in each of the three tables: the flow members bind to
// entry 0 and build their pyramids from one-channel planes.
const DownMember<uint8_t> kDown8u[] = {
    {"8u C1", 1, rukiPyramidLayerDownGetSize_8u_C1R, rukiPyramidLayerDownInit_8u_C1R, rukiPyramidLayerDown_8u_C1R},
    {"8u C3", 3, rukiPyramidLayerDownGetSize_8u_C3R, rukiPyramidLayerDownInit_8u_C3R, rukiPyramidLayerDown_8u_C3R}};
const DownMember<uint16_t> kDown16u[] = {
    {"16u C1", 1, rukiPyramidLayerDownGetSize_16u_C1R, rukiPyramidLayerDownInit_16u_C1R, rukiPyramidLayerDown_16u_C1R},
    {"16u C3", 3, rukiPyramidLayerDownGetSize_16u_C3R, rukiPyramidLayerDownInit_16u_C3R, rukiPyramidLayerDown_16u_C3R}};
const DownMember<float> kDown32f[] = {
    {"32f C1", 1, rukiPyramidLayerDownGetSize_32f_C1R, rukiPyramidLayerDownInit_32f_C1R, rukiPyramidLayerDown_32f_C1R},
    {"32f C3", 3, rukiPyramidLayerDownGetSize_32f_C3R, rukiPyramidLayerDownInit_32f_C3R, rukiPyramidLayerDown_32f_C3R}};

// The counterpart for the layer up. It has no init buffer, so getSize reports one size and init
// takes one block less; the call has the same form as for the layer down.
template <class T>
struct UpMember {
  const char* name;
  int channels;
  Status(RUK_CALL* getSize)(RoiSize, float, int, int*);
  Status(RUK_CALL* init)(void**, RoiSize, float, const TapOf<T>*, int, int, void*);
  Status(RUK_CALL* call)(const T*, int, RoiSize, T*, int, RoiSize, void*);
};

const UpMember<uint8_t> kUp8u[] = {
    {"8u C1", 1, rukiPyramidLayerUpGetSize_8u_C1R, rukiPyramidLayerUpInit_8u_C1R, rukiPyramidLayerUp_8u_C1R},
    {"8u C3", 3, rukiPyramidLayerUpGetSize_8u_C3R, rukiPyramidLayerUpInit_8u_C3R, rukiPyramidLayerUp_8u_C3R}};
const UpMember<uint16_t> kUp16u[] = {
    {"16u C1", 1, rukiPyramidLayerUpGetSize_16u_C1R, rukiPyramidLayerUpInit_16u_C1R, rukiPyramidLayerUp_16u_C1R},
    {"16u C3", 3, rukiPyramidLayerUpGetSize_16u_C3R, rukiPyramidLayerUpInit_16u_C3R, rukiPyramidLayerUp_16u_C3R}};
const UpMember<float> kUp32f[] = {
    {"32f C1", 1, rukiPyramidLayerUpGetSize_32f_C1R, rukiPyramidLayerUpInit_32f_C1R, rukiPyramidLayerUp_32f_C1R},
    {"32f C3", 3, rukiPyramidLayerUpGetSize_32f_C3R, rukiPyramidLayerUpInit_32f_C3R, rukiPyramidLayerUp_32f_C3R}};

// Widths across the row kernels' vector cuts (8 and 16 columns, and decimation's even columns), one either side.
const int kSweepWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 17, 23, 31, 32, 33, 47, 49, 65};

// One layer down: the reported sizes, Init over `region` with the state block at `offset`, and the call on `src`.
template <class T>
void DownCase(Family& family, const DownMember<T>& m, const char* label, const Plane<T>& src, const Kernel<T>& k,
              float rate, RoiSize region, int offset = 0) {
  Case c(family, "%s %s src %s region %s rate %s kernel %s %s, state at +%d", m.name, label,
         ShowSize(src.size()).c_str(), ShowSize(region).c_str(), Show(rate).c_str(), k.name, ShowList(k.taps).c_str(),
         offset);
  // Starting at -7 separates a size that a refused getSize left alone from one that it wrote.
  int stateSize = -7, bufSize = -7;
  const Status sized = m.getSize(region, rate, k.size(), &stateSize, &bufSize);
  c.Status(sized);
  c.Scalar("state size", stateSize);
  c.Scalar("init buffer size", bufSize);
  if (sized != StatusOk) return;
  // The state block is as long as getSize reported and no longer, and `offset` may put it at an
  // odd address.
  Block state(stateSize, offset), initBuffer(bufSize);
  void* st = nullptr;
  const Status initialised = m.init(&st, region, rate, k.taps.data(), k.size(), 2, state.data(), initBuffer.data());
  c.Status(initialised);
  c.Scalar("state at the block", st == state.data());
  // Only a negative status ends the case. An asymmetric kernel gives a warning, and the case has
  // to go on to the call with the state it got.
  if (initialised < 0) return;
  RoiSize d{-7, -7};
  // The destination follows from the source's size, not from Init's region, which may be larger.
  // The call takes only the exact down size, so it is asked for here and not worked out a second
  // time.
  c.Status(rukiGetPyramidDownROI(src.size(), &d, rate));
  Plane<T> dst(d.width, d.height, m.channels);
  c.Status(m.call(src.data(), src.step(), src.size(), dst.data(), dst.step(), d, st));
  dst.Digest(c, "dst");
}

template <class T>
void LayerDownCases(Family& family, const DownMember<T>& m, Rng& rng) {
  // Has to outlive the references taken from it on the next line, and those count on the order in
  // which Kernels lists its entries.
  const std::vector<Kernel<T>> kernels = Kernels<T>();
  const Kernel<T>&binomial3 = kernels[0], &binomial5 = kernels[1], &negative5 = kernels[3], &box9 = kernels[8];
  const int sweepHeights[] = {2, 7, 12, 9};
  // Both passes use the same widths, heights and kinds of content, because i starts again at 0,
  // but the stream runs on, so the pixels differ. Pass 0 decimates and pass 1 interpolates.
  for (int pass = 0; pass < 2; ++pass) {
    int i = 0;
    for (const int w : kSweepWidths) {
      // Heights repeat every four widths and content every two, so heights 2 and 12 get the
      // photo-like shading and 7 and 9 the seeded values.
      Plane<T> src(w, sweepHeights[i % 4], m.channels);
      Content(src, rng, i % 2);
      if (pass == 0)
        DownCase(family, m, "width sweep", src, binomial5, 2.0f, src.size());
      else
        DownCase(family, m, "width sweep", src, binomial3, 1.5f, src.size());
      ++i;
    }
  }

  // Every kernel at decimation and at a rate that interpolates on a region larger than the kernel, and at
  // decimation on one that is not.
  int kind = 0;
  // Three sources for each kernel while the content alternates in twos: one kernel sees kinds 0,
  // 1, 0 and the next 1, 0, 1.
  for (const Kernel<T>& k : kernels)
    for (const auto& [rate, size] :
         {std::pair{2.0f, RoiSize{21, 13}}, std::pair{1.5f, RoiSize{21, 13}}, std::pair{2.0f, RoiSize{4, 5}}}) {
      Plane<T> src(size.width, size.height, m.channels);
      Content(src, rng, kind++ % 2);
      DownCase(family, m, "kernel", src, k, rate, size);
    }

  // Every rate of the level sizes that Init accepts, with the binomial kernel.
  for (const float rate : LevelRates()) {
    // NaN fails both range comparisons and would be skipped with the refused rates; `rate == rate`
    // is false for it, so it stays in. The infinities, -0.0, 1.0 and the float above 10 are
    // dropped.
    if (!(rate > 1.0f && rate <= 10.0f) && rate == rate) continue;
    Plane<T> src(21, 13, m.channels);
    Content(src, rng, kind++ % 2);
    DownCase(family, m, "rate", src, binomial5, rate, src.size());
  }

  // Sources smaller than the kernel, mirrored as often as they need.
  for (const RoiSize size :
       {RoiSize{1, 1}, RoiSize{2, 1}, RoiSize{1, 3}, RoiSize{2, 2}, RoiSize{3, 2}, RoiSize{10, 2}}) {
    Plane<T> src(size.width, size.height, m.channels);
    Content(src, rng, 1);
    // Nine taps reach four pixels to either side, so on a source one or two pixels wide the
    // mirroring has to turn back more than once.
    DownCase(family, m, "small", src, box9, 2.0f, size);
    DownCase(family, m, "small", src, binomial3, 1.5f, size);
  }

  // Many extreme pixels, and a source smaller than Init's region with the state at odd addresses.
  for (const float rate : {2.0f, 1.5f, 3.0f}) {
    Plane<T> src(21, 13, m.channels);
    Content(src, rng, 2);
    DownCase(family, m, "extremes", src, binomial5, rate, src.size());
    // Init is told 25 x 17 while the source is 21 x 13: a state may serve any source that fits its
    // region. The state sits at +3 here and at +5 in the next case.
    DownCase(family, m, "extremes", src, negative5, rate, {25, 17}, 3);
    DownCase(family, m, "extremes", src, kernels[6], rate, src.size(), 5);
  }
}

template <class T>
void LayerDownRefusals(Family& family, const DownMember<T>& m) {
  // A copy, not a reference: the vector that Kernels returns is gone at the end of this statement.
  const Kernel<T> k = Kernels<T>()[1];
  const RoiSize region{9, 7};
  int stateSize = -7, bufSize = -7;
  // A valid call whose sizes fit the blocks used below; its own status is not part of any case.
  m.getSize(region, 2, 5, &stateSize, &bufSize);
  {
    Case c(family, "%s set-up refusals in the order of their checks", m.name);
    int s = -7, b = -7;
    c.Status(m.getSize(region, 2, 5, nullptr, &b));
    c.Status(m.getSize(region, 2, 5, &s, nullptr));
    // Kernel length 4 is wrong too, being even, so each call here and in the next lines corrects
    // one fault and shows which check is next.
    c.Status(m.getSize({9, 0}, 0.5f, 4, &s, &b));  // height before width, rate and kernel
    c.Status(m.getSize({0, 7}, 0.5f, 4, &s, &b));
    c.Status(m.getSize(region, 1.0f, 4, &s, &b));  // rate before kernel
    c.Status(m.getSize(region, 2, 4, &s, &b));
    c.Status(m.getSize(region, 2, 1, &s, &b));
    // 60000 x 60000 is 3600000000 pixels, more than an int32 can count, so the size cannot be
    // reported.
    c.Status(m.getSize({60000, 60000}, 2, 5, &s, &b));
    c.Scalar("state size", s);
    c.Scalar("init buffer size", b);
    Block state(stateSize), initBuffer(bufSize);
    void* st = nullptr;
    const TapOf<T>* taps = k.taps.data();
    c.Status(m.init(nullptr, region, 0.5f, nullptr, 4, 1, nullptr, nullptr));  // the mode first
    c.Status(m.init(nullptr, region, 2, taps, 5, 2, state.data(), initBuffer.data()));
    c.Status(m.init(&st, region, 2, nullptr, 5, 2, state.data(), initBuffer.data()));
    c.Status(m.init(&st, region, 2, taps, 5, 2, nullptr, initBuffer.data()));
    c.Status(m.init(&st, region, 2, taps, 5, 2, state.data(), nullptr));  // a large region needs the buffer
    c.Status(m.init(&st, {0, 7}, 0.5f, taps, 5, 2, state.data(), initBuffer.data()));
    // NaN gets past the rate tests, so the even kernel length is what this call is refused for.
    c.Status(m.init(&st, region, kNaN, taps, 4, 2, state.data(), initBuffer.data()));
    c.Status(m.init(&st, region, 10.5f, taps, 5, 2, state.data(), initBuffer.data()));
    c.Status(m.init(&st, {60000, 60000}, 2, taps, 5, 2, state.data(), initBuffer.data()));
    // The array holds int16_t taps, which the float members' Init does not take, so the branch
    // must not be compiled for them. These taps add up to only -1, tiny beside the centre of
    // 32767.
    if constexpr (!std::is_same_v<T, float>) {
      const int16_t leaving[3] = {-16384, 32767, -16384};  // normalised, the centre leaves 16 bits
      c.Status(m.init(&st, region, 2, leaving, 3, 2, state.data(), initBuffer.data()));
    }
    // Has to stay ahead of the next Init, which succeeds and sets the pointer.
    c.Scalar("state pointer unset", st == nullptr);
    c.Status(m.init(&st, {3, 3}, 2, taps, 5, 2, state.data(), nullptr));  // a small region needs none
    c.Scalar("state at the block", st == state.data());
  }

  // A seed of its own keeps these cases independent of how many numbers the cases before them
  // drew.
  Rng rng(77);
  Plane<T> src(region.width, region.height, m.channels);
  Content(src, rng, 0);
  const int row = region.width * m.channels * int(sizeof(T));
  Block state(stateSize), initBuffer(bufSize);
  void* st = nullptr;
  m.init(&st, region, 2, k.taps.data(), 5, 2, state.data(), initBuffer.data());
  void* nanState = nullptr;
  Block nanBlock(stateSize);
  // Init accepts a rate of NaN, so it gives a real state, which the layer-down call then has to
  // turn down.
  m.init(&nanState, region, kNaN, k.taps.data(), 5, 2, nanBlock.data(), initBuffer.data());
  Block smallBlock(stateSize);
  void* small = nullptr;
  // Seven columns against the source's nine: a valid state, but too narrow for this source.
  m.init(&small, {7, 7}, 2, k.taps.data(), 5, 2, smallBlock.data(), initBuffer.data());
  // The down size of 9 x 7 at rate 2, halves rounded up: 4.5 to 5 and 3.5 to 4.
  const RoiSize d{5, 4};
  // Makes one call with the arguments given and digests the destination whatever the status. Each
  // use below departs from the valid call in one argument, so the status belongs to that fault.
  const auto refuse = [&](const char* what, const T* s, int sstep, RoiSize sroi, int dstep, RoiSize droi, void* stateOf,
                          bool nullDst) {
    Case c(family, "%s refusal: %s (src %s step %d, dst %s step %d)", m.name, what, ShowSize(sroi).c_str(), sstep,
           ShowSize(droi).c_str(), dstep);
    // One column and one row larger than the down size, and new for each call, so a write by a
    // refused call shows even outside the 5 x 4 area.
    Plane<T> dst(6, 5, m.channels);
    c.Status(m.call(s, sstep, sroi, nullDst ? nullptr : dst.data(), dstep, droi, stateOf));
    dst.Digest(c, "dst");
  };
  // Only its step is used: it has the shape of the planes that `refuse` builds, so the step passed
  // in matches them.
  const Plane<T> probe(6, 5, m.channels);
  const int dstep = probe.step();
  refuse("null source", nullptr, src.step(), region, dstep, d, st, false);
  refuse("null destination", src.data(), src.step(), region, dstep, d, st, true);
  refuse("null state", src.data(), src.step(), region, dstep, d, nullptr, false);
  refuse("source height 0", src.data(), src.step(), {9, 0}, dstep, d, st, false);
  refuse("source width 0", src.data(), src.step(), {0, 7}, dstep, d, st, false);
  // Short by one whole element, so the step remains a multiple of the element size and its length
  // is the only fault.
  refuse("short source step", src.data(), row - int(sizeof(T)), region, dstep, d, st, false);
  refuse("short destination step", src.data(), src.step(), region, 5 * m.channels * int(sizeof(T)) - 1, d, st, false);
  // Left out for 8-bit pixels, where any step is a multiple of the element size and the call would
  // not be refused.
  if (sizeof(T) > 1) refuse("source step not a multiple", src.data(), src.step() + 1, region, dstep, d, st, false);
  refuse("destination not the down size", src.data(), src.step(), region, dstep, {5, 3}, st, false);
  refuse("a state of rate NaN", src.data(), src.step(), region, dstep, d, nanState, false);
  refuse("a source wider than Init's region", src.data(), src.step(), region, dstep, d, small, false);
}

// One stream runs through all the members, so the order of these loops and of the cases within
// them decides the pixels. Adding or moving a case changes the digests of those after it; the
// refusals seed their own streams.
RUKD_FAMILY(PyramidLayerDown) {
  Rng rng(2801);
  for (const auto& m : kDown8u) LayerDownCases(family, m, rng);
  for (const auto& m : kDown16u) LayerDownCases(family, m, rng);
  for (const auto& m : kDown32f) LayerDownCases(family, m, rng);
  for (const auto& m : kDown8u) LayerDownRefusals(family, m);
  for (const auto& m : kDown16u) LayerDownRefusals(family, m);
  for (const auto& m : kDown32f) LayerDownRefusals(family, m);
}

// One layer up to the smallest or the largest size of the source's up range, the state sized for the largest.
template <class T>
void UpCase(Family& family, const UpMember<T>& m, const char* label, const Plane<T>& src, const Kernel<T>& k,
            float rate, bool smallest, int offset = 0) {
  // These start at 1 x 1, not at -7, so that a destination can still be built if the sizes are
  // refused.
  RoiSize lo{1, 1}, hi{1, 1};
  rukiGetPyramidUpROI(src.size(), &lo, &hi, rate);
  const RoiSize d = smallest ? lo : hi;
  Case c(family, "%s %s src %s dst %s (region %s) rate %s kernel %s %s, state at +%d", m.name, label,
         ShowSize(src.size()).c_str(), ShowSize(d).c_str(), ShowSize(hi).c_str(), Show(rate).c_str(), k.name,
         ShowList(k.taps).c_str(), offset);
  int stateSize = -7;
  // Sized for the largest destination even when the smallest is drawn, so the smaller case also
  // shows a state used below its region.
  const Status sized = m.getSize(hi, rate, k.size(), &stateSize);
  c.Status(sized);
  c.Scalar("state size", stateSize);
  if (sized != StatusOk) return;
  Block state(stateSize, offset);
  void* st = nullptr;
  const Status initialised = m.init(&st, hi, rate, k.taps.data(), k.size(), 2, state.data());
  c.Status(initialised);
  c.Scalar("state at the block", st == state.data());
  // As for the layer down, a warning goes on to the call and only a negative status stops.
  if (initialised < 0) return;
  Plane<T> dst(d.width, d.height, m.channels);
  c.Status(m.call(src.data(), src.step(), src.size(), dst.data(), dst.step(), d, st));
  dst.Digest(c, "dst");
}

template <class T>
void LayerUpCases(Family& family, const UpMember<T>& m, Rng& rng) {
  const std::vector<Kernel<T>> kernels = Kernels<T>();
  const Kernel<T>&binomial3 = kernels[0], &binomial5 = kernels[1], &negative5 = kernels[3];
  const int sweepHeights[] = {1, 2, 5, 8};
  int i = 0;
  for (const int w : kSweepWidths) {
    // The layer up enlarges, so a source of 33 columns already gives about 66. The break relies on
    // the widths being in ascending order.
    if (w > 33) break;
    Plane<T> src(w, sweepHeights[i % 4], m.channels);
    Content(src, rng, i % 2);
    UpCase(family, m, "width sweep", src, binomial5, 2.0f, false);
    UpCase(family, m, "width sweep", src, binomial3, 1.5f, true);
    ++i;
  }

  // Every kernel at doubling to the largest size and at a non-whole rate to the smallest.
  int kind = 0;
  for (const Kernel<T>& k : kernels)
    for (const float rate : {2.0f, 1.5f}) {
      // Keeps the upper level about the same size at either rate: 19 x 11 at rate 2 and 25 x 14 at
      // rate 1.5.
      Plane<T> src(int(36 / rate) + 1, int(20 / rate) + 1, m.channels);
      Content(src, rng, kind++ % 2);
      // The last argument selects the smallest size: false at 2.0, true at 1.5.
      UpCase(family, m, "kernel", src, k, rate, rate != 2.0f);
    }

  // Rates, each on a source that its largest upper level keeps near 40 x 24.
  const float rates[] = {2.0f, 1.5f, 3.0f, 1.25f, 10.0f, Ulps(1.0f, 1), Ulps(10.0f, -1), 2.5f, 1.41421354f};
  for (const float rate : rates) {
    // The source shrinks as the rate grows: 4 x 3 at rate 10, and 36 x 20 at the float just above
    // 1.
    Plane<T> src(int(36 / rate) + 1, int(20 / rate) + 1, m.channels);
    Content(src, rng, kind++ % 2);
    UpCase(family, m, "rate", src, binomial5, rate, false);
    UpCase(family, m, "rate", src, kernels[2], rate, true);
    // At 3 x 2 the source is smaller than the nine-tap box in both directions at every one of
    // these rates.
    Plane<T> tiny(3, 2, m.channels);
    Content(tiny, rng, 1);
    UpCase(family, m, "rate", tiny, kernels[8], rate, false);
  }

  for (const float rate : {2.0f, 1.5f, 3.0f}) {
    Plane<T> src(int(36 / rate) + 1, int(20 / rate) + 1, m.channels);
    Content(src, rng, 2);
    UpCase(family, m, "extremes", src, binomial5, rate, false, 3);
    UpCase(family, m, "extremes", src, negative5, rate, true, 5);
    UpCase(family, m, "extremes", src, kernels[6], rate, false);
  }
  for (const RoiSize size : {RoiSize{1, 1}, RoiSize{2, 1}, RoiSize{1, 3}}) {
    Plane<T> src(size.width, size.height, m.channels);
    Content(src, rng, 1);
    UpCase(family, m, "small", src, kernels[8], 2.0f, false);
    UpCase(family, m, "small", src, binomial3, 1.5f, true);
  }
}

template <class T>
void LayerUpRefusals(Family& family, const UpMember<T>& m) {
  const Kernel<T> k = Kernels<T>()[1];
  // Points into k's vector, so k has to stay alive as long as the calls below use it.
  const TapOf<T>* taps = k.taps.data();
  // The region is the source doubled, 6 x 4 to 12 x 8, which makes it a valid destination at rate
  // 2.
  const RoiSize src{6, 4}, region{12, 8};
  int stateSize = -7;
  m.getSize(region, 2, 5, &stateSize);
  {
    Case c(family, "%s set-up refusals in the order of their checks", m.name);
    int s = -7;
    // The pointer is null in this call and the next four, and each call has fewer other faults
    // than the one before; only the last of the five is down to the pointer alone.
    c.Status(m.getSize({12, 0}, 0.5f, 4, nullptr));  // the region, the rate and the kernel before the pointer
    c.Status(m.getSize({0, 8}, 0.5f, 4, nullptr));
    c.Status(m.getSize(region, 1.0f, 4, nullptr));
    c.Status(m.getSize(region, 2, 4, nullptr));
    c.Status(m.getSize(region, 2, 5, nullptr));
    c.Status(m.getSize({60000, 60000}, 2, 5, &s));
    c.Scalar("state size", s);
    Block state(stateSize);
    void* st = nullptr;
    // Everything but the rate and the kernel length is wrong here. The next calls mend the region
    // and then break the rate and the kernel length in turn, so the statuses spell out the order
    // of the checks.
    c.Status(m.init(nullptr, {0, 8}, 2, nullptr, 5, 1, nullptr));
    c.Status(m.init(nullptr, region, 10.5f, nullptr, 5, 1, nullptr));
    c.Status(m.init(nullptr, region, 2, nullptr, 2, 1, nullptr));
    c.Status(m.init(nullptr, region, 2, taps, 5, 1, state.data()));  // the pointers before the mode
    c.Status(m.init(&st, region, 2, nullptr, 5, 1, state.data()));
    c.Status(m.init(&st, region, 2, taps, 5, 2, nullptr));
    c.Status(m.init(&st, region, 2, taps, 5, 1, state.data()));
    c.Status(m.init(&st, {60000, 60000}, 2, taps, 5, 2, state.data()));
    // Compiled for int16_t taps only, as the array would not fit the float Init. The taps add up
    // to 1, far less than any one of them.
    if constexpr (!std::is_same_v<T, float>) {
      const int16_t leaving[3] = {8192, -16383, 8192};  // normalised, the edges leave 16 bits
      c.Status(m.init(&st, region, 2, leaving, 3, 2, state.data()));
    }
    c.Scalar("state pointer unset", st == nullptr);
  }

  Rng rng(78);
  Plane<T> source(src.width, src.height, m.channels);
  Content(source, rng, 0);
  Block state(stateSize), nanBlock(stateSize), smallBlock(stateSize);
  void *st = nullptr, *nanState = nullptr, *small = nullptr;
  m.init(&st, region, 2, taps, 5, 2, state.data());
  m.init(&nanState, region, kNaN, taps, 5, 2, nanBlock.data());
  // One column narrower than the 12 x 8 destination, which is enough for the call to refuse it.
  m.init(&small, {11, 8}, 2, taps, 5, 2, smallBlock.data());
  const Plane<T> probe(region.width, region.height, m.channels);
  // `row` is the length of a source row in bytes. The destination is twice as wide, so its row
  // takes 2 * row, and the short destination step below is one element less than that.
  const int dstep = probe.step(), row = src.width * m.channels * int(sizeof(T));
  const auto refuse = [&](const char* what, const T* s, int sstep, RoiSize sroi, int dstepOf, RoiSize droi,
                          void* stateOf, bool nullDst) {
    Case c(family, "%s refusal: %s (src %s step %d, dst %s step %d)", m.name, what, ShowSize(sroi).c_str(), sstep,
           ShowSize(droi).c_str(), dstepOf);
    // As large as the whole region even when a smaller destination is named, so a stray write by a
    // refused call lands where the digest sees it.
    Plane<T> dst(region.width, region.height, m.channels);
    c.Status(m.call(s, sstep, sroi, nullDst ? nullptr : dst.data(), dstepOf, droi, stateOf));
    dst.Digest(c, "dst");
  };
  refuse("null source", nullptr, source.step(), src, dstep, region, st, false);
  refuse("null destination", source.data(), source.step(), src, dstep, region, st, true);
  refuse("null state", source.data(), source.step(), src, dstep, region, nullptr, false);
  refuse("source height 0", source.data(), source.step(), {6, 0}, dstep, region, st, false);
  refuse("short source step", source.data(), row - 1, src, dstep, region, st, false);
  refuse("short destination step", source.data(), source.step(), src, 2 * row - int(sizeof(T)), region, st, false);
  if (sizeof(T) > 1)
    refuse("destination step not a multiple", source.data(), source.step(), src, dstep + 1, region, st, false);
  refuse("a state of rate NaN", source.data(), source.step(), src, dstep, region, nanState, false);
  // Five columns doubled are 10, so 11 is one too many; the state's region is not at fault.
  refuse("destination above the up range", source.data(), source.step(), {5, 4}, dstep, {11, 8}, st, false);
  // Ten columns come down to 5 at rate 2, not to the source's 6, so this width belongs to a
  // narrower source.
  refuse("destination below the up range", source.data(), source.step(), src, dstep, {10, 7}, st, false);
  refuse("destination wider than Init's region", source.data(), source.step(), src, dstep, region, small, false);
}

// Its own seed separates this family from the layer down: a change in the cases there leaves the
// pixels here alone.
RUKD_FAMILY(PyramidLayerUp) {
  Rng rng(2802);
  for (const auto& m : kUp8u) LayerUpCases(family, m, rng);
  for (const auto& m : kUp16u) LayerUpCases(family, m, rng);
  for (const auto& m : kUp32f) LayerUpCases(family, m, rng);
  for (const auto& m : kUp8u) LayerUpRefusals(family, m);
  for (const auto& m : kUp16u) LayerUpRefusals(family, m);
  for (const auto& m : kUp32f) LayerUpRefusals(family, m);
}

// ---- Optical flow -----------------------------------------------------------------------------------------------

template <class T>
struct FlowMember {
  const char* name;
  // One function reports the state size for all three pixel types, so the type has to be passed to
  // it; Init and the tracking call have it in their names.
  int type;
  Status(RUK_CALL* init)(void**, RoiSize, int, int, void*);
  // The fourth argument goes both ways: it brings the estimates in and takes the tracked points
  // out. The ints are the number of points, the window, the highest level and the most iterations.
  Status(RUK_CALL* track)(const PyramidDescriptor*, const PyramidDescriptor*, const PointF*, PointF*, int8_t*, float*,
                          int, int, int, int, float, void*);
  // A reference, so it has to bind to an object that lives as long as the program, as the entries
  // of the layer-down tables do.
  const DownMember<T>& down;
};

// Soft round blobs of both signs on a mid grey: smooth, textured everywhere, and made of + - * / only, so that
// every build draws the same scene at every sub-pixel shift.
struct Blob {
  // Centre, squared radius and signed height. The blob adds `a` at its centre and a / 2 at a
  // distance of one radius, and then fades without an edge.
  double x, y, r2, a;
};

std::vector<Blob> Blobs(Rng& rng, int w, int h) {
  std::vector<Blob> blobs(28);
  for (Blob& b : blobs) {
    // A radius of at least 2 makes r2 at least 4, so the division in Scene never meets a zero.
    const double r = rng.Real(2, 5);
    // Values in braces are evaluated from left to right, so the draws fall in the same order with
    // any compiler; as function arguments they would not have to.
    b = {rng.Real(-3, w + 3), rng.Real(-3, h + 3), r * r, rng.Real(-70, 70)};
  }
  return blobs;
}

double Scene(const std::vector<Blob>& blobs, double x, double y) {
  double v = 128;
  for (const Blob& b : blobs) {
    const double dx = x - b.x, dy = y - b.y;
    v += b.a * b.r2 / (b.r2 + dx * dx + dy * dy);
  }
  // Blobs may overlap and pass the 8-bit range, so the sum is cut to 0 .. 255. The rounding and
  // the 16-bit scaling in FlowPyramid depend on these bounds.
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

// A pyramid of rate 2 over level 0 = the scene shifted by (sx, sy), its upper levels made by the layer down.
// `flat` draws a constant image instead, where every gradient system is singular.
template <class T>
class FlowPyramid {
 public:
  FlowPyramid(const FlowMember<T>& m, RoiSize roi, int level, const std::vector<Blob>& blobs, double sx, double sy,
              bool flat = false) {
    int pyrSize = 0, bufSize = 0;
    rukiPyramidGetSize(&pyrSize, &bufSize, level, roi, 2);
    // The block starts at +1, so the flow cases also read their descriptors from an odd address.
    // It is a member because pyr_ points into it, whereas the scratch is needed during Init alone
    // and ends with the constructor.
    block_ = Block(pyrSize, 1);
    Block scratch(bufSize);
    rukiPyramidInit(&pyr_, level, roi, 2, block_.data(), scratch.data());
    PyramidDescriptor d;
    std::memcpy(&d, pyr_, sizeof d);
    int stateSize = 0, initSize = 0;
    // One state, made for level 0's size, serves every step down, because a state accepts any
    // source that fits its region.
    m.down.getSize(roi, 2, 5, &stateSize, &initSize);
    Block state(stateSize), initBuffer(initSize);
    void* st = nullptr;
    const TapOf<T> binomial[5] = {1, 4, 6, 4, 1};
    m.down.init(&st, roi, 2, binomial, 5, 2, state.data(), initBuffer.data());
    // Spreads the 16-bit scene over more of its range: 255 * 200 = 51000, still below 65535.
    const double scale = std::is_same_v<T, uint16_t> ? 200 : 1;
    for (int L = 0; L <= d.levelCount; ++L) {
      RoiSize s;
      std::memcpy(&s, reinterpret_cast<const uint8_t*>(d.sizeTable) + 8 * L, 8);
      // The last argument grows with the level, so the levels do not share one row layout; it is a
      // multiple of the element size, which the steps have to be.
      levels_.emplace_back(s.width, s.height, 1, 2 * int(sizeof(T)) * (L + 1));
      Plane<T>& p = levels_.back();
      if (L == 0)
        p.Fill([&](int x, int y, int) {
          // Sampling at x - sx moves the picture by +sx: with a shift of (1.75, -1.25), pixel (10,
          // 10) shows the scene's point (8.25, 11.25). Points are therefore expected to move by
          // the shift itself.
          const double v = (flat ? 100 : Scene(blobs, x - sx, y - sy)) * scale;
          // Integer pixels round to the nearest by adding 0.5 and cutting off, which is right
          // because v is never negative: 127.6 becomes 128. Float pixels keep the fraction.
          return std::is_floating_point_v<T> ? v : double(int64_t(v + 0.5));
        });
      else
        m.down.call(levels_[size_t(L - 1)].data(), levels_[size_t(L - 1)].step(), levels_[size_t(L - 1)].size(),
                    p.data(), p.step(), s, st);
    }
    // A second loop, since adding a plane can make the vector move those before it; the descriptor
    // gets its pointers once the vector has stopped growing.
    for (int L = 0; L <= d.levelCount; ++L) SetLevel(L, levels_[size_t(L)].data(), levels_[size_t(L)].step());
  }
  const PyramidDescriptor* get() const { return pyr_; }
  Plane<T>& level(int L) { return levels_[size_t(L)]; }
  // Lists another image and step for level L.
  void SetLevel(int L, void* image, int32_t step) {
    // The copy is only for reading the table pointers at any alignment. The writes go through them
    // into the tables in block_, so the pyramid itself changes. The image is not taken over and
    // has to outlive its use.
    PyramidDescriptor d;
    std::memcpy(&d, pyr_, sizeof d);
    std::memcpy(reinterpret_cast<uint8_t*>(d.imageTable) + sizeof(void*) * L, &image, sizeof image);
    std::memcpy(reinterpret_cast<uint8_t*>(d.stepTable) + 4 * L, &step, 4);
  }

 private:
  Block block_{1};
  // Points into block_, and the descriptor's image table points into levels_. A member-wise copy
  // of the object would still refer to the original's memory, so the pyramids here are built in
  // place and passed by reference.
  PyramidDescriptor* pyr_ = nullptr;
  std::vector<Plane<T>> levels_;
};

// Points that converge (inside, away from the edges), and points that are lost: near and beyond the edges, far
// away, not finite, and just below whole coordinates.
std::vector<PointF> FlowPoints(Rng& rng, int w, int h) {
  // Returns 30 points: 20 drawn at least 3 pixels inside the edges and 10 fixed ones. The last is
  // the float below (17, 9), whose whole part is (16, 8) with a fraction of almost 1.
  std::vector<PointF> points;
  for (int i = 0; i < 20; ++i) points.push_back({float(rng.Real(3, w - 4)), float(rng.Real(3, h - 4))});
  const float W = float(w), H = float(h);
  for (const PointF p :
       {PointF{0, 0}, PointF{-0.0f, -0.0f}, PointF{W - 1, H - 1}, PointF{-6, 5}, PointF{W + 6, 3}, PointF{5, -30},
        PointF{1e9f, 1e9f}, PointF{kNaN, 3}, PointF{kInf, -kInf}, PointF{Ulps(17.0f, -1), Ulps(9.0f, -1)}})
    points.push_back(p);
  return points;
}

// One tracking call, with the state made for `region` and `win`; every output list is digested.
template <class T>
void TrackCase(Family& family, const FlowMember<T>& m, const char* label, const FlowPyramid<T>& a,
               const FlowPyramid<T>& b, const std::vector<PointF>& prev, const std::vector<PointF>& guess,
               RoiSize region, int win, int maxLev, int maxIter, float threshold, int hint = 0) {
  Case c(family, "%s %s region %s window %d maxLev %d maxIter %d threshold %s hint %d, %zu points", m.name, label,
         ShowSize(region).c_str(), win, maxLev, maxIter, Show(threshold).c_str(), hint, prev.size());
  int size = -7;
  c.Status(rukiOpticalFlowPyrLKGetSize(win, region, m.type, hint, &size));
  c.Scalar("state size", size);
  Block state(size);
  void* st = nullptr;
  c.Status(m.init(&st, region, win, hint, state.data()));
  c.Scalar("state at the block", st == state.data());
  const int n = int(prev.size());
  // A copy, because the tracker overwrites the estimates with its results and the caller's list is
  // used again in later cases.
  std::vector<PointF> next = guess;
  // The -9 here and in the errors marks entries that the tracker did not write, so a skipped point
  // can be told from one with a result.
  std::vector<int8_t> status(size_t(n), int8_t(-9));
  std::vector<float> error(size_t(n), -9.0f);
  c.Status(m.track(a.get(), b.get(), prev.data(), next.data(), status.data(), error.data(), n, win, maxLev, maxIter,
                   threshold, st));
  // The points are split into two plain lists of floats, the form in which values go into a case.
  std::vector<float> xs, ys;
  for (const PointF p : next) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  c.Values("next x", xs);
  c.Values("next y", ys);
  c.Values("status", status);
  c.Values("error", error);
}

template <class T>
void FlowCases(Family& family, const FlowMember<T>& m, Rng& rng) {
  const RoiSize roi{48, 40};
  const std::vector<Blob> blobs = Blobs(rng, roi.width, roi.height);
  // Drawn after the blobs from the same stream, so a change in the number of blobs moves the
  // points too.
  const std::vector<PointF> prev = FlowPoints(rng, roi.width, roi.height);
  const FlowPyramid<T> first(m, roi, 3, blobs, 0, 0);

  // Windows differentiated point by point (a region of 1 x 1), from whole levels (a region larger than every
  // level), and both, at shifts that one level follows and at one that needs the pyramid.
  const double shifts[][2] = {{1.75, -1.25}, {-3.5, 2.25}};
  for (const auto& shift : shifts) {
    // Each shift makes 12 cases: two depths, two windows, three regions. At level 2 the shift
    // (-3.5, 2.25) has shrunk to (-0.875, 0.5625), less than a pixel, which is why the pyramid
    // helps there.
    const FlowPyramid<T> second(m, roi, 3, blobs, shift[0], shift[1]);
    for (const int maxLev : {0, 2})
      for (const int win : {5, 9})
        for (const RoiSize region : {roi, RoiSize{1, 1}, RoiSize{200, 200}})
          TrackCase(family, m, rukd::Format("shift (%g, %g)", shift[0], shift[1]).c_str(), first, second, prev, prev,
                    region, win, maxLev, 20, 0.01f);
  }

  // The stopping rules at their edges, estimates that start near the answer, and a hint.
  const FlowPyramid<T> second(m, roi, 3, blobs, 1.75, -1.25);
  std::vector<PointF> near = prev;
  // Starts (1.5, -1.0) away from each point, a quarter of a pixel short of the true shift of
  // (1.75, -1.25) on either axis.
  for (PointF& p : near) p = {p.x + 1.5f, p.y - 1.0f};
  TrackCase(family, m, "one iteration", first, second, prev, prev, roi, 7, 1, 1, 0.01f);
  TrackCase(family, m, "threshold 0", first, second, prev, prev, roi, 7, 1, 30, 0.0f);
  // -0.0 is not less than 0, so it passes a test for negative thresholds and should compare like
  // the plain zero above.
  TrackCase(family, m, "threshold -0.0", first, second, prev, prev, roi, 7, 1, 30, -0.0f);
  TrackCase(family, m, "infinite threshold", first, second, prev, prev, roi, 7, 1, 30, kInf);
  // Every ordered comparison with NaN is false, so the result shows which way round the range
  // check and the stopping test are written.
  TrackCase(family, m, "NaN threshold", first, second, prev, prev, roi, 7, 1, 30, kNaN);
  TrackCase(family, m, "subnormal threshold", first, second, prev, prev, roi, 7, 1, 30, kDenorm);
  TrackCase(family, m, "estimates near", first, second, prev, near, {1, 1}, 9, 2, 20, 0.01f, 1);
  TrackCase(family, m, "window 1", first, second, prev, prev, roi, 1, 1, 20, 0.01f);
  // The pyramid's levels are 48 x 40, 24 x 20, 12 x 10 and 6 x 5, so at level 3 the window of 15
  // is larger than the whole image.
  TrackCase(family, m, "window 15", first, second, prev, prev, {1, 1}, 15, 3, 20, 0.01f, 2);

  // Flat images, whose gradient systems are singular everywhere.
  const FlowPyramid<T> flat(m, roi, 3, blobs, 0, 0, true);
  TrackCase(family, m, "flat images", flat, flat, prev, prev, roi, 9, 2, 20, 0.01f);
  TrackCase(family, m, "flat images", flat, flat, prev, near, {1, 1}, 9, 0, 20, 0.01f);

  // The type's extreme values in the second image's level 0 (the upper levels keep the scene).
  FlowPyramid<T> spoiled(m, roi, 3, blobs, 1.75, -1.25);
  // A separate stream, so that the number of spots has no effect on what the shared one gives to
  // the members after this one.
  Rng spots(9);
  // The descriptor lists this plane's own memory, so writing here changes what the tracker sees.
  // The upper levels were computed in the constructor and do not follow.
  Plane<T>& level0 = spoiled.level(0);
  for (int i = 0; i < 40; ++i) {
    const int x = spots.Int(0, roi.width - 1), y = spots.Int(0, roi.height - 1);
    T& v = level0.at(x, y);
    // Floats draw from the list of extreme values, and integers take either end of their range
    // with equal chance. The same pixel may be hit twice.
    if constexpr (std::is_floating_point_v<T>)
      v = rukd::Extreme<T>(spots.Int(0, rukd::kExtremeCount - 1));
    else
      v = spots.Chance(50) ? std::numeric_limits<T>::max() : T(0);
  }
  TrackCase(family, m, "extremes in the second image", first, spoiled, prev, prev, roi, 9, 2, 20, 0.01f);
  TrackCase(family, m, "extremes in the second image", first, spoiled, prev, prev, {1, 1}, 9, 0, 20, 0.01f);
}

template <class T>
void FlowRefusals(Family& family, const FlowMember<T>& m) {
  Rng rng(79);
  const RoiSize roi{16, 12};
  const std::vector<Blob> blobs = Blobs(rng, roi.width, roi.height);
  FlowPyramid<T> a(m, roi, 2, blobs, 0, 0), b(m, roi, 2, blobs, 0.5, 0.5);
  // One level less than the other two, so a maxLev of 2 is valid for the first pyramid and too
  // high for this one.
  const FlowPyramid<T> shallow(m, roi, 1, blobs, 0.5, 0.5);
  {
    Case c(family, "%s sizes and Init for windows 1 .. 31 and regions 1x1 .. 1920x1080", m.name);
    std::vector<int32_t> sizes;
    for (const int win : {1, 5, 9, 31})
      for (const RoiSize region : {RoiSize{1, 1}, RoiSize{48, 40}, RoiSize{200, 3}, RoiSize{1920, 1080}}) {
        int size = -7;
        // The status is stored before the size, and the size is reset to -7 on each round, so a
        // refusal cannot show the size of the round before. The case holds 32 numbers.
        sizes.push_back(rukiOpticalFlowPyrLKGetSize(win, region, m.type, 0, &size));
        sizes.push_back(size);
      }
    c.Values("status and size", sizes);
  }
  {
    Case c(family, "%s size and Init refusals in the order of their checks", m.name);
    int size = -7;
    // The window, the region, the type and the pointer are all wrong. The following calls mend
    // them one by one, so each status names the next check.
    c.Status(rukiOpticalFlowPyrLKGetSize(0, {0, 0}, 7, 0, nullptr));  // the window first
    c.Status(rukiOpticalFlowPyrLKGetSize(5, {0, 0}, 7, 0, nullptr));  // then the height
    c.Status(rukiOpticalFlowPyrLKGetSize(5, {0, 4}, 7, 0, nullptr));
    c.Status(rukiOpticalFlowPyrLKGetSize(5, {4, 4}, ElementType16s, 0, nullptr));
    c.Status(rukiOpticalFlowPyrLKGetSize(5, {4, 4}, 0, 0, &size));
    c.Status(rukiOpticalFlowPyrLKGetSize(5, {4, 4}, m.type, 0, nullptr));
    // 40000 x 40000 is 1600000000 pixels, which an int32 still counts, but at two bytes or more
    // for each pixel it does not.
    c.Status(rukiOpticalFlowPyrLKGetSize(5, {40000, 40000}, m.type, 0, &size));
    // A window of 100000 has 10000000000 pixels, so here the window alone is too large, with a
    // region of only 4 x 4.
    c.Status(rukiOpticalFlowPyrLKGetSize(100000, {4, 4}, m.type, 0, &size));
    c.Scalar("size", size);
    // 64 bytes are enough because each Init below is refused; one that succeeded would need the
    // size reported by GetSize.
    Block state(64);
    void* st = nullptr;
    c.Status(m.init(nullptr, {4, 4}, 0, 0, nullptr));
    c.Status(m.init(nullptr, {4, 0}, 5, 0, nullptr));
    c.Status(m.init(nullptr, {4, 4}, 5, 0, state.data()));
    c.Status(m.init(&st, {4, 4}, 5, 0, nullptr));
    c.Status(m.init(&st, {40000, 40000}, 5, 0, state.data()));
    c.Scalar("state pointer unset", st == nullptr);
  }

  int size = 0;
  rukiOpticalFlowPyrLKGetSize(5, roi, m.type, 0, &size);
  Block state(size);
  void* st = nullptr;
  // The valid state that the refusals share: window 5 over the region of level 0. A call with
  // another window has to be refused because of it.
  m.init(&st, roi, 5, 0, state.data());
  const std::vector<PointF> prev = {{5.5f, 4.25f}, {8, 6}, {10.75f, 7.5f}};
  // Each call starts from new lists, so the digest shows whether a refused call touched the
  // points, the statuses or the errors. The lists hold three entries, so numFeat must not go above
  // 3.
  const auto refuse = [&](const char* what, const PyramidDescriptor* p1, const PyramidDescriptor* p2, bool nullPrev,
                          bool nullNext, int numFeat, int win, int maxLev, int maxIter, float threshold, void* s) {
    Case c(family, "%s refusal: %s (numFeat %d window %d maxLev %d maxIter %d threshold %s)", m.name, what, numFeat,
           win, maxLev, maxIter, Show(threshold).c_str());
    std::vector<PointF> next = prev;
    std::vector<int8_t> status(3, int8_t(-9));
    std::vector<float> error(3, -9.0f);
    c.Status(m.track(p1, p2, nullPrev ? nullptr : prev.data(), nullNext ? nullptr : next.data(), status.data(),
                     error.data(), numFeat, win, maxLev, maxIter, threshold, s));
    std::vector<float> xy;
    for (const PointF p : next) {
      xy.push_back(p.x);
      xy.push_back(p.y);
    }
    c.Values("next", xy);
    c.Values("status", status);
    c.Values("error", error);
  };
  refuse("null first pyramid", nullptr, b.get(), false, false, 3, 5, 1, 20, 0.01f, st);
  refuse("null points", a.get(), b.get(), true, false, 3, 5, 1, 20, 0.01f, st);
  refuse("null estimates", a.get(), b.get(), false, true, 3, 5, 1, 20, 0.01f, st);
  refuse("null state", a.get(), b.get(), false, false, 3, 5, 1, 20, 0.01f, nullptr);
  refuse("no points", a.get(), b.get(), false, false, 0, 5, 1, 20, 0.01f, st);
  refuse("a window other than Init's", a.get(), b.get(), false, false, 3, 7, 1, 20, 0.01f, st);
  refuse("maxLev -1", a.get(), b.get(), false, false, 3, 5, -1, 20, 0.01f, st);
  refuse("maxLev 127", a.get(), b.get(), false, false, 3, 5, 127, 20, 0.01f, st);
  // The level count is checked against both pyramids: `a` has level 2, and only the second falls
  // short.
  refuse("maxLev above the second pyramid's levels", a.get(), shallow.get(), false, false, 3, 5, 2, 20, 0.01f, st);
  refuse("maxIter 0", a.get(), b.get(), false, false, 3, 5, 1, 0, 0.01f, st);
  // The negative number closest to zero, which must be refused, while the -0.0 in FlowCases is let
  // through.
  refuse("a negative threshold", a.get(), b.get(), false, false, 3, 5, 1, 20, -Ulps(0.0f, 1), st);
  refuse("a window other than Init's before a negative threshold", a.get(), b.get(), false, false, 3, 7, 1, 20, -1.0f,
         st);
  // From here on `b` is altered, so the cases that need it whole have to come before this line.
  // The step is still right, and the null image is the only fault.
  b.SetLevel(1, nullptr, b.level(1).step());
  refuse("a null image at a visited level", a.get(), b.get(), false, false, 3, 5, 1, 20, 0.01f, st);
  // Not a refusal: with maxLev 0 level 1 is not visited, so its null image must not matter, and
  // the lists hold real results.
  refuse("none for a null image above the visited levels", a.get(), b.get(), false, false, 3, 5, 0, 20, 0.01f, st);
  // Puts the image back, so that only the step is wrong: one byte less than a row of level 1.
  b.SetLevel(1, b.level(1).data(), b.level(1).width() * int(sizeof(T)) - 1);
  refuse("a short step at a visited level", a.get(), b.get(), false, false, 3, 5, 1, 20, 0.01f, st);
  if (sizeof(T) > 1) {
    // Long enough for the row, but one byte off a multiple of the element size; with 8-bit pixels
    // no such step exists.
    b.SetLevel(1, b.level(1).data(), b.level(1).step() + 1);
    refuse("a step not a multiple at a visited level", a.get(), b.get(), false, false, 3, 5, 1, 20, 0.01f, st);
  }
}

// Comes after the layer-down tables because it binds to an entry of one. Entry 0 is the
// one-channel member, which the planes in FlowPyramid need.
const FlowMember<uint8_t> kFlow8u{"8u C1", ElementType8u, rukiOpticalFlowPyrLKInit_8u_C1R, rukiOpticalFlowPyrLK_8u_C1R,
                                  kDown8u[0]};
const FlowMember<uint16_t> kFlow16u{"16u C1", ElementType16u, rukiOpticalFlowPyrLKInit_16u_C1R,
                                    rukiOpticalFlowPyrLK_16u_C1R, kDown16u[0]};
const FlowMember<float> kFlow32f{"32f C1", ElementType32f, rukiOpticalFlowPyrLKInit_32f_C1R,
                                 rukiOpticalFlowPyrLK_32f_C1R, kDown32f[0]};

// The three types share one stream, so each gets a scene and points of its own, and a change in
// the 8-bit cases moves those of the other two. The refusals use a fixed seed and are not
// affected.
RUKD_FAMILY(OpticalFlowPyrLK) {
  Rng rng(2803);
  FlowCases(family, kFlow8u, rng);
  FlowCases(family, kFlow16u, rng);
  FlowCases(family, kFlow32f, rng);
  FlowRefusals(family, kFlow8u);
  FlowRefusals(family, kFlow16u);
  FlowRefusals(family, kFlow32f);
}

}  // namespace
