// Detection under hostile arguments: integral images, window standard deviations, Haar stages, the
// Gaussian-mixture background model and colour gradients to grey.
#include "fuzz.h"

using rukf::Block;
using rukf::Image;
using rukf::Input;

namespace {

// The braces fix the order of the draws, width before height.
RoiSize AnyRegion(Input& in) { return {in.Side(), in.Side()}; }

// A side grown by the table's extra rows or columns, saturated so that a huge side stays huge.
int Grown(int side, int extra) { return int(std::min<int64_t>(int64_t(side) + extra, INT32_MAX)); }

// Both conversions are exact, since a double holds any float and any 32-bit integer.
double AnyDouble(Input& in) { return in.Flag() ? double(in.Float()) : double(in.AnyInt()); }

// A table of `rows` x `columns` elements of which the caller's pointer addresses (`top`, `left`): the block is
// exactly what the step and the rows cover, at any step of at least 0.
struct Table {
  // The size ends with the last element of the last row: 3 rows of 5 four-byte elements at step 24
  // take 24 * 2 + 20 = 68 bytes, without padding after the last row. An empty extent, a negative
  // step or more rows than kMaxBlock gives size 0, decided before the product is formed.
  Table(Input& in, int64_t rows, int64_t columns, int64_t top, int64_t left, int elementSize)
      : rowBytes(columns * elementSize),
        step(in.Step(rowBytes)),
        block(rows > 0 && columns > 0 && step >= 0 && rows <= rukf::kMaxBlock ? int64_t(step) * (rows - 1) + rowBytes
                                                                              : 0) {
    // Without storage the origin stays null, and data() then hands null to the call.
    if (block.data() == nullptr) return;
    in.Fill(block.data(), block.size());
    // At step 24 with four-byte elements, top 1 and left 2 point 24 + 8 = 32 bytes into the block.
    // The row and column counts include top and left, so callers must add them in.
    origin = block.data() + top * step + left * elementSize;
  }
  template <class T>
  const T* data() const {
    return reinterpret_cast<const T*>(origin);
  }
  // The constructor relies on this order of declaration: the step is drawn from rowBytes, and the
  // block is sized from both.
  int64_t rowBytes;
  int step;
  Block block;
  uint8_t* origin = nullptr;
};

}  // namespace

// Members 0 to 5 are upright and 6 to 10 tilted. Every buffer and constant is drawn whichever
// member is chosen, so the order of the input stays the same for all.
RUKCV_FUZZ_FAMILY(Integral) {
  const RoiSize z = AnyRegion(in);
  const int member = in.Byte() % 11;
  const bool tilted = member >= 6;
  // A source 5 wide gets a table 6 wide when upright and 7 when tilted; the height grows likewise.
  const int extra = tilted ? 2 : 1;
  const bool floatSource = member == 0;
  // This must match the pointer each member uses below: 4, 5, 9 and 10 pass squares as double, 3
  // and 8 as int32_t. The other members do not pass the squares, but their block is still listed
  // with the call.
  const bool wideSquares = member == 4 || member == 5 || member == 9 || member == 10;
  Image source(in, z.width, z.height, 1, floatSource ? 4 : 1);
  Image table(in, Grown(z.width, extra), Grown(z.height, extra), 1, 4);
  Image squares(in, Grown(z.width, extra), Grown(z.height, extra), 1, wideSquares ? 8 : 4);
  const int32_t val = in.AnyInt(), valSqr = in.AnyInt();
  const float valF = in.Float();
  const double valSqrD = AnyDouble(in);
  rukf::Refusal(
      [&] {
        const auto* s = source.data<uint8_t>();
        const int ss = source.step, ts = table.step, qs = squares.step;
        auto* ti = table.data<int32_t>();
        auto* tf = table.data<float>();
        auto* qi = squares.data<int32_t>();
        auto* qd = squares.data<double>();
        switch (member) {
          case 0:
            return rukiIntegral_32f_C1R(source.data<float>(), ss, tf, ts, z);
          case 1:
            return rukiIntegral_8u32f_C1R(s, ss, tf, ts, z, valF);
          case 2:
            return rukiIntegral_8u32s_C1R(s, ss, ti, ts, z, val);
          case 3:
            return rukiSqrIntegral_8u32s_C1R(s, ss, ti, ts, qi, qs, z, val, valSqr);
          case 4:
            return rukiSqrIntegral_8u32s64f_C1R(s, ss, ti, ts, qd, qs, z, val, valSqrD);
          case 5:
            return rukiSqrIntegral_8u32f64f_C1R(s, ss, tf, ts, qd, qs, z, valF, valSqrD);
          case 6:
            return rukiTiltedIntegral_8u32f_C1R(s, ss, tf, ts, z, valF);
          case 7:
            return rukiTiltedIntegral_8u32s_C1R(s, ss, ti, ts, z, val);
          case 8:
            return rukiTiltedSqrIntegral_8u32s_C1R(s, ss, ti, ts, qi, qs, z, val, valSqr);
          case 9:
            return rukiTiltedSqrIntegral_8u32s64f_C1R(s, ss, ti, ts, qd, qs, z, val, valSqrD);
          default:
            return rukiTiltedSqrIntegral_8u32f64f_C1R(s, ss, tf, ts, qd, qs, z, valF, valSqrD);
        }
      },
      {&table.block, &squares.block});
}

