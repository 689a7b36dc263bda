// Segmentation under hostile arguments: flood fills, marker labelling, speckles, segment boundaries, gradient
// segmentation and watersheds. Every call that takes a buffer gets one of exactly the reported size.
#include "fuzz.h"

using rukf::Block;
using rukf::Image;
using rukf::Input;

namespace {

// Braced initialisers are evaluated left to right, so the width draws its bytes before the height.
// The sides are passed on as drawn; code that needs a positive or bounded side, such as Seed and
// SteppedImage, clamps or tests it itself.
RoiSize AnyRegion(Input& in) { return {in.Side(), in.Side()}; }

// A pixel value of the element type, often an extreme.
template <class T>
T Value(Input& in) {
  if constexpr (std::is_same_v<T, float>) {
    return in.Float();
  } else if constexpr (sizeof(T) == 4) {
    // Four-byte integers take a whole drawn int, so int32_t never reaches the min/max switch
    // below.
    return T(in.AnyInt());
  } else {
    // Remainders 0 and 1 give the two ends of the range; 2 and 3 both fall to the default, so half
    // of the byte values yield an extreme.
    switch (in.Byte() % 4) {
      case 0:
        return std::numeric_limits<T>::min();
      case 1:
        return std::numeric_limits<T>::max();
      default:
        // The cast keeps only the low bits: a word of 0x1234 becomes 0x34 for uint8_t.
        return T(in.Word());
    }
  }
}

// A seed point: mostly inside the region, sometimes just outside or anywhere.
Point Seed(Input& in, RoiSize z) {
  if (in.Rarely(8)) return {in.AnyInt(), in.AnyInt()};
  // The clamp keeps the range valid for odd regions: a width of -5 gives 0 to 0, and 5000 gives 0
  // to 1000. The bound is the width itself rather than the last column, and the subtracted draw
  // moves x left by one, so 0 can become -1.
  return {in.Int(0, std::clamp(z.width, 0, 1000)) - in.Rarely(8), in.Int(0, std::clamp(z.height, 0, 1000))};
}

// Three values of a three-channel call, or none.
template <class T>
struct Triple {
  // A block of size 0 stands for the missing triple. Otherwise it holds exactly three elements, 3
  // bytes for uint8_t or 12 for float.
  explicit Triple(Input& in) : block(in.Rarely(16) ? 0 : 3 * sizeof(T)) {
    // The null test sits in the loop condition, so a missing triple draws no value bytes at all.
    for (int c = 0; c < 3 && block.data() != nullptr; ++c) {
      const T v = Value<T>(in);
      std::memcpy(block.data() + c * sizeof(T), &v, sizeof v);
    }
  }
  // Null when the triple was left out, which hands the tested call a null value pointer.
  const T* data() const { return reinterpret_cast<const T*>(block.data()); }
  Block block;
};

// Function table for one element type, each array indexed by `eight`: 0 is 4-connected, 1 is
// 8-connected. FloodFill fills it by position, and range and gradient share one pointer type, so
// swapping those two lists would still compile. A null range[0] marks a type that has plain fills
// only.
template <class T>
struct FillsC1 {
  using Plain = Status(RUK_CALL*)(T*, int, RoiSize, Point, T, FloodFillRegion*, uint8_t*);
  using Banded = Status(RUK_CALL*)(T*, int, RoiSize, Point, T, T, T, FloodFillRegion*, uint8_t*);
  Plain plain[2];
  Banded range[2];
  Banded gradient[2];
};
// Same layout as FillsC1, but values and bounds travel as pointers to three channel values.
// FloodFillC3 does not look for null entries, so every slot must be filled.
template <class T>
struct FillsC3 {
  using Plain = Status(RUK_CALL*)(T*, int, RoiSize, Point, const T*, FloodFillRegion*, uint8_t*);
  using Banded = Status(RUK_CALL*)(T*, int, RoiSize, Point, const T*, const T*, const T*, FloodFillRegion*, uint8_t*);
  Plain plain[2];
  Banded range[2];
  Banded gradient[2];
};

// kind 0 plain, 1 range, 2 gradient; `eight` picks the 8-connected member.
int FillKind(Input& in, bool banded) { return banded ? in.Byte() % 3 : 0; }

// Gradient fills have a size function of their own, while plain and range fills share one. The
// kind given here must be the one the caller then dispatches on, or the buffer would not match the
// call.
int64_t FillBufferSize(RoiSize z, int kind) {
  return rukf::ReportedSize(
      [&](int* size) { return kind == 2 ? rukiFloodFillGetSize_Grad(z, size) : rukiFloodFillGetSize(z, size); });
}

template <class T>
void FloodFillC1(Input& in, const FillsC1<T>& f) {
  const RoiSize z = AnyRegion(in);
  // Testing range[0] covers the gradient entries too: the int32_t table has null in both arrays,
  // so kind stays 0 and no null entry is called.
  const int kind = FillKind(in, f.range[0] != nullptr);
  const int eight = in.Flag();
  Image image(in, z.width, z.height, 1, sizeof(T));
  const Point seed = Seed(in, z);
  // Both bounds are drawn even for a plain fill, which ignores them, so the kind does not change
  // how many values are drawn. Nothing orders them: lo may exceed hi.
  const T newVal = Value<T>(in), lo = Value<T>(in), hi = Value<T>(in);
  // A zero-sized block makes r null. Otherwise the result structure starts with input bytes, not
  // zeros.
  Block region(in.Rarely(16) ? 0 : sizeof(FloodFillRegion));
  if (region.data() != nullptr) in.Fill(region.data(), region.size());
  auto* r = reinterpret_cast<FloodFillRegion*>(region.data());
  // The fill works in place and also reports through the region, so both blocks are listed as
  // outputs.
  rukf::WithGarbage(in, FillBufferSize(z, kind), {&image.block, &region}, [&](uint8_t* buffer) {
    T* p = image.data<T>();
    if (kind == 0) return f.plain[eight](p, image.step, z, seed, newVal, r, buffer);
    if (kind == 1) return f.range[eight](p, image.step, z, seed, newVal, lo, hi, r, buffer);
    return f.gradient[eight](p, image.step, z, seed, newVal, lo, hi, r, buffer);
  });
}

template <class T>
void FloodFillC3(Input& in, const FillsC3<T>& f) {
  const RoiSize z = AnyRegion(in);
  const int kind = FillKind(in, true);
  const int eight = in.Flag();
  Image image(in, z.width, z.height, 3, sizeof(T));
  const Point seed = Seed(in, z);
  // Each triple decides for itself whether it is missing, so a call can get a null lower bound
  // together with valid new values.
  const Triple<T> newVal(in), lo(in), hi(in);
  Block region(in.Rarely(16) ? 0 : sizeof(FloodFillRegion));
  if (region.data() != nullptr) in.Fill(region.data(), region.size());
  auto* r = reinterpret_cast<FloodFillRegion*>(region.data());
  rukf::WithGarbage(in, FillBufferSize(z, kind), {&image.block, &region}, [&](uint8_t* buffer) {
    T* p = image.data<T>();
    if (kind == 0) return f.plain[eight](p, image.step, z, seed, newVal.data(), r, buffer);
    if (kind == 1) return f.range[eight](p, image.step, z, seed, newVal.data(), lo.data(), hi.data(), r, buffer);
    return f.gradient[eight](p, image.step, z, seed, newVal.data(), lo.data(), hi.data(), r, buffer);
  });
}

}  // namespace

