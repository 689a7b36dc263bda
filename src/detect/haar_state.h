// The layout of a Haar classifier stage in the caller's block, which may start at any address:
//
//   header        13 words: counts, the tilted flag, the record offset and a work-area marker
//   classifiers   one 24-byte record per classifier, in the order the stage sums them
//   rectangles    one 36-byte record per rectangle, a classifier's rectangles consecutive
//
// Weights, thresholds and values are kept as the caller's 32-bit patterns, float or integer by the kind of
// state. Offsets and indices, never pointers, so the block means the same wherever it is read.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/byte_count.h"

namespace ruk::haar {

inline constexpr int kHeaderBytes = 52;
inline constexpr int kClassifierBytes = 24;
inline constexpr int kRectBytes = 36;

// Header words.
enum HeaderWord : int {
  kClassifierCount = 0,
  kRectCount = 1,
  kRecords = 2,  // byte offset of the first classifier record
  kTiltedFlag = 7,
  kTwoRectCount = 8,
  kTwoThreeRectCount = 9,
  kWorkArea = 12,  // byte offset of the 64-aligned work area; 0 in a block that no Init laid out
};

// A classifier's tag: its caller index above bit 8, bit 0 set when its corners address the tilted table.
inline constexpr int32_t kTiltedTag = 1;

struct ClassifierRecord {
  int32_t rectCount;
  int32_t firstRect;  // index of its first rectangle record
  uint32_t threshold, val1, val2;
  int32_t tag;
};

// Corners c0..c3 as (x, y); the rectangle's sum is I(c0) - I(c1) - I(c2) + I(c3).
struct RectRecord {
  int32_t corner[4][2];
  uint32_t weight;
};
static_assert(sizeof(ClassifierRecord) == kClassifierBytes && sizeof(RectRecord) == kRectBytes);

// Sizes as they are reported: 32s states 52F + 24L + 116 bytes, 32f states 60F + 36L + 500.
inline ByteCount StateSize(bool floats, uint64_t classifiers, uint64_t rects) {
  return floats ? ByteCount(60) * rects + ByteCount(36) * classifiers + ByteCount(500)
                : ByteCount(52) * rects + ByteCount(24) * classifiers + ByteCount(116);
}

// Reads and writes the records of a block without assuming its alignment.
template <class Block>
class StateView {
 public:
  explicit StateView(Block* block) : bytes_(reinterpret_cast<Bytes>(block)) {}

  int32_t header(HeaderWord word) const { return Read<int32_t>(4 * int(word)); }
  void setHeader(HeaderWord word, int32_t value) const { Write(4 * int(word), value); }

  ClassifierRecord classifier(int64_t i) const { return Read<ClassifierRecord>(ClassifierOffset(i)); }
  void setClassifier(int64_t i, const ClassifierRecord& record) const { Write(ClassifierOffset(i), record); }
  RectRecord rect(int64_t k) const { return Read<RectRecord>(RectOffset(k)); }
  void setRect(int64_t k, const RectRecord& record) const { Write(RectOffset(k), record); }

 private:
  using Bytes = std::conditional_t<std::is_const_v<Block>, const unsigned char*, unsigned char*>;
  int64_t ClassifierOffset(int64_t i) const { return int64_t(header(kRecords)) + kClassifierBytes * i; }
  int64_t RectOffset(int64_t k) const {
    return kHeaderBytes + int64_t(kClassifierBytes) * header(kClassifierCount) + kRectBytes * k;
  }
  template <class T>
  T Read(int64_t offset) const {
    T value;
    std::memcpy(&value, bytes_ + offset, sizeof value);
    return value;
  }
  template <class T>
  void Write(int64_t offset, const T& value) const {
    std::memcpy(bytes_ + offset, &value, sizeof value);
  }
  Bytes bytes_;
};

}  // namespace ruk::haar
