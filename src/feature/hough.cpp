// Hough lines in polar form, the standard transform: it votes one angle at a time into three rows of distance
// cells (the angle below, the angle and the angle above) and keeps the best-voted local maxima in a list sorted
// by votes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "feature/hough.h"
#include "rukcv/feature.h"

namespace ruk {
namespace {

// The caller's block: A + B + C + D + E bytes, with NR and NT of the region and step and the list length.
double ExactLineBufferSize(RoiSize roi, const Grid& grid, int maxLineCount) {
  const double nr = double(grid.distances), nt = double(grid.angles);
  const double a = ((nr + 1) * 4 + 32) * 3 + 4, b = 16.0 * maxLineCount + 32, c = (nr + 1) * 4 + 36, d = 8 * nt;
  const double e = ((double(roi.width) + 4) * 4 + 16) * double(roi.height);
  return a + b + c + d + e;
}

struct Candidate {
  int32_t r, t, votes;
};

// Rows of vote cells for distance indices -1 .. NR + 1 and one cell more that stays 0 for the peak test of the
// last index; votes beyond them (possible only through the rounding of 1 / dRho on very long distance axes) are
// not counted.
struct LineWork {
  int32_t* rows[3];
  Candidate* list;
  int32_t* peaks;    // distance indices of the peaks of one angle
  int32_t* counts;   // lit pixels per image row
  int32_t* columns;  // their columns, row after row
};

LineWork LayOutLines(void* buffer, RoiSize roi, const Grid& grid, int maxLineCount) {
  Workspace workspace(buffer);
  LineWork work{};
  const ByteCount cells = ByteCount(uint64_t(grid.distances) + 4);
  for (auto& row : work.rows) row = workspace.Take<int32_t>(cells, 4);
  work.list = workspace.Take<Candidate>(ByteCount(uint64_t(maxLineCount)), 4);
  work.peaks = workspace.Take<int32_t>(cells, 4);
  work.counts = workspace.Take<int32_t>(ByteCount(uint64_t(roi.height)), 4);
  work.columns = workspace.Take<int32_t>(ByteCount(uint64_t(roi.width)) * ByteCount(uint64_t(roi.height)), 4);
  return work;
}

struct LineSearch {
  Grid grid;
  int threshold, maxLines;
  int32_t admission = 0;  // m: the votes a peak needs once the list is full
  int length = 0;         // n
  int64_t found = 0;
  Candidate* list;
  int32_t* peaks;

