// Pyramidal Lucas-Kanade tracking: each point follows the levels from the coarsest down, moving its estimate by the
// solution of the 2x2 gradient system of the window until the step is small, reverses, or runs out of iterations.
//
// Levels smaller than the state's region in both directions are differentiated whole, once, and every point samples
// the derivative planes (phase A); larger levels are differentiated point by point from the window itself (phase B).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/workspace.h"
#include "feature/derivative.h"
#include "pyramid/flow_sums.h"
#include "pyramid/planes.h"
#include "pyramid/subpix.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

// ---- State --------------------------------------------------------------------------------------------------------

struct FlowHeader {
  // These are the region the state was sized for, not the size of any image. The derivative planes
  // are allocated from it, so it also decides which levels may be differentiated whole.
  int32_t width, height;
  int32_t bufferSets;
  int32_t elementType;
  int32_t hint;
  // The tracking call must pass this same value, because Tracker lays out its buffers from the
  // window size it is given.
  int32_t windowSize;
};

// Rounds up to a multiple of 32: 33 becomes 64, and 64 stays 64.
inline uint64_t A32(uint64_t x) { return (x + 31) & ~uint64_t(31); }

// The sides are below 2^31, so a plane and its double still fit 64 bits. The products with the
// window size have no such bound, so they are formed as ByteCount, whose FitsInt is asked in
// FlowInit. This sum must cover every buffer the Tracker constructor takes, so the two have to
// change together.
ByteCount FlowStateBytes(int win, RoiSize roi, int type) {
  const uint64_t w = uint64_t(roi.width), h = uint64_t(roi.height), W = uint64_t(win);
  const uint64_t M = std::max(w, h) + 5, plane = (w + 5) * (h + 5);
  if (type == ElementType8u) {
    const uint64_t b8 = A32(3 * (M + 2)) + 32;
    return ByteCount(40 * W + 120) * ByteCount(W + 3) + ByteCount(2) * ByteCount(b8 + 2 * plane) + ByteCount(90);
  }
  const uint64_t b32 = A32(12 * (M + 2)) + 2 * A32(4 * (w + 5)) + A32(8 * (w + h + 10)) + 32;
  // The third plane for 16u holds the image converted to float. For a 1x1 region a plane is 6 * 6
  // = 36 elements, so with a window of 1 the 32f state takes 2292 bytes and the 16u state 4 * 36 =
  // 144 more.
  const uint64_t planes = type == ElementType16u ? 3 : 2;
  return ByteCount(4) *
             (ByteCount(12 * W + 36) * ByteCount(W + 3) + ByteCount(b32) + ByteCount(planes) * ByteCount(plane)) +
         ByteCount(84);
}

// The header starts at the first 16-byte boundary in the caller's block. Initialisation and
// tracking both find it this way, so a state copied to an address with a different alignment would
// no longer be found.
FlowHeader* HeaderOf(void* state) { return AlignUp(static_cast<FlowHeader*>(state), 16); }

// ---- Members ------------------------------------------------------------------------------------------------------

template <class T>
struct FlowMember;
template <>
struct FlowMember<float> {
  using Window = float;  // I and J samples
  using Deriv = float;   // derivative samples and planes
  static constexpr int kType = ElementType32f;
  static Status CopyI(const float* s, int step, RoiSize size, Window* d, int dstep, RoiSize win, PointF p, Point* lo,
                      Point* hi) {
    return rukiCopySubpixIntersect_32f_C1R(s, step, size, d, dstep, win, p, lo, hi);
  }
  static Status CopyJ(const float* s, int step, RoiSize size, Window* d, int dstep, RoiSize win, PointF p, Point* lo,
                      Point* hi) {
    return ExtractTrackPatch_32f(s, step, size, d, dstep, win, p, lo, hi);
  }
};
// Samples are widened to float but keep their 16-bit scale. The factor 1/32 is applied to
// derivatives only, in Differentiate or WindowDerivatives.
template <>
struct FlowMember<uint16_t> {
  using Window = float;
  using Deriv = float;
  static constexpr int kType = ElementType16u;
  static Status CopyI(const uint16_t* s, int step, RoiSize size, Window* d, int dstep, RoiSize win, PointF p, Point* lo,
                      Point* hi) {
    return rukiCopySubpixIntersect_16u32f_C1R(s, step, size, d, dstep, win, p, lo, hi);
  }
  static Status CopyJ(const uint16_t* s, int step, RoiSize size, Window* d, int dstep, RoiSize win, PointF p, Point* lo,
                      Point* hi) {
    return ExtractTrackPatch_16u32f(s, step, size, d, dstep, win, p, lo, hi);
  }
};
// 8u windows hold 128 times the grey level, derivatives 4 times the Scharr response: both in the units of 1/32 of
// it, as the float members' windows and derivatives are.
template <>
struct FlowMember<uint8_t> {
  using Window = uint16_t;
  using Deriv = int16_t;
  static constexpr int kType = ElementType8u;
  static Status CopyI(const uint8_t* s, int step, RoiSize size, Window* d, int dstep, RoiSize win, PointF p, Point* lo,
                      Point* hi) {
    // The scale factor -7 multiplies by 128. The largest sample, 255, becomes 32640, so the
    // difference of two window samples still fits a signed 16-bit value.
    return rukiCopySubpixIntersect_8u16u_C1R_Sfs(s, step, size, d, dstep, win, p, lo, hi, -7);
  }
  static Status CopyJ(const uint8_t* s, int step, RoiSize size, Window* d, int dstep, RoiSize win, PointF p, Point* lo,
                      Point* hi) {
    return ExtractTrackPatch_8u16u_Sfs(s, step, size, d, dstep, win, p, lo, hi, -7);
  }
};

