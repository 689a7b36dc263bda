// Arithmetic and statistics under hostile arguments.
#include "fuzz.h"

using rukf::Block;
using rukf::Image;
using rukf::Input;

namespace {

// A region, a channel layout and an element size chosen by the input.
struct Region {
  // Braced initialisers run left to right, so the width takes its input before the height. Only
  // the size is held here; the families choose the channel count and element type themselves.
  explicit Region(Input& in) : size{in.Side(), in.Side()} {}
  RoiSize size;
};

// The size of T selects the library call: 1 byte for 8u, 2 for 16u, anything else for 32f. The
// channel count matters only for 8u. The wider branches call the C1R functions whatever it says,
// so callers must pass 1 with them.
template <class T>
void AbsDiffOf(Input& in, int channels) {
  Region r(in);
  // The images take the input in this order, so swapping them would change what a stored input
  // means.
  Image a(in, r.size.width, r.size.height, channels, sizeof(T)),
      b(in, r.size.width, r.size.height, channels, sizeof(T));
  Image d(in, r.size.width, r.size.height, channels, sizeof(T));
  // The && stops early: with three channels no flag is read, and the constant branch, which holds
  // only C1R calls, is not entered.
  const bool constant = channels == 1 && in.Flag();
  rukf::Refusal(
      [&] {
        if (constant) {
          // These branches must be if constexpr: for uint8_t the pointers would not fit the 16u
          // and 32f calls, which therefore must not be instantiated. The constant is drawn here,
          // after the images and only on this path.
          if constexpr (sizeof(T) == 1)
            return rukiAbsDiffC_8u_C1R(a.data<T>(), a.step, d.data<T>(), d.step, r.size, in.AnyInt());
          else if constexpr (sizeof(T) == 2)
            return rukiAbsDiffC_16u_C1R(a.data<T>(), a.step, d.data<T>(), d.step, r.size, in.AnyInt());
          else
            return rukiAbsDiffC_32f_C1R(a.data<T>(), a.step, d.data<T>(), d.step, r.size, in.Float());
        }
        if constexpr (sizeof(T) == 1) {
          if (channels == 3)
            return rukiAbsDiff_8u_C3R(a.data<T>(), a.step, b.data<T>(), b.step, d.data<T>(), d.step, r.size);
          return rukiAbsDiff_8u_C1R(a.data<T>(), a.step, b.data<T>(), b.step, d.data<T>(), d.step, r.size);
        } else if constexpr (sizeof(T) == 2) {
          return rukiAbsDiff_16u_C1R(a.data<T>(), a.step, b.data<T>(), b.step, d.data<T>(), d.step, r.size);
        } else {
          return rukiAbsDiff_32f_C1R(a.data<T>(), a.step, b.data<T>(), b.step, d.data<T>(), d.step, r.size);
        }
      },
      {&d.block});
}

}  // namespace

// The remainder of one input byte picks the variant: 5 gives 1 and so three-channel 8u, 7 gives 3
// and so 32f. Three channels are paired with uint8_t alone, as AbsDiffOf needs.
RUKCV_FUZZ_FAMILY(AbsDiff) {
  switch (in.Byte() % 4) {
    case 0:
      return AbsDiffOf<uint8_t>(in, 1);
    case 1:
      return AbsDiffOf<uint8_t>(in, 3);
    case 2:
      return AbsDiffOf<uint16_t>(in, 1);
    default:
      return AbsDiffOf<float>(in, 1);
  }
}

