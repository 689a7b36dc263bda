// The row passes of morphological reconstruction and the schedule that runs them.
//
// A run carries a value along a marker row: K[x] = Bound(M[x], Ext(S[x], r)) and r becomes K[x], starting
// from r = S[first]. S is either the row itself or the candidate row Ext(N[x], K[x]) of a vertical step, N being
// the neighbour row (4 neighbours) or its 3-wide running extreme (8 neighbours); the candidate is formed on the
// fly, from values that the run has not yet stored.
//
// Most vectors of a settled image change nothing. Assuming a vector keeps its values, every lane's running value
// is the stored pixel before it; when each lane then reproduces its own bits the assumption holds and the
// vector is skipped. Otherwise integer lanes compose their clamps in a doubling scan and float lanes run in
// order, where the comparisons decide which zero and which NaN survive.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/simd.h"
#include "core/transform.h"
#include "elementwise.h"
#include "running_extreme.h"

namespace ruk::reconstruct {

enum class Direction { Forward, Backward };

template <class T, Extreme E>
struct RunKernel {
  using O = Order<E>;
  using V = VectorOf<T>;
  static constexpr int kLanes = simd::kLanes<V>;
  static constexpr bool kFloat = std::is_floating_point_v<T>;

  static T Step(T v, T r, T m) { return O::Bound(m, O::Ext(v, r)); }

  // A pixel changes when its value does; for floats +0 and -0 are one value and NaN staying NaN is no change.
  static bool Changed(T now, T before) {
    if constexpr (kFloat)
      return !(now == before) && !(std::isnan(now) && std::isnan(before));
    else
      return now != before;
  }

  static bool SameBits(V a, V b) {
    using simd::u8x16;
    return simd::MoveMask(simd::As<u8x16>(a) == simd::As<u8x16>(b)) == 0xFFFF;
  }

  // Lanes moved towards the run's end by kBytes, the vacated lanes filled with zero bits.
  template <Direction D, int kBytes>
  static V Shift(V v) {
    if constexpr (D == Direction::Forward)
      return V(_mm_slli_si128(__m128i(v), kBytes));
    else
      return V(_mm_srli_si128(__m128i(v), kBytes));
  }

  // Every run step is a clamp of the running value, r -> min(max(r, lo), hi), and clamps compose into clamps:
  // after the scan lane i holds the composition of the steps of the lanes before it in the run and its own.
  template <Direction D, int kBytes = int(sizeof(T))>
  static void ComposeClamps(V& lo, V& hi) {
    if constexpr (kBytes < 16) {
      const V earlierLo = Shift<D, kBytes>(lo);    // the identity's lo is the type's minimum, all zero bits
      const V earlierHi = ~Shift<D, kBytes>(~hi);  // and its hi the maximum, all one bits
      const V newLo = simd::Min(simd::Max(earlierLo, lo), hi);
      hi = simd::Min(simd::Max(earlierHi, lo), hi);
      lo = newLo;
      ComposeClamps<D, kBytes * 2>(lo, hi);
    }
  }

  // The lanes of one vector whose quick test failed; `r` is the running value entering it, `before` the
  // marker values. Returns whether a pixel changed and leaves the results in `k`.
  template <Direction D>
  static bool Settle(T* k, const T* m, V v, V before, T r) {
    if constexpr (!kFloat) {
      const V mv = simd::Load<V>(m);
      V lo, hi;
      if constexpr (E == Extreme::Max) {
        lo = simd::Min(v, mv);
        hi = mv;
      } else {
        lo = mv;
        hi = simd::Max(v, mv);
      }
      ComposeClamps<D>(lo, hi);
      simd::Store(k, simd::Min(simd::Max(simd::Splat<V>(r), lo), hi));
      (void)before;
      return true;  // the quick test found a lane whose bits differ, and integer bits are values
    } else {
      T source[kLanes], old[kLanes];
      simd::Store(source, v);
      simd::Store(old, before);
      bool changed = false;
      for (int j = 0; j < kLanes; ++j) {
        const int i = D == Direction::Forward ? j : kLanes - 1 - j;
        r = Step(source[i], r, m[i]);
        changed |= Changed(r, old[i]);
        k[i] = r;
      }
      return changed;
    }
  }

