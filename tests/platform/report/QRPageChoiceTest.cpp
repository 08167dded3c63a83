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
        QRectF first;
        QRectF second;
    };
    const Case cases[] = {
        // Two landscape pages lie largest one above the other on the sheet turned upright.
        {"2", "lrtb", landscape, QPageLayout::Portrait, QRectF(0, 0, 210, 148.5), QRectF(0, 148.5, 210, 148.5)},
        {"4", "lrtb", landscape, QPageLayout::Landscape, QRectF(0, 0, 148.5, 105), QRectF(148.5, 0, 148.5, 105)},
        {"4", "rltb", landscape, QPageLayout::Landscape, QRectF(148.5, 0, 148.5, 105), QRectF(0, 0, 148.5, 105)},
        {"4", "rlbt", landscape, QPageLayout::Landscape, QRectF(148.5, 105, 148.5, 105), QRectF(0, 105, 148.5, 105)},
        {"4", "btlr", landscape, QPageLayout::Landscape, QRectF(0, 105, 148.5, 105), QRectF(0, 0, 148.5, 105)},
        {"4", "tbrl", landscape, QPageLayout::Landscape, QRectF(148.5, 0, 148.5, 105), QRectF(148.5, 105, 148.5, 105)},
        {"2", "lrtb", a4, QPageLayout::Landscape, QRectF(0, 0, 148.5, 210), QRectF(148.5, 0, 148.5, 210)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.count) + " " + c.layout);
        const TQRSheetLayout sheet =
            sheetLayout({QString::fromLatin1(c.count), QString::fromLatin1(c.layout)}, c.page, a4);
        ASSERT_EQ(sheet.places.size(), std::size_t(QString::fromLatin1(c.count).toInt()));
        EXPECT_EQ(sheet.orientation, c.sheet);
        EXPECT_EQ(sheet.places[0], c.first);
        EXPECT_EQ(sheet.places[1], c.second);
    }
    const TQRSheetLayout one = sheetLayout({}, landscape, a4);
    ASSERT_EQ(one.places.size(), 1U);
    EXPECT_EQ(one.places[0], QRectF(QPointF(), landscape));
    EXPECT_EQ(one.orientation, QPageLayout::Landscape);
}

} // namespace
