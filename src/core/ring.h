// A ring of rows, and the streaming of a row stage into a column stage through it, so that separable and
// windowed operations never need a temporary plane.
#pragma once

#include <cstddef>

#include "core/workspace.h"

namespace ruk {

// `count` rows of `rowElements` elements. Its pointer table holds every row twice, so that the rows of a window
// that wraps around the ring are still `window` consecutive pointers.
template <class T>
class RowRing {
 public:
  RowRing() = default;
  RowRing(Workspace& workspace, int count, int rowElements, size_t alignment = 16)
      : count_(count), rows_(workspace.Take<T*>(2 * ByteCount::Signed(count))) {
    for (int i = 0; i < count; ++i) {
      T* row = workspace.Take<T>(ByteCount::Signed(rowElements), alignment);
      if (rows_ != nullptr) rows_[i] = rows_[i + count] = row;
    }
  }

  int count() const { return count_; }
  // The slot of line i (any integer, also negative).
  T* operator[](int i) const { return rows_[Slot(i)]; }
  // The `window` rows of lines i .. i + window - 1, window <= count.
  T* const* window(int i) const { return rows_ + Slot(i); }

 private:
  int Slot(int i) const {
    const int r = i % count_;
    return r < 0 ? r + count_ : r;
  }
  int count_ = 0;
  T** rows_ = nullptr;
};

// Streams lines through a ring into a window consumer: for each output line y from 0 to outputs - 1 the
// consumer gets the rows of lines y - anchor .. y - anchor + window - 1, each line produced once, in order.
// produce(line, row) fills one ring row for a line, which may lie outside 0 .. outputs - 1 (the border).
template <class T, class Produce, class Consume>
void StreamRows(const RowRing<T>& ring, int outputs, int window, int anchor, Produce&& produce, Consume&& consume) {
  int next = -anchor;  // the next line to produce
  for (int y = 0; y < outputs; ++y) {
    const int first = y - anchor;
    for (; next < first + window; ++next) produce(next, ring[next]);
    consume(y, ring.window(first));
  }
}

}  // namespace ruk
