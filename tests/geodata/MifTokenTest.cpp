/*
 * Tests TTokenFile, the tokenizer for interchange files: it splits lines into tokens at blanks,
 * tabs, commas and parentheses, keeps quoted text whole, counts lines over every kind of line end,
 * reports the end of the file, takes pushed-back tokens, and reads in blocks of any size or from a
 * reported line start. Each test writes a file into a temporary folder, opens it through the
 * fixture's File, chooses whether end-of-line tokens are skipped, and pulls tokens until the empty
 * token marks the end. AllTokens and NumberedTokens turn that stream into strings, so whole
 * readings compare with one check.
 */
#include "geodata/MifToken.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

#include "geodata/QMMapDecl.h"
#include "platform/RuntimeErrors.h"
#include "tests/support/TempFolder.h"

namespace {

// Every token up to the end of the file, end-of-line tokens shown as "|".
std::vector<std::string> AllTokens(TTokenFile& file)
{
    std::vector<std::string> tokens;
    // The loop stops at the first empty token, which only the end of the file gives, since
    // separators in a row yield no empty token.
    for (std::string_view t = file.GetToken(); !t.empty(); t = file.GetToken())
        tokens.emplace_back(t == kEolToken ? "|" : t);
    return tokens;
}

class MifTokenTest : public ::testing::Test {
protected:
    std::vector<std::string> Tokens(const std::string& text, bool skipEol)
    {
        File.OpenTokenFile(Folder.Write("t.mif", text));
        // True skips end-of-line tokens: the same line gives no "|" with true and a final "|" with
        // false.
        File.SetEolTokens(skipEol);
        return AllTokens(File);
    }
    TTempFolder Folder;
    TTokenFile File;
};

using V = std::vector<std::string>;

} // namespace

TEST_F(MifTokenTest, SeparatorsAndEndOfLineTokens)
{
    // Parentheses and commas only separate, and with end-of-line tokens shown the newline adds
    // kEolToken after the line's last token.
    EXPECT_EQ(Tokens("Pen (1,2,0)\n", false), (V{"Pen", "1", "2", "0", "|"}));
    EXPECT_EQ(Tokens("Pen (1,2,0)\n", true), (V{"Pen", "1", "2", "0"}));
    // A tab separates like a blank; separators in a row make no empty token.
    EXPECT_EQ(Tokens("a\tb ,, (c)\n", true), (V{"a", "b", "c"}));
}

TEST_F(MifTokenTest, QuotesStayInsideTheirToken)
{
    EXPECT_EQ(Tokens("Symbol (35,0,12,\"MapInfo Cartographic\",0,0)\n", true),
              (V{"Symbol", "35", "0", "12", "\"MapInfo Cartographic\"", "0", "0"}));
    // A quote of either kind keeps separators inside its token, a quote within a word joins up to
    // its closing quote, and an unclosed quote runs to the end of the line.
    EXPECT_EQ(Tokens("Text 'a, (b)' x\"y z\"w \"open to the end\n", true),
              (V{"Text", "'a, (b)'", "x\"y z\"w", "\"open to the end"}));
}

TEST_F(MifTokenTest, EveryKindOfLineEndEndsALine)
{
    EXPECT_EQ(Tokens("a b\r\nc\rd\ne", false), (V{"a", "b", "|", "c", "|", "d", "|", "e", "|"}));
    EXPECT_EQ(File.TokenLineNo(), 4);
}

TEST_F(MifTokenTest, BlankLinesGiveNoTokensButCount)
{
    File.OpenTokenFile(Folder.Write("t.mif", "\n  \n, ()\nx\n"));
    File.SetEolTokens(false);
    EXPECT_EQ(File.GetToken(), "x");
    EXPECT_EQ(File.TokenLineNo(), 4);
    EXPECT_EQ(File.GetToken(), kEolToken);
}

TEST_F(MifTokenTest, TheEndOfTheFileGivesTheEmptyTokenOnce)
{
    File.OpenTokenFile(Folder.Write("t.mif", "last\n"));
    EXPECT_EQ(File.GetToken(), "last");
    EXPECT_EQ(File.GetToken(), "");
    // A pushed-back empty token comes back once more; after a real pushed-back token, a further
    // read past the end throws EInOutError instead of repeating the end.
    File.UngetToken("");
    EXPECT_EQ(File.GetToken(), "");
    File.UngetToken("x");
    EXPECT_EQ(File.GetToken(), "x");
    EXPECT_THROW(File.GetToken(), EInOutError);
}

TEST_F(MifTokenTest, NeedTokenNamesTheFileAndLineAtTheEnd)
{
    std::string path = Folder.Write("t.mif", "a\n\n");
    File.OpenTokenFile(path);
    EXPECT_EQ(File.NeedToken(), "a");
    try {
        File.NeedToken();
        FAIL() << "no error at the end of the file";
    } catch (const QMError& e) {
        EXPECT_EQ(std::string(e.what()), "Unexpected EOF. File " + path + ", line 2");
    }
}

TEST_F(MifTokenTest, AMissingFileIsNotOpened)
{
    std::string path = Folder.Path("none.mif");
    try {
        File.OpenTokenFile(path);
        FAIL() << "a missing file was opened";
    } catch (const QMError& e) {
        EXPECT_EQ(std::string(e.what()), "File " + path + " not opened.");
    }
    File.CloseTokenFile();
    // Closing after a failed open is allowed, and reading from the closed file throws EInOutError.
    EXPECT_THROW(File.GetToken(), EInOutError);
}

