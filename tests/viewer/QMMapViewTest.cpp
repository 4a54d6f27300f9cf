/*
 * Drives a TQMMapView as a real shown widget, using synthetic mouse events, and checks how it
 * fits, zooms, scrolls and pans a document. It also checks how it reports pointer coordinates and
 * raster values, exports its picture and reports painting errors. Each test builds layers into the
 * fixture's document and calls ResetView to fit them into a viewport held at exactly 400 x 200
 * pixels. It then acts through the view's slots, its scroll bars or the mouse helpers. Expected
 * pixels are compared with RenderImage, so any difference points at what the view itself painted.
 * The hint tests add a scratch folder with two two-cell rasters and a selected-layer callback that
 * they steer through a member string.
 */
#include "viewer/QMMapView.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "geodata/IdrisiRST.h"
#include "platform/FileByteReader.h"
#include "platform/TextFile.h"
#include "tests/support/RecordingUi.h"
#include "tests/viewer/MapLayers.h"
#include "viewer/QMMapDoc.h"

using namespace maptest;

namespace {

// Sends the event synchronously, so its effect on the view is visible as soon as the call returns.
// The global position is derived from the target, so handlers reading either coordinate agree.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A view of a 400 x 200 client area showing the document.
class MapViewTest : public ::testing::Test {
protected:
    // With no frame and with room for both scroll bars' size hints, the viewport is exactly 400 x
    // 200. The size is checked only after the show has been processed, and the document is
    // attached only then, so every test starts from that client size.
    void SetUp() override
    {
        View.setFrameShape(QFrame::NoFrame);
        View.resize(400 + View.verticalScrollBar()->sizeHint().width(),
                    200 + View.horizontalScrollBar()->sizeHint().height());
        View.show();
        QApplication::processEvents();
        ASSERT_EQ(View.viewport()->size(), QSize(400, 200));
        View.SetDoc(&Document);
    }

