// Digest cases of the edge and corner measures: Canny from derivatives and from a picture, the Harris measure,
// line suppression, the eigenvalues and eigenvectors of the structure matrix and its smaller eigenvalue, and 3x3
// peaks. Sources sit inside a frame of seeded pixels, so that the borders read from memory read something.
#include <algorithm>
#include <vector>

#include "digest/digest.h"

namespace {

// A block of exactly `size` bytes (one at least, so that its address is never null) holding a fixed pattern.
using rukd::Block;

// An image of w x h pixels with `margin` more on every side.
template <class T>
class Framed {
 public:
  // The plane grows by the margin on both ends of each axis: a 9x6 region with margin 5 lies in a
  // 19x16 plane. The w_ and h_ kept here are the region's, so size() never reports the frame.
  Framed(int w, int h, int margin) : plane_(w + 2 * margin, h + 2 * margin), w_(w), h_(h), margin_(margin) {}
  rukd::Plane<T>& plane() { return plane_; }
  // Points at plane pixel (margin_, margin_), so a read up to margin_ pixels before or after the
  // region, in either axis, still lands in the plane. The pointer goes into plane_ and is good
  // only while this object lives.
  T* region() { return &plane_.at(margin_, margin_); }
  // The step of the whole plane, frame included, since that is the distance in bytes between two
  // rows of the region. It must travel with region(); a step worked out from w_ would walk into
  // the frame.
  int step() const { return plane_.step(); }
  RoiSize size() const { return {w_, h_}; }
  T& at(int x, int y) { return plane_.at(x + margin_, y + margin_); }

 private:
  // Owns the frame and the region in one piece of storage. Seed() takes this whole plane, which is
  // how the frame gets pixels of its own.
  rukd::Plane<T> plane_;
  int w_, h_, margin_;
};

// An image in parts of `rows` rows each, for the larger images.
template <class T>
void DigestBands(rukd::Case& c, const char* name, const T* pixels, int step, int width, int height, int rows,
                 int channels = 1) {
  // The last part is cut at `height`: 67 rows in parts of 3 give 23 parts, the last one named
  // "rows 66..66". Separate parts narrow a difference down to a few rows of a large image.
  for (int y0 = 0; y0 < height; y0 += rows) {
    const int y1 = std::min(height, y0 + rows);
    c.Begin(rukd::Format("%s rows %d..%d", name, y0, y1 - 1));
    for (int y = y0; y < y1; ++y) {
      // The step counts bytes, so the row address is worked out on a byte pointer and then turned
      // back into T. The product is taken in 64 bits, so a tall image with a long step cannot
      // overflow an int.
      const T* row = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(pixels) + int64_t(y) * step);
      // Stops at the row's own elements, so the padding between rows never enters the digest. With
      // 6 channels and width 150 that is 900 values a row.
      for (int i = 0; i < width * channels; ++i) c.Add(row[i]);
    }
    c.End();
  }
}

// Rows a part that keep an image of `height` rows near 24 parts.
int BandRows(int height) { return std::max(1, (height + 23) / 24); }

// Seeded pixels for a source: 8-bit photo-like shading or noise with the byte's ends; floats from the same
// shading with a fraction, or noise with infinities, NaN, -0.0, the largest, the lowest and subnormals.
template <class T>
void Seed(rukd::Rng& rng, rukd::Plane<T>& p, int kind) {
  // Kind 0 is the shaded picture, and kinds 1 and 2 are random pixels. The draws come from the
  // caller's generator, so the number of pixels filled here moves whatever the caller draws next.
  if (kind == 0) {
    p.PhotoLike(rng);
    // Each pixel reads only itself before it is replaced, so the shading can be filled over in
    // place. The added fraction gives float sources values that a byte could not hold.
    if constexpr (std::is_floating_point_v<T>)
      p.Fill([&](int x, int y, int) { return p.at(x, y) + T(rng.Real(0, 1)); });
  } else if constexpr (std::is_floating_point_v<T>) {
    // Kind 1 holds whole numbers from 0 to 255 with or without a half, all exact in float and
    // double. Kind 2 takes the other branch and is where the special values come in.
    if (kind == 1)
      p.Fill([&](int, int, int) {
        // Drawn in a statement of its own, because C++ does not fix which operand of + is
        // evaluated first. With both draws in one expression, the pixels could differ from one
        // compiler to another.
        const T whole = T(rng.Int(0, 255));
        return whole + (rng.Chance(50) ? T(0.5) : T(0));
      });
    else
      p.Randomize(rng, 6);
  } else {
    p.Randomize(rng, kind == 1 ? 4 : 30);
  }
}

// Indexed by the same kind numbers that Seed() takes, so the order here must follow its branches.
// The Canny family makes its derivatives itself but numbers its kinds the same way.
const char* const kKinds[] = {"photo-like", "noise", "extremes"};

// Border words: kinds 0, 1 and 6, with the flags that read single sides from memory; the Harris measure ignores
// the bit of value 8, Canny takes it as part of the kind.
constexpr int kBorderWords[] = {0, 1, 6, 0 | 16, 1 | 32, 0 | 64, 1 | 128, 0 | 16 | 128, 1 | 16 | 32 | 64 | 128, 1 | 8};
// Ten entries, which the `turn % 10` in CannyBorder relies on. The last one is 6 | 48, kind 6 with
// the flags 16 and 32, where the Harris list has 1 | 8; that word stands among the refusals of
// CannyBorder as kind 9.
constexpr int kCannyWords[] = {0, 1, 6, 0 | 16, 1 | 32, 0 | 64, 1 | 128, 0 | 16 | 128, 1 | 16 | 32 | 64 | 128, 6 | 48};

float Extreme(int which) { return rukd::Extreme<float>(which); }

}  // namespace

