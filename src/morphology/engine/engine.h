// Flat dilation and erosion of one image by any mask and border: the entry that the drivers, the compound
// operations and inpainting share.
//
// No read reaches beyond the mask's reach. Rectangles, when the destination is not the source, take their columns
// straight from the caller's rows and then widen one bordered row. Everything else copies each source row once,
// with its side borders, into a ring of bordered rows, so every border word, every mask and an in-place call read
// the same kind of row: a rectangle filters each bordered row once and folds the filtered rows, and other masks
// are split into horizontal runs, longest first, the rows whose runs have the current length folded into an
// accumulator that is then widened to the next length, so each run costs about one load.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/border.h"
#include "core/byte_count.h"
#include "core/image_view.h"
#include "core/workspace.h"
#include "morphology/engine/fold.h"
#include "morphology/engine/rect_order.h"

namespace ruk::morph {

// The structuring element: W x H bytes row by row (members are bytes that are not 0) and the anchor.
struct Mask {
  const uint8_t* bytes = nullptr;
  int width = 1, height = 1;
  int anchorX = 0, anchorY = 0;

  int reachLeft() const { return anchorX; }
  int reachRight() const { return width - 1 - anchorX; }
  int reachUp() const { return anchorY; }
  int reachDown() const { return height - 1 - anchorY; }
  bool member(int i, int j) const { return bytes[std::ptrdiff_t(j) * width + i] != 0; }
};

// Where the pixels beyond the region come from, with one value per channel for constant sides.
template <class T>
struct MorphBorder {
  Border border;
  const T* value = nullptr;
};

// Where finished rows go. Row(y) is the destination of output row y; the engine writes it whole, in increasing
// order of y, and then calls Finished(y). A sink whose RowsApart() is true keeps every row at its own address,
// so the engine may ask for row y + 1 and write it before it finishes row y.
template <class T>
struct ImageSink {
  T* data;
  int step;
  T* Row(int y) const { return OffsetBytes(data, std::ptrdiff_t(y) * step); }
  void Finished(int) const {}
  bool RowsApart() const { return step != 0; }
};

template <class Sink>
bool RowsApart(const Sink& sink) {
  if constexpr (requires { sink.RowsApart(); })
    return sink.RowsApart();
  else
    return false;
}

// The bytes the engine may need for a region `width` pixels wide, whatever its height: the ring of bordered
// rows and an accumulator, or a bordered row and a ring of filtered rows.
inline ByteCount MorphWorkBytes(int width, int channels, int elementBytes, int maskWidth, int maskHeight) {
  const ByteCount pixel(uint64_t(channels) * uint64_t(elementBytes));
  const ByteCount bordered = (ByteCount::Signed(int64_t(width) + maskWidth - 1) * pixel).RoundUp(16);
  return bordered * ByteCount(uint64_t(maskHeight) + 1) + 32;
}

namespace detail {

// Rows of `elements` elements, 16 bytes apart.
template <class T>
int RowStride(int elements) {
  return int((int64_t(elements) * int64_t(sizeof(T)) + 15) / 16 * 16 / int64_t(sizeof(T)));
}

// A run of members: mask row j, columns start .. start + length - 1.
struct Run {
  int32_t row, start, length;
};

// Runs are gathered on the stack; a mask with more runs than this is folded member by member.
inline constexpr int kMaxRuns = 512;

// The runs of a mask, longest first. Answers the count, or -1 when they do not fit.
inline int GatherRuns(const Mask& mask, Run* runs) {
  int count = 0;
  for (int j = 0; j < mask.height; ++j)
    for (int i = 0; i < mask.width;) {
      if (!mask.member(i, j)) {
        ++i;
        continue;
      }
      int e = i;
      while (e < mask.width && mask.member(e, j)) ++e;
      if (count == kMaxRuns) return -1;
      runs[count++] = {j, i, e - i};
      i = e;
    }
  // Longest first; runs of one length keep their top-to-bottom order.
  for (int k = 1; k < count; ++k) {
    const Run run = runs[k];
    int m = k;
    for (; m > 0 && runs[m - 1].length < run.length; --m) runs[m] = runs[m - 1];
    runs[m] = run;
  }
  return count;
}

// Builds bordered row r of the region (r may lie above or below it): mask.reachLeft() pixels, the row, then
// mask.reachRight() pixels, by the border's rule on each side.
template <class T>
struct BorderedRows {
  const T* src;
  int step;
  int width, height, channels;
  MorphBorder<T> border;
  int left, right;
  // The output rows to compute, and the row that src points at: rows outside [first, end) of the output need
  // not be readable beyond the mask's reach.
  int first = 0, end = 0, base = 0;