// ---- Pyramid levels -----------------------------------------------------------------------------------------------

// One level of a caller's descriptor, read without assuming the header's alignment.
struct Level {
  const void* image;
  int step;
  RoiSize size;
  // Multiplies full-image coordinates to give coordinates on this level: with a rate of 0.5, x =
  // 100 becomes 50.
  double rate;
};

// Only the descriptor is copied. The tables it points to stay with the caller and are read again
// by each At, so they must remain valid and unchanged during the call.
struct Pyramid {
  PyramidDescriptor d;
  explicit Pyramid(const PyramidDescriptor* p) { std::memcpy(&d, p, sizeof d); }
  // L is not checked here. The tracking call limits it to levelCount inclusive, so the tables need
  // an entry for level 0 and one for each level up to the highest visited.
  Level At(int L) const {
    Level l{};
    std::memcpy(&l.image, d.imageTable + L, sizeof l.image);
    std::memcpy(&l.step, d.stepTable + L, sizeof l.step);
    std::memcpy(&l.size, d.sizeTable + L, sizeof l.size);
    std::memcpy(&l.rate, d.rateTable + L, sizeof l.rate);
    return l;
  }
};

// ---- Tracking -----------------------------------------------------------------------------------------------------

struct Range {
  // Both ends are inclusive, in columns and rows of the inner win x win window. A range 2 .. 4 has
  // three columns, and an empty one has its start above its end.
  int x0, x1, y0, y1;
  bool Empty() const { return x0 > x1 || y0 > y1; }
  bool operator==(const Range& o) const { return x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1; }
};

// The two failures differ in what the caller gets: NoOverlap writes the last estimate to the
// point's result, while Singular leaves the result as it stood.
enum class Outcome { Tracked, NoOverlap, Singular };

// Works entirely inside the caller's state block and owns no memory. Each Track overwrites the
// windows, and each Differentiate overwrites the planes, so one state cannot serve two calls at
// the same time.
template <class T>
class Tracker {
 public:
  using Member = FlowMember<T>;
  using Window = typename Member::Window;
  using Deriv = typename Member::Deriv;

  Tracker(void* state, int win) : win_(win), outer_(win + 2) {
    const FlowHeader* h = HeaderOf(state);
    stateSize_ = {h->width, h->height};
    Workspace space(const_cast<FlowHeader*>(h) + 1);
    const ByteCount outer2 = ByteCount(uint64_t(outer_)) * ByteCount(uint64_t(outer_));
    const ByteCount inner2 = ByteCount(uint64_t(win)) * ByteCount(uint64_t(win));
    I_ = space.Take<Window>(outer2, 32);
    J_ = space.Take<Window>(inner2, 32);
    Ix_ = space.Take<Deriv>(inner2, 32);
    Iy_ = space.Take<Deriv>(inner2, 32);
    // In bytes. The converted 16u image shares this step, because its samples and the derivatives
    // are both float there.
    planeStep_ = (stateSize_.width + 5) * int(sizeof(Deriv));
    const ByteCount plane = ByteCount(uint64_t(stateSize_.width + 5)) * ByteCount(uint64_t(stateSize_.height + 5));
    planeX_ = space.Take<Deriv>(plane, 32);
    planeY_ = space.Take<Deriv>(plane, 32);
    if constexpr (std::is_same_v<T, uint16_t>) converted_ = space.Take<float>(plane, 32);
    // Takes no elements of its own and only marks where the rest of the block begins, which the
    // derivative filters use as scratch. It must stay the last buffer taken, or the filters would
    // write over what follows.
    derivBuffer_ = space.Take<unsigned char>(0, 32);
  }

