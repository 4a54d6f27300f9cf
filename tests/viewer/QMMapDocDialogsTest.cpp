/*
 * Drives the layer-properties dialogs through EditLayerProperties on a document that holds one
 * layer. Each test registers an answer for the next modal window: a callback edits its fields and
 * then clicks a named button. The fixture installs a recording UI in SetUp, builds an owned
 * polygon layer merged on top, and counts the document's announcements through Heard. The tests
 * check which stored style fields change on OK, that cancelling or a layer without a style kind
 * changes nothing, that a raster display maximum is applied, and that an unknown path opens no
 * dialog.
 */
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "Announcements.h"
#include "DialogDriving.h"
#include "MapFiles.h"
#include "RecordingUi.h"
#include "geodata/IdrisiRST.h"
#include "geodata/QMLayers.h"
#include "viewer/LRPropDialog.h"
#include "viewer/LVPropDialog.h"
#include "viewer/LayerFormats.h"
#include "viewer/QMMapDoc.h"
#include "viewer/QMMapDocDialogs.h"

using namespace dialogtest;

namespace {

class LayerPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the recorder and its guard are kept as fields, so the recording stays installed for
        // as long as the fixture lives.
        std::tie(Recorded, UiGuard) = RecordingUi::Install();
    }

    // A polygon layer with a solid custom style, drawn in its own styles.
    Layer& AreaLayer()
    {
        auto layer = std::make_shared<Layer>();
        InitLayer(*layer);
        layer->Kind = lkVector;
        layer->Owned = 1;
        layer->FileName = Files.Path("parcels.vct");
        layer->Vector = std::make_unique<VectorLayer>();
        InitVectorLayer(*layer->Vector);
        VectorLayer& v = *layer->Vector;
        // The custom-style test expects this DefaultKind of 3 to come back as CustomKind after OK;
        // a later test sets it to 0 to check that nothing is written.
        v.DefaultKind = 3;
        v.DefaultArea.Brush = TLogBrush{BS_SOLID, RGB(0, 0, 255), 0};
        v.DefaultArea.Outline = TLogPen{PS_SOLID, TPoint{1, 0}, 0};
        // The custom style starts equal to the default, with opacity 255, so the cancel test can
        // check that CustomOpacity is still 255 afterwards.
        v.CustomArea = v.DefaultArea;
        v.CustomOpacity = 255;
        v.Objects.resize(2);
        TLayerList list;
        list.Add(layer);
        Doc.MergeLayers(list, true);
        // The merge above announces its insertion, so the count is cleared here; the tests then
        // expect 1 or 0 from the edit alone.
        Heard.Count = 0;
        return *layer;
    }

    // Answers the next modal dialog: `edit` works on it, then `button` is
    // clicked.
    void Answer(const char* button, std::function<void(QWidget&)> edit = {})
    {
        WhenModalShows([this, button, edit](QWidget* modal) {
            // The parent is recorded so tests can check that the dialog was parented to Owner.
            DialogOwner = modal->parentWidget();
            if (edit) edit(*modal);
            Click(Named(*modal, button));
        });
    }
    // The tests expect true after OK, and false after a cancel or a path the document does not
    // hold.
    bool Edit(const std::string& path) { return EditLayerProperties(Doc, path, &Owner); }

    TMapFolder Files;
    QWidget Owner;
    QWidget* DialogOwner = nullptr;
    TQMMapDoc Doc;
    TAnnouncements Heard{Doc};
    RecordingUi* Recorded = nullptr;
    std::unique_ptr<RecordingUi::Guard> UiGuard;
};

} // namespace

