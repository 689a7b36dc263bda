// Seeded cases for the segmentation families: the plain, neighbour-range and seed-range flood fills over every
// type, channel count and connectivity, marker labelling, speckles, segment boundaries, gradient segmentation and
// watersheds, each with its buffer size function. Pictures are flat patches that meet along edges and at corners
// (so that connectivity decides), smooth shading (so that tolerances and levels decide) and the types' extremes.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "digest/digest.h"

namespace {

using rukd::Block;
using rukd::Case;
using rukd::Family;
using rukd::Plane;
using rukd::Rng;

// Used for region sides and label ranges at the limit of int.
constexpr int kIntMax = std::numeric_limits<int>::max();

// The short type name for case titles. It covers the five element types used below; another type
// needs a branch of its own here.
template <class T>
const char* TypeName() {
  if constexpr (std::is_same_v<T, uint8_t>) return "8u";
  if constexpr (std::is_same_v<T, uint16_t>) return "16u";
  if constexpr (std::is_same_v<T, int16_t>) return "16s";
  if constexpr (std::is_same_v<T, int32_t>) return "32s";
  if constexpr (std::is_same_v<T, float>) return "32f";
}

// "{a, b, c}" with the bits of floats shown.
template <class T>
std::string ShowAll(const T* values, int n) {
  std::string text = "{";
  // The separator goes before every value but the first, so two values read "{a, b}". Callers pass
  // the channel count as n, since their arrays have room for three.
  for (int i = 0; i < n; ++i) text += (i ? ", " : "") + rukd::Show(values[i]);
  return text + "}";
}

// Every entry is equally likely, so repeating one gives it weight: {0, 0, 1, 1, 2, 3, 4} yields 0
// in two draws of seven. The list must not be empty.
template <class T>
T Pick(Rng& rng, const std::vector<T>& values) {
  return values[size_t(rng.Int(0, int(values.size()) - 1))];
}

// Flat patches of `levels`: cells of 1 to 5 pixels a side each take one level (in every channel, or now and then
// another in one channel), and `noise` percent of the elements take any level, so that regions of equal values
// meet along edges and at corners.
template <class T>
void Patches(Plane<T>& plane, Rng& rng, const std::vector<T>& levels, int noise) {
  const int cw = rng.Int(1, 5), ch = rng.Int(1, 5), channels = plane.channels();
  // One cell more than the whole ones, so that a cut cell at the right or lower edge has a level
  // too: width 40 with cells of 3 gives 14 columns, and x = 39 falls in column 13. When the width
  // divides evenly the spare column is drawn but not shown.
  const int cols = plane.width() / cw + 1, rows = plane.height() / ch + 1, last = int(levels.size()) - 1;
  std::vector<int> cell(size_t(cols) * size_t(rows) * size_t(channels));
  // Walks cell by cell, with the channels of a cell side by side. The first channel sets the level
  // and each further one follows it 85 times in 100, so multi-channel cells mostly agree but some
  // differ in a single channel.
  for (size_t i = 0; i < cell.size(); i += size_t(channels)) {
    cell[i] = rng.Int(0, last);
    for (int c = 1; c < channels; ++c) cell[i + size_t(c)] = rng.Chance(85) ? cell[i] : rng.Int(0, last);
  }
  // Noise is decided for each channel of each pixel. A hit takes one more draw for its level, so
  // the amount of noise also changes all that the generator gives afterwards.
  for (int y = 0; y < plane.height(); ++y)
    for (int x = 0; x < plane.width(); ++x)
      for (int c = 0; c < channels; ++c)
        plane.at(x, y, c) = rng.Chance(noise)
                                ? levels[size_t(rng.Int(0, last))]
                                : levels[size_t(cell[(size_t(y / ch) * size_t(cols) + size_t(x / cw)) * channels + c])];
}

// The type's extremes (for floats also infinities, NaN, -0.0 and subnormals) at `percent` of the elements.
template <class T>
void Sprinkle(Plane<T>& plane, Rng& rng, int percent) {
  using L = std::numeric_limits<T>;
  for (int y = 0; y < plane.height(); ++y)
    for (int x = 0; x < plane.width(); ++x)
      for (int c = 0; c < plane.channels(); ++c) {
        // The chance is for each element and not each pixel, so one channel of a pixel can be
        // extreme while the others keep their shading.
        if (!rng.Chance(percent)) continue;
        if constexpr (std::is_floating_point_v<T>)
          plane.at(x, y, c) = rukd::Extreme<T>(rng.Int(0, rukd::kExtremeCount - 1));
        else
          plane.at(x, y, c) = rng.Chance(50) ? L::max() : L::min();
      }
}

// Shading over the type's range (floats: -1000 to 1000), for the tolerance fills and the level-driven families.
template <class T>
void Shading(Plane<T>& plane, Rng& rng) {
  // The integer range goes through double, which holds the limits of all these types exactly.
  if constexpr (std::is_floating_point_v<T>)
    plane.PhotoLike(rng, -1000, 1000);
  else
    plane.PhotoLike(rng, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
}

// A few levels with the extremes among them, and values one apart where a test compares neighbours.
template <class T>
std::vector<T> Levels(Rng& rng) {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_floating_point_v<T>) {
    // A quarter step from -12.5 to 12.5, exact in float, so equal levels are equal bit for bit.
    // The two zeros in the list compare equal but have different bits, and NaN doesn't even equal
    // itself.
    const T r = T(rng.Int(-50, 50)) / 4;
    return {T(-0.0), T(0), L::quiet_NaN(), L::infinity(), -L::infinity(), L::max(), L::lowest(), L::denorm_min(), r};
  } else {
    // Stopping at half the maximum keeps r + 1 and r / 2 + 1 in range. For 8u, r = 100 gives the
    // levels 0, 255, 100, 101 and 51.
    const T r = T(rng.Int(int(L::min()) + 1, int(L::max() / 2)));
    return {L::min(), L::max(), r, T(r + 1), T(r / 2 + 1)};
  }
}

// A region size with the mistakes and the overflows that size functions must report.
const RoiSize kSizes[] = {{1, 1}, {40, 24}, {1, 37},        {37, 1},        {1920, 1080}, {0, 5},
                          {5, 0}, {-1, 4},  {46341, 46341}, {65536, 32768}, {kIntMax, 1}, {kIntMax, kIntMax}};

// One case a size (and one with no place for the result) for a size function of a region size alone.
template <class F>
void SizeCases(Family& family, const char* name, F size) {
  // 46341 squared is 2147488281 and 65536 x 32768 is 2147483648, both just above the largest int.
  // kIntMax x 1 still fits as an area, but not once a pixel needs several bytes.
  for (RoiSize s : kSizes) {
    Case c(family, "%s %dx%d", name, s.width, s.height);
    // A refused size that leaves the result alone shows as -7.
    int bytes = -7;
    c.Status(size(s, &bytes));
    c.Scalar("size", bytes);
  }
  Case c(family, "%s 8x8, no place for the size", name);
  // The region is a good one, so the null pointer is the one thing to refuse.
  c.Status(size(RoiSize{8, 8}, nullptr));
}

// ---- Flood fills -----------------------------------------------------------------------------------------------

enum class Fill { Plain, Grad, Range };

// Every fill member called one way: value, lower and upper point at a value per channel (plain fills ignore the
// tolerances).
template <class T>
using FillCall = Status (*)(T*, int, RoiSize, Point, const T*, const T*, const T*, FloodFillRegion*, uint8_t*);

// Ties a title and a channel count to an adapter. The count sizes the images and the number of
// values filled in, so it must match the C1 or C3 function behind the adapter.
template <class T>
struct FillMember {
  const char* name;
  int channels;
  FillCall<T> call;
};

// The library function is a template argument, so each function gets an adapter of its own with
// the common signature and no state. A one-channel function takes its value by copy: the pointer
// is read here and may not be null.
template <class T, Status(RUK_CALL* F)(T*, int, RoiSize, Point, T, FloodFillRegion*, uint8_t*)>
Status PlainC1(T* p, int step, RoiSize size, Point seed, const T* value, const T*, const T*, FloodFillRegion* region,
               uint8_t* buffer) {
  return F(p, step, size, seed, *value, region, buffer);
}
// Hands the value pointer on unread, so a null value reaches the library; that is why the refusal
// for it is added for three channels only.
template <class T, Status(RUK_CALL* F)(T*, int, RoiSize, Point, const T*, FloodFillRegion*, uint8_t*)>
Status PlainC3(T* p, int step, RoiSize size, Point seed, const T* value, const T*, const T*, FloodFillRegion* region,
               uint8_t* buffer) {
  return F(p, step, size, seed, value, region, buffer);
}
// Serves gradient and range fills alike, as both take a value and two tolerances. It reads all
// three pointers before the call, so none may be null.
template <class T, Status(RUK_CALL* F)(T*, int, RoiSize, Point, T, T, T, FloodFillRegion*, uint8_t*)>
Status BandC1(T* p, int step, RoiSize size, Point seed, const T* value, const T* lower, const T* upper,
              FloodFillRegion* region, uint8_t* buffer) {
  return F(p, step, size, seed, *value, *lower, *upper, region, buffer);
}
// The three pointers pass through untouched, each to an array of one entry a channel.
template <class T,
          Status(RUK_CALL* F)(T*, int, RoiSize, Point, const T*, const T*, const T*, FloodFillRegion*, uint8_t*)>
Status BandC3(T* p, int step, RoiSize size, Point seed, const T* value, const T* lower, const T* upper,
              FloodFillRegion* region, uint8_t* buffer) {
  return F(p, step, size, seed, value, lower, upper, region, buffer);
}

// Adds the record field by field, so that padding bytes between the fields stay out of the digest.
// All entries of value are added, including those beyond the image's channel count.
void DigestRegion(Case& c, const FloodFillRegion& region) {
  c.Begin("region");
  c.Add(region.area);
  for (double v : region.value) c.Add(v);
  c.Add(region.rect.x);
  c.Add(region.rect.y);
  c.Add(region.rect.width);
  c.Add(region.rect.height);
  c.End();
}

// The buffer size that a fill of the kind reports for the region size.
int FillBufferSize(Fill kind, RoiSize size) {
  // Plain and range fills share one size function and the gradient fill has its own, so the kind
  // must match the member that is called. The status is dropped here; SizeCases records it.
  int bytes = 0;
  if (kind == Fill::Grad)
    rukiFloodFillGetSize_Grad(size, &bytes);
  else
    rukiFloodFillGetSize(size, &bytes);
  return bytes;
}

// One fill call with a buffer of the size its size function reports, the region record set to a pattern first.
template <class T>
void RunFill(Case& c, Fill kind, const FillMember<T>& m, Plane<T>& image, RoiSize size, Point seed, const T* value,
             const T* lower, const T* upper, int bufferOffset = 0) {
  // The image is changed in place, so each caller makes a new one for each run. bufferOffset
  // shifts the start of the work buffer.
  Block work(FillBufferSize(kind, size), bufferOffset);
  FloodFillRegion region;
  // A field that the call doesn't write keeps these bytes and shows them in the digest, instead of
  // whatever was on the stack.
  std::memset(&region, 0x3C, sizeof region);
  c.Status(m.call(image.data(), image.step(), size, seed, value, lower, upper, &region, work.data()));
  DigestRegion(c, region);
  image.Digest(c, "image");
}

// Tolerances by type: none, small, about a pixel's step of shading, large and the largest; floats also -0.0,
// subnormals, infinities and NaN.
template <class T>
T Tolerance(Rng& rng) {
  using L = std::numeric_limits<T>;
  // One draw for each call in every branch. Negative tolerances are left out on purpose of this
  // list, since they belong to the refusals.
  if constexpr (std::is_same_v<T, uint8_t>)
    return Pick<uint8_t>(rng, {0, 1, 2, 5, 12, 30, 80, 255});
  else if constexpr (std::is_same_v<T, uint16_t>)
    return Pick<uint16_t>(rng, {0, 1, 300, 1500, 8000, 20000, 65535});
  else if constexpr (std::is_integral_v<T>)
    return T(rng.Int(0, 9));  // 32s fills take no tolerances
  else
    return Pick<float>(rng, {-0.0f, 0.0f, L::denorm_min(), 0.5f, 20.0f, 75.5f, 300.0f, 1e30f, L::max(), L::infinity(),
                             L::quiet_NaN()});
}

// A new value: mostly one far from the seed's, else any, an extreme or (plain fills) the seed's own.
template <class T>
T NewValue(Rng& rng, T seed) {
  using L = std::numeric_limits<T>;
  // For floats 30 in 100 are extremes, 7 in 100 (a tenth of the rest) are the seed's own value,
  // and the others are halves from -2000 to 2000, which are exact.
  if constexpr (std::is_floating_point_v<T>) {
    if (rng.Chance(30)) return rukd::Extreme<T>(rng.Int(0, rukd::kExtremeCount - 1));
    if (rng.Chance(10)) return seed;
    return T(rng.Int(-4000, 4000)) / 2;
  } else {
    if (rng.Chance(10)) return seed;
    // Takes the end of the range farther from the seed: for 8u, seed 100 is nearer to 0 and gets
    // 255, while seed 200 gets 0. The 64-bit subtraction keeps 32s seeds near the ends from
    // overflowing.
    if (rng.Chance(50)) return int64_t(seed) - L::min() < L::max() - int64_t(seed) ? L::max() : L::min();
    return T(rng.Int(int(L::min()), int(L::max())));
  }
}

// Runs seeded pictures, special seeds and refusals for one member. The generator is local and
// seeded by the caller, so extra cases for one member leave the others' pictures alone.
template <class T>
void FillCases(Family& family, Fill kind, const FillMember<T>& m, uint64_t seedNumber) {
  Rng rng(seedNumber);
  const int ch = m.channels;
  const char* type = TypeName<T>();
  // Seeded pictures, the first few of the sides where runs end at a row's ends or inside a 16-pixel block.
  const RoiSize fixed[] = {{1, 1}, {1, 9}, {23, 1}, {16, 3}, {17, 2}, {33, 5}};
  for (int i = 0; i < 20; ++i) {
    // The sizes of the first six pictures draw nothing from the generator; later ones draw the
    // width and then the height, in the order of the braces.
    const RoiSize s = i < 6 ? fixed[i] : RoiSize{rng.Int(2, 40), rng.Int(2, 24)};
    Plane<T> image(s.width, s.height, ch, rng.Int(0, 2) * 4 * int(sizeof(T)));
    // For plain fills the test stops at the first half and draws nothing. Gradient and range fills
    // get patches in about 3 of 10 pictures and shading in the rest, where tolerances have more to
    // decide.
    const bool patches = kind == Fill::Plain || rng.Chance(30);
    if (patches) {
      const std::vector<T> levels = Levels<T>(rng);
      // Half the pictures have no noise, which leaves large even regions; the other half have 8 in
      // 100 stray elements that break them up.
      Patches(image, rng, levels, rng.Chance(50) ? 0 : 8);
    } else {
      Shading(image, rng);
      Sprinkle(image, rng, rng.Int(0, 3));
    }
    // Inside the picture by construction, since the braces draw x below the width and y below the
    // height.
    const Point seed = {rng.Int(0, s.width - 1), rng.Int(0, s.height - 1)};
    T value[3], lower[3], upper[3];
    for (int c = 0; c < ch; ++c) {
      // Needs the finished picture, because NewValue goes by the seed pixel's own value in this
      // channel.
      value[c] = NewValue(rng, image.at(seed.x, seed.y, c));
      lower[c] = Tolerance<T>(rng);
      // Half the time the band is symmetric; otherwise a mix-up of lower and upper would change
      // the result.
      upper[c] = rng.Chance(50) ? lower[c] : Tolerance<T>(rng);
      // Channels mostly share their tolerances, or a three-channel region would seldom pass its seed.
      if (c > 0 && rng.Chance(60)) lower[c] = lower[0], upper[c] = upper[0];
    }
    Case c(family, "%s %s %dx%d step %d seed (%d,%d) new %s lower %s upper %s, %s picture %d", m.name, type, s.width,
           s.height, image.step(), seed.x, seed.y, ShowAll(value, ch).c_str(), ShowAll(lower, ch).c_str(),
           ShowAll(upper, ch).c_str(), patches ? "patches" : "shaded", i);
    // The buffer starts at offset 0 to 3 in turn, so the fill can't count on an aligned one.
    RunFill(c, kind, m, image, s, seed, value, lower, upper, i % 4);
  }

  // Seeds that the rules single out: a new value equal to the seed's (nothing to do for the plain fill, a band
  // that holds it for the range fill), and for floats -0.0 against +0.0, a NaN seed and an infinite one.
  {
    Plane<T> image(9, 7, ch);
    Patches(image, rng, Levels<T>(rng), 0);
    // The empty braces set all three tolerances to zero, so a band holds the seed's value and
    // nothing else.
    T value[3], tol[3] = {};
    for (int c = 0; c < ch; ++c) value[c] = image.at(4, 3, c);
    Case c(family, "%s %s 9x7 seed (4,3), new value the seed's %s, tolerances 0", m.name, type,
           ShowAll(value, ch).c_str());
    RunFill(c, kind, m, image, image.size(), Point{4, 3}, value, tol, tol);
  }
  if constexpr (std::is_floating_point_v<T>) {
    for (const T seedValue : {T(-0.0), std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity()}) {
      Plane<T> image(11, 6, ch);
      // Zeros lie on the diagonals where x + y is a multiple of 3; elsewhere the pixels with x * y
      // % 4 == 1, such as (1, 1), take the seed value, and the others 5.
      image.Fill([&](int x, int y, int) { return (x + y) % 3 == 0 ? T(0) : (x * y) % 4 == 1 ? seedValue : T(5); });
      // The lattice gives (5, 2) a 5, as 7 % 3 and 10 % 4 are both off the marks, so the seed is
      // set afterwards in every channel.
      for (int c = 0; c < ch; ++c) image.at(5, 2, c) = seedValue;
      // One tolerance a channel: 1, 0 and infinity. A one-channel member uses only the first.
      const T value[3] = {T(0), T(0), T(0)}, tol[3] = {T(1), T(0), std::numeric_limits<T>::infinity()};
      Case c(family, "%s %s 11x6 seed (5,2) %s, new +0.0, tolerances %s, lattice of 0, 5 and the seed", m.name, type,
             rukd::Show(seedValue).c_str(), ShowAll(tol, ch).c_str());
      RunFill(c, kind, m, image, image.size(), Point{5, 2}, value, tol, tol);
    }
  }

  // Refusals, each on a fresh 6x5 picture that must stay as it was.
  struct Refusal {
    const char* what;
    // widthDelta is added to 6, so -6 gives width 0 and -7 gives -1, whereas height is the height
    // itself. A negative stepDelta stands for a step one byte short of a row, whatever its amount;
    // others are added to the image's step.
    int widthDelta, height, stepDelta;
    Point seed;
    int nullPointer;  // 0 none, 1 image, 2 region, 3 buffer, 4 value, 5 lower, 6 upper
    // Goes into the first channel's lower and the last channel's upper tolerance. Integer members
    // ignore it and use 1.
    float tolerance;  // 32f gradient tolerances
  };
  // The mistakes that every member must refuse. The lists below add those that depend on the
  // channel count, the element size or the kind of fill.
  std::vector<Refusal> refusals = {{"no image", 0, 5, 0, {1, 1}, 1, 1},
                                   {"no region", 0, 5, 0, {1, 1}, 2, 1},
                                   {"no buffer", 0, 5, 0, {1, 1}, 3, 1},
                                   {"width 0", -6, 5, 0, {0, 0}, 0, 1},
                                   {"width -1", -7, 5, 0, {0, 0}, 0, 1},
                                   {"height 0", 0, 0, 0, {0, 0}, 0, 1},
                                   {"step a byte short", 0, 5, -1, {1, 1}, 0, 1},
                                   {"seed left of the region", 0, 5, 0, {-1, 2}, 0, 1},
                                   {"seed below the region", 0, 5, 0, {2, 5}, 0, 1},
                                   {"seed right of the region", 0, 5, 0, {6, 0}, 0, 1}};
  // Only the three-channel adapters pass these pointers on; the one-channel ones would read
  // through them before the library is reached.
  if (ch == 3) {
    refusals.push_back({"no new value", 0, 5, 0, {1, 1}, 4, 1});
    if (kind != Fill::Plain) {
      refusals.push_back({"no lower tolerance", 0, 5, 0, {1, 1}, 5, 1});
      refusals.push_back({"no upper tolerance", 0, 5, 0, {1, 1}, 6, 1});
    }
  }
  if (sizeof(T) > 1) refusals.push_back({"step not a multiple of the element", 0, 5, 1, {1, 1}, 0, 1});
  // Negative values exist for float tolerances alone. The last entry has a short step as well, so
  // its status shows which of the two is checked first.
  if (std::is_floating_point_v<T> && kind == Fill::Grad) {
    refusals.push_back({"tolerance -1", 0, 5, 0, {1, 1}, 0, -1});
    refusals.push_back({"tolerance -inf", 0, 5, 0, {1, 1}, 0, -std::numeric_limits<float>::infinity()});
    refusals.push_back({"tolerance -denorm", 0, 5, 0, {1, 1}, 0, -std::numeric_limits<float>::denorm_min()});
    refusals.push_back({"step short before tolerance -1", 0, 5, -1, {1, 1}, 0, -1});
  }
  for (const Refusal& r : refusals) {
    Plane<T> image(6, 5, ch, 8);
    Patches(image, rng, Levels<T>(rng), 0);
    const RoiSize s = {6 + r.widthDelta, r.height};
    const int rowBytes = 6 * ch * int(sizeof(T));
    // Based on the bytes of a row and not on image.step() - 1, because a plane's step may be
    // longer than its row and a byte less would still do. For 32f C3 a row has 72 bytes, so the
    // step is 71.
    const int step = r.stepDelta < 0 ? rowBytes - 1 : image.step() + r.stepDelta;
    T value[3], lower[3], upper[3];
    for (int c = 0; c < ch; ++c) {
      value[c] = NewValue(rng, image.at(1, 1, c));
      if constexpr (std::is_floating_point_v<T>) {
        // With three channels the bad lower tolerance is in the first and the bad upper one in the
        // last, so a check that looks at one channel or one side only would still have to find one
        // of them.
        lower[c] = c == 0 ? T(r.tolerance) : T(1);
        upper[c] = c == ch - 1 ? T(r.tolerance) : T(1);
      } else {
        lower[c] = upper[c] = T(1);
      }
    }
    Case c(family, "%s %s refused: %s (size %dx%d step %d seed (%d,%d))", m.name, type, r.what, s.width, s.height, step,
           r.seed.x, r.seed.y);
    FloodFillRegion region;
    std::memset(&region, 0x3C, sizeof region);
    // Sized for the full 6 x 5 picture and not for the refused size, from which no buffer size may
    // be had.
    Block work(FillBufferSize(kind, RoiSize{6, 5}), 0);
    // Each pointer is swapped for null by its number; the objects behind them stay, so their
    // digests show whether anything was written before the refusal.
    c.Status(m.call(r.nullPointer == 1 ? nullptr : image.data(), step, s, r.seed, r.nullPointer == 4 ? nullptr : value,
                    r.nullPointer == 5 ? nullptr : lower, r.nullPointer == 6 ? nullptr : upper,
                    r.nullPointer == 2 ? nullptr : &region, r.nullPointer == 3 ? nullptr : work.data()));
    DigestRegion(c, region);
    image.Digest(c, "image");
  }
}

// The range fill refuses a new value inside the band; every type, at the band's two ends and just outside them.
template <class T>
void RangeBandEnds(Family& family, const FillMember<T>& m) {
  // With seed 100 the band runs from 97 to 107. The new values 97 and 107 are its ends, 96 and 108
  // lie just outside, and 100 is the seed itself.
  const T s = T(100), lowTol = T(3), highTol = T(7);
  for (const T v : {T(97), T(107), T(96), T(108), T(100)}) {
    Plane<T> image(8, 4, m.channels);
    // A ramp of 2 a step from 92 up to 112 in the first channel, so pixels on both sides of the
    // band are present. In one channel the columns and rows with x + y from 3 to 7, that is 98 to
    // 106, lie inside.
    image.Fill([](int x, int y, int c) { return T(92 + (x + y) * 2 + c); });
    // The ramp has 98 at (2, 1); setting it to 100 makes the band the one that the title gives.
    for (int c = 0; c < m.channels; ++c) image.at(2, 1, c) = s;
    const T value[3] = {v, v, v}, lower[3] = {lowTol, lowTol, lowTol}, upper[3] = {highTol, highTol, highTol};
    Case c(family, "%s %s 8x4 seed (2,1) %s band -3..+7, new %s in every channel", m.name, TypeName<T>(),
           rukd::Show(s).c_str(), rukd::Show(v).c_str());
    RunFill(c, Fill::Range, m, image, image.size(), Point{2, 1}, value, lower, upper);
  }
}

// Integer bands clamp to the element range: a seed at an extreme with the largest tolerances takes everything.
template <class T>
void RangeClamp(Family& family, const FillMember<T>& m) {
  using L = std::numeric_limits<T>;
  Rng rng(77);
  // For 8u and seed 0 the band 0 - 255 to 0 + 255 is cut to 0..255, and for seed 255 the upper end
  // 510 is cut to 255. Arithmetic that wrapped in the element type would give a narrow band
  // instead.
  for (const T s : {L::min(), L::max()}) {
    Plane<T> image(12, 5, m.channels);
    image.Randomize(rng, 20);
    for (int c = 0; c < m.channels; ++c) image.at(0, 0, c) = s;
    // A value next to the seed's, 1 or the maximum less 1, and so inside the band without being
    // equal to the seed.
    const T v = s == L::min() ? T(1) : T(L::max() - 1);
    const T value[3] = {v, v, v}, tol[3] = {L::max(), L::max(), L::max()};
    Case c(family, "%s %s 12x5 seed (0,0) %s, tolerances the largest, new %s", m.name, TypeName<T>(),
           rukd::Show(s).c_str(), rukd::Show(v).c_str());
    RunFill(c, Fill::Range, m, image, image.size(), Point{0, 0}, value, tol, tol);
  }
}

RUKD_FAMILY(FloodFill) {
  SizeCases(family, "FloodFillGetSize", rukiFloodFillGetSize);
  SizeCases(family, "FloodFillGetSize_Grad", rukiFloodFillGetSize_Grad);
  // The number seeds each member's generator and goes up by one a member, so a member put in the
  // middle changes the pictures of those after it. The three fill families start at 1, 101 and 201
  // and don't overlap.
  uint64_t n = 1;
  // A braced list needs entries of one type, and the element type is part of FillMember, hence a
  // loop for each type.
  for (const auto& m : {FillMember<uint8_t>{"4Con C1", 1, PlainC1<uint8_t, rukiFloodFill_4Con_8u_C1IR>},
                        FillMember<uint8_t>{"8Con C1", 1, PlainC1<uint8_t, rukiFloodFill_8Con_8u_C1IR>},
                        FillMember<uint8_t>{"4Con C3", 3, PlainC3<uint8_t, rukiFloodFill_4Con_8u_C3IR>},
                        FillMember<uint8_t>{"8Con C3", 3, PlainC3<uint8_t, rukiFloodFill_8Con_8u_C3IR>}})
    FillCases(family, Fill::Plain, m, n++);
  for (const auto& m : {FillMember<uint16_t>{"4Con C1", 1, PlainC1<uint16_t, rukiFloodFill_4Con_16u_C1IR>},
                        FillMember<uint16_t>{"8Con C1", 1, PlainC1<uint16_t, rukiFloodFill_8Con_16u_C1IR>},
                        FillMember<uint16_t>{"4Con C3", 3, PlainC3<uint16_t, rukiFloodFill_4Con_16u_C3IR>},
                        FillMember<uint16_t>{"8Con C3", 3, PlainC3<uint16_t, rukiFloodFill_8Con_16u_C3IR>}})
    FillCases(family, Fill::Plain, m, n++);
  // 32s has one-channel members only.
  for (const auto& m : {FillMember<int32_t>{"4Con C1", 1, PlainC1<int32_t, rukiFloodFill_4Con_32s_C1IR>},
                        FillMember<int32_t>{"8Con C1", 1, PlainC1<int32_t, rukiFloodFill_8Con_32s_C1IR>}})
    FillCases(family, Fill::Plain, m, n++);
  for (const auto& m : {FillMember<float>{"4Con C1", 1, PlainC1<float, rukiFloodFill_4Con_32f_C1IR>},
                        FillMember<float>{"8Con C1", 1, PlainC1<float, rukiFloodFill_8Con_32f_C1IR>},
                        FillMember<float>{"4Con C3", 3, PlainC3<float, rukiFloodFill_4Con_32f_C3IR>},
                        FillMember<float>{"8Con C3", 3, PlainC3<float, rukiFloodFill_8Con_32f_C3IR>}})
    FillCases(family, Fill::Plain, m, n++);
}

// The same FillCases as for the plain fills, but through the band adapters and with Fill::Grad,
// which selects the gradient size function and adds the negative tolerances for floats.
RUKD_FAMILY(FloodFillGrad) {
  uint64_t n = 101;
  for (const auto& m : {FillMember<uint8_t>{"Grad4Con C1", 1, BandC1<uint8_t, rukiFloodFill_Grad4Con_8u_C1IR>},
                        FillMember<uint8_t>{"Grad8Con C1", 1, BandC1<uint8_t, rukiFloodFill_Grad8Con_8u_C1IR>},
                        FillMember<uint8_t>{"Grad4Con C3", 3, BandC3<uint8_t, rukiFloodFill_Grad4Con_8u_C3IR>},
                        FillMember<uint8_t>{"Grad8Con C3", 3, BandC3<uint8_t, rukiFloodFill_Grad8Con_8u_C3IR>}})
    FillCases(family, Fill::Grad, m, n++);
  for (const auto& m : {FillMember<uint16_t>{"Grad4Con C1", 1, BandC1<uint16_t, rukiFloodFill_Grad4Con_16u_C1IR>},
                        FillMember<uint16_t>{"Grad8Con C1", 1, BandC1<uint16_t, rukiFloodFill_Grad8Con_16u_C1IR>},
                        FillMember<uint16_t>{"Grad4Con C3", 3, BandC3<uint16_t, rukiFloodFill_Grad4Con_16u_C3IR>},
                        FillMember<uint16_t>{"Grad8Con C3", 3, BandC3<uint16_t, rukiFloodFill_Grad8Con_16u_C3IR>}})
    FillCases(family, Fill::Grad, m, n++);
  for (const auto& m : {FillMember<float>{"Grad4Con C1", 1, BandC1<float, rukiFloodFill_Grad4Con_32f_C1IR>},
                        FillMember<float>{"Grad8Con C1", 1, BandC1<float, rukiFloodFill_Grad8Con_32f_C1IR>},
                        FillMember<float>{"Grad4Con C3", 3, BandC3<float, rukiFloodFill_Grad4Con_32f_C3IR>},
                        FillMember<float>{"Grad8Con C3", 3, BandC3<float, rukiFloodFill_Grad8Con_32f_C3IR>}})
    FillCases(family, Fill::Grad, m, n++);

  // The 32f test forms k and r from the tolerances and rounds them to float: tolerances whose half-sum and
  // half-difference round, beside a ramp whose steps sit at the test's edge.
  const float tolerances[][2] = {{0.1f, 0.2f},   {1.0f, 3.0f},       {16777216.0f, 1.0f}, {1e-45f, 1e-45f},
                                 {1e38f, 3e38f}, {3.4e38f, 3.4e38f}, {0.0f, 1e30f},       {-0.0f, 0.3f}};
  // Eight pairs by five slopes make 40 cases. The half-sum of 16777216 and 1 is 8388608.5, which
  // no float holds, and 3.4e38 + 3.4e38 goes beyond the largest float before it is halved.
  for (const auto& t : tolerances)
    for (const float stepSize : {0.1f, 0.2f, 0.3f, 1.0f, 3.0f}) {
      const FillMember<float> m{"Grad4Con C1", 1, BandC1<float, rukiFloodFill_Grad4Con_32f_C1IR>};
      Plane<float> image(13, 3);
      // Side by side pixels differ by one step and pixels above each other by half a step. The
      // seed (6, 1) holds half a step, and rounding in the products makes some differences fall a
      // hair off the exact step.
      image.Fill([&](int x, int y, int) { return float(x - 6) * stepSize + float(y) * stepSize / 2; });
      // The ramp stays within about 21 of zero, so -5000 marks filled pixels beyond doubt.
      const float value = -5000, lower = t[0], upper = t[1];
      Case c(family, "Grad4Con C1 32f 13x3 ramp of %s a pixel, seed (6,1), lower %s upper %s",
             rukd::Show(stepSize).c_str(), rukd::Show(lower).c_str(), rukd::Show(upper).c_str());
      RunFill(c, Fill::Grad, m, image, image.size(), Point{6, 1}, &value, &lower, &upper);
    }
}

RUKD_FAMILY(FloodFillRange) {
  uint64_t n = 201;
  // Kept in arrays, unlike the other two families, because the same members are used again by the
  // band and clamp cases below.
  const FillMember<uint8_t> m8[] = {{"Range4Con C1", 1, BandC1<uint8_t, rukiFloodFill_Range4Con_8u_C1IR>},
                                    {"Range8Con C1", 1, BandC1<uint8_t, rukiFloodFill_Range8Con_8u_C1IR>},
                                    {"Range4Con C3", 3, BandC3<uint8_t, rukiFloodFill_Range4Con_8u_C3IR>},
                                    {"Range8Con C3", 3, BandC3<uint8_t, rukiFloodFill_Range8Con_8u_C3IR>}};
  const FillMember<uint16_t> m16[] = {{"Range4Con C1", 1, BandC1<uint16_t, rukiFloodFill_Range4Con_16u_C1IR>},
                                      {"Range8Con C1", 1, BandC1<uint16_t, rukiFloodFill_Range8Con_16u_C1IR>},
                                      {"Range4Con C3", 3, BandC3<uint16_t, rukiFloodFill_Range4Con_16u_C3IR>},
                                      {"Range8Con C3", 3, BandC3<uint16_t, rukiFloodFill_Range8Con_16u_C3IR>}};
  const FillMember<float> m32[] = {{"Range4Con C1", 1, BandC1<float, rukiFloodFill_Range4Con_32f_C1IR>},
                                   {"Range8Con C1", 1, BandC1<float, rukiFloodFill_Range8Con_32f_C1IR>},
                                   {"Range4Con C3", 3, BandC3<float, rukiFloodFill_Range4Con_32f_C3IR>},
                                   {"Range8Con C3", 3, BandC3<float, rukiFloodFill_Range8Con_32f_C3IR>}};
  // The seeds 201 to 212 run on across the three loops, so their order matters as well.
  for (const auto& m : m8) FillCases(family, Fill::Range, m, n++);
  for (const auto& m : m16) FillCases(family, Fill::Range, m, n++);
  for (const auto& m : m32) FillCases(family, Fill::Range, m, n++);
  // i is 0 and then 2: first the one-channel members, then the three-channel ones. The 8u and 32f
  // members are the 8Con ones and the 16u member the 4Con one, so both kinds of neighbourhood meet
  // the band's ends.
  for (int i = 0; i < 4; i += 2) {
    RangeBandEnds(family, m8[i + 1]);
    RangeBandEnds(family, m16[i]);
    RangeBandEnds(family, m32[i + 1]);
  }
  // The three-channel 4Con member for 8u and the one-channel 8Con member for 16u.
  RangeClamp(family, m8[2]);
  RangeClamp(family, m16[1]);
}

// ---- Marker labelling ------------------------------------------------------------------------------------------

// Markers: sparse or dense dots, patches of several nonzero values, a checkerboard (a component a pixel under
// edge neighbours, one under all eight), all set or none.
template <class M>
const char* MarkerPicture(Plane<M>& markers, Rng& rng, int kind) {
  using L = std::numeric_limits<M>;
  // Fills the whole plane and returns the picture's name for the case title, so it must run before
  // the Case is made.
  switch (kind) {
    case 0: {
      const int density = Pick<int>(rng, {5, 20, 45, 70});
      // Set pixels take any nonzero value, so touching pixels mostly differ in value.
      markers.Fill([&](int, int, int) { return rng.Chance(density) ? M(rng.Int(1, int(L::max()))) : M(0); });
      return "dots";
    }
    case 1: {
      const M value = M(rng.Int(2, 200));
      const int spread = rng.Chance(50) ? 0 : 6;
      // Zero is in the list twice, so about two cells in five are unset ground.
      Patches(markers, rng, std::vector<M>{0, 0, 1, L::max(), value}, spread);
      return "patches";
    }
    case 2:
      // (0, 0) is unset, and set pixels touch each other at corners only.
      markers.Fill([](int x, int y, int) { return M((x + y) % 2); });
      return "checkerboard";
    case 3:
      // The values 1, 2 and 3 vary from pixel to pixel, yet none is zero.
      markers.Fill([](int x, int y, int) { return M(1 + (x * y) % 3); });
      return "all set";
    default:
      markers.Fill([](int, int, int) { return M(0); });
      return "none set";
  }
}

// Every labelling member called one way; the in-place members ignore the label image.
template <class M>
using LabelCall = Status (*)(M*, int, int32_t*, int, RoiSize, int, int, int, int*, uint8_t*);

// Works in place: the label image and its step are accepted for the common signature and dropped.
Status Label8u(uint8_t* m, int ms, int32_t*, int, RoiSize s, int lo, int hi, int norm, int* n, uint8_t* b) {
  return rukiLabelMarkers_8u_C1IR(m, ms, s, lo, hi, norm, n, b);
}
Status Label16u(uint16_t* m, int ms, int32_t*, int, RoiSize s, int lo, int hi, int norm, int* n, uint8_t* b) {
  return rukiLabelMarkers_16u_C1IR(m, ms, s, lo, hi, norm, n, b);
}
// The one adapter that passes the label image on, so the one whose caller sets separate.
Status Label8u32s(uint8_t* m, int ms, int32_t* l, int ls, RoiSize s, int lo, int hi, int norm, int* n, uint8_t* b) {
  return rukiLabelMarkers_8u32s_C1R(m, ms, l, ls, s, lo, hi, norm, n, b);
}

// top is the first maxLabel to be refused, so top - 1 is the largest that the ranges use: 254 for
// 8u and 65534 for 16u. separate says whether labels go to an image of their own, which adds a
// digest and three refusals.
template <class M>
void LabelCases(Family& family, const char* name, LabelCall<M> call, Status(RUK_CALL* sizeOf)(RoiSize, int*), int top,
                bool separate, uint64_t seedNumber) {
  SizeCases(family, rukd::Format("GetBufferSize %s", name).c_str(), sizeOf);
  Rng rng(seedNumber);
  // Label ranges: the widest, ones that start again from minLabel after a few components, and the top's edge.
  const int ranges[][2] = {{1, top - 1}, {1, 3}, {2, 2}, {top - 3, top - 1}, {7, 12}};
  const auto run = [&](Case& c, Plane<M>& markers, Plane<int32_t>& labels, RoiSize s, int markerStep, int labelStep,
                       int lo, int hi, int norm, int nullPointer) {
    // The buffer is sized by the marker plane and not by s, so that a refused size such as 0 x 4
    // still comes with a proper buffer and the size is the one mistake.
    int bytes = 0;
    sizeOf(RoiSize{markers.width(), markers.height()}, &bytes);
    Block work(bytes, int(rng.Int(0, 3)));
    // Shows as -5 if the call doesn't report a number, also when null was passed in its place.
    int number = -5;
    c.Status(call(nullPointer == 1 ? nullptr : markers.data(), markerStep, nullPointer == 2 ? nullptr : labels.data(),
                  labelStep, s, lo, hi, norm, nullPointer == 3 ? nullptr : &number,
                  nullPointer == 4 ? nullptr : work.data()));
    c.Scalar("number", number);
    markers.Digest(c, "markers");
    // For in-place members the label plane isn't handed to the library, so it is left out of the
    // digest.
    if (separate) labels.Digest(c, "labels");
  };

  const RoiSize fixed[] = {{1, 1}, {1, 13}, {29, 1}, {2, 2}, {40, 24}};
  for (int i = 0; i < 30; ++i) {
    const RoiSize s = i < 5 ? fixed[i] : RoiSize{rng.Int(1, 40), rng.Int(1, 24)};
    Plane<M> markers(s.width, s.height, 1, rng.Int(0, 3) * 2 * int(sizeof(M)));
    Plane<int32_t> labels(s.width, s.height, 1, rng.Int(0, 2) * 4);
    // The first five sizes, some of them a single row or column, get dots without a draw for the
    // kind; later ones favour dots and patches.
    const char* picture = MarkerPicture(markers, rng, i < 5 ? 0 : Pick<int>(rng, {0, 0, 1, 1, 2, 3, 4}));
    const auto& range = ranges[rng.Int(0, 4)];
    const int norm = rng.Int(0, 1);
    Case c(family, "%s %dx%d steps %d, %d, %s, labels %d..%d, norm %d", name, s.width, s.height, markers.step(),
           labels.step(), picture, range[0], range[1], norm);
    run(c, markers, labels, s, markers.step(), labels.step(), range[0], range[1], norm, 0);
  }
  // A checkerboard holds many components under edge neighbours: every range starts again from its first label.
  for (const auto& range : ranges)
    for (int norm = 0; norm < 2; ++norm) {
      // 207 pixels, 103 of them set. Where only edges join pixels that makes 103 components, so
      // 1..3 is used up 34 times with one component left over; where corners join too there is one
      // component.
      Plane<M> markers(23, 9);
      Plane<int32_t> labels(23, 9);
      MarkerPicture(markers, rng, 2);
      Case c(family, "%s 23x9 checkerboard, labels %d..%d, norm %d", name, range[0], range[1], norm);
      run(c, markers, labels, markers.size(), markers.step(), labels.step(), range[0], range[1], norm, 0);
    }

  struct Refusal {
    const char* what;
    // A step of 0 means the plane's own step. The entries of the list below follow this order:
    // null pointer number, size, steps, label range, norm.
    int nullPointer, width, height, markerStep, labelStep, lo, hi, norm;
  };
  // Five markers: 5 bytes for 8u and 10 for 16u.
  const int mRow = 5 * int(sizeof(M));
  // Entries that name two mistakes record which one is reported; the others have one each.
  std::vector<Refusal> refusals = {{"no markers", 1, 5, 4, 0, 0, 1, 9, 1},
                                   {"no number", 3, 5, 4, 0, 0, 1, 9, 1},
                                   {"no buffer", 4, 5, 4, 0, 0, 1, 9, 1},
                                   {"width 0", 0, 0, 4, 0, 0, 1, 9, 1},
                                   {"height -1", 0, 5, -1, 0, 0, 1, 9, 1},
                                   {"marker step short", 0, 5, 4, mRow - 1, 0, 1, 9, 1},
                                   {"minLabel 0", 0, 5, 4, 0, 0, 0, 9, 1},
                                   {"maxLabel the top", 0, 5, 4, 0, 0, 1, top, 1},
                                   {"minLabel above maxLabel", 0, 5, 4, 0, 0, 9, 8, 1},
                                   {"norm 2", 0, 5, 4, 0, 0, 1, 9, 2},
                                   {"norm -1", 0, 5, 4, 0, 0, 1, 9, -1},
                                   {"minLabel 0 and norm 2", 0, 5, 4, 0, 0, 0, 9, 2},
                                   {"marker step short and norm 2", 0, 5, 4, mRow - 1, 0, 1, 9, 2}};
  // 10 + 3 = 13 bytes is long enough for the row, so what remains to refuse is the odd step.
  if (sizeof(M) > 1) refusals.push_back({"marker step odd", 0, 5, 4, mRow + 3, 0, 1, 9, 1});
  if (separate) {
    refusals.push_back({"no labels", 2, 5, 4, 0, 0, 1, 9, 1});
    // Five labels take 20 bytes: 19 is one short, and 22 in the next entry is long enough but no
    // multiple of 4.
    refusals.push_back({"label step short", 0, 5, 4, 0, 19, 1, 9, 1});
    refusals.push_back({"label step not a multiple of 4", 0, 5, 4, 0, 22, 1, 9, 1});
  }
  for (const Refusal& r : refusals) {
    Plane<M> markers(5, 4, 1, 8);
    Plane<int32_t> labels(5, 4, 1, 8);
    MarkerPicture(markers, rng, 0);
    // The planes are valid and full size in each refusal; only the arguments handed over are
    // wrong, so both digests must show the pictures unchanged.
    const int markerStep = r.markerStep ? r.markerStep : markers.step();
    const int labelStep = r.labelStep ? r.labelStep : labels.step();
    Case c(family, "%s refused: %s (%dx%d steps %d, %d, labels %d..%d, norm %d)", name, r.what, r.width, r.height,
           markerStep, labelStep, r.lo, r.hi, r.norm);
    run(c, markers, labels, RoiSize{r.width, r.height}, markerStep, labelStep, r.lo, r.hi, r.norm, r.nullPointer);
  }
}

// 8u and 16u label in place, so their tops come from the marker type; 8u32s writes 32-bit labels
// beside the markers and has the largest int as its top.
RUKD_FAMILY(LabelMarkers) {
  LabelCases<uint8_t>(family, "8u", Label8u, rukiLabelMarkersGetBufferSize_8u_C1R, 255, false, 301);
  LabelCases<uint16_t>(family, "16u", Label16u, rukiLabelMarkersGetBufferSize_16u_C1R, 65535, false, 302);
  LabelCases<uint8_t>(family, "8u32s", Label8u32s, rukiLabelMarkersGetBufferSize_8u32s_C1R, kIntMax, true, 303);
}

// ---- Speckles --------------------------------------------------------------------------------------------------

// Levels a little apart, so that the largest difference decides which neighbours join, and the extremes.
template <class T>
std::vector<T> SpeckleLevels(Rng& rng) {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_floating_point_v<T>) {
    const T r = T(rng.Int(-400, 400)) / 4;
    return {r,        T(r + 0.25f), T(r + 1),      T(r + 8),       T(-0.0),        T(0),
            L::max(), L::lowest(),  L::infinity(), -L::infinity(), L::quiet_NaN(), L::denorm_min()};
  } else {
    // Stopping 40 below the maximum keeps r + 40 in range. From one level to the next the
    // differences are 1, 2, 6 and 31, so a largest difference of 2 joins r, r + 1 and r + 3 but
    // not r + 9.
    const int r = rng.Int(int(L::min()), int(L::max()) - 40);
    return {T(r), T(r + 1), T(r + 3), T(r + 9), T(r + 40), L::min(), L::max()};
  }
}

