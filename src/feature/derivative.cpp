// Derivative filters: one streamed pass per call. Each output row takes the row partials (the x taps applied to
// one source row) of the 2r rows above and below it; the 32f kernels keep the older partials as floats in a ring
// and use the newest one unrounded, the 8u16s kernels sum exactly in 16-bit lanes. Rows beyond the region come
// from one row builder that applies the border word, so the result is that of one pass over the extended source.
#include "feature/derivative.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "core/byte_count.h"
#include "core/image_view.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "feature/derivative_rows.h"

namespace ruk {
namespace {

constexpr int kMask3x3 = 33;
constexpr int kMask5x5 = 55;

// Modes 2 to 7 are 3x3 whatever the mask.
constexpr int RadiusOf(DerivMode mode, int mask) {
  // Modes with a 5x5 form take radius 2 for every mask but 33. The kernels don't test the mask, so
  // there any other number acts as 5x5; the bordered filters refuse such masks in DerivChecks
  // first. Being constexpr, the function also lets callers rule out the radius 2 code at compile
  // time.
  const bool sized = mode == DerivMode::SobelNegX || mode == DerivMode::SobelY || mode == DerivMode::SecondX ||
                     mode == DerivMode::SecondY || mode == DerivMode::SobelX;
  return sized && mask != kMask3x3 ? 2 : 1;
}

// Counted in floats, not bytes: width 5 needs 20 bytes, rounded up to 32, which gives 8. It has to
// agree with the ring size in LayoutOf, or the last ring rows would run past the work buffer.
constexpr ptrdiff_t RingPitch(int width) { return ((ptrdiff_t(width) * 4 + 31) & ~ptrdiff_t(31)) / 4; }

// ---- The arithmetic of each mode ----------------------------------------------------------------------------
// Partial: the x taps on one row at s (column x), in the order of the 32f kernels. Combine: the y taps on the
// partials p[0] .. p[2R-1] of rows y-R .. y+R-1 and the newest partial n of row y+R. Integers are exact in any
// order, so the 8u16s kernels reuse the taps below.

template <DerivMode M, int R>
inline double Partial(const float* s) {
  using D = double;
  // The floats are widened before any arithmetic, but the sums can still round, so regrouping the
  // brackets may change the last bits of a 32f result.
  if constexpr (M == DerivMode::SobelNegX || M == DerivMode::PrewittNegX) {
    if constexpr (R == 1)
      return D(s[-1]) - D(s[1]);
    else
      return (D(s[-2]) - D(s[2])) + 2.0 * (D(s[-1]) - D(s[1]));
  } else if constexpr (M == DerivMode::SobelX || M == DerivMode::ScharrX) {
    if constexpr (R == 1)
      return D(s[1]) - D(s[-1]);
    else
      return (D(s[2]) - D(s[-2])) + 2.0 * (D(s[1]) - D(s[-1]));
  } else if constexpr (M == DerivMode::SecondX) {
    // Radius 2 spreads the 1, -2, 1 taps to columns -2, 0 and 2; columns -1 and 1 have weight 0
    // and are not read.
    if constexpr (R == 1)
      return (D(s[-1]) - 2.0 * D(s[0])) + D(s[1]);
    else
      return (D(s[-2]) - 2.0 * D(s[0])) + D(s[2]);
  } else if constexpr (M == DerivMode::SobelY || M == DerivMode::SecondY) {
    // Smoothing taps for the y filters: 1 2 1 for radius 1, 1 4 6 4 1 for radius 2.
    if constexpr (R == 1)
      return 2.0 * D(s[0]) + (D(s[-1]) + D(s[1]));
    else
      return 6.0 * D(s[0]) + ((D(s[-2]) + D(s[2])) + 4.0 * (D(s[-1]) + D(s[1])));
  } else if constexpr (M == DerivMode::ScharrY) {
    return 10.0 * D(s[0]) + 3.0 * (D(s[-1]) + D(s[1]));
  } else {
    // Stops the build if a mode without taps here, such as a diagonal one, is instantiated; it
    // would otherwise silently get the Prewitt sum.
    static_assert(M == DerivMode::PrewittY);
    return (D(s[-1]) + D(s[0])) + D(s[1]);
  }
}

template <DerivMode M, int R>
inline double Combine(const double* p, double n) {
  // The x filters smooth down the column with 1 2 1 or 1 4 6 4 1. On a ramp rising by 1 per pixel
  // the radius 1 SobelX partial is 2 in each row, so this gives (2 * 2 + 2) + 2 = 8; with radius 2
  // the partial is 8 and the result 16 + 64 + 48 = 128.
  if constexpr (M == DerivMode::SobelNegX || M == DerivMode::SecondX || M == DerivMode::SobelX) {
    if constexpr (R == 1)
      return (2.0 * p[1] + p[0]) + n;
    else
      return ((p[0] + n) + 4.0 * (p[1] + p[3])) + 6.0 * p[2];
  } else if constexpr (M == DerivMode::SobelY) {
    // Row below minus row above, so values growing downwards give a positive result. With radius 2
    // the centre row p[2] has weight 0, and p[3] - p[1] is the pair of rows next to it.
    if constexpr (R == 1)
      return n - p[0];
    else
      return (n - p[0]) + 2.0 * (p[3] - p[1]);
  } else if constexpr (M == DerivMode::ScharrX) {
    // On the same ramp the partial is 2, giving 10 * 2 + 3 * (2 + 2) = 32.
    return 10.0 * p[1] + 3.0 * (p[0] + n);
  } else if constexpr (M == DerivMode::PrewittNegX) {
    return (p[0] + p[1]) + n;
  } else if constexpr (M == DerivMode::SecondY) {
    // As in SecondX, radius 2 uses rows y-2, y and y+2 only; p[1] and p[3] are left out.
    if constexpr (R == 1)
      return (p[0] - 2.0 * p[1]) + n;
    else
      return (p[0] - 2.0 * p[2]) + n;
  } else {
    static_assert(M == DerivMode::ScharrY || M == DerivMode::PrewittY);
    return n - p[0];
  }
}

// ---- Streams over rows ----------------------------------------------------------------------------------------
// rows(j) gives column 0 of the extended source row j, readable from column -R to width + R - 1. The 8u16s stream
// holds the 2R + 1 latest rows at once, the 32f stream one.

template <DerivMode M, int R, class Rows>
void Stream_32f(Rows&& rows, float* dst, int dstStep, int width, int height, float* work) {
  // Rows are requested once each, in rising order from -R to height + R - 1, and each is finished
  // with before the next request. That is why a row source with a single reusable slot is enough.
  constexpr int kRing = 2 * R;
  const ptrdiff_t pitch = RingPitch(width);
  float* ring[kRing];
  for (int i = 0; i < kRing; ++i) ring[i] = work + i * pitch;
  // Primes the ring with the 2R rows that precede the newest row of output 0. Source row j belongs
  // in slot (j + R) % kRing from here on.
  for (int j = -R; j < R; ++j) {
    const float* s = rows(j);
    float* out = ring[(j + R) % kRing];
    for (int x = 0; x < width; ++x) out[x] = float(Partial<M, R>(s + x));
  }
  for (int y = 0; y < height; ++y) {
    const float* s = rows(y + R);  // read before row y of an in-place destination is written
    const float* older[kRing];
    // Puts the slots back in top-to-bottom order, so older[k] is row y - R + k. With R = 1 and y =
    // 3, older[0] is slot 1 holding row 2 and older[1] is slot 0 holding row 3.
    for (int k = 0; k < kRing; ++k) older[k] = ring[(y + k) % kRing];
    // The same slot as older[0]. Row y - R is not needed after this output row, and row y + R maps
    // to its slot because the two are kRing rows apart.
    float* oldest = ring[y % kRing];
    float* out = OffsetBytes(dst, ptrdiff_t(y) * dstStep);
    for (int x = 0; x < width; ++x) {
      double p[kRing];
      // All older partials of the column are copied out before oldest[x] is overwritten below,
      // since oldest aliases older[0].
      for (int k = 0; k < kRing; ++k) p[k] = older[k][x];
      const double n = Partial<M, R>(s + x);
      out[x] = float(Combine<M, R>(p, n));
      // Rounded only now, after the output has used it as a double. With R = 1 the partial of row
      // 5 enters output row 4 unrounded and rows 5 and 6 as a float; storing first and reading
      // back would change results.
      oldest[x] = float(n);
    }
  }
}

// The window holds pointers, not copies, so a row must stay valid and unchanged until 2R further
// rows have been requested. The destination therefore must not overlap the source, unlike in the
// 32f stream. The tap sets above reach at most 16 * 3 * 255 = 12240 in magnitude, which fits
// int16_t.
template <DerivMode M, int R, class Rows>
void Stream_8u16s(Rows&& rows, int16_t* dst, int dstStep, int width, int height) {
  constexpr int kTaps = 2 * R + 1;
  const uint8_t* window[kTaps];
  for (int j = -R; j < R; ++j) window[j + R] = rows(j);
  for (int y = 0; y < height; ++y) {
    window[kTaps - 1] = rows(y + R);
    DerivRow_8u16s<M, R>(window, width, OffsetBytes(dst, ptrdiff_t(y) * dstStep));
    // Drops the top row and moves the rest up; the last entry is refilled at the start of the next
    // pass.
    for (int i = 0; i + 1 < kTaps; ++i) window[i] = window[i + 1];
  }
}

// ---- The kernel tables: rectangles whose neighbourhood lies in memory --------------------------------------

template <class T>
struct MemoryRows {
  const T* src;
  int step;
  // j may be negative, down to -R, so those rows must be readable. Widening before the
  // multiplication keeps row offsets beyond 2 GB from overflowing int.
  const T* operator()(int j) const { return OffsetBytes(src, ptrdiff_t(j) * step); }
};

template <DerivMode M>
void Kernel_32f(const float* src, int srcStep, float* dst, int dstStep, int width, int height, int mask, float* work) {
  if (width < 1 || height < 1) return;
  // Modes with one size always have radius 1 and end here. The constexpr test keeps their radius 2
  // stream, for which they have no taps, from being instantiated.
  if (RadiusOf(M, mask) == 1)
    Stream_32f<M, 1>(MemoryRows<float>{src, srcStep}, dst, dstStep, width, height, work);
  else if constexpr (RadiusOf(M, kMask5x5) == 2)
    Stream_32f<M, 2>(MemoryRows<float>{src, srcStep}, dst, dstStep, width, height, work);
}

// The upper row is kept in u (column i - 1 at u[i]) and replaced pixel by pixel behind the walk, so the
// destination may be the source.
template <int D>
void KernelDiag_32f(const float* src, int srcStep, float* dst, int dstStep, int width, int height, int /*mask*/,
                    float* u) {
  if (width < 1 || height < 1) return;
  // Loads columns -1 to width of the row above. These width + 2 floats may need more than one work
  // row but fit in two: width 8 takes 40 of the 64 bytes.
  CopyVector(OffsetBytes(src, -ptrdiff_t(srcStep)) - 1, u, width + 2);
  for (int y = 0; y < height; ++y) {
    const float* s = OffsetBytes(src, ptrdiff_t(y) * srcStep);
    float* out = OffsetBytes(dst, ptrdiff_t(y) * dstStep);
    float previous = s[-1];
    for (int x = 0; x < width; ++x) {
      const float current = s[x];
      // Column x + D of the upper row, read before u[x] is replaced. D = -1 reads the very entry
      // about to be overwritten, D = 1 reads ahead of the walk. With upper row 1 2 3 4 and current
      // row 5 6 7 8, both from column -1, and width 2, D = -1 gives 6 - 1 and 7 - 2, D = 1 gives 6
      // - 3 and 7 - 4.
      const float above = u[x + 1 + D];
      u[x] = previous;
      previous = current;
      out[x] = current - above;
    }
    // The walk has stored columns -1 to width - 2. These two lines add the last column, whose
    // source value may already be overwritten, and the neighbour right of it, so u is complete for
    // the next row.
    u[width] = previous;
    u[width + 1] = s[width];
  }
}

template <DerivMode M>
void Kernel_8u16s(const uint8_t* src, int srcStep, int16_t* dst, int dstStep, int width, int height, int mask) {
  if (width < 1 || height < 1) return;
  if (RadiusOf(M, mask) == 1)
    Stream_8u16s<M, 1>(MemoryRows<uint8_t>{src, srcStep}, dst, dstStep, width, height);
  else if constexpr (RadiusOf(M, kMask5x5) == 2)
    Stream_8u16s<M, 2>(MemoryRows<uint8_t>{src, srcStep}, dst, dstStep, width, height);
}

// Needs no work area because it reads the upper row straight from the source, so the destination
// must not overlap it. Results lie in -255 to 255, and an empty rectangle simply runs no loop.
template <int D>
void KernelDiag_8u16s(const uint8_t* src, int srcStep, int16_t* dst, int dstStep, int width, int height, int) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* s = OffsetBytes(src, ptrdiff_t(y) * srcStep);
    const uint8_t* above = OffsetBytes(s, -ptrdiff_t(srcStep));
    int16_t* out = OffsetBytes(dst, ptrdiff_t(y) * dstStep);
    for (int x = 0; x < width; ++x) out[x] = int16_t(s[x] - above[x + D]);
  }
}

