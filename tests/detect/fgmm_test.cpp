/*
 * Runs the FGMM background functions against a plain reference model and against small cases
 * worked out by hand. The video test feeds the same frames, rates and model changes to both sides
 * and compares mask and background after each frame, so a difference shows at the frame where it
 * starts. The other tests mostly use a 3 x 2 fixture or raw byte arrays to pin down rates,
 * clamping, pixel order, buffer sizes and the order of argument checks. In all of them the buffer
 * size is queried and the state initialised before a frame is processed, and the state carries the
 * mixture from call to call.
 */
#include <cmath>
#include <cstddef>
#include <memory>

#include "detect/fgmm_reference.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;
using rukt::fgmm::DefaultModel;
using rukt::fgmm::ReferenceModel;
using rukt::fgmm::Scene;

TEST(FGMM, MatchesTheModelOverAVideo) {
  Rng rng(61);
  for (int trial = 0; trial < 12; ++trial) {
    const RoiSize size = {rng.Int(1, 11), rng.Int(1, 6)};
    const int k = rng.Int(1, 5);
    FGMMModel model = DefaultModel(k);
    model.shadowEnabled = uint8_t(rng.Chance(0.7));
    // The range includes 0, which the automatic rate has to treat as a history of 1.
    model.historyLength = rng.Int(0, 30);
    if (rng.Chance(0.3)) model.pruneFactor = 0.0f;
    int bytes = 0;
    ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R(size, k, &bytes), StatusOk);
    Block buffer(size_t(bytes), size_t(rng.Int(0, 31)));
    auto* state = static_cast<FGMMState*>(buffer.data());
    ASSERT_EQ(rukiFGMMInit_8u_C3R(size, k, &model, state), StatusOk);
    ReferenceModel reference(size, k, model);
    Image<uint8_t> frame(size.width, size.height, 3, rng.Int(0, 4)), mask(size.width, size.height, 1, rng.Int(0, 2));
    Image<uint8_t> expected(size.width, size.height), background(size.width, size.height, 3, rng.Int(0, 3));
    Image<uint8_t> expectedBackground(size.width, size.height, 3);
    for (int t = 0; t < 30; ++t) {
      // With noise 6, two frames of an unchanged pixel differ by at most 12 a channel, a distance
      // under 21 and so within the 37.5 reach of a new component. Noise 40 can exceed that reach
      // and forces components to be added and replaced.
      Scene(frame, rng, t, trial % 3 == 0 ? 40 : 6);
      // NAN and -1.0 both select the automatic rate; 0.0 leaves old weights as they are, and 1.0
      // wipes them out before the match is added.
      const double rates[] = {-1.0, 0.0, 0.05, 0.5, NAN, 1.0};
      const double rate = t < 3 ? -1.0 : rates[rng.Int(0, 5)];
      FGMMModel changed = model;
      const FGMMModel* given = nullptr;
      // A model that is passed stays in force for later frames that pass null, on both sides.
      // Since changed starts from model each time, only the component count and the shadow switch
      // can differ from the first settings.
      if (rng.Chance(0.15)) {
        changed.componentCount = rng.Int(1, k);  // a count that changes keeps the stride and cuts the lists
        changed.shadowEnabled = uint8_t(rng.Chance(0.5));
        given = &changed;
      }
      ASSERT_EQ(
          rukiFGMMForeground_8u_C3R(frame.data(), frame.step(), mask.data(), mask.step(), size, state, given, rate),
          StatusOk);
      reference.Foreground(frame, expected, given, rate);
      ASSERT_TRUE(rukt::SameImage(mask, expected)) << "trial " << trial << " frame " << t << " rate " << rate;
      // The mask shows only how a pixel was classified. Reading the background as well exposes a
      // drift in means or weights that has not yet changed a mask value.
      ASSERT_EQ(rukiFGMMBackground_8u_C3R(background.data(), background.step(), size, state), StatusOk);
      expectedBackground.Fill(
          [&](int x, int y, int c) { return reference.Channel(reference.pixels[size_t(y) * size.width + x], c); });
      ASSERT_TRUE(rukt::SameImage(background, expectedBackground)) << "trial " << trial << " frame " << t;
    }
  }
}

