// The size of the largest processor cache, as the fixed-mask filters ask for it once per pass. Only a hint rides
// on it (whether the next source row is fetched ahead), so a fixed size serves; no result depends on it.
#pragma once

#include <cstdint>

namespace ruk {

constexpr int kLargestCacheBytes = 2 * 1024 * 1024;

inline int QueryMaxCacheSize() { return kLargestCacheBytes; }

// Whether a region of `pixels` fits in the cache shifted right by `shift` (3 for 32-bit data, 1 for 8-bit data).
inline bool FitsInCache(int64_t pixels, int shift) { return pixels < int64_t(QueryMaxCacheSize() >> shift); }

}  // namespace ruk
