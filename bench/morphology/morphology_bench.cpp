// Flat dilation and erosion on photographs. Each family's listed workload stands beside its siblings of the other
// types and channel counts, whose goals are the listed one per byte; every workload first checks that a
// garbage-filled work buffer gives the outputs of a zeroed one.
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// One byte per cell in row order, the layout in which every mask here is passed to init.
std::vector<uint8_t> Square(int side) { return std::vector<uint8_t>(size_t(side) * side, 1); }
// The middle row and middle column of a 3x3 mask, five cells in all.
std::vector<uint8_t> Cross3() { return {0, 1, 0, 1, 1, 1, 0, 1, 0}; }
std::vector<uint8_t> Disc(int side) {
  std::vector<uint8_t> mask(size_t(side) * side);
  const double r = side / 2.0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const double dx = i - (side - 1) / 2.0, dy = j - (side - 1) / 2.0;
      mask[size_t(j) * side + i] = dx * dx + dy * dy <= r * r;
    }
  return mask;
}

// The exports of one type and channel count.
template <class T, int C>
struct Flat {
  using Value = std::conditional_t<C == 1, T, const T*>;
  using Op = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, Value, const MorphologyBorderSpec*, uint8_t*);
  // Region and mask size go in; the spec size and then the work-buffer size come out.
  Status(RUK_CALL* getSize)(RoiSize, RoiSize, int*, int*);
  Status(RUK_CALL* init)(RoiSize, const uint8_t*, RoiSize, MorphologyBorderSpec*, uint8_t*);
  // Both operations have the same signature and read the same kind of spec, so TimeFlat can choose
  // one by pointer.
  Op dilate, erode;
};

