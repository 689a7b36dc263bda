// Window means: the mean of a maskW x maskH window is float(S * (1.0 / (maskW * maskH))), where S is the double
// sum of the window's rows from the top, each the double sum of its values from the left. A mean depends on its
// own window only, so any split of the region into strips gives the same bits.
//
// WindowMeanBorder_32f_C1R applies it to a float image with the border rule of kinds 0 (the value at pValue),
// 1 (replicate) and 6 (memory), side flags 16, 32, 64 and 128 reading a side from memory; the window of (x, y)
// covers columns x - (maskW - 1) / 2 .. x + maskW / 2 and rows likewise. pSrc may equal pDst.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "rukcv/types.h"

namespace ruk {

// h[x] = in[x] + in[x + 1] + ... + in[x + W - 1], from the left, in the accumulator type; fused for small W so
// that each sum stays in a register.
template <int W, class In, class Acc>
void RowSumsOf(const In* in, Acc* h, int count) {
  for (int x = 0; x < count; ++x) {
    Acc s = in[x];
    for (int i = 1; i < W; ++i) s += in[x + i];
    h[x] = s;
  }
}
template <class In, class Acc>
void RowSums(const In* in, Acc* h, int count, int width) {
  switch (width) {
    case 1:
      return RowSumsOf<1>(in, h, count);
    case 2:
      return RowSumsOf<2>(in, h, count);
    case 3:
      return RowSumsOf<3>(in, h, count);
    case 4:
      return RowSumsOf<4>(in, h, count);
    case 5:
      return RowSumsOf<5>(in, h, count);
    case 6:
      return RowSumsOf<6>(in, h, count);
    case 7:
      return RowSumsOf<7>(in, h, count);
    default:
      for (int x = 0; x < count; ++x) h[x] = in[x];
      for (int i = 1; i < width; ++i)
        for (int x = 0; x < count; ++x) h[x] += in[x + i];
  }
}

// v[x] = rows[0][x] + rows[1][x] + ..., from the top.
template <int H>
void ColumnSumsOf(const double* const* rows, double* v, int count) {
  for (int x = 0; x < count; ++x) {
    double s = rows[0][x];
    for (int j = 1; j < H; ++j) s += rows[j][x];
    v[x] = s;
  }
}
inline void ColumnSums(const double* const* rows, double* v, int count, int height) {
  switch (height) {
    case 1:
      return ColumnSumsOf<1>(rows, v, count);
    case 2:
      return ColumnSumsOf<2>(rows, v, count);
    case 3:
      return ColumnSumsOf<3>(rows, v, count);
    case 4:
      return ColumnSumsOf<4>(rows, v, count);
    case 5:
      return ColumnSumsOf<5>(rows, v, count);
    case 6:
      return ColumnSumsOf<6>(rows, v, count);
    case 7:
      return ColumnSumsOf<7>(rows, v, count);
    default:
      for (int x = 0; x < count; ++x) v[x] = rows[0][x];
      for (int j = 1; j < height; ++j)
        for (int x = 0; x < count; ++x) v[x] += rows[j][x];
  }
}

// Streams window sums over one strip of output columns. produce(j, rows) fills, for each of the Planes inputs,
// the count + maskW - 1 values of window row j (j from -ay to outputs - 1 + by, in order); consume(y, sums) takes
// the count window sums of output row y for each plane. ring: Planes * maskH * count doubles; sums: Planes *
// count doubles.
template <int Planes, class Produce, class Consume>
void StreamWindowSums(int outputs, int count, int maskW, int maskH, int ay, double* ring, double* sums,
                      float* const* inputs, Produce&& produce, Consume&& consume) {
  const int by = maskH - 1 - ay;
  const auto slot = [&](int plane, int j) { return ring + (ptrdiff_t(plane) * maskH + (j + ay) % maskH) * count; };
  int next = -ay;
  for (int y = 0; y < outputs; ++y) {
    for (; next <= y + by; ++next) {
      produce(next, inputs);
      for (int p = 0; p < Planes; ++p) RowSums(inputs[p], slot(p, next), count, maskW);
    }
    const double* out[Planes];
    for (int p = 0; p < Planes; ++p) {
      double* v = sums + ptrdiff_t(p) * count;
      constexpr int kFused = 8;
      if (maskH <= kFused) {
        const double* rows[kFused];
        for (int j = 0; j < maskH; ++j) rows[j] = slot(p, y - ay + j);
        ColumnSums(rows, v, count, maskH);
      } else {
        const double* first = slot(p, y - ay);
        for (int x = 0; x < count; ++x) v[x] = first[x];
        for (int j = 1; j < maskH; ++j) {
          const double* h = slot(p, y - ay + j);
          for (int x = 0; x < count; ++x) v[x] += h[x];
        }
      }
      out[p] = v;
    }
    consume(y, out);
  }
}

// Integer row sums into h, and the column sums v moved by the new row less the one it replaces.
template <int W>
void SlideRowSumsOf(const int32_t* in, int32_t* h, int32_t* v, int count, bool leaving) {
  const int32_t keep = leaving ? -1 : 0;
  for (int x = 0; x < count; ++x) {
    int32_t s = in[x];
    for (int i = 1; i < W; ++i) s += in[x + i];
    v[x] += s - (h[x] & keep);
    h[x] = s;
  }
}
inline void SlideRowSums(const int32_t* in, int32_t* h, int32_t* v, int count, int width, bool leaving) {
  switch (width) {
    case 1:
      return SlideRowSumsOf<1>(in, h, v, count, leaving);
    case 2:
      return SlideRowSumsOf<2>(in, h, v, count, leaving);
    case 3:
      return SlideRowSumsOf<3>(in, h, v, count, leaving);
    case 4:
      return SlideRowSumsOf<4>(in, h, v, count, leaving);
    case 5:
      return SlideRowSumsOf<5>(in, h, v, count, leaving);
    default:
      if (leaving)
        for (int x = 0; x < count; ++x) v[x] -= h[x];
      RowSums(in, h, count, width);
      for (int x = 0; x < count; ++x) v[x] += h[x];
  }
}

// The same for integer inputs whose window sums fit 32 bits: the sums are exact in any order, so the column sums
// slide down the strip. ring: Planes * maskH * count; sums: Planes * count.
template <int Planes, class Produce, class Consume>
void StreamWindowSumsExact(int outputs, int count, int maskW, int maskH, int ay, int32_t* ring, int32_t* sums,
                           int32_t* const* inputs, Produce&& produce, Consume&& consume) {
  const int by = maskH - 1 - ay;
  const auto slot = [&](int plane, int j) { return ring + (ptrdiff_t(plane) * maskH + (j + ay) % maskH) * count; };
  for (int p = 0; p < Planes; ++p) std::fill_n(sums + ptrdiff_t(p) * count, count, 0);
  int next = -ay;
  for (int y = 0; y < outputs; ++y) {
    for (; next <= y + by; ++next) {
      produce(next, inputs);
      const bool leaving = next - maskH >= -ay;  // the row that leaves the window holds this slot
      for (int p = 0; p < Planes; ++p) {
        const int32_t* in = inputs[p];
        int32_t* h = slot(p, next);
        int32_t* v = sums + ptrdiff_t(p) * count;
        SlideRowSums(in, h, v, count, maskW, leaving);
      }
    }
    const int32_t* out[Planes];
    for (int p = 0; p < Planes; ++p) out[p] = sums + ptrdiff_t(p) * count;
    consume(y, out);
  }
}

Status WindowMeanBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int width, int height,
                                int maskW, int maskH, int border, const float* pValue, void* pBuffer);
// The output columns of one strip: at most 1024, halved until the strip's memory fits the buffer the size
// function reports for the region and window.
int WindowMeanStripColumns(int width, int height, int maskW, int maskH, bool inPlace);
// Element types 1, 5, 7 and 13, one, three or four channels; StatusSizeOverflow above 2^31 - 1.
Status WindowMeanBorderGetBufferSize(int width, int height, int maskW, int maskH, int elementType, int channels,
                                     int* pSize);

}  // namespace ruk
