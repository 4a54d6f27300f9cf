#include "geodata/MifSlices.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "geodata/FontTable.h"
#include "geodata/MifObjects.h"
#include "geodata/MifToken.h"
#include "platform/BulkMemory.h"
#include "platform/FileByteReader.h"
#include "platform/FileNames.h"
#include "platform/RuntimeErrors.h"

namespace {

// The style's first 16 bytes are written by pens and symbols, the rest by
// brushes.
constexpr std::size_t kStyleHeadBytes = 16;
constexpr std::size_t kSymbolFontByte = offsetof(TPointStyle, SymbolFont);

bool IsObjectKeyword(std::string_view token)
{
    return SameText(token, "Region") || SameText(token, "PLine") || SameText(token, "Point") ||
           SameText(token, "Line");
}

// Whether a line that starts at text[i] begins with an object keyword; a
// keyword behind more blanks than the look-ahead is missed, which costs
// only a slice.
constexpr std::size_t kLookAhead = 64;
bool StartsWithObjectKeyword(std::string_view text, std::size_t i)
{
    std::size_t end = std::min(text.size(), i + kLookAhead);
    while (i < end && text[i] != '\r' && text[i] != '\n' && IsTokenSeparator(text[i])) ++i;
    std::size_t start = i;
    while (i < end && !IsTokenSeparator(text[i])) ++i;
    return (i < end || i == text.size()) && IsObjectKeyword(text.substr(start, i - start));
}

// The first line that starts in [from, to) with an object keyword, where an
// object most likely starts; `to` when there is none. Lines end as the
// tokenizer ends them (LF, CRLF, lone CR). `from` is after the file's start.
// Bytes that cannot be read (the file shrank) hold no start: the join then
// reads the slice where the one before ended, and meets the failure there.
std::uint64_t FindObjectLine(const TFileByteReader& file, std::uint64_t from, std::uint64_t to)
{
    constexpr std::size_t kPiece = 64 << 10;
    std::string text;
    for (std::uint64_t begin = from - 1; begin + 1 < to; begin += kPiece) {
        const std::uint64_t end = std::min<std::uint64_t>(file.Size(), begin + kPiece + kLookAhead + 1);
        text.resize(static_cast<std::size_t>(end - begin));
        try {
            file.ReadAt(begin, text.data(), text.size());
        } catch (const EReadPastEnd&) {
            return to;
        } catch (const EInOutError&) {
            return to;
        }
        for (std::size_t i = 1; i <= kPiece && i < text.size() && begin + i < to; ++i) {
            const bool lineStart = text[i - 1] == '\n' || (text[i - 1] == '\r' && text[i] != '\n');
            if (lineStart && StartsWithObjectKeyword(text, i)) return begin + i;
        }
    }
    return to;
}

// The slice's fonts entered into the process-wide table, in the order of
// their first use: their indices there.
std::vector<std::int32_t> EnterFonts(const std::vector<std::string>& names)
{
    std::vector<std::int32_t> fonts;
    fonts.reserve(names.size());
    for (const std::string& name : names) fonts.push_back(FontIndex(name));
    return fonts;
}

void GiveTableFonts(TMifSlice& slice, const std::vector<std::int32_t>& fonts)
{
    for (auto [object, font] : slice.FontUses)
        std::memcpy(slice.Objects[object].Style.Bytes.data() + kSymbolFontByte, &fonts[font], sizeof(std::int32_t));
}

void GiveCarriedStyle(TMifSlice& slice, const TStyleBytes& carried)
{
    const auto& bytes = carried.Bytes;
    for (std::size_t i = 0; i < slice.InheritedHeads; ++i)
        std::copy_n(bytes.begin(), kStyleHeadBytes, slice.Objects[i].Style.Bytes.begin());
    for (std::size_t i = 0; i < slice.InheritedTails; ++i)
        std::copy(bytes.begin() + kStyleHeadBytes, bytes.end(), slice.Objects[i].Style.Bytes.begin() + kStyleHeadBytes);
}

// Gives the slice what its objects take from before it: its fonts are
// entered into the process-wide table, and the objects that inherit the
// style from before it get `carried`, which becomes the style of its last
// object. A failure of the slice is raised once its fonts are entered, as
// reading from front to back enters each font when it is first used.
void JoinMifSlice(TMifSlice& slice, TStyleBytes& carried)
{
    const std::vector<std::int32_t> fonts = EnterFonts(slice.Fonts);
    if (slice.Failure) std::rethrow_exception(slice.Failure);
    GiveTableFonts(slice, fonts);
    GiveCarriedStyle(slice, carried);
    if (!slice.Objects.empty()) carried = slice.Objects.back().Style;
}

// The joined slices' objects in one array of exactly their number, moved in
// slice after slice. The array's pages are made present on every core a
// step ahead of the moves, and each slice's array is freed once moved, the
// memory so freed going back to the system at every step: the objects are
// never held twice over, and the peak stays that of the objects.
MapObjectArray ObjectsOfSlices(std::vector<MapObjectArray>& slices)
{
    if (slices.size() == 1) return std::move(slices.front());
    std::size_t total = 0;
    for (const MapObjectArray& slice : slices) total += slice.size();
    MapObjectArray objects;
    objects.reserve(total);
    constexpr std::size_t kStep = (std::size_t(32) << 20) / sizeof(MapObject);
    std::size_t present = 0;
    for (MapObjectArray& slice : slices) {
        if (objects.size() + slice.size() > present) {
            ReturnFreedMemory();
            const std::size_t until = std::min(total, objects.size() + std::max(slice.size(), kStep));
            PrefaultPages(objects.data() + present, (until - present) * sizeof(MapObject));
            present = until;
        }
        objects.insert(objects.end(), std::make_move_iterator(slice.begin()), std::make_move_iterator(slice.end()));
        MapObjectArray().swap(slice);
    }
    return objects;
}

// One slice read before its turn to be joined, and where it started.
struct TSliceRead {
    TLinePlace Start;
    TMifSlice Slice;
};

// The reading of one file's objects in slices. A slice counts only when the
// slice before it ended where it starts, at a line where the object loop
// takes its first token: a reader there is in the state the reader from
// front to back would be in, but for the line number and the style carried
// from the object before, which the join supplies. A slice that started
// elsewhere (an object spans its cut, or the keyword was no object's), or
// failed, is read again where the slice before ended, with the line numbers
// of the whole file, so that a failure reports what reading from front to
// back reports.
class TSlicedReading {
public:
    TSlicedReading(TTokenFile& tokens, std::size_t sliceBytes);
    MapObjectArray Read(const TJoinObserver& observer);

private:
    // Where slice k starts to be looked for; the end of the file for the last.
    std::uint64_t Cut(std::size_t k) const { return k >= Count ? kToTheEnd : DataStart + k * SliceBytes; }
    void ReadAhead(std::size_t k);
    void Join(std::size_t k);
    std::unique_ptr<TSliceRead> ReadAt(TLinePlace start, std::uint64_t end) const;

