// Flat dilation and erosion of every multi-bit type against the plain statement of their mathematics.
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>

#include "support/rukcv_test.h"

namespace {

using rukt::Block;
using rukt::Image;
using rukt::Rng;

// The exports of one type and channel count, dilation and erosion side by side.
template <class T, int Channels>
struct Family {
  using Value = std::conditional_t<Channels == 1, T, const T*>;
  using Op = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, Value, const MorphologyBorderSpec*, uint8_t*);
  Status(RUK_CALL* getSize)(RoiSize, RoiSize, int*, int*);
  Status(RUK_CALL* init)(RoiSize, const uint8_t*, RoiSize, MorphologyBorderSpec*, uint8_t*);
  Op dilate;
  Op erode;
};

// A source image with `margin` pixels of memory around the region on every side.
template <class T>
struct Framed {
  Image<T> image;
  int margin;
  Framed(int w, int h, int channels, int margin, Rng& rng, bool specials, bool nans = false)
      : image(w + 2 * margin, h + 2 * margin, channels, rng.Int(0, 3) * int(sizeof(T))), margin(margin) {
    image.Randomize(rng, nans);
    if (nans) return;
    // Infinities, the finite extremes and subnormals; NaN and -0.0 follow each path's own order of comparisons.
    if (!specials) return;
    if constexpr (std::is_floating_point_v<T>)
      image.Fill([&](int x, int y, int c) {
        const T options[] = {std::numeric_limits<T>::infinity(),   -std::numeric_limits<T>::infinity(),
                             std::numeric_limits<T>::max(),        std::numeric_limits<T>::lowest(),
                             std::numeric_limits<T>::denorm_min(), -std::numeric_limits<T>::denorm_min()};
        return rng.Chance(0.1) ? options[rng.Int(0, 5)] : image.at(x, y, c);
      });
    else
      image.Fill([&](int x, int y, int c) {
        const T options[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(1)};
        return rng.Chance(0.3) ? options[rng.Int(0, 2)] : image.at(x, y, c);
      });
  }
  T* region() { return &image.at(margin, margin); }
  // The source pixel at region coordinates (x, y), by the border rule.
  T At(int x, int y, int c, int w, int h, int border, const T* value) const {
    const int kind = border & 15;
    const auto memory = [&](int flag) { return kind == 6 || (kind != 6 && (border & flag) != 0); };
    const auto axis = [&](int& p, int n, int before, int after) {
      if (p >= 0 && p < n) return true;
      if (memory(p < 0 ? before : after)) return true;
      if (kind == 0) return false;
      p = p < 0 ? 0 : n - 1;
      return true;
    };
    if (!axis(x, w, 64, 128) || !axis(y, h, 16, 32)) return value[c];
    return image.at(x + margin, y + margin, c);
  }
};

template <class T>
T Reduce(bool dilate, T held, T c) {
  return dilate ? (c > held ? c : held) : (c < held ? c : held);
}

// The engine's float fold: the next value replaces the held one unless it is strictly smaller (greater). Masks
// are padded to odd sizes in front; a full odd mask is folded rows first, each output's window rows in the order
// of their index, counted from the first row of the output's part of the region, modulo the mask height.
template <class T, class Pixel>
T EngineFold(bool dilate, const std::vector<uint8_t>& mask, int W, int H, int x, int y, int h, int border,
             const Pixel& pixel, int w) {
  const auto follow = [&](T held, T v) { return dilate ? (v < held ? held : v) : (v > held ? held : v); };
  const T identity = dilate ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
  const int W2 = W | 1, H2 = H | 1, ax = (W2 - 1) / 2, ay = (H2 - 1) / 2;
  bool full = W2 == W && H2 == H;
  for (uint8_t m : mask) full = full && m != 0;
  T held = identity;
  if (!full) {
    for (int r = 0; r < H2; ++r)
      for (int j = 0; j < W2; ++j) {
        const int mi = j - (W2 - W), mr = r - (H2 - H);
        if (mi >= 0 && mr >= 0 && mask[size_t(mr) * W + mi]) held = follow(held, pixel(x - ax + j, y - ay + r));
      }
    return held;
  }
  int sides = border & 0xF0;
  if (ax == 0) sides |= 0xC0;
  if (ay == 0) sides |= 0x30;
  int start = 0;
  if ((border & 15) != 6 && sides != 0xF0 && W2 < w && H2 < h) {
    const int top = (sides & 16) ? 0 : ay, bottom = h - ((sides & 32) ? 0 : ay);
    start = y < top ? 0 : y >= bottom ? bottom : top;
  }
  const int local = y - start;
  for (int k = 0; k < H2; ++k)
    for (int i = local; i < local + H2; ++i)
      if (i % H2 == k) {
        T row = identity;
        for (int j = 0; j < W2; ++j) row = follow(row, pixel(x - ax + j, start + i - ay));
        held = follow(held, row);
      }
  return held;
}

