// The print from the stock list's preview window against a print system of
// the test's own: a job that reaches the queue is a print, and one that does
// not is reported with the printer's name.
#include "platform/report/PrintSubmission.h"
#include "platform/sys/TerminationSignals.h"
#include "tests/print/CupsScheduler.h"
#include "tests/print/NetworkPrinter.h"
#include "tests/report/PdfTools.h"
#include "tests/report/StockListReportFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cups/cups.h>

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
        // The scheduler's backends run as another user and read its spool.
        QFile::setPermissions(s_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                    | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                    | QFile::ExeOther);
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
        EXPECT_EQ(added.toStdString(), "");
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

// Every hand-over's work has ended, what it gave up on cancelled; awaited
// with a limit no loaded machine reaches.
bool handOversEnded()
{
    QDeadlineTimer patience(120000);
    while (printHandOversInProgress() > 0 && !patience.hasExpired())
        QThread::msleep(10);
    return printHandOversInProgress() == 0;
}

QByteArray onePagePdf()
{
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("在庫一覧表"));
    painter.end();
    return document;
}

// Jobs the scheduler has finished and keeps besides ours: more than it lists.
void fillHistory(const CupsScheduler& scheduler, int count)
{
    // The queue is raw: it takes the bytes as they come.
    const QByteArray document("%PDF-1.4\n%%EOF\n");
    for (int i = 0; i < count; ++i) {
        const PrintSubmissionResult result =
            submitPrintJob({kQueue, document, QStringLiteral("history"), {}}, std::chrono::seconds(60));
        ASSERT_EQ(result.status, PrintSubmissionStatus::Taken)
            << i << " " << result.reason.toStdString() << scheduler.errorLog().toStdString();
    }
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

// The program holds every job until its document is taken; a hold the user
// chose in the print dialog stays once the program lets the job go.
TEST_F(StockListPrint, AHoldChosenInThePrintDialogIsKept)
{
    std::unique_ptr<CupsScheduler> scheduler = startScheduler(QStringLiteral("held"));
    ASSERT_NE(scheduler, nullptr);
    const PrintSubmissionResult result =
        submitPrintJob({kQueue, onePagePdf(), QStringLiteral("list"), {{"job-hold-until", "indefinite"}}},
                       std::chrono::seconds(60));
    ASSERT_EQ(result.status, PrintSubmissionStatus::Taken) << result.reason.toStdString();
    EXPECT_TRUE(handOversEnded());
    bool read = false;
    EXPECT_EQ(scheduler->jobStates(kQueue, &read).value(result.jobId), int(IPP_JSTATE_HELD));
    EXPECT_EQ(documentsTaken(*scheduler), 1);
}

// The list goes on A4 landscape wherever the printer has A4, with the
// margins inside what a driver with margins prints (as every real printer's
// says), whatever paper the printer starts with. A printer without A4 (a
// driverless printer for Letter markets) gets it on its own paper, turned
// landscape, and the job asks for that paper, which the printer takes.
TEST_F(StockListPrint, EveryPrinterGetsTheListOnAPaperItHas)
{
    fillList(25, false);
    struct Case {
        const char* name;
        QString model;
        QString paper; // the printer's default
        QString previewed;
        QString pageSize; // of every page of the job's document, in points
    };
    const QString generic = QStringLiteral("drv:///sample.drv/generic.ppd");
    const Case cases[] = {
        {"generic-A4", generic, QStringLiteral("A4"), QStringLiteral("A4 landscape"), QStringLiteral("842 x 595")},
        {"generic-Letter", generic, QStringLiteral("Letter"), QStringLiteral("A4 landscape"),
         QStringLiteral("842 x 595")},
        {"letter-only", QStringLiteral(MIREVO_PRINT_FIXTURES "/letter-only.ppd"), {},
         QStringLiteral("Letter landscape"), QStringLiteral("792 x 612")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(QString::fromLatin1(c.name), {}, c.model, c.paper);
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

        EXPECT_EQ(previewed, c.previewed);
        // The first job of the scheduler, the document as the program handed it over.
        const QString document = scheduler->documentOf(1);
        const int pages = pdfPageCount(document);
        EXPECT_EQ(pages, 3) << scheduler->errorLog().toStdString();
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(pdfPageSize(document, page), c.pageSize) << page;
        EXPECT_TRUE(pdfText(document, 1).contains(QStringLiteral("在庫一覧表")));
        const QString media = scheduler->jobAttribute(1, "media");
        EXPECT_EQ(media.contains(QStringLiteral("a4"), Qt::CaseInsensitive), c.previewed.startsWith(QLatin1String("A4")))
            << media.toStdString();
    }
}

QString unconfirmed(const QString& printer)
{
    return printer.isEmpty() ? QStringLiteral("プリンタへの印刷を確認できませんでした。印刷システムが応答しません。"
                                              "プリンタの状態を確認して下さい。")
                             : QStringLiteral("プリンタ[%1]への印刷を確認できませんでした。印刷システムが応答しません。"
                                              "プリンタの状態を確認して下さい。")
                                   .arg(printer);
}

// A print system that takes requests and then answers nothing (stopped, as
// a hung scheduler is) holds the program only as long as its patience,
// whether it stops before the preview opens, before its print button, before
// 印刷 is pressed or after the print dialog has set the printer up: the
// windows go on repainting, a request to end the program is handled at once,
// and the print is reported as unconfirmed, naming the printer where the
// program knows it.
TEST_F(StockListPrint, APrintSystemThatDoesNotAnswerIsReportedAndTheWindowKeepsAnswering)
{
    ASSERT_TRUE(TerminationSignals::Install());
    int endRequests = 0;
    QSocketNotifier endRequested(TerminationSignals::ReadFd(), QSocketNotifier::Read);
    QObject::connect(&endRequested, &QSocketNotifier::activated,
                     [&] { endRequests += TerminationSignals::Take() == SIGTERM; });
    enum Moment { BeforePreview, BeforePrintButton, BeforeDialogPrint, AfterDialogSetUp };
    struct Case {
        const char* name;
        Moment moment;
    };
    const Case cases[] = {{"stopped-before-preview", BeforePreview},
                          {"stopped-before-print-button", BeforePrintButton},
                          {"stopped-before-dialog-print", BeforeDialogPrint},
                          {"stopped-after-dialog-set-up", AfterDialogSetUp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(QString::fromLatin1(c.name));
        ASSERT_NE(scheduler, nullptr);
        // Before the preview the scheduler alone knows its default printer.
        responder.expectError(unconfirmed(c.moment == BeforePreview ? QString() : kQueue));
        endRequests = 0;
        QElapsedTimer sinceStop;
        int ticksAfterStop = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (!sinceStop.isValid())
                return;
            // The system asks the program to end while the program waits.
            if (++ticksAfterStop == 1)
                ::raise(SIGTERM);
        });
        ticker.start(50);
        const auto stop = [&] {
            EXPECT_TRUE(scheduler->pause());
            sinceStop.start();
        };
        bool previewShown = false;
        bool dialogSeen = false;
        TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
            previewShown = true;
            if (auto* pages = preview.findChild<QPrintPreviewWidget*>())
                pages->updatePreview();
            WhenPrintDialogShown worker([&](QPrintDialog& dialog) {
                if (c.moment == BeforeDialogPrint)
                    stop();
                else
                    QObject::connect(&dialog, &QDialog::accepted, stop);
                printTo(dialog, kQueue);
            });
            if (c.moment == BeforePrintButton)
                stop();
            printAction(preview)->trigger();
            dialogSeen = worker.seen();
        });
        if (c.moment == BeforePreview)
            stop();

        EXPECT_FALSE(PrintStockList(&owner, &grid));

        EXPECT_LT(sinceStop.elapsed(), 20000);
        ticker.stop();
        EXPECT_EQ(previewShown, c.moment != BeforePreview);
        EXPECT_EQ(dialogSeen, c.moment >= BeforeDialogPrint);
        EXPECT_TRUE(responder.allAnswered());
        // Many looks of a timer while the program waited, and the request to
        // end taken then, not after.
        EXPECT_GT(ticksAfterStop, 3);
        EXPECT_EQ(endRequests, 1);
        EXPECT_TRUE(scheduler->resume());
        EXPECT_TRUE(handOversEnded());
    }
    ::signal(SIGTERM, SIG_DFL);
}

