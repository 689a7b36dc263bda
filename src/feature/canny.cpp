// Canny edges. Rows stream through a ring of three magnitude rows: a producer writes the magnitudes of image row
// y + 1 and the sector codes of its survivors of the low threshold into the candidate map, then row y is
// suppressed against its neighbours. Strong pixels go on a stack of map indices, and tracing grows the edges
// through the candidates; the map doubles as the visited mark, so each pixel is pushed at most once.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "core/simd.h"
#include "core/transform.h"
#include "core/workspace.h"
#include "feature/derivative_rows.h"
#include "rukcv/feature.h"

namespace ruk {
namespace {

// Map cells: the sector code of a pixel whose magnitude is not 0 until its row is suppressed, then 0, a
// candidate or an edge.
constexpr uint8_t kNone = 0, kHorizontal = 1, kAntiDiagonal = 2, kVertical = 3, kDiagonal = 4;
constexpr uint8_t kCandidate = 128;
constexpr uint8_t kEdge = 255;

template <class Mag>
struct CannyLayout {
  uint8_t* map = nullptr;       // (w + 2) x (h + 2) cells; the one-cell border stays 0
  Mag* magnitudes = nullptr;    // three rows of w + 2, the first and last element 0
  uint8_t* extended = nullptr;  // rows of the bordered source
  uint32_t* stack = nullptr;    // map indices, one per pixel at most
};

template <class Mag>
CannyLayout<Mag> LayOut(Workspace& workspace, int w, int h, ByteCount extendedBytes) {
  CannyLayout<Mag> layout;
  const ByteCount pitch = ByteCount(uint64_t(w) + 2);
  layout.map = workspace.Take<uint8_t>(pitch * ByteCount(uint64_t(h) + 2), 16);
  layout.magnitudes = workspace.Take<Mag>(ByteCount(3) * pitch, 16);
  if (extendedBytes.value() > 0) layout.extended = workspace.Take<uint8_t>(extendedBytes, 16);
  layout.stack = workspace.Take<uint32_t>(ByteCount(uint64_t(w)) * ByteCount(uint64_t(h)), 4);
  return layout;
}

template <class Mag>
bool Strong(Mag c, float high) {
  if constexpr (std::is_integral_v<Mag>)
    return double(c) > double(high);
  else
    return c > high;
}

// up, mid and down hold the magnitudes of rows y - 1, y and y + 1 from column -1; cells is row y of the map from
// column 0, and first the map index of its column 0.
template <class Mag>
size_t SuppressRow(const Mag* up, const Mag* mid, const Mag* down, uint8_t* cells, int w, float high, uint32_t first,
                   uint32_t* stack, size_t top) {
  using namespace simd;
  using V = VectorOf<Mag>;
  // Four pixels at a time: every sector's test, then the one of each pixel's code. Integer magnitudes are at most
  // 65536, exact floats, so the strong test is the same in float.
  const f32x4 highLanes = Splat<f32x4>(high);
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    uint32_t block;
    std::memcpy(&block, cells + x, 4);
    if (block == 0) continue;
    const V c = Load<V>(mid + x + 1);
    const i32x4 vertical = (c > Load<V>(up + x + 1)) & (c >= Load<V>(down + x + 1));
    const i32x4 horizontal = (c > Load<V>(mid + x)) & (c >= Load<V>(mid + x + 2));
    const i32x4 diagonal = (c > Load<V>(up + x)) & (c > Load<V>(down + x + 2));
    const i32x4 anti = (c > Load<V>(up + x + 2)) & (c > Load<V>(down + x));
    const i32x4 code = {cells[x], cells[x + 1], cells[x + 2], cells[x + 3]};
    const i32x4 keep = ((code == kVertical) & vertical) | ((code == kHorizontal) & horizontal) |
                       ((code == kDiagonal) & diagonal) | ((code == kAntiDiagonal) & anti);
    f32x4 magnitude;
    if constexpr (std::is_integral_v<Mag>)
      magnitude = ToFloat(c);
    else
      magnitude = c;
    const i32x4 strong = keep & (magnitude > highLanes);
    // 255 where strong, 128 where kept, 0 elsewhere, packed to the four cells at once.
    const i32x4 mark = (strong & kEdge) | (~strong & keep & kCandidate);
    const i16x8 half = PackSigned(mark, mark);
    const uint32_t marks = As<u32x4>(PackUnsigned(half, half))[0];
    std::memcpy(cells + x, &marks, 4);
    if (MoveMask(As<u8x16>(strong)) != 0)
      for (int i = 0; i < 4; ++i)
        if (strong[i] != 0) stack[top++] = first + uint32_t(x + i);
  }
  for (; x < w;) {
    if (x + 8 <= w) {  // most of a row holds no survivor of the low threshold
      uint64_t block;
      std::memcpy(&block, cells + x, 8);
      if (block == 0) {
        x += 8;
        continue;
      }
    }
    const uint8_t code = cells[x];
    if (code == kNone) {
      ++x;
      continue;
    }
    const Mag c = mid[x + 1];
    bool keep;
    switch (code) {
      case kVertical:
        keep = c > up[x + 1] && c >= down[x + 1];
        break;
      case kHorizontal:
        keep = c > mid[x] && c >= mid[x + 2];
        break;
      case kDiagonal:
        keep = c > up[x] && c > down[x + 2];
        break;
      default:
        keep = c > up[x + 2] && c > down[x];
        break;
    }
    uint8_t mark = kNone;
    if (keep) {
      mark = kCandidate;
      if (Strong(c, high)) {
        mark = kEdge;
        stack[top++] = first + uint32_t(x);
      }
    }
    cells[x] = mark;
    ++x;
  }
  return top;
}

void Trace(uint8_t* map, ptrdiff_t pitch, uint32_t* stack, size_t top) {
  const ptrdiff_t offsets[8] = {-pitch - 1, -pitch, -pitch + 1, -1, 1, pitch - 1, pitch, pitch + 1};
  while (top > 0) {
    const uint32_t index = stack[--top];
    for (const ptrdiff_t offset : offsets) {
      const ptrdiff_t n = ptrdiff_t(index) + offset;
      if (map[n] == kCandidate) {
        map[n] = kEdge;
        stack[top++] = uint32_t(n);
      }
    }
  }
}

// produce(y, magnitudes, cells) writes the w magnitudes of row y (0 at or below the low threshold) and the sector
// code of every pixel whose magnitude is not 0 (kNone elsewhere); rows come in order.
template <class Mag, class Produce>
void RunCanny(int w, int h, const CannyLayout<Mag>& layout, Produce&& produce, float high, ImageView<uint8_t> dst) {
  const ptrdiff_t pitch = ptrdiff_t(w) + 2;
  uint8_t* map = layout.map;
  std::memset(map, 0, size_t(pitch));
  std::memset(map + (ptrdiff_t(h) + 1) * pitch, 0, size_t(pitch));
  for (ptrdiff_t y = 1; y <= h; ++y) map[y * pitch] = map[y * pitch + w + 1] = 0;
  Mag* rows[3];
  for (int i = 0; i < 3; ++i) {
    rows[i] = layout.magnitudes + i * pitch;
    std::fill_n(rows[i], pitch, Mag(0));
  }
  const auto slot = [&](int y) { return rows[(y + 1) % 3]; };  // row -1 is the zero row
  produce(0, slot(0) + 1, map + pitch + 1);
  size_t top = 0;
  for (int y = 0; y < h; ++y) {
    Mag* below = slot(y + 1);
    if (y + 1 < h)
      produce(y + 1, below + 1, map + (y + 2) * pitch + 1);
    else
      std::fill_n(below, pitch, Mag(0));
    const ptrdiff_t first = (y + 1) * pitch + 1;
    top = SuppressRow(slot(y - 1), slot(y), below, map + first, w, high, uint32_t(first), layout.stack, top);
  }
  Trace(map, pitch, layout.stack, top);
  for (int y = 0; y < h; ++y) {
    const uint8_t* cells = map + (y + 1) * pitch + 1;
    uint8_t* out = dst.row(y);
    for (int x = 0; x < w; ++x) out[x] = cells[x] == kEdge ? 255 : 0;
  }
}

// ---- Derivative planes ---------------------------------------------------------------------------------------

constexpr double kTan67 = 2.414213562373095;    // 0x4003504F333F9DE6
constexpr double kTan22 = 0.41421356237309503;  // 0x3FDA827999FCEF32

inline uint8_t Sector(double ax, double ay, bool sameSign) {
  if (ay > kTan67 * ax) return kVertical;
  if (ay < kTan22 * ax) return kHorizontal;
  return sameSign ? kDiagonal : kAntiDiagonal;
}

// The sector bounds in float, within 0.01 of the double products for these integers: a pixel whose |dy| lies
// farther than 0.05 from both takes the float decision, the others the double one.
struct PlaneRows16s {
  ConstView<int16_t> dx, dy;
  int low;  // the magnitude must exceed it
  void operator()(int y, int32_t* m, uint8_t* cells) const {
    using namespace simd;
    const int16_t* a = dx.row(y);
    const int16_t* b = dy.row(y);
    const int w = dx.width();
    const i32x4 lowLanes = Splat<i32x4>(low);
    const f32x4 k1 = Splat<f32x4>(float(kTan67)), k2 = Splat<f32x4>(float(kTan22)), margin = Splat<f32x4>(0.05f);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      const i16x8 va = Load<i16x8>(a + x), vb = Load<i16x8>(b + x);
      const i32x4 halves[2][2] = {{WidenLow(va), WidenLow(vb)}, {WidenHigh(va), WidenHigh(vb)}};
      for (int h = 0; h < 2; ++h) {
        const i32x4 sa = halves[h][0], sb = halves[h][1];
        const i32x4 ax = (sa ^ (sa >> 31)) - (sa >> 31), ay = (sb ^ (sb >> 31)) - (sb >> 31);
        const i32x4 sum = ax + ay;
        const i32x4 kept = sum > lowLanes;
        const i32x4 magnitude = sum & kept;
        Store(m + x + 4 * h, magnitude);
        if (MoveMask(As<u8x16>(kept)) == 0) {
          Store(cells + x + 4 * h, uint32_t(0));
          continue;
        }
        const f32x4 fa = ToFloat(ax), fb = ToFloat(ay);
        const f32x4 p1 = k1 * fa, p2 = k2 * fa;
        const i32x4 vertical = fb > p1, horizontal = fb < p2;
        const i32x4 unsure = (Abs(fb - p1) <= margin) | (Abs(fb - p2) <= margin);
        const i32x4 same = (sa ^ sb) >= 0;
        const i32x4 code = (vertical & kVertical) | (~vertical & horizontal & kHorizontal) |
                           (~vertical & ~horizontal & ((same & kDiagonal) | (~same & kAntiDiagonal)));
        for (int i = 0; i < 4; ++i) {
          const int at = x + 4 * h + i;
          uint8_t c = magnitude[i] == 0 ? kNone : uint8_t(code[i]);
          if (c != kNone && unsure[i] != 0) c = Sector(ax[i], ay[i], same[i] != 0);
          cells[at] = c;
        }
      }
    }
    for (; x < w; ++x) {
      const int32_t s = std::abs(int32_t(a[x])) + std::abs(int32_t(b[x]));
      m[x] = s > low ? s : 0;
      cells[x] = m[x] == 0 ? kNone : Sector(std::abs(a[x]), std::abs(b[x]), (a[x] ^ b[x]) >= 0);
    }
  }
};

