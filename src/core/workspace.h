// Carves aligned, typed spans out of a caller's block. A block may start at any address and hold garbage; the
// size functions include the alignment slack, so every span is aligned inside the block itself.
//
// The same layout code can run twice: on Workspace::Counting() it adds up the worst-case size of the block, on
// a real block it hands out the spans, so a size and its layout cannot disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/byte_count.h"

namespace ruk {

inline uintptr_t AddressValue(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// p rounded up to a multiple of `alignment` (a power of two).
template <class T>
inline T* AlignUp(T* p, size_t alignment) {
  using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
  const uintptr_t address = AddressValue(p);
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + ((0 - address) & (alignment - 1)));
}

class Workspace {
 public:
  static Workspace Counting() { return Workspace(); }
  explicit Workspace(void* block) : cursor_(static_cast<unsigned char*>(block)), counting_(false) {}

  // `count` elements of T at an address that is a multiple of `alignment`; nullptr when counting.
  template <class T>
  T* Take(ByteCount count, size_t alignment = alignof(T)) {
    const ByteCount bytes = count * ByteCount(sizeof(T));
    if (counting_) {
      used_ += ByteCount(alignment - 1) + bytes;
      return nullptr;
    }
    unsigned char* start = AlignUp(cursor_, alignment);
    used_ += ByteCount(uint64_t(start - cursor_)) + bytes;
    cursor_ = start + bytes.value();
    return reinterpret_cast<T*>(start);
  }

  // Bytes used so far, slack included: on a counting workspace, the size the block needs.
  ByteCount used() const { return used_; }

 private:
  Workspace() = default;
  unsigned char* cursor_ = nullptr;
  bool counting_ = true;
  ByteCount used_;
};

}  // namespace ruk
