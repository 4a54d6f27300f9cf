#include "geodata/MifSlices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "geodata/FontTable.h"
#include "platform/ParallelFor.h"
#include "platform/RuntimeErrors.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/FileChanges.h"
#include "tests/support/MifReadings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEnvironment.h"

namespace {

class MifSlicesTest : public ::testing::Test {
protected:
    void SetUp() override { ScreenDpi = 96; }
    void TearDown() override { ResetFontTable(); }
    std::string WriteMif(const std::string& text) { return Folder.Write("m.mif", text); }

    TTestEnvironment Headless;
    TTempFolder Folder;
};

// A file of objects of every kind the reader knows and some it skips, with
// what makes cutting it hard: objects without style clauses, which take the
// style before them; new symbol fonts; Text objects whose "Label Line" is no
// Line; blank, CRLF and tabbed lines; a line in code page 1251; several
// objects on one line; and one region long enough to span many slices.
std::string MixedObjects(int count, std::uint32_t seed = 12345)
{
    static const char* const kSymbols[] = {"Symbol (35,255,12)\n", "Symbol (36,65280,10,\"Arial\",0,0)\n",
                                           "Symbol (37,0,8,\"MapInfo Cartographic\",1,0)\n",
                                           "Symbol (38,16711680,14,\"Map Symbols\",0,0)\n",
                                           "Symbol (39,0,9,\"arial\",0,0)\n"};
    std::uint32_t state = seed;
    auto next = [&](std::uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    auto point = [&]() { return std::to_string(next(1000)) + "." + std::to_string(next(100)) + " " + std::to_string(next(500)) + "\n"; };
    std::string text = kMifHeader;
    for (int i = 0; i < count; ++i) {
        switch (next(10)) {
        case 0:
        case 1: {
            const std::uint32_t polygons = 1 + next(3);
            text += "Region " + std::to_string(polygons) + "\n";
            for (std::uint32_t p = 0; p < polygons; ++p) {
                const std::uint32_t points = (i == count / 2 && p == 0) ? 600 : 3 + next(6);
                text += "  " + std::to_string(points) + "\n";
                for (std::uint32_t k = 0; k < points; ++k) text += point();
            }
            if (next(3) > 0) text += "    Pen (" + std::to_string(1 + next(3)) + "," + std::to_string(1 + next(5)) + ",255)\n";
            if (next(3) > 0) text += "    Brush (" + std::to_string(1 + next(8)) + ",16711680" + (next(2) ? ",65535)\n" : ")\n");
            if (next(4) == 0) text += "    Center 1 1\n";
            break;
        }
        case 2:
            text += "Pline Multiple 2\n  2\n" + point() + point() + "  3\n" + point() + point() + point();
            if (next(2)) text += "    Pen (2,2,65280)\r\n";
            break;
        case 3:
            text += "PLINE 3\n" + point() + point() + point() + "\n\n";
            break;
        case 4:
            text += "Line 1 2 3 4\n";
            if (next(2)) text += "\tPen (1,3,0)\n";
            break;
        case 5:
        case 6:
            text += "Point " + point();
            if (next(3) > 0) text += std::string("    ") + kSymbols[next(5)];
            break;
        case 7:
            text += "Text \"Line, Region\"\n 0 0 5 5\n Font (\"Arial\",0,0,0)\n Label Line simple 3 3\n";
            break;
        case 8:
            text += "Point 1 1 Point 2 2\nText \"\xCA\xE0\xF0\xF2\xE0\"\n 0 0 1 1\n";
            break;
        default:
            text += "Rect 0 0 1 1\n Pen (1,2,0)\n Brush (2,255)\n\n";
            break;
        }
    }
    return text;
}

// Damaged copies of a file: cut short at many places, and with a token
// replaced by one that fails (a word for a number, a negative count or
// colour) or that looks like the start of an object where none is.
std::vector<std::pair<std::string, std::string>> DamagedCopies(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> copies;
    const std::size_t data = text.find("Data");
    for (std::size_t cut = data; cut < text.size(); cut += text.size() / 70 + 1)
        copies.emplace_back("cut at " + std::to_string(cut), text.substr(0, cut));
    static const char* const kReplacements[] = {"x", "-3", "Region", "\nRegion 1\n", "Pen (1,2,-5)\n"};
    std::size_t place = data;
    for (int i = 0; place != std::string::npos && i < 40; ++i) {
        place = text.find('\n', place + text.size() / 40);
        if (place == std::string::npos) break;
        const char* replacement = kReplacements[i % std::size(kReplacements)];
        copies.emplace_back(std::string("'") + replacement + "' at " + std::to_string(place),
                            text.substr(0, place + 1) + replacement + text.substr(text.find_first_of(" \n", place + 1)));
    }
    return copies;
}

// A large file as the tests below build it: copies of the mixed objects to
// at least `bytes`.
std::string LargeMixedObjects(std::size_t bytes)
{
    std::string text = MixedObjects(1);
    while (text.size() < bytes) text += MixedObjects(2000).substr(sizeof kMifHeader - 1);
    return text;
}

// An interchange file of `points` points and then one region of points as
// short as they come, up to about `bytes`; written piece by piece.
void WritePointsThenRegion(const std::string& path, int points, std::size_t bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << kMifHeader;
    for (int i = 0; i < points; ++i) out << "Point " + std::to_string(i % 1000) + " " + std::to_string(i / 1000) + "\n";
    const std::size_t regionPoints = (bytes - static_cast<std::size_t>(out.tellp())) / 4;
    out << "Region 1\n" + std::to_string(regionPoints) + "\n";
    std::string piece;
    for (int i = 0; i < 4096; ++i) piece += "1 2\n";
    for (std::size_t left = regionPoints; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, 4096);
        out.write(piece.data(), static_cast<std::streamsize>(4 * n));
        left -= n;
    }
}

} // namespace

