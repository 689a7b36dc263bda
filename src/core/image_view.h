// A typed view of a caller's image: the pointer to the first pixel of the region, the row step in bytes and the
// region size. All pointer and step arithmetic of the library lives here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "rukcv/types.h"

namespace ruk {

template <class T>
using BytePointer = std::conditional_t<std::is_const_v<T>, const unsigned char*, unsigned char*>;

// Moves a typed pointer by a signed number of bytes.
template <class T>
inline T* OffsetBytes(T* p, std::ptrdiff_t bytes) {
  return reinterpret_cast<T*>(reinterpret_cast<BytePointer<T>>(p) + bytes);
}

template <class T, int Channels = 1>
class ImageView {
 public:
  using Element = T;
  static constexpr int kChannels = Channels;

  constexpr ImageView() = default;
  constexpr ImageView(T* data, int step, RoiSize size) : data_(data), step_(step), size_(size) {}
  template <class U, class = std::enable_if_t<std::is_same_v<const U, T> && !std::is_same_v<U, T>>>
  constexpr ImageView(ImageView<U, Channels> other)  // NOLINT(google-explicit-constructor): adds const
      : data_(other.data()), step_(other.step()), size_(other.size()) {}

  T* data() const { return data_; }
  int step() const { return step_; }
  RoiSize size() const { return size_; }
  int width() const { return size_.width; }
  int height() const { return size_.height; }
  // Elements in one row of the region: width times channels.
  int rowElements() const { return size_.width * Channels; }
  // Bytes in one row of the region, formed without overflow.
  int64_t rowBytes() const { return int64_t(size_.width) * Channels * int64_t(sizeof(T)); }

  T* row(int y) const { return OffsetBytes(data_, std::ptrdiff_t(y) * step_); }
  T& at(int x, int y) const { return row(y)[std::ptrdiff_t(x) * Channels]; }
  ImageView sub(int x, int y, RoiSize size) const { return {row(y) + std::ptrdiff_t(x) * Channels, step_, size}; }

 private:
  T* data_ = nullptr;
  int step_ = 0;
  RoiSize size_{0, 0};
};

template <class T, int Channels = 1>
using ConstView = ImageView<const T, Channels>;
using MaskView = ImageView<const uint8_t, 1>;

}  // namespace ruk
