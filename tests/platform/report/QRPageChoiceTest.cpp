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

TQRPageChoice choiceOf(const char* ranges, TQRPageSet set, bool lastFirst)
{
    TQRPageChoice choice;
    if (ranges)
        choice.ranges = QPageRanges::fromString(QString::fromLatin1(ranges));
    choice.set = set;
    choice.lastFirst = lastFirst;
    return choice;
}

// The range first, then odd or even by the pages' own numbers, then the
// order.
TEST(QRPageChoice, ThePagesChosenPrintInTheOrderChosen)
{
    struct Case {
        TQRPageChoice choice;
        const char* printed;
    };
    const Case cases[] = {
        {choiceOf(nullptr, TQRPageSet::All, false), "1,2,3,4,5"},
        {choiceOf("1-4", TQRPageSet::Odd, true), "3,1"},
        {choiceOf("2-5", TQRPageSet::Odd, true), "5,3"},
        {choiceOf("2-5", TQRPageSet::Even, false), "2,4"},
        {choiceOf("1-2,5", TQRPageSet::All, true), "5,2,1"},
        {choiceOf("4-9", TQRPageSet::All, false), "4,5"},
        {choiceOf("2", TQRPageSet::Odd, false), ""},
        {choiceOf("6-9", TQRPageSet::All, false), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(numbers(pagesInPrintOrder(5, c.choice)).toStdString(), c.printed);
    }
}

// Copies repeat sheets, as a printer's do: all of them in turn when
// collated, each one in place otherwise.
TEST(QRPageChoice, CopiesRepeatTheSheets)
{
    struct Case {
        std::size_t places;
        int copies;
        bool collate;
        const char* sheets;
    };
    const Case cases[] = {
        {1, 1, true, "1|2|3"},       {1, 2, true, "1|2|3|1|2|3"}, {1, 2, false, "1|1|2|2|3|3"},
        {2, 2, true, "1,2|3|1,2|3"}, {2, 2, false, "1,2|1,2|3|3"}, {4, 1, true, "1,2,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheets);
        QStringList sheets;
        const std::vector<std::vector<int>> painted = sheetsOf({0, 1, 2}, c.places);
        for (const int sheet : copiesInPrintOrder(painted.size(), c.copies, c.collate))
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

} // namespace
