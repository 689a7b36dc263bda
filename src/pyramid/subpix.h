// Bilinear sampling at a sub-pixel offset: the fixed-point and floating-point weights and the row kernels that the
// sub-pixel copies, the window copies and the tracker share.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/image_view.h"
#include "core/simd.h"
#include "rukcv/types.h"

namespace ruk {

// The fraction of an offset in [0, 1], formed in double; an offset that is not finite has fraction 0.
inline double Fraction(double offset) {
  if (!std::isfinite(offset)) return 0.0;
  const double f = offset - std::trunc(offset);
  return f < 0 ? f + 1.0 : f;
}

// ---- Fixed point ----------------------------------------------------------------------------------------------

// Four weights in units of 1/Q that sum to at most Q (exactly Q for the 8-bit members, whose rounding term is a
// whole unit).
struct FixedWeights {
  uint32_t tl, tr, bl, br;
};

inline uint32_t FixedFraction(double f, uint32_t q) { return uint32_t(f * q + 0.5); }

// Each product plus 16384, shifted by `shift`; a sum above Q loses the excess from the largest weight, ties going
// to the first of top-left, bottom-left, top-right, bottom-right.
inline FixedWeights FourWeights(uint32_t qx, uint32_t qy, uint32_t q, int shift) {
  FixedWeights w{((q - qx) * (q - qy) + 16384) >> shift, (qx * (q - qy) + 16384) >> shift,
                 ((q - qx) * qy + 16384) >> shift, (qx * qy + 16384) >> shift};
  const uint32_t sum = w.tl + w.tr + w.bl + w.br;
  if (sum > q) {
    uint32_t* largest = &w.tl;
    for (uint32_t* candidate : {&w.bl, &w.tr, &w.br})
      if (*candidate > *largest) largest = candidate;
    *largest -= sum - q;
  }
  return w;
}

// How a fixed-point sum becomes the destination value: (sum + round) >> shift, of which the destination keeps
// its width (the low 16 bits for the scaled 16-bit members).
struct FixedOutput {
  uint32_t round;
  int shift;
};

inline FixedOutput ScaledOutput(int scaleFactor) {
  const int sf = scaleFactor < -13 ? -13 : scaleFactor > 17 ? 17 : scaleFactor;
  return {uint32_t(1) << (13 + sf), 14 + sf};
}

template <class D>
inline D FixedStore(uint32_t sum, FixedOutput out) {
  return D(int32_t(sum + out.round) >> out.shift);
}

namespace detail {
// Fixed-point samples of 8-bit rows. The top and bottom pixels of a column are interleaved and widened, so that
// pmaddwd forms wTL s(x) + wBL s'(x) and wTR s(x+1) + wBR s'(x+1) exactly (weights up to 2^14, pixels below 2^8);
// the low 16 bits of (sum + round) >> shift are kept by sign extension before the pack.
struct FourSampler8 {
  simd::i16x8 wLeft, wRight;
  simd::i32x4 round;
  int shift;

