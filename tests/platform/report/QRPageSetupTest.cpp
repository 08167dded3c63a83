// The page goes into Qt's page set-up dialog as the printer holds it and
// comes back out of the dialog as it went in: paper (also one the dialog
// lists only as "Custom"), orientation and margins.
#include "platform/report/QRPageSetup.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTest>
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace {

QPageLayout pageOf(const QPageSize& paper, QPageLayout::Orientation orientation, const QMarginsF& margins)
{
    QPageLayout page(paper, orientation, QMarginsF(), QPageLayout::Millimeter);
    page.setMode(QPageLayout::FullPageMode);
    page.setMargins(margins);
    return page;
}

// A printer that prints to a file, holding the page.
std::unique_ptr<QPrinter> fileHolding(const QPageLayout& page)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    putPageOnPrinter(*printer, page);
    return printer;
}

TEST(QRPageSetup, APageComesOutOfTheSetUpAsItWentIn)
{
    struct Case {
        const char* name;
        QPageLayout page;
    };
    const Case cases[] = {
        {"the list's own page", pageOf(QPageSize(QPageSize::A4), QPageLayout::Landscape, {12.7, 12.7, 12.7, 12.7})},
        {"Letter portrait, margins of their own",
         pageOf(QPageSize(QPageSize::Letter), QPageLayout::Portrait, {5, 10, 15, 20})},
        {"a custom paper", pageOf(QPageSize(QSizeF(150, 200), QPageSize::Millimeter), QPageLayout::Landscape,
                                  {0, 30, 0, 30})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QPrinter> printer = fileHolding(c.page);
        QPageSetupDialog dialog(printer.get());
        showPageInSetUp(dialog, printer->pageLayout().pageSize(), TQRPrintSetUp{c.page, {}, TQRPageSet::All});

        const std::optional<QPageLayout> back = pageInSetUp(dialog);

        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(back->pageSize().isEquivalentTo(c.page.pageSize()))
            << back->pageSize().name().toStdString();
        EXPECT_EQ(back->orientation(), c.page.orientation());
        const QMarginsF margins = back->margins(QPageLayout::Millimeter);
        const QMarginsF wanted = c.page.margins(QPageLayout::Millimeter);
        EXPECT_NEAR(margins.left(), wanted.left(), 0.01);
        EXPECT_NEAR(margins.top(), wanted.top(), 0.01);
        EXPECT_NEAR(margins.right(), wanted.right(), 0.01);
        EXPECT_NEAR(margins.bottom(), wanted.bottom(), 0.01);
    }
}

// Each order of pages on a sheet goes in and comes out as the item whose
// label names it, whatever the dialog itself would set on the printer.
TEST(QRPageSetup, PagesPerSheetComeOutInTheOrderTheirLabelsName)
{
    struct Case {
        const char* layout;
        const char* label;
    };
    const Case cases[] = {
        {"lrtb", "Left to Right, Top to Bottom"}, {"lrbt", "Left to Right, Bottom to Top"},
        {"rltb", "Right to Left, Top to Bottom"}, {"rlbt", "Right to Left, Bottom to Top"},
        {"btlr", "Bottom to Top, Left to Right"}, {"btrl", "Bottom to Top, Right to Left"},
        {"tblr", "Top to Bottom, Left to Right"}, {"tbrl", "Top to Bottom, Right to Left"},
    };
    QPrinter printer(QPrinter::HighResolution);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        QPageSetupDialog dialog(&printer);
        const TQRPagesPerSheet perSheet{QStringLiteral("4"), QString::fromLatin1(c.layout)};
        showPageInSetUp(dialog, printer.pageLayout().pageSize(), TQRPrintSetUp{QPageLayout(), perSheet, TQRPageSet::All});
        const auto* orders = dialog.findChild<QComboBox*>(QStringLiteral("pagesPerSheetLayoutCombo"));
        ASSERT_NE(orders, nullptr);
        EXPECT_EQ(orders->currentText(), QCoreApplication::translate("QPrintDialog", c.label));

        const std::optional<TQRPagesPerSheet> back = pagesPerSheetInSetUp(dialog);

        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->count, QStringLiteral("4"));
        EXPECT_EQ(back->layout.toStdString(), c.layout);
    }
}