TEST_F(MifTokenTest, AFileTooLargeIsNotOpenedAndSaysWhy)
{
    // A sparse file costs no disk.
    std::string path = Folder.Write("huge.mif", "Version 300\n");
    // At 3 GB the file is over the 1024 MB limit that the message names.
    std::filesystem::resize_file(path, std::uint64_t(3) << 30);
    try {
        File.OpenTokenFile(path);
        FAIL() << "a file of 3 GB was opened";
    } catch (const QMError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "File " + path + " not opened: it is larger than 1024 MB, the limit for interchange files.");
    }
}

TEST_F(MifTokenTest, EndOfLineModeIsRestoredAndResetByOpening)
{
    File.OpenTokenFile(Folder.Write("t.mif", "a\nb\n"));
    EXPECT_THROW(
        {
            TEolTokensShown shown(File);
            EXPECT_EQ(File.GetToken(), "a");
            EXPECT_EQ(File.GetToken(), kEolToken);
            throw QMError(std::string("clause failed"));
        },
        QMError);
    // Leaving TEolTokensShown by an exception still brings back the skipping mode.
    EXPECT_TRUE(File.EolTokensSkipped());
    File.SetEolTokens(false);
    File.OpenTokenFile(Folder.Write("u.mif", "c\nd\n"));
    // Opening another file returns to skipping end-of-line tokens, so no "|" appears though they
    // were shown before.
    EXPECT_EQ(AllTokens(File), (V{"c", "d"}));
}

TEST_F(MifTokenTest, UngetTokenGoesToTheFront)
{
    File.OpenTokenFile(Folder.Write("t.mif", "a b\n"));
    std::string_view a = File.GetToken();
    EXPECT_EQ(a, "a");
    // A text of the caller's own is kept; the file's tokens stay valid.
    File.UngetToken(std::string("z"));
    File.UngetToken(a);
    EXPECT_EQ(AllTokens(File), (V{"a", "z", "b"}));
    // Each pushed token goes to the front, so the one pushed last is read first, and the view a
    // still reads "a" after later reads.
    EXPECT_EQ(a, "a");
    EXPECT_EQ(File.TokenFileName(), Folder.Path("t.mif"));
}

namespace {

// The tokens of a file with their line numbers, end-of-line tokens shown.
std::vector<std::string> NumberedTokens(TTokenFile& file)
{
    // End-of-line tokens are always shown here, whatever mode the file was in.
    file.SetEolTokens(false);
    std::vector<std::string> tokens;
    for (std::string_view t = file.GetToken(); !t.empty(); t = file.GetToken())
        tokens.push_back(std::to_string(file.TokenLineNo()) + ":" + std::string(t == kEolToken ? "|" : t));
    return tokens;
}

} // namespace

// Read in blocks of a few bytes, lines that straddle blocks, CRLF pairs cut
// between two blocks and lines longer than a block give the tokens and line
// numbers of a file read in one block.
TEST_F(MifTokenTest, SmallBlocksGiveTheSameTokens)
{
    const std::string texts[] = {
        "\xEF\xBB\xBFVersion 300\r\nRegion 1\r\n  3\r\n0 0\r\n1 0\r\n0 1\r\n",
        "a\rb\r\rc\n\nd\r\n\r\ne",
        "Text \"\xCA\xE0\xF0\xF2\xE0\" 1 2\nPoint " + std::string(300, '7') + " 5\n\n\n   \n",
        "\r\n\r",
    };
    for (const std::string& text : texts) {
        const std::string path = Folder.Write("t.mif", text);
        File.OpenTokenFile(path);
        const std::vector<std::string> whole = NumberedTokens(File);
        // Blocks of 4, 5 and 7 bytes cut CRLF pairs, the multi-byte text and the 300-digit token
        // across blocks.
        for (std::size_t block : {4, 5, 7, 64}) {
            SCOPED_TRACE(block);
            TTokenFile small(block);
            small.OpenTokenFile(path);
            EXPECT_EQ(NumberedTokens(small), whole);
        }
    }
}

// A line start that AtLineStart reports is where a reader opened there goes
// on with the same tokens and line numbers; inside a line it reports none.
TEST_F(MifTokenTest, ReadingGoesOnWhereALineStarts)
{
    const std::string path = Folder.Write("t.mif", "a b\r\n\r\n  c d\n\ne\n");
    File.OpenTokenFile(path);
    std::uint64_t offset = 0;
    std::int32_t linesBefore = 0;
    ASSERT_TRUE(File.AtLineStart(offset, linesBefore));
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(File.GetToken(), "a");
    EXPECT_FALSE(File.AtLineStart(offset, linesBefore));
    EXPECT_EQ(File.GetToken(), "b");
    // After "b" the reader stands at the line end, so the next line's start is reported: offset 7
    // is the length of "a b\r\n\r\n", with 2 lines before it.
    ASSERT_TRUE(File.AtLineStart(offset, linesBefore));
    EXPECT_EQ(offset, 7u);
    EXPECT_EQ(linesBefore, 2);
    TTokenFile there(5);
    // The second reader opens the same open file at that offset, with 5-byte blocks, and goes on
    // with the same tokens and numbers.
    there.OpenTokenFileAt(File.OpenFile(), offset, linesBefore);
    EXPECT_EQ(NumberedTokens(there), NumberedTokens(File));
    ASSERT_TRUE(File.AtLineStart(offset, linesBefore));
    // After all tokens, 16 is the whole file's length and 5 its count of lines.
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(linesBefore, 5);
}
