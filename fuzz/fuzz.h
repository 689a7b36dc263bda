// Hostile arguments: a libFuzzer target turns bytes into size, Init and working calls of every family. Each
// image and block is exactly as large as the contract says, so that AddressSanitizer catches any access beyond
// it; a refused call must leave every output as it was.
//
//   RUKCV_FUZZ_FAMILY(AbsDiff) { auto w = in.Size(); ... }
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "rukcv.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#define RUKF_POISON(p, n) __asan_poison_memory_region((p), (n))
#define RUKF_UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#endif
#endif
#ifndef RUKF_POISON
#define RUKF_POISON(p, n) ((void)(p), (void)(n))
#define RUKF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace rukf {

// Reads the fuzzer's bytes: arguments from the front, the contents of blocks (pixels, garbage) from the back, so
// that a large image does not use up the bytes that the arguments after it are read from. Where the two meet,
// every argument read is 0 and blocks take a repeating pattern.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), back_(size) {}

  uint8_t Byte() { return at_ < back_ ? data_[at_++] : 0; }
  uint32_t Word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = (w << 8) | Byte();
    return w;
  }
  int Int(int lo, int hi) { return lo + int(Word() % uint32_t(int64_t(hi) - lo + 1)); }
  bool Flag() { return Byte() & 1; }
  // True about once in `n` reads, never past the end: the hostile choices are the rare ones, so that a short
  // input makes a call that can succeed.
  bool Rarely(int n) { return Byte() % n == n - 1; }
  // Any 32-bit value, often an edge: 0, 1, -1, the extremes.
  int AnyInt() {
    switch (Byte() % 8) {
      case 0:
        return 0;
      case 1:
        return 1;
      case 2:
        return -1;
      case 3:
        return std::numeric_limits<int>::max();
      case 4:
        return std::numeric_limits<int>::min();
      default:
        return int(Word());
    }
  }
  // A region side: mostly small, sometimes 0, negative or huge (the call must then refuse).
  int Side() {
    switch (Byte() % 16) {
      case 12:
        return 0;
      case 13:
        return -Int(1, 3);
      case 14:
        return std::numeric_limits<int>::max() - Int(0, 3);
      case 15:
        return Int(65, 700);
      default:
        return Int(1, 64);
    }
  }
  // A row step for rows of `rowBytes`: mostly enough, sometimes short, odd, zero or negative.
  int Step(int64_t rowBytes) {
    const int64_t good = rowBytes < 0 ? 0 : rowBytes;
    int64_t step;
    switch (Byte() % 10) {
      case 6:
        step = good - Int(1, 3);
        break;
      case 7:
        step = good + 1;
        break;
      case 8:
        step = 0;
        break;
      case 9:
        step = -good - 4;
        break;
      default:
        step = good + 4 * Int(0, 4);
    }
    return int(std::clamp<int64_t>(step, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  float Float() {
    switch (Byte() % 10) {
      case 4:
        return std::numeric_limits<float>::quiet_NaN();
      case 5:
        return std::numeric_limits<float>::infinity();
      case 6:
        return -std::numeric_limits<float>::infinity();
      case 7:
        return -0.0f;
      case 8:
        return std::numeric_limits<float>::max();
      case 9:
        return std::numeric_limits<float>::denorm_min();
      default: {
        const uint32_t bits = Word();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
      }
    }
  }
  // Fills a block with the fuzzer's bytes from the back, then a repeating pattern.
  void Fill(void* block, size_t bytes) {
    auto* p = static_cast<uint8_t*>(block);
    for (size_t i = 0; i < bytes; ++i) p[i] = back_ > at_ ? data_[--back_] : uint8_t(i * 131 + 7);
  }

 private:
  const uint8_t* data_;
  size_t back_;  // the bytes from at_ to back_ are unread
  size_t at_ = 0;
};

// The largest block a fuzzed call may be given; larger regions are passed with no block behind them only when
// the call must refuse them.
inline constexpr int64_t kMaxBlock = int64_t(1) << 22;

// A block of exactly `bytes` bytes in its own allocation, so that the sanitizer sees its ends.
// With an `offset`, the block starts that many bytes into its allocation, the bytes before it poisoned, so that
// a call meets a block at an odd address.
class Block {
 public:
  Block() = default;
  explicit Block(int64_t bytes, int offset = 0) { Reset(bytes, offset); }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { Release(); }
  // Gives the block a new size; its old bytes are gone.
  void Reset(int64_t bytes, int offset = 0) {
    Release();
    bytes_ = bytes > 0 && bytes <= kMaxBlock ? size_t(bytes) : 0;
    offset_ = bytes_ ? size_t(offset & 15) : 0;
    base_ = bytes_ ? static_cast<uint8_t*>(std::malloc(bytes_ + offset_)) : nullptr;
    data_ = base_ ? base_ + offset_ : nullptr;
    if (offset_) RUKF_POISON(base_, offset_);
  }
  uint8_t* data() const { return data_; }
  size_t size() const { return bytes_; }
  std::vector<uint8_t> Snapshot() const { return std::vector<uint8_t>(data_, data_ + bytes_); }
  bool Unchanged(const std::vector<uint8_t>& before) const {
    return before.size() == bytes_ && (bytes_ == 0 || std::memcmp(before.data(), data_, bytes_) == 0);
  }
  // An image's block: rows of `rowBytes` every `step` bytes; the bytes between them are the caller's.
  void SetRows(int64_t rowBytes, int step) {
    rowBytes_ = rowBytes;
    step_ = step;
  }
  // Whether every byte between the rows kept its value from `before`.
  bool PaddingKept(const std::vector<uint8_t>& before) const {
    if (step_ <= rowBytes_ || before.size() != bytes_) return true;
    for (size_t at = size_t(rowBytes_); at < bytes_; at += size_t(step_))
      if (std::memcmp(before.data() + at, data_ + at, std::min(size_t(step_ - rowBytes_), bytes_ - at)) != 0)
        return false;
    return true;
  }

 private:
  void Release() {
    if (offset_) RUKF_UNPOISON(base_, offset_);
    std::free(base_);
    base_ = data_ = nullptr;
    bytes_ = offset_ = 0;
    rowBytes_ = step_ = 0;
  }
  size_t bytes_ = 0;
  size_t offset_ = 0;
  int64_t rowBytes_ = 0;
  int64_t step_ = 0;
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
};

// The bytes an image of `height` rows needs: `step` bytes a row and the last row's own bytes.
inline int64_t ImageBytes(int step, int height, int64_t rowBytes) {
  if (height < 1 || rowBytes < 1) return 0;
  return int64_t(step > 0 ? step : 0) * (height - 1) + rowBytes;
}

// An image of exactly the bytes its region and step cover, filled from the input; none when the region is empty
// or too large. A short, zero or negative step still gets the bytes that it covers (the call must refuse it).
struct Image {
  Image(Input& in, int width, int height, int channels, int elementSize)
      : rowBytes(int64_t(width) * channels * elementSize),
        step(in.Step(rowBytes)),
        block(width > 0 && height > 0 ? ImageBytes(step, height, rowBytes) : 0) {
    if (block.data() != nullptr) in.Fill(block.data(), block.size());
    block.SetRows(rowBytes, step);
  }
  template <class T>
  T* data() const {
    return reinterpret_cast<T*>(block.data());
  }
  int64_t rowBytes;
  int step;
  Block block;
};

// Fails loudly: the fuzzer reports it with the input that caused it.
[[noreturn]] void Fault(const char* what);

using Family = void (*)(Input&);
void Register(const char* name, Family family);
struct Registrar {
  Registrar(const char* name, Family family) { Register(name, family); }
};

// A refused call writes nothing: call, and if the status is an error, check that `outputs` kept their bytes.
template <class Call>
Status Refusal(const Call& call, std::initializer_list<const Block*> outputs) {
  std::vector<std::vector<uint8_t>> before;
  for (const Block* b : outputs) before.push_back(b->Snapshot());
  const Status status = call();
  size_t i = 0;
  for (const Block* b : outputs) {
    if (status < 0 && !b->Unchanged(before[i])) Fault("a refused call wrote its output");
    if (!b->PaddingKept(before[i])) Fault("a call wrote between the rows of an image");
    ++i;
  }
  return status;
}

// The block a size function asks for: the reported size when the size function succeeds (and its refusal
// wrote nothing), else none. `sizeCall` is Status(int* pSize).
template <class SizeCall>
int64_t ReportedSize(const SizeCall& sizeCall) {
  Block out(sizeof(int));
  std::memset(out.data(), 0xA5, out.size());
  const Status status = Refusal([&] { return sizeCall(reinterpret_cast<int*>(out.data())); }, {&out});
  int size;
  std::memcpy(&size, out.data(), sizeof size);
  if (status < 0) return -1;
  if (size < 0) Fault("a size function reported a negative size");
  return size;
}

// Runs `call(pass)` for pass 0 and 1 from the same `outputs`, which must end the same both times, with the same
// status; when pass 0 is refused, it must have written nothing. `call` is Status(int pass).
// `outputs` may be a braced list or a vector, for a call whose outputs are counted at run time.
template <class Blocks, class Call>
Status Twice(const Blocks& outputs, const Call& call) {
  std::vector<std::vector<uint8_t>> before;
  for (const Block* b : outputs) before.push_back(b->Snapshot());
  const Status first = call(0);
  std::vector<std::vector<uint8_t>> after;
  size_t i = 0;
  for (Block* b : outputs) {
    if (first < 0 && !b->Unchanged(before[i])) Fault("a refused call wrote its output");
    if (!b->PaddingKept(before[i])) Fault("a call wrote between the rows of an image");
    after.push_back(b->Snapshot());
    if (b->size()) std::memcpy(b->data(), before[i].data(), b->size());
    ++i;
  }
  const Status second = call(1);
  if (second != first) Fault("the status depends on the garbage in a caller's block");
  i = 0;
  for (const Block* b : outputs)
    if (!b->Unchanged(after[i++])) Fault("the output depends on the garbage in a caller's block");
  return first;
}
template <class Call>
Status Twice(std::initializer_list<Block*> outputs, const Call& call) {
  return Twice<std::initializer_list<Block*>>(outputs, call);
}

// Fills a work block for pass 0 from the input and for pass 1 with the complement of that, so that every byte
// differs between the passes.
inline void Garbage(Input& in, Block& block) {
  if (block.data() != nullptr) in.Fill(block.data(), block.size());
}
inline void Complement(Block& block) {
  for (size_t k = 0; k < block.size(); ++k) block.data()[k] = uint8_t(~block.data()[k]);
}

// A call that works in a caller's buffer of `bufferBytes` (none when negative or too large), at an odd address
// the input picks: it runs twice, with the input's garbage in the buffer and then with its complement, and must
// give the same status and output bytes both times; a refusal writes nothing. `call` is Status(uint8_t* buffer).
template <class Blocks, class Call>
Status WithGarbage(Input& in, int64_t bufferBytes, const Blocks& outputs, const Call& call) {
  Block buffer(bufferBytes, in.Byte());
  Garbage(in, buffer);
  return Twice(outputs, [&](int pass) {
    if (pass == 1) Complement(buffer);
    return call(buffer.data());
  });
}
template <class Call>
Status WithGarbage(Input& in, int64_t bufferBytes, std::initializer_list<Block*> outputs, const Call& call) {
  return WithGarbage<std::initializer_list<Block*>>(in, bufferBytes, outputs, call);
}

}  // namespace rukf

#define RUKCV_FUZZ_FAMILY(name)                                              \
  static void Fuzz_##name(::rukf::Input& in);                                \
  static const ::rukf::Registrar fuzz_registrar_##name(#name, &Fuzz_##name); \
  static void Fuzz_##name(::rukf::Input& in)