  // The peaks of angle t among distance indices from..to, against the rows of the angles below and above; all
  // of them are marked against the admission bound first, then entered in increasing distance.
  void Pick(int t, const int32_t* below, const int32_t* row, const int32_t* above, int64_t from, int64_t to) {
    int count = 0;
    for (int64_t r = std::max<int64_t>(from, 0); r <= to; ++r) {
      const int32_t v = row[r + 1];
      if (v > threshold && v >= admission && v > row[r] && v >= row[r + 2] && v > below[r + 1] && v >= above[r + 1])
        peaks[count++] = int32_t(r);
    }
    for (int i = 0; i < count; ++i) {
      const int32_t v = row[peaks[i] + 1];
      ++found;
      if (length < maxLines)
        ++length;
      else
        admission = list[maxLines - 1].votes;
      int at = 0;
      while (at < maxLines && list[at].votes >= v) ++at;
      if (at == maxLines) continue;
      for (int j = maxLines - 1; j > at; --j) list[j] = list[j - 1];
      list[at] = Candidate{peaks[i], t, v};
    }
  }
};

struct RegionBounds {
  bool active = false;
  float thetaLo = 0, thetaHi = 0;
  int64_t rhoLo = 0, rhoHi = 0;
};

Status HoughLine(ConstView<uint8_t> src, PolarLineEntry delta, int threshold, PolarLineEntry* lines, int maxLines,
                 int* lineCount, void* buffer, PolarLineEntry* region) {
  if (Status error = Pointers(src, lines, lineCount, buffer)) return error;
  const int w = src.width(), h = src.height();
  if (src.step() < 1) return StatusBadStep;
  if (w < 1 || h < 1 || maxLines < 1) return StatusBadSize;
  if (BadDelta(delta) || double(delta.rho) > double(w) + double(h) || double(delta.theta) > kHalfTurn || threshold < 1)
    return StatusBadArgument;
  const Grid grid = GridOf(src.size(), delta);
  RegionBounds bounds;
  if (region != nullptr) {
    if (!(region[1].theta >= region[0].theta) || !(region[1].rho >= region[0].rho)) {
      *lineCount = 0;
      return StatusEmptyRange;
    }
  }
  if (ExactLineBufferSize(src.size(), grid, maxLines) > 2147483647.0) return StatusSizeOverflow;
  if (region != nullptr) {
    region[0].theta = std::clamp(region[0].theta, 0.0f, float(kHalfTurn));
    region[1].theta = std::clamp(region[1].theta, 0.0f, float(kHalfTurn));
    // Bounds far beyond the distance axis mean no limit.
    const auto index = [&](float rho) {
      const double v = double(rho) / double(delta.rho) + double(grid.offset);
      return int64_t(std::clamp(v, -2.0, double(grid.distances) + 2.0));
    };
    bounds = {true, region[0].theta, region[1].theta, index(region[0].rho), index(region[1].rho)};
  }

  const LineWork work = LayOutLines(buffer, src.size(), grid, maxLines);
  const int64_t cells = grid.distances + 4;
  for (int32_t* row : work.rows) std::memset(row, 0, size_t(cells) * 4);
  std::memset(work.list, 0, size_t(maxLines) * sizeof(Candidate));
  int32_t* column = work.columns;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src.row(y);
    int32_t count = 0;
    for (int x = 0; x < w; ++x)
      if (row[x] != 0) column[count++] = x;
    work.counts[y] = count;
    column += count;
  }

  LineSearch search{grid, threshold, maxLines, 0, 0, 0, work.list, work.peaks};
  const double q = double(float(1.0 / double(delta.rho)));
  const auto inRange = [&](int64_t t) {
    const double theta = double(t) * double(delta.theta);
    return !bounds.active || (double(bounds.thetaLo) <= theta && theta <= double(bounds.thetaHi));
  };
  const int64_t lo = bounds.active ? bounds.rhoLo : INT64_MIN, hi = bounds.active ? bounds.rhoHi : INT64_MAX;
  // Every cell outside the distances voted for an angle holds no vote and cannot be a peak, so the peaks are
  // picked over every distance index, from 0 to NR + 1.
  const int64_t lastIndex = grid.distances + 1;
  float phi = 0.0f;
  for (int64_t t = 0; t < grid.angles; ++t) {
    int32_t* row = work.rows[t % 3];
    std::memset(row, 0, size_t(cells) * 4);
    if (inRange(t)) {
      const int64_t c = int64_t(1024.0 * std::cos(double(phi)) * q);
      const int64_t s = int64_t(1024.0 * std::sin(double(phi)) * q);
      int32_t* cell = row + 1 + grid.offset;  // cell of distance index 0 minus the offset
      // The distance is monotonic in c x + s y, so its extremes over the region lie at its corners. Below 2^31
      // every sum of the fixed-point products fits 32-bit lanes; where also every distance lands in the row
      // and the region's range, the votes need no test.
      int64_t least = INT64_MAX, most = INT64_MIN;
      for (const int64_t x : {int64_t(0), int64_t(w - 1)})
        for (const int64_t y : {int64_t(0), int64_t(h - 1)}) {
          const int64_t r = ((c * x + s * y + 512) >> 10) + grid.offset;
          least = std::min(least, r), most = std::max(most, r);
        }
      const bool narrow = std::llabs(c) * (w - 1) + std::llabs(s) * (h - 1) + 512 < (int64_t(1) << 31);
      const int64_t lower = std::max<int64_t>(lo, -1), upper = std::min<int64_t>(hi, lastIndex);
      const bool inside = narrow && least >= lower && most <= upper;
      const int32_t* x = work.columns;
      for (int y = 0; y < h; ++y) {
        const int32_t count = work.counts[y];
        if (inside) {
          const int32_t base = int32_t(s * y + 512), cx = int32_t(c);
          for (int32_t i = 0; i < count; ++i) ++cell[(cx * x[i] + base) >> 10];
        } else if (narrow && lower <= upper) {
          // One unsigned test keeps the index within [lower, upper].
          const int32_t base = int32_t(s * y + 512), cx = int32_t(c);
          const int64_t first = lower - grid.offset;
          const uint64_t span = uint64_t(upper - lower);
          for (int32_t i = 0; i < count; ++i) {
            const int64_t r = (cx * x[i] + base) >> 10;
            if (uint64_t(r - first) <= span) ++cell[r];
          }
        } else {
          const int64_t base = s * y + 512;
          for (int32_t i = 0; i < count; ++i) {
            const int64_t r = (c * x[i] + base) >> 10;
            const int64_t index = r + grid.offset;
            if (index < lo || index > hi || index < -1 || index > lastIndex) continue;
            ++cell[r];
          }
        }
        x += count;
      }
    }
    if (t >= 1 && inRange(t - 1))
      search.Pick(int(t - 1), work.rows[(t + 1) % 3], work.rows[(t - 1) % 3], row, 0, lastIndex);
    phi = float(phi + delta.theta);
  }
  int32_t* cleared = work.rows[grid.angles % 3];
  std::memset(cleared, 0, size_t(cells) * 4);
  if (inRange(grid.angles - 1))
    search.Pick(int(grid.angles - 1), work.rows[(grid.angles + 1) % 3], work.rows[(grid.angles - 1) % 3], cleared, 0,
                lastIndex);

