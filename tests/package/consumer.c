/* Links the installed library through its package (find_package, or pkg-config with FOUND_THROUGH set) and checks
 * that the library it loads is the one the package describes, and that a call works. */
#include <stdio.h>
#include <string.h>

#include <rukcv.h>

#ifndef FOUND_THROUGH
#define FOUND_THROUGH "find_package(rukcv)"
#endif

int main(void) {
  const VersionRecord* version = rukcvGetLibVersion();
  char expected[32];
  snprintf(expected, sizeof expected, "%d.%d.%d", (int)version->versionMajor, (int)version->versionMinor,
           (int)version->versionUpdate);
  if (strcmp(expected, PACKAGE_VERSION) != 0) {
    printf("the package says %s, the library is %s\n", PACKAGE_VERSION, expected);
    return 1;
  }
  const uint8_t a[3] = {0, 200, 7}, b[3] = {255, 100, 7};
  uint8_t difference[3];
  const RoiSize size = {3, 1};
  if (rukiAbsDiff_8u_C1R(a, 3, b, 3, difference, 3, size) != StatusOk || difference[0] != 255 || difference[1] != 100 ||
      difference[2] != 0) {
    printf("rukiAbsDiff_8u_C1R gave the wrong result\n");
    return 1;
  }
  printf("found %s %s through %s\n", version->libraryName, version->versionText, FOUND_THROUGH);
  return 0;
}
