// The reconstruction passes against a plain transcription of their procedure, bit for bit on floats with NaN,
// infinities and signed zeros; the sweeps' flags and counts; the element-wise and 3-wide extremes.
#include <cmath>
#include <vector>

#include "reconstruct/elementwise.h"
#include "reconstruct/passes.h"
#include "support/rukcv_test.h"

namespace {

using ruk::reconstruct::Direction;
using ruk::reconstruct::Extreme;
using rukt::Image;
using rukt::Rng;

// ---- the plain procedure --------------------------------------------------------------------------------------
template <class T>
struct Plain {
  // Scalar model of both operations on one w by h image whose rows lie without gaps. k is the
  // marker, rewritten in place; m is the mask; flags has one byte a row and marks rows that a
  // sweep visits even when the row before them did not change. The callers fill the fields as an
  // aggregate, so their order matters.
  bool dilation, eight;
  int w, h;
  std::vector<T> k, m;
  std::vector<uint8_t> flags;

  // Not symmetric: the second operand is returned on a tie and whenever either side is NaN, since
  // the comparison is then false. Ext(0.0, -0.0) gives -0.0 and Ext(NaN, 1) gives 1, but Ext(1,
  // NaN) gives NaN. Callers choose the argument order to decide which value survives.
  T Ext(T a, T b) const { return dilation ? (a > b ? a : b) : (a < b ? a : b); }
  // One pixel of a run: v joins the running value r, then the mask value mv limits the result. On
  // a tie or NaN r wins, so a NaN in v is dropped while a NaN in r carries on. In dilation v = 0,
  // r = 9, mv = 5 gives 5; with mv = NaN the comparison fails and 9 stays.
  T Step(T v, T r, T mv) const {
    const T t = dilation ? (v > r ? v : r) : (v < r ? v : r);
    return dilation ? (t > mv ? mv : t) : (t < mv ? mv : t);
  }
  // Two NaNs count as equal, and so do 0.0 and -0.0. Without the NaN part a row holding a NaN
  // would report a change on each visit, and Reconstruct, which stops on a sweep without changes,
  // could go on forever.
  static bool Changed(T a, T b) { return !(a == b) && !(std::isnan(a) && std::isnan(b)); }
  T* K(int y) { return &k[size_t(y) * w]; }
  const T* M(int y) const { return &m[size_t(y) * w]; }

