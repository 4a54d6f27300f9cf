/*
 * Checks the painter that turns map layers into pixels: how pen and brush styles become Qt pens
 * and brushes, how the raster cell under a point is found, and how rasters, areas, lines and point
 * symbols land on a white QImage, up to a whole layer list. Most tests build a TCanvas whose view
 * fits a document extent to the image, paint through a TLayerPainter made on it, and then read
 * pixel colours back. TTestRaster supplies a small indexed raster with a known colour table. Some
 * tests draw the same geometry straight through Qt and require the two images to match pixel for
 * pixel.
 */
#include "viewer/LayerPainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <array>
#include <random>
#include <gtest/gtest.h>

#include "geodata/FontTable.h"
#include "platform/qt/SymbolFonts.h"
#include "tests/viewer/MapLayers.h"
#include "viewer/MView.h"

using namespace maptest;

namespace {

// The ground colour of every canvas; AllWhite and the "nothing drawn" checks rely on untouched
// pixels having exactly this value.
const QRgb kWhite = Rgb(255, 255, 255);

// A white image of the client size with a view that shows `extent` fitted.
struct TCanvas {
    // The view is set up the same way as in RenderList, so document coordinates map alike in both;
    // with extent (0, 100, 100, 0) on 100 x 100 pixels, document x 10 lands in pixel column 10 and
    // document y 80 in pixel row 20, as the tests below expect.
    TCanvas(const TDoubleRect& extent, int width, int height) : Image(width, height, QImage::Format_RGB32)
    {
        Image.fill(Qt::white);
        View.SetClientSize(width, height);
        View.ResetView(extent, true);
        View.SetViewHeight(height);
    }
    // Runs `draw` with a painter on the image.
    template <class F>
    void Paint(F draw)
    {
        // The painter lives only inside Paint, and QPainter ends painting when it is destroyed, so
        // the image is complete once Paint returns and its pixels can be read.
        QPainter painter(&Image);
        // A new TLayerPainter is made for each Paint call; everything drawn inside one `draw`
        // shares it, which is what the stroke carry-over test relies on.
        TLayerPainter layers(painter, View, Image.size());
        draw(layers);
    }
    // QRect's right() and bottom() are inclusive, so the <= loops visit exactly width x height
    // pixels; QRect(0, 0, 400, 100) covers rows 0 to 99.
    QSet<QRgb> ColoursIn(const QRect& r) const
    {
        QSet<QRgb> colours;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) colours.insert(Image.pixel(x, y));
        return colours;
    }
    // True only when the set is exactly {kWhite}; any painted pixel adds a second colour and makes
    // it false.
    bool AllWhite() const { return ColoursIn(Image.rect()) == QSet<QRgb>{kWhite}; }

    TMView View;
    QImage Image;
};

// Compares the colour channels one by one within `tolerance` and ignores alpha; for example, half
// red over white is accepted as (255, 127, 127) give or take 1.
bool Near(QRgb actual, int r, int g, int b, int tolerance)
{
    return std::abs(qRed(actual) - r) <= tolerance && std::abs(qGreen(actual) - g) <= tolerance &&
           std::abs(qBlue(actual) - b) <= tolerance;
}

// A bottom-up 8-bit image of `columns` x `rows` cells; its colour table maps
// index 1 to red, 2 to blue, 3 to green.
struct TTestRaster {
    // The first `columns` bytes are the southern row. Image points into this struct's own Bits and
    // Colors, so a copy of the struct would leave the copy's Image pointing into the original's
    // buffers; the tests copy only the TRasterImage, which still refers to the live buffers.
    TTestRaster(int columns, int rows, std::vector<std::uint8_t> cellsFromSouth) : Bits(std::move(cellsFromSouth))
    {
        Colors[1] = 0x00FF0000; // RGBQUAD: red in bits 16-23
        Colors[2] = 0x000000FF;
        Colors[3] = 0x0000FF00;
        Image.Bits = Bits.data();
        Image.Columns = columns;
        Image.Rows = rows;
        Image.RowBytes = columns; // the tests use widths that are multiples of 4
        Image.Colors = Colors.data();
        // One document unit per cell: a 4 x 2 raster spans x 0 to 4 and y 0 to 2, which is why the
        // canvases below use that extent.
        Image.Bounds = TDoubleRect{0, static_cast<double>(rows), static_cast<double>(columns), 0};
    }
    std::vector<std::uint8_t> Bits;
    std::array<std::uint32_t, 256> Colors{};
    TRasterImage Image;
};

