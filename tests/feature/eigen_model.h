// The eigen family's model: derivatives and products by their definition, the window means by the low-pass
// filter over whole planes, and the solve by its formulas; and one call of any of the eight working functions.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "support/rukcv_test.h"

namespace eigen_model {

using rukt::Framed;
using rukt::Image;

constexpr int kMargin = 3;

// Code 1 picks the 3, 10, 3 smoothing and needs aperture 3, as that row has three entries; code 0
// flips the sign of the x derivative. word and value count only when bordered is set, otherwise
// outside pixels repeat the nearest edge pixel.
struct Case {
  int code, aperture, window, word;
  int value;
  bool bordered;
};

// Derivative products go through a window mean and then a 2x2 solve at each pixel. The result has
// one float per pixel for minimum eigenvalues, or six with vectors: both eigenvalues, the larger
// first, then x and y of each vector.
inline std::vector<float> Expected(const Framed<uint8_t>& f, const Case& c, bool vectors) {
  const int w = f.w, h = f.h, r = c.aperture / 2;
  const auto pixel = [&](int x, int y) {
    const int word = c.bordered ? c.word : 1, kind = word & 15;
    bool constant = false;
    const auto side = [&](int i, int n, int lowFlag, int highFlag) {
      if (i >= 0 && i < n) return i;
      if ((i < 0 && (word & lowFlag)) || (i >= n && (word & highFlag))) return i;
      if (kind == 0) constant = true;
      return std::clamp(i, 0, n - 1);
    };
    const int yy = side(y, h, 16, 32), xx = side(x, w, 64, 128);
    return constant ? c.value : int(f.at(xx, yy));
  };
  const int s3[] = {1, 2, 1}, c3[] = {3, 10, 3}, s5[] = {1, 4, 6, 4, 1}, d3[] = {-1, 0, 1}, d5[] = {-1, -2, 0, 2, 1};
  const int* smooth = c.code == 1 ? c3 : r == 1 ? s3 : s5;
  const int* diff = r == 1 ? d3 : d5;
  std::vector<float> xx(size_t(w) * h), xy(xx.size()), yy(xx.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int gx = 0, gy = 0;
      for (int i = -r; i <= r; ++i)
        for (int j = -r; j <= r; ++j) {
          gx += smooth[i + r] * diff[j + r] * pixel(x + j, y + i);
          gy += diff[i + r] * smooth[j + r] * pixel(x + j, y + i);
        }
      // Only xy changes sign by this. The negated b in the vector formula below turns it back.
      if (c.code == 0) gx = -gx;
      xx[size_t(y) * w + x] = float(gx * gx), xy[size_t(y) * w + x] = float(gx * gy);
      yy[size_t(y) * w + x] = float(gy * gy);
    }
  int size = 0;
  EXPECT_EQ(rukiFilterLowpassGetBufferSize_32f_C1R({w, h}, c.window * 11, &size), StatusOk);
  std::vector<uint8_t> buffer(size_t(size) + 64);
  std::vector<float> means[3];
  const std::vector<float>* planes[3] = {&xx, &xy, &yy};
  for (int p = 0; p < 3; ++p) {
    means[p].resize(xx.size());
    // The product planes have no margin, so only the kind in the low four bits is passed on and
    // the side flags are dropped. The constant enters here as a product value, not as a pixel to
    // differentiate.
    EXPECT_EQ(rukiFilterLowpassBorder_32f_C1R(planes[p]->data(), 4 * w, means[p].data(), 4 * w, {w, h}, c.window * 11,
                                              c.bordered ? c.word & 15 : 1, c.bordered ? float(c.value) : 0.0f,
                                              buffer.data()),
              StatusOk);
  }
  // 1 / 4080 for aperture 3 and 1 / 65280 for aperture 5. The means stay unscaled up to this
  // point.
  float s = float(1.0 / double(255 << (2 * c.aperture - 2)));
  if (c.code == 1) s *= 0.6125f;
  std::vector<float> out;
  for (size_t i = 0; i < xx.size(); ++i) {
    if (!vectors) {
      const double A = means[0][i], B = means[1][i], C = means[2][i];
      // Kept in double and scaled once at the end. For A = 5, B = 2, C = 2 the root is 5, so this
      // gives (5 - 5 + 2) * s / 2 = s, the smaller eigenvalue 1 times s.
      out.push_back(float(((A - std::sqrt((A - C) * (A - C) + 4 * B * B)) + C) * double(float(s * 0.5f))));
      continue;
    }
    const float a = means[0][i] * s, b = means[1][i] * s, cc = means[2][i] * s;
    const double d = (double(a) - cc) * (double(a) - cc) + 4.0 * b * double(b);
    const float sum = a + cc;
    const float l1 = float((sum + std::sqrt(d)) * 0.5), l2 = float((sum - std::sqrt(d)) * 0.5);
    const float t = 0.01f * std::max(a, cc), m = std::min(a, cc);
    // A smaller diagonal entry under 1% of the larger, or a determinant below that same 1%, gives
    // six zeros, eigenvalues included. An all-zero matrix passes both tests, since 0 is not below
    // 0, and ends in the last branch.
    if (t > m || double(a) * cc - double(b) * b < t) {
      out.insert(out.end(), 6, 0.0f);
    } else if (std::fabs(b) < t) {
      // b is negligible here, so the axes themselves are the vectors; on a tie the x axis comes
      // first.
      const bool first = a >= cc;
      out.insert(out.end(),
                 {l1, l2, first ? 1.0f : 0.0f, first ? 0.0f : 1.0f, first ? 0.0f : 1.0f, first ? 1.0f : 0.0f});
    } else {
      // (b, l - a) solves the eigenvector equation. For a = 5, b = 2, cc = 2 and code 1, l1 = 6
      // gives (2, 1) / sqrt(5). The FLT_EPSILON floor keeps a flat area, where both parts are 0,
      // from dividing 0 by 0.
      const float v = (c.code == 1 ? 1.0f : -1.0f) * b, u1 = l1 - a, u2 = l2 - a;
      const double r1 = std::max(std::hypot(double(u1), double(v)), double(FLT_EPSILON));
      const double r2 = std::max(std::hypot(double(u2), double(v)), double(FLT_EPSILON));
      out.insert(out.end(), {l1, l2, float(v / r1), float(u1 / r1), float(v / r2), float(u2 / r2)});
    }
  }
  return out;
}

// The source as floats, margins included, for the 32f functions.
inline Image<float> Floats(const Framed<uint8_t>& f) {
  // Copies the whole block at the same indices, so pixel (0, 0) sits at (margin, margin), where
  // Run takes its pointer.
  Image<float> out(f.pitch, f.h + 2 * f.margin);
  out.Fill([&](int x, int y, int) { return f.pixels[size_t(y) * f.pitch + x]; });
  return out;
}

// One call of the working function for 8-bit or float sources, eigenvector records or minimum eigenvalues, with
// or without a border word; `floats` is Floats(f).
inline Status Run(const Framed<uint8_t>& f, const Image<float>& floats, const Case& c, bool bytes, bool vectors,
                  float* dst, int dstStep, uint8_t* buffer) {
  const RoiSize roi{f.w, f.h};
  const float* fregion = &floats.at(f.margin, f.margin);
  if (bytes && vectors)
    return c.bordered ? rukiEigenValsVecsBorder_8u32f_C1R(f.region(), f.pitch, dst, dstStep, roi, c.code, c.aperture,
                                                          c.window, c.word, uint8_t(c.value), buffer)
                      : rukiEigenValsVecs_8u32f_C1R(f.region(), f.pitch, dst, dstStep, roi, c.code, c.aperture,
                                                    c.window, buffer);
  if (bytes)
    return c.bordered ? rukiMinEigenValBorder_8u32f_C1R(f.region(), f.pitch, dst, dstStep, roi, c.code, c.aperture,
                                                        c.window, c.word, uint8_t(c.value), buffer)
                      : rukiMinEigenVal_8u32f_C1R(f.region(), f.pitch, dst, dstStep, roi, c.code, c.aperture, c.window,
                                                  buffer);
  if (vectors)
    return c.bordered ? rukiEigenValsVecsBorder_32f_C1R(fregion, floats.step(), dst, dstStep, roi, c.code, c.aperture,
                                                        c.window, c.word, float(c.value), buffer)
                      : rukiEigenValsVecs_32f_C1R(fregion, floats.step(), dst, dstStep, roi, c.code, c.aperture,
                                                  c.window, buffer);
  return c.bordered
             ? rukiMinEigenValBorder_32f_C1R(fregion, floats.step(), dst, dstStep, roi, c.code, c.aperture, c.window,
                                             c.word, float(c.value), buffer)
             : rukiMinEigenVal_32f_C1R(fregion, floats.step(), dst, dstStep, roi, c.code, c.aperture, c.window, buffer);
}

inline int BufferSize(RoiSize roi, const Case& c, bool bytes, bool vectors) {
  int size = 0;
  // Depth and kind of result choose the size function; the size rests on region, aperture and
  // window, so bordered and plain calls share it.
  const auto sizeOf =
      bytes ? (vectors ? rukiEigenValsVecsGetBufferSize_8u32f_C1R : rukiMinEigenValGetBufferSize_8u32f_C1R)
            : (vectors ? rukiEigenValsVecsGetBufferSize_32f_C1R : rukiMinEigenValGetBufferSize_32f_C1R);
  EXPECT_EQ(sizeOf(roi, c.aperture, c.window, &size), StatusOk);
  return size;
}

}  // namespace eigen_model
