/*
 * Tests the reader of Idrisi vector files. The reader takes a text header from the ".vdc" file and
 * binary records from the ".vct" file beside it. TVctBuilder lays out ".vct" bytes in memory, and
 * Polygons builds many records, some of them broken on purpose. The fixture writes both files to a
 * temporary folder before calling Open. The tests check the header keys, polygon and line geometry
 * with its bounds, and the refusal of counts the file cannot hold. They also check that reading in
 * slices on every core gives the one-core result, even while another program changes the file.
 */
#include "geodata/IdrisiVCT.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/ParallelFor.h"
#include "platform/RuntimeErrors.h"
#include "tests/support/FileChanges.h"
#include "tests/support/MapObjectText.h"
#include "tests/support/RectChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Builds ".vct" bytes: the 261-byte file header, then records.
class TVctBuilder {
public:
    // The header is 261 filler bytes with the object count at offset 1, so the first record starts
    // at byte 261.
    explicit TVctBuilder(std::int32_t count) : Bytes(261, '\x55')
    {
        std::memcpy(&Bytes[1], &count, 4); // unaligned, as in the files
    }
    // xy holds x,y pairs, and the point total is the sum of the part sizes. For example, {4, 5}
    // writes counts of 2 parts and 9 points, then the sizes 4 and 5, then 18 coordinates.
    TVctBuilder& Polygon(const std::vector<std::int32_t>& parts, const std::vector<double>& xy)
    {
        std::int32_t total = 0;
        for (std::int32_t p : parts) total += p;
        return PolygonHeader(static_cast<std::int32_t>(parts.size()), total).Ints(parts).Reals(xy);
    }
    // Writes only a record's 40 filler bytes and its part and point counts. Tests can then follow
    // it with sizes and coordinates that disagree with those counts.
    TVctBuilder& PolygonHeader(std::int32_t parts, std::int32_t points)
    {
        Bytes.append(40, '\x77');
        return Ints({parts, points});
    }
    // A line record has no part list. After its 40 filler bytes comes only the point count, which
    // is half the number of coordinates, then the coordinates.
    TVctBuilder& Line(const std::vector<double>& xy)
    {
        Bytes.append(40, '\x77');
        return Ints({static_cast<std::int32_t>(xy.size() / 2)}).Reals(xy);
    }
    // Each value goes in as its native 4 bytes, the form the reader takes counts in.
    TVctBuilder& Ints(const std::vector<std::int32_t>& v)
    {
        for (std::int32_t i : v) Bytes.append(reinterpret_cast<const char*>(&i), 4);
        return *this;
    }
    // Each coordinate goes in as its native 8-byte double.
    TVctBuilder& Reals(const std::vector<double>& v)
    {
        for (double d : v) Bytes.append(reinterpret_cast<const char*>(&d), 8);
        return *this;
    }
    std::string Bytes;
};

// Both rings close on their first point. kSquare spans 0..10 on both axes, and kPentagon spans
// 20..30 in x and -5..8 in y; the bounds tests depend on these spans.
const std::vector<double> kSquare = {0, 0, 10, 0, 10, 10, 0, 0};               // 4 points
const std::vector<double> kPentagon = {20, -5, 30, -5, 30, 5, 25, 8, 20, -5};  // 5 points

// A ".vct" of `count` polygons of one to three parts, their points moved by
// `shift`; `broken`(builder, i) may write record i itself, broken.
std::string Polygons(int count, double shift = 0, const std::function<bool(TVctBuilder&, int)>& broken = {})
{
    // The header always claims `count` records, even when `broken` replaces one.
    TVctBuilder vct(count);
    for (int i = 0; i < count; ++i) {
        // Record i has 1 + i % 3 parts of 3 + i % 4 points each. For i = 5 that is 3 parts of 4
        // points, so 12 points with x = shift + 5 + p * 0.5 and y = -1.25 + p, which makes each
        // record distinct.
        std::vector<std::int32_t> parts(1 + i % 3, 3 + i % 4);
        std::vector<double> xy;
        for (std::int32_t p = 0; p < parts[0] * static_cast<std::int32_t>(parts.size()); ++p) {
            xy.push_back(shift + i + p * 0.5);
            xy.push_back(-i * 0.25 + p);
        }
        // When `broken` writes record i itself it returns true, and the good record is not
        // written.
        if (!broken || !broken(vct, i)) vct.Polygon(parts, xy);
    }
    return vct.Bytes;
}

