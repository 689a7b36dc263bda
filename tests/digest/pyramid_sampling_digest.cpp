// Digest cases of sampling: sub-pixel copies of regions and of windows, lens undistortion and its maps, line
// sampling and the motion-history update.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "digest/digest.h"
#include "pyramid_cases.h"

namespace {

using namespace pyramid_cases;
using rukd::Case;
using rukd::Family;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

// ---- Sub-pixel copies -------------------------------------------------------------------------------------------

// Offsets whose fractions lie at every edge: whole numbers and -0.0, just below whole numbers, halves, a unit and
// half a unit of either fixed-point scale, the float members' floor of 1e-6 and its neighbours, values too large
// to keep a fraction, and values that are not finite.
std::vector<float> SubpixOffsets() {
  // SubpixCases pairs these by index, so the order and length of the list decide which x and y
  // offsets meet. 8388607.5 is the largest float that still has a fraction of one half, and 0.5f /
  // 16384 equals 1.0f / 32768: half a unit of one scale and a whole unit of the other.
  return {0.0f,           -0.0f,           0.5f,      0.25f,      0.75f,        Ulps(1.0f, -1),
          Ulps(2.0f, -1), Ulps(3.0f, -1),  -0.5f,     -1e-7f,     1e-7f,        1e-6f,
          Ulps(1e-6f, 1), Ulps(1e-6f, -1), 3.5f,      -2.75f,     1.0f / 16384, 0.5f / 16384,
          1.0f / 32768,   1.5f / 32768,    1e30f,     kInf,       -kInf,        kNaN,
          kDenorm,        -kDenorm,        12345.67f, 8388607.5f, -8388607.5f,  0.3f};
}

// Gives scaled and unscaled copies one call shape, so that the case templates are written once.
// One of the two pointers is set and the other null; S is the source's element type and D the
// destination's, which differ for members such as 8u32f.
template <class S, class D>
struct SubpixMember {
  const char* name;
  Status(RUK_CALL* plain)(const S*, int, D*, int, RoiSize, float, float);
  Status(RUK_CALL* scaled)(const S*, int, D*, int, RoiSize, float, float, int);
  // Takes the scaled function when there is one and drops sf otherwise, so the scale factor in the
  // title of an unscaled member's case has no part in its result.
  Status Call(const S* s, int sstep, D* d, int dstep, RoiSize roi, float dx, float dy, int sf) const {
    return scaled != nullptr ? scaled(s, sstep, d, dstep, roi, dx, dy, sf) : plain(s, sstep, d, dstep, roi, dx, dy);
  }
};

// One copy of a roi-sized region from a source one column and one row larger.
template <class S, class D>
void SubpixCase(Family& family, const SubpixMember<S, D>& m, const char* label, const Plane<S>& src, RoiSize roi,
                float dx, float dy, int sf) {
  Case c(family, "%s %s %s dx %s dy %s scaleFactor %d", m.name, label, ShowSize(roi).c_str(), Show(dx).c_str(),
         Show(dy).c_str(), sf);
  // The destination has just the region's size; the source needs the extra column and row because
  // a fractional offset also draws on the pixels to the right and below.
  Plane<D> dst(roi.width, roi.height);
  // The status is recorded first, for refused calls as for good ones; the pixels then tell whether
  // anything was written.
  c.Status(m.Call(src.data(), src.step(), dst.data(), dst.step(), roi, dx, dy, sf));
  dst.Digest(c, "dst");
}

// Runs four groups for one member: offsets, fine fractions, widths and refusals. All draw on the
// caller's generator, so a picture added to one group changes the random content of the groups and
// members after it.
template <class S, class D>
void SubpixCases(Family& family, const SubpixMember<S, D>& m, Rng& rng) {
  const std::vector<float> offsets = SubpixOffsets();
  const int n = int(offsets.size());
  // 17 columns leave one pixel over after a whole block of 16.
  const RoiSize roi{17, 5};
  for (int i = 0; i < n; ++i) {
    Plane<S> src(roi.width + 1, roi.height + 1);
    Content(src, rng, 1 + i % 2);
    // The y offset comes from index (7i + 3) % 30: i = 0 pairs 0.0 with 0.25 (index 3), i = 4
    // pairs 0.75 with -0.0 (index 1). As 7 and 30 share no factor, y takes each entry once as
    // well; a list length divisible by 7 would repeat a few entries and skip the others.
    SubpixCase(family, m, "offset", src, roi, offsets[size_t(i)], offsets[size_t((i * 7 + 3) % n)], 0);
  }

  // Fractions k / 64 in x against nine in y on a 3 x 1 region, every weight split and its rounding.
  for (int j = 0; j <= 8; ++j) {
    // j / 8 and k / 64 are exact in binary, so any rounding comes from the copy and not from the
    // offsets. Both run up to and including 1, a whole pixel with no fraction left.
    const float dy = float(j) / 8;
    // One case holds the 65 calls for a dy: 65 statuses and 65 x 3 = 195 values, in call order.
    Case c(family, "%s fractions dx = k / 64 for k = 0 .. 64, dy %s, 3x1", m.name, Show(dy).c_str());
    Plane<S> src(4, 2);
    Content(src, rng, 1);
    std::vector<D> values;
    std::vector<int32_t> statuses;
    for (int k = 0; k <= 64; ++k) {
      // A new destination for each k, so that a pixel left unwritten can't pass for the result of
      // the fraction before it. The last argument of the call, scale factor 1, reaches the scaled
      // member only.
      Plane<D> dst(3, 1);
      statuses.push_back(m.Call(src.data(), src.step(), dst.data(), dst.step(), {3, 1}, float(k) / 64, dy, 1));
      for (int x = 0; x < 3; ++x) values.push_back(dst.at(x, 0));
    }
    c.Values("statuses", statuses);
    c.Values("dst", values);
  }

  // Widths across the 8- and 16-column vector paths of 8-bit sources; a few for the others.
  const std::vector<int> widths =
      sizeof(S) == 1 ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 47, 48, 49}
                     : std::vector<int>{1, 2, 3, 7, 16, 33};
  int i = 0;
  for (const int w : widths) {
    // Heights cycle through 1, 2 and 3, so that moving on to the next row is covered at several
    // widths.
    const RoiSize r{w, 1 + i % 3};
    Plane<S> src(r.width + 1, r.height + 1);
    Content(src, rng, i % 2);
    // There are at most 21 widths, so i stays below the 30 offsets and i % n is i: width 1 gets
    // offset 0.0 and the 21st width, 49, gets 1e30. The y fraction stays at 5/8.
    SubpixCase(family, m, "width", src, r, offsets[size_t(i % n)], 0.625f, 0);
    ++i;
  }

