// Running maximum and minimum of one row of single-channel pixels over a window of L pixels placed by an anchor:
// dst[x] is the extreme of src[x - anchor] ... src[x - anchor + L - 1], clipped to the row, as if the row's end
// pixels were repeated. Morphological reconstruction uses them with L = 3 and anchor 1.
//
// Every step keeps its held value K unless the candidate C is strictly greater (strictly smaller for the
// minimum), so on float rows the place of a NaN or a signed zero among the steps decides the result. Integer
// rows, and float rows without NaN and -0.0, have one answer whatever the order, and take doubling passes.
// The other float rows follow the two designs' own orders: the window-3 kernel shares the extreme of the two
// inner pixels between neighbouring outputs; the generic kernel works in cycles over blocks of at most 63
// pixels and widens longer windows by doubling passes. The window-3 design centred on its pixel runs in one
// vector pass.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "morphology/engine/fold.h"

namespace ruk::morph {

namespace detail {

template <class T>
bool HasNaNOrNegativeZero(const T* row, int width) {
  if constexpr (std::is_floating_point_v<T>) {
    for (int x = 0; x < width; ++x)
      if (std::isnan(row[x]) || (row[x] == 0 && std::signbit(row[x]))) return true;
  } else {
    (void)row, (void)width;
  }
  return false;
}

// The clipped window by doubling: d[x] first grows to cover src[x - anchor] ... src[x], then to the right.
template <class Op, class T>
void RowExtremeDoubling(const T* src, T* dst, int width, int length, int anchor) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  std::memcpy(dst, src, sizeof(T) * size_t(width));
  for (int covered = 1; covered <= anchor;) {
    const int k = std::min(anchor + 1 - covered, covered);
    int x = width - 1;
    for (; x - kLanes + 1 >= k; x -= kLanes) {
      T* at = dst + x - kLanes + 1;
      simd::Store(at, Op::Pick(simd::Load<V>(at - k), simd::Load<V>(at)));
    }
    for (; x >= 1; --x) dst[x] = Op::Pick(dst[std::max(x - k, 0)], dst[x]);
    covered += k;
  }
  for (int covered = anchor + 1; covered < length;) {
    const int k = std::min(length - covered, covered);
    const int free = std::max(width - k, 0);
    PickPass<Op, 1>(dst, dst, free, k, 0, 0);
    for (int x = free; x < width - 1; ++x) dst[x] = Op::Pick(dst[width - 1], dst[x]);
    covered += k;
  }
}

template <class Op, class T>
void RowExtreme3Ordered(const T* s, T* d, int w, int a) {
  const auto pick = [](T kept, T candidate) { return Op::Pick(kept, candidate); };
  const int g = std::min(3 - a, w), h = std::min(3, w);
  T m = s[0];
  for (int e = 1; e < g; ++e) m = pick(m, s[e]);
  d[0] = m;
  for (int j = 1; j <= h - g; ++j) d[j] = m = pick(m, s[g + j - 1]);
  const int p = h - g + 1;
  int q = p;
  if (w >= 5) {
    const int even = (w + 1) & ~1;
    for (int t = 0; t <= even / 2 - 3; ++t) {
      const T c = pick(s[2 * t + 2], s[2 * t + 3]);
      d[p + 2 * t] = pick(s[2 * t + 1], c);
      d[p + 2 * t + 1] = pick(s[2 * t + 4], c);
    }
    q = p + even - 4;
  }
  if (q < w) {
    T r = s[w - 1];
    for (int e = w - 2; e >= w - 1 - a; --e) r = pick(r, s[e]);
    d[w - 1] = r;
    for (int x = w - 2; x >= q; --x) d[x] = r = pick(r, s[x - a]);
  }
}

// The window-3 design with anchor 1 on rows of 4 and more in one vector pass: the running picks from each end
// and, between them, outputs in pairs that share the pick of the two pixels both windows hold (an even x takes
// pick(s[x - 1], pick(s[x], s[x + 1])), an odd x pick(s[x + 1], pick(s[x - 1], s[x]))). Integer extremes do not
// depend on the order of the picks and take the plain three-way extreme.
template <class Op, class T>
void RowExtreme3Centred(const T* s, T* d, int w) {
  const auto pick = [](auto kept, auto candidate) { return Op::Pick(kept, candidate); };
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  d[0] = pick(s[0], s[1]);
  if constexpr (!std::is_floating_point_v<T>) {
    d[w - 1] = pick(s[w - 1], s[w - 2]);
    int x = 1;
    for (; x + kLanes <= w - 1; x += kLanes)
      simd::Store(d + x, pick(pick(simd::Load<V>(s + x - 1), simd::Load<V>(s + x)), simd::Load<V>(s + x + 1)));
    for (; x < w - 1; ++x) d[x] = pick(pick(s[x - 1], s[x]), s[x + 1]);
  } else {
    d[1] = pick(d[0], s[2]);
    const int q = w >= 5 ? ((w + 1) & ~1) - 2 : 2;
    int x = 2;
    if constexpr (kLanes > 1) {
      using M = std::conditional_t<sizeof(T) == 4, simd::i32x4, simd::i64x2>;
      M even{};
      for (int i = 0; i < kLanes; i += 2) even[i] = -1;
      for (; x + kLanes <= q; x += kLanes) {
        const V left = simd::Load<V>(s + x - 1), mid = simd::Load<V>(s + x), right = simd::Load<V>(s + x + 1);
        const M a = simd::As<M>(pick(left, pick(mid, right)));
        const M b = simd::As<M>(pick(right, pick(left, mid)));
        simd::Store(d + x, simd::As<V>((a & even) | (b & ~even)));
      }
    }
    for (; x < q; ++x)
      d[x] = (x & 1) == 0 ? pick(s[x - 1], pick(s[x], s[x + 1])) : pick(s[x + 1], pick(s[x - 1], s[x]));
    T r = pick(s[w - 1], s[w - 2]);
    d[w - 1] = r;
    for (int i = w - 2; i >= q; --i) d[i] = r = pick(r, s[i - 1]);
  }
}

// `stride` elements lie between neighbouring pixels, so one channel of interleaved pixels can be filtered.
template <class Op, class T>
void RowExtremeGenericOrdered(const T* src, T* dst, int w, int length, int anchor, int stride = 1) {
  const auto pick = [](T kept, T candidate) { return Op::Pick(kept, candidate); };
  const auto s = [&](int i) { return src[std::ptrdiff_t(i) * stride]; };
  const auto d = [&](int i) -> T& { return dst[std::ptrdiff_t(i) * stride]; };
  const int L = std::min(length, 63), a = std::min(anchor, 62);
  T slot[64];
  const int g = std::min(L - a, w);
  T m = s(0);
  for (int e = 1; e < g; ++e) m = pick(m, s(e));
  d(0) = m;
  for (int j = 1; j <= a && j < w; ++j) {
    const int e = L - a + j - 1;
    if (e < w) m = pick(m, s(e));
    d(j) = m;
  }
  int o = std::min(a + 1, w), b = o - a;
  const auto backward = [&] {
    T t = slot[L - 1] = s(b + L - 1);
    for (int j = L - 2; j >= 1; --j) slot[j] = t = pick(t, s(b + j));
    d(o) = pick(t, s(b));
  };
  for (; b + 2 * L <= w; o += L + 1, b += L + 1) {
    backward();
    T f = s(b + L);
    d(o + 1) = pick(slot[1], f);
    for (int j = 2; j <= L - 1; ++j) {
      f = pick(f, s(b + L + j - 1));
      d(o + j) = pick(slot[j], f);
    }
    d(o + L) = pick(f, s(b + 2 * L - 1));
  }
  if (b + L <= w && o < w) {
    backward();
    const int written = w - L - b + 1;
    if (b + L < w) {
      T f = s(b + L);
      d(o + 1) = pick(slot[1], f);
      for (int j = 2; b + L + j - 1 < w; ++j) {
        f = pick(f, s(b + L + j - 1));
        d(o + j) = pick(slot[j], f);
      }
    }
    o += written;
  }
  if (o < w) {
    T r = s(w - 1);
    for (int e = w - 2; e >= w - 1 - a; --e) r = pick(r, s(e));
    d(w - 1) = r;
    for (int x = w - 2; x >= o; --x) d(x) = r = pick(r, s(x - a));
  }
  // Windows longer than a block: the neighbour's value is the kept one.
  int covered = 63;
  if (length <= 63) return;
  while (covered <= anchor) {
    const int k = std::min(anchor + 1 - covered, covered);
    for (int x = w - 1; x >= 1; --x) d(x) = pick(d(std::max(x - k, 0)), d(x));
    covered += k;
  }
  while (covered < length) {
    const int k = std::min(length - covered, covered);
    for (int x = 0; x <= w - 2; ++x) d(x) = pick(d(std::min(x + k, w - 1)), d(x));
    covered += k;
  }
}

template <class Op, class T>
void RowExtreme3(const T* src, T* dst, int width, int, int anchor) {
  if (anchor == 1 && width >= 4)
    RowExtreme3Centred<Op>(src, dst, width);
  else if (HasNaNOrNegativeZero(src, width))
    RowExtreme3Ordered<Op>(src, dst, width, anchor);
  else
    RowExtremeDoubling<Op>(src, dst, width, 3, anchor);
}

template <class Op, class T>
void RowExtremeGeneric(const T* src, T* dst, int width, int length, int anchor) {
  if (HasNaNOrNegativeZero(src, width))
    RowExtremeGenericOrdered<Op>(src, dst, width, length, anchor);
  else
    RowExtremeDoubling<Op>(src, dst, width, length, anchor);
}

}  // namespace detail

// DilateRowMax3_8u_C1, _16u_C1, _32f_C1, _64f_C1 and their erosion and generic siblings. Arguments: source row,
// destination row (distinct), width >= 1, window length L (3 for the window-3 kernels; L >= 2, or 1 with width 1,
// for the generic ones) and 0 <= anchor < L.
template <class T>
void DilateRowMax3(const T* src, T* dst, int width, int length, int anchor) {
  detail::RowExtreme3<DilateOp>(src, dst, width, length, anchor);
}
template <class T>
void ErodeRowMin3(const T* src, T* dst, int width, int length, int anchor) {
  detail::RowExtreme3<ErodeOp>(src, dst, width, length, anchor);
}
template <class T>
void DilateRowMaxGeneric(const T* src, T* dst, int width, int length, int anchor) {
  detail::RowExtremeGeneric<DilateOp>(src, dst, width, length, anchor);
}
template <class T>
void ErodeRowMinGeneric(const T* src, T* dst, int width, int length, int anchor) {
  detail::RowExtremeGeneric<ErodeOp>(src, dst, width, length, anchor);
}

}  // namespace ruk::morph
