// Sub-pixel copies of a region, and of a window around a sub-pixel point with the image edge standing in beyond
// the source.
#include "pyramid/subpix.h"

#include <algorithm>

#include "core/checks.h"
#include "rukcv/pyramid.h"

namespace ruk {
namespace {

// Chooses the arithmetic at compile time from the destination alone: integer outputs use the
// fixed-point kernels, float outputs the double ones.
template <class S, class D>
constexpr bool kFixed = !std::is_same_v<D, float>;

// Weight scale and output of the fixed-point members: Q 16384 for 8-bit sources, 32768 for 16-bit ones.
template <class S>
constexpr uint32_t kScale = std::is_same_v<S, uint8_t> ? 16384 : 32768;
template <class S>
constexpr int kWeightShift = std::is_same_v<S, uint8_t> ? 14 : 15;

// Only the 8-bit to 16-bit pair reads scaleFactor; the others ignore it. The rounding term is half
// of the divisor, so halves go up: pixels 10 and 11 at weight 8192 each sum to 172032, and (172032
// + 8192) >> 14 = 11.
template <class S, class D>
FixedOutput OutputFor(int scaleFactor) {
  if constexpr (std::is_same_v<S, uint8_t> && std::is_same_v<D, uint16_t>)
    return ScaledOutput(scaleFactor);
  else if constexpr (std::is_same_v<S, uint8_t>)
    return {8192, 14};
  else
    return {16384, 15};
}

// Only the fractions of dx and dy count, so the caller puts their whole parts into the source
// pointer. One column and one row beyond the region are read even when both fractions are 0, and
// the caller must make them readable.
template <class S, class D>
Status CopySubpix(ConstView<S> src, ImageView<D> dst, float dx, float dy, int scaleFactor) {
  if (Status error = FirstError(Pointers(src, dst), Size(dst.size()),
                                StepCovers(src.step(), int64_t(dst.width()) * int64_t(sizeof(S))), StepCovers(dst),
                                StepMultiple(src), StepMultiple(dst)))
    return error;
  // A negative offset wraps upward, -0.25 to 0.75. A tiny negative one can round to exactly 1,
  // which still gives valid weights: all on the right or lower pixel.
  const double fx = Fraction(dx), fy = Fraction(dy);
  if constexpr (kFixed<S, D>) {
    constexpr uint32_t q = kScale<S>;
    // For fractions 0.5 and 0.25 at Q 16384 the rounded weights are 6145, 6145, 2049, 2049. They
    // exceed Q by 4, which comes off the top-left one, leaving 6141.
    const FixedWeights w = FourWeights(FixedFraction(fx, q), FixedFraction(fy, q), q, kWeightShift<S>);
    const FixedOutput out = OutputFor<S, D>(scaleFactor);
    for (int y = 0; y < dst.height(); ++y) FixedFourRow(src.row(y), src.row(y + 1), dst.row(y), dst.width(), w, out);
  } else {
    // The ratio divides by fx, so a fraction of 0 is raised to about 1e-6 to keep it finite. At fx
    // = 0.25 the ratio is 3, turning a right half of 0.25 V into the next left half of 0.75 V.
    const SlidingWeights w = SlidingFor(fx, fy);
    for (int y = 0; y < dst.height(); ++y) FloatSlidingRow(src.row(y), src.row(y + 1), dst.row(y), dst.width(), w);
  }
  return StatusOk;
}

// The samples of one window row that come from the given source rows: two rows interpolated vertically, or the
// edge row alone (bottom null).
template <class S, class D>
struct WindowSampler {
  // Placements of the window's columns and rows: first + i is the source index for window sample
  // i, valid for interpolation only within lo .. hi.
  AxisPlacement x, y;
  int lastColumn;
  // fixed point
  uint32_t qx = 0, qy = 0;
  FixedWeights four{};
  FixedOutput out{};
  // floating point
  FloatWeights weights{};
  // Weight of corner samples, where neither axis is interpolated; the fixed-point path uses the
  // full scale instead.
  double single = 1.0;

  // Used for columns beyond the source's side edges, so only the vertical fraction applies. At Q
  // 16384 with qy = 4096, top 10 and bottom 20 sum to 204800, which stores as 13.
  D Vertical(S top, S bottom) const {
    if constexpr (kFixed<S, D>)
      return FixedStore<D>((kScale<S> - qy) * top + qy * bottom, out);
    else
      return float((1 - y.fraction) * double(top) + y.fraction * double(bottom));
  }
  D Single(S v) const {
    // The widest case still fits the signed 32-bit shift in FixedStore: 32768 * 65535 + 16384 is
    // just below 2^31.
    if constexpr (kFixed<S, D>)
      return FixedStore<D>(kScale<S> * v, out);
    else
      return float(double(v) * single);
  }
  // Reads n + 1 elements of each row it is given. A null bottom marks an edge row, which is
  // blended along x only.
  void Middle(const S* top, const S* bottom, D* dst, int n) const {
    if constexpr (kFixed<S, D>) {
      if (bottom != nullptr)
        FixedFourRow(top, bottom, dst, n, four, out);
      else
        FixedPairRow(top, dst, n, kScale<S>, qx, out);
    } else {
      if (bottom != nullptr)
        FloatFourRow(top, bottom, dst, n, weights);
      else
        FloatPairRow(top, dst, n, x.fraction);
    }
  }

