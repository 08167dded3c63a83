#pragma once

// The stock list report's tests: a program folder with a stock store and a
// main grid filled the way the main window fills it, and the PDF command run
// on it.
#include "report/StockListQRListForm.h"

#include "controls/TBaseEdit.h"
#include "controls/XnsGrid.h"
#include "data/QuorviDef.h"
#include "platform/sys/Clock.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxResponder.h"
#include "tests/report/PdfTools.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

inline QString itemNumber(int i) { return QStringLiteral("S-%1").arg(i, 4, 10, QLatin1Char('0')); }

// A program folder with PHOTO/, the stock store and a main grid of n items.
class StockListReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programDir.isValid());
        setProgramFolderOverride(QFile::encodeName(programDir.path()).toStdString());
        ASSERT_TRUE(QDir(programDir.path()).mkdir(QStringLiteral("PHOTO")));
        setClockOverride([] { return LocalTime{2026, 3, 7, 10, 0, 0, 0}; });
        StockData = StockStore();
        grid.SetColCount(15);
        grid.SetFixedRows(2);
        grid.SetRowCount(3);
        grid.hide();
        TQuickRep::forgetPrinterPrintedWith();
    }
    void TearDown() override
    {
        TQuickRep::forgetPrinterPrintedWith();
        StockData = StockStore();
        setClockOverride({});
        setProgramFolderOverride("");
    }

    QString photoPath(const QString& name) const { return programDir.path() + QStringLiteral("/PHOTO/") + name; }

    void writePhoto(const QString& name, QSize size, const char* format)
    {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(QColor(200, 30, 30));
        ASSERT_TRUE(photo.save(photoPath(name), format));
    }

    // Keeps the first half of a photo file, as a broken-off copy would.
    void cutOff(const QString& name)
    {
        QFile file(photoPath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(file.size() / 2));
    }

    static bool allWhite(const QImage& image, int tolerance = 0)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 255 - tolerance || qGreen(p) < 255 - tolerance || qBlue(p) < 255 - tolerance)
                    return false;
            }
        return true;
    }

    // Row i of the list: item S-000i with a two-line description and a photo
    // whose kind cycles through JPEG, PNG, bitmap, upper-case .JPG and none.
    void fillList(int n, bool withPhotos = true)
    {
        grid.SetRowCount(2 + std::max(n, 1));
        for (int i = 0; i < n; ++i) {
            StockRecord record;
            record.ItemNumber = itemNumber(i);
            record.TradeName = QStringLiteral("商品%1").arg(i);
            record.Description = QStringLiteral("説明%1\r\n二行目").arg(i);
            static const char* const kinds[][2] = {{"jpg", "JPEG"}, {"png", "PNG"}, {"bmp", "BMP"}, {"JPG", "JPEG"}};
            if (withPhotos && i % 5 < 4) {
                record.Photo = itemNumber(i) + QLatin1Char('.') + QLatin1String(kinds[i % 5][0]);
                writePhoto(record.Photo, QSize(64, 48), kinds[i % 5][1]);
            }
            StockData.Records.push_back(record);
            setRow(2 + i, record.ItemNumber, record.TradeName, 1000 + i);
        }
        if (n > 0)
            grid.show();
    }

    void setRow(int row, const QString& item, const QString& name, int fee)
    {
        grid.SetCellStr(row, 2, item);
        grid.SetCellStr(row, 3, name);
        grid.SetCellStr(row, 4, QStringLiteral("1"));
        grid.SetCellStr(row, 5, FormatAmount(fee));
        grid.SetCellStr(row, 6, FormatAmount(fee / 10));
        grid.SetCellStr(row, 8, FormatAmount(fee + fee / 10));
        grid.SetCellStr(row, 9, FormatAmount(fee + fee / 10));
        grid.SetCellStr(row, 10, QStringLiteral("2026/01/15"));
        grid.SetCellStr(row, 11, FormatAmount(-250));
    }

    QTemporaryDir programDir;
    ScopedTempFolder temp;
    QWidget owner;
    XnsGrid grid;
};