struct PlaneRows32f {
  ConstView<float> dx, dy;
  double low;
  void operator()(int y, float* m, uint8_t* cells) const {
    const float* a = dx.row(y);
    const float* b = dy.row(y);
    const int w = dx.width();
    for (int x = 0; x < w; ++x) {
      const double s = double(std::fabs(a[x])) + double(std::fabs(b[x]));
      m[x] = s > low ? float(s) : 0.0f;
    }
    for (int x = 0; x < w; ++x)
      cells[x] =
          m[x] == 0.0f ? kNone : Sector(std::fabs(a[x]), std::fabs(b[x]), std::signbit(a[x]) == std::signbit(b[x]));
  }
};

ByteCount CannySize(RoiSize roi) {
  const bool narrow = roi.width < 65533 && roi.height < 65533;
  const ByteCount perCell = narrow ? 5 : 9;
  return perCell * ByteCount(uint64_t(roi.height) + 2) * ByteCount(uint64_t(roi.width) + 2) +
         ByteCount(16) * ByteCount(uint64_t(roi.width)) + ByteCount(160);
}

template <class D>
Status Canny(ConstView<D> dx, ConstView<D> dy, ImageView<uint8_t> dst, float low, float high, uint8_t* buffer) {
  if (Status error =
          FirstError(Pointers(dx, dy, dst, buffer), Size(dst.size()), StepsCover(dx, dy, dst), StepsMultiple(dx, dy)))
    return error;
  if (low < 0 || low > high) return StatusBadArgument;
  const int w = dst.width(), h = dst.height();
  Workspace workspace(buffer);
  if constexpr (std::is_same_v<D, int16_t>) {
    // An integer magnitude exceeds the threshold exactly when it exceeds its integer part.
    const int lowInt = std::isnan(low) ? INT32_MAX : low >= 65536.0f ? 65536 : int(low);
    const auto layout = LayOut<int32_t>(workspace, w, h, 0);
    RunCanny(w, h, layout, PlaneRows16s{dx, dy, lowInt}, high, dst);
  } else {
    const auto layout = LayOut<float>(workspace, w, h, 0);
    RunCanny(w, h, layout, PlaneRows32f{dx, dy, double(low)}, high, dst);
  }
  return StatusOk;
}

