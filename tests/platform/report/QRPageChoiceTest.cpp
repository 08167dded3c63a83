// Which pages print, in what order and how often, and how pages go onto a
// sheet several at a time.
#include "platform/report/QRPageChoice.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QString numbers(const std::vector<int>& pages)
{
    QStringList list;
    for (const int page : pages)
        list << QString::number(page + 1);
    return list.join(QLatin1Char(','));
}

TQRPageChoice choiceOf(const char* ranges, TQRPageSet set)
{
    TQRPageChoice choice;
    if (ranges)
        choice.ranges = QPageRanges::fromString(QString::fromLatin1(ranges));
    choice.set = set;
    return choice;
}

// The range first, then odd or even by the pages' own numbers.
TEST(QRPageChoice, ThePagesChosenAreTheRangesOddOrEvenOnes)
{
    struct Case {
        TQRPageChoice choice;
        const char* chosen;
    };
    const Case cases[] = {
        {choiceOf(nullptr, TQRPageSet::All), "1,2,3,4,5"},
        {choiceOf("1-4", TQRPageSet::Odd), "1,3"},
        {choiceOf("2-5", TQRPageSet::Odd), "3,5"},
        {choiceOf("2-5", TQRPageSet::Even), "2,4"},
        {choiceOf("1-2,5", TQRPageSet::All), "1,2,5"},
        {choiceOf("4-9", TQRPageSet::All), "4,5"},
        {choiceOf("2", TQRPageSet::Odd), ""},
        {choiceOf("6-9", TQRPageSet::All), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(numbers(pagesChosen(5, c.choice)).toStdString(), c.chosen);
    }
}

// The sheets as they come out: the last sheet first when the order is
// reversed, the pages on each sheet in their own order. Copies repeat
// sheets, as a printer's do: all of them in turn when collated, each one
// in place otherwise.
TEST(QRPageChoice, SheetsComeOutInTheOrderChosen)
{
    struct Case {
        std::vector<int> pages;
        std::size_t places;
        bool lastFirst;
        int copies;
        bool collate;
        const char* sheets;
    };
    const std::vector<int> three = {0, 1, 2};
    const std::vector<int> five = {0, 1, 2, 3, 4};
    const Case cases[] = {
        {three, 1, false, 1, true, "1|2|3"},
        {three, 1, false, 2, true, "1|2|3|1|2|3"},
        {three, 1, false, 2, false, "1|1|2|2|3|3"},
        {three, 2, false, 2, true, "1,2|3|1,2|3"},
        {three, 2, false, 2, false, "1,2|1,2|3|3"},
        {three, 4, false, 1, true, "1,2,3"},
        {five, 1, true, 1, true, "5|4|3|2|1"},
        {five, 2, true, 1, true, "5|3,4|1,2"},
        {five, 4, true, 1, true, "5|1,2,3,4"},
        {five, 4, true, 2, true, "5|1,2,3,4|5|1,2,3,4"},
        {five, 4, true, 2, false, "5|5|1,2,3,4|1,2,3,4"},
        {{0, 2, 4}, 4, true, 1, true, "1,3,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheets);
        QStringList sheets;
        const std::vector<std::vector<int>> painted = sheetsInPrintOrder(c.pages, c.places, c.lastFirst);
        for (const int sheet : copiesInPrintOrder(painted.size(), c.copies, c.collate))
            sheets << numbers(painted[std::size_t(sheet)]);
        EXPECT_EQ(sheets.join(QLatin1Char('|')).toStdString(), c.sheets);
    }
}

// Printed on both sides, the document holds whole papers: the last paper,
// with a sheet on its front only, gets a blank back (an empty sheet).
// Reversed, the papers come out last first, each with its front and back as
// in the document's order; copies not collated repeat each paper.
TEST(QRPageChoice, TwoSidedPapersKeepTheirSidesWhenReversed)
{
    struct Case {
        std::vector<int> pages;
        std::size_t places;
        bool lastFirst;
        const char* sheets;
        int copies = 1;
        bool collate = true;
    };
    const std::vector<int> four = {0, 1, 2, 3};
    const std::vector<int> five = {0, 1, 2, 3, 4};
    const std::vector<int> nine = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Case cases[] = {
        {five, 1, true, "5||3|4|1|2"},
        {four, 1, true, "3|4|1|2"},
        {{0}, 1, true, "1|"},
        {{0, 2, 4}, 1, true, "5||1|3"},
        {five, 2, true, "5||1,2|3,4"},
        {five, 4, true, "1,2,3,4|5"},
        {nine, 4, true, "9||1,2,3,4|5,6,7,8"},
        {five, 1, false, "1|2|3|4|5|"},
        {five, 4, false, "1,2,3,4|5"},
        {five, 1, true, "5||5||3|4|3|4|1|2|1|2", 2, false},
        {five, 1, false, "1|2|1|2|1|2|3|4|3|4|3|4|5||5||5|", 3, false},
        {five, 1, true, "5||3|4|1|2|5||3|4|1|2", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheets);
        QStringList sheets;
        const std::vector<std::vector<int>> painted = sheetsInPrintOrder(c.pages, c.places, c.lastFirst, true);
        for (const int sheet : copiesInPrintOrder(painted.size(), c.copies, c.collate, true))
            sheets << numbers(painted[std::size_t(sheet)]);
        EXPECT_EQ(sheets.join(QLatin1Char('|')).toStdString(), c.sheets);
    }
}

TEST(QRPageChoice, PagesTypedAreReadAsTheListsPages)
{
    struct Case {
        const char* typed;
        const char* pages; // nullptr: refused
    };
    const Case cases[] = {
        {"2-3", "2-3"}, {"2", "2"}, {"1-5", "1-5"}, {"1,3", "1,3"}, {" 1 - 2 , 4 ", "1-2,4"}, {"3,1", "1,3"},
        {"1-3,2-4", "1-4"}, {"", nullptr}, {"0", nullptr}, {"6", nullptr}, {"4-6", nullptr}, {"3-2", nullptr},
        {"1;3", nullptr}, {"1,,2", nullptr}, {"a", nullptr}, {"-2", nullptr}, {"99999999999", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<QPageRanges> pages = typedPages(QString::fromLatin1(c.typed), 5);
        ASSERT_EQ(pages.has_value(), c.pages != nullptr);
        if (pages) {
            EXPECT_EQ(pages->toString().toStdString(), c.pages);
        }
    }
}

const QMarginsF kListMargins(12.7, 12.7, 12.7, 12.7);

// The grid cell (column, row) of each place, counted from the top left.
std::vector<QPoint> cellsOf(const TQRSheetLayout& sheet)
{
    double left = sheet.places[0].left();
    double top = sheet.places[0].top();
    for (const QRectF& place : sheet.places) {
        left = std::min(left, place.left());
        top = std::min(top, place.top());
    }
    std::vector<QPoint> cells;
    for (const QRectF& place : sheet.places)
        cells.emplace_back(qRound((place.left() - left) / place.width()), qRound((place.top() - top) / place.height()));
    return cells;
}

// Where the first two pages go: the order's first direction, then its second.
TEST(QRPageChoice, PagesFillTheSheetInTheOrderNamed)
{
    const QSizeF a4(210, 297);
    const QSizeF landscape = a4.transposed();
    struct Case {
        const char* count;
        const char* layout;
        QSizeF page;
        QPageLayout::Orientation sheet;
        QPoint first;
        QPoint second;
    };
    const Case cases[] = {
        // Two landscape pages lie largest one above the other on the sheet turned upright.
        {"2", "lrtb", landscape, QPageLayout::Portrait, {0, 0}, {0, 1}},
        {"4", "lrtb", landscape, QPageLayout::Landscape, {0, 0}, {1, 0}},
        {"4", "rltb", landscape, QPageLayout::Landscape, {1, 0}, {0, 0}},
        {"4", "rlbt", landscape, QPageLayout::Landscape, {1, 1}, {0, 1}},
        {"4", "btlr", landscape, QPageLayout::Landscape, {0, 1}, {0, 0}},
        {"4", "tbrl", landscape, QPageLayout::Landscape, {1, 0}, {1, 1}},
        {"2", "lrtb", a4, QPageLayout::Landscape, {0, 0}, {1, 0}},
        {"6", "lrtb", landscape, QPageLayout::Portrait, {0, 0}, {1, 0}},
        {"16", "tblr", a4, QPageLayout::Portrait, {0, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + c.layout);
        const TQRSheetLayout sheet =
            sheetLayout({QString::fromLatin1(c.count), QString::fromLatin1(c.layout)}, c.page, a4, kListMargins);
        ASSERT_EQ(sheet.places.size(), std::size_t(QString::fromLatin1(c.count).toInt()));
        EXPECT_EQ(sheet.orientation, c.sheet);
        const std::vector<QPoint> cells = cellsOf(sheet);
        EXPECT_EQ(cells[0], c.first);
        EXPECT_EQ(cells[1], c.second);
    }
    const TQRSheetLayout one = sheetLayout({}, landscape, a4, kListMargins);
    ASSERT_EQ(one.places.size(), 1U);
    EXPECT_EQ(one.places[0], QRectF(QPointF(), landscape));
    EXPECT_EQ(one.orientation, QPageLayout::Landscape);
    // A custom paper wider than long lies as it goes through: one page a
    // sheet keeps it upright, however the page's shape reads.
    const QSizeF wide(250, 200);
    const TQRSheetLayout onWide = sheetLayout({}, wide, wide, kListMargins);
    EXPECT_EQ(onWide.orientation, QPageLayout::Portrait);
    EXPECT_EQ(onWide.places[0], QRectF(QPointF(), wide));
    EXPECT_EQ(sheetLayout({}, wide.transposed(), wide, kListMargins).orientation, QPageLayout::Landscape);
}

// At every count the pages lie side by side, one scale, and the content of
// each (the page inside its margins) keeps the margins free at the sheet's
// edges, the whole grid of contents as large as that allows.
TEST(QRPageChoice, EveryCountKeepsTheMarginsFree)
{
    const QSizeF a4(210, 297);
    for (const char* count : {"2", "4", "6", "9", "16"})
        for (const QSizeF page : {a4, a4.transposed()}) {
            SCOPED_TRACE(std::string(count) + (page.width() > page.height() ? " landscape" : " portrait"));
            const TQRSheetLayout sheet =
                sheetLayout({QString::fromLatin1(count), QStringLiteral("lrtb")}, page, a4, kListMargins);
            ASSERT_EQ(sheet.places.size(), std::size_t(QString::fromLatin1(count).toInt()));
            const QSizeF paper = sheet.orientation == QPageLayout::Portrait ? a4 : a4.transposed();
            const QRectF inside = QRectF(QPointF(), paper).marginsRemoved(kListMargins);
            const double scale = sheet.places[0].width() / page.width();
            QRectF contents;
            for (std::size_t i = 0; i < sheet.places.size(); ++i) {
                const QRectF& place = sheet.places[i];
                EXPECT_NEAR(place.width(), page.width() * scale, 1e-9);
                EXPECT_NEAR(place.height(), page.height() * scale, 1e-9);
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(place.adjusted(1e-9, 1e-9, -1e-9, -1e-9).intersects(sheet.places[j])) << i << " " << j;
                contents |= place.marginsRemoved(kListMargins * scale);
            }
            EXPECT_TRUE(inside.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(contents));
            const bool fillsAcross = std::abs(contents.width() - inside.width()) < 1e-9;
            const bool fillsDown = std::abs(contents.height() - inside.height()) < 1e-9;
            EXPECT_TRUE(fillsAcross || fillsDown);
        }
}

// Where the sheet's contents land on the paper when a print system turns a
// landscape sheet onto it, one way or the other (a point of the sheet in
// millimetres; the paper upright).
QRectF onPaper(const QRectF& onSheet, QSizeF sheet, bool counterClockwise)
{
    const auto turned = [&](QPointF p) {
        return counterClockwise ? QPointF(p.y(), sheet.width() - p.x()) : QPointF(sheet.height() - p.y(), p.x());
    };
    return QRectF(turned(onSheet.topLeft()), turned(onSheet.bottomRight())).normalized();
}

// A printer's unprintable edges, given as its paper goes through it, keep
// the contents of every sheet away from the paper's edges, whichever way a
// landscape sheet is turned onto the paper; the list's margins stay where
// they are wider.
TEST(QRPageChoice, NoContentLiesWithinThePrintersUnprintableEdges)
{
    const QSizeF a4(210, 297);
    const QMarginsF edgesOfPrinters[] = {{5, 15, 5, 15}, {20, 10, 8, 25}, {0, 40, 0, 0}};
    for (const QMarginsF& edges : edgesOfPrinters)
        for (const char* count : {"2", "4", "6", "9", "16"})
            for (const QSizeF page : {a4, a4.transposed()}) {
                SCOPED_TRACE(std::string(count) + (page.width() > page.height() ? " landscape " : " portrait ")
                             + std::to_string(edges.top()));
                const TQRSheetLayout sheet =
                    sheetLayout({QString::fromLatin1(count), QStringLiteral("lrtb")}, page, a4, kListMargins, edges);
                const bool landscape = sheet.orientation == QPageLayout::Landscape;
                const QSizeF size = landscape ? a4.transposed() : a4;
                const double scale = sheet.places[0].width() / page.width();
                QRectF contents;
                for (const QRectF& place : sheet.places)
                    contents |= place.marginsRemoved(kListMargins * scale);
                const QRectF printable = QRectF(QPointF(), a4).marginsRemoved(edges).adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
                const QRectF insideMargins =
                    QRectF(QPointF(), size).marginsRemoved(kListMargins).adjusted(-1e-9, -1e-9, 1e-9, 1e-9);
                EXPECT_TRUE(insideMargins.contains(contents));
                if (landscape) {
                    EXPECT_TRUE(printable.contains(onPaper(contents, size, true)));
                    EXPECT_TRUE(printable.contains(onPaper(contents, size, false)));
                } else {
                    EXPECT_TRUE(printable.contains(contents));
                }
            }
    // One page a sheet: the caller keeps the page's margins clear.
    EXPECT_EQ(edgesAsSheetLies({20, 10, 8, 25}, QPageLayout::Portrait), QMarginsF(20, 10, 8, 25));
    EXPECT_EQ(edgesAsSheetLies({20, 10, 8, 25}, QPageLayout::Landscape), QMarginsF(25, 20, 25, 20));
}

} // namespace