TEST_F(LayerPropertiesTest, CustomAreaStyleIsStoredWithItsKind)
{
    Layer& layer = AreaLayer();
    // The answer is registered first, because the modal dialog is shown inside Edit.
    Answer("OKbtn", [](QWidget& dialog) {
        Named<QRadioButton>(dialog, "DrawParams")->click();
        Type(Named<QLineEdit>(dialog, "Transparency"), "100");
    });
    // Paths compare without regard to case.
    EXPECT_TRUE(Edit(QString::fromStdString(layer.FileName).toUpper().toStdString()));
    EXPECT_EQ(DialogOwner, &Owner);
    const VectorLayer& v = *layer.Vector;
    EXPECT_EQ(v.UseCustom, 1);
    // The typed Transparency of 100 is expected to end up as CustomOpacity 100.
    EXPECT_EQ(v.CustomOpacity, 100);
    EXPECT_EQ(v.CustomArea.Brush.lbColor, RGB(0, 0, 255));
    EXPECT_EQ(v.CustomKind, 3);
    EXPECT_EQ(Heard.Count, 1);
}

TEST_F(LayerPropertiesTest, DefaultParametersKeepTheCustomStyleStored)
{
    Layer& layer = AreaLayer();
    layer.Vector->UseCustom = 1;
    layer.Vector->CustomOpacity = 77;
    // Choosing DrawDefault clears UseCustom, but the stored opacity of 77 is expected to survive.
    Answer("OKbtn", [](QWidget& dialog) { Named<QRadioButton>(dialog, "DrawDefault")->click(); });
    EXPECT_TRUE(Edit(layer.FileName));
    EXPECT_EQ(layer.Vector->UseCustom, 0);
    EXPECT_EQ(layer.Vector->CustomOpacity, 77);
}

TEST_F(LayerPropertiesTest, CancelKeepsTheLayer)
{
    Layer& layer = AreaLayer();
    // Button2 closes without applying, so the typed transparency of 3 is dropped and no
    // announcement is made.
    Answer("Button2", [](QWidget& dialog) {
        Named<QRadioButton>(dialog, "DrawParams")->click();
        Type(Named<QLineEdit>(dialog, "Transparency"), "3");
    });
    EXPECT_FALSE(Edit(layer.FileName));
    EXPECT_EQ(layer.Vector->UseCustom, 0);
    EXPECT_EQ(layer.Vector->CustomOpacity, 255);
    EXPECT_EQ(layer.Vector->CustomKind, 0);
    EXPECT_EQ(Heard.Count, 0);
}

TEST_F(LayerPropertiesTest, LayerWithoutStyleKindWritesNothing)
{
    Layer& layer = AreaLayer();
    layer.Vector->DefaultKind = 0;
    Answer("OKbtn");
    EXPECT_TRUE(Edit(layer.FileName));
    EXPECT_EQ(layer.Vector->CustomKind, 0);
    EXPECT_EQ(layer.Vector->UseCustom, 0);
    EXPECT_EQ(Heard.Count, 0);
}

TEST_F(LayerPropertiesTest, RasterDialogAppliesOnClose)
{
    Files.Write("grey.qmp", std::string(5 + 768, '\x40'));
    const std::string path = Files.WriteRaster("dem", "plane", "m", 0, 3, 0, 2);
    TLayerOptions options;
    options.PaletteSpec = Files.Path("grey.qmp");
    Doc.AddLayerFile(path, *FormatByExtension(path), options);
    // The raster dialog's button is named OKBtn, which differs in case from OKbtn on the vector
    // dialog.
    Answer("OKBtn", [](QWidget& dialog) { Type(Named<QLineEdit>(dialog, "MaxDspVal"), "3"); });
    EXPECT_TRUE(Edit(path));
    EXPECT_EQ(DialogOwner, &Owner);
    EXPECT_EQ(Doc.LayerByName(path)->Raster->Image->GetDisplayMax(), 3);
}

TEST_F(LayerPropertiesTest, UnknownLayerOpensNothing)
{
    AreaLayer();
    EXPECT_FALSE(Edit(Files.Path("other.vct")));
    // No modal widget may be left active, because none was opened.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
