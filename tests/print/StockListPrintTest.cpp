// The print from the stock list's preview window against a print system of
// the test's own: a job that reaches the queue is a print, and one that does
// not is reported with the printer's name.
#include "platform/report/PrintSubmission.h"
#include "platform/sys/TerminationSignals.h"
#include "tests/print/CupsScheduler.h"
#include "tests/report/PdfTools.h"
#include "tests/report/StockListReportFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>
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

    // A scheduler of its own with the one queue, the user's default printer
    // and so the one the print dialog offers first.
    std::unique_ptr<CupsScheduler> startScheduler(const QString& name, const QString& settings = {},
                                                  const QString& model = {}, const QString& paper = {})
    {
        // The folder is in the queue's device address: no blanks.
        QString folder = name;
        folder.replace(QLatin1Char(' '), QLatin1Char('-'));
        auto scheduler = std::make_unique<CupsScheduler>(socketPath(), s_folder->filePath(folder), settings);
        const QString started = scheduler->start();
        EXPECT_EQ(started, QString());
        if (!started.isEmpty())
            return nullptr;
        const QString added = scheduler->addFileQueue(kQueue, model, paper);
        EXPECT_EQ(added, QString());
        bool isDefault = false;
        const QString output = scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kQueue}, &isDefault);
        EXPECT_TRUE(isDefault) << output.toStdString();
        return added.isEmpty() && isDefault ? std::move(scheduler) : nullptr;
    }

    ScriptedMessageBoxResponder responder;
    static std::unique_ptr<QTemporaryDir> s_folder;
};

std::unique_ptr<QTemporaryDir> StockListPrint::s_folder;

// Documents the scheduler took: each job's document it answered with
// successful-ok.
int documentsTaken(const CupsScheduler& scheduler)
{
    return int(scheduler.accessLog().count(QStringLiteral("Send-Document successful-ok")));
}

// The scheduler logs a request after it has answered it: the count is
// awaited, with a limit no loaded machine reaches.
int documentsTakenOnceLogged(const CupsScheduler& scheduler, int expected)
{
    QDeadlineTimer patience(60000);
    int taken = documentsTaken(scheduler);
    while (taken < expected && !patience.hasExpired()) {
        QThread::yieldCurrentThread();
        taken = documentsTaken(scheduler);
    }
    return taken;
}

// Jobs the scheduler has finished and keeps besides ours: more than it lists.
void fillHistory(const CupsScheduler& scheduler, int count)
{
    // The queue is raw: it takes the bytes as they come.
    const QByteArray document("%PDF-1.4\n%%EOF\n");
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(submitPrintJob({kQueue, document, QStringLiteral("history"), {}}, std::chrono::seconds(60)).status,
                  PrintSubmissionStatus::Taken)
            << i << scheduler.errorLog().toStdString();
}

