// Inpainting: the masked pixels of an 8-bit image are filled one at a time in ascending order of the caller's
// distance map, each from the known pixels within the radius, and the image gradients beside the image are
// kept up to date around every filled pixel. One template serves one and three channels and both estimates.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "core/checks.h"
#include "core/plane.h"
#include "core/vector_utils.h"
#include "distance/inpaint_state.h"
#include "morphology/advanced/subtract.h"
#include "rukcv/distance.h"
#include "rukcv/morphology.h"

namespace ruk {
namespace {

enum InpaintFlags { kLevelWeights = 0, kAcrossGradient = 1 };

// The planes of a state, as views.
struct InpaintPlanes {
  int bw, bh, reach, count, diskCount;
  const uint8_t* mask;
  uint8_t* work;
  int maskPitch;
  const float* distance;
  int distancePitch;  // floats
  int16_t* gradient;
  int gradientPitch;  // int16
  int16_t* level;
  int levelPitch;  // int16
  const uint64_t* order;
  const DiskNeighbourEntry* disk;

  const uint8_t* maskAt(int x, int y) const { return mask + std::ptrdiff_t(y) * maskPitch + x; }
  uint8_t* workAt(int x, int y) const { return work + std::ptrdiff_t(y) * maskPitch + x; }
  const float* distanceAt(int x, int y) const { return distance + std::ptrdiff_t(y) * distancePitch + x; }
  int16_t* levelAt(int x, int y) const { return level + std::ptrdiff_t(y) * levelPitch + 2 * std::ptrdiff_t(x); }
};

InpaintPlanes Planes(uint8_t* block, const InpaintPlan& plan) {
  InpaintPlanes p;
  p.bw = plan.box.width;
  p.bh = plan.box.height;
  p.reach = plan.reach;
  p.count = plan.maskCount;
  p.diskCount = plan.diskCount;
  p.mask = block + plan.maskPlane;
  p.work = block + plan.workPlane;
  p.maskPitch = plan.maskPitch;
  p.distance = reinterpret_cast<const float*>(block + plan.distancePlane);
  p.distancePitch = plan.distancePitch / 4;
  p.gradient = reinterpret_cast<int16_t*>(block + plan.gradientPlane);
  p.gradientPitch = plan.gradientPitch / 2;
  p.level = reinterpret_cast<int16_t*>(block + plan.levelGradientPlane);
  p.levelPitch = plan.levelGradientPitch / 2;
  p.order = reinterpret_cast<const uint64_t*>(block + plan.order);
  p.disk = reinterpret_cast<const DiskNeighbourEntry*>(block + plan.disk);
  return p;
}

// The gradient along one axis at a pixel c, from which of its neighbours c - 1 and c + 1 take part: twice the
// central difference with both, the one-sided difference with one (the absolute form: the sum of the two
// absolute one-sided differences, or twice the one). With neither the value stays.
enum class Sides { Both, Before, After, Neither };

template <int Flags>
inline int AxisGradient(Sides sides, int before, int self, int after) {
  if constexpr (Flags == kLevelWeights) {
    return sides == Sides::Both ? 2 * (after - before) : sides == Sides::Before ? self - before : after - self;
  } else {
    const int down = std::abs(self - before), up = std::abs(after - self);
    return sides == Sides::Both ? down + up : sides == Sides::Before ? 2 * down : 2 * up;
  }
}

inline Sides Taking(bool before, bool after) {
  return before ? (after ? Sides::Both : Sides::Before) : (after ? Sides::After : Sides::Neither);
}

// The destination box and the gradient plane, channel by channel.
template <int Channels>
struct ImageBox {
  uint8_t* data;
  std::ptrdiff_t step;
  int16_t* gradient;
  int gradientPitch;