namespace {

// A window or rectangle coordinate: mostly small, sometimes negative or extreme.
int Coordinate(Input& in, int lo, int hi) { return in.Rarely(16) ? in.AnyInt() : in.Int(lo, hi); }

}  // namespace

// The tables are sized so that their blocks end where the farthest window of the region does. That
// makes the arithmetic on rows and columns the part to keep exact.
RUKCV_FUZZ_FAMILY(RectStdDev) {
  const RoiSize z = AnyRegion(in);
  const int member = in.Byte() % 6;
  const bool tilted = member >= 3;
  // Member 5, for instance, is tilted with kind 2, the scaled integer form; only that kind uses
  // scaleFactor.
  const int kind = member % 3;  // 32f, 32s32f, 32s Sfs
  const Rect rect{Coordinate(in, 0, 6), Coordinate(in, 0, 6), Coordinate(in, 1, 6), Coordinate(in, 1, 6)};
  const int scaleFactor = in.Rarely(4) ? in.AnyInt() : in.Int(-33, 33);
  // The rows and columns every window of the region reaches (a refused window reads nothing).
  const bool valid = rect.x >= 0 && rect.y >= 0 && rect.width >= 1 && rect.height >= 1;
  // For an invalid rectangle the sizing uses a 1 x 1 window at the origin, while the call still
  // gets the rectangle as drawn. The 64-bit type keeps sums of extreme coordinates from
  // overflowing.
  const int64_t x = valid ? rect.x : 0, y = valid ? rect.y : 0, ww = valid ? rect.width : 1,
                wh = valid ? rect.height : 1, w = std::max(z.width, 1), h = std::max(z.height, 1);
  int64_t rows, columns, left = 0;
  if (!tilted) {
    // The last window starts at row h - 1 and its lower corners lie y + wh further down. With h =
    // 4, y = 1 and wh = 2 that is row 6, so 7 rows.
    rows = h + y + wh;
    columns = x + w + ww;
  } else {
    // Tilting sends a point (x, y) to column x - y and row x + y. With x = 1, y = 2, ww = 3, wh =
    // 4 and a 5 x 5 region, the leftmost corner is at column 1 - 2 - 4 = -5, so left is 5. There
    // are 5 + 1 - 2 + 3 + 5 = 12 columns and 15 rows.
    rows = h + x + y + ww + wh;
    left = std::max<int64_t>(0, y + wh - x);
    columns = left + x - y + ww + w;
  }
  // No corner lies above its window's row, so top is 0 in both tables.
  Table source(in, rows, columns, 0, left, 4);
  Table squares(in, rows, columns, 0, left, kind == 2 ? 4 : 8);
  Image result(in, z.width, z.height, 1, 4);
  rukf::Refusal(
      [&] {
        const int ss = source.step, qs = squares.step, ds = result.step;
        switch (member) {
          case 0:
            return rukiRectStdDev_32f_C1R(source.data<float>(), ss, squares.data<double>(), qs, result.data<float>(),
                                          ds, z, rect);
          case 1:
            return rukiRectStdDev_32s32f_C1R(source.data<int32_t>(), ss, squares.data<double>(), qs,
                                             result.data<float>(), ds, z, rect);
          case 2:
            return rukiRectStdDev_32s_C1RSfs(source.data<int32_t>(), ss, squares.data<int32_t>(), qs,
                                             result.data<int32_t>(), ds, z, rect, scaleFactor);
          case 3:
            return rukiTiltedRectStdDev_32f_C1R(source.data<float>(), ss, squares.data<double>(), qs,
                                                result.data<float>(), ds, z, rect);
          case 4:
            return rukiTiltedRectStdDev_32s32f_C1R(source.data<int32_t>(), ss, squares.data<double>(), qs,
                                                   result.data<float>(), ds, z, rect);
          default:
            return rukiTiltedRectStdDev_32s_C1RSfs(source.data<int32_t>(), ss, squares.data<int32_t>(), qs,
                                                   result.data<int32_t>(), ds, z, rect, scaleFactor);
        }
      },
      {&result.block});
}

