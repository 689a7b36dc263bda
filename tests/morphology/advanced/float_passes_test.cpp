// Float compound operations are the exported erosion and dilation composed as the operations define them, bit
// for bit, also where windows hold NaN, -0.0 or infinities and the passes' orders of comparison differ.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

enum Op { kOpen, kClose, kTophat, kBlackhat, kGradient };

using FlatPass = Status(RUK_CALL*)(const float*, int, float*, int, RoiSize, int, const float*,
                                   const MorphologyBorderSpec*, uint8_t*);
using Compound = Status(RUK_CALL*)(const float*, int, float*, int, RoiSize, int, const float*, const MorphAdvState*,
                                   uint8_t*);

template <int C>
struct Api;

#define FLOAT_API(C, suffix, valuePass)                                                                              \
  template <>                                                                                                        \
  struct Api<C> {                                                                                                    \
    static Status SpecSize(RoiSize r, RoiSize m, int* s, int* b) {                                                   \
      return rukiMorphologyBorderGetSize_##suffix(r, m, s, b);                                                       \
    }                                                                                                                \
    static Status SpecInit(RoiSize r, const uint8_t* mask, RoiSize m, MorphologyBorderSpec* s, uint8_t* b) {         \
      return rukiMorphologyBorderInit_##suffix(r, mask, m, s, b);                                                    \
    }                                                                                                                \
    static Status Flat(bool dilate, const float* src, int ss, float* dst, int ds, RoiSize r, int word,               \
                       const float* value, const MorphologyBorderSpec* s, uint8_t* b) {                              \
      return dilate ? rukiDilateBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b)                          \
                    : rukiErodeBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                          \
    }                                                                                                                \
    static Status AdvSize(RoiSize r, RoiSize m, int* s, int* b) { return rukiMorphAdvGetSize_##suffix(r, m, s, b); } \
    static Status AdvInit(RoiSize r, const uint8_t* mask, RoiSize m, MorphAdvState* s, uint8_t* b) {                 \
      return rukiMorphAdvInit_##suffix(r, mask, m, s, b);                                                            \
    }                                                                                                                \
    static Status Run(Op op, const float* src, int ss, float* dst, int ds, RoiSize r, int word, const float* value,  \
                      const MorphAdvState* s, uint8_t* b) {                                                          \
      switch (op) {                                                                                                  \
        case kOpen:                                                                                                  \
          return rukiMorphOpenBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                           \
        case kClose:                                                                                                 \
          return rukiMorphCloseBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                          \
        case kTophat:                                                                                                \
          return rukiMorphTophatBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                         \
        case kBlackhat:                                                                                              \
          return rukiMorphBlackhatBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                       \
        default:                                                                                                     \
          return rukiMorphGradientBorder_##suffix(src, ss, dst, ds, r, word, valuePass, s, b);                       \
      }                                                                                                              \
    }                                                                                                                \
  };
FLOAT_API(1, 32f_C1R, value[0])
FLOAT_API(3, 32f_C3R, value)
FLOAT_API(4, 32f_C4R, value)
#undef FLOAT_API

// The float difference b - a, every result with its sign bit set made +0.0.
float Difference(float b, float a) {
  const float d = b - a;
  return std::signbit(d) ? 0.0f : d;
}

// One exported flat pass with its own spec; a mask anchored off its centre is padded right and below, with
// rows and columns that hold no member, until its centre is the anchor.
template <int C>
struct FlatSpec {
  std::vector<uint8_t> spec, work;
  FlatSpec(RoiSize init, const std::vector<uint8_t>& mask, int W, int H, int ax, int ay) {
    const int PW = 2 * ax + 1 > W ? 2 * ax + 1 : W, PH = 2 * ay + 1 > H ? 2 * ay + 1 : H;
    std::vector<uint8_t> padded(size_t(PW) * PH, 0);
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i) padded[size_t(j) * PW + i] = mask[size_t(j) * W + i];
    int specSize = 0, workSize = 0;
    EXPECT_EQ(Api<C>::SpecSize(init, {PW, PH}, &specSize, &workSize), StatusOk);
    spec.resize(size_t(specSize));
    work.resize(size_t(workSize));
    EXPECT_EQ(Api<C>::SpecInit(init, padded.data(), {PW, PH}, Spec(), work.data()), StatusOk);
  }
  MorphologyBorderSpec* Spec() { return reinterpret_cast<MorphologyBorderSpec*>(spec.data()); }
};

