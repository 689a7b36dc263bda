/*
 * Builds the repeated mapping in two stages: the fills are written once into an in-memory file,
 * then its blocks are mapped read-only over a reserved address range.
 */
#include "rukcv_test.h"

#if defined(RUKT_REPEATED_BLOCKS)
#include <sys/mman.h>
#include <unistd.h>

namespace rukt {

RepeatedBlocks::RepeatedBlocks(size_t blockBytes, const std::vector<uint8_t>& fills,
                               const std::vector<int>& patternOf) {
  fd_ = memfd_create("rukt-blocks", 0);
  if (fd_ < 0 || ftruncate(fd_, off_t(blockBytes * fills.size())) != 0) return;
  void* patterns = mmap(nullptr, blockBytes * fills.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (patterns == MAP_FAILED) return;
  for (size_t i = 0; i < fills.size(); ++i)
    std::memset(static_cast<uint8_t*>(patterns) + blockBytes * i, fills[i], blockBytes);
  munmap(patterns, blockBytes * fills.size());
  bytes_ = blockBytes * patternOf.size();
  // Reserving the whole range first lets MAP_FIXED below replace only addresses this object owns;
  // skipped blocks stay PROT_NONE.
  void* reserved = mmap(nullptr, bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) return;
  auto* base = static_cast<uint8_t*>(reserved);
  for (size_t i = 0; i < patternOf.size(); ++i) {
    if (patternOf[i] < 0) continue;
    if (mmap(base + blockBytes * i, blockBytes, PROT_READ, MAP_SHARED | MAP_FIXED, fd_,
             off_t(blockBytes * patternOf[i])) == MAP_FAILED) {
      munmap(base, bytes_);
      return;
    }
  }
  // Set last, so ok() is false after any earlier return; the destructor still closes the
  // descriptor then.
  base_ = base;
}

RepeatedBlocks::~RepeatedBlocks() {
  if (base_ != nullptr) munmap(base_, bytes_);
  if (fd_ >= 0) close(fd_);
}

}  // namespace rukt
#endif
