// Morphological reconstruction by dilation and by erosion, in place in the marker.
#include "reconstruct/reconstruct.h"

#include <cstddef>
#include <cstdint>

#include "core/byte_count.h"
#include "core/checks.h"
#include "core/vector_utils.h"
#include "core/workspace.h"
#include "reconstruct/passes.h"
#include "rukcv/reconstruct.h"

namespace ruk::reconstruct {
namespace {

// The first address at or after p that is a multiple of 32 (p itself may have any alignment).
unsigned char* Align32(unsigned char* p) { return p + ((0 - AddressValue(p)) & 31); }

// Four rows on 32-byte boundaries, a spare byte, a flag per row and a spare byte.
template <class T>
ReconstructPlanes<T> LayOut(void* buffer, int width, int height) {
  // Value initialisation leaves the mask and marker pointers null and their steps zero; the caller
  // fills them in before a pass runs.
  ReconstructPlanes<T> planes{};
  unsigned char* cursor = static_cast<unsigned char*>(buffer);
  for (T*& row : planes.rows) {
    // Aligning ahead of each row pads the one before it: 10 floats take 40 bytes, so the next row
    // starts 64 bytes after this one.
    cursor = Align32(cursor);
    row = reinterpret_cast<T*>(cursor);
    cursor += std::ptrdiff_t(width) * std::ptrdiff_t(sizeof(T));
  }
  // The flags start one byte past a 32-byte boundary, so the byte just before them still belongs
  // to the block.
  cursor = Align32(cursor) + 1;
  planes.flags = cursor;
  planes.width = width;
  planes.height = height;
  return planes;
}

template <class T, Extreme E>
Status Reconstruct(ConstView<T> mask, ImageView<T> marker, void* buffer, int norm) {
  // The byte steps are divided into element steps below, which is exact only for multiples of the
  // element size; with one-byte elements any step qualifies.
  const auto multiples = [&] { return sizeof(T) == 1 ? StatusOk : StepsMultiple(marker, mask); };
  const auto connectivity = [&] { return norm == 0 || norm == 1 ? StatusOk : StatusBadArgument; };
  if (Status error = FirstError(Pointers(mask, marker, static_cast<const void*>(buffer)), Size(marker.size()),
                                StepsCover(mask, marker), multiples, connectivity))
    return error;
  ReconstructPlanes<T> planes = LayOut<T>(buffer, marker.width(), marker.height());
  planes.mask = mask.data();
  planes.maskStep = mask.step() / std::ptrdiff_t(sizeof(T));
  planes.marker = marker.data();
  planes.markerStep = marker.step() / std::ptrdiff_t(sizeof(T));
  // Every row starts flagged because the initial passes leave the flags alone. With zeros here the
  // first sweep would visit no row, return 0 and end the schedule before anything had been checked
  // for convergence.
  SetVector<uint8_t>(1, planes.flags, planes.height);
  // Norm 1 takes the four direct neighbours; the only other value the checks let through, 0, adds
  // the diagonal ones.
  if (norm == 1)
    Reconstructor<T, E, false>(planes).Run();
  else
    Reconstructor<T, E, true>(planes).Run();
  return StatusOk;
}

}  // namespace

// The constants cover the worst alignment. For 10 x 5 one-byte pixels this gives 40 + 5 + 161 =
// 206 bytes, while LayOut reaches at most 31 + 4 * 32 + 1 + 5 = 165.
ByteCount ReconstructBufferSize(RoiSize roi, int elementBytes) {
  const ByteCount w = ByteCount::Signed(roi.width), h = ByteCount::Signed(roi.height);
  switch (elementBytes) {
    case 1:
      return ByteCount(4) * w + h + 161;
    // The row count is doubled along with the pixels here, although LayOut uses one flag byte per
    // row for every type.
    case 2:
      return ByteCount(2) * (ByteCount(4) * w + h) + 322;
    case 4:
      return ByteCount(16) * w + h + 164;
    // Eight-byte elements: four rows of 8 * w bytes. An element size of 0 would also land here, so
    // the size function rejects unknown types first.
    default:
      return ByteCount(32) * w + h + 168;
  }
}

}  // namespace ruk::reconstruct

using ruk::reconstruct::Extreme;

Status RUK_CALL rukiMorphReconstructGetBufferSize(RoiSize roiSize, int dataType, int channels, int* pBufferSize) {
  const auto elementBytes = [&] {
    switch (dataType) {
      case ElementType8u:
        return 1;
      case ElementType16u:
        return 2;
      case ElementType32f:
        return 4;
      case ElementType64f:
        return 8;
      default:
        return 0;
    }
  }();
  // The 0 from the switch above stands for an unsupported type and becomes an error status here.
  const auto type = [&] { return elementBytes == 0 ? StatusBadElementType : StatusOk; };
  const auto channel = [&] { return channels == 1 ? StatusOk : StatusBadChannelCount; };
  if (Status error = ruk::FirstError(ruk::Pointers(pBufferSize), ruk::Size(roiSize), type, channel)) return error;
  return ruk::ReportSize(ruk::reconstruct::ReconstructBufferSize(roiSize, elementBytes), pBufferSize);
}

// Both views are built from the same roiSize, so checking the marker's size covers the mask as
// well.
#define DEFINE_RECONSTRUCT(name, T, extreme)                                                                        \
  Status RUK_CALL name(const T* pMask, int maskStep, T* pMarker, int markerStep, RoiSize roiSize, uint8_t* pBuffer, \
                       int norm) {                                                                                  \
    return ruk::reconstruct::Reconstruct<T, extreme>({pMask, maskStep, roiSize}, {pMarker, markerStep, roiSize},    \
                                                     pBuffer, norm);                                                \
  }

DEFINE_RECONSTRUCT(rukiMorphReconstructDilate_8u_C1IR, uint8_t, Extreme::Max)
DEFINE_RECONSTRUCT(rukiMorphReconstructDilate_16u_C1IR, uint16_t, Extreme::Max)
DEFINE_RECONSTRUCT(rukiMorphReconstructDilate_32f_C1IR, float, Extreme::Max)
DEFINE_RECONSTRUCT(rukiMorphReconstructDilate_64f_C1IR, double, Extreme::Max)
DEFINE_RECONSTRUCT(rukiMorphReconstructErode_8u_C1IR, uint8_t, Extreme::Min)
DEFINE_RECONSTRUCT(rukiMorphReconstructErode_16u_C1IR, uint16_t, Extreme::Min)
DEFINE_RECONSTRUCT(rukiMorphReconstructErode_32f_C1IR, float, Extreme::Min)
DEFINE_RECONSTRUCT(rukiMorphReconstructErode_64f_C1IR, double, Extreme::Min)
