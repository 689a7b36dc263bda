// Haar classifier stages: their size, their layout by the plain and tilted Init, turning chosen classifiers
// by 45 degrees, and the window the rectangles span.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/workspace.h"
#include "detect/haar_state.h"
#include "rukcv/detect.h"

namespace ruk {
namespace {

using haar::ClassifierRecord;
using haar::RectRecord;
using haar::StateView;

// The first count below 1, or the number of rectangles in all.
Status RectTotal(const int* counts, int length, int64_t* total) {
  int64_t sum = 0;
  for (int i = 0; i < length; ++i) {
    if (counts[i] < 1) return StatusBadSize;
    sum += counts[i];
  }
  *total = sum;
  return StatusOk;
}

// Corner arithmetic wraps: no caller can have a table that large, and the corners are not read here.
inline int32_t Plus(int32_t a, int64_t b) { return int32_t(uint32_t(a) + uint32_t(uint64_t(b))); }

// An upright rectangle keeps its corners; a tilted one has its top corner at (x, y), side w down and right
// and side h down and left.
RectRecord UprightRecord(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t weight) {
  return {{{Plus(x, w), Plus(y, h)}, {x, Plus(y, h)}, {Plus(x, w), y}, {x, y}}, weight};
}
RectRecord TiltedRecord(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t weight) {
  return {{{Plus(x, int64_t(w) - h), Plus(y, int64_t(w) + h)},
           {Plus(x, -int64_t(h)), Plus(y, h)},
           {Plus(x, w), Plus(y, w)},
           {x, y}},
          weight};
}

template <class Value>
uint32_t Bits(Value v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

template <class Value>
struct StageInput {
  const Rect* features;
  const Value* weights;
  const Value* thresholds;
  const Value* val1;
  const Value* val2;
  const int* counts;
  int length;
};

// Writes one classifier and its rectangles at the next free places.
template <class Value>
void WriteClassifier(StateView<void> state, const StageInput<Value>& in, int i, int64_t firstCallerRect, bool tilted,
                     int64_t& nextRecord, int64_t& nextRect) {
  const ClassifierRecord record = {in.counts[i],           int32_t(nextRect),
                                   Bits(in.thresholds[i]), Bits(in.val1[i]),
                                   Bits(in.val2[i]),       int32_t(uint32_t(i) << 8) | (tilted ? haar::kTiltedTag : 0)};
  state.setClassifier(nextRecord++, record);
  for (int k = 0; k < in.counts[i]; ++k) {
    const Rect r = in.features[firstCallerRect + k];
    const uint32_t weight = Bits(in.weights[firstCallerRect + k]);
    state.setRect(nextRect++, tilted ? TiltedRecord(r.x, r.y, r.width, r.height, weight)
                                     : UprightRecord(r.x, r.y, r.width, r.height, weight));
  }
}

template <class Value>
Status HaarClassifierInit(void* block, const StageInput<Value>& in, bool tilted) {
  int64_t rectTotal = 0;
  auto pointers = [&] { return Pointers(block, in.features, in.weights, in.thresholds, in.val1, in.val2, in.counts); };
  auto counts = [&] { return RectTotal(in.counts, in.length, &rectTotal); };
  auto rects = [&] {
    for (int64_t k = 0; k < rectTotal; ++k) {
      const Rect r = in.features[k];
      if (r.x < 0 || r.y < 0 || r.width < 1 || r.height < 1) return StatusBadArgument;
      if (tilted && int64_t(r.height) > int64_t(r.x) + 1) return StatusBadArgument;
    }
    return StatusOk;
  };
  auto size = [&] {
    return haar::StateSize(std::is_same_v<Value, float>, uint64_t(in.length), uint64_t(rectTotal)).FitsInt()
               ? StatusOk
               : StatusSizeOverflow;
  };
  if (Status error = FirstError(pointers, Positive(in.length), counts, rects, size)) return error;

  const StateView<void> state(block);
  std::memset(block, 0, haar::kHeaderBytes);
  state.setHeader(haar::kClassifierCount, in.length);
  state.setHeader(haar::kRectCount, int32_t(rectTotal));
  state.setHeader(haar::kRecords, haar::kHeaderBytes);
  state.setHeader(haar::kTiltedFlag, tilted ? 1 : 0);
  int64_t nextRecord = 0, nextRect = 0;
  // The plain stage holds its 2-rectangle classifiers first, then the 3-rectangle ones, then the rest.
  const int passes = tilted ? 1 : 3;
  int32_t taken[3] = {0, 0, 0};
  for (int pass = 0; pass < passes; ++pass) {
    int64_t callerRect = 0;
    for (int i = 0; i < in.length; ++i) {
      const int n = in.counts[i];
      const bool belongs = tilted || (pass == 0 ? n == 2 : pass == 1 ? n == 3 : n != 2 && n != 3);
      if (belongs) {
        WriteClassifier(state, in, i, callerRect, tilted, nextRecord, nextRect);
        ++taken[pass];
      }
      callerRect += n;
    }
  }
  if (!tilted) {
    state.setHeader(haar::kTwoRectCount, taken[0]);
    state.setHeader(haar::kTwoThreeRectCount, taken[0] + taken[1]);
  }
  const uintptr_t end = AddressValue(block) + haar::kHeaderBytes + uintptr_t(haar::kClassifierBytes) * in.length +
                        uintptr_t(haar::kRectBytes) * uintptr_t(rectTotal);
  const uintptr_t workArea = (end + 63) & ~uintptr_t(63);
  state.setHeader(haar::kWorkArea, int32_t(workArea - AddressValue(block)));
  return StatusOk;
}

// flag not 0: top corner at the rectangle's top-left; flag 0: bottom corner at its bottom-left, sides exchanged.
RectRecord Turned(const RectRecord& r, int flag) {
  const int32_t x = r.corner[3][0], y = r.corner[3][1];
  const int64_t w = int64_t(r.corner[0][0]) - x, h = int64_t(r.corner[0][1]) - y;
  if (flag != 0)
    return {{{Plus(x, w - h), Plus(y, w + h)}, {Plus(x, -h), Plus(y, h)}, {Plus(x, w), Plus(y, w)}, {x, y}}, r.weight};
  return {{{x, Plus(y, h)}, {Plus(x, -h), y}, {Plus(x, w), Plus(y, h - w)}, {Plus(x, w - h), Plus(y, -w)}}, r.weight};
}

Status TiltHaarFeatures(const uint8_t* mask, int flag, void* block) {
  if (Status error = Pointers(mask, block)) return error;
  const StateView<void> state(block);
  const int32_t tiltedFlag = state.header(haar::kTiltedFlag);
  if (tiltedFlag & 1) return StatusBadArgument;
  const int32_t count = state.header(haar::kClassifierCount);
  if (count < 1) return StatusOk;
  // Init gives every caller index one record, so one pass in state order finds each index's first record.
  bool any = false;
  for (int32_t i = 0; i < count; ++i) any = any || mask[i] != 0;
  for (int32_t i = 0; i < count; ++i) {
    ClassifierRecord record = state.classifier(i);
    const int32_t index = record.tag >> 8;
    if (index < 0 || index >= count || mask[index] == 0) continue;
    record.tag = haar::kTiltedTag;
    state.setClassifier(i, record);
    for (int32_t k = 0; k < record.rectCount; ++k)
      state.setRect(record.firstRect + k, Turned(state.rect(record.firstRect + k), flag));
  }
  if (any) state.setHeader(haar::kTiltedFlag, tiltedFlag | 1);
  return StatusOk;
}

Status GetHaarClassifierSize(const void* block, RoiSize* size) {
  if (Status error = Pointers(block, size)) return error;
  const StateView<const void> state(block);
  RoiSize window = {0, 0};
  if (state.header(haar::kClassifierCount) >= 1) {
    const int32_t rects = state.header(haar::kRectCount);
    for (int32_t k = 0; k < rects; ++k) {
      const RectRecord r = state.rect(k);
      window.width = std::max(window.width, r.corner[2][0]);
      window.height = std::max(window.height, r.corner[0][1]);
    }
  }
  *size = window;
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiHaarClassifierGetSize(int type, RoiSize roiSize, const int* pNum, int length, int* pSize) {
  int64_t rects = 0;
  auto type_ = [&] { return type == ElementType32s || type == ElementType32f ? StatusOk : StatusBadElementType; };
  if (Status error = ruk::FirstError(
          ruk::Pointers(pNum, pSize), ruk::Positive(length), ruk::Size(roiSize),
          [&] { return ruk::RectTotal(pNum, length, &rects); }, type_))
    return error;
  return ruk::ReportSize(ruk::haar::StateSize(type == ElementType32f, uint64_t(length), uint64_t(rects)), pSize);
}

#define DEFINE_HAAR_INIT(name, Value, tilted)                                                                          \
  Status RUK_CALL name(HaarClassifierState* pState, const Rect* pFeature, const Value* pWeight,                        \
                       const Value* pThreshold, const Value* pVal1, const Value* pVal2, const int* pNum, int length) { \
    return ruk::HaarClassifierInit<Value>(pState, {pFeature, pWeight, pThreshold, pVal1, pVal2, pNum, length},         \
                                          tilted);                                                                     \
  }

DEFINE_HAAR_INIT(rukiHaarClassifierInit_32f, float, false)
DEFINE_HAAR_INIT(rukiHaarClassifierInit_32s, int32_t, false)
DEFINE_HAAR_INIT(rukiTiltedHaarClassifierInit_32f, float, true)
DEFINE_HAAR_INIT(rukiTiltedHaarClassifierInit_32s, int32_t, true)

Status RUK_CALL rukiTiltHaarFeatures_32f(const uint8_t* pMask, int flag, HaarClassifierState* pState) {
  return ruk::TiltHaarFeatures(pMask, flag, pState);
}
Status RUK_CALL rukiTiltHaarFeatures_32s(const uint8_t* pMask, int flag, HaarClassifierState* pState) {
  return ruk::TiltHaarFeatures(pMask, flag, pState);
}
Status RUK_CALL rukiGetHaarClassifierSize_32f(const HaarClassifierState* pState, RoiSize* pSize) {
  return ruk::GetHaarClassifierSize(pState, pSize);
}
Status RUK_CALL rukiGetHaarClassifierSize_32s(const HaarClassifierState* pState, RoiSize* pSize) {
  return ruk::GetHaarClassifierSize(pState, pSize);
}