  uint8_t* at(int x, int y) const { return data + y * step + std::ptrdiff_t(x) * Channels; }
  int16_t* gradientAt(int x, int y) const {
    return gradient + std::ptrdiff_t(y) * gradientPitch + std::ptrdiff_t(x) * 2 * Channels;
  }
};

// Writes component `axis` (0 x, 1 y) of G at (x, y) in every channel from the given sides.
template <int Channels, int Flags>
inline void SetGradient(const ImageBox<Channels>& image, int x, int y, int axis, Sides sides) {
  if (sides == Sides::Neither) return;
  const int dx = axis == 0, dy = axis == 1;
  const uint8_t* self = image.at(x, y);
  const uint8_t* before = sides == Sides::After ? self : image.at(x - dx, y - dy);
  const uint8_t* after = sides == Sides::Before ? self : image.at(x + dx, y + dy);
  int16_t* g = image.gradientAt(x, y);
  for (int c = 0; c < Channels; ++c)
    g[2 * c + axis] = int16_t(AxisGradient<Flags>(sides, before[c], self[c], after[c]));
}

// InpaintGradient_8u_C1, _C3 and their absolute twins: at every pixel of the outer ring (workPlane not 0), from
// the box alone; the box's edges take one-sided differences.
template <int Channels, int Flags>
void InpaintGradient(const ImageBox<Channels>& image, const InpaintPlanes& p) {
  for (int y = 0; y < p.bh; ++y)
    for (int x = 0; x < p.bw; ++x) {
      if (*p.workAt(x, y) == 0) continue;
      SetGradient<Channels, Flags>(image, x, y, 0, Taking(x > 0, x + 1 < p.bw));
      SetGradient<Channels, Flags>(image, x, y, 1, Taking(y > 0, y + 1 < p.bh));
    }
}

// InpaintBoundaryGradient_8u_C1, _C3 and their absolute twins, at the known pixels beside the mask: a component
// whose neighbours are both masked is 0; with one masked, the difference with the other, a neighbour beyond the
// box standing for the pixel itself; with neither masked the value stays.
template <int Channels, int Flags>
void InpaintBoundaryGradient(const ImageBox<Channels>& image, const InpaintPlanes& p) {
  const auto masked = [&](int x, int y) { return x >= 0 && y >= 0 && x < p.bw && y < p.bh && *p.maskAt(x, y) != 0; };
  for (int y = 0; y < p.bh; ++y)
    for (int x = 0; x < p.bw; ++x) {
      if (*p.workAt(x, y) == 0) continue;
      for (int axis = 0; axis < 2; ++axis) {
        const int dx = axis == 0, dy = axis == 1;
        const bool beforeMasked = masked(x - dx, y - dy), afterMasked = masked(x + dx, y + dy);
        if (!beforeMasked && !afterMasked) continue;
        int16_t* g = image.gradientAt(x, y);
        if (beforeMasked && afterMasked) {
          for (int c = 0; c < Channels; ++c) g[2 * c + axis] = 0;
          continue;
        }
        const int extent = axis == 0 ? p.bw : p.bh, at = axis == 0 ? x : y;
        const bool beyond = beforeMasked ? at + 1 >= extent : at == 0;
        if (beyond) {
          for (int c = 0; c < Channels; ++c) g[2 * c + axis] = 0;
          continue;
        }
        SetGradient<Channels, Flags>(image, x, y, axis, beforeMasked ? Sides::After : Sides::Before);
      }
    }
}

// The low 32 bits of a truncated double, as the processor's conversion gives them: a value beyond the 32-bit
// range (or NaN) gives 0x80000000.
inline int32_t TruncatedBits(double v) { return v > -2147483649.0 && v < 2147483648.0 ? int32_t(v) : INT32_MIN; }

// DistanceGradient_32f16s_C1: the distance map's gradient scaled by 2^-shift, at every pixel where `select` is
// not 0; one-sided at the plane's edges, 0 across a plane one pixel wide. Stored as the low 16 bits.
void DistanceGradient_32f16s_C1(const float* distance, int distanceStep, int16_t* level, int levelStep,
                                const uint8_t* select, int selectStep, int width, int height, int shift) {
  const double scale = shift <= 0 ? double(1 << -shift) : double(1 >> shift);
  const auto d = [&](int x, int y) { return double(OffsetBytes(distance, std::ptrdiff_t(y) * distanceStep)[x]); };
  const auto axis = [&](double before, double self, double after, int at, int extent) {
    if (extent == 1) return 0.0;
    if (at == 0) return (after - self) * scale;
    if (at == extent - 1) return (self - before) * scale;
    return (after - before) * 0.5 * scale;
  };
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = OffsetBytes(select, std::ptrdiff_t(y) * selectStep);
    int16_t* e = OffsetBytes(level, std::ptrdiff_t(y) * levelStep);
    for (int x = 0; x < width; ++x) {
      if (s[x] == 0) continue;
      const double self = d(x, y);
      const double ex = axis(x > 0 ? d(x - 1, y) : self, self, x + 1 < width ? d(x + 1, y) : self, x, width);
      const double ey = axis(y > 0 ? d(x, y - 1) : self, self, y + 1 < height ? d(x, y + 1) : self, y, height);
      e[2 * x] = int16_t(TruncatedBits(ex));
      e[2 * x + 1] = int16_t(TruncatedBits(ey));
    }
  }
}

// InpaintUpdateGradient_8u_C1, _C3 and their absolute twins, after p became known: its own gradient from its known
// neighbours, and each neighbour's from the pixel beyond it (central) or from p (one-sided, if it is known).
template <int Channels, int Flags>
void InpaintUpdateGradient(const ImageBox<Channels>& image, const InpaintPlanes& p, int x, int y) {
  const auto known = [&](int qx, int qy) {
    return qx >= 0 && qy >= 0 && qx < p.bw && qy < p.bh && *p.workAt(qx, qy) == 0;
  };
  for (int axis = 0; axis < 2; ++axis) {
    const int dx = axis == 0, dy = axis == 1;
    SetGradient<Channels, Flags>(image, x, y, axis, Taking(known(x - dx, y - dy), known(x + dx, y + dy)));
    const int ax = x - dx, ay = y - dy, bx = x + dx, by = y + dy;  // the neighbours before and after p
    if (ax >= 0 && ay >= 0)
      SetGradient<Channels, Flags>(image, ax, ay, axis,
                                   known(ax - dx, ay - dy) ? Sides::Both
                                   : known(ax, ay)         ? Sides::After
                                                           : Sides::Neither);
    if (bx < p.bw && by < p.bh)
      SetGradient<Channels, Flags>(image, bx, by, axis,
                                   known(bx + dx, by + dy) ? Sides::Both
                                   : known(bx, by)         ? Sides::Before
                                                           : Sides::Neither);
  }
}

// The running sums of one pixel's estimate, in their own precision: W and sumI in float, Sx in double, and Sy
// in float for one channel but in double for three, where both sums of gradient terms are doubles.
template <int Channels, int Flags>
struct Estimate {
  static constexpr int kWeights = Flags == kLevelWeights ? 1 : Channels;
  using GradientSum = std::conditional_t<Channels == 3, double, float>;
  float W[kWeights];
  float sumI[Channels];
  double Sx[Channels];
  GradientSum Sy[Channels];

