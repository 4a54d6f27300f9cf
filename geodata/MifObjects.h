#pragma once
// The object loop of the interchange reader: Line, PLine, Region and Point
// objects with their pens, brushes and symbols, read from a token file up to
// a given line. A whole file's objects and one slice of them are read the
// same way: an object without a style clause of its own takes the style of
// the object before it, which may lie before the slice, and symbol fonts are
// numbered in the slice; both are noted here, and joining the slice to the
// objects before it (MifSlices) supplies them.
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "geodata/QMMapDecl.h"

class TTokenFile;

// Where a line starts and how many lines are before it.
struct TLinePlace {
    std::uint64_t Offset = 0;
    std::int32_t LinesBefore = 0;
};

// The objects of one slice of a file as read on their own.
struct TMifSlice {
    // The objects; the array holds no room beyond them.
    MapObjectArray Objects;
    // The objects at the front whose first 16 style bytes (pen or symbol),
    // and whose other 20 (brush), are the style from before the slice.
    std::size_t InheritedHeads = 0;
    std::size_t InheritedTails = 0;
    // The slice's font names in the order of their first use, and the
    // objects whose SymbolFont is one of them: object index, slice font.
    std::vector<std::string> Fonts;
    std::vector<std::pair<std::size_t, std::int32_t>> FontUses;
    // The line where the reading stopped.
    TLinePlace Stop;
    // What ended the reading early; the objects and fonts before it stay.
    std::exception_ptr Failure;
};

// No limit to the object loop: it reads to the end of the file.
inline constexpr std::uint64_t kToTheEnd = ~std::uint64_t(0);

// Reads objects from where `tokens` stands up to the first line that starts
// at or after `end` where the loop would take its first token (the blank
// lines before it read), or to the end of the file: there `Stop` is the
// file's length and its line count.
TMifSlice ReadMifSlice(TTokenFile& tokens, std::uint64_t end);