  // One run over row k with mask row m, from the row itself (n null) or from the candidate Ext(n[x], k[x]).
  template <Direction D>
  static bool Run(T* k, const T* m, const T* n, int w) {
    const auto source = [&](int x) { return n != nullptr ? O::Ext(n[x], k[x]) : k[x]; };
    const auto vectorSource = [&](int x, V kv) { return n != nullptr ? O::Ext(simd::Load<V>(n + x), kv) : kv; };
    bool changed = false;
    const auto scalar = [&](int x, T r) {
      const T result = Step(source(x), r, m[x]);
      changed |= Changed(result, k[x]);
      k[x] = result;
      return result;
    };
    if constexpr (D == Direction::Forward) {
      scalar(0, source(0));
      int x = 1;
      for (; x + kLanes <= w; x += kLanes) {
        const V kv = simd::Load<V>(k + x);
        const V v = vectorSource(x, kv);
        const V quick = O::Bound(simd::Load<V>(m + x), O::Ext(v, simd::Load<V>(k + x - 1)));
        if (!SameBits(quick, kv)) changed |= Settle<D>(k + x, m + x, v, kv, k[x - 1]);
      }
      for (T r = k[x - 1]; x < w; ++x) r = scalar(x, r);
    } else {
      scalar(w - 1, source(w - 1));
      int x = w - 1;  // the pixels from x on are done
      for (; x - kLanes >= 0; x -= kLanes) {
        const int s = x - kLanes;
        const V kv = simd::Load<V>(k + s);
        const V v = vectorSource(s, kv);
        const V quick = O::Bound(simd::Load<V>(m + s), O::Ext(v, simd::Load<V>(k + s + 1)));
        if (!SameBits(quick, kv)) changed |= Settle<D>(k + s, m + s, v, kv, k[x]);
      }
      for (T r = k[x]; x > 0; --x) r = scalar(x - 1, r);
    }
    return changed;
  }
};

// The marker and mask planes of one call, steps in elements, and the work rows of the buffer.
template <class T>
struct ReconstructPlanes {
  const T* mask;
  std::ptrdiff_t maskStep;
  T* marker;
  std::ptrdiff_t markerStep;
  int width;
  int height;
  T* rows[4];      // rowBuffer0 .. rowBuffer3
  uint8_t* flags;  // RowChangeFlags, one byte per row

  T* K(int y) const { return marker + std::ptrdiff_t(y) * markerStep; }
  const T* M(int y) const { return mask + std::ptrdiff_t(y) * maskStep; }
};

// The passes of one operation and connectivity, and the schedule that runs them.
template <class T, Extreme E, bool kEight>
class Reconstructor {
 public:
  using Kernel = RunKernel<T, E>;

  explicit Reconstructor(const ReconstructPlanes<T>& p) : p_(p) {}

  // Both initial passes, then cycles of a forward and a backward sweep until a sweep changes nothing.
  void Run() {
    InitPass(Direction::Forward);
    if (p_.height >= 2) InitPass(Direction::Backward);
    int mode = 2;
    for (;;) {
      const int forward = Sweep(Direction::Forward, mode);
      if (forward == 0) return;
      const int backward = Sweep(Direction::Backward, mode);
      if (double(backward) > double(forward) * 0.9) mode -= 2;
      if (backward == 0) return;
    }
  }

  // The forward pass visits rows 0 .. h - 1, the first with the horizontal runs alone; the backward pass rows
  // h - 2 .. 0. Every visited row takes the vertical step, then the forward and the backward run.
  void InitPass(Direction d) {
    const int h = p_.height;
    if (d == Direction::Forward) {
      Horizontal(0);
      for (int y = 1; y < h; ++y) Update(y, y - 1, 0, p_.rows[0]);
    } else {
      for (int y = h - 2; y >= 0; --y) Update(y, y + 1, 0, p_.rows[1]);
    }
  }

  // A sweep recomputes the rows that are flagged or follow a row it has just changed, records in the flags what
  // the next sweep, travelling the other way, must visit, and returns the number of rows it changed.
  int Sweep(Direction d, int mode) {
    const int h = p_.height, step = d == Direction::Forward ? 1 : -1;
    const int first = d == Direction::Forward ? 0 : h - 1, end = d == Direction::Forward ? h : -1;
    uint8_t* flags = p_.flags;
    T* buffer = p_.rows[d == Direction::Forward ? 2 : 3];
    int count = 0;
    bool previous = false;
    if (mode > 0) {
      if (flags[first] != 0) {
        previous = OwnRun(d, first, nullptr);
        flags[first] = previous;
        count += previous;
      }
    } else if (mode == 0) {
      if (OwnRun(d, first, nullptr)) flags[first] = 1;
    }
    for (int y = first + step; y != end; y += step) {
      if (!previous && flags[y] == 0) continue;
      const bool changed = Update(y, y - step, mode, buffer, d);
      flags[y] = changed;
      if (changed) {
        flags[y - step] = 1;
        ++count;
      }
      previous = changed;
    }
    return count;
  }

 private:
  // Forward run, then backward run, both from the row itself.
  void Horizontal(int y) {
    Kernel::template Run<Direction::Forward>(p_.K(y), p_.M(y), nullptr, p_.width);
    Kernel::template Run<Direction::Backward>(p_.K(y), p_.M(y), nullptr, p_.width);
  }

  bool OwnRun(Direction d, int y, const T* n) {
    return d == Direction::Forward ? Kernel::template Run<Direction::Forward>(p_.K(y), p_.M(y), n, p_.width)
                                   : Kernel::template Run<Direction::Backward>(p_.K(y), p_.M(y), n, p_.width);
  }

  // The vertical step from row n and the runs: with mode above 0 one run in the sweep's direction, else the
  // forward run from the candidate row and the backward run from the row as the first left it.
  bool Update(int y, int n, int mode, T* buffer, Direction d = Direction::Forward) {
    const T* neighbour = p_.K(n);
    if constexpr (kEight) {
      RunningExtreme3<T, E>(neighbour, buffer, p_.width);
      neighbour = buffer;
    }
    if (mode > 0) return OwnRun(d, y, neighbour);
    const bool forward = Kernel::template Run<Direction::Forward>(p_.K(y), p_.M(y), neighbour, p_.width);
    const bool backward = Kernel::template Run<Direction::Backward>(p_.K(y), p_.M(y), nullptr, p_.width);
    return forward || backward;
  }

  ReconstructPlanes<T> p_;
};

}  // namespace ruk::reconstruct