// ---- From the image ------------------------------------------------------------------------------------------

// The sector bounds in float: 0.41421357 |gx| and (2 + 0.41421357) |gx|, exact in double for these integers.
constexpr double kTan22f = double(0.41421357f);

inline uint8_t SectorOfIntegers(int gx, int gy) {
  const double ax = std::abs(gx), ay = std::abs(gy);
  if (ay > 2.0 * ax + kTan22f * ax) return kVertical;
  if (ay < kTan22f * ax) return kHorizontal;
  return (gx ^ gy) >= 0 ? kDiagonal : kAntiDiagonal;
}

// The sectors of n pixels with a stored magnitude, four at a time in float: the float bounds lie within 0.01 of
// the double ones for these integers, so a |gy| farther than 0.05 from both takes the float decision.
inline void Sectors(const int16_t* gx, const int16_t* gy, const float* stored, int n, uint8_t* cells) {
  using namespace simd;
  const f32x4 low = Splat<f32x4>(float(kTan22f)), high = Splat<f32x4>(float(2.0 + kTan22f));
  const f32x4 margin = Splat<f32x4>(0.05f), zero{};
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const i16x8 vx = Load<i16x8>(gx + i), vy = Load<i16x8>(gy + i);
    const i32x4 xs[2] = {WidenLow(vx), WidenHigh(vx)}, ys[2] = {WidenLow(vy), WidenHigh(vy)};
    for (int half = 0; half < 2; ++half) {
      const i32x4 sx = xs[half], sy = ys[half];
      const int at = i + 4 * half;
      const i32x4 present = Load<f32x4>(stored + at) != zero;
      if (MoveMask(As<u8x16>(present)) == 0) {
        Store(cells + at, uint32_t(0));
        continue;
      }
      const f32x4 ax = Abs(ToFloat(sx)), ay = Abs(ToFloat(sy));
      const f32x4 p1 = high * ax, p2 = low * ax;
      const i32x4 vertical = ay > p1, horizontal = ay < p2, same = (sx ^ sy) >= 0;
      const i32x4 unsure = (Abs(ay - p1) <= margin) | (Abs(ay - p2) <= margin);
      const i32x4 code = (vertical & kVertical) | (~vertical & horizontal & kHorizontal) |
                         (~vertical & ~horizontal & ((same & kDiagonal) | (~same & kAntiDiagonal)));
      for (int k = 0; k < 4; ++k)
        cells[at + k] = present[k] == 0 ? kNone : unsure[k] != 0 ? SectorOfIntegers(sx[k], sy[k]) : uint8_t(code[k]);
    }
  }
  for (; i < n; ++i) cells[i] = stored[i] == 0.0f ? kNone : SectorOfIntegers(gx[i], gy[i]);
}

