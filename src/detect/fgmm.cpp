// A per-pixel Gaussian mixture that separates background, foreground and shadow in 8u colour video, and renders
// the background it has learnt. The order of the arithmetic decides the results; all of it is in double, and
// weights, means and variances are stored as floats.
#include "detect/fgmm.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "rukcv/detect.h"

namespace ruk {

Status ConvertImage_8u32f_C1(const uint8_t* src, int srcStep, float* dst, int dstStep, int width, int height) {
  if (Status error =
          FirstError(Pointers(src, dst), Size({width, height}), srcStep < 1 || dstStep < 1 ? StatusBadStep : StatusOk))
    return error;
  const bool dense = height == 1 || (srcStep == width && int64_t(dstStep) == 4 * int64_t(width));
  const int64_t count = dense ? int64_t(width) * height : width;
  for (int y = 0; y < (dense ? 1 : height); ++y) {
    const uint8_t* s = src + std::ptrdiff_t(y) * srcStep;
    float* d = OffsetBytes(dst, std::ptrdiff_t(y) * dstStep);
    for (int64_t i = 0; i < count; ++i) d[i] = float(s[i]);
  }
  return StatusOk;
}

Status ConvertImage_8u32f_C3(const uint8_t* src, int srcStep, float* dst, int dstStep, int width, int height) {
  if (width < 1) return StatusBadSize;
  return ConvertImage_8u32f_C1(src, srcStep, dst, dstStep, 3 * width, height);
}

uint8_t BackgroundChannel(double b) {
  if (!(b > 0.0)) return 0;
  if (b > 255.0) b = 255.0;
  int r = (int(2.0 * b) + 1) >> 1;
  if ((r & 1) && b == double(r) - 0.5) --r;
  return uint8_t(r);
}

namespace {

using fgmm::Component;
using fgmm::Header;

constexpr int kMaxComponents = 255;  // counts are bytes

// The buffer as reported: a32(12wK) + a32(wh) + 128 + a32(12whK) + a32(8whK) + 256.
ByteCount BufferSize(RoiSize size, int capacity) {
  const ByteCount w = ByteCount(uint64_t(size.width)), pixels = w * ByteCount(uint64_t(size.height));
  const ByteCount k = ByteCount(uint64_t(capacity));
  return (ByteCount(12) * w * k).RoundUp(32) + pixels.RoundUp(32) + ByteCount(128) +
         (ByteCount(12) * pixels * k).RoundUp(32) + (ByteCount(8) * pixels * k).RoundUp(32) + ByteCount(256);
}

Status SizeChecks(RoiSize size, int capacity) {
  return FirstError(Size(size), capacity < 1 ? StatusBadArgument : StatusOk);
}

Header* HeaderOf(void* buffer) {
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  return reinterpret_cast<Header*>(bytes + ((0 - AddressValue(bytes)) & 31));
}

template <class T>
T* At(Header* h, uint32_t offset) {
  return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(h) + offset);
}

void CopyModel(Header* h, const FGMMModel& m) {
  h->historyLength = m.historyLength;
  h->initialVariance = m.initialVariance;
  h->minVariance = m.minVariance;
  h->maxVariance = m.maxVariance;
  h->backgroundFactor = m.backgroundFactor;
  h->backgroundWeight = m.backgroundWeight;
  h->matchFactor = m.matchFactor;
  h->pruneFactor = m.pruneFactor;
  h->shadowValue = m.shadowValue;
  h->shadowEnabled = m.shadowEnabled;
  h->shadowRatio = m.shadowRatio;
}

Status FGMMInit(RoiSize size, int capacity, const FGMMModel* model, void* buffer) {
  const ByteCount bytes = BufferSize(size, capacity);
  if (Status error = FirstError(Pointers(model, buffer), SizeChecks(size, capacity),
                                bytes.FitsInt() ? StatusOk : StatusSizeOverflow))
    return error;
  ZeroFill_8u(static_cast<uint8_t*>(buffer), bytes.AsInt());
  Header* h = HeaderOf(buffer);
  const uint64_t pixels = uint64_t(size.width) * uint64_t(size.height);
  h->rowOffset = 96;
  h->componentOffset = h->rowOffset + uint32_t(ByteCount(12 * uint64_t(size.width)).RoundUp(32).value());
  h->countOffset =
      h->componentOffset +
      uint32_t((ByteCount(pixels) * ByteCount(uint64_t(capacity)) * ByteCount(sizeof(Component))).RoundUp(32).value());
  h->frames = 0;
  h->componentCount = capacity;
  h->capacity = capacity;
  h->width = size.width;
  h->height = size.height;
  CopyModel(h, *model);
  return StatusOk;
}

// What a matched single component's weight becomes: the rate q at which its mean and variance move, its new
// weight, and whether it survives pruning.
struct WeightStep {
  double q;
  float weight;
  uint8_t used;
};

// What one call derives from the learning rate, with the step of a weight of exactly 1, which a lone component
// has after every update that keeps it.
struct Rate {
  double a;
  float keep;        // 1 - a, rounded to float
  double decrement;  // a * pruneFactor
  float pruneLimit;  // the same, rounded to float
  WeightStep unit;
};

WeightStep WeightStepOf(const Rate& rate, float weight) {
  const double a = rate.a;
  double w = (double(weight) * double(rate.keep) - rate.decrement) + a;
  WeightStep step;
  step.q = w == 0.0 ? 0.0 : a / w;  // a rate of 0 on a component of weight 0 changes nothing
  step.used = 1;
  if (w < double(rate.pruneLimit)) {
    w = 0.0;
    step.used = 0;
  }
  const double total = 0.0 + w;
  step.weight = float(w);
  if (total != 0.0 && step.used == 1) step.weight = float(double(step.weight) / total);
  return step;
}

Rate RateOf(const Header& h, double learningRate) {
  Rate rate;
  if (!(learningRate >= 0.0) || h.frames <= 1) {
    // A history of 0 acts as 1, so the automatic rate stays finite; twice the count cannot wrap.
    const uint64_t history = uint32_t(h.historyLength) == 0 ? 1 : uint32_t(h.historyLength);
    const uint64_t twice = 2 * uint64_t(h.frames);
    rate.a = 1.0 / double(twice < history ? twice : history);
  } else {
    rate.a = learningRate;
  }
  rate.keep = float(1.0 - rate.a);
  rate.decrement = rate.a * double(h.pruneFactor);
  rate.pruneLimit = float(rate.decrement);
  rate.unit = WeightStepOf(rate, 1.0f);
  return rate;
}

// A pixel's components. They are stored component-major: component j of every pixel lies in plane j, so the
// usual pixel with one or two components touches only the leading planes, in order of address.
class Mixture {
 public:
  Mixture(Component* first, std::ptrdiff_t plane) : first_(first), plane_(plane) {}
  Component& operator[](int j) const { return first_[j * plane_]; }