  int elements() const { return (left + width + right) * channels; }

  void Fill(T* out, int pixels) const {
    for (int x = 0; x < pixels; ++x)
      for (int c = 0; c < channels; ++c) out[x * channels + c] = border.value[c];
  }

  void Build(int r, T* out) const {
    if (r < 0 || r >= height) {
      if (!border.border.inMemory(r < 0 ? Side::Top : Side::Bottom)) {
        if (border.border.kind() == BorderKind::Const) return Fill(out, left + width + right);
        r = r < 0 ? 0 : height - 1;
      }
    }
    const T* row = OffsetBytes(src, std::ptrdiff_t(r - base) * step);
    const int c = channels;
    std::memcpy(out + left * c, row, sizeof(T) * size_t(width) * size_t(c));
    const auto side = [&](Side s, T* to, const T* from, const T* edge, int pixels) {
      if (pixels == 0) return;
      if (border.border.inMemory(s))
        std::memcpy(to, from, sizeof(T) * size_t(pixels) * size_t(c));
      else if (border.border.kind() == BorderKind::Const)
        Fill(to, pixels);
      else
        for (int x = 0; x < pixels; ++x)
          for (int k = 0; k < c; ++k) to[x * c + k] = edge[k];
    };
    side(Side::Left, out, row - std::ptrdiff_t(left) * c, row, left);
    side(Side::Right, out + (left + width) * c, row + std::ptrdiff_t(width) * c, row + std::ptrdiff_t(width - 1) * c,
         right);
  }
};

// A ring of `count` rows of `stride` elements; row r lives in slot r modulo count.
template <class T>
struct RowRing {
  T* base;
  int stride, count;
  T* operator[](int r) const {
    int slot = r % count;
    if (slot < 0) slot += count;
    return base + std::ptrdiff_t(slot) * stride;
  }
};

// What the fast passes leave to a float row: the clamp to the finite extreme on paths that fold from the
// identity, and, for constant and in-memory borders, the engine's own order of comparisons wherever a window
// holds a NaN or -0.0. There a value replaces the held one unless it is strictly smaller (strictly greater for
// erosion); masks are folded member by member, row by row, from the identity, and a full odd mask separably,
// rows first, its window rows visited by their index modulo the mask height within the part of the region
// (top strip, bottom strip, middle) that holds the output row.
template <class Op, class T>
struct FloatFinish {
  bool clamp = false;
  bool engineOrder = false;     // constant and in-memory borders
  bool tilingOrder = false;     // replicated borders with a general mask, or with side flags
  bool rectangleOrder = false;  // replicated borders with a rectangle: only noted, the caller decides
  bool alwaysExact = false;     // the border value itself is a NaN or -0.0
  int clampColumns = 0;         // leading columns that stay finite although the row is not clamped
  static constexpr int kNoRow = -(1 << 30);
  int lastSpecial = kNoRow;
  bool SawSpecial() const { return lastSpecial != kNoRow; }
  int width = 0, height = 0, channels = 1;
  Mask mask;
  Border border;

  static bool Special(T v) {
    if constexpr (std::is_floating_point_v<T>)
      return std::isnan(v) || (v == 0 && std::signbit(v));
    else
      return (void)v, false;
  }
  static bool HasSpecial(const T* row, int n) {
    if constexpr (std::is_same_v<T, float>) {
      using simd::f32x4, simd::i32x4, simd::u32x4;
      i32x4 any{};
      int v = 0;
      for (; v + 4 <= n; v += 4) {
        const f32x4 x = simd::Load<f32x4>(row + v);
        const i32x4 nan = simd::Unordered(x, x);
        any |= nan | (simd::As<u32x4>(x) == 0x80000000u);
      }
      for (; v < n; ++v)
        if (Special(row[v])) return true;
      return (any[0] | any[1] | any[2] | any[3]) != 0;
    } else {
      for (int v = 0; v < n; ++v)
        if (Special(row[v])) return true;
      return false;
    }
  }
  // Bordered row r has been formed from these n elements.
  void Note(int r, const T* row, int n) {
    if constexpr (std::is_floating_point_v<T>) {
      if (!engineOrder && !tilingOrder && !rectangleOrder) return;
      if (HasSpecial(row, n)) lastSpecial = std::max(lastSpecial, r);
    } else {
      (void)r, (void)row, (void)n;
    }
  }

