// Digest cases for the Gaussian-mixture background model: buffer sizes up to and past 31 bits, then short videos
// of a textured scene with a moving object, a moving shadow and noise, frame by frame with the mask and the
// rendered background, with shadows on and off, automatic and fixed learning rates (NaN, 0, 1 among them),
// models passed mid-video, frames smaller than the model's, parameters at their extremes, and the refusals.
#include <cstdint>
#include <limits>
#include <vector>

#include "digest/digest.h"

namespace {

using rukd::Case;
using rukd::Family;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

constexpr int kIntMax = std::numeric_limits<int32_t>::max();
constexpr int kNoModel = std::numeric_limits<int32_t>::min();

FGMMModel DefaultModel(int components) {
  FGMMModel m{};
  m.historyLength = 20;
  m.componentCount = components;
  m.initialVariance = 225.0f;
  m.minVariance = 4.0f;
  m.maxVariance = 1125.0f;
  m.backgroundFactor = 9.0f;
  m.backgroundWeight = 0.9f;
  m.matchFactor = 6.25f;
  m.pruneFactor = 0.05f;
  m.shadowValue = 127;
  m.shadowEnabled = 1;
  m.shadowRatio = 0.5f;
  return m;
}

std::string ShowModel(const FGMMModel& m) {
  return rukd::Format(
      "history %d count %d variance %s [%s, %s] background %s weight %s match %s prune %s shadow %d %s ratio %s",
      m.historyLength, m.componentCount, Show(m.initialVariance).c_str(), Show(m.minVariance).c_str(),
      Show(m.maxVariance).c_str(), Show(m.backgroundFactor).c_str(), Show(m.backgroundWeight).c_str(),
      Show(m.matchFactor).c_str(), Show(m.pruneFactor).c_str(), m.shadowValue, m.shadowEnabled ? "on" : "off",
      Show(m.shadowRatio).c_str());
}

// Frame t of the scene: a fixed texture, an object of its own colour moving right, a band of shadow (the texture
// at six tenths) moving down, noise of up to `noise`, and `extremes` percent of the channels at 0 or 255.
void Scene(Plane<uint8_t>& frame, Rng& rng, int t, int noise, int extremes) {
  const int w = frame.width(), h = frame.height();
  frame.Fill([&](int x, int y, int c) {
    int v = 40 + 9 * ((x * 3 + y * 5 + c * 7) % 17);
    const int ox = (2 * t) % (w + 3) - 2, oy = h / 3;
    if (x >= ox && x < ox + 3 && y >= oy && y < oy + 3)
      v = 230 - 40 * c;
    else if (t > 2 && y == (t + h / 2) % h)
      v = v * 6 / 10;
    v += rng.Int(-noise, noise);
    if (rng.Chance(extremes)) v = rng.Chance(50) ? 0 : 255;
    return v < 0 ? 0 : v > 255 ? 255 : v;
  });
}

// A video: the model's size and capacity, the frames' size, the model, and per frame the learning rate and
// whether a changed model goes with it.
struct Video {
  const char* what;
  RoiSize size, frame;
  int capacity;
  FGMMModel model;
  int frames, noise, extremes;
  std::vector<double> rates;  // frame t takes rates[t % size]
  // A model passed with frame `changeAt` (componentCount `changeCount`, shadows `changeShadows`), or none.
  int changeAt, changeCount, changeShadows;
};

void RunVideo(Family& family, const Video& v, int seed) {
  Rng rng{uint64_t(seed)};
  int bytes = -1;
  const Status sizeStatus = rukiFGMMGetBufferSize_8u_C3R(v.size, v.capacity, &bytes);
  const int offset = rng.Int(0, 31);
  std::vector<uint8_t> buffer(size_t(bytes > 0 ? bytes : 0) + size_t(offset), 0xA5);
  auto* state = reinterpret_cast<FGMMState*>(buffer.data() + offset);
  {
    Case c(family, "video %s: %dx%d capacity %d, buffer at offset %d, %s", v.what, v.size.width, v.size.height,
           v.capacity, offset, ShowModel(v.model).c_str());
    c.Status(sizeStatus);
    c.Scalar("size", bytes);
    c.Status(rukiFGMMInit_8u_C3R(v.size, v.capacity, &v.model, state));
  }
  Plane<uint8_t> frame(v.frame.width, v.frame.height, 3, rng.Int(0, 5));
  Plane<uint8_t> mask(v.frame.width, v.frame.height, 1, rng.Int(0, 3));
  Plane<uint8_t> background(v.frame.width, v.frame.height, 3, rng.Int(0, 4));
  for (int t = 0; t < v.frames; ++t) {
    Scene(frame, rng, t, v.noise, v.extremes);
    const double rate = v.rates[size_t(t) % v.rates.size()];
    FGMMModel changed = v.model;
    changed.componentCount = v.changeCount;
    changed.shadowEnabled = uint8_t(v.changeShadows);
    const bool change = t == v.changeAt;
    Case c(family, "video %s: frame %d of %dx%d (seed %d), rate %s%s", v.what, t, v.frame.width, v.frame.height, seed,
           Show(rate).c_str(),
           change ? rukd::Format(", with model count %d shadows %d", v.changeCount, v.changeShadows).c_str() : "");
    c.Status(rukiFGMMForeground_8u_C3R(frame.data(), frame.step(), mask.data(), mask.step(), v.frame, state,
                                       change ? &changed : nullptr, rate));
    mask.Digest(c, "mask");
    c.Status(rukiFGMMBackground_8u_C3R(background.data(), background.step(), v.frame, state));
    background.Digest(c, "background");
  }
}

void SizeCases(Family& family) {
  struct Sizing {
    RoiSize size;
    int capacity;
  };
  // Ordinary sizes, the most components, the widest single row whose buffer fits in 31 bits and one pixel more,
  // products past 31 and past 32 bits, then the refusals.
  const Sizing sizings[] = {
      {{1, 1}, 1},        {{16, 10}, 3},      {{1920, 1080}, 5}, {{7, 3}, 255},     {{1, 1}, 256},
      {{65075248, 1}, 1}, {{65075249, 1}, 1}, {{648, 648}, 255}, {{649, 649}, 255}, {{kIntMax, kIntMax}, kIntMax},
      {{0, 4}, 3},        {{4, -1}, 3},       {{4, 4}, 0},       {{4, 4}, -2},      {{0, 4}, 0},
  };
  for (const Sizing& z : sizings) {
    Case c(family, "buffer size %dx%d capacity %d", z.size.width, z.size.height, z.capacity);
    int bytes = -12345;
    c.Status(rukiFGMMGetBufferSize_8u_C3R(z.size, z.capacity, &bytes));
    c.Scalar("size", bytes);
  }
  {
    Case c(family, "buffer size into a null pointer, 4x4 capacity 3");
    c.Status(rukiFGMMGetBufferSize_8u_C3R({4, 4}, 3, nullptr));
  }

  // Init's refusals, on a buffer large enough for the ordinary call.
  const FGMMModel model = DefaultModel(3);
  int bytes = 0;
  rukiFGMMGetBufferSize_8u_C3R({4, 4}, 3, &bytes);
  std::vector<uint8_t> buffer(size_t(bytes), 0xA5);
  auto* state = reinterpret_cast<FGMMState*>(buffer.data());
  struct Refusal {
    const char* what;
    RoiSize size;
    int capacity;
    bool nullModel, nullState;
  };
  const Refusal refusals[] = {
      {"null model", {4, 4}, 3, true, false},
      {"null buffer", {4, 4}, 3, false, true},
      {"width 0", {0, 4}, 3, false, false},
      {"height -4", {4, -4}, 3, false, false},
      {"capacity 0", {4, 4}, 0, false, false},
      {"size before capacity", {0, 4}, 0, false, false},
      {"buffer past 31 bits", {65075249, 1}, 1, false, false},
  };
  for (const Refusal& r : refusals) {
    Case c(family, "Init refused, %s: %dx%d capacity %d", r.what, r.size.width, r.size.height, r.capacity);
    c.Status(rukiFGMMInit_8u_C3R(r.size, r.capacity, r.nullModel ? nullptr : &model, r.nullState ? nullptr : state));
  }
}

// The refusals of Foreground and Background, in the middle of a video: each leaves the mask, the background and
// the model as they were, which the frames after them show.
void RefusalCases(Family& family) {
  const RoiSize size = {6, 4};
  FGMMModel model = DefaultModel(3);
  int bytes = 0;
  rukiFGMMGetBufferSize_8u_C3R(size, 3, &bytes);
  std::vector<uint8_t> buffer(size_t(bytes) + 5, 0xA5);
  auto* state = reinterpret_cast<FGMMState*>(buffer.data() + 5);
  Rng rng{uint64_t(777)};
  Plane<uint8_t> frame(size.width, size.height, 3, 2), mask(size.width, size.height, 1, 2);
  Plane<uint8_t> background(size.width, size.height, 3, 2);
  {
    Case c(family, "refusals: Init 6x4 capacity 3, %s", ShowModel(model).c_str());
    c.Status(rukiFGMMInit_8u_C3R(size, 3, &model, state));
  }
  const int w = size.width;
  struct Refusal {
    const char* what;
    bool nullSrc, nullDst, nullState;
    RoiSize size;
    int srcStep, dstStep;
    int modelCount;  // of a model passed with the frame, or kNoModel
  };
  const Refusal refusals[] = {
      {"null frame", true, false, false, size, 3 * w, w, kNoModel},
      {"null mask", false, true, false, size, 3 * w, w, kNoModel},
      {"null state", false, false, true, size, 3 * w, w, kNoModel},
      {"frame step 0", false, false, false, size, 0, w, kNoModel},
      {"mask step -1", false, false, false, size, 3 * w, -1, kNoModel},
      {"step 0 before a bad size", false, false, false, {0, 4}, 0, w, kNoModel},
      {"width 0", false, false, false, {0, 4}, 3 * w, w, kNoModel},
      {"wider than the model", false, false, false, {7, 4}, 3 * w + 3, w + 1, kNoModel},
      {"taller than the model", false, false, false, {6, 5}, 3 * w, w, kNoModel},
      {"frame step one byte short", false, false, false, size, 3 * w - 1, w, kNoModel},
      {"mask step one byte short", false, false, false, size, 3 * w, w - 1, kNoModel},
      {"model count above the capacity", false, false, false, size, 3 * w, w, 4},
      {"model count -1", false, false, false, size, 3 * w, w, -1},
      {"model count 0", false, false, false, size, 3 * w, w, 0},
      {"bad size before a bad model", false, false, false, {6, 9}, 3 * w, w, 4},
  };
  int t = 0;
  for (const Refusal& r : refusals) {
    // A frame that the model learns, then the refused call on the next.
    Scene(frame, rng, t++, 4, 0);
    {
      Case c(family, "refusals: frame %d before \"%s\"", t - 1, r.what);
      c.Status(
          rukiFGMMForeground_8u_C3R(frame.data(), frame.step(), mask.data(), mask.step(), size, state, nullptr, -1.0));
      mask.Digest(c, "mask");
    }
    Scene(frame, rng, t, 4, 0);
    FGMMModel changed = model;
    changed.componentCount = r.modelCount;
    changed.shadowEnabled = 0;
    Case c(family, "refusals: Foreground %s: %dx%d steps %d %d%s", r.what, r.size.width, r.size.height, r.srcStep,
           r.dstStep, r.modelCount != kNoModel ? rukd::Format(", model count %d", r.modelCount).c_str() : "");
    c.Status(rukiFGMMForeground_8u_C3R(r.nullSrc ? nullptr : frame.data(), r.srcStep, r.nullDst ? nullptr : mask.data(),
                                       r.dstStep, r.size, r.nullState ? nullptr : state,
                                       r.modelCount != kNoModel ? &changed : nullptr, 0.25));
    mask.Digest(c, "mask");
  }
  const Refusal backgroundRefusals[] = {
      {"null background", false, true, false, size, 3 * w, 3 * w, kNoModel},
      {"null state", false, false, true, size, 3 * w, 3 * w, kNoModel},
      {"step 0", false, false, false, size, 0, 0, kNoModel},
      {"width 0", false, false, false, {0, 4}, 3 * w, 3 * w, kNoModel},
      {"wider than the model", false, false, false, {7, 4}, 3 * w + 3, 3 * w + 3, kNoModel},
      {"step one byte short", false, false, false, size, 3 * w - 1, 3 * w - 1, kNoModel},
  };
  for (const Refusal& r : backgroundRefusals) {
    Case c(family, "refusals: Background %s: %dx%d step %d", r.what, r.size.width, r.size.height, r.dstStep);
    c.Status(rukiFGMMBackground_8u_C3R(r.nullDst ? nullptr : background.data(), r.dstStep, r.size,
                                       r.nullState ? nullptr : state));
    background.Digest(c, "background");
  }
  Case c(family, "refusals: the background after them");
  c.Status(rukiFGMMBackground_8u_C3R(background.data(), background.step(), size, state));
  background.Digest(c, "background");
}

RUKD_FAMILY(FGMM) {
  SizeCases(family);
  RefusalCases(family);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> automatic = {-1.0};
  FGMMModel plain = DefaultModel(3);
  FGMMModel noShadows = plain;
  noShadows.shadowEnabled = 0;
  FGMMModel five = DefaultModel(5);
  five.shadowValue = 200;
  five.shadowRatio = 0.3f;
  FGMMModel single = DefaultModel(1);
  FGMMModel forgetful = DefaultModel(2);
  forgetful.historyLength = 0;
  forgetful.pruneFactor = 0.0f;
  FGMMModel crowded = DefaultModel(8);
  crowded.historyLength = 500;
  crowded.backgroundWeight = 0.6f;
  crowded.pruneFactor = 0.2f;
  // Parameters at their edges: bounds the wrong way round, no background weight, a match that always holds, a
  // background that never does, a shadow ratio of 1.
  FGMMModel inverted = DefaultModel(3);
  inverted.minVariance = 900.0f;
  inverted.maxVariance = 9.0f;
  inverted.backgroundWeight = 0.0f;
  inverted.shadowRatio = 1.0f;
  FGMMModel unbounded = DefaultModel(4);
  unbounded.matchFactor = std::numeric_limits<float>::infinity();
  unbounded.backgroundFactor = 0.0f;
  unbounded.initialVariance = std::numeric_limits<float>::denorm_min();
  unbounded.minVariance = 0.0f;
  unbounded.shadowRatio = 0.0f;
  FGMMModel unordered = DefaultModel(3);
  unordered.matchFactor = std::numeric_limits<float>::quiet_NaN();
  unordered.backgroundWeight = std::numeric_limits<float>::quiet_NaN();
  unordered.maxVariance = std::numeric_limits<float>::max();
  unordered.historyLength = -1;  // read as a count, the longest history there is
  FGMMModel tight = DefaultModel(3);
  tight.initialVariance = 4.0f;
  tight.matchFactor = 1.0f;
  tight.backgroundFactor = 2.0f;
  tight.backgroundWeight = 1.0f;

  const Video videos[] = {
      {"shadows on", {16, 10}, {16, 10}, 3, plain, 10, 6, 0, automatic, -1, 0, 0},
      {"shadows off", {16, 10}, {16, 10}, 3, noShadows, 10, 6, 0, automatic, -1, 0, 0},
      {"five components, fixed rate", {13, 7}, {13, 7}, 5, five, 9, 10, 0, {-1.0, 0.05}, -1, 0, 0},
      {"one pixel, one component, every rate",
       {1, 1},
       {1, 1},
       1,
       single,
       12,
       30,
       5,
       {-1.0, 0.0, 0.05, 0.5, nan, 1.0, 2.0, -0.0},
       -1,
       0,
       0},
      {"extremes among the pixels", {24, 12}, {24, 12}, 4, DefaultModel(4), 8, 8, 20, {nan, -1.0, 0.1}, -1, 0, 0},
      {"no history, no pruning", {9, 5}, {9, 5}, 2, forgetful, 8, 12, 0, {-1.0, 0.0, 1.0, 0.3}, -1, 0, 0},
      {"model cut to one component", {11, 6}, {11, 6}, 3, plain, 9, 8, 0, automatic, 4, 1, 1},
      {"model turning shadows off", {11, 6}, {11, 6}, 3, plain, 8, 8, 0, {0.2}, 3, 3, 0},
      {"frames smaller than the model", {20, 12}, {11, 5}, 3, plain, 8, 6, 0, automatic, 5, 2, 1},
      {"many components and noise", {7, 4}, {7, 4}, 8, crowded, 16, 60, 10, {-1.0, 0.02}, -1, 0, 0},
      {"variance bounds inverted", {10, 6}, {10, 6}, 3, inverted, 8, 10, 0, automatic, -1, 0, 0},
      {"match always, subnormal variance", {10, 6}, {10, 6}, 4, unbounded, 8, 10, 0, automatic, -1, 0, 0},
      {"NaN factors", {10, 6}, {10, 6}, 3, unordered, 6, 10, 0, automatic, -1, 0, 0},
      {"tight matches", {12, 8}, {12, 8}, 3, tight, 10, 4, 0, {-1.0, 0.01}, -1, 0, 0},
      {"wide single row", {40, 1}, {40, 1}, 3, plain, 10, 6, 5, automatic, -1, 0, 0},
      {"255 components", {3, 2}, {3, 2}, 255, DefaultModel(255), 8, 80, 20, automatic, -1, 0, 0},
  };
  int seed = 6000;
  for (const Video& v : videos) RunVideo(family, v, seed++);
}

}  // namespace