template <class T>
T SpeckleDiff(Rng& rng) {
  using L = std::numeric_limits<T>;
  // Signed types and floats also get negative differences, which unsigned ones can't express;
  // these aren't among the refusals, so their outcome is recorded like any other.
  if constexpr (std::is_floating_point_v<T>)
    return Pick<T>(rng, {T(-0.0), T(0), L::denorm_min(), T(0.25), T(1), T(8), T(1e30), L::max(), L::infinity(),
                         L::quiet_NaN(), T(-1)});
  else if constexpr (std::is_signed_v<T>)
    return Pick<T>(rng, {T(0), T(1), T(2), T(9), T(50), L::max(), T(-1), L::min()});
  else
    return Pick<T>(rng, {T(0), T(1), T(2), T(9), T(50), L::max()});
}

template <class T>
void SpeckleCases(Family& family, Status(RUK_CALL* call)(T*, int, RoiSize, T, int, T, int, uint8_t*), int type,
                  uint64_t seedNumber) {
  const char* name = TypeName<T>();
  // The size function takes the element type and channel count as arguments; fixing both here
  // gives it the shape that SizeCases expects.
  const auto sizeOf = [type](RoiSize s, int* bytes) { return rukiMarkSpecklesGetBufferSize(s, type, 1, bytes); };
  SizeCases(family, rukd::Format("GetBufferSize %s", name).c_str(), sizeOf);
  Rng rng(seedNumber);
  // One call; a negative step hands over the last row and walks up.
  const auto run = [&](Case& c, Plane<T>& image, RoiSize s, bool upward, T speckle, int maxSize, T maxDiff, int norm,
                       int nullPointer) {
    int bytes = 0;
    // Asks by the image's own size, not s, so refused sizes still get a full buffer.
    sizeOf(RoiSize{image.width(), image.height()}, &bytes);
    Block work(bytes, rng.Int(0, 3));
    // Upward runs start at the last row and use a negative step, so the call ends on row 0. This
    // holds only while s has the image's full height; the refusals, with other heights, run
    // downward.
    T* start = upward ? image.row(image.height() - 1) : image.data();
    c.Status(call(nullPointer == 1 ? nullptr : start, upward ? -image.step() : image.step(), s, speckle, maxSize,
                  maxDiff, norm, nullPointer == 2 ? nullptr : work.data()));
    image.Digest(c, "image");
  };

  const RoiSize fixed[] = {{1, 1}, {1, 17}, {31, 1}, {40, 24}};
  for (int i = 0; i < 36; ++i) {
    const RoiSize s = i < 4 ? fixed[i] : RoiSize{rng.Int(1, 40), rng.Int(1, 24)};
    Plane<T> image(s.width, s.height, 1, rng.Int(0, 3) * int(sizeof(T)));
    // Drawn for shaded pictures too, because the speckle value below may be picked from it.
    const std::vector<T> levels = SpeckleLevels<T>(rng);
    const bool shaded = rng.Chance(20);
    if (shaded) {
      Shading(image, rng);
      Sprinkle(image, rng, 5);
    } else {
      Patches(image, rng, levels, Pick<int>(rng, {0, 10, 30}));
    }
    // Mostly a level that the patches hold, so that pixels may already have the value which marks
    // speckles.
    const T speckle = rng.Chance(60) ? Pick(rng, levels) : T(0);
    // From -1 and 0, with which no region is small enough, up to sizes beyond the 960 pixels of
    // the largest picture.
    const int maxSize = Pick<int>(rng, {-1, 0, 1, 2, 4, 10, 40, 100000, kIntMax});
    const T maxDiff = SpeckleDiff<T>(rng);
    const bool upward = rng.Chance(25);
    // The sign is added to the title by hand, since image.step() is positive even for upward runs.
    Case c(family, "%s %dx%d step %s%d, %s picture %d, speckle %s, maxSpeckleSize %d, maxPixDiff %s", name, s.width,
           s.height, upward ? "-" : "", image.step(), shaded ? "shaded" : "patches", i, rukd::Show(speckle).c_str(),
           maxSize, rukd::Show(maxDiff).c_str());
    run(c, image, s, upward, speckle, maxSize, maxDiff, NormL1, 0);
  }

  // Rows whose step is no whole number of elements, where the type has more than one byte.
  if (sizeof(T) > 1) {
    // Nine elements and one byte: 19 for 16-bit types and 37 for floats, so each second row starts
    // at an odd distance from the first.
    const int w = 9, h = 6, step = w * int(sizeof(T)) + 1;
    std::vector<uint8_t> bytes(size_t(step) * h, 0x5A);
    const std::vector<T> levels = SpeckleLevels<T>(rng);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Pixels with x + y a multiple of 4 touch each other at corners but never along an edge.
        // The ground is levels[0], the very value that serves as the speckle below.
        const T v = (x + y) % 4 == 0 ? Pick(rng, levels) : levels[0];
        // Copied as bytes, since rows with such a step aren't aligned for T.
        std::memcpy(&bytes[size_t(y) * step + size_t(x) * sizeof(T)], &v, sizeof v);
      }
    int size = 0;
    sizeOf(RoiSize{w, h}, &size);
    Block work(size, 0);
    Case c(family, "%s %dx%d step %d, lone pixels of other levels, speckle %s, maxSpeckleSize 1, maxPixDiff 0", name, w,
           h, step, rukd::Show(levels[0]).c_str());
    c.Status(call(reinterpret_cast<T*>(bytes.data()), step, RoiSize{w, h}, levels[0], 1, T(0), NormL1, work.data()));
    for (int y = 0; y < h; ++y) {
      // Reads back the nine elements of each row only; the spare byte at the row's end isn't
      // recorded.
      c.Begin(rukd::Format("image row %d", y));
      for (int x = 0; x < w; ++x) {
        T v;
        std::memcpy(&v, &bytes[size_t(y) * step + size_t(x) * sizeof(T)], sizeof v);
        c.Add(v);
      }
      c.End();
    }
  }

  struct Refusal {
    const char* what;
    int nullPointer, width, height, norm;
  };
  // Norm 1 is the good value here; the last two entries have two mistakes each and record which is
  // reported.
  const Refusal refusals[] = {{"no image", 1, 6, 4, 1},
                              {"no buffer", 2, 6, 4, 1},
                              {"width 0", 0, 0, 4, 1},
                              {"height -2", 0, 6, -2, 1},
                              {"norm 0", 0, 6, 4, 0},
                              {"norm 2", 0, 6, 4, 2},
                              {"no image and norm 0", 1, 6, 4, 0},
                              {"width 0 and norm 2", 0, 0, 4, 2}};
  for (const Refusal& r : refusals) {
    Plane<T> image(6, 4);
    Patches(image, rng, SpeckleLevels<T>(rng), 30);
    Case c(family, "%s refused: %s (%dx%d, norm %d)", name, r.what, r.width, r.height, r.norm);
    // The speckle value is the first pixel's own, the size limit is 5 and the difference 1, all of
    // them valid.
    run(c, image, RoiSize{r.width, r.height}, false, image.at(0, 0), 5, T(1), r.norm, r.nullPointer);
  }
}

