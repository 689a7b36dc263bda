// The sweep path of the watershed and the boundary marking after it, against a plain statement of both: planes
// of the model's own, row 0 left then right, a first pass down and up over every pixel, then down and up sweeps
// over the flagged rows and pixels until an up sweep changes nothing, then the pairwise marking.
#include <algorithm>
#include <limits>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Models the watershed in plain scalar code and requires the real calls to reproduce its marker
// image exactly. Each pixel has a cost, a label and a parent code that change together: costs
// spread out from the nonzero markers, and a changed pixel flags its neighbours for another visit.
// Run has to finish before Bound, which compares the final labels and costs of adjacent pixels and
// overwrites the losing one with the largest marker value. The checks draw random levels, seeds
// and flags, and run each input twice with differently filled work buffers.
constexpr int32_t kUnreached = 0x7FC00000;
// The library caps a stored cost here, so that a chain of more than about 65,000 unreached pixels cannot wrap
// below the seeds; no image of these checks comes near it.
constexpr int64_t kCostCap = 0x7FFFFF00;
// Reduction for two arrivals whose costs differ by the index: equal costs take 19 off the step of
// 63, and the entries fall to 0, so the result does not jump where the table ends.
constexpr int kSmooth[64] = {19, 18, 18, 17, 17, 16, 16, 15, 15, 14, 14, 14, 13, 13, 12, 12, 11, 11, 11, 10, 10, 9,
                             9,  9,  8,  8,  8,  7,  7,  7,  6,  6,  6,  5,  5,  5,  4,  4,  4,  4,  3,  3,  3,  3,
                             2,  2,  2,  2,  2,  1,  1,  1,  1,  1,  1,  1,  0,  0,  0,  0,  0,  0,  0,  0};
// The parent of each direction code 1 to 8: right, up-right, up, up-left, left, down-left, down, down-right.
constexpr int kCodeDx[10] = {0, 1, 1, 0, -1, -1, -1, 0, 1, 0};
// Codes 0 (seed) and 9 (no parent yet) have a zero offset, so such a pixel is its own parent and
// looking up its parent's label changes nothing.
constexpr int kCodeDy[10] = {0, 0, -1, -1, -1, 0, 1, 1, 1, 0};

enum class Variant { N4, N4Smooth, N8 };
enum class Pass { FirstDown, FirstUp, SweepDown, SweepUp };

template <class M>
class SweepModel {
 public:
  SweepModel(const Image<uint8_t>& src, Image<M>& markers, int norm)
      : src_(src),
        m_(markers),
        w_(markers.width()),
        h_(markers.height()),
        cost_(size_t(w_) * h_),
        code_(size_t(w_) * h_, 9),
        revisit_(size_t(w_) * (h_ + 2), 0),
        rowFlag_(size_t(h_) + 2, 1) {
    // A single column has no horizontal or diagonal neighbours, so it is treated as N4 with step 0
    // whatever the norm.
    if (w_ == 1 || norm == 1) {
      variant_ = Variant::N4, step_ = 0, diagonal_ = 0;
    } else if (norm == 0) {
      variant_ = Variant::N8, step_ = 0, diagonal_ = 0;
    } else if (norm == 2) {
      variant_ = Variant::N8, step_ = 10, diagonal_ = 14;
    } else {
      variant_ = Variant::N4Smooth, step_ = 63, diagonal_ = 0;
    }
  }

  void Run() {
    FirstRow();
    if (h_ == 1) return;
    for (int y = 1; y < h_; ++y) Row(Pass::FirstDown, y);
    counter_ = 1;
    for (int y = h_ - 2; y >= 0; --y) Row(Pass::FirstUp, y);
    // Only changes of the up sweep are counted, since counter_ is reset after each down sweep; a
    // change made going down does not by itself prolong the loop.
    do {
      for (int y = 1; y < h_; ++y) Row(Pass::SweepDown, y);
      counter_ = 0;
      for (int y = h_ - 2; y >= 0; --y) Row(Pass::SweepUp, y);
    } while (counter_ != 0);
  }

