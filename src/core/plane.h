// Two-dimensional fills and copies of one-channel planes, and the bordered copies that place an image inside a
// larger plane. Elements are moved as bit patterns, so one copy serves 16u and 16s, and floats keep their bits.
// Steps are the caller's: these utilities never compare them with the row length.
#pragma once

#include <algorithm>
#include <cstring>

#include "core/image_view.h"
#include "rukcv/types.h"

namespace ruk {

// SetImage_8u_C1, SetImage_16u_C1: every element of a width x height plane set to value.
template <class T>
Status SetImage(T value, T* dst, int dstStep, int width, int height) {
  if (dst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  for (int y = 0; y < height; ++y) std::fill_n(OffsetBytes(dst, std::ptrdiff_t(y) * dstStep), width, value);
  return StatusOk;
}

// CopyImage_8u_C1, CopyImage_16_C1 (and its 16u name), CopyImage_32f_C1.
template <class T>
Status CopyImage(const T* src, int srcStep, T* dst, int dstStep, int width, int height) {
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (width < 1 || height < 1) return StatusBadSize;
  for (int y = 0; y < height; ++y)
    std::memmove(OffsetBytes(dst, std::ptrdiff_t(y) * dstStep), OffsetBytes(src, std::ptrdiff_t(y) * srcStep),
                 size_t(width) * sizeof(T));
  return StatusOk;
}

namespace detail {
inline Status BorderedCopyChecks(int srcStep, int dstStep, int srcW, int srcH, int dstW, int dstH, int top, int left) {
  if (srcStep < 1 || dstStep < 1) return StatusBadStep;
  if (srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1 || top < 0 || left < 0 || int64_t(left) + srcW > dstW ||
      int64_t(top) + srcH > dstH)
    return StatusBadSize;
  return StatusOk;
}
}  // namespace detail

// CopyWithConstBorder_8u_C1, _16_C1 (and _16u_C1), _32f_C1: the image at (left, top) of the dstW x dstH plane,
// every other element of the plane set to value.
template <class T>
Status CopyWithConstBorder(const T* src, int srcStep, int srcW, int srcH, T* dst, int dstStep, int dstW, int dstH,
                           int top, int left, T value) {
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (Status error = detail::BorderedCopyChecks(srcStep, dstStep, srcW, srcH, dstW, dstH, top, left)) return error;
  const ImageView<const T> image(src, srcStep, {srcW, srcH});
  const ImageView<T> plane(dst, dstStep, {dstW, dstH});
  for (int y = 0; y < dstH; ++y) {
    T* row = plane.row(y);
    if (y < top || y >= top + srcH) {
      std::fill_n(row, dstW, value);
      continue;
    }
    std::fill_n(row, left, value);
    std::copy_n(image.row(y - top), srcW, row + left);
    std::fill(row + left + srcW, row + dstW, value);
  }
  return StatusOk;
}

// ReplicateBorderInPlace_8u_C1, _32f_C1: `image` already lies at (left, top) of its plane; the border around it
// takes the nearest image element.
template <class T>
Status ReplicateBorderInPlace(T* image, int step, int srcW, int srcH, int dstW, int dstH, int top, int left) {
  if (image == nullptr) return StatusNullPointer;
  if (Status error = detail::BorderedCopyChecks(step, step, srcW, srcH, dstW, dstH, top, left)) return error;
  T* corner = OffsetBytes(image, -std::ptrdiff_t(top) * step) - left;
  const ImageView<T> plane(corner, step, {dstW, dstH});
  for (int y = top; y < top + srcH; ++y) {
    T* row = plane.row(y);
    std::fill_n(row, left, row[left]);
    std::fill(row + left + srcW, row + dstW, row[left + srcW - 1]);
  }
  for (int y = 0; y < top; ++y) std::copy_n(plane.row(top), dstW, plane.row(y));
  for (int y = top + srcH; y < dstH; ++y) std::copy_n(plane.row(top + srcH - 1), dstW, plane.row(y));
  return StatusOk;
}

// CopyWithReplicatedBorder_8u_C1, _32f_C1: every plane element (x, y) takes the image element at the nearest
// position inside it. With src equal to dst the image already lies in its plane (srcStep unused).
template <class T>
Status CopyWithReplicatedBorder(const T* src, int srcStep, int srcW, int srcH, T* dst, int dstStep, int dstW, int dstH,
                                int top, int left) {
  if (src == dst) return ReplicateBorderInPlace(dst, dstStep, srcW, srcH, dstW, dstH, top, left);
  if (src == nullptr || dst == nullptr) return StatusNullPointer;
  if (Status error = detail::BorderedCopyChecks(srcStep, dstStep, srcW, srcH, dstW, dstH, top, left)) return error;
  const ImageView<const T> image(src, srcStep, {srcW, srcH});
  const ImageView<T> plane(dst, dstStep, {dstW, dstH});
  for (int y = top; y < top + srcH; ++y) {
    const T* from = image.row(y - top);
    T* row = plane.row(y);
    std::fill_n(row, left, from[0]);
    std::copy_n(from, srcW, row + left);
    std::fill(row + left + srcW, row + dstW, from[srcW - 1]);
  }
  for (int y = top + srcH; y < dstH; ++y) std::copy_n(plane.row(top + srcH - 1), dstW, plane.row(y));
  for (int y = 0; y < top; ++y) std::copy_n(plane.row(top), dstW, plane.row(y));
  return StatusOk;
}

}  // namespace ruk