// Each call pairs a function with the type constant for the same T; the constant reaches the size
// function only, so the two must be kept in step by hand.
RUKD_FAMILY(MarkSpeckles) {
  SpeckleCases<uint8_t>(family, rukiMarkSpeckles_8u_C1IR, ElementType8u, 401);
  SpeckleCases<uint16_t>(family, rukiMarkSpeckles_16u_C1IR, ElementType16u, 402);
  SpeckleCases<int16_t>(family, rukiMarkSpeckles_16s_C1IR, ElementType16s, 403);
  SpeckleCases<float>(family, rukiMarkSpeckles_32f_C1IR, ElementType32f, 404);
  // Element types and channel counts the size function refuses, alone and after a bad size.
  struct Refusal {
    int type, channels;
    RoiSize size;
  };
  // The last two entries have a bad size along with a bad type or channel count, so the status
  // shows which is looked at first.
  const Refusal refusals[] = {{ElementType32s, 1, {8, 8}},
                              {ElementType64f, 1, {8, 8}},
                              {0, 1, {8, 8}},
                              {2, 1, {8, 8}},
                              {ElementType8u, 3, {8, 8}},
                              {ElementType32f, 0, {8, 8}},
                              {ElementType16s, 4, {8, 8}},
                              {ElementType32s, 3, {8, 8}},
                              {ElementType32s, 1, {0, 8}},
                              {ElementType8u, 3, {8, -1}}};
  for (const Refusal& r : refusals) {
    Case c(family, "MarkSpecklesGetBufferSize %dx%d type %d channels %d", r.size.width, r.size.height, r.type,
           r.channels);
    int bytes = -7;
    c.Status(rukiMarkSpecklesGetBufferSize(r.size, r.type, r.channels, &bytes));
    c.Scalar("size", bytes);
  }
}