// Once the program has said that it could not confirm a print, that print
// never comes out, wherever in the hand-over the scheduler stopped: the job
// made late is cancelled before its document goes, a document cut off part
// way is never taken, and the job left without it is cancelled once the
// scheduler answers again.
TEST_F(StockListPrint, APrintTheProgramCouldNotConfirmNeverComesOut)
{
    // Photos make the document larger than a stopped scheduler's socket takes
    // in, so that its sending stalls.
    fillList(400, true);
    struct Case {
        const char* name;
        PrintHandOverStep step;
    };
    const Case cases[] = {{"before-the-connection", PrintHandOverStep::Connecting},
                          {"between-create-and-send", PrintHandOverStep::JobCreated},
                          {"while-the-document-is-sent", PrintHandOverStep::DocumentStarted}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(QString::fromLatin1(c.name));
        ASSERT_NE(scheduler, nullptr);
        responder.expectError(unconfirmed(kQueue));
        setPrintHandOverStepHook([&](PrintHandOverStep reached) {
            if (reached == c.step) {
                EXPECT_TRUE(scheduler->pause());
            }
        });
        bool dialogSeen = false;
        previewThenPrint([](QPrintDialog& dialog) { printTo(dialog, kQueue); }, &dialogSeen);

        EXPECT_FALSE(PrintStockList(&owner, &grid));

        setPrintHandOverStepHook({});
        EXPECT_TRUE(responder.allAnswered());
        ASSERT_TRUE(scheduler->resume());
        // The hand-over ends once the job it gave up on is cancelled.
        EXPECT_TRUE(handOversEnded());
        bool read = false;
        const QMap<int, int> states = scheduler->jobStates(kQueue, &read);
        EXPECT_TRUE(read);
        EXPECT_EQ(states.size(), 1);
        for (auto job = states.begin(); job != states.end(); ++job)
            EXPECT_EQ(job.value(), int(IPP_JSTATE_CANCELED)) << job.key();
        EXPECT_EQ(documentsTaken(*scheduler), 0) << scheduler->accessLog().toStdString();
    }
}

