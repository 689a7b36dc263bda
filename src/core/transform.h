// Element-wise row transforms: one kernel, written once as a generic lambda, runs on whole vectors and then on
// the row's last elements as scalars. Every vector is loaded before its result is stored, at the same index, so
// a destination may be one of the sources.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/simd.h"

namespace ruk {

template <class T>
struct VectorFor;
template <>
struct VectorFor<uint8_t> {
  using type = simd::u8x16;
};
template <>
struct VectorFor<int8_t> {
  using type = simd::i8x16;
};
template <>
struct VectorFor<uint16_t> {
  using type = simd::u16x8;
};
template <>
struct VectorFor<int16_t> {
  using type = simd::i16x8;
};
template <>
struct VectorFor<uint32_t> {
  using type = simd::u32x4;
};
template <>
struct VectorFor<int32_t> {
  using type = simd::i32x4;
};
template <>
struct VectorFor<float> {
  using type = simd::f32x4;
};
template <>
struct VectorFor<double> {
  using type = simd::f64x2;
};
template <class T>
using VectorOf = typename VectorFor<std::remove_const_t<T>>::type;

// Scalar twins of the vector operations, so that one kernel serves both.
namespace simd {
template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
constexpr T Min(T a, T b) {
  return a < b ? a : b;
}
template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>>
constexpr T Max(T a, T b) {
  return a > b ? a : b;
}
inline float Abs(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  bits &= 0x7FFFFFFFu;
  std::memcpy(&v, &bits, sizeof bits);
  return v;
}
}  // namespace simd

// Four vectors a step keep the loads ahead of the stores' latency; each result is stored at the index it was
// loaded from, after its loads.
template <class T, class F>
inline void Transform(int count, const T* a, T* dst, F f) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  int i = 0;
  for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
    const V r0 = V(f(simd::Load<V>(a + i))), r1 = V(f(simd::Load<V>(a + i + kLanes)));
    const V r2 = V(f(simd::Load<V>(a + i + 2 * kLanes))), r3 = V(f(simd::Load<V>(a + i + 3 * kLanes)));
    simd::Store(dst + i, r0), simd::Store(dst + i + kLanes, r1);
    simd::Store(dst + i + 2 * kLanes, r2), simd::Store(dst + i + 3 * kLanes, r3);
  }
  for (; i + kLanes <= count; i += kLanes) simd::Store(dst + i, V(f(simd::Load<V>(a + i))));
  for (; i < count; ++i) dst[i] = T(f(a[i]));
}

template <class T, class F>
inline void Transform(int count, const T* a, const T* b, T* dst, F f) {
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  int i = 0;
  const auto at = [&](int k) { return V(f(simd::Load<V>(a + k), simd::Load<V>(b + k))); };
  for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
    const V r0 = at(i), r1 = at(i + kLanes), r2 = at(i + 2 * kLanes), r3 = at(i + 3 * kLanes);
    simd::Store(dst + i, r0), simd::Store(dst + i + kLanes, r1);
    simd::Store(dst + i + 2 * kLanes, r2), simd::Store(dst + i + 3 * kLanes, r3);
  }
  for (; i + kLanes <= count; i += kLanes) simd::Store(dst + i, at(i));
  for (; i < count; ++i) dst[i] = T(f(a[i], b[i]));
}

}  // namespace ruk

namespace ruk {
// The lane type of comparison results on V: signed integers of the same width.
template <class V>
using MaskOf = decltype(V{} < V{});
}  // namespace ruk
