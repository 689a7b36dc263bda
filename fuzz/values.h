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

Input& Pixels();

// Places edge values at elements of a block that the pixel bytes pick, and sometimes fills it with one edge value.
template <class T>
void Sprinkle(Block& block) {
  Input& in = Pixels();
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

// One input split in two: its first kArgumentBytes bytes are the arguments (sizes, steps, codes, values), the
// rest the pixels of the images and the seeds of the garbage, so that a large image does not use up the bytes
// that choose the arguments. While a Split lives, Pixels() reads the rest.
class Split {
 public:
  static constexpr size_t kArgumentBytes = 96;
  explicit Split(Input& in) : args(head_, kArgumentBytes) {
    for (uint8_t& b : head_) b = in.Byte();
    pixels_ = &in;
  }
  Split(const Split&) = delete;
  Split& operator=(const Split&) = delete;
  ~Split() { pixels_ = nullptr; }
  static Input& Pixels() { return *pixels_; }

 private:
  uint8_t head_[kArgumentBytes];
  static inline Input* pixels_ = nullptr;

 public:
  Input args;
};

inline Input& Pixels() { return Split::Pixels(); }

// Fills a block with garbage from a seed that the arguments choose.
inline void Scramble(Input& in, Block& block) {
  uint32_t seed = in.Word();
  for (size_t i = 0; i < block.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    block.data()[i] = uint8_t(seed >> 24);
  }
}

// WithGarbage with the garbage drawn from a seed: a call in a caller's buffer of `bufferBytes` (none when negative
// or too large) at an address the arguments pick, run with garbage and then with its complement; both runs must
// give the same status and outputs, and a refusal writes nothing.
template <class Call>
Status WithScrambled(Input& in, int64_t bufferBytes, std::initializer_list<Block*> outputs, const Call& call) {
  Block buffer(bufferBytes, in.Byte());
  Scramble(in, buffer);
  return Twice(outputs, [&](int pass) {
    if (pass == 1) Complement(buffer);
    return call(buffer.data());
  });
}

// An image of exactly the bytes its region and step cover, as Image gives it, with its step chosen by the
// arguments and its pixels read from the rest of the input.
struct Picture {
  Picture(Input& in, int width, int height, int channels, int elementSize)
      : rowBytes(int64_t(width) * channels * elementSize),
        step(in.Step(rowBytes)),
        block(width > 0 && height > 0 ? ImageBytes(step, height, rowBytes) : 0) {
    if (block.data() != nullptr) Pixels().Fill(block.data(), block.size());
    block.SetRows(rowBytes, step);
  }
  template <class T>
  T* data() const {
    return reinterpret_cast<T*>(block.data());
  }
  int64_t rowBytes;
  int step;
  Block block;
};

// A picture with edge values sprinkled in.
template <class T>
struct Plane : Picture {
  Plane(Input& in, RoiSize z, int channels) : Picture(in, z.width, z.height, channels, sizeof(T)) {
    Sprinkle<T>(block);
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
