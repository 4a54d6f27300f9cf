#include "platform/Environment.h"

#include <filesystem>
#include <utility>

#include "platform/FileNames.h"

namespace {

TEnvironment& Installed()
{
    static TEnvironment environment;
    return environment;
}

} // namespace

const TEnvironment& Environment()
{
    return Installed();
}

TEnvironment SetEnvironment(TEnvironment environment)
{
    std::swap(Installed(), environment);
    return environment;
}

std::string ProgramFolder()
{
    const std::string& folder = Environment().ProgramFolder;
    return IncludeTrailingPathDelimiter(folder.empty() ? ExecutableFolder() : folder);
}

std::string InstalledDataFolder()
{
    // Lexically: the program folder comes from /proc/self/exe, where every
    // link is already resolved, and messages should show "/usr/share".
    const std::filesystem::path data = std::filesystem::path(ProgramFolder()) / "../share/quillmere/";
    return data.lexically_normal().string();
}

std::string FindProgramFile(std::string_view name)
{
    const std::string inProgramFolder = ProgramFolder() + std::string(name);
    if (FileExists(inProgramFolder)) return inProgramFolder;
    const std::string inDataFolder = InstalledDataFolder() + std::string(name);
    return FileExists(inDataFolder) ? inDataFolder : inProgramFolder;
}

THourglass::THourglass()
{
    if (Environment().Hourglass) Environment().Hourglass(true);
}

THourglass::~THourglass()
{
    // A destructor must not throw, and the cursor is cosmetic.
    try {
        if (Environment().Hourglass) Environment().Hourglass(false);
    } catch (...) {
    }
}
