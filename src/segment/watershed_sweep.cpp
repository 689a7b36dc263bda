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

  int32_t Level(int x, int y) const { return int32_t(src_[std::ptrdiff_t(y) * srcStep_ + x]) << 23; }
  M& Label(int x, int y) const { return markers_[y * markerStep_ + x]; }
  int32_t& Cost(int x, int y) const { return planes_.cost[y * planes_.stride + x]; }
  uint8_t& Direction(int x, int y) const { return planes_.direction[y * planes_.stride + x]; }
  uint8_t& Revisit(int x, int y) const { return planes_.revisit[(y + 1) * planes_.stride + x]; }
  uint8_t& RowFlag(int y) const { return planes_.rowRevisit[y + 1]; }

  static int32_t Capped(int32_t v) { return std::min(v, kCostCap); }

  // Seeds cost their level and have no parent; every other pixel is unreached and keeps its code.
  void InitialiseRow(int y) const {
    for (int x = 0; x < width_; ++x) {
      if (Label(x, y) != 0) {
        Cost(x, y) = Level(x, y);
        Direction(x, y) = kSeedCode;
      } else {
        Cost(x, y) = kUnreached;
      }
    }
  }

  void FirstRow() const {
    InitialiseRow(0);
    for (int x = 1; x < width_; ++x) {
      if (Direction(x, 0) == kSeedCode) continue;
      Label(x, 0) = Label(x - 1, 0);
      Cost(x, 0) = Capped(std::max(Cost(x - 1, 0) + step_ + 1, Level(x, 0)));
      Direction(x, 0) = kLeft;
    }
    for (int x = width_ - 2; x >= 0; --x) {
      if (Direction(x, 0) == kSeedCode) continue;
      const int32_t c = Capped(std::max(Cost(x + 1, 0) + step_ + 1, Level(x, 0)));
      if (c < Cost(x, 0)) {
        Label(x, 0) = Label(x + 1, 0);
        Cost(x, 0) = c;
        Direction(x, 0) = kRight;
      }
    }
  }

  template <Variant V, Pass P>
  void Row(int y, int& changes) const;

  // The next or previous flagged pixel of a row, 16 flags at a time. Rows are padded with zero flags to a
  // multiple of 32 columns and start 32-aligned, so a whole aligned group always lies inside the plane.
  int NextFlag(int y, int x) const {
    if (x >= width_) return width_;
    const uint8_t* row = &Revisit(0, y);
    int base = x & ~15;
    unsigned bits = Flags(row + base) & (~0u << (x - base));
    while (bits == 0) {
      base += 16;
      if (base >= width_) return width_;
      bits = Flags(row + base);
    }
    return std::min(base + __builtin_ctz(bits), width_);
  }
  int PreviousFlag(int y, int x) const {
    if (x < 0) return -1;
    const uint8_t* row = &Revisit(0, y);
    int base = x & ~15;
    unsigned bits = Flags(row + base) & ((2u << (x - base)) - 1);
    while (bits == 0) {
      base -= 16;
      if (base < 0) return -1;
      bits = Flags(row + base);
    }
    return base + 31 - __builtin_clz(bits);
  }
  static unsigned Flags(const uint8_t* p) {
    using namespace simd;
    return unsigned(MoveMask(As<u8x16>(Load<u8x16>(p) != u8x16{})));
  }

 private:
  struct Choice {
    int32_t v;
    int dx, dy;
    uint8_t code;
  };

  // Candidates in order of preference: a later one replaces the choice only with a strictly smaller value.
  [[gnu::always_inline]] void Offer(Choice& best, int x, int y, int dx, int dy, int32_t stepCost, uint8_t code) const {
    const int32_t v = Cost(x + dx, y + dy) + stepCost;
    if (best.code == 0 || v < best.v) best = {v, dx, dy, code};
  }
  // A horizontal neighbour A combined with the vertical one: the eikonal update when their costs are close.
  [[gnu::always_inline]] Choice Smooth(int x, int y, int ax, int vy, uint8_t aCode, uint8_t vCode) const {
    const int32_t a = Cost(x + ax, y) + 63, b = Cost(x, y + vy) + 63;
    Choice c = b < a ? Choice{b, 0, vy, vCode} : Choice{a, ax, 0, aCode};
    const int32_t d = (b < a ? a : b) - c.v;
    if (d <= 63) c.v -= kSmooth[d];
    return c;
  }

  template <Variant V, Pass P>
  [[gnu::always_inline]] inline Choice Forward(int x, int y) const;
  template <Variant V, Pass P>
  [[gnu::always_inline]] inline Choice Backward(int x, int y) const;
  template <Variant V, Pass P>
  [[gnu::always_inline]] inline void Relax(int x, int y, Choice choice, bool& changed) const;

  const uint8_t* src_;
  int srcStep_;
  M* markers_;
  std::ptrdiff_t markerStep_;
  int width_, height_;
  WatershedPlanes planes_;
  const std::ptrdiff_t* parent_;
  int32_t step_, diagonal_;
};

