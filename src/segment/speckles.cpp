// Speckle marking: 4-connected regions in which neighbouring members differ by at most a maximum difference,
// and that hold at most a maximum number of pixels, are overwritten with the speckle value. Pixels that hold
// the speckle value belong to no region.
//
// The joining relation is symmetric, so each region is a connected component: one pass joins the horizontal
// runs of joined pixels into a forest that counts pixels, the second finds the runs again and marks the small.
// Rows are addressed by their byte step, whatever it is, and a negative step is served.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/simd.h"
#include "core/transform.h"
#include "core/workspace.h"
#include "rukcv/segment.h"
#include "segment/run_forest.h"

namespace ruk {
namespace {

// Elements of a row whose step may not be a whole number of elements.
template <class T>
class SpeckleRow {
 public:
  explicit SpeckleRow(uint8_t* bytes) : bytes_(bytes) {}
  T operator[](int x) const {
    T v;
    std::memcpy(&v, bytes_ + std::ptrdiff_t(x) * sizeof(T), sizeof v);
    return v;
  }
  void Set(int x, T v) const { std::memcpy(bytes_ + std::ptrdiff_t(x) * sizeof(T), &v, sizeof v); }
  template <class V>
  V Vector(int x) const {
    return simd::Load<V>(bytes_ + std::ptrdiff_t(x) * sizeof(T));
  }

 private:
  uint8_t* bytes_;
};

// Integer differences are exact (16s ones need 17 bits); float differences are formed in double, and a NaN one
// joins nothing.
template <class T>
struct SpeckleRule {
  T speckle;
  std::conditional_t<std::is_floating_point_v<T>, double, int> maxDiff;

  bool Barrier(T p) const { return p == speckle; }
  bool Near(T p, T q) const {
    if constexpr (std::is_floating_point_v<T>)
      return std::fabs(double(p) - double(q)) <= maxDiff;
    else
      return std::abs(int(p) - int(q)) <= maxDiff;
  }
};

constexpr uint32_t kNoRun = 0xFFFFFFFFu;

enum : uint8_t { kBarrierFlag = 1, kJoinsLeft = 2, kJoinsUp = 4 };

// Integer elements of one vector: the lanes that equal the speckle value, and those within the maximum
// difference of the other operand, as lane masks.
template <class T, class V>
struct SpeckleLanes {
  using Data = V;
  V speckle;
  std::make_unsigned_t<T> maxDiff;
  bool joins;  // a negative maximum difference joins nothing

  V Barrier(V v) const { return V(v == speckle); }
  V Near(V a, V b) const {
    using namespace simd;
    using U = std::conditional_t<sizeof(T) == 1, u8x16, u16x8>;
    const U diff = As<U>(V(Max(a, b) - Min(a, b)));  // exact in the unsigned lane type
    return joins ? As<V>(U(SubSat(diff, Splat<U>(maxDiff)) == U{})) : V{};
  }
};

// The lane masks packed to one flag byte each, one byte a lane stored at `out`.
template <class V>
void StoreFlags(V barrier, V left, V up, uint8_t* out) {
  using namespace simd;
  u8x16 bytes;
  if constexpr (sizeof(V{}[0]) == 1)
    bytes = As<u8x16>(barrier & 1) | As<u8x16>(left & 2) | As<u8x16>(up & 4);
  else if constexpr (sizeof(V{}[0]) == 2)
    bytes = As<u8x16>(PackSigned(As<i16x8>((barrier & 1) | (left & 2) | (up & 4)), i16x8{}));
  else
    bytes = As<u8x16>(PackSigned(PackSigned(As<i32x4>((barrier & 1) | (left & 2) | (up & 4)), i32x4{}), i16x8{}));
  std::memcpy(out, &bytes, 16 / sizeof(V{}[0]));
}

// Float lanes: the lanes that equal the speckle value (as numbers: NaN equals nothing), and those whose
// difference to the other operand, formed in double, is within the maximum difference (NaN is not).
struct FloatSpeckleLanes {
  using Data = simd::f32x4;
  simd::f32x4 speckle;
  simd::f64x2 maxDiff;

