// Running one Haar stage over a region; every pixel's stage sum grows in the state's order. A short stage (an
// integer one while its sums stay exact in double) is made ready once and runs whole on each group of four or
// eight neighbouring pixels, their corners read as vectors.
// Any other stage cuts the region into strips of a row and takes its classifiers one after another, each over
// every masked pixel of the strip.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/simd.h"
#include "detect/haar_state.h"
#include "rukcv/detect.h"

namespace ruk {
namespace {

using namespace simd;
using haar::ClassifierRecord;
using haar::RectRecord;

constexpr int kStrip = 256;
// Classifiers with more rectangles sum them through a buffer, one rectangle at a time.
constexpr int kInlineRects = 3;

// The three members: 32-bit float tables with a float state; 32-bit integer tables with a float state, both
// in double; integer tables with an integer state, in 64-bit integers.
template <class TableT, class NormT, class ValueT>
struct Kind {
  using Table = TableT;
  using Norm = NormT;
  using Value = ValueT;
  static constexpr bool kInteger = std::is_same_v<ValueT, int32_t>;
  using Sum = std::conditional_t<kInteger, int64_t, double>;    // a classifier's weighted sum
  using Stage = std::conditional_t<kInteger, int32_t, double>;  // the stage sum
  using Weight = std::conditional_t<kInteger, int64_t, double>;
};
using Kind32f = Kind<float, float, float>;
using Kind32s32f = Kind<int32_t, float, float>;
using Kind32s = Kind<int32_t, int32_t, int32_t>;

template <class T>
T FromBits(uint32_t bits) {
  T value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

template <class T>
T LoadAt(const unsigned char* base, std::ptrdiff_t offset) {
  T value;
  std::memcpy(&value, base + offset, sizeof value);
  return value;
}

// One classifier made ready for a strip: its rectangles' corner offsets in bytes from a pixel's element of the
// table it reads, and its constants.
template <class K>
struct Classifier {
  const unsigned char* table;  // the strip's first pixel in the table this classifier reads
  int rectCount;
  std::ptrdiff_t corners[kInlineRects][4];
  typename K::Weight weights[kInlineRects];
  typename K::Value threshold, val1, val2;
};

// D = I(c0) - I(c1) - I(c2) + I(c3) for one pixel: in double from float elements, or with wrapping 32-bit
// integers as (I(c0) - I(c1)) - (I(c2) - I(c3)).
template <class K>
auto RectDiff(const unsigned char* p, const std::ptrdiff_t (&c)[4]) {
  if constexpr (std::is_same_v<typename K::Table, float>) {
    return ((double(LoadAt<float>(p, c[0])) - double(LoadAt<float>(p, c[1]))) - double(LoadAt<float>(p, c[2]))) +
           double(LoadAt<float>(p, c[3]));
  } else {
    const uint32_t d = (uint32_t(LoadAt<int32_t>(p, c[0])) - uint32_t(LoadAt<int32_t>(p, c[1]))) -
                       (uint32_t(LoadAt<int32_t>(p, c[2])) - uint32_t(LoadAt<int32_t>(p, c[3])));
    return int32_t(d);
  }
}

// The same for four neighbouring pixels, as two pairs of doubles.
template <class K>
void RectDiff4(const unsigned char* p, const std::ptrdiff_t (&c)[4], f64x2& low, f64x2& high) {
  if constexpr (std::is_same_v<typename K::Table, float>) {
    const f32x4 a = Load<f32x4>(p + c[0]), b = Load<f32x4>(p + c[1]), d = Load<f32x4>(p + c[2]),
                e = Load<f32x4>(p + c[3]);
    low = ((ToDoubleLow(a) - ToDoubleLow(b)) - ToDoubleLow(d)) + ToDoubleLow(e);
    high = ((ToDoubleHigh(a) - ToDoubleHigh(b)) - ToDoubleHigh(d)) + ToDoubleHigh(e);
  } else {
    const u32x4 diff =
        (Load<u32x4>(p + c[0]) - Load<u32x4>(p + c[1])) - (Load<u32x4>(p + c[2]) - Load<u32x4>(p + c[3]));
    low = ToDoubleLow(As<i32x4>(diff));
    high = ToDoubleHigh(As<i32x4>(diff));
  }
}

// The per-pixel threshold of a classifier: threshold times norm, in double or as a 64-bit product.
template <class K>
auto ThresholdTimesNorm(typename K::Value threshold, typename K::Norm norm) {
  if constexpr (K::kInteger)
    return int64_t(threshold) * int64_t(norm);
  else
    return double(threshold) * double(norm);
}

// The classifier's answer for one weighted sum; the integer sum is shifted left by -scaleFactor first.
template <class K>
bool Below(typename K::Sum sum, decltype(ThresholdTimesNorm<K>({}, {})) limit, int shift) {
  if constexpr (K::kInteger)
    return int64_t(uint64_t(sum) << shift) < limit;
  else
    return sum < limit;
}

template <class K>
typename K::Stage AddValue(typename K::Stage s, typename K::Value v) {
  if constexpr (K::kInteger)
    return int32_t(uint32_t(s) + uint32_t(v));
  else
    return s + double(v);
}

// Everything one strip needs: its pixels' norms, mask bytes and stage sums.
template <class K>
struct Strip {
  int count;
  const uint8_t* mask;
  typename K::Norm norm[kStrip];
  typename K::Stage stage[kStrip];
  typename K::Sum sums[kStrip];  // the buffered weighted sums of classifiers with many rectangles
};

// One classifier with up to kInlineRects rectangles at pixel x of the strip.
template <class K, int kRects>
typename K::Stage ClassifierValue(const Classifier<K>& c, const Strip<K>& strip, int x, int shift) {
  typename K::Sum sum = 0;
  const unsigned char* p = c.table + std::ptrdiff_t(x) * 4;
  for (int k = 0; k < kRects; ++k) {
    if constexpr (K::kInteger)
      sum = int64_t(uint64_t(sum) + uint64_t(int64_t(RectDiff<K>(p, c.corners[k])) * c.weights[k]));
    else
      sum += double(RectDiff<K>(p, c.corners[k])) * c.weights[k];
  }
  return AddValue<K>(strip.stage[x],
                     Below<K>(sum, ThresholdTimesNorm<K>(c.threshold, strip.norm[x]), shift) ? c.val1 : c.val2);
}

inline int MaskedInFour(const uint8_t* mask) {
  return (mask[0] != 0) + (mask[1] != 0) + (mask[2] != 0) + (mask[3] != 0);
}

// Four pixels at once, in double: the lanes do what ClassifierValue does.
template <class K, int kRects>
void ClassifierValue4(const Classifier<K>& c, Strip<K>& strip, int x) {
  f64x2 low{}, high{};
  const unsigned char* p = c.table + std::ptrdiff_t(x) * 4;
  for (int k = 0; k < kRects; ++k) {
    f64x2 dLow, dHigh;
    RectDiff4<K>(p, c.corners[k], dLow, dHigh);
    low += dLow * c.weights[k];
    high += dHigh * c.weights[k];
  }
  const f32x4 norm = Load<f32x4>(strip.norm + x);
  const f64x2 threshold = Splat<f64x2>(double(c.threshold));
  const f64x2 v1 = Splat<f64x2>(double(c.val1)), v2 = Splat<f64x2>(double(c.val2));
  const f64x2 limitLow = threshold * ToDoubleLow(norm), limitHigh = threshold * ToDoubleHigh(norm);
  Store(strip.stage + x, Load<f64x2>(strip.stage + x) + (low < limitLow ? v1 : v2));
  Store(strip.stage + x + 2, Load<f64x2>(strip.stage + x + 2) + (high < limitHigh ? v1 : v2));
}

template <class K, int kRects>
void RunClassifier(const Classifier<K>& c, Strip<K>& strip, int shift) {
  int x = 0;
  if constexpr (!K::kInteger) {
    for (; x + 4 <= strip.count; x += 4) {
      const int masked = MaskedInFour(strip.mask + x);
      if (masked > 1) {
        ClassifierValue4<K, kRects>(c, strip, x);
      } else if (masked == 1) {
        for (int i = x; i < x + 4; ++i)
          if (strip.mask[i] != 0) strip.stage[i] = ClassifierValue<K, kRects>(c, strip, i, shift);
      }
    }
  }
  for (; x < strip.count; ++x)
    if (strip.mask[x] != 0) strip.stage[x] = ClassifierValue<K, kRects>(c, strip, x, shift);
}

// A classifier with many rectangles: their weighted sums build up in the strip's buffer, rectangle by rectangle
// in record order, then each pixel takes its value.
template <class K, class State>
void RunLongClassifier(const Classifier<K>& c, const State& state, const ClassifierRecord& record, int step,
                       Strip<K>& strip, int shift) {
  for (int x = 0; x < strip.count; ++x) strip.sums[x] = 0;
  for (int k = 0; k < record.rectCount; ++k) {
    const RectRecord r = state.rect(int64_t(record.firstRect) + k);
    std::ptrdiff_t corners[4];
    for (int q = 0; q < 4; ++q) corners[q] = std::ptrdiff_t(r.corner[q][1]) * step + std::ptrdiff_t(r.corner[q][0]) * 4;
    const typename K::Weight weight = FromBits<typename K::Value>(r.weight);
    for (int x = 0; x < strip.count; ++x) {
      if (strip.mask[x] == 0) continue;
      const auto d = RectDiff<K>(c.table + std::ptrdiff_t(x) * 4, corners);
      if constexpr (K::kInteger)
        strip.sums[x] = int64_t(uint64_t(strip.sums[x]) + uint64_t(int64_t(d) * weight));
      else
        strip.sums[x] += double(d) * weight;
    }
  }
  for (int x = 0; x < strip.count; ++x)
    if (strip.mask[x] != 0)
      strip.stage[x] = AddValue<K>(
          strip.stage[x],
          Below<K>(strip.sums[x], ThresholdTimesNorm<K>(c.threshold, strip.norm[x]), shift) ? c.val1 : c.val2);
}

// Where the classifiers read: the integral image, and for the mixed members the tilted one, each given at the
// element of region pixel (0, 0) (the tilted table one row down and one column right of it).
struct Tables {
  const unsigned char* upright;
  int uprightStep;
  const unsigned char* tilted;  // null for the upright members
  int tiltedStep;
};

template <class K, class State>
void RunStrip(const State& state, const Tables& tables, int row, int firstColumn, Strip<K>& strip, int shift) {
  const int32_t count = state.header(haar::kClassifierCount);
  for (int32_t i = 0; i < count; ++i) {
    const ClassifierRecord record = state.classifier(i);
    const bool tilted = tables.tilted != nullptr && (record.tag & haar::kTiltedTag) != 0;
    const unsigned char* table = tilted ? tables.tilted : tables.upright;
    const int step = tilted ? tables.tiltedStep : tables.uprightStep;
    Classifier<K> c;
    c.table = table + std::ptrdiff_t(row) * step + std::ptrdiff_t(firstColumn) * 4;
    c.rectCount = record.rectCount;
    c.threshold = FromBits<typename K::Value>(record.threshold);
    c.val1 = FromBits<typename K::Value>(record.val1);
    c.val2 = FromBits<typename K::Value>(record.val2);
    if (record.rectCount > kInlineRects || record.rectCount < 1) {
      RunLongClassifier(c, state, record, step, strip, shift);
      continue;
    }
    for (int k = 0; k < record.rectCount; ++k) {
      const RectRecord r = state.rect(int64_t(record.firstRect) + k);
      for (int q = 0; q < 4; ++q)
        c.corners[k][q] = std::ptrdiff_t(r.corner[q][1]) * step + std::ptrdiff_t(r.corner[q][0]) * 4;
      c.weights[k] = FromBits<typename K::Value>(r.weight);
    }
    switch (record.rectCount) {
      case 1:
        RunClassifier<K, 1>(c, strip, shift);
        break;
      case 2:
        RunClassifier<K, 2>(c, strip, shift);
        break;
      default:
        RunClassifier<K, 3>(c, strip, shift);
        break;
    }
  }
}

// A stage of at most kShortStage classifiers with at most kInlineRects rectangles each, made ready once per
// call: every group of four pixels then runs the whole stage with its sums in registers.
constexpr int kShortStage = 64;

template <class K>
struct ReadyClassifier {
  bool tilted;
  int rectCount;
  std::ptrdiff_t corners[kInlineRects][4];
  double weights[kInlineRects];
  double threshold, val1, val2;
  // The same constants in both lanes, for four pixels at once.
  f64x2 weightPairs[kInlineRects];
  f64x2 thresholdPair;
  u64x2 val2Bits, flipBits;  // val2, and val1 ^ val2
};

template <class K>
struct ShortStage {
  int count;
  ReadyClassifier<K> classifiers[kShortStage];
  // Runs of consecutive classifiers with one rectangle count, in state order.
  int runCount;
  struct Run {
    int end, rects;
  } runs[kShortStage];
};

// An integer stage runs in double lanes while every value it forms is exact there: each weight times 2^shift
// at most 2^20, so that a sum of three products with 32-bit differences, shifted, stays below 2^53; and the
// largest stage sum the values allow below 2^31, so that the wrapping stage sum never wraps. threshold * norm
// may round in double, but only beyond 2^53, where no sum reaches, so every comparison keeps its answer.
constexpr int64_t kExactWeight = int64_t(1) << 20;

inline int64_t Magnitude(int32_t v) { return v < 0 ? -int64_t(v) : int64_t(v); }

// Lays the stage out for the pixel loop, the integer weights scaled by 2^shift; false when it does not fit.
template <class K, class State>
bool Prepare(const State& state, const Tables& tables, int shift, ShortStage<K>& stage) {
  using Value = typename K::Value;
  const int32_t count = state.header(haar::kClassifierCount);
  if (count > kShortStage) return false;
  if (K::kInteger && shift > 20) return false;
  int64_t valueBound = 0;
  stage.count = count < 0 ? 0 : count;
  for (int32_t i = 0; i < stage.count; ++i) {
    const ClassifierRecord record = state.classifier(i);
    if (record.rectCount < 1 || record.rectCount > kInlineRects) return false;
    ReadyClassifier<K>& c = stage.classifiers[i];
    c.tilted = tables.tilted != nullptr && (record.tag & haar::kTiltedTag) != 0;
    const int step = c.tilted ? tables.tiltedStep : tables.uprightStep;
    c.rectCount = record.rectCount;
    c.threshold = double(FromBits<Value>(record.threshold));
    c.val1 = double(FromBits<Value>(record.val1));
    c.val2 = double(FromBits<Value>(record.val2));
    if constexpr (K::kInteger) {
      const int64_t v1 = Magnitude(FromBits<Value>(record.val1)), v2 = Magnitude(FromBits<Value>(record.val2));
      valueBound += v1 > v2 ? v1 : v2;
      if (valueBound > INT32_MAX) return false;
    }
    for (int k = 0; k < record.rectCount; ++k) {
      const RectRecord r = state.rect(int64_t(record.firstRect) + k);
      for (int q = 0; q < 4; ++q)
        c.corners[k][q] = std::ptrdiff_t(r.corner[q][1]) * step + std::ptrdiff_t(r.corner[q][0]) * 4;
      if constexpr (K::kInteger) {
        const int32_t weight = FromBits<Value>(r.weight);
        if ((Magnitude(weight) << shift) > kExactWeight) return false;
        c.weights[k] = double(int64_t(weight) << shift);
      } else {
        c.weights[k] = FromBits<float>(r.weight);
      }
      c.weightPairs[k] = Splat<f64x2>(c.weights[k]);
    }
    c.thresholdPair = Splat<f64x2>(c.threshold);
    c.val2Bits = As<u64x2>(Splat<f64x2>(c.val2));
    c.flipBits = As<u64x2>(Splat<f64x2>(c.val1)) ^ c.val2Bits;
  }
  stage.runCount = 0;
  for (int i = 0; i < stage.count; ++i) {
    const int rects = stage.classifiers[i].rectCount;
    if (stage.runCount > 0 && stage.runs[stage.runCount - 1].rects == rects)
      stage.runs[stage.runCount - 1].end = i + 1;
    else
      stage.runs[stage.runCount++] = {i + 1, rects};
  }
  return true;
}

// One run of classifiers with kRects rectangles each over kGroups groups of four pixels, adding their values to
// the groups' stage sums; a classifier's constants are read once for all the groups.
template <class K, int kRects, bool kMixed, int kGroups>
void RunGroups(const ReadyClassifier<K>* c, const ReadyClassifier<K>* end, const unsigned char* upright,
               const unsigned char* tilted, const f64x2 (&norms)[kGroups][2], f64x2 (&sums)[kGroups][2]) {
  for (; c != end; ++c) {
    const unsigned char* p = kMixed && c->tilted ? tilted : upright;
    for (int g = 0; g < kGroups; ++g) {
      f64x2 sumLow{}, sumHigh{};
      for (int k = 0; k < kRects; ++k) {
        f64x2 dLow, dHigh;
        RectDiff4<K>(p + 16 * g, c->corners[k], dLow, dHigh);
        sumLow += dLow * c->weightPairs[k];
        sumHigh += dHigh * c->weightPairs[k];
      }
      // val1 where the sum is below threshold times norm, else val2: val2's bits with those of val1 ^ val2 laid in.
      sums[g][0] += As<f64x2>(c->val2Bits ^ (As<u64x2>(sumLow < c->thresholdPair * norms[g][0]) & c->flipBits));
      sums[g][1] += As<f64x2>(c->val2Bits ^ (As<u64x2>(sumHigh < c->thresholdPair * norms[g][1]) & c->flipBits));
    }
  }
}

// The stage sums of kGroups groups of four neighbouring pixels.
template <class K, bool kMixed, int kGroups>
void StageSums(const ShortStage<K>& stage, const unsigned char* upright, const unsigned char* tilted,
               const typename K::Norm* norm, f64x2 (&sums)[kGroups][2]) {
  using NormLanes = std::conditional_t<K::kInteger, i32x4, f32x4>;
  f64x2 norms[kGroups][2];
  for (int g = 0; g < kGroups; ++g) {
    const NormLanes n = Load<NormLanes>(norm + 4 * g);
    norms[g][0] = ToDoubleLow(n);
    norms[g][1] = ToDoubleHigh(n);
    sums[g][0] = f64x2{};
    sums[g][1] = f64x2{};
  }
  int first = 0;
  for (int r = 0; r < stage.runCount; ++r) {
    const ReadyClassifier<K>* begin = stage.classifiers + first;
    const ReadyClassifier<K>* end = stage.classifiers + stage.runs[r].end;
    switch (stage.runs[r].rects) {
      case 1:
        RunGroups<K, 1, kMixed, kGroups>(begin, end, upright, tilted, norms, sums);
        break;
      case 2:
        RunGroups<K, 2, kMixed, kGroups>(begin, end, upright, tilted, norms, sums);
        break;
      default:
        RunGroups<K, 3, kMixed, kGroups>(begin, end, upright, tilted, norms, sums);
        break;
    }
    first = stage.runs[r].end;
  }
}

// The stage sum of one pixel, the same arithmetic.
template <class K>
double StageSum(const ShortStage<K>& stage, const unsigned char* upright, const unsigned char* tilted,
                typename K::Norm norm) {
  double s = 0.0;
  for (int i = 0; i < stage.count; ++i) {
    const ReadyClassifier<K>& c = stage.classifiers[i];
    const unsigned char* p = c.tilted ? tilted : upright;
    double sum = 0.0;
    for (int k = 0; k < c.rectCount; ++k) sum += double(RectDiff<K>(p, c.corners[k])) * c.weights[k];
    s += sum < c.threshold * double(norm) ? c.val1 : c.val2;
  }
  return s;
}

template <class K, bool kMixed>
int RunShortStage(const ShortStage<K>& stage, const Tables& tables, ConstView<typename K::Norm> norm,
                  ImageView<uint8_t> mask, double threshold) {
  int passed = 0;
  auto decide = [&](uint8_t& m, double s) {
    if (s < threshold)
      m = 0;
    else
      ++passed;
  };
  for (int r = 0; r < mask.height(); ++r) {
    const unsigned char* upright = tables.upright + std::ptrdiff_t(r) * tables.uprightStep;
    const unsigned char* tilted =
        tables.tilted == nullptr ? upright : tables.tilted + std::ptrdiff_t(r) * tables.tiltedStep;
    uint8_t* m = mask.row(r);
    const typename K::Norm* n = norm.row(r);
    int x = 0;
    // Eight pixels at once where both their groups of four hold more than one masked pixel.
    for (; x + 8 <= mask.width() && MaskedInFour(m + x) > 1 && MaskedInFour(m + x + 4) > 1; x += 8) {
      f64x2 sums[2][2];
      StageSums<K, kMixed, 2>(stage, upright + 4 * std::ptrdiff_t(x), tilted + 4 * std::ptrdiff_t(x), n + x, sums);
      const double s[8] = {sums[0][0][0], sums[0][0][1], sums[0][1][0], sums[0][1][1],
                           sums[1][0][0], sums[1][0][1], sums[1][1][0], sums[1][1][1]};
      for (int i = 0; i < 8; ++i)
        if (m[x + i] != 0) decide(m[x + i], s[i]);
    }
    for (; x + 4 <= mask.width(); x += 4) {
      const int masked = MaskedInFour(m + x);
      if (masked == 0) continue;
      if (masked == 1) {
        for (int i = x; i < x + 4; ++i)
          if (m[i] != 0) decide(m[i], StageSum(stage, upright + 4 * i, tilted + 4 * i, n[i]));
        continue;
      }
      f64x2 sums[1][2];
      StageSums<K, kMixed, 1>(stage, upright + 4 * std::ptrdiff_t(x), tilted + 4 * std::ptrdiff_t(x), n + x, sums);
      const double s[4] = {sums[0][0][0], sums[0][0][1], sums[0][1][0], sums[0][1][1]};
      for (int i = 0; i < 4; ++i)
        if (m[x + i] != 0) decide(m[x + i], s[i]);
    }
    for (; x < mask.width(); ++x)
      if (m[x] != 0)
        decide(m[x], StageSum(stage, upright + 4 * std::ptrdiff_t(x), tilted + 4 * std::ptrdiff_t(x), n[x]));
  }
  return passed;
}

template <class K>
Status ApplyHaarClassifier(const typename K::Table* src, int srcStep, const typename K::Table* tilt, int tiltStep,
                           bool mixed, ConstView<typename K::Norm> norm, ImageView<uint8_t> mask, int* positive,
                           typename K::Value threshold, const HaarClassifierState* stateBlock, int scaleFactor) {
  const RoiSize size = mask.size();
  const ConstView<typename K::Table> srcView{src, srcStep, size}, tiltView{mixed ? tilt : src, tiltStep, size};
  const haar::StateView<const void> state(stateBlock);
  auto steps = [&] {
    if (Status e = FirstError(StepCovers(srcView), mixed ? StepCovers(tiltView) : StatusOk, StepCovers(norm),
                              StepCovers(mask)))
      return e;
    return FirstError(StepMultiple(srcView), mixed ? StepMultiple(tiltView) : StatusOk, StepMultiple(norm));
  };
  auto scale = [&] { return K::kInteger && scaleFactor > 0 ? StatusBadArgument : StatusOk; };
  auto workArea = [&] { return !mixed && state.header(haar::kWorkArea) == 0 ? StatusNullPointer : StatusOk; };
  if (Status error = FirstError(Pointers(src, mixed ? tilt : src, norm, mask, positive, stateBlock), Size(size), steps,
                                scale, workArea))
    return error;
  const int shift = scaleFactor < -63 ? 63 : -scaleFactor;
  Tables tables = {reinterpret_cast<const unsigned char*>(src), srcStep, nullptr, 0};
  if (mixed)
    tables.tilted = reinterpret_cast<const unsigned char*>(OffsetBytes(tilt, tiltStep)) + sizeof(typename K::Table);
  tables.tiltedStep = tiltStep;

  {
    ShortStage<K> stage;
    if (Prepare(state, tables, shift, stage)) {
      *positive = mixed ? RunShortStage<K, true>(stage, tables, norm, mask, double(threshold))
                        : RunShortStage<K, false>(stage, tables, norm, mask, double(threshold));
      return StatusOk;
    }
  }
  Strip<K> strip;
  int passed = 0;
  for (int r = 0; r < size.height; ++r) {
    uint8_t* maskRow = mask.row(r);
    const typename K::Norm* normRow = norm.row(r);
    for (int x0 = 0; x0 < size.width; x0 += kStrip) {
      strip.count = size.width - x0 < kStrip ? size.width - x0 : kStrip;
      strip.mask = maskRow + x0;
      bool any = false;
      for (int x = 0; x < strip.count; ++x) any = any || strip.mask[x] != 0;
      if (!any) continue;
      std::memcpy(strip.norm, normRow + x0, sizeof(typename K::Norm) * size_t(strip.count));
      for (int x = 0; x < strip.count; ++x) strip.stage[x] = 0;
      RunStrip<K>(state, tables, r, x0, strip, shift);
      for (int x = 0; x < strip.count; ++x) {
        if (maskRow[x0 + x] == 0) continue;
        const bool fails =
            K::kInteger ? strip.stage[x] < typename K::Stage(threshold) : strip.stage[x] < double(threshold);
        if (fails)
          maskRow[x0 + x] = 0;
        else
          ++passed;
      }
    }
  }
  *positive = passed;
  return StatusOk;
}

}  // namespace
}  // namespace ruk

#define DEFINE_APPLY_HAAR(name, K, Table, Norm, Value)                                                                \
  Status RUK_CALL name(const Table* pSrc, int srcStep, const Norm* pNorm, int normStep, uint8_t* pMask, int maskStep, \
                       RoiSize roiSize, int* pPositive, Value threshold, const HaarClassifierState* pState) {         \
    return ruk::ApplyHaarClassifier<K>(pSrc, srcStep, nullptr, 0, false, {pNorm, normStep, roiSize},                  \
                                       {pMask, maskStep, roiSize}, pPositive, threshold, pState, 0);                  \
  }
#define DEFINE_APPLY_MIXED_HAAR(name, K, Table, Norm, Value)                                                         \
  Status RUK_CALL name(const Table* pSrc, int srcStep, const Table* pTilt, int tiltStep, const Norm* pNorm,          \
                       int normStep, uint8_t* pMask, int maskStep, RoiSize roiSize, int* pPositive, Value threshold, \
                       const HaarClassifierState* pState) {                                                          \
    return ruk::ApplyHaarClassifier<K>(pSrc, srcStep, pTilt, tiltStep, true, {pNorm, normStep, roiSize},             \
                                       {pMask, maskStep, roiSize}, pPositive, threshold, pState, 0);                 \
  }

DEFINE_APPLY_HAAR(rukiApplyHaarClassifier_32f_C1R, ruk::Kind32f, float, float, float)
DEFINE_APPLY_HAAR(rukiApplyHaarClassifier_32s32f_C1R, ruk::Kind32s32f, int32_t, float, float)
DEFINE_APPLY_MIXED_HAAR(rukiApplyMixedHaarClassifier_32f_C1R, ruk::Kind32f, float, float, float)
DEFINE_APPLY_MIXED_HAAR(rukiApplyMixedHaarClassifier_32s32f_C1R, ruk::Kind32s32f, int32_t, float, float)

Status RUK_CALL rukiApplyHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pNorm, int normStep,
                                                   uint8_t* pMask, int maskStep, RoiSize roiSize, int* pPositive,
                                                   int32_t threshold, const HaarClassifierState* pState,
                                                   int scaleFactor) {
  return ruk::ApplyHaarClassifier<ruk::Kind32s>(pSrc, srcStep, nullptr, 0, false, {pNorm, normStep, roiSize},
                                                {pMask, maskStep, roiSize}, pPositive, threshold, pState, scaleFactor);
}

// The mixed integer member forms its products in 64 bits like the upright one: 32-bit products would wrap
// and turn a strong feature's answer around.
Status RUK_CALL rukiApplyMixedHaarClassifier_32s_C1RSfs(const int32_t* pSrc, int srcStep, const int32_t* pTilt,
                                                        int tiltStep, const int32_t* pNorm, int normStep,
                                                        uint8_t* pMask, int maskStep, RoiSize roiSize, int* pPositive,
                                                        int32_t threshold, const HaarClassifierState* pState,
                                                        int scaleFactor) {
  return ruk::ApplyHaarClassifier<ruk::Kind32s>(pSrc, srcStep, pTilt, tiltStep, true, {pNorm, normStep, roiSize},
                                                {pMask, maskStep, roiSize}, pPositive, threshold, pState, scaleFactor);
}