  // Left of the range the first column, right of it the last; `interpolated` false writes the range only.
  void Row(const S* top, const S* bottom, D* dst, int width, bool edges) const {
    const auto edge = [&](int column) {
      return bottom != nullptr ? Vertical(top[column], bottom[column]) : Single(top[column]);
    };
    if (edges) {
      std::fill(dst, dst + std::min(x.lo, width), edge(0));
      // A source 10 wide and a 5-sample window starting at 6.5 give lo = 0 and hi = 2, so samples
      // 3 and 4 repeat column 9. With the window wholly to the right, hi is -1 and the fill starts
      // at 0.
      if (x.hi + 1 < width) std::fill(dst + std::max(x.hi + 1, 0), dst + width, edge(lastColumn));
    }
    // An empty range must be skipped, because first + lo may then lie outside the source row.
    // Otherwise lo >= -first keeps the start at column 0 or later, and hi keeps the extra right
    // pixel inside.
    if (x.lo <= x.hi)
      Middle(top + x.first + x.lo, bottom != nullptr ? bottom + x.first + x.lo : nullptr, dst + x.lo, x.hi - x.lo + 1);
  }
};

template <class S, class D>
WindowSampler<S, D> SamplerFor(RoiSize source, RoiSize window, PointF centre, int scaleFactor) {
  WindowSampler<S, D> s{};
  // The centre is the middle of the window, between two samples when the size is even. Centre 1.25
  // with 5 samples starts at -0.75: first = -1, fraction 0.25, lo = 1, so sample 0 takes the edge
  // and sample 1 sits at 0.25.
  s.x = PlaceAxis(double(centre.x) - (window.width - 1) * 0.5, window.width, source.width);
  s.y = PlaceAxis(double(centre.y) - (window.height - 1) * 0.5, window.height, source.height);
  s.lastColumn = source.width - 1;
  if constexpr (kFixed<S, D>) {
    constexpr uint32_t q = kScale<S>;
    // A fraction just below 1 can round up to q itself, which puts the full weight on the right
    // pixel.
    s.qx = FixedFraction(s.x.fraction, q);
    s.qy = FixedFraction(s.y.fraction, q);
    s.four = FourWeights(s.qx, s.qy, q, kWeightShift<S>);
    s.out = OutputFor<S, D>(scaleFactor);
  } else {
    s.weights = FourWeights(s.x.fraction, s.y.fraction);
    s.single = (1 - s.x.fraction) + s.x.fraction;
  }
  return s;
}

// The window copy; `edges` false is the tracker's patch extractor, which writes the interpolated rectangle only.
template <class S, class D>
Status CopyWindow(ConstView<S> src, ImageView<D> dst, PointF centre, Point* min, Point* max, int scaleFactor,
                  bool edges) {
  if (Status error = FirstError(Pointers(src, dst, min, max), Size(src.size()), Size(dst.size()), StepCovers(src),
                                StepCovers(dst), StepMultiple(src), StepMultiple(dst)))
    return error;
  // The bounds reported next are inclusive window coordinates, set even if no pixel is written;
  // min exceeds max on an axis without interpolated samples.
  const WindowSampler<S, D> s = SamplerFor<S, D>(src.size(), dst.size(), centre, scaleFactor);
  *min = {s.x.lo, s.y.lo};
  *max = {s.x.hi, s.y.hi};
  for (int j = 0; j < dst.height(); ++j) {
    const bool inside = j >= s.y.lo && j <= s.y.hi;
    // Without edges, a row outside the vertical range must be skipped here, since Row would still
    // blend its middle part along x and write it.
    if (!edges && (!inside || s.x.lo > s.x.hi)) continue;
    // Rows above the range repeat the first source row and rows below it the last. Inside the
    // range both y.first + j and the row after it exist.
    const S* top = inside ? src.row(s.y.first + j) : src.row(j < s.y.lo ? 0 : src.height() - 1);
    s.Row(top, inside ? src.row(s.y.first + j + 1) : nullptr, dst.row(j), dst.width(), edges);
  }
  return StatusOk;
}

}  // namespace

// Destination pixels outside pMin .. pMax keep their old contents, so the caller must consult the
// bounds before using the patch.
Status ExtractTrackPatch_16u32f(const uint16_t* pSrc, int srcStep, RoiSize srcRoiSize, float* pDst, int dstStep,
                                RoiSize dstRoiSize, PointF point, Point* pMin, Point* pMax) {
  return CopyWindow<uint16_t, float>({pSrc, srcStep, srcRoiSize}, {pDst, dstStep, dstRoiSize}, point, pMin, pMax, 0,
                                     false);
}
Status ExtractTrackPatch_32f(const float* pSrc, int srcStep, RoiSize srcRoiSize, float* pDst, int dstStep,
                             RoiSize dstRoiSize, PointF point, Point* pMin, Point* pMax) {
  return CopyWindow<float, float>({pSrc, srcStep, srcRoiSize}, {pDst, dstStep, dstRoiSize}, point, pMin, pMax, 0,
                                  false);
}
// A negative scaleFactor keeps fraction bits: with -5, a flat area of 200 gives 6400. Down to -8
// the largest result, 255 * 256 = 65280, fits 16 bits; below that only the low 16 bits are kept.
Status ExtractTrackPatch_8u16u_Sfs(const uint8_t* pSrc, int srcStep, RoiSize srcRoiSize, uint16_t* pDst, int dstStep,
                                   RoiSize dstRoiSize, PointF point, Point* pMin, Point* pMax, int scaleFactor) {
  return CopyWindow<uint8_t, uint16_t>({pSrc, srcStep, srcRoiSize}, {pDst, dstStep, dstRoiSize}, point, pMin, pMax,
                                       scaleFactor, false);
}

}  // namespace ruk

