// Sorting, exchanging, clipboard text and pasting of XnsGrid.

#include "controls/XnsGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Tests row and column sorting, clipboard copy and paste on a fixture grid with two fixed rows,
// whose OnSwapRow callback records every row exchange in order. fill sizes the grid to its keys
// and writes each key to column 1 and the row's starting number to column 2, so column 2 read
// after a sort shows where each row came from. sortByColumn1 installs an OnSort that compares the
// column 1 texts, and column reads one column from the first data row down. The copy tests check
// the TAB and LF joining and the quoting of awkward cells, reading the text back with readExcelTab
// and, when python3 runs, with Python's csv module. The paste tests check how text is split into
// lines and fields and written from a given cell.
struct SortGrid : ::testing::Test {
    XnsGrid grid;
    std::vector<std::pair<int, int>> swaps;
    SortGrid()
    {
        grid.SetColCount(4);
        grid.SetRowCount(8);
        grid.SetFixedRows(2);
        // Records (r1, r2) in call order; the tests compare this whole sequence exactly.
        grid.OnSwapRow = [this](QObject*, int r1, int r2) { swaps.emplace_back(r1, r2); };
    }
    // Rows from 2 on get the given keys in column 1 and their own number in column 2.
    void fill(const std::vector<QString>& keys)
    {
        // The row count is always the number of keys plus the two fixed rows.
        grid.SetRowCount(2 + static_cast<int>(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            grid.SetCellStr(2 + static_cast<int>(i), 1, keys[i]);
            // The starting row number: the third key, i = 2, sits in row 4 and gets "4".
            grid.SetCellStr(2 + static_cast<int>(i), 2, QString::number(2 + i));
        }
    }
    void sortByColumn1()
    {
        grid.OnSort = [this](QObject*, int r1, int r2, int& iSort) {
            const QString a = grid.GetCellStr(r1, 1), b = grid.GetCellStr(r2, 1);
            // Three-way result from QString ordering, which compares UTF-16 code units: -1 keeps
            // r1 first, 1 puts r2 first, 0 means equal.
            iSort = a < b ? -1 : a > b ? 1 : 0;
        };
    }
    // Reads from row 2, the first data row, to the last row.
    QStringList column(int col)
    {
        QStringList out;
        for (int r = 2; r < grid.RowCount(); ++r)
            out << grid.GetCellStr(r, col);
        return out;
    }
};

}  // namespace

TEST_F(SortGrid, RangesStartingInFixedRowsOrEmptyAreRefused)
{
    fill({"c", "b", "a"});
    sortByColumn1();
    // (2,2) is a single row, (4,2) is reversed, and (1,4) and (0,3) start in fixed rows; every one
    // is refused, and neither a row nor a swap happens.
    const std::pair<int, int> refused[] = {{2, 2}, {1, 4}, {4, 2}, {0, 3}};
    for (const auto& [from, to] : refused)
        EXPECT_FALSE(grid.SortRows(from, to)) << from << ".." << to;
    EXPECT_EQ(column(1), QStringList({"c", "b", "a"}));
    EXPECT_TRUE(swaps.empty());
}

TEST_F(SortGrid, AResultLeftAtZeroKeepsTheOrderWithoutAnySwap)
{
    fill({"c", "b", "a", "d"});
    int calls = 0;
    // iSort is never written, so every comparison stays at the 0 the grid passes in and counts as
    // equal.
    grid.OnSort = [&](QObject*, int, int, int&) { ++calls; };
    EXPECT_TRUE(grid.SortRows(2, 5));
    EXPECT_GT(calls, 0);
    EXPECT_TRUE(swaps.empty());
    EXPECT_EQ(column(1), QStringList({"c", "b", "a", "d"}));
}

TEST_F(SortGrid, PlacementSwapsInTheExactSequence)
{
    // Rows 2, 3, 4 sorted into the order 4, 2, 3.
    fill({"b", "c", "a"});
    sortByColumn1();
    EXPECT_TRUE(grid.SortRows(2, 4));
    // Each swap brings the next row of the sorted order into place: row 4 (a) into position 2,
    // which sends row 2 to position 4; then (4,3) places b, and c lands last.
    EXPECT_EQ(swaps, (std::vector<std::pair<int, int>>{{4, 2}, {4, 3}}));
    EXPECT_EQ(column(1), QStringList({"a", "b", "c"}));
    EXPECT_EQ(column(2), QStringList({"4", "2", "3"}));
}