// A default-constructed transform, passed as both the forward and the inverse transform wherever
// layer and map units agree.
const TAffineTransform kIdentity;

} // namespace

// The last two rows use style values outside the listed ones, 6 and the maximum 32-bit value, and
// both must fall back to a solid line rather than to no pen.
TEST(StyleConversion, PenStylesMapToQtLines)
{
    struct Row {
        std::uint32_t style;
        Qt::PenStyle expected;
    } rows[] = {{PS_SOLID, Qt::SolidLine},         {PS_DASH, Qt::DashLine},
                {PS_DOT, Qt::DotLine},             {PS_DASHDOT, Qt::DashDotLine},
                {PS_DASHDOTDOT, Qt::DashDotDotLine}, {PS_NULL, Qt::NoPen},
                {6, Qt::SolidLine},                {0xFFFFFFFF, Qt::SolidLine}};
    for (const Row& row : rows) {
        // The pen width is taken from the x of lopnWidth, so TPoint{3, 0} must give a 3 px Qt pen
        // in every row.
        TLogPen pen{row.style, TPoint{3, 0}, RGB(10, 20, 30)};
        QPen q = PenFromLogPen(pen);
        EXPECT_EQ(q.style(), row.expected) << row.style;
        EXPECT_EQ(q.width(), 3);
        EXPECT_EQ(q.color(), QColor(10, 20, 30));
    }
    // A negative width is clamped: -4 becomes 0 instead of being handed to Qt.
    EXPECT_EQ(PenFromLogPen(TLogPen{PS_SOLID, TPoint{-4, 0}, 0}).width(), 0);
}

// Each hatch index must map to its own Qt pattern, and an unknown brush style (7) draws no fill at
// all.
TEST(StyleConversion, BrushesAndHatches)
{
    struct Row {
        TLogBrush brush;
        Qt::BrushStyle expected;
    } rows[] = {
        {{BS_SOLID, RGB(1, 2, 3), 0}, Qt::SolidPattern},
        {{BS_HOLLOW, RGB(1, 2, 3), 0}, Qt::NoBrush},
        {{BS_HATCHED, RGB(1, 2, 3), HS_HORIZONTAL}, Qt::HorPattern},
        {{BS_HATCHED, RGB(1, 2, 3), HS_VERTICAL}, Qt::VerPattern},
        {{BS_HATCHED, RGB(1, 2, 3), HS_FDIAGONAL}, Qt::FDiagPattern},
        {{BS_HATCHED, RGB(1, 2, 3), HS_BDIAGONAL}, Qt::BDiagPattern},
        {{BS_HATCHED, RGB(1, 2, 3), HS_CROSS}, Qt::CrossPattern},
        {{BS_HATCHED, RGB(1, 2, 3), HS_DIAGCROSS}, Qt::DiagCrossPattern},
        {{7, RGB(1, 2, 3), 0}, Qt::NoBrush},
    };
    for (const Row& row : rows) {
        QBrush b = BrushFromLogBrush(row.brush);
        EXPECT_EQ(b.style(), row.expected) << row.brush.lbStyle << "/" << row.brush.lbHatch;
        // A NoBrush carries no colour worth checking, so the colour is compared only for brushes
        // that paint.
        if (b.style() != Qt::NoBrush) {
            EXPECT_EQ(b.color(), QColor(1, 2, 3));
        }
    }
}