  // The first row of the part of the region that holds output row y, as the engine splits it.
  int BlockStart(int y) const {
    const int W2 = mask.width | 1, H2 = mask.height | 1, ax2 = (W2 - 1) / 2, ay2 = (H2 - 1) / 2;
    int sides = border.word & 0xF0;
    if (ax2 == 0) sides |= 64 | 128;
    if (ay2 == 0) sides |= 16 | 32;
    if (border.kindBits() == 6 || sides == 0xF0 || W2 >= width || H2 >= height) return 0;
    const int top = (sides & 16) ? 0 : ay2, bottom = height - ((sides & 32) ? 0 : ay2);
    return y < top ? 0 : y >= bottom ? bottom : top;
  }

  // pixel(x, r, c): the bordered source at image column x (within the mask's reach) of bordered row r.
  template <class Pixel>
  void Row(T* out, int y, int windowTop, const Pixel& pixel) const {
    if constexpr (std::is_floating_point_v<T>) {
      if (clamp) ClampToIdentity<Op>(out, width * channels);
      if (!clamp && clampColumns > 0) ClampToIdentity<Op>(out, clampColumns * channels);
      if (tilingOrder && lastSpecial >= windowTop) return TilingRow(out, y, pixel);
      if (!engineOrder || (!alwaysExact && lastSpecial < windowTop)) return;
      const int W2 = mask.width | 1, H2 = mask.height | 1, ax2 = (W2 - 1) / 2, ay2 = (H2 - 1) / 2;
      const int padX = W2 - mask.width, padY = H2 - mask.height;
      bool full = padX == 0 && padY == 0;
      for (int j = 0; full && j < mask.height; ++j)
        for (int i = 0; full && i < mask.width; ++i) full = mask.member(i, j);
      const auto follow = [](T held, T v) { return Op::Follow(held, v); };
      const T identity = Op::template Identity<T>();
      const int start = BlockStart(y), yb = y - start;
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < channels; ++c) {
          T held = identity;
          if (full) {
            for (int k = 0; k < H2; ++k) {
              const int i = yb + (((k - yb) % H2) + H2) % H2;
              T row = identity;
              for (int j = 0; j < W2; ++j) row = follow(row, pixel(x - ax2 + j, start + i - ay2, c));
              held = follow(held, row);
            }
          } else {
            // Members row by row from the anchor, which for a centred mask is the padded mask's centre.
            for (int j = 0; j < mask.height; ++j)
              for (int i = 0; i < mask.width; ++i)
                if (mask.member(i, j)) held = follow(held, pixel(x - mask.anchorX + i, y - mask.anchorY + j, c));
          }
          out[x * channels + c] = held;
        }
    } else {
      (void)out, (void)y, (void)windowTop, (void)pixel;
    }
  }

  // The tiling order: members row by row, left to right, from the identity; except, on the middle rows of a
  // region at least as large as the mask, the columns whose window leaves the right edge, which take per mask
  // row the edge pixel once (when the row has a member beyond the edge and that side is replicated) and then
  // the members from right to left.
  template <class Pixel>
  void TilingRow(T* out, int y, const Pixel& pixel) const {
    const int W = mask.width, H = mask.height, ax = mask.anchorX, ay = mask.anchorY;
    const int rx = W - 1 - ax, by = H - 1 - ay;
    const bool middle = H <= height && width >= W && y >= ay && y < height - by;
    const bool rightMemory = border.inMemory(Side::Right);
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) {
        T held = Op::template Identity<T>();
        const bool rightEdge = middle && x >= width - rx;
        for (int j = 0; j < H; ++j) {
          const int r = y - ay + j;
          if (!rightEdge) {
            for (int i = 0; i < W; ++i)
              if (mask.member(i, j)) held = Op::Follow(held, pixel(x + i - ax, r, c));
            continue;
          }
          const int inside = rightMemory ? W - 1 : ax + (width - 1 - x);
          if (!rightMemory) {
            bool beyond = false;
            for (int i = inside + 1; i < W; ++i) beyond = beyond || mask.member(i, j);
            if (beyond) held = Op::Follow(held, pixel(width - 1, r, c));
          }
          for (int i = inside; i >= 0; --i)
            if (mask.member(i, j)) held = Op::Follow(held, pixel(x + i - ax, r, c));
        }
        out[x * channels + c] = held;
      }
  }
};