TEST_F(SortGrid, SortOrdersAndSwapSequences)
{
    // For b,a,a,c the tied rows 3 and 4 keep their order ahead of row 2: swap (3,2) gives 3,2,4,5,
    // then (4,3) gives 3,4,2,5, and row 5 is already in place.
    const struct {
        std::vector<QString> keys;
        QStringList rowsAfter;
        std::vector<std::pair<int, int>> swaps;
    } cases[] = {
        {{"a", "b", "c"}, {"2", "3", "4"}, {}},
        {{"c", "b", "a"}, {"4", "3", "2"}, {{4, 2}}},
        {{"b", "a", "a", "c"}, {"3", "4", "2", "5"}, {{3, 2}, {4, 3}}},
        {{"d", "c", "b", "a"}, {"5", "4", "3", "2"}, {{5, 2}, {4, 3}}},
        {{"b", "b", "a", "a", "b"}, {"4", "5", "2", "3", "6"}, {{4, 2}, {5, 3}}},
    };
    for (const auto& c : cases) {
        swaps.clear();
        fill(c.keys);
        sortByColumn1();
        // RowCount() - 1 is the last row, so each case sorts every data row.
        ASSERT_TRUE(grid.SortRows(2, grid.RowCount() - 1));
        EXPECT_EQ(column(2), c.rowsAfter);
        EXPECT_EQ(swaps, c.swaps);
    }
}

TEST_F(SortGrid, EqualKeysKeepAscendingRowOrderAcrossAMainListSizedSort)
{
    // Three keys as the main list sorts: two-valued text, number descending, then nothing.
    std::vector<QString> keys;
    // Keys 0 to 6 repeat, so each occurs 42 or 43 times and the tie breakers decide most of the
    // order.
    for (int i = 0; i < 300; ++i)
        keys.push_back(QString::number(i % 7));
    fill(keys);
    for (int r = 2; r < grid.RowCount(); ++r)
        grid.SetCellStr(r, 3, QString::number((r * 37) % 5));
    grid.OnSort = [this](QObject*, int r1, int r2, int& iSort) {
        const QString a = grid.GetCellStr(r1, 1), b = grid.GetCellStr(r2, 1);
        iSort = a < b ? -1 : a > b ? 1 : 0;
        if (iSort == 0) {
            const int x = grid.GetCellStr(r1, 3).toInt(), y = grid.GetCellStr(r2, 3).toInt();
            // Negating the three-way sign sorts this key descending; a tie on both keys is left at
            // 0.
            iSort = -((x > y) - (x < y));
        }
    };
    ASSERT_TRUE(grid.SortRows(2, grid.RowCount() - 1));
    // Each adjacent pair must be ordered by key, then by descending value, then by ascending
    // starting row from column 2, which shows that equal rows keep their order.
    for (int r = 3; r < grid.RowCount(); ++r) {
        const QString k0 = grid.GetCellStr(r - 1, 1), k1 = grid.GetCellStr(r, 1);
        const int v0 = grid.GetCellStr(r - 1, 3).toInt(), v1 = grid.GetCellStr(r, 3).toInt();
        ASSERT_LE(k0, k1);
        if (k0 == k1) {
            ASSERT_GE(v0, v1);
            if (v0 == v1) {
                ASSERT_LT(grid.GetCellStr(r - 1, 2).toInt(), grid.GetCellStr(r, 2).toInt());
            }
        }
    }
    // With 300 rows the placement needs at most one swap per position except the last, so at most
    // 299.
    EXPECT_LE(swaps.size(), 299u);
}

TEST_F(SortGrid, AnInconsistentComparisonStillPermutesTheRows)
{
    std::vector<QString> keys;
    for (int i = 0; i < 40; ++i)
        keys.push_back(QString::number(i));
    fill(keys);
    // Both orders of a pair claim to come first, so there is no consistent order; the test checks
    // only that no row is lost or duplicated.
    grid.OnSort = [](QObject*, int, int, int& iSort) { iSort = -1; };  // "first" both ways
    ASSERT_TRUE(grid.SortRows(2, grid.RowCount() - 1));
    QStringList after = column(1);
    // Sorting both key lists makes the comparison independent of the order the grid produced.
    std::sort(after.begin(), after.end());
    QStringList before;
    for (const QString& k : keys)
        before << k;
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before);
}

