// Hough lines in polar form. The standard transform votes one angle at a time into three rows of distance cells
// (the angle below, the angle and the angle above) and keeps the best-voted local maxima in a list sorted by
// votes; the probabilistic transform votes pixel by pixel in a random order and traces a segment as soon as a
// count reaches the threshold.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "rukcv/feature.h"

namespace ruk {
namespace {

// Both transforms count their angles with this constant, not with pi.
constexpr double kHalfTurn = 3.14159;

struct Grid {
  int64_t angles;     // NT
  int64_t distances;  // NR
  int64_t offset;     // the distance index of rho 0
};

// NT = trunc(3.14159 / dTheta) + 1 and NR = trunc((2 (w + h) + 1) / dRho), capped far above any size that fits.
Grid GridOf(RoiSize roi, PolarLineEntry delta) {
  const auto capped = [](double v) { return v < 4e18 ? int64_t(v) : int64_t(4e18); };
  Grid grid;
  grid.angles = capped(kHalfTurn / double(delta.theta)) + 1;
  grid.distances = capped((2.0 * (double(roi.width) + double(roi.height)) + 1.0) / double(delta.rho));
  grid.offset = (grid.distances - 1) / 2;
  return grid;
}

bool BadDelta(PolarLineEntry delta) {
  return std::isnan(delta.rho) || std::isnan(delta.theta) || delta.rho <= 0 || delta.theta <= 0;
}

// ---- The standard transform ---------------------------------------------------------------------------------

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

// Rows of vote cells for distance indices -1 .. NR + 1; votes beyond them (possible only through the rounding of
// 1 / dRho on very long distance axes) are not counted.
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
  const ByteCount cells = ByteCount(uint64_t(grid.distances) + 3);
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
  const int64_t cells = grid.distances + 3;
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
  float phi = 0.0f;
  int64_t firstVoted = 0, lastVoted = 0;
  for (int64_t t = 0; t < grid.angles; ++t) {
    int32_t* row = work.rows[t % 3];
    std::memset(row, 0, size_t(cells) * 4);
    int64_t smallest = grid.distances - 1, largest = 0;
    if (inRange(t)) {
      const int64_t c = int64_t(1024.0 * std::cos(double(phi)) * q);
      const int64_t s = int64_t(1024.0 * std::sin(double(phi)) * q);
      int32_t* cell = row + 1 + grid.offset;  // cell of distance index 0 minus the offset
      const int32_t* x = work.columns;
      // Below 2^31 every sum of the fixed-point products fits 32-bit lanes.
      const bool narrow = std::llabs(c) * (w - 1) + std::llabs(s) * (h - 1) + 512 < (int64_t(1) << 31);
      for (int y = 0; y < h; ++y) {
        const int32_t count = work.counts[y];
        const int64_t base = s * y + 512;
        for (int32_t i = 0; i < count; ++i) {
          const int64_t r = narrow ? int64_t(int32_t(c) * x[i] + int32_t(base)) >> 10 : (c * x[i] + base) >> 10;
          const int64_t index = r + grid.offset;
          if (index < lo || index > hi || index < -1 || index > grid.distances + 1) continue;
          ++cell[r];
          smallest = std::min(smallest, index);
          largest = std::max(largest, index);
        }
        x += count;
      }
    }
    if (t >= 1 && inRange(t - 1))
      search.Pick(int(t - 1), work.rows[(t + 1) % 3], work.rows[(t - 1) % 3], row, firstVoted, lastVoted);
    firstVoted = smallest;
    lastVoted = largest;
    phi = float(phi + delta.theta);
  }
  int32_t* cleared = work.rows[grid.angles % 3];
  std::memset(cleared, 0, size_t(cells) * 4);
  if (inRange(grid.angles - 1))
    search.Pick(int(grid.angles - 1), work.rows[(grid.angles + 1) % 3], work.rows[(grid.angles - 1) % 3], cleared,
                firstVoted, lastVoted);