// ---- The filters ------------------------------------------------------------------------------------------------

template <class Src, class Dst>
Status DerivChecks(const Src* src, int srcStep, const Dst* dst, int dstStep, int width, int height, int mask,
                   int borderType, const void* buffer, bool scharr) {
  // The order of the checks is part of the behaviour: when several arguments are bad, the first
  // failing test decides the status.
  if (src == nullptr || dst == nullptr || buffer == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  // A 4-byte source means the 32f filters, where both steps must be whole floats. An 8u source may
  // have any step, so only the 16s destination is tested.
  if constexpr (sizeof(Src) == 4) {
    if (srcStep % 4 != 0 || dstStep % 4 != 0) return StatusStepNotMultiple;
  } else {
    if (dstStep % 2 != 0) return StatusStepNotMultiple;
  }
  if (!(mask == kMask3x3 || (mask == kMask5x5 && !scharr))) return StatusBadMaskSize;
  const int kind = borderType & 15;
  if (!(kind == 0 || kind == 1 || kind == 3 || kind == 4 || kind == 6)) return StatusBadArgument;
  // The cast turns negative words into large ones. -16, for example, has a low nibble of 0 and
  // passes the kind test, but is refused here.
  if (uint32_t(borderType) > 255u) return StatusBadArgument;
  return StatusOk;
}

// The work buffer, from its first 32-byte boundary: the bordered rows, room for the border outputs, and the ring
// of row partials of the 32f kernels.
struct DerivLayout {
  ByteCount bordered, saved, ring;
};
DerivLayout LayoutOf(int width, int height, int radius, int elementBytes) {
  // The longer side is used for the row length, and it is 64-bit so that adding 2 * radius cannot
  // overflow. For a 5 x 4 float region with radius 1, bordered is 7 * 3 * 4 = 84 rounded to 96,
  // saved is 2 * 9 * 4 = 72 rounded to 96, and ring is 2 * 32 = 64 bytes.
  const int64_t longer = std::max(width, height);
  const int rows = radius == 1 ? 3 : 7;
  DerivLayout layout;
  layout.bordered = (ByteCount(uint64_t(longer + 2 * radius)) * ByteCount(rows) * ByteCount(elementBytes)).RoundUp(32);
  layout.saved =
      (ByteCount(2) * ByteCount(uint64_t(int64_t(width) + height)) * ByteCount(radius) * ByteCount(elementBytes))
          .RoundUp(32);
  // The ring holds floats whatever the element type, hence the fixed 4.
  layout.ring = ByteCount(2 * radius) * (ByteCount(4) * ByteCount(width)).RoundUp(32);
  return layout;
}

template <DerivMode M>
Status DerivFilter_32f(const float* src, int srcStep, float* dst, int dstStep, int width, int height, int mask,
                       int borderType, float value, void* buffer) {
  // Falls through only because StatusOk converts to false; any other status is returned before
  // anything is written.
  if (Status error = DerivChecks(src, srcStep, dst, dstStep, width, height, mask, borderType, buffer,
                                 M == DerivMode::ScharrX || M == DerivMode::ScharrY))
    return error;
  const int radius = RadiusOf(M, mask);
  const DerivLayout layout = LayoutOf(width, height, radius, 4);
  // Aligning can skip up to 31 bytes, which the extra 32 in BufferSize pays for. The parts are
  // multiples of 32, so the ring is aligned as well.
  auto* base = AlignUp(static_cast<unsigned char*>(buffer), 32);
  auto* slots = reinterpret_cast<float*>(base);
  auto* ring = reinterpret_cast<float*>(base + layout.bordered.value() + layout.saved.value());
  // One cycling slot and the rows below the region: (1 + r)(w + 2r) floats fit the 3 or 7 bordered rows.
  ExtendedRows<float> rows(src, srcStep, width, height, radius, Sides::Of(borderType), value, slots, 1);
  // Must come before the stream for in-place use. With height 10, radius 2 and border kind 3, row
  // 11 mirrors row 7, which has already been overwritten when row 11 is requested at y = 9.
  rows.PrebuildBelow();
  if (radius == 1)
    Stream_32f<M, 1>(rows, dst, dstStep, width, height, ring);
  else if constexpr (RadiusOf(M, kMask5x5) == 2)
    Stream_32f<M, 2>(rows, dst, dstStep, width, height, ring);
  return StatusOk;
}

template <DerivMode M>
Status DerivFilter_8u16s(const uint8_t* src, int srcStep, int16_t* dst, int dstStep, int width, int height, int mask,
                         int borderType, int value, void* buffer) {
  if (Status error = DerivChecks(src, srcStep, dst, dstStep, width, height, mask, borderType, buffer,
                                 M == DerivMode::ScharrX || M == DerivMode::ScharrY))
    return error;
  // This path uses neither the saved area nor a ring, which is why BufferSize counts only the
  // bordered rows for 8u.
  const int radius = RadiusOf(M, mask);
  auto* slots = AlignUp(static_cast<uint8_t*>(buffer), 32);
  // 2r + 1 cycling rows of w + 2r bytes fit the 3 or 7 bordered rows.
  ExtendedRows<uint8_t> rows(src, srcStep, width, height, radius, Sides::Of(borderType), uint8_t(value), slots,
                             2 * radius + 1);
  if (radius == 1)
    Stream_8u16s<M, 1>(rows, dst, dstStep, width, height);
  else if constexpr (RadiusOf(M, kMask5x5) == 2)
    Stream_8u16s<M, 2>(rows, dst, dstStep, width, height);
  return StatusOk;
}

Status BufferSize(int width, int height, int mask, int srcType, int dstType, int channels, int* size) {
  if (size == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  if (mask != kMask3x3 && mask != kMask5x5) return StatusBadMaskSize;
  // The accepted pairs are 8u to 16s, 16s to 16s and 32f to 32f.
  const bool valid = (dstType == ElementType16s && (srcType == ElementType8u || srcType == ElementType16s)) ||
                     (dstType == ElementType32f && srcType == ElementType32f);
  if (!valid) return StatusBadElementType;
  if (channels != 1) return StatusBadChannelCount;
  // The size depends on the mask and not on the filter, so a buffer sized for one filter serves
  // the others of the same types, region and mask.
  const int radius = mask == kMask3x3 ? 1 : 2;
  // A 5 x 4 region with mask 33 needs 7 * 3 = 21 bytes, rounded to 32, plus 32 for alignment: 64.
  if (srcType == ElementType8u) return ReportSize(LayoutOf(width, height, radius, 1).bordered + ByteCount(32), size);
  const DerivLayout layout = LayoutOf(width, height, radius, srcType == ElementType16s ? 2 : 4);
  // The 5 x 4 float example gives 96 + 64 + 96 + 32 = 288 bytes. The filter places its ring using
  // the same LayoutOf, so the two must be changed together.
  return ReportSize((layout.bordered + layout.ring + layout.saved).RoundUp(32) + ByteCount(32), size);
}

}  // namespace

// Entries are in the numeric order of DerivMode, with SobelX last at 10. A swapped entry still
// compiles, and a missing one would leave a null pointer at the end.
const DerivKernel_32f kDerivRowKernelTable_32f[kDerivModes] = {
    Kernel_32f<DerivMode::SobelNegX>,
    Kernel_32f<DerivMode::SobelY>,
    Kernel_32f<DerivMode::ScharrX>,
    Kernel_32f<DerivMode::ScharrY>,
    Kernel_32f<DerivMode::PrewittNegX>,
    Kernel_32f<DerivMode::PrewittY>,
    KernelDiag_32f<-1>,
    KernelDiag_32f<1>,
    Kernel_32f<DerivMode::SecondX>,
    Kernel_32f<DerivMode::SecondY>,
    Kernel_32f<DerivMode::SobelX>,
};

// Same order as the 32f table, so one DerivMode value selects the same filter in both.
const DerivKernel_8u16s kDerivRowKernelTable_8u16s[kDerivModes] = {
    Kernel_8u16s<DerivMode::SobelNegX>,
    Kernel_8u16s<DerivMode::SobelY>,
    Kernel_8u16s<DerivMode::ScharrX>,
    Kernel_8u16s<DerivMode::ScharrY>,
    Kernel_8u16s<DerivMode::PrewittNegX>,
    Kernel_8u16s<DerivMode::PrewittY>,
    KernelDiag_8u16s<-1>,
    KernelDiag_8u16s<1>,
    Kernel_8u16s<DerivMode::SecondX>,
    Kernel_8u16s<DerivMode::SecondY>,
    Kernel_8u16s<DerivMode::SobelX>,
};

// Each use defines one public function that forwards to the template with its mode fixed at
// compile time.
#define DEFINE_DERIV_32F(name, mode)                                                                               \
  Status name(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiWidth, int roiHeight, int mask,     \
              int borderType, float borderValue, void* pBuffer) {                                                  \
    return DerivFilter_32f<mode>(pSrc, srcStep, pDst, dstStep, roiWidth, roiHeight, mask, borderType, borderValue, \
                                 pBuffer);                                                                         \
  }
#define DEFINE_DERIV_8U16S(name, mode)                                                                               \
  Status name(const uint8_t* pSrc, int srcStep, int16_t* pDst, int dstStep, int roiWidth, int roiHeight, int mask,   \
              int borderType, int borderValue, void* pBuffer) {                                                      \
    return DerivFilter_8u16s<mode>(pSrc, srcStep, pDst, dstStep, roiWidth, roiHeight, mask, borderType, borderValue, \
                                   pBuffer);                                                                         \
  }

// Name and mode are paired by hand here, and the compiler cannot notice a mismatch. The Prewitt,
// second-derivative and diagonal modes get no bordered function in this list; they are reached
// through the kernel tables.
DEFINE_DERIV_32F(DerivFilterBorderSobelNegX_32f_C1R, DerivMode::SobelNegX)
DEFINE_DERIV_32F(DerivFilterBorderSobelY_32f_C1R, DerivMode::SobelY)
DEFINE_DERIV_32F(DerivFilterBorderSobelX_32f_C1R, DerivMode::SobelX)
DEFINE_DERIV_32F(DerivFilterBorderScharrX_32f_C1R, DerivMode::ScharrX)
DEFINE_DERIV_32F(DerivFilterBorderScharrY_32f_C1R, DerivMode::ScharrY)
DEFINE_DERIV_8U16S(DerivFilterBorderSobelNegX_8u16s_C1R, DerivMode::SobelNegX)
DEFINE_DERIV_8U16S(DerivFilterBorderSobelY_8u16s_C1R, DerivMode::SobelY)
DEFINE_DERIV_8U16S(DerivFilterBorderSobelX_8u16s_C1R, DerivMode::SobelX)
DEFINE_DERIV_8U16S(DerivFilterBorderScharrX_8u16s_C1R, DerivMode::ScharrX)
DEFINE_DERIV_8U16S(DerivFilterBorderScharrY_8u16s_C1R, DerivMode::ScharrY)

Status DerivFilterBorderGetBufferSize(int roiWidth, int roiHeight, int mask, int srcType, int dstType, int channels,
                                      int* pSize) {
  return BufferSize(roiWidth, roiHeight, mask, srcType, dstType, channels, pSize);
}
Status DerivFilterBorderGetBufferSizeNo16s(int roiWidth, int roiHeight, int mask, int srcType, int dstType,
                                           int channels, int* pSize) {
  // Tested ahead of everything else, so a 16s source gives StatusBadElementType even when pSize is
  // null.
  if (srcType == ElementType16s) return StatusBadElementType;
  return BufferSize(roiWidth, roiHeight, mask, srcType, dstType, channels, pSize);
}
Status DerivFilterBorderGetBufferSizeAny(int roiWidth, int roiHeight, int mask, int srcType, int dstType, int channels,
                                         int* pSize) {
  return BufferSize(roiWidth, roiHeight, mask, srcType, dstType, channels, pSize);
}
Status DerivFilterBorderGetBufferSize3x3(int roiWidth, int roiHeight, int mask, int srcType, int dstType, int channels,
                                         int* pSize) {
  // Likewise first: a wrong mask is reported before a null pSize or a bad region size.
  if (mask != kMask3x3) return StatusBadMaskSize;
  return BufferSize(roiWidth, roiHeight, mask, srcType, dstType, channels, pSize);
}

Status ZeroFill_16s(int16_t* pDst, int length) {
  if (pDst == nullptr) return StatusNullPointer;
  if (length < 1) return StatusBadSize;
  // The length is widened before doubling, because 2^30 elements would already overflow an int
  // byte count.
  std::memset(pDst, 0, size_t(length) * 2);
  return StatusOk;
}
Status ZeroFill_32s(int32_t* pDst, int length) {
  if (pDst == nullptr) return StatusNullPointer;
  if (length < 1) return StatusBadSize;
  std::memset(pDst, 0, size_t(length) * 4);
  return StatusOk;
}

}  // namespace ruk
