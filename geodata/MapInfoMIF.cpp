#include "geodata/MapInfoMIF.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "geodata/IdrisiRDC.h"
#include "geodata/MifSlices.h"
#include "platform/Environment.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"

namespace {

// Files up to this size are read on one core; larger ones in slices of it.
constexpr std::size_t kSliceBytes = std::size_t(2) << 20;

// Tokens of the rest of a CoordSys clause after the datum, by projection type.
int CoordSysTokenCount(std::int32_t type)
{
    switch (type) {
    case 1: return 1;
    case -7: return 3;
    case 2: case 26: return 4;
    case 4: case 5: case 28: return 5;
    case 18: case 25: case 27: return 6;
    case -4: case 8: case 9: return 7;
    case 3: case 6: case 7: case 19: return 8;
    default: return 0;
    }
}

// The fixed Albers projection of this system: central meridian 100, origin
// latitude 0, standard parallels 44 and 68, no false origin.
bool IsAlberRusParameters(const std::vector<double>& parameters)
{
    static constexpr double kAlberRus[] = {100, 0, 44, 68, 0, 0};
    if (parameters.size() != std::size(kAlberRus)) return false;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (std::fabs(parameters[i] - kAlberRus[i]) > 1e-9) return false;
    return true;
}

} // namespace

TColorRef TMapinfoMIF::MifColorToColor(std::int32_t mifColor)
{
    std::uint32_t c = static_cast<std::uint32_t>(mifColor);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c & 0xFF0000u) >> 16);
}

TMapinfoMIF::TMapinfoMIF() = default;
TMapinfoMIF::~TMapinfoMIF() = default;

void TMapinfoMIF::Load(const std::string& fileName)
{
    LoadInSlices(fileName, kSliceBytes);
}

void TMapinfoMIF::LoadOneCore(const std::string& fileName)
{
    LoadInSlices(fileName, 0);
}

void TMapinfoMIF::LoadInSlices(const std::string& fileName, std::size_t sliceBytes, const TJoinObserver& observer)
{
    THourglass hourglass;
    ParseMif(fileName, sliceBytes, observer);
}

// A file that fails leaves no objects behind.
void TMapinfoMIF::ParseMif(const std::string& fileName, std::size_t sliceBytes, const TJoinObserver& observer)
{
    Tokens.OpenTokenFile(fileName);
    struct TCloser {
        TTokenFile& File;
        ~TCloser() { File.CloseTokenFile(); }
    } closer{Tokens};
    try {
        ReadMifHeader();
        ReadMifObjects(sliceBytes, observer);
    } catch (...) {
        MapObjectArray().swap(Objects);
        throw;
    }
}

void TMapinfoMIF::ReadMifHeader()
{
    // A file that ends before "Data" is refused here rather than read on.
    for (;;) {
        std::string_view token = Tokens.NeedToken();
        if (SameText(token, "Data")) return;
        if (SameText(token, "Version") || SameText(token, "Charset") || SameText(token, "Unique") ||
            SameText(token, "Index"))
            Tokens.NeedToken();
        else if (SameText(token, "Delimiter"))
            Delimiter = Tokens.NeedToken().front();
        else if (SameText(token, "CoordSys"))
            ReadCoordSys();
    }
}

void TMapinfoMIF::ReadCoordSys()
{
    std::int32_t type = ReadProjectionType();
    int tokenCount = CoordSysTokenCount(type);
    if (tokenCount == 0)
        throw QMError("Invalid projection type. File %s, line %d", Tokens.TokenFileName().c_str(),
                      Tokens.TokenLineNo());
    std::int32_t datum = NeedInt();
    // A copy: the parameters after it may be on lines read later.
    std::string units = "\"deg\"";
    std::vector<double> parameters;
    if (tokenCount > 1) {
        units = Tokens.NeedToken();
        parameters = ReadProjectionParameters(tokenCount - 1);
    }
    SetRefSystem(type, datum, parameters);
    SetRefUnits(units);
    ReadCoordSysBounds();
}

// "Earth Projection" and the type. The thousands of a type only flag the
// "Affine" and "Bounds" clauses, which are read by their keywords.
std::int32_t TMapinfoMIF::ReadProjectionType()
{
    if (!SameText(Tokens.NeedToken(), "Earth") || !SameText(Tokens.NeedToken(), "Projection"))
        throw QMError("Invalid projection. File %s, line %d", Tokens.TokenFileName().c_str(), Tokens.TokenLineNo());
    std::int32_t type = NeedInt();
    if (type > 3000) type -= 3000;
    else if (type > 2000) type -= 2000;
    else if (type > 1000) type -= 1000;
    return type;
}

// Files written by other software give Transverse Mercator and Lambert
// conformal conic one parameter fewer than the table counts; a word ends the
// parameters so that "Bounds" is not swallowed.
std::vector<double> TMapinfoMIF::ReadProjectionParameters(int count)
{
    std::vector<double> parameters;
    for (int i = 0; i < count; ++i) {
        std::string_view token = Tokens.NeedToken();
        double value = 0;
        if (!TryStrToFloat(token, value)) {
            Tokens.UngetToken(token);
            break;
        }
        parameters.push_back(value);
    }
    return parameters;
}

void TMapinfoMIF::SetRefSystem(std::int32_t type, std::int32_t datum, const std::vector<double>& parameters)
{
    if (type == 1 && (datum == 0 || datum == 1001)) {
        RefSystem = rsLatLong;
        RefSystemName = "Lat-long";
    } else if (type == 9 && datum == 1001 && IsAlberRusParameters(parameters)) {
        RefSystem = rsAlberRus;
        RefSystemName = "Alber-rus";
    } else {
        RefSystem = rsOther;
        RefSystemName = "Unknown";
    }
}

// The units keep their double quotes; units not known make the projection
// unknown too, whatever it was.
void TMapinfoMIF::SetRefUnits(std::string_view units)
{
    if (SameText(units, "\"deg\"")) {
        RefUnits = ruDegrees;
    } else if (SameText(units, "\"m\"")) {
        RefUnits = ruMetres;
    } else if (SameText(units, "\"km\"")) {
        RefUnits = ruKilometres;
    } else {
        RefUnits = 0;
        RefSystem = rsOther;
        RefSystemName = "Unknown";
    }
}

// An optional "Affine" clause, then "Bounds"; degrees without bounds cover
// the whole globe.
void TMapinfoMIF::ReadCoordSysBounds()
{
    std::string_view token = Tokens.GetToken();
    if (SameText(token, "Affine")) {
        for (int i = 0; i < 8; ++i) Tokens.NeedToken();
        token = Tokens.GetToken();
    }
    if (SameText(token, "Bounds")) {
        MinX = NeedReal();
        MinY = NeedReal();
        MaxX = NeedReal();
        MaxY = NeedReal();
        return;
    }
    // The end of the file goes back too, so the header reports it.
    Tokens.UngetToken(token);
    if (RefUnits == ruDegrees) {
        MinX = -180;
        MaxX = 180;
        MinY = -90;
        MaxY = 90;
    }
}

void TMapinfoMIF::ReadMifObjects(std::size_t sliceBytes, const TJoinObserver& observer)
{
    Objects = ReadMifObjectsInSlices(Tokens, sliceBytes, observer);
}

std::int32_t TMapinfoMIF::NeedInt()
{
    return StrToInt(Tokens.NeedToken());
}

double TMapinfoMIF::NeedReal()
{
    return StrToFloat(Tokens.NeedToken());
}
