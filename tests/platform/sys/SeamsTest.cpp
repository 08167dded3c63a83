/*
 * Checks two test seams. programFolder() returns the executable's folder ending in a slash unless
 * an override is set, and an override gains the slash too; an empty override restores the real
 * folder. A clock override fixes currentLocalTime() until an empty function clears it.
 */
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, DefaultsToTheExecutableFolderAndCanBeOverridden)
{
    const std::string real = programFolder();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), '/');
    setProgramFolderOverride("/tmp/x");
    EXPECT_EQ(programFolder(), "/tmp/x/");
    setProgramFolderOverride("");
    EXPECT_EQ(programFolder(), real);
}

TEST(Clock, OverrideFixesNow)
{
    setClockOverride([] { return LocalTime{2026, 12, 12, 9, 8, 7, 0}; });
    EXPECT_EQ(currentLocalTime().year, 2026);
    EXPECT_EQ(currentLocalTime().second, 7);
    setClockOverride({});
    // After clearing, only a plausible lower bound on the real year can be checked.
    EXPECT_GE(currentLocalTime().year, 2024);
}

} // namespace
