#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/bench.h"

using namespace rukb;

namespace {

// A photograph thresholded at its lower third: the darkest third of the pixels are the features (0), the rest
// is 255. The distance transforms take binary images; these keep a photograph's shapes and clutter.
Frame<uint8_t> Binary(const char* photo = "rocket") {
  Frame<uint8_t> frame = Photo8u(photo);
  std::vector<int> histogram(256);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ++histogram[frame.at(x, y)];
  int threshold = 0;
  for (int seen = 0; threshold < 255 && seen + histogram[threshold] < kWidth * kHeight / 3; ++threshold)
    seen += histogram[threshold];
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame.at(x, y) = frame.at(x, y) <= threshold ? 0 : 255;
  return frame;
}

// The pixels of a frame, without the slack of its storage.
template <class T>
Block Pixels(Frame<T>& frame) {
  return Block(frame.data(), size_t(frame.step) * size_t(frame.height));
}

// A chamfer transform has no work buffer: the check fills its destination with zeros, then with garbage.
template <class T, class W>
void Chamfer(benchmark::State& state, Status (*transform)(const uint8_t*, int, T*, int, RoiSize, const W*),
             const W* weights) {
  Frame<uint8_t> src = Binary();
  Frame<T> dst;
  const auto call = [&] { transform(src.data(), src.step, dst.data(), dst.step, kFrame, weights); };
  if (!SameWithGarbage(state, {Pixels(dst)}, {Pixels(dst)}, call)) return;
  for (auto _ : state) call();
}

}  // namespace

RUKCV_WORKLOAD(DistanceTransform_3x3_8u_C1R, 30) {
  const int32_t weights[2] = {1, 2};
  Chamfer<uint8_t, int32_t>(state, rukiDistanceTransform_3x3_8u_C1R, weights);
}

RUKCV_WORKLOAD(DistanceTransform_3x3_8u32f_C1R, 100) {
  const float weights[2] = {0.955f, 1.3693f};
  Chamfer<float, float>(state, rukiDistanceTransform_3x3_8u32f_C1R, weights);
}

RUKCV_WORKLOAD(DistanceTransform_3x3_8u16u_C1R, 30) {
  const int32_t weights[2] = {2, 3};
  Chamfer<uint16_t, int32_t>(state, rukiDistanceTransform_3x3_8u16u_C1R, weights);
}

RUKCV_WORKLOAD(DistanceTransform_5x5_8u32f_C1R, 160) {
  const float weights[3] = {1.0f, 1.4f, 2.1969f};
  Chamfer<float, float>(state, rukiDistanceTransform_5x5_8u32f_C1R, weights);
}

RUKCV_WORKLOAD(DistanceTransform_5x5_8u_C1R, 40) {
  const int32_t weights[3] = {5, 7, 11};
  Chamfer<uint8_t, int32_t>(state, rukiDistanceTransform_5x5_8u_C1R, weights);
}

RUKCV_WORKLOAD(DistanceTransform_5x5_8u16u_C1R, 40) {
  const int32_t weights[3] = {5, 7, 11};
  Chamfer<uint16_t, int32_t>(state, rukiDistanceTransform_5x5_8u16u_C1R, weights);
}

RUKCV_WORKLOAD(TrueDistanceTransform_8u32f_C1R, 170) {
  Frame<uint8_t> src = Binary();
  Frame<float> dst;
  int size = 0;
  rukiTrueDistanceTransformGetBufferSize_8u32f_C1R(kFrame, &size);
  std::vector<uint8_t> buffer = std::vector<uint8_t>(size_t(size));
  const auto call = [&] {
    rukiTrueDistanceTransform_8u32f_C1R(src.data(), src.step, dst.data(), dst.step, kFrame, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer, Pixels(dst)}, {Pixels(dst)}, call)) return;
  for (auto _ : state) call();
}

