// Seeded cases of inpainting: the state and buffer sizes, Init for one and three channels, and the fill under
// both flags, over radii at the disk's edges, distance maps from fast marching and made by hand (ties,
// extremes, NaN where nothing is marked) and pictures whose weights all but vanish.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "digest/digest.h"
#include "distance_digest.h"

namespace {

using distance_digest::Nudge;
using rukd::Case;
using rukd::Plane;
using rukd::Rng;
using rukd::Show;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// How the pixels to fill are marked; any value but 0 marks one.
enum class Marks { Strokes, Disc, Speckle, Single, Corner, Empty, Whole };
// The string sits at the index of its enumerator, so a new kind has to go in at the same place in
// both lists; the two overloads further down work the same way. An unmatched kind would read past
// the array.
const char* Name(Marks k) {
  const char* names[] = {"strokes", "disc", "speckle", "single", "corner", "empty", "whole"};
  return names[int(k)];
}

// Every kind draws from the caller's generator, so the number of draws here also decides the map,
// picture and block offsets that follow in a case. Adding or dropping a draw changes the data of
// the whole case, not just its mask.
void MakeMarks(Plane<uint8_t>& mask, Rng& rng, Marks kind) {
  const int w = mask.width(), h = mask.height();
  // Draws 255 for seven marks in ten and 1 to 254 for the rest. The value is never 0, because a
  // mark of 0 would count as a pixel to keep.
  const auto mark = [&] { return uint8_t(rng.Chance(70) ? 255 : rng.Int(1, 254)); };
  // Strokes and Single set only the pixels they mark, and Empty does nothing more, so they all
  // rely on this clearing.
  mask.Fill([](int, int, int) { return 0; });
  switch (kind) {
    case Marks::Strokes:
      // Lines a pixel or two thick, like lettering laid over the picture.
      for (int s = rng.Int(1, 4); s > 0; --s) {
        const bool across = rng.Chance(50);
        const int thick = rng.Int(1, 2), length = rng.Int(1, across ? w : h);
        const int x0 = rng.Int(0, w - 1), y0 = rng.Int(0, h - 1);
        // A stroke may start near an edge and run past it, and the bounds test below cuts it off.
        // With w = 8, x0 = 5 and length 6, x runs from 5 to 10 and only 5, 6 and 7 are marked.
        // Pixels cut off draw no value from the generator, since mark() is called only inside the
        // test.
        for (int i = 0; i < length; ++i)
          for (int t = 0; t < thick; ++t) {
            const int x = across ? x0 + i : x0 + t, y = across ? y0 + t : y0 + i;
            if (x < w && y < h) mask.at(x, y) = mark();
          }
      }
      break;
    case Marks::Disc: {
      // r2 is the squared radius: 0 marks the centre alone, and 30 reaches 5 pixels along an axis
      // (25 <= 30) but not 6 (36). The centre lies inside the region, so at least one pixel is
      // marked.
      const int cx = rng.Int(0, w - 1), cy = rng.Int(0, h - 1), r2 = rng.Int(0, 30);
      mask.Fill([&](int x, int y, int) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r2 ? mark() : 0; });
      break;
    }
    case Marks::Speckle:
      // On a small region this may well mark nothing, so a speckle case can turn out the same as
      // an empty one.
      mask.Fill([&](int, int, int) { return rng.Chance(10) ? mark() : 0; });
      break;
    case Marks::Single: {
      // The value is drawn before the position. mark() takes one or two draws, so swapping these
      // lines would move the pixel for the same seed.
      const uint8_t value = mark();
      const int x = rng.Int(0, w - 1), y = rng.Int(0, h - 1);
      mask.at(x, y) = value;
      break;
    }
    case Marks::Corner: {
      // Rounding the half up keeps the range valid for a single column or row: w = 1 gives 1 to 1,
      // where w / 2 would give 1 to 0. The block lies in the top right corner.
      const int bw = rng.Int(1, (w + 1) / 2), bh = rng.Int(1, (h + 1) / 2);
      mask.Fill([&](int x, int y, int) { return x >= w - bw && y < bh ? mark() : 0; });
      break;
    }
    case Marks::Empty:
      break;
    case Marks::Whole:
      // Leaves no unmarked pixel, so there is no known value to fill from.
      mask.Fill([&](int, int, int) { return mark(); });
      break;
  }
}