// Runs 7 sizes by 3 kinds by 2 source types, 42 cases, then one larger picture for each type, the
// refusals and the size function. A case asks for the buffer size, allocates just that, calls the
// detector and digests the status and the destination.
RUKD_FAMILY(Canny) {
  // One generator serves the whole family, so each case's input depends on all the draws before
  // it. Adding, dropping or reordering a draw changes every later seeded case, not just the one
  // being edited.
  rukd::Rng rng(2804);
  const RoiSize sizes[] = {{1, 1}, {2, 3}, {7, 5}, {17, 9}, {33, 12}, {40, 24}, {3, 24}};
  // Counts the cases across all three loops. The remainders below pick special thresholds from it,
  // so a new size or kind moves them to other cases.
  int turn = 0;
  for (const RoiSize size : sizes)
    for (int kind = 0; kind < 3; ++kind)
      for (const bool floats : {false, true}) {
        const int w = size.width, h = size.height;
        // Photo-like derivatives are differences of a shaded picture, so that there are edges to trace.
        rukd::Plane<uint8_t> picture(w + 2, h + 2);
        // The picture is two pixels larger each way, so the differences below stay inside it. For
        // w = 7 the last x is 6, which reads columns 6 and 8 of the 9 there are.
        picture.PhotoLike(rng);
        rukd::Plane<int16_t> dx16(w, h), dy16(w, h);
        rukd::Plane<float> dx32(w, h), dy32(w, h);
        if (kind == 0) {
          // The bytes are widened to int before the subtraction, so the difference keeps its sign.
          // It lies between -255 and 255 and fits the 16-bit plane.
          dx16.Fill([&](int x, int y, int) { return picture.at(x + 2, y + 1) - picture.at(x, y + 1); });
          dy16.Fill([&](int x, int y, int) { return picture.at(x + 1, y + 2) - picture.at(x + 1, y); });
          // Needs dx16 filled first. The added part between -0.5 and 0.5 gives the float form
          // derivatives that are not whole numbers, on the same edges as the 16-bit form.
          dx32.Fill([&](int x, int y, int) { return float(dx16.at(x, y)) + float(rng.Real(-0.5, 0.5)); });
          dy32.Fill([&](int x, int y, int) { return float(dy16.at(x, y)) + float(rng.Real(-0.5, 0.5)); });
        } else {
          // All four planes are filled whichever source type the case tests, so the choice of type
          // does not change how many derivative pixels are drawn.
          dx16.Randomize(rng, kind == 1 ? 2 : 30);
          dy16.Randomize(rng, kind == 1 ? 2 : 30);
          dx32.Randomize(rng, kind == 1 ? 0 : 20);
          dy32.Randomize(rng, kind == 1 ? 0 : 20);
        }
        // Thresholds: seeded, equal, zero, and for the floats' extremes infinities and NaN.
        float low = float(rng.Int(0, 60)), high = low + float(rng.Int(0, 120));
        // Both thresholds are scaled together, which keeps low at or below high. The drawn pair
        // reaches at most 60 and 180, so this one reaches at most 600 and 1800.
        if (kind == 1 && floats) low *= 10, high *= 10;
        // Must come before the next line. On turn 38 both conditions hold: high first takes the
        // drawn low, then low becomes 0, leaving an ordinary pair instead of two zeros.
        if (turn % 7 == 3) high = low;
        if (turn % 11 == 5) low = 0.0f;
        // Replaces whatever was chosen above, after the draws are done, so the random sequence is
        // not disturbed. These cases fall on turns 5, 11, 17 and so on in steps of 6; modulo 5
        // that gives 0, 1, 2, 3, 4, 0, 1, so every pair gets used.
        if (kind == 2 && floats) {
          const float ends[][2] = {{0.0f, std::numeric_limits<float>::infinity()},
                                   {-0.0f, 1e30f},
                                   {std::numeric_limits<float>::quiet_NaN(), 5.0f},
                                   {5.0f, std::numeric_limits<float>::quiet_NaN()},
                                   {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()}};
          low = ends[turn % 5][0], high = ends[turn % 5][1];
        }
        ++turn;
        // A value that no size can have. If the call leaves its output alone, the digest shows -1
        // rather than whatever was in memory.
        int size_ = -1;
        rukd::Case c(family, "%s %dx%d %s, low %s high %s", floats ? "32f8u" : "16s8u", w, h, kKinds[kind],
                     rukd::Show(low).c_str(), rukd::Show(high).c_str());
        c.Status(rukiCannyGetSize(size, &size_));
        c.Scalar("buffer size", size_);
        // Holds the reported size with no slack, so the reported number is itself under test: work
        // that needs more would run past the end of the block.
        Block buffer(size_);
        rukd::Plane<uint8_t> dst(w, h);
        c.Status(floats ? rukiCanny_32f8u_C1R(dx32.data(), dx32.step(), dy32.data(), dy32.step(), dst.data(),
                                              dst.step(), size, low, high, buffer.data())
                        : rukiCanny_16s8u_C1R(dx16.data(), dx16.step(), dy16.data(), dy16.step(), dst.data(),
                                              dst.step(), size, low, high, buffer.data()));
        dst.Digest(c, "edges");
      }

  // A larger picture, where rows are long and the tracing crosses many rows.
  for (const bool floats : {false, true}) {
    // The 131 columns and 67 rows are digested in parts below, unlike the small cases, which are
    // digested whole.
    const int w = 131, h = 67;
    rukd::Plane<uint8_t> picture(w + 2, h + 2);
    picture.PhotoLike(rng);
    rukd::Plane<int16_t> dx16(w, h), dy16(w, h);
    rukd::Plane<float> dx32(w, h), dy32(w, h);
    // The factor 3 stretches the differences to at most 765 either way, still well inside 16 bits.
    dx16.Fill([&](int x, int y, int) { return 3 * (picture.at(x + 2, y + 1) - picture.at(x, y + 1)); });
    dy16.Fill([&](int x, int y, int) { return 3 * (picture.at(x + 1, y + 2) - picture.at(x + 1, y)); });
    // Each 16-bit value is a multiple of 3, so the division is exact and gives back the plain
    // difference. Both forms use thresholds 20 and 90, so a step of 30 in the picture counts as 90
    // in the 16-bit form and as 30 here.
    dx32.Fill([&](int x, int y, int) { return float(dx16.at(x, y)) / 3.0f; });
    dy32.Fill([&](int x, int y, int) { return float(dy16.at(x, y)) / 3.0f; });
    rukd::Case c(family, "%s %dx%d photo-like, low 20 high 90", floats ? "32f8u" : "16s8u", w, h);
    int size_ = -1;
    c.Status(rukiCannyGetSize({w, h}, &size_));
    Block buffer(size_);
    rukd::Plane<uint8_t> dst(w, h);
    c.Status(floats ? rukiCanny_32f8u_C1R(dx32.data(), dx32.step(), dy32.data(), dy32.step(), dst.data(), dst.step(),
                                          {w, h}, 20.0f, 90.0f, buffer.data())
                    : rukiCanny_16s8u_C1R(dx16.data(), dx16.step(), dy16.data(), dy16.step(), dst.data(), dst.step(),
                                          {w, h}, 20.0f, 90.0f, buffer.data()));
    DigestBands(c, "edges", dst.data(), dst.step(), w, h, 3);
  }

  // Refusals, in each form; the destination after each.
  {
    // These sources are shared by all the refusals below and only read by them. The destination is
    // made afresh in each case, so nothing written by one row can show in the next.
    rukd::Plane<int16_t> dx16(9, 6), dy16(9, 6);
    rukd::Plane<float> dx32(9, 6), dy32(9, 6);
    dx16.Randomize(rng), dy16.Randomize(rng), dx32.Randomize(rng), dy32.Randomize(rng);
    int size_ = 0;
    rukiCannyGetSize({9, 6}, &size_);
    Block buffer(size_);
    // The flags say which pointers are real: true passes the plane or the buffer, false passes
    // null.
    struct Refusal {
      const char* what;
      bool dx, dy, dst, buffer;
      int dxStep, dyStep, dstStep;  // added to the steps
      RoiSize size;
      float low, high;
    };
    // Each row starts from the same valid call, 9x6 with thresholds 5 and 10 and unchanged steps,
    // and spoils one argument. That ties the recorded status to one cause. Thresholds of 11 and
    // 10, for instance, are both valid alone and wrong only as a pair.
    const Refusal refusals[] = {
        {"null dx", false, true, true, true, 0, 0, 0, {9, 6}, 5, 10},
        {"null dy", true, false, true, true, 0, 0, 0, {9, 6}, 5, 10},
        {"null destination", true, true, false, true, 0, 0, 0, {9, 6}, 5, 10},
        {"null buffer", true, true, true, false, 0, 0, 0, {9, 6}, 5, 10},
        {"width 0", true, true, true, true, 0, 0, 0, {0, 6}, 5, 10},
        {"height -1", true, true, true, true, 0, 0, 0, {9, -1}, 5, 10},
        {"dx step short", true, true, true, true, -100, 0, 0, {9, 6}, 5, 10},
        {"dy step short", true, true, true, true, 0, -100, 0, {9, 6}, 5, 10},
        {"destination step short", true, true, true, true, 0, 0, -100, {9, 6}, 5, 10},
        {"dx step odd", true, true, true, true, 1, 0, 0, {9, 6}, 5, 10},
        {"dy step odd", true, true, true, true, 0, 1, 0, {9, 6}, 5, 10},
        {"low below 0", true, true, true, true, 0, 0, 0, {9, 6}, -1, 10},
        {"low above high", true, true, true, true, 0, 0, 0, {9, 6}, 11, 10},
        {"low -inf", true, true, true, true, 0, 0, 0, {9, 6}, -std::numeric_limits<float>::infinity(), 10},
    };
    for (const Refusal& r : refusals)
      for (const bool floats : {false, true}) {
        rukd::Case c(family, "%s refused, %s: step changes %d %d %d size %dx%d low %s high %s",
                     floats ? "32f8u" : "16s8u", r.what, r.dxStep, r.dyStep, r.dstStep, r.size.width, r.size.height,
                     rukd::Show(r.low).c_str(), rukd::Show(r.high).c_str());
        rukd::Plane<uint8_t> dst(9, 6);
        // A short step is far below the row; an odd one is one byte past the row's own step, which it still covers.
        const auto step = [](int base, int change) { return change == -100 ? base / 2 : base + change; };
        uint8_t* d = r.dst ? dst.data() : nullptr;
        uint8_t* b = r.buffer ? buffer.data() : nullptr;
        c.Status(floats ? rukiCanny_32f8u_C1R(r.dx ? dx32.data() : nullptr, step(dx32.step(), r.dxStep),
                                              r.dy ? dy32.data() : nullptr, step(dy32.step(), r.dyStep), d,
                                              step(dst.step(), r.dstStep), r.size, r.low, r.high, b)
                        : rukiCanny_16s8u_C1R(r.dx ? dx16.data() : nullptr, step(dx16.step(), r.dxStep),
                                              r.dy ? dy16.data() : nullptr, step(dy16.step(), r.dyStep), d,
                                              step(dst.step(), r.dstStep), r.size, r.low, r.high, b));
        // Digested even though the call is expected to refuse: a call that starts writing before
        // it has checked everything would change this image.
        dst.Digest(c, "destination");
      }
    rukd::Case c(family, "size function: null, width 0, height -1, 40x24, the largest sides, 65536x32768");
    // The first calls are the ones expected to fail, and the value is recorded only after them, so
    // it also shows whether a refusal touches its output.
    int s = -3;
    c.Status(rukiCannyGetSize({9, 6}, nullptr));
    c.Status(rukiCannyGetSize({0, 6}, &s));
    c.Status(rukiCannyGetSize({9, -1}, &s));
    c.Scalar("size", s);
    c.Status(rukiCannyGetSize({40, 24}, &s));
    c.Scalar("size", s);
    // The 40x24 call left a size here. Without the reset, a later call that writes nothing would
    // seem to have reported that size.
    s = -3;
    c.Status(rukiCannyGetSize({2147483647, 2147483647}, &s));
    c.Scalar("size", s);
    // The area is 2147483648, one more than the largest int. There is no reset before this call,
    // so if it leaves its output alone the value of the call above is recorded again.
    c.Status(rukiCannyGetSize({65536, 32768}, &s));
    c.Scalar("size", s);
  }
}