  simd::i32x4 Barrier(simd::f32x4 v) const { return simd::i32x4(v == speckle); }
  simd::i32x4 Near(simd::f32x4 a, simd::f32x4 b) const {
    using namespace simd;
    return NarrowMasks(Abs(ToDoubleLow(a) - ToDoubleLow(b)) <= maxDiff,
                       Abs(ToDoubleHigh(a) - ToDoubleHigh(b)) <= maxDiff);
  }
};

// The vector tests of a rule's element type.
template <class T>
auto LanesOf(const SpeckleRule<T>& rule) {
  if constexpr (std::is_floating_point_v<T>)
    return FloatSpeckleLanes{simd::Splat<simd::f32x4>(rule.speckle), simd::Splat<simd::f64x2>(rule.maxDiff)};
  else
    return SpeckleLanes<T, VectorOf<T>>{simd::Splat<VectorOf<T>>(rule.speckle),
                                        std::make_unsigned_t<T>(std::max(rule.maxDiff, 0)), rule.maxDiff >= 0};
}

// Per pixel of a row: whether it is a barrier, joins its left neighbour, joins the pixel above (when given).
template <class T>
void RowFlags(SpeckleRow<T> row, const SpeckleRow<T>* up, int width, const SpeckleRule<T>& rule, uint8_t* flags) {
  const auto scalar = [&](int at) {
    const T p = row[at];
    if (rule.Barrier(p)) return uint8_t(kBarrierFlag);
    uint8_t f = 0;
    if (at > 0 && !rule.Barrier(row[at - 1]) && rule.Near(p, row[at - 1])) f |= kJoinsLeft;
    if (up != nullptr && !rule.Barrier((*up)[at]) && rule.Near(p, (*up)[at])) f |= kJoinsUp;
    return f;
  };
  const auto lanes = LanesOf(rule);
  using V = typename decltype(lanes)::Data;
  constexpr int kLanes = simd::kLanes<V>;
  int x = 0;
  if (width > kLanes) {
    flags[0] = scalar(0);
    for (x = 1; x + kLanes <= width; x += kLanes) {
      const V p = row.template Vector<V>(x), left = row.template Vector<V>(x - 1);
      const auto barrier = lanes.Barrier(p), open = ~barrier;
      const auto joinsLeft = open & ~lanes.Barrier(left) & lanes.Near(p, left);
      std::remove_const_t<decltype(barrier)> joinsUp{};
      if (up != nullptr) {
        const V above = up->template Vector<V>(x);
        joinsUp = open & ~lanes.Barrier(above) & lanes.Near(p, above);
      }
      StoreFlags(barrier, joinsLeft, joinsUp, flags + x);
    }
  }
  for (; x < width; ++x) flags[x] = scalar(x);
}

// Bits of the 16 pixels from flags + x on whose flag byte has `flag` set.
inline unsigned FlagBits(const uint8_t* flags, int x, uint8_t flag) {
  using namespace simd;
  return unsigned(MoveMask(As<u8x16>((Load<u8x16>(flags + x) & flag) != u8x16{})));
}

// Bits of the 16 pixels from x on whose run and run above are those of the pixel before.
inline unsigned SamePairBits(const uint32_t* runs, const uint32_t* above, int x) {
  using namespace simd;
  i32x4 same[4];
  for (int i = 0; i < 4; ++i) {
    const int at = x + 4 * i;
    same[i] = As<i32x4>((Load<u32x4>(runs + at) == Load<u32x4>(runs + at - 1)) &
                        (Load<u32x4>(above + at) == Load<u32x4>(above + at - 1)));
  }
  return MaskBits(same[0], same[1], same[2], same[3]);
}

// Numbers the runs of a row in `runs` (kNoRun for a barrier) and adds them to the forest with their sizes.
// A run, or a barrier, begins at every pixel that does not join its left neighbour and lasts to the next such
// pixel; those are found 16 at a time.
inline void NumberRuns(const uint8_t* flags, int width, RunForest& forest, uint32_t* runs) {
  const uint32_t first = forest.count();
  uint32_t* sizes = forest.sizes();
  uint32_t next = first, value = kNoRun;
  int from = 0;
  // A segment's numbers go out 16 at a time where the row has room; the excess is overwritten by the segments
  // after it.
  const auto fill = [&](int to) {
    const simd::u32x4 v = simd::Splat<simd::u32x4>(value);
    int i = from;
    for (; i < to && i + 16 <= width; i += 16)
      for (int k = 0; k < 16; k += 4) simd::Store(runs + i + k, v);
    for (; i < to; ++i) runs[i] = value;
  };
  const auto edge = [&](int x) {
    fill(x);
    if (value != kNoRun) sizes[value] = uint32_t(x - from);
    from = x;
    if (x < width) value = (flags[x] & kBarrierFlag) != 0 ? kNoRun : next++;
  };
  int x = 0;
  for (; x + 16 <= width; x += 16)
    for (unsigned bits = ~FlagBits(flags, x, kJoinsLeft) & 0xFFFFu; bits != 0; bits &= bits - 1)
      edge(x + __builtin_ctz(bits));
  for (; x < width; ++x)
    if ((flags[x] & kJoinsLeft) == 0) edge(x);
  edge(width);
  forest.AddRuns(next - first);
}

// Joins every run to the runs above that it touches. A pixel whose pair of runs is that of the pixel before,
// which joined upwards too, asks nothing new; the others are found 16 at a time.
inline void JoinUpwards(const uint8_t* flags, int width, RunForest& forest, const uint32_t* runs,
                        const uint32_t* above) {
  const auto join = [&](int x) { forest.Join(runs[x], above[x]); };
  const auto fresh = [&](int x) {
    return (flags[x] & kJoinsUp) != 0 &&
           (x == 0 || (flags[x - 1] & kJoinsUp) == 0 || runs[x] != runs[x - 1] || above[x] != above[x - 1]);
  };
  int x = 0;
  for (; x < std::min(width, 1); ++x)
    if (fresh(x)) join(x);
  for (; x + 16 <= width; x += 16) {
    const unsigned up = FlagBits(flags, x, kJoinsUp), upBefore = FlagBits(flags, x - 1, kJoinsUp);
    for (unsigned bits = up & ~(upBefore & SamePairBits(runs, above, x)); bits != 0; bits &= bits - 1)
      join(x + __builtin_ctz(bits));
  }
  for (; x < width; ++x)
    if (fresh(x)) join(x);
}

template <class T>
void JoinRegions(uint8_t* image, int step, RoiSize size, const SpeckleRule<T>& rule, RunForest& forest, uint32_t* runs,
                 uint32_t* above, uint8_t* flags) {
  for (int y = 0; y < size.height; ++y) {
    const SpeckleRow<T> row(image + std::ptrdiff_t(y) * step);
    const SpeckleRow<T> up(image + std::ptrdiff_t(y - 1) * step);
    RowFlags(row, y > 0 ? &up : nullptr, size.width, rule, flags);
    NumberRuns(flags, size.width, forest, runs);
    if (y > 0) JoinUpwards(flags, size.width, forest, runs, above);
    std::swap(runs, above);
  }
}

// Finds the runs again in the same order and overwrites the small ones. A run closes at every pixel that does
// not join its left neighbour, a barrier or the start of the next run; the pixels between change nothing.
template <class T>
void MarkSmall(uint8_t* image, int step, RoiSize size, const SpeckleRule<T>& rule, const RunForest& forest,
               uint8_t* flags) {
  uint32_t next = 0;
  const int width = size.width;
  for (int y = 0; y < size.height; ++y) {
    const SpeckleRow<T> row(image + std::ptrdiff_t(y) * step);
    RowFlags<T>(row, nullptr, width, rule, flags);
    int start = 0;
    uint32_t run = kNoRun;
    const auto edge = [&](int x) {
      if (run != kNoRun && forest.Small(run))
        for (int i = start; i < x; ++i) row.Set(i, rule.speckle);
      run = kNoRun;
      if (x < width && (flags[x] & kBarrierFlag) == 0) start = x, run = next++;
    };
    int x = 0;
    for (; x + 16 <= width; x += 16)
      for (unsigned bits = ~FlagBits(flags, x, kJoinsLeft) & 0xFFFFu; bits != 0; bits &= bits - 1)
        edge(x + __builtin_ctz(bits));
    for (; x < width; ++x)
      if ((flags[x] & kJoinsLeft) == 0) edge(x);
    edge(width);
  }
}

template <class T, class Diff>
Status MarkSpeckles(T* image, int step, RoiSize size, T speckle, int maxSpeckleSize, Diff maxDiff, int norm,
                    uint8_t* buffer) {
  if (Status error =
          FirstError(Pointers(image, buffer), Size(size), norm != NormL1 ? StatusNormNotSupported : StatusOk))
    return error;
  if (maxSpeckleSize < 1) return StatusOk;  // every region has a pixel
  const ByteCount pixels = ByteCount(uint64_t(size.width)) * ByteCount(uint64_t(size.height));
  Workspace space(AlignUp(buffer, 64));
  uint32_t* parent = space.Take<uint32_t>(pixels);
  uint32_t* count = space.Take<uint32_t>(pixels);
  uint32_t* runs = space.Take<uint32_t>(uint64_t(size.width));
  uint32_t* above = size.height > 1 ? space.Take<uint32_t>(uint64_t(size.width)) : nullptr;
  uint8_t* flags = space.Take<uint8_t>(uint64_t(size.width));
  RunForest forest(parent, count);
  const SpeckleRule<T> rule{speckle, maxDiff};
  auto* bytes = reinterpret_cast<uint8_t*>(image);
  JoinRegions(bytes, step, size, rule, forest, runs, above, flags);
  forest.MarkSmallSets(maxSpeckleSize);
  MarkSmall(bytes, step, size, rule, forest, flags);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiMarkSpecklesGetBufferSize(RoiSize roiSize, int dataType, int channels, int* pBufferSize) {
  using namespace ruk;
  if (Status error = FirstError(Pointers(pBufferSize), Size(roiSize))) return error;
  if (dataType != ElementType8u && dataType != ElementType16u && dataType != ElementType16s &&
      dataType != ElementType32f)
    return StatusBadElementType;
  if (channels != 1) return StatusBadChannelCount;
  return ReportSize(ByteCount(13) * ByteCount(uint64_t(roiSize.width)) * ByteCount(uint64_t(roiSize.height)) + 64,
                    pBufferSize);
}

#define DEFINE_MARK_SPECKLES(name, T)                                                                                 \
  Status RUK_CALL name(T* pSrcDst, int srcDstStep, RoiSize roiSize, T speckleVal, int maxSpeckleSize, T maxPixDiff,   \
                       int norm, uint8_t* pBuffer) {                                                                  \
    return ruk::MarkSpeckles<T>(pSrcDst, srcDstStep, roiSize, speckleVal, maxSpeckleSize, maxPixDiff, norm, pBuffer); \
  }

DEFINE_MARK_SPECKLES(rukiMarkSpeckles_8u_C1IR, uint8_t)
DEFINE_MARK_SPECKLES(rukiMarkSpeckles_16u_C1IR, uint16_t)
DEFINE_MARK_SPECKLES(rukiMarkSpeckles_16s_C1IR, int16_t)
DEFINE_MARK_SPECKLES(rukiMarkSpeckles_32f_C1IR, float)