// Every test gets a fresh temporary folder and reader. Env lets a test replace environment hooks
// such as the hourglass.
class IdrisiVCTTest : public ::testing::Test {
protected:
    TTestEnvironment Env;

    // Writes "v.vdc" and, when given, "v.vct"; opens "v.vct".
    bool Open(const std::string& vdc, const std::string* vct = nullptr)
    {
        Folder.Write("v.vdc", vdc);
        if (vct) Folder.Write("v.vct", *vct);
        // Open is given the ".vct" path, and the header is looked up under the matching ".vdc"
        // name.
        return Reader.Open(Folder.Path("v.vct"));
    }
    bool OpenPolygons(const std::string& vct) { return Open("object type : polygon\n", &vct); }

    TTempFolder Folder;
    TIdrisiVCT Reader;
};

} // namespace

TEST_F(IdrisiVCTTest, HeaderKeys)
{
    // Key names are matched without regard to case, and each value is the text after the colon.
    // The words map to the codes checked below, and a ".vct" with count 0 still opens.
    std::string vdc =
        "file title  : Roads\nOBJECT TYPE : Line\nid type : real\nfile type : binary\n"
        "ref. system : Lat/Long\nref. units : deg\nunit dist. : 1.5\nmin. X : -10.5\nmax. X : 20\n"
        "min. Y : 30\nmax. Y : 40\nmin. value : 1\nmax. value : 7\n";
    std::string vct = TVctBuilder(0).Bytes;
    ASSERT_TRUE(Open(vdc, &vct));
    EXPECT_EQ(Reader.FileTitle, "Roads");
    EXPECT_EQ(Reader.ObjectType, otLine);
    EXPECT_EQ(Reader.IdType, 3);
    EXPECT_EQ(Reader.FileType, 1);
    EXPECT_EQ(Reader.GetRefSystem(), 2);
    EXPECT_EQ(Reader.GetRefSystemName(), "Lat/Long");
    EXPECT_EQ(Reader.GetRefUnits(), 4);
    EXPECT_EQ(Reader.GetUnitDist(), 1.5);
    EXPECT_EQ(Reader.MinX, -10.5);
    EXPECT_EQ(Reader.MaxY, 40);
    EXPECT_EQ(Reader.MaxValue, 7);
    EXPECT_TRUE(Reader.Objects.empty());
}

TEST_F(IdrisiVCTTest, HeaderWordsThatAreNotKnownLeaveTheirCodes)
{
    struct Row {
        const char* name;
        const char* vdc;
        std::uint8_t refSystem;
        const char* refSystemName;
        std::uint8_t refUnits;
        std::uint8_t objectType;
    };
    const Row rows[] = {
        {"plane is no code here", "ref. system : plane\nref. units : km\n", 0, "plane", 0, 0},
        {"alber-rus in metres", "ref. system : AlberRus\nref. units : M\n", 3, "AlberRus", 1, 0},
        {"a line without colon ends the header", "object type : text\nref. units : m\nbroken\nref. system : latlong\n",
         0, "", 1, 4},
        {"unknown object type", "object type : area\n", 0, "", 0, 0},
    };
    // No ".vct" is written, so Open's result is ignored and only the header fields are checked.
    // Words that are not known leave their code at 0 while the name keeps the text, and UnitDist
    // is never set by these headers.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TIdrisiVCT reader;
        Folder.Write("h.vdc", row.vdc);
        reader.Open(Folder.Path("h.vct"));
        EXPECT_EQ(reader.RefSystem, row.refSystem);
        EXPECT_EQ(reader.RefSystemName, row.refSystemName);
        EXPECT_EQ(reader.RefUnits, row.refUnits);
        EXPECT_EQ(reader.ObjectType, row.objectType);
        EXPECT_EQ(reader.UnitDist, 0);
    }
}

