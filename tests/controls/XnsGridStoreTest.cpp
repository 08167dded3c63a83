// The cell store, attributes, column rules, fonts and the image cache of XnsGrid.

#include "controls/XnsGrid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

#include <limits>

namespace {

struct StoreGrid : ::testing::Test {
    XnsGrid grid;
    StoreGrid()
    {
        grid.SetColCount(5);
        grid.SetRowCount(10);
        grid.SetFixedRows(2);
        grid.SetFixedCols(1);
    }
};

}  // namespace

TEST_F(StoreGrid, GridLinesNeverStaySet)
{
    EXPECT_EQ(grid.Options() & (goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine), 0u);
    grid.SetOptions(goVertLine | goHorzLine | goRowSelect | goColSizing);
    EXPECT_EQ(grid.Options(), goRowSelect | goColSizing);
}

TEST_F(StoreGrid, ReadingAnUnwrittenCellAnswersEmptyAndGrowsTheStore)
{
    EXPECT_EQ(grid.StoredRowCount(), 0);
    EXPECT_EQ(grid.GetCellStr(7, 3), QString());
    EXPECT_EQ(grid.StoredRowCount(), 8);
}

TEST_F(StoreGrid, RowFirstAndColumnFirstPairsAddressTheSameCell)
{
    EXPECT_TRUE(grid.SetCellStr(4, 2, "v"));
    EXPECT_EQ(grid.GetCellText(2, 4), "v");
    EXPECT_EQ(grid.GetCellStr(4, 2), "v");
    grid.SetCellText(3, 1, "w");
    EXPECT_EQ(grid.GetCellStr(1, 3), "w");
    EXPECT_EQ(grid.GetCellStr(3, 1), QString());
}

TEST_F(StoreGrid, NegativeRowsAndColumnsReadEmptyAndAreIgnoredOnWrite)
{
    const struct { int row, col; } cases[] = {{-1, 0}, {0, -1}, {-5, -5}};
    for (const auto& c : cases) {
        EXPECT_TRUE(grid.SetCellStr(c.row, c.col, "x"));
        EXPECT_EQ(grid.GetCellStr(c.row, c.col), QString());
    }
    EXPECT_EQ(grid.StoredRowCount(), 0);
}

TEST_F(StoreGrid, TextsOfHiddenRowsShowAgainWhenTheRowCountGrows)
{
    for (int r = 0; r < 10; ++r)
        grid.SetCellStr(r, 1, QString::number(r));
    grid.SetRowCount(3);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_LE(grid.Row(), 2);
    grid.SetRowCount(10);
    for (int r = 3; r < 10; ++r)
        EXPECT_EQ(grid.GetCellStr(r, 1), QString::number(r));
}

TEST_F(StoreGrid, SettingTheRowCountEmptiesTheExtraSelectedRows)
{
    grid.AddSelRow(4);
    grid.SetRowCount(8);
    EXPECT_FALSE(grid.HasSelRows());
}

TEST_F(StoreGrid, FreshAttributesTakeFixedColourOrDefaultBackColour)
{
    grid.SetFixedColor(0x123456);
    grid.SetDefaultCellBackColor(0x654321);
    grid.DefaultCellX = spRight;
    grid.DefaultCellY = spBottom;
    const struct { int row, col; TColor expected; } cases[] = {
        {0, 3, 0x123456}, {1, 2, 0x123456}, {5, 0, 0x123456}, {2, 1, 0x654321}, {9, 4, 0x654321}};
    for (const auto& c : cases) {
        const CellAttr& a = grid.DefaultCellAttr(c.row, c.col);
        EXPECT_EQ(a.BackColor, c.expected) << c.row << "," << c.col;
        EXPECT_EQ(a.ARow, c.row);
        EXPECT_EQ(a.ACol, c.col);
        EXPECT_EQ(a.PosX, spRight);
        EXPECT_EQ(a.PosY, spBottom);
        EXPECT_FALSE(a.CellMerge);
        EXPECT_FALSE(a.ImgView);
    }
    EXPECT_TRUE(grid.StoredCellAttrs().empty());
}

