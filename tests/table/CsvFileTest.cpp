/*
 * Tests TSLtabCL's CSV and TSV loading and saving, and TSFileStreamCL's line reading and writing,
 * against real files in a fresh folder for each test. Most tests write exact bytes and then check
 * the records, cells, LastLoadStatus and LastLoadEnd of a load, or save a table and compare the
 * file's bytes. Saves are also driven to fail: through I/O functions swapped in with ScopedFileIo,
 * in a forked child that has dropped to an ordinary user, and with cells that cannot be written.
 * Loads are checked against pipes, devices, symlinks, a heap bound measured by heappeak::run, and
 * a missing temp folder.
 */
#include "table/TSFileStreamCL.h"
#include "table/Tsltabcl.h"

#include "platform/sys/FileIo.h"
#include "platform/sys/TempFile.h"
#include "platform/text/Cp932.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/HeapPeak.h"
#include "tests/support/Joined.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, made in SetUp and removed whole in TearDown, so
// filesInFolder() sees only what that test and the code under test left there.
class CsvFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must sit in a writable
        // std::string; a null return means no folder exists, and the test stops before path() is
        // used.
        std::string pattern = (tempDirectory() / "csvtest-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    // Binary mode keeps "\n", "\r\n" and lone "\r" exactly as given, which the line-end cases
    // depend on.
    static void writeBytes(const std::string& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    static std::string readBytes(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Counts every entry directly in the folder; tests use it to show that a save left no
    // temporary file beside its target.
    size_t filesInFolder() const
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }

    fs::path folder_;
};

// Record 2's Note is never set, so it saves as an empty field, and "a,b" forces quoting. The table
// is returned only for convenience; callers ignore it.
TSLtabCL* nameNoteTable(TSLtabCL& t)
{
    t.SetColName(1, "Name");
    t.SetColName(2, "Note");
    t.SetCell(1, "Name", "x");
    t.SetCell(1, "Note", "a,b");
    t.SetCell(2, "Name", "y");
    return &t;
}

// Every line ends in CRLF, the last included; a field with a comma is quoted, an unset cell writes
// nothing after its comma, and the sub-header never reaches the file.
TEST_F(CsvFile, SavesTheExactBytes)
{
    TSLtabCL t;
    nameNoteTable(t);
    t.SetSubHeader(1, "never saved");
    ASSERT_TRUE(t.SaveCSV(path("a.csv")));
    EXPECT_EQ(readBytes(path("a.csv")), "Name,Note\r\nx,\"a,b\"\r\ny,\r\n");

    TSLtabCL quotes;
    quotes.SetColName(1, "Q");
    quotes.SetColName(2, "T");
    // Quotes are doubled inside a quoted field, while blanks and a TAB are written as they stand,
    // unquoted.
    quotes.SetCell(1, 1, "say \"hi\"");
    quotes.SetCell(1, 2, " tab\there ");
    ASSERT_TRUE(quotes.SaveCSV(path("q.csv")));
    EXPECT_EQ(readBytes(path("q.csv")), "Q,T\r\n\"say \"\"hi\"\"\", tab\there \r\n");
    EXPECT_EQ(TSLtabCL::QuoteCSV("a\"b"), "\"a\"\"b\"");
    // An empty text stays empty rather than becoming a pair of quotes.
    EXPECT_EQ(TSLtabCL::QuoteCSV(""), "");

    // A table with columns but no records still writes its header line.
    TSLtabCL headerOnly;
    headerOnly.SetColName(1, "A");
    headerOnly.SetColName(2, "B");
    ASSERT_TRUE(headerOnly.SaveCSV(path("h.csv")));
    EXPECT_EQ(readBytes(path("h.csv")), "A,B\r\n");
}

TEST_F(CsvFile, LoadsWhatItSaved)
{
    TSLtabCL t;
    nameNoteTable(t);
    ASSERT_TRUE(t.SaveCSV(path("a.csv")));
    TSLtabCL back;
    ASSERT_TRUE(back.LoadCSV(path("a.csv")));
    EXPECT_EQ(back.LastLoadStatus(), TSLoadStatus::Loaded);
    EXPECT_EQ(back.GetColCount(), 2);
    EXPECT_EQ(back.GetRecCount(), 2);
    EXPECT_EQ(back.GetCell(1, "Note"), "a,b");
    EXPECT_EQ(back.GetCell(2, "Note"), "");
    EXPECT_EQ(back.GetSubHeader(1), "");
}

TEST_F(CsvFile, ReadsInTextModeWithEmptyLinesAsRecords)
{
    // records lists each expected record's cells in column order, starting at column 1.
    struct Case { const char* name; std::string bytes; std::vector<std::vector<std::string>> records; };
    // From these cases: a lone CR is dropped from inside a field, 0x1A ends the text, trailing
    // empty lines add no record but an empty line between records is a record of empty cells,
    // fields beyond the header are dropped, and missing ones read as empty.
    const Case cases[] = {
        {"lf", "A,B\na,b\n", {{"a", "b"}}},
        {"crlf", "A,B\r\na,b\r\n", {{"a", "b"}}},
        {"cr inside a field", "A,B\r\na\rz,b", {{"az", "b"}}},
        {"0x1A ends the text", "A,B\r\n1,2\r\n\x1A" "3,4\r\n", {{"1", "2"}}},
        {"trailing empty lines", "A,B\n1,2\n\n\n", {{"1", "2"}}},
        {"empty line in between", "A,B\n1,2\n\n3,4\n", {{"1", "2"}, {"", ""}, {"3", "4"}}},
        {"more and fewer fields", "A,B,C\n1,2,3,4,5\n6,7\n", {{"1", "2", "3"}, {"6", "7", ""}}},
        {"no line end at the end", "A\nlast", {{"last"}}},
    };
    for (const Case& c : cases) {
        writeBytes(path("in.csv"), c.bytes);
        TSLtabCL t;
        ASSERT_TRUE(t.LoadCSV(path("in.csv"))) << c.name;
        // ASSERT rather than EXPECT, so the cell loop never reads records that were not loaded.
        ASSERT_EQ(t.GetRecCount(), static_cast<int32_t>(c.records.size())) << c.name;
        for (size_t r = 0; r < c.records.size(); ++r)
            for (size_t col = 0; col < c.records[r].size(); ++col)
                EXPECT_EQ(t.GetCell(static_cast<int32_t>(r + 1), static_cast<int32_t>(col + 1)), c.records[r][col]) << c.name;
    }
}

// A file cut off while it was written or copied still loads what it holds;
// the table tells how its content ended, judged by the file's own syntax.
TEST_F(CsvFile, TellsWhetherTheLastLineWasCutShort)
{
    // LineEnd: the last record ended with a line end. NoLineEnd: the text stops right after a
    // record that is complete by syntax. CutShort: it stops inside a record, with an open quote, a
    // stray quote, fewer fields than the header, half a two-byte character, or 0x1A within the
    // record.
    struct Case { const char* name; std::string bytes; TSLoadEnd end; };
    const Case cases[] = {
        {"line end", "A,B\r\n1,2\r\n", TSLoadEnd::LineEnd},
        {"trailing empty lines", "A,B\n1,2\n\n", TSLoadEnd::LineEnd},
        {"0x1A after the line end", "A,B\r\n1,2\r\n\x1A" "3", TSLoadEnd::LineEnd},
        {"whole last record", "A,B\n1,2", TSLoadEnd::NoLineEnd},
        {"CR without LF", "A,B\r\n1,2\r", TSLoadEnd::NoLineEnd},
        {"0x1A right after a whole record", "A,B\r\n1,2\x1A\r\n", TSLoadEnd::NoLineEnd},
        {"needless quotes", "A,B\n\"1\",\"2\"", TSLoadEnd::NoLineEnd},
        {"quote doubled inside quotes", "A,B\n1,\"x\"\"y\"\"\"", TSLoadEnd::NoLineEnd},
        {"more fields than the header", "A,B\n1,2,3", TSLoadEnd::NoLineEnd},
        {"whole two-byte character", "A,B\n1,\x82\xA0", TSLoadEnd::NoLineEnd},
        {"trail byte 0x5C last", "A,B\n1,\x95\x5C", TSLoadEnd::NoLineEnd},
        {"header only", "A,B", TSLoadEnd::NoLineEnd},
        {"fewer fields than the header", "A,B\n1", TSLoadEnd::CutShort},
        {"0x1A inside a record", "A,B\r\n1\x1A,2\r\n", TSLoadEnd::CutShort},
        {"open quote", "A,B\n1,\"x,", TSLoadEnd::CutShort},
        {"quote opened last", "A,B\n1,\"", TSLoadEnd::CutShort},
        {"doubled quote left open", "A,B\n1,\"x\"\"", TSLoadEnd::CutShort},
        {"quote inside a field", "A,B\n1,x\"y", TSLoadEnd::CutShort},
        {"open quote beyond the header's fields", "A,B\n1,2,\"3", TSLoadEnd::CutShort},
        {"half a two-byte character", "A,B\n1,\x82\xA0\x82", TSLoadEnd::CutShort},
        {"half a character after a trail byte", "A,B\n1,\x95\x95\x95", TSLoadEnd::CutShort},
        {"header with an open quote", "A,\"B", TSLoadEnd::CutShort},
        {"header with half a character", "A,\x95", TSLoadEnd::CutShort},
    };
    // Every case still loads; only LastLoadEnd tells the cases apart.
    for (const Case& c : cases) {
        writeBytes(path("in.csv"), c.bytes);
        TSLtabCL t;
        EXPECT_TRUE(t.LoadCSV(path("in.csv"))) << c.name;
        EXPECT_EQ(t.LastLoadEnd(), c.end) << c.name;
    }

    // What a cut-off file holds is loaded as it stands.
    writeBytes(path("cut.csv"), "A,B,C\r\n1,2,3\r\n4,\"5");
    // Record 2 keeps "4" and the open quote's "5" for B; C, which never arrived, reads as empty.
    TSLtabCL t;
    ASSERT_TRUE(t.LoadCSV(path("cut.csv")));
    ASSERT_EQ(t.GetRecCount(), 2);
    EXPECT_EQ(t.GetCell(2, "B"), "5");
    EXPECT_EQ(t.GetCell(2, "C"), "");

    // A later load starts afresh.
    writeBytes(path("whole.csv"), "A\r\n1\r\n");
    // The same table is reused: loading a whole file replaces the earlier CutShort with LineEnd.
    ASSERT_TRUE(t.LoadCSV(path("whole.csv")));
    EXPECT_EQ(t.LastLoadEnd(), TSLoadEnd::LineEnd);
}

// The file's columns come first in file order, then kept names the file lacks ("X"); Y appears
// once, and old cell values are discarded.
TEST_F(CsvFile, KeptColumnNamesAreAppended)
{
    writeBytes(path("yz.csv"), "Y,Z\r\n1,2\r\n");
    TSLtabCL t;
    t.SetColName(1, "X");
    t.SetColName(2, "Y");
    t.SetCell(1, "X", "old");
    ASSERT_TRUE(t.LoadCSV(path("yz.csv")));
    std::vector<std::string> names;
    t.GetColNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Y", "Z", "X"}));
    EXPECT_EQ(t.GetCell(1, "X"), "");
    EXPECT_EQ(t.GetCell(1, "Z"), "2");
}

// A missing or unreadable file returns false and leaves the table untouched. An empty file also
// returns false but leaves no columns, and each case gets its own status.
TEST_F(CsvFile, TellsMissingEmptyAndUnreadableApart)
{
    TSLtabCL t;
    nameNoteTable(t);
    EXPECT_FALSE(t.LoadCSV(path("missing.csv")));
    EXPECT_EQ(t.LastLoadStatus(), TSLoadStatus::Missing);
    EXPECT_EQ(t.GetRecCount(), 2); // unchanged
    EXPECT_EQ(t.GetCell(1, "Note"), "a,b");

    EXPECT_FALSE(t.LoadCSV(folder_.string())); // a folder cannot be read as a file
    EXPECT_EQ(t.LastLoadStatus(), TSLoadStatus::ReadError);
    EXPECT_EQ(t.GetRecCount(), 2);

    writeBytes(path("empty.csv"), "");
    EXPECT_FALSE(t.LoadCSV(path("empty.csv")));
    EXPECT_EQ(t.LastLoadStatus(), TSLoadStatus::Empty);
    EXPECT_EQ(t.GetColCount(), 0);
}

// A pipe would make the load wait for a writer and a device be read without
// end; the alarm turns such a hang into a failure.
TEST_F(CsvFile, OnlyRegularFilesAreReadAndLinksAreFollowed)
{
    // A FIFO with no writer would block on open or read; device.csv links to a device that never
    // ends; link.csv is a relative link resolved from its own folder.
    ASSERT_EQ(::mkfifo(path("pipe.csv").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", path("device.csv"));
    writeBytes(path("real.csv"), "A\r\n1\r\n");
    fs::create_symlink("real.csv", path("link.csv"));
    TSLtabCL t;
    nameNoteTable(t);
    ::alarm(20);
    for (const char* name : {"pipe.csv", "device.csv"}) {
        EXPECT_FALSE(t.LoadCSV(path(name))) << name;
        EXPECT_EQ(t.LastLoadStatus(), TSLoadStatus::ReadError) << name;
        EXPECT_EQ(t.GetCell(1, "Note"), "a,b") << name; // the table is left as it was
        // LoadTSV refuses the same non-regular files.
        EXPECT_FALSE(t.LoadTSV(path(name))) << name;
    }
    ::alarm(0);
    // A symlink to a regular file is followed and loads normally.
    ASSERT_TRUE(t.LoadCSV(path("link.csv")));
    EXPECT_EQ(t.GetCell(1, "A"), "1");
}

// A damaged file of a million separators once took hundreds of bytes of
// memory per field. The cell storage of a load is bounded by
// LoadMemoryBudget (8 bytes per byte of file plus 4 MiB); a file that would
// need more is refused, and the whole load stays within 10 bytes per byte
// plus 5 MiB (file buffer, cells, text cache).
TEST_F(CsvFile, LoadingCostsMemoryWithinAFixedMultipleOfTheFileSize)
{
    // 999999 commas make one line of a million empty fields.
    const std::string millionEmptyFields(999999, ',');
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    };
    // Case 1 would need a million columns and is refused; case 2's extra fields are dropped under
    // the two-column header; case 3's empty lines each become a record.
    const Case cases[] = {
        {"a header of a million empty fields", millionEmptyFields + "\r\nx\r\n", false},
        {"a record of a million fields under a short header", "A,B\r\n" + millionEmptyFields + "\r\n", true},
        {"a million empty lines", "A\r\n" + std::string(1000000, '\n') + "x\r\n", true},
    };
    for (const Case& c : cases) {
        writeBytes(path("big.csv"), c.bytes);
        // Example: case 1 is 999999 + 5 = 1000004 bytes, so the bound is 10 * 1000004 + 5242880 =
        // 15242920 bytes.
        const auto size = static_cast<int64_t>(c.bytes.size());
        TSLtabCL t;
        const auto load = [&] { return t.LoadCSV(path("big.csv")); };
        const heappeak::Outcome outcome = heappeak::run(load, 10 * size + (5 << 20));
        // Without AddressSanitizer the load ran in a child and left t unchanged here, so it is
        // repeated in this process, without a bound, for the status and column checks below.
        if (!outcome.inProcess)
            load();
        EXPECT_TRUE(outcome.completed) << c.name;
        // peakBytes is -1 when the load ran in a child; it is printed only as context.
        EXPECT_TRUE(outcome.withinBound) << c.name << ": " << outcome.peakBytes << " bytes for a file of " << size;
        EXPECT_EQ(outcome.result, c.loads) << c.name;
        if (outcome.peakBytes >= 0)
            RecordProperty(c.name, std::to_string(outcome.peakBytes) + " bytes for " + std::to_string(size));
        if (!c.loads) {
            EXPECT_EQ(t.LastLoadStatus(), TSLoadStatus::ReadError) << c.name;
            EXPECT_EQ(t.GetColCount(), 0) << c.name; // nothing half-loaded is kept
        }
    }
    // big.csv still holds the last case: header A, a million empty records, then "x" as record
    // 1000001.
    TSLtabCL t;
    ASSERT_TRUE(t.LoadCSV(path("big.csv")));
    EXPECT_EQ(t.GetRecCount(), 1000001);
    EXPECT_EQ(t.GetCell(1000001, "A"), "x");
}

// Replacing a file needs only the folder's permission; the save must still
// refuse a file its user may not write. Run as an ordinary user, since
// permission bits do not bind root.
TEST_F(CsvFile, ASaveNeverReplacesAFileItsUserMayNotWrite)
{
    // The file is made read-only for everyone. The folder and file then go to the unprivileged
    // user, who may replace entries in the folder but has no write bit on the file.
    writeBytes(path("locked.csv"), "old\r\n");
    fs::permissions(path("locked.csv"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const std::string& p : {folder_.string(), path("locked.csv")})
        ASSERT_TRUE(childprocess::giveToUnprivilegedUser(p));
    // The drop happens in a child because it cannot be undone. Exit code 10 means the drop failed,
    // 11 that the locked file was overwritten, 12 that a new file could not be saved; only 0
    // passes.
    const int status = childprocess::runInChild([&] {
        if (!childprocess::dropToUnprivilegedUser())
            return 10;
        TSLtabCL t;
        nameNoteTable(t);
        if (t.SaveCSV(path("locked.csv")))
            return 11;
        return t.SaveCSV(path("new.csv")) ? 0 : 12;
    });
    EXPECT_EQ(childprocess::exitCode(status), 0);
    // The locked file is byte-identical, the new one holds the full table, and a count of 2 shows
    // no temporary file was left.
    EXPECT_EQ(readBytes(path("locked.csv")), "old\r\n");
    EXPECT_EQ(readBytes(path("new.csv")), "Name,Note\r\nx,\"a,b\"\r\ny,\r\n");
    EXPECT_EQ(filesInFolder(), 2u);
}

TEST_F(CsvFile, LoadsTsvAndUnicodePaths)
{
    // The non-ASCII path is used first in its narrow form, then as std::u16string.
    const std::string folderName = (folder_ / "フォルダ").string();
    fs::create_directory(folderName);
    // In TSV a TAB separates fields, quotes protect a TAB inside a field, and a comma is ordinary
    // text.
    writeBytes(folderName + "/t.tsv", "A\tB\r\n\"x\ty\"\tz,w\r\n");
    TSLtabCL t;
    ASSERT_TRUE(t.LoadTSV(folderName + "/t.tsv"));
    EXPECT_EQ(t.GetCell(1, "A"), "x\ty");
    EXPECT_EQ(t.GetCell(1, "B"), "z,w");
    const std::u16string widePath = (folder_.u16string() + u"/フォルダ/w.csv");
    ASSERT_TRUE(t.SaveCSV(widePath));
    TSLtabCL back;
    ASSERT_TRUE(back.LoadCSV(widePath));
    EXPECT_EQ(back.GetCell(1, "B"), "z,w");
    // A save into a folder that does not exist fails instead of creating it.
    EXPECT_FALSE(back.SaveCSV(folder_.u16string() + u"/無い/w.csv")); // no such folder
}

TEST_F(CsvFile, Cp932TextsRoundTripThroughTheFile)
{
    // Cells are set from UTF-16 and read back as CP932 bytes, which cp932ToUtf16 turns back into
    // UTF-16 for comparison. The fourth text carries a comma and quotes, so it is quoted in the
    // file.
    const std::u16string texts[] = {u"ソ表能", u"①髙", u"〜", u"品名,\"引用\"", u"ｶﾀｶﾅ 全角　空白"};
    TSLtabCL t;
    t.SetColName(1, u"品名");
    for (size_t i = 0; i < std::size(texts); ++i)
        t.SetCell(static_cast<int32_t>(i + 1), u"品名", texts[i]);
    ASSERT_TRUE(t.SaveCSV(path("jp.csv")));
    TSLtabCL back;
    ASSERT_TRUE(back.LoadCSV(path("jp.csv")));
    ASSERT_EQ(back.GetRecCount(), static_cast<int32_t>(std::size(texts)));
    EXPECT_EQ(cp932ToUtf16(back.GetCell(1, u"品名")), u"ソ表能");
    EXPECT_EQ(cp932ToUtf16(back.GetCell(2, u"品名")), u"①髙");
    EXPECT_EQ(cp932ToUtf16(back.GetCell(3, u"品名")), u"～"); // 81 60 reads back as U+FF5E
    EXPECT_EQ(cp932ToUtf16(back.GetCell(4, u"品名")), texts[3]);
    EXPECT_EQ(cp932ToUtf16(back.GetCell(5, u"品名")), texts[4]);
}

// Random cells of CP932 bytes with commas, quotes, blanks and TABs load back
// exactly as they were saved.
TEST_F(CsvFile, RandomTablesRoundTrip)
{
    const std::string pieces[] = {"a", ",", "\"", " ", "\t", "\x83\x5C", "\x95\x5C", "\x88\x9F", "\xB1", "", "x,y", "\"\""};
    // A fixed seed makes every round, and any failure, repeat exactly.
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round) {
        TSLtabCL t;
        // 1 to 6 columns and 0 to 29 records, so header-only tables are covered too.
        const int columns = 1 + static_cast<int>(rng() % 6), records = static_cast<int>(rng() % 30);
        for (int c = 1; c <= columns; ++c)
            t.SetColName(c, joined("C", std::to_string(c)));
        for (int r = 1; r <= records; ++r)
            for (int c = 1; c <= columns; ++c) {
                std::string cell;
                // 0 to 4 pieces per cell, so empty cells are common.
                for (unsigned k = rng() % 5; k > 0; --k)
                    cell += pieces[rng() % std::size(pieces)];
                t.SetCell(r, c, cell);
            }
        // A last record of empty cells would be written as an empty line, which
        // reads back as no record; give every record a mark.
        for (int r = 1; r <= records; ++r)
            t.SetCell(r, 1, joined("m", t.GetCell(r, 1)));
        ASSERT_TRUE(t.SaveCSV(path("r.csv")));
        TSLtabCL back;
        ASSERT_TRUE(back.LoadCSV(path("r.csv")));
        // The record count must match exactly, or the cell loop would compare against missing
        // records.
        ASSERT_EQ(back.GetRecCount(), records);
        for (int r = 1; r <= records; ++r)
            for (int c = 1; c <= columns; ++c)
                ASSERT_EQ(back.GetCell(r, c), t.GetCell(r, c)) << "round " << round << " r" << r << " c" << c;
    }
}

TEST_F(CsvFile, LongLinesManyFieldsAndLongFieldsLoadIntact)
{
    // 2000 columns H0 to H1999, with field i of record 1 holding i * 7. Record 2 is a quoted
    // 10000-character field, and record 3 a 40000-character unquoted one.
    std::string header, line;
    for (int i = 0; i < 2000; ++i) {
        header += joined(i ? "," : "", "H", std::to_string(i));
        line += joined(i ? "," : "", std::to_string(i * 7));
    }
    const std::string longField(10000, 'q');
    writeBytes(path("big.csv"), header + "\r\n" + line + "\r\n\"" + longField + "\"\r\n" + std::string(40000, 'w') + "\r\n");
    TSLtabCL t;
    ASSERT_TRUE(t.LoadCSV(path("big.csv")));
    EXPECT_EQ(t.GetColCount(), 2000);
    EXPECT_EQ(t.GetRecCount(), 3);
    // GetLong reads the cell as a number: 1999 * 7 = 13993.
    EXPECT_EQ(t.GetLong(1, "H1999"), 1999 * 7);
    EXPECT_EQ(t.GetCell(2, "H0"), longField);
    EXPECT_EQ(t.GetCell(3, 1), std::string(40000, 'w'));
    ASSERT_TRUE(t.SaveCSV(path("big2.csv")));
    TSLtabCL back;
    ASSERT_TRUE(back.LoadCSV(path("big2.csv")));
    EXPECT_EQ(back.GetCell(2, "H0"), longField);
}

// A table without columns refuses to save; it neither replaces an existing file nor creates a new
// one.
TEST_F(CsvFile, RefusesTablesItCannotWriteFaithfullyAndKeepsTheOldFile)
{
    writeBytes(path("keep.csv"), "old,bytes\r\n");
    TSLtabCL noColumns;
    EXPECT_FALSE(noColumns.SaveCSV(path("keep.csv")));
    EXPECT_EQ(readBytes(path("keep.csv")), "old,bytes\r\n");
    EXPECT_FALSE(noColumns.SaveCSV(path("none.csv")));
    EXPECT_FALSE(fs::exists(path("none.csv")));

    // A CR, LF, 0x1A or NUL in a cell could not be read back as written, so the save is refused.
    // The length 3 keeps the NUL, which the plain literal constructor would stop at.
    for (const std::string& bad : {std::string("a\nb"), std::string("a\rb"), std::string("a\x1A" "b"), std::string("a\0b", 3)}) {
        TSLtabCL t;
        nameNoteTable(t);
        t.SetCell(2, "Note", bad);
        EXPECT_FALSE(t.SaveCSV(path("keep.csv")));
        EXPECT_EQ(readBytes(path("keep.csv")), "old,bytes\r\n");
    }
    TSLtabCL badName;
    // The same rule applies to column names.
    badName.SetColName(1, "a\nb");
    EXPECT_FALSE(badName.SaveCSV(path("keep.csv")));
    EXPECT_EQ(filesInFolder(), 1u); // no temporary file left behind
}

// Countdown shared with failingWrite, a plain function that cannot capture state. With 1, the
// first write goes through and the second fails with ENOSPC.
int writesBeforeFailure = 0;
ssize_t failingWrite(int fd, const void* data, size_t length)
{
    if (writesBeforeFailure-- <= 0) {
        errno = ENOSPC;
        return -1;
    }
    return ::write(fd, data, length);
}
int failingFsync(int)
{
    errno = EIO;
    return -1;
}
// The descriptor is really closed, so nothing leaks, and the call is still reported as failed.
int failingClose(int fd)
{
    ::close(fd);
    errno = EIO;
    return -1;
}
int failingRename(const char*, const char*)
{
    errno = EXDEV;
    return -1;
}

TEST_F(CsvFile, AFailedSaveLeavesTheOldFileByteIdentical)
{
    const std::string old = "Name,Note\r\nold,1\r\n";
    TSLtabCL t;
    t.SetColName(1, "Name");
    for (int r = 1; r <= 20000; ++r) // more than one write buffer
        t.SetCell(r, 1, "record " + std::to_string(r));

    struct Injection { const char* what; FileIoFunctions io; };
    FileIoFunctions writeFails = systemFileIo(), fsyncFails = systemFileIo(), closeFails = systemFileIo(),
                    renameFails = systemFileIo();
    writeFails.write = failingWrite;
    fsyncFails.fsync = failingFsync;
    closeFails.close = failingClose;
    renameFails.rename = failingRename;
    for (const Injection& injection : {Injection{"write", writeFails}, Injection{"fsync", fsyncFails},
                                       Injection{"close", closeFails}, Injection{"rename", renameFails}}) {
        writeBytes(path("data.csv"), old);
        // Reset for every injection; only the write injection reads it.
        writesBeforeFailure = 1;
        {
            // The replaced functions apply only within this scope, so the checks after it run on
            // real I/O.
            ScopedFileIo scoped(injection.io);
            EXPECT_FALSE(t.SaveCSV(path("data.csv"))) << injection.what;
        }
        EXPECT_EQ(readBytes(path("data.csv")), old) << injection.what;
        EXPECT_EQ(filesInFolder(), 1u) << injection.what;
    }
    // The same table saves with system I/O, which shows that the injected calls alone caused each
    // failure.
    EXPECT_TRUE(t.SaveCSV(path("data.csv")));
    EXPECT_NE(readBytes(path("data.csv")), old);
}

// A new file is readable by group or others, not just its owner; a replaced file keeps its own
// 0600 mode.
TEST_F(CsvFile, ANewFileGetsOrdinaryPermissionsAndAReplacedOneKeepsItsOwn)
{
    TSLtabCL t;
    nameNoteTable(t);
    ASSERT_TRUE(t.SaveCSV(path("new.csv")));
    const auto perms = fs::status(path("new.csv")).permissions();
    EXPECT_NE(perms & fs::perms::owner_read, fs::perms::none);
    EXPECT_NE(perms & (fs::perms::group_read | fs::perms::others_read), fs::perms::none); // not a private temp
    fs::permissions(path("new.csv"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(t.SaveCSV(path("new.csv")));
    EXPECT_EQ(fs::status(path("new.csv")).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Mode 1 opens for reading and mode 2 for writing. Close and WriteLine fail before Open, and a
// second Open of an open stream fails.
TEST_F(CsvFile, StreamReadsLinesAndRefusesWrongModes)
{
    writeBytes(path("s.txt"), "one\r\ntwo\nthree");
    TSFileStreamCL s;
    EXPECT_FALSE(s.Close());
    EXPECT_FALSE(s.WriteLine("x"));
    ASSERT_TRUE(s.Open(path("s.txt"), 1));
    EXPECT_FALSE(s.Open(path("s.txt"), 1));
    // Four bytes hold three characters and the NUL.
    char small[4];
    ASSERT_TRUE(s.ReadLine(small, sizeof small));
    EXPECT_STREQ(small, "one");
    std::string line;
    ASSERT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line, "two");
    ASSERT_TRUE(s.ReadLine(small, sizeof small)); // longer than the buffer: cut, rest skipped
    EXPECT_STREQ(small, "thr");
    // After the last line, which had no line end, the next read returns false.
    EXPECT_FALSE(s.ReadLine(line));
    EXPECT_TRUE(s.Close());
    EXPECT_STREQ(TSFileStreamCL::ClassName(), "TSFileStreamCL");

    // Each "\n" is written as "\r\n", and the file appears only at Close.
    ASSERT_TRUE(s.Open(path("w.txt"), 2));
    EXPECT_TRUE(s.WriteLine("a\nb\n"));
    EXPECT_FALSE(fs::exists(path("w.txt"))); // nothing replaced before Close
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(readBytes(path("w.txt")), "a\r\nb\r\n");
}

// A table that replaces the native-path slots changes the UTF-16 forms too.
class RecordingTable : public TSLtabCL {
public:
    using TSLtabCL::LoadCSV;
    using TSLtabCL::SaveCSV;
    // The using declarations keep the base's other LoadCSV and SaveCSV overloads visible beside
    // these overrides. Both record the path and return false, so nothing touches the disk.
    bool LoadCSV(std::string_view path) override
    {
        loaded = std::string(path);
        return false;
    }
    bool SaveCSV(std::string_view path) override
    {
        saved = std::string(path);
        return false;
    }
    std::string loaded, saved;
};

// Calls go through a base reference with UTF-16 paths; the recorded paths show those overloads
// convert to UTF-8 and pass through the virtual string_view slots.
TEST_F(CsvFile, UnicodePathFormsGoThroughTheReplaceableSlots)
{
    RecordingTable t;
    TSLtabCL& base = t;
    EXPECT_FALSE(base.LoadCSV(std::u16string_view(u"/データ/在庫.csv")));
    EXPECT_FALSE(base.SaveCSV(std::u16string_view(u"/データ/在庫.csv")));
    EXPECT_EQ(t.loaded, "/\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xE5\x9C\xA8\xE5\xBA\xAB.csv"); // native UTF-8
    EXPECT_EQ(t.saved, t.loaded);
}

// The two tables fill their stores alternately; each must still return only its own texts.
TEST_F(CsvFile, TablesAliveTogetherDoNotShareTheirTexts)
{
    TSLtabCL a, b;
    for (int r = 1; r <= 5000; ++r) { // enough to evict pages of both stores
        a.SetCell(r, 1, joined("a", std::to_string(r)));
        b.SetCell(r, 1, joined("b", std::to_string(r)));
    }
    EXPECT_EQ(a.GetCell(4321, 1), "a4321");
    EXPECT_EQ(b.GetCell(4321, 1), "b4321");
}

TEST_F(CsvFile, WithoutATempFileLoadAndSaveFail)
{
    writeBytes(path("in.csv"), "A\r\n1\r\n");
    // The override is in force only while t is constructed. The evictions that follow still fail,
    // so t settles its temp file at construction.
    setTempDirectoryOverride(folder_ / "missing");
    TSLtabCL t;
    setTempDirectoryOverride({});
    for (int r = 1; r <= 5000; ++r) // force evictions to the missing file
        t.SetCell(r, 1, std::string(20, 'x'));
    // Once Failed, the table refuses to save and creates nothing, and even a valid file will not
    // load, reporting ReadError.
    EXPECT_TRUE(t.Failed());
    EXPECT_FALSE(t.SaveCSV(path("out.csv")));
    EXPECT_FALSE(fs::exists(path("out.csv")));
    EXPECT_FALSE(t.LoadCSV(path("in.csv")));
    EXPECT_EQ(t.LastLoadStatus(), TSLoadStatus::ReadError);
}

} // namespace
