// Benchmark workloads, measured in copies: multiples of the time of one memcpy of a 1920x1080 8-bit frame,
// taken in the same run (best of several repetitions).
//
//   RUKCV_WORKLOAD(AbsDiff_8u_C1R, 2.0) {
//     Frame<uint8_t> a = Scene8u(), b = ...;     // set up once
//     for (auto _ : state) rukiAbsDiff_8u_C1R(...);
//   }
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "rukcv.h"

namespace rukb {

inline constexpr int kWidth = 1920;
inline constexpr int kHeight = 1080;
inline constexpr RoiSize kFrame = {kWidth, kHeight};

// A frame of width x height pixels with `channels` interleaved T and rows 64-byte aligned.
template <class T>
struct Frame {
  Frame(int w = kWidth, int h = kHeight, int c = 1)
      : width(w),
        height(h),
        channels(c),
        step(int((size_t(w) * c * sizeof(T) + 63) / 64 * 64)),
        storage(size_t(step) * h + 64) {}
  // A copy holds the same rows at its own alignment (the storage's bytes would sit at another offset).
  Frame(const Frame& other) : Frame(other.width, other.height, other.channels) { CopyRowsFrom(other); }
  Frame& operator=(const Frame& other) {
    if (this != &other) {
      width = other.width, height = other.height, channels = other.channels, step = other.step;
      storage.assign(other.storage.size(), 0);
      CopyRowsFrom(other);
    }
    return *this;
  }
  int width, height, channels, step;
  std::vector<uint8_t> storage;
  T* data() {
    return reinterpret_cast<T*>(storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64);
  }
  T* row(int y) { return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(data()) + size_t(y) * step); }
  const T* row(int y) const { return const_cast<Frame*>(this)->row(y); }
  T& at(int x, int y, int c = 0) { return row(y)[x * channels + c]; }
  RoiSize size() const { return {width, height}; }

 private:
  void CopyRowsFrom(const Frame& other) {
    for (int y = 0; y < height; ++y) std::memcpy(row(y), other.row(y), size_t(width) * channels * sizeof(T));
  }
};

// A deterministic photo-like scene: smooth shading, textured regions, hard-edged shapes and mild noise.
Frame<uint8_t> Scene8u(int channels = 1, int width = kWidth, int height = kHeight, uint32_t seed = 1);
// The same scene widened to 16u (times 257) or 32f (0 to 255).
Frame<uint16_t> Scene16u(int channels = 1, int width = kWidth, int height = kHeight, uint32_t seed = 1);
Frame<float> Scene32f(int channels = 1, int width = kWidth, int height = kHeight, uint32_t seed = 1);

// Registers a workload with its goal in copies.
void Register(const char* name, double goalCopies, void (*body)(benchmark::State&));

struct Registrar {
  Registrar(const char* name, double goal, void (*body)(benchmark::State&)) { Register(name, goal, body); }
};

}  // namespace rukb

#define RUKCV_WORKLOAD(name, goal)                                                \
  static void Workload_##name(benchmark::State& state);                           \
  static const ::rukb::Registrar registrar_##name(#name, goal, &Workload_##name); \
  static void Workload_##name([[maybe_unused]] benchmark::State& state)