  // Of two differing pixels the costlier is marked, the later one on equal costs; marks are seen at once.
  void Bound(bool eight) {
    const M b = std::numeric_limits<M>::max();
    eight = eight && w_ > 1;
    for (int x = 0; x < w_ - 1;) {
      if (L(x, 0) == L(x + 1, 0)) {
        x += 1;
      } else if (C(x, 0) <= C(x + 1, 0)) {
        // The marked pixel is stepped over, so its new mark is not compared as a label: labels 1 2
        // 2 with equal costs become 1, mark, 2.
        L(x + 1, 0) = b, x += 2;
      } else {
        L(x, 0) = b, x += 1;
      }
    }
    // The vertical pair of column x; true when the lower pixel was marked.
    const auto vertical = [&](int x, int y) {
      if (L(x, y - 1) == b || L(x, y - 1) == L(x, y)) return false;
      if (C(x, y - 1) > C(x, y)) {
        L(x, y - 1) = b;
        return false;
      }
      L(x, y) = b;
      return true;
    };
    const auto differs = [&](int x, int y, M p) { return L(x, y) != b && L(x, y) != p; };
    for (int y = 1; y < h_; ++y) {
      int x = 0;
      while (x < w_ - 1) {
        if (vertical(x, y)) {
          x += 1;
          continue;
        }
        if (L(x, y) == L(x + 1, y)) {
          x += 1;
        } else if (C(x, y) <= C(x + 1, y)) {
          L(x + 1, y) = b, x += 2;
        } else {
          L(x, y) = b, x += 1;
        }
      }
      // When the pair before it marked the last pixel, x is already w_ and the vertical pair is
      // skipped as well.
      if (x == w_ - 1) vertical(x, y);
      // Diagonal pairs wait until the straight pairs of the whole row are settled, because marks
      // made there remove pixels from these comparisons.
      if (!eight) continue;
      if (L(0, y) != b && differs(1, y - 1, L(0, y))) {
        if (C(1, y - 1) <= C(0, y))
          L(0, y) = b;
        else
          L(1, y - 1) = b;
      }
      for (x = 1; x <= w_ - 2; ++x) {
        if (L(x, y) == b) continue;
        if (differs(x - 1, y - 1, L(x, y))) {
          if (C(x - 1, y - 1) > C(x, y)) {
            L(x - 1, y - 1) = b;
          } else {
            L(x, y) = b;
            continue;
          }
        }
        if (differs(x + 1, y - 1, L(x, y))) {
          if (C(x + 1, y - 1) > C(x, y))
            L(x + 1, y - 1) = b;
          else
            L(x, y) = b;
        }
      }
      x = w_ - 1;
      if (L(x, y) != b && differs(x - 1, y - 1, L(x, y))) {
        if (C(x - 1, y - 1) <= C(x, y))
          L(x, y) = b;
        else
          L(x - 1, y - 1) = b;
      }
    }
  }

 private:
  struct Choice {
    int64_t v;
    int dx, dy;
    uint8_t code;
  };
  struct Candidate {
    int dx, dy;
    bool diagonal;
    uint8_t code;
  };

  M& L(int x, int y) { return m_.at(x, y); }
  int32_t& C(int x, int y) { return cost_[size_t(y) * w_ + x]; }
  uint8_t& Code(int x, int y) { return code_[size_t(y) * w_ + x]; }
  // One spare row above and one below let changes in the first and last rows flag their neighbours
  // without a check on y; RowFlag is padded the same way.
  uint8_t& Revisit(int x, int y) { return revisit_[size_t(y + 1) * w_ + x]; }
  uint8_t& RowFlag(int y) { return rowFlag_[size_t(y + 1)]; }
  int64_t Level(int x, int y) const { return int64_t(src_.at(x, y)) << 23; }
  // Below the cap a cost exceeds the value it is formed from by at least 1, even with step 0: next
  // to a seed of level 2, cost 16777216, pixels of the same level get 16777217, 16777218 and so
  // on. The pixel's own level is the floor.
  int32_t Cost(int64_t v, int x, int y) const { return int32_t(std::min(std::max(v + 1, Level(x, y)), kCostCap)); }

  // A row must be initialised before labels are spread into it, because any nonzero label found
  // here becomes a seed with code 0. Other pixels keep the 9 set by the constructor.
  void InitialiseRow(int y) {
    for (int x = 0; x < w_; ++x) {
      if (L(x, y) != 0) {
        C(x, y) = int32_t(Level(x, y));
        Code(x, y) = 0;
      } else {
        C(x, y) = kUnreached;
      }
    }
  }