TEST_F(SortGrid, StoredAttributesFollowTheirRows)
{
    fill({"b", "a"});
    // With true, FindCellAttr returns a stored attribute for the cell, creating it if needed; with
    // false it only looks one up and gives nullptr when none exists.
    grid.FindCellAttr(2, 1, true)->FontNumber = 2;
    sortByColumn1();
    ASSERT_TRUE(grid.SortRows(2, 3));
    ASSERT_NE(grid.FindCellAttr(3, 1, false), nullptr);
    // Row 2 (b) moved to row 3, its attribute went with it, and none is left at row 2.
    EXPECT_EQ(grid.FindCellAttr(3, 1, false)->FontNumber, 2);
    EXPECT_EQ(grid.FindCellAttr(2, 1, false), nullptr);
}

TEST_F(SortGrid, ColumnSortPlacesColumnsThroughTheMap)
{
    grid.SetCellStr(0, 1, "z");
    grid.SetCellStr(0, 2, "x");
    grid.SetCellStr(0, 3, "y");
    grid.OnSortColumn = [this](QObject*, int32_t c1, int32_t c2, int& iSort) {
        // Compares the header texts in row 0 of the two columns, so z, x, y become x, y, z.
        iSort = grid.GetCellStr(0, c1) < grid.GetCellStr(0, c2) ? -1 : 1;
    };
    grid.SortColumns(1, 3);
    EXPECT_EQ(grid.GetCellStr(0, 1), "x");
    EXPECT_EQ(grid.GetCellStr(0, 2), "y");
    EXPECT_EQ(grid.GetCellStr(0, 3), "z");
}

