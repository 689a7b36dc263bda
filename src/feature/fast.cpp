// FAST-N keypoints: a pixel is a corner when N consecutive points of a discrete circle around it are all brighter,
// or all darker, than it by more than the threshold. Sixteen pixels at a time are screened with saturating bytes:
// an arc longer than half the circle holds two neighbouring quarter points of its own kind, so a pixel without
// such a pair can be no corner. Sixteen that pass take the whole walk and the score in byte lanes too, and the
// suppression compares sixteen scores with their neighbours at once; only the bins are found pixel by pixel.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/image_view.h"
#include "core/plane.h"
#include "core/simd.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "rukcv/feature.h"

namespace ruk {
namespace {

using namespace simd;

constexpr uint32_t kFastNSpecTag = 0x4B617390;
constexpr int kOrientation = 1, kSuppression = 2, kSegmentTest = 4, kScores = 32;
constexpr uint8_t kBrighter = 64, kDarker = 128;
constexpr int kMaxPoints = 52;

struct CirclePoint {
  int8_t x, y;
};
// Each circle starts straight below the centre and runs through the left, the top and the right.
constexpr CirclePoint kCircle1[] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
constexpr CirclePoint kCircle2[] = {{0, 2},  {-1, 2}, {-2, 1}, {-2, 0}, {-2, -1}, {-1, -2},
                                    {0, -2}, {1, -2}, {2, -1}, {2, 0},  {2, 1},   {1, 2}};
constexpr CirclePoint kCircle3[] = {{0, 3},  {-1, 3}, {-2, 2}, {-3, 1}, {-3, 0}, {-3, -1}, {-2, -2}, {-1, -3},
                                    {0, -3}, {1, -3}, {2, -2}, {3, -1}, {3, 0},  {3, 1},   {2, 2},   {1, 3}};
constexpr CirclePoint kCircle5[] = {{0, 5},  {-1, 5},  {-2, 5},  {-3, 4},  {-4, 3},  {-5, 2},  {-5, 1},
                                    {-5, 0}, {-5, -1}, {-5, -2}, {-4, -3}, {-3, -4}, {-2, -5}, {-1, -5},
                                    {0, -5}, {1, -5},  {2, -5},  {3, -4},  {4, -3},  {5, -2},  {5, -1},
                                    {5, 0},  {5, 1},   {5, 2},   {4, 3},   {3, 4},   {2, 5},   {1, 5}};
constexpr CirclePoint kCircle7[] = {{0, 7},   {-1, 7},  {-2, 7},  {-3, 6},  {-4, 6},  {-5, 5},  {-6, 4},  {-6, 3},
                                    {-7, 2},  {-7, 1},  {-7, 0},  {-7, -1}, {-7, -2}, {-6, -3}, {-6, -4}, {-5, -5},
                                    {-4, -6}, {-3, -6}, {-2, -7}, {-1, -7}, {0, -7},  {1, -7},  {2, -7},  {3, -6},
                                    {4, -6},  {5, -5},  {6, -4},  {6, -3},  {7, -2},  {7, -1},  {7, 0},   {7, 1},
                                    {7, 2},   {6, 3},   {6, 4},   {5, 5},   {4, 6},   {3, 6},   {2, 7},   {1, 7}};
constexpr CirclePoint kCircle9[] = {
    {0, 9},   {-1, 9},  {-2, 9},  {-3, 9},  {-4, 8},  {-5, 8},  {-6, 7},  {-7, 6},  {-8, 5},  {-8, 4},  {-9, 3},
    {-9, 2},  {-9, 1},  {-9, 0},  {-9, -1}, {-9, -2}, {-9, -3}, {-8, -4}, {-8, -5}, {-7, -6}, {-6, -7}, {-5, -8},
    {-4, -8}, {-3, -9}, {-2, -9}, {-1, -9}, {0, -9},  {1, -9},  {2, -9},  {3, -9},  {4, -8},  {5, -8},  {6, -7},
    {7, -6},  {8, -5},  {8, -4},  {9, -3},  {9, -2},  {9, -1},  {9, 0},   {9, 1},   {9, 2},   {9, 3},   {8, 4},
    {8, 5},   {7, 6},   {6, 7},   {5, 8},   {4, 8},   {3, 9},   {2, 9},   {1, 9}};

struct Circle {
  const CirclePoint* points;
  int count;
};
Circle CircleOf(int radius) {
  switch (radius) {
    case 1:
      return {kCircle1, 8};
    case 2:
      return {kCircle2, 12};
    case 3:
      return {kCircle3, 16};
    case 5:
      return {kCircle5, 28};
    case 7:
      return {kCircle7, 40};
    case 9:
      return {kCircle9, 52};
    default:
      return {nullptr, 0};
  }
}

bool ValidOptions(int options) {
  return (options & ~(kOrientation | kSuppression | kSegmentTest | kScores)) == 0 && (options & kSegmentTest) != 0 &&
         ((options & kSuppression) == 0 || (options & kScores) != 0);
}

// The parameter checks shared by the size and Init functions, from the element type on.
Status ParameterChecks(int radius, int arc, int bins, int options, int dataType, int channels) {
  if (dataType != ElementType8u) return StatusBadElementType;
  if (channels != 1) return StatusBadChannelCount;
  if (!ValidOptions(options)) return StatusBadArgument;
  if ((options & kOrientation) != 0 && (bins < 1 || bins > 64)) return StatusValueOutOfRange;
  const int n = CircleOf(radius).count;
  if (n == 0) return StatusBadArgument;
  if (!(arc > n / 2 && arc <= n)) return StatusValueOutOfRange;
  return StatusOk;
}

// The header at the spec's first 8-byte boundary after its first byte; the table is named by its radius, so the
// spec holds no pointer and has one size on every platform.
struct FastNHeader {
  uint32_t tag;
  int32_t type, channels, width, height, radius, arc, bins, options, reserved;
  float threshold;
  int32_t t;
  int32_t circle;
};

// The header of a spec, or null when its first byte cannot name an 8-aligned header inside the block.
const FastNHeader* HeaderOf(const void* spec) {
  const auto* bytes = static_cast<const uint8_t*>(spec);
  const int distance = bytes[0];
  if (distance < 1 || distance > 8 || (AddressValue(bytes + distance) & 7) != 0) return nullptr;
  return reinterpret_cast<const FastNHeader*>(bytes + distance);
}

Status StoredChecks(const FastNHeader* header) {
  if (header == nullptr || header->tag != kFastNSpecTag) return StatusStateTagMismatch;
  if (header->type != ElementType8u) return StatusBadElementType;
  if (header->channels != 1) return StatusBadChannelCount;
  return StatusOk;
}

// ---- The test of one pixel ------------------------------------------------------------------------------------

struct Detector {
  const ptrdiff_t* offsets;
  int n, arc, t;
  bool scores, orientation;
  int bins;
  const double* sines;    // sin(k step)
  const double* cosines;  // cos(k step), the angle rounded to float