struct PdfRun {
    QString file;
    QString text;       // all pages, separated by form feeds
    QStringList pages;  // text of each page
    QByteArray bytes;
};

class StockListPdf : public StockListReport {
protected:
    PdfRun exportList(int n)
    {
        fillList(n);
        return exportShownList();
    }

    PdfRun exportShownList()
    {
        PdfRun run;
        run.file = temp.file(QStringLiteral("在庫一覧.pdf"));
        ScriptedFileDialogs dialogs;
        ScriptedMessageBoxResponder messages;
        dialogs.expectSave(temp.file(QStringLiteral("在庫一覧")));
        EXPECT_TRUE(SaveStockListPDF(&owner, &grid, dialogs));
        EXPECT_TRUE(dialogs.allAnswered());
        EXPECT_EQ(dialogs.requests().front().filter, QStringLiteral("PDFファイル|*.pdf"));
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_EQ(StockListQRListForm, nullptr); // the command's form is gone
        EXPECT_TRUE(owner.findChildren<TStockListQRListForm*>().isEmpty());
        run.text = pdfText(run.file);
        run.pages = run.text.split(QLatin1Char('\f'));
        run.bytes = readFileBytes(run.file);
        return run;
    }

    void checkList(int n)
    {
        const PdfRun run = exportList(n);
        const int pages = std::max(1, (n + 9) / 10);
        ASSERT_EQ(pdfPageCount(run.file), pages);
        EXPECT_EQ(pdfPageSize(run.file, pages), QStringLiteral("841.89 x 595.276"));
        // The font's maps are compressed, the ToUnicode map and the
        // CIDToGIDMap, and so is each page's content.
        EXPECT_EQ(run.bytes.count("/FlateDecode"), 2 + pages);
        for (int p = 1; p <= pages; ++p) {
            const QString& text = run.pages[p - 1];
            EXPECT_TRUE(text.contains(QStringLiteral("在庫一覧表"))) << p;
            EXPECT_TRUE(text.contains(QStringLiteral("2026/3/7"))) << p;
            for (const char16_t* header : {u"写真", u"品番", u"商品説明", u"在庫金額", u"販売日", u"粗利"})
                EXPECT_TRUE(text.contains(QString::fromUtf16(header))) << p;
            EXPECT_TRUE(text.contains(QStringLiteral("(%1/%2)").arg(p).arg(pages))) << p;
            EXPECT_EQ(text.count(QStringLiteral("S-")), std::min(10, n - 10 * (p - 1))) << p;
            for (int i = 10 * (p - 1); i < std::min(n, 10 * p); ++i)
                EXPECT_EQ(text.count(itemNumber(i)), 1) << itemNumber(i).toStdString() << " page " << p;
        }
        EXPECT_FALSE(run.text.contains(QStringLiteral("/0)")));
        EXPECT_EQ(run.text.count(QStringLiteral("S-")), n);
        // One picture per row (white where there is no photo), a frame per
        // column in the header and in every row.
        const QString images = runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), run.file});
        EXPECT_EQ(images.count(QStringLiteral(" jpeg ")), n);
        EXPECT_EQ(pdfContents(run.bytes).count(" re\n"), 15 * (pages + n));
        EXPECT_EQ(sbfFileCount(temp.path()), 0);
        // The list's one font carries its glyphs and a ToUnicode map, encoded Identity-H.
        const QString fonts = runPdfTool(QStringLiteral("pdffonts"), {run.file});
        EXPECT_TRUE(fonts.contains(QRegularExpression(
            QStringLiteral("IPAGothic-Identity-H\\s+CID TrueType\\s+Identity-H\\s+yes\\s+yes\\s+yes"))))
            << fonts.toStdString();
        EXPECT_FALSE(fonts.contains(QStringLiteral("CID Type 0")));
    }
};
