// The watershed by distance sweeps. A path's cost is ordered first by the highest level it climbs to and then
// by the distance walked since: a cost is level << 23 plus that distance, so one signed comparison decides
// both. Raster passes relax each pixel from its neighbours, as a chamfer distance transform does: a first pass
// down and up over every pixel, then sweeps that visit only pixels next to a change, until an up sweep changes
// nothing. A pixel's parent, the neighbour it took its cost from, passes later label changes down the chain.
//
// Every stored cost is capped at 0x7FFFFF00, so the sums that follow cannot wrap: a chain of unreached pixels
// longer than 2^22 / (step + 1) would otherwise wrap past the largest cost and beat every seed.
#include <algorithm>
#include <cstdint>

#include "core/simd.h"
#include "segment/watershed.h"

namespace ruk {
namespace {

constexpr int32_t kUnreached = 0x7FC00000;
constexpr int32_t kCostCap = 0x7FFFFF00;
constexpr uint8_t kSeedCode = 0;

// T[d] = nearest integer to 64 - (d + sqrt(8192 - d^2)) / 2: the two-neighbour eikonal update on a grid of 64.
constexpr int32_t kSmooth[64] = {19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 14, 13, 13, 12, 12, 11, 11, 11, 10, 10, 9,
                                 9,  9,  8,  8,  8,  7,  7,  7,  6,  6,  6,  5,  5,  5,  4,  4,  4,  4,  3,  3,  3,  3,
                                 2,  2,  2,  2,  2,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0};

enum class Variant { N4, N4Smooth, N8 };
enum class Pass { FirstDown, FirstUp, SweepDown, SweepUp };

// WatershedDirectionCode of each neighbour as a parent.
enum Code : uint8_t { kRight = 1, kUpRight, kUp, kUpLeft, kLeft, kDownLeft, kDown, kDownRight };

// A candidate parent as the relaxations weigh it: its cost plus the step, its label and its direction code.
template <class M>
struct Choice {
  int32_t v;
  M label;
  uint8_t code;
};

// `later` when it is strictly cheaper than `first`. Written as selections, so that the data-dependent choices
// of a photograph cost no mispredicted branches.
template <class M>
[[gnu::always_inline]] inline Choice<M> Prefer(const Choice<M>& first, const Choice<M>& later) {
  const bool take = later.v < first.v;
  return {take ? later.v : first.v, take ? later.label : first.label, take ? later.code : first.code};
}

template <class M>
class Sweeper {
 public:
  Sweeper(const uint8_t* src, int srcStep, M* markers, std::ptrdiff_t markerStep, int width, int height,
          const WatershedPlanes& planes, const std::ptrdiff_t* parent, int step, int diagonal)
      : src_(src),
        srcStep_(srcStep),
        markers_(markers),
        markerStep_(markerStep),
        width_(width),
        height_(height),
        planes_(planes),
        parent_(parent),
        step_(step),
        diagonal_(diagonal) {}

  static int32_t Capped(int32_t v) { return std::min(v, kCostCap); }

  void FirstRow() const {
    const RowAt r = At(0, Pass::FirstDown);
    for (int x = 0; x < width_; ++x) Initialise(r, x);
    for (int x = 1; x < width_; ++x) {
      if (r.direction[x] == kSeedCode) continue;
      r.label[x] = r.label[x - 1];
      r.cost[x] = Capped(std::max(r.cost[x - 1] + step_ + 1, r.Level(x)));
      r.direction[x] = kLeft;
    }
    for (int x = width_ - 2; x >= 0; --x) {
      if (r.direction[x] == kSeedCode) continue;
      const int32_t c = Capped(std::max(r.cost[x + 1] + step_ + 1, r.Level(x)));
      if (c < r.cost[x]) {
        r.label[x] = r.label[x + 1];
        r.cost[x] = c;
        r.direction[x] = kRight;
      }
    }
  }

  template <Variant V, Pass P>
  void Row(int y, int& changes) const;

