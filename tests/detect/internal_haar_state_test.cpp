/*
 * Packs small classifier sets into a state block, turns chosen classifiers by 45 degrees and reads
 * the records back through StateView. Initialisation must come first, because the turning call
 * rewrites the corners in place; in the first test a view taken before the turn therefore shows
 * the turned corners. Expected corners are worked out by hand from the caller's rectangles.
 */
#include "detect/haar_state.h"
#include "support/rukcv_test.h"

namespace {

using ruk::haar::StateView;

TEST(HaarState, PlainInitStoresTwoRectangleClassifiersFirst) {
  const Rect features[5] = {{0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {5, 0, 2, 1}, {0, 1, 1, 1}};
  const int32_t weights[5] = {1, 2, 3, 4, 5}, thresholds[2] = {10, 20}, val1[2] = {11, 21}, val2[2] = {12, 22};
  // The caller's classifier 0 owns rectangles 0 to 2 and classifier 1 owns 3 and 4, so putting
  // pairs first swaps the two records.
  const int counts[2] = {3, 2};
  rukt::Block block(52 * 5 + 24 * 2 + 116, 5);
  auto* state = static_cast<HaarClassifierState*>(block.data());
  ASSERT_EQ(rukiHaarClassifierInit_32s(state, features, weights, thresholds, val1, val2, counts, 2), StatusOk);
  const StateView<const void> view(block.data());
  EXPECT_EQ(view.header(ruk::haar::kClassifierCount), 2);
  EXPECT_EQ(view.header(ruk::haar::kRectCount), 5);
  EXPECT_EQ(view.header(ruk::haar::kTwoRectCount), 1);
  EXPECT_EQ(view.header(ruk::haar::kTwoThreeRectCount), 2);
  EXPECT_EQ(view.header(ruk::haar::kTiltedFlag), 0);
  EXPECT_NE(view.header(ruk::haar::kWorkArea), 0);
  const ruk::haar::ClassifierRecord first = view.classifier(0), second = view.classifier(1);
  // Until a turn, the tag holds the caller's index shifted left by eight: 256 for index 1, 0 for
  // index 0.
  EXPECT_EQ(first.tag, 1 << 8);
  EXPECT_EQ(first.rectCount, 2);
  EXPECT_EQ(first.threshold, 20u);
  EXPECT_EQ(second.tag, 0);
  EXPECT_EQ(second.firstRect, 2);
  EXPECT_EQ(view.rect(0).weight, 4u);  // the caller's fourth rectangle leads
  EXPECT_EQ(view.rect(2).weight, 1u);

  // Index 1 is the first record: it alone turns, and loses its index.
  const uint8_t mask[2] = {0, 1};
  ASSERT_EQ(rukiTiltHaarFeatures_32s(mask, 1, state), StatusOk);
  EXPECT_EQ(view.classifier(0).tag, 1);
  EXPECT_EQ(view.classifier(1).tag, 0);
  EXPECT_EQ(view.header(ruk::haar::kTiltedFlag), 1);
  const ruk::haar::RectRecord turned = view.rect(0);
  // With flag 1 the corners hang from (x, y). For x 5, y 0, w 2, h 1: (x+w-h, y+w+h), (x-h, y+h),
  // (x+w, y+w), (x, y).
  const int32_t expected[4][2] = {{6, 3}, {4, 1}, {7, 2}, {5, 0}};
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ(turned.corner[q][0], expected[q][0]) << q;
    EXPECT_EQ(turned.corner[q][1], expected[q][1]) << q;
  }
  // With x 0, w 1, h 1 the upright value is x+w = 1; a turned record would hold x+w-h = 0.
  EXPECT_EQ(view.rect(2).corner[0][0], 1);  // classifier 0 keeps its upright corners
}

TEST(HaarState, TurningWithFlagZeroKeepsTheBottomLeftCorner) {
  const Rect feature = {5, 4, 3, 2};
  const float one = 1;
  const int count = 1;
  rukt::Block block(60 + 36 + 500);
  auto* state = static_cast<HaarClassifierState*>(block.data());
  ASSERT_EQ(rukiHaarClassifierInit_32f(state, &feature, &one, &one, &one, &one, &count, 1), StatusOk);
  const uint8_t on = 1;
  ASSERT_EQ(rukiTiltHaarFeatures_32f(&on, 0, state), StatusOk);
  // x 5, y 4, w 3, h 2: (x, y+h), (x-h, y), (x+w, y+h-w), (x+w-h, y-w).
  const int32_t expected[4][2] = {{5, 6}, {3, 4}, {8, 3}, {6, 1}};
  const ruk::haar::RectRecord r = StateView<const void>(block.data()).rect(0);
  for (int q = 0; q < 4; ++q) {
    EXPECT_EQ(r.corner[q][0], expected[q][0]) << q;
    EXPECT_EQ(r.corner[q][1], expected[q][1]) << q;
  }
}

}  // namespace
