// The Harris corner measure and line suppression: one streamed pass per strip of output columns. Each window row
// takes the derivatives of its source rows (Sobel, Scharr or central differences, with the caller's border), the
// three products gx*gx, gx*gy and gy*gy, and beyond a side not read from memory the replicated products (kind 1)
// or 0 (kind 0); the window means of the products feed a per-pixel measure.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "core/workspace.h"
#include "feature/derivative_rows.h"
#include "feature/gradient.h"
#include "feature/harris.h"
#include "feature/window_mean.h"
#include "rukcv/feature.h"

namespace ruk {
namespace {

// ---- The buffer size: a piece of the region is a tile or a border strip ----------------------------------------

struct Geometry {
  int l, r, m, p, q;  // the window reaches l before and r after a pixel; the derivative m + 1
  // An even window has no centre pixel and reaches one further after the pixel than before it, so
  // l + r + 1 equals avgWnd for both parities. With avgWnd 4 and the 5x5 mask, r is 2, l is 1, m
  // is 1, p is 3 and q is 4.
  static Geometry Of(int mask, int avgWnd) {
    Geometry g;
    g.r = avgWnd / 2;
    g.l = avgWnd % 2 == 0 ? g.r - 1 : g.r;
    g.m = mask == MaskSize5x5 ? 1 : 0;
    g.p = g.l + g.m + 1;
    g.q = g.r + g.m + 1;
    return g;
  }
};

// Row sizes are whole multiples of 32 bytes: 208 becomes 224, while 416 stays.
ByteCount A32(ByteCount n) { return n.RoundUp(32); }

// The bytes for a piece of pw x ph pixels: three float planes and two gradient planes over the
// piece widened by the window, one scratch area and 64 bytes more. The result serves as a budget:
// the streamed pass places different arrays in it and narrows its strips until they fit.
Status PieceSize(int pw, int ph, int mask, int avgWnd, int dataType, bool strip, ByteCount* size) {
  const ByteCount ew = ByteCount::Signed(int64_t(pw) + avgWnd - 1), eh = ByteCount::Signed(int64_t(ph) + avgWnd - 1);
  // An extended piece wider or taller than 31 bits can only need a block larger than that.
  if (!ew.FitsInt() || !eh.FitsInt()) return StatusSizeOverflow;
  // For a width of 100 and a window of 5, ew is 104: a float row takes 416 bytes, and a gradient
  // row of an 8-bit source 208, rounded up to 224.
  const ByteCount s = A32(ByteCount(4) * ew), g = dataType == ElementType8u ? A32(ByteCount(2) * ew) : s;
  int gp = 0, ws = 0;
  if (Status error = GradientPlanesGetBufferSize(int(ew.value()), int(eh.value()), mask, dataType, 1, &gp))
    return error;
  if (Status error = WindowMeanBorderGetBufferSize(pw, ph, avgWnd, avgWnd, ElementType32f, 1, &ws)) return error;
  const ByteCount planes = (ByteCount(3) * s + ByteCount(2) * g) * eh;
  if (!strip) {
    *size = planes + ByteCount(uint64_t(std::max(ws, gp))) + ByteCount(64);
    return StatusOk;
  }
  // Counts only for a piece one pixel wide or high: 1 x 10 pixels of an 8-bit source give 3 * 12 =
  // 36 bytes.
  ByteCount c1 = 0;
  if (pw == 1 || ph == 1)
    c1 = ByteCount(uint64_t(pw) + 2) * ByteCount(uint64_t(ph) + 2) * ByteCount(dataType == ElementType32f ? 4 : 1);
  *size = planes + std::max({ByteCount(uint64_t(gp)), c1, s * eh + ByteCount(uint64_t(ws))}) + ByteCount(64);
  return StatusOk;
}

// The order of the checks decides which status a caller sees when several arguments are bad. The
// working functions call this as well, so their budget equals the size reported for the same
// arguments.
Status HarrisSize(RoiSize roi, int mask, int avgWnd, int dataType, int channels, ByteCount* size) {
  if (roi.width < 1 || roi.height < 1) return StatusBadSize;
  if (mask != MaskSize3x3 && mask != MaskSize5x5) return StatusBadMaskSize;
  if (dataType != ElementType8u && dataType != ElementType32f) return StatusBadElementType;
  if (channels != 1) return StatusBadChannelCount;
  if (avgWnd == 0) return StatusBadSize;
  // A negative window is the window mean's refusal; answered here, before any geometry is formed from it.
  if (avgWnd < 0) return StatusBadMaskSize;
  const Geometry geo = Geometry::Of(mask, avgWnd);
  const int w = roi.width, h = roi.height;
  const int64_t depth = int64_t(geo.p) + geo.q;
  // A region no larger than p + q in either direction is sized whole, as a strip piece. With a
  // window of 5 and the 3x3 mask p and q are both 3, so widths or heights up to 6 end here.
  if (w <= depth || h <= depth) return PieceSize(w, h, mask, avgWnd, dataType, true, size);
  const int area = dataType == ElementType32f ? 256000 / 36 : 256000 / 29;
  const int t = int(std::sqrt(double(area)));
  // For float sources and a window of 5, area is 7111 and t is 84, so tw0 is (84 - 4 + 15) / 16 *
  // 16 = 80. Once avgWnd exceeds t, tw0 is 0, but avgWnd - 1 is then at least t, so the division
  // for tileH never meets a zero divisor.
  const int tw0 = (std::max(t - (avgWnd - 1), 0) + 15) / 16 * 16;
  const int64_t least = 8 * int64_t(avgWnd);
  // A tile side is at least eight windows unless the region is smaller, and never below 1, which
  // the remainders below rely on.
  const int tileW = int(std::min<int64_t>(std::max<int64_t>(least, tw0), w));
  // Continuing the example, 7111 / 84 - 4 = 80 rows. For large windows the difference turns
  // negative and the minimum of eight windows takes over.
  const int tileH = int(std::min<int64_t>(std::max<int64_t>(least, area / (tw0 + avgWnd - 1) - (avgWnd - 1)), h));
  const int remW = w % tileW, remH = h % tileH;
  const struct {
    int w, h;
    bool strip, wanted;
  } pieces[] = {{tileW, tileH, false, true},    {tileW, remH, false, remH > 0},
                {remW, tileH, false, remW > 0}, {remW, remH, false, remW > 0 && remH > 0},
                {w, geo.p, true, true},         {geo.p, h, true, true},
                {geo.q, h, true, true},         {w, geo.q, true, true}};
  ByteCount largest = 0;
  for (const auto& piece : pieces) {
    // A remainder of 0 means the tiles divide the region evenly; such an empty piece must not
    // reach PieceSize.
    if (!piece.wanted) continue;
    ByteCount s;
    if (Status error = PieceSize(piece.w, piece.h, mask, avgWnd, dataType, piece.strip, &s)) return error;
    largest = std::max(largest, s);
  }
  *size = largest;
  return StatusOk;
}

// ---- The streamed pass ----------------------------------------------------------------------------------------

enum class Operator { Sobel3, Sobel5, Scharr3, Central };

// Derivatives of 8-bit sources stay within 12240 in magnitude, so 16 bits hold them.
template <class Src>
using GradientOf = std::conditional_t<std::is_same_v<Src, float>, float, int16_t>;

template <class Src, bool Exact>
using SumOf = std::conditional_t<Exact, int32_t, double>;
template <class Src, bool Exact>
using ProductOf = std::conditional_t<Exact, int32_t, float>;

// Pointers into the caller's buffer, which the layout does not own. They are sized for the widest
// strip and reused by every strip.
template <class Src, bool Exact>
struct CornerLayout {
  // Room for avgWnd rows of count sums for each of the three products.
  SumOf<Src, Exact>* ring;
  SumOf<Src, Exact>* sums;
  ProductOf<Src, Exact>* products[3];
  GradientOf<Src>* gx;
  GradientOf<Src>* gy;
  // The cached source rows, 2 * radius + 1 of them, each with radius extra pixels at both ends.
  Src* spans;
};

// Runs on a counting workspace to measure a strip and on the real one to place it, so the measured
// and the used sizes cannot drift apart. A new array belongs here, not in CornerPass.
template <class Src, bool Exact>
CornerLayout<Src, Exact> LayOutCorners(Workspace& workspace, int count, int avgWnd, int radius) {
  using Sum = SumOf<Src, Exact>;
  using Product = ProductOf<Src, Exact>;
  const ByteCount n = ByteCount(uint64_t(count)), columns = ByteCount(uint64_t(count) + avgWnd - 1);
  CornerLayout<Src, Exact> layout;
  layout.ring = workspace.Take<Sum>(ByteCount(3) * ByteCount(uint64_t(avgWnd)) * n, 8);
  layout.sums = workspace.Take<Sum>(ByteCount(3) * n, 8);
  for (Product*& p : layout.products) p = workspace.Take<Product>(columns, 4);
  layout.gx = workspace.Take<GradientOf<Src>>(columns, 4);
  layout.gy = workspace.Take<GradientOf<Src>>(columns, 4);
  layout.spans = workspace.Take<Src>(ByteCount(2 * radius + 1) * (columns + ByteCount(2 * radius)), 4);
  return layout;
}

// The output columns of one strip: at most 512, halved until the strip's memory fits the reported buffer.
template <class Src, bool Exact>
int StripColumns(int width, int avgWnd, int radius, ByteCount budget) {
  int count = std::min(width, 512);
  const auto fits = [&](int k) {
    Workspace counting = Workspace::Counting();
    LayOutCorners<Src, Exact>(counting, k, avgWnd, radius);
    return counting.used().value() <= budget.value();
  };
  while (count > 1 && !fits(count)) count = (count + 1) / 2;
  return count;
}

struct CornerArgs {
  Operator op;
  int mask, avgWnd;
  int border;  // the word with bit 8 cleared
};

// measure(y, x, A, B, C) receives the window means of the three products at every pixel. Exact: the products are
// integers whose window sums fit 32 bits.
template <bool Exact, class Src, class Measure>
void CornerPass(ConstView<Src> src, const CornerArgs& args, Src value, void* buffer, ByteCount budget,
                Measure&& measure) {
  using Product = ProductOf<Src, Exact>;
  using Grad = GradientOf<Src>;
  const int w = src.width(), h = src.height(), avgWnd = args.avgWnd;
  const Geometry geo = Geometry::Of(args.mask, avgWnd);
  const int radius = args.op == Operator::Sobel5 ? 2 : 1;
  const Sides sides = Sides::Of(args.border);
  const bool zeros = sides.kind == BorderConst;

  const int count = StripColumns<Src, Exact>(w, avgWnd, radius, budget);
  Workspace workspace(buffer);
  const CornerLayout<Src, Exact> layout = LayOutCorners<Src, Exact>(workspace, count, avgWnd, radius);
  const double inverse = 1.0 / (double(avgWnd) * double(avgWnd));
  // The first and last columns whose derivatives are computed. A side read from memory extends
  // them by the reach of the window; on other sides they stop at the image edge and produce fills
  // the rest.
  const int lo = sides.left ? -geo.l : 0, hi = sides.right ? w - 1 + geo.r : w - 1;

  // Each strip runs over the full height before the next begins, so the row caches below start
  // empty for every strip.
  for (int x0 = 0; x0 < w; x0 += count) {
    const int n = std::min(count, w - x0);
    const int first = x0 - geo.l, columns = n + avgWnd - 1;
    // With w 1000, avgWnd 5, strips of 512 and no side in memory, the first strip needs columns -2
    // to 513 and derives 0 to 513; the second needs 510 to 1001 and derives 510 to 999. Column x0
    // lies in the span every time, so it is never empty.
    const int cs = std::max(first, lo), ce = std::min(first + columns - 1, hi);
    const int spanCount = ce - cs + 1 + 2 * radius;
    const ptrdiff_t spanPitch = ptrdiff_t(columns) + 2 * radius;
    // INT32_MIN marks an empty slot.
    int tags[5] = {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
    const auto span = [&](int row) {
      // The second modulo keeps negative rows in range: with three slots, row -1 goes to slot 2.
      // Any 2 * radius + 1 consecutive rows take different slots, so the pointers of one
      // derivative window stay valid together.
      const int slot = ((row % (2 * radius + 1)) + 2 * radius + 1) % (2 * radius + 1);
      Src* out = layout.spans + slot * spanPitch;
      if (tags[slot] != row) {
        ExtendedSpan(src.data(), src.step(), w, h, sides, value, row, cs - radius, spanCount, out);
        tags[slot] = row;
      }
      // Pointing past the first radius pixels lets the kernels index from -radius.
      return static_cast<const Src*>(out + radius);  // column cs
    };
    int derived = INT32_MIN;  // the row whose derivatives gx and gy hold
    const auto derive = [&](int row) {
      // Replicated rows above or below the image ask for the same edge row again and again; its
      // derivatives are then still in gx and gy.
      if (row == derived) return;
      derived = row;
      const int cnt = ce - cs + 1;
      const Src* window[5];
      for (int i = 0; i <= 2 * radius; ++i) window[i] = span(row - radius + i);
      switch (args.op) {
        case Operator::Central:
          for (int c = 0; c < cnt; ++c) {
            layout.gx[c] = Grad(window[1][c + 1] - window[1][c - 1]);
            // This gy is the row above minus the row below, opposite to the other operators. The
            // sign only reaches B, which both measures square.
            layout.gy[c] = Grad(window[0][c] - window[2][c]);
          }
          break;
        case Operator::Scharr3:
          if constexpr (std::is_same_v<Src, float>)
            GradientRow_32f<GradientKernel::Scharr3>(window, cnt, layout.gx, layout.gy);
          else
            GradientRow_8u16s<GradientKernel::Scharr3>(window, cnt, layout.gx, layout.gy);
          break;
        case Operator::Sobel3:
          if constexpr (std::is_same_v<Src, float>)
            GradientRow_32f<GradientKernel::Sobel3>(window, cnt, layout.gx, layout.gy);
          else
            GradientRow_8u16s<GradientKernel::Sobel3>(window, cnt, layout.gx, layout.gy);
          break;
        case Operator::Sobel5:
          if constexpr (std::is_same_v<Src, float>)
            GradientRow_32f<GradientKernel::Sobel5>(window, cnt, layout.gx, layout.gy);
          else
            GradientRow_8u16s<GradientKernel::Sobel5>(window, cnt, layout.gx, layout.gy);
          break;
      }
    };
    Product* const inputs[3] = {layout.products[0], layout.products[1], layout.products[2]};
    const auto produce = [&](int j, Product* const* in) {
      int row = j;
      // A row beyond a side that is not in memory is not derived: its products are 0 or those of
      // the nearest image row. Beyond a side in memory, the row is derived like any other.
      if ((j < 0 && !sides.top) || (j >= h && !sides.bottom)) {
        if (zeros) {
          for (int p = 0; p < 3; ++p) std::fill_n(in[p], columns, Product(0));
          return;
        }
        row = std::clamp(j, 0, h - 1);
      }
      derive(row);
      // Inside the derivative span the products of each column; beyond it 0 or the nearest product.
      const int inside = ce - cs + 1, before = cs - first, after = columns - before - inside;
      const auto* gx = layout.gx;
      const auto* gy = layout.gy;
      Product* xx = in[0] + before;
      Product* xy = in[1] + before;
      Product* yy = in[2] + before;
      if constexpr (Exact) {
        for (int i = 0; i < inside; ++i) {
          // The float rounding of each product, an integer again.
          const int32_t a = gx[i], b = gy[i];
          // Sobel 5x5 products can exceed 2^24, where floats skip integers: 12239 * 12239 =
          // 149793121 becomes 149793120. Dropping the rounding would make the results differ from
          // the double pass.
          xx[i] = Product(float(a * a)), xy[i] = Product(float(a * b)), yy[i] = Product(float(b * b));
        }
      } else {
        for (int i = 0; i < inside; ++i) {
          // Double holds the product of two floats exactly, so the conversion to float is the only
          // rounding.
          const double a = gx[i], b = gy[i];
          xx[i] = float(a * a), xy[i] = float(a * b), yy[i] = float(b * b);
        }
      }
      for (int p = 0; p < 3; ++p) {
        Product* out = in[p] + before;
        // The border value enters through the derivatives at the edge; products beyond the edge
        // are 0 for the constant border whatever that value is. For the replicated border the edge
        // product is repeated, not derived again.
        std::fill_n(in[p], before, zeros ? Product(0) : out[0]);
        std::fill_n(out + inside, after, zeros ? Product(0) : out[inside - 1]);
      }
    };
    // Turns the window sums of one output row into float means and hands them over with image
    // coordinates, x0 being the strip's offset.
    const auto consume = [&](int y, const auto* const* sums) {
      for (int i = 0; i < n; ++i)
        measure(y, x0 + i, float(double(sums[0][i]) * inverse), float(double(sums[1][i]) * inverse),
                float(double(sums[2][i]) * inverse));
    };
    if constexpr (Exact)
      StreamWindowSumsExact<3>(h, n, avgWnd, avgWnd, geo.l, layout.ring, layout.sums, inputs, produce, consume);
    else
      StreamWindowSums<3>(h, n, avgWnd, avgWnd, geo.l, layout.ring, layout.sums, inputs, produce, consume);
  }
}

// 8-bit sources: the largest product of each operator; its window sum below 2^31 makes every sum exact in 32
// bits, the mean the same bits as from double sums.
template <class Src>
bool ExactSums(Operator op, int avgWnd) {
  // Float sources have no bound on their products, so they take the double pass.
  if constexpr (!std::is_same_v<Src, uint8_t>) return false;
  // The factors are 255 times the positive weights of each kernel: 1, 4, 16 and 48. The four
  // squares are exact as floats, so rounding a product cannot lift it above its bound.
  const double largest = op == Operator::Central   ? 255.0 * 255
                         : op == Operator::Sobel3  ? 1020.0 * 1020
                         : op == Operator::Scharr3 ? 4080.0 * 4080
                                                   : 12240.0 * 12240;
  // The largest windows that pass are 181 for central differences, 45 for Sobel 3x3, 11 for Scharr
  // and 3 for Sobel 5x5 (9 * 149817600 is below 2^31, 16 times is not).
  return double(avgWnd) * avgWnd * largest < 2147483648.0;
}

template <class Src, class Measure>
void Corners(ConstView<Src> src, const CornerArgs& args, Src value, void* buffer, ByteCount budget, Measure&& measure) {
  if (ExactSums<Src>(args.op, args.avgWnd))
    CornerPass<true>(src, args, value, buffer, budget, measure);
  else
    CornerPass<false>(src, args, value, buffer, budget, measure);
}

Operator OperatorOf(int filterType, int mask) {
  // The mask matters for Sobel alone, and any filter type other than central or Scharr is taken as
  // Sobel; the working functions check the type first.
  if (filterType == DiffKernelCentral) return Operator::Central;
  if (filterType == DiffKernelScharr) return Operator::Scharr3;
  return mask == MaskSize5x5 ? Operator::Sobel5 : Operator::Sobel3;
}

// The checks the three working functions share, after the pointers, sizes and step multiples.
Status FamilyChecks(int filterType, int mask, int borderType, int avgWnd) {
  if (filterType != DiffKernelSobel && filterType != DiffKernelScharr && filterType != DiffKernelCentral)
    return StatusBadFilterType;
  if (!(mask == MaskSize3x3 || (mask == MaskSize5x5 && filterType == DiffKernelSobel))) return StatusBadMaskSize;
  // The low three bits give the border kind; the higher bits of the word do not affect this check.
  const int kind = borderType & 7;
  if (kind != BorderConst && kind != BorderReplicate && kind != BorderInMemory) return StatusBadBorder;
  if (avgWnd < 1) return StatusBadSize;
  return StatusOk;
}

template <class Src>
Status Harris(ConstView<Src> src, ImageView<float> dst, int filterType, int mask, int avgWnd, float k, float scale,
              int borderType, Src value, void* buffer) {
  constexpr bool kFloat = std::is_same_v<Src, float>;
  if (Status error = FirstError(Pointers(src, dst, buffer), Size(dst.size()))) return error;
  // A negative multiple of 4 passes here and is refused as a bad step only after the family
  // checks, so the order of these tests fixes the status returned.
  if ((kFloat && src.step() % 4 != 0) || dst.step() % 4 != 0) return StatusStepNotMultiple;
  if (Status error = FamilyChecks(filterType, mask, borderType, avgWnd)) return error;
  if (src.step() < 0 || dst.step() < 0) return StatusBadStep;
  // Results are written while later rows and strips still read the source, so an output at the
  // same address would feed back into the derivatives.
  if (kFloat && static_cast<const void*>(src.data()) == static_cast<const void*>(dst.data()))
    return StatusInPlaceNotSupported;
  ByteCount budget;
  if (Status error = HarrisSize(dst.size(), mask, avgWnd, kFloat ? ElementType32f : ElementType8u, 1, &budget))
    return error;
  // The window means undo to window sums: avgWnd^4 in double.
  const double window = double(avgWnd) * double(avgWnd);
  // The measure is quadratic in the means, each of which carries a factor of 1 / avgWnd^2, hence
  // the fourth power. A window of 3 with scale 1 gives 81.
  const double factor = window * window * double(scale), kk = k;
  Corners(src, {OperatorOf(filterType, mask), mask, avgWnd, borderType & ~8}, value, buffer, budget,
          [&](int y, int x, float a, float b, float c) {
            const double A = a, B = b, C = c, trace = A + C;
            // With A 4, B 1, C 1 and k 0.04 the trace is 5, and (4 - 1) - 1 = 2 is then multiplied
            // by the factor. Regrouping the terms may change the last bits of the result.
            dst.row(y)[x] = float((((A * C) - trace * (kk * trace)) - B * B) * factor);
          });
  return StatusOk;
}

// Copies the feature map to the output, with 0 where the window looks like a line or an edge. The
// means need no rescaling here, because both sides of the test are quadratic in them.
Status LineSuppression(ConstView<uint8_t> src, ConstView<uint8_t> feature, ImageView<uint8_t> dst, int filterType,
                       int mask, int avgWnd, float threshold, int borderType, uint8_t value, void* buffer) {
  if (Status error = FirstError(Pointers(src, dst, feature, buffer), Size(dst.size()))) return error;
  if (Status error = FamilyChecks(filterType, mask, borderType, avgWnd)) return error;
  if (src.step() < 0 || feature.step() < 0 || dst.step() < 0) return StatusBadStep;
  if (feature.data() == dst.data()) return StatusInPlaceNotSupported;
  ByteCount budget;
  if (Status error = HarrisSize(dst.size(), mask, avgWnd, ElementType8u, 1, &budget)) return error;
  const double limit = threshold;
  Corners(src, {OperatorOf(filterType, mask), mask, avgWnd, borderType & ~8}, value, buffer, budget,
          [&](int y, int x, float a, float b, float c) {
            // With a threshold of 10, A 10, B 0 and C 1 give 121 > 100 and the pixel is cleared; A
            // 5, B 0 and C 5 give 100 > 250, which fails, and it stays. A flat window compares 0 >
            // 0 and also stays. Multiplying by the limit avoids dividing by a zero determinant.
            const double A = a, B = b, C = c, trace = A + C;
            // A line or an edge has one eigenvalue far above the other; an unordered test keeps the feature.
            const bool line = trace * trace > (A * C - B * B) * limit;
            dst.row(y)[x] = line ? 0 : feature.row(y)[x];
          });
  return StatusOk;
}

Status BufferSize(RoiSize roi, int mask, int avgWnd, int dataType, int channels, int* out) {
  if (out == nullptr) return StatusNullPointer;
  ByteCount size;
  if (Status error = HarrisSize(roi, mask, avgWnd, dataType, channels, &size)) return error;
  return ReportSize(size, out);
}

}  // namespace

// Repeats the choice the working functions make, from the same budget and the same layout, so it
// must change together with Corners.
int CornerStripColumns(RoiSize roi, int filterType, int mask, int avgWnd, bool bytes) {
  ByteCount budget;
  if (HarrisSize(roi, mask, avgWnd, bytes ? ElementType8u : ElementType32f, 1, &budget) != StatusOk) return 0;
  const Operator op = OperatorOf(filterType, mask);
  const int radius = op == Operator::Sobel5 ? 2 : 1;
  if (!bytes) return StripColumns<float, false>(roi.width, avgWnd, radius, budget);
  // Exact sums take 4 bytes instead of 8, so the same budget may allow wider strips; the layout
  // asked here has to match the pass that will run.
  return ExactSums<uint8_t>(op, avgWnd) ? StripColumns<uint8_t, true>(roi.width, avgWnd, radius, budget)
                                        : StripColumns<uint8_t, false>(roi.width, avgWnd, radius, budget);
}

bool CornerSumsExact(int filterType, int mask, int avgWnd) {
  return ExactSums<uint8_t>(OperatorOf(filterType, mask), avgWnd);
}

}  // namespace ruk

Status RUK_CALL rukiHarrisCornerGetBufferSize(RoiSize roiSize, int filterMask, int avgWndSize, int dataType,
                                              int numChannels, int* pBufferSize) {
  return ruk::BufferSize(roiSize, filterMask, avgWndSize, dataType, numChannels, pBufferSize);
}
// Uses the same calculation as the Harris size, so for equal arguments one buffer size serves both
// functions.
Status RUK_CALL rukiLineSuppressionGetBufferSize(RoiSize roiSize, int filterMask, int avgWndSize, int dataType,
                                                 int numChannels, int* pBufferSize) {
  return ruk::BufferSize(roiSize, filterMask, avgWndSize, dataType, numChannels, pBufferSize);
}

Status RUK_CALL rukiHarrisCorner_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roiSize,
                                         int filterType, int filterMask, int avgWndSize, float k, float scale,
                                         int borderType, float borderValue, uint8_t* pBuffer) {
  return ruk::Harris<float>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, filterType, filterMask, avgWndSize, k,
                            scale, borderType, borderValue, pBuffer);
}

