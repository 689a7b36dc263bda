// Distance transforms under hostile arguments: chamfer weights and transforms of both masks and every type,
// the exact Euclidean transform, fast marching and inpainting, each buffer and state of exactly the reported
// size.
#include "values.h"

using rukf::Block;
using rukf::Input;
using rukf::Picture;
using rukf::Plane;

namespace {

// A source of mostly non-zero pixels with a few zeros, or any bytes.
void Features(Input& in, Picture& image) {
  if (!in.Flag()) return;
  uint8_t* p = image.data<uint8_t>();
  // Multiples of 64 become 0 and the rest turn odd: 128 gives 0, 66 gives 67. About one byte value
  // in 64 is thus a zero pixel. The loop runs over the whole block rather than row by row, so
  // bytes between rows change too.
  for (size_t i = 0; i < image.block.size(); ++i) p[i] = p[i] % 64 == 0 ? 0 : p[i] | 1;
}

// A weight table of `count` elements: the standard weights of a mask, or any values.
template <class T>
void Weights(Input& in, Block& block, int count) {
  auto* w = reinterpret_cast<T*>(block.data());
  // The callers sometimes make the block with 0 bytes, so the null test has to come before the
  // first write.
  for (int i = 0; i < count && w != nullptr; ++i) {
    // Outside the rare any-value case, float weights run from 0.01 to 4.00 and integer ones from 1
    // to 12, so they stay positive and small.
    if (in.Rarely(4))
      w[i] = rukf::Value<T>(in);
    else if constexpr (std::is_floating_point_v<T>)
      w[i] = T(in.Int(1, 400)) / 100;
    else
      w[i] = T(in.Int(1, 12));
  }
}

}  // namespace

// Asks one of three functions for a weight table and hands it a block just large enough for the
// mask in question. The block is filled first, so it has known contents when the call starts.
static void FuzzDistanceMask(Input& in) {
  const int kind = in.Byte() % 3;  // 32s, 32f, by code
  // The usual draw gives 3 or 5.
  const int kernelSize = in.Rarely(4) ? in.AnyInt() : 3 + 2 * in.Int(0, 1);
  const int norm = in.Rarely(4) ? in.AnyInt() : in.Int(0, 2);
  // The tens digit is the mask side. The usual codes run from 19 to 63, which covers sides 1 to 6
  // and so lands on both sides of 3 and 5.
  const int code = kind == 2 && !in.Rarely(4) ? 10 * in.Int(2, 6) + in.Int(-1, 3) : in.AnyInt();
  // The weights a valid call writes: two for a 3x3 mask, three for a 5x5 one.
  const int side = kind == 2 ? code / 10 : kernelSize;
  // Each weight takes 4 bytes, integer or float. Code 55 has side 5 and gets 12 bytes, while 33
  // has side 3 and gets 8. A side other than 5 also gets 8, so a third weight written there would
  // pass the end.
  Block metrics(in.Rarely(32) ? 0 : 4 * (side == 5 ? 3 : 2));
  rukf::Pixels().Fill(metrics.data(), metrics.size());
  rukf::Refusal(
      [&] {
        if (kind == 0)
          return rukiGetDistanceTransformMask_32s(kernelSize, norm, reinterpret_cast<int32_t*>(metrics.data()));
        if (kind == 1)
          return rukiGetDistanceTransformMask_32f(kernelSize, norm, reinterpret_cast<float*>(metrics.data()));
        return rukiGetDistanceTransformMask(code, reinterpret_cast<float*>(metrics.data()));
      },
      {&metrics});
}

RUKCV_FUZZ_FAMILY(DistanceMask) {
  rukf::Split split(in);
  FuzzDistanceMask(split.args);
}

