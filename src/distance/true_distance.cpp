// The exact Euclidean distance transform: a column pass finds each pixel's distance in rows to the nearest 0
// of its column, a row pass takes the lower envelope of the parabolas (x - i)^2 + g(i)^2 over the row, and
// the result is sqrtf of the exact squared distance converted to float.
//
// The envelope is exact integer arithmetic. Between two 0 pixels of a row no column beyond them can be nearer
// than they are, so each run of nonzero pixels builds its own envelope from the columns it spans.
#include <cfloat>
#include <cstdint>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/simd.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "rukcv/distance.h"

namespace ruk {
namespace {

using namespace simd;

// A column distance for a column without a 0 pixel.
constexpr uint32_t kNoZero = 0x7FFFFFFF;

// The column pass leaves g, the distance in rows to the nearest 0 of the column, as 32-bit integers in the
// destination: first from above, then lowered from below, a row of vectors at a time.
void ColumnPass(ConstView<uint8_t> src, ImageView<float> dst) {
  const int w = dst.width(), h = dst.height();
  const auto row = [&](int y) { return reinterpret_cast<uint32_t*>(dst.row(y)); };
  const u32x4 far = Splat<u32x4>(kNoZero);
  const auto next = [&](u32x4 g) { return g + 1u + As<u32x4>(g == far); };  // kNoZero stays kNoZero
  const auto nextScalar = [](uint32_t g) { return g == kNoZero ? g : g + 1; };
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = src.row(y);
    uint32_t* g = row(y);
    const uint32_t* above = y > 0 ? row(y - 1) : nullptr;
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      uint32_t bytes;
      std::memcpy(&bytes, s + x, 4);
      const u32x4 feature = As<u32x4>(WidenLow(WidenLow(As<u8x16>(u32x4{bytes, 0, 0, 0}))) == 0u);
      const u32x4 from = above ? next(Load<u32x4>(above + x)) : far;
      Store(g + x, from & ~feature);
    }
    for (; x < w; ++x) g[x] = s[x] == 0 ? 0 : above ? nextScalar(above[x]) : kNoZero;
  }
  for (int y = h - 2; y >= 0; --y) {
    uint32_t* g = row(y);
    const uint32_t* below = row(y + 1);
    int x = 0;
    for (; x + 4 <= w; x += 4) {
      const i32x4 current = As<i32x4>(Load<u32x4>(g + x)), from = As<i32x4>(next(Load<u32x4>(below + x)));
      Store(g + x, from < current ? from : current);
    }
    for (; x < w; ++x) g[x] = std::min(g[x], nextScalar(below[x]));
  }
}

// The row's squared column distances, -1 for a column without a 0, and the envelope's parabolas (their
// columns) and the first position where each is the lowest.
template <class Int>
struct RowEnvelope {
  Int* squared;
  int32_t* column;
  int32_t* start;
};

// The envelope of one run first .. last, from the finite columns lo .. hi, written as squared distances: each
// parabola starts where it is first strictly below the one before it. Exact while every (x - i)^2 + g^2 of the
// region fits Int.
template <class Int>
void RunEnvelope(float* d, const RowEnvelope<Int>& e, int first, int last, int lo, int hi) {
  const Int* F = e.squared;
  int32_t* column = e.column;
  const auto parabola = [&](Int x, int32_t i) { return (x - i) * (x - i) + F[i]; };
  int32_t* start = e.start;
  int k = -1;
  for (int u = lo; u <= hi; ++u) {
    if (F[u] < 0) continue;
    while (k >= 0 && parabola(start[k], column[k]) > parabola(start[k], u)) --k;
    if (k < 0) {
      k = 0;
      column[0] = u;
      start[0] = first;
      continue;
    }
    const int32_t i = column[k];
    const Int numerator = (Int(u) * u - Int(i) * i) + (F[u] - F[i]);
    Int from;
    if constexpr (sizeof(Int) == 4)  // below 2^53 the double quotient has the integer part of the exact one
      from = Int(double(numerator) / double(2 * (u - i))) + 1;
    else
      from = numerator / (2 * Int(u - i)) + 1;
    if (from <= last) {
      ++k;
      column[k] = u;
      start[k] = int32_t(from);
    }
  }
  for (int q = last; q >= first; --q) {
    if (k < 0) {
      d[q] = FLT_MAX;
      continue;
    }
    d[q] = float(parabola(q, column[k]));
    if (q == start[k]) --k;
  }
}

template <class Int>
void RowPass(ImageView<float> dst, const RowEnvelope<Int>& e) {
  const int w = dst.width();
  Int* F = e.squared;
  for (int y = 0; y < dst.height(); ++y) {
    float* d = dst.row(y);
    const uint32_t* g = reinterpret_cast<const uint32_t*>(d);
    for (int x = 0; x < w; ++x) F[x] = g[x] == kNoZero ? Int(-1) : Int(g[x]) * Int(g[x]);
    for (int x = 0; x < w;) {
      if (F[x] == 0) {
        d[x++] = 0.0f;
        continue;
      }
      const int first = x;
      while (x < w && F[x] != 0) ++x;
      // The run is first .. x - 1; the 0 columns beside it bound it.
      RunEnvelope(d, e, first, x - 1, first > 0 ? first - 1 : 0, x < w ? x : w - 1);
    }
    SqrtVectorInPlace_32f(d, w);
  }
}

template <class Int>
RowEnvelope<Int> LayOut(Workspace& space, int width) {
  RowEnvelope<Int> e;
  e.squared = space.Take<Int>(ByteCount(uint64_t(width)), 16);
  e.column = space.Take<int32_t>(ByteCount(uint64_t(width)));
  e.start = space.Take<int32_t>(ByteCount(uint64_t(width)));
  return e;
}

ByteCount TrueDistanceBufferSize(RoiSize size) {
  const ByteCount w4 = ByteCount(uint64_t(size.width)).RoundUp(4), h4 = ByteCount(uint64_t(size.height)).RoundUp(4);
  return (w4 < h4 ? h4 : w4) * ByteCount(24) + ByteCount(56);
}

Status TrueDistance(ConstView<uint8_t> src, ImageView<float> dst, uint8_t* buffer) {
  if (Status error = FirstError(Pointers(src, dst, buffer), Size(dst.size()), Steps(src, dst))) return error;
  ColumnPass(src, dst);
  Workspace space(buffer);
  const int64_t w = dst.width(), h = dst.height();
  if ((w - 1) * (w - 1) + (h - 1) * (h - 1) <= INT32_MAX)
    RowPass(dst, LayOut<int32_t>(space, dst.width()));
  else
    RowPass(dst, LayOut<int64_t>(space, dst.width()));
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pBufferSize) {
  if (Status error = ruk::FirstError(ruk::Pointers(pBufferSize), ruk::Size(roiSize))) return error;
  return ruk::ReportSize(ruk::TrueDistanceBufferSize(roiSize), pBufferSize);
}

Status RUK_CALL rukiTrueDistanceTransform_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep,
                                                    RoiSize roiSize, uint8_t* pBuffer) {
  return ruk::TrueDistance({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, pBuffer);
}