TEST_F(IdrisiVCTTest, PointAndTextFilesGiveNoObjects)
{
    // Point and text headers open with success and no error even though no ".vct" exists, and they
    // give no objects.
    EXPECT_TRUE(Open("object type : point\n"));
    EXPECT_TRUE(Open("object type : text\n"));
    EXPECT_TRUE(Reader.Objects.empty());
    EXPECT_EQ(Reader.LastError(), "");
}

TEST_F(IdrisiVCTTest, PolygonPartsAndBounds)
{
    // The second record starts right after the first: a reader that starts
    // records at 256, 260 or 261 plus a wrong header size reads nonsense.
    std::string vct = TVctBuilder(2).Polygon({4, 5}, [] {
        std::vector<double> xy = kSquare;
        xy.insert(xy.end(), kPentagon.begin(), kPentagon.end());
        return xy;
    }()).Polygon({4}, {1, 2, 3, 4, 5, 6, 1, 2}).Bytes;
    ASSERT_TRUE(OpenPolygons(vct));
    ASSERT_EQ(Reader.Objects.size(), 2u);
    const MapObject& a = Reader.Objects[0];
    EXPECT_EQ(a.ObjType, otPolygon);
    EXPECT_EQ(a.PartCounts, (std::vector<std::int32_t>{4, 5}));
    ASSERT_EQ(a.Points.size(), 9u);
    EXPECT_EQ(a.Points[4].x, 20);
    EXPECT_EQ(a.Points[4].y, -5);
    // Rects are MinX, MaxY, MaxX, MinY. The first object spans x 0..30 and y -5..10 over both
    // rings, and each part gets its own rect.
    ExpectRect(a.Bounds, 0, 10, 30, -5);
    ASSERT_EQ(a.PartBounds.size(), 2u);
    ExpectRect(a.PartBounds[0], 0, 10, 10, 0);
    ExpectRect(a.PartBounds[1], 20, 8, 30, -5);
    const MapObject& b = Reader.Objects[1];
    EXPECT_EQ(b.PartCounts, (std::vector<std::int32_t>{4}));
    ExpectRect(b.Bounds, 1, 6, 5, 2);
    ASSERT_EQ(b.PartBounds.size(), 1u);
    ExpectRect(b.PartBounds[0], 1, 6, 5, 2);
    // Records carry no style, so objects keep the default style bytes.
    EXPECT_EQ(b.Style.Bytes, TStyleBytes().Bytes);
}

TEST_F(IdrisiVCTTest, LinesAreOnePartEach)
{
    std::string vct = TVctBuilder(2).Line({0, 0, 3, 4}).Line({-1, -1, 1, 1, 2, 0}).Bytes;
    ASSERT_TRUE(Open("object type : line\n", &vct));
    ASSERT_EQ(Reader.Objects.size(), 2u);
    EXPECT_EQ(Reader.Objects[1].ObjType, otLine);
    EXPECT_EQ(Reader.Objects[1].PartCounts, (std::vector<std::int32_t>{3}));
    // The second line has 3 points in one part, spanning x -1..2 and y -1..1.
    ExpectRect(Reader.Objects[1].Bounds, -1, 1, 2, -1);
}

TEST_F(IdrisiVCTTest, ZeroObjectsIsNoError)
{
    EXPECT_TRUE(OpenPolygons(TVctBuilder(0).Bytes));
    EXPECT_TRUE(Reader.Objects.empty());
    EXPECT_EQ(Reader.LastError(), "");
}

TEST_F(IdrisiVCTTest, AFileCutInsideARecordKeepsTheRecordsBefore)
{
    std::string vct = TVctBuilder(2).Polygon({4}, kSquare).Polygon({5}, kPentagon).Bytes;
    // The second record is 40 + 12 + 80 = 132 bytes. Dropping 20 bytes cuts into its coordinates,
    // so Open fails but keeps the first object.
    vct.resize(vct.size() - 20);
    EXPECT_FALSE(OpenPolygons(vct));
    EXPECT_EQ(Reader.LastError(), "Error on ReadFile");
    ASSERT_EQ(Reader.Objects.size(), 1u);
    EXPECT_EQ(Reader.Objects[0].Points.size(), 4u);
}