  const int written = int(std::min<int64_t>(search.found, maxLines));
  for (int i = 0; i < written; ++i) {
    const Candidate& c = work.list[i];
    lines[i].rho = float(double(c.r - grid.offset) * double(delta.rho));
    lines[i].theta = float(double(c.t) * double(delta.theta));
  }
  *lineCount = written;
  return search.found > maxLines ? StatusOutputTruncated : StatusOk;
}

// ---- The probabilistic transform ------------------------------------------------------------------------------

// The probabilistic block has no alignment slack: its words may lie at any address.
template <class T>
inline T LoadAt(const uint8_t* base, int64_t i) {
  T v;
  std::memcpy(&v, base + i * int64_t(sizeof(T)), sizeof v);
  return v;
}
template <class T>
inline void StoreAt(uint8_t* base, int64_t i, T v) {
  std::memcpy(base + i * int64_t(sizeof(T)), &v, sizeof v);
}
struct __attribute__((packed)) UnalignedPoint {
  int32_t x, y;
};

struct ProbHeader {
  float dRho, dTheta;
  int32_t threshold;
};

ByteCount ProbSpecSize(const Grid& grid) { return ByteCount(8) * ByteCount(uint64_t(grid.angles - 1)) + ByteCount(24); }
ByteCount ProbBufferSize(RoiSize roi, const Grid& grid) {
  const ByteCount pixels = ByteCount(uint64_t(roi.width)) * ByteCount(uint64_t(roi.height));
  return ByteCount(9) * pixels + ByteCount(4) * ByteCount(uint64_t(grid.distances)) * ByteCount(uint64_t(grid.angles));
}

// Multiply-with-carry: both words start at all ones in every call.
class Generator {
 public:
  uint32_t Next() {
    const uint64_t v = 4164903690ull * state_ + carry_;
    state_ = uint32_t(v);
    carry_ = uint32_t(v >> 32);
    return state_;
  }

 private:
  uint32_t state_ = 0xFFFFFFFFu, carry_ = 0xFFFFFFFFu;
};

struct ProbSearch {
  int w, h;
  int64_t nt, nr, offset;
  const uint8_t* table;  // floats: cos * q, sin * q per angle
  uint8_t* votes;        // int32 [NT][NR]
  uint8_t* live;         // h rows of w bytes

