/*
 * Tests TQMMapDoc's layer list: case-insensitive lookup, merging in front or behind, removal and
 * ownership, moves, hand-over and reset, visibility, the extent in map units, coordinate texts for
 * each projection, legend info, the language code and change announcements. Most layers are vector
 * records built by hand through MakeLayer, with no file behind them. Take brings them into a
 * document by calling MergeLayers on a temporary list. The test keeps the shared pointers, so it
 * can change records directly and see the effect through the document.
 */
#include "viewer/QMMapDoc.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <cstdlib>

#include "geodata/Alberts.h"
#include "geodata/AngleConvert.h"
#include "platform/RuntimeErrors.h"
#include "tests/viewer/MapFiles.h"
#include "viewer/LayerFormats.h"

namespace {

// A vector layer record made by hand: no file behind it, one square object
// per rect given.
PLayer MakeLayer(const std::string& path, std::uint8_t common, std::vector<TDoubleRect> rects = {},
                 double unitDist = 1)
{
    auto layer = std::make_shared<Layer>();
    InitLayer(*layer);
    layer->Kind = lkVector;
    layer->Common = common;
    layer->FileName = path;
    layer->Visible = 1;
    // unitDist scales layer units into map units, and MapToLayer is its inverse; with 1000, layer
    // 1..2 becomes 1000..2000 in map units, as the extent test checks.
    layer->LayerToMap = ScaleTransform(unitDist);
    layer->MapToLayer = ScaleTransform(1 / unitDist);
    layer->Vector = std::make_unique<VectorLayer>();
    InitVectorLayer(*layer->Vector);
    for (const TDoubleRect& r : rects) {
        MapObject object;
        object.ObjType = otPolygon;
        // Bounds come straight from the rect, so its Y1 is the top: {0, 10, 10, 0} spans y 0..10.
        // The object's single part holds only the two corner points.
        object.Bounds = r;
        object.PartCounts = {2};
        object.Points = {{r.X1, r.Y1}, {r.X2, r.Y2}};
        CalcPartBounds(object);
        layer->Vector->Objects.push_back(object);
    }
    return layer;
}

std::vector<std::string> Names(const TQMMapDoc& doc)
{
    std::vector<std::string> names;
    // Names are in row order, top row first.
    for (std::int32_t i = 0; i < doc.LayerCount(); ++i) names.push_back(doc.Layers().Items(i)->FileName);
    return names;
}

using Strings = std::vector<std::string>;

struct TProjection {
    // prNone makes Take leave the list's projection unset.
    std::uint8_t Code = prNone;
    const char* Name = "";
    std::uint8_t Units = unNone;
};

// Takes the layers into `doc`, on top, in their order, with the projection
// they were read in; the caller keeps the records to change them as no
// window could.
void Take(TQMMapDoc& doc, const std::vector<PLayer>& layers, const TProjection& projection = {})
{
    TLayerList list;
    for (const PLayer& layer : layers) list.Add(layer);
    if (projection.Code != prNone) list.SetProjection(projection.Code, projection.Name, projection.Units);
    // true merges in front, so the layers land above the existing rows in their list order.
    doc.MergeLayers(list, true);
}

// A document with own layers A, B, C (A on top).
struct TDocWithLayers {
    // A, B and C are taken in that order, which makes A row 0 and C the bottom row.
    TDocWithLayers() { Take(Doc, {A, B, C}); }
    PLayer A = MakeLayer("A", 0, {{0, 10, 10, 0}});
    PLayer B = MakeLayer("B", 0, {{0, 10, 10, 0}});
    PLayer C = MakeLayer("C", 0, {{0, 10, 10, 0}});
    TQMMapDoc Doc;
};

} // namespace

TEST(MapDoc, ReverseWalkGoesFromTheBottomUp)
{
    TDocWithLayers d;
    Strings walked;
    d.Doc.BeginReverseWalk();
    while (const Layer* layer = d.Doc.NextReverseWalk()) walked.push_back(layer->FileName);
    EXPECT_EQ(walked, (Strings{"C", "B", "A"}));
    EXPECT_EQ(d.Doc.NextReverseWalk(), nullptr);

    TQMMapDoc empty;
    empty.BeginReverseWalk();
    EXPECT_EQ(empty.NextReverseWalk(), nullptr);
}

