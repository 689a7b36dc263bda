// Opening, closing, top-hat, black-hat and gradient on photographs, each listed workload beside its siblings of
// the other operations and types (goals per byte of the listed one); every workload first checks that a
// garbage-filled work buffer gives the outputs of a zeroed one.
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// A full mask, one byte per cell in row order. Widening side first makes the product a size_t.
std::vector<uint8_t> Square(int side) { return std::vector<uint8_t>(size_t(side) * side, 1); }

std::vector<uint8_t> Ellipse(int side) {
  std::vector<uint8_t> mask(size_t(side) * side);
  const double r = side / 2.0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      // Distances run from the mask centre to the cell centres, as fractions of the radius. For
      // side 11 the outermost cells lie at 5 / 5.5, about 0.91.
      const double dx = (i + 0.5 - r) / r, dy = (j + 0.5 - r) / r;
      // For side 11 the corner gives 0.83 + 0.83 and stays 0, while the middle of the top row
      // gives 0.83 and is set. The top row ends up with five cells set, 3 to 7.
      mask[size_t(j) * side + i] = dx * dx + dy * dy <= 1.0 ? 1 : 0;
    }
  return mask;
}

// The values index Compound::runs, so their order must be that of the function list in COMPOUND.
enum Op { kOpen, kClose, kTophat, kBlackhat, kGradient };

// The exports for one element type and channel count, gathered so that TimeCompound is written
// once. Value follows the signatures: the border value is a number for one channel and a pointer
// for more.
template <class T, int C>
struct Compound {
  using Value = std::conditional_t<C == 1, T, const T*>;
  using Run = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, int, Value, const MorphAdvState*, uint8_t*);
  // Takes the region and the mask size, then writes the state size and the work-buffer size, in
  // that order.
  Status(RUK_CALL* getSize)(RoiSize, RoiSize, int*, int*);
  Status(RUK_CALL* init)(RoiSize, const uint8_t*, RoiSize, MorphAdvState*, uint8_t*);
  // One entry per Op. All five operations share a signature, so a table lookup replaces a switch.
  Run runs[5];
};

// Declared without a general body, so a pair of type and channel count that has no COMPOUND line
// below does not build.
template <class T, int C>
Compound<T, C> CompoundOf();
// Pastes the suffix onto each export name. T, C and the suffix have to describe the same variant.
#define COMPOUND(T, C, suffix)                                                                            \
  template <>                                                                                             \
  Compound<T, C> CompoundOf<T, C>() {                                                                     \
    return {rukiMorphAdvGetSize_##suffix,                                                                 \
            rukiMorphAdvInit_##suffix,                                                                    \
            {rukiMorphOpenBorder_##suffix, rukiMorphCloseBorder_##suffix, rukiMorphTophatBorder_##suffix, \
             rukiMorphBlackhatBorder_##suffix, rukiMorphGradientBorder_##suffix}};                        \
  }
COMPOUND(uint8_t, 1, 8u_C1R)
COMPOUND(uint8_t, 3, 8u_C3R)
COMPOUND(uint16_t, 1, 16u_C1R)
COMPOUND(int16_t, 1, 16s_C1R)
COMPOUND(float, 1, 32f_C1R)
COMPOUND(float, 3, 32f_C3R)
#undef COMPOUND

template <class T>
Frame<T> Picture(const char* name, int channels) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    return Photo8u(name, channels);
  } else if constexpr (std::is_same_v<T, uint16_t>) {
    return Photo16u(name, channels);
  } else if constexpr (std::is_same_v<T, float>) {
    return Photo32f(name, channels);
  } else {
    Frame<uint16_t> wide = Photo16u(name, channels);
    Frame<int16_t> out(kWidth, kHeight, channels);
    // Halving first makes the value fit: 0 becomes -16384 and 65535 becomes 16383, so the samples
    // take both signs.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth * channels; ++x) out.row(y)[x] = int16_t(int(wide.row(y)[x] >> 1) - 16384);
    return out;
  }
}