  // The corner kind of the pixel at c (0 for none) and its score: the plain walk round the circle, for the pixels
  // of rows too short for sixteen lanes.
  uint8_t Test(const uint8_t* c, uint8_t* score) const {
    const int p = *c;
    int d[kMaxPoints];
    uint8_t state[kMaxPoints];
    for (int k = 0; k < n; ++k) {
      d[k] = c[offsets[k]] - p;
      state[k] = d[k] > t ? kBrighter : d[k] < -t ? kDarker : 0;
    }
    uint8_t kind = 0;
    int run = 0;
    for (int k = 0; k < n + arc - 1 && kind == 0; ++k) {
      const uint8_t s = state[k % n];
      run = s != 0 && k > 0 && s == state[(k - 1) % n] ? run + 1 : (s != 0 ? 1 : 0);
      if (run >= arc) kind = s;
    }
    if (kind == 0) return 0;
    if (scores) {
      int best = t;
      for (int s = 0; s < n; ++s) {
        int weakest = 256;
        for (int i = 0; i < arc && weakest > t; ++i) {
          const int k = (s + i) % n;
          weakest = state[k] == kind ? std::min(weakest, std::abs(d[k])) : 0;
        }
        if (weakest > t && weakest > best) best = weakest;
      }
      *score = uint8_t(best);
    }
    return kind;
  }

