/*
 * Checks that PlatformExecutablePath returns a non-empty absolute path containing "test_platform".
 */
#include "platform/PlatformProcess.h"

#include <gtest/gtest.h>

TEST(PlatformProcess, ExecutablePathNamesThisTest)
{
    const std::string path = PlatformExecutablePath();
    // Checked fatally first, since front() on an empty string would be undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_NE(path.find("test_platform"), std::string::npos) << path;
}