// The first byte picks the element type and channel count, and the rest feeds the chosen template:
// a byte of 10 gives 10 % 7 = 3, the one-channel float fills. In every pair the 4-connected
// function must come first, because `eight` is the index.
RUKCV_FUZZ_FAMILY(FloodFill) {
  switch (in.Byte() % 7) {
    case 0:
      return FloodFillC1<uint8_t>(in, {{rukiFloodFill_4Con_8u_C1IR, rukiFloodFill_8Con_8u_C1IR},
                                       {rukiFloodFill_Range4Con_8u_C1IR, rukiFloodFill_Range8Con_8u_C1IR},
                                       {rukiFloodFill_Grad4Con_8u_C1IR, rukiFloodFill_Grad8Con_8u_C1IR}});
    case 1:
      return FloodFillC1<uint16_t>(in, {{rukiFloodFill_4Con_16u_C1IR, rukiFloodFill_8Con_16u_C1IR},
                                        {rukiFloodFill_Range4Con_16u_C1IR, rukiFloodFill_Range8Con_16u_C1IR},
                                        {rukiFloodFill_Grad4Con_16u_C1IR, rukiFloodFill_Grad8Con_16u_C1IR}});
    case 2:
      // The only type without range and gradient fills; the null pairs tell FloodFillC1 to stay
      // with plain ones.
      return FloodFillC1<int32_t>(
          in, {{rukiFloodFill_4Con_32s_C1IR, rukiFloodFill_8Con_32s_C1IR}, {nullptr, nullptr}, {nullptr, nullptr}});
    case 3:
      return FloodFillC1<float>(in, {{rukiFloodFill_4Con_32f_C1IR, rukiFloodFill_8Con_32f_C1IR},
                                     {rukiFloodFill_Range4Con_32f_C1IR, rukiFloodFill_Range8Con_32f_C1IR},
                                     {rukiFloodFill_Grad4Con_32f_C1IR, rukiFloodFill_Grad8Con_32f_C1IR}});
    case 4:
      return FloodFillC3<uint8_t>(in, {{rukiFloodFill_4Con_8u_C3IR, rukiFloodFill_8Con_8u_C3IR},
                                       {rukiFloodFill_Range4Con_8u_C3IR, rukiFloodFill_Range8Con_8u_C3IR},
                                       {rukiFloodFill_Grad4Con_8u_C3IR, rukiFloodFill_Grad8Con_8u_C3IR}});
    case 5:
      return FloodFillC3<uint16_t>(in, {{rukiFloodFill_4Con_16u_C3IR, rukiFloodFill_8Con_16u_C3IR},
                                        {rukiFloodFill_Range4Con_16u_C3IR, rukiFloodFill_Range8Con_16u_C3IR},
                                        {rukiFloodFill_Grad4Con_16u_C3IR, rukiFloodFill_Grad8Con_16u_C3IR}});
    default:
      return FloodFillC3<float>(in, {{rukiFloodFill_4Con_32f_C3IR, rukiFloodFill_8Con_32f_C3IR},
                                     {rukiFloodFill_Range4Con_32f_C3IR, rukiFloodFill_Range8Con_32f_C3IR},
                                     {rukiFloodFill_Grad4Con_32f_C3IR, rukiFloodFill_Grad8Con_32f_C3IR}});
  }
}