// ---- Segment boundaries ----------------------------------------------------------------------------------------

template <class T>
void BoundCases(Family& family, Status(RUK_CALL* call)(T*, int, RoiSize, T, int), uint64_t seedNumber) {
  using L = std::numeric_limits<T>;
  const char* name = TypeName<T>();
  Rng rng(seedNumber);
  const RoiSize fixed[] = {{1, 1}, {1, 11}, {19, 1}, {2, 2}, {40, 24}};
  for (int i = 0; i < 30; ++i) {
    const RoiSize s = i < 5 ? fixed[i] : RoiSize{rng.Int(1, 40), rng.Int(1, 24)};
    Plane<T> image(s.width, s.height, 1, rng.Int(0, 2) * 2 * int(sizeof(T)));
    // At least 4 and below the maximum, so it differs from the five other levels in the list.
    const T r = T(rng.Int(4, int(L::max()) - 1));
    Patches(image, rng, std::vector<T>{0, 1, 2, 3, L::max(), r}, Pick<int>(rng, {0, 0, 10, 40}));
    // The list is built before Pick chooses, so the last entry's draw happens each time, even if
    // another value wins.
    const T val = Pick<T>(rng, {T(0), L::max(), T(2), r, T(rng.Int(0, int(L::max())))});
    const int norm = rng.Int(0, 1);
    Case c(family, "%s %dx%d step %d, picture %d, val %s, norm %d", name, s.width, s.height, image.step(), i,
           rukd::Show(val).c_str(), norm);
    // Works in place without a buffer, so there is neither a size function nor a buffer refusal in
    // this family.
    c.Status(call(image.data(), image.step(), s, val, norm));
    image.Digest(c, "image");
  }

  struct Refusal {
    const char* what;
    bool null;
    // Any negative stepDelta selects a step one byte short of six elements; 0 and 1 are added to
    // the image's own step.
    int width, height, stepDelta, norm;
  };
  std::vector<Refusal> refusals = {{"no image", true, 6, 4, 0, 1},
                                   {"width 0", false, 0, 4, 0, 1},
                                   {"height -1", false, 6, -1, 0, 1},
                                   {"step short", false, 6, 4, -1, 1},
                                   {"norm 2", false, 6, 4, 0, 2},
                                   {"norm -1", false, 6, 4, 0, -1},
                                   {"step short and norm 2", false, 6, 4, -1, 2}};
  if (sizeof(T) > 1) refusals.push_back({"step odd", false, 6, 4, 1, 1});
  for (const Refusal& r : refusals) {
    Plane<T> image(6, 4, 1, 4);
    Patches(image, rng, std::vector<T>{0, 1, 2, 3}, 20);
    const int step = r.stepDelta < 0 ? 6 * int(sizeof(T)) - 1 : image.step() + r.stepDelta;
    Case c(family, "%s refused: %s (%dx%d step %d, norm %d)", name, r.what, r.width, r.height, step, r.norm);
    // The picture holds 0 to 3 only, so a boundary written with 9 in spite of the refusal would
    // show.
    c.Status(call(r.null ? nullptr : image.data(), step, RoiSize{r.width, r.height}, T(9), r.norm));
    image.Digest(c, "image");
  }
}

