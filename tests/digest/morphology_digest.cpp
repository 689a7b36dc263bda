// Digests of flat dilation and erosion: the spec's sizes and Init, and both operations for every type and
// channel count, every border kind and side flag, rectangles (separable), crosses, discs and general masks,
// empty and 1 x 1 masks, in place where the type allows it, 1-bit images at every bit offset, and the refusals.
#include "morphology_digest.h"

namespace {

using namespace rukd;
using namespace rukd::morphology;

using Spec = MorphologyBorderSpec;

// Calls f(member, dilate, erode, index) for every pixel member.
template <class F>
void ForEachMember(F&& f) {
  f(Member<uint8_t, Spec>{"8u C1", 1, rukiMorphologyBorderGetSize_8u_C1R, rukiMorphologyBorderInit_8u_C1R},
    Uniform<uint8_t, 1, Spec, rukiDilateBorder_8u_C1R>, Uniform<uint8_t, 1, Spec, rukiErodeBorder_8u_C1R>, 0);
  f(Member<uint8_t, Spec>{"8u C3", 3, rukiMorphologyBorderGetSize_8u_C3R, rukiMorphologyBorderInit_8u_C3R},
    Uniform<uint8_t, 3, Spec, rukiDilateBorder_8u_C3R>, Uniform<uint8_t, 3, Spec, rukiErodeBorder_8u_C3R>, 1);
  f(Member<uint8_t, Spec>{"8u C4", 4, rukiMorphologyBorderGetSize_8u_C4R, rukiMorphologyBorderInit_8u_C4R},
    Uniform<uint8_t, 4, Spec, rukiDilateBorder_8u_C4R>, Uniform<uint8_t, 4, Spec, rukiErodeBorder_8u_C4R>, 2);
  f(Member<uint16_t, Spec>{"16u C1", 1, rukiMorphologyBorderGetSize_16u_C1R, rukiMorphologyBorderInit_16u_C1R},
    Uniform<uint16_t, 1, Spec, rukiDilateBorder_16u_C1R>, Uniform<uint16_t, 1, Spec, rukiErodeBorder_16u_C1R>, 3);
  f(Member<int16_t, Spec>{"16s C1", 1, rukiMorphologyBorderGetSize_16s_C1R, rukiMorphologyBorderInit_16s_C1R},
    Uniform<int16_t, 1, Spec, rukiDilateBorder_16s_C1R>, Uniform<int16_t, 1, Spec, rukiErodeBorder_16s_C1R>, 4);
  f(Member<float, Spec>{"32f C1", 1, rukiMorphologyBorderGetSize_32f_C1R, rukiMorphologyBorderInit_32f_C1R},
    Uniform<float, 1, Spec, rukiDilateBorder_32f_C1R>, Uniform<float, 1, Spec, rukiErodeBorder_32f_C1R>, 5);
  f(Member<float, Spec>{"32f C3", 3, rukiMorphologyBorderGetSize_32f_C3R, rukiMorphologyBorderInit_32f_C3R},
    Uniform<float, 3, Spec, rukiDilateBorder_32f_C3R>, Uniform<float, 3, Spec, rukiErodeBorder_32f_C3R>, 6);
  f(Member<float, Spec>{"32f C4", 4, rukiMorphologyBorderGetSize_32f_C4R, rukiMorphologyBorderInit_32f_C4R},
    Uniform<float, 4, Spec, rukiDilateBorder_32f_C4R>, Uniform<float, 4, Spec, rukiErodeBorder_32f_C4R>, 7);
}

// The shapes every member meets: rectangles odd and even, a row and a column, a window long enough for the
// long-window row kernels, members of any non-zero byte, a cross, a disc, seeded general masks, an empty mask
// (a copy) and the 1 x 1 mask.
std::vector<Mask> Shapes(Rng& rng) {
  return {Rectangle(1, 1),        Rectangle(3, 3),        Rectangle(5, 3, 200), Rectangle(4, 2), Rectangle(1, 6),
          Rectangle(7, 1),        Rectangle(9, 7),        Rectangle(16, 2),     Cross(3),        Disc(5),
          General(rng, 4, 5, 60), General(rng, 7, 3, 40), Empty(3, 2),          Rectangle(2, 2)};
}

template <class T>
Call<T> MakeCall(Rng& rng, const Mask& mask, int border, int style, int channels) {
  const RoiSize region = PickRegion(rng);
  // Init's height plays no part in the flat operations; its width bounds the region's.
  Call<T> k{region.width, region.height, {region.width + rng.Int(0, 3), rng.Int(1, 30)}, mask, border, {},
            style,        false};
  for (int c = 0; c < channels; ++c) k.value[c] = PickValue<T>(rng);
  return k;
}

template <class T>
void FlatCases(Family& family, const Member<T, Spec>& m, Op<T, Spec> op, int index, Rng& rng) {
  const int C = m.channels;
  const std::vector<Mask> shapes = Shapes(rng);
  for (int s = 0; s < int(shapes.size()); ++s)
    for (int k = 0; k < 2; ++k)
      DigestCall(family, m, op,
                 MakeCall<T>(rng, shapes[s], kBorders[(2 * s + k + index) % kBorderCount], (s + k) % 3, C), rng);

  // In place: 8u and 32f give the out-of-place result, 16u and 16s refuse.
  for (int k = 0; k < 4; ++k) {
    Call<T> call =
        MakeCall<T>(rng, shapes[(5 * k + index) % shapes.size()], kBorders[(4 * k + index) % kBorderCount], k % 3, C);
    call.inPlace = true;
    DigestCall(family, m, op, call, rng);
  }

  // Regions past the size below which one-channel regions choose their own row order, and the widest rows.
  for (const Mask& mask : {Rectangle(3, 3), Rectangle(8, 5), Rectangle(31, 1)}) {
    Call<T> call = MakeCall<T>(rng, mask, 1, kTies, C);
    call.w = 230 + rng.Int(0, 9), call.h = 19, call.init = {call.w, 1};
    DigestCall(family, m, op, call, rng);
  }

  // Rectangles with kind 1 and no side flag are separable: for floats the order of the row stage (chosen by the
  // window's length) and of the column stage (chosen by its height) decides which of two tied operands is held,
  // so every window length the row kernels know meets -0.0 beside 0.0, on rows at least twice the window.
  if constexpr (std::is_floating_point_v<T>) {
    for (int L : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31}) {
      Call<T> call = MakeCall<T>(rng, Rectangle(L, 1 + L % 5), L % 4 == 0 ? 0x101 : 1, kTies, C);
      call.w = 2 * L + rng.Int(0, 5), call.h = rng.Int(1, 12), call.init = {call.w + rng.Int(0, 2), 1};
      DigestCall(family, m, op, call, rng);
    }
  }
  DigestRefusals<T, Spec>(family, m, op, 6, !std::is_same_v<T, uint8_t> && !std::is_same_v<T, float>,
                          index == 0 || index == 3 || index == 6, rng);
}