// How the distance map is made: by fast marching of the mask (with a band of negative values outside the
// marks, or with NaN and negative values scattered there), with every mark at one distance (raster order
// decides), with extreme positive distances, or with seeded ones.
enum class Map { Marching, MarchingBand, MarchingNaN, Ties, Extremes, Seeded };
const char* Name(Map k) {
  const char* names[] = {"marching", "marching radius 2", "marching with NaN", "ties", "extremes", "seeded"};
  return names[int(k)];
}

// The mask must be final before this runs, since each kind reads it. The three marching kinds take
// their values from the library; the others write 0 at unmarked pixels and a positive value at
// each mark.
void MakeMap(Plane<float>& dist, Plane<uint8_t>& mask, Rng& rng, Map kind) {
  if (kind == Map::Marching || kind == Map::MarchingBand || kind == Map::MarchingNaN) {
    int size = 0;
    rukiFastMarchingGetBufferSize_8u32f_C1R(mask.size(), &size);
    // The extra byte keeps data() a real pointer even if the reported size is 0.
    std::vector<uint8_t> buffer(size_t(size) + 1, 0);
    rukiFastMarching_8u32f_C1R(mask.data(), mask.step(), dist.data(), dist.step(), mask.size(),
                               kind == Map::MarchingBand ? 2.0f : 0.0f, buffer.data());
    // Runs over the finished marching map and changes unmarked pixels only.
    if (kind == Map::MarchingNaN)
      dist.Fill([&](int x, int y, int) {
        const float d = dist.at(x, y);
        // A marked pixel keeps its distance without a draw, because the test stops at the mask. Of
        // the unmarked ones 40% are replaced: 24% of them all become NaN, 8% a negative value just
        // below 0 and 8% -3. None of these is positive.
        return mask.at(x, y) != 0 || !rng.Chance(40) ? d : rng.Chance(60) ? kNaN : rng.Chance(50) ? -1e-10f : -3.0f;
      });
    return;
  }
  // All seven are positive, but they lie at both ends of the float range: the square of FLT_MAX or
  // 1e30 overflows to infinity, and that of FLT_MIN or the smallest denormal underflows to 0. The
  // index drawn below, 0 to 6, has to follow the length of this list.
  const float extremes[] = {FLT_MAX, kInf, std::numeric_limits<float>::denorm_min(), FLT_MIN, 1.0f, 0.5f, 1e30f};
  dist.Fill([&](int x, int y, int) -> float {
    if (mask.at(x, y) == 0) return 0.0f;
    if (kind == Map::Ties) return 1.0f;
    if (kind == Map::Extremes) return extremes[rng.Int(0, 6)];
    // Quarters from 0.25 to 16, each exact in a float. With only 64 values, equal distances turn
    // up among the seeded ones too.
    return float(rng.Int(1, 64)) * 0.25f;
  });
}

// The picture to fill: a seeded photograph, seeded values with 0 and 255 at 10%, one flat value (every
// gradient 0, so the weights all but vanish), or hard stripes of 0 and 255.
enum class Picture { Photo, Random, Flat, Stripes };
const char* Name(Picture k) {
  const char* names[] = {"photo", "random", "flat", "stripes"};
  return names[int(k)];
}

void MakePicture(Plane<uint8_t>& image, Rng& rng, Picture kind) {
  switch (kind) {
    case Picture::Photo:
      image.PhotoLike(rng);
      break;
    case Picture::Random:
      image.Randomize(rng, 10);
      break;
    case Picture::Flat: {
      // Drawn once, outside the lambda, so that all pixels and all channels share the value; a
      // draw inside would give noise.
      const int v = rng.Int(0, 255);
      image.Fill([&](int, int, int) { return v; });
      break;
    }
    case Picture::Stripes: {
      const int period = rng.Int(1, 4);
      // The stripes slant differently in each channel: channel 0 follows x + y, channel 1 x + 2y
      // and channel 2 x + 3y. With period 2, sums 0 and 1 give 0, and 2 and 3 give 255. The
      // channels therefore have their edges in different places.
      image.Fill([&](int x, int y, int c) { return ((x + y * (c + 1)) / period) % 2 ? 255 : 0; });
      break;
    }
  }
}