  Estimate() {
    for (int c = 0; c < kWeights; ++c) W[c] = 1e-30f;
    for (int c = 0; c < Channels; ++c) sumI[c] = 0, Sx[c] = 0, Sy[c] = 0;
  }
};

template <int Channels, int Flags>
class Fill {
 public:
  Fill(const ImageBox<Channels>& image, const InpaintPlanes& p) : image_(image), p_(p) {}

  void Run() {
    for (int k = 0; k < p_.count; ++k) {
      const uint32_t index = uint32_t(p_.order[k]) & 0x0FFFFFFFu;
      const int y = int(index / uint32_t(p_.bw)), x = int(index - uint32_t(y) * uint32_t(p_.bw));
      Pixel(x, y);
    }
  }

 private:
  // A neighbour q = p + (dx, dy) at squared distance d2, with the weight of its disk record where there is one.
  void Take(Estimate<Channels, Flags>& e, int x, int y, int dx, int dy, int64_t d2, const float* recordWeight) {
    const uint8_t* I = image_.at(x + dx, y + dy);
    const int16_t* G = image_.gradientAt(x + dx, y + dy);
    if constexpr (Flags == kLevelWeights) {
      const int16_t* E = p_.levelAt(x, y);
      const int32_t dot = int32_t(int64_t(E[0]) * -dx + int64_t(E[1]) * -dy);
      const double v = dot != 0 ? double(dot) : double(2.5e-25f);
      const double change = 1 + std::fabs(double(*p_.distanceAt(x + dx, y + dy)) - double(*p_.distanceAt(x, y)));
      const double scaled = v * double(1.0f / 4096) / change;
      const double w =
          std::fabs(recordWeight ? scaled * double(*recordWeight) : scaled / (double(d2) * std::sqrt(double(d2))));
      e.W[0] = float(double(e.W[0]) + w);
      for (int c = 0; c < Channels; ++c) {
        e.sumI[c] = float(double(e.sumI[c]) + double(I[c]) * w);
        e.Sx[c] = e.Sx[c] + double(dx) * G[2 * c] * w;
        e.Sy[c] = typename Estimate<Channels, Flags>::GradientSum(double(e.Sy[c]) + double(dy) * G[2 * c + 1] * w);
      }
    } else {
      for (int c = 0; c < Channels; ++c) {
        const int gx = G[2 * c], gy = G[2 * c + 1];
        const int64_t across = int64_t(-dx) * -gy + int64_t(-dy) * gx;
        const int32_t a = int32_t(across < 0 ? -across : across);
        const double magnitude = double(gx) * gx + double(gy) * gy;
        double u;
        if (recordWeight)
          u = a != 0 ? (double(a) / std::sqrt(magnitude)) * double(*recordWeight)
                     : double(1e-6f) * double(*recordWeight);
        else
          u = a != 0 ? double(a) / std::sqrt(magnitude * double(d2)) / (1 + double(d2) * double(d2))
                     : double(1e-6f) / (1 + double(d2) * double(d2));
        e.W[c] = float(double(e.W[c]) + u);
        e.sumI[c] = float(double(e.sumI[c]) + double(I[c]) * u);
      }
    }
  }