// Runs 3 operators by 6 sizes by 4 variants, 72 cases, with the border word, the border value, the
// odd thresholds and the in-place calls all picked from the running turn. Larger pictures,
// refusals and the size function follow on the same generator.
RUKD_FAMILY(CannyBorder) {
  rukd::Rng rng(2805);
  // Type 2 is reported as Sobel and any other as Scharr, so a third type here would need its own
  // name in the case titles.
  struct Operator {
    int type, mask;
  };
  // Scharr appears only with mask 33, since type 5 with mask 55 is one of the refusals further
  // down.
  const Operator operators[] = {{2, 33}, {2, 55}, {5, 33}};
  const RoiSize sizes[] = {{1, 1}, {2, 2}, {5, 3}, {17, 9}, {40, 24}, {1, 13}};
  int turn = 0;
  for (const Operator op : operators)
    for (const RoiSize size : sizes)
      for (int k = 0; k < 4; ++k, ++turn) {
        // The word cycles with the turn and the norm alternates with k: turn 13 has k = 1, so it
        // runs word 16 with norm 4.
        const int w = size.width, h = size.height, word = kCannyWords[turn % 10], norm = k % 2 == 0 ? 2 : 4;
        // The random value is drawn only on every third turn, because the conditional skips the
        // draw otherwise. Changing the pattern therefore shifts the input of all later cases.
        const uint8_t value = uint8_t(turn % 3 == 0 ? 0 : turn % 3 == 1 ? 255 : rng.Int(1, 254));
        // Two pixels of frame on every side give the words with the flags 16 to 128 seeded pixels
        // to read beyond the region.
        Framed<uint8_t> src(w, h, 2);
        Seed(rng, src.plane(), k == 3 ? 1 : 0);
        // The declarators are evaluated from left to right, so low is drawn first and high can
        // build on it. The pair keeps low at or below high, with 200 and 800 as the largest
        // values.
        float low = float(rng.Int(0, 200)), high = low + float(rng.Int(0, 600));
        if (k == 2) low = 0.0f, high = std::numeric_limits<float>::infinity();
        // Comes last so that NaN wins over the choice above it: on turn 22, k is 2 and the
        // remainder is 4, and both thresholds end up NaN.
        if (turn % 9 == 4) low = high = std::numeric_limits<float>::quiet_NaN();
        const bool inPlace = turn % 5 == 1;
        rukd::Case c(family, "%s %dx%d mask %d %s, border %d value %d, norm %d, low %s high %s%s",
                     op.type == 2 ? "Sobel" : "Scharr", w, h, op.mask, kKinds[k == 3 ? 1 : 0], word, value, norm,
                     rukd::Show(low).c_str(), rukd::Show(high).c_str(), inPlace ? ", in place" : "");
        int bufferSize = -1;
        // The size function reads neither the filter type nor the data type.
        c.Status(rukiCannyBorderGetSize(size, 99, op.mask, 99, &bufferSize));
        c.Scalar("buffer size", bufferSize);
        Block buffer(bufferSize);
        rukd::Plane<uint8_t> dst(w, h);
        // In place, the edges overwrite the source region, so the output has to use the source's
        // step as well. The separate destination is then left out of both the call and the digest.
        uint8_t* out = inPlace ? src.region() : dst.data();
        const int outStep = inPlace ? src.step() : dst.step();
        c.Status(rukiCannyBorder_8u_C1R(src.region(), src.step(), out, outStep, size, op.type, op.mask, word, value,
                                        low, high, norm, buffer.data()));
        // Only w x h pixels at the output address are digested, so an in-place case records the
        // region without its frame.
        c.Image("edges", out, outStep, w, h);
      }

  // A larger picture for long rows.
  for (const Operator op : operators) {
    Framed<uint8_t> src(97, 61, 2);
    Seed(rng, src.plane(), 0);
    rukd::Case c(family, "%s 97x61 mask %d photo-like, border 1, norm 4, low 40 high 160",
                 op.type == 2 ? "Sobel" : "Scharr", op.mask);
    int bufferSize = -1;
    c.Status(rukiCannyBorderGetSize({97, 61}, 2, op.mask, 1, &bufferSize));
    Block buffer(bufferSize);
    rukd::Plane<uint8_t> dst(97, 61);
    c.Status(rukiCannyBorder_8u_C1R(src.region(), src.step(), dst.data(), dst.step(), {97, 61}, op.type, op.mask, 1, 0,
                                    40.0f, 160.0f, 4, buffer.data()));
    DigestBands(c, "edges", dst.data(), dst.step(), 97, 61, 3);
  }

  // Refusals in their order; the destination after each.
  {
    Framed<uint8_t> src(9, 6, 2);
    Seed(rng, src.plane(), 1);
    // A fixed 16384 bytes serves every row, since rows with a wrong mask or an empty size have no
    // proper size to ask for.
    Block buffer(1 << 14);
    struct Refusal {
      const char* what;
      bool src, dst, buffer;
      RoiSize size;
      int type, mask, word, norm;
      float low, high;
    };
    // Most rows spoil one argument, and two of them spoil more to fix the order of the checks. The
    // first has mask 44 and three null pointers at once, so its status tells which is looked at
    // first; the last does the same for the filter type and the border kind.
    const Refusal refusals[] = {
        {"mask 44 before null pointers", false, false, false, {9, 6}, 2, 44, 1, 2, 5, 10},
        {"Scharr 55", true, true, true, {9, 6}, 5, 55, 1, 2, 5, 10},
        {"null source", false, true, true, {9, 6}, 2, 33, 1, 2, 5, 10},
        {"null destination", true, false, true, {9, 6}, 2, 33, 1, 2, 5, 10},
        {"null buffer", true, true, false, {9, 6}, 2, 33, 1, 2, 5, 10},
        {"width 0", true, true, true, {0, 6}, 2, 33, 1, 2, 5, 10},
        {"height -1", true, true, true, {9, -1}, 2, 33, 1, 2, 5, 10},
        {"filter type 3", true, true, true, {9, 6}, 3, 33, 1, 2, 5, 10},
        {"norm 1", true, true, true, {9, 6}, 2, 33, 1, 1, 5, 10},
        {"low below 0", true, true, true, {9, 6}, 2, 33, 1, 2, -1, 10},
        {"low above high", true, true, true, {9, 6}, 2, 33, 1, 2, 11, 10},
        {"border kind 2", true, true, true, {9, 6}, 2, 33, 2, 2, 5, 10},
        {"border kind 7", true, true, true, {9, 6}, 2, 33, 7 | 16, 2, 5, 10},
        {"border kind 9", true, true, true, {9, 6}, 2, 33, 1 | 8, 2, 5, 10},
        {"filter type 3 and border kind 2", true, true, true, {9, 6}, 3, 33, 2, 2, 5, 10},
    };
    for (const Refusal& r : refusals) {
      rukd::Case c(family, "refused, %s: %dx%d type %d mask %d border %d norm %d low %s high %s", r.what, r.size.width,
                   r.size.height, r.type, r.mask, r.word, r.norm, rukd::Show(r.low).c_str(),
                   rukd::Show(r.high).c_str());
      rukd::Plane<uint8_t> dst(9, 6);
      c.Status(rukiCannyBorder_8u_C1R(r.src ? src.region() : nullptr, src.step(), r.dst ? dst.data() : nullptr,
                                      dst.step(), r.size, r.type, r.mask, r.word, 0, r.low, r.high, r.norm,
                                      r.buffer ? buffer.data() : nullptr));
      dst.Digest(c, "destination");
    }
    rukd::Case c(family, "size function: null, width 0, mask 44, mask 55, the largest sides");
    int s = -3;
    c.Status(rukiCannyBorderGetSize({9, 6}, 2, 33, 1, nullptr));
    c.Status(rukiCannyBorderGetSize({0, 6}, 2, 33, 1, &s));
    c.Status(rukiCannyBorderGetSize({9, 6}, 2, 44, 1, &s));
    c.Scalar("size", s);
    // Type 5 with mask 55 is refused by the filter itself, but the size function does not read the
    // type, so this asks only about the mask.
    c.Status(rukiCannyBorderGetSize({9, 6}, 5, 55, 1, &s));
    c.Scalar("size", s);
    // Reset so that the request for the largest sides cannot seem to return the size of the call
    // above.
    s = -3;
    c.Status(rukiCannyBorderGetSize({2147483647, 2147483647}, 2, 33, 1, &s));
    c.Scalar("size", s);
  }
}

