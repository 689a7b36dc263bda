// Hough lines in polar form, the probabilistic transform: it votes pixel by pixel in a random order and traces
// a segment as soon as a count reaches the threshold.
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

// The probabilistic block has no alignment slack: its words may lie at any address.
template <class T>
inline T LoadAt(const uint8_t* base, int64_t i) {
  T v;
  // memcpy reads from any address, where a cast pointer would need an aligned one; i counts
  // elements of T, not bytes.
  std::memcpy(&v, base + i * int64_t(sizeof(T)), sizeof v);
  return v;
}
template <class T>
inline void StoreAt(uint8_t* base, int64_t i, T v) {
  std::memcpy(base + i * int64_t(sizeof(T)), &v, sizeof v);
}
// The points follow the int32 votes and one live byte per pixel, so a 3 x 3 image puts them 9
// bytes past the votes; packing drops the alignment the compiler would otherwise assume.
struct __attribute__((packed)) UnalignedPoint {
  int32_t x, y;
};

struct ProbHeader {
  float dRho, dTheta;
  int32_t threshold;
};

// The header takes 12 bytes and each angle 8, with 4 left over: 180 angles fill 12 + 1440 = 1452
// bytes and 8 * 179 + 24 = 1456 are reported.
ByteCount ProbSpecSize(const Grid& grid) { return ByteCount(8) * ByteCount(uint64_t(grid.angles - 1)) + ByteCount(24); }
// Nine bytes per pixel are a live byte and an 8-byte point, enough when every pixel is set; the
// rest is one int32 count per angle and distance.
ByteCount ProbBufferSize(RoiSize roi, const Grid& grid) {
  const ByteCount pixels = ByteCount(uint64_t(roi.width)) * ByteCount(uint64_t(roi.height));
  return ByteCount(9) * pixels + ByteCount(4) * ByteCount(uint64_t(grid.distances)) * ByteCount(uint64_t(grid.angles));
}

// Multiply-with-carry: both words start at all ones in every call.
class Generator {
 public:
  uint32_t Next() {
    // The largest result is 4164903691 * (2^32 - 1), below 2^64, so the step cannot wrap; the low
    // word is the output and the high word the next carry.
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
    // The table is already divided by dRho, so the projection comes out in cells. Truncation goes
    // towards zero: -0.7 and 0.7 both land in the cell at offset.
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
  // The shift rounds down, so a position just above row 0 becomes -1 and fails Inside, where a
  // division would give 0.
  int64_t PixelX() const { return xMajor ? x : x >> 16; }
  int64_t PixelY() const { return xMajor ? y >> 16 : y; }
  void Step() { x += dx, y += dy; }
};

// The line runs along (-s, c): the larger component advances one pixel per step and the other by
// their ratio, in which the 1 / dRho scale cancels. With c = 0.5, s = 1 and a seed at y = 10, dx
// is -1 and dy 32768, so from 10.5 the rows go 10, 11, 11, 12.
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

// The buffer must be sized for this image size and the deltas stored in spec, since the grid is
// worked out again from both.
Status HoughProbLine(ConstView<uint8_t> src, int threshold, int lineLength, int lineGap, LineSegmentEntry* lines,
                     int maxLines, int* lineCount, void* buffer, const HoughProbLineTable* spec) {
  if (Status error = Pointers(src, lines, lineCount, buffer, spec)) return error;
  if (Status error = Size(src.size())) return error;
  if (threshold < 1 || lineLength < 0 || lineGap < 0) return StatusBadArgument;
  ProbHeader header;
  std::memcpy(&header, spec, sizeof header);
  if (BadDelta({header.dRho, header.dTheta})) return StatusBadArgument;
  const Grid grid = GridOf(src.size(), {header.dRho, header.dTheta});
  // A dRho above 2 (w + h) + 1 leaves no cell: a 4 x 4 image with dRho 20 gives trunc(17 / 20) =
  // 0.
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
  // The buffer holds the votes, then the live map, then the points: the parts that ProbBufferSize
  // adds up.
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
    // Drawing without replacement: the last point moves into the drawn slot and n shrinks, so each
    // point comes up at most once.
    points[i] = points[n - 1];
    // Pixels erased by an earlier walk are still listed; they must not vote again.
    if (search.Live(seed.x, seed.y) == 0) continue;
    // Starting one below the threshold lets a count equal to it win; the strict comparison keeps
    // the lowest angle index on a tie.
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
      // A live pixel resets gap: with lineGap 2 the third blank in a row stops the walk. The end
      // stays on the last live pixel, so trailing blanks are not part of the segment.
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
    // Repeats the same steps from the seed, so each walk meets ends[k] exactly. A rejected segment
    // loses its pixels too, but its votes stay.
    for (int k = 0; k < 2; ++k) {
      Walk walk = WalkFrom(seed.x, seed.y, c, s, k == 0 ? 1 : -1);
      for (;; walk.Step()) {
        const int64_t px = walk.PixelX(), py = walk.PixelY();
        if (!search.Inside(px, py)) break;
        uint8_t& live = search.Live(px, py);
        if (live != 0) {
          // Both walks visit the seed; clearing it in the first keeps the second from taking its
          // votes back twice.
          live = 0;
          if (accepted) search.Vote(int(px), int(py), -1, [](int64_t, int32_t) {});
        }
        if (px == ends[k].x && py == ends[k].y) break;
      }
    }
    if (!accepted) continue;
    // Reached only by a segment beyond the capacity; exactly maxLines segments still end in
    // StatusOk, and *lineCount is already up to date.
    if (written == capacity) return StatusOutputTruncated;
    lines[written++] = LineSegmentEntry{ends[0].x, ends[0].y, ends[1].x, ends[1].y};
    *lineCount = written;
  }
  return StatusOk;
}

}  // namespace
}  // namespace ruk

using namespace ruk;

Status RUK_CALL rukiHoughProbLineGetSize_8u_C1R(RoiSize roiSize, PolarLineEntry delta, int* pSpecSize, int* pBufSize) {
  if (pSpecSize == nullptr || pBufSize == nullptr) return StatusNullPointer;
  if (Status error = Size(roiSize)) return error;
  if (BadDelta(delta)) return StatusBadArgument;
  const Grid grid = GridOf(roiSize, delta);
  const ByteCount spec = ProbSpecSize(grid), buffer = ProbBufferSize(roiSize, grid);
  // Both sizes are checked before either is stored, so a failure leaves the outputs untouched.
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
    // The angle is accumulated in single precision, so entry t carries the rounding of t
    // additions; computing t * dTheta instead would change the table's bits.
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