 private:
  // The rows a pass reads and writes at row y: the previous row is the one above (down) or below (up).
  struct RowAt {
    M* label;
    int32_t* cost;
    const int32_t* previousCost;
    uint8_t* direction;
    const uint8_t* level;
    uint8_t* revisit;  // this row's flags; the rows above and below are one stride away
    std::ptrdiff_t labelStep, costStep;
    int32_t Level(int x) const { return int32_t(level[x]) << 23; }
  };
  RowAt At(int y, Pass pass) const {
    const bool down = pass == Pass::FirstDown || pass == Pass::SweepDown;
    const std::ptrdiff_t vertical = down ? -1 : 1;
    int32_t* cost = planes_.cost + y * planes_.stride;
    return {markers_ + y * markerStep_,
            cost,
            cost + vertical * planes_.stride,
            planes_.direction + y * planes_.stride,
            src_ + std::ptrdiff_t(y) * srcStep_,
            planes_.revisit + (y + 1) * planes_.stride,
            vertical * markerStep_,
            vertical * planes_.stride};
  }

  // Seeds cost their level and have no parent; every other pixel is unreached and keeps its code.
  static void Initialise(const RowAt& r, int x) {
    if (r.label[x] != 0) {
      r.cost[x] = r.Level(x);
      r.direction[x] = kSeedCode;
    } else {
      r.cost[x] = kUnreached;
    }
  }

  // The candidates of the forward scan, in order of preference, with the pixel before (cost and label) held
  // by the caller. The previous row's candidates are weighed first, apart from the chain that runs along the
  // row: the left one comes first, so the best of the others replaces it only when strictly cheaper.
  template <Variant V, Pass P>
  [[gnu::always_inline]] Choice<M> Forward(const RowAt& r, int x, int32_t left, M leftLabel) const {
    constexpr bool down = P == Pass::FirstDown || P == Pass::SweepDown;
    constexpr uint8_t vCode = down ? kUp : kDown, dlCode = down ? kUpLeft : kDownLeft,
                      drCode = down ? kUpRight : kDownRight;
    const M* previous = r.label + r.labelStep;
    const Choice<M> v{r.previousCost[x] + step_, previous[x], vCode};
    if (x == 0) return v;
    if constexpr (V == Variant::N4Smooth) {
      return Smooth({left + 63, leftLabel, kLeft}, {v.v + 63 - step_, v.label, vCode});
    } else {
      Choice<M> upper = v;
      if constexpr (V == Variant::N8) {
        const Choice<M> dl{r.previousCost[x - 1] + diagonal_, previous[x - 1], dlCode};
        if (x == width_ - 1) {
          upper = Prefer(dl, v);
        } else {
          const Choice<M> dr{r.previousCost[x + 1] + diagonal_, previous[x + 1], drCode};
          upper = P == Pass::SweepUp ? Prefer(Prefer(dr, v), dl) : Prefer(Prefer(dl, v), dr);
        }
      }
      return Prefer(Choice<M>{left + step_, leftLabel, kLeft}, upper);
    }
  }
  // The candidates of the backward scan, with the pixel after held by the caller.
  template <Variant V, Pass P>
  [[gnu::always_inline]] Choice<M> Backward(const RowAt& r, int x, int32_t right, M rightLabel) const {
    constexpr bool down = P == Pass::FirstDown || P == Pass::SweepDown;
    constexpr uint8_t vCode = down ? kUp : kDown;
    const M* previous = r.label + r.labelStep;
    if constexpr (V == Variant::N4Smooth)
      return Smooth({right + 63, rightLabel, kRight}, {r.previousCost[x] + 63, previous[x], vCode});
    const Choice<M> best{right + step_, rightLabel, kRight};
    if constexpr (V == Variant::N8 && P == Pass::FirstDown)
      return Prefer(best, Choice<M>{r.previousCost[x] + step_, previous[x], vCode});
    return best;
  }
  // A horizontal neighbour a combined with the vertical one b (their costs plus 63): the eikonal update when
  // their costs are close.
  [[gnu::always_inline]] static Choice<M> Smooth(const Choice<M>& a, const Choice<M>& b) {
    Choice<M> c = Prefer(a, b);
    const int32_t d = (b.v < a.v ? a.v : b.v) - c.v;
    c.v = d <= 63 ? c.v - kSmooth[d] : c.v;
    return c;
  }

  // The first pass down takes its candidate whatever the pixel held (it was just initialised).
  static void Take(const RowAt& r, int x, const Choice<M>& choice, int32_t c) {
    r.label[x] = choice.label;
    r.cost[x] = c;
    r.direction[x] = choice.code;
  }