  void FirstRow() {
    InitialiseRow(0);
    for (int x = 1; x < w_; ++x) {
      if (Code(x, 0) == 0) continue;
      // Taken even when the left pixel is unreached; label 0 then moves on with a rising cost
      // until the scan from the right offers a cheaper one.
      L(x, 0) = L(x - 1, 0);
      C(x, 0) = Cost(int64_t(C(x - 1, 0)) + step_, x, 0);
      Code(x, 0) = 5;
    }
    for (int x = w_ - 2; x >= 0; --x) {
      if (Code(x, 0) == 0) continue;
      const int32_t c = Cost(int64_t(C(x + 1, 0)) + step_, x, 0);
      if (c < C(x, 0)) L(x, 0) = L(x + 1, 0), C(x, 0) = c, Code(x, 0) = 1;
    }
  }

  // The first candidate with the smallest value; a later one only replaces it when strictly smaller.
  Choice First(int x, int y, std::initializer_list<Candidate> candidates) {
    Choice best{0, 0, 0, 0};
    for (const Candidate& q : candidates) {
      const int64_t v = int64_t(C(x + q.dx, y + q.dy)) + (q.diagonal ? diagonal_ : step_);
      if (best.code == 0 || v < best.v) best = {v, q.dx, q.dy, q.code};
    }
    return best;
  }
  // A horizontal neighbour combined with the vertical one.
  Choice Combined(int x, int y, Candidate a, Candidate vertical) {
    const int64_t av = int64_t(C(x + a.dx, y)) + 63, bv = int64_t(C(x, y + vertical.dy)) + 63;
    Choice c = bv < av ? Choice{bv, 0, vertical.dy, vertical.code} : Choice{av, a.dx, 0, a.code};
    const int64_t d = std::max(av, bv) - c.v;
    // Arrivals of 1063 from the side and 1073 from above give d = 10 and 1063 - 14 = 1049. Beyond
    // 63 the costlier one has no influence, and the label comes from the cheaper one alone.
    if (d <= 63) c.v -= kSmooth[d];
    return c;
  }

  // Chooses for the left-to-right scan from the left pixel and the row visited just before: above
  // when going down, below when going up. List order settles ties, so SweepUp prefers its right
  // diagonal to the vertical, while the other passes try the left diagonal first.
  Choice Forward(Pass pass, int x, int y) {
    const bool down = pass == Pass::FirstDown || pass == Pass::SweepDown;
    const int vy = down ? -1 : 1;
    const Candidate left{-1, 0, false, 5}, vertical{0, vy, false, uint8_t(down ? 3 : 7)};
    const Candidate dl{-1, vy, true, uint8_t(down ? 4 : 6)}, dr{1, vy, true, uint8_t(down ? 2 : 8)};
    if (x == 0) return First(x, y, {vertical});
    switch (variant_) {
      case Variant::N4:
        return First(x, y, {left, vertical});
      case Variant::N4Smooth:
        return Combined(x, y, left, vertical);
      case Variant::N8:
        if (x == w_ - 1) return First(x, y, {left, dl, vertical});
        if (pass == Pass::SweepUp) return First(x, y, {left, dr, vertical, dl});
        return First(x, y, {left, dl, vertical, dr});
    }
    return {};
  }
  // Serves the right-to-left scan, which starts at w_ - 2 so that a right neighbour exists. The
  // smooth variant needs the vertical again because its value depends on the pair.
  Choice Backward(Pass pass, int x, int y) {
    const bool down = pass == Pass::FirstDown || pass == Pass::SweepDown;
    const Candidate right{1, 0, false, 1}, vertical{0, down ? -1 : 1, false, uint8_t(down ? 3 : 7)};
    if (variant_ == Variant::N4Smooth) return Combined(x, y, right, vertical);
    if (variant_ == Variant::N8 && pass == Pass::FirstDown) return First(x, y, {right, vertical});
    return First(x, y, {right});
  }

  void Take(int x, int y, const Choice& choice, int32_t c) {
    L(x, y) = L(x + choice.dx, y + choice.dy);
    C(x, y) = c;
    Code(x, y) = choice.code;
  }