template <DerivMode MX, DerivMode MY, int R>
class ImageRows {
 public:
  ImageRows(ExtendedRows<uint8_t>& rows, int width, double low, bool euclidean)
      : rows_(rows), width_(width), low_(low), euclidean_(euclidean), quiet_(QuietBound(low)) {}

  void operator()(int y, float* m, uint8_t* cells) {
    if (y == 0) {
      for (int j = -R; j <= R; ++j) window_[j + R] = rows_(j);
    } else {
      for (int i = 0; i < 2 * R; ++i) window_[i] = window_[i + 1];
      window_[2 * R] = rows_(y + R);
    }
    constexpr int kChunk = 256;
    for (int x0 = 0; x0 < width_; x0 += kChunk) {
      const int n = std::min(kChunk, width_ - x0);
      const uint8_t* shifted[2 * R + 1];
      for (int i = 0; i <= 2 * R; ++i) shifted[i] = window_[i] + x0;
      int16_t gx[kChunk], gy[kChunk];
      DerivRow_8u16s<MX, R>(shifted, n, gx);
      DerivRow_8u16s<MY, R>(shifted, n, gy);
      float* stored = m + x0;
      if (euclidean_) {
        using namespace simd;
        const f64x2 low = Splat<f64x2>(low_);
        int i = 0;
        const i32x4 quiet = Splat<i32x4>(quiet_);
        for (; i + 8 <= n; i += 8) {  // the sums of squares are exact in 32 bits and in double
          const i16x8 vx = Load<i16x8>(gx + i), vy = Load<i16x8>(gy + i);
          const i32x4 xs[2] = {WidenLow(vx), WidenHigh(vx)}, ys[2] = {WidenLow(vy), WidenHigh(vy)};
          for (int half = 0; half < 2; ++half) {
            const i32x4 squares = xs[half] * xs[half] + ys[half] * ys[half];
            if (MoveMask(As<u8x16>(squares > quiet)) == 0) {  // no root of these exceeds the low threshold
              Store(stored + i + 4 * half, f32x4{});
              continue;
            }
            const f64x2 s0 = Sqrt(ToDoubleLow(squares)), s1 = Sqrt(ToDoubleHigh(squares));
            const f64x2 k0 = As<f64x2>(As<i64x2>(s0) & i64x2(s0 > low));
            const f64x2 k1 = As<f64x2>(As<i64x2>(s1) & i64x2(s1 > low));
            Store(stored + i + 4 * half, ToFloat(k0, k1));
          }
        }
        for (; i < n; ++i) {
          const double s = std::sqrt(double(gx[i] * gx[i] + gy[i] * gy[i]));
          stored[i] = s > low_ ? float(s) : 0.0f;
        }
      } else {
        for (int i = 0; i < n; ++i) {
          const double s = std::abs(gx[i]) + std::abs(gy[i]);
          stored[i] = s > low_ ? float(s) : 0.0f;
        }
      }
      Sectors(gx, gy, stored, n, cells + x0);
    }
  }

