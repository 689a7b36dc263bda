// The one comparison of flat morphology, and the row passes built on it.
//
// Dilation keeps `c > held ? c : held` and erosion `c < held ? c : held`, on scalars and vectors alike: for float
// lanes that is one maxps or minps, so a NaN or an equal value as candidate leaves the held value.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/simd.h"
#include "core/transform.h"

namespace ruk::morph {

struct DilateOp {
  // The other rule of float folds: the next value replaces the held one unless it is strictly smaller.
  template <class T>
  static T Follow(T held, T v) {
    return v < held ? held : v;
  }
  template <class V>
  static V Pick(V held, V c) {
    if constexpr (std::is_arithmetic_v<V>)
      return c > held ? c : held;
    else
      return simd::Max(c, held);
  }
  // The start of a fold that begins before its first member.
  template <class T>
  static constexpr T Identity() {
    if constexpr (std::is_floating_point_v<T>)
      return -std::numeric_limits<T>::max();
    else
      return std::numeric_limits<T>::min();
  }
};

struct ErodeOp {
  template <class T>
  static T Follow(T held, T v) {
    return v > held ? held : v;
  }
  template <class V>
  static V Pick(V held, V c) {
    if constexpr (std::is_arithmetic_v<V>)
      return c < held ? c : held;
    else
      return simd::Min(c, held);
  }
  template <class T>
  static constexpr T Identity() {
    return std::numeric_limits<T>::max();
  }
};

// Whether the last elements of a pass may be redone by one vector that overlaps the vector before it: the pass
// gives the same bits twice when no row meets `out` but the first, which may be `out` itself (the held operand
// of every pick, so a second pick keeps it), or any row is `out` for integers, whose extremes are idempotent.
template <int Count, class T>
bool TailMayOverlap(const T* const* rows, const T* out, int n) {
  const uintptr_t begin = reinterpret_cast<uintptr_t>(out), end = begin + sizeof(T) * uintptr_t(n);
  for (int k = 0; k < Count; ++k) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(rows[k]);
    if (at == begin && (k == 0 || std::is_integral_v<T>)) continue;
    if (at < end && begin < at + sizeof(T) * uintptr_t(n)) return false;
  }
  return true;
}

// out[v] = the extreme of rows[0][v], rows[1][v], ... for v < n. A row may be `out` itself or lie ahead of it
// in the same buffer: every vector is loaded from every row before it is stored.
template <class Op, int Count, class T>
void PickRowsOf(const T* const* pointers, T* out, int n) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  // Local copies: a byte store could otherwise alias the pointer array and force a reload per vector.
  const T* rows[Count];
  for (int k = 0; k < Count; ++k) rows[k] = pointers[k];
  const auto pick = [&](int at) {
    V a = simd::Load<V>(rows[0] + at);
    for (int k = 1; k < Count; ++k) a = Op::Pick(a, simd::Load<V>(rows[k] + at));
    return a;
  };
  int v = 0;
  for (; v + 2 * kLanes <= n; v += 2 * kLanes) {
    const V a = pick(v), b = pick(v + kLanes);
    simd::Store(out + v, a);
    simd::Store(out + v + kLanes, b);
  }
  for (; v + kLanes <= n; v += kLanes) simd::Store(out + v, pick(v));
  if (v < n && n >= kLanes && TailMayOverlap<Count>(rows, out, n)) {
    simd::Store(out + n - kLanes, pick(n - kLanes));
    return;
  }
  for (; v < n; ++v) {
    T a = rows[0][v];
    for (int k = 1; k < Count; ++k) a = Op::Pick(a, rows[k][v]);
    out[v] = a;
  }
}

template <class Op, class T>
void PickRows(const T* const* rows, int count, T* out, int n) {
  constexpr int kMost = 8;
  const T* chunk[kMost];
  int taken = std::min(count, kMost);
  bool first = true;
  for (int done = 0; done < count; done += taken) {
    int k = 0;
    if (!first) chunk[k++] = out;
    taken = std::min(count - done, kMost - k);
    for (int i = 0; i < taken; ++i) chunk[k++] = rows[done + i];
    switch (k) {
      case 1:
        PickRowsOf<Op, 1>(chunk, out, n);
        break;
      case 2:
        PickRowsOf<Op, 2>(chunk, out, n);
        break;
      case 3:
        PickRowsOf<Op, 3>(chunk, out, n);
        break;
      case 4:
        PickRowsOf<Op, 4>(chunk, out, n);
        break;
      case 5:
        PickRowsOf<Op, 5>(chunk, out, n);
        break;
      case 6:
        PickRowsOf<Op, 6>(chunk, out, n);
        break;
      case 7:
        PickRowsOf<Op, 7>(chunk, out, n);
        break;
      default:
        PickRowsOf<Op, 8>(chunk, out, n);
        break;
    }
    first = false;
  }
}