TEST(MapDoc, LayersAreFoundByPathWithoutCase)
{
    TDocWithLayers d;
    EXPECT_EQ(d.Doc.LayerIndexByName("b"), 1);
    EXPECT_TRUE(d.Doc.HasLayer("a"));
    EXPECT_EQ(d.Doc.LayerByName("c"), d.C.get());
    EXPECT_EQ(d.Doc.LayerByName("D"), nullptr);
    // An empty name matches no layer and gives -1.
    EXPECT_EQ(d.Doc.LayerIndexByName(""), -1);
}

TEST(MapDoc, MergingAddsInFrontOrBehindAndOnlyOnce)
{
    TLayerList list;
    list.Add(MakeLayer("A", 0));
    list.Add(MakeLayer("B", 1));
    // The list's flag is expected to be carried into the document's list by the merge.
    list.SetFlag(7);

    TQMMapDoc front;
    Take(front, {MakeLayer("C", 0)});
    front.MergeLayers(list, true);
    EXPECT_EQ(Names(front), (Strings{"A", "B", "C"}));
    EXPECT_EQ(front.Layers().GetFlag(), 7);
    EXPECT_EQ(front.LayerByName("A")->Owned, 1);
    EXPECT_EQ(front.LayerByName("B")->Owned, 0); // common layers belong to their keeper
    // A second merge of the same names adds nothing.
    front.MergeLayers(list, true);
    EXPECT_EQ(Names(front), (Strings{"A", "B", "C"}));

    TQMMapDoc behind;
    Take(behind, {MakeLayer("C", 0)});
    behind.MergeLayers(list, false);
    behind.MergeLayers(list, false);
    EXPECT_EQ(Names(behind), (Strings{"C", "A", "B"}));
    // Merging shares the records, so the source list keeps its own two entries.
    EXPECT_EQ(list.Count(), 2); // the layers stay in the merged list too

    // A released record is not taken in again.
    TLayerList stale;
    PLayer freed = MakeLayer("F", 0);
    // A record marked Freed is skipped by the merge.
    freed->Freed = 1;
    stale.Add(freed);
    behind.MergeLayers(stale, true);
    EXPECT_FALSE(behind.HasLayer("F"));
}

TEST(MapDoc, RemovingRefusesCommonAndUnownedLayers)
{
    TDocWithLayers d;
    PLayer common = MakeLayer("Common", 1);
    PLayer foreign = MakeLayer("Foreign", 0);
    TLayerList kept;
    kept.Add(common);
    kept.Add(foreign);
    d.Doc.MergeLayers(kept, false);
    // The merge gave Foreign ownership; clearing it afterwards makes the document refuse to remove
    // it.
    foreign->Owned = 0;

    // RemoveLayer returns 1 when it refuses; it returns 0 both when it removes a layer and when no
    // layer matches.
    EXPECT_EQ(d.Doc.RemoveLayer("common"), 1);
    EXPECT_EQ(d.Doc.RemoveLayer("foreign"), 1);
    EXPECT_EQ(d.Doc.LayerCount(), 5);
    EXPECT_EQ(common->Freed, 0);

    PLayer b = d.B;
    EXPECT_EQ(d.Doc.RemoveLayer("b"), 0);
    EXPECT_EQ(Names(d.Doc), (Strings{"A", "C", "Common", "Foreign"}));
    // Removal releases the record: Freed is set and its Vector is dropped.
    EXPECT_EQ(b->Freed, 1);
    EXPECT_EQ(b->Vector, nullptr);

    TDoubleRect before = d.Doc.GetExtent();
    EXPECT_EQ(d.Doc.RemoveLayer("nothing"), 0);
    EXPECT_EQ(d.Doc.LayerCount(), 4);
    // An unmatched name leaves both the count and the cached extent as they were.
    EXPECT_EQ(d.Doc.GetExtent().X2, before.X2);
}

