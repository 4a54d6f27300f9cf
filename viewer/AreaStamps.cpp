#include "viewer/AreaStamps.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/ParallelFor.h"
#include "platform/qt/QtColors.h"
#include "viewer/LayerPainter.h"
#include "viewer/MView.h"

namespace {

// The largest area a stamp is made for, in pixels across: larger ones are
// rarely repeated, and Qt draws them as fast as a stamp would be made.
constexpr int kLargestSide = 6;
constexpr std::size_t kMostRings = 8;
constexpr std::size_t kMostPoints = 64;
// Wider outlines reach further than a stamp's margin is worth.
constexpr std::int32_t kWidestPen = 4;

// What reaches the pixels of a stamp besides the points themselves: Softedge
// joins its outlines with miters up to ten pen widths long, the painter with
// round joins.
int StampMargin(bool softedge, std::int32_t penWidth)
{
    const int width = std::max(1, penWidth);
    return (softedge ? 10 * width : width) + 3;
}

// The side of the image stamps are made on: the largest area with the
// largest margin.
constexpr int kScratchSide = kLargestSide + 1 + 2 * (10 * kWidestPen + 3);

// Where on one axis a stamp of a wide outline serves: between the same
// powers of two as `low` to `high` (non-negative), or at `low` itself when
// they lie across one.
std::int32_t StampPlace(int low, int high)
{
    const auto binade = [](int v) { return static_cast<std::int32_t>(std::bit_width(static_cast<unsigned>(v))); };
    constexpr std::int32_t kExactly = 64;
    return binade(low) == binade(high) ? binade(low) : kExactly + low;
}

bool Filled(const TAreaStyle& style, bool softedge)
{
    return softedge || style.Brush.lbStyle == BS_SOLID || style.Brush.lbStyle == BS_HATCHED;
}

// The painter fills the gaps of a dashed outline with the ground colour of
// an opaque hatch; Softedge leaves them open.
bool GapsFilled(const TAreaStyle& style, bool softedge)
{
    const std::uint32_t pen = style.Outline.lopnStyle;
    return !softedge && style.Brush.lbStyle == BS_HATCHED && style.BackMode == OPAQUE && pen >= PS_DASH &&
           pen <= PS_DASHDOTDOT;
}

QRgb Opaque(TColorRef color)
{
    return ColorRefToQColor(color).rgb();
}

// The marker colours a stamp is drawn in: black below, a red fill, a blue
// outline and green gaps. A fill blended over black never turns blue or
// green.
constexpr QRgb kBelow = 0xFF000000;
constexpr QRgb kOutlineMarker = 0xFF0000FF;
constexpr QRgb kGapMarker = 0xFF00FF00;
constexpr TColorRef kFillMarker = 0x000000FF;      // red
constexpr TColorRef kOutlineMarkerRef = 0x00FF0000; // blue

} // namespace

// Each area is drawn on a small image at its own place: the painter's
// translation moves whole pixels, which Qt's aliased drawing follows
// exactly, and the outline is stroked at the area's own coordinates, whose
// rounding a wide pen depends on.
struct TStampMaker::TState {
    TState() : Scratch(kScratchSide, kScratchSide, QImage::Format_RGB32), Painter(&Scratch),
               Markers(Painter, NoView, Scratch.size())
    {
        Painter.setBackground(QColor::fromRgb(kGapMarker));
    }

    // Reads back which pixels of the region the area covered with what. A
    // drawing that reaches the border of the region may reach beyond it,
    // and is not used.
    TAreaStamp ReadBack(const QRect& region, QPoint corner) const
    {
        TAreaStamp stamp;
        for (int y = 0; y < region.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(Scratch.constScanLine(y));
            for (int x = 0; x < region.width(); ++x) {
                if (line[x] == kBelow) continue;
                if (x == 0 || y == 0 || x == region.width() - 1 || y == region.height() - 1) return TAreaStamp{};
                const auto cover = line[x] == kOutlineMarker ? TAreaStamp::TCover::Outline
                                   : line[x] == kGapMarker   ? TAreaStamp::TCover::Gap
                                                             : TAreaStamp::TCover::Fill;
                stamp.Pixels.push_back(TAreaStamp::TPixel{static_cast<std::int16_t>(region.left() + x - corner.x()),
                                                          static_cast<std::int16_t>(region.top() + y - corner.y()),
                                                          cover});
            }
        }
        stamp.Valid = true;
        return stamp;
    }