// first[v] = the extreme of rows[0 .. count - 1][v] and second[v] that of rows[1 .. count][v]: the rows both
// hold are picked once.
template <class Op, int Count, class T>
void PickPairOf(const T* const* pointers, T* first, T* second, int n) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  const T* rows[Count + 1];
  for (int k = 0; k <= Count; ++k) rows[k] = pointers[k];
  int v = 0;
  const auto pair = [&](int at) {
    V shared = simd::Load<V>(rows[1] + at);
    for (int k = 2; k < Count; ++k) shared = Op::Pick(shared, simd::Load<V>(rows[k] + at));
    simd::Store(first + at, Op::Pick(simd::Load<V>(rows[0] + at), shared));
    simd::Store(second + at, Op::Pick(shared, simd::Load<V>(rows[Count] + at)));
  };
  for (; v + kLanes <= n; v += kLanes) pair(v);
  // The outputs are rows of their own, so the last elements can be redone by an overlapping vector.
  if (v < n && n >= kLanes) return pair(n - kLanes);
  for (; v < n; ++v) {
    T shared = rows[1][v];
    for (int k = 2; k < Count; ++k) shared = Op::Pick(shared, rows[k][v]);
    first[v] = Op::Pick(rows[0][v], shared);
    second[v] = Op::Pick(shared, rows[Count][v]);
  }
}

template <class Op, class T>
void PickPair(const T* const* rows, int count, T* first, T* second, int n) {
  switch (count) {
    case 2:
      return PickPairOf<Op, 2>(rows, first, second, n);
    case 3:
      return PickPairOf<Op, 3>(rows, first, second, n);
    case 4:
      return PickPairOf<Op, 4>(rows, first, second, n);
    case 5:
      return PickPairOf<Op, 5>(rows, first, second, n);
    case 6:
      return PickPairOf<Op, 6>(rows, first, second, n);
    case 7:
      return PickPairOf<Op, 7>(rows, first, second, n);
    default:
      return PickPairOf<Op, 8>(rows, first, second, n);
  }
}

// Two outputs that share some of their rows: first[v] = the extreme of shared[0 .. Shared - 1][v] and
// own[0 .. Own - 1][v], second[v] that of the shared rows and own[Own .. 2 Own - 1][v]. The outputs are rows of
// their own, apart from every row they read, so the last elements are redone by an overlapping vector.
template <class Op, int Shared, int Own, class T>
void PickSharedPairOf(const T* const* sharedRows, const T* const* ownRows, T* first, T* second, int n) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  const T* shared[Shared > 0 ? Shared : 1];
  const T* own[2 * Own];
  for (int k = 0; k < Shared; ++k) shared[k] = sharedRows[k];
  for (int k = 0; k < 2 * Own; ++k) own[k] = ownRows[k];
  const auto pair = [&](int at) {
    V a = simd::Load<V>(own[0] + at), b = simd::Load<V>(own[Own] + at);
    for (int k = 1; k < Own; ++k) {
      a = Op::Pick(a, simd::Load<V>(own[k] + at));
      b = Op::Pick(b, simd::Load<V>(own[Own + k] + at));
    }
    if constexpr (Shared > 0) {
      V s = simd::Load<V>(shared[0] + at);
      for (int k = 1; k < Shared; ++k) s = Op::Pick(s, simd::Load<V>(shared[k] + at));
      a = Op::Pick(a, s), b = Op::Pick(b, s);
    }
    simd::Store(first + at, a);
    simd::Store(second + at, b);
  };
  int v = 0;
  for (; v + kLanes <= n; v += kLanes) pair(v);
  if (v < n && n >= kLanes) return pair(n - kLanes);
  for (; v < n; ++v) {
    T a = own[0][v], b = own[Own][v];
    for (int k = 1; k < Own; ++k) a = Op::Pick(a, own[k][v]), b = Op::Pick(b, own[Own + k][v]);
    for (int k = 0; k < Shared; ++k) a = Op::Pick(a, shared[k][v]), b = Op::Pick(b, shared[k][v]);
    first[v] = a, second[v] = b;
  }
}

