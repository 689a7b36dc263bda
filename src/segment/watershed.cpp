// Watershed entry points: argument checks, the choice between flooding (flag bit 1) and distance sweeps (flag
// bit 2), the sweep path's buffer and the boundary marking that may follow it.
#include <algorithm>
#include <limits>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "rukcv/segment.h"
#include "segment/watershed.h"

namespace ruk {
namespace {

// If both path bits are set, flooding wins; on the sweep path kBound4 likewise wins over kBound8.
constexpr int kFlood = 1, kSweeps = 2, kBound4 = 64, kBound8 = 128;

ByteCount Pixels(RoiSize size) { return ByteCount(uint64_t(size.width)) * ByteCount(uint64_t(size.height)); }
ByteCount RoundUp32(ByteCount n) { return n.RoundUp(32); }

// The larger of the flooding path's need and the sweep path's planes, each with its slack.
template <class M>
ByteCount WatershedBufferSize(RoiSize size) {
  const ByteCount w = uint64_t(size.width), h = uint64_t(size.height);
  const ByteCount flood = ByteCount(12) * Pixels(size) + ByteCount(sizeof(M)) * (w + 2) * (h + 2) + 36;
  // Cost takes four bytes per element, direction and revisit one each, and revisit has two extra
  // rows: 6h + 2 rows. For 8-bit markers of 100 x 10 that is 62 * 128 + 10 + 66 = 8012 bytes.
  const ByteCount sweep = (ByteCount(6) * h + 2) * RoundUp32(ByteCount(sizeof(M)) * w) + h + 66;
  // The size query receives neither flag nor norm, so one buffer has to fit either path.
  return std::max(flood, sweep, [](ByteCount a, ByteCount b) { return a < b; });
}

template <class M>
void SweepPath(const uint8_t* src, int srcStep, ImageView<M> markers, int norm, int flag, uint8_t* buffer) {
  const int width = markers.width(), height = markers.height();
  // Width 100 gives 128. Whole multiples of 32 keep the sweeps' 16-flag loads inside their own
  // row.
  const std::ptrdiff_t stride = (std::ptrdiff_t(width) + 31) & ~std::ptrdiff_t(31);
  const std::ptrdiff_t plane = stride * height;
  uint8_t* start = AlignUp(buffer, 32);
  WatershedPlanes planes{reinterpret_cast<int32_t*>(start), start + 4 * plane, start + 5 * plane,
                         start + 6 * plane + 2 * stride, stride};
  // An unlabelled first pixel of row 0 can keep this code. The sweeps use it as an index into
  // parent, where entry 9 is 0, so the pixel just reads its own label.
  FillBytes(9, planes.direction, int(plane));  // no parent yet
  ZeroBytes(planes.revisit, int(plane + 2 * stride));
  // The two spare entries take the writes to y - 1 and y + 1 at the first and last rows, which
  // have no bounds test.
  FillBytes(1, planes.rowRevisit, height + 2);
  const std::ptrdiff_t s = markers.step() / std::ptrdiff_t(sizeof(M));
  // Indexed by direction code, so the order must match the Code enum in the sweeps. With s = 100,
  // code 4 (up-left) gives -101.
  const std::ptrdiff_t parent[10] = {0, 1, 1 - s, -s, -s - 1, -1, s - 1, s, s + 1, 0};
  WatershedSweeps<M>(src, srcStep, markers.data(), s, width, height, norm, planes, parent);
  // Needs the final labels and costs, so it follows the sweeps. Cost rows are passed in bytes,
  // hence 4 * stride.
  if ((flag & (kBound4 | kBound8)) != 0)
    WatershedBound<M>(markers.data(), markers.step(), planes.cost, int(4 * stride), width, height,
                      std::numeric_limits<M>::max(), (flag & kBound4) != 0 ? 1 : 0);
}

template <class M>
Status SegmentWatershed(ConstView<uint8_t> src, ImageView<M> markers, int norm, int flag, uint8_t* buffer) {
  if (Status error = FirstError(Pointers(src, markers, buffer), Size(markers.size()), StepCovers(src),
                                StepCovers(markers), StepMultiple(markers)))
    return error;
  if ((flag & kFlood) != 0) {
    // Norm 1 grows through four neighbours, norm 0 through eight.
    if (norm != 0 && norm != 1) return StatusBadArgument;
    WatershedFlood<M>(src.data(), src.step(), markers.data(), markers.step(), markers.width(), markers.height(), norm,
                      flag, buffer);
    return StatusOk;
  }
  // Norms 2 and 3 exist only here: 2 walks with steps 10 and 14, 3 uses the smoothed update.
  if ((flag & kSweeps) == 0 || norm < 0 || norm > 3) return StatusBadArgument;
  SweepPath<M>(src.data(), src.step(), markers, norm, flag, buffer);
  return StatusOk;
}

template <class M>
Status WatershedGetBufferSize(RoiSize size, int* out) {
  if (Status error = FirstError(Pointers(out), Size(size))) return error;
  return ReportSize(WatershedBufferSize<M>(size), out);
}

}  // namespace
}  // namespace ruk

Status RUK_CALL rukiSegmentWatershedGetBufferSize_8u_C1R(RoiSize roiSize, int* pBufferSize) {
  return ruk::WatershedGetBufferSize<uint8_t>(roiSize, pBufferSize);
}
Status RUK_CALL rukiSegmentWatershedGetBufferSize_8u16u_C1R(RoiSize roiSize, int* pBufferSize) {
  return ruk::WatershedGetBufferSize<uint16_t>(roiSize, pBufferSize);
}
Status RUK_CALL rukiSegmentWatershed_8u_C1IR(const uint8_t* pSrc, int srcStep, uint8_t* pMarker, int markerStep,
                                             RoiSize roiSize, int norm, int flag, uint8_t* pBuffer) {
  return ruk::SegmentWatershed<uint8_t>({pSrc, srcStep, roiSize}, {pMarker, markerStep, roiSize}, norm, flag, pBuffer);
}
// Markers are seeds on entry and labels on return; markerStep is in bytes.
Status RUK_CALL rukiSegmentWatershed_8u16u_C1IR(const uint8_t* pSrc, int srcStep, uint16_t* pMarker, int markerStep,
                                                RoiSize roiSize, int norm, int flag, uint8_t* pBuffer) {
  return ruk::SegmentWatershed<uint16_t>({pSrc, srcStep, roiSize}, {pMarker, markerStep, roiSize}, norm, flag, pBuffer);
}
