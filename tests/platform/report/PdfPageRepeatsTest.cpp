// A PDF that Qt wrote, its pages shown again in another order and as often
// as asked, as the tools that read PDF files see it.
#include "platform/report/PdfPageRepeats.h"

#include "tests/report/PdfTools.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each page shows "(n/pages)" and then `rows` rows of a stock list, each cell
// drawn on its own and each row ruled off, as the list's pages are.
QByteArray qtPdf(int pages, int rows = 0)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("IPAGothic"), 8));
    const int lineHeight = painter.fontMetrics().height();
    const int width = writer.width();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            writer.newPage();
        painter.drawText(0, lineHeight, QStringLiteral("(%1/%2)").arg(page).arg(pages));
        for (int row = 1; row <= rows; ++row) {
            const int y = (row + 2) * lineHeight;
            painter.drawText(0, y, QStringLiteral("A%1-%2").arg(page).arg(row, 3, 10, QLatin1Char('0')));
            painter.drawText(width / 8, y, QStringLiteral("ボールペン（黒）　0.5mm 油性インク 10本入"));
            painter.drawText(width / 2, y, QStringLiteral("東倉庫 棚%1 段%2").arg(row % 12).arg(row % 5));
            painter.drawText(width * 3 / 4, y, QStringLiteral("%1 本").arg(page * 131 + row * 17));
            painter.drawLine(0, y + lineHeight / 4, width, y + lineHeight / 4);
        }
    }
    painter.end();
    return buffer.data();
}

struct ToolRun {
    bool succeeded = false;
    QString output; // both channels
};

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    run.succeeded = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                    process.exitCode() == 0;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

class PdfPageRepeats : public ::testing::Test {
protected:
    QString saved(const QByteArray& pdf)
    {
        const QString path = folder.filePath(QStringLiteral("repeated.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        return path;
    }

    // The first line of each page's text, as poppler reads the pages in turn.
    static QStringList pageLabels(const QString& file)
    {
        QStringList labels;
        const QStringList pages = pdfText(file).split(QLatin1Char('\f'));
        for (qsizetype i = 0; i + 1 < pages.size(); ++i) // the last form feed ends the last page
            labels << pages[i].trimmed().section(QLatin1Char('\n'), 0, 0);
        return labels;
    }

    // Read through its own cross-reference tables, with nothing repaired, by
    // each reader; drawn without error.
    static void expectReadsCleanly(const QString& file)
    {
        const ToolRun poppler = runTool(QStringLiteral("pdfinfo"), {file});
        EXPECT_TRUE(poppler.succeeded) << poppler.output.toStdString();
        EXPECT_FALSE(poppler.output.contains(QStringLiteral("Error"))) << poppler.output.toStdString();
        const ToolRun mupdf = runTool(QStringLiteral("mutool"), {QStringLiteral("info"), file});
        EXPECT_TRUE(mupdf.succeeded) << mupdf.output.toStdString();
        EXPECT_FALSE(mupdf.output.contains(QStringLiteral("warning")) || mupdf.output.contains(QStringLiteral("error")))
            << mupdf.output.toStdString();
        const ToolRun ghostscript = runTool(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNODISPLAY"),
                                                                   QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                                                   QStringLiteral("-dSAFER"), file});
        EXPECT_TRUE(ghostscript.succeeded) << ghostscript.output.toStdString();
        EXPECT_TRUE(ghostscript.output.trimmed().isEmpty()) << ghostscript.output.toStdString();
    }

    QTemporaryDir folder;
};

QStringList labelsOf(const std::vector<int>& order, int pages)
{
    QStringList labels;
    for (int index : order)
        labels << QStringLiteral("(%1/%2)").arg(index + 1).arg(pages);
    return labels;
}

TEST_F(PdfPageRepeats, ThePagesShowInTheOrderGiven)
{
    const QByteArray document = qtPdf(3);
    struct Case {
        const char* name;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"collated copies", {0, 1, 2, 0, 1, 2, 0, 1, 2}},
        {"uncollated copies", {0, 0, 0, 1, 1, 1, 2, 2, 2}},
        {"one page, the others left out", {1}},
        {"one page twice, the others left out", {2, 2}},
        {"reversed", {2, 1, 0}},
        {"reversed copies", {2, 1, 0, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = saved(repeatPdfPages(document, c.order));
        EXPECT_EQ(pdfPageCount(file), int(c.order.size()));
        EXPECT_EQ(pageLabels(file), labelsOf(c.order, 3));
        expectReadsCleanly(file);
    }
}

TEST_F(PdfPageRepeats, ADocumentAlreadyRepeatedRepeatsAgain)
{
    const QByteArray copies = repeatPdfPages(qtPdf(3), {0, 1, 2, 0, 1, 2});
    const QString file = saved(repeatPdfPages(copies, {5, 0, 4, 4}));
    EXPECT_EQ(pageLabels(file), (QStringList{"(3/3)", "(1/3)", "(2/3)", "(2/3)"}));
    expectReadsCleanly(file);
}

// Ten copies of the pages cost little more than the pages once.
TEST_F(PdfPageRepeats, RepeatsShareThePagesContent)
{
    const QByteArray document = qtPdf(5, 60);
    std::vector<int> tenCopies;
    for (int copy = 0; copy < 10; ++copy)
        for (int page = 0; page < 5; ++page)
            tenCopies.push_back(page);
    const QByteArray repeated = repeatPdfPages(document, tenCopies);
    EXPECT_LE(double(repeated.size()), 1.3 * double(document.size()));
    const QString file = saved(repeated);
    EXPECT_EQ(pageLabels(file), labelsOf(tenCopies, 5));
    expectReadsCleanly(file);
}

// The same document with bytes of it replaced by as many others, so that
// every offset in it stays right.
QByteArray withReplaced(QByteArray pdf, const QByteArray& before, const QByteArray& after)
{
    const qsizetype at = pdf.indexOf(before);
    EXPECT_GE(at, 0) << before.toStdString();
    EXPECT_EQ(before.size(), after.size());
    return pdf.replace(at, before.size(), after);
}

// The same document with its first page's object blanked out: the
// cross-reference table still places it, but it is not there.
QByteArray withFirstPageGone(QByteArray pdf)
{
    const qsizetype page = pdf.indexOf("/Type /Page\n");
    const qsizetype start = pdf.lastIndexOf("endobj\n", page) + 7;
    const qsizetype end = pdf.indexOf("endobj\n", page) + 7;
    return pdf.replace(start, end - start, QByteArray(end - start, ' '));
}

TEST_F(PdfPageRepeats, WhatCannotBeRepeatedIsRefused)
{
    const QByteArray document = qtPdf(3);
    struct Case {
        const char* name;
        QByteArray pdf;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"an index past the last page", document, {0, 3}},
        {"a negative index", document, {-1}},
        {"no page", document, {}},
        {"no PDF", QByteArray("%PDF-1.4\nnot a document\n"), {0}},
        {"nothing", QByteArray(), {0}},
        {"a document cut short", document.left(document.size() / 2), {0}},
        {"a page tree of two levels", withReplaced(document, "/Type /Page\n", "/Type /Pages"), {0}},
        {"a page count that the kids do not match", withReplaced(document, "/Count 3", "/Count 4"), {0}},
        {"a page that is missing", withFirstPageGone(document), {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(repeatPdfPages(c.pdf, c.order).isEmpty());
    }
}

} // namespace
