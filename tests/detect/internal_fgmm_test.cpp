/*
 * Runs the FGMM background model beside a plain reference model on the same frames and compares
 * masks, background pictures and the stored state. Each state is set up in a fixed order: ask for
 * the buffer size, allocate a block, initialise it, then feed frames. The tests also read the
 * state directly, by rounding the block's address up to 32 bytes to find the header and following
 * the byte offsets stored there. State and reference both carry history, so each must see every
 * frame once, with the same model and rate. The closing tests check channel rounding and image
 * conversion on fixed values.
 */
#include <cmath>

#include "core/workspace.h"
#include "detect/fgmm.h"
#include "detect/fgmm_reference.h"
#include "detect/sweep.h"
#include "support/rukcv_test.h"

namespace {

using rukt::Image;
using rukt::Rng;

// Every stored weight, mean and variance, bit for bit, after each frame of a noisy video.
TEST(FGMMState, ComponentsMatchTheModelBitForBit) {
  Rng rng(62);
  for (int trial = 0; trial < 8; ++trial) {
    const RoiSize size = {rng.Int(1, 9), rng.Int(1, 5)};
    const int k = rng.Int(1, 5);
    FGMMModel model = rukt::fgmm::DefaultModel(k);
    model.shadowEnabled = uint8_t(trial % 2);
    model.pruneFactor = trial % 3 == 0 ? 0.0f : trial % 3 == 1 ? 0.05f : -0.0f;
    if (trial % 4 == 3) model.minVariance = -0.0f, model.maxVariance = INFINITY;
    int bytes = 0;
    ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R(size, k, &bytes), StatusOk);
    // The block starts at a random offset of 0 to 31 bytes, so the state is also tried at
    // addresses that are not aligned.
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 31)));
    ASSERT_EQ(rukiFGMMInit_8u_C3R(size, k, &model, static_cast<FGMMState*>(buffer.data())), StatusOk);
    rukt::fgmm::ReferenceModel reference(size, k, model);
    // The header sits at the first multiple of 32 at or after the buffer's start: an address of
    // 32n + 5 gives 32n + 32. Offsets in the header count from the header, not from the buffer.
    const auto* header = ruk::AlignUp(reinterpret_cast<const ruk::fgmm::Header*>(buffer.data()), 32);
    const auto* components = reinterpret_cast<const ruk::fgmm::Component*>(reinterpret_cast<const uint8_t*>(header) +
                                                                           header->componentOffset);
    const uint8_t* counts = reinterpret_cast<const uint8_t*>(header) + header->countOffset;
    Image<uint8_t> frame(size.width, size.height, 3), mask(size.width, size.height), expected(size.width, size.height);
    for (int t = 0; t < 40; ++t) {
      rukt::fgmm::Scene(frame, rng, t, 60);
      const double rates[] = {-1.0, 0.0, 0.01, 0.3, 1.0, -0.0};  // -0.0 gives new components a weight of -0.0
      const double rate = rates[rng.Int(0, 5)];
      // The changed model differs from the initial one only in its component count, which stays
      // within the `k` the buffer was sized for.
      FGMMModel changed = model;
      changed.componentCount = rng.Int(1, k);
      const FGMMModel* given = rng.Chance(0.1) ? &changed : nullptr;
      ASSERT_EQ(rukiFGMMForeground_8u_C3R(frame.data(), frame.step(), mask.data(), mask.step(), size,
                                          static_cast<FGMMState*>(buffer.data()), given, rate),
                StatusOk);
      reference.Foreground(frame, expected, given, rate);
      // Comparing after each frame names the first frame, pixel and component that differ, before
      // the error spreads through later updates.
      for (int p = 0; p < size.width * size.height; ++p) {
        const auto& list = reference.pixels[size_t(p)];
        // The counts must agree first, because the loop below runs over the reference list. Stored
        // components past the count are not compared.
        ASSERT_EQ(int(counts[p]), int(list.size())) << "trial " << trial << " frame " << t << " pixel " << p;
        for (size_t j = 0; j < list.size(); ++j) {
          // Components lie in planes, one whole picture for each index j. In a 9 by 5 picture,
          // component 2 of pixel 7 is at 2 * 45 + 7 = 97.
          const ruk::fgmm::Component& c = components[int(j) * header->width * header->height + p];
          const float got[5] = {c.mean[0], c.mean[1], c.mean[2], c.weight, c.variance};
          const float want[5] = {list[j].mean[0], list[j].mean[1], list[j].mean[2], list[j].weight, list[j].variance};
          for (int f = 0; f < 5; ++f)
            ASSERT_TRUE(rukt::SameBits(got[f], want[f]))
                << "trial " << trial << " frame " << t << " pixel " << p << " component " << j << " field " << f << ": "
                << got[f] << " vs " << want[f];
        }
      }
    }
  }
}