  // Refusals, the destination digested after each.
  Plane<S> src(9, 5);
  Content(src, rng, 0);
  // With its extra column and row this region fits the 9 x 5 source exactly, so each refusal below
  // has just the one mistake that its label names.
  const RoiSize r{8, 4};
  const auto refuse = [&](const char* what, const S* s, int sstep, int dstep, RoiSize roiOf, bool nullDst) {
    Case c(family, "%s refusal: %s (src step %d, dst %s step %d)", m.name, what, sstep, ShowSize(roiOf).c_str(), dstep);
    // Sized by r and not by roiOf, since a region such as 8 x -1 describes no plane. The digest
    // thus covers the same 8 x 4 pixels in each refusal, also when the call gets null in place of
    // this plane.
    Plane<D> dst(r.width, r.height);
    c.Status(m.Call(s, sstep, nullDst ? nullptr : dst.data(), dstep, roiOf, 0.5f, 0.5f, 0));
    dst.Digest(c, "dst");
  };
  // The lambda makes its destination anew at each call, so the step is read beforehand from a
  // temporary plane of the same size.
  const int dstep = Plane<D>(r.width, r.height).step();
  refuse("null source", nullptr, src.step(), dstep, r, false);
  refuse("null destination", src.data(), src.step(), dstep, r, true);
  refuse("width 0", src.data(), src.step(), dstep, {0, 4}, false);
  refuse("height -1", src.data(), src.step(), dstep, {8, -1}, false);
  // One byte less than the 8 elements of a region row: 7 for 8-bit sources, 15 for 16-bit ones and
  // 31 for floats.
  refuse("short source step", src.data(), 8 * int(sizeof(S)) - 1, dstep, r, false);
  refuse("short destination step", src.data(), src.step(), 8 * int(sizeof(D)) - 1, r, false);
  // With one-byte elements any step is a whole number of elements, so the two checks below apply
  // to wider types only.
  if (sizeof(S) > 1) refuse("source step not a multiple", src.data(), src.step() + 1, dstep, r, false);
  if (sizeof(D) > 1) refuse("destination step not a multiple", src.data(), src.step(), dstep + 1, r, false);
}

// The six members share one generator in this order; moving, adding or dropping a member changes
// the pictures of those after it, and of the scale cases at the end.
RUKD_FAMILY(CopySubpix) {
  Rng rng(2804);
  const SubpixMember<uint8_t, uint16_t> scaled{"8u16u Sfs", nullptr, rukiCopySubpix_8u16u_C1R_Sfs};
  SubpixCases(family, SubpixMember<uint8_t, uint8_t>{"8u", rukiCopySubpix_8u_C1R, nullptr}, rng);
  SubpixCases(family, scaled, rng);
  SubpixCases(family, SubpixMember<uint16_t, uint16_t>{"16u", rukiCopySubpix_16u_C1R, nullptr}, rng);
  SubpixCases(family, SubpixMember<uint8_t, float>{"8u32f", rukiCopySubpix_8u32f_C1R, nullptr}, rng);
  SubpixCases(family, SubpixMember<uint16_t, float>{"16u32f", rukiCopySubpix_16u32f_C1R, nullptr}, rng);
  SubpixCases(family, SubpixMember<float, float>{"32f", rukiCopySubpix_32f_C1R, nullptr}, rng);
  // Scale factors beyond both clamps, and the low 16 bits that large ones keep.
  for (const int sf : {INT32_MIN, -20, -14, -13, -12, -1, 1, 2, 8, 16, 17, 18, INT32_MAX}) {
    // The source is drawn anew for each factor, while the offsets 3/8 and 13/16 stay the same, so
    // a factor's result can't be compared with its neighbour's pixel by pixel.
    Plane<uint8_t> src(18, 4);
    Content(src, rng, 1);
    SubpixCase(family, scaled, "scale", src, {17, 3}, 0.375f, 0.8125f, sf);
  }
}

// ---- Sub-pixel window copies ----------------------------------------------------------------------------------

template <class S, class D>
struct WindowMember {
  const char* name;
  Status(RUK_CALL* plain)(const S*, int, RoiSize, D*, int, RoiSize, PointF, Point*, Point*);
  Status(RUK_CALL* scaled)(const S*, int, RoiSize, D*, int, RoiSize, PointF, Point*, Point*, int);
  // Works as SubpixMember::Call does: sf goes to the scaled function alone. The two corner points
  // are outputs and are passed on as they come, null included.
  Status Call(const S* s, int sstep, RoiSize sroi, D* d, int dstep, RoiSize droi, PointF p, Point* lo, Point* hi,
              int sf) const {
    return scaled != nullptr ? scaled(s, sstep, sroi, d, dstep, droi, p, lo, hi, sf)
                             : plain(s, sstep, sroi, d, dstep, droi, p, lo, hi);
  }
};

