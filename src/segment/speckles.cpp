// Speckle marking: 4-connected regions in which neighbouring members differ by at most a maximum difference,
// and that hold at most a maximum number of pixels, are overwritten with the speckle value. Pixels that hold
// the speckle value belong to no region.
//
// The joining relation is symmetric, so each region is a connected component: one pass joins the horizontal
// runs of joined pixels into a forest that counts pixels, the second finds the runs again and marks the small.
// Rows are addressed by their byte step, whatever it is, and a negative step is served.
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

// The lane masks packed to one byte each, `lanes` of them stored at `out`.
template <class V>
void StoreFlags(V barrier, V left, V up, uint8_t* out) {
  using namespace simd;
  u8x16 bytes;
  if constexpr (sizeof(V{}[0]) == 1)
    bytes = As<u8x16>(barrier & 1) | As<u8x16>(left & 2) | As<u8x16>(up & 4);
  else
    bytes = u8x16(_mm_packs_epi16(I(As<i16x8>((barrier & 1) | (left & 2) | (up & 4))), _mm_setzero_si128()));
  std::memcpy(out, &bytes, 16 / sizeof(V{}[0]));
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
  int x = 0;
  if constexpr (!std::is_floating_point_v<T>) {
    using V = VectorOf<T>;
    constexpr int kLanes = simd::kLanes<V>;
    const SpeckleLanes<T, V> lanes{simd::Splat<V>(rule.speckle), std::make_unsigned_t<T>(std::max(rule.maxDiff, 0)),
                                   rule.maxDiff >= 0};
    if (width > kLanes) {
      flags[0] = scalar(0);
      for (x = 1; x + kLanes <= width; x += kLanes) {
        const V p = row.template Vector<V>(x), left = row.template Vector<V>(x - 1);
        const V barrier = lanes.Barrier(p), open = ~barrier;
        const V joinsLeft = open & ~lanes.Barrier(left) & lanes.Near(p, left);
        V joinsUp{};
        if (up != nullptr) {
          const V above = up->template Vector<V>(x);
          joinsUp = open & ~lanes.Barrier(above) & lanes.Near(p, above);
        }
        StoreFlags(barrier, joinsLeft, joinsUp, flags + x);
      }
    }
  }
  for (; x < width; ++x) flags[x] = scalar(x);
}

template <class T>
void JoinRegions(uint8_t* image, int step, RoiSize size, const SpeckleRule<T>& rule, RunForest& forest, uint32_t* runs,
                 uint32_t* above, uint8_t* flags) {
  for (int y = 0; y < size.height; ++y) {
    const SpeckleRow<T> row(image + std::ptrdiff_t(y) * step);
    const SpeckleRow<T> up(image + std::ptrdiff_t(y - 1) * step);
    RowFlags(row, y > 0 ? &up : nullptr, size.width, rule, flags);
    // Run numbers as a running count of run starts, without a branch on where runs start; then the counts.
    const uint32_t first = forest.count();
    uint32_t run = first - 1;
    for (int x = 0; x < size.width; ++x) {
      const uint8_t f = flags[x];
      run += (f & (kBarrierFlag | kJoinsLeft)) == 0 ? 1 : 0;
      runs[x] = (f & kBarrierFlag) != 0 ? kNoRun : run;
    }
    forest.AddRuns(run + 1 - first);
    for (int x = 0; x < size.width; ++x)
      if (runs[x] != kNoRun) forest.Grow(runs[x]);
    if (y > 0) {
      uint32_t lastHere = kNoRun, lastAbove = kNoRun;
      for (int x = 0; x < size.width; ++x) {
        if ((flags[x] & kJoinsUp) == 0) continue;
        if (runs[x] == lastHere && above[x] == lastAbove) continue;  // the same two runs again
        forest.Join(runs[x], above[x]);
        lastHere = runs[x], lastAbove = above[x];
      }
    }
    std::swap(runs, above);
  }
}

template <class T>
void MarkSmall(uint8_t* image, int step, RoiSize size, const SpeckleRule<T>& rule, const RunForest& forest,
               uint8_t* flags) {
  uint32_t next = 0;
  for (int y = 0; y < size.height; ++y) {
    const SpeckleRow<T> row(image + std::ptrdiff_t(y) * step);
    RowFlags<T>(row, nullptr, size.width, rule, flags);
    int start = 0;
    uint32_t run = kNoRun;
    const auto close = [&](int end) {
      if (run != kNoRun && forest.Small(run))
        for (int x = start; x < end; ++x) row.Set(x, rule.speckle);
      run = kNoRun;
    };
    for (int x = 0; x < size.width; ++x) {
      const uint8_t f = flags[x];
      if ((f & kBarrierFlag) != 0) {
        close(x);
      } else if ((f & kJoinsLeft) == 0) {
        close(x);
        start = x;
        run = next++;
      }
    }
    close(size.width);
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