// PickSharedPairOf for up to four shared and four own rows each; answers false for other counts.
template <class Op, class T>
bool PickSharedPair(const T* const* shared, int sharedCount, const T* const* own, int ownCount, T* first, T* second,
                    int n) {
  const auto with = [&]<int S>() {
    switch (ownCount) {
      case 1:
        return PickSharedPairOf<Op, S, 1>(shared, own, first, second, n), true;
      case 2:
        return PickSharedPairOf<Op, S, 2>(shared, own, first, second, n), true;
      case 3:
        return PickSharedPairOf<Op, S, 3>(shared, own, first, second, n), true;
      case 4:
        return PickSharedPairOf<Op, S, 4>(shared, own, first, second, n), true;
      default:
        return false;
    }
  };
  switch (sharedCount) {
    case 0:
      return with.template operator()<0>();
    case 1:
      return with.template operator()<1>();
    case 2:
      return with.template operator()<2>();
    case 3:
      return with.template operator()<3>();
    case 4:
      return with.template operator()<4>();
    default:
      return false;
  }
}

// out[v] = the extreme of in[v], in[v + d1], ... (Loads distances), for v < n elements; `in` may be `out`.
template <class Op, int Loads, class T>
void PickPass(const T* in, T* out, int n, int d1, int d2, int d3) {
  const T* rows[4] = {in, in + d1, in + d2, in + d3};
  PickRowsOf<Op, Loads + 1>(rows, out, n);
}

// acc[v] = the extreme of acc[v] and src[v], for v < n elements.
template <class Op, class T>
void FoldInto(T* acc, const T* src, int n) {
  const T* rows[2] = {acc, src};
  PickRowsOf<Op, 2>(rows, acc, n);
}

// out[v] = the extreme of a[v] and b[v].
template <class Op, class T>
void Fold2(const T* a, const T* b, T* out, int n) {
  const T* rows[2] = {a, b};
  PickRowsOf<Op, 2>(rows, out, n);
}

// Widens windows of one pixel to `extra` + 1 pixels: out[v] = the extreme of from[v], from[v + c], ...,
// from[v + extra * c] and of others[k][v], for v < n elements (c = channels). from holds n + extra * c
// elements; passes of up to eight loads grow the window eightfold each into buf (which may be from), and the
// last one, which also folds in the other rows, writes out (which may be buf).
template <class Op, class T>
void Widen(const T* from, T* buf, T* out, int n, int extra, int c, const T* const* others = nullptr,
           int otherCount = 0) {
  constexpr int kLoads = 8, kOthers = 12;
  const T* rows[kLoads + kOthers];
  int have = 1;
  do {
    const T* in = have == 1 ? from : buf;
    const int remaining = extra + 1 - have;
    const int loads = remaining == 0 ? 0 : std::min(kLoads - 1, (remaining + have - 1) / have);
    int count = 0;
    rows[count++] = in;
    for (int k = 1; k <= loads; ++k) rows[count++] = in + std::min(k * have, remaining) * c;
    const int grown = have + (loads == 0 ? 0 : std::min(loads * have, remaining));
    const bool last = grown == extra + 1;
    if (last) {
      if (loads == 0 && otherCount == 0) {
        if (out != in) std::memcpy(out, in, sizeof(T) * size_t(n));
        return;
      }
      const int direct = std::min(otherCount, kOthers);
      for (int k = 0; k < direct; ++k) rows[count++] = others[k];
      PickRows<Op>(rows, count, out, n);
      for (int k = direct; k < otherCount; ++k) FoldInto<Op>(out, others[k], n);
      return;
    }
    PickRows<Op>(rows, count, buf, n + (extra + 1 - grown) * c);
    have = grown;
  } while (true);
}

// Values beyond the fold's starting value become it; a NaN stays.
template <class Op, class T>
void ClampToIdentity(T* row, int n) {
  if constexpr (std::is_floating_point_v<T>) {
    using V = VectorOf<T>;
    constexpr int kLanes = simd::kLanes<V>;
    const T identity = Op::template Identity<T>();
    const V splat = simd::Splat<V>(identity);
    int v = 0;
    for (; v + kLanes <= n; v += kLanes) simd::Store(row + v, Op::Pick(simd::Load<V>(row + v), splat));
    for (; v < n; ++v) row[v] = Op::Pick(row[v], identity);
  } else {
    (void)row, (void)n;
  }
}

}  // namespace ruk::morph