  const int written = int(std::min<int64_t>(search.found, maxLines));
  for (int i = 0; i < written; ++i) {
    const Candidate& c = work.list[i];
    lines[i].rho = float(double(c.r - grid.offset) * double(delta.rho));
    lines[i].theta = float(double(c.t) * double(delta.theta));
  }
  *lineCount = written;
  return search.found > maxLines ? StatusOutputTruncated : StatusOk;
}

}  // namespace
}  // namespace ruk

using namespace ruk;

Status RUK_CALL rukiHoughLineGetSize_8u_C1R(RoiSize roiSize, PolarLineEntry delta, int maxLineCount, int* pBufSize) {
  if (pBufSize == nullptr) return StatusNullPointer;
  if (Status error = Size(roiSize)) return error;
  // The working functions refuse a count below 1 too; a negative one would make the sum below meaningless.
  if (maxLineCount < 1) return StatusBadSize;
  if (BadDelta(delta)) return StatusBadArgument;
  const Grid grid = GridOf(roiSize, delta);
  // The 32-bit sum, wrapped when the exact size does not fit.
  const uint32_t nr = uint32_t(grid.distances), nt = uint32_t(grid.angles);
  const uint32_t sum = ((nr + 1) * 4 + 32) * 3 + 4 + (16 * uint32_t(maxLineCount) + 32) + ((nr + 1) * 4 + 36) + 8 * nt +
                       ((uint32_t(roiSize.width) + 4) * 4 + 16) * uint32_t(roiSize.height);
  *pBufSize = int32_t(sum);
  return ExactLineBufferSize(roiSize, grid, maxLineCount) > 2147483647.0 ? StatusSizeTruncated : StatusOk;
}

Status RUK_CALL rukiHoughLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, PolarLineEntry delta,
                                        int threshold, PolarLineEntry* pLine, int maxLineCount, int* pLineCount,
                                        uint8_t* pBuffer) {
  return HoughLine({pSrc, srcStep, roiSize}, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer, nullptr);
}

Status RUK_CALL rukiHoughLine_Region_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, PolarLineEntry* pLine,
                                               PolarLineEntry dstRoi[2], int maxLineCount, int* pLineCount,
                                               PolarLineEntry delta, int threshold, uint8_t* pBuffer) {
  if (Status error = Pointers(pSrc, pLine, pLineCount, pBuffer)) return error;
  if (dstRoi == nullptr) return StatusNullPointer;
  return HoughLine({pSrc, srcStep, roiSize}, delta, threshold, pLine, maxLineCount, pLineCount, pBuffer, dstRoi);
}