  // A strictly cheaper candidate is taken; otherwise a parent's label that changed since is passed on (codes 0
  // and 9 name the pixel itself). A change flags the neighbours for the next sweeps. Leaves the pixel's cost
  // and label in `cost` and `label` and tells whether it changed.
  template <Variant V, bool Edge>
  [[gnu::always_inline]] bool Relax(const RowAt& r, int x, const Choice<M>& choice, int32_t& cost, M& label) const {
    const int32_t c = Capped(std::max(choice.v + 1, r.Level(x)));
    const int32_t old = r.cost[x];
    const uint8_t code = r.direction[x];
    const bool take = c < old;
    const M own = r.label[x], parent = r.label[x + parent_[code]];
    label = take ? choice.label : parent;
    cost = take ? c : old;
    r.label[x] = label;
    r.cost[x] = cost;
    r.direction[x] = take ? choice.code : code;
    r.revisit[x] = 0;
    if (label == own && !take) return false;
    Mark<V, Edge>(r.revisit, x);
    return true;
  }
  template <Variant V, bool Edge>
  [[gnu::always_inline]] void Mark(uint8_t* revisit, int x) const {
    const std::ptrdiff_t s = planes_.stride;
    revisit[x - s] = revisit[x + s] = 1;
    if (!Edge || x > 0) {
      revisit[x - 1] = 1;
      if constexpr (V == Variant::N8) revisit[x - 1 - s] = revisit[x - 1 + s] = 1;
    }
    if (!Edge || x + 1 < width_) {
      revisit[x + 1] = 1;
      if constexpr (V == Variant::N8) revisit[x + 1 - s] = revisit[x + 1 + s] = 1;
    }
  }

  template <Variant V, Pass P>
  void FullRow(const RowAt& r, bool& changed) const;
  template <Variant V, Pass P>
  void FlaggedRow(const RowAt& r, bool& changed) const;

  // The bits of the first n of 16 positions (all of them from 16 on).
  static unsigned LowBits(int n) { return n >= 16 ? 0xFFFFu : (1u << n) - 1; }
  static unsigned Flags(const uint8_t* p) {
    using namespace simd;
    return unsigned(MoveMask(As<u8x16>(Load<u8x16>(p) != u8x16{})));
  }

  uint8_t& RowFlag(int y) const { return planes_.rowRevisit[y + 1]; }