// Cut anywhere, the file reads as on one core: the same objects with the
// same styles, the same fonts in the same order, and a damaged file fails
// with the same message and line number and leaves no objects.
TEST_F(MifSlicesTest, SlicedReadingEqualsOneCore)
{
    const std::string mixed = MixedObjects(400);
    std::vector<std::pair<std::string, std::string>> files = {
        {"mixed", mixed},
        {"CRLF", [&] {
             std::string crlf;
             for (char c : mixed) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf;
         }()},
        {"lone CR", [&] {
             std::string cr = mixed;
             std::replace(cr.begin(), cr.end(), '\n', '\r');
             return cr;
         }()},
        {"keyword lines inside objects", std::string(kMifHeader) + "Region 1\n 4\n0 0\n1 1\nRegion 1\n3 3\nPoint 1 1\n"},
        {"label before a Line line", std::string(kMifHeader) + "Point 1 1\nText \"a\"\n 0 0 1 1\n Label\nLine 1 1 2 2\nPoint 3 3\n"},
        {"no objects", std::string(kMifHeader) + "\n\n\n   \n"},
    };
    for (auto& damaged : DamagedCopies(mixed)) files.push_back(std::move(damaged));
    int failures = 0;
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        const std::string path = WriteMif(text);
        const TMifReading oneCore = ReadMif(path, 0);
        failures += !oneCore.Failure.empty();
        EXPECT_TRUE(oneCore.Failure.empty() || oneCore.Objects.empty());
        for (std::size_t sliceBytes : {100, 700, 5000}) {
            SCOPED_TRACE(sliceBytes);
            const TMifReading sliced = ReadMif(path, sliceBytes);
            EXPECT_EQ(sliced.Failure, oneCore.Failure);
            EXPECT_EQ(sliced.Fonts, oneCore.Fonts);
            ASSERT_EQ(sliced.Objects.size(), oneCore.Objects.size());
            for (std::size_t i = 0; i < sliced.Objects.size(); ++i) ASSERT_EQ(sliced.Objects[i], oneCore.Objects[i]) << i;
        }
    }
    // The damaged copies are damaged.
    EXPECT_GT(failures, 30);
}