// Copies one window, which may lie partly or wholly outside the source, and records the two corner
// points that the call reports along with the pixels.
template <class S, class D>
void WindowCase(Family& family, const WindowMember<S, D>& m, const char* label, const Plane<S>& src, RoiSize window,
                PointF centre, int sf) {
  Case c(family, "%s %s src %s window %s centre %s scaleFactor %d", m.name, label, ShowSize(src.size()).c_str(),
         ShowSize(window).c_str(), ShowPoint(centre).c_str(), sf);
  Plane<D> dst(window.width, window.height);
  // -7 is a start value that shows up in the digest if the call leaves the corner points
  // unwritten.
  Point lo{-7, -7}, hi{-7, -7};
  c.Status(m.Call(src.data(), src.step(), src.size(), dst.data(), dst.step(), window, centre, &lo, &hi, sf));
  PointPart(c, "min", lo);
  PointPart(c, "max", hi);
  dst.Digest(c, "dst");
}

// Centres inside, on and beyond every edge of a 13 x 9 source, far away, not finite, and at whole numbers, halves
// and just below whole numbers (where the window's odd or even width moves the fraction).
std::vector<PointF> WindowCentres() {
  // In a 13 x 9 source the last pixel is (12, 8): that centre lies on the corner, {12.5f, 8.5f}
  // half a pixel past it and {14.75f, 3} past the right edge only.
  return {{6.3f, 4.7f},
          {0, 0},
          {-0.0f, -0.0f},
          {12, 8},
          {12.5f, 8.5f},
          {-1.5f, -2.25f},
          {14.75f, 3},
          {3, 10.25f},
          {-20, 4},
          {1e9f, -1e9f},
          {kInf, 2},
          {3, -kInf},
          {kNaN, 4},
          {5, kNaN},
          {Ulps(6.0f, -1), Ulps(4.0f, -1)},
          {6.5f, 4.5f},
          {-0.5f, Ulps(0.0f, -1)},
          {kDenorm, 11.999999f}};
}

// Covers centres, tiny sources, wide windows and refusals for one member, all from the caller's
// generator in this order.
template <class S, class D>
void WindowCases(Family& family, const WindowMember<S, D>& m, Rng& rng) {
  const RoiSize windows[] = {{1, 1}, {3, 3}, {5, 7}, {8, 6}, {15, 11}, {1, 9}, {9, 1}, {20, 2}};
  const std::vector<PointF> centres = WindowCentres();
  int i = 0;
  for (const PointF p : centres) {
    Plane<S> src(13, 9);
    Content(src, rng, 1 + i % 2);
    // The 18 centres take the 8 windows in turn, so centre 8 starts again with the 1 x 1 window.
    WindowCase(family, m, "centre", src, windows[i % 8], p, 0);
    // Centres of even index get a second window on the same source. For even i, 3i + 1 is odd, so
    // it differs from the even index used above: i = 2 takes window 2 (5 x 7), then window 7 (20 x
    // 2).
    if (i % 2 == 0) WindowCase(family, m, "centre", src, windows[(3 * i + 1) % 8], p, 0);
    ++i;
  }
  // Sources of one pixel, one row and one column; and a wide window for the vector paths.
  for (const RoiSize size : {RoiSize{1, 1}, RoiSize{2, 2}, RoiSize{1, 5}, RoiSize{6, 1}}) {
    // Each of these sources is smaller than the 4 x 3 window in at least one direction, so part of
    // that window has no source pixel under it.
    Plane<S> src(size.width, size.height);
    Content(src, rng, 1);
    WindowCase(family, m, "small source", src, {4, 3}, {0.25f, 0.75f}, 0);
    WindowCase(family, m, "small source", src, {1, 1}, {-0.0f, 0.5f}, 0);
  }
  Plane<S> wide(60, 4);
  Content(wide, rng, 0);
  // A 41-wide window reaches 20 columns to either side of its centre. In the 60 columns it stays
  // inside at 29.5 and 30.25, passes the left edge at 16.75 and 10.0, and the right one at 40.125.
  for (const float x : {29.5f, 30.25f, 16.75f, 40.125f, 10.0f})
    WindowCase(family, m, "wide", wide, {41, 3}, {x, 1.5f}, 0);

  Plane<S> src(13, 9);
  Content(src, rng, 0);
  const RoiSize w{5, 5};
  const auto refuse = [&](const char* what, const S* s, int sstep, RoiSize sroi, int dstep, RoiSize droi, bool nullDst,
                          bool nullMin, bool nullMax) {
    Case c(family, "%s refusal: %s (src %s step %d, window %s step %d)", m.name, what, ShowSize(sroi).c_str(), sstep,
           ShowSize(droi).c_str(), dstep);
    // The plane keeps the valid 5 x 5 size even when droi is 5 x 0, so that there is something to
    // digest after each refusal.
    Plane<D> dst(w.width, w.height);
    Point lo{-7, -7}, hi{-7, -7};
    // Where null is passed for a corner, the local point keeps -7 and is still digested below,
    // which keeps the parts of each refusal case the same.
    c.Status(m.Call(s, sstep, sroi, nullDst ? nullptr : dst.data(), dstep, droi, {6.5f, 4.5f}, nullMin ? nullptr : &lo,
                    nullMax ? nullptr : &hi, 0));
    PointPart(c, "min", lo);
    PointPart(c, "max", hi);
    dst.Digest(c, "dst");
  };
  const int dstep = Plane<D>(w.width, w.height).step(), sstep = src.step();
  refuse("null source", nullptr, sstep, src.size(), dstep, w, false, false, false);
  refuse("null destination", src.data(), sstep, src.size(), dstep, w, true, false, false);
  refuse("null min", src.data(), sstep, src.size(), dstep, w, false, true, false);
  refuse("null max", src.data(), sstep, src.size(), dstep, w, false, false, true);
  refuse("source width 0", src.data(), sstep, {0, 9}, dstep, w, false, false, false);
  refuse("window height 0", src.data(), sstep, src.size(), dstep, {5, 0}, false, false, false);
  // 13 source elements less a byte here and 5 window elements less a byte in the next call: for
  // 16-bit data steps of 25 and 9.
  refuse("short source step", src.data(), 13 * int(sizeof(S)) - 1, src.size(), dstep, w, false, false, false);
  refuse("short destination step", src.data(), sstep, src.size(), 5 * int(sizeof(D)) - 1, w, false, false, false);
  if (sizeof(S) > 1)
    refuse("source step not a multiple", src.data(), sstep + 1, src.size(), dstep, w, false, false, false);
  if (sizeof(D) > 1)
    refuse("destination step not a multiple", src.data(), sstep, src.size(), dstep + 1, w, false, false, false);
}

