// The inpainting state: a header, the two dilation specs that give the rings of known pixels, the disk of
// neighbour offsets, the fill order and the planes over the box (the mask's bounding box grown by the radius
// plus one and clipped to the region). It lives in the caller's block, which Init lays out from its start;
// the header keeps offsets from that start, never addresses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_count.h"
#include "rukcv/types.h"

namespace ruk {

struct DiskNeighbourEntry {
  int32_t backX, backY;    // -dx, -dy
  float weight;            // flags 0: 1 / d^3, flags 1: 1 / (d (d^4 + 1)), d^2 = dx^2 + dy^2
  int32_t maskOffset;      // dy * maskPitch + dx: bytes in maskPlane and workPlane
  int32_t distanceOffset;  // dy * distancePitch / 4 + dx: floats in distancePlane
  int32_t gradientOffset;  // dy * gradientPitch / 2 + 2 * channels * dx: int16 in gradientPlane
};
// The table reserves 28 bytes an offset; image addresses are formed per call from the destination's step.
static_assert(sizeof(DiskNeighbourEntry) <= 28);

struct InpaintBox {
  int x, y, width, height;
};

struct InpaintPlan {
  // Offsets from the state's start.
  uint32_t maskPlane, workPlane, gradientPlane, levelGradientPlane, distancePlane, order, disk, squareSpec, crossSpec;
  int32_t width, height;  // the region
  int32_t channels, flags, maskCount;
  InpaintBox box;
  float radius;
  int32_t reach;  // the radius truncated
  int32_t diskCount;
  int32_t maskPitch, distancePitch, gradientPitch, levelGradientPitch;
};
static_assert(sizeof(InpaintPlan) <= 104);

// The mask's nonzero pixels: their number and bounding box, rows top to bottom, each left to right.
void MaskBoundingBox_8u(const uint8_t* mask, int maskStep, int width, int height, int* count, InpaintBox* box);
// Appends, in raster order, every value of the plane greater than 0 as an order entry (its distance as a
// double, the 28 lowest mantissa bits replaced by the index y * width + x), up to maxCount entries.
void GatherDistanceOrder_32f(const float* distance, int distStep, int width, int height, double* list, int maxCount);
// Ascending in place: -0 before +0, NaNs after every number (and negative NaNs before).
Status SortDoublesAscending(double* data, int n);

}  // namespace ruk