  // A relaxation of the first pass up and the sweeps: a strictly cheaper candidate, or else the parent's label.
  void Relax(int x, int y, const Choice& choice, bool& rowChanged) {
    const int32_t c = Cost(choice.v, x, y);
    bool changed = false;
    if (c < C(x, y)) {
      Take(x, y, choice, c);
      changed = true;
    } else {
      // A parent may have changed its label after this pixel copied it, without offering a lower
      // cost here; following the code carries the new label along the chain.
      const uint8_t code = Code(x, y);
      const M parent = L(x + kCodeDx[code], y + kCodeDy[code]);
      if (parent != L(x, y)) L(x, y) = parent, changed = true;
    }
    if (changed) {
      rowChanged = true;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || (variant_ != Variant::N8 && dx != 0 && dy != 0)) continue;
          // Only x needs checking: the plane has no spare columns, so -1 would land in the row
          // before.
          if (x + dx >= 0 && x + dx < w_) Revisit(x + dx, y + dy) = 1;
        }
    }
    Revisit(x, y) = 0;
  }

  void Row(Pass pass, int y) {
    if (pass == Pass::FirstDown) {
      InitialiseRow(y);
      for (int x = 0; x < w_; ++x)
        if (Code(x, y) != 0) {
          const Choice choice = Forward(pass, x, y);
          // Unconditional, so that even a pixel with only unreached neighbours gets a parent code.
          Take(x, y, choice, Cost(choice.v, x, y));
        }
      for (int x = w_ - 2; x >= 0; --x)
        if (Code(x, y) != 0) {
          const Choice choice = Backward(pass, x, y);
          const int32_t c = Cost(choice.v, x, y);
          if (c < C(x, y)) Take(x, y, choice, c);
        }
      return;
    }
    const bool sweep = pass != Pass::FirstUp;
    if (sweep && RowFlag(y) == 0) return;
    // Read anew for each x, so a flag raised by the pixel just changed is seen in the same scan. A
    // flagged seed needs no exception: its cost is its own level, below which Cost never goes, and
    // code 0 makes it its own parent.
    const auto visits = [&](int x) { return sweep ? Revisit(x, y) != 0 : Code(x, y) != 0; };
    bool changed = false;
    for (int x = 0; x < w_; ++x)
      if (visits(x)) Relax(x, y, Forward(pass, x, y), changed);
    for (int x = w_ - 2; x >= 0; --x)
      if (visits(x)) Relax(x, y, Backward(pass, x, y), changed);
    // The row clears only its own flag. A pixel flagged behind the backward scan therefore waits
    // until an adjacent row changes and raises this row's flag again.
    RowFlag(y) = 0;
    if (changed) {
      RowFlag(y - 1) = RowFlag(y + 1) = 1;
      ++counter_;
    }
  }

  const Image<uint8_t>& src_;
  Image<M>& m_;
  int w_, h_;
  Variant variant_;
  int step_, diagonal_;
  std::vector<int32_t> cost_;
  std::vector<uint8_t> code_, revisit_, rowFlag_;
  int counter_ = 0;
};

template <class M>
void SweepReference(const Image<uint8_t>& src, Image<M>& markers, int norm, int flag) {
  SweepModel<M> model(src, markers, norm);
  model.Run();
  // Bit 64 wins over 128, so a flag with both bits compares straight neighbours only.
  if ((flag & 64) != 0)
    model.Bound(false);
  else if ((flag & 128) != 0)
    model.Bound(true);
}

// The watershed with a buffer of exactly the reported size, misaligned and filled with a garbage pattern.
template <class M>
Status Watershed(const Image<uint8_t>& src, Image<M>& markers, int norm, int flag, int garbage, size_t misalign) {
  int bytes = 0;
  const RoiSize size = markers.size();
  if constexpr (sizeof(M) == 1)
    EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u_C1R(size, &bytes), StatusOk);
  else
    EXPECT_EQ(rukiSegmentWatershedGetBufferSize_8u16u_C1R(size, &bytes), StatusOk);
  rukt::Block buffer(size_t(bytes), misalign);
  rukt::FillGarbage(buffer.data(), buffer.size(), garbage);
  if constexpr (sizeof(M) == 1)
    return rukiSegmentWatershed_8u_C1IR(src.data(), src.step(), markers.data(), markers.step(), size, norm, flag,
                                        buffer.bytes());
  else
    return rukiSegmentWatershed_8u16u_C1IR(src.data(), src.step(), markers.data(), markers.step(), size, norm, flag,
                                           buffer.bytes());
}

