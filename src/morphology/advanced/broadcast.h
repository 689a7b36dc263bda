// A value in every lane, bit for bit: -0.0 stays -0.0 and a NaN keeps its payload (an addition to a zero vector
// would keep neither).
#pragma once

#include <type_traits>

#include "core/simd.h"

namespace ruk::simd {

template <class V, class S>
inline V Broadcast(S s) {
  using Lane = std::remove_reference_t<decltype(V{}[0])>;
  if constexpr (std::is_same_v<Lane, float>)
    return V(_mm_set1_ps(static_cast<float>(s)));
  else if constexpr (std::is_same_v<Lane, double>)
    return V(_mm_set1_pd(static_cast<double>(s)));
  else
    return Splat<V>(s);
}

}  // namespace ruk::simd