namespace {

// A stage's arguments as a caller holds them; the extent of every corner the stage can address, upright,
// tilted at Init or turned later, is tracked so that the tables can cover every window.
struct Stage {
  explicit Stage(Input& in) : length(in.Rarely(16) ? in.Int(-1, 0) : in.Int(1, 6)) {
    // A length of 0 or -1 still gets one entry, so the bad length comes with a pointer to real
    // storage.
    counts.Reset(sizeof(int) * std::max(length, 1));
    auto* n = reinterpret_cast<int*>(counts.data());
    int64_t total = 0;
    for (int i = 0; i < std::max(length, 1); ++i) {
      const int pick = in.Byte();
      // Of the 32 remainders one gives any integer, one gives zero and thirty give 1 to 4.
      n[i] = pick % 32 == 31 ? in.AnyInt() : pick % 32 == 30 ? 0 : in.Int(1, 4);
      total += n[i] > 0 ? n[i] : 0;
    }
    rects = total;
    // The total is recorded first, so Haar still sees how large the stage claims to be. Beyond
    // 4096 rectangles the remaining blocks stay as constructed and the extents stay 0.
    if (total > 4096) return;
    features.Reset(int64_t(sizeof(Rect)) * total);
    weights.Reset(int64_t(4) * total);
    for (int64_t k = 0; k < total; ++k) {
      Rect r{Coordinate(in, 0, 8), Coordinate(in, 0, 8), Coordinate(in, 1, 8), Coordinate(in, 1, 8)};
      std::memcpy(features.data() + k * sizeof(Rect), &r, sizeof r);
      const int64_t x = r.x, y = r.y, w = r.width, h = r.height;
      // A rectangle at (2, 1), 3 wide and 4 high, widens the extents to columns -2 to 5 and rows
      // -2 to 8. The 64-bit copies keep extreme coordinates from overflowing here.
      lowX = std::min(lowX, x - h);
      highX = std::max(highX, x + w);
      lowY = std::min(lowY, y - w);
      highY = std::max(highY, y + w + h);
    }
    in.Fill(weights.data(), weights.size());
    for (Block* b : {&thresholds, &val1, &val2}) {
      // Entries are four raw bytes, which InitStage reads as float or as int32_t.
      b->Reset(int64_t(4) * std::max(length, 1));
      in.Fill(b->data(), b->size());
    }
  }
  template <class T>
  const T* as(const Block& b) const {
    return reinterpret_cast<const T*>(b.data());
  }
  int length;
  int64_t rects = 0;
  Block counts, features, weights, thresholds, val1, val2;
  // Starting from 0 keeps the low ends at or below 0 and the high ends at or above it, so the
  // window's own origin is included.
  int64_t lowX = 0, highX = 0, lowY = 0, highY = 0;
};

// The flag for floats must be the one Haar uses for every later call on this state, because it
// decides how the stage's values were read.
Status InitStage(const Stage& s, bool floats, bool tilted, HaarClassifierState* state) {
  const auto* f = s.as<Rect>(s.features);
  const auto* n = s.as<int>(s.counts);
  if (floats) {
    auto init = tilted ? rukiTiltedHaarClassifierInit_32f : rukiHaarClassifierInit_32f;
    return init(state, f, s.as<float>(s.weights), s.as<float>(s.thresholds), s.as<float>(s.val1), s.as<float>(s.val2),
                n, s.length);
  }
  auto init = tilted ? rukiTiltedHaarClassifierInit_32s : rukiHaarClassifierInit_32s;
  return init(state, f, s.as<int32_t>(s.weights), s.as<int32_t>(s.thresholds), s.as<int32_t>(s.val1),
              s.as<int32_t>(s.val2), n, s.length);
}

}  // namespace