  // Too little weight: the known edge neighbours instead (inside the box). An inside window weighs them 255
  // each and drops what it gathered, unless there are none.
  void FallBack(Estimate<Channels, Flags>& e, int x, int y, bool inside) {
    int sum[Channels] = {}, count = 0;
    const int offsets[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    for (const auto& o : offsets) {
      const int qx = x + o[0], qy = y + o[1];
      if (qx < 0 || qy < 0 || qx >= p_.bw || qy >= p_.bh || *p_.workAt(qx, qy) != 0) continue;
      const uint8_t* I = image_.at(qx, qy);
      for (int c = 0; c < Channels; ++c) sum[c] += I[c];
      ++count;
    }
    if constexpr (Flags == kLevelWeights) {
      if (!(e.W[0] < 0.0001f)) return;
      if (inside && count > 0) {
        for (int c = 0; c < Channels; ++c) e.sumI[c] = float(255 * sum[c]);
        e.W[0] = float(double(e.W[0]) + 255.0 * count);
      } else if (!inside) {
        for (int c = 0; c < Channels; ++c) e.sumI[c] = float(double(e.sumI[c]) + sum[c]);
        e.W[0] = float(double(e.W[0]) + count);
      }
      for (int c = 0; c < Channels; ++c) e.Sx[c] = 0, e.Sy[c] = 0;
    } else {
      for (int c = 0; c < Channels; ++c) {
        if (!(e.W[c] < 0.0001f)) continue;
        if (inside && count > 0) {
          e.sumI[c] = float(255 * sum[c]);
          e.W[c] = float(double(e.W[c]) + 255.0 * count);
        } else if (!inside) {
          e.sumI[c] = float(double(e.sumI[c]) + sum[c]);
          e.W[c] = float(double(e.W[c]) + count);
        }
      }
    }
  }

  void Pixel(int x, int y) {
    const int R = p_.reach;
    const bool inside = x - R >= 0 && x + R <= p_.bw - 1 && y - R >= 0 && y + R <= p_.bh - 1;
    Estimate<Channels, Flags> e;
    if (inside) {
      const uint8_t* work = p_.workAt(x, y);
      for (int i = 0; i < p_.diskCount; ++i) {
        const DiskNeighbourEntry& r = p_.disk[i];
        if (work[r.maskOffset] != 0) continue;
        const int dx = -r.backX, dy = -r.backY;
        Take(e, x, y, dx, dy, int64_t(dx) * dx + int64_t(dy) * dy, &r.weight);
      }
    } else {
      const int x0 = std::max(0, x - R), x1 = std::min(p_.bw - 1, x + R);
      const int y0 = std::max(0, y - R), y1 = std::min(p_.bh - 1, y + R);
      const int64_t limit = int64_t(R) * R;
      for (int qy = y0; qy <= y1; ++qy) {
        const uint8_t* work = p_.workAt(0, qy);
        for (int qx = x0; qx <= x1; ++qx) {
          const int64_t d2 = int64_t(qx - x) * (qx - x) + int64_t(qy - y) * (qy - y);
          if (work[qx] != 0 || d2 > limit) continue;
          Take(e, x, y, qx - x, qy - y, d2, nullptr);
        }
      }
    }
    FallBack(e, x, y, inside);
    uint8_t* I = image_.at(x, y);
    for (int c = 0; c < Channels; ++c) {
      if constexpr (Flags == kLevelWeights) {
        const double Sx = e.Sx[c], Sy = e.Sy[c];
        const double value =
            double(e.sumI[c]) / double(e.W[0]) + (Sx + Sy) / (std::sqrt(Sx * Sx + Sy * Sy) + 1e-20) + 0.5;
        I[c] = uint8_t(value >= 255 ? 255 : value > 0 ? int(value) : 0);
      } else {
        I[c] = uint8_t(TruncatedBits(double(e.sumI[c]) / double(e.W[c]) + 0.5));
      }
    }
    *p_.workAt(x, y) = 0;
    InpaintUpdateGradient<Channels, Flags>(image_, p_, x, y);
  }

  ImageBox<Channels> image_;
  InpaintPlanes p_;
};

// Before a fill: the gradients of the known pixels within the radius of the mask, those beside the mask from
// their known neighbours only, and the distance map's gradient over the mask.
template <int Channels, int Flags>
void Prepare(const ImageBox<Channels>& image, const InpaintPlanes& p, uint8_t* block, const InpaintPlan& plan,
             uint8_t* buffer) {
  const RoiSize plane = {p.bw, p.bh};
  const auto ring = [&](uint32_t spec) {
    rukiDilateBorder_8u_C1R(p.mask, p.maskPitch, p.work, p.maskPitch, plane, BorderReplicate, 0,
                            reinterpret_cast<const MorphologyBorderSpec*>(block + spec), buffer);
    SubImage<uint8_t>(p.mask, p.maskPitch, p.work, p.maskPitch, p.work, p.maskPitch, p.bw, p.bh, 0);
  };
  ring(plan.squareSpec);
  InpaintGradient<Channels, Flags>(image, p);
  ring(plan.crossSpec);
  InpaintBoundaryGradient<Channels, Flags>(image, p);
  if constexpr (Flags == kLevelWeights)
    DistanceGradient_32f16s_C1(p.distance, p.distancePitch * 4, p.level, p.levelPitch * 2, p.mask, p.maskPitch, p.bw,
                               p.bh, -12);
}

template <int Channels>
Status Inpaint(ConstView<uint8_t, Channels> src, ImageView<uint8_t, Channels> dst, InpaintPlan* state,
               uint8_t* buffer) {
  if (Status error = FirstError(Pointers(src, dst, state))) return error;
  uint8_t* block = reinterpret_cast<uint8_t*>(state);
  InpaintPlan plan;
  std::memcpy(&plan, block, sizeof plan);
  const RoiSize roi = dst.size();
  if (roi.width < 1 || roi.height < 1 || roi.width != plan.width || roi.height != plan.height) return StatusBadSize;
  if (Status error = StepsCover(src, dst)) return error;
  if (plan.maskCount > 0 && buffer == nullptr) return StatusNullPointer;
  // A state laid out for the other channel count would be overrun.
  if (plan.channels != Channels) return StatusBadChannelCount;
  CopyImage<uint8_t>(src.data(), src.step(), dst.data(), dst.step(), roi.width * Channels, roi.height);
  if (plan.maskCount == 0) return StatusOk;
  const InpaintPlanes p = Planes(block, plan);
  const ImageBox<Channels> image{
      dst.data() + std::ptrdiff_t(plan.box.y) * dst.step() + std::ptrdiff_t(plan.box.x) * Channels, dst.step(),
      p.gradient, p.gradientPitch};
  std::memset(p.gradient, 0, size_t(plan.gradientPitch) * size_t(p.bh));
  if (plan.levelGradientPitch > 0) std::memset(p.level, 0, size_t(plan.levelGradientPitch) * size_t(p.bh));
  if (plan.flags == kLevelWeights) {
    Prepare<Channels, kLevelWeights>(image, p, block, plan, buffer);
    const Status copied = CopyImage<uint8_t>(p.mask, p.maskPitch, p.work, p.maskPitch, p.bw, p.bh);
    Fill<Channels, kLevelWeights>(image, p).Run();
    return copied;
  }
  Prepare<Channels, kAcrossGradient>(image, p, block, plan, buffer);
  const Status copied = CopyImage<uint8_t>(p.mask, p.maskPitch, p.work, p.maskPitch, p.bw, p.bh);
  Fill<Channels, kAcrossGradient>(image, p).Run();
  return copied;
}

}  // namespace
}  // namespace ruk

#define DEFINE_INPAINT(name, channels)                                                                \
  Status RUK_CALL name(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roiSize, \
                       InpaintState* pState, uint8_t* pBuffer) {                                      \
    return ruk::Inpaint<channels>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize},                 \
                                  reinterpret_cast<ruk::InpaintPlan*>(pState), pBuffer);              \
  }

DEFINE_INPAINT(rukiInpaint_8u_C1R, 1)
DEFINE_INPAINT(rukiInpaint_8u_C3R, 3)
