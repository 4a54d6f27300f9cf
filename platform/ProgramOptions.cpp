/*
 * Handles what a program must answer before it opens a window. AnswerInformationOptions looks for
 * an exact "--help" first and "--version" second, writes the usage or the name and version to the
 * given stream, and turns the stream's state into the exit status. RefuseWithoutDisplay goes on
 * when QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is non-empty (read through the lookup it is
 * given), or when the arguments name a platform or display; otherwise it writes one line and
 * returns 1.
 */
#include "platform/ProgramOptions.h"

#include <iomanip>
#include <ostream>

#ifndef QM_VERSION
#error "QM_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

// Only whole arguments from argv[1] on count, so "-help" and "--help=x" do not match, and null
// entries are skipped.
bool HasArgument(int argc, const char* const* argv, std::string_view wanted)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] && wanted == argv[i]) return true;
    return false;
}

// Qt's own "-platform NAME" or X11's "-display NAME", with one dash or two.
bool ArgumentsChooseDisplay(int argc, const char* const* argv)
{
    // Stops before the last argument because the option needs a NAME after it, so a trailing
    // "-display" alone does not count; "--display" loses one dash so that it matches.
    for (int i = 1; i + 1 < argc; ++i) {
        std::string_view option = argv[i] ? argv[i] : "";
        if (option.starts_with("--")) option.remove_prefix(1);
        if (option == "-platform" || option == "-display") return true;
    }
    return false;
}

void WriteOption(std::ostream& out, std::string_view name, std::string_view text)
{
    out << "  " << std::left << std::setw(12) << name << text << "\n";
}

void WriteUsage(const TProgramInfo& info, std::ostream& out)
{
    out << "Usage: " << info.Command;
    if (!info.Argument.empty()) out << " [" << info.Argument << "]";
    out << "\n" << info.Summary << "\n\n";
    if (!info.Argument.empty()) WriteOption(out, info.Argument, info.ArgumentHelp);
    WriteOption(out, "--help", "show this help and exit");
    WriteOption(out, "--version", "show the version and exit");
}

} // namespace

const char* ProgramVersion()
{
    return QM_VERSION;
}

std::optional<int> AnswerInformationOptions(int argc, const char* const* argv, const TProgramInfo& info,
                                            std::ostream& out)
{
    if (HasArgument(argc, argv, "--help"))
        WriteUsage(info, out);
    else if (HasArgument(argc, argv, "--version"))
        out << info.Name << " Version " << ProgramVersion() << "\n";
    else
        return std::nullopt;
    out.flush();
    return out ? 0 : 1;
}

std::optional<int> RefuseWithoutDisplay(int argc, const char* const* argv, const TProgramInfo& info,
                                        std::ostream& err, const TVariableLookup& variable)
{
    auto set = [&](const char* name) {
        const char* value = variable(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY") || ArgumentsChooseDisplay(argc, argv))
        return std::nullopt;
    err << info.Name << " needs a graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n";
    err.flush();
    return 1;
}
