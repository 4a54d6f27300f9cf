/*
 * Tests two environment hooks: THourglass calls the installed Hourglass callback with true when
 * made and false when ended, also when an exception leaves its scope; FindProgramFile looks first
 * in the program folder and then in the installed data folder. TTestEnvironment changes
 * TEnvironment for its own lifetime, so a hook set through it stops once it ends.
 */
#include "platform/Environment.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/support/TestEnvironment.h"

TEST(Environment, HourglassIsRestoredWhenTheScopeIsLeftByAnException)
{
    std::vector<bool> calls;
    {
        TTestEnvironment environment;
        environment.Change([&](TEnvironment& e) { e.Hourglass = [&](bool busy) { calls.push_back(busy); }; });
        EXPECT_THROW(
            {
                THourglass hourglass;
                throw std::runtime_error("read failed");
            },
            std::runtime_error);
    }
    { THourglass unhooked; }
    // The hourglass made after the test environment ended adds no calls, so only the pair from
    // inside its scope is recorded.
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(Environment, ProgramFilesAreFoundBesideTheProgramThenInTheInstalledDataFolder)
{
    TTempFolder prefix;
    TTestEnvironment environment;
    environment.Change([&](TEnvironment& e) { e.ProgramFolder = prefix.Path("bin"); });
    prefix.Write("bin/beside.qmp", "b");
    prefix.Write("bin/both.qmp", "b");
    prefix.Write("share/quillmere/both.qmp", "d");
    prefix.Write("share/quillmere/Installed.QMP", "d");
    // The installed data folder is share/quillmere/ under the parent of the program folder bin.
    EXPECT_EQ(InstalledDataFolder(), prefix.Folder() + "share/quillmere/");

    struct TLookup {
        const char* Name;
        std::string Found;
    };
    const TLookup lookups[] = {
        {"beside.qmp", prefix.Path("bin/beside.qmp")},
        {"both.qmp", prefix.Path("bin/both.qmp")},
        {"Installed.QMP", prefix.Path("share/quillmere/Installed.QMP")},
        // Case is ignored as everywhere in file names; the name is kept.
        {"installed.qmp", prefix.Path("share/quillmere/installed.qmp")},
        // Neither has it: the program folder's name, for the error to show.
        {"missing.qmp", prefix.Path("bin/missing.qmp")},
    };
    // A name found in both folders comes from the program folder.
    for (const TLookup& lookup : lookups) EXPECT_EQ(FindProgramFile(lookup.Name), lookup.Found) << lookup.Name;
}