// With bounds 0 to 4 by 0 to 2 and a 4 x 2 grid, each cell is 1 x 1. A point on a shared border
// belongs to the cell to its east (x 1.0 gives column 1), while the far north-east corner (4, 2)
// is kept in the last cell (3, 1) instead of falling outside.
TEST(CellAtPoint, CellsHoldTheirWholeArea)
{
    const TDoubleRect bounds{0, 2, 4, 0};
    struct Row {
        const char* name;
        TDoublePoint p;
        bool found;
        int column, row;
    } rows[] = {
        {"left half of cell 0", {0.25, 0.5}, true, 0, 0},
        {"right half of cell 0", {0.75, 0.5}, true, 0, 0},
        {"cell border goes east", {1.0, 0.5}, true, 1, 0},
        {"north-east corner is the last cell", {4.0, 2.0}, true, 3, 1},
        {"south-west corner", {0, 0}, true, 0, 0},
        {"west of the raster", {-0.01, 1}, false, 0, 0},
        {"north of the raster", {1, 2.01}, false, 0, 0},
    };
    for (const Row& row : rows) {
        auto cell = CellAtPoint(bounds, 4, 2, row.p);
        ASSERT_EQ(cell.has_value(), row.found) << row.name;
        if (!cell) continue;
        EXPECT_EQ(cell->x, row.column) << row.name;
        EXPECT_EQ(cell->y, row.row) << row.name;
    }
    // A zero-height raster has no cells, so no point can fall in one, not even one on its edge.
    EXPECT_FALSE(CellAtPoint(TDoubleRect{0, 0, 4, 0}, 4, 2, {1, 0}).has_value());
}

TEST(RasterPainting, NorthIsAtTheTop)
{
    // Bytes 0 to 3 are the southern row (index 1, red) and bytes 4 to 7 the northern row (index 2,
    // blue).
    TTestRaster raster(4, 2, {1, 1, 1, 1, 2, 2, 2, 2}); // southern row red, northern blue
    // 400 x 200 px over 4 x 2 cells makes each cell 100 px square, so rows 0 to 99 must be the
    // northern row and rows 100 to 199 the southern one, each a single colour with no blending at
    // the seam.
    TCanvas canvas(TDoubleRect{0, 2, 4, 0}, 400, 200);
    canvas.Paint([&](TLayerPainter& p) { p.DrawRasterImage(raster.Image, kIdentity, kIdentity); });
    EXPECT_EQ(canvas.ColoursIn(QRect(0, 0, 400, 100)), QSet<QRgb>{Rgb(0, 0, 255)});
    EXPECT_EQ(canvas.ColoursIn(QRect(0, 100, 400, 100)), QSet<QRgb>{Rgb(255, 0, 0)});
}

TEST(RasterPainting, CellsStayInRegisterAtHighZoom)
{
    // Columns alternate red and blue; 400 px show x 0.5..1.5, so the border
    // between cells 0 and 1 falls at pixel 200.
    TTestRaster raster(4, 2, {1, 2, 1, 2, 1, 2, 1, 2});
    TCanvas canvas(TDoubleRect{0, 2, 4, 0}, 400, 200);
    canvas.View.SetView(400, 0.5, 0.5);
    canvas.Paint([&](TLayerPainter& p) { p.DrawRasterImage(raster.Image, kIdentity, kIdentity); });
    // Pixels 199 and 200 sit on either side of the cell border, so the check fails if the cells
    // drift by even one pixel at this zoom.
    EXPECT_EQ(canvas.Image.pixel(0, 100), Rgb(255, 0, 0));
    EXPECT_EQ(canvas.Image.pixel(199, 100), Rgb(255, 0, 0));
    EXPECT_EQ(canvas.Image.pixel(200, 100), Rgb(0, 0, 255));
    EXPECT_EQ(canvas.Image.pixel(399, 100), Rgb(0, 0, 255));
}

TEST(RasterPainting, LayerScaleAndPartialViewAreHonoured)
{
    // Layer units are kilometres in a metre composition: the raster covers
    // 0..4000 x 0..2000; only its eastern half is in view.
    TTestRaster raster(4, 2, {1, 1, 3, 3, 1, 1, 3, 3});
    TCanvas canvas(TDoubleRect{0, 2000, 4000, 0}, 400, 200);
    canvas.View.SetView(0.2, 2000, 0);
    canvas.Paint([&](TLayerPainter& p) {
        // The two transforms are inverses: a factor of 1000 takes layer kilometres to composition
        // metres and 0.001 takes them back, so cells 2 and 3 span 2000 to 4000 m and should fill
        // the whole 400 x 200 view.
        p.DrawRasterImage(raster.Image, ScaleTransform(1000), ScaleTransform(0.001));
    });
    EXPECT_EQ(canvas.ColoursIn(QRect(0, 0, 400, 200)), QSet<QRgb>{Rgb(0, 255, 0)});
}