TEST(MapDoc, RemovingTheLastLayerResetsTheProjection)
{
    TMapFolder dir;
    dir.WritePalette("grey.qmp");
    std::string plane = dir.WriteRaster("plane", "plane", "m", 0, 30, 0, 20);
    std::string albers = dir.WriteMif("areas", TMapFolder::Region(-3400000, 7300000, 100000));

    TQMMapDoc doc;
    doc.SetPaletteDefaults(dir.Folder(), "grey.qmp");
    TLayerOptions options;
    options.PaletteSpec = dir.Path("grey.qmp");
    doc.AddLayerFile(plane, *FormatByExtension(plane), options);
    // A plane composition takes no second layer.
    EXPECT_THROW(doc.AddLayerFile(albers, *FormatByExtension(albers), options), QMError);
    EXPECT_EQ(doc.RemoveLayer(plane), 0);
    EXPECT_EQ(doc.LayerCount(), 0);
    // Removing the last layer sets the projection back to 0, so the Albers layer can then come in
    // and set prAlberRus.
    EXPECT_EQ(doc.Layers().GetProjection(), 0);
    ASSERT_NE(doc.AddLayerFile(albers, *FormatByExtension(albers), options), nullptr);
    EXPECT_EQ(doc.Layers().GetProjection(), prAlberRus);
}

TEST(MapDoc, MovingOutOfRangeLeavesTheListAlone)
{
    TDocWithLayers d;
    // The second argument is a row offset: -1 moves B up one row.
    d.Doc.MoveLayer("b", -1);
    EXPECT_EQ(Names(d.Doc), (Strings{"B", "A", "C"}));
    d.Doc.MoveLayer("b", +1);
    EXPECT_EQ(Names(d.Doc), (Strings{"A", "B", "C"}));
    try {
        d.Doc.MoveLayer("A", -1);
        ADD_FAILURE() << "no error";
    } catch (const ERangeError& e) {
        // Moving the top row up throws, and the message names the index it would have reached.
        EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
    }
    EXPECT_THROW(d.Doc.MoveLayer("C", +1), ERangeError);
    EXPECT_EQ(Names(d.Doc), (Strings{"A", "B", "C"}));
    // An unknown name is ignored without throwing, whatever the offset.
    d.Doc.MoveLayer("none", 5); // no such layer: nothing
}

TEST(MapDoc, HandedOverLayersSurviveTheResetAndComeBackOwned)
{
    auto doc = std::make_unique<TDocWithLayers>();
    PLayer common = MakeLayer("Common", 1);
    TLayerList commons;
    commons.Add(common);
    doc->Doc.MergeLayers(commons, false);
    TLayerList keeper;
    // Only owned layers are handed over, so Common stays behind; the three records handed over
    // come out frozen and unowned.
    doc->Doc.HandOverOwnLayers(keeper);
    ASSERT_EQ(keeper.Count(), 3);
    EXPECT_EQ(keeper.Items(0)->FileName, "A");
    EXPECT_EQ(keeper.Items(0)->Frozen, 1);
    EXPECT_EQ(keeper.Items(0)->Owned, 0);
    // The reset empties the document, but the handed-over records remain alive in keeper.
    doc->Doc.ResetDocument();
    EXPECT_EQ(doc->Doc.LayerCount(), 0);
    EXPECT_EQ(keeper.Items(0)->Freed, 0);
    EXPECT_NE(keeper.Items(0)->Vector, nullptr);

    // Merging them back makes them owned again; ClearFrozenFlags then clears Frozen.
    doc->Doc.MergeLayers(keeper, true);
    EXPECT_EQ(Names(doc->Doc), (Strings{"A", "B", "C"}));
    EXPECT_EQ(doc->Doc.LayerByName("a")->Owned, 1);
    doc->Doc.ClearFrozenFlags();
    EXPECT_EQ(doc->Doc.LayerByName("a")->Frozen, 0);
    PLayer a = doc->A;
    // Destroying the document frees the owned A but not the common layer.
    doc.reset();
    EXPECT_EQ(a->Freed, 1); // the owner released it
    EXPECT_EQ(common->Freed, 0);
}

TEST(MapDoc, DestroyingNeverThrowsOnFrozenOwnedLayers)
{
    TLayerList frozen;
    PLayer f = MakeLayer("F", 0);
    f->Frozen = 1;
    frozen.Add(f);
    {
        TQMMapDoc doc;
        doc.MergeLayers(frozen, true); // owned and still frozen
        // ResetDocument asserts on an owned frozen layer, yet destroying the document at the end
        // of this block still frees it without throwing.
        EXPECT_THROW(doc.ResetDocument(), EAssertionFailed);
    }
    EXPECT_EQ(f->Freed, 1);
}

