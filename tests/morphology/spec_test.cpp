// The sizes that the spec functions report and the order of their checks.
#include <climits>

#include "support/rukcv_test.h"

namespace {

using GetSize = Status(RUK_CALL*)(RoiSize, RoiSize, int*, int*);
using Init = Status(RUK_CALL*)(RoiSize, const uint8_t*, RoiSize, MorphologyBorderSpec*, uint8_t*);

// Exercises the public size, Init and filter calls from outside. The first tests fix the reported
// sizes and the order in which bad arguments are detected. The later ones lay out a spec by
// calling GetSize, allocating both blocks and running Init, then filter with it. They check that
// refused calls write nothing, that smaller regions work in the same buffer, and that borders read
// from memory stay within the mask's reach.
TEST(MorphologySpec, ReportsTheDescribedSizes) {
  // The 16u spec takes 281 bytes at both region sizes, while the 8u spec shrinks from 7289 to 1089
  // with the smaller region.
  const struct {
    const char* what;
    GetSize getSize;
    RoiSize roi, mask;
    int spec, buffer;
  } cases[] = {
      {"8u C1", rukiMorphologyBorderGetSize_8u_C1R, {640, 480}, {3, 3}, 7289, 10992},
      {"16u", rukiMorphologyBorderGetSize_16u_C1R, {640, 480}, {3, 3}, 281, 23936},
      {"16s", rukiMorphologyBorderGetSize_16s_C1R, {640, 480}, {3, 3}, 281, 23936},
      {"32f C3", rukiMorphologyBorderGetSize_32f_C3R, {640, 480}, {3, 3}, 77593, 123776},
      {"1u", rukiMorphologyBorderGetSize_1u_C1R, {640, 480}, {3, 3}, 96, 15472},
      {"8u C1 small", rukiMorphologyBorderGetSize_8u_C1R, {20, 10}, {3, 3}, 1089, 1112},
      {"16u small", rukiMorphologyBorderGetSize_16u_C1R, {20, 10}, {3, 3}, 281, 1696},
  };
  for (const auto& c : cases) {
    // -1 is no possible size, so an output that was not written fails the comparison.
    int spec = -1, buffer = -1;
    EXPECT_EQ(c.getSize(c.roi, c.mask, &spec, &buffer), StatusOk) << c.what;
    EXPECT_EQ(spec, c.spec) << c.what;
    EXPECT_EQ(buffer, c.buffer) << c.what;
  }
}

TEST(MorphologySpec, ChecksPointersThenSizesThenOverflow) {
  int spec = -1, buffer = -1;
  // The first case has two faults, a null output and a width of 0; the null must win.
  const struct {
    const char* what;
    int* specOut;
    int* bufferOut;
    RoiSize roi, mask;
    Status expected;
  } cases[] = {
      {"null before size", &spec, nullptr, {0, 1}, {3, 3}, StatusNullPointer},
      {"mask height 0", &spec, &buffer, {10, 10}, {3, 0}, StatusBadSize},
      {"region width 0", &spec, &buffer, {0, 10}, {3, 3}, StatusBadSize},
      // The buffer holds H x H rows of the region: 100000 x 100000 x 2000 bytes do not fit 31 bits.
      {"overflow", &spec, &buffer, {2000, 10}, {3, 100000}, StatusSizeOverflow},
  };
  for (const auto& c : cases) {
    // Reset for each case, so that the checks for untouched outputs do not depend on the case
    // before.
    spec = buffer = -1;
    EXPECT_EQ(rukiMorphologyBorderGetSize_8u_C1R(c.roi, c.mask, c.specOut, c.bufferOut), c.expected) << c.what;
    EXPECT_EQ(spec, -1) << c.what << ": nothing is written";
    EXPECT_EQ(buffer, -1) << c.what << ": nothing is written";
  }
  // Sizes beyond 64 bits saturate instead of wrapping.
  EXPECT_EQ(rukiMorphologyBorderGetSize_32f_C4R({2147483647, 2147483647}, {2147483647, 2147483647}, &spec, &buffer),
            StatusSizeOverflow);

  const uint8_t mask[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  // These Init calls are all expected to be refused, so 64 bytes serve as both spec and buffer. An
  // accepted call would need more: the 16u spec alone takes 281.
  uint8_t block[64];
  EXPECT_EQ(
      rukiMorphologyBorderInit_8u_C1R({10, 10}, nullptr, {3, 3}, reinterpret_cast<MorphologyBorderSpec*>(block), block),
      StatusNullPointer);
  EXPECT_EQ(
      rukiMorphologyBorderInit_8u_C1R({10, 0}, mask, {3, 3}, reinterpret_cast<MorphologyBorderSpec*>(block), block),
      StatusBadSize);
  EXPECT_EQ(rukiMorphologyBorderInit_16u_C1R({2000, 10}, mask, {3, 100000},
                                             reinterpret_cast<MorphologyBorderSpec*>(block), block),
            StatusSizeOverflow);
}

}  // namespace

namespace {

// A 3 x 3 cross laid out for regions up to 8 pixels wide.
template <class T>
struct Laid {
  // Both blocks belong to this object, so the pointer from pSpec is valid only while it lives.
  std::vector<uint8_t> spec, buffer;
  Laid(GetSize getSize, Init init, int width = 8) {
    const uint8_t cross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
    int specSize = 0, bufferSize = 0;
    // GetSize must come first, since Init writes into vectors that have to be at their reported
    // sizes by then.
    getSize({width, 8}, {3, 3}, &specSize, &bufferSize);
    spec.resize(size_t(specSize));
    buffer.resize(size_t(bufferSize));
    init({width, 8}, cross, {3, 3}, reinterpret_cast<MorphologyBorderSpec*>(spec.data()), buffer.data());
  }
  const MorphologyBorderSpec* pSpec() const { return reinterpret_cast<const MorphologyBorderSpec*>(spec.data()); }
};

TEST(DilateErode, ReportsTheFirstBadArgument) {
  Laid<uint16_t> laid(rukiMorphologyBorderGetSize_16u_C1R, rukiMorphologyBorderInit_16u_C1R);
  uint16_t src[64], dst[64];
  uint8_t* buffer = laid.buffer.data();
  // Several cases carry two faults, and the expected status tells which is found first. Steps are
  // in bytes: 8 pixels of 2 bytes need 16, so 14 is short, while 17 is long enough but not a
  // multiple of 2. The border kind is the low four bits: 0x101 gives 1, -1 gives 15 and INT_MIN
  // gives 0.
  const struct {
    const char* what;
    uint16_t* dst;
    int step;
    RoiSize size;
    int border;
    uint8_t* buffer;
    Status expected;
  } cases[] = {
      {"null buffer before in place", src, 16, {8, 4}, 1, nullptr, StatusNullPointer},
      {"size before step", dst, 0, {0, 4}, 1, buffer, StatusBadSize},
      {"short step", dst, 14, {8, 4}, 1, buffer, StatusBadStep},
      {"odd step", dst, 17, {8, 4}, 1, buffer, StatusStepNotMultiple},
      {"border before width", dst, 32, {9, 2}, 2, buffer, StatusBadBorder},
      {"wider than Init's", dst, 32, {9, 2}, 1, buffer, StatusBadSize},
      {"in place", src, 16, {8, 4}, 1, buffer, StatusInPlaceNotSupported},
      {"higher bits pass", dst, 16, {8, 4}, 0x101, buffer, StatusOk},
      {"-1 is kind 15", dst, 16, {8, 4}, -1, buffer, StatusBadBorder},
      {"INT_MAX is kind 15", dst, 16, {8, 4}, INT_MAX, buffer, StatusBadBorder},
      {"INT_MIN is kind 0", dst, 16, {8, 4}, INT_MIN, buffer, StatusOk},
  };
  for (const auto& c : cases) {
    // Nine pixels need 18 bytes, so those cases get a source step of 32; with 16 the source step
    // would be a fault of its own. Four rows of 32 bytes still fit the 64 elements.
    const int srcStep = c.step == 17 || c.step == 32 ? 32 : 16;
    // Both arrays are refilled because an accepted call changes dst.
    std::fill(std::begin(src), std::end(src), uint16_t(5));
    std::fill(std::begin(dst), std::end(dst), uint16_t(0xABCD));
    EXPECT_EQ(rukiDilateBorder_16u_C1R(src, srcStep, c.dst, c.step, c.size, c.border, 0, laid.pSpec(), c.buffer),
              c.expected)
        << c.what;
    // An accepted call is meant to write dst, so the check for untouched pixels applies to refused
    // calls only.
    if (c.expected == StatusOk) continue;
    for (int i = 0; i < 64; ++i) {
      ASSERT_EQ(src[i], 5) << c.what << ": a refused call wrote";
      ASSERT_EQ(dst[i], 0xABCD) << c.what << ": a refused call wrote";
    }
  }
  // Source and destination are the same here as well, so the null spec has to be reported before
  // the in-place error.
  EXPECT_EQ(rukiErodeBorder_16s_C1R(reinterpret_cast<int16_t*>(src), 16, reinterpret_cast<int16_t*>(src), 16, {8, 4}, 1,
                                    0, nullptr, buffer),
            StatusNullPointer);

  // Three channels of 8 pixels make the 24-byte step used below.
  Laid<uint8_t> laid8(rukiMorphologyBorderGetSize_8u_C3R, rukiMorphologyBorderInit_8u_C3R);
  uint8_t pixels[8 * 3 * 4] = {};
  // The C3 border value is required whatever the border kind.
  EXPECT_EQ(rukiErodeBorder_8u_C3R(pixels, 24, pixels, 24, {8, 4}, 1, nullptr, laid8.pSpec(), laid8.buffer.data()),
            StatusNullPointer);
}

}  // namespace

namespace {

// A spec sized for one region serves every region no wider, of any height, inside the reported buffer: a 5 x 5
// mask with a constant border, sized for 100 x 100 and run on 100 x 5, and sized for 6 x 100 and run on 5 x 100.
TEST(DilateErode, ShorterAndNarrowerRegionsStayInsideTheReportedBuffer) {
  // The last case cuts the height from 1080 to 5 at full width, so the region is only as tall as
  // the mask.
  const struct {
    RoiSize sized, run;
  } cases[] = {{{100, 100}, {100, 5}}, {{6, 100}, {5, 100}}, {{1920, 1080}, {1920, 5}}};
  std::vector<uint8_t> mask(25, 1);
  mask[0] = 0;  // not a rectangle
  for (const auto& c : cases) {
    int specSize = 0, bufferSize = 0;
    ASSERT_EQ(rukiMorphologyBorderGetSize_8u_C1R(c.sized, {5, 5}, &specSize, &bufferSize), StatusOk);
    // The blocks are exactly as large as reported, with no spare room added.
    rukt::Block spec{size_t(specSize)}, buffer{size_t(bufferSize)};
    ASSERT_EQ(rukiMorphologyBorderInit_8u_C1R(c.sized, mask.data(), {5, 5},
                                              static_cast<MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
              StatusOk);
    // The values show which input reached the output: 200 marks the first pixel, 7 fills the rest
    // and 9 comes from the border.
    std::vector<uint8_t> src(size_t(c.run.width) * c.run.height, 7), dst(src.size());
    src[0] = 200;
    EXPECT_EQ(rukiDilateBorder_8u_C1R(src.data(), c.run.width, dst.data(), c.run.width, c.run, 0, 9,
                                      static_cast<const MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
              StatusOk);
    // The cleared mask corner does not matter here, as the first pixel sees itself through the
    // mask's centre.
    EXPECT_EQ(dst[0], 200);
    // The last window hangs over the lower right corner and is too far from the 200, so the
    // border's 9 beats the 7s.
    EXPECT_EQ(dst[size_t(c.run.width) * c.run.height - 1], 9);
  }
}

// With every side read from memory, an even mask reads (H - 1) / 2 rows above, H / 2 below, (W - 1) / 2 columns
// left and W / 2 right, and no further: here the image ends where that reach does.
TEST(DilateErode, MemoryBordersReadOnlyTheMasksReach) {
  // The reach for a size of 4 is (4 - 1) / 2 = 1 before the pixel and 4 / 2 = 2 after it, in both
  // directions.
  const int w = 9, h = 6, W = 4, H = 4, left = 1, right = 2, up = 1, down = 2;
  const int stride = w + left + right;
  // 12 columns by 9 rows, 108 bytes, with nothing after the last row the mask can reach.
  std::vector<uint8_t> memory(size_t(stride) * (h + up + down));
  // 37 is odd, so the 108 bytes are all different and a window off by one pixel is likely to
  // change a maximum.
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = uint8_t(i * 37);
  const std::vector<uint8_t> mask(size_t(W) * H, 1);
  int specSize = 0, bufferSize = 0;
  rukiMorphologyBorderGetSize_8u_C1R({w, h}, {W, H}, &specSize, &bufferSize);
  rukt::Block spec{size_t(specSize)}, buffer{size_t(bufferSize)};
  rukiMorphologyBorderInit_8u_C1R({w, h}, mask.data(), {W, H}, static_cast<MorphologyBorderSpec*>(spec.data()),
                                  buffer.bytes());
  // Skips one row and one column, which puts the region's first pixel at offset 13.
  const uint8_t* region = memory.data() + size_t(up) * stride + left;
  // The low four bits of these values are 6, 1 and 0, yet all three must give the same pixels,
  // since no side is filled in from a rule.
  for (const int border : {6, 1 + 0xF0, 0xF0}) {
    std::vector<uint8_t> dst(size_t(w) * h);
    ASSERT_EQ(rukiDilateBorder_8u_C1R(region, stride, dst.data(), w, {w, h}, border, 0,
                                      static_cast<const MorphologyBorderSpec*>(spec.data()), buffer.bytes()),
              StatusOk);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t expected = 0;
        // No anchor is subtracted because memory starts up rows and left columns before the
        // region. Pixel (8, 5) thus reads columns 8 to 11 and rows 5 to 8, ending on the last
        // byte.
        for (int j = 0; j < H; ++j)
          for (int i = 0; i < W; ++i) expected = std::max(expected, memory[size_t(y + j) * stride + size_t(x + i)]);
        ASSERT_EQ(dst[size_t(y) * w + x], expected) << "border " << border << " at (" << x << ", " << y << ")";
      }
  }
}

}  // namespace
