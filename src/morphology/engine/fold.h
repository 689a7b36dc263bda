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

#include "core/simd.h"
#include "core/transform.h"

namespace ruk::morph {

struct DilateOp {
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

// out[v] = the extreme of in[v], in[v + d1], ... (Loads distances), for v < n elements. `in` may be `out`:
// every element is read before the vector that holds it is stored, and the distances look only forward.
template <class Op, int Loads, class T>
void PickPass(const T* in, T* out, int n, int d1, int d2, int d3) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  const auto step = [&](auto load, auto at) {
    auto a = load(at);
    a = Op::Pick(a, load(at + d1));
    if constexpr (Loads > 1) a = Op::Pick(a, load(at + d2));
    if constexpr (Loads > 2) a = Op::Pick(a, load(at + d3));
    return a;
  };
  const auto vector = [&](int at) { return simd::Load<V>(in + at); };
  const auto scalar = [&](int at) { return in[at]; };
  int v = 0;
  for (; v + 2 * kLanes <= n; v += 2 * kLanes) {
    const V a = step(vector, v), b = step(vector, v + kLanes);
    simd::Store(out + v, a);
    simd::Store(out + v + kLanes, b);
  }
  for (; v + kLanes <= n; v += kLanes) simd::Store(out + v, step(vector, v));
  for (; v < n; ++v) out[v] = step(scalar, v);
}

// acc[v] = the extreme of acc[v] and src[v], for v < n elements.
template <class Op, class T>
void FoldInto(T* acc, const T* src, int n) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  int v = 0;
  for (; v + kLanes <= n; v += kLanes) simd::Store(acc + v, Op::Pick(simd::Load<V>(acc + v), simd::Load<V>(src + v)));
  for (; v < n; ++v) acc[v] = Op::Pick(acc[v], src[v]);
}

// out[v] = the extreme of a[v] and b[v].
template <class Op, class T>
void Fold2(const T* a, const T* b, T* out, int n) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  int v = 0;
  for (; v + kLanes <= n; v += kLanes) simd::Store(out + v, Op::Pick(simd::Load<V>(a + v), simd::Load<V>(b + v)));
  for (; v < n; ++v) out[v] = Op::Pick(a[v], b[v]);
}

// Widens windows of one pixel to `extra` + 1 pixels: out[v] = the extreme of buf[v], buf[v + c], ...,
// buf[v + extra * c] for v < n elements (c = channels). buf must hold n + extra * c elements and is rewritten;
// passes of up to four loads grow the window fourfold each, the last one writing out (which may be buf).
template <class Op, class T>
void Widen(T* buf, T* out, int n, int extra, int c) {
  if (extra == 0) {
    if (out != buf) std::memcpy(out, buf, sizeof(T) * size_t(n));
    return;
  }
  int have = 1;
  while (have < extra + 1) {
    const int remaining = extra + 1 - have;
    const int loads = std::min(3, (remaining + have - 1) / have);
    const int d1 = std::min(have, remaining), d2 = std::min(2 * have, remaining), d3 = std::min(3 * have, remaining);
    const int grown = have + (loads == 1 ? d1 : loads == 2 ? d2 : d3);
    const bool last = grown == extra + 1;
    T* to = last ? out : buf;
    const int count = n + (extra + 1 - grown) * c;
    if (loads == 1)
      PickPass<Op, 1>(buf, to, count, d1 * c, 0, 0);
    else if (loads == 2)
      PickPass<Op, 2>(buf, to, count, d1 * c, d2 * c, 0);
    else
      PickPass<Op, 3>(buf, to, count, d1 * c, d2 * c, d3 * c);
    have = grown;
  }
}

}  // namespace ruk::morph