struct Fixture {
  RoiSize size{3, 2};
  FGMMModel model = DefaultModel(3);
  // Held by pointer because the size is known only after the query in the constructor.
  std::unique_ptr<Block> buffer;
  Image<uint8_t> frame{3, 2, 3}, mask{3, 2};
  FGMMState* state() { return static_cast<FGMMState*>(buffer->data()); }
  explicit Fixture(bool shadows) {
    model.shadowEnabled = shadows;
    int bytes = 0;
    // A constructor cannot use the ASSERT macros, which return from the function they stand in, so
    // failures here are recorded and the set-up goes on.
    EXPECT_EQ(rukiFGMMGetBufferSize_8u_C3R(size, 3, &bytes), StatusOk);
    buffer = std::make_unique<Block>(size_t(bytes));
    EXPECT_EQ(rukiFGMMInit_8u_C3R(size, 3, &model, state()), StatusOk);
    // Pixel (0, 0) is black in all channels, for the shadow test's zero mean. The others differ by
    // position and channel, such as 90, 91, 92 at (2, 1), so swapped pixels or channels would
    // show.
    frame.Fill([](int x, int y, int c) { return x == 0 && y == 0 ? 0 : 20 * x + 50 * y + c; });
  }
  // A null model keeps the one stored in the state, and a negative rate asks for the automatic
  // one.
  Status Run(double rate, const FGMMModel* m = nullptr) {
    return rukiFGMMForeground_8u_C3R(frame.data(), frame.step(), mask.data(), mask.step(), size, state(), m, rate);
  }
  // Takes the expected mask in row order. The list must hold one value for each of the six pixels,
  // as the iterator is not checked against its end.
  bool MaskIs(std::initializer_list<uint8_t> values) {
    auto it = values.begin();
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        if (mask.at(x, y) != *it++) return false;
    return true;
  }
};