// One roiSize describes both views, so source and destination regions have equal size; the window
// macros take the two sizes separately.
#define DEFINE_COPY_SUBPIX(name, S, D)                                                                          \
  Status RUK_CALL name(const S* pSrc, int srcStep, D* pDst, int dstStep, RoiSize roiSize, float dx, float dy) { \
    return ruk::CopySubpix<S, D>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, dx, dy, 0);                \
  }
#define DEFINE_COPY_SUBPIX_SFS(name, S, D)                                                                    \
  Status RUK_CALL name(const S* pSrc, int srcStep, D* pDst, int dstStep, RoiSize roiSize, float dx, float dy, \
                       int scaleFactor) {                                                                     \
    return ruk::CopySubpix<S, D>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, dx, dy, scaleFactor);    \
  }
// Passing true for edges makes these entry points fill the whole destination, unlike the patch
// extractors.
#define DEFINE_COPY_WINDOW(name, S, D)                                                                           \
  Status RUK_CALL name(const S* pSrc, int srcStep, RoiSize srcRoiSize, D* pDst, int dstStep, RoiSize dstRoiSize, \
                       PointF point, Point* pMin, Point* pMax) {                                                 \
    return ruk::CopyWindow<S, D>({pSrc, srcStep, srcRoiSize}, {pDst, dstStep, dstRoiSize}, point, pMin, pMax, 0, \
                                 true);                                                                          \
  }
#define DEFINE_COPY_WINDOW_SFS(name, S, D)                                                                       \
  Status RUK_CALL name(const S* pSrc, int srcStep, RoiSize srcRoiSize, D* pDst, int dstStep, RoiSize dstRoiSize, \
                       PointF point, Point* pMin, Point* pMax, int scaleFactor) {                                \
    return ruk::CopyWindow<S, D>({pSrc, srcStep, srcRoiSize}, {pDst, dstStep, dstRoiSize}, point, pMin, pMax,    \
                                 scaleFactor, true);                                                             \
  }

DEFINE_COPY_SUBPIX(rukiCopySubpix_8u_C1R, uint8_t, uint8_t)
DEFINE_COPY_SUBPIX_SFS(rukiCopySubpix_8u16u_C1R_Sfs, uint8_t, uint16_t)
DEFINE_COPY_SUBPIX(rukiCopySubpix_16u_C1R, uint16_t, uint16_t)
DEFINE_COPY_SUBPIX(rukiCopySubpix_8u32f_C1R, uint8_t, float)
DEFINE_COPY_SUBPIX(rukiCopySubpix_16u32f_C1R, uint16_t, float)
DEFINE_COPY_SUBPIX(rukiCopySubpix_32f_C1R, float, float)
DEFINE_COPY_WINDOW(rukiCopySubpixIntersect_8u_C1R, uint8_t, uint8_t)
DEFINE_COPY_WINDOW_SFS(rukiCopySubpixIntersect_8u16u_C1R_Sfs, uint8_t, uint16_t)
DEFINE_COPY_WINDOW(rukiCopySubpixIntersect_16u_C1R, uint16_t, uint16_t)
DEFINE_COPY_WINDOW(rukiCopySubpixIntersect_8u32f_C1R, uint8_t, float)
DEFINE_COPY_WINDOW(rukiCopySubpixIntersect_16u32f_C1R, uint16_t, float)
DEFINE_COPY_WINDOW(rukiCopySubpixIntersect_32f_C1R, float, float)