namespace {

// The part of a call that the Harris measure and line suppression have in common. Setups are also
// written as brace lists, so the order type, mask, window, word must stay as it is.
struct HarrisSetup {
  int type, mask, window, word;
};

// A seeded operator: each filter type with its masks, windows 1 to 6 and every border word.
HarrisSetup RandomHarris(rukd::Rng& rng, int turn) {
  const int types[] = {2, 5, 8};
  HarrisSetup s;
  s.type = types[turn % 3];
  // Mask 55 goes only with type 2, and only on every other visit to it: turn 0 gives 33, turn 3
  // gives 55, turn 6 gives 33 again.
  s.mask = s.type == 2 && (turn / 3) % 2 == 1 ? 55 : 33;
  // Each window holds for two turns and the cycle takes twelve: turns 0 and 1 give 1, turns 10 and
  // 11 give 6, and turn 12 starts again at 1.
  s.window = 1 + (turn / 2) % 6;
  // The added draw covers all ten remainders, so any word can come up on any turn. It takes
  // exactly one draw for each setup.
  s.word = kBorderWords[(turn * 7 + rng.Int(0, 9)) % 10];
  return s;
}

// Returned by value; callers use its c_str() inside the case declaration, where the temporary
// string lives until the constructor has returned.
std::string Describe(const HarrisSetup& s) {
  return rukd::Format("filter %d mask %d window %d border %d", s.type, s.mask, s.window, s.word);
}

}  // namespace