  // The orientation bin of the corner at c.
  uint8_t Bin(const uint8_t* c) const {
    if (!orientation) return 0;
    float s = 0.0f, co = 0.0f;
    for (int k = 0; k < n; ++k) {
      const double d = double(c[offsets[k]] - *c);
      s = float(double(s) + d * sines[k]);
      co = float(double(co) + d * cosines[k]);
    }
    double r = std::atan2(double(co), double(s));
    if (r < 0) r += 6.283185307179586;
    const float f = 0.15915494f * float(bins);
    // The float constant lies a little off 1 / (2 pi), so an angle just below 2 pi can reach the bin count.
    const int bin = int(r * double(f));
    return uint8_t(bin >= bins ? 0 : bin);
  }
};

// Bit i set where pixel i of the 16 at c may be a corner.
int Screen(const uint8_t* c, const ptrdiff_t* quarters, u8x16 t) {
  const u8x16 p = Load<u8x16>(c);
  const u8x16 high = AddSat(p, t), low = SubSat(p, t);
  u8x16 bright[4], dark[4];
  for (int i = 0; i < 4; ++i) {
    const u8x16 v = Load<u8x16>(c + quarters[i]);
    bright[i] = SubSat(v, high);
    dark[i] = SubSat(low, v);
  }
  const auto pairs = [](const u8x16* q) {
    return Min(q[0], q[1]) | Min(q[1], q[2]) | Min(q[2], q[3]) | Min(q[3], q[0]);
  };
  const u8x16 any = pairs(bright) | pairs(dark);
  return MoveMask(u8x16(any == 0)) ^ 0xFFFF;
}

// The set bits of a 16-bit lane mask.
inline int CountLanes(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0F0Fu;
  return int((mask + (mask >> 8)) & 0x1Fu);
}

struct Sixteen {
  u8x16 kinds, scores;
};

// The corner kinds of the 16 pixels at c, and their scores where wanted, in byte lanes. Runs of brighter and of
// darker points are counted round the circle and once more through its first arc - 1 points. A point's distance
// beyond the threshold in its direction, |d| or 0, takes the minimum over every arc of N points by doubling
// windows; the score is the largest of those minima, at least t, since an arc holding a point of the other kind
// or within the threshold has the minimum 0.
Sixteen DetectSixteen(const uint8_t* c, const ptrdiff_t* offsets, int n, int arc, u8x16 t, bool withScores) {
  const u8x16 p = Load<u8x16>(c), zero{};
  u8x16 up[kMaxPoints], down[kMaxPoints];
  u8x16 brightRun{}, darkRun{}, brightLongest{}, darkLongest{};
  const u8x16 one = Splat<u8x16>(1);
  u8x16 notBright[kMaxPoints], notDark[kMaxPoints];
  for (int k = 0; k < n; ++k) {
    const u8x16 v = Load<u8x16>(c + offsets[k]);
    const u8x16 above = SubSat(v, p), below = SubSat(p, v);
    notBright[k] = u8x16(SubSat(above, t) == zero);
    notDark[k] = u8x16(SubSat(below, t) == zero);
    up[k] = ~notBright[k] & above;
    down[k] = ~notDark[k] & below;
    brightRun = ~notBright[k] & (brightRun + one);
    darkRun = ~notDark[k] & (darkRun + one);
    brightLongest = Max(brightLongest, brightRun);
    darkLongest = Max(darkLongest, darkRun);
  }
  for (int k = 0; k < arc - 1; ++k) {
    brightRun = ~notBright[k] & (brightRun + one);
    darkRun = ~notDark[k] & (darkRun + one);
    brightLongest = Max(brightLongest, brightRun);
    darkLongest = Max(darkLongest, darkRun);
  }
  const u8x16 arcs = Splat<u8x16>(uint8_t(arc));
  const u8x16 isBright = u8x16(SubSat(arcs, brightLongest) == zero), isDark = u8x16(SubSat(arcs, darkLongest) == zero);
  const u8x16 corner = isBright | isDark;
  Sixteen out{(isBright & kBrighter) | (isDark & kDarker), zero};
  if (!withScores || MoveMask(corner) == 0) return out;
  // The minima of windows of `length` points from each k, twice round the circle, so that no index wraps; the
  // minimum over each arc gathers in `least`.
  u8x16 window[2 * kMaxPoints], least[kMaxPoints];
  for (int k = 0; k < n; ++k) {
    window[k] = window[k + n] = (up[k] & isBright) | (down[k] & isDark);
    least[k] = Splat<u8x16>(255);
  }
  int covered = 0;
  for (int length = 1, rest = arc;;) {
    if ((rest & 1) != 0) {
      for (int k = 0; k < n; ++k) least[k] = Min(least[k], window[k + covered]);
      covered += length;
    }
    rest >>= 1;
    if (rest == 0) break;
    for (int k = 0; k < n; ++k) window[k] = Min(window[k], window[k + length]);
    for (int k = 0; k < n; ++k) window[k + n] = window[k];
    length *= 2;
  }
  u8x16 best = t;
  for (int k = 0; k < n; ++k) best = Max(best, least[k]);
  out.scores = best & corner;
  return out;
}

// Writes the corner byte (0 for none) of every pixel of columns x0 .. x1 - 1 of one image row to kinds[x - x0],
// and its score to scores[x - x0] where wanted; answers the corners found. The caller keeps the columns inside
// the band. Rows of sixteen pixels or more go in lanes, the last sixteen ending at the row's end.
int DetectRow(const Detector& detector, const uint8_t* row, int x0, int x1, const ptrdiff_t* quarters, uint8_t* kinds,
              uint8_t* scores) {
  int found = 0;
  if (x1 - x0 < 16) {
    for (int x = x0; x < x1; ++x) {
      uint8_t score = 0;
      uint8_t kind = detector.Test(row + x, &score);
      if (kind != 0) kind |= detector.Bin(row + x), ++found;
      kinds[x - x0] = kind;
      if (scores != nullptr) scores[x - x0] = kind != 0 ? score : 0;
    }
    return found;
  }
  const u8x16 t = Splat<u8x16>(uint8_t(detector.t));
  for (int x = x0, next = x0; next < x1; x = std::min(x + 16, x1 - 16)) {
    const int fresh = x + 16 - next;  // lanes not written by the sixteen before
    next = x + 16;
    Sixteen block{};
    if (Screen(row + x, quarters, t) != 0)
      block = DetectSixteen(row + x, detector.offsets, detector.n, detector.arc, t, detector.scores);
    int lanes = MoveMask(u8x16(block.kinds != 0));
    if (lanes != 0 && detector.orientation) {
      uint8_t bins[16] = {};
      for (int mask = lanes; mask != 0; mask &= mask - 1) {
        const int i = __builtin_ctz(unsigned(mask));
        bins[i] = detector.Bin(row + x + i);
      }
      block.kinds |= Load<u8x16>(bins);
    }
    Store(kinds + x - x0, block.kinds);
    if (scores != nullptr) Store(scores + x - x0, block.scores);
    found += CountLanes(unsigned(lanes) >> (16 - fresh));
  }
  return found;
}

// The first index from i on, below end, whose byte is not 0 (end if none): sixteen bytes at a time.
inline int64_t NextNonZero(const uint8_t* bytes, int64_t i, int64_t end) {
  const u8x16 zero{};
  for (; i + 64 <= end; i += 64) {  // most of a corner image is 0
    const u8x16 any = Load<u8x16>(bytes + i) | Load<u8x16>(bytes + i + 16) | Load<u8x16>(bytes + i + 32) |
                      Load<u8x16>(bytes + i + 48);
    if (MoveMask(u8x16(any == zero)) != 0xFFFF) break;
  }
  for (; i + 16 <= end; i += 16) {
    const int mask = MoveMask(u8x16(Load<u8x16>(bytes + i) == 0)) ^ 0xFFFF;
    if (mask != 0) return i + __builtin_ctz(unsigned(mask));
  }
  while (i < end && bytes[i] == 0) ++i;
  return i;
}

// The corners of ring positions 1 .. count whose score is at least each of their 8 neighbours' go to kinds[i - 1]
// and scores[i - 1]; answers their number.
int Suppress(const uint8_t* cornerRow, const uint8_t* above, const uint8_t* middle, const uint8_t* below, int64_t count,
             uint8_t* kinds, uint8_t* scores) {
  int found = 0;
  int64_t i = 1;
  const u8x16 zero{};
  for (; i + 16 <= count + 1; i += 16) {
    const u8x16 corner = Load<u8x16>(cornerRow + i);
    if (MoveMask(u8x16(corner != zero)) == 0) {
      Store(kinds + i - 1, zero);
      Store(scores + i - 1, zero);
      continue;
    }
    const u8x16 v = Load<u8x16>(middle + i);
    const auto atLeast = [&](const uint8_t* r, int64_t at) { return SubSat(Load<u8x16>(r + at), v); };
    const u8x16 beaten = atLeast(above, i - 1) | atLeast(above, i) | atLeast(above, i + 1) | atLeast(middle, i - 1) |
                         atLeast(middle, i + 1) | atLeast(below, i - 1) | atLeast(below, i) | atLeast(below, i + 1);
    const u8x16 keep = u8x16(beaten == zero) & u8x16(corner != zero);
    Store(kinds + i - 1, corner & keep);
    Store(scores + i - 1, v & keep);
    found += CountLanes(unsigned(MoveMask(keep)));
  }
  for (; i <= count; ++i) {
    const uint8_t v = middle[i];
    const bool peak = cornerRow[i] != 0 && v >= above[i - 1] && v >= above[i] && v >= above[i + 1] &&
                      v >= middle[i - 1] && v >= middle[i + 1] && v >= below[i - 1] && v >= below[i] &&
                      v >= below[i + 1];
    kinds[i - 1] = peak ? cornerRow[i] : 0;
    scores[i - 1] = peak ? v : 0;
    found += peak;
  }
  return found;
}

Status FastN(const uint8_t* src, int srcStep, uint8_t* corners, int cornerStep, uint8_t* scores, int scoreStep,
             int* numCorner, Point offset, RoiSize roi, const void* spec, uint8_t* buffer) {
  if (Status error = Pointers(src, corners, spec, buffer, numCorner)) return error;
  if (Status error = Size(roi)) return error;
  const FastNHeader* header = HeaderOf(spec);
  if (Status error = StoredChecks(header)) return error;
  if (header->width < 1 || header->height < 1) return StatusBadSize;
  const int options = header->options;
  if (!ValidOptions(options)) return StatusBadArgument;
  if ((options & kOrientation) != 0 && (header->bins < 1 || header->bins > 64)) return StatusValueOutOfRange;
  if ((options & kScores) != 0 && scores == nullptr) return StatusNullPointer;
  const Circle circle = CircleOf(header->radius);
  if (circle.count == 0) return StatusBadArgument;
  if (!(header->arc > circle.count / 2 && header->arc <= circle.count)) return StatusValueOutOfRange;

  // Clip the region to the image; destination pixel (i, j) stays image pixel (x0 + i, y0 + j).
  const int W = header->width, H = header->height;
  int64_t x0 = offset.x, y0 = offset.y, w = roi.width, h = roi.height;
  if (x0 >= W || y0 >= H) return StatusRoiClipped;
  Status status = StatusOk;
  if (x0 < 0) w += x0, x0 = 0, status = StatusRoiClipped;
  if (y0 < 0) h += y0, y0 = 0, status = StatusRoiClipped;
  if (w < 1 || h < 1) return StatusRoiClipped;
  if (x0 + w > W) w = W - x0, status = StatusRoiClipped;
  if (y0 + h > H) h = H - y0, status = StatusRoiClipped;
  const bool withScores = (options & kScores) != 0;

  const int radius = header->radius, n = circle.count;
  ptrdiff_t offsets[kMaxPoints];
  for (int k = 0; k < n; ++k) offsets[k] = ptrdiff_t(circle.points[k].y) * srcStep + circle.points[k].x;
  const ptrdiff_t quarters[4] = {offsets[0], offsets[n / 4], offsets[n / 2], offsets[3 * n / 4]};

  // The detection band: pixels at least radius away from every image edge.
  int64_t bx = x0, by = y0, bw = w, bh = h;
  if (by < radius) bh -= radius - by, by = radius;
  bh = std::min<int64_t>(bh, H - radius - by);
  if (bx < radius) bw -= radius - bx, bx = radius;
  bw = std::min<int64_t>(bw, W - radius - bx);
  // The detection writes every pixel of the band; the rest of the destination is cleared.
  const auto clearOutsideBand = [&](uint8_t* image, int step) {
    if (bw < 1 || bh < 1) {
      SetImage<uint8_t>(0, image, step, int(w), int(h));
      return;
    }
    const int top = int(by - y0), left = int(bx - x0), right = int(w - (bx - x0) - bw);
    if (top > 0) SetImage<uint8_t>(0, image, step, int(w), top);
    if (h - top - bh > 0)
      SetImage<uint8_t>(0, OffsetBytes(image, ptrdiff_t(top + bh) * step), step, int(w), int(h - top - bh));
    uint8_t* first = OffsetBytes(image, ptrdiff_t(top) * step);
    if (left > 0) SetImage<uint8_t>(0, first, step, left, int(bh));
    if (right > 0) SetImage<uint8_t>(0, first + left + bw, step, right, int(bh));
  };
  clearOutsideBand(corners, cornerStep);
  if (withScores) clearOutsideBand(scores, scoreStep);
  if (bw < 1 || bh < 1) {
    *numCorner = 0;
    return status;
  }
  double sines[kMaxPoints], cosines[kMaxPoints];
  const float step = 6.2831855f / float(n);
  for (int k = 0; k < n; ++k) {
    sines[k] = std::sin(double(k) * double(step));
    cosines[k] = std::cos(double(float(float(k) * step)));
  }
  const Detector detector{offsets,      n,     header->arc, header->t, withScores, (options & kOrientation) != 0,
                          header->bins, sines, cosines};
  const ImageView<const uint8_t> image(src, srcStep, {W, H});
  const ImageView<uint8_t> cornerImage(corners, cornerStep, {int(w), int(h)});
  const ImageView<uint8_t> scoreImage(scores, scoreStep, {int(w), int(h)});
  const int dy = int(by - y0), dx = int(bx - x0);  // the band's first row and column in the destination
  int found = 0;

  if ((options & kSuppression) == 0) {
    for (int j = 0; j < bh; ++j)
      found += DetectRow(detector, image.row(int(by) + j), int(bx), int(bx + bw), quarters,
                         cornerImage.row(dy + j) + dx, withScores ? scoreImage.row(dy + j) + dx : nullptr);
    *numCorner = found;
    return status;
  }

  // Suppression: three rows of corners and scores, one column and row beyond the region on each side where the
  // band reaches; a neighbour that is no corner or was not tested scores 0.
  const ptrdiff_t pitch = ptrdiff_t(bw) + 2;
  uint8_t* rows = buffer;
  ZeroFill_8u(rows, int(6 * pitch));
  const auto cornerRing = [&](int64_t y) { return rows + ((y % 3 + 3) % 3) * pitch; };
  const auto scoreRing = [&](int64_t y) { return rows + (3 + (y % 3 + 3) % 3) * pitch; };
  const int64_t left = std::max<int64_t>(bx - 1, radius), right = std::min<int64_t>(bx + bw + 1, W - radius);
  const auto detect = [&](int64_t y) {  // image row y into its ring rows, columns bx - 1 .. bx + bw
    uint8_t* c = cornerRing(y);
    uint8_t* s = scoreRing(y);
    std::memset(c, 0, size_t(pitch));
    std::memset(s, 0, size_t(pitch));
    if (y < radius || y >= H - radius) return;
    DetectRow(detector, image.row(int(y)), int(left), int(right), quarters, c + (left - bx + 1), s + (left - bx + 1));
  };
  detect(by - 1);
  detect(by);
  for (int64_t y = by; y < by + bh; ++y) {
    detect(y + 1);
    found += Suppress(cornerRing(y), scoreRing(y - 1), scoreRing(y), scoreRing(y + 1), bw,
                      cornerImage.row(int(y - y0)) + dx, scoreImage.row(int(y - y0)) + dx);
  }
  *numCorner = found;
  return status;
}

Status FastNToVector(const uint8_t* corners, int cornerStep, const uint8_t* scores, int scoreStep,
                     FastNCornerEntry* dst, RoiSize roi, int maxLen, int* numCorner, const void* spec) {
  if (Status error = Pointers(corners, dst, numCorner, spec)) return error;
  if (roi.width < 1 || roi.height < 1 || maxLen < 0) return StatusBadSize;
  const FastNHeader* header = HeaderOf(spec);
  if (Status error = StoredChecks(header)) return error;
  const int options = header->options;
  if (!ValidOptions(options)) return StatusBadArgument;
  const bool orientation = (options & kOrientation) != 0;
  if (orientation && (header->bins < 1 || header->bins > 64)) return StatusValueOutOfRange;
  const bool withScores = (options & kScores) != 0;
  if (withScores && scores == nullptr) return StatusNullPointer;
  const ImageView<const uint8_t> cornerImage(corners, cornerStep, roi), scoreImage(scores, scoreStep, roi);
  const double degreesPerBin = orientation ? 360.0 / header->bins : 0.0;
  int count = 0;
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* row = cornerImage.row(y);
    for (int x = int(NextNonZero(row, 0, roi.width)); x < roi.width; x = int(NextNonZero(row, x + 1, roi.width))) {
      if (count < maxLen) {
        FastNCornerEntry& e = dst[count];
        const int bin = row[x] & 63;
        e.x = x;
        e.y = y;
        e.kind = row[x] >> 7;
        e.bin = orientation ? bin : -1;
        e.angle = orientation ? float(bin * degreesPerBin) : -1.0f;
        e.score = withScores ? float(scoreImage.row(y)[x]) : -1.0f;
      }
      ++count;
    }
  }
  *numCorner = count;
  return StatusOk;
}

}  // namespace
}  // namespace ruk