// Has a seed of its own, so changes to the CopySubpix cases leave these pictures alone.
RUKD_FAMILY(CopySubpixIntersect) {
  Rng rng(2805);
  const WindowMember<uint8_t, uint16_t> scaled{"8u16u Sfs", nullptr, rukiCopySubpixIntersect_8u16u_C1R_Sfs};
  WindowCases(family, WindowMember<uint8_t, uint8_t>{"8u", rukiCopySubpixIntersect_8u_C1R, nullptr}, rng);
  WindowCases(family, scaled, rng);
  WindowCases(family, WindowMember<uint16_t, uint16_t>{"16u", rukiCopySubpixIntersect_16u_C1R, nullptr}, rng);
  WindowCases(family, WindowMember<uint8_t, float>{"8u32f", rukiCopySubpixIntersect_8u32f_C1R, nullptr}, rng);
  WindowCases(family, WindowMember<uint16_t, float>{"16u32f", rukiCopySubpixIntersect_16u32f_C1R, nullptr}, rng);
  WindowCases(family, WindowMember<float, float>{"32f", rukiCopySubpixIntersect_32f_C1R, nullptr}, rng);
  for (const int sf : {INT32_MIN, -14, -13, -1, 3, 17, 18}) {
    Plane<uint8_t> src(13, 9);
    Content(src, rng, 1);
    // An 8-wide window at x = 11.25 hangs over the right edge of the 13 columns, so the scale
    // factors are also tried on a window that is cut.
    WindowCase(family, scaled, "scale", src, {8, 6}, {11.25f, 2.625f}, sf);
  }
}

// ---- Undistortion -----------------------------------------------------------------------------------------------

struct Camera {
  // The radial functions are given the first six values and the map function all eight. Cameras()
  // leaves the last two at 0; the map cases set them afterwards.
  float fx, fy, cx, cy, k1, k2, p1, p2;
};

// Leaves out p1 and p2, which the radial cases don't use; MapCase adds them to its own title.
std::string ShowCamera(const Camera& c) {
  return rukd::Format("fx %s fy %s cx %s cy %s k1 %s k2 %s", Show(c.fx).c_str(), Show(c.fy).c_str(), Show(c.cx).c_str(),
                      Show(c.cy).c_str(), Show(c.k1).c_str(), Show(c.k2).c_str());
}

// Cameras for a w x h image: barrel and pincushion lenses, one that changes nothing, centres at the corners and at
// -0.0, and focal lengths, centres and coefficients at the float extremes.
std::vector<Camera> Cameras(int w, int h) {
  // Values scale with the image: 23 x 9 gives a centre of (11.5, 4.5) and f = 23. Callers pick
  // cameras by index for different sizes, so the list must keep the same length and order for any
  // w and h.
  const float cx = float(w) / 2, cy = float(h) / 2, f = float(w);
  return {{f, f, cx, cy, 0.1f, 0.01f, 0, 0},
          {f * 0.6f, -f * 0.7f, cx - 0.5f, cy + 0.25f, -0.25f, 0.05f, 0, 0},
          {f / 2, f / 2, cx, cy, -0.3f, 0.1f, 0, 0},
          {f, f, cx, cy, 0, -0.0f, 0, 0},
          {f, f, -0.0f, -0.0f, 0.2f, 0, 0, 0},
          {f, f, float(w - 1), float(h - 1), 0.05f, 0, 0, 0},
          {f, f, cx, cy, -1, 0, 0, 0},
          {kDenorm, f, cx, cy, 0.1f, 0, 0, 0},
          {kInf, kInf, cx, cy, 0.1f, 0.01f, 0, 0},
          {kNaN, f, cx, cy, 0.1f, 0, 0, 0},
          {f, f, kInf, cy, 0.1f, 0, 0, 0},
          {f, f, cx, kNaN, 0.1f, 0, 0, 0},
          {f, f, cx, cy, kInf, 0, 0, 0},
          {f, f, cx, cy, kNaN, 0, 0, 0},
          {f, f, cx, cy, kLowest, kMax, 0, 0},
          {f, f, cx, cy, 1e-30f, kDenorm, 0, 0},
          {1e30f, 1e-30f, cx, cy, 1e30f, 0, 0, 0},
          {-kDenorm, -f, cx, cy, -0.0f, 0.02f, 0, 0}};
}

RUKD_FAMILY(Undistort) {
  const RoiSize sizes[] = {{1, 1},        {3, 1},         {4, 1}, {5, 2}, {1920, 1080}, {89478480, 1},
                           {89478481, 1}, {INT32_MAX, 1}, {0, 1}, {1, 0}, {-4, 3}};
  for (const RoiSize s : sizes) {
    Case c(family, "buffer size %s", ShowSize(s).c_str());
    // If the call refuses the size and leaves the result alone, -7 is what gets recorded.
    int size = -7;
    c.Status(rukiUndistortGetSize(s, &size));
    c.Scalar("size", size);
  }
  Case c(family, "buffer size refusal: null pointer");
  c.Status(rukiUndistortGetSize({4, 4}, nullptr));
}

