// Exact integer sums over rows of 8u and 16u values, with selection by a mask: the vector kernels behind the
// means, deviations and norms. Every total is a 64-bit integer, exact at any width.
#pragma once

#include <cstdint>

#include "core/lanes.h"
#include "core/statistics.h"

namespace ruk {

struct IntegerSums {
  uint64_t count = 0;    // selected pixels
  uint64_t sum = 0;      // of the values
  uint64_t squares = 0;  // of the squared values, or of the squared offset values (see below)
};

// Adds the selected pixels of one row. With Offset16 the squares are of (v - 32768), and an unselected pixel adds
// (0 - 32768)^2 = 2^30, as selecting by AND would.
template <class T, bool Squares, bool Offset16 = false>
void AddRowSums(const ChannelView<T>& channel, const T* row, const uint8_t* mask, int width, IntegerSums& sums) {
  static_assert(sizeof(T) == 1 || Offset16 || !Squares, "16u squares are summed in the offset form");
  using namespace simd;
  int x = 0;
  if (channel.stride == 1) {
    if constexpr (sizeof(T) == 1) {
      u64x2 sum{}, count{};
      i32x4 squares{};
      u64x2 squares64{};
      int pending = 0;
      for (; x + 16 <= width; x += 16) {
        u8x16 v = Load<u8x16>(row + x);
        if (mask != nullptr) {
          const u8x16 take = u8x16(Load<u8x16>(mask + x) != 0);
          v &= take;
          count += SumAbsDiff(take & 1, u8x16{});
        }
        sum += SumAbsDiff(v, u8x16{});
        if constexpr (Squares) {
          const i16x8 lo = As<i16x8>(WidenLow(v)), hi = As<i16x8>(WidenHigh(v));
          squares += MulAddPairs(lo, lo) + MulAddPairs(hi, hi);
          // Each lane grows by at most 4 x 255^2 a step: flush long before 2^31.
          if (++pending == 4096) {
            squares64 += WidenLow(As<u32x4>(squares)) + WidenHigh(As<u32x4>(squares));
            squares = i32x4{};
            pending = 0;
          }
        }
      }
      if constexpr (Squares) squares64 += WidenLow(As<u32x4>(squares)) + WidenHigh(As<u32x4>(squares));
      sums.sum += SumLanes(sum);
      sums.squares += SumLanes(squares64);
      sums.count += mask != nullptr ? SumLanes(count) : uint64_t(x);
    } else {
      u64x2 sum{}, squares{};
      u32x4 count{};
      for (; x + 8 <= width; x += 8) {
        u16x8 v = Load<u16x8>(row + x);
        if (mask != nullptr) {
          const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(mask + x));
          const u16x8 take = u16x8(i16x8(_mm_unpacklo_epi8(bytes, bytes)) != 0);
          v &= take;
          count += WidenLow(take & 1) + WidenHigh(take & 1);
        }
        const u32x4 lo = WidenLow(v), hi = WidenHigh(v);
        const u32x4 pairs = lo + hi;  // below 2^17
        sum += WidenLow(pairs) + WidenHigh(pairs);
        if constexpr (Squares) {
          // (v - 32768) as signed 16 bits; two squares sum to at most 2^31, which fits the lane unsigned.
          const i16x8 d = As<i16x8>(v ^ Splat<u16x8>(0x8000));
          const u32x4 q = As<u32x4>(MulAddPairs(d, d));
          squares += WidenLow(q) + WidenHigh(q);
        }
      }
      sums.sum += SumLanes(sum);
      sums.squares += SumLanes(squares);
      sums.count += mask != nullptr ? uint64_t(count[0]) + count[1] + count[2] + count[3] : uint64_t(x);
    }
  }
  for (; x < width; ++x) {
    const bool take = Selected(mask, x);
    const uint64_t v = take ? channel.at(row, x) : 0;
    sums.count += take;
    sums.sum += v;
    if constexpr (Squares) {
      if constexpr (Offset16) {
        const int64_t d = int64_t(v) - 32768;
        sums.squares += uint64_t(d * d);
      } else {
        sums.squares += v * v;
      }
    }
  }
}

}  // namespace ruk
