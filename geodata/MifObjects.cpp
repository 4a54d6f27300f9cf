#include "geodata/MifObjects.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "geodata/FontTable.h"
#include "geodata/MapInfoMIF.h"
#include "geodata/MifToken.h"
#include "platform/CheckedMath.h"
#include "platform/Environment.h"
#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/RuntimeErrors.h"

namespace {

std::uint32_t PenStyleOfPattern(std::int32_t pattern)
{
    switch (pattern) {
    case 1: return PS_NULL;
    case 2: return PS_SOLID;
    case 3: return PS_DOT;
    default: return PS_DASH;
    }
}

// MapInfo fill patterns 3 to 8 are the six hatches, in MapInfo's order.
TLogBrush BrushOfPattern(std::int32_t pattern, TColorRef color)
{
    static constexpr std::uint32_t kHatches[] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL,
                                                 HS_FDIAGONAL,  HS_CROSS,    HS_DIAGCROSS};
    TLogBrush brush;
    brush.lbColor = color;
    if (pattern == 1) {
        brush.lbStyle = BS_HOLLOW;
    } else if (pattern >= 3 && pattern <= 8) {
        brush.lbStyle = BS_HATCHED;
        brush.lbHatch = kHatches[pattern - 3];
    } else {
        brush.lbStyle = BS_SOLID;
    }
    return brush;
}

TColorRef CheckedMifColor(std::int32_t color)
{
    if (color < 0) throw ERangeError();
    return TMapinfoMIF::MifColorToColor(color);
}

// Writes a record over the first bytes of the style and keeps the rest, so
// a pen leaves the brush of an area style as it was.
template <class T>
void SetStylePrefix(TStyleBytes& style, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(style.Bytes));
    std::memcpy(style.Bytes.data(), &value, sizeof(T));
}

std::string_view WithoutDoubleQuotes(std::string_view s)
{
    if (!s.empty() && s.front() == '"') s.remove_prefix(1);
    if (!s.empty() && s.back() == '"') s.remove_suffix(1);
    return s;
}

// The object loop over one slice of a file, and the notes of what the
// slice's objects take from before it.
class TMifObjectReader {
public:
    explicit TMifObjectReader(TTokenFile& tokens) : Tokens(tokens) {}

    TMifSlice Read(std::uint64_t end);

private:
    TLinePlace ReadObjectsUntil(std::uint64_t end);
    void AppendObject();
    void ReadLineObject();
    void ReadPLineObject();
    void ReadRegionObject();
    void ReadPointObject();
    void ReadPart();
    void ReadPen();
    void ReadBrush();
    void ReadSymbol();
    std::string_view ReadSymbolFont();
    std::int32_t SymbolFontIndex(const std::string& name);
    std::int32_t NeedInt();
    double NeedReal();
    std::int32_t NeedCount();
    void NeedPoint();

    TTokenFile& Tokens;
    MapObject Current;
    TMifSlice Slice;
    // Whether the current style's first 16 and its other bytes were set in
    // the slice, and the slice font of the current symbol, -1 for none.
    bool HeadSet = false;
    bool TailSet = false;
    std::int32_t HeadFont = -1;
};

TMifSlice TMifObjectReader::Read(std::uint64_t end)
{
    try {
        Slice.Stop = ReadObjectsUntil(end);
    } catch (...) {
        Slice.Failure = std::current_exception();
    }
    // The room that the array's growth left is given back on the slice's
    // own core, so that a slice's objects, and a whole file's, end at their
    // number.
    Slice.Objects.shrink_to_fit();
    return std::move(Slice);
}