  RoiSize stateSize() const { return stateSize_; }

  // Phase A: the whole level differentiated into the planes.
  void Differentiate(const Level& level) {
    // The level must be smaller than the state's region in both directions, which the caller's
    // split ensures. A larger one would run past the planes.
    const RoiSize s = level.size;
    const T* image = static_cast<const T*>(level.image);
    if constexpr (std::is_same_v<T, uint8_t>) {
      DerivFilterBorderScharrX_8u16s_C1R(image, level.step, planeX_, planeStep_, s.width, s.height, 33, 1, 0,
                                         derivBuffer_);
      DerivFilterBorderScharrY_8u16s_C1R(image, level.step, planeY_, planeStep_, s.width, s.height, 33, 1, 0,
                                         derivBuffer_);
      // The factor 4 matches phase B, where samples scaled by 128 are divided by 32. The Scharr
      // weights of one side add up to 16, so the largest value is 16 * 255 * 4 = 16320, which fits
      // 16 bits.
      MulConstImage_16s_C1Sfs(planeX_, planeStep_, 4, planeX_, planeStep_, s.width, s.height, 0);
      MulConstImage_16s_C1Sfs(planeY_, planeStep_, 4, planeY_, planeStep_, s.width, s.height, 0);
    } else {
      const float* from = nullptr;
      int fromStep = level.step;
      if constexpr (std::is_same_v<T, uint16_t>) {
        ConvertImage_16u32f_C1(image, level.step, converted_, planeStep_, s.width, s.height);
        // The converted copy belongs to the state, so 16u can be scaled before the filters. The
        // float image is the caller's and must not be written, so there the two derivative planes
        // are scaled afterwards.
        ScaleImage_32f_C1(converted_, planeStep_, 0.03125f, converted_, planeStep_, s.width, s.height);
        from = converted_;
        fromStep = planeStep_;
      } else {
        from = image;
      }
      DerivFilterBorderScharrX_32f_C1R(from, fromStep, planeX_, planeStep_, s.width, s.height, 33, 1, 0.0f,
                                       derivBuffer_);
      DerivFilterBorderScharrY_32f_C1R(from, fromStep, planeY_, planeStep_, s.width, s.height, 33, 1, 0.0f,
                                       derivBuffer_);
      if constexpr (std::is_same_v<T, float>) {
        ScaleImage_32f_C1(planeX_, planeStep_, 0.03125f, planeX_, planeStep_, s.width, s.height);
        ScaleImage_32f_C1(planeY_, planeStep_, 0.03125f, planeY_, planeStep_, s.width, s.height);
      }
    }
  }

  // The position q is in coordinates of the tracked level, not of the full image. The error is
  // computed only for Tracked and is 0 otherwise.
  struct Result {
    Outcome outcome;
    PointF q;
    float error;
  };

