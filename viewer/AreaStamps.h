#pragma once
// Small areas drawn from stamps. Drawn aliased with whole-pixel points, an
// area covers whole pixels: some with its fill, some with its outline, which
// lies on top and is always opaque, and, under an opaque hatch ground, some
// with the ground colour in the gaps of a dashed outline. Which pixels those
// are depends only on the points relative to each other and on the geometry
// of the style (pen width and dashes, whether there is a fill and whether the
// gaps are filled, which painter draws it), so the many small objects of a
// map at fit, which fall on a few shapes, are drawn by writing the pixels of
// a stamp that Qt drew once for the shape. The fill's colours are Qt's as
// well: hatch patterns are read from a fill Qt draws, translucent blends
// from fills of Softedge's over each colour met.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "geodata/QMMapDecl.h"

// The pixels an area covers, relative to the top left of its points, and
// with what. A stamp that is not valid could not be made, and its areas are
// drawn whole.
struct TAreaStamp {
    enum class TCover : std::uint8_t { Fill, Outline, Gap };
    struct TPixel {
        std::int16_t Dx;
        std::int16_t Dy;
        TCover Cover;
    };
    bool Valid = false;
    std::vector<TPixel> Pixels;
};

// What decides the pixels of a stamp, as bytes: where and how the area is
// drawn, its ring counts and its points relative to the top left of them.
class TStampKey {
public:
    // The largest key: the place, the style, and a byte for each ring and
    // each point of the largest area a stamp is made for.
    static constexpr std::size_t kMostBytes = 96;

    // Adds a value's bytes; the key's makers stay within kMostBytes.
    template <class T>
    void Put(const T& value);
    // Computes the hash once the key is whole.
    void Seal();
    std::uint64_t Hash() const { return HashValue; }
    bool operator==(const TStampKey& other) const;

private:
    std::array<std::uint8_t, kMostBytes> Data{};
    std::size_t Length = 0;
    std::uint64_t HashValue = 0;
};

// An area whose pixels a stamp gives: the stamp's key and where it lies.
struct TStampPlace {
    TStampKey Key;
    QPoint Corner;
};

// Whether an area (rings in client pixels, `counts` points each, already cut
// to at most two points on one pixel in a row) drawn with `opacity` and
// `style` into an image of `client`'s size is drawn from a stamp, and which.
std::optional<TStampPlace> StampPlaceOf(std::span<const QPoint> screen, std::span<const std::int32_t> counts,
                                        std::int32_t opacity, const TAreaStyle& style, QSize client);

// One stamp of a drawing. It is made from the first area in the layer's
// order that asked for it, and only when it is wanted: more than one area
// asked, or an area drawn in several bands. An area of a shape of its own in
// one band is drawn as fast by the painter.
struct TStampEntry {
    TStampKey Key;
    std::size_t First = 0;         // under the store's lock
    mutable std::atomic<bool> Wanted{false};
    TAreaStamp Stamp;              // made after every area asked
};

// The stamps of one drawing, asked for from several cores at once.
class TStampStore {
public:
    TStampStore();
    ~TStampStore();
    TStampStore(const TStampStore&) = delete;
    TStampStore& operator=(const TStampStore&) = delete;

    // The stamp of `key`, asked for by the area `object`.
    const TStampEntry& Ask(const TStampKey& key, std::size_t object);
    // Marks a stamp to be made.
    static void Want(const TStampEntry& entry);
    // The stamps to be made.
    std::vector<TStampEntry*> Wanted() const;

private:
    struct TShard;
    std::vector<std::unique_ptr<TShard>> Shards;
};

// Draws areas in marker colours and reads back which pixels they cover
// with what: the stamps of a drawing are made on as many of these as cores
// make them.
class TStampMaker {
public:
    TStampMaker();
    ~TStampMaker();
    TStampMaker(const TStampMaker&) = delete;
    TStampMaker& operator=(const TStampMaker&) = delete;

    // The stamp of the area (client pixels) whose points' top left is
    // `corner`.
    TAreaStamp Make(std::span<const QPoint> screen, std::span<const std::int32_t> counts, QPoint corner,
                    std::int32_t opacity, const TAreaStyle& style);

private:
    struct TState;
    std::unique_ptr<TState> State;
};

// The stamps one part of a drawing met last, found again without the store's
// locks. It holds as many as it was made for and forgets none.
class TStampCache {
public:
    TStampCache();
    const TStampEntry* Find(const TStampKey& key) const;
    void Remember(const TStampEntry& entry);

private:
    struct TSlot {
        std::uint64_t Hash = 0;
        const TStampEntry* Entry = nullptr;
    };
    std::vector<TSlot> Slots;
    std::size_t Used = 0;
};

// The colours fills write under stamps, shared by the bands of a drawing:
// the hatch patterns and Softedge's blends over each colour met.
class TFillColours {
public:
    TFillColours();
    ~TFillColours();
    TFillColours(const TFillColours&) = delete;
    TFillColours& operator=(const TFillColours&) = delete;

    // The 8 x 8 bits of a hatch as Qt fills it, with the brush origin at 0.
    const std::array<std::uint8_t, 64>& Hatch(std::uint32_t hatch);
    // Softedge's fill of `color` (a stored colour word) at `opacity` over
    // the pixel `below`.
    QRgb Blend(std::uint32_t color, std::int32_t opacity, QRgb below);

private:
    struct TState;
    std::unique_ptr<TState> State;
};

// Writes stamps into the rows of one band of an RGB32 image of the client's
// size, in an area's colours.
class TStampWriter {
public:
    TStampWriter(QImage& image, int bandTop, int bandBottom, QPoint brushOrigin, TFillColours& colours);
    void Draw(const TAreaStamp& stamp, QPoint corner, std::int32_t opacity, const TAreaStyle& style);

private:
    // What an area's style writes where it covers pixels.
    struct TFill {
        QRgb Outline = 0;
        enum class TKind { None, Solid, Translucent, Hatched } Kind = TKind::None;
        QRgb Color = 0;
        QRgb Back = 0;
        bool OpaqueBack = false;
        const std::array<std::uint8_t, 64>* Hatch = nullptr;
        std::uint32_t BlendColor = 0;
        std::int32_t Opacity = 0;
    };
    const TFill& FillOf(std::int32_t opacity, const TAreaStyle& style);
    void PaintFill(QRgb& pixel, int x, int y, const TFill& fill);
    QRgb Blend(const TFill& fill, QRgb below);

    QRgb* Bits;
    qsizetype Stride;
    QRect Clip;
    QPoint BrushOrigin;
    TFillColours& Colours;
    // The fill of the style met last: most areas of a layer share theirs.
    std::optional<std::pair<std::int32_t, TAreaStyle>> LastStyle;
    TFill LastFill;
    // Blends met in this band, by fill and colour below; most fills meet few.
    struct TBlend {
        std::uint64_t Key = ~std::uint64_t{0};
        QRgb Value = 0;
    };
    std::array<TBlend, 256> Blends;
};
