#pragma once
// The MapInfo interchange reader: the coordinate system of a ".mif" header
// and its Line, PLine, Region and Point objects with their own pens, brushes
// and symbols. The ".mid" data file is not read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geodata/MifToken.h"
#include "geodata/QMMapDecl.h"
#include "platform/ParallelFor.h"

class TMapinfoMIF {
public:
    TMapinfoMIF();
    ~TMapinfoMIF();
    TMapinfoMIF(const TMapinfoMIF&) = delete;
    TMapinfoMIF& operator=(const TMapinfoMIF&) = delete;

    // Reads the file; failures raise QMError (and the platform's conversion
    // and range errors for malformed numbers) and leave no objects. A large
    // file's objects are read on every core.
    void Load(const std::string& fileName);
    // Load on one core, as small files are read: the reference that the
    // reading on every core must equal, object for object and message for
    // message.
    void LoadOneCore(const std::string& fileName);
    // Load with the objects cut into slices of about `sliceBytes` bytes of
    // the file (0: one slice, on one core). `observer` is told how many
    // slices are joined, before the first and after each.
    void LoadInSlices(const std::string& fileName, std::size_t sliceBytes, const TJoinObserver& observer = {});

    std::uint8_t GetRefSystem() const { return RefSystem; }
    const std::string& GetRefSystemName() const { return RefSystemName; }
    std::uint8_t GetRefUnits() const { return RefUnits; }

    // A MIF colour (red in the high byte) as a COLORREF (red in the low byte).
    static TColorRef MifColorToColor(std::int32_t mifColor);

    char Delimiter = 0;
    std::uint8_t RefSystem = 0;   // 2 lat/long, 3 alber-rus, 4 other; 0 without "CoordSys"
    std::string RefSystemName;    // "Lat-long", "Alber-rus" or "Unknown"
    std::uint8_t RefUnits = 0;    // 1 metres, 2 kilometres, 4 degrees, 0 not recognised
    double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    MapObjectArray Objects;

private:
    void ParseMif(const std::string& fileName, std::size_t sliceBytes, const TJoinObserver& observer);
    void ReadMifHeader();
    void ReadCoordSys();
    std::int32_t ReadProjectionType();
    std::vector<double> ReadProjectionParameters(int count);
    void SetRefSystem(std::int32_t type, std::int32_t datum, const std::vector<double>& parameters);
    void SetRefUnits(std::string_view units);
    void ReadCoordSysBounds();
    void ReadMifObjects(std::size_t sliceBytes, const TJoinObserver& observer);
    std::int32_t NeedInt();
    double NeedReal();

    TTokenFile Tokens;
};
