// The two paths of the watershed and the boundary marking that follows the sweep path. M is the marker element
// (uint8_t or uint16_t); its largest value is the frame and boundary value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ruk {

// Flooding in order of grey level (WatershedFlood_8u, WatershedFlood_8u16u): lays its own data out in the
// caller's buffer, from any address.
template <class M>
void WatershedFlood(const uint8_t* src, int srcStep, M* markers, int markerStep, int width, int height, int norm,
                    int flag, uint8_t* buffer);

// The sweep path's planes, laid out by the entry (WatershedBuffer): rows of `stride` elements.
struct WatershedPlanes {
  int32_t* cost;        // height rows
  uint8_t* direction;   // height rows, WatershedDirectionCode
  uint8_t* revisit;     // height + 2 rows: image row y is row y + 1
  uint8_t* rowRevisit;  // height + 2 flags: image row y is entry y + 1
  std::ptrdiff_t stride;
};

// Labelling by distance sweeps: every pixel takes the label of the seed that reaches it most cheaply, and its
// cost is left in the cost plane. `markerStep` counts elements; `parent` is WatershedParentOffsets for it.
template <class M>
void WatershedSweeps(const uint8_t* src, int srcStep, M* markers, std::ptrdiff_t markerStep, int width, int height,
                     int norm, const WatershedPlanes& planes, const std::ptrdiff_t* parent);

// Marks with `boundary` the later or costlier pixel of every pair of differing labels; mode 1 tests edge
// neighbours, any other mode also the diagonal ones.
template <class M>
void WatershedBound(M* markers, int markerStep, const int32_t* cost, int costStep, int width, int height, M boundary,
                    int mode);

}  // namespace ruk