// A paper counts as chosen only when the user picked another than the one
// the dialog showed (the one that prints there): the set-up keeps its own
// paper, and takes the orientation, margins and pages per sheet chosen.
TEST(QRPageSetup, APaperTheDialogMerelyShowedIsNoChoice)
{
    const TQRPrintSetUp before{pageOf(QPageSize(QPageSize::A4), QPageLayout::Landscape, {12.7, 12.7, 12.7, 12.7}),
                               {},
                               TQRPageSet::All};
    const QPageSize shown(QPageSize::Letter);
    struct Case {
        const char* name;
        std::function<void(QPageSetupDialog&)> step;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        double top;
        const char* perSheet;
    };
    const auto portrait = [](QPageSetupDialog& dialog) { dialog.findChild<QRadioButton*>("portrait")->click(); };
    const auto topOf30 = [](QPageSetupDialog& dialog) { dialog.findChild<QDoubleSpinBox*>("topMargin")->setValue(30); };
    const auto twoUp = [](QPageSetupDialog& dialog) {
        dialog.findChild<QComboBox*>("pagesPerSheetCombo")->setCurrentIndex(1);
    };
    const auto a5 = [](QPageSetupDialog& dialog) {
        auto* papers = dialog.findChild<QComboBox*>("pageSizeCombo");
        for (int i = 0; i < papers->count(); ++i)
            if (papers->itemData(i).value<QPageSize>().id() == QPageSize::A5)
                papers->setCurrentIndex(i);
    };
    const Case cases[] = {
        {"nothing changed", [](QPageSetupDialog&) {}, QPageSize::A4, QPageLayout::Landscape, 12.7, "1"},
        {"portrait", portrait, QPageSize::A4, QPageLayout::Portrait, 12.7, "1"},
        {"a top margin of 30 mm", topOf30, QPageSize::A4, QPageLayout::Landscape, 30, "1"},
        {"two a sheet", twoUp, QPageSize::A4, QPageLayout::Landscape, 12.7, "2"},
        {"A5 picked", a5, QPageSize::A5, QPageLayout::Landscape, 12.7, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter printer(QPrinter::HighResolution);
        QPageSetupDialog dialog(&printer);
        showPageInSetUp(dialog, shown, before);
        c.step(dialog);

        const TQRPrintSetUp chosen = setUpChosenIn(dialog, shown, before);

        EXPECT_EQ(chosen.page.pageSize().id(), c.paper) << chosen.page.pageSize().name().toStdString();
        EXPECT_EQ(chosen.page.orientation(), c.orientation);
        EXPECT_NEAR(chosen.page.margins(QPageLayout::Millimeter).top(), c.top, 0.01);
        EXPECT_EQ(chosen.pagesPerSheet.count.toStdString(), c.perSheet);
    }
}

// A printer that cannot print within 15 mm of the paper's top and bottom
// and 5 mm of its sides, on A4.
PrinterPapers wideEdgedA4()
{
    PrinterPapers papers;
    papers.status = PrintSubmissionStatus::Taken;
    papers.supported = {"iso_a4_210x297mm"};
    papers.preferred = "iso_a4_210x297mm";
    papers.edges = {{QSizeF(209.9, 297.04), QMarginsF(5, 15, 5, 15)}};
    return papers;
}

QString marginsIn(const QWidget& dialog)
{
    QStringList sides;
    for (const char* side : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
        sides << QString::number(dialog.findChild<QDoubleSpinBox*>(QLatin1String(side))->value());
    return sides.join(QLatin1Char(' '));
}

QString marginsOf(const QMarginsF& margins)
{
    return QStringLiteral("%1 %2 %3 %4").arg(margins.left()).arg(margins.top()).arg(margins.right()).arg(margins.bottom());
}

// The printer's unprintable edges on a paper: as it lists them for that
// size, either way round, the widest of each edge where it lists the size
// more than once; the widest it lists for a paper it does not list; none
// where it lists none.
TEST(QRPageSetup, AnUnprintableEdgeIsThePrintersOwnForThePaper)
{
    PrinterPapers papers = wideEdgedA4();
    papers.edges.append({QSizeF(215.9, 279.4), QMarginsF(6, 4, 8, 20)});
    papers.edges.append({QSizeF(420, 297), QMarginsF(1, 2, 3, 4)}); // A3 fed sideways
    papers.edges.append({QSizeF(210, 297), QMarginsF(0, 0, 0, 0)}); // A4 borderless, for photo paper
    papers.edges.append({QSizeF(210, 297), QMarginsF(6, 3, 3, 3)});
    struct Case {
        const char* name;
        QPageSize paper;
        const char* edges;
    };
    const Case cases[] = {
        {"A4, listed three times, borderless too", QPageSize(QPageSize::A4), "6 15 5 15"},
        {"Letter", QPageSize(QPageSize::Letter), "6 4 8 20"},
        {"A3, listed fed sideways", QPageSize(QPageSize::A3), "4 3 4 3"},
        {"a paper not listed, either way round", QPageSize(QPageSize::B5), "20 15 20 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(marginsOf(unprintableEdges(papers, c.paper)).toStdString(), c.edges);
    }
    EXPECT_EQ(marginsOf(unprintableEdges(PrinterPapers(), QPageSize(QPageSize::A4))).toStdString(), "0 0 0 0");
}

// The dialog shows the margins that print on its printer: the page's own,
// or the printer's unprintable edge where that is wider, on the paper and
// orientation the dialog shows; it takes none nearer the edge. A margin the
// dialog merely widened is no choice: the page keeps its own.
TEST(QRPageSetup, TheMarginsShownAreTheMarginsThatPrint)
{
    const TQRPrintSetUp before{pageOf(QPageSize(QPageSize::A4), QPageLayout::Landscape, {12.7, 12.7, 12.7, 12.7}),
                               {},
                               TQRPageSet::All};
    const auto click = [](const char* button) {
        return [button](QPageSetupDialog& dialog) { dialog.findChild<QRadioButton*>(button)->click(); };
    };
    const auto set = [](const char* side, double value) {
        return [side, value](QPageSetupDialog& dialog) {
            dialog.findChild<QDoubleSpinBox*>(QLatin1String(side))->setValue(value);
        };
    };
    // The unit picked from the list, as a user picks it.
    const auto unit = [](QPageLayout::Unit chosen) {
        return [chosen](QPageSetupDialog& dialog) {
            auto* units = dialog.findChild<QComboBox*>(QStringLiteral("unitCombo"));
            const int index = units->findData(QVariant::fromValue(chosen));
            units->setCurrentIndex(index);
            emit units->activated(index);
        };
    };
    const auto inches = unit(QPageLayout::Inch);
    const auto points = unit(QPageLayout::Point);
    const auto millimetres = unit(QPageLayout::Millimeter);
    // Typed over the margin shown, then Return.
    const auto type = [](const char* side, const char* text) {
        return [side, text](QPageSetupDialog& dialog) {
            auto* margin = dialog.findChild<QDoubleSpinBox*>(QLatin1String(side));
            margin->selectAll();
            QTest::keyClicks(margin, QString::fromLatin1(text));
            QTest::keyClick(margin, Qt::Key_Return);
        };
    };
    struct Case {
        const char* name;
        std::vector<std::function<void(QPageSetupDialog&)>> steps;
        const char* shown;  // left top right bottom, in the dialog's unit
        const char* chosen; // millimetres
    };
    // Landscape, the paper's top and bottom lie at the sheet's left and right.
    // The paper allows margins of a third of its width (99 mm) and length (70 mm).
    const Case cases[] = {
        {"nothing changed", {}, "15 12.7 15 12.7", "12.7 12.7 12.7 12.7"},
        {"portrait", {click("portrait")}, "12.7 15 12.7 15", "12.7 12.7 12.7 12.7"},
        {"portrait and back", {click("portrait"), click("landscape")}, "15 12.7 15 12.7", "12.7 12.7 12.7 12.7"},
        {"a top margin of 30 mm", {set("topMargin", 30)}, "15 30 15 12.7", "12.7 30 12.7 12.7"},
        {"a left margin of 20 mm", {set("leftMargin", 20)}, "20 12.7 15 12.7", "20 12.7 12.7 12.7"},
        {"a left margin of 3 mm", {set("leftMargin", 3)}, "15 12.7 15 12.7", "12.7 12.7 12.7 12.7"},
        {"inches", {inches}, "0.59 0.5 0.59 0.5", "12.7 12.7 12.7 12.7"},
        {"inches and back", {inches, millimetres}, "15 12.7 15 12.7", "12.7 12.7 12.7 12.7"},
        {"points, inches, points and back", {points, inches, points, millimetres}, "15 12.7 15 12.7",
         "12.7 12.7 12.7 12.7"},
        {"a top margin of 30 mm, then inches and back", {set("topMargin", 30), inches, millimetres},
         "15 30 15 12.7", "12.7 30 12.7 12.7"},
        {"inches, then portrait", {inches, click("portrait")}, "0.5 0.59 0.5 0.59", "12.7 12.7 12.7 12.7"},
        {"a top margin of 1 inch typed", {inches, type("topMargin", "1"), millimetres}, "15 25.4 15 12.7",
         "12.7 25.4 12.7 12.7"},
        {"the widened margin typed, then portrait", {type("leftMargin", "15"), click("portrait")},
         "15 15 12.7 15", "15 12.7 12.7 12.7"},
        {"a margin typed inside the edge becomes the edge", {type("leftMargin", "3")}, "15 12.7 15 12.7",
         "15 12.7 12.7 12.7"},
        {"a left margin of 400 mm is held", {set("leftMargin", 400)}, "99 12.7 15 12.7", "99 12.7 12.7 12.7"},
        {"400 mm typed is held", {type("leftMargin", "400")}, "99 12.7 15 12.7", "99 12.7 12.7 12.7"},
        {"100 mm typed is held", {type("leftMargin", "100")}, "99 12.7 15 12.7", "99 12.7 12.7 12.7"},
        {"a held margin on a smaller paper, portrait", {set("leftMargin", 400), click("portrait")},
         "70 15 12.7 15", "70 12.7 12.7 12.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QPrinter> printer = fileHolding(before.page);
        QPageSetupDialog dialog(printer.get());
        showPageInSetUp(dialog, QPageSize(QPageSize::A4), before, wideEdgedA4());
        for (const auto& step : c.steps)
            step(dialog);

        EXPECT_EQ(marginsIn(dialog).toStdString(), c.shown);
        const TQRPrintSetUp chosen = setUpChosenIn(dialog, QPageSize(QPageSize::A4), before);
        EXPECT_EQ(marginsOf(chosen.page.margins(QPageLayout::Millimeter)).toStdString(), c.chosen);
    }
}

// A paper of the user's own size too small to hold the printer's edges and
// the list between them grows to the least that does: edges of 15 mm on
// every side of a paper the printer does not list leave a third of 45 mm.
TEST(QRPageSetup, ACustomPaperHoldsThePrintersEdgesAndTheList)
{
    const TQRPrintSetUp before{pageOf(QPageSize(QPageSize::A4), QPageLayout::Landscape, {12.7, 12.7, 12.7, 12.7}),
                               {},
                               TQRPageSet::All};
    const std::unique_ptr<QPrinter> printer = fileHolding(before.page);
    QPageSetupDialog dialog(printer.get());
    showPageInSetUp(dialog, QPageSize(QPageSize::A4), before, wideEdgedA4());
    auto* papers = dialog.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    const int custom = papers->findData(QVariant());
    ASSERT_GE(custom, 0);
    papers->setCurrentIndex(custom);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"))->setValue(30);
    dialog.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"))->setValue(30);
    QCoreApplication::sendPostedEvents();

    const std::optional<QPageLayout> page = pageInSetUp(dialog);
    ASSERT_TRUE(page.has_value());
    const QSizeF size = page->fullRect(QPageLayout::Millimeter).size();
    EXPECT_NEAR(size.width(), 45, 0.01);
    EXPECT_NEAR(size.height(), 45, 0.01);
    EXPECT_EQ(marginsIn(dialog).toStdString(), "15 15 15 15");
}

} // namespace
