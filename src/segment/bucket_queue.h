// A priority queue of pixels with one first-in first-out queue per grey level, as gradient segmentation and the
// flooding watershed need it. Nodes are 8 bytes (a link and a pixel index) in the caller's buffer: a pixel is
// queued at most once, so one node per pixel always suffices, and freed nodes are reused first, which keeps the
// nodes in use close together. A mask of occupied levels finds the next level without a walk over empty ones.
#pragma once

#include <cstdint>

namespace ruk {

struct QueueNode {
  uint32_t next;
  uint32_t pixel;
};

class BucketQueue {
 public:
  static constexpr int kLevels = 256;

  explicit BucketQueue(QueueNode* nodes) : nodes_(nodes) {}

  void Push(int level, uint32_t pixel) {
    uint32_t node;
    if (free_ != kEnd) {
      node = free_;
      free_ = nodes_[node].next;
    } else {
      node = fresh_++;
    }
    nodes_[node] = {kEnd, pixel};
    if (Occupied(level))
      nodes_[tail_[level]].next = node;
    else
      head_[level] = node, occupied_[level >> 6] |= uint64_t(1) << (level & 63);
    tail_[level] = node;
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
  // Takes the oldest pixel of an occupied level.
  uint32_t Pop(int level) {
    const uint32_t node = head_[level];
    const QueueNode taken = nodes_[node];
    head_[level] = taken.next;
    if (taken.next == kEnd) occupied_[level >> 6] &= ~(uint64_t(1) << (level & 63));
    nodes_[node].next = free_;
    free_ = node;
    return taken.pixel;
  }

 private:
  static constexpr uint32_t kEnd = 0xFFFFFFFFu;
  QueueNode* nodes_;
  uint32_t fresh_ = 0;
  uint32_t free_ = kEnd;
  uint64_t occupied_[kLevels / 64] = {};
  uint32_t head_[kLevels];
  uint32_t tail_[kLevels];
};

}  // namespace ruk