TEST_F(StoreGrid, FindCellAttrCreatesOnlyWhenAsked)
{
    EXPECT_EQ(grid.FindCellAttr(3, 2, false), nullptr);
    CellAttr* a = grid.FindCellAttr(3, 2, true);
    ASSERT_NE(a, nullptr);
    a->FontNumber = 3;
    EXPECT_EQ(grid.FindCellAttr(3, 2, false)->FontNumber, 3);
    EXPECT_EQ(grid.StoredCellAttrs().size(), 1u);
}

TEST_F(StoreGrid, ColumnRules)
{
    // A column without a rule is editable and accepts everything.
    EXPECT_EQ(grid.FindColAttr(2, false), nullptr);
    const ColAttr& d = grid.DefaultColAttr(2);
    EXPECT_TRUE(d.Editable);
    EXPECT_EQ(d.InputType, itAny);
    EXPECT_EQ(d.ACol, 2);
    // A second SetColInput replaces both values of the one rule.
    grid.SetColInput(2, itNumber, false);
    grid.SetColInput(2, itText, true);
    ASSERT_EQ(grid.StoredColAttrs().size(), 1u);
    EXPECT_EQ(grid.FindColAttr(2, false)->InputType, itText);
    EXPECT_TRUE(grid.FindColAttr(2, false)->Editable);
}

TEST_F(StoreGrid, CustomFontsAreMadeOnFirstUseAsCopiesOfTheGridFont)
{
    TFont base = grid.Font();
    base.Font.setPixelSize(17);
    grid.SetFont(base);
    // FontNumber 2 without CustomFont2 draws with the grid's Font and creates nothing.
    EXPECT_EQ(&grid.GetFontByNumber(2), &grid.Font());
    EXPECT_FALSE(grid.HasCustomFont(2));
    EXPECT_EQ(&grid.GetFontByNumber(7), &grid.Font());
    EXPECT_EQ(&grid.GetFontByNumber(-1), &grid.Font());

    TFont& f1 = grid.GetCustomFont1();
    EXPECT_TRUE(grid.HasCustomFont(1));
    EXPECT_EQ(f1.Font.pixelSize(), 17);
    f1.Color = clRed;
    EXPECT_EQ(grid.GetFontByNumber(1).Color, clRed);

    TFont other;
    other.Font.setPixelSize(9);
    grid.SetCustomFont3(other);
    EXPECT_EQ(grid.GetFontByNumber(3).Font.pixelSize(), 9);
    EXPECT_NE(&grid.GetFontByNumber(3), &other);
}

TEST_F(StoreGrid, SwappedColumnsReadEachOthersTextsAndGrowShortRows)
{
    grid.SetCellStr(2, 1, "one");
    grid.SetCellStr(2, 4, "four");
    grid.SetCellStr(3, 1, "short row");  // row 3 holds only two texts
    grid.SetColInput(1, itNumber, false);
    grid.FindCellAttr(2, 4, true)->FontNumber = 1;
    EXPECT_TRUE(grid.SwapCols(1, 4));
    EXPECT_EQ(grid.GetCellStr(2, 1), "four");
    EXPECT_EQ(grid.GetCellStr(2, 4), "one");
    EXPECT_EQ(grid.GetCellStr(3, 1), QString());
    EXPECT_EQ(grid.GetCellStr(3, 4), "short row");
    EXPECT_EQ(grid.FindColAttr(4, false)->InputType, itNumber);
    EXPECT_EQ(grid.FindCellAttr(2, 1, false)->FontNumber, 1);
}

TEST_F(StoreGrid, CopyRowCopiesTextsAndAppendsAttributeCopies)
{
    grid.SetCellStr(2, 1, "a");
    grid.SetCellStr(2, 2, "b");
    grid.FindCellAttr(2, 2, true)->FontNumber = 4;
    grid.FindCellAttr(6, 2, true)->FontNumber = 1;  // stays first for row 6
    EXPECT_TRUE(grid.CopyRow(2, 6));
    EXPECT_EQ(grid.GetCellStr(6, 1), "a");
    EXPECT_EQ(grid.GetCellStr(6, 2), "b");
    EXPECT_EQ(grid.StoredCellAttrs().size(), 3u);
    EXPECT_EQ(grid.FindCellAttr(6, 2, false)->FontNumber, 1);
    // Rows beyond the store are added rather than read out of range.
    EXPECT_TRUE(grid.CopyRow(40, 41));
    EXPECT_EQ(grid.StoredRowCount(), 42);
}

