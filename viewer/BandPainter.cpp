#include "viewer/BandPainter.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "geodata/ObjectIndex.h"
#include "geodata/QMLayers.h"
#include "platform/ParallelFor.h"
#include "viewer/AreaStamps.h"
#include "viewer/LayerPainter.h"
#include "viewer/MView.h"
#include "viewer/ScreenMapping.h"

namespace {

// How far beyond its points an outline can reach: a one-pixel outline one
// pixel, the painter's round joins half the pen's width, and Softedge's
// miters up to ten pen widths.
std::int32_t OutlineReach(std::int32_t width, bool miters)
{
    if (width <= 1) return 2;
    return (miters ? 10 : 1) * std::min(width, 1 << 20) + 3;
}

std::int32_t Widen(std::int32_t row, std::int64_t by)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{row} + by, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A layer's objects are looked at in slices of this many, each slice on one
// core: the slices, like the bands, are the same on every machine.
constexpr std::size_t kSliceObjects = 8192;
constexpr std::size_t kFetchAhead = 8;
// The most bands, the step of their number and the least work of one
// (BandCount).
constexpr std::size_t kMostBands = 32;
constexpr std::size_t kBandStep = 8;
constexpr std::uint64_t kWorkPerBand = 64;
// A stamp costs a few writes; the painter's drawing of an item costs as
// much as this many of them, and many more when its outline is wider than a
// pixel, which Qt's stroker computes whole for every band it reaches.
constexpr std::uint16_t kPainterWork = 8;
constexpr std::uint16_t kWideOutlineWork = 64;
// What a stamp drawn again costs against all it cost: its scan stays done.
constexpr double kStampAgain = 0.25;

// Layers this large find the objects in view through their index, made
// the first time a view showed less than an eighth of the objects; smaller
// ones are tested whole as fast.
constexpr std::size_t kIndexedLayer = 16384;
constexpr std::size_t kIndexedShare = 8;

// One object in view as the bands draw it: from its stamp when there is
// one, else by the layer painter, in the rows from Top to Bottom.
struct TDrawItem {
    const TStampEntry* Stamp;
    std::uint32_t Object;
    std::int32_t Top;
    std::int32_t Bottom;
    QPoint Corner;
    // What the painter's drawing of it costs, in stamps (BandEdges).
    std::uint16_t PainterWork;

    // Drawn from its stamp, once the stamps are made.
    bool FromStamp() const { return Stamp != nullptr && Stamp->Stamp.Valid; }
    // Before they are made: an area with a stamp is drawn from it wherever
    // it is drawn more than once (SortIntoBands).
    std::uint32_t Work() const { return Stamp != nullptr ? 1 : PainterWork; }
};

// The objects in view among one slice of the layer, in the layer's order,
// and for each band the ones that reach it.
struct TSlice {
    std::vector<TDrawItem> Items;
    // The items' work by the row of their middle, and the work drawn again
    // per band edge (BandEdges).
    std::vector<std::uint32_t> RowWork;
    double Again = 0;
    std::vector<std::uint32_t> Order;
    std::vector<std::uint32_t> BandStarts;
    bool PointInView = false;

    void Add(const TDrawItem& item)
    {
        Items.push_back(item);
        const std::int64_t middle = (std::int64_t{item.Top} + item.Bottom) / 2;
        const auto rows = static_cast<std::int64_t>(RowWork.size());
        RowWork[static_cast<std::size_t>(std::clamp<std::int64_t>(middle, 0, rows - 1))] += item.Work();
        const double height = static_cast<double>(std::min(rows, std::int64_t{item.Bottom} - item.Top + 1));
        Again += (item.Stamp != nullptr ? kStampAgain : item.Work()) * height;
    }
};

// An area's rings in client pixels, each run of points on one pixel cut to
// two: Qt's one-pixel outline ends otherwise after one such point than after
// two, and more add nothing (the comparison tests hold both).
class TRings {
public:
    // False when the counts do not fit the points or the area has fewer than
    // 3 points in all, which is not drawn.
    bool Of(const MapObject& object, const TScreenMapping& toScreen)
    {
        if (PointsInParts(object) < 3) return false;
        Screen.clear();
        Counts.clear();
        std::size_t start = 0;
        for (std::int32_t count : object.PartCounts) {
            std::int32_t kept = 0;
            for (std::size_t i = start; i < start + static_cast<std::size_t>(count); ++i) {
                const QPoint p = toScreen(object.Points[i]);
                if (kept > 1 && Screen.back() == p && Screen[Screen.size() - 2] == p) continue;
                Screen.push_back(p);
                ++kept;
            }
            Counts.push_back(kept);
            start += static_cast<std::size_t>(count);
        }
        return true;
    }