TEST(MapDoc, ToggleSwitchesVisibility)
{
    TDocWithLayers d;
    d.Doc.ToggleLayerVisible("a");
    EXPECT_EQ(d.Doc.LayerByName("A")->Visible, 0);
    d.Doc.ToggleLayerVisible("A");
    EXPECT_EQ(d.Doc.LayerByName("A")->Visible, 1);
    d.Doc.ToggleLayerVisible("none");
}

TEST(MapDoc, ExtentUnitesTheLayersInMapUnits)
{
    // An empty document reports an all-zero extent.
    TQMMapDoc empty;
    TDoubleRect zero = empty.GetExtent();
    EXPECT_EQ(zero.X1, 0);
    EXPECT_EQ(zero.Y1, 0);
    EXPECT_EQ(zero.X2, 0);
    EXPECT_EQ(zero.Y2, 0);

    // A kilometre layer of 1..2 km beside a metre layer of 100..200 m.
    TQMMapDoc doc;
    // km scales 1..2 to 1000..2000, which is united with 100..200 m: X1 100, X2 2000, top Y1 2000,
    // bottom Y2 100.
    Take(doc, {MakeLayer("m", 0, {{100, 200, 200, 100}}), MakeLayer("km", 0, {{1, 2, 2, 1}}, 1000)});
    TDoubleRect e = doc.GetExtent();
    EXPECT_EQ(e.X1, 100);
    EXPECT_EQ(e.Y1, 2000);
    EXPECT_EQ(e.X2, 2000);
    EXPECT_EQ(e.Y2, 100);

    // A later empty layer adds nothing, whatever its scale; the cache holds
    // until it is invalidated.
    TLayerList emptyKm;
    emptyKm.Add(MakeLayer("empty km", 0, {}, 1000));
    // The empty layer is merged behind and contributes nothing, before or after invalidation.
    doc.MergeLayers(emptyKm, false);
    EXPECT_EQ(doc.GetExtent().X2, 2000);
    doc.InvalidateExtent();
    EXPECT_EQ(doc.GetExtent().X2, 2000);
    EXPECT_EQ(doc.GetExtent().Y1, 2000);

    // An empty first layer starts from the origin.
    Take(doc, {MakeLayer("empty", 0)});
    doc.InvalidateExtent();
    EXPECT_EQ(doc.GetExtent().X1, 0);
    EXPECT_EQ(doc.GetExtent().Y2, 0);
}

TEST(MapDoc, CoordinateTextsFollowTheProjection)
{
    std::string x, y;
    TQMMapDoc empty;
    empty.PointToCoordTexts({0, 0}, x, y); // the all-zero extent holds its borders
    EXPECT_EQ(x, "0");
    EXPECT_EQ(y, "0");

    TQMMapDoc plane;
    Take(plane, {MakeLayer("p", 0, {{0, 60, 40, 50}})}, {prPlane, "plane", unMetre});
    plane.PointToCoordTexts({37.5, 55.75}, x, y);
    EXPECT_EQ(x, "37.5");
    EXPECT_EQ(y, "55.75");
    // The extent's X2 is 40, so 40.0001 falls outside and gives empty texts; NaN gives empty texts
    // as well.
    plane.PointToCoordTexts({40.0001, 55}, x, y);
    EXPECT_EQ(x, "");
    EXPECT_EQ(y, "");
    plane.PointToCoordTexts({NAN, 55}, x, y);
    EXPECT_EQ(x, "");

    TQMMapDoc latLong;
    Take(latLong, {MakeLayer("g", 0, {{0, 60, 40, 50}})}, {prLatLong, "latlong", unDegree});
    latLong.PointToCoordTexts({37.5, 55.75}, x, y);
    // 37.5 degrees prints as 37°30'E and 55.75 degrees as 55°45'N.
    EXPECT_EQ(x, "37°30'E");
    EXPECT_EQ(y, "55°45'N");

    TQMMapDoc albers;
    Take(albers, {MakeLayer("a", 0, {{0, 7000, 2000, 5000}})}, {prAlberRus, "alber-rus", unKilometre});
    // The layer is in kilometres, so the point 1000, 6000 is compared against AlbersToGeo of the
    // same point in metres.
    albers.PointToCoordTexts({1000, 6000}, x, y);
    double longitude = 0, latitude = 0;
    AlbersToGeo(1000000, 6000000, longitude, latitude);
    EXPECT_EQ(x, LongitudeToText(longitude));
    EXPECT_EQ(y, LatitudeToText(latitude));
    EXPECT_NE(y, "");
}