    QImage Scratch;
    TMView NoView;
    QPainter Painter;
    TLayerPainter Markers;
};

TStampMaker::TStampMaker() : State(std::make_unique<TState>()) {}

TStampMaker::~TStampMaker() = default;

TAreaStamp TStampMaker::Make(std::span<const QPoint> screen, std::span<const std::int32_t> counts, QPoint corner,
                             std::int32_t opacity, const TAreaStyle& style)
{
    const bool softedge = FillsThroughSoftedge(style, opacity);
    const int pad = StampMargin(softedge, style.Outline.lopnWidth.x);
    int right = corner.x(), bottom = corner.y();
    for (const QPoint& p : screen) {
        right = std::max(right, p.x());
        bottom = std::max(bottom, p.y());
    }
    const QRect region(corner.x() - pad, corner.y() - pad, right - corner.x() + 1 + 2 * pad,
                       bottom - corner.y() + 1 + 2 * pad);
    for (int y = 0; y < region.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(State->Scratch.scanLine(y));
        std::fill(line, line + region.width(), kBelow);
    }
    TAreaStyle marker = style;
    marker.Outline.lopnColor = kOutlineMarkerRef;
    if (Filled(style, softedge)) marker.Brush = TLogBrush{BS_SOLID, kFillMarker, 0};
    QPainter& painter = State->Painter;
    painter.setBackgroundMode(GapsFilled(style, softedge) ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setTransform(QTransform::fromTranslate(-region.left(), -region.top()));
    State->Markers.DrawAreaRings(screen, counts, softedge ? 128 : 255, marker);
    return State->ReadBack(region, corner);
}

template <class T>
void TStampKey::Put(const T& value)
{
    std::memcpy(Data.data() + Length, &value, sizeof value);
    Length += sizeof value;
}

// A multiplicative hash of the key's eight-byte words.
void TStampKey::Seal()
{
    std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ Length;
    for (std::size_t i = 0; i < Length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, Data.data() + i, sizeof word);
        hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 29;
    }
    HashValue = hash;
}

bool TStampKey::operator==(const TStampKey& other) const
{
    return Length == other.Length && std::memcmp(Data.data(), other.Data.data(), Length) == 0;
}

std::optional<TStampPlace> StampPlaceOf(std::span<const QPoint> screen, std::span<const std::int32_t> counts,
                                        std::int32_t opacity, const TAreaStyle& style, QSize client)
{
    if (counts.size() > kMostRings || screen.size() > kMostPoints || screen.empty()) return std::nullopt;
    const std::int32_t width = style.Outline.lopnWidth.x;
    if (width > kWidestPen) return std::nullopt;
    int left = screen[0].x(), right = left, top = screen[0].y(), bottom = top;
    for (const QPoint& p : screen) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    if (right - left > kLargestSide || bottom - top > kLargestSide) return std::nullopt;
    // Qt strokes a dashed outline that touches the image's edge differently:
    // only areas whose stamp lies inside the image are drawn from one.
    const bool softedge = FillsThroughSoftedge(style, opacity);
    const int pad = StampMargin(softedge, width);
    const QRect region(left - pad, top - pad, right - left + 1 + 2 * pad, bottom - top + 1 + 2 * pad);
    if (!QRect(QPoint(0, 0), client).contains(region)) return std::nullopt;
    // Fills and one-pixel outlines are drawn in whole pixels, the same in
    // every place. Wider outlines are computed in doubles, axis by axis,
    // whose rounding moves with the points unchanged only between the same
    // powers of two: their stamps serve the places between the same powers
    // of two as their own, and a stamp across a power of two only the places
    // on its own line.
    std::int32_t column = 0, row = 0;
    if (width > 1) {
        column = StampPlace(region.left(), region.right());
        row = StampPlace(region.top(), region.bottom());
    }
    TStampPlace place;
    place.Corner = QPoint(left, top);
    TStampKey& key = place.Key;
    key.Put(column);
    key.Put(row);
    key.Put(static_cast<std::uint8_t>(softedge * 4 + GapsFilled(style, softedge) * 2 + Filled(style, softedge)));
    key.Put(style.Outline.lopnStyle);
    key.Put(width);
    key.Put(static_cast<std::uint8_t>(counts.size()));
    for (std::int32_t count : counts) key.Put(static_cast<std::uint8_t>(count));
    // A point lies at most kLargestSide from the corner on either axis.
    for (const QPoint& p : screen)
        key.Put(static_cast<std::uint8_t>((p.x() - left) * (kLargestSide + 1) + (p.y() - top)));
    key.Seal();
    return place;
}