// out[u] for u < count outputs: the extreme over the runs of origin(row)[(u + start) * c ...]. Widening to a
// group's length and folding in the group's runs is one pass; a last group of single members writes out.
template <class Op, class T, class Origin>
void FoldRuns(const Origin& origin, const Run* runs, int runCount, T* acc, T* out, int count, int c) {
  const T* others[kMaxRuns];
  int k = 0;
  const T* current = nullptr;
  int length = 0;
  while (k < runCount) {
    const int next = runs[k].length;
    int members = 0;
    for (; k < runCount && runs[k].length == next; ++k) others[members++] = origin(runs[k].row) + runs[k].start * c;
    const int n = (count + next - 1) * c;
    T* to = k == runCount && next == 1 ? out : acc;
    if (current == nullptr && members == 1 && to == acc) {
      current = others[0];
    } else if (current == nullptr) {
      PickRows<Op>(others, members, to, n);
      current = to;
    } else {
      Widen<Op>(current, acc, to, n, length - next, c, others, members);
      current = to;
    }
    length = next;
  }
  if (current != out) Widen<Op>(current, acc, out, count * c, length - 1, c);
}

template <class Op, class T, class Sink>
void GeneralRows(const BorderedRows<T>& rows, const Mask& mask, const Run* runs, int runCount, T* ring, T* acc,
                 int stride, FloatFinish<Op, T>& finish, Sink& sink) {
  const int c = rows.channels, w = rows.width, ay = mask.anchorY;
  const RowRing<T> bordered{ring, stride, mask.height};
  const auto build = [&](int r) {
    rows.Build(r, bordered[r]);
    finish.Note(r, bordered[r], rows.elements());
  };
  const auto pixel = [&](int x, int r, int k) { return bordered[r][(x + mask.reachLeft()) * c + k]; };
  for (int r = rows.first - ay; r < rows.first - ay + mask.height - 1; ++r) build(r);
  for (int y = rows.first; y < rows.end; ++y) {
    build(y - ay + mask.height - 1);
    T* out = sink.Row(y);
    if (runCount < 0) {
      // Member by member: every member reads its own shifted row.
      bool first = true;
      for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i) {
          if (!mask.member(i, j)) continue;
          const T* from = bordered[y - ay + j] + i * c;
          if (first)
            std::memcpy(acc, from, sizeof(T) * size_t(w) * size_t(c));
          else
            FoldInto<Op>(acc, from, w * c);
          first = false;
        }
      std::memcpy(out, acc, sizeof(T) * size_t(w) * size_t(c));
    } else {
      FoldRuns<Op>([&](int j) { return bordered[y - ay + j]; }, runs, runCount, acc, out, w, c);
    }
    finish.Row(out, y, y - ay, pixel);
    sink.Finished(y);
  }
}

template <class Op, class T, class Sink>
void RectangleRows(const BorderedRows<T>& rows, const Mask& mask, int x0, int y0, int rw, int rh, T* line, T* ring,
                   int stride, const FloatFinish<Op, T>& finish, Sink& sink) {
  const int c = rows.channels, w = rows.width, n = w * c;
  const int first = y0 - mask.anchorY;  // the filtered row that output row 0 starts from
  const RowRing<T> filtered{ring, stride, rh};
  const auto filter = [&](int r) {
    rows.Build(r, line);
    Widen<Op>(line + x0 * c, line + x0 * c, filtered[r], n, rw - 1, c);
  };
  for (int r = first + rows.first; r < first + rows.first + rh - 1; ++r) filter(r);
  for (int y = rows.first; y < rows.end; ++y) {
    filter(y + first + rh - 1);
    T* out = sink.Row(y);
    if (rh == 1)
      std::memcpy(out, filtered[y + first], sizeof(T) * size_t(n));
    else
      Fold2<Op>(filtered[y + first], filtered[y + first + 1], out, n);
    for (int j = 2; j < rh; ++j) FoldInto<Op>(out, filtered[y + first + j], n);
    if (finish.clamp) ClampToIdentity<Op>(out, n);
    if (!finish.clamp && finish.clampColumns > 0) ClampToIdentity<Op>(out, finish.clampColumns * c);
    sink.Finished(y);
  }
}

// Rows of the bordered image read straight from the caller's memory: row r as a pointer to its pixel at
// column -left, where `left` and `right` are the reaches read from memory (0 on other sides). Rows beyond a
// constant side are one prepared row of the border value.
template <class T>
struct DirectRows {
  const T* src;
  int step, height, channels, left;
  Border border;
  const T* constant;
  int base = 0;  // the row that src points at

  const T* operator[](int r) const {
    if (r < 0 || r >= height) {
      if (!border.inMemory(r < 0 ? Side::Top : Side::Bottom)) {
        if (border.kind() == BorderKind::Const) return constant;
        r = r < 0 ? 0 : height - 1;
      }
    }
    return OffsetBytes(src, std::ptrdiff_t(r - base) * step) - std::ptrdiff_t(left) * channels;
  }
};