    // The header's token file, where the first slice goes on.
    TTokenFile& Tokens;
    const TFileByteReader& File;
    const std::uint64_t DataStart;
    const std::size_t SliceBytes;
    const std::size_t Count;
    std::vector<std::unique_ptr<TSliceRead>> Slices;
    // Where the slices joined so far ended, the style of their last object,
    // and their objects.
    TLinePlace Place;
    TStyleBytes Carried;
    std::vector<MapObjectArray> Joined;
};

std::size_t SliceCount(std::size_t remaining, std::size_t sliceBytes)
{
    if (sliceBytes == 0 || remaining <= sliceBytes || ParallelWidth() < 2) return 1;
    return (remaining + sliceBytes - 1) / sliceBytes;
}

TSlicedReading::TSlicedReading(TTokenFile& tokens, std::size_t sliceBytes)
    : Tokens(tokens), File(tokens.OpenFile()), DataStart(tokens.FileSize() - tokens.RemainingBytes()),
      SliceBytes(sliceBytes), Count(SliceCount(tokens.RemainingBytes(), sliceBytes)), Slices(Count)
{
    Joined.reserve(Count);
}

MapObjectArray TSlicedReading::Read(const TJoinObserver& observer)
{
    // Asked once here: the answer is process-wide and the slices only read it.
    CartographicFontInstalled();
    ParallelInOrder(Count, [this](std::size_t k) { ReadAhead(k); }, [this](std::size_t k) { Join(k); }, observer);
    return ObjectsOfSlices(Joined);
}

// The first slice goes on from the header; the others start at the first
// object line after their cut, and one whose start is not found is read in
// the join where the slice before it ended.
void TSlicedReading::ReadAhead(std::size_t k)
{
    if (k == 0) {
        Slices[0] = std::make_unique<TSliceRead>(TSliceRead{{}, ReadMifSlice(Tokens, Cut(1))});
        return;
    }
    const std::uint64_t to = std::min(Cut(k + 1), File.Size());
    const std::uint64_t start = FindObjectLine(File, Cut(k), to);
    if (start < to) Slices[k] = ReadAt({start, 0}, Cut(k + 1));
}

// The token file reads blocks no larger than a slice: a slice is read
// little beyond its end.
std::unique_ptr<TSliceRead> TSlicedReading::ReadAt(TLinePlace start, std::uint64_t end) const
{
    TTokenFile tokens(std::min(SliceBytes, kTokenBlockBytes));
    tokens.OpenTokenFileAt(File, start.Offset, start.LinesBefore);
    return std::make_unique<TSliceRead>(TSliceRead{start, ReadMifSlice(tokens, end)});
}

void TSlicedReading::Join(std::size_t k)
{
    std::unique_ptr<TSliceRead> read = std::move(Slices[k]);
    if (k > 0 && (!read || read->Start.Offset != Place.Offset || read->Slice.Failure)) read = ReadAt(Place, Cut(k + 1));
    JoinMifSlice(read->Slice, Carried);
    Joined.push_back(std::move(read->Slice.Objects));
    Place.LinesBefore += read->Slice.Stop.LinesBefore - read->Start.LinesBefore;
    Place.Offset = read->Slice.Stop.Offset;
}

} // namespace

MapObjectArray ReadMifObjectsInSlices(TTokenFile& tokens, std::size_t sliceBytes, const TJoinObserver& observer)
{
    return TSlicedReading(tokens, sliceBytes).Read(observer);
}