// Runs 6 sizes by 6 variants, with neighbouring variants using the same kind of picture for the
// 8-bit and the float source. Then come four large pictures, the refusals in both forms, an
// in-place call and the size functions.
RUKD_FAMILY(HarrisCorner) {
  rukd::Rng rng(2806);
  const RoiSize sizes[] = {{1, 1}, {3, 2}, {7, 7}, {19, 11}, {40, 24}, {2, 17}};
  const float ks[] = {0.04f, 0.0f, -0.0f, 0.2f, 1e30f, -1e-30f};
  const float scales[] = {1.0f, 0.5f, -3.0f, 1e-30f, 1e30f, std::numeric_limits<float>::denorm_min()};
  int turn = 0;
  for (const RoiSize size : sizes)
    for (int k = 0; k < 6; ++k, ++turn) {
      const bool floats = k % 2 == 1;
      const HarrisSetup s = RandomHarris(rng, turn);
      const int kind = k / 2;
      // With six variants for each size, `turn % 6` is k and `turn / 6` is the index of the size.
      // Each weight therefore meets a different scale at every size, before the float extremes
      // replace some of them.
      float kk = ks[turn % 6], scale = scales[(turn / 6 + k) % 6];
      // The floats' ends in the weights too.
      if (floats && kind == 2) kk = Extreme(turn), scale = Extreme(turn / 9 + 1);
      // The 8-bit form gets a whole number from 0 to 255, so the later cast to a byte loses
      // nothing. That cast sits in the 8-bit branch of the call, so an infinity or NaN chosen here
      // is never converted.
      const float value =
          floats ? (kind == 2 ? Extreme(turn + 4) : float(rng.Real(-300, 300))) : float(rng.Int(0, 255));
      const int w = size.width, h = size.height;
      Framed<uint8_t> bytes(w, h, 5);
      Framed<float> floatsSrc(w, h, 5);
      // Both sources are seeded although the case reads one of them, so the source type has no
      // effect on how many pixels are drawn.
      Seed(rng, bytes.plane(), kind);
      Seed(rng, floatsSrc.plane(), kind);
      rukd::Case c(family, "%s %dx%d %s, %s, value %s, k %s scale %s", floats ? "32f" : "8u32f", w, h, kKinds[kind],
                   Describe(s).c_str(), rukd::Show(value).c_str(), rukd::Show(kk).c_str(), rukd::Show(scale).c_str());
      int bufferSize = -1;
      // The size function takes the source type as a code, 13 for float and 1 for bytes, as
      // labelled in the table of sizes below. The code has to match the form that is called next.
      c.Status(rukiHarrisCornerGetBufferSize(size, s.mask, s.window, floats ? 13 : 1, 1, &bufferSize));
      c.Scalar("buffer size", bufferSize);
      Block buffer(bufferSize);
      rukd::Plane<float> dst(w, h);
      c.Status(floats ? rukiHarrisCorner_32f_C1R(floatsSrc.region(), floatsSrc.step(), dst.data(), dst.step(), size,
                                                 s.type, s.mask, s.window, kk, scale, s.word, value, buffer.data())
                      : rukiHarrisCorner_8u32f_C1R(bytes.region(), bytes.step(), dst.data(), dst.step(), size, s.type,
                                                   s.mask, s.window, kk, scale, s.word, uint8_t(value), buffer.data()));
      dst.Digest(c, "measure");
    }

  // Pictures larger than a tile, so that the tiles and their remainders meet.
  for (int k = 0; k < 4; ++k) {
    const bool floats = k % 2 == 1;
    // Gives type 2 with window 5 and border 1 in the first two cases, where only the float one has
    // mask 55. The last two use type 8, mask 33, window 3 and border 6.
    const HarrisSetup s{k < 2 ? 2 : 8, k == 1 ? 55 : 33, k < 2 ? 5 : 3, k < 2 ? 1 : 6};
    const int w = 173, h = 101;
    Framed<uint8_t> bytes(w, h, 5);
    Framed<float> floatsSrc(w, h, 5);
    Seed(rng, bytes.plane(), 0);
    Seed(rng, floatsSrc.plane(), 0);
    rukd::Case c(family, "%s %dx%d photo-like, %s, value 0, k 0.04 scale 1", floats ? "32f" : "8u32f", w, h,
                 Describe(s).c_str());
    int bufferSize = -1;
    c.Status(rukiHarrisCornerGetBufferSize({w, h}, s.mask, s.window, floats ? 13 : 1, 1, &bufferSize));
    c.Scalar("buffer size", bufferSize);
    Block buffer(bufferSize);
    rukd::Plane<float> dst(w, h);
    c.Status(floats ? rukiHarrisCorner_32f_C1R(floatsSrc.region(), floatsSrc.step(), dst.data(), dst.step(), {w, h},
                                               s.type, s.mask, s.window, 0.04f, 1.0f, s.word, 0.0f, buffer.data())
                    : rukiHarrisCorner_8u32f_C1R(bytes.region(), bytes.step(), dst.data(), dst.step(), {w, h}, s.type,
                                                 s.mask, s.window, 0.04f, 1.0f, s.word, 0, buffer.data()));
    // For 101 rows BandRows gives 5, which makes 21 parts, the last holding row 100 alone.
    DigestBands(c, "measure", dst.data(), dst.step(), w, h, BandRows(h));
  }

  // Refusals in their order, in both forms; the destination after each.
  {
    Framed<uint8_t> bytes(9, 6, 5);
    Framed<float> floatsSrc(9, 6, 5);
    Seed(rng, bytes.plane(), 1);
    Seed(rng, floatsSrc.plane(), 1);
    Block buffer(1 << 16);
    struct Refusal {
      const char* what;
      bool src, dst, buffer;
      RoiSize size;
      int srcStep, dstStep;  // added to the steps; -1000 makes them negative
      int type, mask, window, word;
    };
    // Each row changes the valid call 2, 33, 3, 1 in one place, except the last, which has a wrong
    // type and a wrong mask together. One more byte of source step splits a float but is a whole
    // element for the 8-bit form, so that row asks different things of the two.
    const Refusal refusals[] = {
        {"null source", false, true, true, {9, 6}, 0, 0, 2, 33, 3, 1},
        {"null destination", true, false, true, {9, 6}, 0, 0, 2, 33, 3, 1},
        {"null buffer", true, true, false, {9, 6}, 0, 0, 2, 33, 3, 1},
        {"width 0", true, true, true, {0, 6}, 0, 0, 2, 33, 3, 1},
        {"source step odd", true, true, true, {9, 6}, 1, 0, 2, 33, 3, 1},
        {"destination step odd", true, true, true, {9, 6}, 0, 2, 2, 33, 3, 1},
        {"filter type 3", true, true, true, {9, 6}, 0, 0, 3, 33, 3, 1},
        {"Scharr 55", true, true, true, {9, 6}, 0, 0, 5, 55, 3, 1},
        {"mask 44", true, true, true, {9, 6}, 0, 0, 2, 44, 3, 1},
        {"border kind 2", true, true, true, {9, 6}, 0, 0, 2, 33, 3, 2},
        {"window 0", true, true, true, {9, 6}, 0, 0, 2, 33, 0, 1},
        {"window -2", true, true, true, {9, 6}, 0, 0, 2, 33, -2, 1},
        {"negative source step", true, true, true, {9, 6}, -1000, 0, 2, 33, 3, 1},
        {"filter type 3 and mask 44", true, true, true, {9, 6}, 0, 0, 3, 44, 3, 1},
    };
    for (const Refusal& r : refusals)
      for (const bool floats : {false, true}) {
        rukd::Case c(family, "%s refused, %s: %dx%d step changes %d %d filter %d mask %d window %d border %d",
                     floats ? "32f" : "8u32f", r.what, r.size.width, r.size.height, r.srcStep, r.dstStep, r.type,
                     r.mask, r.window, r.word);
        rukd::Plane<float> dst(9, 6);
        // The value -1000 is a mark, not a distance: it turns the step of the source in use
        // around. Any other change is added in bytes.
        const int srcStep = r.srcStep == -1000 ? -(floats ? floatsSrc.step() : bytes.step())
                                               : (floats ? floatsSrc.step() : bytes.step()) + r.srcStep;
        float* d = r.dst ? dst.data() : nullptr;
        uint8_t* b = r.buffer ? buffer.data() : nullptr;
        c.Status(
            floats ? rukiHarrisCorner_32f_C1R(r.src ? floatsSrc.region() : nullptr, srcStep, d, dst.step() + r.dstStep,
                                              r.size, r.type, r.mask, r.window, 0.04f, 1.0f, r.word, 0.0f, b)
                   : rukiHarrisCorner_8u32f_C1R(r.src ? bytes.region() : nullptr, srcStep, d, dst.step() + r.dstStep,
                                                r.size, r.type, r.mask, r.window, 0.04f, 1.0f, r.word, 0, b));
        dst.Digest(c, "destination");
      }
    {
      // The float source as the destination.
      rukd::Case c(family, "32f refused, in place: 9x6 filter 2 mask 33 window 3 border 1");
      // Runs after the loop because the source shared by the rows above is also the destination
      // here. Digesting the region afterwards shows whether any of it was overwritten.
      c.Status(rukiHarrisCorner_32f_C1R(floatsSrc.region(), floatsSrc.step(), floatsSrc.region(), floatsSrc.step(),
                                        {9, 6}, 2, 33, 3, 0.04f, 1.0f, 1, 0.0f, buffer.data()));
      c.Image("source", floatsSrc.region(), floatsSrc.step(), 9, 6);
    }
    struct Sized {
      const char* what;
      RoiSize size;
      int mask, window, type, channels;
    };
    const Sized sizes[] = {
        {"8u", {9, 6}, 33, 3, 1, 1},         {"32f", {9, 6}, 55, 6, 13, 1},
        {"width 0", {0, 6}, 33, 3, 1, 1},    {"mask 44", {9, 6}, 44, 3, 1, 1},
        {"16s", {9, 6}, 33, 3, 7, 1},        {"3 channels", {9, 6}, 33, 3, 1, 3},
        {"window 0", {9, 6}, 33, 0, 1, 1},   {"window -1", {9, 6}, 33, -1, 1, 1},
        {"1x1", {1, 1}, 55, 7, 13, 1},       {"largest", {2147483647, 2147483647}, 33, 3, 13, 1},
        {"wide", {1000000, 3}, 33, 3, 1, 1},
    };
    for (const Sized& s : sizes) {
      rukd::Case c(family, "size %s: %dx%d mask %d window %d type %d channels %d", s.what, s.size.width, s.size.height,
                   s.mask, s.window, s.type, s.channels);
      // Both size functions get the same arguments and a variable each, reset for every row, so
      // the two answers can be compared and neither hides behind an earlier one.
      int a = -3, b = -3;
      c.Status(rukiHarrisCornerGetBufferSize(s.size, s.mask, s.window, s.type, s.channels, &a));
      c.Scalar("size", a);
      c.Status(rukiLineSuppressionGetBufferSize(s.size, s.mask, s.window, s.type, s.channels, &b));
      c.Scalar("size by the other name", b);
    }
    rukd::Case c(family, "size refused, null size");
    c.Status(rukiHarrisCornerGetBufferSize({9, 6}, 33, 3, 1, 1, nullptr));
    c.Status(rukiLineSuppressionGetBufferSize({9, 6}, 33, 3, 1, 1, nullptr));
  }
}