TEST(MapDoc, LegendInfoTakesTheStyleSetInUse)
{
    TDocWithLayers d;
    Layer& a = *d.A;
    LegendObject legend;
    // Without HasLegendStyle, no legend info is given even though the layer exists.
    EXPECT_FALSE(d.Doc.GetLegendInfo("A", legend)); // no legend style
    EXPECT_FALSE(d.Doc.GetLegendInfo("none", legend));

    a.HasLegendStyle = 1;
    a.LegendEn = "Lakes";
    a.Vector->DefaultKind = 2;
    a.Vector->DefaultLine.lopnColor = 0x11;
    a.Vector->CustomKind = 3;
    a.Vector->CustomArea.Brush.lbColor = 0x22;
    // With UseCustom at 0, the default kind and its line style are used; after UseCustom is set,
    // the custom area style is used.
    ASSERT_TRUE(d.Doc.GetLegendInfo("a", legend));
    EXPECT_EQ(legend.StyleKind, 2);
    EXPECT_EQ(legend.Style.As<TLineStyle>().lopnColor, 0x11u);
    EXPECT_EQ(legend.Title, "Lakes");
    a.Vector->UseCustom = 1;
    ASSERT_TRUE(d.Doc.GetLegendInfo("a", legend));
    EXPECT_EQ(legend.StyleKind, 3);
    EXPECT_EQ(legend.Style.As<TAreaStyle>().Brush.lbColor, 0x22u);

    std::string en, ru;
    a.LegendRu = "Озёра";
    // GetLayerLegends returns both texts whether or not the layer has a legend style.
    d.Doc.GetLayerLegends(a, en, ru);
    EXPECT_EQ(en, "Lakes");
    EXPECT_EQ(ru, "Озёра");
    // A layer of mixed styles has no legend entry but keeps its texts.
    a.HasLegendStyle = 0;
    EXPECT_FALSE(d.Doc.GetLegendInfo("a", legend));
    d.Doc.GetLayerLegends(a, en, ru);
    EXPECT_EQ(en, "Lakes");
    EXPECT_EQ(ru, "Озёра");
}

TEST(MapDoc, LanguageCodeFollowsTheInterfaceLanguage)
{
    TMapFolder config; // no override file in it
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    std::optional<std::string> xdg = saved("XDG_CONFIG_HOME"), all = saved("LC_ALL");
    ::setenv("XDG_CONFIG_HOME", config.Folder().c_str(), 1);
    TQMMapDoc doc;
    ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(doc.LanguageCode(), "RUS");
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_EQ(doc.LanguageCode(), "ENU");
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    // Both variables are restored, or unset if they were absent, so later tests see the
    // environment they started with.
    restore("XDG_CONFIG_HOME", xdg);
    restore("LC_ALL", all);
}

namespace {

// The announcements a document made, as "when kind row target: layers then"
// texts.
class TChangeLog : public TLayerObserver {
public:
    explicit TChangeLog(const TQMMapDoc& doc) : Doc(doc) {}
    void LayersChanging(const TLayerChange& change) override { Log("before", change); }
    void LayersChanged(const TLayerChange& change) override { Log("after", change); }
    Strings Texts;

private:
    void Log(const char* when, const TLayerChange& change)
    {
        // The names are indexed by the Kind value, so their order must follow TLayerChange's
        // kinds.
        static const char* const kKinds[] = {"Inserted", "Removed", "Moved", "Shown", "Restyled", "Reset"};
        std::string text = std::string(when) + " " + kKinds[static_cast<int>(change.Kind)] + " " +
                           std::to_string(change.Row) + " " + std::to_string(change.Target) + ":";
        // Names are read when the observer is called, so a before entry shows the old order and an
        // after entry shows the new one.
        for (const std::string& name : Names(Doc)) text += " " + name;
        Texts.push_back(text);
    }
    const TQMMapDoc& Doc;
};

TStyleSet AreaSet(std::int32_t opacity)
{
    TStyleSet set;
    set.Kind = skArea;
    set.Opacity = opacity;
    return set;
}

} // namespace