// A file larger than a slice is read in slices by Load.
TEST_F(MifSlicesTest, LargeFilesLoadAsOnOneCore)
{
    const std::string path = WriteMif(LargeMixedObjects(std::size_t(5) << 20));
    const TMifReading oneCore = ReadMif(path, 0);
    ResetFontTable();
    TMapinfoMIF reader;
    reader.Load(path);
    ASSERT_EQ(reader.Objects.size(), oneCore.Objects.size());
    for (std::size_t i = 0; i < reader.Objects.size(); ++i) ASSERT_EQ(Describe(reader.Objects[i]), oneCore.Objects[i]) << i;
    EXPECT_EQ(FontList(), oneCore.Fonts);
}

// Whatever another program does to the file while it is read, the reading on
// every core gives what the one-core reading gives when the change comes
// before its first object: the file as it was opened, whole, or the failure
// of a file cut short. The change comes once a quarter of the slices are
// joined, when those after the next few are not yet read.
TEST_F(MifSlicesTest, AFileChangedWhileItIsReadReadsAsOnOneCore)
{
    // Longer than the tokenizer's first block, which the header's reading
    // reads, so that the one-core reading too reads on after the change.
    const std::string original = LargeMixedObjects(kTokenBlockBytes * 5 / 2);
    const std::string other = MixedObjects(3000, 777);
    const std::string path = WriteMif(original);
    const TMifReading whole = ReadMif(path, 0);
    const std::string shrank = std::string(typeid(EInOutError).name()) + ": File " + path + " shrank while it was read";
    const std::size_t slices = 8 * ParallelWidth();
    for (const TFileChangeRow& row : kFileChanges) {
        SCOPED_TRACE(row.Name);
        WriteMif(original);
        const TMifReading oneCore = ReadMif(path, 0, ChangeWhenJoined(0, path, row.Change, other));
        EXPECT_EQ(oneCore.Failure, row.Change == TFileChange::Cut ? shrank : "");
        EXPECT_TRUE(row.Change == TFileChange::Cut || oneCore == whole);
        WriteMif(original);
        const TMifReading sliced =
            ReadMif(path, original.size() / slices, ChangeWhenJoined(slices / 4, path, row.Change, other));
        EXPECT_EQ(sliced.Failure, oneCore.Failure);
        EXPECT_TRUE(sliced == oneCore);
    }
}

// 420,000 points and then one region, 100 MB in all, read within 1.2 GB of
// address space, about half of which reading from front to back needs:
// the join reserves no room beyond the objects it holds. The worker threads'
// stacks and heaps, which grow with the cores, come on top.
TEST_F(MifSlicesTest, ALargeFileReadsWithinTheMemoryOfTheOneCoreReading)
{
    if (!kAddressSpaceCanBeLimited) GTEST_SKIP() << "sanitizer builds cannot limit their address space";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Written by the child alone, which removes it before it ends.
            const std::string path = Folder.Path("large.mif");
            WritePointsThenRegion(path, 420000, std::size_t(100) << 20);
            const std::uint64_t withoutWorkers = MappedBytes();
            ParallelFor(64 * ParallelWidth(), [](std::size_t) {
                std::vector<char> heap(4096);
                asm volatile("" : : "g"(heap.data()) : "memory");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            LimitAddressSpace((std::uint64_t(1200) << 20) - withoutWorkers);
            int code = 1;
            try {
                TMapinfoMIF reader;
                reader.Load(path);
                if (reader.Objects.size() == 420001 && reader.Objects.capacity() == 420001) code = 0;
            } catch (const std::bad_alloc&) {
                code = 2;
            }
            std::filesystem::remove_all(Folder.Root());
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}
