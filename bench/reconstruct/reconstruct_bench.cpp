#include <algorithm>
#include <cstring>

#include "support/bench.h"

using namespace rukb;

namespace {

std::vector<uint8_t> Buffer(int type) {
  int size = 0;
  rukiMorphReconstructGetBufferSize(kFrame, type, 1, &size);
  return std::vector<uint8_t>(size_t(size));
}

// Reconstruction works in place in its marker: every call starts from the same marker, copied in, and the check
// runs it over a zeroed and a garbage-filled work buffer before it is timed.
template <class T>
void Reconstruct(benchmark::State& state, Status (*run)(const T*, int, T*, int, RoiSize, uint8_t*, int), int type,
                 Frame<T>& mask, Frame<T>& start, int norm) {
  Frame<T> marker = start;
  std::vector<uint8_t> buffer = Buffer(type);
  const auto call = [&] {
    std::memcpy(marker.data(), start.data(), size_t(start.step) * start.height);
    run(mask.data(), mask.step, marker.data(), marker.step, kFrame, buffer.data(), norm);
  };
  if (!SameWithGarbage(state, {buffer}, {Block(marker.data(), size_t(marker.step) * size_t(marker.height))}, call))
    return;
  for (auto _ : state) call();
}

// Regional maxima of height 40 removed from a photograph: the marker is the picture lowered by 40.
template <class T, class Photo>
void ImageMinus40(benchmark::State& state, Photo photo, Status (*run)(const T*, int, T*, int, RoiSize, uint8_t*, int),
                  int type) {
  Frame<T> mask = photo("retina"), start = mask;
  const double scale = sizeof(T) == 2 ? 257 : 1;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) start.at(x, y) = T(std::max(0.0, double(mask.at(x, y)) - 40 * scale));
  Reconstruct<T>(state, run, type, mask, start, 0);
}

Frame<double> Photo64f(const char* name) {
  Frame<float> base = Photo32f(name);
  Frame<double> frame;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame.at(x, y) = base.at(x, y);
  return frame;
}

}  // namespace

RUKCV_WORKLOAD(ReconstructDilate_8u_ImageMinus40_8Neighbours, 130) {
  ImageMinus40<uint8_t>(
      state, [](const char* name) { return Photo8u(name); }, rukiMorphReconstructDilate_8u_C1IR, ElementType8u);
}

RUKCV_WORKLOAD(ReconstructDilate_16u_ImageMinus40_8Neighbours, 250) {
  ImageMinus40<uint16_t>(
      state, [](const char* name) { return Photo16u(name); }, rukiMorphReconstructDilate_16u_C1IR, ElementType16u);
}

RUKCV_WORKLOAD(ReconstructDilate_32f_ImageMinus40_8Neighbours, 500) {
  ImageMinus40<float>(
      state, [](const char* name) { return Photo32f(name); }, rukiMorphReconstructDilate_32f_C1IR, ElementType32f);
}

RUKCV_WORKLOAD(ReconstructDilate_64f_ImageMinus40_8Neighbours, 1000) {
  ImageMinus40<double>(state, Photo64f, rukiMorphReconstructDilate_64f_C1IR, ElementType64f);
}

// Hole filling in a photograph: the marker is the picture on the frame and white inside.
RUKCV_WORKLOAD(ReconstructErode_8u_FromTheFrame_4Neighbours, 230) {
  Frame<uint8_t> mask = Photo8u("brick"), start = mask;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      start.at(x, y) = (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) ? mask.at(x, y) : 255;
  Reconstruct<uint8_t>(state, rukiMorphReconstructErode_8u_C1IR, ElementType8u, mask, start, 1);
}

// Hysteresis on a photograph thresholded twice: the pixels above 220, grown inside those above 110.
RUKCV_WORKLOAD(ReconstructDilate_8u_Binary_8Neighbours, 50) {
  Frame<uint8_t> image = Photo8u("rocket"), mask = image, start = image;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      mask.at(x, y) = image.at(x, y) > 110 ? 255 : 0;
      start.at(x, y) = image.at(x, y) > 220 ? 255 : 0;
    }
  Reconstruct<uint8_t>(state, rukiMorphReconstructDilate_8u_C1IR, ElementType8u, mask, start, 0);
}