    std::vector<QPoint> Screen;
    std::vector<std::int32_t> Counts;
};

// What is decided once for a layer: how its points map and, for a layer
// drawn in its custom styles, the style of every area and line.
class TLayerScan {
public:
    TLayerScan(const TMView& view, const Layer& layer, QSize client)
        : Vector(*layer.Vector), ToScreen(view, layer.LayerToMap), Client(client),
          Custom(Vector.UseCustom != 0), Opacity(AreaOpacityOf(Vector))
    {
        if (Custom) {
            AreaReach = AreaReachOf(Vector.CustomArea);
            LineReach = OutlineReach(Vector.CustomLine.lopnWidth.x, false);
        }
    }

    TAreaStyle AreaStyle(const MapObject& object) const { return Custom ? Vector.CustomArea : AreaStyleOf(Vector, object); }

    // The object, if in view, as the bands draw it; areas small enough are
    // given their stamp. False when a point symbol is in view.
    bool Scan(std::uint32_t index, TSlice& slice, TStampStore& stamps, TStampCache& cache)
    {
        const MapObject& object = Vector.Objects[index];
        const TRect s = ToScreen(object.Bounds);
        if (!IntRectsOverlap(s, TRect{0, 0, Client.width(), Client.height()})) return true;
        if (object.ObjType == otPoint) return false;
        if (object.ObjType != otLine && object.ObjType != otPolygon) return true;
        TDrawItem item{nullptr, index, std::min(s.Top, s.Bottom), std::max(s.Top, s.Bottom), QPoint(), 0};
        std::int32_t reach;
        if (object.ObjType == otLine) {
            reach = Custom ? LineReach : OutlineReach(LineStyleOf(Vector, object).lopnWidth.x, false);
        } else {
            const TAreaStyle style = AreaStyle(object);
            reach = Custom ? AreaReach : AreaReachOf(style);
            if (std::abs(s.Right - s.Left) <= kStampSide && item.Bottom - item.Top <= kStampSide)
                item.Stamp = StampOf(object, index, style, stamps, cache, item.Corner);
        }
        item.Top = Widen(item.Top, -reach);
        item.Bottom = Widen(item.Bottom, reach);
        item.PainterWork = reach > OutlineReach(1, false) ? kWideOutlineWork : kPainterWork;
        slice.Add(item);
        return true;
    }

    const VectorLayer& Vector;
    const TScreenMapping ToScreen;
    const QSize Client;
    const bool Custom;
    const std::int32_t Opacity;

private:
    // Areas no wider and no taller than this may be drawn from a stamp.
    static constexpr int kStampSide = 6;

    std::int32_t AreaReachOf(const TAreaStyle& style) const
    {
        return OutlineReach(style.Outline.lopnWidth.x, FillsThroughSoftedge(style, Opacity));
    }

    const TStampEntry* StampOf(const MapObject& object, std::uint32_t index, const TAreaStyle& style,
                               TStampStore& stamps, TStampCache& cache, QPoint& corner)
    {
        if (!Rings.Of(object, ToScreen)) return nullptr;
        const std::optional<TStampPlace> place = StampPlaceOf(Rings.Screen, Rings.Counts, Opacity, style, Client);
        if (!place) return nullptr;
        corner = place->Corner;
        // A slice asks the store once for each stamp, with its first area
        // of it.
        if (const TStampEntry* known = cache.Find(place->Key)) {
            TStampStore::Want(*known);
            return known;
        }
        const TStampEntry& entry = stamps.Ask(place->Key, index);
        cache.Remember(entry);
        return &entry;
    }

