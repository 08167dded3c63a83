// The print from the stock list's preview window against a print system of
// the test's own: a job that reaches the queue is a print, and one that does
// not is reported with the printer's name.
#include "tests/print/CupsScheduler.h"
#include "tests/report/StockListReportFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const QString kQueue = QStringLiteral("stocklist");

QString printFailure(const QString& printer)
{
    return QStringLiteral("プリンタ[%1]への印刷に失敗しました。プリンタの状態を確認して下さい。").arg(printer);
}

// Runs the action on the print dialog once it shows (it runs its own event
// loop, so the look comes from a timer inside that loop), as the user would
// work it. Any other modal dialog that comes instead is ended after a while,
// so a test never hangs.
class WhenPrintDialogShown {
public:
    explicit WhenPrintDialogShown(std::function<void(QPrintDialog&)> action) : m_action(std::move(action))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    bool seen() const { return m_seen; }

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QPrintDialog*>(w); dialog && dialog->isVisible()) {
                m_timer.stop();
                m_seen = true;
                m_action(*dialog);
                return;
            }
        if (m_patience.hasExpired()) {
            m_timer.stop();
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        }
    }

    std::function<void(QPrintDialog&)> m_action;
    QTimer m_timer;
    QDeadlineTimer m_patience{60000};
    bool m_seen = false;
};

// Picks the printer in the dialog's list and presses its print button.
void printTo(QPrintDialog& dialog, const QString& printer)
{
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    const int index = printers->findText(printer);
    ASSERT_GE(index, 0) << printer.toStdString();
    printers->setCurrentIndex(index);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
}

QAction* printAction(QPrintPreviewDialog& preview)
{
    for (QAction* action : preview.findChildren<QAction*>())
        if (action->objectName() == QLatin1String("printAction") || action->text() == QLatin1String("Print")
            || action->text() == QStringLiteral("印刷"))
            return action;
    return nullptr;
}

// The preview paints its pages as a user sees them, then the dialog's own
// print button opens the print dialog, on which dialogAction works.
void previewThenPrint(std::function<void(QPrintDialog&)> dialogAction, bool* dialogSeen)
{
    TQuickRep::setPreviewHook([dialogAction, dialogSeen](TQuickRep&, QPrintPreviewDialog& preview) {
        if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
            pages->updatePreview();
        if (!dialogAction)
            return;
        QAction* print = printAction(preview);
        ASSERT_NE(print, nullptr);
        WhenPrintDialogShown worker(dialogAction);
        print->trigger();
        *dialogSeen = worker.seen();
    });
}

class StockListPrint : public StockListReport {
protected:
    // The print system's client library reads CUPS_SERVER once, so every test
    // here uses one socket; each starts a scheduler of its own behind it.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/cups-XXXXXX"));
        ASSERT_TRUE(s_folder->isValid());
        ::setenv("CUPS_SERVER", QFile::encodeName(socketPath()).constData(), 1);
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static QString socketPath() { return s_folder->filePath(QStringLiteral("cups.sock")); }

    void SetUp() override
    {
        StockListReport::SetUp();
        fillList(3, false);
        responder.onFailure = [](const QString& failure) { ADD_FAILURE() << failure.toStdString(); };
    }
    void TearDown() override
    {
        TQuickRep::setPreviewHook({});
        StockListReport::TearDown();
    }

    std::unique_ptr<CupsScheduler> startScheduler(const QString& name)
    {
        auto scheduler = std::make_unique<CupsScheduler>(socketPath(), s_folder->filePath(name));
        const QString started = scheduler->start();
        EXPECT_EQ(started, QString());
        if (!started.isEmpty())
            return nullptr;
        const QString added = scheduler->addFileQueue(kQueue);
        EXPECT_EQ(added, QString());
        // The user's only printer, and so the one the print dialog offers first.
        bool isDefault = false;
        const QString output = scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kQueue}, &isDefault);
        EXPECT_TRUE(isDefault) << output.toStdString();
        return added.isEmpty() && isDefault ? std::move(scheduler) : nullptr;
    }

    ScriptedMessageBoxResponder responder;
    static std::unique_ptr<QTemporaryDir> s_folder;
};

