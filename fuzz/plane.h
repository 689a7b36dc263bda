// Images for calls that read beyond their region: a plane holds its region and the memory border that the call's
// border word promises, at any step (short, zero and negative steps included), in a block that ends exactly at the
// first and last promised byte. `Run` makes a working call twice with different garbage in its work buffer and
// checks that it left its sources alone and wrote nothing outside its outputs' regions.
#pragma once

#include <type_traits>
#include <vector>

#include "fuzz.h"

namespace rukf {

// The pixels beyond each side of a region that a call may read.
struct Margins {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// A border word: mostly kinds 0, 1 and 6 with any side flags, sometimes other kinds, bits beyond the flags or any
// value.
inline int AnyBorder(Input& in) {
  switch (in.Byte() % 8) {
    case 0:
      return in.AnyInt();
    case 1:
      return int(in.Byte());
    default: {
      static constexpr int kKinds[] = {0, 1, 6, 0, 1, 6, 2, 3, 4, 14};
      const int kind = kKinds[in.Byte() % 10];
      return kind | (in.Byte() & 0xF0) | (in.Rarely(8) ? 0x100 << (in.Byte() % 20) : 0);
    }
  }
}

// The sides that `word` reads from memory, `reach` pixels deep: kind 6 every side, kinds 0 and 1 the sides of the
// flags 16 (top), 32 (bottom), 64 (left) and 128 (right). `kindMask` selects the kind's bits.
inline Margins MemoryMargins(int word, Margins reach, int kindMask = 15) {
  const int kind = word & kindMask;
  const auto memory = [&](int flag) { return kind == 6 || ((kind == 0 || kind == 1) && (word & flag) != 0); };
  return {memory(64) ? reach.left : 0, memory(128) ? reach.right : 0, memory(16) ? reach.top : 0,
          memory(32) ? reach.bottom : 0};
}

// Fills a block from a few bytes of the input, so that a large block leaves the input to the arguments that
// follow: a pseudo-random pattern from a seed, one byte value, a pattern of few levels (ties and plateaus) or a
// sparse one (a few lit pixels on 0).
struct Pattern {
  explicit Pattern(Input& in) : kind(in.Byte() % 4), seed(in.Word()) {}
  void Fill(Block& block, uint32_t salt = 0) const {
    uint32_t state = seed ^ (salt * 2654435761u);
    for (size_t i = 0; i < block.size(); ++i) {
      state = state * 1664525u + 1013904223u;
      const uint8_t r = uint8_t(state >> 24);
      block.data()[i] = kind == 0 ? r : kind == 1 ? uint8_t(seed) : kind == 2 ? uint8_t(r & 3) : r < 8 ? 255 : 0;
    }
  }
  int kind;
  uint32_t seed;
};

// Any value of an element type: any float, or any integer truncated to the type.
template <class T>
T Any(Input& in) {
  if constexpr (std::is_floating_point_v<T>)
    return T(in.Float());
  else
    return T(in.AnyInt());
}

// Places edge values at chosen elements of a block: NaN, infinities, -0.0 and extreme integers; sometimes the
// whole block holds one such value.
template <class T>
void Sprinkle(Input& in, Block& block) {
  const size_t n = block.size() / sizeof(T);
  if (n == 0) return;
  const auto edge = [&] {
    if constexpr (std::is_floating_point_v<T>) {
      return T(in.Float());
    } else {
      static constexpr T kEdges[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1)};
      return kEdges[in.Byte() % 4];
    }
  };
  for (int k = in.Byte() % 16; k > 0; --k) {
    const T v = edge();
    std::memcpy(block.data() + size_t(in.Word()) % n * sizeof(T), &v, sizeof v);
  }
  if (!in.Rarely(16)) return;
  const T v = edge();
  for (size_t i = 0; i < n; ++i) std::memcpy(block.data() + i * sizeof(T), &v, sizeof v);
}

// An image of `width` x `height` pixels of `channels` elements of `elementSize` bytes with `margins` around it, at
// a step the input chooses, in a block that starts at an element-aligned odd address. When the block would be too
// large (or the region is empty), the plane is a small block that a call may not touch: `fits` is then false.
struct Plane {
  Plane(Input& in, int width, int height, int channels, int elementSize, Margins m = {})
      : height(height), rowBytes(int64_t(width) * channels * elementSize) {
    const int64_t pixel = int64_t(channels) * elementSize;
    step = in.Step((int64_t(m.left) + width + m.right) * pixel);
    const int64_t first = -int64_t(m.top) * step, last = (int64_t(height) - 1 + m.bottom) * step;
    const int64_t lo = std::min(first, last) - m.left * pixel;
    const int64_t hi = std::max(first, last) + (int64_t(width) + m.right) * pixel;
    // A region is given only when its pixels would fit in a block of their own, whatever the step: rows that
    // overlap at a short or zero step still bound the work.
    fits = width > 0 && height > 0 && hi - lo <= kMaxBlock && int64_t(height) * rowBytes <= kMaxBlock;
    origin = fits ? -lo : 0;
    block.Reset(fits ? hi - lo : 64, elementSize * (in.Byte() % (16 / elementSize)));
    Pattern(in).Fill(block);
  }
  template <class T>
  T* at() const {
    return reinterpret_cast<T*>(block.data() + origin);
  }
  // Whether every byte outside the region's rows kept its value from `before`.
  bool OutsideKept(const std::vector<uint8_t>& before) const {
    std::vector<uint8_t> inside(block.size());
    if (fits)
      for (int64_t y = 0; y < height; ++y) std::memset(inside.data() + origin + y * step, 1, size_t(rowBytes));
    for (size_t i = 0; i < block.size(); ++i)
      if (!inside[i] && block.data()[i] != before[i]) return false;
    return true;
  }
  int height;
  int64_t rowBytes;
  int step = 0;
  int64_t origin = 0;
  bool fits = false;
  Block block;
};

// The sources a call must leave alone: none when it works in place.
inline std::vector<const Plane*> Sources(bool inPlace, const Plane& src) {
  return inPlace ? std::vector<const Plane*>{} : std::vector<const Plane*>{&src};
}

// The two sizes a size function with two outputs reports, each pointer sometimes null: the status, and the sizes
// when it succeeds. A refusal must write neither; a success must report blocks of at least a byte.
// `sizeCall` is Status(int* pFirst, int* pSecond).
template <class SizeCall>
Status ReportedSizes(Input& in, const SizeCall& sizeCall, int64_t& first, int64_t& second) {
  Block sizes(8);
  in.Fill(sizes.data(), sizes.size());
  const int pick = in.Byte() % 32;
  int* a = pick == 0 ? nullptr : reinterpret_cast<int*>(sizes.data());
  int* b = pick == 1 ? nullptr : reinterpret_cast<int*>(sizes.data() + 4);
  const Status status = Refusal([&] { return sizeCall(a, b); }, {&sizes});
  if (status < 0) return status;
  int values[2];
  std::memcpy(values, sizes.data(), sizeof values);
  if (values[0] < 1 || values[1] < 1) Fault("a size function reported an empty block");
  first = values[0];
  second = values[1];
  return status;
}

// Runs `call(buffer)` twice with different garbage in a work buffer of `bufferBytes` (none when negative or too
// large), as WithGarbage does, over the blocks of `outputs` and `extra`. A call that succeeds must leave the planes
// of `sources` and everything outside its output planes' regions as they were; a refused one writes nothing, not
// even in its work buffer.
template <class Call>
Status Run(Input& in, int64_t bufferBytes, const std::vector<const Plane*>& sources, const std::vector<Plane*>& outputs,
           const std::vector<Block*>& extra, const Call& call) {
  std::vector<Block*> blocks;
  std::vector<std::vector<uint8_t>> sourceBefore, outputBefore;
  for (Plane* p : outputs) {
    blocks.push_back(&p->block);
    outputBefore.push_back(p->block.Snapshot());
  }
  for (Block* b : extra) blocks.push_back(b);
  for (const Plane* p : sources) sourceBefore.push_back(p->block.Snapshot());
  Block buffer(bufferBytes, in.Byte());
  Garbage(in, buffer);
  const Status status = Twice(blocks, [&](int pass) {
    if (pass == 1) Complement(buffer);
    const std::vector<uint8_t> garbage = buffer.Snapshot();
    const Status result = call(buffer.data());
    if (result < 0 && !buffer.Unchanged(garbage)) Fault("a refused call wrote its work buffer");
    return result;
  });
  size_t i = 0;
  for (const Plane* p : sources)
    if (!p->block.Unchanged(sourceBefore[i++])) Fault("a call wrote its source");
  i = 0;
  for (const Plane* p : outputs)
    if (!p->OutsideKept(outputBefore[i++])) Fault("a call wrote beyond its region");
  return status;
}

}  // namespace rukf