// The tiling path's float fold: members row by row, left to right, with the engine's rule; on the middle rows of
// a region at least as large as the mask, a column whose window leaves the right edge takes per mask row the
// edge pixel once (for a replicated right side with members beyond it), then its members from right to left.
template <class T, class Pixel>
T TilingFold(bool dilate, const std::vector<uint8_t>& mask, int W, int H, int x, int y, int w, int h, int border,
             const Pixel& pixel) {
  const auto follow = [&](T held, T v) { return dilate ? (v < held ? held : v) : (v > held ? held : v); };
  const int ax = (W - 1) / 2, ay = (H - 1) / 2, rx = W - 1 - ax, by = H - 1 - ay;
  const bool rightEdge = H <= h && w >= W && y >= ay && y < h - by && x >= w - rx;
  const bool rightMemory = (border & 128) != 0;
  T held = dilate ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
  for (int j = 0; j < H; ++j) {
    const auto member = [&](int i) { return mask[size_t(j) * W + i] != 0; };
    if (!rightEdge) {
      for (int i = 0; i < W; ++i)
        if (member(i)) held = follow(held, pixel(x + i - ax, y + j - ay));
      continue;
    }
    if (!rightMemory) {
      bool beyond = false;
      for (int i = 0; i < W; ++i) beyond = beyond || (member(i) && x + i - ax > w - 1);
      if (beyond) held = follow(held, pixel(w - 1, y + j - ay));
    }
    for (int i = W - 1; i >= 0; --i)
      if (member(i) && (rightMemory || x + i - ax <= w - 1)) held = follow(held, pixel(x + i - ax, y + j - ay));
  }
  return held;
}

std::vector<uint8_t> RandomMask(Rng& rng, int W, int H) {
  std::vector<uint8_t> mask(size_t(W) * H, 0);
  switch (rng.Int(0, 4)) {
    case 0:  // a filled rectangle somewhere inside
    {
      const int x0 = rng.Int(0, W - 1), y0 = rng.Int(0, H - 1);
      const int x1 = rng.Int(x0, W - 1), y1 = rng.Int(y0, H - 1);
      for (int j = y0; j <= y1; ++j)
        for (int i = x0; i <= x1; ++i) mask[size_t(j) * W + i] = uint8_t(rng.Int(1, 255));
      break;
    }
    case 1:  // full
      for (auto& m : mask) m = 1;
      break;
    case 2:  // a disc
      for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) {
          const double dx = (i - (W - 1) / 2.0) / (W / 2.0), dy = (j - (H - 1) / 2.0) / (H / 2.0);
          mask[size_t(j) * W + i] = dx * dx + dy * dy <= 1.0;
        }
      break;
    case 3:  // empty
      break;
    default:
      for (auto& m : mask) m = rng.Chance(0.4) ? uint8_t(rng.Int(1, 255)) : 0;
  }
  return mask;
}

// One call: the region, the Init region, the mask, the border and the operation, and the data it runs on.
struct Case {
  int w, h, initW, initH, W, H;
  std::vector<uint8_t> mask;
  int border;
  bool dilate, inPlace;
  enum Data { kRandom, kExtremes, kPhoto } data = kRandom;
  int borderValue = -1;  // float constant borders: an entry of kSpecialValues, or -1 for a pixel of the image
};