TEST_F(IdrisiVCTTest, CountsThatTheFileCannotHoldAreRefused)
{
    struct Row {
        const char* name;
        std::string vct;
        std::size_t objectsKept;
    };
    // 0x7FFFFFFF objects cannot fit in 300 bytes.
    std::string huge = TVctBuilder(0x7FFFFFFF).Bytes;
    huge.resize(300, '\0');
    // A part list of 0x10000000 four-byte sizes or 0x40000000 sixteen-byte points exceeds the
    // file. Sizes of 4 + 4 against a total of 5 are refused after the good first record. Sizes of
    // 8 and -4 sum to the total of 4 but are still refused.
    const Row rows[] = {
        {"object count 0x7FFFFFFF in 300 bytes", huge, 0},
        {"negative object count", TVctBuilder(-1).Polygon({4}, kSquare).Bytes, 0},
        {"header cut short", TVctBuilder(1).Bytes.substr(0, 100), 0},
        {"negative part count", TVctBuilder(1).PolygonHeader(-1, 4).Reals(kSquare).Bytes, 0},
        {"negative point count", TVctBuilder(1).PolygonHeader(1, -4).Ints({-4}).Reals(kSquare).Bytes, 0},
        {"part count past the end", TVctBuilder(1).PolygonHeader(0x10000000, 4).Ints({4}).Reals(kSquare).Bytes, 0},
        {"point count past the end", TVctBuilder(1).PolygonHeader(1, 0x40000000).Ints({0x40000000}).Bytes, 0},
        {"parts that do not add up", TVctBuilder(2).Polygon({4}, kSquare).PolygonHeader(2, 5).Ints({4, 4}).Reals(kPentagon).Bytes, 1},
        {"negative part", TVctBuilder(1).PolygonHeader(2, 4).Ints({8, -4}).Reals(kSquare).Bytes, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TIdrisiVCT reader;
        Folder.Write("c.vdc", "object type : polygon\n");
        Folder.Write("c.vct", row.vct);
        EXPECT_FALSE(reader.Open(Folder.Path("c.vct")));
        EXPECT_EQ(reader.LastError(), "Error on ReadFile");
        EXPECT_EQ(reader.Objects.size(), row.objectsKept);
    }
    TIdrisiVCT lines;
    Folder.Write("l.vdc", "object type : line\n");
    // A line record whose point count, four 0xFF bytes, is -1.
    Folder.Write("l.vct", TVctBuilder(1).Bytes + std::string(40, '\0') + "\xff\xff\xff\xff");
    EXPECT_FALSE(lines.Open(Folder.Path("l.vct")));
    EXPECT_EQ(lines.LastError(), "Error on ReadFile");
}

TEST_F(IdrisiVCTTest, MissingFiles)
{
    // The header exists but the ".vct" does not, so Open returns false rather than throwing.
    EXPECT_FALSE(Open("object type : polygon\n"));
    EXPECT_EQ(Reader.LastError(), "File not opened");
    TIdrisiVCT noHeader;
    // With no ".vdc" the reader throws EInOutError.
    EXPECT_THROW(noHeader.Open(Folder.Path("none.vct")), EInOutError);
}

TEST_F(IdrisiVCTTest, FileNamesIgnoreCaseAndExtension)
{
    Folder.Write("Roads.VDC", "object type : line\n");
    Folder.Write("ROADS.Vct", TVctBuilder(1).Line({0, 0, 1, 1}).Bytes);
    TIdrisiVCT reader;
    // The name has neither extension nor matching case, yet both files are found.
    EXPECT_TRUE(reader.Open(Folder.Path("roads")));
    EXPECT_EQ(reader.Objects.size(), 1u);
    // A dot in a directory name is not taken for an extension, and a ".vdc" extension is replaced,
    // including on a backslash path.
    EXPECT_EQ(VdcFileName("a.b/roads"), "a.b/roads.vdc");
    EXPECT_EQ(VctFileName("c:\\maps\\roads.vdc"), "c:\\maps\\roads.vct");
}

TEST_F(IdrisiVCTTest, HourglassWrapsTheRead)
{
    std::vector<bool> calls;
    Env.Change([&](TEnvironment& e) { e.Hourglass = [&](bool busy) { calls.push_back(busy); }; });
    std::string bad = "short";
    // A 5-byte ".vct" fails, yet the hourglass is still switched on and then off, once each.
    OpenPolygons(bad);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

// Read in runs of records on every core, a file gives the objects of the
// one-core reading, also when it is cut short or a record in it is broken:
// the same objects before the first record that fails, and the same error.
TEST_F(IdrisiVCTTest, SlicedReadingEqualsOneCore)
{
    const std::string whole = Polygons(300);
    std::vector<std::pair<std::string, std::string>> files = {
        {"whole", whole},
        {"parts that do not add up", Polygons(300, 0, [](TVctBuilder& v, int i) {
             if (i != 150) return false;
             // Record 150 claims 5 points but its parts add up to 4.
             v.PolygonHeader(2, 5).Ints({2, 2}).Reals(std::vector<double>(10, 1.0));
             return true;
         })},
        {"negative point count", Polygons(300, 0, [](TVctBuilder& v, int i) { return i == 200 && (v.PolygonHeader(1, -4), true); })},
        {"count beyond the file", Polygons(300, 0, [](TVctBuilder& v, int i) { return i == 90 && (v.PolygonHeader(1, 1 << 30), true); })},
    };
    // Cut where the count still fits the bytes left, which refuses the file at once.
    for (std::size_t cut = whole.size() / 3; cut < whole.size(); cut += whole.size() / 25)
        files.emplace_back("cut", whole.substr(0, cut));
    Folder.Write("v.vdc", "object type : polygon\n");
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name + " " + std::to_string(bytes.size()));
        Folder.Write("v.vct", bytes);
        // Slice size 0 reads on one core. The first string is the error message and each later one
        // is an object, so more than one string means at least one object was read.
        const std::vector<std::string> oneCore = VctReading(Folder.Path("v.vct"), 0);
        EXPECT_GT(oneCore.size(), 1u);
        // A 1-byte slice is smaller than any record, while 700 and 5000 bytes span several
        // records. Every slice size must give the same strings.
        for (std::size_t sliceBytes : {1, 700, 5000}) EXPECT_EQ(VctReading(Folder.Path("v.vct"), sliceBytes), oneCore) << sliceBytes;
    }
}

