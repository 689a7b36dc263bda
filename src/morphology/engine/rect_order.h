// The rectangle path of 32f images with replicated borders, in its own order of comparisons: rows first through
// the row kernel that the selection tables pick for the window, then columns through the driver picked for the
// height, every maximum keeping its held operand unless the candidate is strictly greater (strictly smaller for
// erosion). Only windows with NaN or -0.0 can tell this order from any other, so only images holding them come
// here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/image_view.h"
#include "core/workspace.h"
#include "morphology/engine/fold.h"
#include "morphology/engine/row_kernels.h"

namespace ruk::morph::ordered {

// One channel of a row of interleaved pixels.
struct Lane {
  const float* s;
  float* d;
  int c;
  float S(int j) const { return s[std::ptrdiff_t(j) * c]; }
  float& D(int x) const { return d[std::ptrdiff_t(x) * c]; }
};

// The fixed-window kernel of length k for a window of k pixels with anchor a on a row of w >= 2k pixels: the
// head and growing outputs from the left, the middle in steps whose shared maxima hold their left run, the
// right part from the row's end.
template <class Op>
void FixedMain(const Lane& row, int w, int k, int a) {
  const auto M = [](float held, float candidate) { return Op::Pick(held, candidate); };
  const auto P = [&](int i) { return M(row.S(i), row.S(i + 1)); };
  const auto Q = [&](int i) { return M(P(i), P(i + 2)); };
  const auto O = [&](int i) { return M(Q(i), Q(i + 4)); };
  const int e = std::min(k - a, w);
  float t = row.S(0);
  for (int j = 1; j < e; ++j) t = M(t, row.S(j));
  row.D(0) = t;
  for (int i = 1; i <= std::min(k, w) - e; ++i) row.D(i) = M(row.D(i - 1), row.S(e - 1 + i));
  const int n = k == 2 ? std::max(w - 2, 0) : (w < k + 2 ? 0 : 2 * ((w - k) / 2));
  const auto out = [&](int s) -> float& { return row.D(s + a); };
  for (int s = 1, left = n; left > 0;) {
    if (k == 2) {
      out(s) = M(row.S(s), row.S(s + 1));
      ++s, --left;
    } else if (k == 3 || k == 5) {
      const float C = k == 3 ? P(s + 1) : M(P(s + 1), P(s + 3));
      out(s) = M(row.S(s), C);
      out(s + 1) = M(row.S(s + k), C);
      s += 2, left -= 2;
    } else if (k == 4 || k == 6) {
      const float I = k == 4 ? P(s + 1) : M(P(s + 1), P(s + 3));
      out(s) = M(row.S(s + k - 1), M(row.S(s), I));
      out(s + 1) = M(I, P(s + k - 1));
      s += 2, left -= 2;
    } else if (k < 15) {
      float S = Q(s + 3);
      if (k == 9) S = M(S, P(s + 7));
      if (k == 11) S = M(S, Q(s + 7));
      if (k == 13) S = M(M(S, Q(s + 7)), P(s + 11));
      const float C1 = M(P(s + 1), S);
      out(s) = M(row.S(s), C1);
      out(s + 1) = M(row.S(s + k), C1);
      if (left >= 4) {
        const float C2 = M(S, P(s + k));
        out(s + 2) = M(row.S(s + 2), C2);
        out(s + 3) = M(row.S(s + k + 2), C2);
      }
      const int step = left >= 4 ? 4 : 2;
      s += step, left -= step;
    } else {
      // A closing step of 2, 4 or 6 forms only the shared maxima its outputs hold, so it reads no pixel beyond
      // their windows.
      const int step = std::min(left, 8);
      const float o = O(s + 7), S1 = M(Q(s + 3), o), S2 = step > 4 ? M(o, Q(s + 15)) : o;
      float C[4] = {M(P(s + 1), S1), 0, 0, 0};
      if (step > 2) C[1] = M(S1, P(s + 15));
      if (step > 4) C[2] = M(P(s + 5), S2);
      if (step > 6) C[3] = M(S2, P(s + 19));
      for (int m = 0; m < step; ++m) out(s + m) = M(row.S(m % 2 == 0 ? s + m : s + m + 14), C[m / 2]);
      s += step, left -= step;
    }
  }
  const int next = a + 1 + n;
  if (next >= w) return;
  if (k == 2) {
    row.D(w - 1) = row.S(w - 1);
    return;
  }
  float r = row.S(w - 1);
  for (int j = w - 2; j >= w - 1 - a; --j) r = M(r, row.S(j));
  row.D(w - 1) = r;
  for (int x = w - 2; x >= next; --x) row.D(x) = r = M(r, row.S(x - a));
}

// The fixed-window kernel of length k for a window of L >= k pixels: k + 1 for lengths 7 to 13, any L for 15.
template <class Op>
void Fixed(const Lane& row, int w, int L, int a, int k) {
  const auto M = [](float held, float candidate) { return Op::Pick(held, candidate); };
  if (L == k) return FixedMain<Op>(row, w, k, a);
  if (k < 15) {
    if (a == k) {
      row.D(0) = Op::template Identity<float>();
      FixedMain<Op>({row.s, row.d + row.c, row.c}, w - 1, k, k - 1);
    } else {
      FixedMain<Op>(row, w, k, a);
    }
    for (int i = 0; i <= w - 2; ++i) row.D(i) = M(row.D(i + 1), row.D(i));
    if (a == k) row.D(w - 1) = M(row.S(w - 1), row.D(w - 1));
    return;
  }
  FixedMain<Op>(row, w, 15, std::min(a, 14));
  int cur = 15;
  for (; cur <= a;) {
    const int s = std::min(a - cur + 1, cur);
    for (int i = w - 1; i >= 1; --i) row.D(i) = M(row.D(std::max(i - s, 0)), row.D(i));
    cur += s;
  }
  for (; cur < L;) {
    const int s = std::min(L - cur, cur);
    for (int i = 0; i <= w - 2; ++i) row.D(i) = M(row.D(std::min(i + s, w - 1)), row.D(i));
    cur += s;
  }
}

// The row kernel the selection tables give a window of L pixels on rows of w pixels: 0 the generic kernel,
// 1 the copy, otherwise the fixed kernel of that length.
inline int RowKernelLength(int channels, int w, int h, int L) {
  if (channels == 1 && uint32_t(w) * 4u * uint32_t(h) < 16385u) {
    if (w < 2 * L) return 0;
    const int index = std::min(L, 15);
    return index <= 7 ? index : index == 8 ? 7 : index == 15 ? 15 : index - (index % 2 == 0 ? 1 : 0);
  }
  if (w < 2 * L || L >= 16) return 0;
  return L <= 7 || L % 2 == 1 ? L : 0;
}

template <class Op>
void RowKernel(const float* src, float* dst, int w, int h, int c, int L, int a) {
  const int k = RowKernelLength(c, w, h, L);
  if (k == 1) return (void)std::memcpy(dst, src, sizeof(float) * size_t(w) * size_t(c));
  for (int ch = 0; ch < c; ++ch) {
    if (k == 0)
      detail::RowExtremeGenericOrdered<Op>(src + ch, dst + ch, w, L, a, c);
    else
      Fixed<Op>({src + ch, dst + ch, c}, w, L, a, k);
  }
}

// out = the extreme of out and the row, out held: the element-wise rule.
template <class Op>
void HeldFold(float* held, const float* candidate, int n) {
  for (int v = 0; v < n; ++v) held[v] = Op::Pick(held[v], candidate[v]);
}
template <class Op>
void Fold(const float* held, const float* candidate, float* out, int n) {
  for (int v = 0; v < n; ++v) out[v] = Op::Pick(held[v], candidate[v]);
}

// The column drivers. f(r) is the row kernel's output for source row r; rows holds 2 x the height rows of n
// floats, `stride` apart.
struct Columns {
  const float* src;
  int srcStep;
  float* dst;
  int dstStep;
  int w, h, c;
  int L, ax;  // the row kernel's window and anchor
  float* rows;
  int stride;
  int n() const { return w * c; }
  const float* Src(int r) const { return OffsetBytes(src, std::ptrdiff_t(r) * srcStep); }
  float* Out(int y) const { return OffsetBytes(dst, std::ptrdiff_t(y) * dstStep); }
};

// Whether rows of n floats at a and b share memory.
inline bool RowsOverlap(const float* a, const float* b, int n) {
  const uintptr_t x = AddressValue(a), y = AddressValue(b), bytes = sizeof(float) * uintptr_t(n);
  return x < y + bytes && y < x + bytes;
}

// In place the rows that go straight into the destination are filtered through the spare row behind the ring,
// also where a clipped rectangle has moved the source beside its destination row.
template <class Op>
void DriverGeneric(const Columns& k, int maskH, int anchorY) {
  const int n = k.n();
  float* spare = k.rows + std::ptrdiff_t(maskH == 1 ? 0 : 2 * maskH) * k.stride;
  const auto filter = [&](int r, float* to) {
    if (!RowsOverlap(k.Src(r), to, n)) return RowKernel<Op>(k.Src(r), to, k.w, k.h, k.c, k.L, k.ax);
    RowKernel<Op>(k.Src(r), spare, k.w, k.h, k.c, k.L, k.ax);
    std::memcpy(to, spare, sizeof(float) * size_t(n));
  };
  if (maskH == 1) {
    for (int r = 0; r < k.h; ++r) filter(r, k.Out(r));
    return;
  }
  int H = maskH, a = anchorY, b = maskH - anchorY - 1;
  if (maskH > k.h) H = k.h, a = std::min(anchorY, k.h - 1), b = std::min(maskH - anchorY - 1, k.h - 1);
  const int ringRows = 2 * H;
  const auto ring = [&](int r) { return k.rows + std::ptrdiff_t((r - 1) % ringRows) * k.stride; };
  int filtered = 0;  // source rows 0 .. filtered - 1 are filtered
  const auto filterUpTo = [&](int last) {
    for (; filtered <= last && filtered < k.h; ++filtered) filter(filtered, filtered == 0 ? k.Out(0) : ring(filtered));
  };
  filterUpTo(0);
  for (int i = 1; i <= b; ++i) filterUpTo(i), HeldFold<Op>(k.Out(0), ring(i), n);
  for (int y = 1; y <= H - 1 - b; ++y) filterUpTo(b + y), Fold<Op>(k.Out(y - 1), ring(b + y), k.Out(y), n);
  int next = H - b;
  if (H == k.h)
    for (; next <= a; ++next) std::memcpy(k.Out(next), k.Out(next - 1), sizeof(float) * size_t(n));
  next = a + 1;
  int t = next - a;
  const auto suffix = [&](int from) {
    for (int r = from + H - 2; r >= from + 1; --r) HeldFold<Op>(ring(r), ring(r + 1), n);
  };
  for (; t <= k.h - 2 * H; t += H + 1, next += H + 1) {
    filterUpTo(t + 2 * H - 1);
    suffix(t);
    Fold<Op>(ring(t), ring(t + 1), k.Out(next), n);
    Fold<Op>(ring(t + 1), ring(t + H), k.Out(next + 1), n);
    for (int m = 2; m <= H - 1; ++m) {
      HeldFold<Op>(ring(t + H), ring(t + H + m - 1), n);
      Fold<Op>(ring(t + H), ring(t + m), k.Out(next + m), n);
    }
    Fold<Op>(ring(t + H), ring(t + 2 * H - 1), k.Out(next + H), n);
  }
  filterUpTo(k.h - 1);
  if (t <= k.h - H && next < k.h) {
    const int m = k.h - t;
    suffix(t);
    Fold<Op>(ring(t), ring(t + 1), k.Out(next), n);
    ++next;
    if (next < k.h && m > H) {
      Fold<Op>(ring(t + 1), ring(t + H), k.Out(next), n);
      ++next;
      for (int j = 2; j <= H - 1 && H + j - 1 < m && next < k.h; ++j, ++next) {
        HeldFold<Op>(ring(t + H), ring(t + H + j - 1), n);
        Fold<Op>(ring(t + H), ring(t + j), k.Out(next), n);
      }
    }
  }
  if (next >= k.h) return;
  std::memcpy(k.Out(k.h - 1), ring(k.h - 1), sizeof(float) * size_t(n));
  for (int i = k.h - 2; i >= k.h - 1 - a; --i) HeldFold<Op>(k.Out(k.h - 1), ring(i), n);
  for (int y = k.h - 2; y >= next; --y) Fold<Op>(ring(y - a), k.Out(y + 1), k.Out(y), n);
}

template <class Op>
void DriverShort(const Columns& k, int H, int a) {
  const int n = k.n(), E = (k.h + 1) & ~1;
  const auto ring = [&](int r) { return k.rows + std::ptrdiff_t(r % (H + 1)) * k.stride; };
  float* pair = k.rows + std::ptrdiff_t(H + 1) * k.stride;
  const auto filter = [&](int r) { RowKernel<Op>(k.Src(r), ring(r), k.w, k.h, k.c, k.L, k.ax); };
  filter(0);
  std::memcpy(k.Out(0), ring(0), sizeof(float) * size_t(n));
  for (int i = 1; i <= H - a - 1; ++i) filter(i), HeldFold<Op>(k.Out(0), ring(i), n);
  for (int y = 1; y <= a; ++y) {
    const int r = y + H - a - 1;
    filter(r);
    Fold<Op>(k.Out(y - 1), ring(r), k.Out(y), n);
  }
  if (H == 5) Fold<Op>(ring(2), ring(3), pair, n);
  int steps = 0;
  for (int v = H == 3 ? 2 : 4; v < E - 2; v += 2, ++steps) {
    filter(v + 1), filter(v + 2);
    for (int e = 0; e < n; ++e) {
      float inner;
      if (H == 3) {
        inner = Op::Pick(ring(v)[e], ring(v + 1)[e]);
      } else {
        const float p = Op::Pick(ring(v)[e], ring(v + 1)[e]);
        inner = Op::Pick(pair[e], p);
        pair[e] = p;
      }
      k.Out(v - (H - 2) + a)[e] = Op::Pick(ring(v - (H - 2))[e], inner);
      k.Out(v - (H - 2) + 1 + a)[e] = Op::Pick(ring(v + 2)[e], inner);
    }
  }
  const int z = a + 1 + 2 * steps;
  if (z == k.h) return;
  if (k.h % 2 == 0) filter(k.h - 1);
  std::memcpy(k.Out(k.h - 1), ring(k.h - 1), sizeof(float) * size_t(n));
  for (int i = k.h - 2; i >= k.h - 1 - a; --i) HeldFold<Op>(k.Out(k.h - 1), ring(i), n);
  for (int y = k.h - 2; y >= z; --y) Fold<Op>(ring(y - a), k.Out(y + 1), k.Out(y), n);
}

// The whole rectangle path: the drivers' clip of a rectangle that lies beside its anchor, the path's clip to
// what the region can feel, the column driver, and the fill of the clipped-off edge from the nearest computed
// column and row. The rectangle is columns x0 .. x0 + rw - 1, rows y0 .. y0 + rh - 1 of a mask anchored at
// (ax, ay); `work` holds 2 x rh + 1 rows of w x c floats `stride` apart (one row when rh is 1).
//
// In place, a rectangle that ends above its anchor row would write rows before reading them; the rows it reads
// move down to the rows it writes first, so that each source row is its own destination row.
template <class Op>
void Rectangle(const float* src, int srcStep, float* dst, int dstStep, int w, int h, int c, int x0, int y0, int rw,
               int rh, int ax, int ay, float* work, int stride) {
  const bool inPlace = src == dst && srcStep == dstStep;
  int rax = ax - x0, ray = ay - y0, cw = w, ch = h, left = 0, top = 0;
  if (rax < 0) {
    const int s = std::min(-rax, w - 1);
    src += std::ptrdiff_t(s) * c, cw -= s, rax = 0;
  } else if (rax >= rw) {
    left = std::min(rax - rw + 1, w - 1), cw -= left, rax = rw - 1;
  }
  if (ray < 0) {
    const int s = std::min(-ray, h - 1);
    src = OffsetBytes(src, std::ptrdiff_t(s) * srcStep), ch -= s, ray = 0;
  } else if (ray >= rh) {
    top = std::min(ray - rh + 1, h - 1), ch -= top, ray = rh - 1;
    if (inPlace && top > 0) {
      for (int r = ch - 1; r >= 0; --r)
        std::memmove(OffsetBytes(dst, std::ptrdiff_t(r + top) * dstStep), OffsetBytes(dst, std::ptrdiff_t(r) * dstStep),
                     sizeof(float) * size_t(w) * size_t(c));
      src = OffsetBytes(src, std::ptrdiff_t(top) * srcStep);
    }
  }
  float* block = OffsetBytes(dst, std::ptrdiff_t(top) * dstStep) + std::ptrdiff_t(left) * c;
  if (rax >= cw) rw -= rax - cw + 1, rax = cw - 1;
  if (rw - rax > cw) rw = rax + cw;
  if (ray >= ch) rh -= ray - ch + 1, ray = ch - 1;
  if (rh - ray > ch) rh = ray + ch;
  const Columns columns{src, srcStep, block, dstStep, cw, ch, c, rw, rax, work, stride};
  if ((rh == 3 || rh == 5) && 2 * rh <= ch)
    DriverShort<Op>(columns, rh, ray);
  else if (rh == 1 && ch >= 2)
    DriverGeneric<Op>(columns, 1, 0);
  else
    DriverGeneric<Op>(columns, rh, ray);
  // The uncovered columns and rows repeat the nearest computed ones.
  const size_t pixel = sizeof(float) * size_t(c);
  for (int y = 0; y < h; ++y) {
    const int from = std::clamp(y, top, top + ch - 1);
    float* row = OffsetBytes(dst, std::ptrdiff_t(y) * dstStep);
    const float* computed = OffsetBytes(dst, std::ptrdiff_t(from) * dstStep);
    if (from != y) std::memcpy(row + std::ptrdiff_t(left) * c, computed + std::ptrdiff_t(left) * c, pixel * size_t(cw));
    for (int x = 0; x < left; ++x) std::memcpy(row + std::ptrdiff_t(x) * c, row + std::ptrdiff_t(left) * c, pixel);
    for (int x = left + cw; x < w; ++x)
      std::memcpy(row + std::ptrdiff_t(x) * c, row + std::ptrdiff_t(left + cw - 1) * c, pixel);
  }
}

}  // namespace ruk::morph::ordered