namespace {

// A label bound: mostly near the type's range, sometimes any value.
int LabelBound(Input& in, int top) { return in.Rarely(4) ? in.AnyInt() : in.Int(1, top + 1); }

int AnyNorm(Input& in) { return in.Rarely(8) ? in.AnyInt() : in.Int(0, 3); }

}  // namespace

RUKCV_FUZZ_FAMILY(LabelMarkers) {
  const RoiSize z = AnyRegion(in);
  const int type = in.Byte() % 3;  // 8u, 16u, 8u32s
  // Only type 1 has 16-bit markers; type 2 reads 8-bit markers and writes its labels to the
  // separate 32-bit image.
  Image markers(in, z.width, z.height, 1, type == 1 ? 2 : 1);
  // Types 0 and 1 label in place, so a width of 0 leaves this image empty for them.
  Image labels(in, type == 2 ? z.width : 0, z.height, 1, 4);
  // LabelBound goes up to top + 1, that is 256 or 65536, one more than the marker type can hold.
  const int top = type == 1 ? 65535 : 255;
  // The two bounds are independent draws, so the minimum can be greater than the maximum.
  const int minLabel = LabelBound(in, top), maxLabel = LabelBound(in, top), norm = AnyNorm(in);
  Block number(in.Rarely(16) ? 0 : sizeof(int));
  auto* n = reinterpret_cast<int*>(number.data());
  // The branches must select the same variant as the call below, since the buffer is made to this
  // size.
  const int64_t size = rukf::ReportedSize([&](int* s) {
    if (type == 0) return rukiLabelMarkersGetBufferSize_8u_C1R(z, s);
    if (type == 1) return rukiLabelMarkersGetBufferSize_16u_C1R(z, s);
    return rukiLabelMarkersGetBufferSize_8u32s_C1R(z, s);
  });
  rukf::WithGarbage(in, size, {&markers.block, &labels.block, &number}, [&](uint8_t* buffer) {
    if (type == 0)
      return rukiLabelMarkers_8u_C1IR(markers.data<uint8_t>(), markers.step, z, minLabel, maxLabel, norm, n, buffer);
    if (type == 1)
      return rukiLabelMarkers_16u_C1IR(markers.data<uint16_t>(), markers.step, z, minLabel, maxLabel, norm, n, buffer);
    return rukiLabelMarkers_8u32s_C1R(markers.data<uint8_t>(), markers.step, labels.data<int32_t>(), labels.step, z,
                                      minLabel, maxLabel, norm, n, buffer);
  });
}

