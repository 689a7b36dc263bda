// Morphological reconstruction under hostile arguments: the buffer size for any type and channel count, and
// dilation and erosion of every type in a buffer of exactly the reported size, with NaN, infinities and extreme
// values in mask and marker.
#include "values.h"

using rukf::Block;
using rukf::Input;
using rukf::Plane;

namespace {

template <class T>
using ReconstructFn = Status(RUK_CALL*)(const T*, int, T*, int, RoiSize, uint8_t*, int);

template <class T>
void Reconstruct(Input& in, int dataType, ReconstructFn<T> dilate, ReconstructFn<T> erode) {
  const RoiSize z = rukf::BoundedRegion(in, 1 << 16);
  // The size function alone, with any type and channel count.
  if (in.Rarely(4)) {
    const int anyType = in.AnyInt(), channels = in.Int(-1, 3);
    rukf::ReportedSize([&](int* s) { return rukiMorphReconstructGetBufferSize(z, anyType, channels, s); });
  }
  Plane<T> mask(in, z, 1), marker(in, z, 1);
  const int norm = in.Rarely(8) ? in.AnyInt() : in.Int(0, 1);
  const auto fn = in.Flag() ? dilate : erode;
  const bool nullMask = in.Rarely(32);
  const int64_t size = rukf::ReportedSize([&](int* s) { return rukiMorphReconstructGetBufferSize(z, dataType, 1, s); });
  const rukf::Watched maskKept(mask.block);
  rukf::WithScrambled(in, size, {&marker.block}, [&](uint8_t* buffer) {
    return fn(nullMask ? nullptr : mask.at(), mask.step, marker.at(), marker.step, z, buffer, norm);
  });
  maskKept.Check();
}

}  // namespace

static void FuzzReconstruct(Input& in) {
  switch (in.Byte() % 4) {
    case 0:
      return Reconstruct<uint8_t>(in, ElementType8u, rukiMorphReconstructDilate_8u_C1IR,
                                  rukiMorphReconstructErode_8u_C1IR);
    case 1:
      return Reconstruct<uint16_t>(in, ElementType16u, rukiMorphReconstructDilate_16u_C1IR,
                                   rukiMorphReconstructErode_16u_C1IR);
    case 2:
      return Reconstruct<float>(in, ElementType32f, rukiMorphReconstructDilate_32f_C1IR,
                                rukiMorphReconstructErode_32f_C1IR);
    default:
      return Reconstruct<double>(in, ElementType64f, rukiMorphReconstructDilate_64f_C1IR,
                                 rukiMorphReconstructErode_64f_C1IR);
  }
}

RUKCV_FUZZ_FAMILY(Reconstruct) {
  rukf::Split split(in);
  FuzzReconstruct(split.args);
}