// Whatever another program does to the ".vct" while it is read, the reading
// in runs on every core gives what the one-core reading gives when the
// change comes before its first record: the file as it was opened, whole,
// or the records before the first that the cut reached and "Error on
// ReadFile". The change comes once an eighth of the runs are joined, when
// those after the next few are not yet read.
TEST_F(IdrisiVCTTest, AFileChangedWhileItIsReadReadsAsOnOneCore)
{
    const std::string original = Polygons(2000);
    // The other file's points are shifted by 1e6, so none of its objects can match the original's.
    const std::string other = Polygons(700, 1e6);
    Folder.Write("v.vdc", "object type : polygon\n");
    const std::string vct = Folder.Write("v.vct", original);
    const std::vector<std::string> whole = VctReading(vct, 0);
    // Eight runs per core; a change after runs / 8 joined runs leaves most runs unread.
    const std::size_t runs = 8 * ParallelWidth();
    for (const TFileChangeRow& row : kFileChanges) {
        SCOPED_TRACE(row.Name);
        // The file is rewritten before each reading because the previous change left it altered.
        Folder.Write("v.vct", original);
        // With 0 joined runs, the change comes before the one-core reading's first record.
        const std::vector<std::string> oneCore = VctReading(vct, 0, ChangeWhenJoined(0, vct, row.Change, other));
        if (row.Change == TFileChange::Cut) {
            // The message, then the objects before the first that the cut reached.
            EXPECT_EQ(oneCore.front(), "Error on ReadFile");
            // More than a third of the objects must survive the cut.
            EXPECT_GT(oneCore.size(), whole.size() / 3);
            EXPECT_TRUE(oneCore.size() <= whole.size() && std::equal(oneCore.begin() + 1, oneCore.end(), whole.begin()));
        } else {
            EXPECT_EQ(oneCore, whole);
        }
        Folder.Write("v.vct", original);
        // Each run covers about 1/runs of the file, and the same change is made once an eighth of
        // the runs are joined.
        const auto sliced = VctReading(vct, original.size() / runs, ChangeWhenJoined(runs / 8, vct, row.Change, other));
        EXPECT_EQ(sliced.size(), oneCore.size());
        EXPECT_EQ(sliced, oneCore);
    }
}
