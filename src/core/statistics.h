// What the statistics share: the channel that a statistic reads, and the order of their step checks.
#pragma once

#include <cstddef>

#include "core/checks.h"

namespace ruk {

// One channel of an image as a statistic sees it: one value per pixel, `stride` elements apart (3 for the
// channel of interest of an interleaved image, 1 otherwise).
template <class T>
struct ChannelView {
  const T* data = nullptr;
  int step = 0;
  int stride = 1;
  RoiSize size{0, 0};

  const T* row(int y) const { return OffsetBytes(data, std::ptrdiff_t(y) * step); }
  T at(const T* row, int x) const { return row[std::ptrdiff_t(x) * stride]; }
};

// Channel coi (1 to 3) of an interleaved image, or the one channel of a plain one. Call after the coi check.
template <class T, int Channels>
ChannelView<T> Channel(ConstView<T, Channels> image, int coi) {
  const int offset = Channels == 1 ? 0 : coi - 1;
  return {image.data() + offset, image.step(), Channels, image.size()};
}

// The channel-of-interest check, which only three-channel members make.
template <int Channels>
constexpr Status ChannelCheck(int coi) {
  return Channels == 1 ? StatusOk : ChannelOfInterest(coi);
}

// A pixel of a mask takes part when its byte is not 0; a null mask selects every pixel.
inline bool Selected(const uint8_t* maskRow, int x) { return maskRow == nullptr || maskRow[x] != 0; }

}  // namespace ruk

namespace ruk {

// The two orders in which statistics test their steps: every length first and then the source's element
// multiple, or the source's length and multiple before the mask's length.
enum class StepOrder { LengthsFirst, SourceFirst };

template <StepOrder Order, class Source, class... Others>
Status StatisticSteps(const Source& source, const Others&... others) {
  if constexpr (Order == StepOrder::LengthsFirst)
    return FirstError(StepsCover(source, others...), StepMultiple(source));
  else
    return FirstError(StepCovers(source), StepMultiple(source), StepsCover(others...));
}

}  // namespace ruk