// A state and its buffer, each a block of exactly the reported size at a seeded address, holding a fixed
// pattern.
struct Blocks {
  // The vectors own the memory that a state made by Init lives in, so a Blocks has to outlast each
  // use of that state, and a second Allocate ends the use of pointers taken before it.
  std::vector<uint8_t> stateMem, buffer;
  int stateOffset = 0, bufferOffset = 0;
  uint8_t* state() { return stateMem.data() + stateOffset; }
  uint8_t* work() { return buffer.data() + bufferOffset; }
  void Allocate(Rng& rng, int stateSize, int bufferSize) {
    // The offsets move the start of each block 0 to 7 bytes into its vector, so the library is
    // handed addresses of varied alignment.
    stateOffset = rng.Int(0, 7);
    bufferOffset = rng.Int(0, 7);
    // A negative size counts as 0. The one byte beyond offset and size keeps the returned pointer
    // inside the vector even for an empty block. Neither fill pattern is 0, so neither block
    // arrives already cleared.
    stateMem.assign(size_t(stateSize > 0 ? stateSize : 0) + size_t(stateOffset) + 1, 0xE1);
    buffer.assign(size_t(bufferSize > 0 ? bufferSize : 0) + size_t(bufferOffset) + 1, 0x1E);
  }
};

// Picks the entry point by channel count and passes the rest through unchanged. Any count but 1
// goes to the three-channel function, so callers pass 1 or 3 only.
Status Init(int channels, InpaintState** state, const float* dist, int distStep, const uint8_t* mask, int maskStep,
            RoiSize roi, float radius, int flags, uint8_t* stateMem, uint8_t* buffer) {
  return (channels == 1 ? rukiInpaintInit_8u_C1R : rukiInpaintInit_8u_C3R)(state, dist, distStep, mask, maskStep, roi,
                                                                           radius, flags, stateMem, buffer);
}

Status Fill(int channels, const uint8_t* src, int srcStep, uint8_t* dst, int dstStep, RoiSize roi, InpaintState* state,
            uint8_t* buffer) {
  return (channels == 1 ? rukiInpaint_8u_C1R : rukiInpaint_8u_C3R)(src, srcStep, dst, dstStep, roi, state, buffer);
}

struct InpaintParams {
  int channels, flags;
  float radius;
  int w, h;
  Marks marks;
  Map map;
  Picture picture;
  bool inPlace, again;  // the fill in the source; a second fill through the same state
};

// Size, Init and one or two fills of one seeded setting, everything that they give back digested.
void InpaintCase(rukd::Family& family, const InpaintParams& p, uint64_t seed) {
  Case c(family, "C%d flags %d radius %s %dx%d marks %s map %s picture %s%s%s seed %llu", p.channels, p.flags,
         Show(p.radius).c_str(), p.w, p.h, Name(p.marks), Name(p.map), Name(p.picture), p.inPlace ? " in place" : "",
         p.again ? " twice" : "", static_cast<unsigned long long>(seed));
  // A fresh generator, so the case depends on its seed and parameters and not on how many draws
  // the caller made to choose them.
  Rng rng(seed);
  Plane<uint8_t> mask(p.w, p.h, 1, rng.Int(0, 3)), src(p.w, p.h, p.channels, rng.Int(0, 5));
  Plane<uint8_t> dst(p.w, p.h, p.channels, rng.Int(0, 2) * 7);
  // The last argument is kept a multiple of 4, the size of a float; a map step that is not a whole
  // number of floats is one of the faults tried in InitRefusals.
  Plane<float> dist(p.w, p.h, 1, rng.Int(0, 2) * 4);
  MakeMarks(mask, rng, p.marks);
  MakeMap(dist, mask, rng, p.map);
  MakePicture(src, rng, p.picture);
  // No size can be -7, so the digest shows when a refused call left an output alone, and the test
  // on stateSize below then ends the case before anything is allocated.
  int stateSize = -7, bufferSize = -7;
  c.Status(rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), p.radius, p.flags, p.channels, &stateSize,
                              &bufferSize));
  c.Scalar("state size", stateSize);
  c.Scalar("buffer size", bufferSize);
  if (stateSize < 0) return;
  Blocks blocks;
  blocks.Allocate(rng, stateSize, bufferSize);
  InpaintState* state = nullptr;
  c.Status(Init(p.channels, &state, dist.data(), dist.step(), mask.data(), mask.step(), mask.size(), p.radius, p.flags,
                blocks.state(), blocks.work()));
  // Only the comparison is digested. The address itself can differ from run to run and would make
  // the digest useless.
  c.Scalar("state at the block", reinterpret_cast<uint8_t*>(state) == blocks.state());
  // The pointer began as null, so a refused Init that leaves it alone ends the case here.
  if (state == nullptr) return;
  // In place, source and destination are the same memory with the same step, and dst takes no part
  // in the first fill.
  Plane<uint8_t>& out = p.inPlace ? src : dst;
  c.Status(Fill(p.channels, src.data(), src.step(), out.data(), out.step(), src.size(), state, blocks.work()));
  out.Digest(c, "dst");
  if (!p.again) return;
  // The state serves any number of fills: a second picture through it.
  MakePicture(src, rng, Picture::Photo);
  // Goes to dst even when the first fill was in place. The source has just been painted afresh, so
  // nothing of the first result carries over into this one.
  c.Status(Fill(p.channels, src.data(), src.step(), dst.data(), dst.step(), src.size(), state, blocks.work()));
  dst.Digest(c, "second dst");
}