  int64_t Distance(int64_t t, int x, int y) const {
    const double c = LoadAt<float>(table, 2 * t), s = LoadAt<float>(table, 2 * t + 1);
    return int64_t(std::trunc(double(x) * c + double(y) * s)) + offset;
  }
  // Adds `change` to the cell of every angle at the pixel's distance; distances beyond the axis, which the
  // rounding of the table can reach on the longest axes, are not counted.
  template <class Seen>
  void Vote(int x, int y, int change, Seen&& seen) {
    for (int64_t t = 0; t < nt; ++t) {
      const int64_t r = Distance(t, x, y);
      if (r < 0 || r >= nr) continue;
      const int32_t cell = LoadAt<int32_t>(votes, t * nr + r) + change;
      StoreAt(votes, t * nr + r, cell);
      seen(t, cell);
    }
  }
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint8_t& Live(int64_t x, int64_t y) const { return live[y * w + x]; }
};

// A walk from a seed along one direction of a line: 16.16 fixed point on the minor axis, in 64 bits.
struct Walk {
  bool xMajor;
  int64_t x, y, dx, dy;
  int64_t PixelX() const { return xMajor ? x : x >> 16; }
  int64_t PixelY() const { return xMajor ? y >> 16 : y; }
  void Step() { x += dx, y += dy; }
};

Walk WalkFrom(int x0, int y0, float c, float s, int sign) {
  Walk walk{};
  if (std::fabs(c) < std::fabs(s)) {
    walk = {true, x0, int64_t(y0) * 65536 + 32768, -s > 0 ? 1 : -1, int64_t(std::trunc(c * 65536.0f / std::fabs(s)))};
  } else {
    walk = {false, int64_t(x0) * 65536 + 32768, y0, int64_t(std::trunc(-s * 65536.0f / std::fabs(c))), c > 0 ? 1 : -1};
  }
  walk.dx *= sign;
  walk.dy *= sign;
  return walk;
}

Status HoughProbLine(ConstView<uint8_t> src, int threshold, int lineLength, int lineGap, LineSegmentEntry* lines,
                     int maxLines, int* lineCount, void* buffer, const HoughProbLineTable* spec) {
  if (Status error = Pointers(src, lines, lineCount, buffer, spec)) return error;
  if (Status error = Size(src.size())) return error;
  if (threshold < 1 || lineLength < 0 || lineGap < 0) return StatusBadArgument;
  ProbHeader header;
  std::memcpy(&header, spec, sizeof header);
  if (BadDelta({header.dRho, header.dTheta})) return StatusBadArgument;
  const Grid grid = GridOf(src.size(), {header.dRho, header.dTheta});
  if (grid.distances < 1) return StatusBadArgument;
  *lineCount = 0;
  const int w = src.width(), h = src.height();
  ProbSearch search{w,
                    h,
                    grid.angles,
                    grid.distances,
                    grid.offset,
                    reinterpret_cast<const uint8_t*>(spec) + sizeof(ProbHeader),
                    static_cast<uint8_t*>(buffer),
                    nullptr};
  search.live = search.votes + 4 * search.nt * search.nr;
  auto* points = reinterpret_cast<UnalignedPoint*>(search.live + ptrdiff_t(w) * h);
  std::memset(search.votes, 0, size_t(search.nt * search.nr) * 4);
  int64_t n = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src.row(y);
    uint8_t* live = search.live + ptrdiff_t(y) * w;
    for (int x = 0; x < w; ++x) {
      live[x] = row[x] != 0;
      if (row[x] != 0) points[n++] = UnalignedPoint{x, y};
    }
  }
  const int capacity = std::max(maxLines, 0);
  int written = 0;
  Generator generator;
  for (; n > 0; --n) {
    const uint32_t i = generator.Next() % uint32_t(n);
    const Point seed{points[i].x, points[i].y};
    points[i] = points[n - 1];
    if (search.Live(seed.x, seed.y) == 0) continue;
    int32_t best = threshold - 1;
    int64_t winner = -1;
    search.Vote(seed.x, seed.y, 1, [&](int64_t t, int32_t count) {
      if (count > best) best = count, winner = t;
    });
    if (winner < 0) continue;
    const float c = LoadAt<float>(search.table, 2 * winner), s = LoadAt<float>(search.table, 2 * winner + 1);
    Point ends[2];
    for (int k = 0; k < 2; ++k) {
      Walk walk = WalkFrom(seed.x, seed.y, c, s, k == 0 ? 1 : -1);
      ends[k] = seed;
      for (int gap = 0;; walk.Step()) {
        const int64_t px = walk.PixelX(), py = walk.PixelY();
        if (!search.Inside(px, py)) break;
        if (search.Live(px, py) != 0) {
          gap = 0;
          ends[k] = Point{int(px), int(py)};
        } else if (++gap > lineGap) {
          break;
        }
      }
    }
    const bool accepted =
        std::abs(ends[1].x - ends[0].x) >= lineLength || std::abs(ends[1].y - ends[0].y) >= lineLength;
    for (int k = 0; k < 2; ++k) {
      Walk walk = WalkFrom(seed.x, seed.y, c, s, k == 0 ? 1 : -1);
      for (;; walk.Step()) {
        const int64_t px = walk.PixelX(), py = walk.PixelY();
        if (!search.Inside(px, py)) break;
        uint8_t& live = search.Live(px, py);
        if (live != 0) {
          live = 0;
          if (accepted) search.Vote(int(px), int(py), -1, [](int64_t, int32_t) {});
        }
        if (px == ends[k].x && py == ends[k].y) break;
      }
    }
    if (!accepted) continue;
    if (written == capacity) return StatusOutputTruncated;
    lines[written++] = LineSegmentEntry{ends[0].x, ends[0].y, ends[1].x, ends[1].y};
    *lineCount = written;
  }
  return StatusOk;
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

Status RUK_CALL rukiHoughProbLineGetSize_8u_C1R(RoiSize roiSize, PolarLineEntry delta, int* pSpecSize, int* pBufSize) {
  if (pSpecSize == nullptr || pBufSize == nullptr) return StatusNullPointer;
  if (Status error = Size(roiSize)) return error;
  if (BadDelta(delta)) return StatusBadArgument;
  const Grid grid = GridOf(roiSize, delta);
  const ByteCount spec = ProbSpecSize(grid), buffer = ProbBufferSize(roiSize, grid);
  if (!spec.FitsInt() || !buffer.FitsInt()) return StatusSizeOverflow;
  *pSpecSize = spec.AsInt();
  *pBufSize = buffer.AsInt();
  return StatusOk;
}

Status RUK_CALL rukiHoughProbLineInit_8u32f_C1R(RoiSize roiSize, PolarLineEntry delta, int threshold,
                                                HoughProbLineTable* pSpec) {
  if (Status error = Size(roiSize)) return error;
  if (BadDelta(delta)) return StatusBadArgument;
  if (pSpec == nullptr) return StatusNullPointer;
  const Grid grid = GridOf(roiSize, delta);
  if (!ProbSpecSize(grid).FitsInt()) return StatusSizeOverflow;
  const ProbHeader header{delta.rho, delta.theta, threshold};
  auto* bytes = reinterpret_cast<uint8_t*>(pSpec);
  std::memcpy(bytes, &header, sizeof header);
  const float q = float(1.0 / double(delta.rho));
  float phi = 0.0f;
  for (int64_t t = 0; t < grid.angles; ++t) {
    const float pair[2] = {float(std::cos(double(phi)) * double(q)), float(std::sin(double(phi)) * double(q))};
    std::memcpy(bytes + sizeof header + 8 * t, pair, 8);
    phi = float(phi + delta.theta);
  }
  return StatusOk;
}

Status RUK_CALL rukiHoughProbLine_8u32f_C1R(const uint8_t* pSrc, int srcStep, RoiSize roiSize, int threshold,
                                            int lineLength, int lineGap, LineSegmentEntry* pLine, int maxLineCount,
                                            int* pLineCount, uint8_t* pBuffer, const HoughProbLineTable* pSpec) {
  return HoughProbLine({pSrc, srcStep, roiSize}, threshold, lineLength, lineGap, pLine, maxLineCount, pLineCount,
                       pBuffer, pSpec);
}
