/*
 * Fetches the version record twice, expects the same pointer both times, and checks its numbers
 * and texts against fixed values.
 */
#include <cstring>

#include "support/rukcv_test.h"

TEST(Version, IsOneConstantRecord) {
  const VersionRecord* v = rukcvGetLibVersion();
  ASSERT_EQ(v, rukcvGetLibVersion());
  EXPECT_EQ(v->versionMajor, 9);
  EXPECT_EQ(v->versionMinor, 0);
  EXPECT_EQ(v->versionUpdate, 1);
  EXPECT_EQ(v->buildNumber, 49101);
  // Comparing four bytes covers the two trailing zeros, where a string compare would stop.
  EXPECT_EQ(std::memcmp(v->cpuCode, "qz\0\0", 4), 0);
  EXPECT_STREQ(v->libraryName, "rukCV QZ (qz)");
  EXPECT_STREQ(v->versionText, "9.0.1 (r49101)");
  EXPECT_STREQ(v->buildDate, "Oct 19 2015");
}