  // Tracks p (first image) from the estimate q (second image) at one level.
  Result Track(const Level& first, const Level& second, PointF p, PointF q, bool planes, int maxIter, float threshold) {
    const RoiSize size = first.size;
    Point lo, hi;
    Member::CopyI(static_cast<const T*>(first.image), first.step, size, I_, outer_ * int(sizeof(Window)),
                  {outer_, outer_}, p, &lo, &hi);
    // Moves the bounds from the outer window to the inner one, whose column 0 is outer column 1.
    // For a window of 5, outer bounds 0 .. 6 become 0 .. 4, and a lower bound of 3 becomes 2.
    const Range a{std::max(lo.x - 1, 0), std::min(hi.x - 1, win_ - 1), std::max(lo.y - 1, 0),
                  std::min(hi.y - 1, win_ - 1)};
    // The position of the outer window's first sample. With a window of 5 and p.x = 10 it is 7, so
    // the outer window spans 7 .. 13 and the inner one 8 .. 12.
    const double cx = double(p.x) - (win_ + 1) * 0.5, cy = double(p.y) - (win_ + 1) * 0.5;
    // With an empty range the derivatives keep values of an earlier point. They are not read,
    // because the first SampleJ then returns an empty area and the point ends as NoOverlap.
    if (!a.Empty()) {
      if (planes)
        SamplePlanes(a, cx, cy);
      else
        WindowDerivatives(a);
    }
    // Stands in for a previous step. The first real step would have to be about minus width plus
    // height on both axes to be taken for a reversal.
    const double start = double(size.width) + double(size.height);
    double prevX = start, prevY = start;
    // Compared with the squared step length, so no root is needed. A threshold of 0 never stops
    // the loop, because the comparison is strict; only a reversal or the iteration count does.
    const float limit = float(double(threshold) * double(threshold));
    Range area{}, summed{1, 0, 1, 0};
    double gxx = 0, gxy = 0, gyy = 0;
    for (int k = 0;;) {
      area = SampleJ(second, size, q, a);
      if (area.Empty()) return {Outcome::NoOverlap, q, 0};
      double bx = 0, by = 0;
      const bool matrix = k == 0 || !(area == summed);
      Sums(area, matrix, &bx, &by, &gxx, &gxy, &gyy);
      summed = area;
      const double det = gxx * gyy - gxy * gxy;
      // A flat window, or one with a single straight edge, gives no unique step: sums of 4, 2 and
      // 1 for gxx, gxy and gyy make 4 * 1 - 2 * 2 = 0. A NaN determinant passes this test and is
      // caught by the finite check below.
      if (det < DBL_EPSILON) return {Outcome::Singular, q, 0};
      // Cramer's rule. With gxx = 4, gyy = 2, gxy = 0, bx = 2 and by = -1 the determinant is 8 and
      // the step is (0.5, -0.5).
      const double dx = (gyy * bx - gxy * by) / det, dy = (gxx * by - gxy * bx) / det;
      if (!std::isfinite(dx) || !std::isfinite(dy)) return {Outcome::Singular, q, 0};
      q = {float(double(q.x) + dx), float(double(q.y) + dy)};
      if (dx * dx + dy * dy < double(limit)) break;
      // This step undoes the previous one, so the estimate is swinging between two positions, and
      // half the step is taken back to end midway. From 10, steps of +0.5 and -0.5 lead back to
      // 10, and the result is 10.25.
      if (std::fabs(dx + prevX) < kReversal && std::fabs(dy + prevY) < kReversal) {
        q = {float(double(q.x) - dx * 0.5), float(double(q.y) - dy * 0.5)};
        break;
      }
      prevX = dx;
      prevY = dy;
      // Counted after the step, so at least one step is always taken. Running out of iterations
      // still counts as Tracked.
      if (++k >= maxIter) break;
    }
    // J was last sampled before the final step, so the error describes that position and not the
    // returned one.
    return {Outcome::Tracked, q, Error(area)};
  }

 private:
  static constexpr double kReversal = 0.00034526698300124393;  // sqrt of the float epsilon

  // Skips the border row and column: for a window of 5 the outer rows are 7 wide, and inner row 0
  // starts at element 8.
  const Window* IRow(int y) const { return I_ + std::ptrdiff_t(y + 1) * outer_ + 1; }  // inner row y
  const Window* JRow(int y) const { return J_ + std::ptrdiff_t(y) * win_; }
  Deriv* IxRow(int y) { return Ix_ + std::ptrdiff_t(y) * win_; }
  Deriv* IyRow(int y) { return Iy_ + std::ptrdiff_t(y) * win_; }

  // The J window around q, placed as the patch extractor places it, sampled only where it meets the I range:
  // the extractor's samples, without its rows and columns that no sum reads. Returns that common area.
  Range SampleJ(const Level& second, RoiSize size, PointF q, const Range& a) {
    const AxisPlacement px = PlaceAxis(double(q.x) - (win_ - 1) * 0.5, win_, size.width);
    const AxisPlacement py = PlaceAxis(double(q.y) - (win_ - 1) * 0.5, win_, size.height);
    const Range area{std::max(a.x0, px.lo), std::min(a.x1, px.hi), std::max(a.y0, py.lo), std::min(a.y1, py.hi)};
    if (area.Empty()) return area;
    const ImageView<const T> image(static_cast<const T*>(second.image), second.step, size);
    const int n = area.x1 - area.x0 + 1, column = px.first + area.x0;
    if constexpr (std::is_same_v<T, uint8_t>) {
      const FixedWeights w =
          FourWeights(FixedFraction(px.fraction, 16384), FixedFraction(py.fraction, 16384), 16384, 14);
      const FixedOutput out = ScaledOutput(-7);
      for (int y = area.y0; y <= area.y1; ++y)
        FixedFourRow(image.row(py.first + y) + column, image.row(py.first + y + 1) + column,
                     J_ + std::ptrdiff_t(y) * win_ + area.x0, n, w, out);
    } else {
      const FloatWeights w = FourWeights(px.fraction, py.fraction);
      for (int y = area.y0; y <= area.y1; ++y)
        FloatFourRow(image.row(py.first + y) + column, image.row(py.first + y + 1) + column,
                     J_ + std::ptrdiff_t(y) * win_ + area.x0, n, w);
    }
    // Samples of J outside this area are left over from earlier calls, so the sums and the error
    // must stay inside it.
    return area;
  }