TEST_F(SortGrid, CopyTextIsTabAndLineFeedWithNothingAfterTheLastRow)
{
    grid.SetCellStr(2, 1, "a");
    grid.SetCellStr(2, 2, "b");
    grid.SetCellStr(3, 1, "c");
    grid.SetCellStr(3, 2, "d");
    // Cells are joined by TAB and rows by LF, and an empty cell still gets its separator: columns
    // 1 to 3 end in a TAB, and rows 2 to 4 end with an LF before the empty row 4.
    const struct { int left, right, top, bottom; QString text; } cases[] = {
        {1, 2, 2, 3, "a\tb\nc\td"},
        {1, 1, 2, 2, "a"},
        {1, 3, 2, 2, "a\tb\t"},
        {2, 2, 2, 4, "b\nd\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(grid.CopyText(c.left, c.right, c.top, c.bottom), c.text);
}

TEST_F(SortGrid, CopyUsesTheDisplayTextAndReachesTheClipboard)
{
    // The stored text differs from what OnDispCellStr shows, so the copy must take the display
    // text.
    grid.SetCellStr(1, 1, "stale");
    grid.OnDispCellStr = [this](QObject*, int row, int col, QString& s) {
        if (row == 1) {
            s = "total";
            grid.SetCellStr(row, col, s);  // the totals row stores what it shows
        }
    };
    // Copies column 1 of rows 0 and 1: the empty header row gives an empty first line, then the
    // displayed total.
    EXPECT_TRUE(grid.CopyToClipboard(1, 1, 0, 1));
    EXPECT_EQ(QApplication::clipboard()->text(), "\ntotal");
    EXPECT_EQ(grid.GetCellStr(1, 1), "total");
}

namespace {

using Rows = QList<QStringList>;

// Reads TAB-separated text as Python's csv.reader with the excel-tab dialect
// does (delimiter TAB, quote '"', doubled quotes, no escape character, not
// strict), following the states of CPython's Modules/_csv.c. The text is cut
// into lines as a file opened with newline='' gives them (each ends at LF, CR
// LF or CR, and keeps its end); the reader sees every line followed by an end
// of line, and an empty line gives an empty row.
Rows readExcelTab(const QString& text)
{
    // The reader's states; EatCrNl skips the rest of a line break after a record has ended.
    enum State { StartRecord, StartField, InField, InQuotedField, QuoteInQuotedField, EatCrNl };
    Rows rows;
    QStringList row;
    QString field;
    State state = StartRecord;
    const auto saveField = [&] {
        row << field;
        field.clear();
    };
    const auto endRecord = [&] {
        rows << row;
        row.clear();
    };
    QStringList lines;
    // Cuts after each LF, CR LF or CR and keeps the line end with its line, so "a\r\nb" gives
    // "a\r\n" and "b".
    for (qsizetype start = 0, i = 0; i < text.size(); start = i) {
        while (i < text.size() && text[i] != u'\n' && text[i] != u'\r')
            ++i;
        if (i < text.size())
            i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        lines << text.mid(start, i - start);
    }
    for (const QString& line : lines) {
        // i runs one past the end, so each line is followed by an end-of-line step in which c is a
        // null QChar.
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const bool eol = i == line.size();
            const QChar c = eol ? QChar() : line[i];
            const bool lineBreak = !eol && (c == u'\n' || c == u'\r');
            switch (state) {
            case StartRecord:
                if (eol) {
                    endRecord();
                    break;
                }
                if (lineBreak) {
                    state = EatCrNl;
                    break;
                }
                state = StartField;
                // The character that opened the record is then handled again as the first
                // character of a field.
                [[fallthrough]];
            case StartField:
                if (eol || lineBreak) {
                    saveField();
                    endRecord();
                    state = eol ? StartRecord : EatCrNl;
                } else if (c == u'"') {
                    state = InQuotedField;
                } else if (c == u'\t') {
                    saveField();
                } else {
                    field += c;
                    state = InField;
                }
                break;
            case InField:
                if (eol || lineBreak) {
                    saveField();
                    endRecord();
                    state = eol ? StartRecord : EatCrNl;
                } else if (c == u'\t') {
                    saveField();
                    state = StartField;
                } else {
                    field += c;
                }
                break;
            case InQuotedField:
                // Inside quotes the end of a line continues the field on the next line; the
                // line-break characters were already appended as field text.
                if (eol)
                    break;
                if (c == u'"')
                    state = QuoteInQuotedField;
                else
                    field += c;
                break;
            case QuoteInQuotedField:
                // A doubled quote adds one literal quote, and any other character after a closing
                // quote is kept as unquoted text, which is the non-strict behaviour.
                if (!eol && c == u'"') {
                    field += c;
                    state = InQuotedField;
                } else if (!eol && c == u'\t') {
                    saveField();
                    state = StartField;
                } else if (eol || lineBreak) {
                    saveField();
                    endRecord();
                    state = eol ? StartRecord : EatCrNl;
                } else {
                    field += c;
                    state = InField;
                }
                break;
            case EatCrNl:
                if (eol)
                    state = StartRecord;
                else if (!lineBreak)
                    ADD_FAILURE() << "new-line character seen in unquoted field";
                break;
            }
        }
    }
    if (!field.isEmpty() || state == InQuotedField) { // the end of the text inside a field
        saveField();
        endRecord();
    }
    return rows;
}

// What python3's csv module reads from each text with the excel-tab dialect;
// empty when python3 cannot be run.
QList<Rows> readWithPython(const QStringList& texts)
{
    // When python3 is not on the PATH the result is empty, and the caller's size check then fails.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    QProcess process;
    // The script reads a JSON array of texts from stdin, parses each with csv.reader over
    // io.StringIO(newline='') in the excel-tab dialect, and writes the rows back as JSON.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import csv, io, json, sys\n"
                                          "texts = json.loads(sys.stdin.buffer.read().decode('utf-8'))\n"
                                          "out = [list(csv.reader(io.StringIO(t, newline=''), 'excel-tab')) for t in texts]\n"
                                          "sys.stdout.buffer.write(json.dumps(out).encode('utf-8'))\n")});
    if (!process.waitForStarted(30000))
        return {};
    // The texts go over stdin as compact JSON, and closing the write channel gives the script its
    // end of input.
    process.write(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
    process.closeWriteChannel();
    // A timeout or a nonzero exit is reported as a test failure together with the script's error
    // output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return {};
    }
    QList<Rows> result;
    // Each text becomes a list of rows of strings, the same type that readExcelTab returns, so the
    // two compare directly.
    for (const QJsonValue& text : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        Rows rows;
        for (const QJsonValue& row : text.toArray()) {
            QStringList cells;
            for (const QJsonValue& cell : row.toArray())
                cells << cell.toString();
            rows << cells;
        }
        result << rows;
    }
    return result;
}

std::string shown(const QString& text)
{
    // Shows a string as a JSON array literal, so control characters appear as escapes in the
    // trace.
    return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).toStdString();
}

// Names as a 商品名 may hold them, with the cell text each one is copied as.
const struct QuotedCase {
    QString name;
    QString copied;
} quotedCases[] = {
    {"タブ\tの名前", "\"タブ\tの名前\""},
    {"24\" モニター", "\"24\"\" モニター\""},
    {"\"引用\"\tとタブ", "\"\"\"引用\"\"\tとタブ\""},
    {"\t", "\"\t\""},
    {"\"", "\"\"\"\""},
    {"末尾のタブ\t", "\"末尾のタブ\t\""},
    {"行\n送り", "\"行\n送り\""},
    {"復帰\r付き", "\"復帰\r付き\""},
    {"CR LF\r\n付き", "\"CR LF\r\n付き\""},
    {"\"\"", "\"\"\"\"\"\""},
    {"a, 'b' \\ c", "a, 'b' \\ c"}, // none of the four: as it is
    {"", ""},
};

} // namespace