// One operation over a 1920x1080 photograph, replicated border.
template <class T, int C>
void TimeCompound(benchmark::State& state, Op op, const char* photo, const std::vector<uint8_t>& mask, int side) {
  const Compound<T, C> compound = CompoundOf<T, C>();
  Frame<T> src = Picture<T>(photo, C), dst(kWidth, kHeight, C);
  int stateSize = 0, bufferSize = 0;
  compound.getSize(kFrame, {side, side}, &stateSize, &bufferSize);
  // block is the storage behind s and has to live, unmoved, through the last call.
  std::vector<uint8_t> block(static_cast<size_t>(stateSize)), buffer(static_cast<size_t>(bufferSize));
  auto* s = reinterpret_cast<MorphAdvState*>(block.data());
  // side must be the side that mask was built with, because init is told to read side * side bytes
  // from it. The work buffer also serves init, before the check puts garbage in it.
  compound.init(kFrame, mask.data(), {side, side}, s, buffer.data());
  // Four zeros cover every channel count used here. v may point into this array, so it stays in
  // scope for the whole run.
  const T values[4] = {};
  typename Compound<T, C>::Value v;
  // v is a T or a pointer depending on C, so only the matching assignment may be compiled.
  if constexpr (C == 1)
    v = T(0);
  else
    v = values;
  const auto call = [&] {
    compound.runs[op](src.data(), src.step, dst.data(), dst.step, kFrame, 1, v, s, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}

}  // namespace

// The goal is 6.9 for one byte per pixel, and its siblings scale with the pixel size: 20.7 for
// three bytes, 13.8 for 16 bits and 27.6 for floats.
RUKCV_WORKLOAD(MorphOpen_8u_Square3, 6.9) { TimeCompound<uint8_t, 1>(state, kOpen, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphClose_8u_Square3, 6.9) { TimeCompound<uint8_t, 1>(state, kClose, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphTophat_8u_Square3, 6.9) { TimeCompound<uint8_t, 1>(state, kTophat, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphGradient_8u_Square3, 6.9) { TimeCompound<uint8_t, 1>(state, kGradient, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphOpen_8u_C3_Square3, 20.7) { TimeCompound<uint8_t, 3>(state, kOpen, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphOpen_16u_Square3, 13.8) { TimeCompound<uint16_t, 1>(state, kOpen, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphOpen_16s_Square3, 13.8) { TimeCompound<int16_t, 1>(state, kOpen, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphOpen_32f_Square3, 27.6) { TimeCompound<float, 1>(state, kOpen, "rocket", Square(3), 3); }

// Here the float goal leads: 110 for four bytes gives 27.5 for 8u, 55 for 16u and 330 for three
// float channels.
RUKCV_WORKLOAD(MorphBlackhat_32f_Square5, 110) { TimeCompound<float, 1>(state, kBlackhat, "brick", Square(5), 5); }
RUKCV_WORKLOAD(MorphTophat_32f_Square5, 110) { TimeCompound<float, 1>(state, kTophat, "brick", Square(5), 5); }
RUKCV_WORKLOAD(MorphClose_32f_Square5, 110) { TimeCompound<float, 1>(state, kClose, "brick", Square(5), 5); }
RUKCV_WORKLOAD(MorphBlackhat_32f_C3_Square5, 330) { TimeCompound<float, 3>(state, kBlackhat, "brick", Square(5), 5); }
RUKCV_WORKLOAD(MorphBlackhat_8u_Square5, 27.5) { TimeCompound<uint8_t, 1>(state, kBlackhat, "brick", Square(5), 5); }
RUKCV_WORKLOAD(MorphBlackhat_16u_Square5, 55) { TimeCompound<uint16_t, 1>(state, kBlackhat, "brick", Square(5), 5); }

RUKCV_WORKLOAD(MorphClose_8u_Ellipse11, 35) { TimeCompound<uint8_t, 1>(state, kClose, "retina", Ellipse(11), 11); }
RUKCV_WORKLOAD(MorphTophat_8u_Square31, 22) { TimeCompound<uint8_t, 1>(state, kTophat, "retina", Square(31), 31); }
RUKCV_WORKLOAD(MorphGradient_8u_C3_Square3, 20) { TimeCompound<uint8_t, 3>(state, kGradient, "rocket", Square(3), 3); }
RUKCV_WORKLOAD(MorphTophat_16u_Ellipse15, 90) { TimeCompound<uint16_t, 1>(state, kTophat, "retina", Ellipse(15), 15); }

// A 1-bit frame: the photograph above its mean grey.
RUKCV_WORKLOAD(MorphOpen_1u_Square5, 3) {
  Frame<uint8_t> picture = Photo8u("rocket");
  // Bytes per row, rounded up to a multiple of 64: 1920 pixels take 240 bytes and the step becomes
  // 256.
  const int step = (kWidth / 8 + 63) / 64 * 64;
  std::vector<uint8_t> src(size_t(step) * kHeight), dst(size_t(step) * kHeight);
  // Bits are only ever set, so this relies on the vector starting zeroed. The lowest bit of a byte
  // is its leftmost pixel: x = 10 sets the bit of value 4 in byte 1.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (picture.at(x, y) > 128) src[size_t(y) * step + size_t(x / 8)] |= uint8_t(1 << (x % 8));
  int stateSize = 0, bufferSize = 0;
  rukiMorphAdvGetSize_1u_C1R(kFrame, {5, 5}, &stateSize, &bufferSize);
  std::vector<uint8_t> block(static_cast<size_t>(stateSize)), buffer(static_cast<size_t>(bufferSize));
  auto* s = reinterpret_cast<MorphAdvState*>(block.data());
  // The temporary mask is gone at the end of this statement, so its pointer is good only during
  // the init call.
  rukiMorphAdvInit_1u_C1R(kFrame, Square(5).data(), {5, 5}, s, buffer.data());
  const auto call = [&] {
    // The 0 after each step is a bit offset into the row. The 1 and 0 after the region are the
    // border word and the border value.
    rukiMorphOpenBorder_1u_C1R(src.data(), step, 0, dst.data(), step, 0, kFrame, 1, 0, s, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
  for (auto _ : state) call();
}
