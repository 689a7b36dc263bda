// Bilinear sampling at a sub-pixel offset: the fixed-point and floating-point weights and the row kernels that the
// sub-pixel copies, the window copies and the tracker share.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "core/image_view.h"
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
  __m128i wLeft, wRight, round, shift;

  __m128i Finish(__m128i sum) const {
    return _mm_srai_epi32(_mm_slli_epi32(_mm_sra_epi32(_mm_add_epi32(sum, round), shift), 16), 16);
  }
  // Eight samples from the interleaved columns: c0 holds (top, bottom) of x .. x+7, c1 of x+1 .. x+8.
  __m128i Eight(__m128i c0, __m128i c1) const {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(c0, zero), wLeft),
                                     _mm_madd_epi16(_mm_unpacklo_epi8(c1, zero), wRight));
    const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(c0, zero), wLeft),
                                     _mm_madd_epi16(_mm_unpackhi_epi8(c1, zero), wRight));
    return _mm_packs_epi32(Finish(lo), Finish(hi));
  }
};
}  // namespace detail

// out[i] = the four-pixel sample of top[i], top[i+1], bottom[i], bottom[i+1], for i below n; reads n + 1 elements
// of each row.
template <class S, class D>
void FixedFourRow(const S* top, const S* bottom, D* out, int n, const FixedWeights& w, FixedOutput o) {
  int i = 0;
  if constexpr (std::is_same_v<S, uint8_t>) {
    const detail::FourSampler8 k{_mm_set1_epi32(int(w.tl | (w.bl << 16))), _mm_set1_epi32(int(w.tr | (w.br << 16))),
                                 _mm_set1_epi32(int(o.round)), _mm_cvtsi32_si128(o.shift)};
    const auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const auto store8 = [&](int j, __m128i v) {
      if constexpr (std::is_same_v<D, uint8_t>)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(v, v));
      else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), v);
    };
    // The loads at i + 1 end at element i + 16, inside the n + 1 that the kernel reads.
    for (; i + 16 <= n; i += 16) {
      const __m128i t0 = load(top + i), t1 = load(top + i + 1), b0 = load(bottom + i), b1 = load(bottom + i + 1);
      store8(i, k.Eight(_mm_unpacklo_epi8(t0, b0), _mm_unpacklo_epi8(t1, b1)));
      store8(i + 8, k.Eight(_mm_unpackhi_epi8(t0, b0), _mm_unpackhi_epi8(t1, b1)));
    }
    // Eight at a time, the last ones as eight ending at n (recomputing some: the same values, stored again).
    const auto eight = [&](int j) {
      const auto load8 = [](const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
      store8(j, k.Eight(_mm_unpacklo_epi8(load8(top + j), load8(bottom + j)),
                        _mm_unpacklo_epi8(load8(top + j + 1), load8(bottom + j + 1))));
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
  } else {
    a.lo = std::min(std::max(-a.first, 0), size);
    a.hi = std::min(size - 1, n - 2 - a.first);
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