// Observers hear of a change while the layers are as they were, and again
// once it is made: a list model can call Qt's begin and end around it.
TEST(MapDoc, EachChangeIsAnnouncedBeforeAndAfterItIsMade)
{
    using TDoc = TDocWithLayers;
    struct Row {
        const char* Name;
        std::function<void(TDoc&)> Change;
        Strings Announced;
    };
    // Each row gives the exact pairs it expects. A move that throws announces nothing, a restyle
    // that throws still announces both halves, and nested updates fold into one Reset pair.
    const Row rows[] = {
        {"move", [](TDoc& d) { d.Doc.MoveLayer("b", -1); }, {"before Moved 1 0: A B C", "after Moved 1 0: B A C"}},
        {"move two places", [](TDoc& d) { d.Doc.MoveLayer("a", 2); },
         {"before Moved 0 2: A B C", "after Moved 0 2: C B A"}},
        {"move out of the list", [](TDoc& d) { EXPECT_THROW(d.Doc.MoveLayer("C", +1), ERangeError); }, {}},
        {"remove", [](TDoc& d) { d.Doc.RemoveLayer("b"); },
         {"before Removed 1 -1: A B C", "after Removed 1 -1: A C"}},
        {"remove a common layer",
         [](TDoc& d) {
             d.B->Common = 1;
             EXPECT_EQ(d.Doc.RemoveLayer("b"), 1);
         },
         {}},
        {"remove what is not there", [](TDoc& d) { d.Doc.RemoveLayer("x"); }, {}},
        {"toggle", [](TDoc& d) { d.Doc.ToggleLayerVisible("c"); },
         {"before Shown 2 -1: A B C", "after Shown 2 -1: A B C"}},
        {"restyle", [](TDoc& d) { EXPECT_TRUE(d.Doc.StoreCustomStyle("B", AreaSet(90), true)); },
         {"before Restyled 1 -1: A B C", "after Restyled 1 -1: A B C"}},
        {"restyle that fails",
         [](TDoc& d) { EXPECT_THROW(d.Doc.StoreCustomStyle("B", AreaSet(1 << 20), true), ERangeError); },
         {"before Restyled 1 -1: A B C", "after Restyled 1 -1: A B C"}},
        {"a style of no kind", [](TDoc& d) { EXPECT_FALSE(d.Doc.StoreCustomStyle("B", TStyleSet{}, true)); }, {}},
        {"a display range of no raster", [](TDoc& d) { EXPECT_FALSE(d.Doc.SetRasterRange("B", true, 0, 1)); }, {}},
        {"a shared layer restyled elsewhere", [](TDoc& d) { EXPECT_TRUE(d.Doc.AnnounceRestyled(*d.C)); },
         {"before Restyled 2 -1: A B C", "after Restyled 2 -1: A B C"}},
        {"a layer of another document restyled",
         [](TDoc& d) { EXPECT_FALSE(d.Doc.AnnounceRestyled(*MakeLayer("A", 0))); }, {}},
        {"reset", [](TDoc& d) { d.Doc.ResetDocument(); }, {"before Reset -1 -1: A B C", "after Reset -1 -1:"}},
        {"several changes in one update",
         [](TDoc& d) {
             TQMMapDoc::TUpdate outer(d.Doc);
             d.Doc.MoveLayer("a", +1);
             {
                 TQMMapDoc::TUpdate inner(d.Doc);
                 d.Doc.RemoveLayer("c");
             }
             // Ending the outer update announces everything at once; leaving the inner scope
             // announced nothing on its own.
             outer.End();
         },
         {"before Reset -1 -1: A B C", "after Reset -1 -1: B A"}},
        {"an update without a change", [](TDoc& d) { TQMMapDoc::TUpdate update(d.Doc); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets a fresh document, and the observer is attached only after construction, so
        // the initial Take is not logged.
        TDoc d;
        TChangeLog log(d.Doc);
        d.Doc.AddObserver(log);
        row.Change(d);
        // The log is destroyed before the document, so it is detached first to keep the document
        // from calling a dead observer.
        d.Doc.RemoveObserver(log);
        EXPECT_EQ(log.Texts, row.Announced);
    }
}
