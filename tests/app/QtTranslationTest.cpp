#include "app/QuorviApplication.h"
#include "platform/report/QuickRep.h"
#include "platform/ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <functional>

namespace {

// Every text a person can read in the window: its title, the buttons' and
// actions' texts and tool tips, the labels and the group titles.
QStringList textsOf(const QWidget& window)
{
    QStringList texts{window.windowTitle()};
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>())
        texts << b->text() << b->toolTip();
    for (const QAction* a : window.findChildren<QAction*>())
        texts << a->text() << a->toolTip();
    for (const QLabel* l : window.findChildren<QLabel*>())
        texts << l->text();
    for (const QGroupBox* g : window.findChildren<QGroupBox*>())
        texts << g->title();
    texts.removeAll(QString());
    return texts;
}

void expectShows(const QWidget& window, const QStringList& expected)
{
    const QStringList shown = textsOf(window);
    for (const QString& text : expected)
        EXPECT_TRUE(shown.contains(text)) << "missing " << text.toStdString() << " in: " << shown.join(u" | ").toStdString();
}

QSet<QWidget*> visibleWindows()
{
    QSet<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows.insert(w);
    return windows;
}

// Looks at the next dialog of type T that shows and cancels it. Such a dialog
// runs its own event loop, so the look comes from a timer inside that loop.
template <class T>
class CancelWhenShown {
public:
    explicit CancelWhenShown(std::function<void(T&)> look) : m_look(std::move(look))
    {
        m_waited.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    bool seen() const { return m_seen; }

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            T* dialog = qobject_cast<T*>(w);
            if (dialog && dialog->isVisible()) {
                m_timer.stop();
                m_seen = true;
                m_look(*dialog);
                dialog->reject();
                return;
            }
        }
        // Never left waiting: whatever modal dialog runs instead is ended.
        if (m_waited.hasExpired(60000)) {
            m_timer.stop();
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        }
    }

    std::function<void(T&)> m_look;
    QTimer m_timer;
    QElapsedTimer m_waited;
    bool m_seen = false;
};

class QtTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_before = installed();
        // The catalogue is Japanese whatever the system's locale says.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        // The catalogue belongs to the application; deleting it uninstalls it,
        // so the other tests in this program keep Qt's own texts.
        for (QTranslator* t : installed())
            if (!m_before.contains(t))
                delete t;
        QLocale::setDefault(m_locale);
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As").toStdString(), "Save As");
    }
    static QList<QTranslator*> installed()
    {
        return QCoreApplication::instance()->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly);
    }
    qsizetype addedTranslators() const { return installed().size() - m_before.size(); }

private:
    QList<QTranslator*> m_before;
    QLocale m_locale;
};

// The CSV export's save dialog and the photo intake's open dialog, made as the
// program makes them.
TEST_F(QtTranslation, FileDialogsSpeakJapanese)
{
    ASSERT_TRUE(QuorviApplication::InstallQtTranslation());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* dialog;
        bool save;
        const char16_t* filter;
        QStringList expected;
    };
    const QStringList common = {QStringLiteral("キャンセル"), QStringLiteral("アドレス:"),
                                QStringLiteral("ファイル名(&N):"), QStringLiteral("ファイルの種類:"),
                                QStringLiteral("親ディレクトリ"), QStringLiteral("新しいフォルダの作成")};
    const Case cases[] = {
        {"CSV export", true, u"CSVファイル(*.csv)|*.csv",
         common + QStringList{QStringLiteral("名前を付けて保存"), QStringLiteral("保存(&S)")}},
        {"photo intake", false, u"すべて (*.jpg;*.jpeg;*.png;*.bmp)|*.jpg;*.jpeg;*.png;*.bmp|PNG イメージファイル (*.png)|*.png",
         common + QStringList{QStringLiteral("開く"), QStringLiteral("開く(&O)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        FileDialogRequest request;
        request.initialDir = folder.path();
        request.filter = QString::fromUtf16(c.filter);
        CancelWhenShown<QFileDialog> look([&](QFileDialog& dialog) { expectShows(dialog, c.expected); });
        const QString answer =
            c.save ? fileDialogs().saveFileName(nullptr, request) : fileDialogs().openFileName(nullptr, request);
        EXPECT_TRUE(look.seen());
        EXPECT_EQ(answer, QString());
    }
}

// The report preview as the program opens it, and the print dialog its print
// button opens.
TEST_F(QtTranslation, PrintPreviewAndPrintDialogSpeakJapanese)
{
    ASSERT_TRUE(QuorviApplication::InstallQtTranslation());
    TQuickRep report;
    report.ReportTitle = QStringLiteral("在庫一覧表");
    bool previewed = false;
    TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
        previewed = true;
        expectShows(preview, {QStringLiteral("次のページ"), QStringLiteral("前のページ"), QStringLiteral("拡大"),
                              QStringLiteral("縮小"), QStringLiteral("ページ設定"), QStringLiteral("印刷")});
        QAction* print = nullptr;
        for (QAction* a : preview.findChildren<QAction*>())
            if (a->text() == QStringLiteral("印刷"))
                print = a;
        ASSERT_NE(print, nullptr);
        CancelWhenShown<QPrintDialog> look([](QPrintDialog& dialog) {
            expectShows(dialog, {QStringLiteral("印刷"), QStringLiteral("印刷(&P)"), QStringLiteral("キャンセル"),
                                 QStringLiteral("オプション(&O) >>"), QStringLiteral("プロパティ(&R)"),
                                 QStringLiteral("プリンタ"), QStringLiteral("名前(&N):")});
        });
        print->trigger();
        EXPECT_TRUE(look.seen());
    });
    report.Preview();
    TQuickRep::setPreviewHook({});
    EXPECT_TRUE(previewed);
}

// Without a readable catalogue the program starts as before: nothing is
// installed, no window opens and Qt's dialogs keep their English texts.
TEST_F(QtTranslation, WithoutACatalogueNothingChanges)
{
    QTemporaryDir empty, broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    QFile notACatalogue(broken.filePath(QStringLiteral("qtbase_ja.qm")));
    ASSERT_TRUE(notACatalogue.open(QIODevice::WriteOnly));
    notACatalogue.write("not a catalogue");
    notACatalogue.close();
    struct Case {
        const char* folder;
        QString path;
    };
    const Case cases[] = {
        {"empty folder", empty.path()},
        {"missing folder", empty.filePath(QStringLiteral("none"))},
        {"unreadable catalogue", broken.path()},
    };
    const QSet<QWidget*> windowsBefore = visibleWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_FALSE(QuorviApplication::InstallQtTranslation(c.path));
        EXPECT_EQ(addedTranslators(), 0);
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Save As").toStdString(), "Save As");
        EXPECT_EQ(visibleWindows(), windowsBefore);
    }
}

} // namespace