// The radii at the disk's edges: a whole radius, one unit either side of it and of the roots of 2 and 5
// (where a neighbour at that distance enters), and radii whose disk outgrows the region.
std::vector<float> EdgeRadii() {
  // The roots are rounded to floats: the one for 2 falls just below the true root (1.41421354
  // against 1.41421356), the one for 5 just above (2.23606801 against 2.23606798). The neighbours
  // one unit either side therefore make sure that both sides of each root are tried, whichever way
  // the library compares.
  const float root2 = std::sqrt(2.0f), root5 = std::sqrt(5.0f);
  // Position matters: the caller alternates the picture by index and takes a new seed for each
  // entry, so an insertion changes the cases after it.
  return {1.0f,
          Nudge(1.0f, 1),
          Nudge(root2, -1),
          root2,
          Nudge(root2, 1),
          1.5f,
          Nudge(2.0f, -1),
          2.0f,
          Nudge(2.0f, 1),
          Nudge(root5, -1),
          root5,
          Nudge(root5, 1),
          3.0f,
          4.5f,
          Nudge(6.0f, -1),
          6.0f,
          11.0f,
          25.0f};
}

void SizeCases(rukd::Family& family) {
  // Sizes for a fixed mask under radii and flags, and every refusal in the order checked.
  Rng rng(40000);
  Plane<uint8_t> mask(23, 17, 1, 3);
  MakeMarks(mask, rng, Marks::Strokes);
  Plane<uint8_t> empty(23, 17, 1, 3);
  MakeMarks(empty, rng, Marks::Empty);
  // One row is one call. A mask of nullptr passes a null pointer, and nullSizes passes null for
  // both outputs at once.
  struct Sizes {
    const char* what;
    const Plane<uint8_t>* mask;
    int maskStep;  // 0: the plane's own
    RoiSize roi;
    float radius;
    int flags, channels;
    bool nullSizes;
  };
  const RoiSize r = mask.size();
  // Rows with two faults show by their status which check comes first. 16777216 is 2 to the 24th,
  // beyond which a float no longer holds every whole number, and 16777215 is the float just below
  // it. A step of 22 is one byte short for 23 columns.
  const Sizes sizes[] = {
      {"strokes", &mask, 0, r, 1.0f, 0, 1, false},
      {"strokes", &mask, 0, r, 3.0f, 1, 3, false},
      {"strokes", &mask, 0, r, 7.5f, 0, 3, false},
      {"strokes, the top left 9x5", &mask, 0, {9, 5}, 2.0f, 1, 1, false},
      {"no marks", &empty, 0, r, 5.0f, 0, 1, false},
      {"no marks", &empty, 0, r, 5.0f, 1, 3, false},
      {"radius 1000", &mask, 0, r, 1000.0f, 0, 1, false},
      {"radius 16777215", &mask, 0, r, 16777215.0f, 0, 3, false},
      {"radius 16777216", &mask, 0, r, 16777216.0f, 0, 1, false},
      {"radius FLT_MAX", &mask, 0, r, FLT_MAX, 1, 1, false},
      {"radius infinity", &mask, 0, r, kInf, 0, 1, false},
      {"radius infinity, no marks", &empty, 0, r, kInf, 0, 1, false},
      {"radius below 1", &mask, 0, r, Nudge(1.0f, -1), 0, 1, false},
      {"radius 0", &mask, 0, r, 0.0f, 0, 1, false},
      {"radius NaN", &mask, 0, r, kNaN, 0, 1, false},
      {"radius -infinity", &mask, 0, r, -kInf, 0, 1, false},
      {"flags 2", &mask, 0, r, 2.0f, 2, 1, false},
      {"flags -1", &mask, 0, r, 2.0f, -1, 1, false},
      {"channels 2", &mask, 0, r, 2.0f, 0, 2, false},
      {"channels 4", &mask, 0, r, 2.0f, 0, 4, false},
      {"channels 0", &mask, 0, r, 2.0f, 0, 0, false},
      {"null sizes", &mask, 0, r, 2.0f, 0, 1, true},
      {"null sizes and flags 2", &mask, 0, r, 2.0f, 2, 1, true},
      {"flags 2 and channels 2", &mask, 0, r, 2.0f, 2, 2, false},
      {"radius 0 and channels 2", &mask, 0, r, 0.0f, 0, 2, false},
      {"null mask", nullptr, 0, r, 2.0f, 0, 1, false},
      {"mask step one short", &mask, 22, r, 2.0f, 0, 1, false},
      {"width 0", &mask, 0, {0, 17}, 2.0f, 0, 1, false},
      {"height -1", &mask, 0, {23, -1}, 2.0f, 0, 1, false},
      {"mask step one short and height 0", &mask, 22, {23, 0}, 2.0f, 0, 1, false},
      {"width 0 and null sizes", &mask, 0, {0, 17}, 2.0f, 0, 1, true},
  };
  for (const Sizes& s : sizes) {
    Case c(family, "size: %s, region %dx%d, radius %s, flags %d, channels %d", s.what, s.roi.width, s.roi.height,
           Show(s.radius).c_str(), s.flags, s.channels);
    int stateSize = -7, bufferSize = -7;
    // The step of the strokes mask also serves the empty one, which works because both planes are
    // built with the same arguments. It is passed with the null mask too, so that the pointer is
    // the only fault there.
    c.Status(rukiInpaintGetSize(s.mask ? s.mask->data() : nullptr, s.maskStep ? s.maskStep : mask.step(), s.roi,
                                s.radius, s.flags, s.channels, s.nullSizes ? nullptr : &stateSize,
                                s.nullSizes ? nullptr : &bufferSize));
    c.Scalar("state size", stateSize);
    c.Scalar("buffer size", bufferSize);
  }
}

