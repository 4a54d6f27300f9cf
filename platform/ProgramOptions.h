#pragma once
// The two options every Linux program answers without starting: --help and
// --version print to standard output and end the program before it needs a
// display or opens a window; and the one line a program says, instead of
// Qt's abort, when there is no display to open. Standard library only.
#include <cstdlib>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

struct TProgramInfo {
    std::string_view Name;         // "Lumivar"
    std::string_view Command;      // the installed program's name, "lumivar"
    std::string_view Summary;      // what the program is, one sentence
    std::string_view Argument;     // its one optional argument ("FILE"); empty: none
    std::string_view ArgumentHelp; // what that argument is
};

// The version of both programs, as their about boxes show it ("1.1").
const char* ProgramVersion();

// When an argument after the program's name is "--help" or "--version",
// writes the usage or the name and version to `out` and returns the exit
// status; otherwise writes nothing and returns no value, and the arguments
// keep their meaning.
std::optional<int> AnswerInformationOptions(int argc, const char* const* argv, const TProgramInfo& info,
                                            std::ostream& out);

// Reads one environment variable: its value, or null when it is not set.
using TVariableLookup = std::function<const char*(const char*)>;

// Qt needs a display unless a platform is named for it: QT_QPA_PLATFORM, or
// "-platform NAME" among the arguments (tests choose "offscreen"). When no
// platform is named and no display is given (DISPLAY, WAYLAND_DISPLAY, or
// X11's "-display NAME"), writes "<Name> needs a graphical display: neither
// DISPLAY nor WAYLAND_DISPLAY is set." to `err` and returns the exit status
// 1; otherwise writes nothing and returns no value.
std::optional<int> RefuseWithoutDisplay(int argc, const char* const* argv, const TProgramInfo& info,
                                        std::ostream& err, const TVariableLookup& variable = std::getenv);
