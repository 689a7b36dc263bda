// The inpainting state: its size, its layout and the Init functions that build it from a mask, a distance map,
// a radius and the estimate's flags.
#include "distance/inpaint_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/checks.h"
#include "core/plane.h"
#include "core/threshold.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "rukcv/distance.h"
#include "rukcv/morphology.h"

namespace ruk {

// One scan yields both the count and the box, from the first and last nonzero pixel of each row.
// Nonzero pixels at (2, 1) and (5, 3) give a count of 2 and the box {2, 1, 4, 3}. With none the
// origin is -1 and the size 0, so callers test the count before they use the box.
void MaskBoundingBox_8u(const uint8_t* mask, int maskStep, int width, int height, int* count, InpaintBox* box) {
  int n = 0, minX = width, maxX = -1, minY = -1, maxY = -1;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = OffsetBytes(mask, std::ptrdiff_t(y) * maskStep);
    int first = -1, last = -1, inRow = 0;
    for (int x = 0; x < width; ++x)
      if (row[x] != 0) {
        if (first < 0) first = x;
        last = x;
        ++inRow;
      }
    // An empty row has to be skipped here: its `first` of -1 would otherwise pull minX out of the
    // image.
    if (inRow == 0) continue;
    n += inRow;
    if (minY < 0) minY = y;
    maxY = y;
    minX = std::min(minX, first);
    maxX = std::max(maxX, last);
  }
  *count = n;
  *box = n == 0 ? InpaintBox{-1, -1, 0, 0} : InpaintBox{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Packs each positive distance and its pixel's index into one double, so that a single sort orders
// both and Fill::Run reads the index back from the low 28 bits. Indices count from the plane's own
// corner with `width` per row, so the reader must divide by that same width. The list never takes
// more than maxCount entries; NaN, 0 and negative distances are passed over.
void GatherDistanceOrder_32f(const float* distance, int distStep, int width, int height, double* list, int maxCount) {
  const std::ptrdiff_t pitch = distStep / 4 * 4;
  int n = 0;
  for (int y = 0; y < height && n < maxCount; ++y) {
    const float* row = OffsetBytes(distance, y * pitch);
    for (int x = 0; x < width && n < maxCount; ++x) {
      if (!(row[x] > 0)) continue;
      uint64_t bits;
      const double value = row[x];
      std::memcpy(&bits, &value, sizeof bits);
      // A float widened to double has its low 29 bits at 0, so the index changes no distance's
      // rank and only breaks ties in raster order. Distance 1 at index 5 becomes
      // 0x3FF0000000000005. The index fits: a state holds at least 10 bytes per box pixel, so one
      // whose size fits an int has fewer than 2^28 pixels.
      bits = (bits & ~uint64_t(0x0FFFFFFF)) | uint32_t(y * width + x);
      std::memcpy(&list[n++], &bits, sizeof bits);
    }
  }
}

namespace {

// A key whose unsigned order is the ascending order of doubles, with -0 before +0 and NaNs at the ends.
uint64_t SortKey(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // Inverting a negative value puts larger magnitudes lower; setting the top bit of the others
  // lifts them above every negative. So -0 maps to 0x7FFFFFFFFFFFFFFF and +0 to
  // 0x8000000000000000.
  return bits >> 63 ? ~bits : bits | (uint64_t(1) << 63);
}

}  // namespace

// Compares bit patterns rather than doubles because std::sort needs a strict weak order, which <
// does not give once NaNs occur. An infinite distance with an index in its low bits is such a NaN,
// and it still sorts after the finite ones.
Status SortDoublesAscending(double* data, int n) {
  if (data == nullptr) return StatusNullPointer;
  if (n < 1) return StatusBadSize;
  std::sort(data, data + n, [](double a, double b) { return SortKey(a) < SortKey(b); });
  return StatusOk;
}

namespace {

// The square's spec starts at this offset, right behind the plan, and the plan is copied in after
// the specs are built. InpaintPlan must therefore not outgrow it.
constexpr int kHeaderBytes = 104;
// Reported for a mask without nonzero pixels, where Init writes the plan and nothing else.
constexpr int kEmptyStateSize = 128;
// The radius truncated; beyond this the disk alone exceeds every size that can be reported.
constexpr float kLargestReach = 16777216.0f;

// Everything the size and the layout follow from.
struct InpaintGeometry {
  int count = 0;        // nonzero mask pixels
  InpaintBox bounds{};  // their bounding box
  InpaintBox box{};
  int reach = 0, side = 0;  // R and S = 2R + 1
  int channels = 1, flags = 0;
  int squareSpec = 0, squareBuffer = 0, crossSpec = 0, crossBuffer = 0;
};

// The box and the spec sizes, after the scan; answers StatusSizeOverflow for a radius whose disk no size can
// hold.
Status Measure(RoiSize roi, float radius, InpaintGeometry& g) {
  // Written as a negated comparison so that NaN is refused too, before the conversion to int.
  if (!(radius < kLargestReach)) return StatusSizeOverflow;
  g.reach = int(radius);
  g.side = 2 * g.reach + 1;
  const InpaintBox& bounds = g.bounds;
  // One pixel more than the reach, so that known pixels at the full radius still have a neighbour
  // beyond them for a central difference, unless the image ends there.
  const int64_t grow = int64_t(g.reach) + 1;
  int64_t x = bounds.x - grow, y = bounds.y - grow;
  int64_t w = bounds.width + 2 * grow, h = bounds.height + 2 * grow;
  // The width must lose the part left of the image before x is reset. Bounds at x 2 with width 3
  // and reach 3 give x -2 and w 11, then x 0 and w 9; the image's right edge may cut it further.
  if (x < 0) w += x, x = 0;
  if (y < 0) h += y, y = 0;
  w = std::min<int64_t>(w, roi.width - x);
  h = std::min<int64_t>(h, roi.height - y);
  g.box = {int(x), int(y), int(w), int(h)};
  const RoiSize plane = {g.box.width, g.box.height};
  if (Status error = rukiMorphologyBorderGetSize_8u_C1R(plane, {g.side, g.side}, &g.squareSpec, &g.squareBuffer))
    return error;
  return rukiMorphologyBorderGetSize_8u_C1R(plane, {3, 3}, &g.crossSpec, &g.crossBuffer);
}

// The pieces of the block from its 64-aligned base on, each a multiple of 64 bytes.
struct InpaintLayout {
  ByteCount headerBytes, disk, order, maskPlane, distancePlane, gradientPlane, levelGradientPlane;
  // These stay 0 when the totals do not fit an int, so they may be used only after that test.
  int maskPitch, distancePitch, gradientPitch, levelGradientPitch;
  ByteCount state, buffer;
};

// Both the size query and Init go through this function, which keeps the reported size and the
// pointers Init forms in agreement. For a box 100 wide the mask pitch is 128 and the distance
// pitch 448; the gradient pitch is 448 for one channel and 1216 for three.
InpaintLayout LayOut(const InpaintGeometry& g) {
  InpaintLayout l{};
  const auto a64 = [](ByteCount v) { return v.RoundUp(64); };
  const ByteCount bw(uint64_t(g.box.width)), bh(uint64_t(g.box.height)), side(uint64_t(g.side));
  // Each spec is rounded to 16 on its own; Init repeats the first rounding to find the cross's
  // spec, so the two must change together.
  l.headerBytes = a64(ByteCount(kHeaderBytes) + ByteCount(uint64_t(g.squareSpec)).RoundUp(16) +
                      ByteCount(uint64_t(g.crossSpec)).RoundUp(16));
  // Room for the full S x S square, an upper bound: radius 1 reserves 9 records and WriteDisk
  // fills 4.
  l.disk = a64(ByteCount(28) * side * side);
  l.order = a64(ByteCount(8) * ByteCount(uint64_t(g.count)));
  const ByteCount maskPitch = a64(bw), distancePitch = a64(ByteCount(4) * bw);
  const ByteCount gradientPitch = a64(ByteCount(4 * uint64_t(g.channels)) * bw);
  // Only the level weights read the distance map's gradient. A pitch of 0 gives the plane no bytes
  // and tells Inpaint not to clear it. Its two int16 per pixel take as much room as one float,
  // hence the shared pitch.
  const ByteCount levelPitch = g.flags == 0 ? distancePitch : ByteCount(0);
  l.maskPlane = maskPitch * bh;
  l.distancePlane = distancePitch * bh;
  l.gradientPlane = gradientPitch * bh;
  l.levelGradientPlane = levelPitch * bh;
  // The leading 64 bytes pay for aligning the base inside a block of arbitrary address. The mask
  // plane counts twice, once for the work plane.
  l.state = ByteCount(64) + l.headerBytes + l.disk + l.order + ByteCount(2) * l.maskPlane + l.distancePlane +
            l.gradientPlane + l.levelGradientPlane;
  // Init puts the square's kernel of S * S bytes behind the two work areas of the specs.
  l.buffer = side * side + ByteCount(uint64_t(g.squareBuffer)) + ByteCount(uint64_t(g.crossBuffer));
  if (l.state.FitsInt() && l.buffer.FitsInt()) {
    l.maskPitch = int(maskPitch.value());
    l.distancePitch = int(distancePitch.value());
    l.gradientPitch = int(gradientPitch.value());
    l.levelGradientPitch = int(levelPitch.value());
  }
  return l;
}

Status RadiusAndFlags(float radius, int flags) {
  // NaN fails this test as well. A radius of at least 1 makes the reach at least 1, so the disk
  // holds the four edge neighbours.
  if (!(radius >= 1)) return StatusBadArgument;
  return flags != 0 && flags != 1 ? StatusBadArgument : StatusOk;
}

Status InpaintSizes(const uint8_t* mask, int maskStep, RoiSize roi, float radius, int flags, int channels,
                    int* stateSize, int* bufferSize) {
  // The mask, its step and the size are checked ahead of the rest because the scan reads through
  // them.
  if (mask == nullptr) return StatusNullPointer;
  if (maskStep < roi.width) return StatusBadStep;
  if (Status error = Size(roi)) return error;
  InpaintGeometry g;
  MaskBoundingBox_8u(mask, maskStep, roi.width, roi.height, &g.count, &g.bounds);
  if (Status error = FirstError(Pointers(stateSize, bufferSize), RadiusAndFlags(radius, flags),
                                channels != 1 && channels != 3 ? StatusChannelsNotSupported : StatusOk))
    return error;
  // The radius, flags and channels have been checked by now, so a bad one is reported even for an
  // empty mask.
  if (g.count == 0) {
    *stateSize = kEmptyStateSize;
    *bufferSize = 0;
    return StatusOk;
  }
  g.channels = channels;
  g.flags = flags;
  if (Status error = Measure(roi, radius, g)) return error;
  const InpaintLayout l = LayOut(g);
  if (!l.state.FitsInt() || !l.buffer.FitsInt()) return StatusSizeOverflow;
  *stateSize = l.state.AsInt();
  *bufferSize = l.buffer.AsInt();
  return StatusOk;
}

// The fill visits exactly the mask pixels only if the map is positive there and nowhere else in the box.
bool DistanceFitsMask(ConstView<float> distance, MaskView mask) {
  for (int y = 0; y < mask.height(); ++y) {
    const float* d = distance.row(y);
    const uint8_t* m = mask.row(y);
    // A NaN compares as not positive: it is refused on a mask pixel and accepted elsewhere.
    // Passing this also means that the box holds exactly g.count positive distances, so the order
    // list is filled completely.
    for (int x = 0; x < mask.width(); ++x)
      if ((d[x] > 0) != (m[x] != 0)) return false;
  }
  return true;
}

// Tabulates the neighbours for windows that lie wholly inside the box, so that Fill::Pixel need
// not work out distances or weights there. Offsets are stored negated, and Pixel negates them
// back.
void WriteDisk(DiskNeighbourEntry* disk, const InpaintGeometry& g, const InpaintLayout& l, float radius, int& count) {
  // The untruncated radius decides: 1.5 has reach 1 but a limit of 2.25, which admits the
  // diagonals at squared distance 2.
  const float limit = radius * radius;
  const int R = g.reach;
  count = 0;
  for (int dy = -R; dy <= R; ++dy)
    for (int dx = -R; dx <= R; ++dx) {
      const int64_t d2 = int64_t(dx) * dx + int64_t(dy) * dy;
      // The centre is left out, as its weight would divide by 0.
      if (d2 == 0 || double(d2) > double(limit)) continue;
      const double d = std::sqrt(double(d2)), square = double(d2);
      DiskNeighbourEntry& e = disk[count++];
      e.backX = -dx;
      e.backY = -dy;
      // For the neighbour (2, 0), d is 2 and the square 4: flags 0 give 1 / 8, flags 1 give 1 / (2
      // * 17).
      e.weight = float(g.flags == 0 ? 1.0 / (square * d) : 1.0 / (d * (square * square + 1)));
      // Only windows inside the box use the offsets, and there they fit.
      e.maskOffset = int32_t(int64_t(dy) * l.maskPitch + dx);
      // Offsets count elements, not bytes, so the pitch is divided by the element size: with a
      // pitch of 448, (1, -1) gives -112 + 1 = -111.
      e.distanceOffset = int32_t(int64_t(dy) * (l.distancePitch / 4) + dx);
      e.gradientOffset = int32_t(int64_t(dy) * (l.gradientPitch / 2) + int64_t(2) * g.channels * dx);
    }
}

// Everything is checked before the block is written, and *state is set only at the end, so a
// refused call leaves both untouched. The block's length is not passed in: it must come from
// rukiInpaintGetSize with the same mask, size, radius, flags and channel count.
template <int Channels>
Status InpaintInit(InpaintPlan** state, ConstView<float> dist, MaskView mask, float radius, int flags, uint8_t* block,
                   uint8_t* buffer) {
  const RoiSize roi = mask.size();
  if (mask.data() == nullptr) return StatusNullPointer;
  if (Status error = FirstError(Size(roi), StepCovers(mask))) return error;
  InpaintGeometry g;
  // The scan runs early because a null buffer is an error only when there is something to fill.
  MaskBoundingBox_8u(mask.data(), mask.step(), roi.width, roi.height, &g.count, &g.bounds);
  if (Status error =
          FirstError(Pointers(dist, state), StepCovers(dist), StepMultiple(dist), Pointers(block),
                     g.count > 0 && buffer == nullptr ? StatusNullPointer : StatusOk, RadiusAndFlags(radius, flags)))
    return error;
  g.channels = Channels;
  g.flags = flags;
  InpaintPlan plan{};
  plan.width = roi.width;
  plan.height = roi.height;
  plan.channels = Channels;
  plan.flags = flags;
  plan.radius = radius;
  // The plan alone is enough here, since Inpaint returns after copying the image when maskCount is
  // 0.
  if (g.count == 0) {
    std::memcpy(block, &plan, sizeof plan);
    *state = reinterpret_cast<InpaintPlan*>(block);
    return StatusOk;
  }
  if (Status error = Measure(roi, radius, g)) return error;
  const InpaintLayout l = LayOut(g);
  if (!l.state.FitsInt() || !l.buffer.FitsInt()) return StatusSizeOverflow;
  const InpaintBox& box = g.box;
  const RoiSize plane = {box.width, box.height};
  const MaskView boxMask = mask.sub(box.x, box.y, plane);
  const ConstView<float> boxDistance = dist.sub(box.x, box.y, plane);
  if (!DistanceFitsMask(boxDistance, boxMask)) return StatusBadArgument;

  // The two dilation specs: the square of side S, then the 3 x 3 cross.
  uint8_t* square = buffer + g.squareBuffer + g.crossBuffer;
  SetVector<uint8_t>(1, square, g.side * g.side);
  rukiMorphologyBorderInit_8u_C1R(plane, square, {g.side, g.side},
                                  reinterpret_cast<MorphologyBorderSpec*>(block + kHeaderBytes), buffer);
  static constexpr uint8_t kCross[9] = {0, 1, 0, 1, 1, 1, 0, 1, 0};
  // A square spec of 200 bytes is rounded to 208, which puts the cross's spec at 312.
  const uint32_t crossSpec = kHeaderBytes + uint32_t(ByteCount(uint64_t(g.squareSpec)).RoundUp(16).value());
  rukiMorphologyBorderInit_8u_C1R(plane, kCross, {3, 3}, reinterpret_cast<MorphologyBorderSpec*>(block + crossSpec),
                                  buffer + g.squareBuffer);

  // From the 64-aligned base on, every piece is a multiple of 64 bytes long.
  uint8_t* base = AlignUp(block + l.headerBytes.value(), 64);
  // The plan keeps offsets from the block's start instead of pointers; they fit 32 bits because
  // the whole state fits an int.
  const auto offset = [&](const uint8_t* p) { return uint32_t(p - block); };
  uint8_t* disk = base;
  uint8_t* order = disk + l.disk.value();
  uint8_t* maskPlane = order + l.order.value();
  // Left unwritten, like the gradient planes: Inpaint fills these on each run and leaves the mask,
  // distances, disk and order alone, so one state serves repeated fills.
  uint8_t* workPlane = maskPlane + l.maskPlane.value();
  uint8_t* distancePlane = workPlane + l.maskPlane.value();
  uint8_t* gradientPlane = distancePlane + l.distancePlane.value();
  uint8_t* levelGradientPlane = gradientPlane + l.gradientPlane.value();

  ReplaceAboveThreshold<uint8_t>(boxMask.data(), boxMask.step(), maskPlane, l.maskPitch, box.width, box.height, 0, 255);
  // A NaN where the mask is 0 is no distance and weighs as 0.
  for (int y = 0; y < box.height; ++y) {
    const float* from = boxDistance.row(y);
    float* to = reinterpret_cast<float*>(distancePlane + std::ptrdiff_t(y) * l.distancePitch);
    for (int x = 0; x < box.width; ++x) to[x] = std::isnan(from[x]) ? 0.0f : from[x];
  }
  WriteDisk(reinterpret_cast<DiskNeighbourEntry*>(disk), g, l, radius, plan.diskCount);
  double* entries = reinterpret_cast<double*>(order);
  // Reads the copied plane, not the caller's map, so that the indices are relative to the box, as
  // Fill::Run expects.
  GatherDistanceOrder_32f(reinterpret_cast<const float*>(distancePlane), l.distancePitch, box.width, box.height,
                          entries, g.count);
  const Status sorted = SortDoublesAscending(entries, g.count);

  plan.maskPlane = offset(maskPlane);
  plan.workPlane = offset(workPlane);
  plan.gradientPlane = offset(gradientPlane);
  plan.levelGradientPlane = offset(levelGradientPlane);
  plan.distancePlane = offset(distancePlane);
  plan.order = offset(order);
  plan.disk = offset(disk);
  plan.squareSpec = kHeaderBytes;
  plan.crossSpec = crossSpec;
  plan.maskCount = g.count;
  plan.box = box;
  plan.reach = g.reach;
  plan.maskPitch = l.maskPitch;
  plan.distancePitch = l.distancePitch;
  plan.gradientPitch = l.gradientPitch;
  plan.levelGradientPitch = l.levelGradientPitch;
  // Copied last, once the disk count and the offsets are known, and by memcpy because the block
  // need not be aligned for the plan.
  std::memcpy(block, &plan, sizeof plan);
  *state = reinterpret_cast<InpaintPlan*>(block);
  return sorted;
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiInpaintGetSize(const uint8_t* pMask, int maskStep, RoiSize roiSize, float radius, int flags,
                                   int channels, int* pStateSize, int* pBufferSize) {
  return ruk::InpaintSizes(pMask, maskStep, roiSize, radius, flags, channels, pStateSize, pBufferSize);
}

// The channel count is fixed by the function's name and stored in the plan; Inpaint answers
// StatusBadChannelCount for a state built for the other one.
#define DEFINE_INPAINT_INIT(name, channels)                                                                          \
  Status RUK_CALL name(InpaintState** ppState, const float* pDist, int distStep, const uint8_t* pMask, int maskStep, \
                       RoiSize roiSize, float radius, int flags, uint8_t* pStateMem, uint8_t* pBuffer) {             \
    return ruk::InpaintInit<channels>(reinterpret_cast<ruk::InpaintPlan**>(ppState), {pDist, distStep, roiSize},     \
                                      {pMask, maskStep, roiSize}, radius, flags, pStateMem, pBuffer);                \
  }

DEFINE_INPAINT_INIT(rukiInpaintInit_8u_C1R, 1)
DEFINE_INPAINT_INIT(rukiInpaintInit_8u_C3R, 3)