// A pixel with one component takes a shortcut, whose weight step for a weight of exactly 1 is made once per
// frame. Every width, frames of extreme values and of a moving scene at every kind of rate (-0.0 and infinity
// among them), models with signed zeros, infinities and NaN among their parameters, and each frame run twice
// from the same state, with two garbage patterns in the state's row buffer: the masks, the background and the
// state must agree with the model and with each other.
TEST(FGMMState, FastPathsMatchTheModelAtEveryWidth) {
  Rng rng(63);
  const double rates[] = {-1.0, 0.0, 0.05, 1.0, NAN, 0.5, 1e-300, -0.0, INFINITY};
  int round = 0;
  for (const RoiSize size : rukt::detect::SweepSizes(4, {}, {1, 3})) {
    // Widths above 1000 run 4 frames instead of 24, so they never reach the extreme and flat
    // pictures of frames 4 and 5.
    const bool frame = size.width > 1000;
    const int r = round++, k = frame ? 3 : 1 + r % 4;
    FGMMModel model = rukt::fgmm::DefaultModel(k);
    model.shadowEnabled = uint8_t(r % 2);
    model.pruneFactor = r % 3 == 0 ? 0.0f : 0.05f;
    switch (r % 5) {
      case 3:
        model.pruneFactor = -0.0f;
        model.minVariance = -0.0f;
        model.maxVariance = INFINITY;
        model.shadowRatio = -0.0f;
        break;
      case 4:
        // Round 4 is even and takes NaN, -0.0 and infinity for these three; round 9 is odd and
        // takes -0.0, infinity and NaN.
        model.backgroundWeight = r % 2 ? -0.0f : NAN;
        model.backgroundFactor = r % 2 ? INFINITY : -0.0f;
        model.matchFactor = r % 2 ? NAN : INFINITY;
        break;
    }
    int bytes = 0;
    ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R(size, k, &bytes), StatusOk);
    rukt::Block buffer(size_t(bytes), size_t(rng.Int(0, 31)));
    auto* state = static_cast<FGMMState*>(buffer.data());
    ASSERT_EQ(rukiFGMMInit_8u_C3R(size, k, &model, state), StatusOk);
    // The state's scratch: the row buffer, up to the components.
    const auto* header = ruk::AlignUp(reinterpret_cast<const ruk::fgmm::Header*>(buffer.data()), 32);
    const size_t base = size_t(reinterpret_cast<const uint8_t*>(header) - buffer.bytes());
    // The bytes from rowOffset up to componentOffset are scratch whose content may differ between
    // runs, so they are filled with garbage and left out of the state comparison.
    const size_t rowFirst = base + header->rowOffset, rowEnd = base + header->componentOffset;
    rukt::fgmm::ReferenceModel reference(size, k, model);
    Image<uint8_t> src(size.width, size.height, 3, rng.Int(0, 4)), mask(size.width, size.height, 1, rng.Int(0, 2));
    Image<uint8_t> expected(size.width, size.height), background(size.width, size.height, 3);
    Image<uint8_t> expectedBackground(size.width, size.height, 3);
    std::vector<uint8_t> before(buffer.size()), after(buffer.size());
    for (int t = 0; t < (frame ? 4 : 24); ++t) {
      switch (t % 6) {
        case 4:
          rukt::detect::Paint(src, rng, rukt::detect::Picture::kExtremes);
          break;
        case 5:
          // Flat frames alternate: frames 5 and 17 are white, frames 11 and 23 black.
          src.Fill([&](int, int, int) { return t % 4 == 1 ? 255 : 0; });
          break;
        default:
          rukt::fgmm::Scene(src, rng, t, t % 3 == 0 ? 40 : 3);
      }
      // The first two frames use the automatic rate, so the pixels have components before the
      // unusual rates come in.
      const double rate = t < 2 ? -1.0 : rates[rng.Int(0, 8)];
      std::memcpy(before.data(), buffer.bytes(), buffer.size());
      for (int pattern : {1, 2}) {
        // Puts the state back as it was before the frame, so both patterns start alike. The
        // garbage must come after this copy, which also overwrites the row buffer.
        std::memcpy(buffer.bytes(), before.data(), buffer.size());
        rukt::FillGarbage(buffer.bytes() + rowFirst, rowEnd - rowFirst, pattern);
        rukt::detect::Soil(mask, pattern);
        ASSERT_EQ(
            rukiFGMMForeground_8u_C3R(src.data(), src.step(), mask.data(), mask.step(), size, state, nullptr, rate),
            StatusOk);
        // The reference cannot be wound back, so it advances once per frame, on the first pattern.
        // The second run is held against the same mask and the same saved state.
        if (pattern == 1) {
          reference.Foreground(src, expected, nullptr, rate);
          std::memcpy(after.data(), buffer.bytes(), buffer.size());
        }
        const std::string what = rukt::detect::Describe(size, rukt::detect::Picture::kRandom, pattern) + ", frame " +
                                 std::to_string(t) + ", rate " + std::to_string(rate);
        ASSERT_TRUE(rukt::SameImage(mask, expected)) << what;
        for (size_t i = 0; i < buffer.size(); ++i) {
          if (i < rowFirst || i >= rowEnd) {
            ASSERT_EQ(buffer.bytes()[i], after[i]) << what << ": state byte " << i;
          }
        }
        rukt::detect::Soil(background, pattern);
        ASSERT_EQ(rukiFGMMBackground_8u_C3R(background.data(), background.step(), size, state), StatusOk);
        // reference.pixels still describes this frame on both patterns, as the reference has not
        // moved on.
        expectedBackground.Fill(
            [&](int x, int y, int c) { return reference.Channel(reference.pixels[size_t(y) * size.width + x], c); });
        ASSERT_TRUE(rukt::SameImage(background, expectedBackground)) << what;
      }
    }
  }
}