TEST_F(StoreGrid, InsertRowsShiftsTextsAndAttributesButNotTheRowCount)
{
    grid.SetCellStr(3, 1, "three");
    grid.FindCellAttr(3, 1, true);
    grid.FindCellAttr(1, 1, true);
    EXPECT_FALSE(grid.InsertRows(-1, 1));
    EXPECT_FALSE(grid.InsertRows(4, 1));  // not below the stored rows
    EXPECT_TRUE(grid.InsertRows(2, 2));
    EXPECT_EQ(grid.GetCellStr(5, 1), "three");
    EXPECT_NE(grid.FindCellAttr(5, 1, false), nullptr);
    EXPECT_NE(grid.FindCellAttr(1, 1, false), nullptr);
    EXPECT_EQ(grid.RowCount(), 10);
}

TEST_F(StoreGrid, ClearCellsEmptiesTheBlockThroughTheEditPath)
{
    int calls = 0;
    grid.OnSetEditText = [&](QObject*, int, int, const QString& v) {
        EXPECT_TRUE(v.isEmpty());
        ++calls;
    };
    for (int r = 2; r < 5; ++r)
        for (int c = 1; c < 4; ++c)
            grid.SetCellStr(r, c, "x");
    grid.ClearCells(TGridRect{1, 2, 2, 3});
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(grid.GetCellStr(2, 1), QString());
    EXPECT_EQ(grid.GetCellStr(3, 2), QString());
    EXPECT_EQ(grid.GetCellStr(2, 3), "x");
    EXPECT_EQ(grid.GetCellStr(4, 1), "x");
}

TEST(XnsGridImages, IdsStartAtOneOnlyGrowAndNeverTurnNonPositive)
{
    BitmapImgCL::SetLastImgID(0);
    XnsGrid grid;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    const int first = grid.AddImage(image);
    EXPECT_EQ(first, 1);
    const int second = grid.AddImage(image);
    EXPECT_GT(second, first);
    ASSERT_NE(grid.FindImage(first), nullptr);
    EXPECT_EQ(grid.FindImage(first)->Bitmap->size(), QSize(3, 2));
    image.fill(Qt::red);  // the caller keeps its own bitmap
    EXPECT_EQ(grid.FindImage(first)->Bitmap->pixel(0, 0), QColor(Qt::green).rgb());

    // At the end of the counter nothing more is stored and no id repeats.
    BitmapImgCL::SetLastImgID(std::numeric_limits<int32_t>::max() - 1);
    EXPECT_EQ(grid.AddImage(image), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(grid.AddImage(image), 0);
    EXPECT_EQ(grid.AddImage(image), 0);
    EXPECT_EQ(BitmapImgCL::NewImgID(), 0);
    BitmapImgCL::SetLastImgID(100);
}

TEST(XnsGridImages, FromFileAndClipboard)
{
    XnsGrid grid;
    EXPECT_EQ(grid.AddImageFromFile("/nonexistent/picture.png"), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = dir.filePath("mark.png");
    ASSERT_TRUE(picture.save(path));
    const int fromFile = grid.AddImageFromFile(path);
    ASSERT_GT(fromFile, 0);
    EXPECT_EQ(grid.FindImage(fromFile)->Bitmap->size(), QSize(5, 3));

    QApplication::clipboard()->setText("no picture");
    EXPECT_EQ(grid.AddImageFromClipboard(), 0);
    QApplication::clipboard()->setImage(picture);
    const int fromClipboard = grid.AddImageFromClipboard();
    ASSERT_GT(fromClipboard, fromFile);
    EXPECT_EQ(grid.FindImage(fromClipboard)->Bitmap->pixel(0, 0), QColor(Qt::blue).rgb());
}

TEST(XnsGridImages, CopyKeepsTheIdAndAssignmentKeepsTheOwnId)
{
    BitmapImgCL a;
    a.CopyFrom(QImage(4, 4, QImage::Format_RGB32));
    const BitmapImgCL copy(a);
    EXPECT_EQ(copy.ImgID, a.ImgID);
    BitmapImgCL b;
    const int32_t own = b.ImgID;
    b = a;
    EXPECT_EQ(b.ImgID, own);
    EXPECT_EQ(b.GetWidth(), 4);
}
