/* Loads the DLL by name, finds exports by their plain names and calls them, as a program that links nothing
 * at build time would. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "rukcv.h"

/* The calling convention and argument list must match the export, because GetProcAddress returns
   an untyped pointer and the compiler cannot check the cast. */
typedef const VersionRecord*(RUK_CALL* VersionQuery)(void);
typedef Status(RUK_CALL* AbsDiff8u)(const uint8_t*, int, const uint8_t*, int, uint8_t*, int, RoiSize);

int main(void) {
  HMODULE library = LoadLibraryA("rukcv-9.0.dll");
  if (library == NULL) {
    printf("LoadLibrary failed: %lu\n", (unsigned long)GetLastError());
    return 1;
  }
  VersionQuery getVersion = (VersionQuery)(void*)GetProcAddress(library, "rukcvGetLibVersion");
  AbsDiff8u absDiff = (AbsDiff8u)(void*)GetProcAddress(library, "rukiAbsDiff_8u_C1R");
  if (getVersion == NULL || absDiff == NULL) {
    printf("GetProcAddress failed for a plain export name\n");
    return 1;
  }
  const uint8_t a[4] = {0, 255, 10, 200}, b[4] = {255, 0, 20, 200};
  uint8_t d[4];
  RoiSize size = {4, 1};
  const VersionRecord* version = getVersion();
  /* Bytes 10 and 20 must give 10, where a wrapping subtraction would give 246; 200 against itself
     gives 0. */
  const int ok = absDiff(a, 4, b, 4, d, 4, size) == StatusOk && d[0] == 255 && d[1] == 255 && d[2] == 10 && d[3] == 0 &&
                 version->versionMajor == 9 && strcmp(version->versionText, "9.0.1 (r49101)") == 0;
  printf("%s: %s\n", ok ? "loaded and called" : "wrong results", version->libraryName);
  /* The version record came from the library, so its name is printed before the library is
     unloaded. */
  FreeLibrary(library);
  return ok ? 0 : 1;
}