// Draws a mask size and one of five call forms, then makes a single call. The two in-place forms
// use the source as output, which decides the size of the destination and which blocks are checked
// afterwards.
static void FuzzChamfer(Input& in) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 15);
  const bool five = in.Flag();
  const int member = in.Byte() % 5;  // 8u, 8u in place, 8u with pDst = pSrc, 8u16u, 8u32f
  Picture src(in, z.width, z.height, 1, 1);
  Features(in, src);
  const int dstSize = member == 3 ? 2 : member == 4 ? 4 : 1;
  // The in-place forms never touch this picture, so it is given no width.
  Picture dst(in, member == 1 || member == 2 ? 0 : z.width, z.height, 1, dstSize);
  const int count = five ? 3 : 2;
  Block metrics(in.Rarely(32) ? 0 : 4 * count);
  // The element type must match the function called: the integers 1 to 12 read as float bits would
  // be denormals next to zero.
  if (member == 4)
    Weights<float>(in, metrics, count);
  else
    Weights<int32_t>(in, metrics, count);
  const auto* mi = reinterpret_cast<const int32_t*>(metrics.data());
  const auto* mf = reinterpret_cast<const float*>(metrics.data());
  // Both watches start only after the weights and pixels are final, as a later write made here
  // would be taken for one by the call.
  const rukf::Watched metricsKept(metrics);
  const bool inPlace = member == 1 || member == 2;
  const rukf::Watched srcKept(src.block);
  rukf::Refusal(
      [&] {
        uint8_t* s = src.data<uint8_t>();
        switch (member) {
          case 0:
            return (five ? rukiDistanceTransform_5x5_8u_C1R : rukiDistanceTransform_3x3_8u_C1R)(
                s, src.step, dst.data<uint8_t>(), dst.step, z, mi);
          case 1:
            return (five ? rukiDistanceTransform_5x5_8u_C1IR : rukiDistanceTransform_3x3_8u_C1IR)(s, src.step, z, mi);
          // Unlike case 1, this goes through the function with separate source and destination
          // arguments, giving it the same pointer and step for both.
          case 2:
            return (five ? rukiDistanceTransform_5x5_8u_C1R : rukiDistanceTransform_3x3_8u_C1R)(s, src.step, s,
                                                                                                src.step, z, mi);
          case 3:
            return (five ? rukiDistanceTransform_5x5_8u16u_C1R : rukiDistanceTransform_3x3_8u16u_C1R)(
                s, src.step, dst.data<uint16_t>(), dst.step, z, mi);
          default:
            return (five ? rukiDistanceTransform_5x5_8u32f_C1R : rukiDistanceTransform_3x3_8u32f_C1R)(
                s, src.step, dst.data<float>(), dst.step, z, mf);
        }
      },
      {inPlace ? &src.block : &dst.block});
  metricsKept.Check();
  // In place, the source holds the result and is expected to change.
  if (!inPlace) srcKept.Check();
}

RUKCV_FUZZ_FAMILY(Chamfer) {
  rukf::Split split(in);
  FuzzChamfer(split.args);
}

static void FuzzTrueDistance(Input& in) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 16);
  Picture src(in, z.width, z.height, 1, 1);
  Features(in, src);
  Picture dst(in, z.width, z.height, 1, 4);
  const int64_t size =
      rukf::ReportedSize([&](int* s) { return rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(z, s); });
  const rukf::Watched srcKept(src.block);
  rukf::WithScrambled(in, size, {&dst.block}, [&](uint8_t* buffer) {
    return rukiTrueDistanceTransform_8u32f_C1R(src.data<uint8_t>(), src.step, dst.data<float>(), dst.step, z, buffer);
  });
  srcKept.Check();
}

RUKCV_FUZZ_FAMILY(TrueDistance) {
  rukf::Split split(in);
  FuzzTrueDistance(split.args);
}

static void FuzzFastMarching(Input& in) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 15);
  Picture mask(in, z.width, z.height, 1, 1);
  Features(in, mask);
  Picture dst(in, z.width, z.height, 1, 4);
  // Either any float, which need not be a sensible radius, or a whole number from 0 to 8.
  const float radius = in.Flag() ? in.Float() : float(in.Int(0, 8));
  const int64_t size = rukf::ReportedSize([&](int* s) { return rukiFastMarchingGetBufferSize_8u32f_C1R(z, s); });
  const rukf::Watched maskKept(mask.block);
  rukf::WithScrambled(in, size, {&dst.block}, [&](uint8_t* buffer) {
    return rukiFastMarching_8u32f_C1R(mask.data<uint8_t>(), mask.step, dst.data<float>(), dst.step, z, radius, buffer);
  });
  maskKept.Check();
}

RUKCV_FUZZ_FAMILY(FastMarching) {
  rukf::Split split(in);
  FuzzFastMarching(split.args);
}

