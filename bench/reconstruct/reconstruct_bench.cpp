#include <algorithm>
#include <cstring>

#include "support/bench.h"

using namespace rukb;

namespace {

template <class T>
std::vector<uint8_t> Buffer(int type) {
  int size = 0;
  rukiMorphReconstructGetBufferSize(kFrame, type, 1, &size);
  return std::vector<uint8_t>(size_t(size));
}

template <class T>
void CopyFrame(Frame<T>& from, Frame<T>& to) {
  std::memcpy(to.data(), from.data(), size_t(from.step) * from.height);
}

}  // namespace

// Regional maxima of height 40 removed: the marker is the image lowered by 40.
RUKCV_WORKLOAD(ReconstructDilate_8u_ImageMinus40_8Neighbours, 130) {
  Frame<uint8_t> mask = Scene8u(), start, marker;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) start.at(x, y) = uint8_t(std::max(0, mask.at(x, y) - 40));
  std::vector<uint8_t> buffer = Buffer<uint8_t>(ElementType8u);
  for (auto _ : state) {
    CopyFrame(start, marker);
    rukiMorphReconstructDilate_8u_C1IR(mask.data(), mask.step, marker.data(), marker.step, kFrame, buffer.data(), 0);
  }
}

RUKCV_WORKLOAD(ReconstructDilate_32f_ImageMinus40_8Neighbours, 500) {
  Frame<float> mask = Scene32f(), start, marker;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) start.at(x, y) = std::max(0.0f, mask.at(x, y) - 40);
  std::vector<uint8_t> buffer = Buffer<float>(ElementType32f);
  for (auto _ : state) {
    CopyFrame(start, marker);
    rukiMorphReconstructDilate_32f_C1IR(mask.data(), mask.step, marker.data(), marker.step, kFrame, buffer.data(), 0);
  }
}

// Hole filling: the marker is the image on the frame and white inside.
RUKCV_WORKLOAD(ReconstructErode_8u_FromTheFrame_4Neighbours, 230) {
  Frame<uint8_t> mask = Scene8u(), start, marker;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      start.at(x, y) = (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) ? mask.at(x, y) : 255;
  std::vector<uint8_t> buffer = Buffer<uint8_t>(ElementType8u);
  for (auto _ : state) {
    CopyFrame(start, marker);
    rukiMorphReconstructErode_8u_C1IR(mask.data(), mask.step, marker.data(), marker.step, kFrame, buffer.data(), 1);
  }
}

// Hysteresis: the pixels above 220, grown inside those above 110.
RUKCV_WORKLOAD(ReconstructDilate_8u_Binary_8Neighbours, 50) {
  Frame<uint8_t> image = Scene8u(), mask, start, marker;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      mask.at(x, y) = image.at(x, y) > 110 ? 255 : 0;
      start.at(x, y) = image.at(x, y) > 220 ? 255 : 0;
    }
  std::vector<uint8_t> buffer = Buffer<uint8_t>(ElementType8u);
  for (auto _ : state) {
    CopyFrame(start, marker);
    rukiMorphReconstructDilate_8u_C1IR(mask.data(), mask.step, marker.data(), marker.step, kFrame, buffer.data(), 0);
  }
}