  // The engine's window-3 kernel (rows above 3) and generic kernel (1 to 3), window 3, anchor 1.
  std::vector<T> Row3(const T* s) const {
    std::vector<T> d(static_cast<size_t>(w));
    // Swaps the operands of Ext so that the first argument is the one that survives ties and NaN.
    // The order of the picks below therefore decides the bits of the result, not only its value.
    const auto pick = [&](T kept, T c) { return Ext(c, kept); };
    if (w == 1) {
      d[0] = s[0];
    } else if (w <= 3) {
      d[0] = pick(s[0], s[1]);
      // In a row of 2 both results are the same pick, so s[0] survives a tie in both. In a row of
      // 3 the middle extends d[0], while the last pixel starts afresh from s[2].
      d[1] = w == 3 ? pick(d[0], s[2]) : d[0];
      if (w == 3) d[2] = pick(s[2], s[1]);
    } else {
      d[0] = pick(s[0], s[1]);
      d[1] = pick(d[0], s[2]);
      int q = 2;
      if (w >= 5) {
        // e is w rounded up to an even number, and the loop writes d[2] to d[e - 3]. For w = 7, e
        // is 8 and t takes 0 and 1, filling d[2] to d[5]; the furthest read is s[6], the last
        // pixel.
        const int e = (w + 1) / 2 * 2;
        for (int t = 0; t <= e / 2 - 3; ++t) {
          // Two neighbouring windows share their middle pair: d[2 + 2t] covers s[2t + 1] to s[2t +
          // 3], and d[3 + 2t] covers s[2t + 2] to s[2t + 4]. The outer pixel is the kept operand
          // in both, so a NaN there survives and a NaN in s[2t + 3] is dropped.
          const T c = pick(s[2 * t + 2], s[2 * t + 3]);
          d[2 + 2 * t] = pick(s[2 * t + 1], c);
          d[3 + 2 * t] = pick(s[2 * t + 4], c);
        }
        q = e - 2;
      }
      if (q < w) {
        // The last one or two pixels are built from the right end backwards, each extending the
        // result to its right. For w = 6, q is 4: d[5] comes from s[5] and s[4], then d[4] adds
        // s[3] to d[5]. An odd w from 5 up leaves just d[w - 1].
        T r = pick(s[w - 1], s[w - 2]);
        d[w - 1] = r;
        for (int x = w - 2; x >= q; --x) d[x] = r = pick(r, s[x - 1]);
      }
    }
    return d;
  }
  // Joins row y with its neighbour row n, widened by one pixel to each side when eight is set. The
  // marker's own value is the second operand of Ext, so it survives ties and NaN: a NaN in row y
  // is still there when the run starts.
  std::vector<T> Candidate(int y, int n) {
    std::vector<T> a(static_cast<size_t>(w));
    const std::vector<T> nb = eight ? Row3(K(n)) : std::vector<T>(K(n), K(n) + w);
    for (int x = 0; x < w; ++x) a[x] = Ext(nb[x], K(y)[x]);
    return a;
  }
  // Carries a value along row y in one direction, reading s and writing the marker. The result is
  // compared with what the marker held before, not with s, so a candidate that raises a pixel
  // counts as a change even if the run adds nothing to it.
  bool Run(int y, const T* s, bool forward) {
    std::vector<T> src(s, s + w);
    bool changed = false;
    // Starting from the first pixel itself makes the first step a plain limit by the mask, with no
    // value coming from outside the row.
    T r = forward ? src[0] : src[w - 1];
    for (int i = 0; i < w; ++i) {
      const int x = forward ? i : w - 1 - i;
      const T res = Step(src[x], r, M(y)[x]);
      changed |= Changed(res, K(y)[x]);
      K(y)[x] = r = res;
    }
    return changed;
  }
  // Takes in row n and then runs both ways, so a value reaches both ends of row y in one visit.
  // The change results are dropped because Reconstruct has already flagged each row for the first
  // sweep.
  void InitUpdate(int y, int n) {
    const std::vector<T> a = Candidate(y, n);
    std::copy(a.begin(), a.end(), K(y));
    Run(y, K(y), true);
    Run(y, K(y), false);
  }
  // Visits the rows in one direction, each taking from the row visited just before, and returns
  // how many changed. Mode 2 runs each row only in the sweep's own direction; modes 0 and below
  // run it both ways. The modes also differ in the first row, which has no row before it to take
  // from.
  int Sweep(bool forward, int mode) {
    const int d = forward ? 1 : -1, first = forward ? 0 : h - 1, end = forward ? h : -1;
    int count = 0, previous = 0;
    // Mode 2 treats the first row like the others: it needs its flag, the flag is rewritten, and a
    // change is counted and passed on. Mode 0 runs it regardless of the flag but leaves count and
    // previous at 0, and can set the flag but not clear it. Lower modes leave the row alone.
    if (mode == 2 && flags[first]) {
      previous = Run(first, K(first), forward);
      flags[first] = uint8_t(previous);
      count += previous;
    } else if (mode == 0 && Run(first, K(first), forward)) {
      flags[first] = 1;
    }
    for (int y = first + d; y != end; y += d) {
      // A row can be passed over only if the row before it did not change in this sweep and no
      // earlier step flagged it. A change therefore travels on through unflagged rows until one of
      // them stays as it was.
      if (!previous && !flags[y]) {
        previous = 0;
        continue;
      }
      const std::vector<T> a = Candidate(y, y - d);
      bool changed;
      if (mode > 0) {
        changed = Run(y, a.data(), forward);
      } else {
        changed = Run(y, a.data(), true);
        // The backward run stands first in the expression so that it takes place even when the
        // forward run already changed the row; with the operands swapped, the short circuit would
        // skip it.
        changed = Run(y, K(y), false) || changed;
      }
      flags[y] = changed;
      if (changed) {
        // Row y - d was visited before y and has not seen its new value. The flag makes the next
        // sweep, which comes from the other side, visit it even if row y does not change again by
        // then.
        flags[y - d] = 1;
        ++count;
      }
      previous = changed;
    }
    return count;
  }
  void Reconstruct() {
    // One pass down and one pass up, both with runs in two directions, do most of the spreading.
    // Row 0 has no row above, so it is run by itself first. The flags start at 1 because the
    // sweeps that follow must look at each row once before they can rule it out.
    flags.assign(size_t(h), 1);
    Run(0, K(0), true);
    Run(0, K(0), false);
    for (int y = 1; y < h; ++y) InitUpdate(y, y - 1);
    for (int y = h - 2; y >= 0; --y) InitUpdate(y, y + 1);
    for (int mode = 2;;) {
      const int f = Sweep(true, mode);
      if (f == 0) return;
      const int b = Sweep(false, mode);
      // When the backward sweep changes nearly as many rows as the forward one, the mode drops by
      // 2. With f = 10, b = 10 exceeds 9 and mode 2 becomes 0, so rows then run both ways; b = 9
      // does not exceed it and the mode stays. Further drops give negative modes, which leave out
      // the first row.
      if (double(b) > double(f) * 0.9) mode -= 2;
      if (b == 0) return;
    }
  }
};

template <class T>
T Special(Rng& rng, T scale) {
  // Five of the picks are special values and the rest small whole numbers. The two zeros are
  // separate picks because they compare equal and differ only in their sign bit, which the bitwise
  // comparison sees.
  const int pick = rng.Int(0, 19);
  if (pick == 0) return std::numeric_limits<T>::quiet_NaN();
  if (pick == 1) return T(-0.0);
  if (pick == 2) return T(0.0);
  if (pick == 3) return std::numeric_limits<T>::infinity();
  if (pick == 4) return -std::numeric_limits<T>::infinity();
  return T(rng.Int(-3, 3)) * scale;  // few distinct values, so that ties are common
}

// Runs the model and the class under test on the same data and compares their bits. A failed
// ASSERT leaves only this function, so the caller goes on with its next variant.
template <class T, Extreme E, bool kEight>
void CompareRun(Rng& rng, int w, int h, bool nanFree) {
  Plain<T> plain{E == Extreme::Max, kEight, w, h, {}, {}, {}};
  plain.k.resize(size_t(w) * h);
  plain.m.resize(size_t(w) * h);
  for (auto& v : plain.m) v = nanFree ? T(rng.Int(-2, 3)) : Special<T>(rng, 1);
  // Without NaN the marker holds nothing but zeros of both signs, so many picks are ties and a
  // swapped operand shows up as a wrong sign.
  for (auto& v : plain.k) v = nanFree ? (rng.Chance(0.5) ? T(-0.0) : T(0.0)) : Special<T>(rng, 1);
  // The copy has to be taken before Reconstruct, which overwrites plain.k with the expected
  // result.
  std::vector<T> marker = plain.k;
  plain.Reconstruct();
  std::vector<T> rows(size_t(4) * w);
  std::vector<uint8_t> flags(size_t(h), 1);
  // The steps are given as w, in elements, unlike the exported functions, which take bytes. The
  // caller owns all the memory: four scratch rows of w elements, and one flag a row that starts at
  // 1.
  ruk::reconstruct::ReconstructPlanes<T> planes{plain.m.data(), w, marker.data(), w, w, h, {}, flags.data()};
  for (int i = 0; i < 4; ++i) planes.rows[i] = rows.data() + size_t(i) * w;
  ruk::reconstruct::Reconstructor<T, E, kEight>(planes).Run();
  for (size_t i = 0; i < marker.size(); ++i)
    ASSERT_TRUE(rukt::SameBits(marker[i], plain.k[i]))
        << "pixel " << i % w << ", " << i / w << " of " << w << "x" << h << ": got " << rukt::Show(marker[i])
        << ", expected " << rukt::Show(plain.k[i]) << (E == Extreme::Max ? " dilation" : " erosion")
        << (kEight ? " 8" : " 4") << "-connected";
}

template <class T>
void CompareEveryVariant() {
  Rng rng(3);
  for (int trial = 0; trial < 120; ++trial) {
    // The first 20 trials cycle through widths 1 to 7, which reach each branch of Row3: the copy,
    // rows of 2 and 3, the row of 4 without the paired loop, and odd and even tails. Random widths
    // follow.
    const int w = trial < 20 ? trial % 7 + 1 : rng.Int(1, 60), h = rng.Int(1, 12);
    const bool nanFree = trial % 3 == 0;  // only signed zeros: the sign that the order keeps
    CompareRun<T, Extreme::Max, false>(rng, w, h, nanFree);
    CompareRun<T, Extreme::Max, true>(rng, w, h, nanFree);
    CompareRun<T, Extreme::Min, false>(rng, w, h, nanFree);
    CompareRun<T, Extreme::Min, true>(rng, w, h, nanFree);
  }
}

TEST(ReconstructPasses, FollowTheProcedureBitForBit) {
  CompareEveryVariant<float>();
  CompareEveryVariant<double>();
}

// ---- every cut of the runs, through the exports -------------------------------------------------------------
template <class T>
struct Export;
// Binds an element type to its pair of exported functions and its type constant, so that the
// templates below can be written once. The two function names must share one signature, as the
// conditional picks between them.
#define EXPORT(T, type, dilate, erode)                                                                     \
  template <>                                                                                              \
  struct Export<T> {                                                                                       \
    static constexpr int kType = type;                                                                     \
    static Status Run(bool dilation, const T* mask, int maskStep, T* marker, int markerStep, RoiSize size, \
                      uint8_t* buffer, int norm) {                                                         \
      return (dilation ? dilate : erode)(mask, maskStep, marker, markerStep, size, buffer, norm);          \
    }                                                                                                      \
  };
EXPORT(uint8_t, ElementType8u, rukiMorphReconstructDilate_8u_C1IR, rukiMorphReconstructErode_8u_C1IR)
EXPORT(uint16_t, ElementType16u, rukiMorphReconstructDilate_16u_C1IR, rukiMorphReconstructErode_16u_C1IR)
EXPORT(float, ElementType32f, rukiMorphReconstructDilate_32f_C1IR, rukiMorphReconstructErode_32f_C1IR)
EXPORT(double, ElementType64f, rukiMorphReconstructDilate_64f_C1IR, rukiMorphReconstructErode_64f_C1IR)
#undef EXPORT

// Few distinct values, the type's extremes among them, so that ties, clamps and saturated lanes are common; for
// floats also NaN, both zeros, infinities and subnormals.
template <class T>
T ExtremeValue(Rng& rng) {
  if constexpr (std::is_floating_point_v<T>) {
    const T options[] = {std::numeric_limits<T>::quiet_NaN(),
                         T(-0.0),
                         T(0.0),
                         std::numeric_limits<T>::infinity(),
                         -std::numeric_limits<T>::infinity(),
                         std::numeric_limits<T>::denorm_min(),
                         -std::numeric_limits<T>::denorm_min(),
                         std::numeric_limits<T>::max(),
                         std::numeric_limits<T>::lowest(),
                         T(1),
                         T(-1),
                         T(2)};
    return options[rng.Int(0, rng.Chance(0.2) ? 11 : 10) % 12];
  } else {
    const T options[] = {0, 1, T(std::numeric_limits<T>::max() - 1), std::numeric_limits<T>::max(), T(100)};
    return options[rng.Int(0, 4)];
  }
}

// Every width from 1 to three vector lengths plus one (the vectors of a run, the one-pixel margin that the
// 8-connected integer runs keep, the doubling scan's lanes and the scalar ends), a few heights, and whole frames
// in the long sweep; photo-like scenes and extremes; odd steps; each call over two kinds of garbage.
template <class T>
void SweepEveryCut() {
  constexpr int kLanes = 16 / int(sizeof(T));
  std::vector<RoiSize> sizes;
  for (int h : {1, 2, 3, 6})
    for (int w : rukt::EveryWidthUpTo(kLanes)) sizes.push_back({w, h});
  if (rukt::FullSweep())
    for (const RoiSize& frame : rukt::kWholeFrames) sizes.push_back(frame);
  Rng rng(61 + int(sizeof(T)));
  for (const RoiSize& size : sizes) {
    const int w = size.width, h = size.height;
    const bool frame = w > 100;
    // Whole frames take only the picture data and variants 0 and 3, which are dilation with norm 0
    // and erosion with norm 1. That still covers both operations and both norms at half the calls.
    for (int data = 0; data < (frame ? 1 : 3); ++data)
      for (int variant = 0; variant < 4; ++variant) {
        if (frame && variant % 3 != 0) continue;
        const bool dilation = variant % 2 == 0;
        const int norm = variant / 2;
        // Norm 0 means 8 neighbours and norm 1 means 4, so the model's eight flag is the negation
        // of norm.
        Plain<T> plain{dilation, norm == 0, w, h, {}, {}, {}};
        plain.k.resize(size_t(w) * h);
        plain.m.resize(size_t(w) * h);
        if (data == 0) {  // a picture as mask, the marker a seed or two and the picture lowered (raised)
          Image<T> picture(w, h);
          const double top = std::is_floating_point_v<T> ? 1000.0 : double(std::numeric_limits<T>::max());
          picture.PhotoLike(rng, 0, top);
          for (size_t i = 0; i < plain.m.size(); ++i) {
            plain.m[i] = picture.at(int(i % w), int(i / w));
            // Moves the marker a fifth of the range away from the mask and stops at the end of the
            // range. For 8 bits the shift is 51: in dilation a mask of 200 gives 149 and a mask of
            // 30 gives 0; in erosion 230 gives 255.
            const double lowered =
                dilation ? std::max(0.0, double(plain.m[i]) - top / 5) : std::min(top, double(plain.m[i]) + top / 5);
            plain.k[i] = rng.Chance(0.002) ? plain.m[i] : T(lowered);
          }
        } else {
          for (auto& v : plain.m) v = data == 1 ? ExtremeValue<T>(rng) : T(rng.Int(0, 9));
          for (auto& v : plain.k) v = ExtremeValue<T>(rng);
        }
        // Both extras are whole numbers of elements, because the functions refuse a step that is
        // not a multiple of the element size.
        Image<T> mask(w, h, 1, int(sizeof(T)) * rng.Int(0, 3), sizeof(T) * rng.Int(0, 1));
        mask.Fill([&](int x, int y, int) { return plain.m[size_t(y) * w + x]; });
        // Kept because the model works in place and both garbage patterns below have to start from
        // the same marker.
        const std::vector<T> start = plain.k;
        plain.Reconstruct();
        int bytes = -1;
        ASSERT_EQ(rukiMorphReconstructGetBufferSize(size, Export<T>::kType, 1, &bytes), StatusOk);
        for (int pattern = 1; pattern <= 2; ++pattern) {
          Image<T> marker(w, h, 1, int(sizeof(T)) * (2 * pattern - 1), sizeof(T) * (pattern - 1));
          marker.Fill([&](int x, int y, int) { return start[size_t(y) * w + x]; });
          rukt::Block buffer(size_t(bytes), size_t(pattern * 13));
          // The buffer is filled with a different pattern for each call while the expected result
          // stays the same, so a result that depends on old buffer contents fails in at least one
          // of them.
          rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern);
          ASSERT_EQ(Export<T>::Run(dilation, mask.data(), mask.step(), marker.data(), marker.step(), size,
                                   buffer.bytes(), norm),
                    StatusOk);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
              ASSERT_TRUE(rukt::SameBits(marker.at(x, y), plain.k[size_t(y) * w + x]))
                  << "pixel " << x << ", " << y << " of " << w << "x" << h << ": got " << rukt::Show(marker.at(x, y))
                  << ", expected " << rukt::Show(plain.k[size_t(y) * w + x]) << (dilation ? " dilation" : " erosion")
                  << " norm " << norm << ", data " << data << ", garbage " << pattern;
          ASSERT_TRUE(marker.PaddingIntact());
        }
      }
  }
}