// Init's refusals, with radius 3 and flags 0 unless the fault is in them, and whether each wrote the state
// pointer.
void InitRefusals(rukd::Family& family, int channels) {
  const int w = 15, h = 11;
  // The order ties three things together: the entry in names, the fault applied in the loop and
  // the seed 41000 + f. A new fault goes before kCount, with its name at the same place.
  enum Fault {
    kNullMask,
    kWidth0,
    kMaskStep,
    kNullDist,
    kNullState,
    kDistStep,
    kDistStepOdd,
    kNullStateMem,
    kNullBuffer,
    kRadius,
    kRadiusNaN,
    kFlags,
    kMapOutside,
    kMapZeroMark,
    kMapNaNMark,
    kMapBeyondBox,
    kRadiusInfinity,
    kNullDistAndWidth0,
    kFlagsAndNullBuffer,
    kCount
  };
  const char* names[] = {"null mask",
                         "width 0",
                         "mask step one short",
                         "null map",
                         "null state pointer",
                         "map step one element short",
                         "map step not a whole number of floats",
                         "null state block",
                         "null buffer",
                         "radius below 1",
                         "radius NaN",
                         "flags 2",
                         "a positive map value beside the marks",
                         "a map value 0 at a mark",
                         "a NaN map value at a mark",
                         "a positive map value beyond the box (accepted)",
                         "radius infinity",
                         "null map and width 0",
                         "flags 2 and null buffer"};
  for (int f = 0; f < kCount; ++f) {
    Case c(family, "C%d Init: %s, region %dx%d", channels, names[f], w, h);
    Rng rng(uint64_t(41000 + f));
    // A cross of five marks at (7, 5).
    Plane<uint8_t> mask(w, h, 1, 2);
    mask.Fill([](int x, int y, int) { return (x == 7 && y >= 4 && y <= 6) || (y == 5 && x >= 6 && x <= 8) ? 255 : 0; });
    Plane<float> dist(w, h, 1, 8);
    MakeMap(dist, mask, rng, Map::Marching);
    // (9, 5) is unmarked and touches the mark at (8, 5), so the positive value falls well inside
    // the box around the marks.
    if (f == kMapOutside) dist.at(9, 5) = 0.25f;
    // The box reaches the radius and one pixel more around the marks: columns 2 to 12, rows 0 to 10.
    if (f == kMapBeyondBox) dist.at(0, 3) = 0.25f, dist.at(14, 10) = 7.0f;
    if (f == kMapZeroMark) dist.at(7, 5) = 0.0f;
    if (f == kMapNaNMark) dist.at(7, 5) = kNaN;
    int stateSize = 0, bufferSize = 0;
    // The sizes are asked for with the good radius and flags whatever the fault, so the blocks are
    // real and the Init call below is where the fault comes in.
    rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), 3.0f, 0, channels, &stateSize, &bufferSize);
    Blocks blocks;
    blocks.Allocate(rng, stateSize, bufferSize);
    // A pointer that no call gives back, to show whether the refused call wrote it.
    InpaintState* const untouched = reinterpret_cast<InpaintState*>(blocks.stateMem.data() + blocks.stateMem.size());
    // The value points just past the end of the vector, so it cannot equal the block's own
    // address. It is only compared, never followed.
    InpaintState* state = untouched;
    const RoiSize roi = f == kWidth0 || f == kNullDistAndWidth0 ? RoiSize{0, h} : mask.size();
    // A row of 15 floats takes 60 bytes. The short step is 56; the odd one is 62, which is wide
    // enough but not a multiple of 4, so the two faults stay apart.
    const int distStep = f == kDistStep ? 4 * (w - 1) : f == kDistStepOdd ? 4 * w + 2 : dist.step();
    const float radius = f == kRadius ? Nudge(1.0f, -1) : f == kRadiusNaN ? kNaN : f == kRadiusInfinity ? kInf : 3.0f;
    const int flags = f == kFlags || f == kFlagsAndNullBuffer ? 2 : 0;
    c.Status(Init(channels, f == kNullState ? nullptr : &state,
                  f == kNullDist || f == kNullDistAndWidth0 ? nullptr : dist.data(), distStep,
                  f == kNullMask ? nullptr : mask.data(), f == kMaskStep ? w - 1 : mask.step(), roi, radius, flags,
                  f == kNullStateMem ? nullptr : blocks.state(),
                  f == kNullBuffer || f == kFlagsAndNullBuffer ? nullptr : blocks.work()));
    c.Scalar("state pointer untouched", state == untouched);
  }
  {
    // With nothing marked no buffer is needed.
    Case c(family, "C%d Init: no marks, null buffer, %dx%d", channels, w, h);
    Plane<uint8_t> mask(w, h, 1, 2);
    Plane<float> dist(w, h, 1, 8);
    mask.Fill([](int, int, int) { return 0; });
    dist.Fill([](int, int, int) { return 0.0f; });
    int stateSize = -7, bufferSize = -7;
    c.Status(rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), 2.0f, 1, channels, &stateSize, &bufferSize));
    c.Scalar("state size", stateSize);
    c.Scalar("buffer size", bufferSize);
    // Exactly the reported size, with no offset and no spare byte, unlike the blocks made by
    // Allocate.
    std::vector<uint8_t> block(size_t(stateSize), 0xE1);
    InpaintState* state = nullptr;
    c.Status(Init(channels, &state, dist.data(), dist.step(), mask.data(), mask.step(), mask.size(), 2.0f, 1,
                  block.data(), nullptr));
    c.Scalar("state at the block", reinterpret_cast<uint8_t*>(state) == block.data());
    Rng rng(41999);
    Plane<uint8_t> src(w, h, channels, 3), dst(w, h, channels, 5);
    MakePicture(src, rng, Picture::Random);
    // The fill gets a null buffer as well, so the case covers both calls that take one.
    c.Status(Fill(channels, src.data(), src.step(), dst.data(), dst.step(), src.size(), state, nullptr));
    dst.Digest(c, "dst");
  }
}