namespace {

// The speckle functions take any step: rows lie at p + y * step, so the block spans |step| * (height - 1) plus
// one row, and p points at row 0 within it.
struct SteppedImage {
  // Example: width 10, 2-byte elements, height 3 and step -24 give rowBytes 20, span 48 and a
  // 68-byte block. Row 0 starts at byte 48 and row 2 at byte 0. A step of 0 gives span 0, so all
  // rows share the bytes of a single row.
  SteppedImage(Input& in, RoiSize z, int elementSize)
      : rowBytes(int64_t(z.width) * elementSize),
        step(in.Rarely(4)
                 ? in.Int(-int(std::min<int64_t>(rowBytes, 1 << 20)) - 8, int(std::min<int64_t>(rowBytes, 1 << 20)) + 8)
                 : in.Step(rowBytes)),
        span(z.width > 0 && z.height > 0 ? (step < 0 ? -int64_t(step) : int64_t(step)) * (z.height - 1) : 0),
        block(z.width > 0 && z.height > 0 ? span + rowBytes : 0) {
    // For an empty region origin stays null, and that null is what the speckle call receives.
    if (block.data() == nullptr) return;
    in.Fill(block.data(), block.size());
    // With a negative step row 0 is the last one in memory, so origin moves up by the span and
    // later rows go down to the start of the block.
    origin = block.data() + (step < 0 ? span : 0);
    if (step > 0) block.SetRows(rowBytes, step);
  }
  // Members are initialised in declaration order, and step, span and block each use the ones
  // before them, so this order must stay.
  int64_t rowBytes;
  int step;
  int64_t span;
  Block block;
  uint8_t* origin = nullptr;
};

// Maps the drawn index, which must be 0 to 3, to the library's type code. The order has to agree
// with elementSize and the switch in MarkSpeckles.
int SpeckleType(int type) {
  static constexpr int kTypes[4] = {ElementType8u, ElementType16u, ElementType16s, ElementType32f};
  return kTypes[type];
}

}  // namespace

RUKCV_FUZZ_FAMILY(MarkSpeckles) {
  const RoiSize z = AnyRegion(in);
  const int type = in.Byte() % 4;  // 8u, 16u, 16s, 32f
  const int elementSize = type == 0 ? 1 : type == 3 ? 4 : 2;
  // The size function alone, with any type and channel count.
  if (in.Rarely(4)) {
    const int anyType = in.AnyInt(), channels = in.Int(-1, 4);
    rukf::ReportedSize([&](int* s) { return rukiMarkSpecklesGetBufferSize(z, anyType, channels, s); });
    // Same arguments as the call above but with a null size pointer; no block is involved, so the
    // output list is empty.
    rukf::Refusal([&] { return rukiMarkSpecklesGetBufferSize(z, anyType, channels, nullptr); }, {});
  }
  SteppedImage image(in, z, elementSize);
  const int maxSpeckleSize = in.Rarely(4) ? in.AnyInt() : in.Int(1, 40);
  const int norm = in.Rarely(8) ? AnyNorm(in) : 1;
  const int64_t size =
      rukf::ReportedSize([&](int* s) { return rukiMarkSpecklesGetBufferSize(z, SpeckleType(type), 1, s); });
  switch (type) {
    case 0: {
      const uint8_t value = Value<uint8_t>(in), diff = Value<uint8_t>(in);
      rukf::WithGarbage(in, size, {&image.block}, [&](uint8_t* buffer) {
        return rukiMarkSpeckles_8u_C1IR(image.origin, image.step, z, value, maxSpeckleSize, diff, norm, buffer);
      });
      return;
    }
    case 1: {
      const uint16_t value = Value<uint16_t>(in), diff = Value<uint16_t>(in);
      rukf::WithGarbage(in, size, {&image.block}, [&](uint8_t* buffer) {
        return rukiMarkSpeckles_16u_C1IR(reinterpret_cast<uint16_t*>(image.origin), image.step, z, value,
                                         maxSpeckleSize, diff, norm, buffer);
      });
      return;
    }
    case 2: {
      // The type is signed here, so diff can be negative, down to -32768.
      const int16_t value = Value<int16_t>(in), diff = Value<int16_t>(in);
      rukf::WithGarbage(in, size, {&image.block}, [&](uint8_t* buffer) {
        return rukiMarkSpeckles_16s_C1IR(reinterpret_cast<int16_t*>(image.origin), image.step, z, value, maxSpeckleSize,
                                         diff, norm, buffer);
      });
      return;
    }
    default: {
      const float value = Value<float>(in), diff = Value<float>(in);
      rukf::WithGarbage(in, size, {&image.block}, [&](uint8_t* buffer) {
        return rukiMarkSpeckles_32f_C1IR(reinterpret_cast<float*>(image.origin), image.step, z, value, maxSpeckleSize,
                                         diff, norm, buffer);
      });
      return;
    }
  }
}