// Runs a stage through its life: ask for the size, initialise two states, perhaps turn features,
// read the window size, then apply. Each step is done on both states, whose blocks began with
// different bytes, so a result that depends on unwritten memory can show up as a difference.
RUKCV_FUZZ_FAMILY(Haar) {
  RoiSize z = AnyRegion(in);
  const bool floats = in.Flag(), tilted = in.Flag();
  const int type = in.Rarely(8) ? in.AnyInt() : floats ? ElementType32f : ElementType32s;
  Stage stage(in);
  // Every window of the region reads every rectangle of the stage (at about 100 ns a sum under the sanitizers): a
  // region of a usual size keeps that work to about 2^21 sums, so that a stage of thousands of rectangles ends
  // well within a second. Huge sides stay, for the call to refuse.
  constexpr int64_t kSums = int64_t(1) << 21;
  // With 8 rectangles the limit is 2^21 / 8 = 262144 windows, so a 4096 x 4096 region is cut to a
  // height of 64. Dividing the limit avoids a large product, and the test for rects > 0 guards the
  // division. The cut comes before the size query, so query and apply see the same region.
  if (z.width > 0 && z.height > 0 && z.width <= 1 << 16 && z.height <= 1 << 16 && stage.rects > 0 &&
      int64_t(z.width) * z.height > kSums / stage.rects)
    z.height = int(std::max<int64_t>(1, kSums / stage.rects / z.width));
  const int64_t size = rukf::ReportedSize(
      [&](int* s) { return rukiHaarClassifierGetSize(type, z, stage.as<int>(stage.counts), stage.length, s); });
  // Two states laid out in blocks of exactly the reported size that held different garbage.
  Block states[2] = {Block(size, in.Byte()), Block(size, in.Byte())};
  rukf::Garbage(in, states[0]);
  if (states[0].data() != nullptr) {
    std::memcpy(states[1].data(), states[0].data(), states[1].size());
    rukf::Complement(states[1]);
  }
  auto state = [&](int pass) { return reinterpret_cast<HaarClassifierState*>(states[pass].data()); };
  const Status init[2] = {rukf::Refusal([&] { return InitStage(stage, floats, tilted, state(0)); }, {&states[0]}),
                          rukf::Refusal([&] { return InitStage(stage, floats, tilted, state(1)); }, {&states[1]})};
  if (init[0] != init[1]) rukf::Fault("Init depends on the garbage in the state's block");
  // Only a negative status ends the run; a positive one counts as a usable state.
  if (init[0] < 0) return;
  if (in.Flag()) {
    Block mask(std::max(stage.length, 1));
    in.Fill(mask.data(), mask.size());
    const int flag = in.Rarely(4) ? in.AnyInt() : in.Int(0, 1);
    auto tilt = floats ? rukiTiltHaarFeatures_32f : rukiTiltHaarFeatures_32s;
    // Both sides of != are evaluated, so both states get turned. Their order does not matter, as
    // nothing is drawn from the input inside the calls.
    if (rukf::Refusal([&] { return tilt(mask.data(), flag, state(0)); }, {&states[0]}) !=
        rukf::Refusal([&] { return tilt(mask.data(), flag, state(1)); }, {&states[1]}))
      rukf::Fault("tilting depends on the garbage in the state's block");
  }
  Block window(sizeof(RoiSize));
  rukf::Twice({&window}, [&](int pass) {
    auto get = floats ? rukiGetHaarClassifierSize_32f : rukiGetHaarClassifierSize_32s;
    return get(state(pass), reinterpret_cast<RoiSize*>(window.data()));
  });

  // Tables that cover every corner of every window of the region, in both tables' addressing.
  const int64_t top = std::max<int64_t>(0, -stage.lowY), left = std::max<int64_t>(0, -stage.lowX);
  // With top 2, height 10 and highY 8 this gives 22 rows, or -2 to 19 as seen from the origin. The
  // farthest corner is at 9 + 8 = 17, which leaves two rows spare.
  const int64_t rows = top + std::max(z.height, 1) + stage.highY + 2;
  const int64_t columns = left + std::max(z.width, 1) + stage.highX + 2;
  Table source(in, rows, columns, top, left, 4), tilt(in, rows, columns, top, left, 4);
  Image norm(in, z.width, z.height, 1, 4), mask(in, z.width, z.height, 1, 1);
  Block positive(in.Rarely(16) ? 0 : sizeof(int));
  auto* p = reinterpret_cast<int*>(positive.data());
  // Taken after the turning, which may write the states, and before the apply calls, which must
  // not.
  const std::vector<uint8_t> laidOut[2] = {states[0].Snapshot(), states[1].Snapshot()};
  // These arguments are drawn outside the callable so that both passes get the same ones.
  const bool mixed = in.Flag();
  const bool integer = in.Flag();
  const float threshold = in.Float();
  const int32_t thresholdInt = in.AnyInt();
  const int scaleFactor = in.Rarely(4) ? in.AnyInt() : in.Int(-40, 2);
  rukf::Twice({&mask.block, &positive}, [&](int pass) {
    const HaarClassifierState* s = state(pass);
    auto* m = mask.data<uint8_t>();
    const int ss = source.step, ts = tilt.step, ns = norm.step, ms = mask.step;
    // Integer states have one pair of calls and ignore the integer flag. Float states choose
    // between integer and float tables by it, and mixed adds the second table in each case.
    if (!floats) {
      if (mixed)
        return rukiApplyMixedHaarClassifier_32s_C1RSfs(source.data<int32_t>(), ss, tilt.data<int32_t>(), ts,
                                                       norm.data<int32_t>(), ns, m, ms, z, p, thresholdInt, s,
                                                       scaleFactor);
      return rukiApplyHaarClassifier_32s_C1RSfs(source.data<int32_t>(), ss, norm.data<int32_t>(), ns, m, ms, z, p,
                                                thresholdInt, s, scaleFactor);
    }
    if (integer) {
      if (mixed)
        return rukiApplyMixedHaarClassifier_32s32f_C1R(source.data<int32_t>(), ss, tilt.data<int32_t>(), ts,
                                                       norm.data<float>(), ns, m, ms, z, p, threshold, s);
      return rukiApplyHaarClassifier_32s32f_C1R(source.data<int32_t>(), ss, norm.data<float>(), ns, m, ms, z, p,
                                                threshold, s);
    }
    if (mixed)
      return rukiApplyMixedHaarClassifier_32f_C1R(source.data<float>(), ss, tilt.data<float>(), ts, norm.data<float>(),
                                                  ns, m, ms, z, p, threshold, s);
    return rukiApplyHaarClassifier_32f_C1R(source.data<float>(), ss, norm.data<float>(), ns, m, ms, z, p, threshold, s);
  });
  // The stage is only read.
  if (!states[0].Unchanged(laidOut[0]) || !states[1].Unchanged(laidOut[1]))
    rukf::Fault("applying a stage wrote its state");
}

