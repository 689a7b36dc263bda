// Hostile values and bounded regions for the families of compound morphology, reconstruction, distance and
// pyramids: pixel planes with NaN, infinities, -0.0 and extreme integers at places the input picks, and regions
// whose work stays small enough for one input to run well under a second under the sanitizers.
#pragma once

#include <type_traits>

#include "fuzz.h"

namespace rukf {

// A region: any side that Side gives, but a region that the call would work through is at most `maxPixels`
// (a wide one is made lower), so that a huge side still reaches the checks.
inline RoiSize BoundedRegion(Input& in, int64_t maxPixels) {
  RoiSize z{in.Side(), in.Side()};
  if (z.width > 0 && z.height > 0 && z.width <= 1000 && z.height <= 1000 && int64_t(z.width) * z.height > maxPixels)
    z.height = int(std::max<int64_t>(1, maxPixels / z.width));
  return z;
}

// A pixel value of the element type, often an extreme.
template <class T>
T Value(Input& in) {
  if constexpr (std::is_floating_point_v<T>) {
    return T(in.Float());
  } else if constexpr (sizeof(T) == 4) {
    return T(in.AnyInt());
  } else {
    switch (in.Byte() % 4) {
      case 0:
        return std::numeric_limits<T>::min();
      case 1:
        return std::numeric_limits<T>::max();
      default:
        return T(in.Word());
    }
  }
}

// Places edge values at elements of a block that the input picks, and sometimes fills it with one edge value.
template <class T>
void Sprinkle(Input& in, Block& block) {
  const size_t n = block.size() / sizeof(T);
  if (n == 0) return;
  for (int k = in.Byte() % 16; k > 0; --k) {
    T v;
    if constexpr (std::is_floating_point_v<T>) {
      v = T(in.Float());
    } else {
      static constexpr T kEdges[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1)};
      v = kEdges[in.Byte() % 4];
    }
    std::memcpy(block.data() + size_t(in.Word()) % n * sizeof(T), &v, sizeof v);
  }
  if (in.Byte() % 16 != 0) return;
  const T v = Value<T>(in);
  for (size_t i = 0; i < n; ++i) std::memcpy(block.data() + i * sizeof(T), &v, sizeof v);
}

// An image filled from the input with edge values sprinkled in.
template <class T>
struct Plane : Image {
  Plane(Input& in, RoiSize z, int channels) : Image(in, z.width, z.height, channels, sizeof(T)) {
    Sprinkle<T>(in, block);
  }
  T* at() const { return data<T>(); }
};

// A block that a call only reads: Kept tells whether it still holds what it held when it was made.
class Watched {
 public:
  explicit Watched(const Block& block) : block_(block), before_(block.Snapshot()) {}
  void Check() const {
    if (!block_.Unchanged(before_)) Fault("a call wrote a block it only reads");
  }

 private:
  const Block& block_;
  std::vector<uint8_t> before_;
};

}  // namespace rukf