  // Phase A: bilinear samples of the planes at the inner I positions.
  void SamplePlanes(const Range& a, double cx, double cy) {
    const double bx = std::floor(cx), by = std::floor(cy);
    // The added 1 steps from the outer window's first sample to the inner one. Using floor keeps
    // this right for negative positions: -0.5 gives -1, and so plane column 0 for inner column 0.
    const int x = int(bx) + 1 + a.x0, y = int(by) + 1 + a.y0;
    const RoiSize n{a.x1 - a.x0 + 1, a.y1 - a.y0 + 1};
    if constexpr (std::is_same_v<T, uint8_t>) {
      // Fractions in units of 1/32768. The products reach at most 2^30 and fit 32 bits. A fraction
      // of 0.25 across and 0 down gives 8192, so w00 is 24576, w10 is 8192 and the other two are
      // 0.
      const uint32_t qx = uint32_t(Fraction(cx) * 32768 + 0.5), qy = uint32_t(Fraction(cy) * 32768 + 0.5);
      const int32_t w00 = int32_t(((32768 - qx) * (32768 - qy) + 16384) >> 15);
      const int32_t w10 = int32_t((qx * (32768 - qy) + 16384) >> 15);
      const int32_t w01 = int32_t(((32768 - qx) * qy + 16384) >> 15);
      const int32_t w11 = int32_t((qx * qy + 16384) >> 15);
      for (const auto& [plane, out] : {std::pair{planeX_, Ix_}, std::pair{planeY_, Iy_}}) {
        for (int j = 0; j < n.height; ++j) {
          // The right and lower neighbours are read even when their weight is 0. The planes are
          // larger than the level, so those reads stay in allocated memory for a sample on the
          // last column or row.
          const Deriv* top = OffsetBytes(plane, std::ptrdiff_t(y + j) * planeStep_) + x;
          const Deriv* bottom = OffsetBytes(top, planeStep_);
          // The same positions that WindowDerivatives fills, so Sums need not know which phase
          // produced the derivatives.
          Deriv* o = out + std::ptrdiff_t(a.y0 + j) * win_ + a.x0;
          for (int i = 0; i < n.width; ++i)
            o[i] = Deriv((w00 * top[i] + w10 * top[i + 1] + w01 * bottom[i] + w11 * bottom[i + 1] + 16384) >> 15);
        }
      }
    } else {
      const float fx = float(cx - bx), fy = float(cy - by);
      const int dstStep = win_ * int(sizeof(Deriv));
      rukiCopySubpix_32f_C1R(OffsetBytes(planeX_, std::ptrdiff_t(y) * planeStep_) + x, planeStep_,
                             Ix_ + std::ptrdiff_t(a.y0) * win_ + a.x0, dstStep, n, fx, fy);
      rukiCopySubpix_32f_C1R(OffsetBytes(planeY_, std::ptrdiff_t(y) * planeStep_) + x, planeStep_,
                             Iy_ + std::ptrdiff_t(a.y0) * win_ + a.x0, dstStep, n, fx, fy);
    }
  }