// The operation composed from the exported passes: the gradient from two passes over the region, the others
// from a first pass over the region enlarged on the sides read from memory and a second pass with the
// reflected mask and anchor.
template <int C>
Image<float> Composed(Op op, const Image<float>& backing, int margin, int w, int h, int word, const float* value,
                      const std::vector<uint8_t>& mask, int W, int H) {
  const int ax = (W - 1) / 2, ay = (H - 1) / 2, axR = W - 1 - ax, ayR = H - 1 - ay;
  const float* src = &backing.at(margin, margin);
  Image<float> out(w, h, C);
  if (op == kGradient) {
    FlatSpec<C> flat({w, h}, mask, W, H, ax, ay);
    Image<float> eroded(w, h, C);
    EXPECT_EQ(Api<C>::Flat(true, src, backing.step(), out.data(), out.step(), {w, h}, word, value, flat.Spec(),
                           flat.work.data()),
              StatusOk);
    EXPECT_EQ(Api<C>::Flat(false, src, backing.step(), eroded.data(), eroded.step(), {w, h}, word, value, flat.Spec(),
                           flat.work.data()),
              StatusOk);
    out.Fill([&](int x, int y, int c) { return Difference(out.at(x, y, c), eroded.at(x, y, c)); });
    return out;
  }
  const int kind = word & 15, passWord = kind == 6 ? 6 : word;
  const auto memory = [&](int flag) { return kind == 6 || (word & flag) != 0; };
  const int left = memory(64) ? axR : 0, right = memory(128) ? ax : 0;
  const int top = memory(16) ? ayR : 0, bottom = memory(32) ? ay : 0;
  const int tw = w + left + right, th = h + top + bottom;
  const bool opening = op == kOpen || op == kTophat;
  FlatSpec<C> first({tw, th}, mask, W, H, ax, ay);
  const std::vector<uint8_t> reflected(mask.rbegin(), mask.rend());
  FlatSpec<C> second({tw, th}, reflected, W, H, axR, ayR);
  // A spare column and row: a padded mask's empty reach may be read, never used.
  Image<float> temp(tw + 1, th + 1, C);
  const float* origin = &backing.at(margin - left, margin - top);
  EXPECT_EQ(Api<C>::Flat(!opening, origin, backing.step(), temp.data(), temp.step(), {tw, th}, passWord, value,
                         first.Spec(), first.work.data()),
            StatusOk);
  EXPECT_EQ(Api<C>::Flat(opening, &temp.at(left, top), temp.step(), out.data(), out.step(), {w, h}, passWord, value,
                         second.Spec(), second.work.data()),
            StatusOk);
  if (op == kTophat)
    out.Fill([&](int x, int y, int c) { return Difference(backing.at(margin + x, margin + y, c), out.at(x, y, c)); });
  if (op == kBlackhat)
    out.Fill([&](int x, int y, int c) { return Difference(out.at(x, y, c), backing.at(margin + x, margin + y, c)); });
  return out;
}

// Every operation on one region and mask, for each border word, against the exported passes composed.
template <int C>
void CheckRegion(Rng& rng, RoiSize m, const std::vector<uint8_t>& mask, RoiSize r, const int* words, int wordCount) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // Few distinct values, so that windows tie often, and every special value of a float.
  const float values[] = {-1.0f, 0.0f, -0.0f, 1.0f, 2.0f, nan, -nan, inf, -inf, 3.5f};
  const int W = m.width, H = m.height;
  const int w = r.width, h = r.height, margin = 16;
  int stateSize = 0, bufferSize = 0;
  ASSERT_EQ(Api<C>::AdvSize(r, m, &stateSize, &bufferSize), StatusOk);
  rukt::Block state(size_t(stateSize), size_t(rng.Int(0, 7))), buffer(size_t(bufferSize), size_t(rng.Int(0, 31)));
  const auto* s = reinterpret_cast<const MorphAdvState*>(state.data());
  ASSERT_EQ(Api<C>::AdvInit(r, mask.data(), m, reinterpret_cast<MorphAdvState*>(state.data()), buffer.bytes()),
            StatusOk);
  Image<float> backing(w + 2 * margin, h + 2 * margin, C);
  // Some images hold no special value at all, some only in their last rows, some are mostly infinities, so that
  // whole windows hold one and the finite clamps show.
  const double special = rng.Chance(0.2) ? 0.0 : rng.Real(0.01, 0.2);
  const bool infinite = rng.Chance(0.3), late = rng.Chance(0.3);
  for (int y = 0; y < backing.height(); ++y)
    for (int x = 0; x < backing.width(); ++x)
      for (int c = 0; c < C; ++c) {
        float v = float(rng.Int(-3, 3));
        if (infinite)
          v = rng.Chance(0.9) ? (rng.Chance(0.5) ? inf : -inf) : v;
        else if (!late || y >= backing.height() - margin - 2)
          v = rng.Chance(special) ? values[rng.Int(0, int(std::size(values)) - 1)] : v;
        backing.at(x, y, c) = v;
      }
  // Constant sides of a number, -0.0, a NaN of either sign or an infinity, a different one in each channel.
  const float borders[] = {0.5f, -0.0f, 1.0f, -2.0f, nan, inf, -inf, -nan};
  const int first = rng.Int(0, int(std::size(borders)) - 1);
  float value[4];
  for (int c = 0; c < 4; ++c) value[c] = borders[(first + c) % std::size(borders)];
  for (int k = 0; k < wordCount; ++k) {
    const int word = words[k];
    // Replicated sides with flags, or with a general mask, order an even mask's window by the mask's own
    // extent, which a centred spec of the padded mask does not share: those cases are the definition's test
    // alone.
    const bool even = W % 2 == 0 || H % 2 == 0;
    const bool general = std::find(mask.begin(), mask.end(), uint8_t(0)) != mask.end();
    if ((word & 15) == 1 && ((word & 0xF0) != 0 || general) && even) continue;
    for (Op op : {kOpen, kClose, kTophat, kBlackhat, kGradient}) {
      for (int pattern = 1; pattern <= 2; ++pattern) {
        rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern);
        Image<float> dst(w, h, C);
        ASSERT_EQ(Api<C>::Run(op, &backing.at(margin, margin), backing.step(), dst.data(), dst.step(), r, word, value,
                              s, buffer.bytes()),
                  StatusOk);
        ASSERT_TRUE(rukt::SameImage(dst, Composed<C>(op, backing, margin, w, h, word, value, mask, W, H)))
            << "op " << op << " word 0x" << std::hex << word << std::dec << " mask " << W << "x" << H << " region " << w
            << "x" << h << " channels " << C << " border value " << value[0] << " garbage pattern " << pattern;
      }
    }
  }
}

