/* A program built against the installed library, as a user's would be: it prints the version of the library that
 * it loaded (for the package check to compare with the package's) and checks that a call works. Built through
 * the CMake package of tests/package/CMakeLists.txt it also compares that version with the package's itself. */
#include <stdio.h>
#include <string.h>

#include <rukcv.h>

int main(void) {
  const VersionRecord* version = rukcvGetLibVersion();
  char loaded[32];
  snprintf(loaded, sizeof loaded, "%d.%d.%d", (int)version->versionMajor, (int)version->versionMinor,
           (int)version->versionUpdate);
#ifdef PACKAGE_VERSION
  if (strcmp(loaded, PACKAGE_VERSION) != 0) {
    printf("the package says %s, the library is %s\n", PACKAGE_VERSION, loaded);
    return 1;
  }
#endif
  const uint8_t a[3] = {0, 200, 7}, b[3] = {255, 100, 7};
  uint8_t difference[3];
  const RoiSize size = {3, 1};
  if (rukiAbsDiff_8u_C1R(a, 3, b, 3, difference, 3, size) != StatusOk || difference[0] != 255 || difference[1] != 100 ||
      difference[2] != 0) {
    printf("rukiAbsDiff_8u_C1R gave the wrong result\n");
    return 1;
  }
  printf("loaded %s %s, version %s\n", version->libraryName, version->versionText, loaded);
  return 0;
}