// The keys of a shard and their stamps, under its lock.
struct TStampStore::TShard {
    struct THash {
        std::size_t operator()(const TStampKey& key) const { return key.Hash(); }
    };
    std::mutex Lock;
    std::unordered_map<TStampKey, std::unique_ptr<TStampEntry>, THash> Entries;
};

// The cores look stamps up at once: each shard of keys has a lock of its
// own, so that they seldom wait for each other.
constexpr std::size_t kShards = 64;

TStampStore::TStampStore()
{
    for (std::size_t i = 0; i < kShards; ++i) Shards.push_back(std::make_unique<TShard>());
}

TStampStore::~TStampStore() = default;

const TStampEntry& TStampStore::Ask(const TStampKey& key, std::size_t object)
{
    TShard& shard = *Shards[(key.Hash() >> 40) % kShards];
    const std::lock_guard guard(shard.Lock);
    auto [found, added] = shard.Entries.try_emplace(key);
    std::unique_ptr<TStampEntry>& entry = found->second;
    if (added) {
        entry = std::make_unique<TStampEntry>();
        entry->Key = key;
        entry->First = object;
        return *entry;
    }
    Want(*entry);
    // The stamp is made from the first area whichever core asked first, so
    // that a drawing repeats itself exactly.
    entry->First = std::min(entry->First, object);
    return *entry;
}

void TStampStore::Want(const TStampEntry& entry)
{
    // Read first: most areas find their stamp marked already, and a store
    // would take the line from every other core.
    if (!entry.Wanted.load(std::memory_order_relaxed)) entry.Wanted.store(true, std::memory_order_relaxed);
}

std::vector<TStampEntry*> TStampStore::Wanted() const
{
    std::vector<TStampEntry*> wanted;
    for (const auto& shard : Shards)
        for (const auto& [key, entry] : shard->Entries)
            if (entry->Wanted.load(std::memory_order_relaxed)) wanted.push_back(entry.get());
    return wanted;
}

// Room for as many stamps as a part of a drawing meets, at most half full.
constexpr std::size_t kCacheSlots = 4096;

TStampCache::TStampCache() : Slots(kCacheSlots) {}

const TStampEntry* TStampCache::Find(const TStampKey& key) const
{
    for (std::size_t i = key.Hash() & (kCacheSlots - 1);; i = (i + 1) & (kCacheSlots - 1)) {
        const TSlot& slot = Slots[i];
        if (slot.Entry == nullptr) return nullptr;
        if (slot.Hash == key.Hash() && slot.Entry->Key == key) return slot.Entry;
    }
}

void TStampCache::Remember(const TStampEntry& entry)
{
    if (Used >= kCacheSlots / 2) return;
    std::size_t i = entry.Key.Hash() & (kCacheSlots - 1);
    while (Slots[i].Entry != nullptr) i = (i + 1) & (kCacheSlots - 1);
    Slots[i] = TSlot{entry.Key.Hash(), &entry};
    ++Used;
}

struct TFillColours::TState {
    // Hatches 0 to 5 and, for any other value, the solid pattern Qt uses.
    std::array<std::once_flag, 7> HatchMade;
    std::array<std::array<std::uint8_t, 64>, 7> Hatches{};
    std::mutex BlendLock;
    std::unordered_map<std::uint64_t, QRgb> Blends;
};

TFillColours::TFillColours() : State(std::make_unique<TState>()) {}

TFillColours::~TFillColours() = default;

const std::array<std::uint8_t, 64>& TFillColours::Hatch(std::uint32_t hatch)
{
    const std::size_t slot = std::min<std::uint32_t>(hatch, HS_DIAGCROSS + 1);
    std::call_once(State->HatchMade[slot], [&] {
        const QImage tile = HatchTile(TLogBrush{BS_HATCHED, RGB(0, 0, 0), hatch}, RGB(255, 255, 255));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) State->Hatches[slot][y * 8 + x] = tile.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
    });
    return State->Hatches[slot];
}