// A rectangle when the source stays unwritten: columns first, straight from the caller's rows, then the row
// stage from one bordered row. Tall rectangles take the columns by blocks of their height (a suffix extreme
// within each block and a running one across the next), about three passes whatever the height.
template <class Op, class T, class Sink>
void RectangleDirect(const BorderedRows<T>& rows, const Mask& mask, int x0, int y0, int rw, int rh, Workspace& space,
                     int stride, FloatFinish<Op, T>& floats, Sink& sink) {
  const int c = rows.channels, w = rows.width, ax = mask.reachLeft(), rx = mask.reachRight();
  const Border border = rows.border.border;
  const int left = border.inMemory(Side::Left) ? ax : 0, right = border.inMemory(Side::Right) ? rx : 0;
  const int n = (left + w + right) * c;
  T* line = space.Take<T>(uint64_t(stride), 16);
  T* constant = nullptr;
  if (border.kind() == BorderKind::Const && !(border.inMemory(Side::Top) && border.inMemory(Side::Bottom))) {
    constant = space.Take<T>(uint64_t(stride), 16);
    rows.Fill(constant, left + w + right);
  }
  const DirectRows<T> source{rows.src, rows.step, rows.height, c, left, border, constant, rows.base};
  T* column = line + (ax - left) * c;  // the column stage's result, in place inside the bordered row
  const int k0 = y0 - mask.anchorY;    // the first source row of output row 0
  int noted = k0 + rows.first;
  const bool constantSides = border.kind() == BorderKind::Const;
  const auto pixel = [&](int x, int r, int k) {
    if (x < -left) return constantSides ? rows.border.value[k] : source[r][left * c + k];
    if (x >= w + right) return constantSides ? rows.border.value[k] : source[r][(left + w - 1) * c + k];
    return source[r][(x + left) * c + k];
  };
  const auto finishFrom = [&](int y, T* line) {
    const auto edge = [&](Side side, T* to, const T* pixel, int pixels) {
      if (border.inMemory(side)) return;
      if (border.kind() == BorderKind::Const) return rows.Fill(to, pixels);
      for (int x = 0; x < pixels; ++x)
        for (int k = 0; k < c; ++k) to[x * c + k] = pixel[k];
    };
    edge(Side::Left, line, line + ax * c, ax - left);
    edge(Side::Right, line + (ax + w + right) * c, line + (ax + w - 1) * c, rx - right);
    T* out = sink.Row(y);
    Widen<Op>(line + x0 * c, line + x0 * c, out, w * c, rw - 1, c);
    if (floats.engineOrder || floats.tilingOrder || floats.rectangleOrder)
      for (; noted < y + k0 + rh; ++noted) floats.Note(noted, source[noted], n);
    floats.Row(out, y, y + k0, pixel);
    sink.Finished(y);
  };
  const auto finish = [&](int y) { finishFrom(y, line); };
  constexpr int kDirectRows = 8;
  if (rh <= kDirectRows) {
    // Two output rows share the rh - 1 source rows that both their windows hold.
    T* second = space.Take<T>(uint64_t(stride), 16);
    T* secondColumn = second + (ax - left) * c;
    const T* picked[kDirectRows + 1];
    int y = rows.first;
    for (; rh > 1 && y + 1 < rows.end; y += 2) {
      for (int j = 0; j <= rh; ++j) picked[j] = source[y + k0 + j];
      PickPair<Op>(picked, rh, column, secondColumn, n);
      finishFrom(y, line);
      finishFrom(y + 1, second);
    }
    for (; y < rows.end; ++y) {
      for (int j = 0; j < rh; ++j) picked[j] = source[y + k0 + j];
      PickRows<Op>(picked, rh, column, n);
      finish(y);
    }
    return;
  }
  T* running = space.Take<T>(uint64_t(stride), 16);
  T* suffix = space.Take<T>(uint64_t(stride) * uint64_t(rh - 2), 16);
  const T* suffixRow[kMaxRuns];
  for (int s = k0 + rows.first; s - k0 < rows.end; s += rh) {
    // suffixRow[m] = the extreme of source rows s + m ... s + rh - 1; the first goes straight to the column.
    suffixRow[rh - 1] = source[s + rh - 1];
    for (int m = rh - 2; m >= 0; --m) {
      T* to = m == 0 ? column : suffix + std::ptrdiff_t(m - 1) * stride;
      Fold2<Op>(suffixRow[m + 1], source[s + m], to, n);
      suffixRow[m] = to;
    }
    finish(s - k0);
    const T* ahead = nullptr;  // the extreme of source rows s + rh ... s + rh + m - 1
    for (int m = 1; m < rh && s - k0 + m < rows.end; ++m) {
      const T* next = source[s + rh + m - 1];
      if (m == 1) {
        ahead = next;
      } else {
        Fold2<Op>(ahead, next, running, n);
        ahead = running;
      }
      Fold2<Op>(suffixRow[m], ahead, column, n);
      finish(s - k0 + m);
    }
  }
}