template <class T>
struct RadialMember {
  const char* name;
  // Must agree with the function, C1 or C3, because the planes are allocated from this count and
  // their data and steps go straight to the call.
  int channels;
  Status(RUK_CALL* call)(const T*, int, T*, int, RoiSize, float, float, float, float, float, float, uint8_t*);
};

// One camera: the call without a buffer and with one (at an odd address), each into a destination whose pattern
// shows the pixels left alone.
template <class T>
void RadialCase(Family& family, const RadialMember<T>& m, const Plane<T>& src, const Camera& k, int offset) {
  Case c(family, "%s %s %s, buffer at +%d", m.name, ShowSize(src.size()).c_str(), ShowCamera(k).c_str(), offset);
  int size = -7;
  // The buffer is as large as the library asks for this very size, so the size function has to be
  // called before the Block is made.
  c.Status(rukiUndistortGetSize(src.size(), &size));
  Block buffer(size, offset);
  // Two destinations, so that pixels the second call leaves alone can't show the first call's
  // output. The two results are digested side by side and not compared here.
  Plane<T> a(src.width(), src.height(), m.channels), b(src.width(), src.height(), m.channels);
  c.Status(m.call(src.data(), src.step(), a.data(), a.step(), src.size(), k.fx, k.fy, k.cx, k.cy, k.k1, k.k2, nullptr));
  a.Digest(c, "without buffer");
  c.Status(m.call(src.data(), src.step(), b.data(), b.step(), src.size(), k.fx, k.fy, k.cx, k.cy, k.k1, k.k2,
                  buffer.data()));
  b.Digest(c, "with buffer");
}

template <class T>
void RadialCases(Family& family, const RadialMember<T>& m, Rng& rng) {
  // Each camera on a 23 x 9 image, and every other one on one of the other sizes in turn (the 300-wide one
  // crosses the position runs' cut at 256 columns).
  const RoiSize others[] = {{17, 9}, {1, 1}, {2, 2}, {300, 3}, {40, 9}, {5, 4}};
  int i = 0;
  for (const Camera& k : Cameras(23, 9)) {
    Plane<T> src(23, 9, m.channels);
    Content(src, rng, i % 3);
    // The buffer's offset runs through 0, 1, 2 and 3 with the cameras.
    RadialCase(family, m, src, k, i % 4);
    // i goes up on this line whether or not the loop continues, so below it i - 1 is the current
    // camera. Cameras of even index go on: for camera 6, i is 7 and 7 / 2 = 3 picks the 300 x 3
    // image.
    if (i++ % 2 == 1) continue;
    const RoiSize s = others[(i / 2) % 6];
    Plane<T> other(s.width, s.height, m.channels);
    Content(other, rng, 1);
    // The same camera index, but worked out for the other size, so that its centre and focal
    // lengths suit the smaller or larger image.
    RadialCase(family, m, other, Cameras(s.width, s.height)[size_t(i - 1)], 1);
  }

  Plane<T> src(9, 5, m.channels);
  Content(src, rng, 0);
  // Bytes in one row of pixels: 27 for 8u C3 and 54 for 16u C3. A step of row - 1 is the longest
  // that can't hold it.
  const int row = 9 * m.channels * int(sizeof(T));
  const auto refuse = [&](const char* what, const T* s, int sstep, int dstep, RoiSize roi, float fx, float fy,
                          bool nullDst) {
    Case c(family, "%s refusal: %s (src step %d, dst %s step %d, fx %s fy %s)", m.name, what, sstep,
           ShowSize(roi).c_str(), dstep, Show(fx).c_str(), Show(fy).c_str());
    Plane<T> dst(9, 5, m.channels);
    // A harmless lens centred at (4, 2), the middle pixel of 9 x 5, and no buffer, so that the
    // mistake under test is the one thing wrong with the call.
    c.Status(m.call(s, sstep, nullDst ? nullptr : dst.data(), dstep, roi, fx, fy, 4, 2, 0.1f, 0, nullptr));
    dst.Digest(c, "dst");
  };
  const int step = src.step();
  refuse("null source", nullptr, step, step, {9, 5}, 9, 9, false);
  refuse("null destination", src.data(), step, step, {9, 5}, 9, 9, true);
  refuse("height 0", src.data(), step, step, {9, 0}, 9, 9, false);
  refuse("short source step", src.data(), row - 1, step, {9, 5}, 9, 9, false);
  refuse("short destination step", src.data(), step, row - 1, {9, 5}, 9, 9, false);
  if (sizeof(T) > 1) refuse("source step not a multiple", src.data(), step + 1, step, {9, 5}, 9, 9, false);
  refuse("fx -0.0", src.data(), step, step, {9, 5}, -0.0f, 9, false);
  refuse("fy 0", src.data(), step, step, {9, 5}, 9, 0, false);
  // Two mistakes at once: the recorded status tells which check comes first.
  refuse("a short step before fx 0", src.data(), row - 1, step, {9, 5}, 0, 9, false);
}

// One generator serves all six members in this order, so their pictures depend on the members
// before them.
RUKD_FAMILY(UndistortRadial) {
  Rng rng(2806);
  RadialCases(family, RadialMember<uint8_t>{"8u C1", 1, rukiUndistortRadial_8u_C1R}, rng);
  RadialCases(family, RadialMember<uint8_t>{"8u C3", 3, rukiUndistortRadial_8u_C3R}, rng);
  RadialCases(family, RadialMember<uint16_t>{"16u C1", 1, rukiUndistortRadial_16u_C1R}, rng);
  RadialCases(family, RadialMember<uint16_t>{"16u C3", 3, rukiUndistortRadial_16u_C3R}, rng);
  RadialCases(family, RadialMember<float>{"32f C1", 1, rukiUndistortRadial_32f_C1R}, rng);
  RadialCases(family, RadialMember<float>{"32f C3", 3, rukiUndistortRadial_32f_C3R}, rng);
}

