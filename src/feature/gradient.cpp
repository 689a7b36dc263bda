// Gradient planes: one streamed pass of extended rows through a row kernel, then the magnitude and the angle of
// each row while it is in cache.
#include "feature/gradient.h"

#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/byte_count.h"
#include "core/image_view.h"
#include "core/vector_utils.h"

namespace ruk {

// Null pointers are not checked here, and a len below 1 writes nothing. The sum is formed in
// double and narrowed to float at the end.
void MagnitudeL1_32f(const float* gx, const float* gy, float* mag, int len) {
  for (int i = 0; i < len; ++i) mag[i] = float(double(std::fabs(gx[i])) + double(std::fabs(gy[i])));
}

// The product of two floats is exact in double, so the squares lose nothing. Their sum is narrowed
// into mag, which then serves as both input and output of the root.
Status MagnitudeL2_32f(const float* gx, const float* gy, float* mag, int len) {
  if (gx == nullptr || gy == nullptr || mag == nullptr) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  // Blocks keep the sums in cache until their root is taken: a len of 2500 runs as 1024, 1024 and
  // 452.
  for (int start = 0; start < len; start += 1024) {
    const int count = std::min(1024, len - start);
    for (int i = start; i < start + count; ++i)
      mag[i] = float(double(gx[i]) * double(gx[i]) + double(gy[i]) * double(gy[i]));
    SqrtVectorInPlace_32f(mag + start, count);
  }
  return StatusOk;
}

// Widening to 32 bits first lets the absolute value of -32768 be 32768. The output is unsigned
// because sums pass the signed range: 20000 and -20000 give 40000.
void MagnitudeL1_16s(const int16_t* gx, const int16_t* gy, uint16_t* mag, int len) {
  for (int i = 0; i < len; ++i) mag[i] = uint16_t(std::abs(int32_t(gx[i])) + std::abs(int32_t(gy[i])));
}

Status MagnitudeL2_16s(const int16_t* gx, const int16_t* gy, int16_t* mag, int len) {
  if (gx == nullptr || gy == nullptr || mag == nullptr) return StatusNullPointer;
  if (len < 1) return StatusBadSize;
  for (int i = 0; i < len; ++i) {
    // 64 bits are needed: two inputs of -32768 sum to 2^31, one more than int32_t holds.
    const int64_t s = int64_t(gx[i]) * gx[i] + int64_t(gy[i]) * gy[i];
    // The cast back to integer truncates, so m starts as the root rounded down, and the next line
    // settles the rounding in integers.
    int64_t m = int64_t(float(std::sqrt(double(std::fabs(float(s))))));
    // For s = 7, m is 2 and 7 - 4 - 2 - 1 = 0, so m becomes 3 (root 2.65). For s = 6 the result is
    // -1 and m stays 2 (root 2.45).
    if (s - m * m - m - 1 >= 0) ++m;  // the root is nearer m + 1 exactly when s > m^2 + m
    // The largest root, 46341, does not fit the signed output, so it saturates at 32767.
    mag[i] = int16_t(std::min<int64_t>(m, 32767));
  }
  return StatusOk;
}

namespace {

constexpr double kPi = 3.141592653589793, kHalfPi = 1.5707963267948966, kQuarterPi = 0.7853981633974483,
                 kThreeQuarterPi = 2.356194490192345;
// The part of pi/2 that kHalfPi is too short to hold.
constexpr double kHalfPiLow = 6.123233995736766e-17;

// The shift drops the 52 fraction bits and the mask drops the sign. 8.0 gives 1026 and 1.0 gives
// 1023; subtracting two results cancels the bias.
inline int BiasedExponent(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return int(bits >> 52 & 0x7FF);
}

// The float nearest atan2(y, x): the special cases by the bits, the rest from the double arc tangent, whose
// error below one unit in its last place changes the float only next to a halfway point.
float Atan2One(float y, float x) {
  if (std::isnan(y) || std::isnan(x)) return y + x;
  // The sign bit, unlike x < 0, also catches -0.0, so a zero y with x = -0.0 gives pi.
  const bool negativeX = std::signbit(x);
  double r;
  if (std::isinf(y) || std::isinf(x)) {
    if (std::isinf(x))
      r = std::isinf(y) ? (negativeX ? kThreeQuarterPi : kQuarterPi) : (negativeX ? kPi : 0.0);
    else
      r = kHalfPi;
  } else if (y == 0) {
    r = negativeX ? kPi : 0.0;
  } else if (x == 0) {
    r = kHalfPi;
  } else {
    // From here r is worked out for |y| and lies in 0 to pi. In double even the smallest float is
    // a normal number, so the exponents compared next are meaningful.
    const double ay = std::fabs(double(y)), ax = std::fabs(double(x));
    const int d = BiasedExponent(ay) - BiasedExponent(ax);
    // With the ratio this small, the arc tangent equals ay / ax to double precision, and for
    // negative x the angle is pi to that precision. At the other extreme, the angle is pi/2 less
    // the tiny x / ay, added to kHalfPiLow first so that the small terms combine before they meet
    // the large one.
    if (d <= -54)
      r = negativeX ? kPi : ay / ax;
    else if (d >= 74)
      r = kHalfPi;
    else if (d >= 54)
      r = (kHalfPiLow - double(x) / ay) + kHalfPi;
    else
      r = std::atan2(ay, double(x));
  }
  // The sign of y is put back last and also covers -0.0: y = -0.0 with x = -1 gives -pi.
  return float(std::copysign(r, double(y)));
}

}  // namespace

// Length is tested before the pointers, the reverse of the L2 magnitudes. On success all
// floating-point exception flags end up cleared, including those raised before the call.
Status Atan2Vector_32f(const float* y, const float* x, float* dst, int len) {
  if (len < 1) return StatusBadSize;
  if (y == nullptr || x == nullptr || dst == nullptr) return StatusNullPointer;
  for (int i = 0; i < len; ++i) dst[i] = Atan2One(y[i], x[i]);
  std::feclearexcept(FE_ALL_EXCEPT);
  return StatusOk;
}

// Every int16_t is exact in float, so conversion costs no precision. Small stack blocks avoid an
// allocation: a len of 150 runs as 64, 64 and 22.
void Atan2Vector_16s32f(const int16_t* gy, const int16_t* gx, float* dst, int len) {
  for (int start = 0; start < len; start += 64) {
    const int count = std::min(64, len - start);
    float fy[64], fx[64];
    for (int i = 0; i < count; ++i) fy[i] = gy[start + i], fx[i] = gx[start + i];
    Atan2Vector_32f(fy, fx, dst + start, count);
  }
}

namespace {

// The arguments of one call. A null gx, gy, mag or angle means that plane is not wanted; steps are
// in bytes.
template <class Src, class Grad>
struct Planes {
  ImageView<const Src> src;
  Grad* gx;
  int gxStep;
  Grad* gy;
  int gyStep;
  Grad* mag;
  int magStep;
  float* angle;
  int angleStep;
};

// The order of tests decides which error is reported when several apply. Steps are tested only for
// planes that are present, and norm only when a magnitude is wanted.
template <class Src, class Grad>
Status PlaneChecks(const Planes<Src, Grad>& p, const void* buffer, int norm, int border) {
  constexpr int eS = sizeof(Src), eD = sizeof(Grad);
  // For 4-byte elements, a step of 0 gives StatusBadStep and 6 gives StatusStepNotMultiple.
  const auto step = [](int s, int e) { return s < 1 ? StatusBadStep : s % e != 0 ? StatusStepNotMultiple : StatusOk; };
  if (p.src.data() == nullptr) return StatusNullPointer;
  if (Status error = step(p.src.step(), eS)) return error;
  if (buffer == nullptr) return StatusNullPointer;
  if (p.gx != nullptr)
    if (Status error = step(p.gxStep, eD)) return error;
  if (p.gy != nullptr)
    if (Status error = step(p.gyStep, eD)) return error;
  if (p.mag != nullptr) {
    if (Status error = step(p.magStep, eD)) return error;
    if (norm != GradientNormL1 && norm != GradientNormL2) return StatusBadArgument;
  }
  if (p.angle != nullptr)
    if (Status error = step(p.angleStep, 4)) return error;
  if (p.src.width() < 1 || p.src.height() < 1) return StatusBadSize;
  // Only the low four bits select the border kind; higher bits are not tested here.
  const int kind = border & 15;
  if (kind != BorderConst && kind != BorderReplicate && kind != BorderInMemory) return StatusBadArgument;
  return StatusOk;
}

template <GradientKernel K, class Src, class Grad>
void RunPlanes(const Planes<Src, Grad>& p, int norm, int border, Src value, void* buffer) {
  constexpr int R = RadiusOf(K);
  const int w = p.src.width(), h = p.src.height();
  // The buffer holds one row of gx, one row of gy, then the source row slots, so its size must
  // agree with GradientPlanesGetBufferSize.
  auto* scratchX = static_cast<Grad*>(buffer);
  Grad* scratchY = scratchX + w;
  auto* slots = reinterpret_cast<Src*>(scratchY + w);
  ExtendedRows<Src> rows(p.src.data(), p.src.step(), w, h, R, Sides::Of(border), value, slots, 2 * R + 1);
  const Src* window[2 * R + 1];
  // Loads all but the last row of the window; the loop adds row y + R. With R = 1, rows -1 and 0
  // are loaded here and row 1 at y = 0.
  for (int j = -R; j < R; ++j) window[j + R] = rows(j);
  for (int y = 0; y < h; ++y) {
    window[2 * R] = rows(y + R);
    // Magnitude and angle read both gradients, so an unwanted one goes to a scratch row that is
    // overwritten for each y.
    Grad* gx = p.gx != nullptr ? OffsetBytes(p.gx, ptrdiff_t(y) * p.gxStep) : scratchX;
    Grad* gy = p.gy != nullptr ? OffsetBytes(p.gy, ptrdiff_t(y) * p.gyStep) : scratchY;
    if constexpr (std::is_same_v<Src, float>)
      GradientRow_32f<K>(window, w, gx, gy);
    else
      GradientRow_8u16s<K>(window, w, gx, gy);
    if (p.mag != nullptr) {
      Grad* mag = OffsetBytes(p.mag, ptrdiff_t(y) * p.magStep);
      if constexpr (std::is_same_v<Src, float>) {
        if (norm == GradientNormL1)
          MagnitudeL1_32f(gx, gy, mag, w);
        else
          MagnitudeL2_32f(gx, gy, mag, w);
      } else {
        // The L1 sum uses the full unsigned 16-bit range, though the plane is declared signed.
        if (norm == GradientNormL1)
          MagnitudeL1_16s(gx, gy, reinterpret_cast<uint16_t*>(mag), w);
        else
          MagnitudeL2_16s(gx, gy, mag, w);
      }
    }
    if (p.angle != nullptr) {
      float* angle = OffsetBytes(p.angle, ptrdiff_t(y) * p.angleStep);
      if constexpr (std::is_same_v<Src, float>)
        Atan2Vector_32f(gy, gx, angle, w);
      else
        Atan2Vector_16s32f(gy, gx, angle, w);
    }
    // Only pointers move, not pixels. The last entry is replaced at the start of the next pass.
    for (int i = 0; i < 2 * R; ++i) window[i] = window[i + 1];
  }
}

template <bool Scharr, class Src, class Grad>
Status GradientPlanes(const Planes<Src, Grad>& p, int mask, int norm, int border, Src value, void* buffer) {
  if (Status error = PlaneChecks(p, buffer, norm, border)) return error;
  // The 5x5 mask is accepted for Sobel only.
  if (!(mask == MaskSize3x3 || (mask == MaskSize5x5 && !Scharr))) return StatusBadMaskSize;
  if constexpr (Scharr)
    RunPlanes<GradientKernel::Scharr3>(p, norm, border, value, buffer);
  else if (mask == MaskSize3x3)
    RunPlanes<GradientKernel::Sobel3>(p, norm, border, value, buffer);
  else
    RunPlanes<GradientKernel::Sobel5>(p, norm, border, value, buffer);
  return StatusOk;
}

}  // namespace

Status GradientPlanesGetBufferSize(int roiWidth, int roiHeight, int mask, int elementType, int channels, int* pSize) {
  if (pSize == nullptr) return StatusNullPointer;
  if (roiWidth < 1 || roiHeight < 1) return StatusBadSize;
  if (mask != MaskSize3x3 && mask != MaskSize5x5) return StatusBadMaskSize;
  if (elementType != ElementType8u && elementType != ElementType16u && elementType != ElementType16s &&
      elementType != ElementType32f)
    return StatusBadElementType;
  if (channels != 1 && channels != 3) return StatusBadChannelCount;
  const int k = mask == MaskSize3x3 ? 3 : 5, r = k / 2;
  // Sizing by the longer side makes the row part of the result the same when width and height are
  // swapped.
  const int shorter = std::min(roiWidth, roiHeight), longer = std::max(roiWidth, roiHeight);
  const int rows = shorter >= 2 * (k - 1) ? k + r - 1 : k + shorter - 1;
  const int tb = elementType == ElementType8u ? 1 : elementType == ElementType32f ? 4 : 2;
  // Bytes per gradient element, used for the two scratch rows.
  const int s = elementType == ElementType8u ? 2 : 4;
  // For 640 by 480, 8u, one channel and 3x3, this is 642 * 3 + 2 * 640 * 2 = 4486 bytes. Widening
  // to 64 bits keeps longer + k - 1 from overflowing int.
  return ReportSize(ByteCount(channels) * ByteCount(tb) * ByteCount(uint64_t(longer) + k - 1) * ByteCount(rows) +
                        ByteCount(2) * ByteCount(uint64_t(roiWidth)) * ByteCount(s),
                    pSize);
}

// The border value is cast to the source type, so an int of 300 becomes 44 for uint8_t.
#define DEFINE_GRADIENT_PLANES(name, scharr, Src, Grad, Value)                                                     \
  Status name(const Src* pSrc, int srcStep, Grad* pGx, int gxStep, Grad* pGy, int gyStep, Grad* pMag, int magStep, \
              float* pAngle, int angleStep, RoiSize roi, int mask, int norm, int border, Value borderValue,        \
              void* pBuffer) {                                                                                     \
    return GradientPlanes<scharr>(                                                                                 \
        Planes<Src, Grad>{{pSrc, srcStep, roi}, pGx, gxStep, pGy, gyStep, pMag, magStep, pAngle, angleStep}, mask, \
        norm, border, Src(borderValue), pBuffer);                                                                  \
  }

DEFINE_GRADIENT_PLANES(GradientPlanesBorderScharr_32f_C1R, true, float, float, float)
DEFINE_GRADIENT_PLANES(GradientPlanesBorderSobel_32f_C1R, false, float, float, float)
DEFINE_GRADIENT_PLANES(GradientPlanesBorderScharr_8u16s_C1R, true, uint8_t, int16_t, int)
DEFINE_GRADIENT_PLANES(GradientPlanesBorderSobel_8u16s_C1R, false, uint8_t, int16_t, int)

}  // namespace ruk