// A general mask up to 3 x 3 when the source stays unwritten: the columns whose windows stay inside the region
// take every member straight from the caller's rows in one pass, the edge columns member by member.
template <class Op, class T, class Sink>
void GeneralDirect(const BorderedRows<T>& rows, const Mask& mask, Workspace& space, int stride,
                   FloatFinish<Op, T>& floats, Sink& sink) {
  const int c = rows.channels, w = rows.width, ax = mask.reachLeft(), rx = mask.reachRight(), ay = mask.anchorY;
  const Border border = rows.border.border;
  const int left = border.inMemory(Side::Left) ? ax : 0, right = border.inMemory(Side::Right) ? rx : 0;
  T* constant = nullptr;
  if (border.kind() == BorderKind::Const && !(border.inMemory(Side::Top) && border.inMemory(Side::Bottom))) {
    constant = space.Take<T>(uint64_t(stride), 16);
    rows.Fill(constant, left + w + right);
  }
  const DirectRows<T> source{rows.src, rows.step, rows.height, c, left, border, constant, rows.base};
  const bool constantSides = border.kind() == BorderKind::Const;
  const auto pixel = [&](int x, int r, int k) {
    const T* row = source[r];
    if (x < -left) return constantSides ? rows.border.value[k] : row[left * c + k];
    if (x >= w + right) return constantSides ? rows.border.value[k] : row[(left + w - 1) * c + k];
    return row[(x + left) * c + k];
  };
  // An edge column, member by member from the bordered source; the members are listed once, row by row, and
  // the mask's rows resolved once per row.
  constexpr int kMostRows = 3, kMostMembers = 9;
  int memberRow[kMostMembers], memberColumn[kMostMembers], members = 0;
  for (int j = 0; j < mask.height; ++j)
    for (int i = 0; i < mask.width; ++i)
      if (mask.member(i, j)) memberRow[members] = j, memberColumn[members++] = i - ax;
  const T* rowAt[kMostRows];
  const auto edge = [&](T* out, int x) {
    for (int k = 0; k < c; ++k) {
      T held{};
      for (int m = 0; m < members; ++m) {
        const int column = x + memberColumn[m];
        const T* row = rowAt[memberRow[m]];
        T v;
        if (column < -left)
          v = constantSides ? rows.border.value[k] : row[left * c + k];
        else if (column >= w + right)
          v = constantSides ? rows.border.value[k] : row[(left + w - 1) * c + k];
        else
          v = row[(column + left) * c + k];
        held = m == 0 ? v : Op::Pick(held, v);
      }
      out[x * c + k] = held;
    }
  };
  int noted = rows.first - ay;
  const int inner = (w - ax - rx) * c;
  const auto at = [&](int r, int i) { return source[r] + (left + ax + i) * c; };
  const auto finish = [&](int y, T* out) {
    for (int j = 0; j < mask.height; ++j) rowAt[j] = source[y - ay + j];
    for (int x = 0; x < ax; ++x) edge(out, x);
    for (int x = w - rx; x < w; ++x) edge(out, x);
    if (floats.engineOrder || floats.tilingOrder)
      for (; noted <= y + mask.reachDown(); ++noted) floats.Note(noted, source[noted], (left + w + right) * c);
    floats.Row(out, y, y - ay, pixel);
    sink.Finished(y);
  };
  // Two rows at a time: the positions that both windows hold are loaded once. A member (i, j) of row y is one
  // of row y + 1 when (i, j - 1) is a member too.
  int sharedRow[kMostMembers], sharedColumn[kMostMembers], shared = 0;
  int ownRow[2 * kMostMembers], ownColumn[2 * kMostMembers], own = 0;
  for (int m = 0; m < members; ++m) {
    const int j = memberRow[m], i = memberColumn[m] + ax;
    if (j > 0 && mask.member(i, j - 1))
      sharedRow[shared] = j, sharedColumn[shared++] = memberColumn[m];
    else
      ownRow[own] = j, ownColumn[own++] = memberColumn[m];
  }
  for (int m = 0, k = own; m < members; ++m) {
    const int j = memberRow[m], i = memberColumn[m] + ax;
    if (j == mask.height - 1 || !mask.member(i, j + 1)) ownRow[k] = j + 1, ownColumn[k++] = memberColumn[m];
  }
  int y = rows.first;
  if (RowsApart(sink) && shared > 0 && own <= 4 && shared <= 4) {
    const T* sharedPointer[kMostMembers];
    const T* ownPointer[2 * kMostMembers];
    for (; y + 1 < rows.end; y += 2) {
      for (int m = 0; m < shared; ++m) sharedPointer[m] = at(y - ay + sharedRow[m], sharedColumn[m]);
      for (int m = 0; m < 2 * own; ++m) ownPointer[m] = at(y - ay + ownRow[m], ownColumn[m]);
      T* first = sink.Row(y);
      T* second = sink.Row(y + 1);
      PickSharedPair<Op>(sharedPointer, shared, ownPointer, own, first + ax * c, second + ax * c, inner);
      finish(y, first);
      finish(y + 1, second);
    }
  }
  for (; y < rows.end; ++y) {
    T* out = sink.Row(y);
    // The inner columns in one pass over the members: at most nine loads for each vector.
    const T* member[kMostMembers];
    for (int m = 0; m < members; ++m) member[m] = at(y - ay + memberRow[m], memberColumn[m]);
    PickRows<Op>(member, members, out + ax * c, inner);
    finish(y, out);
  }
}

}  // namespace detail

