/*
 * Tests how a pipe-separated filter string of description and pattern pairs becomes Qt name
 * filters, how those filters look and behave in a real QFileDialog, and the default-extension and
 * scripted-answer helpers. Two helpers read the dialog's own widgets by object name to see what a
 * user would see. The dialog test writes empty files into a temporary folder and applies each
 * filter in turn to a shown dialog. Because the folder is read in the background, it then waits
 * for the listing to match. The last test answers calls made through fileDialogs() from a
 * ScriptedFileDialogs and counts the calls it did not expect.
 */
#include "platform/ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace {

// The filter names the dialog shows, in order.
QStringList shownFilters(const QFileDialog& dialog)
{
    // If the combo is not found, the null check in the loop condition stops it at once and an
    // empty list is returned.
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QStringList names;
    for (int i = 0; combo && i < combo->count(); ++i)
        names << combo->itemText(i);
    return names;
}

// The files the dialog lists for its chosen filter.
QStringList listedFiles(const QFileDialog& dialog)
{
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    QStringList names;
    if (!view || !view->model())
        return names;
    const QAbstractItemModel* model = view->model();
    // Only the rows under the view's root index are read, which are the entries of the folder the
    // dialog shows.
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex i = model->index(r, 0, view->rootIndex());
        // Files that the filter excludes can stay in the view but disabled, so only enabled
        // entries count as listed.
        if (model->flags(i) & Qt::ItemIsEnabled)
            names << i.data().toString();
    }
    // Sorted so the result does not depend on the model's order; the expected lists are written
    // alphabetically.
    names.sort();
    return names;
}

