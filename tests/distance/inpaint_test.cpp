/*
 * Checks inpainting against a direct model that fills marked pixels one at a time, in order of
 * rising distance, from the known pixels around them. A distance map is marched from the mask;
 * sizes are queried, a state is initialised from mask and map, and the fill then runs with that
 * state. The model works on a copy of the source with the same mask, map, radius and flags, and
 * the outputs must match. Flags 0 and 1 choose between two ways of weighing neighbours. Other
 * tests cover images at the size where the window just fits, memory full of garbage, in-place use,
 * contradictory maps, buffer sizes and the order of argument checks.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <type_traits>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// Inpainting as the fill describes it, pixel by pixel over the box, with the rings taken from their definition.
struct ReferenceInpaint {
  const Image<uint8_t>& mask;
  const Image<float>& dist;
  float radius;
  int flags;

  template <int C>
  void Run(Image<uint8_t>& image) const {
    // R is the radius with its fraction dropped. It sets the box and the window, while the
    // fraction still counts in the disk test further down.
    const int w = mask.width(), h = mask.height(), R = int(radius);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (mask.at(x, y) != 0)
          minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    if (maxX < 0) return;
    // The box is the bounds of the marked pixels grown by R + 1 and clipped to the image: R for
    // the window, and one more so that gradients at the window's rim have a neighbour. A mark at x
    // = 4 with R = 2 gives columns 1 to 7. Coordinates below are relative to the box.
    const int bx = std::max(0, minX - R - 1), by = std::max(0, minY - R - 1);
    const int bw = std::min(w, maxX + R + 2) - bx, bh = std::min(h, maxY + R + 2) - by;
    const auto inBox = [&](int x, int y) { return x >= 0 && y >= 0 && x < bw && y < bh; };
    const auto M = [&](int x, int y) { return inBox(x, y) && mask.at(bx + x, by + y) != 0; };
    const auto D = [&](int x, int y) {
      const float v = dist.at(bx + x, by + y);
      // A NaN in the map counts as 0, so it neither enters the fill order nor spreads into the
      // weights.
      return std::isnan(v) ? 0.0f : v;
    };
    const auto I = [&](int x, int y, int c) -> uint8_t& { return image.at(bx + x, by + y, c); };
    // G holds an x and a y gradient for each channel of each pixel, E the x and y gradient of the
    // distance map. Both start at 0, which is what a pixel keeps where no case below applies.
    std::vector<int> G(size_t(bw) * bh * C * 2), E(size_t(bw) * bh * 2);
    const auto g = [&](int x, int y, int c, int axis) -> int& { return G[((size_t(y) * bw + x) * C + c) * 2 + axis]; };
    std::vector<uint8_t> known(size_t(bw) * bh);
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) known[size_t(y) * bw + x] = !M(x, y);
    const auto K = [&](int x, int y) { return inBox(x, y) && known[size_t(y) * bw + x]; };
    // Gradients are kept as 16-bit values, so large ones wrap rather than saturate: 32768 becomes
    // -32768.
    const auto wrap16 = [](int v) { return int(int16_t(v)); };
    // One axis at a pixel c from its neighbours before and after: 'B'oth, before only, after only.
    const auto axisValue = [&](char sides, int before, int self, int after) {
      // For 10, 20, 30 along the axis, flags 0 gives 2 * (30 - 10) = 40 with both sides and 10
      // with one. Flags 1 adds absolute steps and doubles a single one, so it gives 20 either way,
      // without a sign.
      if (flags == 0) return sides == 'B' ? 2 * (after - before) : sides == 'b' ? self - before : after - self;
      return sides == 'B'   ? std::abs(self - before) + std::abs(after - self)
             : sides == 'b' ? 2 * std::abs(self - before)
                            : 2 * std::abs(after - self);
    };
    const auto set = [&](int x, int y, int axis, char sides) {
      // With no usable side the stored gradient stays as it was; it is not reset to 0.
      if (sides == 0) return;
      const int dx = axis == 0, dy = axis == 1;
      for (int c = 0; c < C; ++c) {
        const int self = I(x, y, c);
        // A missing side is replaced by the pixel itself, so nothing beyond the box is read.
        const int before = sides == 'a' ? self : I(x - dx, y - dy, c),
                  after = sides == 'b' ? self : I(x + dx, y + dy, c);
        g(x, y, c, axis) = wrap16(axisValue(sides, before, self, after));
      }
    };
    const auto sides = [](bool before, bool after) -> char { return before ? (after ? 'B' : 'b') : (after ? 'a' : 0); };
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        // A known pixel gets a gradient if a marked one lies in the square of side 2R + 1 around
        // it. Those are all the known pixels a window can reach. Marked neighbours are still read
        // as if known here; the next loop corrects that.
        bool ring = false;
        for (int j = -R; j <= R; ++j)
          for (int i = -R; i <= R; ++i) ring |= M(x + i, y + j);
        if (M(x, y) || !ring) continue;
        set(x, y, 0, sides(x > 0, x + 1 < bw));
        set(x, y, 1, sides(y > 0, y + 1 < bh));
      }
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x) {
        // Only pixels directly beside a marked one can have used its value. Each axis that did is
        // rewritten from the other side, or set to 0 if that side is marked or beyond the box, so
        // no gradient here rests on what a marked pixel held.
        if (M(x, y) || !(M(x - 1, y) || M(x + 1, y) || M(x, y - 1) || M(x, y + 1))) continue;
        for (int axis = 0; axis < 2; ++axis) {
          const int dx = axis == 0, dy = axis == 1;
          const bool mb = M(x - dx, y - dy), ma = M(x + dx, y + dy);
          if (mb && ma) {
            for (int c = 0; c < C; ++c) g(x, y, c, axis) = 0;
          } else if (ma) {
            if (inBox(x - dx, y - dy))
              set(x, y, axis, 'b');
            else
              for (int c = 0; c < C; ++c) g(x, y, c, axis) = 0;
          } else if (mb) {
            if (inBox(x + dx, y + dy))
              set(x, y, axis, 'a');
            else
              for (int c = 0; c < C; ++c) g(x, y, c, axis) = 0;
          }
        }
      }
    // Casting a double outside the int32_t range is undefined, so such values, and NaN, become
    // INT32_MIN. Its low 16 bits are zero, so wrap16 then gives 0.
    const auto truncated = [](double v) { return v > -2147483649.0 && v < 2147483648.0 ? int32_t(v) : INT32_MIN; };
    for (int y = 0; y < bh && flags == 0; ++y)
      for (int x = 0; x < bw; ++x) {
        if (!M(x, y)) continue;
        // The slope of the map in units of 1/4096, halved where both neighbours exist. A
        // difference of 1 across two pixels gives 2048; one of 16 gives 32768 and wraps to -32768.
        const auto comp = [&](int at, int extent, double before, double self, double after) {
          if (extent == 1) return 0.0;
          if (at == 0) return (after - self) * 4096;
          if (at == extent - 1) return (self - before) * 4096;
          return (after - before) * 0.5 * 4096;
        };
        const double self = D(x, y);
        E[(size_t(y) * bw + x) * 2] =
            wrap16(truncated(comp(x, bw, x > 0 ? D(x - 1, y) : self, self, x + 1 < bw ? D(x + 1, y) : self)));
        E[(size_t(y) * bw + x) * 2 + 1] =
            wrap16(truncated(comp(y, bh, y > 0 ? D(x, y - 1) : self, self, y + 1 < bh ? D(x, y + 1) : self)));
      }
    // Ties in distance are broken by row and then column, through the index in the pair. The order
    // matters, since each filled pixel becomes a source for those after it.
    std::vector<std::pair<double, int>> order;
    for (int y = 0; y < bh; ++y)
      for (int x = 0; x < bw; ++x)
        if (D(x, y) > 0) order.push_back({D(x, y), y * bw + x});
    std::sort(order.begin(), order.end());
    // The square is taken in float, so its rounding decides whether offsets right on the circle
    // belong to the disk.
    const float rr = radius * radius;
    for (const auto& entry : order) {
      const int x = entry.second % bw, y = entry.second / bw;
      // True if the whole window fits in the box. The two cases differ in the disk they take, in
      // how weights are rounded and in the fallback, so they can't be merged without changing
      // results.
      const bool inside = x - R >= 0 && x + R < bw && y - R >= 0 && y + R < bh;
      // Sy is a float sum for one channel and a double one for three, like Sx.
      using GradientSum = std::conditional_t<C == 3, double, float>;
      float W[C], sumI[C];
      GradientSum Sy[C];
      double Sx[C];
      // The tiny start keeps the later division defined when nothing adds to the weight, and is
      // far too small to alter a real sum.
      for (int c = 0; c < C; ++c) W[c] = 1e-30f, sumI[c] = 0, Sy[c] = 0, Sx[c] = 0;
      const auto take = [&](int qx, int qy) {
        const int64_t d2 = int64_t(qx - x) * (qx - x) + int64_t(qy - y) * (qy - y);
        const double root = std::sqrt(double(d2));
        // The weight falls with the cube of the distance for flags 0, and as 1 / (r * (r^4 + 1))
        // for flags 1. It is rounded to float, but only the inside case uses it; the other works
        // the same factor out in double.
        const float weight = float(flags == 0 ? 1.0 / (double(d2) * root) : 1.0 / (root * (double(d2) * d2 + 1)));
        if (flags == 0) {
          const int32_t dot = E[(size_t(y) * bw + x) * 2] * (x - qx) + E[(size_t(y) * bw + x) * 2 + 1] * (y - qy);
          // A neighbour at right angles to the map's slope would weigh nothing; this leaves it a
          // trace, so a pixel with only such neighbours drops to the fallback below.
          const double v = dot != 0 ? double(dot) : double(2.5e-25f);
          // Undoes the 4096 scale, then favours neighbours whose distance is close to this
          // pixel's: a gap of 1 halves the weight and a gap of 2 leaves a third.
          const double base = v * double(1.0f / 4096) / (1 + std::fabs(double(D(qx, qy)) - double(D(x, y))));
          const double wt = std::fabs(inside ? base * weight : base / (double(d2) * root));
          // Each partial sum is rounded back to float on its own. Gathering them in double would
          // change last bits, and with them some output bytes.
          W[0] = float(double(W[0]) + wt);
          for (int c = 0; c < C; ++c) {
            sumI[c] = float(double(sumI[c]) + double(I(qx, qy, c)) * wt);
            Sx[c] += double(qx - x) * g(qx, qy, c, 0) * wt;
            Sy[c] = GradientSum(double(Sy[c]) + double(qy - y) * g(qx, qy, c, 1) * wt);
          }
        } else {
          for (int c = 0; c < C; ++c) {
            const int gx = g(qx, qy, c, 0), gy = g(qx, qy, c, 1);
            // Projects the offset on the gradient turned by a right angle, so neighbours along a
            // line of equal brightness count most. If a is not 0 the gradient is not 0 either, so
            // the division by its length is defined.
            const int a = std::abs((x - qx) * -gy + (y - qy) * gx);
            const double mag = double(gx) * gx + double(gy) * gy;
            double u;
            if (inside)
              u = a != 0 ? (a / std::sqrt(mag)) * double(weight) : double(1e-6f) * double(weight);
            else
              u = a != 0 ? a / std::sqrt(mag * double(d2)) / (1 + double(d2) * d2)
                         : double(1e-6f) / (1 + double(d2) * d2);
            W[c] = float(double(W[c]) + u);
            sumI[c] = float(double(sumI[c]) + double(I(qx, qy, c)) * u);
          }
        }
      };
      for (int dy = -R; dy <= R; ++dy)
        for (int dx = -R; dx <= R; ++dx) {
          const int qx = x + dx, qy = y + dy, d2 = dx * dx + dy * dy;
          if (d2 == 0 || !K(qx, qy)) continue;
          // Inside, the real radius decides; near the box's edge only its whole part does. With
          // radius 1.5 the limits are 2.25 and 1, so diagonal neighbours, with d2 = 2, count only
          // inside.
          if (inside ? double(d2) <= double(rr) : d2 <= R * R) take(qx, qy);
        }
      // Sum and number of the known direct neighbours, for use when the weighted sum is too weak.
      int S[C] = {}, m = 0;
      const int around[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
      for (const auto& o : around)
        if (K(x + o[0], y + o[1])) {
          ++m;
          for (int c = 0; c < C; ++c) S[c] += I(x + o[0], y + o[1], c);
        }
      // Flags 0 has one weight for all channels, so W[0] decides for all of them; flags 1 decides
      // channel by channel.
      const int weights = flags == 0 ? 1 : C;
      for (int k = 0; k < weights; ++k) {
        if (!(W[k] < 0.0001f)) continue;
        for (int c = flags == 0 ? 0 : k; c < (flags == 0 ? C : k + 1); ++c) {
          // Falls back to a plain mean of the direct neighbours. Known values 40 and 60 give S =
          // 100 and m = 2, so the inside case yields 25500 / 510 = 50. There the weak sum is
          // replaced, whereas near the box's edge S and m are added to it. The gradient term is
          // dropped in any case.
          if (inside && m > 0)
            sumI[c] = float(255 * S[c]);
          else if (!inside)
            sumI[c] = float(double(sumI[c]) + S[c]);
          Sx[c] = 0, Sy[c] = 0;
        }
        if (inside && m > 0)
          W[k] = float(double(W[k]) + 255.0 * m);
        else if (!inside)
          W[k] = float(double(W[k]) + m);
      }
      for (int c = 0; c < C; ++c) {
        if (flags == 0) {
          // The weighted mean is moved along the gradient sums by a term between about -1.41 and
          // 1.41, which can leave 0 to 255, hence the clamp. The 0.5 turns truncation into
          // rounding, and 1e-20 avoids 0 / 0 on flat ground.
          const double value = double(sumI[c]) / double(W[0]) +
                               (Sx[c] + Sy[c]) / (std::sqrt(Sx[c] * Sx[c] + double(Sy[c]) * Sy[c]) + 1e-20) + 0.5;
          const int v = int(value);
          I(x, y, c) = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        } else {
          I(x, y, c) = uint8_t(int(double(sumI[c]) / double(W[c]) + 0.5));
        }
      }
      // From here the pixel is a source for later ones. This must come before the gradient
      // updates, which ask K about this pixel and its neighbours.
      known[size_t(y) * bw + x] = 1;
      for (int axis = 0; axis < 2; ++axis) {
        const int dx = axis == 0, dy = axis == 1;
        set(x, y, axis, sides(K(x - dx, y - dy), K(x + dx, y + dy)));
        // The neighbour has just gained a known side, so its gradient changes too. 'B' does not
        // ask whether the neighbour itself is known; if it is not, its gradient is computed again
        // when it is filled, and no window reads it before that.
        if (inBox(x - dx, y - dy))
          set(x - dx, y - dy, axis, K(x - 2 * dx, y - 2 * dy) ? 'B' : K(x - dx, y - dy) ? 'a' : 0);
        if (inBox(x + dx, y + dy))
          set(x + dx, y + dy, axis, K(x + 2 * dx, y + 2 * dy) ? 'B' : K(x + dx, y + dy) ? 'b' : 0);
      }
    }
  }
};

// Fast marching's map of the mask, positive exactly at the marked pixels.
Image<float> MarchedDistance(const Image<uint8_t>& mask) {
  // The mask goes in unchanged because its marked pixels are nonzero, which the march treats as
  // outside and so gives positive distances. The others get 0 or a small negative depth, which
  // also enters the level factor of the weights.
  Image<float> dist(mask.width(), mask.height());
  int size = 0;
  EXPECT_EQ(rukiFastMarchingGetBufferSize_8u32f_C1R(mask.size(), &size), StatusOk);
  std::vector<uint8_t> buffer(size_t(size), 0);
  EXPECT_EQ(
      rukiFastMarching_8u32f_C1R(mask.data(), mask.step(), dist.data(), dist.step(), mask.size(), 2.0f, buffer.data()),
      StatusOk);
  return dist;
}

// Runs the whole sequence of size query, Init and fill, with state and buffer of exactly the
// reported sizes. A failing Init or fill ends it early with that status, so dst is meaningful only
// on StatusOk.
template <int C>
Status InpaintWith(const Image<uint8_t>& mask, const Image<float>& dist, float radius, int flags,
                   const Image<uint8_t>& src, Image<uint8_t>& dst, size_t misalign = 9) {
  int stateSize = -1, bufferSize = -1;
  EXPECT_EQ(rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), radius, flags, C, &stateSize, &bufferSize),
            StatusOk);
  Block state{size_t(stateSize), misalign}, buffer{size_t(bufferSize), misalign + 1};
  InpaintState* handle = nullptr;
  const auto init = C == 1 ? rukiInpaintInit_8u_C1R : rukiInpaintInit_8u_C3R;
  Status status = init(&handle, dist.data(), dist.step(), mask.data(), mask.step(), mask.size(), radius, flags,
                       state.bytes(), buffer.bytes());
  if (status != StatusOk) return status;
  // The handle is expected to point at the start of the caller's block, so that memory must
  // outlive every use of the handle.
  EXPECT_EQ(static_cast<void*>(handle), state.data());
  const auto fill = C == 1 ? rukiInpaint_8u_C1R : rukiInpaint_8u_C3R;
  status = fill(src.data(), src.step(), dst.data(), dst.step(), src.size(), handle, buffer.bytes());
  if (status != StatusOk) return status;
  // A second image through the same state gives the same result.
  Image<uint8_t> again(src.width(), src.height(), C);
  EXPECT_EQ(fill(src.data(), src.step(), again.data(), again.step(), src.size(), handle, buffer.bytes()), StatusOk);
  EXPECT_TRUE(rukt::SameImage(again, dst));
  return status;
}

// Random strokes, speckle and images for one channel count. The seed fixes the whole run, so a
// reported trial can be repeated.
template <int C>
void CompareWithReference(uint32_t seed) {
  Rng rng(seed);
  // 3.6055512f is close to sqrt(13), which puts the offset (2, 3) right on the circle and tests
  // the float square of the radius.
  const float radii[] = {1.0f, 1.5f, 2.0f, 2.7f, 3.0f, 3.6055512f, 5.0f};
  for (int trial = 0; trial < 40; ++trial) {
    const int w = rng.Int(1, 40), h = rng.Int(1, 30);
    Image<uint8_t> mask(w, h, 1, rng.Int(0, 3)), src(w, h, C, rng.Int(0, 5));
    mask.Fill([](int, int, int) { return 0; });
    const int strokes = rng.Int(0, 4);
    for (int s = 0; s < strokes; ++s) {
      const int x0 = rng.Int(0, w - 1), y0 = rng.Int(0, h - 1), x1 = std::min(w, x0 + rng.Int(1, 9)),
                y1 = std::min(h, y0 + rng.Int(1, 7));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) mask.at(x, y) = uint8_t(rng.Int(1, 255));
    }
    if (trial % 3 == 0) {  // speckle, with known pixels between masked ones
      const double p = rng.Real(0.1, 0.6);
      // The speckle keeps to the middle half of each side, so its box often stays clear of the
      // image's border.
      for (int y = h / 4; y < h - h / 4; ++y)
        for (int x = w / 4; x < w - w / 4; ++x)
          if (rng.Chance(p)) mask.at(x, y) = 1;
    }
    const double phase = rng.Real(0, 6);
    src.Fill([&](int x, int y, int c) {
      return rng.Chance(0.1) ? rng.Byte() : int(127 + 120 * std::sin(phase + 0.3 * x + 0.2 * y + c));
    });
    const Image<float> dist = MarchedDistance(mask);
    const float radius = radii[rng.Int(0, 6)];
    const int flags = rng.Int(0, 1);
    Image<uint8_t> dst(w, h, C, rng.Int(0, 3));
    ASSERT_EQ(InpaintWith<C>(mask, dist, radius, flags, src, dst, size_t(rng.Int(0, 63))), StatusOk)
        << "trial " << trial;
    Image<uint8_t> expected(w, h, C);
    // The model fills in place, so it starts from a copy of the source.
    expected.Fill([&](int x, int y, int c) { return src.at(x, y, c); });
    ReferenceInpaint{mask, dist, radius, flags}.Run<C>(expected);
    ASSERT_TRUE(rukt::SameImage(dst, expected))
        << "trial " << trial << ", " << w << "x" << h << ", radius " << radius << ", flags " << flags;
  }
}

TEST(Inpaint, MatchesTheFillOneChannel) { CompareWithReference<1>(41); }
TEST(Inpaint, MatchesTheFillThreeChannels) { CompareWithReference<3>(43); }

// A pixel within the radius of the box's edge takes the scanning path, any other the disk records: every
// region size to the radius's reach past both edges, so that each pixel meets the cut on each side, whole frames
// of a thresholded picture in the long sweep, and the state and the buffer full of two kinds of garbage.
template <int C>
void SweepTheWindowCuts() {
  struct Case {
    int w, h;
    float radius;
  };
  std::vector<Case> cases;
  for (float radius : {1.0f, 1.5f, 2.5f, 3.6055512f}) {
    // A window is 2R + 1 wide, so with radius 1 sizes run up to 6 around the cut at 3. Heights go
    // in steps of 2 to keep the number of cases down while widths take every value.
    const int reach = 2 * int(radius) + 4;
    for (int h = 1; h <= reach; h += 2)
      for (int w = 1; w <= reach; ++w) cases.push_back({w, h, radius});
  }
  if (rukt::FullSweep())
    for (const RoiSize& frame : rukt::kWholeFrames) cases.push_back({frame.width, frame.height, 3.0f});
  Rng rng(67 + C);
  for (const Case& c : cases) {
    const bool frame = c.w > 100;
    Image<uint8_t> mask(c.w, c.h, 1, rng.Int(0, 3)), src(c.w, c.h, C, rng.Int(0, 5));
    src.PhotoLike(rng);
    if (frame) {  // the darkest strokes of a picture
      Image<uint8_t> picture(c.w, c.h);
      picture.PhotoLike(rng);
      // The second condition cuts the dark areas into 7 by 5 tiles and keeps one in three, so
      // known pixels remain between the marked ones.
      mask.Fill([&](int x, int y, int) { return picture.at(x, y) < 50 && (x / 7 + y / 5) % 3 == 0 ? 255 : 0; });
    } else {
      mask.Fill([&](int, int, int) { return rng.Chance(0.35) ? rng.Int(1, 255) : 0; });
    }
    const Image<float> dist = MarchedDistance(mask);
    for (int flags = 0; flags < 2; ++flags) {
      Image<uint8_t> expected(c.w, c.h, C);
      expected.Fill([&](int x, int y, int ch) { return src.at(x, y, ch); });
      ReferenceInpaint{mask, dist, c.radius, flags}.Run<C>(expected);
      int stateSize = -1, bufferSize = -1;
      ASSERT_EQ(rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), c.radius, flags, C, &stateSize, &bufferSize),
                StatusOk);
      // Both rounds compare with the same expected image, so a result that depended on what the
      // memory held before would show.
      for (int pattern = 1; pattern <= 2; ++pattern) {
        Block state{size_t(stateSize), size_t(pattern * 11)}, buffer{size_t(bufferSize), size_t(pattern * 5)};
        rukt::FillGarbage(state.bytes(), state.size(), pattern);
        rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern + 1);
        InpaintState* handle = nullptr;
        const auto init = C == 1 ? rukiInpaintInit_8u_C1R : rukiInpaintInit_8u_C3R;
        ASSERT_EQ(init(&handle, dist.data(), dist.step(), mask.data(), mask.step(), mask.size(), c.radius, flags,
                       state.bytes(), bufferSize > 0 ? buffer.bytes() : nullptr),
                  StatusOk);
        Image<uint8_t> dst(c.w, c.h, C, 2 * pattern - 1);
        for (int y = 0; y < c.h; ++y) rukt::FillGarbage(dst.row(y), size_t(c.w) * C, pattern);
        const auto fill = C == 1 ? rukiInpaint_8u_C1R : rukiInpaint_8u_C3R;
        ASSERT_EQ(fill(src.data(), src.step(), dst.data(), dst.step(), src.size(), handle, buffer.bytes()), StatusOk);
        ASSERT_TRUE(rukt::SameImage(dst, expected))
            << c.w << "x" << c.h << ", radius " << c.radius << ", flags " << flags << ", garbage " << pattern;
      }
    }
  }
}

TEST(Inpaint, SweepsTheWindowCutsOneChannel) { SweepTheWindowCuts<1>(); }
TEST(Inpaint, SweepsTheWindowCutsThreeChannels) { SweepTheWindowCuts<3>(); }

TEST(Inpaint, ThreeChannelsSumTheGradientTermsInDouble) {
  // One masked pixel in rows that rise by 10, its distance map tilted only across the row: the four diagonal
  // neighbours weigh alike, and their vertical gradient terms cancel exactly in double. A float Sy keeps the
  // rounding of the first term, the gradient term becomes its sign, and the estimate moves by one.
  Image<uint8_t> mask(7, 7), grey(7, 7), colour(7, 7, 3), one(7, 7), three(7, 7, 3);
  // The marked pixel's row holds 70 + 30 = 100. With radius 1.5 its window is inside the box, so
  // the diagonals, at 90 and 110, take part and balance out to a mean of 100.
  mask.Fill([](int x, int y, int) { return x == 3 && y == 3 ? 1 : 0; });
  grey.Fill([](int, int y, int) { return 70 + 10 * y; });
  colour.Fill([](int, int y, int) { return 70 + 10 * y; });
  Image<float> dist(7, 7);
  // The map falls from 0 on the left to -1 on the right, so E is -2048 across and 0 down. The
  // neighbours above and below then get only the trace weight, and the diagonals alone feed Sy.
  dist.Fill([](int x, int y, int) { return y != 3 ? 0.0f : x == 3 ? 1.0f : x == 4 ? -1.0f : 0.0f; });
  ASSERT_EQ(InpaintWith<3>(mask, dist, 1.5f, 0, colour, three), StatusOk);
  ASSERT_EQ(InpaintWith<1>(mask, dist, 1.5f, 0, grey, one), StatusOk);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(three.at(3, 3, c), 100) << "channel " << c;
  EXPECT_NE(one.at(3, 3), 100);  // one channel keeps Sy in float
  Image<uint8_t> expected(7, 7);
  expected.Fill([&](int x, int y, int) { return grey.at(x, y); });
  ReferenceInpaint{mask, dist, 1.5f, 0}.Run<1>(expected);
  EXPECT_TRUE(rukt::SameImage(one, expected));
}

TEST(Inpaint, InPlaceAndEmptyMask) {
  Image<uint8_t> mask(12, 9), image(12, 9), separate(12, 9);
  mask.Fill([](int x, int y, int) { return x >= 4 && x < 7 && y == 4 ? 1 : 0; });
  image.Fill([](int x, int y, int) { return 10 * x + y; });
  const Image<float> dist = MarchedDistance(mask);
  ASSERT_EQ(InpaintWith<1>(mask, dist, 2.0f, 0, image, separate), StatusOk);
  // The image is overwritten here, so the separate result has to be made first.
  ASSERT_EQ(InpaintWith<1>(mask, dist, 2.0f, 0, image, image), StatusOk);
  EXPECT_TRUE(rukt::SameImage(image, separate));

  Image<uint8_t> none(5, 4), src(5, 4), dst(5, 4);
  none.Fill([](int, int, int) { return 0; });
  src.Fill([](int x, int y, int) { return x * y; });
  int stateSize = -1, bufferSize = -1;
  ASSERT_EQ(rukiInpaintGetSize(none.data(), none.step(), none.size(), 3.0f, 1, 1, &stateSize, &bufferSize), StatusOk);
  EXPECT_EQ(stateSize, 128);
  EXPECT_EQ(bufferSize, 0);
  Block state(128);
  InpaintState* handle = nullptr;
  Image<float> zero(5, 4);
  zero.Fill([](int, int, int) { return 0.0f; });
  // With nothing marked, both calls must succeed with a null buffer, and the fill is a plain copy.
  ASSERT_EQ(rukiInpaintInit_8u_C1R(&handle, zero.data(), zero.step(), none.data(), none.step(), none.size(), 3.0f, 1,
                                   state.bytes(), nullptr),
            StatusOk);
  ASSERT_EQ(rukiInpaint_8u_C1R(src.data(), src.step(), dst.data(), dst.step(), src.size(), handle, nullptr), StatusOk);
  EXPECT_TRUE(rukt::SameImage(dst, src));
}

TEST(Inpaint, FlatImagesStayFlat) {
  // An L of masked pixels in a flat image: every estimate is the flat value, with either estimate.
  Image<uint8_t> mask(16, 16), src(16, 16), dst(16, 16);
  mask.Fill([](int x, int y, int) { return (x == 5 && y >= 4 && y < 11) || (y == 10 && x >= 5 && x < 11) ? 1 : 0; });
  src.Fill([](int, int, int) { return 77; });
  // A map that does not come from marching: the distance to the nearest unmarked pixel, counting a
  // diagonal step as 1. The strokes are one pixel thick, so every marked pixel holds 1 and the
  // fill order rests on the tie rule alone.
  Image<float> chessboard(16, 16);
  chessboard.Fill([&](int x, int y, int) {
    float best = 0;
    if (mask.at(x, y) == 0) return best;
    best = 1e9f;
    for (int v = 0; v < 16; ++v)
      for (int u = 0; u < 16; ++u)
        if (mask.at(u, v) == 0) best = std::min(best, float(std::max(std::abs(u - x), std::abs(v - y))));
    return best;
  });
  for (int flags = 0; flags < 2; ++flags) {
    ASSERT_EQ(InpaintWith<1>(mask, chessboard, 1.0f, flags, src, dst), StatusOk);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) EXPECT_EQ(dst.at(x, y), 77) << x << ", " << y << " flags " << flags;
  }
}

TEST(Inpaint, RefusesMapsThatContradictTheMaskAndStatesOfTheOtherChannelCount) {
  Image<uint8_t> mask(10, 8), src(10, 8), wide(10, 8, 3);
  mask.Fill([](int x, int y, int) { return x == 4 && y == 3 ? 1 : 0; });
  src.Fill([](int x, int, int) { return 20 * x; });
  wide.Fill([](int x, int, int c) { return 20 * x + c; });
  Image<float> dist = MarchedDistance(mask);
  int stateSize = 0, bufferSize = 0;
  ASSERT_EQ(rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), 2.0f, 0, 1, &stateSize, &bufferSize), StatusOk);
  Block state{size_t(stateSize)}, buffer{size_t(bufferSize)};
  InpaintState* handle = nullptr;
  const auto init = [&](const Image<float>& d) {
    return rukiInpaintInit_8u_C1R(&handle, d.data(), d.step(), mask.data(), mask.step(), mask.size(), 2.0f, 0,
                                  state.bytes(), buffer.bytes());
  };
  // The box for radius 2 covers columns 1 to 7 and rows 0 to 6. So (5, 5) lies in it and is an
  // unmarked pixel with a positive distance, while (9, 7) lies outside it.
  Image<float> extra = dist, missing = dist, outsideBox = dist, nan = dist;
  extra.at(5, 5) = 0.5f;
  missing.at(4, 3) = 0.0f;
  outsideBox.at(9, 7) = 3.0f;  // beyond the box: not looked at
  nan.at(3, 3) = NAN;
  EXPECT_EQ(init(extra), StatusBadArgument);
  EXPECT_EQ(init(missing), StatusBadArgument);
  EXPECT_EQ(init(outsideBox), StatusOk);
  ASSERT_EQ(init(nan), StatusOk);
  Image<uint8_t> fromNan(10, 8), fromMarch(10, 8);
  ASSERT_EQ(
      rukiInpaint_8u_C1R(src.data(), src.step(), fromNan.data(), fromNan.step(), src.size(), handle, buffer.bytes()),
      StatusOk);
  // A NaN has to act exactly like a 0 at the same place. The marched value there is the small
  // negative edge value, so it is replaced for the comparison.
  Image<float> zeroed = dist;
  zeroed.at(3, 3) = 0.0f;
  // Init builds the new state in the same memory, so the fill from the NaN map must already be
  // done.
  ASSERT_EQ(init(zeroed), StatusOk);
  ASSERT_EQ(rukiInpaint_8u_C1R(src.data(), src.step(), fromMarch.data(), fromMarch.step(), src.size(), handle,
                               buffer.bytes()),
            StatusOk);
  EXPECT_TRUE(rukt::SameImage(fromNan, fromMarch));
  EXPECT_GT(fromNan.at(4, 3), 0);
  Image<uint8_t> wideDst(10, 8, 3);
  // The handle was made for one channel, and the three-channel call has to notice that from the
  // state itself.
  EXPECT_EQ(
      rukiInpaint_8u_C3R(wide.data(), wide.step(), wideDst.data(), wideDst.step(), wide.size(), handle, buffer.bytes()),
      StatusBadChannelCount);
  EXPECT_EQ(rukiInpaint_8u_C1R(src.data(), src.step(), fromNan.data(), fromNan.step(), {10, 7}, handle, buffer.bytes()),
            StatusBadSize);
  EXPECT_EQ(rukiInpaint_8u_C1R(src.data(), 9, fromNan.data(), fromNan.step(), src.size(), handle, buffer.bytes()),
            StatusBadStep);
  EXPECT_EQ(rukiInpaint_8u_C1R(src.data(), src.step(), fromNan.data(), fromNan.step(), src.size(), handle, nullptr),
            StatusNullPointer);
}

TEST(Inpaint, SizesAndTheOrderOfChecks) {
  Image<uint8_t> mask(5, 4);
  mask.Fill([](int x, int y, int) { return x == 2 && y == 1 ? 1 : 0; });
  int s = -1, b = -1;
  const uint8_t* m = mask.data();
  // Most calls here break two rules at once, and the status shows which is checked first: size
  // before step, size before output pointers, pointers before radius, radius and flags before the
  // channel count.
  EXPECT_EQ(rukiInpaintGetSize(nullptr, 5, {5, 4}, 1, 0, 1, &s, &b), StatusNullPointer);
  EXPECT_EQ(rukiInpaintGetSize(m, 3, {5, 4}, 1, 0, 1, &s, &b), StatusBadStep);
  EXPECT_EQ(rukiInpaintGetSize(m, 0, {0, 4}, 1, 0, 1, &s, &b), StatusBadSize);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, 1, 0, 1, nullptr, &b), StatusNullPointer);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 0}, 1, 0, 1, nullptr, &b), StatusBadSize);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, 0.5f, 0, 1, &s, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, 0.99f, 5, 2, &s, &b), StatusBadArgument);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, NAN, 0, 1, &s, &b), StatusBadArgument);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, 1, 2, 2, &s, &b), StatusBadArgument);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, 1, 1, 2, &s, &b), StatusChannelsNotSupported);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, 1, 1, 4, &s, &b), StatusChannelsNotSupported);
  // No refused call may have written to the outputs.
  EXPECT_EQ(s, -1);
  // An infinite radius is at least 1, so it is no bad argument; it fails because no size can hold
  // its window.
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, INFINITY, 0, 1, &s, &b), StatusSizeOverflow);
  EXPECT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, 3e9f, 0, 1, &s, &b), StatusSizeOverflow);
  EXPECT_EQ(s, -1);
  // Without a marked pixel no radius overflows, and no work buffer is needed.
  Image<uint8_t> none(5, 4);
  none.Fill([](int, int, int) { return 0; });
  ASSERT_EQ(rukiInpaintGetSize(none.data(), 5, {5, 4}, INFINITY, 0, 3, &s, &b), StatusOk);
  EXPECT_EQ(s, 128);
  EXPECT_EQ(b, 0);
  s = b = -1;

  // The sizes follow the box (the mask's bounding box grown by R + 1 and clipped) and the two spec sizes.
  const struct {
    float radius;
    int flags, channels;
  } cases[] = {{1.0f, 0, 1}, {1.5f, 1, 1}, {2.0f, 0, 3}, {4.9f, 1, 3}};
  for (const auto& c : cases) {
    ASSERT_EQ(rukiInpaintGetSize(m, 5, {5, 4}, c.radius, c.flags, c.channels, &s, &b), StatusOk);
    // Marked is the single pixel (2, 1). Already R = 1 grows its box to the whole 5 by 4 image, so
    // between the cases only the window side S, the flags and the channel count change the sizes.
    const int R = int(c.radius), S = 2 * R + 1;
    const int bx = std::max(0, 2 - R - 1), by = std::max(0, 1 - R - 1);
    const int bw = std::min(5, 2 + R + 2) - bx, bh = std::min(4, 1 + R + 2) - by;
    int s1, b1, s2, b2;
    ASSERT_EQ(rukiMorphologyBorderGetSize_8u_C1R({bw, bh}, {S, S}, &s1, &b1), StatusOk);
    ASSERT_EQ(rukiMorphologyBorderGetSize_8u_C1R({bw, bh}, {3, 3}, &s2, &b2), StatusOk);
    // Rounds v up to a multiple of n: for S = 9, 28 * 81 = 2268 becomes 2304.
    const auto a = [](int v, int n) { return (v + n - 1) / n * n; };
    // The last term is there for flags 0 only, the one mode for which the model above computes
    // gradients of the distance map.
    const int expected = 64 + a(104 + a(s1, 16) + a(s2, 16), 64) + a(28 * S * S, 64) + a(8, 64) + 2 * a(bw, 64) * bh +
                         a(4 * bw, 64) * bh + a(4 * c.channels * bw, 64) * bh + (c.flags == 0 ? a(4 * bw, 64) * bh : 0);
    EXPECT_EQ(s, expected) << c.radius;
    EXPECT_EQ(b, S * S + b1 + b2) << c.radius;
  }

  Image<float> dist(5, 4);
  dist.Fill([&](int x, int y, int) { return mask.at(x, y) != 0 ? 1.0f : 0.0f; });
  uint8_t state[4096], buffer[4096];
  InpaintState* handle = nullptr;
  const float* d = dist.data();
  const int ds = dist.step();
  // The same pairing of faults for Init: size, mask step, handle and map pointers, map step, state
  // and buffer, and after those the radius and flags.
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, nullptr, 5, {5, 4}, 1, 0, state, buffer), StatusNullPointer);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 3, {0, 4}, 1, 0, state, buffer), StatusBadSize);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 3, {5, 4}, 1, 0, state, buffer), StatusBadStep);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(nullptr, d, ds, m, 3, {5, 4}, 1, 0, state, buffer), StatusBadStep);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(nullptr, d, ds, m, 5, {5, 4}, 1, 0, state, buffer), StatusNullPointer);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, nullptr, ds, m, 5, {5, 4}, 1, 0, state, buffer), StatusNullPointer);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, 19, m, 5, {5, 4}, 1, 0, state, buffer), StatusBadStep);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, 22, m, 5, {5, 4}, 1, 0, state, buffer), StatusStepNotMultiple);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, 22, m, 5, {5, 4}, 1, 0, nullptr, nullptr), StatusStepNotMultiple);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 5, {5, 4}, 1, 0, nullptr, buffer), StatusNullPointer);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 5, {5, 4}, 1, 0, state, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 5, {5, 4}, NAN, 7, state, nullptr), StatusNullPointer);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 5, {5, 4}, 0.5f, 0, state, buffer), StatusBadArgument);
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 5, {5, 4}, 1, -1, state, buffer), StatusBadArgument);
  EXPECT_EQ(rukiInpaintInit_8u_C3R(&handle, d, ds, m, 5, {5, 4}, INFINITY, 0, state, buffer), StatusSizeOverflow);
  Image<float> contradicting = dist;
  contradicting.at(0, 0) = 1.0f;
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, contradicting.data(), ds, m, 5, {5, 4}, 1, 0, state, buffer),
            StatusBadArgument);
  // The radius also makes the sizes overflow, and that has to be reported before the map is
  // compared with the mask.
  EXPECT_EQ(rukiInpaintInit_8u_C1R(&handle, contradicting.data(), ds, m, 5, {5, 4}, 16777216.0f, 0, state, buffer),
            StatusSizeOverflow);
  // None of the refused calls may have set the handle.
  EXPECT_EQ(handle, nullptr);

  // Without a marked pixel Init takes any radius of 1 or more and no buffer; the call needs none either.
  InpaintState* empty = nullptr;
  // The map still holds a 1 at (2, 1), where this mask has no mark. That is accepted, since
  // without a marked pixel there is no box in which to compare them.
  ASSERT_EQ(rukiInpaintInit_8u_C3R(&empty, d, ds, none.data(), 5, {5, 4}, INFINITY, 1, state, nullptr), StatusOk);
  Image<uint8_t> wide(5, 4, 3), wideDst(5, 4, 3);
  wide.Fill([](int x, int y, int c) { return 30 * c + 5 * y + x; });
  ASSERT_EQ(rukiInpaint_8u_C3R(wide.data(), wide.step(), wideDst.data(), wideDst.step(), {5, 4}, empty, nullptr),
            StatusOk);
  EXPECT_TRUE(rukt::SameImage(wideDst, wide));

  // The call: the buffer is looked at after the steps, the channel count after the buffer.
  ASSERT_EQ(rukiInpaintInit_8u_C1R(&handle, d, ds, m, 5, {5, 4}, 1, 0, state, buffer), StatusOk);
  Image<uint8_t> src(5, 4), dst(5, 4);
  src.Fill([](int x, int y, int) { return 9 * x + y; });
  dst.Fill([](int, int, int) { return 200; });
  wideDst.Fill([](int, int, int) { return 200; });
  // Taken before the refused calls, to show that they leave both destinations alone.
  const Image<uint8_t> untouched = dst, wideUntouched = wideDst;
  EXPECT_EQ(rukiInpaint_8u_C1R(src.data(), 4, dst.data(), dst.step(), {5, 4}, handle, nullptr), StatusBadStep);
  EXPECT_EQ(rukiInpaint_8u_C3R(wide.data(), wide.step(), wideDst.data(), wideDst.step(), {5, 4}, handle, nullptr),
            StatusNullPointer);
  EXPECT_EQ(rukiInpaint_8u_C3R(wide.data(), wide.step(), wideDst.data(), wideDst.step(), {5, 4}, handle, buffer),
            StatusBadChannelCount);
  EXPECT_TRUE(rukt::SameImage(dst, untouched));
  EXPECT_TRUE(rukt::SameImage(wideDst, wideUntouched));
}

}  // namespace
