// Plain and range flood fills: the region of pixels equal to the seed's value, or within a fixed band around
// it, painted with a new value. The image itself records what is done: a filled pixel never matches again.
#include <type_traits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/workspace.h"
#include "rukcv/segment.h"
#include "segment/match_rule.h"
#include "segment/span_walker.h"

namespace ruk {
namespace {

// Shared tail of both fills. It expects checked arguments and a value that fails the test: the
// rule paints each span as soon as it takes it, and that repainting alone keeps the span from
// being found again. The seed itself is taken without being tested, so at least one pixel is
// painted.
template <bool EightConnected, class T, int Channels, class Test>
void Fill(ImageView<T, Channels> image, Point seed, const Test& test, const T* value, FloodFillRegion* region,
          uint8_t* buffer) {
  // The rule copies the test and the value and writes through the image view. It judges each pixel
  // by its own value, so connectivity is not one of its parameters; only the walk needs it.
  MatchRule<T, Channels, Test> rule(image, test, value);
  // The caller's buffer may start at any address; rounding up to a multiple of 8 skips at most 7
  // bytes of it.
  auto* stack = reinterpret_cast<FloodFillSegment*>(AlignUp(buffer, 8));
  const FillExtent extent = WalkSpans<EightConnected>(rule, image.width(), image.height(), seed, stack);
  WriteRegion<T, Channels>(extent, value, region);
}

// Fills the pixels equal to the seed. A NaN seed equals nothing, itself included, so the fill then
// paints the seed pixel alone.
template <bool EightConnected, class T, int Channels>
Status FloodFillEqual(ImageView<T, Channels> image, Point seed, const T* value, FloodFillRegion* region,
                      uint8_t* buffer) {
  // The seed's position has to be checked before the next statement reads the image there.
  if (Status error = FirstError(Pointers(image, region, buffer, value), Size(image.size()), StepCovers(image),
                                StepMultiple(image), SeedInside(seed, image.size())))
    return error;
  // The test keeps its own copy of the seed's channels, so painting over the seed does not change
  // what later pixels are compared with.
  const EqualTest<T, Channels> test(&image.at(seed.x, seed.y));
  // Returning here leaves both the image and the region record untouched, although the status is
  // StatusOk.
  if (test(value)) return StatusOk;  // the seed already holds the new value
  Fill<EightConnected>(image, seed, test, value, region, buffer);
  return StatusOk;
}

// Fills the pixels within a band fixed by the seed, not by neighbouring pixels. Float tolerances
// may be negative here, whereas the gradient fill rejects them; if that empties the band, only the
// seed is painted.
template <bool EightConnected, class T, int Channels>
Status FloodFillRange(ImageView<T, Channels> image, Point seed, const T* value, const T* lower, const T* upper,
                      FloodFillRegion* region, uint8_t* buffer) {
  if (Status error = FirstError(Pointers(image, region, buffer, value, lower, upper), Size(image.size()),
                                StepCovers(image), StepMultiple(image), SeedInside(seed, image.size())))
    return error;
  // With an 8u seed of 250 and both tolerances 10 the band is 240 to 255, the upper end clamped
  // from 260. A new value of 245 is then refused before anything is written, while 200 is
  // accepted.
  const BandTest<T, Channels> test(&image.at(seed.x, seed.y), lower, upper);
  // A new value inside the band would match again, so the image could not mark the filled pixels.
  if (test(value)) return StatusBadArgument;
  Fill<EightConnected>(image, seed, test, value, region, buffer);
  return StatusOk;
}

}  // namespace
}  // namespace ruk

// The size depends on the ROI alone, so one answer serves every element type, channel count and
// connectivity of the plain and range fills.
Status RUK_CALL rukiFloodFillGetSize(RoiSize roiSize, int* pBufferSize) {
  using namespace ruk;
  if (Status error = FirstError(Pointers(pBufferSize), Size(roiSize))) return error;
  // A 10 x 4 ROI gives 6 * 40 + 32 = 272 bytes. Marker labelling reports its size through this
  // function and repeats the formula to place its run lists at the buffer's end, so the two must
  // change together: a smaller result here would put those lists past the caller's allocation.
  return ReportSize(ByteCount(6) * ByteCount(uint64_t(roiSize.width)) * ByteCount(uint64_t(roiSize.height)) + 32,
                    pBufferSize);
}

// The new value arrives by value, so its address is never null and stays valid for the whole call.
#define DEFINE_FLOOD_FILL_C1(name, eight, T)                                                                        \
  Status RUK_CALL name(T* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed, T newVal, FloodFillRegion* pRegion, \
                       uint8_t* pBuffer) {                                                                          \
    return ruk::FloodFillEqual<eight, T, 1>({pSrcDst, srcDstStep, roiSize}, seed, &newVal, pRegion, pBuffer);       \
  }