  // Phase B: the 3x3 Scharr derivatives, divided by 32, from the (win + 2)-wide I window itself.
  void WindowDerivatives(const Range& a) {
    const auto W = [&](int u, int v) { return I_[std::ptrdiff_t(v) * outer_ + u]; };
    for (int j = a.y0; j <= a.y1; ++j)
      for (int i = a.x0; i <= a.x1; ++i) {
        const int u = i + 1, v = j + 1;
        if constexpr (std::is_same_v<T, uint8_t>) {
          const auto D = [&](int r) { return int32_t(W(u + 1, r)) - int32_t(W(u - 1, r)); };
          const auto S = [&](int r) {
            return 3 * int32_t(W(u - 1, r)) + 10 * int32_t(W(u, r)) + 3 * int32_t(W(u + 1, r));
          };
          // Adding 16 before the shift rounds the division by 32. On a ramp of one grey level per
          // column, D is 256 and the result is (16 * 256 + 16) >> 5 = 128, the window's own
          // factor, so the solved step comes out in pixels.
          IxRow(j)[i] = Deriv(std::clamp((3 * D(v - 1) + 10 * D(v) + 3 * D(v + 1) + 16) >> 5, -32768, 32767));
          IyRow(j)[i] = Deriv(std::clamp((S(v + 1) - S(v - 1) + 16) >> 5, -32768, 32767));
        } else {
          // The weights are 3/32, 10/32 and 3/32, which add up to one half. On a ramp of 1 per
          // column the difference over two columns is 2, so the derivative is 1 per pixel.
          const auto D = [&](int r) { return float(double(W(u + 1, r)) - double(W(u - 1, r))); };
          const auto S = [&](int r) {
            return float(0.09375 * double(W(u - 1, r)) + 0.3125 * double(W(u, r)) + 0.09375 * double(W(u + 1, r)));
          };
          IxRow(j)[i] = float(0.09375 * double(D(v - 1)) + 0.3125 * double(D(v)) + 0.09375 * double(D(v + 1)));
          IyRow(j)[i] = float(double(S(v + 1)) - double(S(v - 1)));
        }
      }
  }

  // Right-hand side, and the gradient matrix when asked, over the area; 8u sums each row exactly in integers.
  void Sums(const Range& r, bool matrix, double* bx, double* by, double* gxx, double* gxy, double* gyy) {
    // When the matrix is not asked for, the caller's earlier sums stay untouched for reuse. The
    // right-hand side is only added to, so the caller must pass it as 0.
    if (matrix) *gxx = *gxy = *gyy = 0;
    for (int y = r.y0; y <= r.y1; ++y) {
      const Window* i = IRow(y);
      const Window* j = JRow(y);
      const Deriv* ix = IxRow(y);
      const Deriv* iy = IyRow(y);
      if constexpr (std::is_same_v<T, uint8_t>) {
        const FlowRowSums row = RowSums8u(i, j, ix, iy, r.x0, r.x1, matrix);
        *bx += double(row.bx);
        *by += double(row.by);
        if (matrix) {
          *gxx += double(row.gxx);
          *gxy += double(row.gxy);
          *gyy += double(row.gyy);
        }
      } else {
        for (int x = r.x0; x <= r.x1; ++x) {
          const double d = double(i[x]) - double(j[x]);
          *bx += double(ix[x]) * d;
          *by += double(iy[x]) * d;
          if (matrix) {
            *gxx += double(ix[x]) * double(ix[x]);
            *gxy += double(ix[x]) * double(iy[x]);
            *gyy += double(iy[x]) * double(iy[x]);
          }
        }
      }
    }
  }

  float Error(const Range& r) const {
    double sum = 0;
    if constexpr (std::is_same_v<T, uint8_t>) {
      // Squares of 16-bit differences, summed exactly: the double sum of the definition never rounds either.
      int64_t total = 0;
      for (int y = r.y0; y <= r.y1; ++y) total += RowSquares8u(IRow(y), JRow(y), r.x0, r.x1);
      sum = double(total);
    } else {
      for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x) {
          const double d = double(IRow(y)[x]) - double(JRow(y)[x]);
          sum += d * d;
        }
    }
    // Written so that a NaN sum also gives 0, like two windows that match exactly.
    if (!(sum > 0)) return 0;
    const double n = double(r.x1 - r.x0 + 1) * double(r.y1 - r.y0 + 1);
    const double root = std::sqrt(sum / n);
    // Root mean square difference per sample. The factor 1/128 takes the 8u window scale out
    // again, so a root of 256 is reported as 2 grey levels.
    return float(std::is_same_v<T, uint8_t> ? root * 0.0078125 : root);
  }

  int win_, outer_;
  RoiSize stateSize_{};
  Window* I_ = nullptr;
  Window* J_ = nullptr;
  Deriv* Ix_ = nullptr;
  Deriv* Iy_ = nullptr;
  Deriv* planeX_ = nullptr;
  Deriv* planeY_ = nullptr;
  // Stays null except for 16u, the one type that needs a float copy of the level.
  float* converted_ = nullptr;
  int planeStep_ = 0;
  unsigned char* derivBuffer_ = nullptr;
};