template <class M>
template <Variant V, Pass P>
typename Sweeper<M>::Choice Sweeper<M>::Forward(int x, int y) const {
  constexpr bool down = P == Pass::FirstDown || P == Pass::SweepDown;
  constexpr int vy = down ? -1 : 1;
  constexpr uint8_t vCode = down ? kUp : kDown, dlCode = down ? kUpLeft : kDownLeft,
                    drCode = down ? kUpRight : kDownRight;
  Choice best{0, 0, 0, 0};
  if (x == 0) {
    Offer(best, x, y, 0, vy, step_, vCode);
    return best;
  }
  if constexpr (V == Variant::N4Smooth) {
    return Smooth(x, y, -1, vy, kLeft, vCode);
  } else if constexpr (V == Variant::N4) {
    Offer(best, x, y, -1, 0, step_, kLeft);
    Offer(best, x, y, 0, vy, step_, vCode);
  } else {
    Offer(best, x, y, -1, 0, step_, kLeft);
    if (x == width_ - 1) {
      Offer(best, x, y, -1, vy, diagonal_, dlCode);
      Offer(best, x, y, 0, vy, step_, vCode);
    } else if constexpr (P == Pass::SweepUp) {
      Offer(best, x, y, 1, vy, diagonal_, drCode);
      Offer(best, x, y, 0, vy, step_, vCode);
      Offer(best, x, y, -1, vy, diagonal_, dlCode);
    } else {
      Offer(best, x, y, -1, vy, diagonal_, dlCode);
      Offer(best, x, y, 0, vy, step_, vCode);
      Offer(best, x, y, 1, vy, diagonal_, drCode);
    }
  }
  return best;
}

template <class M>
template <Variant V, Pass P>
typename Sweeper<M>::Choice Sweeper<M>::Backward(int x, int y) const {
  constexpr bool down = P == Pass::FirstDown || P == Pass::SweepDown;
  constexpr int vy = down ? -1 : 1;
  constexpr uint8_t vCode = down ? kUp : kDown;
  if constexpr (V == Variant::N4Smooth) return Smooth(x, y, 1, vy, kRight, vCode);
  Choice best{0, 0, 0, 0};
  Offer(best, x, y, 1, 0, step_, kRight);
  if constexpr (V == Variant::N8 && P == Pass::FirstDown) Offer(best, x, y, 0, vy, step_, vCode);
  return best;
}

template <class M>
template <Variant V, Pass P>
void Sweeper<M>::Relax(int x, int y, Choice choice, bool& changed) const {
  const int32_t c = Capped(std::max(choice.v + 1, Level(x, y)));
  const auto take = [&] {
    Label(x, y) = Label(x + choice.dx, y + choice.dy);
    Cost(x, y) = c;
    Direction(x, y) = choice.code;
  };
  if constexpr (P == Pass::FirstDown) {
    take();
    return;
  }
  bool change = false;
  if (c < Cost(x, y)) {
    take();
    change = true;
  } else {
    // A parent's label that changed since is passed on; codes 0 and 9 name the pixel itself.
    M& own = Label(x, y);
    const M parent = (&own)[parent_[Direction(x, y)]];
    if (parent != own) own = parent, change = true;
  }
  Revisit(x, y) = 0;
  if (!change) return;
  changed = true;
  if (x > 0) Revisit(x - 1, y) = 1;
  if (x + 1 < width_) Revisit(x + 1, y) = 1;
  Revisit(x, y - 1) = Revisit(x, y + 1) = 1;
  if constexpr (V == Variant::N8) {
    if (x > 0) Revisit(x - 1, y - 1) = Revisit(x - 1, y + 1) = 1;
    if (x + 1 < width_) Revisit(x + 1, y - 1) = Revisit(x + 1, y + 1) = 1;
  }
}

// One row of a pass: a forward then a backward scan, each relaxing the pixels the pass visits.
template <class M>
template <Variant V, Pass P>
void Sweeper<M>::Row(int y, int& changes) const {
  constexpr bool sweep = P == Pass::SweepDown || P == Pass::SweepUp;
  if (sweep && RowFlag(y) == 0) return;
  if constexpr (P == Pass::FirstDown) {
    InitialiseRow(y);
    for (int x = 0; x < width_; ++x)
      if (Direction(x, y) != kSeedCode) {
        bool unused = false;
        Relax<V, P>(x, y, Forward<V, P>(x, y), unused);
      }
    for (int x = width_ - 2; x >= 0; --x) {
      if (Direction(x, y) == kSeedCode) continue;
      const Choice choice = Backward<V, P>(x, y);
      const int32_t c = Capped(std::max(choice.v + 1, Level(x, y)));
      if (c < Cost(x, y)) {
        Label(x, y) = Label(x + choice.dx, y + choice.dy);
        Cost(x, y) = c;
        Direction(x, y) = choice.code;
      }
    }
    return;
  }
  bool changed = false;
  if constexpr (sweep) {
    for (int x = NextFlag(y, 0); x < width_; x = NextFlag(y, x + 1)) Relax<V, P>(x, y, Forward<V, P>(x, y), changed);
    for (int x = PreviousFlag(y, width_ - 2); x >= 0; x = PreviousFlag(y, x - 1))
      Relax<V, P>(x, y, Backward<V, P>(x, y), changed);
  } else {
    for (int x = 0; x < width_; ++x)
      if (Direction(x, y) != kSeedCode) Relax<V, P>(x, y, Forward<V, P>(x, y), changed);
    for (int x = width_ - 2; x >= 0; --x)
      if (Direction(x, y) != kSeedCode) Relax<V, P>(x, y, Backward<V, P>(x, y), changed);
  }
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
