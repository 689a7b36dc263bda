// What the morphology digests share: masks of every shape, border words and values, sources framed by seeded
// memory for the borders that read it, blocks of exactly a reported size, and the runners that digest one call
// of a flat or compound operation on a pixel image or on a 1-bit image.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "digest/digest.h"

namespace rukd::morphology {

// What a spec, state or buffer holds until a call writes it.
constexpr uint8_t kUnwritten = 0xA7;

// A flat mask: W x H bytes row by row, a member wherever the byte is not 0, and the name the case gives it.
struct Mask {
  std::string name;
  int W, H;
  std::vector<uint8_t> bytes;
  RoiSize size() const { return {W, H}; }
  const uint8_t* data() const { return bytes.data(); }
};

inline Mask Rectangle(int W, int H, uint8_t member = 1) {
  return {member == 1 ? Format("rect %dx%d", W, H) : Format("rect %dx%d of %d", W, H, member), W, H,
          std::vector<uint8_t>(size_t(W) * size_t(H), member)};
}

// The mask's bytes as rows of 0 and 1, "0110/1111".
inline std::string Members(const Mask& m) {
  std::string text;
  for (int y = 0; y < m.H; ++y) {
    if (y > 0) text += '/';
    for (int x = 0; x < m.W; ++x) text += m.bytes[size_t(y) * m.W + x] != 0 ? '1' : '0';
  }
  return text;
}

inline Mask FromMembers(const char* kind, int W, int H, std::vector<uint8_t> bytes) {
  Mask m{"", W, H, std::move(bytes)};
  m.name = Format("%s %dx%d ", kind, W, H) + Members(m);
  return m;
}

inline Mask Cross(int side) {
  std::vector<uint8_t> bytes(size_t(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) bytes[size_t(y) * side + x] = x == side / 2 || y == side / 2;
  return FromMembers("cross", side, side, std::move(bytes));
}

inline Mask Disc(int side) {
  const int r = side / 2;
  std::vector<uint8_t> bytes(size_t(side) * side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) bytes[size_t(y) * side + x] = (x - r) * (x - r) + (y - r) * (y - r) <= r * r + r;
  return FromMembers("disc", side, side, std::move(bytes));
}

// Seeded members, `percent` of the bytes, each any non-zero byte.
inline Mask General(Rng& rng, int W, int H, int percent) {
  std::vector<uint8_t> bytes(size_t(W) * H);
  for (uint8_t& b : bytes) b = rng.Chance(percent) ? uint8_t(rng.Int(1, 255)) : 0;
  return FromMembers("general", W, H, std::move(bytes));
}

inline Mask Empty(int W, int H) { return {Format("empty %dx%d", W, H), W, H, std::vector<uint8_t>(size_t(W) * H)}; }

// Border words: each kind, side flags one by one and together with kinds 0 and 1, every flag with kind 1, a flag
// with kind 6, and a bit above the flags, which the operations ignore.
inline constexpr int kBorders[] = {0, 1, 6, 0x11, 0x21, 0xC1, 0x50, 0xF0, 0xF1, 0x46, 0x101};
inline constexpr int kBorderCount = int(std::size(kBorders));

template <class T>
const char* TypeName() {
  if constexpr (std::is_same_v<T, uint8_t>) return "8u";
  if constexpr (std::is_same_v<T, uint16_t>) return "16u";
  if constexpr (std::is_same_v<T, int16_t>) return "16s";
  if constexpr (std::is_same_v<T, float>) return "32f";
}

// One value of the type for a border or a pixel: for floats the extremes half the time, for whole numbers the
// two ends of the range half the time.
template <class T>
T PickValue(Rng& rng) {
  using L = std::numeric_limits<T>;
  if constexpr (std::is_floating_point_v<T>) {
    return rng.Chance(50) ? Extreme<T>(rng.Int(0, kExtremeCount - 1)) : T(rng.Real(-1000, 1000));
  } else {
    switch (rng.Int(0, 3)) {
      case 0:
        return L::min();
      case 1:
        return L::max();
      default:
        return T(rng.Int(int(L::min()), int(L::max())));
    }
  }
}

// "v" for one channel, "{a, b, c}" for more.
template <class T>
std::string ShowValues(const T* values, int count) {
  if (count == 1) return Show(values[0]);
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += (i > 0 ? ", " : "") + Show(values[i]);
  return text + "}";
}

// How a source is filled: seeded values over the whole range with the extremes among them, a photograph-like
// picture, or a few values that tie (for floats -0.0 beside 0.0, NaN and the infinities), where the order in
// which a window's members are compared shows.
enum Style { kRandom, kPhoto, kTies, kStyleCount };
inline const char* StyleName(int style) { return style == kRandom ? "random" : style == kPhoto ? "photo" : "ties"; }

template <class T>
void FillSource(Plane<T>& plane, Rng& rng, int style) {
  using L = std::numeric_limits<T>;
  if (style == kRandom) return plane.Randomize(rng, std::is_floating_point_v<T> ? 12 : 5);
  if (style == kPhoto) {
    if constexpr (std::is_floating_point_v<T>)
      return plane.PhotoLike(rng, -100, 100);
    else
      return plane.PhotoLike(rng, double(L::min()), double(L::max()));
  }
  plane.Fill([&](int, int, int) -> T {
    if constexpr (std::is_floating_point_v<T>) {
      static constexpr int kPool[] = {3, 4, 3, 4, 2, 0, 1, 7};  // Extreme: -0.0 and 0.0 most often
      return rng.Chance(85) ? Extreme<T>(kPool[rng.Int(0, 7)]) : T(rng.Int(-1, 1));
    } else {
      const T pool[] = {L::min(), L::max(), T(0), T(1), T(L::min() + 1), T(L::max() - 1)};
      return pool[rng.Int(0, 5)];
    }
  });
}

// A source region of w x h pixels `margin` pixels and rows inside a seeded image, for the borders that read
// the memory around the region.
template <class T>
struct Framed {
  Framed(int w, int h, int channels, int margin, int padBytes = 4)
      : backing(w + 2 * margin, h + 2 * margin, channels, padBytes), margin(margin) {}
  T* region() { return &backing.at(margin, margin); }
  int step() const { return backing.step(); }
  Plane<T> backing;
  int margin;
};

// The signature that every member of a flat or compound operation is reached through: C1 members take the
// border value by value, C3 and C4 members by pointer.
template <class T, class S>
using Op = Status (*)(const T*, int, T*, int, RoiSize, int, const T*, const S*, uint8_t*);

template <class T, int C, class S, auto F>
Status Uniform(const T* src, int srcStep, T* dst, int dstStep, RoiSize roi, int border, const T* value, const S* spec,
               uint8_t* buffer) {
  if constexpr (C == 1)
    return F(src, srcStep, dst, dstStep, roi, border, *value, spec, buffer);
  else
    return F(src, srcStep, dst, dstStep, roi, border, value, spec, buffer);
}

// A member's size and Init functions: S is the spec or the state that they lay out.
template <class T, class S>
struct Member {
  const char* name;  // "8u C3"
  int channels;
  Status(RUK_CALL* getSize)(RoiSize, RoiSize, int*, int*);
  Status(RUK_CALL* init)(RoiSize, const uint8_t*, RoiSize, S*, uint8_t*);
};

// One call: the region, the region given to Init, the mask, the border word and value, how the source is filled
// and whether the call works in place.
template <class T>
struct Call {
  int w, h;
  RoiSize init;
  Mask mask;
  int border;
  T value[4];
  int style;
  bool inPlace;
};

// A region for a case: mostly small and odd, sometimes one pixel, one row or one column.
inline RoiSize PickRegion(Rng& rng) {
  switch (rng.Int(0, 9)) {
    case 0:
      return {1, 1};
    case 1:
      return {1, rng.Int(2, 20)};
    case 2:
      return {rng.Int(2, 40), 1};
    default:
      return {rng.Int(2, 40), rng.Int(2, 20)};
  }
}

// Lays the mask out for the call and digests the Init status, the call's status and the region it writes.
template <class T, class S>
void DigestCall(Family& family, const Member<T, S>& m, Op<T, S> op, const Call<T>& k, Rng& rng) {
  const int C = m.channels;
  Case c(family, "%s %dx%d%s, Init %dx%d, mask %s, border 0x%x, value %s, %s source", m.name, k.w, k.h,
         k.inPlace ? " in place" : "", k.init.width, k.init.height, k.mask.name.c_str(), k.border,
         ShowValues(k.value, C).c_str(), StyleName(k.style));
  int specSize = 0, bufferSize = 0;
  m.getSize(k.init, k.mask.size(), &specSize, &bufferSize);
  Block spec(specSize, rng.Int(1, 16), kUnwritten), buffer(bufferSize, rng.Int(1, 16), kUnwritten);
  c.Status(m.init(k.init, k.mask.data(), k.mask.size(), spec.as<S>(), buffer.data()));
  // Memory borders read at most W - 1 columns and H - 1 rows beyond the region (compound operations included).
  Framed<T> src(k.w, k.h, C, k.mask.W + k.mask.H, int(sizeof(T)) * rng.Int(0, 3));
  FillSource(src.backing, rng, k.style);
  if (k.inPlace) {
    c.Status(op(src.region(), src.step(), src.region(), src.step(), {k.w, k.h}, k.border, k.value, spec.as<S>(),
                buffer.data()));
    c.Image("in place", src.region(), src.step(), k.w, k.h, C);
  } else {
    Plane<T> dst(k.w, k.h, C, int(sizeof(T)) * rng.Int(0, 3));
    c.Status(op(src.region(), src.step(), dst.data(), dst.step(), {k.w, k.h}, k.border, k.value, spec.as<S>(),
                buffer.data()));
    dst.Digest(c, "dst");
  }
}

// The checks in their order, each refusal on a 6 x 3 region laid out for 6 x 3 with a 3 x 3 rectangle: the
// status, and the destination, which a refused call leaves as it was. `widest` is the widest region the laid
// spec accepts; `refusesInPlace` says whether the operation refuses pSrc equal to pDst. Unless `every`, only a
// null pointer, a short step, a step that is not a multiple, a bad border, a region too wide and in place.
template <class T, class S>
void DigestRefusals(Family& family, const Member<T, S>& m, Op<T, S> op, int widest, bool refusesInPlace, bool every,
                    Rng& rng) {
  const int C = m.channels, w = 6, h = 3, size = int(sizeof(T)), rowBytes = w * C * size;
  const Mask mask = Rectangle(3, 3);
  int specSize = 0, bufferSize = 0;
  m.getSize({w, h}, mask.size(), &specSize, &bufferSize);
  Block spec(specSize, 1, kUnwritten), buffer(bufferSize, 1, kUnwritten);
  m.init({w, h}, mask.data(), mask.size(), spec.as<S>(), buffer.data());
  const T value[4] = {T(1), T(2), T(3), T(4)};

  struct Args {
    const T* src;
    int srcStep;
    T* dst;
    int dstStep;
    RoiSize roi;
    int border;
    const T* value;
    const S* spec;
    uint8_t* buffer;
  };
  const char* const what[] = {"null source and width 0",
                              "null destination",
                              "null spec",
                              "null buffer and a bad border",
                              "null border value with border 1",
                              "width 0",
                              "height -2 and a short step",
                              "source step a byte short",
                              "destination step an element short",
                              "destination step not a multiple of the element",
                              "border 2",
                              "border 0x13 wider than Init's",
                              "border 0x0f",
                              "wider than Init's",
                              "in place"};
  for (int r = 0; r < int(std::size(what)); ++r) {
    if (r == 4 && C == 1) continue;     // a C1 border value is passed by value
    if (r == 9 && size == 1) continue;  // every step is a multiple of a byte
    if (r == 14 && !refusesInPlace) continue;
    if (!every && r != 0 && r != 7 && r != 9 && r != 10 && r != 13 && r != 14) continue;
    Framed<T> src(widest + 1, h, C, 4);
    FillSource(src.backing, rng, kRandom);
    Plane<T> dst(widest + 1, h, C);
    Args a{src.region(), src.step(), dst.data(), dst.step(), {w, h}, 1, value, spec.as<S>(), buffer.data()};
    switch (r) {
      case 0:
        a.src = nullptr, a.roi.width = 0;
        break;
      case 1:
        a.dst = nullptr;
        break;
      case 2:
        a.spec = nullptr;
        break;
      case 3:
        a.buffer = nullptr, a.border = 2;
        break;
      case 4:
        a.value = nullptr;
        break;
      case 5:
        a.roi.width = 0;
        break;
      case 6:
        a.roi.height = -2, a.srcStep = 1;
        break;
      case 7:
        a.srcStep = rowBytes - 1;
        break;
      case 8:
        a.dstStep = rowBytes - size;
        break;
      case 9:
        a.dstStep = rowBytes + 1;
        break;
      case 10:
        a.border = 2;
        break;
      case 11:
        a.border = 0x13, a.roi.width = widest + 1;
        break;
      case 12:
        a.border = 0x0F;
        break;
      case 13:
        a.roi.width = widest + 1;
        break;
      default:
        a.dst = src.region(), a.dstStep = src.step();
        break;
    }
    Case c(family, "%s refused: %s (region %dx%d, steps %d and %d, border 0x%x)", m.name, what[r], a.roi.width,
           a.roi.height, a.srcStep, a.dstStep, a.border);
    c.Status(op(a.src, a.srcStep, a.dst, a.dstStep, a.roi, a.border, a.value, a.spec, a.buffer));
    if (r == 14)
      c.Image("source", src.region(), src.step(), w, h, C);
    else
      dst.Digest(c, "dst");
  }
}

// The size function's report for a region and a mask (with -1 where nothing is written), and then Init's status
// in blocks of exactly those sizes.
template <class T, class S>
void DigestSizes(Family& family, const Member<T, S>& m, RoiSize roi, RoiSize maskSize, Rng& rng) {
  Case c(family, "%s sizes for region %dx%d, mask %dx%d", m.name, roi.width, roi.height, maskSize.width,
         maskSize.height);
  int specSize = -1, bufferSize = -1;
  const Status status = m.getSize(roi, maskSize, &specSize, &bufferSize);
  c.Status(status);
  c.Scalar("spec size", specSize);
  c.Scalar("buffer size", bufferSize);
  if (status != StatusOk) return;
  // A general mask: every other member, so that Init lays a mask out that no rectangle describes.
  std::vector<uint8_t> mask(size_t(maskSize.width) * size_t(maskSize.height));
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = uint8_t(i % 2 == 0 || i + 1 == mask.size());
  Block spec(specSize, rng.Int(1, 16), kUnwritten), buffer(bufferSize, rng.Int(1, 16), kUnwritten);
  c.Status(m.init(roi, mask.data(), maskSize, spec.as<S>(), buffer.data()));
}

// The size function's and Init's refusals, in their order. A refused Init writes nothing: the 64-byte blocks it
// was given are digested after it.
template <class T, class S>
void DigestSizeRefusals(Family& family, const Member<T, S>& m) {
  int a = -1, b = -1;
  const struct {
    const char* what;
    int *spec, *buffer;
    RoiSize roi, mask;
  } sizes[] = {
      {"null spec size and width 0", nullptr, &b, {0, 1}, {3, 3}},
      {"null buffer size", &a, nullptr, {10, 10}, {3, 3}},
      {"region width 0", &a, &b, {0, 10}, {3, 3}},
      {"region height -1", &a, &b, {10, -1}, {3, 3}},
      {"mask height 0", &a, &b, {10, 10}, {3, 0}},
      {"mask width -5", &a, &b, {10, 10}, {-5, 3}},
      {"a buffer beyond 31 bits", &a, &b, {2000, 10}, {3, 100000}},
      {"every side the largest", &a, &b, {2147483647, 2147483647}, {2147483647, 2147483647}},
  };
  for (const auto& s : sizes) {
    Case c(family, "%s size refused: %s (region %dx%d, mask %dx%d)", m.name, s.what, s.roi.width, s.roi.height,
           s.mask.width, s.mask.height);
    a = b = -1;
    c.Status(m.getSize(s.roi, s.mask, s.spec, s.buffer));
    c.Scalar("spec size", a);
    c.Scalar("buffer size", b);
  }
  const uint8_t mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  const std::vector<uint8_t> tall(300000, 1);
  const struct {
    const char* what;
    bool mask, spec, buffer;
    RoiSize roi, maskSize;
  } inits[] = {
      {"null mask", false, true, true, {10, 10}, {3, 3}},
      {"null spec and height 0", true, false, true, {10, 0}, {3, 3}},
      {"null buffer", true, true, false, {10, 10}, {3, 3}},
      {"region height 0", true, true, true, {10, 0}, {3, 3}},
      {"mask width 0", true, true, true, {10, 10}, {0, 3}},
      {"sizes beyond 31 bits", true, true, true, {2000, 10}, {3, 100000}},
  };
  for (const auto& s : inits) {
    Case c(family, "%s Init refused: %s (region %dx%d, mask %dx%d)", m.name, s.what, s.roi.width, s.roi.height,
           s.maskSize.width, s.maskSize.height);
    Block spec(64, 1, kUnwritten), buffer(64, 1, kUnwritten);
    const uint8_t* pMask = s.maskSize.height > 3 ? tall.data() : mask;
    c.Status(m.init(s.roi, s.mask ? pMask : nullptr, s.maskSize, s.spec ? spec.as<S>() : nullptr,
                    s.buffer ? buffer.data() : nullptr));
    c.Values("spec block", spec.data(), 64);
    c.Values("buffer block", buffer.data(), 64);
  }
}

// ---- 1-bit images ---------------------------------------------------------------------------------------------

template <class S>
using BitOp = Status(RUK_CALL*)(const uint8_t*, int, int, uint8_t*, int, int, RoiSize, int, uint8_t, const S*,
                                uint8_t*);

// A 1-bit image whose region starts at bit `offset` of `region()`, with `marginBytes` bytes and `marginRows` rows
// around the region's rows, all seeded (or all `fill`).
struct BitFramed {
  BitFramed(int w, int h, int offset, int marginBytes, int marginRows, Rng* rng, uint8_t fill = 0)
      : step(2 * marginBytes + (offset + w + 7) / 8 + 1),
        marginBytes(marginBytes),
        marginRows(marginRows),
        bytes(size_t(step) * size_t(h + 2 * marginRows), fill) {
    if (rng != nullptr)
      for (uint8_t& b : bytes) b = rng->Byte();
  }
  uint8_t* region() { return bytes.data() + size_t(marginRows) * step + size_t(marginBytes); }
  // The whole rows that hold the region, margins included: only the region's bits may change.
  void Digest(Case& c, const char* name, int h) {
    c.Image(name, bytes.data() + size_t(marginRows) * step, step, step, h, 1);
  }
  int step, marginBytes, marginRows;
  std::vector<uint8_t> bytes;
};

struct BitCall {
  int w, h;
  RoiSize init;
  Mask mask;
  int border;
  uint8_t value;
  int srcOffset, dstOffset;
};

template <class S>
void DigestBitCall(Family& family, Status(RUK_CALL* getSize)(RoiSize, RoiSize, int*, int*),
                   Status(RUK_CALL* init)(RoiSize, const uint8_t*, RoiSize, S*, uint8_t*), BitOp<S> op,
                   const BitCall& k, Rng& rng) {
  Case c(family, "1u %dx%d, offsets %d and %d, Init %dx%d, mask %s, border 0x%x, value %d", k.w, k.h, k.srcOffset,
         k.dstOffset, k.init.width, k.init.height, k.mask.name.c_str(), k.border, k.value);
  int specSize = 0, bufferSize = 0;
  getSize(k.init, k.mask.size(), &specSize, &bufferSize);
  Block spec(specSize, rng.Int(1, 16), kUnwritten), buffer(bufferSize, rng.Int(1, 16), kUnwritten);
  c.Status(init(k.init, k.mask.data(), k.mask.size(), spec.as<S>(), buffer.data()));
  const int marginBytes = (k.mask.W + 7) / 8 * 2 + 1, marginRows = k.mask.H;
  BitFramed src(k.w, k.h, k.srcOffset, marginBytes, marginRows, &rng);
  BitFramed dst(k.w, k.h, k.dstOffset, 2, 0, nullptr, 0xA5);
  c.Status(op(src.region(), src.step, k.srcOffset, dst.region(), dst.step, k.dstOffset, {k.w, k.h}, k.border, k.value,
              spec.as<S>(), buffer.data()));
  dst.Digest(c, "dst", k.h);
}

// The 1-bit checks in their order, on a 16 x 4 region laid out for 16 x 4 with a 3 x 3 rectangle. `widest` is
// the widest region the laid spec or state accepts.
template <class S>
void DigestBitRefusals(Family& family, Status(RUK_CALL* getSize)(RoiSize, RoiSize, int*, int*),
                       Status(RUK_CALL* init)(RoiSize, const uint8_t*, RoiSize, S*, uint8_t*), BitOp<S> op,
                       int widest) {
  const int w = 16, h = 4;
  const Mask mask = Rectangle(3, 3);
  int specSize = 0, bufferSize = 0;
  getSize({w, h}, mask.size(), &specSize, &bufferSize);
  Block spec(specSize, 1, kUnwritten), buffer(bufferSize, 1, kUnwritten);
  init({w, h}, mask.data(), mask.size(), spec.as<S>(), buffer.data());
  Rng rng{uint64_t(widest)};
  struct Args {
    const uint8_t* src;
    int srcStep, srcOffset;
    uint8_t* dst;
    int dstStep, dstOffset;
    RoiSize roi;
    int border;
    const S* spec;
    uint8_t* buffer;
  };
  const char* const what[] = {"null source",
                              "null spec",
                              "null buffer and border 2",
                              "negative source offset",
                              "negative destination offset and a short step",
                              "width 0",
                              "height -1",
                              "source step a byte short",
                              "destination step a byte short",
                              "border 2",
                              "border 0x0f wider than the band",
                              "one pixel wider than accepted",
                              "widest accepted",
                              "in place"};
  for (int r = 0; r < int(std::size(what)); ++r) {
    BitFramed src(widest + 1, h, 0, 2, 2, &rng);
    BitFramed dst(widest + 1, h, 0, 2, 0, nullptr, 0xA5);
    Args a{src.region(), src.step, 0, dst.region(), dst.step, 0, {w, h}, 1, spec.as<S>(), buffer.data()};
    switch (r) {
      case 0:
        a.src = nullptr;
        break;
      case 1:
        a.spec = nullptr;
        break;
      case 2:
        a.buffer = nullptr, a.border = 2;
        break;
      case 3:
        a.srcOffset = -1;
        break;
      case 4:
        a.dstOffset = -3, a.dstStep = 1;
        break;
      case 5:
        a.roi.width = 0;
        break;
      case 6:
        a.roi.height = -1;
        break;
      case 7:
        a.srcStep = (w + 7) / 8 - 1;
        break;
      case 8:
        a.dstStep = (w + 7) / 8 - 1;
        break;
      case 9:
        a.border = 2;
        break;
      case 10:
        a.border = 0x0F, a.roi.width = widest + 1;
        break;
      case 11:
        a.roi.width = widest + 1;
        break;
      case 12:
        a.roi.width = widest;
        break;
      default:
        a.dst = src.region(), a.dstStep = src.step;
        break;
    }
    Case c(family, "1u refused: %s (region %dx%d, offsets %d and %d, steps %d and %d, border 0x%x)", what[r],
           a.roi.width, a.roi.height, a.srcOffset, a.dstOffset, a.srcStep, a.dstStep, a.border);
    c.Status(op(a.src, a.srcStep, a.srcOffset, a.dst, a.dstStep, a.dstOffset, a.roi, a.border, 0, a.spec, a.buffer));
    if (r == 13)
      src.Digest(c, "source", h);
    else
      dst.Digest(c, "dst", h);
  }
}

}  // namespace rukd::morphology