Status RUK_CALL rukiHarrisCorner_8u32f_C1R(const uint8_t* pSrc, int srcStep, float* pDst, int dstStep, RoiSize roiSize,
                                           int filterType, int filterMask, int avgWndSize, float k, float scale,
                                           int borderType, uint8_t borderValue, uint8_t* pBuffer) {
  return ruk::Harris<uint8_t>({pSrc, srcStep, roiSize}, {pDst, dstStep, roiSize}, filterType, filterMask, avgWndSize, k,
                              scale, borderType, borderValue, pBuffer);
}

Status RUK_CALL rukiLineSuppression_8u_C1R(const uint8_t* pSrc, int srcStep, const uint8_t* pFeature, int featureStep,
                                           uint8_t* pDst, int dstStep, RoiSize roiSize, int filterType, int filterMask,
                                           int avgWndSize, float threshold, int borderType, uint8_t borderValue,
                                           uint8_t* pBuffer) {
  // The derivatives come from pSrc; pFeature is only read at the output pixel itself, so no border
  // rule applies to it.
  return ruk::LineSuppression({pSrc, srcStep, roiSize}, {pFeature, featureStep, roiSize}, {pDst, dstStep, roiSize},
                              filterType, filterMask, avgWndSize, threshold, borderType, borderValue, pBuffer);
}