// Runs 6 sizes by 5 variants with operators from RandomHarris, each judging a random feature image
// against a seeded source. A larger picture and the refusals follow.
RUKD_FAMILY(LineSuppression) {
  rukd::Rng rng(2807);
  const RoiSize sizes[] = {{1, 1}, {4, 3}, {9, 9}, {23, 13}, {40, 24}, {1, 20}};
  const float thresholds[] = {4.0f,
                              0.0f,
                              -0.0f,
                              1000.0f,
                              -5.0f,
                              std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(),
                              4.5f,
                              1e38f,
                              -std::numeric_limits<float>::infinity()};
  int turn = 0;
  for (const RoiSize size : sizes)
    for (int k = 0; k < 5; ++k, ++turn) {
      const HarrisSetup s = RandomHarris(rng, turn);
      // The first variant of each size draws its threshold, and the others take a fixed one by
      // turn. Only the drawn one uses the generator, so moving it shifts all later input.
      const float threshold = k == 0 ? float(rng.Real(2, 50)) : thresholds[turn % 10];
      const uint8_t value = uint8_t(rng.Int(0, 255));
      const int w = size.width, h = size.height;
      Framed<uint8_t> src(w, h, 5);
      Seed(rng, src.plane(), k % 2);
      rukd::Plane<uint8_t> feature(w, h), dst(w, h);
      feature.Randomize(rng, 20);
      rukd::Case c(family, "%dx%d %s, %s, value %d, threshold %s", w, h, kKinds[k % 2], Describe(s).c_str(), value,
                   rukd::Show(threshold).c_str());
      int bufferSize = -1;
      // Sized with the mask and window of this very setup; the filter type is not passed, so it
      // cannot affect the size.
      c.Status(rukiLineSuppressionGetBufferSize(size, s.mask, s.window, 1, 1, &bufferSize));
      c.Scalar("buffer size", bufferSize);
      Block buffer(bufferSize);
      c.Status(rukiLineSuppression_8u_C1R(src.region(), src.step(), feature.data(), feature.step(), dst.data(),
                                          dst.step(), size, s.type, s.mask, s.window, threshold, s.word, value,
                                          buffer.data()));
      dst.Digest(c, "kept");
    }
  {
    const int w = 160, h = 90;
    Framed<uint8_t> src(w, h, 5);
    Seed(rng, src.plane(), 0);
    rukd::Plane<uint8_t> feature(w, h), dst(w, h);
    // Worked out from the position without the generator: pixel (40, 0) is 280 modulo 256, which
    // is 24. The values wrap within a byte, and neighbours always differ.
    feature.Fill([](int x, int y, int) { return (x * 7 + y * 13) % 256; });
    rukd::Case c(family, "%dx%d photo-like, filter 5 mask 33 window 5 border 1, threshold 12", w, h);
    int bufferSize = -1;
    c.Status(rukiLineSuppressionGetBufferSize({w, h}, 33, 5, 1, 1, &bufferSize));
    Block buffer(bufferSize);
    c.Status(rukiLineSuppression_8u_C1R(src.region(), src.step(), feature.data(), feature.step(), dst.data(),
                                        dst.step(), {w, h}, 5, 33, 5, 12.0f, 1, 0, buffer.data()));
    DigestBands(c, "kept", dst.data(), dst.step(), w, h, BandRows(h));
  }
  {
    Framed<uint8_t> src(9, 6, 5);
    Seed(rng, src.plane(), 1);
    rukd::Plane<uint8_t> feature(9, 6);
    feature.Randomize(rng);
    Block buffer(1 << 16);
    // A row with featureAsDst ignores its `dst` flag, since the feature image then takes the
    // destination's place.
    struct Refusal {
      const char* what;
      bool src, feature, dst, buffer, featureAsDst;
      int step;  // the feature step
      int type, mask, window, word;
    };
    const Refusal refusals[] = {
        {"null source", false, true, true, true, false, 0, 2, 33, 3, 1},
        {"null feature", true, false, true, true, false, 0, 2, 33, 3, 1},
        {"null destination", true, true, false, true, false, 0, 2, 33, 3, 1},
        {"null buffer", true, true, true, false, false, 0, 2, 33, 3, 1},
        {"filter type 0", true, true, true, true, false, 0, 0, 33, 3, 1},
        {"mask 55 with central differences", true, true, true, true, false, 0, 8, 55, 3, 1},
        {"border kind 3", true, true, true, true, false, 0, 2, 33, 3, 3},
        {"window 0", true, true, true, true, false, 0, 2, 33, 0, 1},
        {"negative feature step", true, true, true, true, false, -1, 2, 33, 3, 1},
        {"feature as destination", true, true, true, true, true, 0, 2, 33, 3, 1},
    };
    for (const Refusal& r : refusals) {
      rukd::Case c(family, "refused, %s: 9x6 filter %d mask %d window %d border %d", r.what, r.type, r.mask, r.window,
                   r.word);
      rukd::Plane<uint8_t> dst(9, 6);
      // The feature image is tested first, so it wins over the separate destination, which then
      // stays out of the call and should keep its first contents.
      uint8_t* d = r.featureAsDst ? feature.data() : r.dst ? dst.data() : nullptr;
      c.Status(rukiLineSuppression_8u_C1R(r.src ? src.region() : nullptr, src.step(),
                                          r.feature ? feature.data() : nullptr, r.step < 0 ? -9 : feature.step(), d,
                                          dst.step(), {9, 6}, r.type, r.mask, r.window, 10.0f, r.word, 0,
                                          r.buffer ? buffer.data() : nullptr));
      dst.Digest(c, "destination");
      // The feature image is shared by all the rows, and in the last one it is also the
      // destination. Its digest shows whether a call wrote to it.
      feature.Digest(c, "feature");
    }
    // A case of its own, because the rows above all pass a fixed 9x6 region.
    rukd::Case c(family, "refused, height 0");
    rukd::Plane<uint8_t> dst(9, 6);
    c.Status(rukiLineSuppression_8u_C1R(src.region(), src.step(), feature.data(), feature.step(), dst.data(),
                                        dst.step(), {9, 0}, 2, 33, 3, 10.0f, 1, 0, buffer.data()));
    dst.Digest(c, "destination");
  }
}