TEST(RasterPainting, EmptyOrOutOfViewImagesDrawNothing)
{
    TTestRaster raster(4, 2, {1, 1, 1, 1, 2, 2, 2, 2});
    TCanvas canvas(TDoubleRect{0, 2, 4, 0}, 400, 200);
    // Copies of the TRasterImage still point at raster's buffers; only the one field under test is
    // broken in each copy.
    TRasterImage noColumns = raster.Image;
    noColumns.Columns = 0;
    TRasterImage noBits = raster.Image;
    noBits.Bits = nullptr;
    canvas.Paint([&](TLayerPainter& p) {
        p.DrawRasterImage(noColumns, kIdentity, kIdentity);
        p.DrawRasterImage(noBits, kIdentity, kIdentity);
        // Shifted entirely west of the view.
        p.DrawRasterImage(raster.Image, TAffineTransform{1, 0, 0, 1, -10, 0}, TAffineTransform{1, 0, 0, 1, 10, 0});
    });
    EXPECT_TRUE(canvas.AllWhite());
}

// Rows give the opacity, the fill, the expected colour at the centre and the tolerance allowed per
// channel.
TEST(AreaPainting, OpaqueAndTranslucentFills)
{
    struct Row {
        const char* name;
        std::int32_t opacity;
        TColorRef fill;
        int r, g, b, tolerance;
    } rows[] = {
        {"opaque green", 255, RGB(0, 255, 0), 0, 255, 0, 0},
        {"half red", 128, RGB(255, 0, 0), 255, 127, 127, 1},
        {"an opacity above 255 is opaque", 300, RGB(0, 0, 255), 0, 0, 255, 0},
    };
    for (const Row& row : rows) {
        TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
        const MapObject square = AreaObject({Square(10, 10, 90, 90)}, SolidArea(row.fill));
        canvas.Paint([&](TLayerPainter& p) {
            p.DrawAreaObject(square, row.opacity, square.Style.As<TAreaStyle>(), kIdentity);
        });
        EXPECT_TRUE(Near(canvas.Image.pixel(50, 50), row.r, row.g, row.b, row.tolerance)) << row.name;
        // Pixel (5, 5) lies outside the 10 to 90 square, so it must stay white whatever the
        // opacity.
        EXPECT_EQ(canvas.Image.pixel(5, 5), kWhite) << row.name;
    }
}

// At opacity 0 the fill disappears but the outline is still stroked, so the centre stays white
// while the west edge is black.
TEST(AreaPainting, ZeroOpacityLeavesTheOutlineOnly)
{
    TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
    const TAreaStyle style = SolidArea(RGB(255, 0, 0), PS_SOLID, RGB(0, 0, 0));
    const MapObject square = AreaObject({Square(10, 10, 90, 90)}, style);
    canvas.Paint([&](TLayerPainter& p) { p.DrawAreaObject(square, 0, style, kIdentity); });
    EXPECT_EQ(canvas.Image.pixel(50, 50), kWhite);
    // The west edge x = 10 is the screen column 10.
    EXPECT_EQ(canvas.Image.pixel(10, 50), Rgb(0, 0, 0));
}

// Runs on both the opaque and the translucent path; the inner square is a hole, so (50, 50) must
// stay white while (20, 50), in the ring, is painted.
TEST(AreaPainting, HolesStayUnpainted)
{
    for (std::int32_t opacity : {255, 128}) {
        TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
        const MapObject ring = AreaObject({Square(10, 10, 90, 90), Square(30, 30, 70, 70)}, SolidArea(RGB(0, 255, 0)));
        canvas.Paint([&](TLayerPainter& p) {
            p.DrawAreaObject(ring, opacity, ring.Style.As<TAreaStyle>(), kIdentity);
        });
        EXPECT_EQ(canvas.Image.pixel(50, 50), kWhite) << opacity;
        EXPECT_NE(canvas.Image.pixel(20, 50), kWhite) << opacity;
    }
}