// The fill's refusals through a good state, with the destination after each.
void FillRefusals(rukd::Family& family, int channels) {
  const int w = 13, h = 9;
  Rng rng(uint64_t(42000 + channels));
  Plane<uint8_t> mask(w, h, 1, 2), src(w, h, channels, 3);
  Plane<float> dist(w, h, 1, 8);
  MakeMarks(mask, rng, Marks::Disc);
  // Puts a mark in the middle of the region wherever the disc fell. It has to come before MakeMap,
  // so that the map gives this pixel a distance too.
  mask.at(6, 4) = 255;
  MakeMap(dist, mask, rng, Map::Marching);
  MakePicture(src, rng, Picture::Photo);
  // A state for this channel count and one for the other.
  Blocks own, other;
  InpaintState *state = nullptr, *otherState = nullptr;
  // Turns 1 into 3 and 3 into 1.
  const int otherChannels = 4 - channels;
  // k is also the flags value: the state for this channel count is made with flags 0, the other
  // with flags 1. Both use the same mask and map.
  for (int k = 0; k < 2; ++k) {
    const int ch = k == 0 ? channels : otherChannels;
    int stateSize = 0, bufferSize = 0;
    rukiInpaintGetSize(mask.data(), mask.step(), mask.size(), 2.0f, k, ch, &stateSize, &bufferSize);
    Blocks& b = k == 0 ? own : other;
    b.Allocate(rng, stateSize, bufferSize);
    Init(ch, k == 0 ? &state : &otherState, dist.data(), dist.step(), mask.data(), mask.step(), mask.size(), 2.0f, k,
         b.state(), b.work());
  }
  enum Fault {
    kNullSrc,
    kNullDst,
    kNullState,
    kWider,
    kLower,
    kWidth0,
    kSrcStep,
    kDstStep,
    kNullBuffer,
    kOtherChannels,
    kWiderAndNullBuffer,
    kOtherChannelsAndNullBuffer,
    kCount
  };
  const char* names[] = {"null source",
                         "null destination",
                         "null state",
                         "region one wider than Init's",
                         "region one lower than Init's",
                         "width 0",
                         "source step one pixel short",
                         "destination step one pixel short",
                         "null buffer",
                         "a state for the other channel count",
                         "wider region and null buffer",
                         "other channel count and null buffer"};
  for (int f = 0; f < kCount; ++f) {
    Case c(family, "C%d refused: %s, region %dx%d", channels, names[f], w, h);
    // One column and one row larger than the state's region, so the wider and lower regions still
    // lie within both planes and only their mismatch with Init is at fault.
    Plane<uint8_t> big(w + 1, h + 1, channels, 3), dst(w + 1, h + 1, channels, 5);
    // Copied row by row because the two planes have different widths and so may have different
    // steps.
    for (int y = 0; y < h; ++y) std::memcpy(big.row(y), src.row(y), size_t(w * channels));
    const RoiSize roi = f == kWider || f == kWiderAndNullBuffer ? RoiSize{w + 1, h}
                        : f == kLower                           ? RoiSize{w, h + 1}
                        : f == kWidth0                          ? RoiSize{0, h}
                                                                : RoiSize{w, h};
    const bool useOther = f == kOtherChannels || f == kOtherChannelsAndNullBuffer;
    const bool noBuffer = f == kNullBuffer || f == kWiderAndNullBuffer || f == kOtherChannelsAndNullBuffer;
    // The short steps are one pixel less than a row: 12 bytes against 13 for one channel, 36
    // against 39 for three. A state for the other channel count comes with its own buffer, so that
    // the count is the only thing wrong unless the buffer is null on purpose.
    c.Status(Fill(channels, f == kNullSrc ? nullptr : big.data(), f == kSrcStep ? channels * (w - 1) : big.step(),
                  f == kNullDst ? nullptr : dst.data(), f == kDstStep ? channels * (w - 1) : dst.step(), roi,
                  f == kNullState ? nullptr
                  : useOther      ? otherState
                                  : state,
                  noBuffer   ? nullptr
                  : useOther ? other.work()
                             : own.work()));
    // Covers the whole larger plane, so a write by a refused call shows even outside the region.
    dst.Digest(c, "dst");
  }
}