// Here the caller passes a pointer to three channel values, and a null one is caught by the
// pointer check.
#define DEFINE_FLOOD_FILL_C3(name, eight, T)                                                                  \
  Status RUK_CALL name(T* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed, const T* pNewVal,             \
                       FloodFillRegion* pRegion, uint8_t* pBuffer) {                                          \
    return ruk::FloodFillEqual<eight, T, 3>({pSrcDst, srcDstStep, roiSize}, seed, pNewVal, pRegion, pBuffer); \
  }
// The deltas have the element type, so for 8u and 16u they cannot be negative.
#define DEFINE_FLOOD_FILL_RANGE_C1(name, eight, T)                                                                \
  Status RUK_CALL name(T* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed, T newVal, T minDelta, T maxDelta, \
                       FloodFillRegion* pRegion, uint8_t* pBuffer) {                                              \
    return ruk::FloodFillRange<eight, T, 1>({pSrcDst, srcDstStep, roiSize}, seed, &newVal, &minDelta, &maxDelta,  \
                                            pRegion, pBuffer);                                                    \
  }
// Each channel has its own pair of deltas, and a pixel joins only if all three channels lie in
// their bands.
#define DEFINE_FLOOD_FILL_RANGE_C3(name, eight, T)                                                                    \
  Status RUK_CALL name(T* pSrcDst, int srcDstStep, RoiSize roiSize, Point seed, const T* pNewVal, const T* pMinDelta, \
                       const T* pMaxDelta, FloodFillRegion* pRegion, uint8_t* pBuffer) {                              \
    return ruk::FloodFillRange<eight, T, 3>({pSrcDst, srcDstStep, roiSize}, seed, pNewVal, pMinDelta, pMaxDelta,      \
                                            pRegion, pBuffer);                                                        \
  }

// The second argument selects eight neighbours when true. 32s appears only among the equality
// fills: the band test forms integer bounds in int, which holds any 8u or 16u sum (at most 65535 +
// 65535) but could overflow for 32s.
DEFINE_FLOOD_FILL_C1(rukiFloodFill_4Con_8u_C1IR, false, uint8_t)
DEFINE_FLOOD_FILL_C3(rukiFloodFill_4Con_8u_C3IR, false, uint8_t)
DEFINE_FLOOD_FILL_C1(rukiFloodFill_4Con_16u_C1IR, false, uint16_t)
DEFINE_FLOOD_FILL_C3(rukiFloodFill_4Con_16u_C3IR, false, uint16_t)
DEFINE_FLOOD_FILL_C1(rukiFloodFill_4Con_32s_C1IR, false, int32_t)
DEFINE_FLOOD_FILL_C1(rukiFloodFill_4Con_32f_C1IR, false, float)
DEFINE_FLOOD_FILL_C3(rukiFloodFill_4Con_32f_C3IR, false, float)
DEFINE_FLOOD_FILL_C1(rukiFloodFill_8Con_8u_C1IR, true, uint8_t)
DEFINE_FLOOD_FILL_C3(rukiFloodFill_8Con_8u_C3IR, true, uint8_t)
DEFINE_FLOOD_FILL_C1(rukiFloodFill_8Con_16u_C1IR, true, uint16_t)
DEFINE_FLOOD_FILL_C3(rukiFloodFill_8Con_16u_C3IR, true, uint16_t)
DEFINE_FLOOD_FILL_C1(rukiFloodFill_8Con_32s_C1IR, true, int32_t)
DEFINE_FLOOD_FILL_C1(rukiFloodFill_8Con_32f_C1IR, true, float)
DEFINE_FLOOD_FILL_C3(rukiFloodFill_8Con_32f_C3IR, true, float)

DEFINE_FLOOD_FILL_RANGE_C1(rukiFloodFill_Range4Con_8u_C1IR, false, uint8_t)
DEFINE_FLOOD_FILL_RANGE_C3(rukiFloodFill_Range4Con_8u_C3IR, false, uint8_t)
DEFINE_FLOOD_FILL_RANGE_C1(rukiFloodFill_Range4Con_16u_C1IR, false, uint16_t)
DEFINE_FLOOD_FILL_RANGE_C3(rukiFloodFill_Range4Con_16u_C3IR, false, uint16_t)
DEFINE_FLOOD_FILL_RANGE_C1(rukiFloodFill_Range4Con_32f_C1IR, false, float)
DEFINE_FLOOD_FILL_RANGE_C3(rukiFloodFill_Range4Con_32f_C3IR, false, float)
DEFINE_FLOOD_FILL_RANGE_C1(rukiFloodFill_Range8Con_8u_C1IR, true, uint8_t)
DEFINE_FLOOD_FILL_RANGE_C3(rukiFloodFill_Range8Con_8u_C3IR, true, uint8_t)
DEFINE_FLOOD_FILL_RANGE_C1(rukiFloodFill_Range8Con_16u_C1IR, true, uint16_t)
DEFINE_FLOOD_FILL_RANGE_C3(rukiFloodFill_Range8Con_16u_C3IR, true, uint16_t)
DEFINE_FLOOD_FILL_RANGE_C1(rukiFloodFill_Range8Con_32f_C1IR, true, float)
DEFINE_FLOOD_FILL_RANGE_C3(rukiFloodFill_Range8Con_32f_C3IR, true, float)