TEST(FGMM, FirstFramesFollowTheAutomaticRate) {
  Fixture plain(false);
  Image<uint8_t> bg(3, 2, 3);
  // Before the first frame no pixel has a component, and the background of an empty mixture is 0.
  ASSERT_EQ(rukiFGMMBackground_8u_C3R(bg.data(), bg.step(), plain.size, plain.state()), StatusOk);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(bg.row(y)[x], 0);
  ASSERT_EQ(plain.Run(0.3), StatusOk);  // the first frame ignores the rate
  // An empty mixture has nothing to match, so the first frame is foreground throughout.
  EXPECT_TRUE(plain.MaskIs({255, 255, 255, 255, 255, 255}));
  ASSERT_EQ(plain.Run(-1.0), StatusOk);  // a = 1 / min(4, 20): the same frame is background
  EXPECT_TRUE(plain.MaskIs({0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(rukiFGMMBackground_8u_C3R(bg.data(), bg.step(), plain.size, plain.state()), StatusOk);
  // The second frame repeats the first, so the mean does not move and the value comes back
  // exactly: 92.
  EXPECT_EQ(bg.at(2, 1, 2), 20 * 2 + 50 + 2);

  Fixture shadows(true);
  ASSERT_EQ(shadows.Run(-1.0), StatusOk);  // each pixel is its own shadow, but black is foreground
  EXPECT_TRUE(shadows.MaskIs({255, 127, 127, 127, 127, 127}));
}

TEST(FGMM, ARateOfZeroAddsAComponentOfNoWeightBehindTheOthers) {
  Fixture f(false);
  ASSERT_EQ(f.Run(-1), StatusOk);
  ASSERT_EQ(f.Run(-1), StatusOk);
  // 250 is far outside the reach of the learnt values, which go up to 72 in the first channel, so
  // each pixel needs a new component.
  f.frame.Fill([](int, int, int) { return 250; });
  ASSERT_EQ(f.Run(0.0), StatusOk);
  EXPECT_TRUE(f.MaskIs({255, 255, 255, 255, 255, 255}));
  Image<uint8_t> bg(3, 2, 3);
  ASSERT_EQ(rukiFGMMBackground_8u_C3R(bg.data(), bg.step(), f.size, f.state()), StatusOk);
  EXPECT_EQ(bg.at(1, 0, 0), 20);  // the old component keeps all the weight
  // The new component now matches at distance 0, but the weight in front of it is 1, above the
  // limit of 0.9, so the pixel stays foreground. Its own weight stays 0, which is the case where a
  // / w must not be computed.
  ASSERT_EQ(f.Run(0.0), StatusOk);
  EXPECT_TRUE(f.MaskIs({255, 255, 255, 255, 255, 255}));  // matched, but behind a weight of 1
}

TEST(FGMM, RefusesModelsThatDoNotFitTheState) {
  Fixture f(false);
  FGMMModel bad = f.model;
  // One more than the capacity of 3 given to Init.
  bad.componentCount = 4;
  // Marks the refused model. Had it been stored, no component could pass the background test,
  // since a sum of 0 is not below 0, and the mask at the end would be 255.
  bad.backgroundWeight = 0.0f;
  EXPECT_EQ(f.Run(-1, &bad), StatusBadArgument);
  bad.componentCount = 0;
  EXPECT_EQ(f.Run(-1, &bad), StatusBadArgument);
  bad.componentCount = -1;
  EXPECT_EQ(f.Run(-1, &bad), StatusBadArgument);
  EXPECT_EQ(rukiFGMMForeground_8u_C3R(f.frame.data(), 0, f.mask.data(), f.mask.step(), f.size, f.state(), &bad, -1),
            StatusBadStep)
      << "the model is checked after the frame";
  // Two frames are needed: the first creates the components, and the second matches them as
  // background.
  ASSERT_EQ(f.Run(-1), StatusOk);
  ASSERT_EQ(f.Run(-1), StatusOk);
  EXPECT_TRUE(f.MaskIs({0, 0, 0, 0, 0, 0})) << "the state kept its background weight";
}

TEST(FGMM, AHistoryOfZeroKeepsTheModelFinite) {
  Fixture f(false);
  FGMMModel m = f.model;
  // The automatic rate becomes 1 / 1, so keep is 0. Without pruning the matched weight is 0 + 1 =
  // 1 and the mean lands on the pixel itself.
  m.historyLength = 0;
  m.pruneFactor = 0.0f;
  for (int t = 0; t < 4; ++t) ASSERT_EQ(f.Run(-1, &m), StatusOk);
  Image<uint8_t> bg(3, 2, 3);
  ASSERT_EQ(rukiFGMMBackground_8u_C3R(bg.data(), bg.step(), f.size, f.state()), StatusOk);
  EXPECT_EQ(bg.at(2, 1, 1), 20 * 2 + 50 + 1);
  EXPECT_TRUE(f.MaskIs({0, 0, 0, 0, 0, 0}));
}

// The history bounds the automatic rate as an unsigned count: on the second frame a = 1 / min(4, history), and
// a mean of 100 that matches 110 moves by a * 10. A negative history bounds nothing.
TEST(FGMM, TheHistoryIsTakenAsUnsigned) {
  // History 2 gives a = 1/2 and 105; history 0 counts as 1 and gives 110. Read as unsigned, -1 and
  // INT32_MIN are far above 4, so a = 1/4 and the mean is 102.5, which rounds to the even 102.
  const struct {
    int32_t history;
    uint8_t background;
  } cases[] = {{2, 105}, {0, 110}, {-1, 102}, {INT32_MIN, 102}};
  for (const auto& c : cases) {
    FGMMModel model = DefaultModel(2);
    model.historyLength = c.history;
    // Without pruning the matched weight is (1 - a) + a = 1, so the mean moves by exactly a times
    // the difference. A prune term would lower the weight and lengthen the step.
    model.pruneFactor = 0.0f;
    int bytes = 0;
    ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R({1, 1}, 2, &bytes), StatusOk);
    Block buffer{size_t(bytes)};
    auto* state = static_cast<FGMMState*>(buffer.data());
    ASSERT_EQ(rukiFGMMInit_8u_C3R({1, 1}, 2, &model, state), StatusOk);
    uint8_t first[3] = {100, 100, 100}, second[3] = {110, 110, 110}, mask = 0, background[3] = {};
    ASSERT_EQ(rukiFGMMForeground_8u_C3R(first, 3, &mask, 1, {1, 1}, state, nullptr, -1), StatusOk);
    ASSERT_EQ(rukiFGMMForeground_8u_C3R(second, 3, &mask, 1, {1, 1}, state, nullptr, -1), StatusOk);
    ASSERT_EQ(rukiFGMMBackground_8u_C3R(background, 3, {1, 1}, state), StatusOk);
    EXPECT_EQ(background[0], c.background) << "history " << c.history;
  }
}

// Parameters are used as they stand, and the background clamps what they give: a rate of 2 moves a matched mean
// twice as far as the pixel, from 250 past 255 to 260 and from 5 below 0 to -5.
TEST(FGMM, TheBackgroundClampsMeansOutsideTheByteRange) {
  FGMMModel model = DefaultModel(2);
  // At rate 2 the old weight becomes 1 * (1 - 2) + 2 = 1 only if nothing is pruned, which makes
  // the step exactly twice the difference.
  model.pruneFactor = 0.0f;
  int bytes = 0;
  ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R({2, 1}, 2, &bytes), StatusOk);
  Block buffer{size_t(bytes)};
  auto* state = static_cast<FGMMState*>(buffer.data());
  ASSERT_EQ(rukiFGMMInit_8u_C3R({2, 1}, 2, &model, state), StatusOk);
  // Each pixel differs by 5 a channel, a squared distance of 75, well under the match limit of
  // 1406.25. Otherwise a new component would be added and no mean would leave the byte range.
  uint8_t first[6] = {250, 250, 250, 5, 5, 5}, second[6] = {255, 255, 255, 0, 0, 0}, mask[2], background[6];
  ASSERT_EQ(rukiFGMMForeground_8u_C3R(first, 6, mask, 2, {2, 1}, state, nullptr, -1), StatusOk);
  ASSERT_EQ(rukiFGMMForeground_8u_C3R(second, 6, mask, 2, {2, 1}, state, nullptr, 2.0), StatusOk);
  ASSERT_EQ(rukiFGMMBackground_8u_C3R(background, 6, {2, 1}, state), StatusOk);
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(background[c], 255) << c;
    EXPECT_EQ(background[3 + c], 0) << c;
  }
  FGMMModel odd = model;  // nothing else in a model is refused
  odd.initialVariance = NAN;
  odd.matchFactor = -INFINITY;
  odd.backgroundWeight = 0.0f;
  ASSERT_EQ(rukiFGMMInit_8u_C3R({2, 1}, 2, &odd, state), StatusOk);
  // Only the status is checked for these values, not the mask.
  EXPECT_EQ(rukiFGMMForeground_8u_C3R(first, 6, mask, 2, {2, 1}, state, &odd, INFINITY), StatusOk);
}

