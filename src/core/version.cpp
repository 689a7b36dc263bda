// The constant version record, and the dynamic library's entry point on Windows, which does nothing.
#include "rukcv/core.h"

namespace {
constexpr VersionRecord kVersion = {
    9, 0, 1, 49101, {'q', 'z', '\0', '\0'}, "rukCV QZ (qz)", "9.0.1 (r49101)", "Oct 19 2015"};
}  // namespace

const VersionRecord* RUK_CALL rukcvGetLibVersion(void) { return &kVersion; }

#if defined(_WIN32)
extern "C" int __stdcall DllMain(void*, unsigned long, void*) { return 1; }
#endif