// Both maps, without a buffer and with one.
void MapCase(Family& family, RoiSize size, const Camera& k, int offset) {
  Case c(family, "%s %s p1 %s p2 %s, buffer at +%d", ShowSize(size).c_str(), ShowCamera(k).c_str(), Show(k.p1).c_str(),
         Show(k.p2).c_str(), offset);
  int bytes = -7;
  c.Status(rukiUndistortGetSize(size, &bytes));
  // Sized once and used by the second pass of the loop; the first pass hands over null instead.
  Block buffer(bytes, offset);
  for (const bool buffered : {false, true}) {
    // Both maps are made anew for each pass, so the unbuffered result can't hide values that the
    // buffered call doesn't write.
    Plane<float> x(size.width, size.height), y(size.width, size.height, 1, 8);
    c.Status(rukiCreateMapCameraUndistort_32f_C1R(x.data(), x.step(), y.data(), y.step(), size, k.fx, k.fy, k.cx, k.cy,
                                                  k.k1, k.k2, k.p1, k.p2, buffered ? buffer.data() : nullptr));
    x.Digest(c, buffered ? "x with buffer" : "x");
    y.Digest(c, buffered ? "y with buffer" : "y");
  }
}

RUKD_FAMILY(CreateMapCameraUndistort) {
  // Tangential terms: none, signed zeros (which leave them out), small, infinite, NaN and subnormal.
  const float tangential[][2] = {{0, 0},    {-0.0f, 0}, {0, -0.0f},   {0.01f, -0.02f},
                                 {kInf, 0}, {kNaN, 0},  {0, kDenorm}, {1e-3f, 1e-3f}};
  const std::vector<Camera> cameras = Cameras(23, 5);
  // Camera i meets two rows of tangential terms, i % 8 and (i + 3) % 8; camera 5 gets rows 5 and
  // 0. The 18 cameras give 36 cases and each row is met by several cameras.
  for (size_t i = 0; i < cameras.size(); ++i)
    for (const size_t j : {i % 8, (i + 3) % 8}) {
      Camera k = cameras[i];
      k.p1 = tangential[j][0];
      k.p2 = tangential[j][1];
      MapCase(family, {23, 5}, k, int(i % 4));
    }
  // Rows 0 and 3 are no tangential terms and {0.01f, -0.02f}, so the wide map is made both without
  // and with them.
  for (const size_t j : {size_t(0), size_t(3)}) {
    Camera k = Cameras(300, 2)[0];
    k.p1 = tangential[j][0];
    k.p2 = tangential[j][1];
    MapCase(family, {300, 2}, k, 0);
    // Keeps the camera made for 300 x 2, whose centre (150, 1) lies far outside this single pixel.
    MapCase(family, {1, 1}, k, 1);
  }

  // These two planes only supply steps; the maps that are passed and digested are made inside the
  // lambda.
  Plane<float> x(9, 5), y(9, 5);
  const auto refuse = [&](const char* what, bool nullX, bool nullY, int xstep, int ystep, RoiSize roi, float fx,
                          float fy) {
    Case c(family, "refusal: %s (x step %d, y step %d, %s, fx %s fy %s)", what, xstep, ystep, ShowSize(roi).c_str(),
           Show(fx).c_str(), Show(fy).c_str());
    Plane<float> mx(9, 5), my(9, 5);
    c.Status(rukiCreateMapCameraUndistort_32f_C1R(nullX ? nullptr : mx.data(), xstep, nullY ? nullptr : my.data(),
                                                  ystep, roi, fx, fy, 4, 2, 0.1f, 0, 0.01f, 0, nullptr));
    mx.Digest(c, "x");
    my.Digest(c, "y");
  };
  refuse("null x map", true, false, x.step(), y.step(), {9, 5}, 9, 9);
  refuse("null y map", false, true, x.step(), y.step(), {9, 5}, 9, 9);
  refuse("width 0", false, false, x.step(), y.step(), {0, 5}, 9, 9);
  // A row of 9 floats takes 36 bytes, so 35 is one short.
  refuse("short y step", false, false, x.step(), 35, {9, 5}, 9, 9);
  refuse("x step not a multiple", false, false, x.step() + 1, y.step(), {9, 5}, 9, 9);
  refuse("fx 0", false, false, x.step(), y.step(), {9, 5}, 0, 9);
  refuse("fy -0.0", false, false, x.step(), y.step(), {9, 5}, 9, -0.0f);
}

// ---- Line sampling ----------------------------------------------------------------------------------------------

template <class T>
struct LineMember {
  const char* name;
  int channels;
  Status(RUK_CALL* call)(const T*, int, RoiSize, T*, Point, Point);
};