const float kSpecialValues[] = {-0.0f, NAN, INFINITY, -INFINITY, -NAN};

std::string Describe(const Case& k) {
  return std::string(k.dilate ? "dilate" : "erode") + ": region " + std::to_string(k.w) + "x" + std::to_string(k.h) +
         ", init " + std::to_string(k.initW) + "x" + std::to_string(k.initH) + ", mask " + std::to_string(k.W) + "x" +
         std::to_string(k.H) + ", border " + std::to_string(k.border) + (k.inPlace ? ", in place" : "") + ", data " +
         std::to_string(int(k.data)) + ", border value " + std::to_string(k.borderValue);
}

// Runs the case twice, with two different garbage patterns in the work buffer, and holds both results against
// the definition.
template <class T, int Channels>
void CheckCase(const Family<T, Channels>& family, const Case& k, Rng& rng) {
  const int W = k.W, H = k.H, w = k.w, h = k.h, border = k.border;
  const std::vector<uint8_t>& mask = k.mask;
  const bool dilate = k.dilate;
  const int ax = (W - 1) / 2, ay = (H - 1) / 2;
  int specSize = 0, bufferSize = 0;
  ASSERT_EQ(family.getSize({k.initW, k.initH}, {W, H}, &specSize, &bufferSize), StatusOk);
  Block spec(size_t(specSize), size_t(rng.Int(0, 15))), buffer(size_t(bufferSize), size_t(rng.Int(0, 15)));
  ASSERT_EQ(family.init({k.initW, k.initH}, mask.data(), {W, H}, static_cast<MorphologyBorderSpec*>(spec.data()),
                        buffer.bytes()),
            StatusOk);

  // NaN and -0.0 where the order of comparisons is the engine's (constant and in-memory borders) or the
  // tiling path's (replicated borders with a general mask, or with side flags).
  const bool engine = (border & 15) != 1;
  bool anyMember = false, rectangle = false;
  {
    int x0 = W, y0 = H, x1 = -1, y1 = -1, count = 0;
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i)
        if (mask[size_t(j) * W + i])
          x0 = std::min(x0, i), x1 = std::max(x1, i), y0 = std::min(y0, j), y1 = std::max(y1, j), ++count;
    anyMember = count > 0;
    rectangle = anyMember && count == (x1 - x0 + 1) * (y1 - y0 + 1);
  }
  const bool tiling = !engine && ((border & 0xF0) != 0 || !rectangle);
  constexpr bool kFloat = std::is_floating_point_v<T>;
  const bool nans =
      kFloat && (engine || tiling) && (k.data == Case::kExtremes || (k.data == Case::kRandom && rng.Chance(0.4)));
  const bool specials = k.data == Case::kExtremes || (kFloat && k.data == Case::kRandom && rng.Chance(0.3));
  Framed<T> src(w, h, Channels, std::max(W, H), rng, specials, nans);
  if (k.data == Case::kPhoto) {
    const double lo = kFloat ? -1000.0 : double(std::numeric_limits<T>::min());
    const double hi = kFloat ? 1000.0 : double(std::numeric_limits<T>::max());
    src.image.PhotoLike(rng, lo, hi);
  }
  T value[4];
  for (int c = 0; c < Channels; ++c) value[c] = src.image.at(0, 0, c);
  // A NaN or -0.0 border value puts every window of a constant side in the engine's order.
  bool specialValue = false;
  if constexpr (kFloat)
    for (int c = 0; c < Channels; ++c) {
      if (k.borderValue >= 0) value[c] = kSpecialValues[(k.borderValue + c) % std::size(kSpecialValues)];
      specialValue = specialValue || std::isnan(value[c]) || (value[c] == 0 && std::signbit(value[c]));
    }
  const bool engineOrder = nans || (engine && specialValue);
  const bool clamp = !(rectangle && (border & 15) == 1 && (border & 0xF0) == 0) && !(engine && W == 1 && H == 1);
  // The leading columns of a small one-channel float region that the window of the next shorter kernel starts
  // from the finite extreme (rectangle clipped as the drivers clip it).
  int clampColumns = 0;
  if (kFloat && Channels == 1 && rectangle && !clamp && !engine) {
    int x0 = W, y0 = H, rw = 0, rh = 0;
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i)
        if (mask[size_t(j) * W + i]) x0 = std::min(x0, i), y0 = std::min(y0, j);
    while (x0 + rw < W && mask[size_t(y0) * W + x0 + rw]) ++rw;
    while (y0 + rh < H && mask[size_t(y0 + rh) * W + x0]) ++rh;
    int rax = ax - x0, cw = w, start = 0, ray = ay - y0, ch = h;
    if (rax < 0)
      cw -= std::min(-rax, w - 1), rax = 0;
    else if (rax >= rw)
      start = std::min(rax - rw + 1, w - 1), cw -= start, rax = rw - 1;
    if (ray < 0)
      ch -= std::min(-ray, h - 1);
    else if (ray >= rh)
      ch -= std::min(ray - rh + 1, h - 1);
    if (rax >= cw) rw -= rax - cw + 1, rax = cw - 1;
    if (rw - rax > cw) rw = rax + cw;
    if (cw * 4 * ch < 16385 && cw >= 2 * rw && rw >= 8 && rw <= 14 && rw % 2 == 0 && rax == rw - 1)
      clampColumns = start + 1;
  }

  Image<T> expected(w, h, Channels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < Channels; ++c) {
        if (!anyMember || (engine && W == 1 && H == 1)) {
          expected.at(x, y, c) = src.image.at(x + src.margin, y + src.margin, c);
          continue;
        }
        const auto pixel = [&](int i, int j) { return src.At(i, j, c, w, h, border, value); };
        if (nans && tiling) {
          expected.at(x, y, c) = TilingFold<T>(dilate, mask, W, H, x, y, w, h, border, pixel);
          continue;
        }
        if (engineOrder) {
          expected.at(x, y, c) = EngineFold<T>(dilate, mask, W, H, x, y, h, border, pixel, w);
          continue;
        }
        T held = dilate ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max();
        if constexpr (kFloat)
          if (!clamp && x >= clampColumns)
            held = dilate ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        for (int j = 0; j < H; ++j)
          for (int i = 0; i < W; ++i)
            if (mask[size_t(j) * W + i]) held = Reduce(dilate, held, pixel(x + i - ax, y + j - ay));
        expected.at(x, y, c) = held;
      }

  const Image<T> original = src.image;
  const size_t rowBytes = size_t(original.width()) * Channels * sizeof(T);
  for (int pattern = 1; pattern <= 2; ++pattern) {
    rukt::FillGarbage(buffer.bytes(), buffer.size(), pattern);
    for (int y = 0; y < original.height(); ++y) std::memcpy(src.image.row(y), original.row(y), rowBytes);
    Image<T> out(w, h, Channels, rng.Int(0, 2) * int(sizeof(T)));
    T* dst = out.data();
    int dstStep = out.step();
    if (k.inPlace) dst = src.region(), dstStep = src.image.step();
    typename Family<T, Channels>::Value v;
    if constexpr (Channels == 1)
      v = value[0];
    else
      v = value;
    const auto op = dilate ? family.dilate : family.erode;
    ASSERT_EQ(op(src.region(), src.image.step(), dst, dstStep, {w, h}, border, v,
                 static_cast<const MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
              StatusOk)
        << Describe(k);
    if (k.inPlace)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < Channels; ++c) out.at(x, y, c) = src.image.at(x + src.margin, y + src.margin, c);
    ASSERT_TRUE(rukt::SameImage(out, expected)) << Describe(k) << ", garbage pattern " << pattern;
  }
}