RUKD_FAMILY(BoundSegments) {
  BoundCases<uint8_t>(family, rukiBoundSegments_8u_C1IR, 501);
  BoundCases<uint16_t>(family, rukiBoundSegments_16u_C1IR, 502);
}

// ---- Gradient segmentation and watersheds ----------------------------------------------------------------------

// Sources: shading, noise with the extremes, flat patches (ties, where first in first out decides) and a constant.
const char* Source(Plane<uint8_t>& src, Rng& rng, int kind) {
  // Like MarkerPicture, fills the plane and returns a name for the title.
  switch (kind) {
    case 0:
      src.PhotoLike(rng);
      return "shaded";
    case 1:
      src.Randomize(rng, 10);
      return "noise";
    case 2:
      // 40 and 41 are one apart, beside jumps that are much larger.
      Patches(src, rng, std::vector<uint8_t>{0, 40, 41, 200, 255}, 5);
      return "patches";
    default:
      // Every pixel ties with every other, so only the order of processing decides where regions
      // meet.
      src.Fill([](int, int, int) { return 77; });
      return "flat";
  }
}

// Markers: a few seeds (single pixels or small blocks, now and then two of one label), a barrier line of `barrier`
// and a few pixels of `extra`, on unlabelled ground.
template <class M>
void Seeds(Plane<M>& markers, Rng& rng, const std::vector<M>& labels, M barrier, M extra) {
  // Clears first, then draws seeds, barrier and extra pixels over each other: what comes later
  // wins, so a barrier can cut or remove a seed.
  markers.Fill([](int, int, int) { return M(0); });
  const int w = markers.width(), h = markers.height();
  const int count = rng.Int(1, 6);
  for (int i = 0; i < count; ++i) {
    const M label = Pick(rng, labels);
    const int x = rng.Int(0, w - 1), y = rng.Int(0, h - 1), side = rng.Chance(30) ? 3 : 1;
    // Blocks are cut off at the right and lower edges, so a 3 x 3 seed in the last corner is a
    // single pixel.
    for (int dy = 0; dy < side && y + dy < h; ++dy)
      for (int dx = 0; dx < side && x + dx < w; ++dx) markers.at(x + dx, y + dy) = label;
  }
  if (rng.Chance(30)) {
    const bool across = rng.Chance(50);
    const int at = across ? rng.Int(0, h - 1) : rng.Int(0, w - 1), from = rng.Int(0, 4);
    // The draw is repeated at each pass, so the line's end varies: across 40 columns it surely
    // reaches column 36 and may stop before 37, 38 or 39. The number of draws depends on the
    // length too. In a picture shorter than the start there may be no line at all.
    for (int i = from; i < (across ? w : h) - rng.Int(0, 3); ++i)
      (across ? markers.at(i, at) : markers.at(at, i)) = barrier;
  }
  if (rng.Chance(20))
    for (int i = 0; i < 3; ++i) {
      // These can fall on a seed or on the barrier and replace it.
      const int x = rng.Int(0, w - 1), y = rng.Int(0, h - 1);
      markers.at(x, y) = extra;
    }
}