// A cell holding a TAB, a line break or a double quote is quoted with its
// quotes doubled, and the copied block reads back cell for cell.
TEST_F(SortGrid, CopyTextQuotesTheCellsThatWouldBreakTheColumns)
{
    // Columns 1 to 3 sit beside column 0, and row 2 is the only data row after the two fixed rows.
    grid.SetColCount(4);
    grid.SetRowCount(3);
    for (const QuotedCase& c : quotedCases) {
        SCOPED_TRACE(shown(c.name));
        grid.SetCellStr(2, 1, "A-0001");
        grid.SetCellStr(2, 2, c.name);
        grid.SetCellStr(2, 3, "1,059");
        const QString text = grid.CopyText(1, 3, 2, 2);
        // Only the name cell is quoted; its plain neighbours stay as they are.
        EXPECT_EQ(text, "A-0001\t" + c.copied + "\t1,059");
        EXPECT_EQ(readExcelTab(text), Rows({{"A-0001", c.name, "1,059"}}));
        EXPECT_EQ(grid.CopyText(2, 2, 2, 2), c.copied); // a block of that one cell
    }
}

// The whole block of the table, copied once, is read back by Python's csv
// module with the excel-tab dialect cell for cell, as by readExcelTab.
TEST_F(SortGrid, PythonReadsTheCopiedBlockCellForCell)
{
    // One data row per quoted case, below header row 0.
    const int rows = static_cast<int>(std::size(quotedCases));
    grid.SetColCount(4);
    grid.SetRowCount(1 + rows);
    Rows expected{{"品番", "商品名", "仕入日"}};
    grid.SetCellStr(0, 1, "品番");
    grid.SetCellStr(0, 2, "商品名");
    grid.SetCellStr(0, 3, "仕入日");
    for (int i = 0; i < rows; ++i) {
        const QString number = QStringLiteral("A-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        grid.SetCellStr(1 + i, 1, number);
        grid.SetCellStr(1 + i, 2, quotedCases[i].name);
        grid.SetCellStr(1 + i, 3, "2026/06/03");
        expected << QStringList{number, quotedCases[i].name, "2026/06/03"};
    }
    // One copy covers columns 1 to 3 of the header and every data row.
    EXPECT_TRUE(grid.CopyToClipboard(1, 3, 0, rows));
    const QString text = QApplication::clipboard()->text();
    EXPECT_EQ(readExcelTab(text), expected);

    // Python itself, on this text and on the single cells (python3 is one of
    // the packages the build installs).
    QStringList texts{text};
    for (const QuotedCase& c : quotedCases)
        texts << "x\t" + c.copied + "\ty";
    const QList<Rows> read = readWithPython(texts);
    // A missing python3 makes the test fail here rather than skip.
    ASSERT_EQ(read.size(), texts.size()) << "python3 could not be run";
    EXPECT_EQ(read[0], expected);
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(shown(quotedCases[i].name));
        EXPECT_EQ(read[1 + i], Rows({{"x", quotedCases[i].name, "y"}}));
        // The local reader must agree with Python on every single-cell text.
        EXPECT_EQ(readExcelTab(texts[1 + i]), read[1 + i]);
    }
}

// Cells without a TAB, CR, LF or double quote are copied exactly as before:
// cell texts joined by TAB, rows by LF, nothing after the last row.
TEST_F(SortGrid, CopyTextOfPlainCellsIsTheCellsJoined)
{
    // None of these holds a TAB, CR, LF or double quote, so none is quoted, despite the commas,
    // single quotes, backslash, edge spaces and the empty cell.
    const QStringList cells = {"", "1", "24インチ モニター, 黒", "'単引用'", "a\\b", " 先頭と末尾の空白 ", "¥1,000",
                               "ｶﾅ", "∑"};
    grid.SetColCount(static_cast<int>(cells.size()));
    grid.SetRowCount(4);
    for (int c = 0; c < cells.size(); ++c) {
        grid.SetCellStr(2, c, cells[c]);
        // Row 3 holds the same cells in reverse, so the expected second line is the reversed join.
        grid.SetCellStr(3, c, cells[cells.size() - 1 - c]);
    }
    QStringList reversed = cells;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(grid.CopyText(0, grid.ColCount() - 1, 2, 3), cells.join('\t') + '\n' + reversed.join('\t'));
}