using ruk::kFastNSpecTag;

Status RUK_CALL rukiFastNGetSize(RoiSize srcSize, int circleRadius, int N, int orientationBins, int option,
                                 int dataType, int nChannels, int* pSpecSize) {
  if (pSpecSize == nullptr) return StatusNullPointer;
  if (Status error = ruk::Size(srcSize)) return error;
  if (Status error = ruk::ParameterChecks(circleRadius, N, orientationBins, option, dataType, nChannels)) return error;
  *pSpecSize = 8 * ruk::CircleOf(circleRadius).count + 64;
  return StatusOk;
}

Status RUK_CALL rukiFastNInit(RoiSize srcSize, int circleRadius, int N, int orientationBins, int option,
                              float threshold, int dataType, int nChannels, FastNDetectorSpec* pSpec) {
  if (pSpec == nullptr) return StatusNullPointer;
  if (Status error = ruk::Size(srcSize)) return error;
  if (threshold < 0.0f || std::isnan(threshold)) return StatusBadThreshold;
  if (Status error = ruk::ParameterChecks(circleRadius, N, orientationBins, option, dataType, nChannels)) return error;
  auto* block = reinterpret_cast<uint8_t*>(pSpec);
  const int distance = 8 - int(ruk::AddressValue(block) % 8);
  block[0] = uint8_t(distance);
  ruk::FastNHeader header{};
  header.tag = kFastNSpecTag;
  header.type = dataType;
  header.channels = nChannels;
  header.width = srcSize.width;
  header.height = srcSize.height;
  header.radius = circleRadius;
  header.arc = N;
  header.bins = orientationBins;
  header.options = option;
  header.threshold = threshold;
  // Differences of bytes never exceed 255, so a larger threshold finds nothing, as 255 does.
  header.t = int(std::min(threshold, 255.0f));
  header.circle = circleRadius;
  std::memcpy(block + distance, &header, sizeof header);
  return StatusOk;
}