namespace {

FGMMModel AnyModel(Input& in, int capacity) {
  FGMMModel m;
  m.historyLength = in.Rarely(4) ? in.AnyInt() : in.Int(0, 600);
  // The count can go one past the capacity: 6 allows 1 to 7. Clamping first keeps the + 1 from
  // overflowing at the largest capacity and keeps the range valid for a negative one.
  m.componentCount = in.Rarely(4) ? in.AnyInt() : in.Int(1, std::clamp(capacity, 0, 256) + 1);
  // The usual result is 1 to 9 times the typical value, so 15 gives 15 to 135. The variances are
  // drawn independently, so the initial one may lie above the maximum.
  auto positive = [&](float typical) { return in.Rarely(4) ? in.Float() : typical * (1 + in.Int(0, 8)); };
  m.initialVariance = positive(15.0f);
  m.minVariance = positive(4.0f);
  m.maxVariance = positive(75.0f);
  m.backgroundFactor = positive(2.0f);
  m.backgroundWeight = in.Rarely(4) ? in.Float() : 0.125f * in.Int(0, 8);
  m.matchFactor = positive(3.0f);
  m.pruneFactor = in.Rarely(4) ? in.Float() : 0.0125f * in.Int(0, 8);
  m.shadowValue = in.Byte();
  m.shadowEnabled = in.Byte() % 3;
  m.reserved[0] = in.Byte();
  m.reserved[1] = in.Byte();
  m.shadowRatio = in.Rarely(4) ? in.Float() : 0.125f * in.Int(0, 8);
  return m;
}

}  // namespace