std::unique_ptr<QTemporaryDir> StockListPrint::s_folder;

// The queue's state when the user prints, the jobs it holds afterwards and
// whether the failure is reported.
TEST_F(StockListPrint, ReportsAPrintThatDidNotReachTheQueue)
{
    struct Case {
        const char* name;
        const char* command; // run on the queue before the print, if any
        bool print;          // false: the preview closes without a print
        bool endWhileDialogOpen;
        int jobs;
        bool reported;
    };
    const Case cases[] = {
        {"accepting", nullptr, true, false, 1, false},
        {"paused", "cupsdisable", true, false, 1, false},
        {"refusing", "cupsreject", true, false, 0, true},
        {"ended", nullptr, true, true, 0, true},
        {"closed-unprinted", nullptr, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(QString::fromLatin1(c.name));
        ASSERT_NE(scheduler, nullptr);
        if (c.command) {
            bool ok = false;
            const QString output = scheduler->run(QString::fromLatin1(c.command), {kQueue}, &ok);
            ASSERT_TRUE(ok) << output.toStdString();
        }
        if (c.reported)
            responder.expectError(printFailure(kQueue));
        bool dialogSeen = false;
        std::function<void(QPrintDialog&)> dialogAction;
        if (c.print)
            dialogAction = [&](QPrintDialog& dialog) {
                if (c.endWhileDialogOpen)
                    scheduler->stop();
                printTo(dialog, kQueue);
            };
        previewThenPrint(dialogAction, &dialogSeen);

        EXPECT_EQ(PrintStockList(&owner, &grid), !c.reported);

        EXPECT_EQ(dialogSeen, c.print);
        EXPECT_TRUE(responder.allAnswered());
        // A scheduler that went holds no job once it is back either.
        if (c.endWhileDialogOpen) {
            ASSERT_EQ(scheduler->start(), QString());
        }
        bool read = false;
        const QStringList jobs = scheduler->jobs(kQueue, &read);
        ASSERT_TRUE(read) << jobs.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(jobs.size(), c.jobs) << jobs.join(QLatin1Char('\n')).toStdString() << scheduler->errorLog().toStdString();
    }
}

// Qt's own print to a file is checked as the PDF command is: the file is
// there and holds the pages, and nothing is reported.
TEST_F(StockListPrint, PrintToAFileWritesItWithoutAMessage)
{
    std::unique_ptr<CupsScheduler> scheduler = startScheduler(QStringLiteral("file"));
    ASSERT_NE(scheduler, nullptr);
    const QString file = s_folder->filePath(QStringLiteral("list.pdf"));
    bool dialogSeen = false;
    previewThenPrint(
        [&](QPrintDialog& dialog) {
            auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_TRUE(printers && fileName);
            const int toFile = printers->findText(QStringLiteral("Print to File (PDF)"));
            ASSERT_GE(toFile, 0);
            printers->setCurrentIndex(toFile);
            fileName->setText(file);
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        },
        &dialogSeen);
    EXPECT_TRUE(PrintStockList(&owner, &grid));
    EXPECT_TRUE(dialogSeen);
    EXPECT_GT(QFileInfo(file).size(), 0);
    bool read = false;
    EXPECT_EQ(scheduler->jobs(kQueue, &read), QStringList());
    EXPECT_TRUE(read);
}

// The print dialog refuses a file it cannot open, so a file that cannot be
// written by the time the pages are printed (its folder gone, say) is printed
// to without the dialog here.
TEST_F(StockListPrint, PrintToAFileThatCannotBeWrittenIsReported)
{
    const QString file = s_folder->filePath(QStringLiteral("gone/list.pdf"));
    responder.expectError(
        QStringLiteral("PDFファイル[%1]の保存に失敗しました。正しくないパスかアクセス権が存在しない可能性があります。")
            .arg(file));
    TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        pages->updatePreview();
        preview.printer()->setOutputFileName(file);
        pages->print();
    });
    EXPECT_FALSE(PrintStockList(&owner, &grid));
    EXPECT_TRUE(responder.allAnswered());
    EXPECT_FALSE(QFileInfo::exists(file));
}

} // namespace