 private:
  Component* first_;
  std::ptrdiff_t plane_;
};

// Moves component `at` towards the front while the weight before it is not greater than `weight`.
int MoveForward(const Mixture& c, int at, double weight) {
  while (at > 0 && !(double(c[at - 1].weight) > weight)) {
    const Component t = c[at - 1];
    c[at - 1] = c[at];
    c[at] = t;
    --at;
  }
  return at;
}

// The shadow test over a pixel's updated components: shadowValue, or 255.
uint8_t ShadowOrForeground(const Header& h, const Mixture& c, int count, const double (&x)[3]) {
  double tw = 0.0;
  for (int j = 0; j < count; ++j) {
    const double m0 = c[j].mean[0], m1 = c[j].mean[1], m2 = c[j].mean[2];
    const double nn = (m0 * m0 + m1 * m1) + m2 * m2;
    const double dot = (x[0] * m0 + x[1] * m1) + x[2] * m2;
    if (nn == 0.0) return 255;
    if (!(dot > nn) && !(double(h.shadowRatio) * nn > dot)) {
      const double r = dot / nn;
      const double e0 = r * m0 - x[0], e1 = r * m1 - x[1], e2 = r * m2 - x[2];
      const double e = (e0 * e0 + e1 * e1) + e2 * e2;
      if (((double(h.backgroundFactor) * double(c[j].variance)) * r) * r > e) return h.shadowValue;
    }
    tw += double(c[j].weight);
    if (tw > double(h.backgroundWeight)) return 255;
  }
  return 255;
}

// The usual pixel: one component, and it matches. The loop below does the same arithmetic; this path keeps the
// component in registers and skips the bookkeeping. It changes nothing and answers false when there is no match.
bool UpdateSingle(const Header& h, const Rate& rate, Component& stored, const double (&x)[3], uint8_t& count,
                  bool& background) {
  Component c = stored;
  const double d0 = double(c.mean[0]) - x[0], d1 = double(c.mean[1]) - x[1], d2 = double(c.mean[2]) - x[2];
  const double dist = (d1 * d1 + d0 * d0) + d2 * d2;
  const double variance = c.variance;
  if (!(double(h.matchFactor) * variance > dist)) return false;
  background = double(h.backgroundWeight) > 0.0 && double(h.backgroundFactor) * variance > dist;
  const WeightStep step = c.weight == 1.0f ? rate.unit : WeightStepOf(rate, c.weight);
  const double q = step.q;
  c.mean[0] = float(double(c.mean[0]) - q * d0);
  c.mean[1] = float(double(c.mean[1]) - q * d1);
  c.mean[2] = float(double(c.mean[2]) - q * double(float(d2)));
  double v = variance + q * (dist - variance);
  v = v > double(h.minVariance) ? v : double(h.minVariance);
  v = v < double(h.maxVariance) ? v : double(h.maxVariance);
  c.variance = float(v);
  c.weight = step.weight;
  stored = c;
  count = step.used;
  return true;
}

// One pixel's update; answers its mask value. `slots` is the number of components in use (K').
uint8_t UpdatePixel(const Header& h, const Rate& rate, const Mixture& c, uint8_t& count, int slots,
                    const float* pixel) {
  const double x[3] = {pixel[0], pixel[1], pixel[2]};
  const double a = rate.a;
  int used = count < slots ? count : slots;
  if (used == 1) {
    bool background = false;
    if (UpdateSingle(h, rate, c[0], x, count, background)) {
      if (background) return 0;
      if (h.shadowEnabled == 0) return 255;
      return ShadowOrForeground(h, c, count, x);
    }
  }
  double total = 0.0;
  bool matched = false, background = false;
  for (int k = 0; k < used; ++k) {
    double w = double(c[k].weight) * double(rate.keep) - rate.decrement;
    int place = k;
    if (!matched) {
      const double d0 = double(c[k].mean[0]) - x[0], d1 = double(c[k].mean[1]) - x[1], d2 = double(c[k].mean[2]) - x[2];
      const double dist = (d1 * d1 + d0 * d0) + d2 * d2;
      const double variance = c[k].variance;
      if (double(h.backgroundWeight) > total && double(h.backgroundFactor) * variance > dist) background = true;
      if (double(h.matchFactor) * variance > dist) {
        w += a;
        const double q = w == 0.0 ? 0.0 : a / w;  // a rate of 0 on a component of weight 0 changes nothing
        c[k].mean[0] = float(double(c[k].mean[0]) - q * d0);
        c[k].mean[1] = float(double(c[k].mean[1]) - q * d1);
        c[k].mean[2] = float(double(c[k].mean[2]) - q * double(float(d2)));
        double v = variance + q * (dist - variance);
        v = v > double(h.minVariance) ? v : double(h.minVariance);
        v = v < double(h.maxVariance) ? v : double(h.maxVariance);
        c[k].variance = float(v);
        total = double(float(total));
        matched = true;
        place = MoveForward(c, k, w);
      }
    }
    if (w < double(rate.pruneLimit)) {
      w = 0.0;
      --used;
    }
    total += w;
    c[place].weight = float(w);
  }
  if (total != 0.0)
    for (int j = 0; j < used; ++j) c[j].weight = float(double(c[j].weight) / total);
  if (matched) {
    count = uint8_t(used);
  } else {
    const int slot = used == slots ? slots - 1 : used;
    const int newCount = used == slots ? slots : used + 1;
    if (newCount == 1) {
      c[slot].weight = 1.0f;
    } else {
      c[slot].weight = float(a);
      for (int j = 0; j < newCount; ++j)
        if (j != slot) c[j].weight = float(double(c[j].weight) * double(rate.keep));
    }
    c[slot].mean[0] = pixel[0];
    c[slot].mean[1] = pixel[1];
    c[slot].mean[2] = pixel[2];
    c[slot].variance = h.initialVariance;
    MoveForward(c, slot, a);
    count = uint8_t(newCount);
  }
  if (background) return 0;
  if (h.shadowEnabled == 0) return 255;
  return ShadowOrForeground(h, c, count, x);
}

// The steps of both functions are tested against 1 before the sizes, as callers have always seen them, and
// against the row's bytes after, so that no row runs into the next.
Status FrameChecks(const Header* h, RoiSize size, int srcStep, int64_t srcRow, int dstStep, int64_t dstRow) {
  return FirstError(srcStep < 1 || dstStep < 1 ? StatusBadStep : StatusOk, Size(size),
                    size.width > h->width || size.height > h->height ? StatusBadSize : StatusOk,
                    FirstError(StepCovers(srcStep, srcRow), StepCovers(dstStep, dstRow)));
}

Status FGMMForeground(const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize size, void* buffer,
                      const FGMMModel* model, double learningRate) {
  if (Status error = Pointers(src, dst, buffer)) return error;
  Header* h = HeaderOf(buffer);
  auto modelCheck = [&] {
    if (model == nullptr) return StatusOk;
    return model->componentCount == 0 || uint32_t(model->componentCount) > uint32_t(h->capacity) ? StatusBadArgument
                                                                                                 : StatusOk;
  };
  if (Status error = FirstError(
          [&] { return FrameChecks(h, size, srcStep, 3 * int64_t(size.width), dstStep, int64_t(size.width)); },
          modelCheck))
    return error;
  if (model != nullptr) {
    CopyModel(h, *model);
    h->componentCount = model->componentCount;
  }
  if (h->frames != UINT32_MAX) ++h->frames;
  const Rate rate = RateOf(*h, learningRate);
  const Header params = *h;  // a copy that no store to the components can alias
  const int slots = h->componentCount < kMaxComponents ? h->componentCount : kMaxComponents;
  const std::ptrdiff_t plane = std::ptrdiff_t(h->width) * h->height;
  float* row = At<float>(h, h->rowOffset);
  Component* components = At<Component>(h, h->componentOffset);
  uint8_t* counts = At<uint8_t>(h, h->countOffset);
  for (int y = 0; y < size.height; ++y) {
    ConvertImage_8u32f_C3(src + std::ptrdiff_t(y) * srcStep, srcStep, row, 12 * size.width, size.width, 1);
    uint8_t* mask = dst + std::ptrdiff_t(y) * dstStep;
    const std::ptrdiff_t first = std::ptrdiff_t(y) * size.width;
    for (int x = 0; x < size.width; ++x) {
      const std::ptrdiff_t p = first + x;
      mask[x] = UpdatePixel(params, rate, Mixture(components + p, plane), counts[p], slots, row + 3 * x);
    }
  }
  return StatusOk;
}

Status FGMMBackground(uint8_t* dst, int dstStep, RoiSize size, void* buffer) {
  if (Status error = Pointers(dst, buffer)) return error;
  const Header* h = HeaderOf(buffer);
  if (Status error = FrameChecks(h, size, dstStep, 0, dstStep, 3 * int64_t(size.width))) return error;
  const int slots = h->componentCount < kMaxComponents ? h->componentCount : kMaxComponents;
  const Component* components = At<const Component>(const_cast<Header*>(h), h->componentOffset);
  const uint8_t* counts = At<const uint8_t>(const_cast<Header*>(h), h->countOffset);
  for (int y = 0; y < size.height; ++y) {
    uint8_t* out = dst + std::ptrdiff_t(y) * dstStep;
    for (int x = 0; x < size.width; ++x) {
      const std::ptrdiff_t p = std::ptrdiff_t(y) * size.width + x;
      const Component* c = components + p;
      const std::ptrdiff_t plane = std::ptrdiff_t(h->width) * h->height;
      const int count = counts[p] < slots ? counts[p] : slots;
      double w = 0.0, s[3] = {0.0, 0.0, 0.0};
      for (int j = 0; j < count; ++j) {
        const Component& m = c[j * plane];
        w += double(m.weight);
        for (int i = 0; i < 3; ++i) s[i] += double(m.mean[i]) * double(m.weight);
        if (w > double(h->backgroundWeight)) break;
      }
      for (int i = 0; i < 3; ++i) out[3 * x + i] = count == 0 ? 0 : BackgroundChannel(s[i] * (1.0 / w));
    }
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiFGMMGetBufferSize_8u_C3R(RoiSize roiSize, int componentCount, int* pSize) {
  if (Status error = ruk::FirstError(ruk::Pointers(pSize), ruk::SizeChecks(roiSize, componentCount))) return error;
  return ruk::ReportSize(ruk::BufferSize(roiSize, componentCount), pSize);
}

Status RUK_CALL rukiFGMMInit_8u_C3R(RoiSize roiSize, int componentCount, const FGMMModel* pModel, FGMMState* pState) {
  return ruk::FGMMInit(roiSize, componentCount, pModel, pState);
}

Status RUK_CALL rukiFGMMForeground_8u_C3R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roiSize,
                                          FGMMState* pState, const FGMMModel* pModel, double learningRate) {
  return ruk::FGMMForeground(pSrc, srcStep, pDst, dstStep, roiSize, pState, pModel, learningRate);
}

Status RUK_CALL rukiFGMMBackground_8u_C3R(uint8_t* pDst, int dstStep, RoiSize roiSize, FGMMState* pState) {
  return ruk::FGMMBackground(pDst, dstStep, roiSize, pState);
}
