// The Gaussian-mixture background model's state and the row conversion it reads frames through.
#pragma once

#include <cstdint>

#include "rukcv/types.h"

namespace ruk::fgmm {

// One component: its mean, weight and variance together, as the pixel's loop reads them.
struct Component {
  float mean[3];
  float weight;
  float variance;
};

// The state's header, at the first 32-byte boundary of the caller's buffer. Offsets count from the header.
struct Header {
  uint32_t frames;  // saturates
  int32_t historyLength;
  int32_t componentCount;  // K', the components per pixel in use
  float initialVariance, minVariance, maxVariance, backgroundFactor, backgroundWeight, matchFactor, pruneFactor;
  uint8_t shadowValue, shadowEnabled, reserved[2];
  float shadowRatio;
  int32_t capacity;  // K, the stride of the per-pixel components
  int32_t width, height;
  uint32_t rowOffset, componentOffset, countOffset;
};
static_assert(sizeof(Header) <= 96);

}  // namespace ruk::fgmm

namespace ruk {

// ConvertImage_8u32f_C1: every byte of a width x height plane exactly as a float; StatusNullPointer, StatusBadSize,
// StatusBadStep for a step below 1. ConvertImage_8u32f_C3 runs it on 3 * width values per row.
Status ConvertImage_8u32f_C1(const uint8_t* src, int srcStep, float* dst, int dstStep, int width, int height);
Status ConvertImage_8u32f_C3(const uint8_t* src, int srcStep, float* dst, int dstStep, int width, int height);

// A background channel: clamped to 0..255 (NaN to 0) and rounded to the nearest integer with ties to even.
uint8_t BackgroundChannel(double b);

}  // namespace ruk
