// The Harris measure's model: the extended source, exact derivatives of integer-valued sources, the products
// with their border, window means summed in double from the left and the top, and the per-pixel formula.
#pragma once

#include <algorithm>
#include <cmath>

#include "support/rukcv_test.h"

namespace harris_model {

using rukt::Framed;

// The tests fill this by position, as in {8, 33, 300, 1, 0}, so the member order matters. Type 5
// must come with a mask other than 55, since its smoothing row has three weights.
struct Operator {
  int type, mask, avgWnd, word;
  double value;
};

// Sides read from memory for a word (bit 8 ignored).
struct SidesOf {
  explicit SidesOf(int word) {
    const int kind = word & 7;
    // Kind 6 and a full set of side bits act alike: word 240 has kind 0, yet its constant is never
    // reached.
    const bool all = kind == 6 || (word & 240) == 240;
    constant = kind == 0;
    top = all || (word & 16), bottom = all || (word & 32), left = all || (word & 64), right = all || (word & 128);
  }
  bool constant, top, bottom, left, right;
};

template <class T>
struct Model {
  Framed<T>& f;
  Operator s;
  // Built from s, so it must stay declared after it.
  SidesOf sides{s.word};

  double Pixel(int x, int y) const {
    bool constant = false;
    const auto side = [&](int i, int n, bool low, bool high) {
      if (i >= 0 && i < n) return i;
      if ((i < 0 && low) || (i >= n && high)) return i;
      // One coordinate beyond a constant side is enough to give the value, even where the other is
      // read from memory.
      if (sides.constant) constant = true;
      return std::clamp(i, 0, n - 1);
    };
    const int yy = side(y, f.h, sides.top, sides.bottom), xx = side(x, f.w, sides.left, sides.right);
    return constant ? s.value : double(f.at(xx, yy));
  }
  // Exact derivatives of integer-valued sources.
  void Derivatives(int x, int y, double* gx, double* gy) const {
    // Here gy is the row above minus the row below, the opposite sign of the kernels further down.
    // The sign does not matter, as B enters the formulas only squared.
    if (s.type == 8) {
      *gx = Pixel(x + 1, y) - Pixel(x - 1, y);
      *gy = Pixel(x, y - 1) - Pixel(x, y + 1);
      return;
    }
    const int r = s.mask == 55 ? 2 : 1;
    const int s3[] = {1, 2, 1}, c3[] = {3, 10, 3}, s5[] = {1, 4, 6, 4, 1}, d3[] = {-1, 0, 1}, d5[] = {-1, -2, 0, 2, 1};
    const int* smooth = s.type == 5 ? c3 : r == 1 ? s3 : s5;
    const int* diff = r == 1 ? d3 : d5;
    *gx = *gy = 0;
    for (int i = -r; i <= r; ++i)
      for (int j = -r; j <= r; ++j) {
        *gx += smooth[i + r] * diff[j + r] * Pixel(x + j, y + i);
        *gy += diff[i + r] * smooth[j + r] * Pixel(x + j, y + i);
      }
  }
  // The products at any window position: beyond a side not read from memory repeated or 0.
  void Products(int x, int y, float* p) const {
    const bool outX = (x < 0 && !sides.left) || (x >= f.w && !sides.right);
    const bool outY = (y < 0 && !sides.top) || (y >= f.h && !sides.bottom);
    if ((outX || outY) && sides.constant) {
      p[0] = p[1] = p[2] = 0;
      return;
    }
    // Repeats the product of the nearest inside pixel. On a ramp I = x with repeated sides,
    // position -1 takes column 0's gx of 1, where a derivative at -1 would be 0.
    if (outX) x = std::clamp(x, 0, f.w - 1);
    if (outY) y = std::clamp(y, 0, f.h - 1);
    double gx, gy;
    Derivatives(x, y, &gx, &gy);
    p[0] = float(gx * gx), p[1] = float(gx * gy), p[2] = float(gy * gy);
  }
  void Means(int x, int y, float* means) const {
    // An even window reaches one further right and down: 4 gives l = 1 and r = 2, so offsets -1 to
    // 2.
    const int r = s.avgWnd / 2, l = s.avgWnd % 2 == 0 ? r - 1 : r;
    double sums[3];
    for (int k = 0; k < 3; ++k) {
      double total = 0;
      for (int v = y - l; v <= y + r; ++v) {
        double row = 0;
        for (int u = x - l; u <= x + r; ++u) {
          float p[3];
          Products(u, v, p);
          // The first term is assigned, not added to 0, because 0 + -0.0 would drop the sign of a
          // negative zero.
          row = u == x - l ? double(p[k]) : row + p[k];
        }
        total = v == y - l ? row : total + row;
      }
      sums[k] = total;
    }
    const double inverse = 1.0 / (double(s.avgWnd) * s.avgWnd);
    for (int k = 0; k < 3; ++k) means[k] = float(sums[k] * inverse);
  }
};

// Results are compared bit for bit, so the grouping of the factors must stay. For means 4, 0, 0, a
// window of 3, k 0.04 and scale 1 it gives -4 * (0.04 * 4) * 81 = -51.84.
inline float HarrisOf(const float* m, int avgWnd, float k, float scale) {
  const double A = m[0], B = m[1], C = m[2], t = A + C, w2 = double(avgWnd) * avgWnd;
  return float((((A * C) - t * (double(k) * t)) - B * B) * (w2 * w2 * double(scale)));
}

}  // namespace harris_model