 private:
  ExtendedRows<uint8_t>& rows_;
  int width_;
  // The largest sum of squares whose double root is not above `low` (-1 when none is): sums at or below it store
  // 0 without a root, since the root is monotonic.
  static int32_t QuietBound(double low) {
    if (!(low >= 0)) return -1;
    const double square = std::floor(low * low);
    int64_t bound = square > 2147483647.0 ? 2147483647 : int64_t(square);
    while (bound < 2147483647 && std::sqrt(double(bound + 1)) <= low) ++bound;
    while (bound >= 0 && std::sqrt(double(bound)) > low) --bound;
    return int32_t(bound);
  }

  double low_;
  bool euclidean_;
  int32_t quiet_;
  const uint8_t* window_[2 * R + 1] = {};
};

ByteCount ExtendedBytes(int w, int radius) { return ByteCount(2 * radius + 1) * ByteCount(uint64_t(w) + 2 * radius); }

template <DerivMode MX, DerivMode MY, int R>
void CannyOfImage(ConstView<uint8_t> src, ImageView<uint8_t> dst, int borderType, uint8_t value, float low, float high,
                  bool euclidean, uint8_t* buffer) {
  const int w = dst.width(), h = dst.height();
  Workspace workspace(buffer);
  const auto layout = LayOut<float>(workspace, w, h, ExtendedBytes(w, R));
  ExtendedRows<uint8_t> rows(src.data(), src.step(), w, h, R, Sides::Of(borderType), value, layout.extended, 2 * R + 1);
  RunCanny(w, h, layout, ImageRows<MX, MY, R>(rows, w, double(low), euclidean), high, dst);
}