TLinePlace TMifObjectReader::ReadObjectsUntil(std::uint64_t end)
{
    TLinePlace place;
    for (;;) {
        if (end != kToTheEnd && Tokens.AtLineStart(place.Offset, place.LinesBefore) && place.Offset >= end)
            return place;
        std::string_view token = Tokens.GetToken();
        if (token.empty()) break;
        if (SameText(token, "Line")) {
            ReadLineObject();
        } else if (SameText(token, "PLine")) {
            ReadPLineObject();
        } else if (SameText(token, "Region")) {
            ReadRegionObject();
        } else if (SameText(token, "Point")) {
            ReadPointObject();
        } else if (SameText(token, "Label")) {
            // A Text object's "Label Line simple x y" is no Line object.
            std::string_view next = Tokens.GetToken();
            if (!SameText(next, "Line")) Tokens.UngetToken(next);
        }
    }
    place.Offset = Tokens.FileSize();
    place.LinesBefore = Tokens.TokenLineNo();
    return place;
}

void TMifObjectReader::AppendObject()
{
    QM_ASSERT("MapInfoMIF", Current.ObjType != 0);
    Current.Bounds = PointsBounds(Current.Points);
    CalcPartBounds(Current);
    MapObjectArray& objects = Slice.Objects;
    objects.push_back(std::move(Current));
    // The style stays for the next object that brings none of its own.
    TStyleBytes style = objects.back().Style;
    Current = MapObject();
    Current.Style = style;
    if (!HeadSet) Slice.InheritedHeads = objects.size();
    if (!TailSet) Slice.InheritedTails = objects.size();
    if (HeadFont >= 0) Slice.FontUses.emplace_back(objects.size() - 1, HeadFont);
}

void TMifObjectReader::ReadLineObject()
{
    Current.ObjType = otLine;
    NeedPoint();
    NeedPoint();
    Current.PartCounts.push_back(2);
    ReadPen();
    AppendObject();
}

void TMifObjectReader::ReadPLineObject()
{
    Current.ObjType = otLine;
    std::int32_t sections = 1;
    std::string_view token = Tokens.NeedToken();
    if (SameText(token, "Multiple")) sections = NeedCount();
    else Tokens.UngetToken(token);
    for (std::int32_t i = 0; i < sections; ++i) ReadPart();
    ReadPen();
    AppendObject();
}

void TMifObjectReader::ReadRegionObject()
{
    Current.ObjType = otPolygon;
    std::int32_t polygons = NeedCount();
    for (std::int32_t i = 0; i < polygons; ++i) ReadPart();
    ReadPen();
    ReadBrush();
    AppendObject();
}

void TMifObjectReader::ReadPointObject()
{
    Current.ObjType = otPoint;
    NeedPoint();
    Current.PartCounts.push_back(1);
    ReadSymbol();
    AppendObject();
}

// A point count and its points. The room reserved is bounded by the bytes
// left, of which every point takes at least four ("0 0" and a separator), so
// a hostile count runs into the end of the file instead of an allocation.
void TMifObjectReader::ReadPart()
{
    std::int32_t count = NeedCount();
    std::size_t bound = Tokens.RemainingBytes() / 4 + Current.Points.size() + 1;
    Current.Points.reserve(Current.Points.size() + std::min<std::size_t>(static_cast<std::size_t>(count), bound));
    for (std::int32_t i = 0; i < count; ++i) NeedPoint();
    Current.PartCounts.push_back(count);
}

void TMifObjectReader::ReadPen()
{
    std::string_view token = Tokens.GetToken();
    if (!SameText(token, "Pen")) {
        Tokens.UngetToken(token);
        return;
    }
    std::int32_t width = NeedInt();
    std::int32_t pattern = NeedInt();
    std::int32_t color = NeedInt();
    TLineStyle pen;
    pen.lopnStyle = PenStyleOfPattern(pattern);
    pen.lopnWidth.x = width;
    pen.lopnWidth.y = 0;
    pen.lopnColor = CheckedMifColor(color);
    if (Current.ObjType == otLine || Current.ObjType == otPolygon) {
        SetStylePrefix(Current.Style, pen);
        HeadSet = true;
        HeadFont = -1;
    }
}