// Samples a list of lines from one picture and then tries the refusals. The destination has no
// step: the pixels of a line are packed one after another.
template <class T>
void LineCases(Family& family, const LineMember<T>& m, Rng& rng) {
  const RoiSize roi{17, 13};
  Plane<T> src(roi.width, roi.height, m.channels);
  Content(src, rng, 1);
  // Every octant, the axes, single points, the corners, lines whose minor steps fall exactly half way, seeded
  // lines, and end points just outside the region.
  std::vector<std::pair<Point, Point>> lines = {
      {{0, 0}, {16, 12}},   {{16, 12}, {0, 0}}, {{16, 0}, {0, 12}}, {{0, 12}, {16, 0}}, {{0, 6}, {16, 6}},
      {{8, 0}, {8, 12}},    {{8, 12}, {8, 0}},  {{16, 6}, {0, 6}},  {{3, 5}, {3, 5}},   {{0, 0}, {0, 0}},
      {{16, 12}, {16, 12}}, {{0, 0}, {2, 1}},   {{0, 0}, {1, 2}},   {{2, 1}, {0, 0}},   {{5, 5}, {9, 7}},
      {{5, 5}, {7, 9}},     {{9, 7}, {5, 5}},   {{0, 0}, {12, 12}}, {{4, 10}, {14, 5}}, {{1, 1}, {16, 2}},
      {{-1, 0}, {4, 4}},    {{0, 0}, {17, 3}},  {{2, 2}, {3, 13}},  {{2, -1}, {3, 3}}};
  // Braced initialisers are evaluated from left to right, so the four draws fall in a fixed order;
  // with plain function arguments the order would be up to the compiler.
  for (int i = 0; i < 4; ++i) lines.push_back({{rng.Int(0, 16), rng.Int(0, 12)}, {rng.Int(0, 16), rng.Int(0, 12)}});
  for (const auto& [a, b] : lines) {
    Case c(family, "%s %s from %s to %s", m.name, ShowSize(roi).c_str(), ShowPoint(a).c_str(), ShowPoint(b).c_str());
    const int dx = b.x - a.x, dy = b.y - a.y;
    // The longer of |dx| and |dy|; a line has one pixel more than that. From (4, 10) to (14, 5)
    // the count is 10, so 11 pixels are written and the array below holds 13.
    const int count = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy) ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    // Two pixels more than the line needs, so that the digest shows what lies past its end.
    std::vector<T> dst(size_t(count + 3) * size_t(m.channels), T(0x5A));
    c.Status(m.call(src.data(), src.step(), roi, dst.data(), a, b));
    c.Values("dst", dst);
  }

  const auto refuse = [&](const char* what, const T* s, int step, RoiSize r, bool nullDst) {
    Case c(family, "%s refusal: %s (step %d, %s)", m.name, what, step, ShowSize(r).c_str());
    // The line from (0, 0) to (2, 1) has three pixels; the fourth shows a write past its end.
    std::vector<T> dst(size_t(4 * m.channels), T(0x5A));
    c.Status(m.call(s, step, r, nullDst ? nullptr : dst.data(), {0, 0}, {2, 1}));
    c.Values("dst", dst);
  };
  const int row = roi.width * m.channels * int(sizeof(T));
  refuse("null source", nullptr, src.step(), roi, false);
  refuse("null destination", src.data(), src.step(), roi, true);
  // Both sizes are 0 here, so the status shows which of them is reported.
  refuse("width 0 before height 0", src.data(), src.step(), {0, 0}, false);
  refuse("height 0", src.data(), src.step(), {17, 0}, false);
  refuse("short step", src.data(), row - 1, roi, false);
  if (sizeof(T) > 1) refuse("step not a multiple", src.data(), src.step() + 1, roi, false);
}

// The picture is drawn once a member and shared by all its lines, so a new line in the fixed list
// shifts no random content within that member; a further seeded line does shift the pictures of
// the members after it.
RUKD_FAMILY(SampleLine) {
  Rng rng(2807);
  LineCases(family, LineMember<uint8_t>{"8u C1", 1, rukiSampleLine_8u_C1R}, rng);
  LineCases(family, LineMember<uint8_t>{"8u C3", 3, rukiSampleLine_8u_C3R}, rng);
  LineCases(family, LineMember<uint16_t>{"16u C1", 1, rukiSampleLine_16u_C1R}, rng);
  LineCases(family, LineMember<uint16_t>{"16u C3", 3, rukiSampleLine_16u_C3R}, rng);
  LineCases(family, LineMember<float>{"32f C1", 1, rukiSampleLine_32f_C1R}, rng);
  LineCases(family, LineMember<float>{"32f C3", 3, rukiSampleLine_32f_C3R}, rng);
}

// ---- Motion history ---------------------------------------------------------------------------------------------

template <class S>
struct MotionMember {
  const char* name;
  // The history is read and written in place, hence the pointer without const; the silhouette is
  // only read.
  Status(RUK_CALL* call)(const S*, int, float*, int, RoiSize, float, float);
};

// Time stamps and durations at their edges: signed zeros, subnormals, the largest and lowest floats,
// infinities, NaN, and values whose difference rounds.
const float kTimestamps[] = {0.0f,    -0.0f, 1.5f,  1000.25f, -7.5f,   1e30f,      kMax,
                             kLowest, kInf,  -kInf, kNaN,     kDenorm, 16777215.0f};
// MotionCases steps through this list by index, so its length matters. Negative durations other
// than -0.0 are left to the refusals.
const float kDurations[] = {0.0f, -0.0f, 0.5f, 1000.0f, kDenorm, kMax, kInf, kNaN, 1.0f, 3e-8f};

// History values around the limit timestamp - duration: seeded values over twice the duration, the limit rounded
// to float and its neighbours, and the float extremes (NaN of both signs).
float HistoryValue(Rng& rng, float timestamp, float duration) {
  // Worked out in double, then rounded to float: 16777215 - 0.5 is 16777214.5, which has no float
  // of its own and becomes 16777214. The history values around it show on which side of the limit
  // a pixel falls.
  const double limit = double(timestamp) - double(duration);
  const float rounded = float(limit);
  // x - x is 0 for finite x and NaN for infinities and NaN, so a neighbour is asked for only where
  // one exists.
  const bool finite = rounded - rounded == 0;
  // Six of the twelve draws name a special value; the other six take the default, so about half of
  // the history is ordinary.
  switch (rng.Int(0, 11)) {
    case 0:
      return rounded;
    case 1:
      return finite ? Ulps(rounded, 1) : rounded;
    case 2:
      return finite ? Ulps(rounded, -1) : rounded;
    case 3:
      return rng.Chance(50) ? FromBits(0x7FC00000u) : FromBits(0xFFC00000u);
    case 4:
      return rukd::Extreme<float>(rng.Int(0, rukd::kExtremeCount - 1));
    case 5:
      return timestamp;
    default: {
      const double span = double(duration) * 2, base = double(timestamp);
      if (!(span - span == 0) || !(base - base == 0)) return float(rng.Real(-1000, 1000));
      // With timestamp 1000.25 and duration 0.5 this gives values from 999.25 to 1000.25, about
      // half of them on each side of the limit 999.75. An infinite or NaN input would spoil the
      // sum, hence the plain range above.
      return float(base - span * rng.Real(0, 1));
    }
  }
}

