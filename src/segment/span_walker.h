// The scan-line walker that every flood fill runs: it grows a region from a seed span, row by row, keeping the
// spans whose neighbouring rows are still to be scanned on a stack in the caller's buffer.
//
// A rule decides which pixels join and what taking a span means; the walker only finds spans and counts them.
// The region is a closure (every pixel that the rule's steps can reach), so the walker's order is free: it
// scans both neighbouring rows of every span it pops and lets the rule skip what is already taken.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "rukcv/types.h"

namespace ruk {

// One pending span: its first pixel as y * width + x, and its length. A valid buffer implies fewer than 2^32
// pixels, so the index fits.
struct FloodFillSegment {
  uint32_t index;
  uint32_t length;
};

// The filled area and its bounding box.
struct FillExtent {
  int64_t count = 0;
  int left = 0, top = 0, right = 0, bottom = 0;

  FillExtent(int y, int l, int r) : count(r - l + 1), left(l), top(y), right(r), bottom(y) {}
  void Add(int y, int l, int r) {
    count += r - l + 1;
    left = std::min(left, l);
    right = std::max(right, r);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

template <class T, int Channels>
void WriteRegion(const FillExtent& extent, const T* value, FloodFillRegion* region) {
  region->area = double(int32_t(extent.count));
  for (int c = 0; c < 3; ++c) region->value[c] = c < Channels ? double(value[c]) : 0.0;
  region->rect = {extent.left, extent.top, extent.right - extent.left + 1, extent.bottom - extent.top + 1};
}

// Pending spans are disjoint: each is taken when it is pushed. For the fills whose spans are maximal runs of a
// row, that bounds the stack by height * ceil(width / 2) records, within the buffer's room from a width of 2 on;
// narrower images need no stack (see WalkSpans).
class SpanStack {
 public:
  SpanStack(FloodFillSegment* base, int width) : base_(base), width_(uint32_t(width)) {}
  bool empty() const { return count_ == 0; }
  // The row and first column of the span that would be popped next.
  bool Peek(int& y, int& l) const {
    if (count_ == 0) return false;
    const FloodFillSegment s = base_[count_ - 1];
    y = int(s.index / width_);
    l = int(s.index - uint32_t(y) * width_);
    return true;
  }
  void Push(int y, int l, int r) { base_[count_++] = {uint32_t(y) * width_ + uint32_t(l), uint32_t(r - l + 1)}; }
  void Pop(int& y, int& l, int& r) {
    const FloodFillSegment s = base_[--count_];
    y = int(s.index / width_);
    l = int(s.index - uint32_t(y) * width_);
    r = l + int(s.length) - 1;
  }

 private:
  FloodFillSegment* base_;
  uint32_t width_;
  size_t count_ = 0;
};

// The rule's interface, for a reference span [l, r] of row y and a neighbouring row ny:
//   SeedSpan(x, y, l, r)               takes the seed's own span and returns its ends
//   NextCandidate(ny, y, l, r, x, b)   the first column in [x, b] that starts a span, or b + 1
//   SpanStart(ny, x), SpanEnd(ny, y, l, r, x)   the ends of the span grown from candidate x
//   Take(ny, l, r)                     marks a span as part of the region
//   Done(y, l, r)                      called once a span's neighbours have been scanned
//   Prefetch(y, x)                     a hint that the span at column x of row y comes soon
// With `eightConnected` the neighbouring rows are scanned one column beyond the span on each side.
template <bool EightConnected, class Rule>
FillExtent WalkSpans(Rule& rule, int width, int height, Point seed, FloodFillSegment* stackBase) {
  int l = 0, r = 0;
  rule.SeedSpan(seed.x, seed.y, l, r);
  FillExtent extent(seed.y, l, r);
  if (height == 1) {
    rule.Done(seed.y, l, r);
    return extent;
  }
  if (width == 1) {  // a column: the region runs up and down from the seed, one pixel a row
    for (int y = seed.y - 1; y >= 0 && rule.NextCandidate(y, y + 1, 0, 0, 0, 0) == 0; --y) {
      rule.Take(y, 0, 0);
      extent.Add(y, 0, 0);
    }
    for (int y = seed.y + 1; y < height && rule.NextCandidate(y, y - 1, 0, 0, 0, 0) == 0; ++y) {
      rule.Take(y, 0, 0);
      extent.Add(y, 0, 0);
    }
    for (int y = extent.top; y <= extent.bottom; ++y) rule.Done(y, 0, 0);
    return extent;
  }
  SpanStack stack(stackBase, width);
  stack.Push(seed.y, l, r);
  while (!stack.empty()) {
    int y = 0;
    stack.Pop(y, l, r);
    // A span that waited long may have left the cache; fetch its rows while this one is worked on.
    if (int py = 0, pl = 0; stack.Peek(py, pl)) rule.Prefetch(py, pl);
    const int a = EightConnected ? std::max(l - 1, 0) : l;
    const int b = EightConnected ? std::min(r + 1, width - 1) : r;
    for (const int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= height) continue;
      for (int x = rule.NextCandidate(ny, y, l, r, a, b); x <= b; x = rule.NextCandidate(ny, y, l, r, x, b)) {
        const int sl = rule.SpanStart(ny, x);
        const int sr = rule.SpanEnd(ny, y, l, r, x);
        rule.Take(ny, sl, sr);
        extent.Add(ny, sl, sr);
        stack.Push(ny, sl, sr);
        x = sr + 2;  // the pixel after the span does not start one
        if (x > b) break;
      }
    }
    rule.Done(y, l, r);
  }
  return extent;
}

}  // namespace ruk