void TMifObjectReader::ReadBrush()
{
    std::string_view token = Tokens.GetToken();
    if (!SameText(token, "Brush")) {
        Tokens.UngetToken(token);
        return;
    }
    QM_ASSERT("MapInfoMIF", Current.ObjType == otPolygon);
    TEolTokensShown eolTokens(Tokens);
    std::int32_t pattern = NeedInt();
    std::int32_t foreColor = NeedInt();
    TAreaStyle area = Current.Style.As<TAreaStyle>();
    token = Tokens.GetToken();
    if (!token.empty() && token != kEolToken) {
        area.BackColor = CheckedMifColor(StrToInt(token));
        area.BackMode = OPAQUE;
    } else {
        area.BackColor = 0;
        area.BackMode = TRANSPARENT;
        if (token.empty()) Tokens.UngetToken(token);
    }
    area.Brush = BrushOfPattern(pattern, CheckedMifColor(foreColor));
    SetStylePrefix(Current.Style, area);
    TailSet = true;
}

void TMifObjectReader::ReadSymbol()
{
    std::string_view token = Tokens.GetToken();
    if (!SameText(token, "Symbol")) {
        Tokens.UngetToken(token);
        return;
    }
    TEolTokensShown eolTokens(Tokens);
    std::int32_t shape = NeedInt();
    std::int32_t color = NeedInt();
    std::int32_t size = NeedInt();

    std::string_view font = ReadSymbolFont();
    std::string fontName(WithoutDoubleQuotes(font));
    if (!font.empty() && fontName == "MapInfo Cartographic" && !CartographicFontInstalled()) {
        fontName = "Wingdings";
        shape = 159;
        size = RoundToInt(size * 2.5);
    }

    TPointStyle symbol;
    symbol.SymbolChar = shape;
    symbol.SymbolSize = MulDiv(size, ScreenDpi, 144);
    symbol.SymbolColor = TMapinfoMIF::MifColorToColor(color);
    HeadSet = true;
    HeadFont = font.empty() ? -1 : SymbolFontIndex(fontName);
    // "Symbol", the table's first font, for a symbol without a font.
    symbol.SymbolFont = std::max(HeadFont, 0);
    SetStylePrefix(Current.Style, symbol);
}

// The font's index among the slice's fonts, which the join turns into the
// process-wide table's.
std::int32_t TMifObjectReader::SymbolFontIndex(const std::string& name)
{
    std::vector<std::string>& fonts = Slice.Fonts;
    auto found = std::find(fonts.begin(), fonts.end(), name);
    if (found == fonts.end()) found = fonts.insert(found, name);
    return static_cast<std::int32_t>(found - fonts.begin());
}

// The font of a TrueType symbol, '' for a MapInfo 3.0 symbol, which has
// none; the rest of the line (font style and rotation) is not used.
std::string_view TMifObjectReader::ReadSymbolFont()
{
    std::string_view font = Tokens.GetToken();
    if (font.empty()) {
        Tokens.UngetToken({});
        return font;
    }
    if (font == kEolToken) return {};
    for (;;) {
        std::string_view token = Tokens.GetToken();
        if (token == kEolToken) break;
        if (token.empty()) {
            Tokens.UngetToken(token);
            break;
        }
    }
    return font;
}

std::int32_t TMifObjectReader::NeedInt()
{
    return StrToInt(Tokens.NeedToken());
}

double TMifObjectReader::NeedReal()
{
    return StrToFloat(Tokens.NeedToken());
}

std::int32_t TMifObjectReader::NeedCount()
{
    std::int32_t count = NeedInt();
    if (count < 0)
        throw QMError("Invalid point count. File %s, line %d", Tokens.TokenFileName().c_str(), Tokens.TokenLineNo());
    return count;
}

void TMifObjectReader::NeedPoint()
{
    TDoublePoint p;
    p.x = NeedReal();
    p.y = NeedReal();
    Current.Points.push_back(p);
}

} // namespace

TMifSlice ReadMifSlice(TTokenFile& tokens, std::uint64_t end)
{
    return TMifObjectReader(tokens).Read(end);
}
