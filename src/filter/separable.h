// The separable engine: row stages that filter source rows into rows reached through an array of pointers, and
// column stages that combine k of those rows into destination rows. The pipelines export them one stage at a
// time; the Gaussian filter runs both stages through a ring of its own.
#pragma once

#include <cstdint>

#include "rukcv/types.h"

namespace ruk {

// The row families: source, tap and row element types, and whether a divisor scales the sum.
enum class RowFamily { Filter8u16s, Filter16s, Filter16u, Filter32f, Low16s };

template <class Src, class Tap, class Dst>
struct RowCall {
  const Src* src;
  int srcStep;  // bytes
  Dst* const* rows;
  int width, height;
  const Tap* taps;
  int kernelSize, anchor;
  int border;
  const Src* borderValue;  // one value per channel, read only for constant sides
  int divisor;             // unused by the 32f family
  void* buffer;            // the size the family's row size function reports for kernelSize
};

// Filters call.height rows, row y into call.rows[y]; every row pointer must be valid. The arithmetic is the
// family's own, chosen by channel count and kernel size (3, 5 or any other).
template <RowFamily Family, int Channels, class Src, class Tap, class Dst>
Status RowBorderFilter(const RowCall<Src, Tap, Dst>& call);

// The column families: row, tap and destination element types.
enum class ColumnFamily { Filter16s8s, Filter16s8u, Filter16s, Filter16u, Filter32f, Low16s };

template <class Row, class Tap, class Dst>
struct ColumnCall {
  const Row* const* rows;  // height + kernelSize - 1 rows; destination row y combines rows y .. y + k - 1
  Dst* dst;
  int dstStep;   // bytes
  int elements;  // per row: width times channels
  int height;
  const Tap* taps;
  int kernelSize;
  int divisor;                // unused by the 32f family
  int rowBound = 0;           // the largest magnitude a row value can have, when the caller knows one; else 0
  bool rowsPositive = false;  // with rowBound: no row value is negative
};

template <ColumnFamily Family, class Row, class Tap, class Dst>
void ColumnFilter(const ColumnCall<Row, Tap, Dst>& call);

}  // namespace ruk