// Plays Init, three frames and the background twice over one state block, with different starting
// bytes in each pass. All arguments are drawn beforehand, so the starting bytes are what differs
// between the passes.
RUKCV_FUZZ_FAMILY(FGMM) {
  const RoiSize z = AnyRegion(in);
  // The capacity: mostly a few components, sometimes the largest (255), one past it, or any value.
  const int pick = in.Byte() % 16;
  const int capacity = pick == 15 ? in.AnyInt() : pick == 14 ? in.Int(254, 256) : in.Int(1, 6);
  const int64_t size = rukf::ReportedSize([&](int* s) { return rukiFGMMGetBufferSize_8u_C3R(z, capacity, s); });
  Block model(sizeof(FGMMModel));
  const FGMMModel initial = AnyModel(in, capacity);
  std::memcpy(model.data(), &initial, sizeof initial);
  const bool nullModel = in.Rarely(16);
  Block state(size, in.Byte());
  rukf::Garbage(in, state);
  // The first pass overwrites the state, so the original bytes are kept for the second.
  const std::vector<uint8_t> garbage = state.Snapshot();
  auto* s = reinterpret_cast<FGMMState*>(state.data());
  // A few frames, each of the Init size or smaller (or any size), with a model or none, then the background.
  constexpr int kFrames = 3;
  RoiSize frame[kFrames];
  FGMMModel models[kFrames];
  bool withModel[kFrames];
  double rate[kFrames];
  for (int f = 0; f < kFrames; ++f) {
    frame[f] =
        in.Rarely(8) ? AnyRegion(in) : RoiSize{in.Int(1, std::max(z.width, 1)), in.Int(1, std::max(z.height, 1))};
    withModel[f] = in.Rarely(4);
    models[f] = AnyModel(in, capacity);
    rate[f] = in.Rarely(4) ? AnyDouble(in) : -1.0;
  }
  // The images have at least one pixel even when Init is given an empty or negative region.
  const RoiSize full{std::max(z.width, 1), std::max(z.height, 1)};
  Image source(in, full.width, full.height, 3, 1);
  // A mask per frame keeps each frame's result apart. Changing kFrames means changing this list
  // and the one given to Twice.
  Image masks[kFrames] = {Image(in, full.width, full.height, 1, 1), Image(in, full.width, full.height, 1, 1),
                          Image(in, full.width, full.height, 1, 1)};
  Image background(in, full.width, full.height, 3, 1);
  Block statuses(sizeof(Status) * (kFrames + 2));
  rukf::Twice({&statuses, &masks[0].block, &masks[1].block, &masks[2].block, &background.block}, [&](int pass) {
    // Restoring before complementing makes the second start the counterpart of the first, not of
    // what the first pass left behind. The size test avoids a copy from an empty vector.
    if (pass == 1) {
      if (state.size()) std::memcpy(state.data(), garbage.data(), state.size());
      rukf::Complement(state);
    }
    Status log[kFrames + 2];
    log[0] =
        rukf::Refusal([&] { return rukiFGMMInit_8u_C3R(z, capacity, nullModel ? nullptr : &initial, s); }, {&state});
    // A refused frame does not stop the next one; only a failed Init skips them all. The state
    // carries over from frame to frame and is therefore listed as written, unlike in the
    // background call.
    for (int f = 0; f < kFrames && log[0] >= 0; ++f)
      log[f + 1] = rukf::Refusal(
          [&] {
            return rukiFGMMForeground_8u_C3R(source.data<uint8_t>(), source.step, masks[f].data<uint8_t>(),
                                             masks[f].step, frame[f], s, withModel[f] ? &models[f] : nullptr, rate[f]);
          },
          {&masks[f].block, &state});
    log[kFrames + 1] =
        log[0] >= 0
            ? rukf::Refusal(
                  [&] { return rukiFGMMBackground_8u_C3R(background.data<uint8_t>(), background.step, full, s); },
                  {&background.block})
            : 0;
    // After a failed Init the frame entries were never set. They need a fixed value, because the
    // whole log is copied out and unset entries could differ between passes.
    if (log[0] < 0)
      for (int f = 1; f <= kFrames; ++f) log[f] = 0;
    // The five statuses travel through a listed block, so the callable itself can return StatusOk.
    std::memcpy(statuses.data(), log, sizeof log);
    return StatusOk;
  });
}

RUKCV_FUZZ_FAMILY(GradientColorToGray) {
  const RoiSize z = AnyRegion(in);
  const int type = in.Byte() % 3;
  // Source and result share this element size, which must match the pointer types chosen by type
  // below.
  const int size = type == 0 ? 1 : type == 1 ? 2 : 4;
  Image source(in, z.width, z.height, 3, size), result(in, z.width, z.height, 1, size);
  // Mostly a small value from 0 to 3, now and then any integer.
  const int norm = in.Rarely(8) ? in.AnyInt() : in.Int(0, 3);
  rukf::Refusal(
      [&] {
        if (type == 0)
          return rukiGradientColorToGray_8u_C3C1R(source.data<uint8_t>(), source.step, result.data<uint8_t>(),
                                                  result.step, z, norm);
        if (type == 1)
          return rukiGradientColorToGray_16u_C3C1R(source.data<uint16_t>(), source.step, result.data<uint16_t>(),
                                                   result.step, z, norm);
        return rukiGradientColorToGray_32f_C3C1R(source.data<float>(), source.step, result.data<float>(), result.step,
                                                 z, norm);
      },
      {&result.block});
}