TEST(ReconstructPasses, SweepEveryCutOfTheRunsForEveryType) {
  SweepEveryCut<uint8_t>();
  SweepEveryCut<uint16_t>();
  SweepEveryCut<float>();
  SweepEveryCut<double>();
}

// ---- sweeps: counts and flags ---------------------------------------------------------------------------------
template <class T, Extreme E, bool kEight>
struct SweepFixture {
  std::vector<T> mask, marker, rows;
  std::vector<uint8_t> flags;  // with a spare byte on either side
  int w, h;
  // h is computed from the member marker, which is declared before it and so already holds the
  // data; the parameter has been moved from by then. rowFlags needs one entry a row.
  SweepFixture(int width, std::vector<T> maskRows, std::vector<T> markerRows, std::vector<uint8_t> rowFlags)
      : mask(std::move(maskRows)), marker(std::move(markerRows)), w(width), h(int(marker.size()) / width) {
    rows.resize(size_t(4) * w);
    flags = {0xEE};
    flags.insert(flags.end(), rowFlags.begin(), rowFlags.end());
    flags.push_back(0xEE);
  }
  // The planes are built anew for each call, but marker and flags live in the fixture, so a second
  // call continues where the first one stopped. The planes see the flags from the second byte on;
  // the two 0xEE bytes show a write to row -1 or row h.
  int Sweep(Direction d, int mode) {
    ruk::reconstruct::ReconstructPlanes<T> planes{mask.data(), w, marker.data(), w, w, h, {}, flags.data() + 1};
    for (int i = 0; i < 4; ++i) planes.rows[i] = rows.data() + size_t(i) * w;
    const int count = ruk::reconstruct::Reconstructor<T, E, kEight>(planes).Sweep(d, mode);
    EXPECT_EQ(flags.front(), 0xEE);
    EXPECT_EQ(flags.back(), 0xEE);
    return count;
  }
  std::vector<uint8_t> Flags() const { return {flags.begin() + 1, flags.end() - 1}; }
};

