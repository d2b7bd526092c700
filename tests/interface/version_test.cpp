// The version in the headers, the one the build was configured with
// (CMakeLists.txt's project VERSION), and each header's string agreeing
// with its own major, minor and patch numbers.
#include <gtest/gtest.h>

#include <string>

#include "vrax.h"
#include "vraxdll.h"

namespace {

#define VRAX_TEXT(x) #x
#define VRAX_JOINED(major, minor, patch) VRAX_TEXT(major) "." VRAX_TEXT(minor) "." VRAX_TEXT(patch)

TEST(Version, HeadersAndProjectAgree) {
  const std::string project = VRAX_PROJECT_VERSION;
  EXPECT_EQ(VRAXDLL_VERSION_STRING, project) << "vraxdll.h";
  EXPECT_EQ(VRAX_VERSION_STRING, project) << "vrax.h";
  EXPECT_EQ(VRAX_JOINED(VRAXDLL_VERSION_MAJOR, VRAXDLL_VERSION_MINOR, VRAXDLL_VERSION_PATCH), project);
  EXPECT_EQ(VRAX_JOINED(VRAX_VERSION_MAJOR, VRAX_VERSION_MINOR, VRAX_VERSION_PATCH), project);
}

}  // namespace
