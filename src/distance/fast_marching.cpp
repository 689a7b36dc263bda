// Fast marching: the first-order upwind solution of the eikonal equation with unit speed, by raster sweeps in
// alternating directions until a sweep changes nothing. Pixels whose mask is not 0 (outside) get their
// distance from the pixels of value 0 (inside); with a band, inside pixels near the edge get minus theirs.
//
// After the first upward sweep only what can change is evaluated: rows whose flag a change set, and in them
// the pixels whose part bit a change of a neighbour set, or whose predecessor in the same part just changed.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/workspace.h"
#include "rukcv/distance.h"

namespace ruk {
namespace {

constexpr float kFar = 999999.0f;  // an outside top-left pixel, from which values grow when no 0 is near
constexpr float kEdge = -1e-10f;   // an inside pixel with an outside 4-neighbour, when the band is on
constexpr float kBandSlack = 1e-5f;

// The parts of a sweep, as bits of a pixel's request for evaluation.
enum : uint8_t { kDownForward = 1, kDownBackward = 2, kUpForward = 4, kUpBackward = 8 };

// The arrival time from two upwind neighbours at or above 0. Mirrored through 0 it serves the inside too.
inline double Arrival(double a, double b) {
  const double diff = a - b;
  if (!(std::fabs(diff) >= 1.0)) return ((a + b) + std::sqrt(2.0 - diff * diff)) * 0.5;
  return std::min(a, b) + 1.0;
}

enum class Outcome { Keep, Edge, Candidate };
struct Evaluation {
  Outcome outcome;
  double value;
};

// One evaluation from the vertical neighbour v and, where `two`, the horizontal one h.
inline Evaluation Evaluate(bool inside, double v, double h, bool two) {
  if (!inside) {
    const double a = std::max(v, 0.0);
    return {Outcome::Candidate, two ? Arrival(a, std::max(h, 0.0)) : a + 1.0};
  }
  if (v > 0 || (two && h > 0)) return {Outcome::Edge, 0};
  // A neighbour at exactly 0 has not been reached yet.
  const bool hasV = v != 0, hasH = two && h != 0;
  if (!hasV && !hasH) return {Outcome::Keep, 0};
  if (hasV && hasH) return {Outcome::Candidate, -Arrival(-v, -h)};
  return {Outcome::Candidate, (hasV ? v : h) - 1.0};
}

struct Marching {
  bool band;
  double limit;  // -tol: the deepest inside value the band accepts (NaN accepts none)
};

// The first pass writes every pixel directly from what is already known.
inline float Direct(const Marching& m, bool inside, const Evaluation& e) {
  if (!inside) return float(e.value);
  if (!m.band || e.outcome == Outcome::Keep) return 0.0f;
  if (e.outcome == Outcome::Edge) return kEdge;
  return e.value >= m.limit ? float(e.value) : 0.0f;
}

// Later evaluations keep the better value. `rounded`: the candidate is rounded to float before it is compared.
// Answers whether the pixel counts as changed.
inline bool Improve(const Marching& m, bool inside, const Evaluation& e, float& value, bool rounded, bool edgeCounts) {
  const double c = rounded ? double(float(e.value)) : e.value;
  if (!inside) {
    if (!(c < value)) return false;
    value = float(e.value);
    return true;
  }
  if (e.outcome == Outcome::Keep) return false;
  if (e.outcome == Outcome::Edge) {
    value = kEdge;
    return edgeCounts;
  }
  if ((value == 0 || c > value) && c >= m.limit) {
    value = float(e.value);
    return true;
  }
  return false;
}

void InitialPass(MaskView mask, ImageView<float> d, const Marching& m) {
  const int w = d.width(), h = d.height();
  const auto visible = [&](bool inside) { return !inside || m.band; };
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = mask.row(y);
    float* row = d.row(y);
    const float* above = y > 0 ? d.row(y - 1) : nullptr;
    for (int x = 0; x < w; ++x) {
      const bool inside = s[x] == 0;
      if (above == nullptr && x == 0) {
        row[0] = inside ? 0.0f : kFar;
        continue;
      }
      const Evaluation e = above == nullptr ? Evaluate(inside, row[x - 1], 0, false)
                                            : Evaluate(inside, above[x], x > 0 ? row[x - 1] : 0.0f, x > 0);
      row[x] = Direct(m, inside, e);
    }
    for (int x = w - 2; x >= 0; --x) {
      const bool inside = s[x] == 0;
      if (!visible(inside)) continue;
      const Evaluation e =
          above == nullptr ? Evaluate(inside, row[x + 1], 0, false) : Evaluate(inside, above[x], row[x + 1], true);
      Improve(m, inside, e, row[x], false, false);
    }
  }
}

enum class Sweep { FirstUp, Up, Down };

struct SweepRows {
  MaskView mask;
  ImageView<float> d;
  uint8_t* flags;  // (h + 2) rows of `flagPitch` bytes, row -1 first
  int flagPitch;
  uint8_t* rowChanged;  // rows -1 .. h
};

// Visits row y in both parts; answers whether a value in it changed.
bool SweepRow(const SweepRows& p, const Marching& m, int y, Sweep sweep) {
  const int w = p.d.width();
  const bool up = sweep != Sweep::Down, first = sweep == Sweep::FirstUp;
  const uint8_t* s = p.mask.row(y);
  float* row = p.d.row(y);
  const float* vertical = p.d.row(up ? y + 1 : y - 1);
  uint8_t* flags = p.flags + std::ptrdiff_t(y + 1) * p.flagPitch;
  uint8_t* flagsAbove = flags - p.flagPitch;
  uint8_t* flagsBelow = flags + p.flagPitch;
  const uint8_t rightBit = up ? kDownForward : kUpForward, leftBit = up ? kDownBackward : kUpBackward;
  const uint8_t aboveBits = first ? 0 : kUpForward | kUpBackward, belowBits = kDownForward | kDownBackward;
  const auto changedAt = [&](int x) {
    if (x + 1 < w) flags[x + 1] |= rightBit;
    if (x > 0) flags[x - 1] |= leftBit;
    flagsAbove[x] |= aboveBits;
    flagsBelow[x] |= belowBits;
  };
  bool any = false;
  const auto part = [&](int from, int to, int direction, uint8_t bit) {
    bool previous = false;
    for (int x = from; x != to; x += direction) {
      const bool inside = s[x] == 0;
      if ((inside && !m.band) || !(first || (flags[x] & bit) != 0 || previous)) {
        previous = false;
        continue;
      }
      flags[x] &= uint8_t(~bit);
      const bool two = direction > 0 ? x > 0 : true;
      const Evaluation e = Evaluate(inside, vertical[x], two ? row[x - direction] : 0.0f, two);
      previous = Improve(m, inside, e, row[x], true, first);
      if (previous) {
        changedAt(x);
        any = true;
      }
    }
  };
  part(0, w, 1, up ? kUpForward : kDownForward);
  part(w - 2, -1, -1, up ? kUpBackward : kDownBackward);
  return any;
}

void Sweeps(const SweepRows& p, const Marching& m) {
  const int h = p.d.height();
  uint8_t* changed = p.rowChanged + 1;  // changed[-1 .. h]
  for (int r = -1; r <= h; ++r) changed[r] = 1;
  for (Sweep sweep = Sweep::FirstUp;; sweep = sweep == Sweep::Down ? Sweep::Up : Sweep::Down) {
    const bool up = sweep != Sweep::Down;
    changed[up ? h - 1 : 0] = 0;
    bool any = false;
    for (int i = 0; i < h - 1; ++i) {
      const int y = up ? h - 2 - i : i + 1;
      if (changed[y] == 0) continue;
      const bool rowChanged = SweepRow(p, m, y, sweep);
      changed[y] = rowChanged;
      if (rowChanged) {
        changed[y - 1] = changed[y + 1] = 1;
        any = true;
      }
    }
    if (!any) return;
  }
}

// W: the width rounded up to a multiple of 32.
ByteCount FlagPitch(int width) { return ByteCount(uint64_t(width)).RoundUp(32); }

ByteCount FastMarchingBufferSize(RoiSize size) {
  return (ByteCount(uint64_t(size.height)) + ByteCount(34)) * (FlagPitch(size.width) + ByteCount(5)) + ByteCount(40);
}

Status FastMarching(MaskView mask, ImageView<float> dst, float radius, uint8_t* buffer) {
  if (Status error = FirstError(Pointers(mask, dst, buffer), Size(dst.size()), Steps(mask, dst),
                                radius < 0 ? StatusBadArgument : StatusOk))
    return error;
  const int h = dst.height();
  const int pitch = int(FlagPitch(dst.width()).value());
  uint8_t* flags = AlignUp(buffer, 32);
  uint8_t* rowChanged = flags + (std::ptrdiff_t(h) + 34) * pitch + 4 * std::ptrdiff_t(h);
  std::memset(flags, 0, (size_t(h) + 2) * size_t(pitch));
  std::memset(rowChanged, 0, size_t(h) + 2);
  const float tol = float(double(radius) + double(kBandSlack));
  const Marching m{radius > 0 || std::isnan(radius), -double(tol)};
  InitialPass(mask, dst, m);
  if (h > 1) Sweeps({mask, dst, flags, pitch, rowChanged}, m);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiFastMarchingGetBufferSize_8u32f_C1R(RoiSize roiSize, int* pBufferSize) {
  if (Status error = ruk::FirstError(ruk::Pointers(pBufferSize), ruk::Size(roiSize))) return error;
  return ruk::ReportSize(ruk::FastMarchingBufferSize(roiSize), pBufferSize);
}

Status RUK_CALL rukiFastMarching_8u32f_C1R(const uint8_t* pMask, int maskStep, float* pDst, int dstStep,
                                           RoiSize roiSize, float radius, uint8_t* pBuffer) {
  return ruk::FastMarching({pMask, maskStep, roiSize}, {pDst, dstStep, roiSize}, radius, pBuffer);
}
