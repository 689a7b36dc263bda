// The 3-wide running extreme of a row: dst[x] is the extreme of src[x - 1], src[x] and src[x + 1], the
// positions beyond the row's ends left out. This is the morphology engine's row kernel with window 3 and
// anchor 1 (the window-3 design for rows wider than 3, the generic one for rows of 1 to 3), written here for
// the 8-connected neighbour step of reconstruction.
//
// For floats the order of the two-value picks decides which of equal zeros, and whether a NaN, reaches the
// output; it is that of the engine's kernels: pick(K, C) keeps K unless C is strictly more extreme.
#pragma once

#include <cstddef>
#include <type_traits>

#include "core/simd.h"
#include "core/transform.h"
#include "elementwise.h"

namespace ruk::reconstruct {

template <class T, Extreme E>
void RunningExtreme3(const T* s, T* d, int w) {
  using O = Order<E>;
  const auto pick = [](auto kept, auto candidate) { return O::Ext(candidate, kept); };
  if (w == 1) {
    d[0] = s[0];
    return;
  }
  if (w == 2) {  // the generic design: both outputs see both pixels, s[0] kept
    d[0] = d[1] = pick(s[0], s[1]);
    return;
  }
  using V = VectorOf<T>;
  constexpr int kLanes = simd::kLanes<V>;
  if constexpr (!std::is_floating_point_v<T>) {
    // Integer extremes do not depend on the order of the picks.
    d[0] = pick(s[0], s[1]);
    d[w - 1] = pick(s[w - 1], s[w - 2]);
    int x = 1;
    for (; x + kLanes <= w - 1; x += kLanes)
      simd::Store(d + x, O::Ext(O::Ext(simd::Load<V>(s + x - 1), simd::Load<V>(s + x)), simd::Load<V>(s + x + 1)));
    for (; x < w - 1; ++x) d[x] = O::Ext(O::Ext(s[x - 1], s[x]), s[x + 1]);
  } else {
    // Left part: a running pick from s[0].
    d[0] = pick(s[0], s[1]);
    d[1] = pick(d[0], s[2]);
    // Middle part (rows of 5 and more): output pairs share the pick of the two pixels both windows hold:
    // an even x takes pick(s[x - 1], pick(s[x], s[x + 1])), an odd x pick(s[x + 1], pick(s[x - 1], s[x])).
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
    // Right part: a running pick from s[w - 1] leftwards.
    if (q < w) {
      T r = pick(s[w - 1], s[w - 2]);
      d[w - 1] = r;
      for (int i = w - 2; i >= q; --i) d[i] = r = pick(r, s[i - 1]);
    }
  }
}

}  // namespace ruk::reconstruct