// What one call computes: the image, the mask, the border and whether the destination is the source.
template <class T>
struct MorphJob {
  const T* src;
  int srcStep;
  RoiSize roi;
  int channels;
  Mask mask;
  MorphBorder<T> border;
  bool inPlace = false;
  // Float results of paths that fold from the identity stay finite; the rectangle path with replicated borders
  // starts from the pixels themselves.
  bool clampFloats = true;
  int clampColumns = 0;
  // Float windows with NaN or -0.0 follow the engine's order (constant and in-memory borders) or the tiling
  // order (replicated borders with a general mask or side flags).
  bool engineOrder = false;
  bool tilingOrder = false;
  // 32f rectangles with replicated borders: images with NaN or -0.0 take the rectangle path's own order.
  bool rectangleOrder = false;
  // A band of the image: output rows [firstRow, endRow) (endRow -1 for the last row), with src pointing at
  // source row rowBase. Every other setting is that of the whole image, so a band gives the rows that the whole
  // image would; only the rectangle path's own order, which rewrites the whole image, is left to the caller.
  bool banded = false;
  int firstRow = 0, endRow = -1, rowBase = 0;
};

// The bytes the rectangle path's own order needs for float rows: 2 x the rectangle height rows of the region
// and a spare one, or one row for a rectangle one row high.
inline ByteCount MorphRectangleOrderBytes(int width, int channels, int rectHeight) {
  const ByteCount row = (ByteCount(uint64_t(width) * uint64_t(channels)) * 4).RoundUp(16);
  return row * ByteCount(rectHeight == 1 ? 1 : 2 * uint64_t(rectHeight) + 1) + 16;
}

namespace detail {

// A 32f rectangle with replicated borders on an image that holds NaN or -0.0, in the rectangle path's order.
// The path writes and reads the destination image in its own order, so it takes an image sink.
template <class Op>
void RectangleInOrder(const MorphJob<float>& job, const Run& first, int rows, Workspace& space,
                      const ImageSink<float>& sink) {
  const int c = job.channels, stride = RowStride<float>(job.roi.width * c);
  float* work = space.Take<float>(uint64_t(stride) * uint64_t(rows == 1 ? 1 : 2 * rows + 1), 16);
  ordered::Rectangle<Op>(job.src, job.srcStep, sink.data, sink.step, job.roi.width, job.roi.height, c, first.start,
                         first.row, first.length, rows, job.mask.anchorX, job.mask.anchorY, work, stride);
  for (int y = 0; y < job.roi.height; ++y) sink.Finished(y);
}

}  // namespace detail