    // The pressed button is also reported as held, as it is in a real press.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        SendMouse(View.viewport(), QEvent::MouseButtonPress, at, button, button);
    }
    // Drag moves with the left button held and Hover with none; Release lets the left button go
    // with nothing left held.
    void Drag(QPoint to) { SendMouse(View.viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
    void Hover(QPoint to) { SendMouse(View.viewport(), QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton); }
    void Release(QPoint at) { SendMouse(View.viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    // One green square layer over the extent (0, 1000, 1000, 0).
    void AddSquareLayer(double size = 1000)
    {
        // At the default size this gives the 1000 x 500 area that the fit, zoom and coordinate
        // numbers in the tests below rely on.
        AddOnTop(Document, VectorLayerOf({AreaObject({Square(0, 0, size, size / 2)}, SolidArea(RGB(0, 255, 0)))}));
        // Every test in this file invalidates the extent after changing the layers and before
        // fitting the view.
        Document.InvalidateExtent();
    }

    // Members are destroyed in reverse order, so the view goes before the document it points at.
    TQMMapDoc Document;
    TQMMapView View;
};

} // namespace

TEST_F(MapViewTest, ResetViewFitsTheDocument)
{
    AddSquareLayer(); // 1000 x 500 in 400 x 200: scale 0.4 both ways
    View.ResetView(true);
    EXPECT_DOUBLE_EQ(View.Viewport().GetScale(), 0.4);
    EXPECT_DOUBLE_EQ(View.Viewport().GetOriginX(), 0);
    // The whole map fits, so the bar has nothing to scroll: its maximum is 0 and it is disabled.
    EXPECT_FALSE(View.horizontalScrollBar()->isEnabled());
    EXPECT_EQ(View.horizontalScrollBar()->maximum(), 0);
    const QImage image = View.RenderImage();
    EXPECT_EQ(image.size(), QSize(400, 200));
    // The centre pixel lies inside the square and shows its green.
    EXPECT_EQ(image.pixel(200, 100), Rgb(0, 255, 0));
}

TEST_F(MapViewTest, ScrollBarsFollowTheZoomAndMoveTheMap)
{
    AddSquareLayer();
    View.ResetView(true);
    View.ZoomIn();
    QScrollBar* bar = View.horizontalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    // ZoomIn takes the scale from 0.4 to 0.8, so 500 of the 1000 units show. A page of 15000 for
    // 500 units is 30 slider units per plane unit, giving a maximum of (1000 - 500) * 30 = 15000;
    // the value 7500 puts the origin at 250, with the map centred.
    EXPECT_EQ(bar->pageStep(), 15000);
    EXPECT_EQ(bar->value(), 7500);
    EXPECT_EQ(bar->maximum(), 15000);
    const double visible = 400 / View.Viewport().GetScale();
    const double before = View.Viewport().GetOriginX();
    // A line step moves the origin by a tenth of the visible width, 50 units here. The tolerance
    // of 1 / scale allows one pixel of rounding.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_NEAR(View.Viewport().GetOriginX(), before - visible / 10, 1 / View.Viewport().GetScale());
    // At the maximum, the view's right edge meets the extent's right edge at 1000.
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_NEAR(View.Viewport().GetOriginX() + visible, 1000, 1 / View.Viewport().GetScale());
    EXPECT_EQ(bar->value(), 15000);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_DOUBLE_EQ(View.Viewport().GetOriginX(), 0);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(MapViewTest, ScrolledViewEqualsAFullRepaint)
{
    // Plain, hatched (with and without a background) and translucent areas
    // overlapping over the extent (0, 500, 1000, 0).
    auto hatched = [](std::uint32_t hatch, std::int32_t backMode) {
        // A red hatch with a black outline and a pale yellow background colour, which GDI-style
        // drawing shows between the hatch lines only in OPAQUE mode.
        TAreaStyle style = SolidArea(RGB(160, 0, 0), PS_SOLID, RGB(0, 0, 0));
        style.Brush = TLogBrush{BS_HATCHED, RGB(160, 0, 0), hatch};
        style.BackMode = backMode;
        style.BackColor = RGB(255, 255, 160);
        return style;
    };
    AddOnTop(Document,
             VectorLayerOf({AreaObject({Square(0, 0, 1000, 500)}, SolidArea(RGB(0, 200, 0))),
                            AreaObject({Square(30, 20, 610, 470)}, hatched(HS_DIAGCROSS, TRANSPARENT)),
                            AreaObject({Square(420, 60, 980, 430)}, hatched(HS_CROSS, OPAQUE))}));
    const TAreaStyle blue = SolidArea(RGB(0, 0, 255));
    Layer& translucent = AddOnTop(Document, VectorLayerOf({AreaObject({Square(200, 100, 800, 400)}, blue)}));
    // The top layer is drawn translucent over the areas below it, so scrolling must also reproduce
    // blended pixels.
    translucent.Vector->DefaultOpacity = 128;
    Document.InvalidateExtent();
    View.ResetView(true);
    View.ZoomIn();
    View.ZoomIn(); // 1.6 px per unit: the map is 1600 x 800 px in a 400 x 200 view
    // Lets the repaint after the zoom finish before the first grab.
    QApplication::processEvents();

    // What the window shows, as the backing store holds it after the scroll
    // moved the old pixels and the uncovered strip was painted.
    auto shown = [this]() {
        QApplication::processEvents();
        const QPoint at = View.viewport()->mapTo(&View, QPoint(0, 0));
        // Grabs the viewport's part of the window from the screen instead of rendering it, so any
        // pixels left behind by a scroll that moved the old picture are what gets compared.
        const QPixmap grabbed = View.screen()->grabWindow(View.winId(), at.x(), at.y(), 400, 200);
        return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto differing = [](const QImage& a, const QImage& b) {
        // Counts the pixels that differ. Both images are 400 x 200 RGB32, so equal pictures give
        // 0.
        int count = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
        return count;
    };
    // Before any scroll, the window must already equal a fresh rendering; otherwise later
    // differences would not point at scrolling.
    ASSERT_EQ(differing(shown(), View.RenderImage()), 0);

    struct TStep {
        const char* Name;
        Qt::Orientation Bar;
        int Thumb; // slider units to move the thumb by; 0 for one line forward
    };
    // One pixel is 18.75 slider units on both bars.
    const TStep steps[] = {
        {"right 1 px", Qt::Horizontal, 19},  {"right 3 px", Qt::Horizontal, 56},
        {"right 7 px", Qt::Horizontal, 131}, {"left 13 px", Qt::Horizontal, -244},
        {"line right", Qt::Horizontal, 0},   {"down 1 px", Qt::Vertical, 19},
        {"down 5 px", Qt::Vertical, 94},     {"up 11 px", Qt::Vertical, -206},
        {"line down", Qt::Vertical, 0},
    };
    // At 1.6 px per unit a pixel is 0.625 units, and 0.625 * 30 = 18.75 slider units. The moves
    // are rounded multiples of this, for example 131 for 7 px (131.25) and -244 for 13 px
    // (-243.75).
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        QScrollBar* bar = step.Bar == Qt::Horizontal ? View.horizontalScrollBar() : View.verticalScrollBar();
        const double x = View.Viewport().GetOriginX();
        const double y = View.Viewport().GetOriginY();
        // A Thumb of 0 means a single line step through triggerAction instead of a new thumb
        // position.
        if (step.Thumb == 0)
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else
            bar->setSliderPosition(bar->sliderPosition() + step.Thumb);
        // Makes sure the step really moved the map, so the comparison cannot pass merely because
        // nothing scrolled.
        ASSERT_TRUE(View.Viewport().GetOriginX() != x || View.Viewport().GetOriginY() != y);
        EXPECT_EQ(differing(shown(), View.RenderImage()), 0);
    }
}

TEST_F(MapViewTest, ZoomToolBandAndClick)
{
    AddSquareLayer();
    View.ResetView(true);
    View.SetZoomMode(true);
    // The plane point under the band's first corner, taken with a client height of 200. Since the
    // band is dragged up and right, this is its bottom-left corner, where the zoom should put the
    // origin.
    const TDoublePoint corner = View.Viewport().ScreenToWorld(TPoint{100, 150}, 200);
    // Dragged up and to the right: 100 x 50 px, which fills the 400 x 200 view.
    Press(QPoint(100, 150));
    Drag(QPoint(150, 120));
    // Midway through the drag the band is active; the release ends it.
    EXPECT_TRUE(View.IsBandActive());
    Drag(QPoint(200, 100));
    Release(QPoint(200, 100));
    EXPECT_FALSE(View.IsBandActive());
    // At scale 0.4, a 100 x 50 px band covers 250 x 125 units, and fitting that into 400 px across
    // gives 400 / 250 = 1.6.
    EXPECT_DOUBLE_EQ(View.Viewport().GetScale(), 1.6);
    EXPECT_DOUBLE_EQ(View.Viewport().GetOriginX(), corner.x);
    EXPECT_DOUBLE_EQ(View.Viewport().GetOriginY(), corner.y);

    // A click zooms by 1.5 around the point.
    const TDoublePoint clicked = View.Viewport().ScreenToWorld(TPoint{180, 90}, 200);
    Press(QPoint(180, 90));
    Release(QPoint(180, 90));
    // 1.6 * 1.5 = 2.4. The clicked x ends up at the view's centre, with the origin half the 400 px
    // width, 200 / 2.4 units, to its left.
    EXPECT_DOUBLE_EQ(View.Viewport().GetScale(), 2.4);
    EXPECT_NEAR(View.Viewport().GetOriginX() + 200 / 2.4, clicked.x, 1e-9);
}

TEST_F(MapViewTest, BandDraggedLeftZoomsAndALineBandStays)
{
    AddSquareLayer();
    View.ResetView(true);
    View.SetZoomMode(true);
    // Dragged left and down from (300, 50) to (200, 100), this is the same 100 x 50 px band and
    // gives the same 1.6 as the up-right drag.
    Press(QPoint(300, 50));
    Drag(QPoint(200, 100));
    Release(QPoint(200, 100));
    EXPECT_DOUBLE_EQ(View.Viewport().GetScale(), 1.6);

    const double scale = View.Viewport().GetScale();
    // A band with no height neither zooms nor goes away on release.
    Press(QPoint(10, 50));
    Drag(QPoint(90, 50));
    Release(QPoint(90, 50));
    EXPECT_TRUE(View.IsBandActive());
    EXPECT_DOUBLE_EQ(View.Viewport().GetScale(), scale);
}

TEST_F(MapViewTest, PanDragMovesTheMapWithinTheExtent)
{
    AddSquareLayer();
    View.ResetView(true);
    View.ZoomIn(); // 0.8 px per unit
    View.SetPanMode(true);
    const double x = View.Viewport().GetOriginX();
    Press(QPoint(200, 100));
    EXPECT_TRUE(View.IsPanDragging());
    // At 0.8 px per unit, 40 px is 50 units. Dragging right moves the origin left, so the map
    // follows the pointer.
    Drag(QPoint(240, 100));
    EXPECT_DOUBLE_EQ(View.Viewport().GetOriginX(), x - 50);
    Release(QPoint(240, 100));
    EXPECT_FALSE(View.IsPanDragging());
    // After the drag, the scroll bar shows the viewport's own bar position.
    EXPECT_EQ(View.horizontalScrollBar()->value(), View.Viewport().HorizontalBar().Position);
}

TEST_F(MapViewTest, ZeroSizedWindowChangesNothing)
{
    AddSquareLayer();
    View.ResetView(true);
    View.ZoomIn();
    const double scale = View.Viewport().GetScale();
    const double x = View.Viewport().GetOriginX();
    // Resizing to nothing and letting the resize events run must leave the scale and origin as
    // they were.
    View.resize(0, 0);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(View.Viewport().GetScale(), scale);
    EXPECT_DOUBLE_EQ(View.Viewport().GetOriginX(), x);
}

TEST_F(MapViewTest, StatusBarShowsThePointersCoordinates)
{
    AddSquareLayer();
    View.ResetView(true);
    QStatusBar bar;
    TStatusBarPanels panels(bar);
    EXPECT_EQ(panels.Panel(0)->width(), 400);
    EXPECT_EQ(panels.Panel(3)->width(), 50);
    EXPECT_EQ(panels.Panel(1)->width(), 120);
    EXPECT_EQ(panels.Panel(2)->alignment(), Qt::AlignCenter);
    // Handing the view panel 1 sends the pointer's x there and its y into panel 2, leaving panel 0
    // blank.
    View.SetStatusBar(&panels, 1);
    Hover(QPoint(100, 50));
    // At scale 0.4 in a client 200 high, the pixel (100, 50) is the plane
    // point (250, 375).
    EXPECT_EQ(panels.PanelText(1), "250");
    EXPECT_EQ(panels.PanelText(2), "375");
    EXPECT_TRUE(panels.PanelText(0).isEmpty());
}

TEST_F(MapViewTest, ExportWritesA24BitBitmapOfTheClientArea)
{
    AddSquareLayer();
    View.ResetView(true);
    // Saving during a pan drag still writes the whole map.
    View.SetPanMode(true);
    // The press starts a pan drag that is still running while the file is written.
    Press(QPoint(10, 10));
    TScratchFolder folder;
    const std::string file = folder.Path("view.png"); // BMP whatever the extension
    View.SaveViewBitmap(QString::fromStdString(file));
    Release(QPoint(10, 10));

    // Kept for comparison with what the save through the link writes.
    const std::string bytes = ReadFileBytes(file);
    {
        TFileByteReader reader(file);
        std::string magic(2, '\0');
        reader.ReadBytes(magic.data(), magic.size());
        EXPECT_EQ(magic, "BM");
        // Skips the rest of the 14-byte file header and the 4-byte header size, landing on the
        // width at offset 18. The height may be negative for a top-down bitmap, hence abs.
        reader.Skip(16);
        EXPECT_EQ(reader.ReadI32(), 400);
        EXPECT_EQ(std::abs(reader.ReadI32()), 200);
        // Skips the 2-byte plane count to reach the bits per pixel at offset 28.
        reader.Skip(2);
        std::uint16_t bitCount = 0;
        reader.ReadBytes(&bitCount, sizeof bitCount);
        EXPECT_EQ(bitCount, 24);
    }
    QImage back(QString::fromStdString(file), "BMP");
    ASSERT_FALSE(back.isNull());
    // Decoded back, the file holds exactly a fresh rendering of the client area, even though it
    // was saved mid-drag.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), View.RenderImage());

    // Saved over a link, the bitmap goes to the link's target, which keeps
    // its permissions.
    namespace fs = std::filesystem;
    const std::string target = folder.Path("private.bmp");
    const std::string link = folder.Path("link.bmp");
    fs::copy_file(file, target);
    // The target starts as a 10-byte file readable and writable only by its owner, so both new
    // content and changed permissions would show.
    fs::resize_file(target, 10);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(target, link);
    View.SaveViewBitmap(QString::fromStdString(link));
    // The link must stay a link, the target must receive the whole bitmap, and the target's mode
    // must still be owner read and write only.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), bytes);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(MapViewTest, ExportToAnUnwritablePlaceRaises)
{
    AddSquareLayer();
    View.ResetView(true);
    TScratchFolder folder;
    // The folder named missing does not exist, so the file cannot be created.
    const std::string file = folder.Path("missing/view.bmp");
    try {
        View.SaveViewBitmap(QString::fromStdString(file));
        FAIL() << "no error";
    } catch (const QMError& error) {
        // The message names the path exactly as it was given.
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + file + ".");
    }
}

TEST_F(MapViewTest, PaintFailureIsReportedOnce)
{
    // ui records the message boxes the view raises while guard keeps the recording installed.
    auto [ui, guard] = RecordingUi::Install();
    // A vector layer that lost its objects array breaks the drawing's rule.
    TQMMapDoc broken;
    // reset() empties the Vector pointer of the layer just added.
    AddOnTop(broken, VectorLayerOf({})).Vector.reset();
    View.SetDoc(&broken);
    // Two synchronous repaints of the broken document, followed by any queued events, must
    // together raise a single message.
    View.viewport()->repaint();
    View.viewport()->repaint();
    QApplication::processEvents();
    // Points the view back at the fixture's document before the local broken one goes out of
    // scope.
    View.SetDoc(&Document);
    ASSERT_EQ(ui->Messages.size(), 1u);
    EXPECT_EQ(ui->Messages[0].Caption, "Error");
}

namespace {

// A document with an integer raster (cells 2 and 42, code 2 named Forest),
// a real raster (cells 2.5 and 0.25) and a vector layer on top.
class MapViewHintTest : public MapViewTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the view is already 400 x 200 and attached when the layers
        // are merged in.
        MapViewTest::SetUp();
        const std::string palette = Folder.GreyPalette();
        IntegerFile = Folder.WriteRaster<std::int16_t>("landuse", "integer", {2, 42},
                                                       "min. value : 2\nmax. value : 42\ndisplay min : 2\ndisplay max : 42\n"
                                                       "legend cats : 1\ncode 2 : Forest;Лес\n");
        RealFile = Folder.WriteRaster<float>("depth", "real", {2.5f, 0.25f});
        TLayerList read;
        // The real raster is added first, so it lies lowest, with the integer raster above it and
        // the vector layer on top.
        Real = read.AddRasterLayer(RealFile, palette, true, false, 1);
        read.AddRasterLayer(IntegerFile, palette, true, false, 1);
        Vector = VectorLayerOf({AreaObject({Square(0, 0, 2, 1)}, SolidArea(RGB(0, 255, 0)))});
        VectorFile = "roads.vct";
        Vector->FileName = VectorFile;
        AddOnTop(read, Vector);
        Document.MergeLayers(read, true);
        Document.InvalidateExtent();
        // The view asks this callback for the selected layer on each query, so tests switch the
        // selection just by assigning Selected.
        View.SetSelectedLayerSource([this] { return Selected; });
        View.ResetView(true); // 2 x 1 in 400 x 200: a cell is 200 px wide
    }

    TScratchFolder Folder;
    std::string IntegerFile;
    std::string RealFile;
    std::string VectorFile;
    PLayer Real;
    PLayer Vector;
    std::string Selected;
    // An empty file name, used for the nothing-selected case.
    const std::string None;
};

} // namespace

TEST_F(MapViewHintTest, TextsOfTheCellUnderThePointer)
{
    // Real values appear with the locale's decimal point: 2.5 becomes 2, the point, then 50.
    const QString decimal = QLocale().decimalPoint();
    struct Row {
        const char* name;
        const std::string* selected;
        QPoint at;
        QString expected;
    } rows[] = {
        {"category cell", &IntegerFile, {50, 100}, "2:Forest"},
        {"right half of cell 0", &IntegerFile, {190, 100}, "2:Forest"},
        {"cell without a category", &IntegerFile, {250, 100}, "42"},
        {"real cell", &RealFile, {100, 100}, "2" + decimal + "50"},
        {"vector selected: the lowest visible raster", &VectorFile, {100, 100}, "2" + decimal + "50"},
        {"nothing selected", &None, {100, 100}, ""},
    };
    // At 200 px per cell, x 50 and x 190 fall in cell 0 (value 2, category Forest) and x 250 in
    // cell 1 (42, no category). With the vector layer selected, the lowest visible raster, the
    // real one, answers.
    for (const Row& row : rows) {
        Selected = *row.selected;
        EXPECT_EQ(View.GetHintText(row.at), row.expected) << row.name;
    }
}

TEST_F(MapViewHintTest, HiddenSelectedRasterStillAnswers)
{
    // Hidden, the real raster still answers when it is selected itself, but is passed over when
    // the vector layer is selected.
    Real->Visible = 0;
    Selected = RealFile;
    EXPECT_EQ(View.GetHintText(QPoint(100, 100)), "2" + QString(QLocale().decimalPoint()) + "50");
    // With the vector layer selected the hidden raster is passed over.
    Selected = VectorFile;
    EXPECT_EQ(View.GetHintText(QPoint(100, 100)), "2:Forest");
}

namespace {

// Pixels that are not the background of the hint.
int TextPixels(const QImage& image, QRgb background)
{
    // Counts every pixel that differs from the background colour.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != background;
    return n;
}

// Whether the hint shows its whole text: its text pixels, frame aside, are
// those of the text drawn in the hint's font with room to spare.
bool ShowsWholeText(QLabel& hint)
{
    const QImage shown = hint.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = hint.palette().color(QPalette::ToolTipBase).rgb();
    const int frame = hint.frameWidth();
    // The hint's inside, with its frame cut away on all four sides.
    const QImage inside = shown.copy(shown.rect().adjusted(frame, frame, -frame, -frame));
    // The same text in the hint's font and colours, drawn on a 400 px strip 10 px from the left,
    // where nothing clips it.
    QImage free(400, inside.height(), QImage::Format_RGB32);
    free.fill(background);
    {
        QPainter painter(&free);
        painter.setFont(hint.font());
        painter.setPen(hint.palette().color(QPalette::ToolTipText));
        painter.drawText(free.rect().adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, hint.text());
    }
    const int expected = TextPixels(free, background);
    // The text counts as whole if the hint shows as many text pixels as the free drawing, within a
    // tenth; a clipped text would lose pixels. A text with no pixels never passes.
    return expected > 0 && std::abs(TextPixels(inside, background) - expected) <= expected / 10;
}

} // namespace

TEST_F(MapViewHintTest, HintWindowShowsAndHides)
{
    Selected = IntegerFile;
    View.SetHintMode(true);
    // Bottom-left corner at the press point, 18 high, wide enough for the text.
    Press(QPoint(250, 100));
    ASSERT_NE(View.HintWindow(), nullptr);
    EXPECT_EQ(View.HintWindow()->text(), "42");
    EXPECT_EQ(View.HintWindow()->parentWidget(), View.viewport());
    const QRect shown = View.HintWindow()->geometry();
    // At height 18, the top-left lies 18 px above the press at y 100.
    EXPECT_EQ(shown.topLeft(), QPoint(250, 100 - 18));
    EXPECT_EQ(shown.height(), 18);
    EXPECT_GE(shown.width(), 16);
    EXPECT_TRUE(ShowsWholeText(*View.HintWindow()));
    // A right-button press removes the hint.
    Press(QPoint(250, 100), Qt::RightButton);
    EXPECT_EQ(View.HintWindow(), nullptr);

    Press(QPoint(50, 100));
    ASSERT_NE(View.HintWindow(), nullptr);
    EXPECT_EQ(View.HintWindow()->text(), "2:Forest");
    // Forest adds to the text, so this hint is wider than the one for 42.
    EXPECT_GE(View.HintWindow()->width(), 64);
    EXPECT_TRUE(ShowsWholeText(*View.HintWindow()));
    View.SetHintMode(false);
    EXPECT_EQ(View.HintWindow(), nullptr);

    // A pointer outside the raster shows nothing.
    View.SetHintMode(true);
    View.ZoomOut();
    // After zooming out from the fit, (2, 2) lies off the raster, and the press shows no hint.
    Press(QPoint(2, 2));
    EXPECT_EQ(View.HintWindow(), nullptr);
}

TEST_F(MapViewHintTest, AHintNearAnEdgeStaysWholeInsideTheMap)
{
    Selected = IntegerFile;
    View.SetHintMode(true);
    const QRect map(QPoint(0, 0), View.viewport()->size());
    // At these points near the right, top-left and bottom-right edges, the hint must stay whole
    // inside the viewport. Near the top, its top is held at 0 instead of 18 px above the press.
    for (QPoint at : {QPoint(398, 3), QPoint(1, 1), QPoint(399, 199)}) {
        Press(at);
        ASSERT_NE(View.HintWindow(), nullptr);
        const QRect shown = View.HintWindow()->geometry();
        EXPECT_TRUE(map.contains(shown)) << at.x() << "," << at.y();
        EXPECT_EQ(shown.height(), 18);
        EXPECT_EQ(shown.top(), std::max(0, at.y() - 18));
    }
}

TEST_F(MapViewHintTest, AHintGoesWhenTheMapUnderItChanges)
{
    Selected = IntegerFile;
    struct Row {
        const char* Name;
        std::function<void()> Act;
        bool Kept;
    } rows[] = {
        {"zoomed in", [&] { View.ZoomIn(); }, false},
        {"zoomed out", [&] { View.ZoomOut(); }, false},
        {"fitted", [&] { View.ZoomFit(); }, false},
        {"reset after a layer command", [&] { View.ResetView(false); }, false},
        {"resized", [&] { View.resize(View.size() - QSize(30, 20)); }, false},
        {"scrolled", [&] { View.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); }, false},
        {"panned",
         [&] {
             View.SetPanMode(true);
             Press(QPoint(200, 100));
             Drag(QPoint(240, 110));
             Release(QPoint(240, 110));
         },
         false},
        {"window deactivated",
         [&] {
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(&View, &deactivate);
         },
         false},
        {"pointer moved", [&] { Hover(QPoint(100, 50)); }, true},
        {"repainted", [&] { View.viewport()->repaint(); }, true},
    };
    const QSize size = View.size();
    for (const Row& row : rows) {
        // Each row restores the size, fit and zoom and shows a fresh hint at (250, 100), so no row
        // depends on the one before.
        View.resize(size);
        View.ZoomFit();
        View.ZoomIn();
        View.SetHintMode(true);
        Press(QPoint(250, 100));
        ASSERT_NE(View.HintWindow(), nullptr) << row.Name;
        row.Act();
        // Only moving the pointer and repainting keep the hint. Every change of the map under it,
        // and losing window activation, removes it.
        EXPECT_EQ(View.HintWindow() != nullptr, row.Kept) << row.Name;
    }
}

TEST_F(MapViewHintTest, RasterIsDrawnWithItsPalette)
{
    // The vector square on top hides the rasters: hide it.
    Vector->Visible = 0;
    const QImage image = View.RenderImage();
    // Cells 2 and 42 of the integer raster, stretched over its range 2..42.
    EXPECT_EQ(image.pixel(100, 100), Rgb(0, 0, 0));
    EXPECT_EQ(image.pixel(300, 100), Rgb(255, 255, 255));
}