    std::int32_t AreaReach = 0;
    std::int32_t LineReach = 0;
    TRings Rings;
};

// The layer units that the client shows, widened by a few pixels and a
// little more than the rounding of the inverted mapping can miss: both
// transforms keep the axes here.
TDoubleRect LayerArea(const TMView& view, const TAffineTransform& layerToMap, QSize client)
{
    constexpr double kMargin = 8;
    const TAffineTransform& d = view.GetDocToView();
    const auto toLayer = [&](double sx, double sy) {
        const double vx = sx / view.GetScale() + view.GetOriginX();
        const double vy = (view.GetViewHeight() - sy) / view.GetScale() + view.GetOriginY();
        const double mx = (vx - d.e) / d.a, my = (vy - d.f) / d.d;
        return TDoublePoint{(mx - layerToMap.e) / layerToMap.a, (my - layerToMap.f) / layerToMap.d};
    };
    const TDoublePoint a = toLayer(-kMargin, -kMargin);
    const TDoublePoint b = toLayer(client.width() + kMargin, client.height() + kMargin);
    const auto widen = [](double v, double sign) { return v + sign * std::abs(v) * 1e-12; };
    return TDoubleRect{widen(std::min(a.x, b.x), -1), widen(std::max(a.y, b.y), 1), widen(std::max(a.x, b.x), 1),
                       widen(std::min(a.y, b.y), -1)};
}

// The objects of a large layer that may be in view, in the layer's order;
// false when every object must be tested.
bool Candidates(const TMView& view, const Layer& layer, QSize client, const TScreenMapping& toScreen,
                std::vector<std::size_t>& candidates)
{
    const TObjectIndex* index = ObjectIndexIfMade(*layer.Vector);
    if (index == nullptr || !index->ObjectsMeeting(LayerArea(view, layer.LayerToMap, client), candidates))
        return false;
    // The objects left out lie in the extent: when it maps beyond 32-bit
    // pixels, the drawing fails as the test of each of them would.
    toScreen(index->Extent());
    return true;
}

// Asks for an object's points and part counts, which lie apart from it, a
// few objects before they are read, so that the core does not wait for them.
void Prefetch(const MapObject& object)
{
    constexpr std::size_t kLine = 64;
    const auto* points = reinterpret_cast<const char*>(object.Points.data());
    const std::size_t bytes = std::min<std::size_t>(object.Points.size() * sizeof(TDoublePoint), 16 * kLine);
    for (std::size_t at = 0; at < bytes; at += kLine) __builtin_prefetch(points + at);
    __builtin_prefetch(object.PartCounts.data());
}

// The objects in view, slice after slice, with the stamps they asked for;
// false when one of them is a point symbol.
bool ScanLayer(const TMView& view, const Layer& layer, QSize client, TStampStore& stamps, std::vector<TSlice>& slices)
{
    const TLayerScan scan(view, layer, client);
    std::vector<std::size_t> candidates;
    const bool indexed = Candidates(view, layer, client, scan.ToScreen, candidates);
    const std::size_t count = indexed ? candidates.size() : layer.Vector->Objects.size();
    slices.resize((count + kSliceObjects - 1) / kSliceObjects);
    ParallelFor(slices.size(), [&](std::size_t part) {
        TLayerScan partScan = scan;
        TStampCache cache;
        TSlice& slice = slices[part];
        const std::size_t end = std::min(count, (part + 1) * kSliceObjects);
        slice.Items.reserve(end - part * kSliceObjects);
        slice.RowWork.assign(static_cast<std::size_t>(client.height()), 0);
        const auto indexAt = [&](std::size_t k) { return static_cast<std::uint32_t>(indexed ? candidates[k] : k); };
        for (std::size_t k = part * kSliceObjects; k < end; ++k) {
            if (k + kFetchAhead < end) Prefetch(layer.Vector->Objects[indexAt(k + kFetchAhead)]);
            const std::uint32_t index = indexAt(k);
            if (!partScan.Scan(index, slice, stamps, cache)) {
                slice.PointInView = true;
                return;
            }
        }
    });
    std::size_t inView = 0;
    for (const TSlice& slice : slices) {
        if (slice.PointInView) return false;
        inView += slice.Items.size();
    }
    const std::size_t objects = layer.Vector->Objects.size();
    if (!indexed && objects >= kIndexedLayer && inView * kIndexedShare < objects) ObjectIndexOf(*layer.Vector);
    return true;
}

// Makes the stamps wanted, each from the first area that asked for it, on
// every core.
void MakeStamps(const TLayerScan& scan, const TStampStore& stamps)
{
    const std::vector<TStampEntry*> entries = stamps.Wanted();
    constexpr std::size_t kStampsPerPart = 64;
    const std::size_t parts = std::min(ParallelParts(), (entries.size() + kStampsPerPart - 1) / kStampsPerPart);
    ParallelFor(parts, [&](std::size_t part) {
        TStampMaker maker;
        TRings rings;
        for (std::size_t i = part; i < entries.size(); i += parts) {
            TStampEntry& entry = *entries[i];
            const MapObject& object = scan.Vector.Objects[entry.First];
            const TAreaStyle style = scan.AreaStyle(object);
            rings.Of(object, scan.ToScreen);
            const std::optional<TStampPlace> place =
                StampPlaceOf(rings.Screen, rings.Counts, scan.Opacity, style, scan.Client);
            entry.Stamp = maker.Make(rings.Screen, rings.Counts, place->Corner, scan.Opacity, style);
        }
    });
}

// How many bands: as many as there is work for, up to kMostBands, so that
// every core of a large machine takes several; but an item across a band's
// edge is drawn again by each band it reaches, which costs a stamp little
// and the painter nearly all its drawing cost, so no more than keep that to
// a fifth of the work. Above kBandStep, a multiple of it: bands of equal
// work then share out evenly over the usual numbers of cores. `again` is
// the work an item drawn again costs, times its rows, over all items.
std::size_t BandCount(std::uint64_t total, double again, int rowsWithWork)
{
    std::size_t count = std::clamp<std::size_t>(total / kWorkPerBand, 1, kMostBands);
    if (again > 0) {
        const double affordable = 0.2 * static_cast<double>(total) * rowsWithWork / again;
        count = std::clamp<std::size_t>(static_cast<std::size_t>(affordable), 1, count);
    }
    return count > kBandStep ? count / kBandStep * kBandStep : count;
}

// Rows that cut the image into bands of about equal work, by the middle row
// of each item. Their number depends on the map alone (BandCount).
std::vector<int> BandEdges(const std::vector<TSlice>& slices, int height)
{
    std::vector<std::uint64_t> perRow(static_cast<std::size_t>(height), 0);
    double again = 0;
    for (const TSlice& slice : slices) {
        for (std::size_t row = 0; row < perRow.size(); ++row) perRow[row] += slice.RowWork[row];
        again += slice.Again;
    }
    std::uint64_t total = 0;
    int first = height, last = 0;
    for (int row = 0; row < height; ++row) {
        if (perRow[static_cast<std::size_t>(row)] == 0) continue;
        total += perRow[static_cast<std::size_t>(row)];
        first = std::min(first, row);
        last = row;
    }
    const std::size_t count = BandCount(total, again, last - first + 1);
    std::vector<int> edges{0};
    std::uint64_t sum = 0;
    for (int row = 0; row < height; ++row) {
        sum += perRow[static_cast<std::size_t>(row)];
        if (sum * count >= total * edges.size() && edges.size() < count) edges.push_back(row + 1);
    }
    if (edges.back() != height) edges.push_back(height);
    return edges;
}

// The band of each row of the image.
std::vector<std::uint8_t> BandOfRows(const std::vector<int>& edges)
{
    static_assert(kMostBands <= 256);
    std::vector<std::uint8_t> bands(static_cast<std::size_t>(edges.back()));
    for (std::size_t b = 0; b + 1 < edges.size(); ++b)
        std::fill(bands.begin() + edges[b], bands.begin() + edges[b + 1], static_cast<std::uint8_t>(b));
    return bands;
}

// Each slice's items band after band: an item goes to every band its rows
// reach, in the layer's order within each.
void SortIntoBands(TSlice& slice, const std::vector<std::uint8_t>& bandOfRow, std::size_t bands)
{
    const auto rows = static_cast<std::int32_t>(bandOfRow.size());
    const auto each = [&](const TDrawItem& item, auto&& visit) {
        if (item.Bottom < 0 || item.Top >= rows) return;
        const std::size_t first = bandOfRow[static_cast<std::size_t>(std::max(item.Top, 0))];
        const std::size_t last = bandOfRow[static_cast<std::size_t>(std::min(item.Bottom, rows - 1))];
        for (std::size_t b = first; b <= last; ++b) visit(b);
    };
    slice.BandStarts.assign(bands + 1, 0);
    for (const TDrawItem& item : slice.Items) {
        std::size_t reached = 0;
        each(item, [&](std::size_t b) {
            ++slice.BandStarts[b + 1];
            ++reached;
        });
        // The painter would draw an area again in every band it reaches; a
        // stamp is drawn once and written into each.
        if (reached > 1 && item.Stamp != nullptr) TStampStore::Want(*item.Stamp);
    }
    for (std::size_t b = 0; b < bands; ++b) slice.BandStarts[b + 1] += slice.BandStarts[b];
    slice.Order.resize(slice.BandStarts[bands]);
    std::vector<std::uint32_t> next(slice.BandStarts.begin(), slice.BandStarts.end() - 1);
    for (std::size_t i = 0; i < slice.Items.size(); ++i)
        each(slice.Items[i], [&](std::size_t b) { slice.Order[next[b]++] = static_cast<std::uint32_t>(i); });
}

// Draws one band: the items that reach it, slice after slice.
class TBand {
public:
    // Draws into the rows of `image` (the client's) from `top` to before
    // `bottom`.
    TBand(QImage& image, int top, int bottom, const TMView& view, const TLayerScan& scan, TFillColours& colours)
        : Painter(&image), LayerPainter(Painter, view, image.size()), Scan(scan),
          Stamps(image, top, bottom, MapBrushOrigin(view), colours)
    {
        Painter.setClipRect(QRect(0, top, image.width(), bottom - top));
    }

