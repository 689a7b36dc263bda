// A priority queue of pixels with one first-in first-out queue per grey level, as gradient segmentation and the
// flooding watershed need it. It is bound by memory latency, so each level keeps its pixel indices in blocks
// linked in order, and a level drains and fills a block sequentially. Emptied blocks are reused first.
//
// The caller gives 8 bytes a pixel. A pixel is queued at most once, and a level holds at most two blocks that
// are not full, so blocks of 32 fit from about 17,000 pixels on; smaller images use blocks of one.
#pragma once

#include <cstdint>

#include "core/byte_count.h"

namespace ruk {

class BucketQueue {
 public:
  static constexpr int kLevels = 256;

  // Room for `pixels` queued pixels in the 8 * pixels bytes from `words` on.
  BucketQueue(uint32_t* words, uint64_t pixels)
      : words_(words), block_(pixels * 8 / 132 >= pixels / 32 + 2 * kLevels ? 32 : 1) {}

  void Push(int level, uint32_t pixel) {
    Level& q = levels_[level];
    if (!Occupied(level)) {
      q.head = q.tail = NewBlock();
      q.headAt = q.tailAt = 0;
      occupied_[level >> 6] |= uint64_t(1) << (level & 63);
    } else if (q.tailAt == block_) {
      const uint32_t fresh = NewBlock();
      words_[Start(q.tail)] = fresh;
      q.tail = fresh;
      q.tailAt = 0;
    }
    words_[Start(q.tail) + 1 + q.tailAt++] = pixel;
  }
  // The lowest occupied level at or above `from`, or kLevels.
  int Lowest(int from) const {
    for (int word = from >> 6; word < kLevels / 64; ++word) {
      uint64_t bits = occupied_[word];
      if (word == from >> 6) bits &= ~uint64_t(0) << (from & 63);
      if (bits != 0) return word * 64 + __builtin_ctzll(bits);
    }
    return kLevels;
  }
  bool Occupied(int level) const { return (occupied_[level >> 6] >> (level & 63) & 1) != 0; }
  bool Empty() const { return Lowest(0) == kLevels; }
  // The pixel `ahead` places behind the oldest one of an occupied level, if it is queued and at most one block
  // further: its memory can be fetched while the ones before it are worked on.
  bool Ahead(int level, uint32_t ahead, uint32_t& pixel) const {
    if (ahead >= block_) return false;
    const Level& q = levels_[level];
    uint32_t block = q.head, at = q.headAt + ahead;
    if (at >= block_) {
      if (block == q.tail) return false;
      block = words_[Start(block)];
      at -= block_;
    }
    if (block == q.tail && at >= q.tailAt) return false;
    pixel = words_[Start(block) + 1 + at];
    return true;
  }
  // Takes the oldest pixel of an occupied level.
  uint32_t Pop(int level) {
    Level& q = levels_[level];
    const uint32_t pixel = words_[Start(q.head) + 1 + q.headAt++];
    if (q.head == q.tail && q.headAt == q.tailAt) {
      FreeBlock(q.head);
      occupied_[level >> 6] &= ~(uint64_t(1) << (level & 63));
    } else if (q.headAt == block_) {
      const uint32_t drained = q.head;
      q.head = words_[Start(drained)];
      q.headAt = 0;
      FreeBlock(drained);
    }
    return pixel;
  }

 private:
  static constexpr uint32_t kNone = 0xFFFFFFFFu;
  struct Level {
    uint32_t head, tail, headAt, tailAt;
  };

  uint64_t Start(uint32_t block) const { return uint64_t(block) * (block_ + 1); }
  uint32_t NewBlock() {
    if (free_ == kNone) return fresh_++;
    const uint32_t block = free_;
    free_ = words_[Start(block)];
    return block;
  }
  void FreeBlock(uint32_t block) {
    words_[Start(block)] = free_;
    free_ = block;
  }

  uint32_t* words_;
  uint32_t block_;
  uint32_t fresh_ = 0;
  uint32_t free_ = kNone;
  uint64_t occupied_[kLevels / 64] = {};
  Level levels_[kLevels];
};

}  // namespace ruk