// 1-bit images: every shape, every border word, every pair of bit offsets in turn, regions wider than Init's
// within the band that it accepts (width + W - 1 up to 8 x Init's width rounded up to 16).
void BitCases(Family& family, BitOp<Spec> op, Rng& rng) {
  const std::vector<Mask> shapes = Shapes(rng);
  int turn = 0;
  for (const Mask& mask : shapes)
    for (int k = 0; k < 2; ++k, ++turn) {
      const RoiSize region = PickRegion(rng);
      BitCall call{region.width,
                   region.height,
                   {region.width + rng.Int(0, 3), rng.Int(1, 4)},
                   mask,
                   kBorders[turn % kBorderCount],
                   uint8_t(turn % 3 == 0 ? 0 : rng.Int(1, 255)),
                   turn % 8,
                   (turn / 8 + 3) % 8};
      if (k == 1 && turn % 4 == 1) {
        const int band = 8 * ((call.init.width + 15) / 16 * 16) - mask.W + 1;
        call.w = band - rng.Int(0, 2);
      }
      DigestBitCall<Spec>(family, rukiMorphologyBorderGetSize_1u_C1R, rukiMorphologyBorderInit_1u_C1R, op, call, rng);
    }
  // Rows of several 64-bit words, with masks that shift by less than a word and by more than one.
  for (const Mask& mask : {Rectangle(5, 5), Rectangle(70, 1), Cross(3)})
    for (int w : {63, 64, 65, 129, 200}) {
      BitCall call{w, 5, {w, 5}, mask, kBorders[turn % kBorderCount], 1, turn % 8, (turn * 3) % 8};
      ++turn;
      DigestBitCall<Spec>(family, rukiMorphologyBorderGetSize_1u_C1R, rukiMorphologyBorderInit_1u_C1R, op, call, rng);
    }
  DigestBitRefusals<Spec>(family, rukiMorphologyBorderGetSize_1u_C1R, rukiMorphologyBorderInit_1u_C1R, op,
                          8 * 16 - 3 + 1);
}

}  // namespace

RUKD_FAMILY(MorphologyBorder) {
  Rng rng(101);
  const RoiSize sizes[][2] = {
      {{1, 1}, {1, 1}}, {{40, 24}, {3, 3}}, {{7, 3}, {4, 2}}, {{1920, 1080}, {31, 31}}, {{2, 2}, {41, 3}}};
  ForEachMember([&](const auto& m, auto, auto, int) {
    for (const auto& s : sizes) DigestSizes(family, m, s[0], s[1], rng);
    DigestSizeRefusals(family, m);
  });
  const Member<uint8_t, Spec> bits{"1u C1", 1, rukiMorphologyBorderGetSize_1u_C1R, rukiMorphologyBorderInit_1u_C1R};
  for (const auto& s : sizes) DigestSizes(family, bits, s[0], s[1], rng);
  DigestSizeRefusals(family, bits);
}

RUKD_FAMILY(DilateBorder) {
  Rng rng(102);
  ForEachMember([&](const auto& m, auto dilate, auto, int index) { FlatCases(family, m, dilate, index, rng); });
  BitCases(family, rukiDilateBorder_1u_C1R, rng);
}

RUKD_FAMILY(ErodeBorder) {
  Rng rng(103);
  ForEachMember([&](const auto& m, auto, auto erode, int index) { FlatCases(family, m, erode, index, rng); });
  BitCases(family, rukiErodeBorder_1u_C1R, rng);
}