// Asked of Softedge once per colour below, on a pixel of its own.
QRgb TFillColours::Blend(std::uint32_t color, std::int32_t opacity, QRgb below)
{
    const std::uint64_t key = (std::uint64_t{static_cast<std::uint8_t>(opacity)} << 56) |
                              (std::uint64_t{color & 0xFFFFFF} << 32) | (below & 0xFFFFFF);
    {
        const std::lock_guard guard(State->BlendLock);
        auto found = State->Blends.find(key);
        if (found != State->Blends.end()) return found->second;
    }
    QImage pixel(1, 1, QImage::Format_RGB32);
    pixel.setPixel(0, 0, below);
    {
        QPainter painter(&pixel);
        const SoftedgePoint square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        QMPolygon(&painter, square, 4, color & 0xFFFFFF, opacity, 0, 0, static_cast<std::int32_t>(PS_NULL));
    }
    const std::lock_guard guard(State->BlendLock);
    return State->Blends.emplace(key, pixel.pixel(0, 0)).first->second;
}

TStampWriter::TStampWriter(QImage& image, int bandTop, int bandBottom, QPoint brushOrigin, TFillColours& colours)
    : Bits(reinterpret_cast<QRgb*>(image.bits())),
      Stride(image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb))),
      Clip(0, bandTop, image.width(), bandBottom - bandTop), BrushOrigin(brushOrigin), Colours(colours)
{
}

void TStampWriter::Draw(const TAreaStamp& stamp, QPoint corner, std::int32_t opacity, const TAreaStyle& style)
{
    const TFill& fill = FillOf(opacity, style);
    for (const TAreaStamp::TPixel& pixel : stamp.Pixels) {
        const int x = corner.x() + pixel.Dx;
        const int y = corner.y() + pixel.Dy;
        if (!Clip.contains(x, y)) continue;
        QRgb& at = Bits[static_cast<qsizetype>(y) * Stride + x];
        switch (pixel.Cover) {
        case TAreaStamp::TCover::Outline: at = fill.Outline; break;
        case TAreaStamp::TCover::Gap: at = fill.Back; break;
        case TAreaStamp::TCover::Fill: PaintFill(at, x, y, fill); break;
        }
    }
}

const TStampWriter::TFill& TStampWriter::FillOf(std::int32_t opacity, const TAreaStyle& style)
{
    if (LastStyle && LastStyle->first == opacity && std::memcmp(&LastStyle->second, &style, sizeof style) == 0)
        return LastFill;
    TFill fill;
    fill.Outline = Opaque(style.Outline.lopnColor);
    fill.Color = Opaque(style.Brush.lbColor);
    fill.Back = Opaque(style.BackColor);
    fill.OpaqueBack = style.BackMode == OPAQUE;
    if (FillsThroughSoftedge(style, opacity)) {
        fill.Kind = TFill::TKind::Translucent;
        fill.BlendColor = style.Brush.lbColor & 0xFFFFFF;
        fill.Opacity = opacity & 0xFF;
    } else if (style.Brush.lbStyle == BS_SOLID) {
        fill.Kind = TFill::TKind::Solid;
    } else if (style.Brush.lbStyle == BS_HATCHED) {
        fill.Kind = TFill::TKind::Hatched;
        fill.Hatch = &Colours.Hatch(style.Brush.lbHatch);
    }
    LastStyle.emplace(opacity, style);
    LastFill = fill;
    return LastFill;
}

void TStampWriter::PaintFill(QRgb& pixel, int x, int y, const TFill& fill)
{
    switch (fill.Kind) {
    case TFill::TKind::Translucent: pixel = Blend(fill, pixel); break;
    case TFill::TKind::Solid: pixel = fill.Color; break;
    case TFill::TKind::Hatched:
        if ((*fill.Hatch)[((y - BrushOrigin.y()) & 7) * 8 + ((x - BrushOrigin.x()) & 7)] != 0)
            pixel = fill.Color;
        else if (fill.OpaqueBack)
            pixel = fill.Back;
        break;
    case TFill::TKind::None: break;
    }
}

QRgb TStampWriter::Blend(const TFill& fill, QRgb below)
{
    const std::uint64_t key = (std::uint64_t{static_cast<std::uint8_t>(fill.Opacity)} << 56) |
                              (std::uint64_t{fill.BlendColor} << 32) | (below & 0xFFFFFF);
    TBlend& slot = Blends[((key * 0x9E3779B97F4A7C15ull) >> 56) & 0xFF];
    if (slot.Key != key) slot = TBlend{key, Colours.Blend(fill.BlendColor, fill.Opacity, below)};
    return slot.Value;
}