template <class T, int Channels>
void CheckFamily(const Family<T, Channels>& family, uint32_t seed, int cases, bool inPlaceAllowed, bool tall = false) {
  Rng rng(seed);
  // Bits above the side flags are ignored: INT_MIN acts as 0, and -16 as 0 with every side flag.
  const int borders[] = {0,    1,        6,     1 + 16, 1 + 64,  1 + 32 + 128, 0 + 16, 0 + 64 + 128,
                         0xF0, 1 + 0xF0, 0x101, 6 + 16, INT_MIN, -16};
  for (int n = 0; n < cases; ++n) {
    Case k;
    k.W = rng.Chance(0.2) ? rng.Int(1, 23) : rng.Int(1, 7), k.H = rng.Chance(0.2) ? rng.Int(1, 23) : rng.Int(1, 7);
    k.initW = rng.Int(1, 40), k.initH = rng.Int(1, 40);
    k.w = rng.Int(1, k.initW);
    k.h = rng.Int(1, 40);
    k.border = borders[rng.Int(0, int(std::size(borders)) - 1)];
    k.mask = RandomMask(rng, k.W, k.H);
    if (tall) {  // rectangles taller than the columns' direct fold, over regions taller than them
      k.W = rng.Int(1, 12), k.H = rng.Int(9, 40), k.h = rng.Int(1, 90);
      k.mask.assign(size_t(k.W) * k.H, 1);
    }
    k.inPlace = inPlaceAllowed && rng.Chance(0.25);
    k.dilate = rng.Chance(0.5);
    CheckCase(family, k, rng);
    if (::testing::Test::HasFatalFailure()) {
      ADD_FAILURE() << "seed " << seed << " case " << n;
      return;
    }
  }
}