    void Draw(const std::vector<TSlice>& slices, std::size_t band)
    {
        for (const TSlice& slice : slices)
            for (std::uint32_t i = slice.BandStarts[band]; i < slice.BandStarts[band + 1]; ++i)
                DrawItem(slice.Items[slice.Order[i]]);
    }

private:
    void DrawItem(const TDrawItem& item)
    {
        const MapObject& object = Scan.Vector.Objects[item.Object];
        if (object.ObjType == otLine) {
            LayerPainter.DrawLineObject(object, LineStyleOf(Scan.Vector, object), Scan.ToScreen);
            return;
        }
        const TAreaStyle style = Scan.AreaStyle(object);
        if (item.FromStamp())
            Stamps.Draw(item.Stamp->Stamp, item.Corner, Scan.Opacity, style);
        else if (Rings.Of(object, Scan.ToScreen))
            LayerPainter.DrawAreaRings(Rings.Screen, Rings.Counts, Scan.Opacity, style);
    }

    QPainter Painter;
    TLayerPainter LayerPainter;
    const TLayerScan& Scan;
    TStampWriter Stamps;
    TRings Rings;
};

} // namespace

QImage* BandTarget(QPainter& painter, QSize client)
{
    auto* image = dynamic_cast<QImage*>(painter.device());
    if (image == nullptr || image->format() != QImage::Format_RGB32 || image->size() != client) return nullptr;
    if (!painter.transform().isIdentity() || painter.hasClipping()) return nullptr;
    return image;
}