namespace {

// One structure-matrix call: the eigenvector records (six floats a pixel) or the smaller eigenvalue, of a float or
// an 8-bit source, plain or with a border. `inPlace` writes the smaller eigenvalue over the float source.
struct EigenCall {
  // Calls are built from brace lists in this order, so a new field belongs at the end. The word
  // and the value count only when `bordered` is set.
  bool vectors, floats, bordered;
  int kernel, aperture, window, word;
  float value;
};

// Names the word and the value only for the border forms, the ones that receive them, so a title
// does not suggest that a plain call used them.
std::string Describe(const EigenCall& e) {
  return rukd::Format("%s %s%s kernel %d aperture %d window %d", e.vectors ? "EigenValsVecs" : "MinEigenVal",
                      e.floats ? "32f" : "8u32f", e.bordered ? " border" : "", e.kernel, e.aperture, e.window) +
         (e.bordered ? rukd::Format(" word %d value %s", e.word, rukd::Show(e.value).c_str()) : std::string());
}

// The plain and the border form share one size function, and neither the kernel nor the word is
// passed to it. Only the kind of result and the source type choose among the four.
Status SizeOf(const EigenCall& e, RoiSize size, int* out) {
  if (e.vectors)
    return e.floats ? rukiEigenValsVecsGetBufferSize_32f_C1R(size, e.aperture, e.window, out)
                    : rukiEigenValsVecsGetBufferSize_8u32f_C1R(size, e.aperture, e.window, out);
  return e.floats ? rukiMinEigenValGetBufferSize_32f_C1R(size, e.aperture, e.window, out)
                  : rukiMinEigenValGetBufferSize_8u32f_C1R(size, e.aperture, e.window, out);
}

// Picks one of eight members from the three flags. Both sources are passed in and the one that
// `floats` names is read, so srcStep must be the step of that same source.
Status Run(const EigenCall& e, const uint8_t* bytes, const float* floats, int srcStep, float* dst, int dstStep,
           RoiSize size, uint8_t* buffer) {
  const int k = e.kernel, a = e.aperture, w = e.window, b = e.word;
  // The float value may be an infinity or NaN, whose conversion to a byte is undefined, so float
  // calls use 0 instead. For 8-bit calls the value must already lie from 0 to 255.
  const uint8_t v8 = e.floats ? 0 : uint8_t(e.value);  // the 8-bit members take a byte
  if (e.vectors) {
    if (e.bordered)
      return e.floats
                 ? rukiEigenValsVecsBorder_32f_C1R(floats, srcStep, dst, dstStep, size, k, a, w, b, e.value, buffer)
                 : rukiEigenValsVecsBorder_8u32f_C1R(bytes, srcStep, dst, dstStep, size, k, a, w, b, v8, buffer);
    return e.floats ? rukiEigenValsVecs_32f_C1R(floats, srcStep, dst, dstStep, size, k, a, w, buffer)
                    : rukiEigenValsVecs_8u32f_C1R(bytes, srcStep, dst, dstStep, size, k, a, w, buffer);
  }
  if (e.bordered)
    return e.floats ? rukiMinEigenValBorder_32f_C1R(floats, srcStep, dst, dstStep, size, k, a, w, b, e.value, buffer)
                    : rukiMinEigenValBorder_8u32f_C1R(bytes, srcStep, dst, dstStep, size, k, a, w, b, v8, buffer);
  return e.floats ? rukiMinEigenVal_32f_C1R(floats, srcStep, dst, dstStep, size, k, a, w, buffer)
                  : rukiMinEigenVal_8u32f_C1R(bytes, srcStep, dst, dstStep, size, k, a, w, buffer);
}

// The border words of the structure matrix: kinds 0 and 1 with the flags that read sides from memory.
constexpr int kEigenWords[] = {0,           1, 0 | 16, 1 | 32, 0 | 64, 1 | 128, 0 | 16 | 32 | 64 | 128, 0 | 32 | 128,
                               1 | 64 | 128};

// Every variant of one of the two families over seeded sizes and pictures, a larger picture, and its refusals.
void EigenFamily(rukd::Family& family, bool vectors, uint64_t seed) {
  rukd::Rng rng(seed);
  const RoiSize sizes[] = {{1, 1}, {2, 3}, {5, 5}, {13, 7}, {31, 19}, {3, 21}};
  struct Operator {
    int kernel, aperture, window;
  };
  // Kernel 1 comes only with aperture 3, because aperture 5 is among its refusals. The other two
  // kernels appear with both apertures.
  const Operator operators[] = {{0, 3, 3}, {1, 3, 5}, {2, 5, 3}, {0, 5, 5}, {2, 3, 5}, {1, 3, 3}};
  const int channels = vectors ? 6 : 1;
  int turn = 0;
  for (const RoiSize size : sizes)
    for (int k = 0; k < 8; ++k, ++turn) {
      const Operator op = operators[turn % 6];
      // Odd k means a float source and k from 4 up means a border. Turn 12, for example, is k = 4
      // at the second size: 8-bit, bordered, operator {0, 3, 3} and word 1 | 32.
      EigenCall e{vectors, k % 2 == 1, k >= 4, op.kernel, op.aperture, op.window, kEigenWords[turn % 9], 0};
      const int kind = (k / 2) % 3;
      // Chosen for the plain forms too, although Run does not pass it on there. The float extremes
      // are looked up by turn and use no draw.
      e.value = e.floats ? (kind == 2 ? Extreme(turn) : float(rng.Real(-300, 300))) : float(rng.Int(0, 255));
      const int w = size.width, h = size.height;
      // Aperture 5 reaches two pixels out and window 5 two more, so a margin of 4 covers the
      // widest operator when sides are read from memory.
      Framed<uint8_t> bytes(w, h, 4);
      Framed<float> floats(w, h, 4);
      Seed(rng, bytes.plane(), kind);
      Seed(rng, floats.plane(), kind);
      // The smaller eigenvalue may overwrite its float source.
      const bool inPlace = !vectors && e.floats && turn % 4 == 1;
      rukd::Case c(family, "%s %dx%d %s%s", Describe(e).c_str(), w, h, kKinds[kind], inPlace ? ", in place" : "");
      int bufferSize = -1;
      c.Status(SizeOf(e, size, &bufferSize));
      c.Scalar("buffer size", bufferSize);
      Block buffer(bufferSize);
      rukd::Plane<float> dst(w, h, channels);
      // Possible only with one float a pixel: the six floats of a record would not fit over a
      // source that has one.
      float* out = inPlace ? floats.region() : dst.data();
      const int outStep = inPlace ? floats.step() : dst.step();
      c.Status(Run(e, bytes.region(), floats.region(), e.floats ? floats.step() : bytes.step(), out, outStep, size,
                   buffer.data()));
      c.Image(vectors ? "records" : "eigenvalue", out, outStep, w, h, channels);
    }

  // A larger picture, where the work goes in bands.
  for (int k = 0; k < 4; ++k) {
    // Gives the four forms in turn: 8-bit and float plain, then 8-bit and float with border 1. The
    // last uses kernel 1 with aperture 3, and the others kernel 0 with aperture 5.
    const EigenCall e{vectors, k % 2 == 1, k >= 2, k == 3 ? 1 : 0, k == 3 ? 3 : 5, 5, 1, 0};
    const int w = 150, h = vectors ? 120 : 300;
    Framed<uint8_t> bytes(w, h, 4);
    Framed<float> floats(w, h, 4);
    Seed(rng, bytes.plane(), 0);
    Seed(rng, floats.plane(), 0);
    rukd::Case c(family, "%s %dx%d photo-like", Describe(e).c_str(), w, h);
    int bufferSize = -1;
    c.Status(SizeOf(e, {w, h}, &bufferSize));
    c.Scalar("buffer size", bufferSize);
    Block buffer(bufferSize);
    rukd::Plane<float> dst(w, h, channels);
    c.Status(Run(e, bytes.region(), floats.region(), e.floats ? floats.step() : bytes.step(), dst.data(), dst.step(),
                 {w, h}, buffer.data()));
    // The parts come to 24 in both families: 120 rows go in fives, and 300 rows in thirteens with
    // row 299 left over as the last part.
    DigestBands(c, vectors ? "records" : "eigenvalue", dst.data(), dst.step(), w, h, BandRows(h), channels);
  }

  // Refusals in their order, in every form; the destination after each.
  Framed<uint8_t> bytes(9, 6, 4);
  Framed<float> floats(9, 6, 4);
  Seed(rng, bytes.plane(), 1);
  Seed(rng, floats.plane(), 1);
  Block buffer(1 << 16);
  struct Refusal {
    const char* what;
    bool src, dst, buffer;
    RoiSize size;
    int srcStep, dstStep;  // added to the steps; -100 halves them
    int kernel, aperture, window, word;
  };
  // The valid call here is kernel 0, aperture 3, window 3 and word 1. The last row breaks the
  // kernel and the aperture together, so its status tells which is checked first.
  const Refusal refusals[] = {
      {"null source", false, true, true, {9, 6}, 0, 0, 0, 3, 3, 1},
      {"null destination", true, false, true, {9, 6}, 0, 0, 0, 3, 3, 1},
      {"null buffer", true, true, false, {9, 6}, 0, 0, 0, 3, 3, 1},
      {"width 0", true, true, true, {0, 6}, 0, 0, 0, 3, 3, 1},
      {"source step short", true, true, true, {9, 6}, -100, 0, 0, 3, 3, 1},
      {"destination step short", true, true, true, {9, 6}, 0, -100, 0, 3, 3, 1},
      {"source step odd", true, true, true, {9, 6}, 1, 0, 0, 3, 3, 1},
      {"destination step odd", true, true, true, {9, 6}, 0, 2, 0, 3, 3, 1},
      {"kernel 3", true, true, true, {9, 6}, 0, 0, 3, 3, 3, 1},
      {"kernel -1", true, true, true, {9, 6}, 0, 0, -1, 3, 3, 1},
      {"aperture 4", true, true, true, {9, 6}, 0, 0, 0, 4, 3, 1},
      {"Scharr aperture 5", true, true, true, {9, 6}, 0, 0, 1, 5, 3, 1},
      {"window 4", true, true, true, {9, 6}, 0, 0, 0, 3, 4, 1},
      {"border kind 6", true, true, true, {9, 6}, 0, 0, 0, 3, 3, 6},
      {"border kind 9", true, true, true, {9, 6}, 0, 0, 0, 3, 3, 1 | 8},
      {"border word 256", true, true, true, {9, 6}, 0, 0, 0, 3, 3, 256 | 1},
      {"kernel 3 and aperture 4", true, true, true, {9, 6}, 0, 0, 3, 4, 3, 1},
  };
  for (const Refusal& r : refusals)
    for (int form = 0; form < 4; ++form) {
      // The low bit of `form` chooses the float source and forms 2 and 3 add the border. Forms 0
      // and 1 never pass the word, so a row that changes only the word leaves their arguments as
      // in the valid call.
      const EigenCall e{vectors, form % 2 == 1, form >= 2, r.kernel, r.aperture, r.window, r.word, 0};
      rukd::Case c(family, "%s refused, %s: %dx%d step changes %d %d", Describe(e).c_str(), r.what, r.size.width,
                   r.size.height, r.srcStep, r.dstStep);
      rukd::Plane<float> dst(9, 6, channels);
      // The change -100 is a mark for half the step; any other change is added in bytes.
      const auto step = [](int base, int change) { return change == -100 ? base / 2 : base + change; };
      c.Status(Run(e, r.src ? bytes.region() : nullptr, r.src ? floats.region() : nullptr,
                   step(e.floats ? floats.step() : bytes.step(), r.srcStep), r.dst ? dst.data() : nullptr,
                   step(dst.step(), r.dstStep), r.size, r.buffer ? buffer.data() : nullptr));
      dst.Digest(c, "destination");
    }
  struct Sized {
    RoiSize size;
    int aperture, window;
  };
  const Sized sizes2[] = {{{9, 6}, 3, 3},
                          {{9, 6}, 5, 5},
                          {{1, 1}, 5, 3},
                          {{0, 6}, 3, 3},
                          {{9, 6}, 4, 3},
                          {{9, 6}, 3, 7},
                          {{2147483647, 2147483647}, 3, 3},
                          {{100000, 30000}, 5, 5}};
  for (const Sized& s : sizes2) {
    rukd::Case c(family, "sizes %dx%d aperture %d window %d, each source type", s.size.width, s.size.height, s.aperture,
                 s.window);
    for (const bool f : {false, true}) {
      // Set anew for each source type, so a size left by the byte form cannot pass for the float
      // form's answer.
      int n = -3;
      const EigenCall e{vectors, f, false, 0, s.aperture, s.window, 0, 0};
      c.Status(SizeOf(e, s.size, &n));
      c.Scalar("size", n);
    }
  }
  rukd::Case c(family, "sizes refused, null size");
  for (const bool f : {false, true}) c.Status(SizeOf({vectors, f, false, 0, 3, 3, 0, 0}, {9, 6}, nullptr));
}

}  // namespace