template <int C>
void CompareWithComposedPasses() {
  Rng rng(5 + C);
  const int words[] = {0, 1, 6, 0x11, 0x41, 0x81, 0xF1};
  // Rectangles, and (15 wide) a rectangle of 8 columns ending at the anchor, which small one-channel regions
  // serve with a shorter row kernel.
  const RoiSize masks[] = {{3, 3}, {5, 1}, {1, 5}, {2, 2}, {4, 3}, {8, 1}, {10, 3}, {7, 7}, {14, 2}, {15, 1}, {15, 3}};
  const RoiSize regions[] = {{17, 9}, {6, 20}, {48, 20}};
  for (const RoiSize m : masks) {
    const int W = m.width, H = m.height;
    std::vector<uint8_t> mask(size_t(W) * H, 1);
    if (W == 15)
      for (int j = 0; j < H; ++j) std::fill(mask.begin() + j * W + 8, mask.begin() + (j + 1) * W, uint8_t(0));
    for (const RoiSize r : regions) {
      CheckRegion<C>(rng, m, mask, r, words, int(std::size(words)));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// The compound operations run their two passes band by band when the region is taller than a band: 96 KiB of
// temporary rows less the mask's height, and at least 16 rows. Regions whose temporary rows are 6144 bytes are
// cut every 16 rows; the heights meet each cut, one row either side, a last band of one row, and the smallest
// region that is cut at all; NaN, -0.0 and infinities fall in any band or only in the last.
template <int C>
void CompareBandsWithComposedPasses() {
  Rng rng(15 + C);
  const int words[] = {1, 0, 6, 0x11, 0x81, 0x31};
  const int w = 6144 / (4 * C);
  const RoiSize masks[] = {{3, 3}, {5, 5}, {2, 2}, {1, 5}, {4, 3}};
  for (size_t k = 0; k < std::size(masks); ++k) {
    const RoiSize m = masks[k];
    std::vector<uint8_t> mask(size_t(m.width) * m.height, 1);
    if (m.width == 4) mask[1] = mask[6] = 0;  // a general mask
    for (int h : rukt::AroundCuts({16, 32, 48, 16 + m.height - 1}, 64)) {
      if (!rukt::FullSweep() && (k > 1 || (h != 33 && h != 16 + m.height))) continue;
      CheckRegion<C>(rng, m, mask, {w, h}, words, int(std::size(words)));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(MorphAdvanced, FloatOperationsAreTheExportedPassesBitForBit) {
  CompareWithComposedPasses<1>();
  CompareWithComposedPasses<3>();
  CompareWithComposedPasses<4>();
}

TEST(MorphAdvanced, FloatBandsAreTheExportedPassesBitForBit) {
  CompareBandsWithComposedPasses<1>();
  CompareBandsWithComposedPasses<3>();
  CompareBandsWithComposedPasses<4>();
}

}  // namespace