// A frame smaller than Init's takes the leading pixel models in row order: a 2 x 2 background of a 3 x 2 model
// learnt from the pixels 10, 20, 30 / 40, 50, 60 shows 10, 20 / 30, 40.
TEST(FGMM, ASmallerFrameTakesTheLeadingPixelModels) {
  Fixture f(false);
  f.frame.Fill([](int x, int y, int) { return 10 * (3 * y + x + 1); });
  ASSERT_EQ(f.Run(-1), StatusOk);
  Image<uint8_t> bg(2, 2, 3);
  // Models are found by y * width + x with the width of this call, not of Init. Row 1 therefore
  // starts at model 2, which learnt 30, rather than at model 3, which learnt 40.
  ASSERT_EQ(rukiFGMMBackground_8u_C3R(bg.data(), bg.step(), {2, 2}, f.state()), StatusOk);
  EXPECT_EQ(bg.at(0, 0, 0), 10);
  EXPECT_EQ(bg.at(1, 0, 0), 20);
  EXPECT_EQ(bg.at(0, 1, 0), 30);
  EXPECT_EQ(bg.at(1, 1, 0), 40);
}

// Callers fill this record and pass it by address, so a moved field would be read from the wrong
// bytes. The float shadowRatio needs an offset divisible by 4 and so starts at 40, not right after
// the byte at 37.
TEST(FGMM, TheModelRecordKeepsItsLayout) {
  EXPECT_EQ(sizeof(FGMMModel), 44u);
  EXPECT_EQ(offsetof(FGMMModel, pruneFactor), 32u);
  EXPECT_EQ(offsetof(FGMMModel, shadowValue), 36u);
  EXPECT_EQ(offsetof(FGMMModel, shadowEnabled), 37u);
  EXPECT_EQ(offsetof(FGMMModel, shadowRatio), 40u);
}