TEST_F(SortGrid, PastedTextFillsCellsFromTheGivenCell)
{
    std::vector<std::pair<int, int>> edits;
    // OnSetEditText receives the column before the row; the recording swaps them into (row, col)
    // order.
    grid.OnSetEditText = [&](QObject*, int col, int row, const QString&) { edits.emplace_back(row, col); };
    for (int r = 3; r < 6; ++r)
        for (int c = 1; c < 4; ++c)
            grid.SetCellStr(r, c, "old");
    // The empty middle field writes an empty string over old, and each field fires OnSetEditText,
    // the empty one included.
    grid.PasteText("x\t\ty", 3, 1);
    EXPECT_EQ(grid.GetCellStr(3, 1), "x");
    EXPECT_EQ(grid.GetCellStr(3, 2), QString());
    EXPECT_EQ(grid.GetCellStr(3, 3), "y");
    EXPECT_EQ(edits, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {3, 3}}));

    grid.PasteText("p\r\n\r\nq\r\n", 3, 1);  // the empty middle line leaves its row alone
    EXPECT_EQ(grid.GetCellStr(3, 1), "p");
    EXPECT_EQ(grid.GetCellStr(4, 1), "old");
    EXPECT_EQ(grid.GetCellStr(5, 1), "q");
    EXPECT_EQ(grid.GetCellStr(6, 1), QString());
}

TEST_F(SortGrid, PasteSplitsLinesAsTheStringListDoes)
{
    // Lines end at LF, CR or CR LF, a final line end adds no extra line, and leading empty lines
    // still take a row, so "\n\nc" puts c in the third row.
    const struct { QString text; QStringList column1; } cases[] = {
        {"a\nb", {"a", "b", ""}},
        {"a\rb\r", {"a", "b", ""}},
        {"a\r\nb\n", {"a", "b", ""}},
        {"", {"", "", ""}},
        {"\n\nc", {"", "", "c"}},
    };
    for (const auto& c : cases) {
        // Rows 2 to 4 are cleared first, so each case sees only its own paste.
        for (int r = 2; r < 5; ++r)
            grid.SetCellStr(r, 1, QString());
        grid.PasteText(c.text, 2, 1);
        EXPECT_EQ((QStringList{grid.GetCellStr(2, 1), grid.GetCellStr(3, 1), grid.GetCellStr(4, 1)}), c.column1)
            << c.text.toStdString();
    }
}

TEST_F(SortGrid, PasteHasNoLineOrFieldLimit)
{
    const QString longField(10000, QChar(u'w'));
    QStringList fields;
    for (int i = 0; i < 1100; ++i)
        fields << QString::number(i);
    // A 10000-character field on the first line and 1100 fields on the second, pasted from row 2,
    // column 0, so the second line lands in row 3 out to column 1099.
    grid.PasteText(longField + "\n" + fields.join(QChar(u'\t')), 2, 0);
    EXPECT_EQ(grid.GetCellStr(2, 0), longField);
    EXPECT_EQ(grid.GetCellStr(3, 1099), "1099");
    EXPECT_EQ(grid.GetCellStr(3, 1024), "1024");
}

TEST_F(SortGrid, ClipboardRoundTrip)
{
    grid.SetCellStr(2, 1, "a");
    grid.SetCellStr(2, 2, "b");
    // Copies row 2, columns 1 to 2, and pasting at row 5, column 1 fills the same two columns.
    grid.CopyToClipboard(1, 2, 2, 2);
    EXPECT_TRUE(grid.PasteFromClipboard(5, 1));
    EXPECT_EQ(grid.GetCellStr(5, 1), "a");
    EXPECT_EQ(grid.GetCellStr(5, 2), "b");
}

TEST_F(SortGrid, CutCopiesTheBlockAndClearsTheSelection)
{
    // Row 3, column 2 becomes the current cell, inside the block that is cut.
    grid.SetRow(3);
    grid.SetCol(2);
    grid.SetCellStr(3, 2, "cut me");
    // Cut returns true, puts the cell text on the clipboard and then empties the cell.
    EXPECT_TRUE(grid.CutToClipboard(2, 2, 3, 3));
    EXPECT_EQ(QApplication::clipboard()->text(), "cut me");
    EXPECT_EQ(grid.GetCellStr(3, 2), QString());
}