  const uint8_t* src_;
  int srcStep_;
  M* markers_;
  std::ptrdiff_t markerStep_;
  int width_, height_;
  WatershedPlanes planes_;
  const std::ptrdiff_t* parent_;
  int32_t step_, diagonal_;
};

// The first passes visit every pixel but the seeds; the cost and label of the pixel before travel in registers.
template <class M>
template <Variant V, Pass P>
void Sweeper<M>::FullRow(const RowAt& r, bool& changed) const {
  const int w = width_;
  int32_t cost = 0;
  M label = 0;
  for (int x = 0; x < w; ++x) {
    if constexpr (P == Pass::FirstDown) {
      if (r.label[x] != 0) {  // a seed
        Initialise(r, x);
        cost = r.cost[x], label = r.label[x];
        continue;
      }
      const Choice<M> choice = Forward<V, P>(r, x, cost, label);
      cost = Capped(std::max(choice.v + 1, r.Level(x)));
      label = choice.label;
      Take(r, x, choice, cost);
    } else {
      if (r.direction[x] == kSeedCode) {
        cost = r.cost[x], label = r.label[x];
        continue;
      }
      const Choice<M> choice = Forward<V, P>(r, x, cost, label);
      changed |=
          x == 0 || x == w - 1 ? Relax<V, true>(r, x, choice, cost, label) : Relax<V, false>(r, x, choice, cost, label);
    }
  }
  cost = r.cost[w - 1], label = r.label[w - 1];
  for (int x = w - 2; x >= 0; --x) {
    if (r.direction[x] == kSeedCode) {
      cost = r.cost[x], label = r.label[x];
      continue;
    }
    const Choice<M> choice = Backward<V, P>(r, x, cost, label);
    if constexpr (P == Pass::FirstDown) {
      const int32_t c = Capped(std::max(choice.v + 1, r.Level(x)));
      const bool take = c < r.cost[x];
      cost = take ? c : r.cost[x];
      label = take ? choice.label : r.label[x];
      r.cost[x] = cost;
      r.label[x] = label;
      r.direction[x] = take ? choice.code : r.direction[x];
    } else {
      changed |= x == 0 ? Relax<V, true>(r, x, choice, cost, label) : Relax<V, false>(r, x, choice, cost, label);
    }
  }
}

// The sweeps visit only flagged pixels, taken 16 flags at a time. The scan keeps the flags of its group in a
// register: a change flags the next pixel of the scan, and no other flag ahead of it changes meanwhile.
template <class M>
template <Variant V, Pass P>
void Sweeper<M>::FlaggedRow(const RowAt& r, bool& changed) const {
  const int w = width_;
  int32_t cost = 0;
  M label = 0;
  for (int base = 0; base < w; base += 16) {
    const unsigned inside = LowBits(w - base);
    unsigned bits = Flags(r.revisit + base) & inside;
    while (bits != 0) {
      const int x = base + __builtin_ctz(bits);
      bits &= bits - 1;
      const Choice<M> choice = Forward<V, P>(r, x, x > 0 ? r.cost[x - 1] : 0, x > 0 ? r.label[x - 1] : M(0));
      const bool change =
          x == 0 || x == w - 1 ? Relax<V, true>(r, x, choice, cost, label) : Relax<V, false>(r, x, choice, cost, label);
      changed |= change;
      bits |= unsigned(change) << (x + 1 - base) & inside;
    }
  }
  const int last = w - 2;
  for (int base = last & ~15; base >= 0; base -= 16) {
    unsigned bits = Flags(r.revisit + base) & LowBits(last - base + 1);
    while (bits != 0) {
      const int at = 31 - __builtin_clz(bits), x = base + at;
      bits &= ~(1u << at);
      const Choice<M> choice = Backward<V, P>(r, x, r.cost[x + 1], r.label[x + 1]);
      const bool change =
          x == 0 ? Relax<V, true>(r, x, choice, cost, label) : Relax<V, false>(r, x, choice, cost, label);
      changed |= change;
      if (at > 0) bits |= unsigned(change) << (at - 1);
    }
  }
}

// One row of a pass: a forward then a backward scan, each relaxing the pixels the pass visits.
template <class M>
template <Variant V, Pass P>
void Sweeper<M>::Row(int y, int& changes) const {
  constexpr bool sweep = P == Pass::SweepDown || P == Pass::SweepUp;
  if (sweep && RowFlag(y) == 0) return;
  const RowAt r = At(y, P);
  bool changed = false;
  if constexpr (sweep)
    FlaggedRow<V, P>(r, changed);
  else
    FullRow<V, P>(r, changed);
  if constexpr (P == Pass::FirstDown) return;
  RowFlag(y) = 0;
  if (changed) {
    RowFlag(y - 1) = RowFlag(y + 1) = 1;
    ++changes;
  }
}

template <Variant V, class M>
void Run(const Sweeper<M>& sweeper, int height) {
  sweeper.FirstRow();
  if (height == 1) return;
  int changes = 0;
  for (int y = 1; y < height; ++y) sweeper.template Row<V, Pass::FirstDown>(y, changes);
  changes = 1;
  for (int y = height - 2; y >= 0; --y) sweeper.template Row<V, Pass::FirstUp>(y, changes);
  while (changes != 0) {
    for (int y = 1; y < height; ++y) sweeper.template Row<V, Pass::SweepDown>(y, changes);
    changes = 0;
    for (int y = height - 2; y >= 0; --y) sweeper.template Row<V, Pass::SweepUp>(y, changes);
  }
}

}  // namespace

template <class M>
void WatershedSweeps(const uint8_t* src, int srcStep, M* markers, std::ptrdiff_t markerStep, int width, int height,
                     int norm, const WatershedPlanes& planes, const std::ptrdiff_t* parent) {
  const auto sweeper = [&](int step, int diagonal) {
    return Sweeper<M>(src, srcStep, markers, markerStep, width, height, planes, parent, step, diagonal);
  };
  if (width == 1 || norm == 1)
    Run<Variant::N4>(sweeper(0, 0), height);
  else if (norm == 0)
    Run<Variant::N8>(sweeper(0, 0), height);
  else if (norm == 2)
    Run<Variant::N8>(sweeper(10, 14), height);
  else
    Run<Variant::N4Smooth>(sweeper(63, 0), height);
}

template void WatershedSweeps<uint8_t>(const uint8_t*, int, uint8_t*, std::ptrdiff_t, int, int, int,
                                       const WatershedPlanes&, const std::ptrdiff_t*);
template void WatershedSweeps<uint16_t>(const uint8_t*, int, uint16_t*, std::ptrdiff_t, int, int, int,
                                        const WatershedPlanes&, const std::ptrdiff_t*);

}  // namespace ruk