// The masks whose shapes pick the engine's paths: the rectangle's direct columns, two rows at a time up to eight
// rows and by blocks of their height beyond; its clip when the anchor lies beside it; the general fold from the
// caller's rows up to 3 x 3 and through the ring of bordered rows beyond; the copy of a single member.
struct Shape {
  const char* name;
  int W, H;
  std::vector<uint8_t> mask;
};

std::vector<Shape> SweepShapes() {
  const auto filled = [](int W, int H) { return std::vector<uint8_t>(size_t(W) * H, 1); };
  const auto checker = [](int W, int H) {
    std::vector<uint8_t> mask(size_t(W) * H, 0);
    for (int j = 0; j < H; ++j)
      for (int i = (j % 2); i < W; i += 2) mask[size_t(j) * W + i] = 1;
    return mask;
  };
  const auto corner = [](int W, int H, int x0, int y0, int rw, int rh) {
    std::vector<uint8_t> mask(size_t(W) * H, 0);
    for (int j = y0; j < y0 + rh; ++j)
      for (int i = x0; i < x0 + rw; ++i) mask[size_t(j) * W + i] = 1;
    return mask;
  };
  return {
      {"square 3", 3, 3, filled(3, 3)},
      {"cross 3", 3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}},
      {"square 5", 5, 5, filled(5, 5)},
      {"disc 7", 7, 7, {0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0}},
      {"square 2", 2, 2, filled(2, 2)},
      {"row 7", 7, 1, filled(7, 1)},
      {"column 5", 1, 5, filled(1, 5)},
      {"rectangle beside the anchor", 6, 5, corner(6, 5, 3, 3, 3, 2)},
      {"tall 3 x 11", 3, 11, filled(3, 11)},
      {"general 3 x 2", 3, 2, {1, 0, 1, 0, 1, 1}},
      {"general 9 x 4", 9, 4, {1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0,
                               0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1}},
      {"one member", 3, 3, corner(3, 3, 2, 0, 1, 1)},
      {"row 9", 9, 1, filled(9, 1)},  // widened in two passes of at most eight loads
      {"more runs than are gathered", 64, 17, checker(64, 17)},
  };
}