// The scheduler's state when the user prints, whether it took the job and
// whether a failure is reported. A job it took is never reported, whatever it
// keeps in its history.
TEST_F(StockListPrint, ReportsAPrintThatThePrintSystemDidNotTake)
{
    struct Case {
        const char* name;
        const char* settings; // of the scheduler
        const char* command;  // run on the queue before the print, if any
        int history;          // finished jobs before the print
        bool print;           // false: the preview closes without a print
        bool endWhileDialogOpen;
        int taken;
        bool reported;
    };
    const Case cases[] = {
        {"accepting", "", nullptr, 0, true, false, 1, false},
        {"paused", "", "cupsdisable", 0, true, false, 1, false},
        {"keeping no history", "PreserveJobHistory No\n", nullptr, 0, true, false, 1, false},
        {"keeping more jobs than it lists", "MaxJobs 0\n", nullptr, 501, true, false, 1, false},
        {"refusing", "", "cupsreject", 0, true, false, 0, true},
        {"ended", "", nullptr, 0, true, true, 0, true},
        {"closed-unprinted", "", nullptr, 0, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler =
            startScheduler(QString::fromLatin1(c.name), QString::fromLatin1(c.settings));
        ASSERT_NE(scheduler, nullptr);
        fillHistory(*scheduler, c.history);
        if (c.command) {
            bool ok = false;
            const QString output = scheduler->run(QString::fromLatin1(c.command), {kQueue}, &ok);
            ASSERT_TRUE(ok) << output.toStdString();
        }
        const int takenBefore = documentsTakenOnceLogged(*scheduler, c.history);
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
        EXPECT_EQ(documentsTakenOnceLogged(*scheduler, takenBefore + c.taken) - takenBefore, c.taken)
            << scheduler->accessLog().toStdString();
    }
}

// A printer whose driver cannot print to the paper's edge (as every real
// printer's driver says) gets the list as designed, A4 landscape with the
// margins inside what it can print, whatever paper the printer starts with.
TEST_F(StockListPrint, APrinterWithADriverGetsTheListOnA4Landscape)
{
    fillList(25, false);
    for (const QString& paper : {QStringLiteral("A4"), QStringLiteral("Letter")}) {
        SCOPED_TRACE(paper.toStdString());
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(
            QStringLiteral("generic-") + paper, {}, QStringLiteral("drv:///sample.drv/generic.ppd"), paper);
        ASSERT_NE(scheduler, nullptr);
        QString previewed;
        TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
            const QPageLayout layout = preview.printer()->pageLayout();
            previewed = layout.pageSize().key() + (layout.orientation() == QPageLayout::Landscape ? " landscape" : " portrait");
            auto* pages = preview.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pages, nullptr);
            pages->updatePreview();
            WhenPrintDialogShown worker([](QPrintDialog& dialog) { printTo(dialog, kQueue); });
            printAction(preview)->trigger();
            EXPECT_TRUE(worker.seen());
        });

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_EQ(previewed, QStringLiteral("A4 landscape"));
        // The first job of the scheduler, the document as the program handed it over.
        const QString document = scheduler->documentOf(1);
        const int pages = pdfPageCount(document);
        EXPECT_EQ(pages, 3) << scheduler->errorLog().toStdString();
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(pdfPageSize(document, page), QStringLiteral("842 x 595")) << page;
        EXPECT_TRUE(pdfText(document, 1).contains(QStringLiteral("在庫一覧表")));
    }
}

// A print system that takes requests and then answers nothing (stopped, as
// a hung scheduler is) holds the program only as long as its patience,
// whether it stops before 印刷 is pressed or after the print dialog has set
// the printer up: the windows go on repainting, a request to end the program
// is handled at once, and the print is reported as unconfirmed, naming the
// printer.
TEST_F(StockListPrint, APrintSystemThatDoesNotAnswerIsReportedAndTheWindowKeepsAnswering)
{
    ASSERT_TRUE(TerminationSignals::Install());
    int endRequests = 0;
    QSocketNotifier endRequested(TerminationSignals::ReadFd(), QSocketNotifier::Read);
    QObject::connect(&endRequested, &QSocketNotifier::activated,
                     [&] { endRequests += TerminationSignals::Take() == SIGTERM; });
    for (const bool stopsBeforePrint : {true, false}) {
        SCOPED_TRACE(stopsBeforePrint ? "stopped before 印刷" : "stopped once the dialog set the printer up");
        std::unique_ptr<CupsScheduler> scheduler =
            startScheduler(stopsBeforePrint ? QStringLiteral("stopped-before") : QStringLiteral("stopped-after"));
        ASSERT_NE(scheduler, nullptr);
        responder.expectError(QStringLiteral("プリンタ[%1]への印刷を確認できませんでした。印刷システムが応答しません。"
                                             "プリンタの状態を確認して下さい。")
                                  .arg(kQueue));
        endRequests = 0;
        QElapsedTimer sincePrint;
        int ticksAfterPrint = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!sincePrint.isValid())
                return;
            // The system asks the program to end while the print is handed over.
            if (++ticksAfterPrint == 1)
                ::raise(SIGTERM);
        });
        ticker.start(50);
        bool dialogSeen = false;
        previewThenPrint(
            [&](QPrintDialog& dialog) {
                if (stopsBeforePrint)
                    ASSERT_TRUE(scheduler->pause());
                else
                    QObject::connect(&dialog, &QDialog::accepted, [&] { EXPECT_TRUE(scheduler->pause()); });
                sincePrint.start();
                printTo(dialog, kQueue);
            },
            &dialogSeen);

        EXPECT_FALSE(PrintStockList(&owner, &grid));

        EXPECT_LT(sincePrint.elapsed(), 20000);
        ticker.stop();
        EXPECT_TRUE(dialogSeen);
        EXPECT_TRUE(responder.allAnswered());
        // Many looks of a timer while the print was handed over, and the
        // request to end taken then, not after.
        EXPECT_GT(ticksAfterPrint, 3);
        EXPECT_EQ(endRequests, 1);
        EXPECT_TRUE(scheduler->resume());
    }
    ::signal(SIGTERM, SIG_DFL);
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