Status RUK_CALL rukiFastNGetBufferSize(const FastNDetectorSpec* pSpec, RoiSize dstRoiSize, int* pBufSize) {
  if (pSpec == nullptr || pBufSize == nullptr) return StatusNullPointer;
  if (Status error = ruk::Size(dstRoiSize)) return error;
  return ruk::ReportSize(ruk::ByteCount(6) * ruk::ByteCount(uint64_t(dstRoiSize.width) + 2) + ruk::ByteCount(624),
                         pBufSize);
}

Status RUK_CALL rukiFastN_8u_C1R(const uint8_t* pSrc, int srcStep, uint8_t* pDstCorner, int dstCornerStep,
                                 uint8_t* pDstScore, int dstScoreStep, int* pNumCorner, Point srcRoiOffset,
                                 RoiSize dstRoiSize, const FastNDetectorSpec* pSpec, uint8_t* pBuffer) {
  return ruk::FastN(pSrc, srcStep, pDstCorner, dstCornerStep, pDstScore, dstScoreStep, pNumCorner, srcRoiOffset,
                    dstRoiSize, pSpec, pBuffer);
}

Status RUK_CALL rukiFastN2DToVec_8u(const uint8_t* pSrcCorner, int srcCornerStep, const uint8_t* pSrcScore,
                                    int srcScoreStep, FastNCornerEntry* pDst, RoiSize roiSize, int maxLen,
                                    int* pNumCorner, const FastNDetectorSpec* pSpec) {
  return ruk::FastNToVector(pSrcCorner, srcCornerStep, pSrcScore, srcScoreStep, pDst, roiSize, maxLen, pNumCorner,
                            pSpec);
}