// The photograph's dark third as the inside, with a band of radius 3 across its edges.
RUKCV_WORKLOAD(FastMarching_8u32f_C1R, 2000) {
  Frame<uint8_t> mask = Binary();
  Frame<float> dst;
  int size = 0;
  rukiFastMarchingGetBufferSize_8u32f_C1R(kFrame, &size);
  std::vector<uint8_t> buffer = std::vector<uint8_t>(size_t(size));
  const auto call = [&] {
    rukiFastMarching_8u32f_C1R(mask.data(), mask.step, dst.data(), dst.step, kFrame, 3.0f, buffer.data());
  };
  if (!SameWithGarbage(state, {buffer, Pixels(dst)}, {Pixels(dst)}, call)) return;
  for (auto _ : state) call();
}

namespace {

// Five lines of large block letters laid over the photograph: the mask of the text to remove. No photograph
// gives such a mask; the pixels filled are the photograph's.
Frame<uint8_t> TextMask() {
  Frame<uint8_t> mask;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) mask.at(x, y) = 0;
  for (int line = 0; line < 5; ++line) {
    const int top = 120 + line * 180, glyph = 72, stroke = 10;
    for (int letter = 0; letter < 22; ++letter) {
      const int left = 90 + letter * 80;
      const int shape = (letter * 7 + line * 3) % 5;
      for (int y = top; y < top + glyph; ++y)
        for (int x = left; x < left + 56; ++x) {
          const bool vertical = x < left + stroke || (shape != 1 && x >= left + 56 - stroke);
          const bool horizontal = y < top + stroke || (shape < 3 && y >= top + glyph - stroke) ||
                                  (shape % 2 == 0 && std::abs(y - top - glyph / 2) < stroke / 2);
          if (vertical || horizontal) mask.at(x, y) = 255;
        }
    }
  }
  return mask;
}

}  // namespace

// Removing five lines of large text from a photograph: the distance map by fast marching, the state, and the
// fill with radius 3.
template <int Channels>
void InpaintText(benchmark::State& state, int flags) {
  Frame<uint8_t> mask = TextMask(), src = Photo8u("rocket", Channels), dst = Frame<uint8_t>(kWidth, kHeight, Channels);
  Frame<float> dist;
  int marchingSize = 0, stateSize = 0, bufferSize = 0;
  rukiFastMarchingGetBufferSize_8u32f_C1R(kFrame, &marchingSize);
  rukiInpaintGetSize(mask.data(), mask.step, kFrame, 3.0f, flags, Channels, &stateSize, &bufferSize);
  std::vector<uint8_t> marching = std::vector<uint8_t>(size_t(marchingSize));
  std::vector<uint8_t> block = std::vector<uint8_t>(size_t(stateSize)),
                       buffer = std::vector<uint8_t>(size_t(bufferSize));
  const auto init = Channels == 1 ? rukiInpaintInit_8u_C1R : rukiInpaintInit_8u_C3R;
  const auto fill = Channels == 1 ? rukiInpaint_8u_C1R : rukiInpaint_8u_C3R;
  const auto call = [&] {
    rukiFastMarching_8u32f_C1R(mask.data(), mask.step, dist.data(), dist.step, kFrame, 3.0f, marching.data());
    InpaintState* handle = nullptr;
    init(&handle, dist.data(), dist.step, mask.data(), mask.step, kFrame, 3.0f, flags, block.data(), buffer.data());
    fill(src.data(), src.step, dst.data(), dst.step, kFrame, handle, buffer.data());
  };
  if (!SameWithGarbage(state, {marching, block, buffer, Pixels(dist), Pixels(dst)}, {Pixels(dst)}, call)) return;
  for (auto _ : state) call();
}

RUKCV_WORKLOAD(Inpaint_8u_C3R_Text, 5000) { InpaintText<3>(state, 0); }
RUKCV_WORKLOAD(Inpaint_8u_C1R_Text, 3000) { InpaintText<1>(state, 1); }
RUKCV_WORKLOAD(Inpaint_8u_C1R_Text_LevelWeights, 3000) { InpaintText<1>(state, 0); }
RUKCV_WORKLOAD(Inpaint_8u_C3R_Text_AcrossGradient, 5000) { InpaintText<3>(state, 1); }