// Every width up to three vector lengths plus one, the heights at and beside the cuts that each mask's path
// computes (one row, the mask height, pairs of rows, the blocks of a tall rectangle), every border kind and a
// side read from memory, with random, extreme and photo-like data; whole frames in the long sweep.
template <class T, int Channels>
void SweepFamily(const Family<T, Channels>& family, uint32_t seed, bool inPlaceAllowed) {
  constexpr int kLanes = 16 / int(sizeof(T));
  const bool full = rukt::FullSweep();
  const int borders[] = {1, 0, 6, 1 + 16 + 64, 0 + 32 + 128};
  Rng rng(seed);
  int turn = 0;
  for (const Shape& shape : SweepShapes()) {
    const std::vector<int> heights = rukt::AroundCuts({1, shape.H, 2 * shape.H, 3 * shape.H}, 3 * shape.H + 1);
    const bool large = shape.W * shape.H > 100;  // a slow reference: fewer cases
    for (int w : rukt::EveryWidthUpTo(kLanes))
      for (size_t hi = 0; hi < heights.size(); ++hi) {
        if (!full && (hi + size_t(w)) % 3 != 0) continue;
        if (large && (hi > 4 || (w % 8 != 1 && w != 3 * kLanes + 1))) continue;
        for (size_t b = 0; b < std::size(borders); ++b) {
          if (!full && (b + hi + size_t(w)) % std::size(borders) != 0) continue;
          const Case k{w,
                       heights[hi],
                       w + int(turn % 3),
                       1,
                       shape.W,
                       shape.H,
                       shape.mask,
                       borders[b],
                       turn % 2 == 0,
                       inPlaceAllowed && turn % 5 == 1,
                       Case::Data(turn % 3),
                       turn % 6 - 1};
          ++turn;
          CheckCase(family, k, rng);
          if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "shape " << shape.name;
            return;
          }
        }
      }
  }
  // One-channel float regions at the size where small rows switch kernels and keep their first columns finite.
  if constexpr (std::is_same_v<T, float> && Channels == 1) {
    std::vector<uint8_t> left(17, 0);
    std::fill_n(left.begin(), 8, 1);
    for (int h : {63, 64, 65}) {
      Case k{64, h, 64, 1, 17, 1, left, 1, turn % 2 == 0, false, Case::kExtremes};
      ++turn;
      CheckCase(family, k, rng);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  if (!full) return;
  for (const RoiSize frame : rukt::kWholeFrames)
    for (const Shape& shape : SweepShapes()) {
      if (shape.W > 7) continue;
      const Case k{frame.width,   frame.height,
                   frame.width,   frame.height,
                   shape.W,       shape.H,
                   shape.mask,    borders[turn % std::size(borders)],
                   turn % 2 == 0, inPlaceAllowed && turn % 4 == 3,
                   Case::kPhoto,  turn % 6 - 1};
      ++turn;
      CheckCase(family, k, rng);
      if (::testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << "shape " << shape.name << " on a whole frame";
        return;
      }
    }
}

TEST(DilateErode, MatchTheDefinitionForEveryTypeMaskAndBorder) {
  CheckFamily<uint8_t, 1>({rukiMorphologyBorderGetSize_8u_C1R, rukiMorphologyBorderInit_8u_C1R, rukiDilateBorder_8u_C1R,
                           rukiErodeBorder_8u_C1R},
                          1, 400, true);
  CheckFamily<uint8_t, 3>({rukiMorphologyBorderGetSize_8u_C3R, rukiMorphologyBorderInit_8u_C3R, rukiDilateBorder_8u_C3R,
                           rukiErodeBorder_8u_C3R},
                          2, 120, true);
  CheckFamily<uint8_t, 4>({rukiMorphologyBorderGetSize_8u_C4R, rukiMorphologyBorderInit_8u_C4R, rukiDilateBorder_8u_C4R,
                           rukiErodeBorder_8u_C4R},
                          3, 120, true);
  CheckFamily<uint16_t, 1>({rukiMorphologyBorderGetSize_16u_C1R, rukiMorphologyBorderInit_16u_C1R,
                            rukiDilateBorder_16u_C1R, rukiErodeBorder_16u_C1R},
                           4, 200, false);
  CheckFamily<int16_t, 1>({rukiMorphologyBorderGetSize_16s_C1R, rukiMorphologyBorderInit_16s_C1R,
                           rukiDilateBorder_16s_C1R, rukiErodeBorder_16s_C1R},
                          5, 200, false);
  CheckFamily<float, 1>({rukiMorphologyBorderGetSize_32f_C1R, rukiMorphologyBorderInit_32f_C1R,
                         rukiDilateBorder_32f_C1R, rukiErodeBorder_32f_C1R},
                        6, 200, true);
  CheckFamily<float, 3>({rukiMorphologyBorderGetSize_32f_C3R, rukiMorphologyBorderInit_32f_C3R,
                         rukiDilateBorder_32f_C3R, rukiErodeBorder_32f_C3R},
                        7, 100, true);
  CheckFamily<float, 4>({rukiMorphologyBorderGetSize_32f_C4R, rukiMorphologyBorderInit_32f_C4R,
                         rukiDilateBorder_32f_C4R, rukiErodeBorder_32f_C4R},
                        8, 100, true);
}

TEST(DilateErode, FastPathsMatchTheDefinitionAtEveryCut) {
  SweepFamily<uint8_t, 1>({rukiMorphologyBorderGetSize_8u_C1R, rukiMorphologyBorderInit_8u_C1R, rukiDilateBorder_8u_C1R,
                           rukiErodeBorder_8u_C1R},
                          51, true);
  SweepFamily<uint8_t, 3>({rukiMorphologyBorderGetSize_8u_C3R, rukiMorphologyBorderInit_8u_C3R, rukiDilateBorder_8u_C3R,
                           rukiErodeBorder_8u_C3R},
                          52, true);
  SweepFamily<uint8_t, 4>({rukiMorphologyBorderGetSize_8u_C4R, rukiMorphologyBorderInit_8u_C4R, rukiDilateBorder_8u_C4R,
                           rukiErodeBorder_8u_C4R},
                          53, true);
  SweepFamily<uint16_t, 1>({rukiMorphologyBorderGetSize_16u_C1R, rukiMorphologyBorderInit_16u_C1R,
                            rukiDilateBorder_16u_C1R, rukiErodeBorder_16u_C1R},
                           54, false);
  SweepFamily<int16_t, 1>({rukiMorphologyBorderGetSize_16s_C1R, rukiMorphologyBorderInit_16s_C1R,
                           rukiDilateBorder_16s_C1R, rukiErodeBorder_16s_C1R},
                          55, false);
  SweepFamily<float, 1>({rukiMorphologyBorderGetSize_32f_C1R, rukiMorphologyBorderInit_32f_C1R,
                         rukiDilateBorder_32f_C1R, rukiErodeBorder_32f_C1R},
                        56, true);
  SweepFamily<float, 3>({rukiMorphologyBorderGetSize_32f_C3R, rukiMorphologyBorderInit_32f_C3R,
                         rukiDilateBorder_32f_C3R, rukiErodeBorder_32f_C3R},
                        57, true);
  SweepFamily<float, 4>({rukiMorphologyBorderGetSize_32f_C4R, rukiMorphologyBorderInit_32f_C4R,
                         rukiDilateBorder_32f_C4R, rukiErodeBorder_32f_C4R},
                        58, true);
}

// A small one-channel float region whose rectangle, clipped to what the region can feel, is 8, 10, 12 or 14 wide
// with the anchor at its right end starts the first computed column from the finite extreme; the columns left of
// it repeat that column.
TEST(DilateErode, SmallFloatRegionsStartLongEvenWindowsFromTheFiniteExtreme) {
  std::vector<uint8_t> mask(17, 0);
  for (int i = 0; i < 8; ++i) mask[size_t(i)] = 1;  // columns 0 .. 7, the anchor at column 8
  int specSize = 0, bufferSize = 0;
  rukiMorphologyBorderGetSize_32f_C1R({20, 3}, {17, 1}, &specSize, &bufferSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(bufferSize));
  rukiMorphologyBorderInit_32f_C1R({20, 3}, mask.data(), {17, 1}, reinterpret_cast<MorphologyBorderSpec*>(spec.data()),
                                   buffer.data());
  const float inf = std::numeric_limits<float>::infinity();
  for (const auto& [width, clamped] : {std::pair{20, 2}, std::pair{16, 0}}) {
    std::vector<float> src(size_t(width) * 3, -inf), dst(src.size());
    ASSERT_EQ(rukiDilateBorder_32f_C1R(src.data(), width * 4, dst.data(), width * 4, {width, 3}, 1, 0,
                                       reinterpret_cast<const MorphologyBorderSpec*>(spec.data()), buffer.data()),
              StatusOk);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(dst[size_t(y) * width + x], x < clamped ? -FLT_MAX : -inf) << "width " << width << " at " << x;
  }
}

TEST(DilateErode, TallRectanglesTakeTheirColumnsByBlocks) {
  CheckFamily<uint8_t, 1>({rukiMorphologyBorderGetSize_8u_C1R, rukiMorphologyBorderInit_8u_C1R, rukiDilateBorder_8u_C1R,
                           rukiErodeBorder_8u_C1R},
                          31, 60, true, true);
  CheckFamily<float, 3>({rukiMorphologyBorderGetSize_32f_C3R, rukiMorphologyBorderInit_32f_C3R,
                         rukiDilateBorder_32f_C3R, rukiErodeBorder_32f_C3R},
                        32, 30, true, true);
}

}  // namespace