// The print dialog's 逆順 prints the last page first.
TEST_F(StockListPrint, PagesComeOutInTheOrderTheDialogAsks)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler = startScheduler(QStringLiteral("reversed"));
    ASSERT_NE(scheduler, nullptr);
    bool dialogSeen = false;
    previewThenPrint(
        [](QPrintDialog& dialog) {
            auto* reverse = dialog.findChild<QCheckBox*>(QStringLiteral("reverse"));
            ASSERT_NE(reverse, nullptr);
            reverse->setChecked(true);
            printTo(dialog, kQueue);
        },
        &dialogSeen);

    EXPECT_TRUE(PrintStockList(&owner, &grid));

    const QString document = scheduler->documentOf(1);
    ASSERT_EQ(pdfPageCount(document), 3);
    for (int page = 1; page <= 3; ++page)
        EXPECT_TRUE(pdfText(document, page).contains(QStringLiteral("(%1/3)").arg(4 - page))) << page;
}

// A printer that the scheduler has no queue for yet, such as a driverless
// printer found on the network, prints: the scheduler makes a queue for it
// on the first print, as it does for its own clients.
TEST_F(StockListPrint, APrinterTheSchedulerHasNoQueueForYetPrints)
{
    std::unique_ptr<CupsScheduler> scheduler = startScheduler(QStringLiteral("network"));
    ASSERT_NE(scheduler, nullptr);
    NetworkPrinter printer(s_folder->filePath(QStringLiteral("network-printer")));
    ASSERT_EQ(printer.start().toStdString(), "");
    setNetworkPrinterLookup([&](const QByteArray& name) {
        return name == "Network_Printer" ? printer.uri() : QByteArray();
    });
    const PrintSubmissionResult result = submitPrintJob(
        {QStringLiteral("Network_Printer"), onePagePdf(), QStringLiteral("list"), {}}, std::chrono::seconds(60));
    setNetworkPrinterLookup({});
    EXPECT_EQ(result.status, PrintSubmissionStatus::Taken) << result.reason.toStdString()
                                                          << scheduler->errorLog().toStdString();
    EXPECT_TRUE(handOversEnded());
    EXPECT_TRUE(printer.receivedDocument()) << scheduler->errorLog().toStdString();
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