// A two-point part cannot enclose an area, and a part count larger than the stored points must not
// be read past; neither the opaque nor the translucent path may draw anything for them.
TEST(AreaPainting, FewerThanThreePointsDrawNothing)
{
    TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
    const TAreaStyle style = SolidArea(RGB(0, 255, 0), PS_SOLID, RGB(0, 0, 0));
    const MapObject twoPoints = AreaObject({{{10, 10}, {90, 90}}}, style);
    MapObject broken = AreaObject({Square(10, 10, 90, 90)}, style);
    broken.PartCounts = {500}; // more points claimed than there are
    canvas.Paint([&](TLayerPainter& p) {
        p.DrawAreaObject(twoPoints, 255, style, kIdentity);
        p.DrawAreaObject(twoPoints, 128, style, kIdentity);
        p.DrawAreaObject(broken, 255, style, kIdentity);
    });
    EXPECT_TRUE(canvas.AllWhite());
}

// With OPAQUE the gaps between hatch lines take BackColor (blue), and with TRANSPARENT they keep
// the white underneath; the outline is PS_NULL, so only the hatch and its ground show in the
// sampled rectangle.
TEST(AreaPainting, HatchBackgroundModes)
{
    TAreaStyle style;
    style.Outline.lopnStyle = PS_NULL;
    style.Brush = TLogBrush{BS_HATCHED, RGB(0, 0, 0), HS_HORIZONTAL};
    style.BackColor = RGB(0, 0, 255);
    // Pixels 20 to 79 lie well inside the 10 to 90 square, so the sample sees nothing but fill.
    const QRect inside(20, 20, 60, 60);
    struct Row {
        std::int32_t mode;
        QSet<QRgb> expected;
    } rows[] = {{OPAQUE, {Rgb(0, 0, 0), Rgb(0, 0, 255)}}, {TRANSPARENT, {Rgb(0, 0, 0), kWhite}}};
    for (const Row& row : rows) {
        style.BackMode = row.mode;
        TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
        const MapObject square = AreaObject({Square(10, 10, 90, 90)}, style);
        canvas.Paint([&](TLayerPainter& p) { p.DrawAreaObject(square, 255, style, kIdentity); });
        EXPECT_EQ(canvas.ColoursIn(inside), row.expected) << row.mode;
        // Horizontal hatch: every row inside is all of one colour.
        EXPECT_EQ(canvas.ColoursIn(QRect(20, 40, 60, 1)).size(), 1) << row.mode;
    }
}

// An opaque hatch is drawn as Qt draws the pattern over an opaque ground,
// pixel for pixel: every hatch, solid and dashed outlines, a ring with a
// hole, with the pattern anchored to the map as it moves.
TEST(AreaPainting, OpaqueHatchesAsQtDrawsThem)
{
    // Each Square gives five points, which the reference drawing below reads as ring.Points[0..4]
    // for the outer part and [5..9] for the hole.
    const MapObject ring = AreaObject({Square(7, 9, 61, 83), Square(20, 30, 40, 50)}, TAreaStyle{});
    // The loop walks from HS_HORIZONTAL to HS_DIAGCROSS by ++, covering each hatch value in that
    // range, and the fractional shifts move the extent so the hatch has to stay anchored to the
    // map rather than to the image.
    for (std::uint32_t hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch)
        for (std::uint32_t pen : {PS_SOLID, PS_DOT})
            for (double shift : {0.0, 3.3, 11.7}) {
                TAreaStyle style = SolidArea(RGB(0, 0, 160), pen, RGB(150, 0, 0));
                style.Brush = TLogBrush{BS_HATCHED, RGB(0, 0, 160), hatch};
                style.BackMode = OPAQUE;
                style.BackColor = RGB(255, 255, 180);
                TCanvas ours(TDoubleRect{shift, 100 + shift, 100 + shift, shift}, 100, 100);
                ours.Paint([&](TLayerPainter& p) { p.DrawAreaObject(ring, 255, style, kIdentity); });
                TCanvas qt(TDoubleRect{shift, 100 + shift, 100 + shift, shift}, 100, 100);
                {
                    QPainter painter(&qt.Image);
                    painter.setBackgroundMode(Qt::OpaqueMode);
                    painter.setBackground(QColor(255, 255, 180));
                    // The reference uses the same MapBrushOrigin and the same style conversions as
                    // the painter, so only the painter's own handling of hatch and ground can make
                    // the images differ.
                    painter.setBrushOrigin(MapBrushOrigin(qt.View));
                    painter.setBrush(BrushFromLogBrush(style.Brush));
                    painter.setPen(PenFromLogPen(style.Outline));
                    QPainterPath path;
                    // Odd-even filling turns the inner square into a hole, as the painter must.
                    path.setFillRule(Qt::OddEvenFill);
                    for (std::size_t part = 0; part < 2; ++part) {
                        QPolygonF polygon;
                        for (std::size_t i = part * 5; i < part * 5 + 5; ++i) {
                            const TPoint p = qt.View.DocToScreen(ring.Points[i], 100);
                            polygon << QPointF(p.x, p.y);
                        }
                        path.addPolygon(polygon);
                        path.closeSubpath();
                    }
                    painter.drawPath(path);
                }
                // QImage equality compares every pixel, so a single stray pixel fails the row, and
                // the message names the hatch, pen and shift.
                EXPECT_TRUE(ours.Image == qt.Image) << hatch << ", pen " << pen << ", shift " << shift;
            }
}

