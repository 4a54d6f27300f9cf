// The commands of a map window and of the main window over two map
// windows: what each announces and which maps it draws.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QScrollBar>
#include <array>

#include "Announcements.h"
#include "DialogDriving.h"
#include "LumivarFixture.h"
#include "MapFrameFixture.h"
#include "geodata/QMLayers.h"
#include "platform/qt/AppEvents.h"
#include "viewer/LRPropDialog.h"
#include "viewer/MFrame.h"
#include "viewer/QMMap2Unit.h"
#include "viewer/QMMapDoc.h"
#include "viewer/QMMapView.h"
#include "viewer/QMVMAIN.h"

using namespace lumivartest;

namespace {

// The map as its window shows it, once the events are processed.
QImage Shown(TQMMapFrame& frame)
{
    // Pending paints and posted events are handled first, so the grab shows the map after the
    // command has taken full effect.
    QApplication::processEvents();
    // The grab is converted to one format so that it compares pixel for pixel with RenderImage and
    // with the other grabs.
    return frame.MapView().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Every command that changes what a map holds is announced once by its
// document, and the rows, checks and legend rows agree with it afterwards.
// A map is drawn once when its document announced a change that shows on it
// or when its view changed, and never else: every other paint copies the map
// drawn last. The other map window of the main window is drawn only when it
// shows the layer that changed.
TEST_F(MapFrame, EachCommandIsAnnouncedOnceAndDrawsOnlyTheMapsThatShowIt)
{
    const std::string rivers =
        Files.WriteMif("rivers", TMapFolder::Region(kWest + 20000, kSouth + 5000, 3000, 0x0000FF));
    // A header that promises a region but holds no points, so the file cannot be read and adding
    // it must announce nothing.
    const std::string broken = Files.Write("broken.mif", "Version 300\r\nData\r\nRegion 7\r\n");
    const std::string lakes = Files.WriteMif("lakes", TMapFolder::Region(kWest + 5000, kSouth + 12000, 4000, 0xFF00FF));
    const std::string terrain = Raster("terrain");
    const std::string shared =
        Files.WriteRaster("shared", "alber-rus", "m", kWest, kWest + 9000, kSouth, kSouth + 9000);
    Files.Write("red.qmp", PaletteBytes(std::string(5, '\0'), [](int i) { return std::array{255, i, 0}; }));
    const std::string composition = Composition("one.qmc", {"rivers.mif"});
    const std::string second = Composition("two.qmc", {"lakes.mif"});
    // Lists a file that does not exist, so opening fails after the map has already been cleared.
    const std::string halfWay = Composition("half.qmc", {"lakes.mif", "missing.vct"});
    std::unique_ptr<TQMVForm> form;
    TQMMap2* first = nullptr;
    TQMMap2* other = nullptr;
    auto hide = [this](int row) { LayersList(*Frame)->item(row)->setCheckState(Qt::Unchecked); };
    auto open = [this](const std::string& file) { Frame->OpenComposition(QString::fromStdString(file), false); };
    // The dialog handler is registered before the action is triggered, because the dialog runs
    // modally inside the trigger and must be answered from there.
    auto properties = [this](int row, std::function<void(QWidget&)> answer) {
        Select(row);
        dialogtest::WhenModalShows([answer](QWidget* dialog) { answer(*dialog); });
        Frame->FrameAction("LProperities")->trigger();
    };
    auto displayMax = [&](int row, const char* value) {
        properties(row, [value](QWidget& dialog) {
            dialogtest::Type(dialogtest::Named<QLineEdit>(dialog, "MaxDspVal"), value);
            dialogtest::Click(dialogtest::Named(dialog, "OKBtn"));
        });
    };
    // A raster both map windows show, as a common layer: on top of each.
    auto share = [&]() {
        // Kept layers marked Common are merged into the other document as well, so a change to
        // this raster concerns both map windows.
        Keep(shared, [](Layer& layer) { layer.Common = 1; });
        other->Frame().Document().MergeLayers(Kept, true);
    };
    // Each row gives the expected announcements and the expected drawings of each map window,
    // compared with counter differences taken around the command.
    struct Row {
        const char* Name;
        std::function<void()> Prepare;
        std::function<void()> Command;
        int Announcements;
        int Drawings;      // of the map the command is given to
        int OtherDrawings; // of the other map window
    };
    // Rows differ in what must follow: a hidden raster is announced but not drawn, a common
    // layer's deletion is neither announced nor drawn, and view changes draw without any
    // announcement.
    const Row rows[] = {
        {"a paint without a change", {}, [this]() { Frame->MapView().viewport()->repaint(); }, 0, 0, 0},
        {"add a layer", {}, [&]() { Frame->AddLayerFile(QString::fromStdString(rivers)); }, 1, 1, 0},
        {"add a file that cannot be read", {}, [&]() { Frame->AddLayerFile(QString::fromStdString(broken)); }, 0, 0, 0},
        {"add a layer already there", {}, [&]() { Frame->AddLayerFile(Path("terrain.rst")); }, 0, 0, 0},
        {"move up", [this]() { Select(1); }, [this]() { Frame->FrameAction("LayerUP")->trigger(); }, 1, 1, 0},
        {"move down", [this]() { Select(0); }, [this]() { Frame->FrameAction("LayerDown")->trigger(); }, 1, 1, 0},
        {"delete", [this]() { Select(1); }, [this]() { Frame->FrameAction("LayerDelete")->trigger(); }, 1, 1, 0},
        {"delete a common layer", [&]() { share(), Select(0); },
         [this]() { Frame->FrameAction("LayerDelete")->trigger(); }, 0, 0, 0},
        {"hide", {}, [&]() { hide(1); }, 1, 1, 0},
        {"show", [&]() { hide(1); }, [this]() { LayersList(*Frame)->item(1)->setCheckState(Qt::Checked); }, 1, 1, 0},
        {"restyle in the properties",
         {},
         [&]() {
             properties(0, [](QWidget& dialog) {
                 dialogtest::Named<QRadioButton>(dialog, "DrawParams")->click();
                 dialogtest::Type(dialogtest::Named<QLineEdit>(dialog, "Transparency"), "90");
                 dialogtest::Click(dialogtest::Named(dialog, "OKbtn"));
             });
         },
         1, 1, 0},
        {"display range in the properties", [&]() { hide(1); }, [&]() { displayMax(2, "2"); }, 1, 1, 0},
        {"Apply in the raster dialog, then its close box", [&]() { hide(1); },
         [&]() {
             properties(2, [](QWidget& dialog) {
                 dialogtest::Type(dialogtest::Named<QLineEdit>(dialog, "MaxDspVal"), "3");
                 dialogtest::Click(dialogtest::Named(dialog, "Apply"));
                 QApplication::processEvents();
                 dialog.close();
             });
         },
         1, 1, 0},
        {"display range of a hidden raster", [&]() { hide(2); }, [&]() { displayMax(2, "2"); }, 1, 0, 0},
        {"palette in the properties", [&]() { hide(1); },
         [&]() {
             Recorded->OpenAnswers = {Path("red.qmp")};
             properties(2, [](QWidget& dialog) {
                 dialogtest::Click(dialogtest::Named(dialog, "PalBtn"));
                 dialogtest::Click(dialogtest::Named(dialog, "OKBtn"));
             });
         },
         // "Close" applies the display range as well; the map is drawn once.
         2, 1, 0},
        {"display range of a raster both maps show", share, [&]() { displayMax(0, "2"); }, 1, 1, 1},
        {"a raster both maps show changed through the other map (message 2030)", share,
         [&]() {
             // The range is changed through the other document and then reported with a posted
             // TRasterChangedEvent, so both windows, which show the raster, must each draw once.
             TQMMapDoc& doc = other->Frame().Document();
             doc.SetRasterRange(shared, false, 1, 2);
             QCoreApplication::postEvent(qApp, new TRasterChangedEvent(doc.Layers().Items(0), &doc));
         },
         1, 1, 1},
        {"message 2030 of a raster neither map shows",
         {},
         [&]() {
             // The layer belongs to a list neither window uses and the event carries no document,
             // so neither the event nor the application message may announce or draw anything.
             TLayerList elsewhere;
             const PLayer layer = elsewhere.AddRasterLayer(shared, "", true, true, 1);
             QCoreApplication::postEvent(qApp, new TRasterChangedEvent(layer, nullptr));
             PostAppMessage(WM_MAPRASTERCHANGED);
         },
         0, 0, 0},
        {"open a composition", {}, [&]() { open(composition); }, 1, 1, 0},
        // Nothing kept to try the composition against: it fails after the
        // map was cleared.
        {"open a composition that fails half-way", [&]() { open(composition); },
         [&]() { EXPECT_THROW(open(halfWay), std::exception); }, 1, 1, 0},
        {"open a composition with the freeze down",
         [&]() {
             open(composition);
             Frame->FrameAction("LFreeze")->setChecked(true);
         },
         [&]() { open(second); }, 1, 1, 0},
        {"zoom in", {}, [this]() { Frame->ZoomInMap(); }, 0, 1, 0},
        {"scroll",
         [&]() {
             hide(1);
             Frame->ZoomInMap();
         },
         [this]() { Frame->MapView().horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }, 0,
         1, 0},
        {"resize the map window", {}, [&]() { first->resize(600, 420); }, 0, 1, 0},
        {"fit (main window)", [this]() { Frame->ZoomInMap(); }, [&]() { form->FitExecute(); }, 0, 1, 0},
        {"redraw every map (main window)", {}, [&]() { form->RedrawExecute(); }, 0, 0, 0},
    };
    // Every row starts from a new main window and an empty Kept, so no row depends on state left
    // by the rows before it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Kept.Clear();
        form = std::make_unique<TQMVForm>(QStringList());
        form->resize(1400, 900);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        first = form->OpenLayerFile(QString::fromStdString(terrain));
        other = form->OpenLayerFile(QString::fromStdString(lakes));
        // The other window is moved beside the first inside the 1400 px wide main window, so both
        // can be exposed and painted.
        other->move(700, 0);
        form->MdiArea().setActiveSubWindow(first);
        Frame = &first->Frame();
        // Qt's own checks of a model's signals against its rows.
        const QAbstractItemModelTester modelCheck(dialogtest::Named<QListView>(*Frame, "LayersList")->model(),
                                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Together with terrain these give the layer rows that the commands select, hide and edit.
        Frame->AddLayerFile(QString::fromStdString(Idrisi("fields")));
        Frame->AddLayerFile(QString::fromStdString(Mif("roads")));
        if (row.Prepare) row.Prepare();
        // The image and both drawing counters are taken after Prepare and after both windows have
        // painted, so only the drawings the command causes are counted.
        const QImage before = Shown(*Frame);
        Shown(other->Frame());
        const std::uint64_t drawn = Frame->MapView().MapDrawings();
        const std::uint64_t otherDrawn = other->Frame().MapView().MapDrawings();
        Recorded->Messages.clear();
        int announced = 0;
        QImage after;
        {
            // Announcements are counted only while this object exists: during the command and the
            // first window's repaint.
            const TAnnouncements heard(Frame->Document());
            row.Command();
            after = Shown(*Frame);
            announced = heard.Count;
        }
        // The other window is painted after the count ends, so its drawings show up only in the
        // OtherDrawings check.
        Shown(other->Frame());

        EXPECT_EQ(announced, row.Announcements);
        ExpectRowsMirrorDocument();
        EXPECT_EQ(Frame->MapView().MapDrawings() - drawn, static_cast<std::uint64_t>(row.Drawings));
        EXPECT_EQ(other->Frame().MapView().MapDrawings() - otherDrawn, static_cast<std::uint64_t>(row.OtherDrawings));
        // What the window shows must be the map it drew last, and the image changes exactly when
        // the command was expected to draw.
        EXPECT_EQ(after, Frame->MapView().RenderImage());
        EXPECT_EQ(after != before, row.Drawings > 0);
        // Frame points into a window held by the main window, so it is cleared before the main
        // window is destroyed.
        Frame = nullptr;
        form.reset();
    }
}