// Computes the job into the sink, using `work` as scratch (any alignment; at least MorphWorkBytes bytes, and for
// 32f rectangles with replicated borders MorphRectangleOrderBytes too, both within what GetSize reports). The
// mask must have a member: an empty mask is a copy, which the callers make themselves. Only an ImageSink gets
// the rectangle path's own order on 32f images with NaN or -0.0; other sinks get the plain extreme there. A
// banded job in that order answers false when its rows held a NaN or -0.0, and the caller must then compute the
// whole image unbanded; every other call answers true.
template <class Op, class T, class Sink>
bool MorphApply(const MorphJob<T>& job, void* work, Sink& sink) {
  const Mask& mask = job.mask;
  detail::BorderedRows<T> rows{job.src,      job.srcStep, job.roi.width,    job.roi.height,
                               job.channels, job.border,  mask.reachLeft(), mask.reachRight()};
  rows.first = job.firstRow, rows.end = job.endRow < 0 ? job.roi.height : job.endRow, rows.base = job.rowBase;
  const int stride = detail::RowStride<T>(rows.elements());
  Workspace space(work);
  detail::Run runs[detail::kMaxRuns];
  const int runCount = detail::GatherRuns(mask, runs);
  detail::FloatFinish<Op, T> floats;
  floats.clamp = job.clampFloats;
  floats.clampColumns = job.clampColumns;
  floats.engineOrder = std::is_floating_point_v<T> && job.engineOrder;
  floats.tilingOrder = std::is_floating_point_v<T> && job.tilingOrder;
  floats.width = job.roi.width, floats.height = job.roi.height, floats.channels = job.channels;
  floats.mask = mask;
  floats.border = job.border.border;
  if (floats.engineOrder && job.border.border.kind() == BorderKind::Const)
    for (int c = 0; c < job.channels; ++c)
      floats.alwaysExact = floats.alwaysExact || floats.Special(job.border.value[c]);
  if (std::is_floating_point_v<T> && job.banded && job.rectangleOrder && runCount > 0) {
    if (job.inPlace || runCount > detail::kMaxRuns) return false;
    floats.rectangleOrder = true;
    detail::RectangleDirect<Op>(rows, mask, runs[0].start, runs[0].row, runs[0].length, runCount, space, stride, floats,
                                sink);
    return !floats.SawSpecial();
  }
  if constexpr (std::is_same_v<Sink, ImageSink<float>>) {
    if (job.rectangleOrder && runCount > 0) {
      // Not in place, the rows are tested as the columns read them and the image is redone in order when one
      // holds a NaN or -0.0; in place they are tested first.
      if (!job.inPlace && runCount <= detail::kMaxRuns) {
        floats.rectangleOrder = true;
        detail::RectangleDirect<Op>(rows, mask, runs[0].start, runs[0].row, runs[0].length, runCount, space, stride,
                                    floats, sink);
        if (floats.SawSpecial()) {
          Workspace again(work);
          detail::RectangleInOrder<Op>(job, runs[0], runCount, again, sink);
        }
        return true;
      }
      bool special = false;
      for (int y = 0; y < job.roi.height && !special; ++y)
        special =
            floats.HasSpecial(OffsetBytes(job.src, std::ptrdiff_t(y) * job.srcStep), job.roi.width * job.channels);
      if (special) {
        detail::RectangleInOrder<Op>(job, runs[0], runCount, space, sink);
        return true;
      }
    }
  }
  // A rectangle that ends above the anchor row would write a row before reading it, so in place it goes the
  // general way.
  if (runCount > 0 && runs[0].length == runs[runCount - 1].length) {
    int x0 = runs[0].start, y0 = runs[0].row, rh = 1;
    bool rectangle = true;
    for (int k = 1; k < runCount; ++k) rectangle = rectangle && runs[k].start == x0 && runs[k].row == y0 + k;
    rh = runCount;
    if (rectangle && !job.inPlace && rh <= detail::kMaxRuns) {
      detail::RectangleDirect<Op>(rows, mask, x0, y0, runs[0].length, rh, space, stride, floats, sink);
      return true;
    }
    if (rectangle && y0 + rh - 1 >= mask.anchorY && !floats.engineOrder && !floats.tilingOrder) {
      T* line = space.Take<T>(uint64_t(stride), 16);
      const int plain = detail::RowStride<T>(job.roi.width * job.channels);
      T* ring = space.Take<T>(uint64_t(plain) * uint64_t(rh), 16);
      detail::RectangleRows<Op>(rows, mask, x0, y0, runs[0].length, rh, line, ring, plain, floats, sink);
      return true;
    }
  }
  if (!job.inPlace && runCount > 0 && mask.width <= 3 && mask.height <= 3 && job.roi.width >= mask.width) {
    detail::GeneralDirect<Op>(rows, mask, space, stride, floats, sink);
    return true;
  }
  T* ring = space.Take<T>(uint64_t(stride) * uint64_t(mask.height), 16);
  T* acc = space.Take<T>(uint64_t(stride), 16);
  detail::GeneralRows<Op>(rows, mask, runs, runCount, ring, acc, stride, floats, sink);
  return true;
}

}  // namespace ruk::morph