TEST(AreaPainting, DiagonalHatchesLeanTheirWay)
{
    struct Row {
        std::uint32_t hatch;
        // Existing comment in Row; the sign separates forward from backward diagonals.
        int dyAlongLine; // the next black pixel to the right is one row down (1) or up (-1)
    } rows[] = {{HS_FDIAGONAL, 1}, {HS_BDIAGONAL, -1}};
    for (const Row& row : rows) {
        TAreaStyle style;
        style.Outline.lopnStyle = PS_NULL;
        style.Brush = TLogBrush{BS_HATCHED, RGB(0, 0, 0), row.hatch};
        style.BackMode = TRANSPARENT;
        TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
        const MapObject square = AreaObject({Square(10, 10, 90, 90)}, style);
        canvas.Paint([&](TLayerPainter& p) { p.DrawAreaObject(square, 255, style, kIdentity); });
        // The scan looks along row 50 for the first black hatch pixel between x 40 and 59; the
        // ASSERT stops the row if the pattern left no black pixel there.
        int x = 40;
        while (x < 60 && canvas.Image.pixel(x, 50) != Rgb(0, 0, 0)) ++x;
        ASSERT_LT(x, 60) << row.hatch;
        EXPECT_EQ(canvas.Image.pixel(x + 1, 50 + row.dyAlongLine), Rgb(0, 0, 0)) << row.hatch;
        EXPECT_NE(canvas.Image.pixel(x + 1, 50 - row.dyAlongLine), Rgb(0, 0, 0)) << row.hatch;
    }
}