inline PointF Scale(PointF p, double factor) { return {float(double(p.x) * factor), float(double(p.y) * factor)}; }
inline PointF Unscale(PointF p, double factor) { return {float(double(p.x) / factor), float(double(p.y) / factor)}; }

// Every level the call visits must be present in both pyramids: an image and steps that cover its rows in whole
// elements.
template <class T>
Status LevelChecks(const Pyramid& first, const Pyramid& second, int maxLev) {
  for (const Pyramid* p : {&first, &second})
    for (int L = 0; L <= maxLev; ++L)
      if (p->At(L).image == nullptr) return StatusNullPointer;
  // Both pyramids are held to the first one's widths, because the second image is read with the
  // first one's size. The product is formed in 64 bits so that a wide level cannot wrap.
  for (const Pyramid* p : {&first, &second})
    for (int L = 0; L <= maxLev; ++L)
      if (int64_t(p->At(L).step) < int64_t(first.At(L).size.width) * int64_t(sizeof(T))) return StatusBadStep;
  for (const Pyramid* p : {&first, &second})
    for (int L = 0; L <= maxLev; ++L)
      if (p->At(L).step % int(sizeof(T)) != 0) return StatusStepNotMultiple;
  return StatusOk;
}

// On entry, next holds the starting estimates in full-image coordinates; on return it holds the
// results. All checks come before the first write, so an error return leaves the caller's arrays
// as they were.
template <class T>
Status OpticalFlowPyrLK(const PyramidDescriptor* pyr1, const PyramidDescriptor* pyr2, const PointF* prev, PointF* next,
                        int8_t* status, float* error, int numFeat, int winSize, int maxLev, int maxIter,
                        float threshold, void* state) {
  if (Status e = FirstError(Pointers(pyr1, pyr2, state, prev, next, status, error))) return e;
  const FlowHeader* header = HeaderOf(state);
  if (numFeat < 1 || winSize < 1 || winSize != header->windowSize) return StatusBadSize;
  const Pyramid first(pyr1), second(pyr2);
  // The limit of 126 lets maxLev + 1 fit the signed 8-bit status.
  if (maxLev < 0 || maxIter < 1 || threshold < 0 || maxLev > 126 || maxLev > first.d.levelCount ||
      maxLev > second.d.levelCount)
    return StatusBadArgument;
  if (Status e = LevelChecks<T>(first, second, maxLev)) return e;

  Tracker<T> tracker(state, winSize);
  // A status of L + 1 marks a point due at level L. Success lowers it to L, while a loss puts L +
  // 1 back, which no lower level looks for. With maxLev 3 each point starts at 4; if lost at level
  // 3 it keeps 4, and level 2 takes only points with 3.
  std::fill_n(status, numFeat, int8_t(maxLev + 1));
  const RoiSize region = tracker.stateSize();
  // Ends at the coarsest level that is not below the region in both directions, or at -1 if there
  // is none. With a region of 320x240 and levels of 640x480, 320x240 and 160x120, split is 1:
  // level 2 goes to phase A, levels 1 and 0 to phase B.
  int split = maxLev;
  while (split >= 0 && first.At(split).size.width < region.width && first.At(split).size.height < region.height)
    --split;
  const auto secondLevel = [&](int L) {
    Level l = second.At(L);
    l.size = first.At(L).size;
    return l;
  };
  const auto lose = [&](int i, int L, const typename Tracker<T>::Result& r) {
    status[i] = int8_t(L + 1);
    error[i] = 0;
    if (r.outcome == Outcome::NoOverlap) next[i] = Unscale(r.q, first.At(L).rate);
  };

  // The planes hold one level at a time, so all points are finished on a level before the next is
  // differentiated. Between levels, next carries each estimate in full-image coordinates.
  for (int L = maxLev; L > split; --L) {  // phase A
    const Level level = first.At(L), other = secondLevel(L);
    tracker.Differentiate(level);
    for (int i = 0; i < numFeat; ++i) {
      if (status[i] != int8_t(L + 1)) continue;
      status[i] = int8_t(L);
      const auto r =
          tracker.Track(level, other, Scale(prev[i], level.rate), Scale(next[i], level.rate), true, maxIter, threshold);
      if (r.outcome != Outcome::Tracked) {
        lose(i, L, r);
        continue;
      }
      if (L == 0) {
        status[i] = 0;
        next[i] = r.q;
      } else {
        next[i] = Unscale(r.q, level.rate);
      }
      // Overwritten on each level, so the error of the finest level reached remains, unless a
      // later loss sets it to 0.
      error[i] = r.error;
    }
  }
  if (split >= 0) {  // phase B
    // Takes an estimate one level down. This relies on a constant ratio between neighbouring
    // levels: rates of 1, 0.5 and 0.25 give 2.
    const double up = split > 0 || maxLev > 0 ? 1.0 / first.At(std::min(1, maxLev)).rate : 1.0;
    // No shared planes are needed here, so each point runs through its remaining levels on its
    // own. The estimate stays in level coordinates, and next is written only at level 0 or on a
    // loss without overlap.
    for (int i = 0; i < numFeat; ++i) {
      if (status[i] != int8_t(split + 1)) continue;
      PointF q = Scale(next[i], first.At(split).rate);
      for (int L = split; L >= 0; --L) {
        status[i] = int8_t(L);
        const Level level = first.At(L);
        const auto r = tracker.Track(level, secondLevel(L), Scale(prev[i], level.rate), q, false, maxIter, threshold);
        if (r.outcome != Outcome::Tracked) {
          lose(i, L, r);
          break;
        }
        if (L > 0) {
          q = Scale(r.q, up);
          continue;
        }
        status[i] = 0;
        next[i] = r.q;
        error[i] = r.error;
      }
    }
  }
  return StatusOk;
}