template <class S>
S SilhouetteValue(Rng& rng) {
  if constexpr (std::is_same_v<S, float>) {
    // Five of the eleven marks are zeros of either sign, so a good share of pixels goes by the
    // history instead of the stamp. The draw below must cover exactly these indices.
    const float marks[] = {0.0f, 0.0f, 0.0f, -0.0f, -0.0f, 1.0f, -1.0f, kNaN, kDenorm, kInf, 255.0f};
    return marks[rng.Int(0, 10)];
  } else {
    // Three in five are zero. The others are evenly 1 or any nonzero value, so that code which
    // looks for one set value or one bit would show.
    return rng.Chance(60) ? S(0) : S(rng.Chance(50) ? 1 : rng.Int(1, std::numeric_limits<S>::max()));
  }
}

template <class S>
void MotionCase(Family& family, const MotionMember<S>& m, Rng& rng, RoiSize roi, float timestamp, float duration) {
  Case c(family, "%s %s timestamp %s duration %s", m.name, ShowSize(roi).c_str(), Show(timestamp).c_str(),
         Show(duration).c_str());
  Plane<S> silhouette(roi.width, roi.height);
  Plane<float> history(roi.width, roi.height, 1, 12);
  // The silhouette is filled before the history from the same generator; swapping the two lines
  // would change both pictures.
  silhouette.Fill([&](int, int, int) { return SilhouetteValue<S>(rng); });
  history.Fill([&](int, int, int) { return HistoryValue(rng, timestamp, duration); });
  // Overwrites the history, so it is filled before the call and digested after it, with nothing
  // recorded of its old values.
  c.Status(m.call(silhouette.data(), silhouette.step(), history.data(), history.step(), roi, timestamp, duration));
  history.Digest(c, "history");
}

template <class S>
void MotionCases(Family& family, const MotionMember<S>& m, Rng& rng) {
  const int nt = int(sizeof kTimestamps / sizeof kTimestamps[0]), nd = int(sizeof kDurations / sizeof kDurations[0]);
  // Each timestamp i gets durations i, i + 4 and i + 8, modulo 10: timestamp 3 takes numbers 3, 7
  // and 1. The three are always different, and the 13 timestamps reach all ten durations.
  for (int i = 0; i < nt; ++i)
    for (int j = 0; j < 3; ++j) MotionCase(family, m, rng, {13, 5}, kTimestamps[i], kDurations[(i + 4 * j) % nd]);
  MotionCase(family, m, rng, {1, 1}, 2.5f, 1.0f);
  // 33 columns, one more than 32, for rows that end just after a whole block.
  MotionCase(family, m, rng, {33, 3}, 1000.25f, 0.5f);

  Plane<S> silhouette(6, 3);
  silhouette.Fill([&](int, int, int) { return SilhouetteValue<S>(rng); });
  const auto refuse = [&](const char* what, const S* s, int sstep, int hstep, RoiSize roi, float duration,
                          bool nullHistory) {
    Case c(family, "%s refusal: %s (silhouette step %d, history step %d, %s, duration %s)", m.name, what, sstep, hstep,
           ShowSize(roi).c_str(), Show(duration).c_str());
    Plane<float> history(6, 3);
    // The 18 values, 0 to 25, all differ and none is the time stamp 50, so a stamp written in
    // spite of a refusal changes the digest.
    history.Fill([](int x, int y, int) { return float(x + 10 * y); });
    c.Status(m.call(s, sstep, nullHistory ? nullptr : history.data(), hstep, roi, 50.0f, duration));
    history.Digest(c, "history");
  };
  const int sstep = silhouette.step(), hstep = Plane<float>(6, 3).step();
  refuse("a negative duration", silhouette.data(), sstep, hstep, {6, 3}, -1.0f, false);
  // The smallest step below zero: a check that treats tiny values as zero would let it through.
  refuse("the negative subnormal duration", silhouette.data(), sstep, hstep, {6, 3}, -kDenorm, false);
  refuse("the lowest duration", silhouette.data(), sstep, hstep, {6, 3}, kLowest, false);
  refuse("null silhouette", nullptr, sstep, hstep, {6, 3}, 1.0f, false);
  refuse("null history", silhouette.data(), sstep, hstep, {6, 3}, 1.0f, true);
  refuse("height 0", silhouette.data(), sstep, hstep, {6, 0}, 1.0f, false);
  // 6 floats take 24 bytes, so 23 is one short. The step of hstep + 2 further down is long enough
  // but no multiple of 4.
  refuse("short history step", silhouette.data(), sstep, 23, {6, 3}, 1.0f, false);
  refuse("short silhouette step", silhouette.data(), 6 * int(sizeof(S)) - 1, hstep, {6, 3}, 1.0f, false);
  refuse("history step not a multiple", silhouette.data(), sstep, hstep + 2, {6, 3}, 1.0f, false);
  refuse("a short step before a negative duration", silhouette.data(), sstep, 23, {6, 3}, -1.0f, false);
}

// Each member's silhouettes and histories come from one shared generator, 8-bit first, so the
// order of the three lines is part of the expected result.
RUKD_FAMILY(UpdateMotionHistory) {
  Rng rng(2808);
  MotionCases(family, MotionMember<uint8_t>{"8u32f", rukiUpdateMotionHistory_8u32f_C1IR}, rng);
  MotionCases(family, MotionMember<uint16_t>{"16u32f", rukiUpdateMotionHistory_16u32f_C1IR}, rng);
  MotionCases(family, MotionMember<float>{"32f", rukiUpdateMotionHistory_32f_C1IR}, rng);
}

}  // namespace
