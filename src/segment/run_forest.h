// Connected components as a forest over the runs of an image: runs are numbered in raster order as they are
// found, runs that touch are joined, and a set's root is always its smallest run number, so the roots come in
// the raster order of each component's first pixel. Parents are 4 bytes a run; a run's pixels are found again
// by scanning its row, so the runs themselves are never stored.
#pragma once

#include <cstdint>
#include <utility>

#include "core/simd.h"

namespace ruk {

class RunForest {
 public:
  // `size`, when given, counts each set's pixels in its root.
  explicit RunForest(uint32_t* parent, uint32_t* size = nullptr) : parent_(parent), size_(size) {}

  uint32_t Add(uint32_t pixels) {
    parent_[count_] = count_;
    if (size_ != nullptr) size_[count_] = pixels;
    return count_++;
  }
  uint32_t count() const { return count_; }
  // `runs` more runs, each its own set, whose pixel counts the caller has written to sizes() beforehand.
  void AddRuns(uint32_t runs) {
    for (uint32_t i = count_; i < count_ + runs; ++i) parent_[i] = i;
    count_ += runs;
  }
  uint32_t* sizes() { return size_; }

  uint32_t Find(uint32_t i) {
    while (parent_[i] != i) {
      parent_[i] = parent_[parent_[i]];  // halving keeps every parent below its child
      i = parent_[i];
    }
    return i;
  }
  void Join(uint32_t a, uint32_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (b < a) std::swap(a, b);
    parent_[b] = a;
    if (size_ != nullptr) size_[a] += size_[b];
  }
  uint32_t Size(uint32_t i) { return size_[Find(i)]; }

  // Replaces every parent by whether its set holds at most `limit` pixels (1 or 0), in one pass: a parent is
  // never above its child, so its entry already names the set's root when the child is reached.
  void MarkSmallSets(int64_t limit) {
    for (uint32_t i = 0; i < count_; ++i) {
      const uint32_t root = parent_[i] == i ? i : parent_[parent_[i]];
      parent_[i] = root;
    }
    for (uint32_t i = 0; i < count_; ++i) parent_[i] = int64_t(size_[parent_[i]]) <= limit ? 1 : 0;
  }
  // A run past those the forest holds is not small: an image whose rows overlap can show the marking pass
  // runs that the joining pass never numbered.
  bool Small(uint32_t i) const { return i < count_ && parent_[i] != 0; }

  // Replaces every parent by the rank of its set's root among the roots (0, 1, ...), in one pass: a parent is
  // never above its child, so it has been replaced already. Returns the number of sets.
  uint32_t RankRoots() {
    uint32_t roots = 0;
    for (uint32_t i = 0; i < count_; ++i) parent_[i] = parent_[i] == i ? roots++ : parent_[parent_[i]];
    return roots;
  }
  uint32_t Rank(uint32_t i) const { return parent_[i]; }

 private:
  uint32_t* parent_;
  uint32_t* size_;
  uint32_t count_ = 0;
};

// One bit per byte of the 16 from p on that belongs to a zero element (an element's bits are all set or clear).
template <class T>
unsigned ZeroBytesMask(const T* p) {
  using namespace simd;
  if constexpr (sizeof(T) == 1)
    return unsigned(MoveMask(As<u8x16>(Load<u8x16>(p) == u8x16{})));
  else
    return unsigned(MoveMask(As<u8x16>(Load<u16x8>(p) == u16x8{})));
}

// The first column at or after x whose element is (or, with `nonzero` false, is not) zero; width if none.
template <bool Zero, class T>
int FindElement(const T* row, int width, int x) {
  constexpr int kLanes = 16 / int(sizeof(T));
  for (; x + kLanes <= width; x += kLanes) {
    const unsigned bits = Zero ? ZeroBytesMask(row + x) : ~ZeroBytesMask(row + x) & 0xFFFFu;
    if (bits != 0) return x + __builtin_ctz(bits) / int(sizeof(T));
  }
  while (x < width && (row[x] == 0) != Zero) ++x;
  return x;
}

// The first run of nonzero markers that starts at or after x, if any.
template <class T>
[[gnu::always_inline]] inline bool NextNonzeroRun(const T* row, int width, int x, int& l, int& r) {
  l = FindElement<false>(row, width, x);
  if (l >= width) return false;
  r = FindElement<true>(row, width, l + 1) - 1;
  return true;
}

}  // namespace ruk
