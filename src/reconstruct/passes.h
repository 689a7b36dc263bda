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
#include <limits>
#include <type_traits>

#include "core/simd.h"
#include "core/transform.h"
#include "morphology/engine/row_kernels.h"
#include "reconstruct/elementwise.h"

namespace ruk::reconstruct {

// The 3-wide running extreme of a row for the 8-connected step, dst[x] the extreme of src[x - 1 .. x + 1]
// clipped to the row: the flat engine's window-3 kernel with anchor 1, and its generic kernel on rows of 1 to 3.
template <Extreme E, class T>
void RowExtreme3(const T* src, T* dst, int width) {
  if constexpr (E == Extreme::Max)
    (width >= 4 ? morph::DilateRowMax3<T> : morph::DilateRowMaxGeneric<T>)(src, dst, width, 3, 1);
  else
    (width >= 4 ? morph::ErodeRowMin3<T> : morph::ErodeRowMinGeneric<T>)(src, dst, width, 3, 1);
}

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
    using simd::As;
    using simd::u8x16;
    return simd::MoveMask(As<simd::i8x16>(As<u8x16>(a) == As<u8x16>(b))) == 0xFFFF;
  }

  // Lanes moved towards the run's end by kBytes, the vacated lanes filled with zero bits.
  template <Direction D, int kBytes>
  static V Shift(V v) {
    if constexpr (D == Direction::Forward)
      return simd::ShiftBytesUp<kBytes>(v);
    else
      return simd::ShiftBytesDown<kBytes>(v);
  }

  // Every run step is a clamp of the running value, r -> min(max(r, lo), hi), and clamps compose into clamps.
  // The vacated lanes of a doubling round hold the identity clamp: lo the lowest value, hi the highest.
  static constexpr T kLowest = kFloat ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::lowest();
  static constexpr T kHighest = kFloat ? std::numeric_limits<T>::infinity() : std::numeric_limits<T>::max();

  // After the scan lane i holds the composition of the clamps of the lanes before it in the run and its own;
  // the running value entering the vector then goes through it.
  template <Direction D, int kBytes = int(sizeof(T))>
  static V ComposeClamps(V lo, V hi, V running) {
    if constexpr (kBytes >= 16) {
      return simd::Max(simd::Min(running, hi), lo);
    } else {
      using simd::As;
      using simd::u8x16;
      // The identity's bits in the vacated lanes and zero bits elsewhere, a constant of the round.
      const auto vacated = [](T value) {
        const u8x16 all = As<u8x16>(simd::Splat<V>(value));
        if constexpr (D == Direction::Forward)
          return simd::ShiftBytesDown<16 - kBytes>(all);
        else
          return simd::ShiftBytesUp<16 - kBytes>(all);
      };
      V earlierLo = Shift<D, kBytes>(lo), earlierHi = Shift<D, kBytes>(hi);
      if constexpr (kLowest != T(0)) earlierLo = As<V>(As<u8x16>(earlierLo) | vacated(kLowest));
      earlierHi = As<V>(As<u8x16>(earlierHi) | vacated(kHighest));
      const V newLo = simd::Max(simd::Min(earlierLo, hi), lo);
      const V newHi = simd::Max(simd::Min(earlierHi, hi), lo);
      return ComposeClamps<D, kBytes * 2>(newLo, newHi, running);
    }
  }

  // The lanes of one vector whose quick test failed; `r` is the running value entering it, `before` the
  // marker values. Returns whether a pixel changed and leaves the results in `k`.
  template <Direction D>
  static bool Settle(T* k, const T* m, V v, V before, T r, V& result) {
    const V mv = simd::Load<V>(m);
    if (!kFloat || Lattice(v, mv, r)) {
      V lo, hi;
      if constexpr (E == Extreme::Max) {
        lo = simd::Min(v, mv);
        hi = mv;
      } else {
        lo = mv;
        hi = simd::Max(v, mv);
      }
      result = ComposeClamps<D>(lo, hi, simd::Splat<V>(r));
      simd::Store(k, result);
      // The first lane whose bits the quick test found changed holds its true result: for integers that is a
      // change. A float result here is no NaN, but the marker may have held a zero of the other sign.
      if constexpr (kFloat)
        return simd::MoveMask(simd::As<simd::i8x16>(result == before)) != 0xFFFF;
      else
        return true;
    }
    return SettleInOrder<D>(k, m, v, before, r, result);
  }

  // Lanes whose comparisons may meet a NaN or zeros of both signs: one pixel after the other.
  template <Direction D>
  [[gnu::noinline, gnu::cold]] static bool SettleInOrder(T* k, const T* m, V v, V before, T r, V& result) {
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
    result = simd::Load<V>(k);
    return changed;
  }

  // Float lanes follow the integer lattice, and so the doubling scan, when no comparison can meet a NaN or zeros
  // of both signs: every value picked is then the only one of its bits.
  static bool Lattice(V v, V m, T r) {
    if constexpr (kFloat) {
      using I = std::conditional_t<sizeof(T) == 4, simd::i32x4, simd::i64x2>;
      using Bits = std::remove_reference_t<decltype(I{}[0])>;
      constexpr Bits kNegativeZero = Bits(1) << (8 * sizeof(T) - 1);
      if (std::isnan(r)) return false;
      const auto any = [](I lanes) { return simd::MoveMask(simd::As<simd::i8x16>(lanes)) != 0; };
      const I bitsV = simd::As<I>(v), bitsM = simd::As<I>(m);
      if constexpr (sizeof(T) == 4) {
        if (any(simd::Unordered(v, m))) return false;
      } else {
        if (any(simd::Unordered(v, m))) return false;
      }
      const bool plus = any((bitsV == 0) | (bitsM == 0)) || (r == T(0) && !std::signbit(r));
      const bool minus = any((bitsV == kNegativeZero) | (bitsM == kNegativeZero)) || (r == T(0) && std::signbit(r));
      return !(plus && minus);
    } else {
      (void)v, (void)m, (void)r;
      return true;
    }
  }

  // One run over row k with mask row m, from the row itself (n null) or from the candidate Ext(n[x], k[x]).
  // The source of a run: the row itself, the candidate from a neighbour row given whole, or (integers) the
  // candidate from the 3-wide running extreme of the neighbour row, formed on the fly.
  enum class Source { Self, Row, Wide };

  template <Direction D>
  static bool Run(T* k, const T* m, const T* n, int w, bool wide = false) {
    if (n == nullptr) return RunFrom<D, Source::Self>(k, m, n, w);
    if constexpr (!kFloat)
      if (wide) return RunFrom<D, Source::Wide>(k, m, n, w);
    return RunFrom<D, Source::Row>(k, m, n, w);
  }

  template <Direction D, Source S>
  static bool RunFrom(T* k, const T* m, const T* n, int w) {
    const auto source = [&](int x) {
      if constexpr (S == Source::Self) {
        return k[x];
      } else if constexpr (S == Source::Row) {
        return O::Ext(n[x], k[x]);
      } else {
        const T wide = O::Ext(O::Ext(n[x > 0 ? x - 1 : 0], n[x]), n[x + 1 < w ? x + 1 : w - 1]);
        return O::Ext(wide, k[x]);
      }
    };
    // Wide vectors read the neighbour row one pixel beyond them on either side, so they keep off both ends.
    const auto vectorSource = [&](int x, V kv) {
      if constexpr (S == Source::Self) {
        return kv;
      } else if constexpr (S == Source::Row) {
        return O::Ext(simd::Load<V>(n + x), kv);
      } else {
        const V wide = O::Ext(O::Ext(simd::Load<V>(n + x - 1), simd::Load<V>(n + x)), simd::Load<V>(n + x + 1));
        return O::Ext(wide, kv);
      }
    };
    constexpr int kKeep = S == Source::Wide ? 1 : 0;
    bool changed = false;
    const auto scalar = [&](int x, T r) {
      const T result = Step(source(x), r, m[x]);
      changed |= Changed(result, k[x]);
      k[x] = result;
      return result;
    };
    // The marker values shifted by one pixel against the run, the stored pixel before the vector entering:
    // built in registers, since a load across the last store would wait for it.
    const auto previous = [](V kv, V last) {
      using simd::As;
      using simd::u8x16;
      constexpr int kLane = int(sizeof(T));
      constexpr Direction kBack = D == Direction::Forward ? Direction::Backward : Direction::Forward;
      return As<V>(As<u8x16>(Shift<D, kLane>(kv)) | As<u8x16>(Shift<kBack, 16 - kLane>(last)));
    };
    if constexpr (D == Direction::Forward) {
      V last = simd::Splat<V>(scalar(0, source(0)));
      int x = 1;
      for (; x + kLanes <= w - kKeep; x += kLanes) {
        const V kv = simd::Load<V>(k + x);
        const V v = vectorSource(x, kv);
        const V quick = O::Bound(simd::Load<V>(m + x), O::Ext(v, previous(kv, last)));
        last = kv;
        if (!SameBits(quick, kv)) changed |= Settle<D>(k + x, m + x, v, kv, k[x - 1], last);
      }
      for (T r = k[x - 1]; x < w; ++x) r = scalar(x, r);
    } else {
      V last = simd::Splat<V>(scalar(w - 1, source(w - 1)));
      int x = w - 1;  // the pixels from x on are done
      for (; x - kLanes >= kKeep; x -= kLanes) {
        const int s = x - kLanes;
        const V kv = simd::Load<V>(k + s);
        const V v = vectorSource(s, kv);
        const V quick = O::Bound(simd::Load<V>(m + s), O::Ext(v, previous(kv, last)));
        last = kv;
        if (!SameBits(quick, kv)) changed |= Settle<D>(k + s, m + s, v, kv, k[x], last);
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

  bool OwnRun(Direction d, int y, const T* n, bool wide = false) {
    return d == Direction::Forward ? Kernel::template Run<Direction::Forward>(p_.K(y), p_.M(y), n, p_.width, wide)
                                   : Kernel::template Run<Direction::Backward>(p_.K(y), p_.M(y), n, p_.width, wide);
  }

  // The vertical step from row n and the runs: with mode above 0 one run in the sweep's direction, else the
  // forward run from the candidate row and the backward run from the row as the first left it.
  bool Update(int y, int n, int mode, T* buffer, Direction d = Direction::Forward) {
    const T* neighbour = p_.K(n);
    // Integer extremes do not depend on the order of comparisons, so their 3-wide row is formed inside the run.
    constexpr bool kWide = kEight && !std::is_floating_point_v<T>;
    if constexpr (kEight && !kWide) {
      RowExtreme3<E>(neighbour, buffer, p_.width);
      neighbour = buffer;
    }
    (void)buffer;
    if (mode > 0) return OwnRun(d, y, neighbour, kWide);
    const bool forward = Kernel::template Run<Direction::Forward>(p_.K(y), p_.M(y), neighbour, p_.width, kWide);
    const bool backward = Kernel::template Run<Direction::Backward>(p_.K(y), p_.M(y), nullptr, p_.width);
    return forward || backward;
  }

  ReconstructPlanes<T> p_;
};

}  // namespace ruk::reconstruct