// The two families share all their code but have a seed each, so their generators run apart.
RUKD_FAMILY(EigenValsVecs) { EigenFamily(family, true, 2808); }

RUKD_FAMILY(MinEigenVal) { EigenFamily(family, false, 2809); }

// Runs 7 sizes by 8 variants, alternating 32-bit integers and floats, and records the count and
// the list of points found. The refusals and the buffer sizes, which depend on the width alone,
// come after.
RUKD_FAMILY(FindPeaks3x3) {
  rukd::Rng rng(2810);
  const RoiSize sizes[] = {{2, 2}, {3, 3}, {7, 4}, {16, 9}, {33, 17}, {40, 24}, {2, 24}};
  int turn = 0;
  for (const RoiSize size : sizes)
    for (int k = 0; k < 8; ++k, ++turn) {
      const bool floats = k % 2 == 1;
      const int w = size.width, h = size.height, kind = (k / 2) % 3, norm = (k / 2) % 2;
      // Stays between 1 and half the shorter side: 16x9 cycles through 1 to 4, and 2x2 always
      // gives 1. The inner max keeps the remainder from dividing by 0 should a size with a side of
      // 1 be added.
      const int border = 1 + turn % std::max(1, std::min(w, h) / 2);
      // Variant 6 gives the integer search room for three points only, on small values full of
      // ties, so that the list can run out of space.
      const int maxPeaks = k == 6 ? 3 : 400;
      rukd::Plane<int32_t> ints(w, h);
      rukd::Plane<float> reals(w, h);
      if (kind == 0) {
        // Small values, so that plateaus and ties with neighbours are common.
        ints.Fill([&](int, int, int) { return rng.Int(-3, 3); });
        reals.Fill([&](int, int, int) {
          // Named first so that its draw comes before the one for the factor. The factor 1e-39
          // brings a value such as 3 down to a subnormal, below the smallest normal float.
          const float small = float(rng.Int(-3, 3));
          return small * (rng.Chance(10) ? 1e-39f : 1.0f);
        });
      } else {
        ints.Randomize(rng, kind == 1 ? 4 : 30);
        reals.Randomize(rng, kind == 1 ? 4 : 30);
      }
      // With the threshold at INT32_MAX - 1, INT32_MAX is the one value still above it.
      const int32_t ti = kind == 2 ? (turn % 2 ? INT32_MIN : INT32_MAX - 1) : rng.Int(-2, 2);
      float tf = float(rng.Int(-2, 2));
      if (kind == 2) tf = Extreme(turn);
      rukd::Case c(family, "%s %dx%d %s, norm %d border %d max %d threshold %s", floats ? "32f" : "32s", w, h,
                   kKinds[kind], norm, border, maxPeaks, floats ? rukd::Show(tf).c_str() : rukd::Show(ti).c_str());
      int bufferSize = -1;
      c.Status(floats ? rukiFindPeaks3x3GetBufferSize_32f_C1R(w, &bufferSize)
                      : rukiFindPeaks3x3GetBufferSize_32s_C1R(w, &bufferSize));
      c.Scalar("buffer size", bufferSize);
      Block buffer(bufferSize);
      // The list is as long as the limit passed to the call and starts with points at (-7, -7), so
      // entries that were never written can be told apart.
      std::vector<Point> peaks(size_t(maxPeaks), Point{-7, -7});
      int count = -1;
      c.Status(floats ? rukiFindPeaks3x3_32f_C1R(reals.data(), reals.step(), size, tf, peaks.data(), maxPeaks, &count,
                                                 norm, border, buffer.data())
                      : rukiFindPeaks3x3_32s_C1R(ints.data(), ints.step(), size, ti, peaks.data(), maxPeaks, &count,
                                                 norm, border, buffer.data()));
      c.Scalar("count", count);
      // The points are read as a run of ints, two for each: a count of 3 digests 6 values. The
      // clamp keeps a count left at -1 from turning into a huge length, and a count above the
      // limit from reading past the list.
      c.Values("peaks", &peaks[0].x, size_t(2 * std::clamp(count, 0, maxPeaks)));
    }

  // Refusals; the count and the list after each.
  {
    rukd::Plane<int32_t> ints(9, 6);
    rukd::Plane<float> reals(9, 6);
    ints.Randomize(rng), reals.Randomize(rng);
    Block buffer(1 << 12);
    struct Refusal {
      const char* what;
      bool src, peaks, count, buffer;
      RoiSize size;
      int stepChange, maxPeaks, norm, border;
    };
    // The valid call is 9x6 with room for 8 points, norm 0 and border 1. The border limits are
    // half of each side rounded down, so 4 is too much for height 6, and 3 for width 5.
    const Refusal refusals[] = {
        {"null source", false, true, true, true, {9, 6}, 0, 8, 0, 1},
        {"null list", true, false, true, true, {9, 6}, 0, 8, 0, 1},
        {"null count", true, true, false, true, {9, 6}, 0, 8, 0, 1},
        {"null buffer", true, true, true, false, {9, 6}, 0, 8, 0, 1},
        {"width 0", true, true, true, true, {0, 6}, 0, 8, 0, 1},
        {"max 0", true, true, true, true, {9, 6}, 0, 0, 0, 1},
        {"border 0", true, true, true, true, {9, 6}, 0, 8, 0, 0},
        {"border above half the height", true, true, true, true, {9, 6}, 0, 8, 0, 4},
        {"border above half the width", true, true, true, true, {5, 6}, 0, 8, 0, 3},
        {"step short", true, true, true, true, {9, 6}, -8, 8, 0, 1},
        {"step odd", true, true, true, true, {9, 6}, 1, 8, 0, 1},
        {"norm 2", true, true, true, true, {9, 6}, 0, 8, 2, 1},
        {"norm -1", true, true, true, true, {9, 6}, 0, 8, -1, 1},
    };
    for (const Refusal& r : refusals)
      for (const bool floats : {false, true}) {
        rukd::Case c(family, "%s refused, %s: %dx%d step change %d max %d norm %d border %d", floats ? "32f" : "32s",
                     r.what, r.size.width, r.size.height, r.stepChange, r.maxPeaks, r.norm, r.border);
        // Eight entries, the largest limit any row passes, so a row with a higher limit would need
        // a longer list.
        std::vector<Point> peaks(8, Point{-7, -7});
        // When the row passes a null count this variable is never handed over, and the digest then
        // shows -3.
        int count = -3;
        Point* p = r.peaks ? peaks.data() : nullptr;
        int* n = r.count ? &count : nullptr;
        uint8_t* b = r.buffer ? buffer.data() : nullptr;
        c.Status(floats ? rukiFindPeaks3x3_32f_C1R(r.src ? reals.data() : nullptr, reals.step() + r.stepChange, r.size,
                                                   0.0f, p, r.maxPeaks, n, r.norm, r.border, b)
                        : rukiFindPeaks3x3_32s_C1R(r.src ? ints.data() : nullptr, ints.step() + r.stepChange, r.size, 0,
                                                   p, r.maxPeaks, n, r.norm, r.border, b));
        c.Scalar("count", count);
        // Digests all eight points, 16 ints, whatever the count says, so a point written before
        // the refusal shows up.
        c.Values("peaks", &peaks[0].x, 16);
      }
    rukd::Case c(family, "buffer sizes: widths 1, 40, 0, -1, the largest; null size");
    for (const int w : {1, 40, 0, -1, 2147483647}) {
      // Both start again at -3 for each width, so a refused width cannot repeat the size reported
      // for the one before it.
      int a = -3, b = -3;
      c.Status(rukiFindPeaks3x3GetBufferSize_32f_C1R(w, &a));
      c.Scalar("32f size", a);
      c.Status(rukiFindPeaks3x3GetBufferSize_32s_C1R(w, &b));
      c.Scalar("32s size", b);
    }
    c.Status(rukiFindPeaks3x3GetBufferSize_32f_C1R(40, nullptr));
    c.Status(rukiFindPeaks3x3GetBufferSize_32s_C1R(40, nullptr));
  }
}