TEST(FGMM, SizesAndArguments) {
  int size = 0;
  ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R({10, 3}, 2, &size), StatusOk);
  // a32(240) + a32(30) + 128 + a32(720) + a32(480) + 256
  EXPECT_EQ(size, 256 + 32 + 128 + 736 + 480 + 256);
  // 8294400 pixels with 13 components at 4 + 12 + 8 bytes need about 2.59e9 bytes, more than an
  // int can hold.
  EXPECT_EQ(rukiFGMMGetBufferSize_8u_C3R({3840, 2160}, 13, &size), StatusSizeOverflow);
  EXPECT_EQ(rukiFGMMGetBufferSize_8u_C3R({0, 3}, 2, &size), StatusBadSize);
  EXPECT_EQ(rukiFGMMGetBufferSize_8u_C3R({10, 3}, 0, &size), StatusBadArgument);
  EXPECT_EQ(rukiFGMMGetBufferSize_8u_C3R({10, 3}, 2, nullptr), StatusNullPointer);
  // A capacity above 255 is sized as the formula says, though a pixel never holds more than 255 components.
  ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R({10, 3}, 256, &size), StatusOk);
  EXPECT_EQ(size, 30720 + 32 + 128 + 92160 + 61440 + 256);
  const FGMMModel model = DefaultModel(2);
  Block small(64);
  auto* smallState = static_cast<FGMMState*>(small.data());
  // The rows named "before" have two bad arguments at once, and the expected status tells which
  // check comes first.
  const struct {
    const char* what;
    RoiSize size;
    int k;
    const FGMMModel* model;
    Status expected;
  } inits[] = {
      {"null", {10, 3}, 2, nullptr, StatusNullPointer},
      {"size before capacity", {0, 3}, 0, &model, StatusBadSize},
      {"capacity before overflow", {3840, 2160}, -1, &model, StatusBadArgument},
      {"overflow", {3840, 2160}, 13, &model, StatusSizeOverflow},
  };
  for (const auto& c : inits) {
    EXPECT_EQ(rukiFGMMInit_8u_C3R(c.size, c.k, c.model, smallState), c.expected) << c.what;
    // A refused Init must leave the buffer alone: each byte still has the fill value it had before
    // the call.
    for (size_t i = 0; i < small.size(); ++i) ASSERT_EQ(small.bytes()[i], 0xCD) << c.what << ": byte " << i;
  }

  Fixture f(false);
  uint8_t* src = f.frame.data();
  const int s = f.frame.step();
  uint8_t* dst = f.mask.data();
  const int d = f.mask.step();
  // A 3 x 2 frame needs 9 source bytes and 3 mask bytes a row, so 8 and 2 are one short. The 4 x 1
  // region has fewer pixels than the state but is still refused, because width and height are each
  // held to Init's; its steps of 12 and 4 are long enough to rule out a step error.
  const struct {
    const char* what;
    int srcStep, dstStep;
    RoiSize size;
    Status expected;
  } cases[] = {
      {"step before size", 0, d, {0, 0}, StatusBadStep},  {"size", s, d, {0, 2}, StatusBadSize},
      {"wider than Init", 12, 4, {4, 1}, StatusBadSize},  {"taller than Init", s, d, {3, 3}, StatusBadSize},
      {"short source row", 8, d, {3, 2}, StatusBadStep},  {"short mask row", s, 2, {3, 2}, StatusBadStep},
      {"a smaller region works", s, d, {2, 1}, StatusOk},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rukiFGMMForeground_8u_C3R(src, c.srcStep, dst, c.dstStep, c.size, f.state(), nullptr, -1), c.expected)
        << c.what;
  EXPECT_EQ(rukiFGMMForeground_8u_C3R(src, s, nullptr, d, f.size, f.state(), nullptr, -1), StatusNullPointer);
  uint8_t bg[64];
  EXPECT_EQ(rukiFGMMBackground_8u_C3R(bg, 0, f.size, f.state()), StatusBadStep);
  EXPECT_EQ(rukiFGMMBackground_8u_C3R(bg, 8, f.size, f.state()), StatusBadStep);
  // Four pixels need 12 bytes, so the step of 9 is short as well. The size status shows that the
  // region is compared with Init's before the row length is.
  EXPECT_EQ(rukiFGMMBackground_8u_C3R(bg, 9, {4, 1}, f.state()), StatusBadSize);
  EXPECT_EQ(rukiFGMMBackground_8u_C3R(bg, 9, f.size, nullptr), StatusNullPointer);
}

}  // namespace