TEST(ReconstructPasses, SweepsCountRowsAndFlagWhatTheNextMustVisit) {
  const std::vector<uint8_t> full(12, 255);
  const std::vector<uint8_t> corner = {0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0};
  {
    SweepFixture<uint8_t, Extreme::Max, false> f(4, full, corner, {1, 1, 1});
    EXPECT_EQ(f.Sweep(Direction::Forward, 2), 2);
    EXPECT_EQ(f.marker, (std::vector<uint8_t>{0, 0, 0, 200, 0, 0, 0, 200, 0, 0, 0, 200}));
    // Row 0 does not change and loses its flag at first, then gets it back when row 1 changes. The
    // same happens between rows 1 and 2.
    EXPECT_EQ(f.Flags(), (std::vector<uint8_t>{1, 1, 1}));
  }
  for (int mode : {0, -2, -4}) {
    SweepFixture<uint8_t, Extreme::Max, false> f(4, full, corner, {1, 1, 1});
    EXPECT_EQ(f.Sweep(Direction::Forward, mode), 2) << mode;
    EXPECT_EQ(f.marker, (std::vector<uint8_t>{0, 0, 0, 200, 200, 200, 200, 200, 200, 200, 200, 200})) << mode;
  }
  {
    SweepFixture<uint8_t, Extreme::Max, false> f(4, full, corner, {1, 1, 1});
    EXPECT_EQ(f.Sweep(Direction::Backward, 2), 1);
    EXPECT_EQ(f.marker, (std::vector<uint8_t>{200, 200, 200, 200, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Rows 2 and 1 do not change and are cleared. Row 0 then fills with 200 and sets the flag of
    // row 1 again, so only row 2 ends at 0.
    EXPECT_EQ(f.Flags(), (std::vector<uint8_t>{1, 1, 0}));
  }
  {
    SweepFixture<uint8_t, Extreme::Max, false> f(4, full, corner, {1, 1, 1});
    EXPECT_EQ(f.Sweep(Direction::Backward, 0), 1);
    // Same sweep in mode 0: row 2 is the first row here, and an unchanged first row keeps the flag
    // it had.
    EXPECT_EQ(f.Flags(), (std::vector<uint8_t>{1, 1, 1}));
  }
  {  // 8 neighbours: the value moves one column left per row through the diagonals
    SweepFixture<uint8_t, Extreme::Max, true> f(4, full, corner, {1, 1, 1});
    EXPECT_EQ(f.Sweep(Direction::Forward, 2), 2);
    EXPECT_EQ(f.marker, (std::vector<uint8_t>{0, 0, 0, 200, 0, 0, 200, 200, 0, 200, 200, 200}));
    EXPECT_EQ(f.Sweep(Direction::Backward, 2), 3);
    EXPECT_EQ(f.marker, std::vector<uint8_t>(12, 200));
  }
  const std::vector<uint8_t> middle = {0, 100, 0, 0, 0, 0, 0, 0, 0};
  {  // a change is carried through unflagged rows, as long as they change
    SweepFixture<uint8_t, Extreme::Max, false> f(3, std::vector<uint8_t>(9, 255), middle, {1, 0, 0});
    EXPECT_EQ(f.Sweep(Direction::Forward, 2), 3);
    EXPECT_EQ(f.marker, (std::vector<uint8_t>{0, 100, 100, 0, 100, 100, 0, 100, 100}));
    EXPECT_EQ(f.Flags(), (std::vector<uint8_t>{1, 1, 1}));
  }
  {  // mode 0: the first row's change only sets its own flag
    SweepFixture<uint8_t, Extreme::Max, false> f(3, std::vector<uint8_t>(9, 255), middle, {1, 0, 0});
    EXPECT_EQ(f.Sweep(Direction::Forward, 0), 0);
    EXPECT_EQ(f.marker, (std::vector<uint8_t>{0, 100, 100, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.Flags(), (std::vector<uint8_t>{1, 0, 0}));
  }
  {  // modes below 0 pass the first row over
    SweepFixture<uint8_t, Extreme::Max, false> f(3, std::vector<uint8_t>(9, 255), middle, {1, 0, 0});
    EXPECT_EQ(f.Sweep(Direction::Forward, -2), 0);
    EXPECT_EQ(f.marker, middle);
  }
  {  // 16u erosion, forward and backward
    const std::vector<uint16_t> marker = {65535, 65535, 5, 65535, 65535, 65535};
    SweepFixture<uint16_t, Extreme::Min, true> f(3, std::vector<uint16_t>(6, 0), marker, {1, 1});
    EXPECT_EQ(f.Sweep(Direction::Forward, 2), 1);
    EXPECT_EQ(f.marker, (std::vector<uint16_t>{65535, 65535, 5, 65535, 5, 5}));
    SweepFixture<uint16_t, Extreme::Min, true> b(3, std::vector<uint16_t>(6, 0), marker, {1, 1});
    // Backwards, row 1 comes first and has nothing to spread. Row 0 then carries its 5 from the
    // right end to the left, the one change counted.
    EXPECT_EQ(b.Sweep(Direction::Backward, 2), 1);
    EXPECT_EQ(b.marker, (std::vector<uint16_t>{5, 5, 5, 65535, 65535, 65535}));
    EXPECT_EQ(b.Flags(), (std::vector<uint8_t>{1, 1}));
  }
  {  // the tie keeps the marker's own zero; no change is counted and the flag is cleared
    // Row 0 is unflagged and passed over, yet row 1 still reads it as its neighbour. 0.0 against
    // the marker's -0.0 is a tie, so -0.0 stays.
    SweepFixture<double, Extreme::Max, true> f(2, std::vector<double>(4, 1.0), {0.0, 0.0, -0.0, -0.0}, {0, 1});
    EXPECT_EQ(f.Sweep(Direction::Forward, 2), 0);
    EXPECT_TRUE(std::signbit(f.marker[2]) && std::signbit(f.marker[3]));
    EXPECT_EQ(f.Flags(), (std::vector<uint8_t>{0, 0}));
  }
  {  // the candidate keeps the marker's NaN and the run replaces it
    const float nan = NAN;
    SweepFixture<float, Extreme::Max, true> f(3, std::vector<float>(6, 5.0f), {1, 1, 1, 0, nan, 0}, {0, 1});
    EXPECT_EQ(f.Sweep(Direction::Forward, 2), 1);
    EXPECT_EQ(f.marker, (std::vector<float>{1, 1, 1, 1, 1, 1}));
  }
}

// ---- element-wise and 3-wide extremes -------------------------------------------------------------------------
TEST(ReconstructElementwise, SecondOperandWinsTiesAndNaN) {
  using ruk::reconstruct::ElementwiseMax;
  using ruk::reconstruct::ElementwiseMin;
  const float nan = NAN;
  const float a[] = {nan, 1.0f, 0.0f, -0.0f, 3.0f};
  const float b[] = {1.0f, nan, -0.0f, 0.0f, 2.0f};
  float d[5];
  ASSERT_EQ(ElementwiseMax<float>(a, b, d, 5), StatusOk);
  EXPECT_EQ(d[0], 1.0f);
  EXPECT_TRUE(std::isnan(d[1]));
  EXPECT_TRUE(std::signbit(d[2]));
  EXPECT_FALSE(std::signbit(d[3]));
  EXPECT_EQ(d[4], 3.0f);
  ASSERT_EQ(ElementwiseMin<float>(a, b, d, 5), StatusOk);
  EXPECT_EQ(d[0], 1.0f);
  EXPECT_EQ(d[4], 2.0f);
  std::vector<uint8_t> x(37), y(37);
  for (int i = 0; i < 37; ++i) x[i] = uint8_t(i * 7), y[i] = uint8_t(255 - i * 5);
  ASSERT_EQ(ElementwiseMax<uint8_t>(x.data(), y.data(), y.data(), 37), StatusOk) << "in place in the second";
  // The expected value is worked out from i because y has been overwritten. The operands cross
  // between i = 21 (147 against 150) and i = 22 (154 against 145), so both inputs supply results.
  for (int i = 0; i < 37; ++i) EXPECT_EQ(y[i], std::max(i * 7 % 256, 255 - i * 5));
  const uint16_t wide[] = {65535, 0, 7};
  uint16_t low[] = {0, 65535, 9};
  ASSERT_EQ(ElementwiseMin<uint16_t>(wide, low, low, 3), StatusOk);
  EXPECT_EQ(low[0], 0);
  EXPECT_EQ(low[1], 0);
  EXPECT_EQ(low[2], 7);
  EXPECT_EQ(ElementwiseMax<double>(nullptr, nullptr, nullptr, 0), StatusNullPointer);
  EXPECT_EQ(ElementwiseMax<double>(nullptr, nullptr, nullptr, 0), StatusNullPointer);
  // With valid pointers the zero length is what gets reported; the null calls above also had
  // length 0, so the pointers are checked first.
  double one = 1;
  EXPECT_EQ(ElementwiseMin<double>(&one, &one, &one, 0), StatusBadSize);
}

// The table of the element-wise extremes, element by element: every length to 130 (four vectors a step, single
// vectors, the scalar tail), extremes of every type, separate and in-place destinations over garbage.
template <class T, Extreme E>
void SweepElementwise() {
  Rng rng(71 + int(sizeof(T)));
  for (uint32_t len = 1; len <= 130; ++len)
    for (int place = 0; place < 3; ++place) {  // a separate destination, in place in a, in place in b
      // One spare element on either side. The inputs and the destination start at index 1, and
      // index len + 1 is the first one past the end, compared with its earlier value when the
      // destination is separate.
      std::vector<T> a(len + 2), b(len + 2), d(len + 2);
      for (uint32_t i = 0; i < len + 2; ++i) a[i] = ExtremeValue<T>(rng), b[i] = ExtremeValue<T>(rng);
      rukt::FillGarbage(d.data(), d.size() * sizeof(T), 1 + place % 2);
      std::vector<T> expected(len);
      for (uint32_t i = 0; i < len; ++i) {
        const T x = a[i + 1], y = b[i + 1];
        // Worked out before the call, since two of the three placements overwrite an input. On a
        // tie or NaN the comparison is false and y, the second operand, is taken.
        expected[i] = (E == Extreme::Max ? x > y : x < y) ? x : y;
      }
      T* dst = place == 0 ? d.data() + 1 : place == 1 ? a.data() + 1 : b.data() + 1;
      const T before = place == 0 ? d[len + 1] : T(0);
      ASSERT_EQ((ruk::reconstruct::Elementwise<T, E>(a.data() + 1, b.data() + 1, dst, len)), StatusOk);
      for (uint32_t i = 0; i < len; ++i)
        ASSERT_TRUE(rukt::SameBits(dst[i], expected[i]))
            << "length " << len << ", place " << place << ", at " << i << ": got " << rukt::Show(dst[i])
            << ", expected " << rukt::Show(expected[i]);
      if (place == 0) {
        ASSERT_TRUE(rukt::SameBits(d[len + 1], before)) << "past the end, length " << len;
      }
    }
}

TEST(ReconstructElementwise, SweepEveryLengthForEveryType) {
  SweepElementwise<uint8_t, Extreme::Max>();
  SweepElementwise<uint8_t, Extreme::Min>();
  SweepElementwise<uint16_t, Extreme::Max>();
  SweepElementwise<uint16_t, Extreme::Min>();
  SweepElementwise<float, Extreme::Max>();
  SweepElementwise<float, Extreme::Min>();
  SweepElementwise<double, Extreme::Max>();
  SweepElementwise<double, Extreme::Min>();
}

template <Extreme E, class T, size_t N>
std::vector<T> Extreme3(const T (&row)[N]) {
  std::vector<T> out(N);
  ruk::reconstruct::RowExtreme3<E>(row, out.data(), int(N));
  return out;
}

TEST(ReconstructRunningExtreme, KeepsTheEngineKernelsOrder) {
  const float nan = NAN;
  const auto same = [](const std::vector<float>& got, std::vector<float> want) {
    for (size_t i = 0; i < want.size(); ++i)
      if (!rukt::SameBits(got[i], want[i])) return ::testing::AssertionFailure() << "at " << i;
    return ::testing::AssertionSuccess();
  };
  const float a[] = {1, nan, 2, 3, 4, 5};
  // The NaN at index 1 is dropped by the first two results, where it is the candidate or not read.
  // It survives at index 2, where it is the outer, kept operand against the pair 2 and 3.
  EXPECT_TRUE(same(Extreme3<Extreme::Max>(a), {1, 2, nan, 4, 5, 5}));
  const float b[] = {nan, 1, 2, 3, 4, 5};
  EXPECT_TRUE(same(Extreme3<Extreme::Max>(b), {nan, nan, 3, 4, 5, 5}));
  const float c[] = {1, 2, 3, nan, 5, 6, 7, 8, 9, 10};
  EXPECT_TRUE(same(Extreme3<Extreme::Max>(c), {2, 3, 3, 5, nan, 7, 8, 9, 10, 10}));
  const float e[] = {5, nan, 4, 3, 2, 1};
  EXPECT_TRUE(same(Extreme3<Extreme::Min>(e), {5, 4, nan, 2, 1, 1}));
  const float z[] = {0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f};
  // All ties, so each result is the sign of the operand kept: s[0] for the first two, then s[1],
  // s[4], and s[5] for the last two.
  EXPECT_TRUE(same(Extreme3<Extreme::Max>(z), {0.0f, 0.0f, -0.0f, 0.0f, -0.0f, -0.0f}));
  const double narrow[] = {1, 3, 2};
  EXPECT_EQ(Extreme3<Extreme::Max>(narrow), (std::vector<double>{3, 3, 3}));
  const double pair[] = {-0.0, 0.0};
  const std::vector<double> p = Extreme3<Extreme::Max>(pair);
  EXPECT_TRUE(std::signbit(p[0]) && std::signbit(p[1])) << "rows of 2: s[0] is kept on both";
  Rng rng(9);
  for (int w = 1; w < 70; ++w) {
    std::vector<uint16_t> s(static_cast<size_t>(w)), d(static_cast<size_t>(w));
    for (auto& v : s) v = uint16_t(rng.Int(0, 65535));
    ruk::reconstruct::RowExtreme3<Extreme::Min>(s.data(), d.data(), w);
    for (int x = 0; x < w; ++x) {
      // Integers have no NaN or signed zeros, so the order of the picks cannot show and a plain
      // minimum over the window is enough. At the ends the window is just cut off.
      uint16_t want = s[x];
      if (x > 0) want = std::min(want, s[x - 1]);
      if (x + 1 < w) want = std::min(want, s[x + 1]);
      ASSERT_EQ(d[x], want) << w << " " << x;
    }
  }
}

}  // namespace