// Follows the order a caller must keep: ask for the sizes, lay out the state with Init, then
// inpaint with that state. A refusal at either of the first two steps ends the run, since the next
// step would have nothing to work with.
static void FuzzInpaint(Input& in) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 12);
  const bool c3 = in.Flag();
  const int channels = c3 ? 3 : 1;
  Picture mask(in, z.width, z.height, 1, 1);
  if (mask.block.data() != nullptr && in.Flag()) {
    // A few marked pixels, mostly in a blob.
    uint8_t* p = mask.data<uint8_t>();
    // Only bytes below 16 survive, with their values: 9 stays 9 and 200 becomes 0.
    for (size_t i = 0; i < mask.block.size(); ++i) p[i] = p[i] < 16 ? p[i] : 0;
  }
  const float radius = in.Rarely(4) ? in.Float() : float(in.Int(1, 6));
  const int flags = in.Rarely(8) ? in.AnyInt() : in.Int(0, 1);
  const int maskStep = mask.step;
  // The distance map: fast marching of the mask (accepted) or the input's floats (mostly refused).
  Plane<float> dist(in, z, 1);
  if (dist.block.data() != nullptr && mask.block.data() != nullptr && !in.Rarely(4)) {
    const int64_t fm = rukf::ReportedSize([&](int* s) { return rukiFastMarchingGetBufferSize_8u32f_C1R(z, s); });
    Block buffer(fm);
    rukiFastMarching_8u32f_C1R(mask.data<uint8_t>(), maskStep, dist.at(), dist.step, z, 0.0f, buffer.data());
  }
  // The size function alone with any channel count; the blocks are sized for the calls' own.
  const auto getSize = [&](int count, Block& sizes) {
    // Refilled before each query, so sizes left by the extra query below cannot pass for the
    // answer to the next one.
    rukf::Pixels().Fill(sizes.data(), sizes.size());
    return rukf::Refusal(
        [&] {
          return rukiInpaintGetSize(mask.data<uint8_t>(), maskStep, z, radius, flags, count,
                                    reinterpret_cast<int*>(sizes.data()), reinterpret_cast<int*>(sizes.data() + 4));
        },
        {&sizes});
  };
  Block sizes(8);
  // Counts from -1 to 4 include unsupported ones. The result is dropped, because the query after
  // it rewrites both sizes.
  if (in.Rarely(8)) getSize(in.Int(-1, 4), sizes);
  const Status sized = getSize(channels, sizes);
  if (sized < 0) return;
  int stateBytes, bufferBytes;
  std::memcpy(&stateBytes, sizes.data(), 4);
  std::memcpy(&bufferBytes, sizes.data() + 4, 4);
  if (stateBytes < 0 || bufferBytes < 0) rukf::Fault("the size function reported a negative size");
  // The second argument shifts the start of the block, so the state may lie at an odd address.
  Block state(stateBytes, in.Byte());
  rukf::Pixels().Fill(state.data(), state.size());
  Block pointer(sizeof(InpaintState*));
  rukf::Pixels().Fill(pointer.data(), pointer.size());
  auto** pp = reinterpret_cast<InpaintState**>(pointer.data());
  const rukf::Watched maskKept(mask.block), distKept(dist.block);
  // Init with garbage in its buffer; the buffer is Init's to use and the calls' afterwards.
  const int lead = in.Byte();
  Block buffer(bufferBytes, lead);
  rukf::Scramble(in, buffer);
  const auto init = c3 ? rukiInpaintInit_8u_C3R : rukiInpaintInit_8u_C1R;
  // The second pass starts from the complemented buffer, so a state that depends on leftover
  // buffer contents would come out different.
  const Status initialised = rukf::Twice({&state, &pointer}, [&](int pass) {
    if (pass == 1) rukf::Complement(buffer);
    return init(pp, dist.at(), dist.step, mask.data<uint8_t>(), maskStep, z, radius, flags, state.data(),
                buffer.data());
  });
  maskKept.Check();
  distKept.Check();
  if (initialised < 0) return;
  InpaintState* s;
  std::memcpy(&s, pointer.data(), sizeof s);
  // The state must begin at the first byte of its block, even at an odd address; Init may not move
  // it up to an aligned one.
  if (reinterpret_cast<uint8_t*>(s) != state.data()) rukf::Fault("Init gave a state elsewhere than its block");
  // The calls, on an image of the region or another size, and in place.
  const RoiSize call = in.Rarely(8) ? rukf::BoundedRegion(in, 1 << 12) : z;
  const bool wrongChannels = in.Rarely(16);
  Picture src(in, call.width, call.height, channels, 1);
  const bool inPlace = in.Rarely(4);
  Picture dst(in, inPlace ? 0 : call.width, call.height, channels, 1);
  Picture& out = inPlace ? src : dst;
  const rukf::Watched srcKept(src.block);
  // Whatever Init left in the buffer is destroyed here, so the calls can rely on the state alone.
  rukf::Scramble(in, buffer);
  rukf::Twice({&out.block, &state}, [&](int pass) {
    if (pass == 1) rukf::Complement(buffer);
    // With wrongChannels set, the choice flips: a state and pictures made for one channel go to
    // the three-channel function, and the reverse.
    const auto fn = c3 != wrongChannels ? rukiInpaint_8u_C3R : rukiInpaint_8u_C1R;
    return fn(src.data<uint8_t>(), src.step, out.data<uint8_t>(), out.step, call, s, buffer.data());
  });
  if (!inPlace) srcKept.Check();
}

RUKCV_FUZZ_FAMILY(Inpaint) {
  rukf::Split split(in);
  FuzzInpaint(split.args);
}