// The draws before the call do not depend on the chosen operation: the second source, the mask and
// alpha are made even when the operation takes none of them. The accumulator is one-channel float
// for each source type, hence its fixed element size of 4, and it is the one block named as
// written.
RUKCV_FUZZ_FAMILY(Accumulate) {
  Region r(in);
  const int type = in.Byte() % 3;  // 8u, 16u, 32f sources
  // This must agree with the pointer types used in the call: type 1 gives 2 bytes per element and
  // is read through uint16_t.
  const int size = type == 0 ? 1 : type == 1 ? 2 : 4;
  Image s1(in, r.size.width, r.size.height, 1, size), s2(in, r.size.width, r.size.height, 1, size);
  Image mask(in, r.size.width, r.size.height, 1, 1), acc(in, r.size.width, r.size.height, 1, 4);
  const float alpha = in.Float();
  // The values run from 0 to 8 while the switches name 0 to 6, so 7 and 8 both reach the default,
  // the masked weighted call.
  const int op = in.Byte() % 9;
  rukf::Refusal(
      [&]() -> Status {
        const auto* m = mask.data<uint8_t>();
        auto* d = acc.data<float>();
        if (type == 0) {
          const auto* a = s1.data<uint8_t>();
          const auto* b = s2.data<uint8_t>();
          switch (op) {
            case 0:
              return rukiAdd_8u32f_C1IR(a, s1.step, d, acc.step, r.size);
            case 1:
              return rukiAdd_8u32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size);
            case 2:
              return rukiAddSquare_8u32f_C1IR(a, s1.step, d, acc.step, r.size);
            case 3:
              return rukiAddSquare_8u32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size);
            case 4:
              return rukiAddProduct_8u32f_C1IR(a, s1.step, b, s2.step, d, acc.step, r.size);
            case 5:
              return rukiAddProduct_8u32f_C1IMR(a, s1.step, b, s2.step, m, mask.step, d, acc.step, r.size);
            case 6:
              return rukiAddWeighted_8u32f_C1IR(a, s1.step, d, acc.step, r.size, alpha);
            default:
              return rukiAddWeighted_8u32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size, alpha);
          }
        }
        if (type == 1) {
          const auto* a = s1.data<uint16_t>();
          // For the integer sources only the product calls, 4 and 5, take the second image.
          const auto* b = s2.data<uint16_t>();
          switch (op) {
            case 0:
              return rukiAdd_16u32f_C1IR(a, s1.step, d, acc.step, r.size);
            case 1:
              return rukiAdd_16u32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size);
            case 2:
              return rukiAddSquare_16u32f_C1IR(a, s1.step, d, acc.step, r.size);
            case 3:
              return rukiAddSquare_16u32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size);
            case 4:
              return rukiAddProduct_16u32f_C1IR(a, s1.step, b, s2.step, d, acc.step, r.size);
            case 5:
              return rukiAddProduct_16u32f_C1IMR(a, s1.step, b, s2.step, m, mask.step, d, acc.step, r.size);
            case 6:
              return rukiAddWeighted_16u32f_C1IR(a, s1.step, d, acc.step, r.size, alpha);
            default:
              return rukiAddWeighted_16u32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size, alpha);
          }
        }
        const auto* a = s1.data<float>();
        const auto* b = s2.data<float>();
        // The float numbering differs from the integer one at 0 and 1: 0 is the masked add, and 1
        // is the weighted call that takes both sources. From 2 on a number means the same for each
        // source type.
        switch (op) {
          case 0:
            return rukiAdd_32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size);
          case 1:
            return rukiAddWeighted_32f_C1R(a, s1.step, b, s2.step, d, acc.step, r.size, alpha);
          case 2:
            return rukiAddSquare_32f_C1IR(a, s1.step, d, acc.step, r.size);
          case 3:
            return rukiAddSquare_32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size);
          case 4:
            return rukiAddProduct_32f_C1IR(a, s1.step, b, s2.step, d, acc.step, r.size);
          case 5:
            return rukiAddProduct_32f_C1IMR(a, s1.step, b, s2.step, m, mask.step, d, acc.step, r.size);
          case 6:
            return rukiAddWeighted_32f_C1IR(a, s1.step, d, acc.step, r.size, alpha);
          default:
            return rukiAddWeighted_32f_C1IMR(a, s1.step, m, mask.step, d, acc.step, r.size, alpha);
        }
      },
      {&acc.block});
}