RUKD_FAMILY(Inpaint) {
  SizeCases(family);
  // Raised before each InpaintCase, so the first uses 43001. Each pair of channels and flags takes
  // 18 + 30 + 4 = 52 seeds, 208 in all. A case added in the middle shifts the seeds, and so the
  // data, of those after it; the size and refusal cases have seeds of their own and are not
  // affected.
  uint64_t seed = 43000;
  const Marks marks[] = {Marks::Strokes, Marks::Disc,    Marks::Speckle, Marks::Single,
                         Marks::Corner,  Marks::Strokes, Marks::Whole,   Marks::Empty};
  const Map maps[] = {Map::Marching, Map::MarchingBand, Map::MarchingNaN, Map::Ties, Map::Extremes, Map::Seeded};
  const Picture pictures[] = {Picture::Photo, Picture::Random, Picture::Flat, Picture::Stripes};
  for (int channels : {1, 3})
    for (int flags = 0; flags <= 1; ++flags) {
      // Every radius at the disk's edges, on one mask of strokes each.
      int i = 0;
      for (float radius : EdgeRadii()) {
        Rng pick(++seed);
        // The braces matter: a braced list is evaluated left to right, so the width is always
        // drawn before the height. Ordinary call arguments have no such order.
        InpaintCase(family,
                    {channels, flags, radius, pick.Int(8, 40), pick.Int(6, 20), Marks::Strokes, Map::Marching,
                     pictures[i % 2 == 0 ? 0 : 1], false, false},
                    seed);
        ++i;
      }
      // Seeded settings over every kind of mark, map and picture.
      for (int k = 0; k < 30; ++k) {
        Rng pick(++seed);
        // Halves from 1 to 6, all exact in a float.
        const float radius = float(pick.Int(2, 12)) * 0.5f;
        // The settings step through their lists at different rates. For k = 11 they are marks[3]
        // (single), maps[5] (seeded) and pictures[1] (random), in place because 11 % 5 is 1, and
        // filled once because 11 % 7 is 4. In place and twice would first meet at k = 31, so no
        // case here has both.
        InpaintCase(family,
                    {channels, flags, radius, pick.Int(1, 40), pick.Int(1, 20), marks[k % 8], maps[k % 6],
                     pictures[(k / 2) % 4], k % 5 == 1, k % 7 == 3},
                    seed);
      }
      // One pixel, one row and one column, and a region where a small disc of marks sits far from a larger map.
      InpaintCase(family, {channels, flags, 1.0f, 1, 1, Marks::Whole, Map::Marching, Picture::Photo, false, false},
                  ++seed);
      // With one row, strokes running down are one pixel long and the second row of a thick stroke
      // is cut off.
      InpaintCase(family, {channels, flags, 2.0f, 37, 1, Marks::Strokes, Map::Ties, Picture::Random, false, false},
                  ++seed);
      InpaintCase(family, {channels, flags, 3.0f, 1, 23, Marks::Speckle, Map::Seeded, Picture::Photo, true, false},
                  ++seed);
      // The disc is at most 11 pixels across in a region 64 wide, so most of the map lies away
      // from the marks.
      InpaintCase(family, {channels, flags, 2.5f, 64, 20, Marks::Disc, Map::MarchingBand, Picture::Photo, false, true},
                  ++seed);
    }
  for (int channels : {1, 3}) {
    InitRefusals(family, channels);
    FillRefusals(family, channels);
  }
}

}  // namespace