bool DrawVectorLayerInBands(QImage& image, const TMView& view, const Layer& layer)
{
    if (layer.Kind != lkVector || layer.Vector == nullptr) return false;
    // Bounds map to screen bounds only through transforms that keep the axes.
    if (!TScreenMapping(view, layer.LayerToMap).KeepsAxes()) return false;
    if (layer.Vector->Objects.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    TStampStore stamps;
    std::vector<TSlice> slices;
    if (!ScanLayer(view, layer, image.size(), stamps, slices)) return false;
    const std::vector<int> edges = BandEdges(slices, image.height());
    const std::vector<std::uint8_t> bandOfRow = BandOfRows(edges);
    ParallelFor(slices.size(), [&](std::size_t part) { SortIntoBands(slices[part], bandOfRow, edges.size() - 1); });
    const TLayerScan scan(view, layer, image.size());
    MakeStamps(scan, stamps);

    TFillColours colours;
    uchar* bits = image.bits();
    ParallelFor(edges.size() - 1, [&](std::size_t band) {
        const int top = edges[band], bottom = edges[band + 1];
        if (top >= bottom) return;
        // Each band paints through an image of its own over the shared
        // pixels, one image taking one painter at a time, clipped to its
        // rows: Qt draws alike with and without a clip, not so with a
        // translation.
        QImage shared(bits, image.width(), image.height(), image.bytesPerLine(), image.format());
        TBand(shared, top, bottom, view, scan, colours).Draw(slices, band);
    });
    return true;
}