namespace {

// One 32f column filtered by a vertical mask with border kind 1: returns the output column.
std::vector<float> Column(const std::vector<uint8_t>& mask, const std::vector<float>& column, bool dilate = true) {
  const int H = int(mask.size()), h = int(column.size()), w = 3;
  int specSize = 0, bufferSize = 0;
  rukiMorphologyBorderGetSize_32f_C1R({w, h}, {1, H}, &specSize, &bufferSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(bufferSize));
  rukiMorphologyBorderInit_32f_C1R({w, h}, mask.data(), {1, H}, reinterpret_cast<MorphologyBorderSpec*>(spec.data()),
                                   buffer.data());
  std::vector<float> src(size_t(w) * h), dst(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) src[size_t(y) * w + x] = x == 1 ? column[size_t(y)] : float(y);
  const auto op = dilate ? rukiDilateBorder_32f_C1R : rukiErodeBorder_32f_C1R;
  EXPECT_EQ(op(src.data(), w * 4, dst.data(), w * 4, {w, h}, 1, 0,
               reinterpret_cast<const MorphologyBorderSpec*>(spec.data()), buffer.data()),
            StatusOk);
  std::vector<float> out(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) out[size_t(y)] = dst[size_t(y) * w + 1];
  return out;
}

// Where one NaN of a column ends up under the height-3 and height-5 column drivers, row by row.
TEST(DilateErode, FloatRectanglesFollowTheColumnDriversOrder) {
  const struct {
    int height, rows;
    std::vector<std::vector<int>> nanRows;  // for a NaN in source row r, the output rows that are NaN
  } cases[] = {
      {3, 8, {{0, 1}, {2}, {}, {4}, {3}, {6}, {5}, {7}}},
      {5, 12, {{0, 1, 2}, {3}, {}, {5}, {}, {7}, {4}, {9}, {6, 10}, {}, {8}, {11}}},
  };
  for (const auto& c : cases)
    for (int r = 0; r < c.rows; ++r) {
      std::vector<float> column(static_cast<size_t>(c.rows));
      for (int y = 0; y < c.rows; ++y) column[size_t(y)] = float(y + 1);
      column[size_t(r)] = std::nanf("");
      const std::vector<float> out = Column(std::vector<uint8_t>(size_t(c.height), 1), column);
      std::vector<int> nan;
      for (int y = 0; y < c.rows; ++y)
        if (std::isnan(out[size_t(y)])) nan.push_back(y);
      EXPECT_EQ(nan, c.nanRows[size_t(r)]) << "height " << c.height << ", NaN in row " << r;
    }
  // Height 2 below the anchor row: each maximum keeps its held operand.
  const float z = 0.0f, m = -0.0f;
  const std::vector<float> out = Column({1, 1, 0}, {z, m, m, z, m, z});
  const float expected[6] = {z, z, m, m, z, m};
  for (int y = 0; y < 6; ++y) EXPECT_TRUE(rukt::SameBits(out[size_t(y)], expected[y])) << "row " << y;
  // Height 2 from the anchor row down: out(0) holds f(0), out(1) holds f(1).
  const std::vector<float> nan = Column({1, 1}, {5, std::nanf(""), 7, 8});
  EXPECT_EQ(nan[0], 5.0f);
  EXPECT_TRUE(std::isnan(nan[1]));
  EXPECT_FALSE(std::isnan(nan[2]));
}

}  // namespace
