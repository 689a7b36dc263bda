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
      for (int p = 0; p < Planes; ++p) {
        const float* in = inputs[p];
        double* h = slot(p, next);
        for (int x = 0; x < count; ++x) h[x] = in[x];
        for (int i = 1; i < maskW; ++i)
          for (int x = 0; x < count; ++x) h[x] += in[x + i];
      }
    }
    const double* out[Planes];
    for (int p = 0; p < Planes; ++p) {
      double* v = sums + ptrdiff_t(p) * count;
      const double* first = slot(p, y - ay);
      for (int x = 0; x < count; ++x) v[x] = first[x];
      for (int j = 1; j < maskH; ++j) {
        const double* h = slot(p, y - ay + j);
        for (int x = 0; x < count; ++x) v[x] += h[x];
      }
      out[p] = v;
    }
    consume(y, out);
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
        if (leaving)
          for (int x = 0; x < count; ++x) v[x] -= h[x];
        for (int x = 0; x < count; ++x) h[x] = in[x];
        for (int i = 1; i < maskW; ++i)
          for (int x = 0; x < count; ++x) h[x] += in[x + i];
        for (int x = 0; x < count; ++x) v[x] += h[x];
      }
    }
    const int32_t* out[Planes];
    for (int p = 0; p < Planes; ++p) out[p] = sums + ptrdiff_t(p) * count;
    consume(y, out);
  }
}

Status WindowMeanBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int width, int height,
                                int maskW, int maskH, int border, const float* pValue, void* pBuffer);
// Element types 1, 5, 7 and 13, one, three or four channels; StatusSizeOverflow above 2^31 - 1.
Status WindowMeanBorderGetBufferSize(int width, int height, int maskW, int maskH, int elementType, int channels,
                                     int* pSize);

}  // namespace ruk