// The pointer is tested last, so a bad size or element type is reported even when it is null.
Status FlowGetSize(int winSize, RoiSize roi, int dataType, int* size) {
  if (winSize < 1 || roi.height < 1 || roi.width < 1) return StatusBadSize;
  if (dataType != ElementType8u && dataType != ElementType16u && dataType != ElementType32f)
    return StatusBadElementType;
  if (size == nullptr) return StatusNullPointer;
  return ReportSize(FlowStateBytes(winSize, roi, dataType), size);
}

// Writes only the header and hands back the block itself, not the aligned address, since later
// calls align it again. The state lives in the caller's memory, which must last as long as the
// state is used.
template <class T>
Status FlowInit(void** ppState, RoiSize roi, int winSize, int hint, void* block) {
  if (winSize < 1 || roi.height < 1 || roi.width < 1) return StatusBadSize;
  if (Status e = FirstError(Pointers(ppState, block))) return e;
  // The size is reported to callers as an int, so a state too large for that is refused here too,
  // before anything is written.
  if (!FlowStateBytes(winSize, roi, FlowMember<T>::kType).FitsInt()) return StatusSizeOverflow;
  *HeaderOf(block) = FlowHeader{roi.width, roi.height, 1, FlowMember<T>::kType, hint, winSize};
  *ppState = block;
  return StatusOk;
}

}  // namespace
}  // namespace ruk

// The hint has no influence on the size.
Status RUK_CALL rukiOpticalFlowPyrLKGetSize(int winSize, RoiSize roiSize, int dataType, int hint, int* pStateSize) {
  (void)hint;
  return ruk::FlowGetSize(winSize, roiSize, dataType, pStateSize);
}

// Defines the two entry points of one element type. A state must be tracked with the type it was
// initialised for, because the buffer sizes depend on it.
#define DEFINE_FLOW(init, track, T)                                                                                 \
  Status RUK_CALL init(void** ppState, RoiSize roiSize, int winSize, int hint, void* pStateBuf) {                   \
    return ruk::FlowInit<T>(ppState, roiSize, winSize, hint, pStateBuf);                                            \
  }                                                                                                                 \
  Status RUK_CALL track(const PyramidDescriptor* pPyr1, const PyramidDescriptor* pPyr2, const PointF* pPrev,        \
                        PointF* pNext, int8_t* pStatus, float* pError, int numFeat, int winSize, int maxLev,        \
                        int maxIter, float threshold, void* pState) {                                               \
    return ruk::OpticalFlowPyrLK<T>(pPyr1, pPyr2, pPrev, pNext, pStatus, pError, numFeat, winSize, maxLev, maxIter, \
                                    threshold, pState);                                                             \
  }

DEFINE_FLOW(rukiOpticalFlowPyrLKInit_8u_C1R, rukiOpticalFlowPyrLK_8u_C1R, uint8_t)
DEFINE_FLOW(rukiOpticalFlowPyrLKInit_16u_C1R, rukiOpticalFlowPyrLK_16u_C1R, uint16_t)
DEFINE_FLOW(rukiOpticalFlowPyrLKInit_32f_C1R, rukiOpticalFlowPyrLK_32f_C1R, float)