// Qt's stroker carries over from one wide stroke to the next on an image:
// an object must cover the same pixels whatever was drawn before it, here
// wide solid lines (some of a single point) and areas in another corner.
TEST(ObjectPainting, DrawsAsOnAFreshImageAfterAnyOther)
{
    // A fixed seed makes the 600 random trials the same on every run.
    std::mt19937 random(43);
    // Returns a value in 0 to n-1.
    const auto below = [&](int n) { return static_cast<std::int32_t>(random() % static_cast<unsigned>(n)); };
    const auto shape = [&](int x, int y) {
        std::vector<TDoublePoint> points;
        // Each shape has 1 to 7 points placed at pixel centres (+0.5) inside a 4 x 4 block, and
        // half the shapes repeat their first point to close themselves.
        for (int i = 1 + below(7); i > 0; --i) points.push_back({x + below(4) + 0.5, y + below(4) + 0.5});
        if (below(2) == 0) points.push_back(points.front());
        return points;
    };
    const auto pen = [&](int widest) {
        return TLogPen{static_cast<std::uint32_t>(below(5)), TPoint{below(widest + 1), 0}, RGB(below(256), 0, 90)};
    };
    int differing = 0;
    for (int trial = 0; trial < 600; ++trial) {
        std::vector<MapObject> before;
        // Each trial first draws one to four pairs: an outlined area near (80, 60) and a wide line
        // near (70, 70), both outside the columns compared below.
        for (int i = below(4); i >= 0; --i) {
            TAreaStyle area = SolidArea(RGB(200, 0, 0), PS_SOLID, RGB(0, 0, 0));
            area.Outline.lopnWidth.x = 2 + below(3);
            before.push_back(AreaObject({shape(80, 60)}, area));
            MapObject line = MakeObject(otLine, {shape(70, 70)});
            line.Style.Set(TLineStyle{PS_SOLID, TPoint{2 + below(5), 0}, RGB(0, 0, 0)});
            before.push_back(line);
        }
        TAreaStyle style = SolidArea(RGB(0, 150, 0));
        style.Outline = pen(6);
        style.Brush.lbStyle = std::array{BS_SOLID, BS_HATCHED, BS_HOLLOW}[below(3)];
        style.BackMode = below(2) == 0 ? OPAQUE : TRANSPARENT;
        const std::int32_t opacity = below(2) == 0 ? 255 : 128;
        // About one object in three is a line and the rest are polygons; both are drawn with the
        // same random pen, brush, background mode and opacity.
        MapObject object = MakeObject(below(3) == 0 ? otLine : otPolygon, {shape(20, 20)});
        TCanvas fresh(TDoubleRect{0, 100, 100, 0}, 100, 100), used(TDoubleRect{0, 100, 100, 0}, 100, 100);
        const auto draw = [&](TLayerPainter& painter) {
            if (object.ObjType == otLine)
                painter.DrawLineObject(object, style.Outline, TAffineTransform{});
            else
                painter.DrawAreaObject(object, opacity, style, TAffineTransform{});
        };
        fresh.Paint(draw);
        used.Paint([&](TLayerPainter& painter) {
            for (const MapObject& earlier : before) {
                if (earlier.ObjType == otLine)
                    painter.DrawLineObject(earlier, earlier.Style.As<TLineStyle>(), TAffineTransform{});
                else
                    painter.DrawAreaObject(earlier, 255, earlier.Style.As<TAreaStyle>(), TAffineTransform{});
            }
            draw(painter);
        });
        // The compared block, columns 0 to 59 and rows 40 to 99, holds the test object (document
        // (20, 20) lands near pixel (20, 80)) but none of the earlier objects at x 70 and above,
        // so any difference comes from state carried over by the painter.
        differing += fresh.Image.copy(0, 40, 60, 60) != used.Image.copy(0, 40, 60, 60);
    }
    EXPECT_EQ(differing, 0);
}

TEST(LinePainting, PartsNeedTwoPoints)
{
    TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
    const TLineStyle pen{PS_SOLID, TPoint{1, 0}, RGB(255, 0, 0)};
    // One single point part, then a horizontal line at y = 50.
    MapObject line = MakeObject(otLine, {{{5, 5}}, {{10, 50}, {90, 50}}});
    canvas.Paint([&](TLayerPainter& p) { p.DrawLineObject(line, pen, kIdentity); });
    EXPECT_EQ(canvas.Image.pixel(50, 50), Rgb(255, 0, 0));
    // Document (5, 5) maps to pixel (5, 95), where the lone point would have been.
    EXPECT_EQ(canvas.Image.pixel(5, 95), kWhite);
    EXPECT_EQ(canvas.ColoursIn(QRect(0, 0, 100, 45)), QSet<QRgb>{kWhite});
}

// When the symbol font cannot be found, a circle is drawn at the first point of each part that has
// one, and the empty third part is skipped; document (20, 80) lands on pixel (20, 20) and (70, 30)
// on pixel (70, 70).
TEST(PointPainting, MissingFontDrawsACircleAtEachPart)
{
    TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
    const TPointStyle style{65, 10, RGB(0, 0, 255), FontIndex("No Such Symbol Font")};
    // Two parts; the second part's first point is (70, 30).
    MapObject points = MakeObject(otPoint, {{{20, 80}}, {{70, 30}, {75, 35}}, {}});
    canvas.Paint([&](TLayerPainter& p) { p.DrawPointObject(points, style, kIdentity); });
    EXPECT_EQ(canvas.Image.pixel(20, 20), Rgb(0, 0, 255));
    EXPECT_EQ(canvas.Image.pixel(70, 70), Rgb(0, 0, 255));
    EXPECT_EQ(canvas.Image.pixel(20, 30), kWhite); // beyond the 5 px radius
    EXPECT_EQ(canvas.Image.pixel(75, 65), kWhite); // the part's second point gets nothing
}

