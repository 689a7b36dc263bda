/* qemu-i386 7.2 ignores MAP_FIXED_NOREPLACE, which Wine needs to lay out a process.
   Preloaded into the emulated Wine, this supplies it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>

static int is_taken(unsigned long long start, unsigned long long size) {
  FILE* maps = fopen("/proc/self/maps", "r");
  if (!maps) return 1;
  unsigned long long from, to;
  int taken = 0;
  while (!taken && fscanf(maps, "%llx-%llx%*[^\n]", &from, &to) == 2) taken = from < start + size && start < to;
  fclose(maps);
  return taken;
}

void* mmap64(void* at, size_t size, int protection, int flags, int file, off64_t offset) {
  if (flags & MAP_FIXED_NOREPLACE) {
    if (is_taken((uintptr_t)at, size)) {
      errno = EEXIST;
      return MAP_FAILED;
    }
    flags = (flags & ~MAP_FIXED_NOREPLACE) | MAP_FIXED;
  }
  void* (*next)(void*, size_t, int, int, int, off64_t) = dlsym(RTLD_NEXT, "mmap64");
  return next(at, size, protection, flags, file, offset);
}

/* Wine's helper processes are 64-bit and must not inherit this library. */
__attribute__((constructor)) static void keep_to_this_process(void) { unsetenv("LD_PRELOAD"); }