namespace {

// The statistics write only through their output pointers, which live in one block.
struct Outputs {
  // Numbers start at byte 0 and points at byte 32. The floats and doubles overlap: f(1) is at byte
  // 4, inside d(0), and d(1) is at byte 8. This works because one call writes either floats and
  // points or doubles, never both kinds of number.
  Block block{64};
  float* f(int i) { return reinterpret_cast<float*>(block.data()) + i; }
  double* d(int i) { return reinterpret_cast<double*>(block.data()) + i; }
  Point* p(int i) { return reinterpret_cast<Point*>(block.data() + 32) + i; }
};

// Builds fresh images, makes one library call and returns its status. Any channel count other than
// 3 takes the one-channel calls, so it must be 1 or 3.
template <class T>
Status Statistic(Input& in, const Region& r, int channels, Outputs& out) {
  Image a(in, r.size.width, r.size.height, channels, sizeof(T)),
      b(in, r.size.width, r.size.height, channels, sizeof(T));
  Image mask(in, r.size.width, r.size.height, 1, 1);
  // The range passes both ends of a three-channel image, whether channels count from 0 or from 1.
  // It is drawn for one channel too, where the calls do not take it.
  const int coi = in.Int(-1, 4);
  // The whole byte is kept because it makes two choices: its remainder by 12 picks the statistic,
  // and its bit of value 16 picks the kind of difference norm.
  const int which = in.Byte();
  const T* s = a.data<T>();
  const T* t = b.data<T>();
  const uint8_t* m = mask.data<uint8_t>();
  const RoiSize z = r.size;
  // Which outputs are wanted: a null one is not written.
  float* lo = in.Flag() ? out.f(0) : nullptr;
  // The min/max calls get f(1) and p(1) unconditionally, so null and real pointers can meet in one
  // call.
  Point* at = in.Flag() ? out.p(0) : nullptr;
  double* v = out.d(0);
  double* dev = in.Flag() ? out.d(1) : nullptr;
// This is a plain conditional, not if constexpr: all three calls are compiled for every T, and
// only the one that fits the size of T is evaluated. That is why the pointers below are cast to
// each element type.
#define RUKF_ALL(T8, T16, T32, call8, call16, call32) (sizeof(T) == 1 ? (call8) : sizeof(T) == 2 ? (call16) : (call32))
  const bool c3 = channels == 3;
  const auto* s8 = reinterpret_cast<const uint8_t*>(s);
  const auto* s16 = reinterpret_cast<const uint16_t*>(s);
  const auto* s32 = reinterpret_cast<const float*>(s);
  const auto* t8 = reinterpret_cast<const uint8_t*>(t);
  const auto* t16 = reinterpret_cast<const uint16_t*>(t);
  const auto* t32 = reinterpret_cast<const float*>(t);
  const int ss = a.step, ts = b.step, ms = mask.step;
  switch (which % 12) {
    case 0:
      return c3 ? RUKF_ALL(, , , rukiMinMaxIndx_8u_C3CR(s8, ss, z, coi, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_16u_C3CR(s16, ss, z, coi, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_32f_C3CR(s32, ss, z, coi, lo, out.f(1), at, out.p(1)))
                : RUKF_ALL(, , , rukiMinMaxIndx_8u_C1R(s8, ss, z, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_16u_C1R(s16, ss, z, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_32f_C1R(s32, ss, z, lo, out.f(1), at, out.p(1)));
    case 1:
      return c3 ? RUKF_ALL(, , , rukiMinMaxIndx_8u_C3CMR(s8, ss, m, ms, z, coi, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_16u_C3CMR(s16, ss, m, ms, z, coi, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_32f_C3CMR(s32, ss, m, ms, z, coi, lo, out.f(1), at, out.p(1)))
                : RUKF_ALL(, , , rukiMinMaxIndx_8u_C1MR(s8, ss, m, ms, z, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_16u_C1MR(s16, ss, m, ms, z, lo, out.f(1), at, out.p(1)),
                           rukiMinMaxIndx_32f_C1MR(s32, ss, m, ms, z, lo, out.f(1), at, out.p(1)));
    case 2:
      return c3 ? RUKF_ALL(, , , rukiMean_8u_C3CMR(s8, ss, m, ms, z, coi, v),
                           rukiMean_16u_C3CMR(s16, ss, m, ms, z, coi, v), rukiMean_32f_C3CMR(s32, ss, m, ms, z, coi, v))
                : RUKF_ALL(, , , rukiMean_8u_C1MR(s8, ss, m, ms, z, v), rukiMean_16u_C1MR(s16, ss, m, ms, z, v),
                           rukiMean_32f_C1MR(s32, ss, m, ms, z, v));
    case 3:
      return c3 ? RUKF_ALL(, , , rukiMean_StdDev_8u_C3CR(s8, ss, z, coi, v, dev),
                           rukiMean_StdDev_16u_C3CR(s16, ss, z, coi, v, dev),
                           rukiMean_StdDev_32f_C3CR(s32, ss, z, coi, v, dev))
                : RUKF_ALL(, , , rukiMean_StdDev_8u_C1R(s8, ss, z, v, dev), rukiMean_StdDev_16u_C1R(s16, ss, z, v, dev),
                           rukiMean_StdDev_32f_C1R(s32, ss, z, v, dev));
    case 4:
      return c3 ? RUKF_ALL(, , , rukiMean_StdDev_8u_C3CMR(s8, ss, m, ms, z, coi, v, dev),
                           rukiMean_StdDev_16u_C3CMR(s16, ss, m, ms, z, coi, v, dev),
                           rukiMean_StdDev_32f_C3CMR(s32, ss, m, ms, z, coi, v, dev))
                : RUKF_ALL(, , , rukiMean_StdDev_8u_C1MR(s8, ss, m, ms, z, v, dev),
                           rukiMean_StdDev_16u_C1MR(s16, ss, m, ms, z, v, dev),
                           rukiMean_StdDev_32f_C1MR(s32, ss, m, ms, z, v, dev));
// The norm is pasted into the function name: L1 with float and one channel ends in
// rukiNorm_L1_32f_C1MR.
#define RUKF_NORMS(N)                                                                                             \
  c3 ? RUKF_ALL(, , , rukiNorm_##N##_8u_C3CMR(s8, ss, m, ms, z, coi, v),                                          \
                rukiNorm_##N##_16u_C3CMR(s16, ss, m, ms, z, coi, v),                                              \
                rukiNorm_##N##_32f_C3CMR(s32, ss, m, ms, z, coi, v))                                              \
     : RUKF_ALL(, , , rukiNorm_##N##_8u_C1MR(s8, ss, m, ms, z, v), rukiNorm_##N##_16u_C1MR(s16, ss, m, ms, z, v), \
                rukiNorm_##N##_32f_C1MR(s32, ss, m, ms, z, v))
// Works like the macro above, with the second image added: NormRel and L2 with 16u and three
// channels give rukiNormRel_L2_16u_C3CMR. The body has no outer parentheses, yet fits both arms of
// the conditionals below: the middle operand is parsed as a whole and the last one groups to the
// right.
#define RUKF_DIFFS(F, N)                                                          \
  c3 ? RUKF_ALL(, , , ruki##F##_##N##_8u_C3CMR(s8, ss, t8, ts, m, ms, z, coi, v), \
                ruki##F##_##N##_16u_C3CMR(s16, ss, t16, ts, m, ms, z, coi, v),    \
                ruki##F##_##N##_32f_C3CMR(s32, ss, t32, ts, m, ms, z, coi, v))    \
     : RUKF_ALL(, , , ruki##F##_##N##_8u_C1MR(s8, ss, t8, ts, m, ms, z, v),       \
                ruki##F##_##N##_16u_C1MR(s16, ss, t16, ts, m, ms, z, v),          \
                ruki##F##_##N##_32f_C1MR(s32, ss, t32, ts, m, ms, z, v))
    case 5:
      return RUKF_NORMS(Inf);
    case 6:
      return RUKF_NORMS(L1);
    case 7:
      return RUKF_NORMS(L2);
    case 8:
      // Byte 8 gives case 8 with the bit clear, so NormRel. Byte 20 also gives 20 % 12 = 8 but has
      // the bit set, so NormDiff.
      return which & 16 ? RUKF_DIFFS(NormDiff, Inf) : RUKF_DIFFS(NormRel, Inf);
    case 9:
      return which & 16 ? RUKF_DIFFS(NormDiff, L1) : RUKF_DIFFS(NormRel, L1);
    // Remainders 10 and 11 both land here.
    default:
      return which & 16 ? RUKF_DIFFS(NormDiff, L2) : RUKF_DIFFS(NormRel, L2);
  }
#undef RUKF_NORMS
#undef RUKF_DIFFS
#undef RUKF_ALL
}

}  // namespace

RUKCV_FUZZ_FAMILY(Statistics) {
  Region r(in);
  Outputs out;
  // The outputs get input bytes before the call, so they do not start from one fixed pattern.
  in.Fill(out.block.data(), out.block.size());
  const int channels = in.Flag() ? 3 : 1;
  const int type = in.Byte() % 3;
  // Statistic builds its images inside the callable, so their draws follow the channel count and
  // type, and they are gone when it returns; the output block outlives it.
  rukf::Refusal(
      [&] {
        if (type == 0) return Statistic<uint8_t>(in, r, channels, out);
        if (type == 1) return Statistic<uint16_t>(in, r, channels, out);
        return Statistic<float>(in, r, channels, out);
      },
      {&out.block});
}