RUKCV_FUZZ_FAMILY(BoundSegments) {
  const RoiSize z = AnyRegion(in);
  const bool wide = in.Flag();
  Image markers(in, z.width, z.height, 1, wide ? 2 : 1);
  const int norm = AnyNorm(in);
  // Drawn as 16 bits for both widths. The 8-bit call keeps the low byte, so the extremes survive:
  // 0 stays 0 and 65535 becomes 255.
  const uint16_t val = Value<uint16_t>(in);
  // These functions take no work buffer, so the call goes through Refusal instead of WithGarbage.
  rukf::Refusal(
      [&] {
        if (wide) return rukiBoundSegments_16u_C1IR(markers.data<uint16_t>(), markers.step, z, val, norm);
        return rukiBoundSegments_8u_C1IR(markers.data<uint8_t>(), markers.step, z, uint8_t(val), norm);
      },
      {&markers.block});
}

namespace {

// A flag word: mostly the meaningful bits, sometimes any value.
int AnyFlag(Input& in, std::initializer_list<int> meaningful) {
  // One byte makes both choices: its low three bits pick the branch, the upper five the list
  // entry. For 43, 43 % 8 = 3 selects the list and 43 / 8 = 5; with four entries 5 % 4 = 1, which
  // gives 64 in SegmentGradient. The list must not be empty, as its size is the divisor.
  const int pick = in.Byte();
  if (pick % 8 == 7) return in.AnyInt();
  if (pick % 8 == 6) return in.Int(0, 255);
  return meaningful.begin()[pick / 8 % meaningful.size()];
}

}  // namespace

RUKCV_FUZZ_FAMILY(SegmentGradient) {
  const RoiSize z = AnyRegion(in);
  const bool c3 = in.Flag();
  Image source(in, z.width, z.height, c3 ? 3 : 1, 1);
  Image markers(in, z.width, z.height, 1, 1);
  const int norm = AnyNorm(in);
  const int flag = AnyFlag(in, {0, 64, 128, 192});
  const int64_t size = rukf::ReportedSize([&](int* s) {
    return c3 ? rukiSegmentGradientGetBufferSize_8u_C3R(z, s) : rukiSegmentGradientGetBufferSize_8u_C1R(z, s);
  });
  // Only the markers are listed as output, because the source is passed as read-only pixels.
  rukf::WithGarbage(in, size, {&markers.block}, [&](uint8_t* buffer) {
    const auto* s = source.data<uint8_t>();
    auto* m = markers.data<uint8_t>();
    return c3 ? rukiSegmentGradient_8u_C3IR(s, source.step, m, markers.step, z, norm, flag, buffer)
              : rukiSegmentGradient_8u_C1IR(s, source.step, m, markers.step, z, norm, flag, buffer);
  });
}

RUKCV_FUZZ_FAMILY(Watershed) {
  const RoiSize z = AnyRegion(in);
  const bool wide = in.Flag();
  Image source(in, z.width, z.height, 1, 1);
  Image markers(in, z.width, z.height, 1, wide ? 2 : 1);
  const int norm = in.Rarely(8) ? in.AnyInt() : in.Int(0, 4);
  // Each entry is 1 or 2 added to 0, 64, 128 or 192, the four values used for SegmentGradient.
  const int flag = AnyFlag(in, {1, 2, 65, 66, 129, 130, 193, 194});
  const int64_t size = rukf::ReportedSize([&](int* s) {
    return wide ? rukiSegmentWatershedGetBufferSize_8u16u_C1R(z, s) : rukiSegmentWatershedGetBufferSize_8u_C1R(z, s);
  });
  // The markers are input and output at once: they start with drawn content and are rewritten in
  // place, at the width that also chose the size function.
  rukf::WithGarbage(in, size, {&markers.block}, [&](uint8_t* buffer) {
    const auto* s = source.data<uint8_t>();
    return wide ? rukiSegmentWatershed_8u16u_C1IR(s, source.step, markers.data<uint16_t>(), markers.step, z, norm, flag,
                                                  buffer)
                : rukiSegmentWatershed_8u_C1IR(s, source.step, markers.data<uint8_t>(), markers.step, z, norm, flag,
                                               buffer);
  });
}