Status CannyBorder(ConstView<uint8_t> src, ImageView<uint8_t> dst, int filterType, int mask, int borderType,
                   uint8_t value, float low, float high, int norm, uint8_t* buffer) {
  if ((filterType == DiffKernelScharr && mask == MaskSize5x5) || (mask != MaskSize3x3 && mask != MaskSize5x5))
    return StatusBadMaskSize;
  if (Status error = FirstError(Pointers(src, dst, buffer), Size(dst.size()))) return error;
  if ((filterType != DiffKernelSobel && filterType != DiffKernelScharr) ||
      (norm != GradientNormL1 && norm != GradientNormL2) || low < 0 || low > high)
    return StatusBadArgument;
  const int kind = borderType & 15;
  if (kind != BorderConst && kind != BorderReplicate && kind != BorderInMemory) return StatusBadBorder;
  const bool euclidean = norm == GradientNormL2;
  if (filterType == DiffKernelScharr)
    CannyOfImage<DerivMode::ScharrX, DerivMode::ScharrY, 1>(src, dst, borderType, value, low, high, euclidean, buffer);
  else if (mask == MaskSize3x3)
    CannyOfImage<DerivMode::SobelX, DerivMode::SobelY, 1>(src, dst, borderType, value, low, high, euclidean, buffer);
  else
    CannyOfImage<DerivMode::SobelX, DerivMode::SobelY, 2>(src, dst, borderType, value, low, high, euclidean, buffer);
  return StatusOk;
}

ByteCount CannyBorderSize(RoiSize roi, int mask) {
  const int k = mask == MaskSize3x3 ? 3 : 5;
  const ByteCount cells = ByteCount(uint64_t(roi.width) + k - 1) * ByteCount(uint64_t(roi.height) + k - 1);
  ByteCount size = cells.RoundUp(32) + (ByteCount(16) * ByteCount(uint64_t(roi.width) + k - 1)).RoundUp(32) +
                   (ByteCount(4) * cells).RoundUp(32) + ByteCount(64);
  if (k > std::min(roi.width, roi.height)) size += cells.RoundUp(32);
  return size;
}

}  // namespace
}  // namespace ruk

using namespace ruk;

Status RUK_CALL rukiCannyGetSize(RoiSize roiSize, int* pBufferSize) {
  if (Status error = FirstError(Pointers(pBufferSize), Size(roiSize))) return error;
  return ReportSize(CannySize(roiSize), pBufferSize);
}

Status RUK_CALL rukiCanny_16s8u_C1R(const int16_t* pSrcDx, int srcDxStep, const int16_t* pSrcDy, int srcDyStep,
                                    uint8_t* pDst, int dstStep, RoiSize roiSize, float lowThreshold,
                                    float highThreshold, uint8_t* pBuffer) {
  return Canny<int16_t>({pSrcDx, srcDxStep, roiSize}, {pSrcDy, srcDyStep, roiSize}, {pDst, dstStep, roiSize},
                        lowThreshold, highThreshold, pBuffer);
}

Status RUK_CALL rukiCanny_32f8u_C1R(const float* pSrcDx, int srcDxStep, const float* pSrcDy, int srcDyStep,
                                    uint8_t* pDst, int dstStep, RoiSize roiSize, float lowThreshold,
                                    float highThreshold, uint8_t* pBuffer) {
  return Canny<float>({pSrcDx, srcDxStep, roiSize}, {pSrcDy, srcDyStep, roiSize}, {pDst, dstStep, roiSize},
                      lowThreshold, highThreshold, pBuffer);
}

Status RUK_CALL rukiCannyBorderGetSize(RoiSize roiSize, int /*filterType*/, int mask, int /*dataType*/,
                                       int* pBufferSize) {
  if (Status error = FirstError(Pointers(pBufferSize), Size(roiSize))) return error;
  if (mask != MaskSize3x3 && mask != MaskSize5x5) return StatusBadMaskSize;
  return ReportSize(CannyBorderSize(roiSize, mask), pBufferSize);
}

Status RUK_CALL rukiCannyBorder_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep, RoiSize roiSize,
                                       int filterType, int mask, int borderType, uint8_t borderValue,
                                       float lowThreshold, float highThreshold, int norm, uint8_t* pBuffer) {
  return CannyBorder({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, filterType, mask, borderType, borderValue,
                     lowThreshold, highThreshold, norm, pBuffer);
}
