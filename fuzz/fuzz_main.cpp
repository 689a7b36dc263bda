#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"

namespace rukf {
namespace {
struct Registry {
  struct Entry {
    const char* name;
    Family family;
  } entries[256];
  int count = 0;
};
Registry& Families() {
  static Registry registry;
  return registry;
}
}  // namespace

void Register(const char* name, Family family) {
  Registry& r = Families();
  if (r.count < 256) r.entries[r.count++] = {name, family};
}

void Fault(const char* what) {
  std::fprintf(stderr, "rukcv fuzz: %s\n", what);
  std::abort();
}

}  // namespace rukf

// The first byte chooses the family; the rest are its arguments and pixels.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const rukf::Registry& r = rukf::Families();
  if (size < 1 || r.count == 0) return 0;
  rukf::Input in(data + 1, size - 1);
  // RUKF_FAMILY=name replays an input on the named family whatever its first byte (the families' order changes
  // as families are added).
  if (const char* name = std::getenv("RUKF_FAMILY")) {
    for (int i = 0; i < r.count; ++i)
      if (std::strcmp(r.entries[i].name, name) == 0) r.entries[i].family(in);
    return 0;
  }
  r.entries[data[0] % r.count].family(in);
  return 0;
}
