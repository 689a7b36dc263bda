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

// Numbers the runs of one row, from `forest`'s next number on: run[x] for every pixel, kNoRun for barriers.
template <class T, class NewRun, class SamePixel>
void RowRuns(SpeckleRow<T> row, int width, const SpeckleRule<T>& rule, NewRun&& newRun, SamePixel&& samePixel) {
  bool open = false;
  T left{};
  for (int x = 0; x < width; ++x) {
    const T p = row[x];
    if (rule.Barrier(p)) {
      open = false;
      continue;
    }
    if (open && rule.Near(p, left))
      samePixel(x);
    else
      newRun(x);
    open = true;
    left = p;
  }
}

template <class T>
void JoinRegions(uint8_t* image, int step, RoiSize size, const SpeckleRule<T>& rule, RunForest& forest, uint32_t* runs,
                 uint32_t* above) {
  for (int y = 0; y < size.height; ++y) {
    const SpeckleRow<T> row(image + std::ptrdiff_t(y) * step);
    uint32_t run = kNoRun;
    std::fill_n(runs, size.width, kNoRun);
    RowRuns<T>(
        row, size.width, rule, [&](int x) { runs[x] = run = forest.Add(1); },
        [&](int x) {
          runs[x] = run;
          forest.Grow(run);
        });
    if (y > 0) {
      const SpeckleRow<T> up(image + std::ptrdiff_t(y - 1) * step);
      uint32_t lastHere = kNoRun, lastAbove = kNoRun;
      for (int x = 0; x < size.width; ++x) {
        if (runs[x] == kNoRun || above[x] == kNoRun) continue;
        if (runs[x] == lastHere && above[x] == lastAbove) continue;  // the same two runs again
        if (!rule.Near(row[x], up[x])) continue;
        forest.Join(runs[x], above[x]);
        lastHere = runs[x], lastAbove = above[x];
      }
    }
    std::swap(runs, above);
  }
}

template <class T>
void MarkSmall(uint8_t* image, int step, RoiSize size, const SpeckleRule<T>& rule, RunForest& forest,
               int maxSpeckleSize) {
  uint32_t next = 0;
  for (int y = 0; y < size.height; ++y) {
    const SpeckleRow<T> row(image + std::ptrdiff_t(y) * step);
    int start = 0;
    uint32_t run = kNoRun;
    const auto close = [&](int end) {
      if (run != kNoRun && int64_t(forest.Size(run)) <= maxSpeckleSize)
        for (int x = start; x < end; ++x) row.Set(x, rule.speckle);
    };
    int x = 0;
    RowRuns<T>(
        row, size.width, rule,
        [&](int at) {
          close(x);
          start = at;
          run = next++;
          x = at + 1;
        },
        [&](int at) { x = at + 1; });
    close(x);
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
  RunForest forest(parent, count);
  const SpeckleRule<T> rule{speckle, maxDiff};
  auto* bytes = reinterpret_cast<uint8_t*>(image);
  JoinRegions(bytes, step, size, rule, forest, runs, above);
  MarkSmall(bytes, step, size, rule, forest, maxSpeckleSize);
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