// Twice the frame count is formed in 64 bits and the count saturates, so the automatic rate stays 1 / history.
TEST(FGMMState, TheFrameCountNeverMakesTheRateInfinite) {
  const FGMMModel model = rukt::fgmm::DefaultModel(2);
  int bytes = 0;
  ASSERT_EQ(rukiFGMMGetBufferSize_8u_C3R({1, 1}, 2, &bytes), StatusOk);
  rukt::Block buffer(static_cast<size_t>(bytes));
  auto* state = static_cast<FGMMState*>(buffer.data());
  ASSERT_EQ(rukiFGMMInit_8u_C3R({1, 1}, 2, &model, state), StatusOk);
  // Not const, unlike in the tests above, because the frame counter is set by hand below.
  auto* header = ruk::AlignUp(reinterpret_cast<ruk::fgmm::Header*>(buffer.data()), 32);
  const auto* first =
      reinterpret_cast<const ruk::fgmm::Component*>(reinterpret_cast<uint8_t*>(header) + header->componentOffset);
  const uint8_t pixel[3] = {10, 20, 30};
  uint8_t mask = 1;
  // This first frame gives the pixel its component, which the checks below read through `first`.
  ASSERT_EQ(rukiFGMMForeground_8u_C3R(pixel, 3, &mask, 1, {1, 1}, state, nullptr, -1), StatusOk);
  // From 0x7FFFFFFF the count goes to 0x80000000, and twice that is 0 in 32 bits, which would make
  // the rate 1 / 0. From 0xFFFFFFFF the count must stay put instead of wrapping to 0.
  for (uint32_t frames : {0x7FFFFFFFu, 0xFFFFFFFFu}) {
    header->frames = frames;
    ASSERT_EQ(rukiFGMMForeground_8u_C3R(pixel, 3, &mask, 1, {1, 1}, state, nullptr, -1), StatusOk);
    // The pixel has had the same colour in each frame, so it must count as background.
    EXPECT_EQ(mask, 0);
    EXPECT_TRUE(std::isfinite(first->weight) && std::isfinite(first->variance) && std::isfinite(first->mean[0]));
    EXPECT_EQ(header->frames, frames == 0xFFFFFFFFu ? frames : frames + 1);
  }
}

TEST(FGMMState, BackgroundChannelsRoundHalfToEven) {
  // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Results are held to 0 to 255:
  // 255.7 would round to 256 and gives 255. NaN gives 0.
  const struct {
    double b;
    int expected;
  } cases[] = {{2.5, 2}, {3.5, 4}, {2.4999, 2}, {2.5001, 3}, {255.7, 255}, {300, 255}, {-3, 0}, {NAN, 0}, {0.5, 0}};
  for (const auto& c : cases) EXPECT_EQ(int(ruk::BackgroundChannel(c.b)), c.expected) << c.b;
}

TEST(FGMMState, ConvertImageChecksAndConverts) {
  const uint8_t src[8] = {0, 1, 2, 255, 7, 8, 9, 10};
  float dst[8] = {};
  EXPECT_EQ(ruk::ConvertImage_8u32f_C3(src, 4, dst, 12, 0, 1), StatusBadSize);
  EXPECT_EQ(ruk::ConvertImage_8u32f_C1(src, 0, dst, 4, 1, 1), StatusBadStep);
  EXPECT_EQ(ruk::ConvertImage_8u32f_C1(nullptr, 4, dst, 4, 1, 1), StatusNullPointer);
  // Steps are in bytes, so 16 is four floats: the second row goes from src[4] to dst[4]. Only two
  // pixels per row are converted, and dst[2] keeps its 0.
  ASSERT_EQ(ruk::ConvertImage_8u32f_C1(src, 4, dst, 16, 2, 2), StatusOk);  // row by row
  EXPECT_EQ(dst[1], 1.0f);
  EXPECT_EQ(dst[4], 7.0f);
  EXPECT_EQ(dst[2], 0.0f);
  // Two pixels of three channels take 6 source bytes and 24 table bytes, so dst[3] is the first
  // channel of the second pixel.
  ASSERT_EQ(ruk::ConvertImage_8u32f_C3(src, 6, dst, 24, 2, 1), StatusOk);
  EXPECT_EQ(dst[3], 255.0f);
  EXPECT_EQ(dst[5], 8.0f);
}

}  // namespace