// Each expected string ends with the blank-separated pattern group Qt reads as the filter. Before
// it comes the shown description, which gets its patterns appended unless it already shows exactly
// them. For example, "PDFファイル|*.pdf" becomes "PDFファイル (*.pdf) (*.pdf)", while
// "CSVファイル(*.csv)|*.csv" keeps its description unchanged.
TEST(FileDialogs, FilterSyntax)
{
    struct Case {
        const char16_t* pipeFilter;
        QStringList expected;
    };
    const Case cases[] = {
        {u"CSVファイル(*.csv)|*.csv", {QStringLiteral("CSVファイル(*.csv) (*.csv)")}},
        {u"PDFファイル|*.pdf", {QStringLiteral("PDFファイル (*.pdf) (*.pdf)")}},
        {u"すべて (*.jpg;*.png)|*.jpg;*.png",
         {QStringLiteral("すべて (*.jpg;*.png) (*.jpg *.png)")}},
        {u"画像|*.bmp;*.jpg|全て|*.*", {QStringLiteral("画像 (*.bmp *.jpg) (*.bmp *.jpg)"), QStringLiteral("全て (*.*) (*.*)")}},
        // A description naming other patterns than its own keeps them and shows the true ones.
        {u"画像 (*.bmp)|*.bmp;*.jpg", {QStringLiteral("画像 (*.bmp) (*.bmp *.jpg) (*.bmp *.jpg)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtNameFilters(QString::fromUtf16(c.pipeFilter)), c.expected) << QString::fromUtf16(c.pipeFilter).toStdString();
}

// Every file dialog of the program shows each filter's description once and
// its patterns once, lists the files of the chosen filter, and reports the
// chosen filter's position.
TEST(FileDialogs, EachFilterShowsItsDescriptionOnceAndListsItsFiles)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Opening each file for writing creates it empty. "note.txt" matches no filter and must never
    // be listed, and "b.jpeg" tells "*.jpeg" apart from "*.jpg".
    for (const char* name : {"list.csv", "list.pdf", "a.jpg", "b.jpeg", "c.png", "d.bmp", "note.txt"}) {
        QFile f(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Filter {
        QString shown;
        QStringList listed;
    };
    struct Case {
        const char* dialog;
        const char16_t* pipeFilter;
        std::vector<Filter> filters;
    };
    const QStringList pictures = {QStringLiteral("a.jpg"), QStringLiteral("b.jpeg"), QStringLiteral("c.png"),
                                  QStringLiteral("d.bmp")};
    const Case cases[] = {
        {"CSV export", u"CSVファイル(*.csv)|*.csv", {{QStringLiteral("CSVファイル(*.csv)"), {QStringLiteral("list.csv")}}}},
        {"stock list PDF", u"PDFファイル|*.pdf", {{QStringLiteral("PDFファイル (*.pdf)"), {QStringLiteral("list.pdf")}}}},
        {"photo intake",
         u"すべて (*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|JPEG イメージファイル (*.jpg)|*.jpg|"
         u"JPEG イメージファイル (*.jpeg)|*.jpeg|PNG イメージファイル (*.png)|*.png|ビットマップ (*.bmp)|*.bmp",
         {{QStringLiteral("すべて (*.jpg;*.jpeg;*.png;*.bmp)"), pictures},
          {QStringLiteral("JPEG イメージファイル (*.jpg)"), {QStringLiteral("a.jpg")}},
          {QStringLiteral("JPEG イメージファイル (*.jpeg)"), {QStringLiteral("b.jpeg")}},
          {QStringLiteral("PNG イメージファイル (*.png)"), {QStringLiteral("c.png")}},
          {QStringLiteral("ビットマップ (*.bmp)"), {QStringLiteral("d.bmp")}}}},
        // The dialog shows a run of blanks as one.
        {"photo save",
         u"JPEG イメージファイル (*.jpg)|*.jpg|PNGイメージファイル  (*.png)|*.png|ビットマップ (*.bmp)|*.bmp",
         {{QStringLiteral("JPEG イメージファイル (*.jpg)"), {QStringLiteral("a.jpg")}},
          {QStringLiteral("PNGイメージファイル (*.png)"), {QStringLiteral("c.png")}},
          {QStringLiteral("ビットマップ (*.bmp)"), {QStringLiteral("d.bmp")}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        QFileDialog dialog(nullptr, QString(), folder.path());
        const QString pipeFilter = QString::fromUtf16(c.pipeFilter);
        // The index is 1-based, so 1 chooses the first filter. The combo is checked before the
        // dialog is shown.
        applyNameFilters(dialog, pipeFilter, 1);
        QStringList shown;
        for (const Filter& f : c.filters)
            shown << f.shown;
        // The shown names lack the trailing pattern group that qtNameFilters adds.
        EXPECT_EQ(shownFilters(dialog), shown);
        dialog.show();
        for (int i = 0; i < int(c.filters.size()); ++i) {
            // The whole filter string is applied again with another index, and that index becomes
            // the chosen filter.
            applyNameFilters(dialog, pipeFilter, i + 1);
            EXPECT_EQ(chosenFilterIndex(dialog), i + 1);
            // The folder is read in the background.
            EXPECT_TRUE(QTest::qWaitFor([&] { return listedFiles(dialog) == c.filters[i].listed; }, 20000))
                << c.filters[i].shown.toStdString() << " lists " << listedFiles(dialog).join(u' ').toStdString();
        }
        dialog.hide();
    }
}

TEST(FileDialogs, DefaultExtensionAndScriptedAnswers)
{
    // A leading dot on the extension is optional, a name with its own extension keeps it, and an
    // empty name, as from a cancelled dialog, stays empty.
    EXPECT_EQ(withDefaultExtension(QStringLiteral("/tmp/list"), QStringLiteral(".csv")), QStringLiteral("/tmp/list.csv"));
    EXPECT_EQ(withDefaultExtension(QStringLiteral("/tmp/list.txt"), QStringLiteral("csv")), QStringLiteral("/tmp/list.txt"));
    EXPECT_EQ(withDefaultExtension(QString(), QStringLiteral("csv")), QString());

    ScriptedFileDialogs dialogs;
    dialogs.expectSave(QStringLiteral("/tmp/out"));
    // The scripted answer "/tmp/out" gets the default extension ".pdf".
    EXPECT_EQ(fileDialogs().saveFileName(nullptr, {QStringLiteral("保存"), {}, {}, {}, QStringLiteral(".pdf")}),
              QStringLiteral("/tmp/out.pdf"));
    // Nothing was expected, so the call returns an empty name and records the one failure checked
    // below.
    EXPECT_EQ(fileDialogs().openFileName(nullptr, {}), QString());
    EXPECT_EQ(dialogs.failures().size(), 1);
}

} // namespace