enum class Levels { Plateaus, Photo, Extremes };

template <class M>
void CheckSweeps(Rng& rng, int w, int h, Levels levels, int norm, int flag, double seedDensity) {
  Image<uint8_t> src(w, h, 1, rng.Int(0, 3));
  switch (levels) {
    case Levels::Plateaus: {
      const int spread = rng.Int(0, 3);
      src.Fill([&](int, int, int) { return rng.Int(0, spread); });
      break;
    }
    case Levels::Photo:
      src.PhotoLike(rng);
      break;
    case Levels::Extremes:
      src.Fill([&](int, int, int) { return rng.Chance(0.5) ? 0 : 255; });
      break;
  }
  constexpr int kTop = std::numeric_limits<M>::max();
  Image<M> input(w, h, 1, rng.Int(0, 2) * int(sizeof(M)));
  input.Fill([&](int, int, int) {
    if (!rng.Chance(seedDensity)) return 0;
    // A kTop seed carries the very value that Bound writes as its mark, so labels equal to the
    // mark are covered too.
    return rng.Chance(0.05) ? kTop : rng.Chance(0.05) ? kTop - 1 : rng.Int(1, 5);
  });
  Image<M> expected = input;
  SweepReference(src, expected, norm, flag);
  for (int garbage = 1; garbage <= 2; ++garbage) {
    Image<M> markers = input;
    ASSERT_EQ(Watershed(src, markers, norm, flag, garbage, size_t(rng.Int(0, 31))), StatusOk);
    ASSERT_TRUE(rukt::SameImage(markers, expected))
        << w << "x" << h << " norm " << norm << " flag " << flag << " levels " << int(levels) << " garbage " << garbage;
  }
}

// Widths cross the 16-flag groups of the sweeps' pixel search and the planes' rows of 32; every norm and
// boundary flag, on plateaus with ties, photo-like levels and levels at both ends.
template <class M>
void SweepsMatchTheirModel(uint32_t seed) {
  Rng rng(seed);
  std::vector<int> widths = rukt::EveryWidthUpTo(16);
  for (int w : rukt::AroundCuts({64, 96}, 200)) widths.push_back(w);
  const int flags[] = {2, 2 | 64, 2 | 128, 2 | 64 | 128};
  const bool full = rukt::FullSweep();
  for (int w : widths)
    for (int h : {1, 2, 3, 7, 13}) {
      const Levels levels = Levels(rng.Int(0, 2));
      for (int norm = 0; norm <= 3; ++norm) {
        // A partial run keeps about one combination in four. The draw happens only then, so full
        // and partial runs see different random sequences.
        if (!full && rng.Int(0, 3) != 0) continue;
        const int flag = flags[rng.Int(0, 3)];
        CheckSweeps<M>(rng, w, h, levels, norm, flag, rng.Chance(0.2) ? 0.0 : rng.Real(0.002, 0.2));
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  // Larger pictures, where long paths meet with equal costs and late label changes run up parent chains.
  for (const RoiSize size : {RoiSize{160, 120}, RoiSize{257, 95}})
    for (int norm = 0; norm <= 3; ++norm) {
      // Norm 0 gets both boundary bits and norm 3 none; both of them run on plateaus.
      CheckSweeps<M>(rng, size.width, size.height, Levels(norm % 3), norm, flags[3 - norm], 0.003);
      if (::testing::Test::HasFatalFailure()) return;
    }
  if (!full) return;
  for (const RoiSize frame : rukt::kWholeFrames)
    for (int norm = 0; norm <= 3; ++norm) {
      CheckSweeps<M>(rng, frame.width, frame.height, Levels::Photo, norm, flags[norm], 0.0002);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(SegmentWatershed, SweepsMatchTheirModel) {
  SweepsMatchTheirModel<uint8_t>(1);
  SweepsMatchTheirModel<uint16_t>(2);
}

}  // namespace