TEST(PointPainting, SymbolFontGlyphIsCentredOnThePoint)
{
    RegisterSymbolFonts();
    // The test is skipped rather than failed on machines without the symbol font installed.
    if (!FontFamilyInstalled("Wingdings")) GTEST_SKIP() << "fonts-wine is not installed";
    TCanvas canvas(TDoubleRect{0, 100, 100, 0}, 100, 100);
    // Wingdings 'n' (110) is a filled black square.
    const TPointStyle style{110, 12, RGB(255, 0, 0), FontIndex("Wingdings")};
    MapObject point = MakeObject(otPoint, {{{50, 50}}});
    canvas.Paint([&](TLayerPainter& p) { p.DrawPointObject(point, style, kIdentity); });
    // The centroid of all non-white pixels must lie within 4 px horizontally and 6 px vertically
    // of (50, 50), and the top-left corner must stay empty, so a glyph drawn from its corner or
    // baseline instead of its centre fails.
    int painted = 0;
    long sumX = 0, sumY = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (canvas.Image.pixel(x, y) != kWhite) {
                ++painted;
                sumX += x;
                sumY += y;
            }
    ASSERT_GT(painted, 20);
    EXPECT_NEAR(static_cast<double>(sumX) / painted, 50, 4);
    EXPECT_NEAR(static_cast<double>(sumY) / painted, 50, 6);
    EXPECT_EQ(canvas.ColoursIn(QRect(0, 0, 30, 30)), QSet<QRgb>{kWhite});
}

namespace {

// Renders the list into a white 100 x 100 image showing (0, 100, 100, 0).
QImage RenderList(const TLayerList& layers)
{
    // Sets the view up as TCanvas does, so list rendering maps coordinates the same way as the
    // single-object tests.
    TMView view;
    view.SetClientSize(100, 100);
    view.ResetView(TDoubleRect{0, 100, 100, 0}, true);
    view.SetViewHeight(100);
    return RenderedList(layers, view, QSize(100, 100));
}

} // namespace

// AddOnTop places `upper` above `lower`, so green covers the left half; hiding upper uncovers the
// red, and hiding both leaves the image white.
TEST(ListRendering, TopLayerPaintsLastAndHiddenLayersNot)
{
    TLayerList layers;
    Layer& lower = AddOnTop(layers, VectorLayerOf({AreaObject({Square(0, 0, 100, 100)}, SolidArea(RGB(255, 0, 0)))}));
    Layer& upper = AddOnTop(layers, VectorLayerOf({AreaObject({Square(0, 0, 50, 100)}, SolidArea(RGB(0, 255, 0)))}));
    QImage image = RenderList(layers);
    EXPECT_EQ(image.pixel(25, 50), Rgb(0, 255, 0));
    EXPECT_EQ(image.pixel(75, 50), Rgb(255, 0, 0));
    upper.Visible = 0;
    EXPECT_EQ(RenderList(layers).pixel(25, 50), Rgb(255, 0, 0));
    lower.Visible = 0;
    image = RenderList(layers);
    EXPECT_EQ(image.pixel(25, 50), kWhite);
    EXPECT_EQ(image.pixel(75, 50), kWhite);
}

// With UseCustom set, the layer's CustomArea and CustomOpacity replace each object's own red
// style; at 128 the blue over white gives about (127, 127, 255).
TEST(ListRendering, CustomStyleReplacesTheObjectsOwn)
{
    TLayerList layers;
    Layer& layer = AddOnTop(layers, VectorLayerOf({AreaObject({Square(0, 0, 100, 100)}, SolidArea(RGB(255, 0, 0)))}));
    layer.Vector->CustomArea = SolidArea(RGB(0, 0, 255));
    layer.Vector->CustomOpacity = 255;
    layer.Vector->UseCustom = 1;
    EXPECT_EQ(RenderList(layers).pixel(50, 50), Rgb(0, 0, 255));
    layer.Vector->CustomOpacity = 128;
    EXPECT_TRUE(Near(RenderList(layers).pixel(50, 50), 127, 127, 255, 1));
}