// Channels is that of the source; the markers have one channel in both members. The two functions
// passed in must belong to the same channel count.
template <int Channels>
void GradientCases(Family& family,
                   Status(RUK_CALL* call)(const uint8_t*, int, uint8_t*, int, RoiSize, int, int, uint8_t*),
                   Status(RUK_CALL* sizeOf)(RoiSize, int*), uint64_t seedNumber) {
  const char* name = Channels == 1 ? "C1" : "C3";
  SizeCases(family, rukd::Format("GetBufferSize %s", name).c_str(), sizeOf);
  Rng rng(seedNumber);
  const auto run = [&](Case& c, const Plane<uint8_t>& src, Plane<uint8_t>& markers, RoiSize s, int srcStep,
                       int markerStep, int norm, int flag, int nullPointer) {
    int bytes = 0;
    // Sized by the marker plane, so that a bad region size isn't joined by a bad buffer.
    sizeOf(RoiSize{markers.width(), markers.height()}, &bytes);
    Block work(bytes, rng.Int(0, 3));
    c.Status(call(nullPointer == 1 ? nullptr : src.data(), srcStep, nullPointer == 2 ? nullptr : markers.data(),
                  markerStep, s, norm, flag, nullPointer == 3 ? nullptr : work.data()));
    markers.Digest(c, "markers");
  };
  // The largest label is 253: 254 and 255 are kept for the extra pixels and the barrier line
  // passed to Seeds.
  const std::vector<uint8_t> labels = {1, 2, 3, 100, 252, 253};
  const RoiSize fixed[] = {{1, 1}, {2, 9}, {9, 2}, {3, 3}, {3, 17}, {31, 3}, {40, 24}};
  for (int i = 0; i < 60; ++i) {
    const RoiSize s = i < 7 ? fixed[i] : RoiSize{rng.Int(3, 40), rng.Int(3, 24)};
    Plane<uint8_t> src(s.width, s.height, Channels, rng.Int(0, 5));
    Plane<uint8_t> markers(s.width, s.height, 1, rng.Int(0, 5));
    const char* source = Source(src, rng, rng.Int(0, 3));
    Seeds<uint8_t>(markers, rng, labels, 255, 254);
    // Zero is in the list twice, so a third of the cases run with flag 0.
    const int norm = rng.Int(0, 1), flag = Pick<int>(rng, {0, 0, 64, 128, 192, 255});
    Case c(family, "%s %dx%d steps %d, %d, %s picture %d, norm %d, flag %d", name, s.width, s.height, src.step(),
           markers.step(), source, i, norm, flag);
    run(c, src, markers, s, src.step(), markers.step(), norm, flag, 0);
  }
  // Nothing to grow: no seed at all, and every pixel labelled.
  for (const uint8_t ground : {0, 5}) {
    Plane<uint8_t> src(10, 6, Channels), markers(10, 6);
    src.PhotoLike(rng);
    // Ground 5 only means "labelled": the pixels get 1 or 2 in blocks of 5 x 3, with 1 at the
    // upper left and lower right and 2 in the other two, so different labels meet everywhere
    // between blocks.
    markers.Fill([&](int x, int y, int) { return ground ? uint8_t(1 + (x / 5 + y / 3) % 2) : uint8_t(0); });
    Case c(family, "%s 10x6, %s", name, ground ? "every pixel labelled" : "no seed");
    run(c, src, markers, markers.size(), src.step(), markers.step(), 1, 128, 0);
  }

  struct Refusal {
    const char* what;
    int nullPointer, width, height, srcStep, markerStep, norm;
  };
  // A step of 0 stands for the plane's own. The short source step is 6 * Channels - 1, that is 5
  // or 17 bytes, and the short marker step 5 for six markers.
  const Refusal refusals[] = {{"no source", 1, 6, 5, 0, 0, 1},
                              {"no markers", 2, 6, 5, 0, 0, 1},
                              {"no buffer", 3, 6, 5, 0, 0, 1},
                              {"width 0", 0, 0, 5, 0, 0, 1},
                              {"height -1", 0, 6, -1, 0, 0, 1},
                              {"source step short", 0, 6, 5, 6 * Channels - 1, 0, 1},
                              {"marker step short", 0, 6, 5, 0, 5, 1},
                              {"both steps short", 0, 6, 5, 6 * Channels - 1, 5, 1},
                              {"norm 2", 0, 6, 5, 0, 0, 2},
                              {"norm -1", 0, 6, 5, 0, 0, -1},
                              {"marker step short and norm 2", 0, 6, 5, 0, 5, 2}};
  for (const Refusal& r : refusals) {
    Plane<uint8_t> src(6, 5, Channels), markers(6, 5);
    src.PhotoLike(rng);
    Seeds<uint8_t>(markers, rng, labels, 255, 254);
    // Replaces a step only where the entry names one; the picture and its seeds are valid in all
    // refusals.
    const int srcStep = r.srcStep ? r.srcStep : src.step(), markerStep = r.markerStep ? r.markerStep : markers.step();
    Case c(family, "%s refused: %s (%dx%d steps %d, %d, norm %d)", name, r.what, r.width, r.height, srcStep, markerStep,
           r.norm);
    run(c, src, markers, RoiSize{r.width, r.height}, srcStep, markerStep, r.norm, 64, r.nullPointer);
  }
}