// Only the specialisations made by FLAT have a body. Timing another type or channel count needs a
// FLAT line first.
template <class T, int C>
Flat<T, C> FlatOf();
// The initialisers follow the member order of Flat. Dilate and erode have the same type, so
// swapping them would still compile and would time the wrong operation.
#define FLAT(T, C, suffix)                                                                                      \
  template <>                                                                                                   \
  Flat<T, C> FlatOf<T, C>() {                                                                                   \
    return {rukiMorphologyBorderGetSize_##suffix, rukiMorphologyBorderInit_##suffix, rukiDilateBorder_##suffix, \
            rukiErodeBorder_##suffix};                                                                          \
  }
FLAT(uint8_t, 1, 8u_C1R)
FLAT(uint8_t, 3, 8u_C3R)
FLAT(uint8_t, 4, 8u_C4R)
FLAT(uint16_t, 1, 16u_C1R)
FLAT(int16_t, 1, 16s_C1R)
FLAT(float, 1, 32f_C1R)
FLAT(float, 3, 32f_C3R)
FLAT(float, 4, 32f_C4R)
#undef FLAT

// A photograph as T: 16s is the 16u frame halved and centred on zero.
template <class T>
Frame<T> Picture(const char* name, int channels) {
  // if constexpr is needed because each loader returns a frame of its own type. The last branch is
  // meant for int16_t, and another type would not fit the frame it returns.
  if constexpr (std::is_same_v<T, uint8_t>) {
    return Photo8u(name, channels);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return Photo16u(name, channels);
  } else if constexpr (std::is_same_v<T, float>) {
    return Photo32f(name, channels);
  } else {
    Frame<uint16_t> wide = Photo16u(name, channels);
    Frame<int16_t> out(kWidth, kHeight, channels);
    // The shift comes before the subtraction so that the result fits: 65535 becomes 32767 - 16384
    // = 16383, and 0 becomes -16384.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * channels; ++x) out.row(y)[x] = int16_t(int(wide.row(y)[x] >> 1) - 16384);
    return out;
  }
}

enum Which { kDilate, kErode };

// One flat pass over a 1920x1080 photograph with `mask`, its border word and the border value of every channel.
template <class T, int C>
void TimeFlat(benchmark::State& state, Which which, const char* photo, const std::vector<uint8_t>& mask, int side,
              int border, T value) {
  const Flat<T, C> flat = FlatOf<T, C>();
  Frame<T> src = Picture<T>(photo, C), dst(kWidth, kHeight, C);
  int specSize = 0, bufferSize = 0;
  // Both sizes are for this region and mask size, so the same pair goes to init and kFrame again
  // to the operation.
  flat.getSize(kFrame, {side, side}, &specSize, &bufferSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(bufferSize));
  // p is a view of the bytes in spec, which must stay alive and in place until the last call.
  auto* p = reinterpret_cast<MorphologyBorderSpec*>(spec.data());
  // Init reads side * side bytes of mask, so side has to match the mask passed in. It runs once
  // and is not timed.
  flat.init(kFrame, mask.data(), {side, side}, p, buffer.data());
  // One copy for each of up to four channels. For C above 1, v points here, so the array must last
  // as long as the calls.
  const T values[4] = {value, value, value, value};
  typename Flat<T, C>::Value v;
  if constexpr (C == 1)
    v = value;
  else
    v = values;
  // Chosen once before the loop, so the timed calls contain no branch on which.
  const auto op = which == kDilate ? flat.dilate : flat.erode;
  const auto call = [&] { op(src.data(), src.step, dst.data(), dst.step, kFrame, border, v, p, buffer.data()); };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

// The photograph above its mean grey, as 1-bit rows.
std::vector<uint8_t> BitFrame(const char* photo, int step) {
  Frame<uint8_t> picture = Photo8u(photo);
  // The rows start as zeros and the loop only sets bits, so the padding after the last pixel stays
  // 0.
  std::vector<uint8_t> bits(size_t(step) * kHeight);
  // Pixel x goes to bit x % 8 of byte x / 8, lowest bit first: x = 13 sets the bit of value 32 in
  // byte 1.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (picture.at(x, y) > 128) bits[size_t(y) * step + size_t(x / 8)] |= uint8_t(1 << (x % 8));
  return bits;
}

// The 1-bit counterpart of TimeFlat. It is separate because these functions take a bit offset
// after each step, which does not fit Flat::Op.
void TimeBits(benchmark::State& state, Which which, const std::vector<uint8_t>& mask, int side, int offset) {
  // The extra byte makes room for the bit offset: 1920 pixels from bit 3 on end in byte 241, one
  // more than the 240 of an aligned row. Rounding up to a multiple of 64 then gives 256.
  const int step = (kWidth / 8 + 1 + 63) / 64 * 64;
  // BitFrame packs from bit 0 whatever the offset. At offset 3 the region therefore starts at the
  // photograph's fourth pixel, and its last three pixels are zero padding.
  std::vector<uint8_t> src = BitFrame("rocket", step), dst(src.size());
  int specSize = 0, bufferSize = 0;
  rukiMorphologyBorderGetSize_1u_C1R(kFrame, {side, side}, &specSize, &bufferSize);
  std::vector<uint8_t> spec(static_cast<size_t>(specSize)), buffer(static_cast<size_t>(bufferSize));
  auto* p = reinterpret_cast<MorphologyBorderSpec*>(spec.data());
  rukiMorphologyBorderInit_1u_C1R(kFrame, mask.data(), {side, side}, p, buffer.data());
  const auto op = which == kDilate ? rukiDilateBorder_1u_C1R : rukiErodeBorder_1u_C1R;
  // Source and destination use the same offset. The border word is 1, replication, with 0 as the
  // border value.
  const auto call = [&] { op(src.data(), step, offset, dst.data(), step, offset, kFrame, 1, 0, p, buffer.data()); };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

}  // namespace

// Dilation by a 3x3 square, replicated border.
RUKCV_WORKLOAD(Dilate_8u_C1R_Square3, 3.4) { TimeFlat<uint8_t, 1>(state, kDilate, "rocket", Square(3), 3, 1, 0); }
// Goals follow the bytes per pixel: 3.4 for one byte gives 10.2 for three, 13.6 for four or for a
// float, and 54.4 for four floats.
RUKCV_WORKLOAD(Dilate_8u_C3R_Square3, 10.2) { TimeFlat<uint8_t, 3>(state, kDilate, "rocket", Square(3), 3, 1, 0); }
RUKCV_WORKLOAD(Dilate_8u_C4R_Square3, 13.6) { TimeFlat<uint8_t, 4>(state, kDilate, "rocket", Square(3), 3, 1, 0); }
RUKCV_WORKLOAD(Dilate_16u_C1R_Square3, 6.8) { TimeFlat<uint16_t, 1>(state, kDilate, "rocket", Square(3), 3, 1, 0); }
RUKCV_WORKLOAD(Dilate_16s_C1R_Square3, 6.8) { TimeFlat<int16_t, 1>(state, kDilate, "rocket", Square(3), 3, 1, 0); }
RUKCV_WORKLOAD(Dilate_32f_C1R_Square3, 13.6) { TimeFlat<float, 1>(state, kDilate, "rocket", Square(3), 3, 1, 0); }
RUKCV_WORKLOAD(Dilate_32f_C3R_Square3, 40.8) { TimeFlat<float, 3>(state, kDilate, "rocket", Square(3), 3, 1, 0); }
RUKCV_WORKLOAD(Dilate_32f_C4R_Square3, 54.4) { TimeFlat<float, 4>(state, kDilate, "rocket", Square(3), 3, 1, 0); }

// Erosion by a 3x3 cross, constant border.
RUKCV_WORKLOAD(Erode_8u_C1R_Cross3_Const, 2.8) { TimeFlat<uint8_t, 1>(state, kErode, "hubble", Cross3(), 3, 0, 255); }
// Border word 0 selects the constant border. Erosion takes a minimum, so a border of 255, the
// largest 8-bit value, never lowers a result at the edge.
RUKCV_WORKLOAD(Erode_8u_C3R_Cross3_Const, 8.4) { TimeFlat<uint8_t, 3>(state, kErode, "hubble", Cross3(), 3, 0, 255); }
// 65535 plays the same part for 16 bits; a border of 255 would darken the edge pixels here.
RUKCV_WORKLOAD(Erode_16u_C1R_Cross3_Const, 5.6) {
  TimeFlat<uint16_t, 1>(state, kErode, "hubble", Cross3(), 3, 0, 65535);
}
RUKCV_WORKLOAD(Erode_32f_C1R_Cross3_Const, 11.2) {
  TimeFlat<float, 1>(state, kErode, "hubble", Cross3(), 3, 0, 255.0f);
}

// Erosion by a disc of diameter 7, replicated border.
RUKCV_WORKLOAD(Erode_16u_C1R_Disc7, 28) { TimeFlat<uint16_t, 1>(state, kErode, "retina", Disc(7), 7, 1, 0); }
// The final 0 is only the border value and has no effect on a replicated border. The 16s frame has
// negative samples, so this row covers signed comparison.
RUKCV_WORKLOAD(Erode_16s_C1R_Disc7, 28) { TimeFlat<int16_t, 1>(state, kErode, "retina", Disc(7), 7, 1, 0); }
RUKCV_WORKLOAD(Erode_8u_C1R_Disc7, 14) { TimeFlat<uint8_t, 1>(state, kErode, "retina", Disc(7), 7, 1, 0); }
RUKCV_WORKLOAD(Erode_32f_C1R_Disc7, 56) { TimeFlat<float, 1>(state, kErode, "retina", Disc(7), 7, 1, 0); }

// Dilation by a 5x5 square, replicated border.
RUKCV_WORKLOAD(Dilate_32f_C1R_Square5, 30) { TimeFlat<float, 1>(state, kDilate, "brick", Square(5), 5, 1, 0); }
RUKCV_WORKLOAD(Dilate_32f_C3R_Square5, 90) { TimeFlat<float, 3>(state, kDilate, "brick", Square(5), 5, 1, 0); }
RUKCV_WORKLOAD(Dilate_32f_C4R_Square5, 120) { TimeFlat<float, 4>(state, kDilate, "brick", Square(5), 5, 1, 0); }
// The 32f goal of 30 is for four bytes per pixel, which makes 7.5 for one and 15 for two.
RUKCV_WORKLOAD(Dilate_8u_C1R_Square5, 7.5) { TimeFlat<uint8_t, 1>(state, kDilate, "brick", Square(5), 5, 1, 0); }
RUKCV_WORKLOAD(Dilate_16u_C1R_Square5, 15) { TimeFlat<uint16_t, 1>(state, kDilate, "brick", Square(5), 5, 1, 0); }

// Larger masks: a square's time should barely grow with its side (within 1.5 times the 15 x 15 square).
RUKCV_WORKLOAD(Dilate_8u_C1R_Disc15, 20) { TimeFlat<uint8_t, 1>(state, kDilate, "rocket", Disc(15), 15, 1, 0); }
// The side is given twice, once to build the mask and once for TimeFlat, and the two must agree.
RUKCV_WORKLOAD(Erode_8u_C1R_Square31_Const, 10) {
  TimeFlat<uint8_t, 1>(state, kErode, "rocket", Square(31), 31, 0, 255);
}
RUKCV_WORKLOAD(Dilate_8u_C1R_Square15, 10) { TimeFlat<uint8_t, 1>(state, kDilate, "rocket", Square(15), 15, 1, 0); }
// The goals of 10 for side 15 and 15 for side 51 carry the allowed factor of 1.5, although the
// mask has over eleven times as many cells.
RUKCV_WORKLOAD(Dilate_8u_C1R_Square51, 15) { TimeFlat<uint8_t, 1>(state, kDilate, "rocket", Square(51), 51, 1, 0); }
RUKCV_WORKLOAD(Erode_8u_C3R_Square5, 14) { TimeFlat<uint8_t, 3>(state, kErode, "rocket", Square(5), 5, 1, 0); }

// 1-bit images: the photograph above its mean grey, at bit offsets 0 and 3.
RUKCV_WORKLOAD(Dilate_1u_C1R_Square5, 4.4) { TimeBits(state, kDilate, Square(5), 5, 0); }
RUKCV_WORKLOAD(Erode_1u_C1R_Square5, 4.4) { TimeBits(state, kErode, Square(5), 5, 0); }
// At offset 3 the pixels do not start on a byte boundary. The goal is that of the aligned
// workload, so the offset is allowed no extra time.
RUKCV_WORKLOAD(Dilate_1u_C1R_Square5_Offset3, 4.4) { TimeBits(state, kDilate, Square(5), 5, 3); }
RUKCV_WORKLOAD(Dilate_1u_C1R_Square3, 4.4) { TimeBits(state, kDilate, Square(3), 3, 0); }
