// Benchmark workloads, measured in copies: multiples of the time of one memcpy of a 1920x1080 8-bit frame,
// taken in the same run (best of several repetitions).
//
//   RUKCV_WORKLOAD(AbsDiff_8u_C1R, 2.0) {
//     Frame<uint8_t> a = Photo8u("rocket"), b = ...;     // set up once
//     for (auto _ : state) rukiAbsDiff_8u_C1R(...);
//   }
//
// The table at the end names the photograph of each workload.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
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

// A frame tiled from a photograph of bench/photos/ ("rocket", "hubble", "retina", "brick", "clock"), mirrored
// from tile to tile so that no seam adds an edge the picture lacks. One channel of a colour picture is its luma;
// three channels of a grey picture repeat it. `shift` moves the tiling by that many pixels right and down, as the
// next frame of a panning camera. RUKCV_PHOTO, where set, names the picture of every workload instead.
Frame<uint8_t> Photo8u(const char* name, int channels = 1, int width = kWidth, int height = kHeight, int shift = 0);
// The same frame widened to 16u (times 257) or 32f (0 to 255).
Frame<uint16_t> Photo16u(const char* name, int channels = 1, int width = kWidth, int height = kHeight, int shift = 0);
Frame<float> Photo32f(const char* name, int channels = 1, int width = kWidth, int height = kHeight, int shift = 0);

// A generated scene, for the workloads that need a pattern no photograph gives (they say which): smooth shading,
// textured regions, hard-edged shapes and mild noise.
Frame<uint8_t> Scene8u(int channels = 1, int width = kWidth, int height = kHeight, uint32_t seed = 1);
Frame<uint16_t> Scene16u(int channels = 1, int width = kWidth, int height = kHeight, uint32_t seed = 1);
Frame<float> Scene32f(int channels = 1, int width = kWidth, int height = kHeight, uint32_t seed = 1);

// A block of memory that a call fills or reads: a frame's whole storage, a vector's elements, or bytes.
struct Block {
  template <class T>
  Block(Frame<T>& frame) : data(frame.storage.data()), size(frame.storage.size()) {}
  template <class T>
  Block(std::vector<T>& vector) : data(vector.data()), size(vector.size() * sizeof(T)) {}
  Block(void* bytes, size_t count) : data(bytes), size(count) {}
  void* data;
  size_t size;
};

// Fails the workload, with a line that says why; the benchmark then exits with a failure.
void Fail(benchmark::State& state, const std::string& why);
// Fills a block with garbage that no call should read: a pseudo-random pattern.
void FillGarbage(Block block, uint32_t seed);

// Runs `call` once with every `work` block zero-filled and once garbage-filled, and fails the workload when any
// `outputs` block differs between the two. `call` starts from the same inputs each time: a workload that works
// in place restores its image inside it. Use it before timing:
//   if (!SameWithGarbage(state, {buffer}, {dst}, call)) return;
//   for (auto _ : state) call();
template <class Call>
bool SameWithGarbage(benchmark::State& state, std::initializer_list<Block> work, std::initializer_list<Block> outputs,
                     Call&& call) {
  for (const Block& block : work) std::memset(block.data, 0, block.size);
  call();
  std::vector<std::vector<uint8_t>> first;
  for (const Block& block : outputs) {
    const auto* bytes = static_cast<const uint8_t*>(block.data);
    first.emplace_back(bytes, bytes + block.size);
  }
  uint32_t seed = 1;
  for (const Block& block : work) FillGarbage(block, seed++);
  call();
  size_t index = 0;
  for (const Block& block : outputs) {
    if (std::memcmp(first[index].data(), block.data, block.size) != 0) {
      Fail(state, "output " + std::to_string(index) + " differs between a zeroed and a garbage-filled work buffer");
      return false;
    }
    ++index;
  }
  return true;
}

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
