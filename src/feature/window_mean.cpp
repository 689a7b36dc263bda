// Window means of a float image by strips of output columns: extended source rows become double row sums in a
// ring, and each output row sums the ring from the top. The strip width is the widest whose memory fits the
// buffer the size function reports.
#include "feature/window_mean.h"

#include <algorithm>

#include "core/byte_count.h"
#include "core/image_view.h"
#include "core/plane.h"
#include "core/workspace.h"
#include "feature/derivative_rows.h"

namespace ruk {
namespace {

// Besides the reported size this sets the strip width, as WindowMeanStripColumns takes the value
// for one float channel as its budget. For 100 x 50 with a 5 x 3 window it is 4992 + 432 + 864 + 8
// = 6296 bytes.
ByteCount WindowMeanSize(int width, int height, int maskW, int maskH, int e, int channels) {
  const int ax = (maskW - 1) / 2, ay = (maskH - 1) / 2, rx = maskW - 1 - ax, by = maskH - 1 - ay;
  const auto n = [](int64_t v) { return ByteCount::Signed(v); };
  const ByteCount t0 = ByteCount(8) * n(channels) *
                       (n(int64_t(height) + maskH - 1) * n(int64_t(rx) + maskW - 1) +
                        n(int64_t(width) + maskW - 1) * n(int64_t(by) + maskH - 1));
  const ByteCount t1 = n(int64_t(width) + maskW + 3) * ByteCount(channels == 1 ? 4 : 16);
  ByteCount t2 = n(width) * n(channels) * n(int64_t(ay) + 1) * n(e) + ByteCount(64);
  // A region under twice the window in either direction raises this term to at least the whole
  // extended image.
  if (width < 2 * int64_t(maskW) || height < 2 * int64_t(maskH))
    t2 = std::max(t2, n(int64_t(width) + maskW - 1) * n(int64_t(height) + maskH - 1) * n(channels) * n(e));
  const ByteCount t3 = ByteCount(4) * n(int64_t(ay) + 1);
  return t0 + t1 + t2 + t3;
}

struct MeanLayout {
  double* ring = nullptr;
  double* sums = nullptr;
  float* input = nullptr;
  float* held[2] = {nullptr, nullptr};
};

// Serves both to measure a strip width and to place the real arrays, so the two cannot drift
// apart; a new array belongs here.
MeanLayout LayOut(Workspace& workspace, int count, int maskW, int maskH, int height, int hold) {
  MeanLayout layout;
  layout.ring = workspace.Take<double>(ByteCount(uint64_t(maskH)) * ByteCount(uint64_t(count)), 8);
  layout.sums = workspace.Take<double>(ByteCount(uint64_t(count)), 8);
  layout.input = workspace.Take<float>(ByteCount(uint64_t(count) + maskW - 1), 4);
  for (float*& held : layout.held)
    held = workspace.Take<float>(ByteCount(uint64_t(hold)) * ByteCount(uint64_t(height)), 4);
  return layout;
}

}  // namespace

Status WindowMeanBorderGetBufferSize(int width, int height, int maskW, int maskH, int elementType, int channels,
                                     int* pSize) {
  if (pSize == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  if (maskW < 1 || maskH < 1) return StatusBadMaskSize;
  int e;
  switch (elementType) {
    case ElementType8u:
      e = 1;
      break;
    case ElementType16u:
    case ElementType16s:
      e = 2;
      break;
    case ElementType32f:
      e = 4;
      break;
    default:
      return StatusBadElementType;
  }
  if (channels != 1 && channels != 3 && channels != 4) return StatusBadChannelCount;
  return ReportSize(WindowMeanSize(width, height, maskW, maskH, e, channels), pSize);
}

int WindowMeanStripColumns(int width, int height, int maskW, int maskH, bool inPlace) {
  const int ax = (maskW - 1) / 2;
  const uint64_t budget = WindowMeanSize(width, height, maskW, maskH, 4, 1).value();
  int count = std::min(width, 1024);
  const auto fits = [&](int k) {
    // For 100 x 50 with a 5 x 3 window, k = 100 takes 2400 + 800 + 416 = 3616 bytes before any
    // alignment, within the 6296 of the budget, so one strip covers the width.
    Workspace counting = Workspace::Counting();
    LayOut(counting, k, maskW, maskH, height, inPlace && k < width ? ax : 0);
    return counting.used().value() <= budget;
  };
  while (count > 1 && !fits(count)) count = (count + 1) / 2;
  // The next strip reads ax columns to its left and only the strip just before it is held back, so
  // a strip must be at least ax wide or older, overwritten columns would be read.
  if (inPlace && count < width) count = std::max(count, std::min(width, ax));
  return count;
}

Status WindowMeanBorder_32f_C1R(const float* pSrc, int srcStep, float* pDst, int dstStep, int width, int height,
                                int maskW, int maskH, int border, const float* pValue, void* pBuffer) {
  if (pSrc == nullptr || pDst == nullptr || pBuffer == nullptr) return StatusNullPointer;
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  if (width < 1 || height < 1) return StatusBadSize;
  if (maskW < 1 || maskH < 1) return StatusBadMaskSize;
  const Sides sides = Sides::Of(border);
  if (sides.kind == BorderConst && pValue == nullptr) return StatusNullPointer;
  // This comes before the border kind is checked, so a 1 x 1 window copies under any kind that
  // passed the tests above.
  if (maskW == 1 && maskH == 1) return CopyImage<float>(pSrc, srcStep, pDst, dstStep, width, height);
  const bool everySide = sides.top && sides.bottom && sides.left && sides.right;
  if (!everySide && sides.kind != BorderConst && sides.kind != BorderReplicate) return StatusBadBorder;
  // With all four sides read from memory the constant is not used, though a null pValue was
  // already refused for that kind.
  const float value = sides.kind == BorderConst && !everySide ? *pValue : 0.0f;

  // In place, a strip keeps its last ax output columns aside until the next strip has read them.
  const bool inPlace = pSrc == pDst;
  const int ax = (maskW - 1) / 2, ay = (maskH - 1) / 2;
  const int count = WindowMeanStripColumns(width, height, maskW, maskH, inPlace);
  const int hold = inPlace && count < width ? ax : 0;
  Workspace workspace(pBuffer);
  const MeanLayout layout = LayOut(workspace, count, maskW, maskH, height, hold);

  // The product is formed in double, so a large window cannot overflow int.
  const double inverse = 1.0 / (double(maskW) * double(maskH));
  const ImageView<float> dst(pDst, dstStep, {width, height});
  int previousHeld = 0;  // columns of the previous strip still held
  for (int x0 = 0, strip = 0; x0 < width; x0 += count, ++strip) {
    const int n = std::min(count, width - x0);
    // The last strip has no successor and writes all its columns.
    const int keep = x0 + n < width ? std::min(hold, n) : 0;
    float* held = layout.held[strip % 2];
    float* const inputs[1] = {layout.input};
    StreamWindowSums<1>(
        height, n, maskW, maskH, ay, layout.ring, layout.sums, inputs,
        [&](int j, float* const* in) {
          // Output column x0 + i needs source columns from x0 + i - ax on, hence the start at x0 -
          // ax and the maskW - 1 extra values. In place this stays correct within a strip, because
          // row y is written only after rows up to y + by have been summed into the ring.
          ExtendedSpan(pSrc, srcStep, width, height, sides, value, j, x0 - ax, n + maskW - 1, in[0]);
        },
        [&](int y, const double* const* sums) {
          float* out = dst.row(y) + x0;
          for (int i = 0; i < n - keep; ++i) out[i] = float(sums[0][i] * inverse);
          for (int i = n - keep; i < n; ++i) held[ptrdiff_t(y) * hold + i - (n - keep)] = float(sums[0][i] * inverse);
        });
    // Flushed only now that this strip has read the original columns. With strips of 8 and ax = 2,
    // strip 0 writes columns 0 to 5 and holds 6 and 7; strip 1 reads from column 6, holds 14 and
    // 15 in the other array, and then 6 and 7 are stored.
    if (previousHeld > 0) {
      const float* before = layout.held[(strip + 1) % 2];
      for (int y = 0; y < height; ++y)
        std::copy_n(before + ptrdiff_t(y) * hold, previousHeld, dst.row(y) + x0 - previousHeld);
    }
    previousHeld = keep;
  }
  return StatusOk;
}

}  // namespace ruk