// Each channel count has its own seed, so the two members' cases can change independently.
RUKD_FAMILY(SegmentGradient) {
  GradientCases<1>(family, rukiSegmentGradient_8u_C1IR, rukiSegmentGradientGetBufferSize_8u_C1R, 601);
  GradientCases<3>(family, rukiSegmentGradient_8u_C3IR, rukiSegmentGradientGetBufferSize_8u_C3R, 602);
}

// M is the marker type; the source is 8-bit with one channel for both members. The size function
// must be the one made for the same M.
template <class M>
void WatershedCases(Family& family, Status(RUK_CALL* call)(const uint8_t*, int, M*, int, RoiSize, int, int, uint8_t*),
                    Status(RUK_CALL* sizeOf)(RoiSize, int*), uint64_t seedNumber) {
  using L = std::numeric_limits<M>;
  const char* name = sizeof(M) == 1 ? "8u" : "8u16u";
  SizeCases(family, rukd::Format("GetBufferSize %s", name).c_str(), sizeOf);
  Rng rng(seedNumber);
  const auto run = [&](Case& c, const Plane<uint8_t>& src, Plane<M>& markers, RoiSize s, int srcStep, int markerStep,
                       int norm, int flag, int nullPointer) {
    int bytes = 0;
    sizeOf(RoiSize{markers.width(), markers.height()}, &bytes);
    Block work(bytes, rng.Int(0, 3));
    c.Status(call(nullPointer == 1 ? nullptr : src.data(), srcStep, nullPointer == 2 ? nullptr : markers.data(),
                  markerStep, s, norm, flag, nullPointer == 3 ? nullptr : work.data()));
    markers.Digest(c, "markers");
  };
  // Seed labels, the frame and boundary value among them now and then.
  const std::vector<M> labels = {1, 2, 3, M(L::max() / 2), M(L::max() - 1), L::max()};
  struct Mode {
    int flag, norm;
  };
  // 5 x 2 modes with the lowest flag bit set and 4 x 4 without it make 26. The second group takes
  // norms 0 to 3, the first only 0 and 1, which matches the refusals further down.
  std::vector<Mode> modes;
  for (const int flag : {1, 65, 129, 193, 3})
    for (int norm = 0; norm < 2; ++norm) modes.push_back({flag, norm});
  for (const int flag : {2, 66, 130, 194})
    for (int norm = 0; norm < 4; ++norm) modes.push_back({flag, norm});

  const RoiSize thin[] = {{1, 1}, {1, 9}, {14, 1}, {2, 2}};
  int picture = 0;
  for (const Mode& mode : modes) {
    // A thin picture and three seeded ones a mode; the sweeps also on a wider frame, whose rows cross the
    // 32-pixel blocks of the planes twice.
    const bool sweeps = (mode.flag & 1) == 0;
    // Four pictures for each of the ten modes of the first group and five for each of the sixteen
    // others: 40 + 80 = 120 cases. picture counts on across the modes and is never reset.
    for (int i = 0; i < (sweeps ? 5 : 4); ++i, ++picture) {
      const RoiSize s = i == 0   ? thin[picture % 4]
                        : i == 4 ? RoiSize{rng.Int(60, 70), rng.Int(20, 30)}
                                 : RoiSize{rng.Int(2, 40), rng.Int(2, 24)};
      Plane<uint8_t> src(s.width, s.height, 1, rng.Int(0, 5));
      Plane<M> markers(s.width, s.height, 1, rng.Int(0, 3) * int(sizeof(M)));
      const char* source = Source(src, rng, rng.Int(0, 3));
      // The extra pixels share one small value from 1 to 9, which may equal one of the seed
      // labels.
      Seeds<M>(markers, rng, labels, L::max(), M(rng.Int(1, 9)));
      Case c(family, "%s %dx%d steps %d, %d, %s picture %d, norm %d, flag %d", name, s.width, s.height, src.step(),
             markers.step(), source, picture, mode.norm, mode.flag);
      run(c, src, markers, s, src.step(), markers.step(), mode.norm, mode.flag, 0);
    }
  }

  struct Refusal {
    const char* what;
    int nullPointer, width, height, srcStep, markerStep, norm, flag;
  };
  const int mRow = 6 * int(sizeof(M));
  // Flags 64 and 192 have neither of the two lowest bits set, and 4 has a bit outside those used
  // by the modes. Norm 2 is refused for flag 1 though the sweeps take it; for them 4 is the first
  // that is too large.
  std::vector<Refusal> refusals = {{"no source", 1, 6, 5, 0, 0, 1, 1},
                                   {"no markers", 2, 6, 5, 0, 0, 1, 1},
                                   {"no buffer", 3, 6, 5, 0, 0, 1, 2},
                                   {"width 0", 0, 0, 5, 0, 0, 1, 1},
                                   {"height -3", 0, 6, -3, 0, 0, 1, 2},
                                   {"source step short", 0, 6, 5, 5, 0, 1, 1},
                                   {"marker step short", 0, 6, 5, 0, mRow - 1, 1, 2},
                                   {"flag 0", 0, 6, 5, 0, 0, 1, 0},
                                   {"flag 4", 0, 6, 5, 0, 0, 1, 4},
                                   {"flag 64", 0, 6, 5, 0, 0, 1, 64},
                                   {"flag 192", 0, 6, 5, 0, 0, 0, 192},
                                   {"flooding with norm 2", 0, 6, 5, 0, 0, 2, 1},
                                   {"flooding with norm -1", 0, 6, 5, 0, 0, -1, 65},
                                   {"sweeps with norm 4", 0, 6, 5, 0, 0, 4, 2},
                                   {"sweeps with norm -1", 0, 6, 5, 0, 0, -1, 130},
                                   {"source step short and flag 0", 0, 6, 5, 5, 0, 1, 0}};
  // 12 + 1 = 13 bytes: enough for six 16-bit markers, but not a whole number of them.
  if (sizeof(M) > 1) refusals.push_back({"marker step odd", 0, 6, 5, 0, mRow + 1, 1, 1});
  for (const Refusal& r : refusals) {
    Plane<uint8_t> src(6, 5);
    Plane<M> markers(6, 5, 1, 4);
    src.PhotoLike(rng);
    Seeds<M>(markers, rng, labels, L::max(), 1);
    // As before, 0 keeps the plane's own step, so an entry changes just the argument that it
    // names.
    const int srcStep = r.srcStep ? r.srcStep : src.step(), markerStep = r.markerStep ? r.markerStep : markers.step();
    Case c(family, "%s refused: %s (%dx%d steps %d, %d, norm %d, flag %d)", name, r.what, r.width, r.height, srcStep,
           markerStep, r.norm, r.flag);
    run(c, src, markers, RoiSize{r.width, r.height}, srcStep, markerStep, r.norm, r.flag, r.nullPointer);
  }
}

// Both members run the same modes and refusals; separate seeds keep their pictures independent of
// each other.
RUKD_FAMILY(SegmentWatershed) {
  WatershedCases<uint8_t>(family, rukiSegmentWatershed_8u_C1IR, rukiSegmentWatershedGetBufferSize_8u_C1R, 701);
  WatershedCases<uint16_t>(family, rukiSegmentWatershed_8u16u_C1IR, rukiSegmentWatershedGetBufferSize_8u16u_C1R, 702);
}

}  // namespace