  // The sum is below 2^31 with its rounding term; the shifted value's low 16 bits, sign-extended.
  simd::i32x4 Finish(simd::i32x4 sum) const {
    using simd::As;
    return As<simd::i32x4>(As<simd::u32x4>((sum + round) >> shift) << 16) >> 16;
  }
  // Eight samples from the interleaved columns: c0 holds (top, bottom) of x .. x+7, c1 of x+1 .. x+8.
  simd::i16x8 Eight(simd::u8x16 c0, simd::u8x16 c1) const {
    using simd::As, simd::i16x8, simd::MulAddPairs, simd::WidenHigh, simd::WidenLow;
    const simd::i32x4 lo = MulAddPairs(As<i16x8>(WidenLow(c0)), wLeft) + MulAddPairs(As<i16x8>(WidenLow(c1)), wRight);
    const simd::i32x4 hi = MulAddPairs(As<i16x8>(WidenHigh(c0)), wLeft) + MulAddPairs(As<i16x8>(WidenHigh(c1)), wRight);
    return simd::PackSigned(Finish(lo), Finish(hi));
  }
};
}  // namespace detail

// out[i] = the four-pixel sample of top[i], top[i+1], bottom[i], bottom[i+1], for i below n; reads n + 1 elements
// of each row.
template <class S, class D>
void FixedFourRow(const S* top, const S* bottom, D* out, int n, const FixedWeights& w, FixedOutput o) {
  int i = 0;
  if constexpr (std::is_same_v<S, uint8_t>) {
    using simd::InterleaveHigh, simd::InterleaveLow, simd::u8x16;
    const detail::FourSampler8 k{simd::As<simd::i16x8>(simd::Splat<simd::u32x4>(w.tl | (w.bl << 16))),
                                 simd::As<simd::i16x8>(simd::Splat<simd::u32x4>(w.tr | (w.br << 16))),
                                 simd::Splat<simd::i32x4>(int(o.round)), int(o.shift)};
    const auto load = [](const uint8_t* p) { return simd::Load<u8x16>(p); };
    const auto store8 = [&](int j, simd::i16x8 v) {
      if constexpr (std::is_same_v<D, uint8_t>)
        simd::StoreLow(out + j, simd::PackUnsigned(v, v));
      else
        simd::Store(out + j, v);
    };
    // The loads at i + 1 end at element i + 16, inside the n + 1 that the kernel reads.
    for (; i + 16 <= n; i += 16) {
      const u8x16 t0 = load(top + i), t1 = load(top + i + 1), b0 = load(bottom + i), b1 = load(bottom + i + 1);
      store8(i, k.Eight(InterleaveLow(t0, b0), InterleaveLow(t1, b1)));
      store8(i + 8, k.Eight(InterleaveHigh(t0, b0), InterleaveHigh(t1, b1)));
    }
    // Eight at a time, the last ones as eight ending at n (recomputing some: the same values, stored again).
    const auto eight = [&](int j) {
      const auto load8 = [](const uint8_t* p) { return simd::LoadLow<u8x16>(p); };
      store8(j, k.Eight(InterleaveLow(load8(top + j), load8(bottom + j)),
                        InterleaveLow(load8(top + j + 1), load8(bottom + j + 1))));
    };
    for (; i + 8 <= n; i += 8) eight(i);
    if (i < n && n >= 8) {
      eight(n - 8);
      i = n;
    }
  }
  for (; i < n; ++i)
    out[i] = FixedStore<D>(w.tl * top[i] + w.tr * top[i + 1] + w.bl * bottom[i] + w.br * bottom[i + 1], o);
}

// Two-pixel samples along a row, weights (Q - q, q).
template <class S, class D>
void FixedPairRow(const S* row, D* out, int n, uint32_t q, uint32_t weight, FixedOutput o) {
  for (int i = 0; i < n; ++i) out[i] = FixedStore<D>((q - weight) * row[i] + weight * row[i + 1], o);
}

// ---- Floating point -------------------------------------------------------------------------------------------

struct FloatWeights {
  double tl, tr, bl, br;  // (1 - fx)(1 - fy), fx (1 - fy), (1 - fx) fy, fx fy
};

inline FloatWeights FourWeights(double fx, double fy) {
  return {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
}

template <class S>
void FloatFourRow(const S* top, const S* bottom, float* out, int n, const FloatWeights& w) {
  for (int i = 0; i < n; ++i)
    out[i] = float(w.tl * double(top[i]) + w.tr * double(top[i + 1]) + w.bl * double(bottom[i]) +
                   w.br * double(bottom[i + 1]));
}

template <class S>
void FloatPairRow(const S* row, float* out, int n, double f) {
  for (int i = 0; i < n; ++i) out[i] = float((1 - f) * double(row[i]) + f * double(row[i + 1]));
}

// The sub-pixel copy's sliding form: each column's right half R is formed once and, times (1 - fx) / fx, becomes
// the next pixel's left half.
struct SlidingWeights {
  FloatWeights w;
  double ratio;
};

inline SlidingWeights SlidingFor(double fx, double fy) {
  constexpr double kLeast = double(1e-6f);
  if (!(fx > kLeast)) fx = kLeast;
  return {FourWeights(fx, fy), (1 - fx) / fx};
}

template <class S>
void FloatSlidingRow(const S* top, const S* bottom, float* out, int n, const SlidingWeights& s) {
  double left = s.w.tl * double(top[0]) + s.w.bl * double(bottom[0]);
  for (int i = 0; i < n; ++i) {
    const double right = s.w.tr * double(top[i + 1]) + s.w.br * double(bottom[i + 1]);
    out[i] = float(left + right);
    left = right * s.ratio;
  }
}

// ---- Window placement ------------------------------------------------------------------------------------------

// A window of `size` samples whose first sample sits at `start`: the whole part, clamped so that far and
// non-finite positions give edge samples (NaN counts as minus infinity), the fraction, and the range of window
// samples whose two source samples lie inside 0 .. n - 1.
struct AxisPlacement {
  int first;        // whole part of the first sample's position
  double fraction;  // in [0, 1)
  int lo, hi;       // interpolated window samples lo .. hi (empty when lo > hi)
};

inline AxisPlacement PlaceAxis(double start, int size, int n) {
  AxisPlacement a{};
  if (!(start == start)) start = -INFINITY;
  const double whole = std::floor(start);
  a.fraction = std::isfinite(start) ? start - whole : 0.0;
  const double lowest = -double(size) - 1, highest = double(n);
  a.first = int(whole < lowest ? lowest : whole > highest ? highest : whole);
  if (a.first >= n) {
    a.lo = 0;
    a.hi = -1;
  } else {  // in 64 bits: a window of 2^31 - 1 samples puts the first one at -2^31
    a.lo = int(std::min<int64_t>(std::max<int64_t>(-int64_t(a.first), 0), size));
    a.hi = int(std::min<int64_t>(int64_t(size) - 1, int64_t(n) - 2 - a.first));
  }
  return a;
}

}  // namespace ruk

namespace ruk {

// The tracker's patch extractors: the window copy's placement, checks and samples, written only inside the
// interpolated rectangle.
Status ExtractTrackPatch_16u32f(const uint16_t* pSrc, int srcStep, RoiSize srcRoiSize, float* pDst, int dstStep,
                                RoiSize dstRoiSize, PointF point, Point* pMin, Point* pMax);
Status ExtractTrackPatch_32f(const float* pSrc, int srcStep, RoiSize srcRoiSize, float* pDst, int dstStep,
                             RoiSize dstRoiSize, PointF point, Point* pMin, Point* pMax);
Status ExtractTrackPatch_8u16u_Sfs(const uint8_t* pSrc, int srcStep, RoiSize srcRoiSize, uint16_t* pDst, int dstStep,
                                   RoiSize dstRoiSize, PointF point, Point* pMin, Point* pMax, int scaleFactor);

}  // namespace ruk
