/*
 * Checks the two start-up helpers that run before a program's real work. AnswerInformationOptions
 * returns a status and writes to the given stream only for --help or --version, and leaves every
 * other argument alone. RefuseWithoutDisplay returns 1 and explains why, unless a display variable
 * or a -platform or -display option with a value is present. Environment variables are looked up
 * through a function passed in, so each case sets its own variables without touching the process's
 * environment.
 */
#include "platform/ProgramOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The first name appears in the version text and the refusal message, the second in the usage
// line, and the last two give the argument's name and its help line.
constexpr TProgramInfo kViewer{"Lumivar", "lumivar", "Shows maps.", "FILE", "a file to open"};

struct TOptionCase {
    const char* Name;
    std::vector<const char*> Arguments; // after the program's name
    // Whether the call returns a status at all, rather than letting the program go on.
    bool Answered;
    const char* Printed; // what the output contains
};

} // namespace

TEST(ProgramOptions, OnlyHelpAndVersionAreAnsweredAndEveryOtherArgumentKeepsItsMeaning)
{
    // Only the exact words count: "help" is a file name and "--helpful" is no option. Help is
    // still found after Qt's own options, and when both are given the help text is printed.
    const TOptionCase cases[] = {
        {"no argument", {}, false, ""},
        {"a file", {"map.qmc"}, false, ""},
        {"a file without extension", {"help"}, false, ""},
        {"an unknown option", {"--helpful"}, false, ""},
        {"help", {"--help"}, true, "Usage: lumivar [FILE]\nShows maps.\n"},
        {"version", {"--version"}, true, "Lumivar Version "},
        {"help after a Qt option", {"-platform", "offscreen", "--help"}, true, "  FILE        a file to open\n"},
        {"help before version", {"--version", "--help"}, true, "  --version   show the version and exit\n"},
    };
    for (const TOptionCase& c : cases) {
        // The program's name comes first, as argv[0], so the cases list only the arguments that
        // follow it.
        std::vector<const char*> argv{"lumivar"};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        std::ostringstream out;
        const auto status = AnswerInformationOptions(static_cast<int>(argv.size()), argv.data(), kViewer, out);
        EXPECT_EQ(status.has_value(), c.Answered) << c.Name;
        // Any status that is returned is 0; value_or makes an unanswered case pass this check.
        EXPECT_EQ(status.value_or(0), 0) << c.Name;
        EXPECT_NE(out.str().find(c.Printed), std::string::npos) << c.Name << ": " << out.str();
        // Nothing is printed unless the option was answered.
        EXPECT_EQ(out.str().empty(), !c.Answered) << c.Name;
    }
}

TEST(ProgramOptions, AProgramWithoutArgumentShowsNoneInItsUsage)
{
    const char* argv[] = {"rastello", "--help"};
    std::ostringstream out;
    // With no argument name or help, the usage line shows no bracketed argument.
    AnswerInformationOptions(2, argv, TProgramInfo{"Rastello", "rastello", "Computes rasters.", {}, {}}, out);
    // rfind from position 0 tests that the output starts with this text.
    EXPECT_EQ(out.str().rfind("Usage: rastello\nComputes rasters.\n", 0), 0u) << out.str();
}

TEST(ProgramOptions, OnlyAProgramWithNeitherDisplayNorChosenPlatformIsRefused)
{
    struct TDisplayCase {
        const char* Name;
        std::map<std::string, std::string> Variables;
        std::vector<const char*> Arguments;
        bool Refused;
    };
    // An empty DISPLAY counts as unset, and a trailing "-platform" without its name chooses
    // nothing.
    const TDisplayCase cases[] = {
        {"nothing set", {}, {"map.qmc"}, true},
        {"empty DISPLAY", {{"DISPLAY", ""}}, {}, true},
        {"platform without its name", {}, {"map.qmc", "-platform"}, true},
        {"X display", {{"DISPLAY", ":0"}}, {"map.qmc"}, false},
        {"Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, false},
        {"platform variable", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
        {"platform option", {}, {"-platform", "offscreen", "map.qmc"}, false},
        {"platform option with two dashes", {}, {"--platform", "offscreen"}, false},
        {"X display option", {}, {"-display", ":1", "map.qmc"}, false},
    };
    for (const TDisplayCase& c : cases) {
        std::vector<const char*> argv{"lumivar"};
        argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
        // Stands in for getenv: an unset variable gives nullptr.
        const auto variable = [&](const char* name) -> const char* {
            const auto found = c.Variables.find(name);
            return found == c.Variables.end() ? nullptr : found->second.c_str();
        };
        std::ostringstream err;
        const auto status = RefuseWithoutDisplay(static_cast<int>(argv.size()), argv.data(), kViewer, err, variable);
        EXPECT_EQ(status.has_value(), c.Refused) << c.Name;
        EXPECT_EQ(status.value_or(1), 1) << c.Name;
        EXPECT_EQ(err.str(), c.Refused ? "Lumivar needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n"
                                       : "")
            << c.Name;
    }
}
