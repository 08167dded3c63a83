// The print from the stock list's preview window against a print system of
// the test's own: a job that reaches the queue is a print, and one that does
// not is reported with the printer's name.
#include "platform/report/PrintSubmission.h"
#include "platform/report/QRPrintDialog.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/TerminationSignals.h"
#include "tests/print/CupsScheduler.h"
#include "tests/print/NetworkPrinter.h"
#include "tests/report/PdfTools.h"
#include "tests/report/StockListReportFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <cups/cups.h>
#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

const QString kQueue = QStringLiteral("stocklist");

QString printFailure(const QString& printer)
{
    return QStringLiteral("プリンタ[%1]への印刷に失敗しました。プリンタの状態を確認して下さい。").arg(printer);
}

// Runs the action on a dialog of the kind (and class, when named) once it
// shows (it runs its own event loop, so the look comes from a timer inside
// that loop), as the user would work it. Any other modal dialog that comes
// instead is ended after a while, so a test never hangs.
template <typename Dialog>
class WhenShown {
public:
    explicit WhenShown(std::function<void(Dialog&)> action, const char* className = nullptr)
        : m_action(std::move(action)), m_className(className)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start(10);
    }
    bool seen() const { return m_seen; }

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<Dialog*>(w);
                dialog && dialog->isVisible() && (!m_className || dialog->inherits(m_className))) {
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

    std::function<void(Dialog&)> m_action;
    const char* m_className;
    QTimer m_timer;
    QDeadlineTimer m_patience{60000};
    bool m_seen = false;
};

using WhenPrintDialogShown = WhenShown<QPrintDialog>;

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

QAction* printAction(QPrintPreviewDialog& preview) { return previewAction(preview, "Print"); }

QString describedLayout(const QPageLayout& layout)
{
    return layout.pageSize().key() + (layout.orientation() == QPageLayout::Landscape ? " landscape" : " portrait");
}

// The preview paints its pages as a user sees them and inPreview, if any,
// works it; the sheet it then shows and the number of its sheets go to
// previewed, if asked ("A4 portrait, 2"). Then the
// dialog's own print button opens the print dialog, on which dialogAction
// works.
void previewThenPrint(std::function<void(QPrintDialog&)> dialogAction, bool* dialogSeen,
                      std::function<void(QPrintPreviewDialog&)> inPreview = {}, QString* previewed = nullptr)
{
    TQuickRep::setPreviewHook([=](TQuickRep&, QPrintPreviewDialog& preview) {
        auto* pages = preview.findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        pages->updatePreview();
        if (inPreview)
            inPreview(preview);
        if (previewed)
            *previewed = describedLayout(preview.printer()->pageLayout())
                         + QStringLiteral(", %1").arg(pages->pageCount());
        if (!dialogAction)
            return;
        QAction* print = printAction(preview);
        ASSERT_NE(print, nullptr);
        WhenPrintDialogShown worker(dialogAction);
        print->trigger();
        *dialogSeen = worker.seen();
    });
}

// Every page of the document has the size given ("w x h" in points); the
// number of its pages.
int expectPagesOfSize(const QString& document, const QString& size)
{
    const int pages = pdfPageCount(document);
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(pdfPageSize(document, page), size) << page;
    return pages;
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
        // Asked between two tests, while no scheduler ran, the client library
        // can be left with a connection that no longer works (seen only here,
        // where schedulers come and go behind one socket): this one is
        // reached afresh.
        cupsSetServer(QFile::encodeName(socketPath()).constData());
        return added.isEmpty() && isDefault ? std::move(scheduler) : nullptr;
    }

    // A scheduler whose default printer, for Letter markets, has only
    // Letter, with a printer with a PostScript driver besides (kGeneric)
    // whose default paper is the one given.
    std::unique_ptr<CupsScheduler> startLetterAndGenericPrinters(const QString& name,
                                                                 const QString& genericPaper = QStringLiteral("A4"))
    {
        std::unique_ptr<CupsScheduler> scheduler =
            startScheduler(name, {}, QStringLiteral(MIREVO_PRINT_FIXTURES "/letter-only.ppd"));
        if (scheduler) {
            EXPECT_EQ(scheduler->addFileQueue(kGeneric, QStringLiteral("drv:///sample.drv/generic.ppd"), genericPaper),
                      QString());
        }
        return scheduler;
    }

    static inline const QString kGeneric = QStringLiteral("generic");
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
        {"generic-A4", generic, QStringLiteral("A4"), QStringLiteral("A4 landscape, 3"),
         QStringLiteral("842 x 595")},
        {"generic-Letter", generic, QStringLiteral("Letter"), QStringLiteral("A4 landscape, 3"),
         QStringLiteral("842 x 595")},
        {"letter-only", QStringLiteral(MIREVO_PRINT_FIXTURES "/letter-only.ppd"), {},
         QStringLiteral("Letter landscape, 3"), QStringLiteral("792 x 612")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(QString::fromLatin1(c.name), {}, c.model, c.paper);
        ASSERT_NE(scheduler, nullptr);
        QString previewed;
        bool dialogSeen = false;
        previewThenPrint([](QPrintDialog& dialog) { printTo(dialog, kQueue); }, &dialogSeen, {}, &previewed);

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(previewed, c.previewed);
        // The first job of the scheduler, the document as the program handed it over.
        const QString document = scheduler->documentOf(1);
        EXPECT_EQ(expectPagesOfSize(document, c.pageSize), 3) << scheduler->errorLog().toStdString();
        EXPECT_TRUE(pdfText(document, 1).contains(QStringLiteral("在庫一覧表")));
        const QString media = scheduler->jobAttribute(1, "media");
        EXPECT_EQ(media.contains(QStringLiteral("a4"), Qt::CaseInsensitive), c.previewed.startsWith(QLatin1String("A4")))
            << media.toStdString();
    }
}

void pressOk(QDialog& dialog)
{
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Ok)->click();
}

// What a user does in a page set-up: in Qt's page set-up dialog or in the
// print dialog's printer properties.
using PageSetUpStep = std::function<void(QDialog&)>;

PageSetUpStep turnPortrait()
{
    return [](QDialog& setUp) {
        auto* portrait = setUp.findChild<QRadioButton*>(QStringLiteral("portrait"));
        ASSERT_NE(portrait, nullptr);
        portrait->click();
    };
}

PageSetUpStep choosePaper(QPageSize::PageSizeId id)
{
    return [id](QDialog& setUp) {
        auto* papers = setUp.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        ASSERT_NE(papers, nullptr);
        for (int i = 0; i < papers->count(); ++i)
            if (papers->itemData(i).value<QPageSize>().isEquivalentTo(QPageSize(id))) {
                papers->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no such paper";
    };
}

PageSetUpStep choosePagesPerSheet(int index)
{
    return [index](QDialog& setUp) {
        auto* pages = setUp.findChild<QComboBox*>(QStringLiteral("pagesPerSheetCombo"));
        ASSERT_NE(pages, nullptr);
        pages->setCurrentIndex(index);
    };
}

// Pages per sheet by the item's place, then their order by the item's text.
PageSetUpStep choosePagesPerSheet(int index, const QString& order)
{
    return [index, order](QDialog& setUp) {
        choosePagesPerSheet(index)(setUp);
        auto* orders = setUp.findChild<QComboBox*>(QStringLiteral("pagesPerSheetLayoutCombo"));
        ASSERT_NE(orders, nullptr);
        const int item = orders->findText(order);
        ASSERT_GE(item, 0) << order.toStdString();
        orders->setCurrentIndex(item);
    };
}

PageSetUpStep setTopMargin(double millimetres)
{
    return [millimetres](QDialog& setUp) {
        auto* top = setUp.findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->suffix(), QStringLiteral("mm"));
        top->setValue(millimetres);
    };
}

// Another tab of the dialog than the one showing, as a user looks at the
// job's options before pressing OK.
PageSetUpStep showAnotherTab()
{
    return [](QDialog& setUp) {
        auto* tabs = setUp.findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (tab != tabs->currentIndex() && tabs->isTabEnabled(tab)) {
                tabs->setCurrentIndex(tab);
                return;
            }
        ADD_FAILURE() << "no other tab";
    };
}

PageSetUpStep inTurn(std::initializer_list<PageSetUpStep> steps)
{
    return [all = std::vector<PageSetUpStep>(steps)](QDialog& setUp) {
        for (const PageSetUpStep& step : all)
            step(setUp);
    };
}

// Opens the preview's page set-up, takes the step there and presses OK.
void setUpPageInPreview(QPrintPreviewDialog& preview, const PageSetUpStep& step)
{
    QAction* pageSetUp = previewAction(preview, "Page setup");
    ASSERT_NE(pageSetUp, nullptr);
    WhenShown<QPageSetupDialog> worker([&](QPageSetupDialog& setUp) {
        step(setUp);
        pressOk(setUp);
    });
    pageSetUp->trigger();
    EXPECT_TRUE(worker.seen());
}

// Opens the printer's properties in the print dialog, takes the step there
// and presses OK, or Cancel when cancel is set.
void setUpPageInProperties(QPrintDialog& dialog, const PageSetUpStep& step, bool cancel = false)
{
    auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    ASSERT_NE(properties, nullptr);
    WhenShown<QDialog> worker(
        [&](QDialog& setUp) {
            // Every tab reads in Japanese, the driver's options too.
            const auto* tabs = setUp.findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            for (int tab = 0; tab < tabs->count(); ++tab)
                EXPECT_NE(tabs->tabText(tab), QStringLiteral("Advanced"));
            step(setUp);
            if (cancel)
                setUp.reject();
            else
                pressOk(setUp);

        },
        "QPrintPropertiesDialog");
    properties->click();
    EXPECT_TRUE(worker.seen());
}

// What the user chooses in the preview's page set-up, its orientation
// buttons or the print dialog's printer properties is what the preview shows
// and what prints: the paper and how it lies, the margins the list is fitted
// inside, and the pages per sheet, which the program puts on the sheets of
// the document. A choice made in the preview lasts
// through the print dialog unless its properties change it. The printer
// offers Letter first and has A4, on which the list goes without a choice.
TEST_F(StockListPrint, WhatThePageSetUpChoosesIsWhatPrints)
{
    fillList(25, false);
    struct Case {
        const char* name;
        PageSetUpStep inPreview;    // in the preview's page set-up
        bool portraitButton;        // the preview's orientation button
        PageSetUpStep inProperties; // in the print dialog's properties
        bool cancelProperties;
        QString previewed;
        QString pageSize; // of every sheet of the job's document, in points
        int sheets;       // of the document, for the list's 3 pages
        double titleBelow; // the title's top lies below, in points
    };
    const QString a4Landscape = QStringLiteral("A4 landscape, 3");
    const QString a4Portrait = QStringLiteral("A4 portrait, 3");
    const QString twoUp = QStringLiteral("A4 portrait, 2"); // the preview shows the sheets
    const QString wide = QStringLiteral("842 x 595");
    const QString tall = QStringLiteral("595 x 842");
    const Case cases[] = {
        {"no choice", {}, false, {}, false, a4Landscape, wide, 3, 0},
        {"portrait in page set-up", turnPortrait(), false, {}, false, a4Portrait, tall, 3, 0},
        {"portrait button", {}, true, {}, false, a4Portrait, tall, 3, 0},
        {"Letter in page set-up", choosePaper(QPageSize::Letter), false, {}, false,
         QStringLiteral("Letter landscape, 3"), QStringLiteral("792 x 612"), 3, 0},
        // Two landscape pages lie one above the other on an upright sheet.
        {"two a sheet in page set-up", choosePagesPerSheet(1), false, {}, false, twoUp, tall, 2, 0},
        {"two a sheet kept through the properties", choosePagesPerSheet(1), false, [](QDialog&) {}, false, twoUp,
         tall, 2, 0},
        {"four a sheet in the properties", choosePagesPerSheet(1), false, choosePagesPerSheet(2), false, twoUp, wide,
         1, 0},
        {"portrait in the properties", {}, false, turnPortrait(), false, a4Landscape, tall, 3, 0},
        {"portrait in cancelled properties", {}, false, turnPortrait(), true, a4Landscape, wide, 3, 0},
        {"top margin of 60 mm", setTopMargin(60), false, {}, false, a4Landscape, wide, 3, 60 / 25.4 * 72},
        {"two a sheet, then the portrait button", choosePagesPerSheet(1), true, {}, false,
         QStringLiteral("A4 landscape, 2"), wide, 2, 0},
    };
    const QString generic = QStringLiteral("drv:///sample.drv/generic.ppd");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString folder = QString::fromLatin1(c.name);
        folder.replace(QLatin1Char(' '), QLatin1Char('-'));
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(folder, {}, generic, QStringLiteral("Letter"));
        ASSERT_NE(scheduler, nullptr);
        QString previewed;
        bool dialogSeen = false;
        previewThenPrint(
            [&](QPrintDialog& dialog) {
                if (c.inProperties)
                    setUpPageInProperties(dialog, c.inProperties, c.cancelProperties);
                printTo(dialog, kQueue);
            },
            &dialogSeen,
            [&](QPrintPreviewDialog& preview) {
                if (c.inPreview)
                    setUpPageInPreview(preview, c.inPreview);
                if (c.portraitButton)
                    previewAction(preview, "Portrait")->trigger();
            },
            &previewed);

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(previewed, c.previewed);
        const QString document = scheduler->documentOf(1);
        EXPECT_EQ(expectPagesOfSize(document, c.pageSize), c.sheets) << scheduler->errorLog().toStdString();
        EXPECT_GT(pdfWordTop(document, 1, QStringLiteral("在庫一覧表")), c.titleBelow);
        // The printer puts one page on a sheet: the document's.
        const QString numberUp = scheduler->jobAttribute(1, "number-up");
        EXPECT_TRUE(numberUp.isEmpty() || numberUp == QLatin1String("1")) << numberUp.toStdString();
        // The document's pages lie as they print: no option turns them.
        EXPECT_EQ(scheduler->jobAttribute(1, "landscape"), QString());
        EXPECT_EQ(scheduler->jobAttribute(1, "orientation-requested"), QString());
    }
}

// The printer's properties open on the paper and orientation that print with
// the printer chosen in the print dialog, whatever printer the preview showed:
// the list keeps A4 on a printer that has it and in a file, though the
// preview's printer (the default, a printer for Letter markets) has none.
TEST_F(StockListPrint, ThePropertiesOpenOnThePaperThatPrints)
{
    std::unique_ptr<CupsScheduler> scheduler =
        startLetterAndGenericPrinters(QStringLiteral("properties"), QStringLiteral("Letter"));
    ASSERT_NE(scheduler, nullptr);
    const QString& generic = kGeneric;
    const QString file = s_folder->filePath(QStringLiteral("properties.pdf"));
    struct Case {
        const char* name;
        QString printer; // empty: a PDF file
        const char* shown; // the paper the properties show
        const char* printed; // every page's size, in points
    };
    const Case cases[] = {{"a printer with A4", generic, "A4", "842 x 595"},
                          {"a PDF file", {}, "A4", "842 x 595"},
                          {"the preview's printer", kQueue, "Letter", "792 x 612"}};
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        bool landscape = false;
        bool dialogSeen = false;
        previewThenPrint(
            [&](QPrintDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                printers->setCurrentIndex(
                    printers->findText(c.printer.isEmpty() ? QStringLiteral("Print to File (PDF)") : c.printer));
                if (c.printer.isEmpty())
                    dialog.findChild<QLineEdit*>(QStringLiteral("filename"))->setText(file);
                setUpPageInProperties(
                    dialog,
                    [&](QDialog& properties) {
                        const auto* papers = properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
                        shown = papers->currentData().value<QPageSize>().key();
                        landscape = properties.findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked();
                    },
                    true);
                pressOk(dialog);
            },
            &dialogSeen);

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(shown.toStdString(), c.shown);
        EXPECT_TRUE(landscape);
        const QString printed = c.printer.isEmpty() ? file : scheduler->documentOf(++jobs);
        EXPECT_EQ(expectPagesOfSize(printed, QString::fromLatin1(c.printed)), 1);
    }
}

// The copies are collated or not, as the print dialog's 丁合い says.
TEST_F(StockListPrint, CopiesAreCollatedAsTheDialogSays)
{
    struct Case {
        const char* name;
        bool collate;
        const char* handling; // multiple-document-handling of the job
        const char* collateOption;
    };
    const Case cases[] = {
        {"collated", true, "separate-documents-collated-copies", "true"},
        {"uncollated", false, "separate-documents-uncollated-copies", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler = startScheduler(QString::fromLatin1(c.name));
        ASSERT_NE(scheduler, nullptr);
        bool dialogSeen = false;
        previewThenPrint(
            [&](QPrintDialog& dialog) {
                auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
                auto* collate = dialog.findChild<QCheckBox*>(QStringLiteral("collate"));
                ASSERT_TRUE(copies && collate);
                copies->setValue(2);
                collate->setChecked(c.collate);
                printTo(dialog, kQueue);
            },
            &dialogSeen);

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(scheduler->jobAttribute(1, "copies"), QStringLiteral("2"));
        EXPECT_EQ(scheduler->jobAttribute(1, "multiple-document-handling"), QString::fromLatin1(c.handling));
        EXPECT_EQ(scheduler->jobAttribute(1, "Collate").toLower(), QString::fromLatin1(c.collateOption));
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

// The program's own handling of the requests to end it (TerminationSignals)
// in force, also after a test before gave SIGTERM back its default action.
bool handleEndRequests()
{
    static const std::optional<struct sigaction> handling = []() -> std::optional<struct sigaction> {
        struct sigaction action {};
        if (!TerminationSignals::Install() || ::sigaction(SIGTERM, nullptr, &action) != 0
            || action.sa_handler == SIG_DFL)
            return std::nullopt;
        return action;
    }();
    return handling && ::sigaction(SIGTERM, &*handling, nullptr) == 0;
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
    ASSERT_TRUE(handleEndRequests());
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

// Where a print goes: one of the scheduler's queues, or a PDF file.
struct PrintTarget {
    const char* name;
    QString queue; // empty: "PDF ファイルに出力"
    bool postScript; // the queue's driver puts out PostScript
};

// Chooses the target in the print dialog; a file is written to file.
void chooseTarget(QPrintDialog& dialog, const PrintTarget& target, const QString& file)
{
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_NE(printers, nullptr);
    const int index = printers->findText(target.queue.isEmpty() ? QStringLiteral("Print to File (PDF)") : target.queue);
    if (index < 0) {
        QStringList offered;
        for (int i = 0; i < printers->count(); ++i)
            offered << printers->itemText(i);
        dialog.reject();
        FAIL() << "not offered; offered are " << offered.join(QLatin1Char(' ')).toStdString();
    }
    printers->setCurrentIndex(index);
    if (target.queue.isEmpty()) {
        auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_NE(fileName, nullptr);
        fileName->setText(file);
    }
}

// Each page of a PDF or PostScript file as ghostscript draws it, in grey.
QList<QImage> drawnPages(const QString& file, const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess::execute(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                                            QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=pnggray"),
                                            QStringLiteral("-r36"), QStringLiteral("-sOutputFile=") + folder
                                                                        + QStringLiteral("/%03d.png"),
                                            file});
    QList<QImage> pages;
    for (int page = 1;; ++page) {
        const QImage image(QStringLiteral("%1/%2.png").arg(folder).arg(page, 3, 10, QLatin1Char('0')));
        if (image.isNull())
            return pages;
        pages << image.convertToFormat(QImage::Format_Grayscale8);
    }
}

// A footer of the list ("(3/5)") where a sheet shows it: the page's number,
// the direction its text runs in and the footer's centre, in points from the
// sheet's top left corner as a viewer shows the sheet.
struct FooterOnSheet {
    int page;
    QPoint direction;
    QPointF centre;
};

// The footers of one sheet read as sheetsAsHeld (below) says.
QString sheetAsHeld(QList<FooterOnSheet> footers)
{
    if (footers.isEmpty())
        return {};
    const QPoint way = footers.first().direction;
    for (FooterOnSheet& f : footers) {
        if (f.direction != way)
            return QStringLiteral("turned");
        // Turned so that the text runs from left to right.
        f.centre = QPointF(f.centre.x() * way.x() + f.centre.y() * way.y(),
                           -f.centre.x() * way.y() + f.centre.y() * way.x());
    }
    std::sort(footers.begin(), footers.end(), [](const FooterOnSheet& a, const FooterOnSheet& b) {
        return a.centre.y() < b.centre.y();
    });
    // Footers of one row lie at one height; the rows lie a page apart.
    QList<QList<FooterOnSheet>> rows;
    for (const FooterOnSheet& f : footers) {
        if (rows.isEmpty() || f.centre.y() - rows.last().first().centre.y() > 3)
            rows.append(QList<FooterOnSheet>());
        rows.last().append(f);
    }
    QStringList read;
    for (QList<FooterOnSheet>& row : rows) {
        std::sort(row.begin(), row.end(),
                  [](const FooterOnSheet& a, const FooterOnSheet& b) { return a.centre.x() < b.centre.x(); });
        QStringList pages;
        for (const FooterOnSheet& f : row)
            pages << QString::number(f.page);
        read << pages.join(QLatin1Char(' '));
    }
    return read.join(QStringLiteral(" / "));
}

// Each sheet of a PDF read as a person holds it, turned so that the list's
// text reads upright: the list's pages by their footers, the rows from the
// top separated by " / ", the pages of a row from the left by blanks; the
// sheets separated by commas ("1 2 / 3 4,5"). A sheet on which pages lie
// turned against each other reads "turned".
QString sheetsAsHeld(const QString& pdf)
{
    static const QRegularExpression footer(QStringLiteral(R"(\((\d+)/\d+\))"));
    QXmlStreamReader text(runPdfTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"),
                                                                QStringLiteral("stext"), QStringLiteral("-o"),
                                                                QStringLiteral("-"), pdf}));
    QStringList sheets;
    QList<FooterOnSheet> footers;
    QString line;
    QPoint direction;
    QRectF box;
    while (!text.atEnd()) {
        text.readNext();
        const QXmlStreamAttributes attributes = text.attributes();
        if (text.isStartElement() && text.name() == QLatin1String("page")) {
            footers.clear();
        } else if (text.isStartElement() && text.name() == QLatin1String("line")) {
            line.clear();
            const QStringList dir = attributes.value(QLatin1String("dir")).toString().split(QLatin1Char(' '));
            direction = QPoint(qRound(dir.value(0).toDouble()), qRound(dir.value(1).toDouble()));
            const QStringList corners = attributes.value(QLatin1String("bbox")).toString().split(QLatin1Char(' '));
            box = QRectF(QPointF(corners.value(0).toDouble(), corners.value(1).toDouble()),
                         QPointF(corners.value(2).toDouble(), corners.value(3).toDouble()));
        } else if (text.isStartElement() && text.name() == QLatin1String("char")) {
            line += attributes.value(QLatin1String("c"));
        } else if (text.isEndElement() && text.name() == QLatin1String("line")) {
            for (auto it = footer.globalMatch(line); it.hasNext();)
                footers.append({it.next().captured(1).toInt(), direction, box.center()});
        } else if (text.isEndElement() && text.name() == QLatin1String("page")) {
            sheets << sheetAsHeld(footers);
        }
    }
    return sheets.join(QLatin1Char(','));
}

// The sheets of a PostScript output read as sheetsAsHeld reads a PDF. The
// text of PostScript made from embedded fonts cannot be read back, so each
// sheet is matched to the page of the job's document (whose text reads) that
// looks the same once the same driver (the queue's PPD, through cupsfilter)
// has made PostScript of it alone; an unmatched sheet reads "?".
QString sheetsOfPostScript(const QString& postScript, const QString& document, const QString& ppd,
                           const QTemporaryDir& folder)
{
    QProcess driver;
    driver.setStandardOutputFile(folder.filePath(QStringLiteral("document.ps")));
    driver.start(QStringLiteral("cupsfilter"), {QStringLiteral("-p"), ppd, QStringLiteral("-i"),
                                                 QStringLiteral("application/pdf"), QStringLiteral("-m"),
                                                 QStringLiteral("application/vnd.cups-postscript"), document});
    EXPECT_TRUE(driver.waitForFinished(60000) && driver.exitCode() == 0) << driver.readAllStandardError().toStdString();
    const QList<QImage> printed = drawnPages(postScript, folder.filePath(QStringLiteral("printed")));
    const QList<QImage> pages =
        drawnPages(folder.filePath(QStringLiteral("document.ps")), folder.filePath(QStringLiteral("document")));
    const QStringList documentSheets = sheetsAsHeld(document).split(QLatin1Char(','));
    QStringList sheets;
    for (const QImage& sheet : printed) {
        const qsizetype page = pages.indexOf(sheet);
        sheets << (page < 0 ? QStringLiteral("?") : documentSheets.value(page));
    }
    return sheets.join(QLatin1Char(','));
}

// The pages put out by the print, as a printer puts them out: the sheets the
// scheduler's filters made of the job (the queue's last), or the file's.
QString printedPages(const CupsScheduler& scheduler, const PrintTarget& target, int jobId, const QString& file,
                     const QTemporaryDir& folder)
{
    if (target.queue.isEmpty())
        return sheetsAsHeld(file);
    const QString state = scheduler.waitUntilFinished(jobId);
    EXPECT_EQ(state, QStringLiteral("completed")) << scheduler.errorLog().toStdString();
    const QString output = scheduler.outputOf(target.queue);
    const QString ppd = scheduler.folder() + QStringLiteral("/ppd/") + target.queue + QStringLiteral(".ppd");
    return target.postScript ? sheetsOfPostScript(output, scheduler.documentOf(jobId), ppd, folder)
                             : sheetsAsHeld(output);
}

class StockListPrintChoices : public StockListPrint {
protected:
    void SetUp() override
    {
        StockListPrint::SetUp();
        // Five pages: (1/5) .. (5/5).
        fillList(50, false);
        scheduler = startScheduler(QStringLiteral("choices%1").arg(++s_schedulers), {},
                                   QStringLiteral(MIREVO_PRINT_FIXTURES "/driverless-a4.ppd"));
        ASSERT_NE(scheduler, nullptr);
        ASSERT_EQ(scheduler->addFileQueue(kGeneric, QStringLiteral("drv:///sample.drv/generic.ppd"),
                                          QStringLiteral("A4")),
                  QString());
    }

    // Prints through the print dialog, where choose works, to the target;
    // the pages put out.
    QString printThrough(const PrintTarget& target, const std::function<void(QPrintDialog&)>& choose,
                         const std::function<void(QPrintPreviewDialog&)>& inPreview = {})
    {
        ++prints;
        const QString file = lastFile();
        bool dialogSeen = false;
        previewThenPrint(
            [&](QPrintDialog& dialog) {
                chooseTarget(dialog, target, file);
                choose(dialog);
                pressOk(dialog);
            },
            &dialogSeen, inPreview);
        EXPECT_TRUE(PrintStockList(&owner, &grid));
        EXPECT_TRUE(dialogSeen);
        if (!target.queue.isEmpty())
            ++jobs;
        return printedPages(*scheduler, target, jobs, file, files);
    }

    QString lastFile() const { return files.filePath(QStringLiteral("list-%1.pdf").arg(prints)); }

    static inline int s_schedulers = 0;
    const PrintTarget targets[3] = {{"driverless printer", kQueue, false},
                                    {"printer with a PostScript driver", kGeneric, true},
                                    {"PDF file", {}, false}};
    std::unique_ptr<CupsScheduler> scheduler;
    QTemporaryDir files;
    int prints = 0;
    int jobs = 0;
};

// Sets the print dialog's choice of pages: a range ("2-5"), or pages typed
// (typed), the page set (0 all, 1 odd, 2 even), the order and the copies.
struct PageChoiceInDialog {
    const char* range;
    const char* typed;
    int set;
    bool reverse;
    int copies;
    bool collate;
};

void choosePages(QPrintDialog& dialog, const PageChoiceInDialog& choice)
{
    if (choice.range) {
        const QStringList ends = QString::fromLatin1(choice.range).split(QLatin1Char('-'));
        dialog.findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
        dialog.findChild<QSpinBox*>(QStringLiteral("from"))->setValue(ends[0].toInt());
        dialog.findChild<QSpinBox*>(QStringLiteral("to"))->setValue(ends[1].toInt());
    }
    if (choice.typed) {
        dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"))->setChecked(true);
        dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"))->setText(QString::fromLatin1(choice.typed));
    }
    dialog.findChild<QComboBox*>(QStringLiteral("pageSetCombo"))->setCurrentIndex(choice.set);
    dialog.findChild<QCheckBox*>(QStringLiteral("reverse"))->setChecked(choice.reverse);
    dialog.findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(choice.copies);
    dialog.findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(choice.collate);
}

// The job holds its options each under its own name, none of those that
// the document holds itself (the pages chosen, the pages per sheet), and
// never a value without its name (such as "1" from "number-up" "1"). 
void expectOnlyNamedOptions(const CupsScheduler& scheduler, int job)
{
    static const QRegularExpression name(QStringLiteral("^[a-zA-Z][-a-zA-Z0-9_.]*$"));
    const QStringList names = scheduler.jobAttributeNames(job);
    EXPECT_TRUE(names.contains(QStringLiteral("media"))) << names.join(QLatin1Char(' ')).toStdString();
    for (const QString& attribute : names)
        EXPECT_TRUE(name.match(attribute).hasMatch()) << "attribute " << attribute.toStdString();
    for (const char* own : {"page-set", "page-ranges", "number-up-layout"})
        EXPECT_FALSE(names.contains(QLatin1String(own))) << own;
    // The scheduler gives every job its default of one page a sheet.
    const QString numberUp = scheduler.jobAttribute(job, "number-up");
    EXPECT_TRUE(numberUp.isEmpty() || numberUp == QLatin1String("1")) << numberUp.toStdString();
}

// The pages that come out are the pages chosen in the print dialog: the
// range (which holds only the list's pages) or the pages typed, then the odd
// or even ones by the list's own page numbers, in the order chosen, with the
// copies collated or not; on a printer whose scheduler's filters choose,
// order and copy the pages, on one with a driver, and in a PDF file, which
// makes no copies of its own.
TEST_F(StockListPrintChoices, ThePagesChosenAreThePagesThatPrint)
{
    struct Case {
        const char* name;
        PageChoiceInDialog choice;
        const char* printed; // the list's pages, sheet by sheet
    };
    const Case cases[] = {
        {"all", {nullptr, nullptr, 0, false, 1, true}, "1,2,3,4,5"},
        {"reversed", {nullptr, nullptr, 0, true, 1, true}, "5,4,3,2,1"},
        {"odd of 1-4, reversed", {"1-4", nullptr, 1, true, 1, true}, "3,1"},
        {"odd of 2-5, reversed", {"2-5", nullptr, 1, true, 1, true}, "5,3"},
        {"even of 1-4, reversed, 2 uncollated", {"1-4", nullptr, 2, true, 2, false}, "4,4,2,2"},
        {"odd, 2 collated", {nullptr, nullptr, 1, false, 2, true}, "1,3,5,1,3,5"},
        {"2 uncollated", {nullptr, nullptr, 0, false, 2, false}, "1,1,2,2,3,3,4,4,5,5"},
        {"4-9, the list ending at 5", {"4-9", nullptr, 0, false, 1, true}, "4,5"},
        {"typed 2-3,5, reversed", {nullptr, "2-3,5", 0, true, 1, true}, "5,3,2"},
        {"typed 1-4, even", {nullptr, " 1 - 4 ", 2, false, 1, true}, "2,4"},
    };
    for (const PrintTarget& target : targets)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(target.name) + ": " + c.name);
            EXPECT_EQ(printThrough(target, [&](QPrintDialog& dialog) { choosePages(dialog, c.choice); }).toStdString(),
                      c.printed);
            // The document holds the pages chosen: the scheduler chooses none.
            if (!target.queue.isEmpty())
                expectOnlyNamedOptions(*scheduler, jobs);
        }
}

// Pages per sheet chosen in the preview's page set-up or the printer's
// properties come out on every printer as in a PDF file: each sheet, held
// so that its text reads upright, shows the pages in the grid and the order
// that their labels name, none turned against another, with the page set,
// the order and the copies chosen. The program puts the pages on the sheets
// and the job asks for one page a sheet. A choice in the page set-up
// survives printers chosen and chosen again in the print dialog, and one
// set back to one page a sheet leaves no option behind.
TEST_F(StockListPrintChoices, PagesPerSheetComeOutAsChosen)
{
    const auto order = [](const char* label) {
        return QCoreApplication::translate("QPrintDialog", label);
    };
    const PageChoiceInDialog every{nullptr, nullptr, 0, false, 1, true};
    struct Case {
        const char* name;
        PageSetUpStep inPreview;
        PageSetUpStep inProperties;
        bool toFileAndBack; // the print dialog's printer
        PageChoiceInDialog pages;
        const char* sheets; // as held
    };
    const Case cases[] = {
        {"2", choosePagesPerSheet(1), {}, false, every, "1 / 2,3 / 4,5"},
        {"4", choosePagesPerSheet(2), {}, false, every, "1 2 / 3 4,5"},
        {"6", choosePagesPerSheet(3), {}, false, every, "1 2 / 3 4 / 5"},
        {"9", choosePagesPerSheet(4), {}, false, every, "1 2 3 / 4 5"},
        {"16", choosePagesPerSheet(5), {}, false, every, "1 2 3 4 / 5"},
        {"4, right to left, top down", choosePagesPerSheet(2, order("Right to Left, Top to Bottom")), {}, false,
         every, "2 1 / 4 3,5"},
        {"4, right to left, bottom up", choosePagesPerSheet(2, order("Right to Left, Bottom to Top")), {}, false,
         every, "4 3 / 2 1,5"},
        {"4, top down, left to right", choosePagesPerSheet(2, order("Top to Bottom, Left to Right")), {}, false,
         every, "1 3 / 2 4,5"},
        {"4, bottom up, right to left", choosePagesPerSheet(2, order("Bottom to Top, Right to Left")), {}, false,
         every, "4 2 / 3 1,5"},
        {"4, right to left, top down, in the properties", {},
         choosePagesPerSheet(2, order("Right to Left, Top to Bottom")), false, every, "2 1 / 4 3,5"},
        {"4 in the properties, another tab showing at OK", {}, inTurn({choosePagesPerSheet(2), showAnotherTab()}),
         false, every, "1 2 / 3 4,5"},
        {"4, set back to 1 in the properties", choosePagesPerSheet(2), choosePagesPerSheet(0), false, every,
         "1,2,3,4,5"},
        {"2, through a file and back", choosePagesPerSheet(1), {}, true, every, "1 / 2,3 / 4,5"},
        {"4, 2 uncollated copies", choosePagesPerSheet(2), {}, false, {nullptr, nullptr, 0, false, 2, false},
         "1 2 / 3 4,1 2 / 3 4,5,5"},
        {"4, odd, reversed, 2 collated copies", choosePagesPerSheet(2), {}, false,
         {nullptr, nullptr, 1, true, 2, true}, "1 3 / 5,1 3 / 5"},
        // Reversed, the last sheet comes first; each sheet keeps its order.
        {"4, reversed", choosePagesPerSheet(2), {}, false, {nullptr, nullptr, 0, true, 1, true}, "5,1 2 / 3 4"},
        {"4, right to left, top down, reversed", choosePagesPerSheet(2, order("Right to Left, Top to Bottom")), {},
         false, {nullptr, nullptr, 0, true, 1, true}, "5,2 1 / 4 3"},
        {"2, reversed", choosePagesPerSheet(1), {}, false, {nullptr, nullptr, 0, true, 1, true}, "5,3 / 4,1 / 2"},
        {"2, 2-5, reversed, 2 uncollated copies", choosePagesPerSheet(1), {}, false,
         {"2-5", nullptr, 0, true, 2, false}, "4 / 5,4 / 5,2 / 3,2 / 3"},
    };
    for (const PrintTarget& target : targets)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(target.name) + ": " + c.name);
            const QString printed = printThrough(
                target,
                [&](QPrintDialog& dialog) {
                    if (c.toFileAndBack) {
                        auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                        const int queue = printers->currentIndex();
                        printers->setCurrentIndex(printers->findText(QStringLiteral("Print to File (PDF)")));
                        printers->setCurrentIndex(queue);
                    }
                    if (c.inProperties)
                        setUpPageInProperties(dialog, c.inProperties);
                    choosePages(dialog, c.pages);
                },
                [&](QPrintPreviewDialog& preview) {
                    if (c.inPreview)
                        setUpPageInPreview(preview, c.inPreview);
                });
            EXPECT_EQ(printed.toStdString(), c.sheets);
            if (!target.queue.isEmpty())
                expectOnlyNamedOptions(*scheduler, jobs);
        }
}

// Copies in a PDF file show each sheet again, sharing its content: the
// sheets come out as a printer's copies do, and ten copies make a file
// hardly larger than one.
TEST_F(StockListPrintChoices, CopiesInAFileShareTheirSheets)
{
    const PrintTarget& file = targets[2];
    const PageChoiceInDialog one{nullptr, nullptr, 0, false, 1, true};
    EXPECT_EQ(printThrough(file, [&](QPrintDialog& dialog) { choosePages(dialog, one); }).toStdString(),
              "1,2,3,4,5");
    const qint64 oneCopy = QFileInfo(lastFile()).size();
    struct Case {
        const char* name;
        PageChoiceInDialog pages;
        const char* first; // the first sheets that come out
    };
    const Case cases[] = {{"collated", {nullptr, nullptr, 0, false, 10, true}, "1,2,3,4,5,1,2"},
                          {"uncollated", {nullptr, nullptr, 0, false, 10, false}, "1,1,1,1,1,1,1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString sheets = printThrough(file, [&](QPrintDialog& dialog) { choosePages(dialog, c.pages); });
        EXPECT_EQ(sheets.count(QLatin1Char(',')) + 1, 50);
        EXPECT_TRUE(sheets.startsWith(QLatin1String(c.first))) << sheets.toStdString();
        EXPECT_LE(QFileInfo(lastFile()).size(), oneCopy * 13 / 10);
    }
}

// Printed on both sides in reverse order, the papers come out last first,
// each with the two sides it has in the list's order: the document handed
// over holds the front and then the back of each paper, a blank back where
// the last paper has no sheet for it. It is sent once for collated copies;
// copies not collated, which a print system makes collated all the same
// when it prints both sides, are the document's, paper by paper, and the
// job asks for one. The job asks for the sides chosen.
TEST_F(StockListPrintChoices, TwoSidedPapersKeepTheirSidesInReverse)
{
    const auto reversed = [](int set, int copies, bool collate) {
        return PageChoiceInDialog{nullptr, nullptr, set, true, copies, collate};
    };
    struct Case {
        const char* name;
        bool shortEdge; // 短辺とじ, else 長辺とじ
        PageSetUpStep inPreview;
        PageChoiceInDialog pages;
        const char* document; // its sheets as held
    };
    const Case cases[] = {
        {"5 pages", false, {}, reversed(0, 1, true), "5,,3,4,1,2"},
        {"pages 1-4", false, {}, {"1-4", nullptr, 0, true, 1, true}, "3,4,1,2"},
        {"page 5 alone", false, {}, {"5-5", nullptr, 0, true, 1, true}, "5,"},
        {"4 a sheet", false, choosePagesPerSheet(2), reversed(0, 1, true), "1 2 / 3 4,5"},
        {"2 a sheet", false, choosePagesPerSheet(1), reversed(0, 1, true), "5,,1 / 2,3 / 4"},
        {"short edge", true, {}, reversed(0, 1, true), "5,,3,4,1,2"},
        {"short edge, 4 a sheet", true, choosePagesPerSheet(2), reversed(0, 1, true), "1 2 / 3 4,5"},
        {"odd", false, {}, reversed(1, 1, true), "5,,1,3"},
        {"even of 2-5", true, {}, {"2-5", nullptr, 2, true, 1, true}, "2,4"},
        {"2 uncollated copies", false, {}, reversed(0, 2, false), "5,,5,,3,4,3,4,1,2,1,2"},
        {"2 collated copies", false, {}, reversed(0, 2, true), "5,,3,4,1,2"},
        {"in the list's order", false, {}, {nullptr, nullptr, 0, false, 1, true}, "1,2,3,4,5,"},
        {"in the list's order, 2 uncollated copies", false, {}, {"1-3", nullptr, 0, false, 2, false},
         "1,2,1,2,3,,3,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printThrough(
            targets[0],
            [&](QPrintDialog& dialog) {
                auto* sides = dialog.findChild<QRadioButton*>(c.shortEdge ? QStringLiteral("duplexShort")
                                                                          : QStringLiteral("duplexLong"));
                ASSERT_NE(sides, nullptr);
                ASSERT_TRUE(sides->isEnabled());
                sides->click();
                choosePages(dialog, c.pages);
            },
            [&](QPrintPreviewDialog& preview) {
                if (c.inPreview)
                    setUpPageInPreview(preview, c.inPreview);
            });
        EXPECT_EQ(sheetsAsHeld(scheduler->documentOf(jobs)).toStdString(), c.document);
        const QString copies = scheduler->jobAttribute(jobs, "copies");
        const bool copiesAsked = c.pages.copies > 1 && c.pages.collate;
        EXPECT_EQ(copies, copiesAsked ? QString::number(c.pages.copies) : copies.isEmpty() ? QString() : QStringLiteral("1"));
        EXPECT_EQ(scheduler->jobAttribute(jobs, "sides"),
                  c.shortEdge ? QStringLiteral("two-sided-short-edge") : QStringLiteral("two-sided-long-edge"));
    }
}

// A choice that holds none of the list's pages is refused with a message,
// and the dialog stays open for another; the range offers only the list's
// pages.
TEST_F(StockListPrintChoices, AChoiceOfNoPagesIsRefused)
{
    struct Case {
        const char* range;
        const char* typed;
        int set;
        QString message;
    };
    const auto invalid = [](const char* typed) {
        return QStringLiteral("ページ指定[%1]が正しくありません。1から5までのページを、1-3,5 のように指定して下さい。")
            .arg(QLatin1String(typed));
    };
    const QString none =
        QStringLiteral("指定した範囲に印刷するページがありません。印刷範囲とページセットを確認して下さい。");
    const QString backward = QStringLiteral(
        "印刷範囲[4-2]が正しくありません。先頭のページには末尾のページまでのページを指定して下さい。");
    const Case cases[] = {
        {nullptr, "6-9", 0, invalid("6-9")}, {nullptr, "0", 0, invalid("0")}, {nullptr, "3-2", 0, invalid("3-2")},
        {nullptr, "1;3", 0, invalid("1;3")}, {nullptr, "", 0, invalid("")},   {nullptr, "2", 1, none},
        {nullptr, "1,3,5", 2, none},         {"4-2", nullptr, 0, backward},   {"4-2", nullptr, 1, backward},
        {"2-2", nullptr, 1, none},
    };
    bool dialogSeen = false;
    previewThenPrint(
        [&](QPrintDialog& dialog) {
            auto* to = dialog.findChild<QSpinBox*>(QStringLiteral("to"));
            auto* from = dialog.findChild<QSpinBox*>(QStringLiteral("from"));
            EXPECT_EQ(from->maximum(), 5);
            EXPECT_EQ(to->maximum(), 5);
            EXPECT_EQ(from->minimum(), 1);
            // The choices that Qt's translation leaves in English read in Japanese.
            const std::pair<const char*, const char*> labels[] = {{"pagesRadioButton", "ページ指定"},
                                                                  {"noDuplex", "片面"},
                                                                  {"duplexLong", "長辺とじ"},
                                                                  {"duplexShort", "短辺とじ"}};
            for (const auto& [name, label] : labels)
                EXPECT_EQ(dialog.findChild<QRadioButton*>(QLatin1String(name))->text(), QString::fromUtf8(label));
            EXPECT_EQ(dialog.findChild<QGroupBox*>(QStringLiteral("duplex"))->title(), QStringLiteral("両面印刷"));
            for (const Case& c : cases) {
                SCOPED_TRACE(c.range ? c.range : c.typed);
                choosePages(dialog, {c.range, c.typed, c.set, false, 1, true});
                QString said;
                WhenShown<QMessageBox> box([&](QMessageBox& message) {
                    said = message.text();
                    message.accept();
                });
                pressOk(dialog);
                EXPECT_TRUE(box.seen());
                EXPECT_EQ(said.toStdString(), c.message.toStdString());
                EXPECT_TRUE(dialog.isVisible());
            }
            dialog.reject();
        },
        &dialogSeen);

    EXPECT_TRUE(PrintStockList(&owner, &grid));

    EXPECT_TRUE(dialogSeen);
    bool read = false;
    EXPECT_EQ(scheduler->jobs(kQueue, &read), QStringList());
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

// A printer found on the network that cannot be reached gets a queue, which
// the scheduler stops at once and which then refuses the job: a print that
// failed, not a print system that does not answer.
TEST_F(StockListPrint, ANetworkPrinterThatCannotBeReachedIsAFailedPrint)
{
    std::unique_ptr<CupsScheduler> scheduler = startScheduler(QStringLiteral("unreachable"));
    ASSERT_NE(scheduler, nullptr);
    const int port = freeLoopbackPort();
    ASSERT_NE(port, 0);
    setNetworkPrinterLookup([port](const QByteArray&) {
        return QByteArray("ipp://127.0.0.1:") + QByteArray::number(port) + "/ipp/print";
    });
    const PrintSubmissionResult result = submitPrintJob(
        {QStringLiteral("Unreachable_Printer"), onePagePdf(), QStringLiteral("list"), {}}, std::chrono::seconds(15));
    setNetworkPrinterLookup({});
    EXPECT_EQ(result.status, PrintSubmissionStatus::Refused) << result.reason.toStdString();
    EXPECT_TRUE(result.reason.startsWith(QStringLiteral("Create-Job"))) << result.reason.toStdString();
    EXPECT_TRUE(handOversEnded());
    EXPECT_EQ(documentsTaken(*scheduler), 0);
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

// What a page set-up shows: paper, orientation, pages per sheet and top
// margin ("A4 landscape, 1, 12.7").
QString shownSetUp(const QDialog& setUp)
{
    static const char* const counts[] = {"1", "2", "4", "6", "9", "16"};
    const auto* papers = setUp.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    const auto* portrait = setUp.findChild<QRadioButton*>(QStringLiteral("portrait"));
    const auto* perSheet = setUp.findChild<QComboBox*>(QStringLiteral("pagesPerSheetCombo"));
    const auto* top = setUp.findChild<QDoubleSpinBox*>(QStringLiteral("topMargin"));
    if (!papers || !portrait || !perSheet || !top)
        return QStringLiteral("no page set-up");
    const int count = perSheet->currentData().toInt();
    return QStringLiteral("%1 %2, %3, %4")
        .arg(papers->currentData().value<QPageSize>().key(),
             portrait->isChecked() ? QStringLiteral("portrait") : QStringLiteral("landscape"),
             QString::fromLatin1(count >= 0 && count < 6 ? counts[count] : "?"), QString::number(top->value()));
}

// The printer's properties open, every time, on what would print with the
// printer chosen: after キャンセル, after OK, after the preview's page set-up.
// OK without a change changes nothing, and a paper the page set-up merely
// showed (the default printer's only paper) is no choice: the list keeps
// A4 on every printer that has it. The choices of the properties print,
// whatever tab shows at OK.
TEST_F(StockListPrint, ThePropertiesOpenOnWhatPrintsEveryTime)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler = startLetterAndGenericPrinters(QStringLiteral("openings"));
    ASSERT_NE(scheduler, nullptr);
    const QString& generic = kGeneric;
    QTemporaryDir files;
    const PageSetUpStep unchanged = [](QDialog&) {};
    const PageSetUpStep twoPortrait30 = inTurn({choosePagesPerSheet(1), turnPortrait(), setTopMargin(30)});
    struct Case {
        const char* name;
        PageSetUpStep inPreview;
        QString printer;          // empty: a PDF file
        PageSetUpStep atSecondOpening; // then OK
        const char* shown;        // at the first and second opening
        const char* shownAfterOk; // at the third; null: as shown
        const char* pageSize;     // of every sheet, in points
        int sheets;
    };
    const Case cases[] = {
        {"a PDF file", {}, {}, unchanged, "A4 landscape, 1, 12.7", nullptr, "842 x 595", 3},
        {"a PDF file after an unchanged page set-up", unchanged, {}, unchanged, "A4 landscape, 1, 12.7", nullptr,
         "842 x 595", 3},
        {"the A4 printer after an unchanged page set-up", unchanged, generic, unchanged, "A4 landscape, 1, 12.7",
         nullptr, "842 x 595", 3},
        {"the Letter printer after an unchanged page set-up", unchanged, kQueue, unchanged,
         "Letter landscape, 1, 12.7", nullptr, "792 x 612", 3},
        {"the A4 printer after two a sheet, portrait, top 30 mm", twoPortrait30, generic, unchanged,
         "A4 portrait, 2, 30", nullptr, "842 x 595", 2},
        {"the Letter printer after the same", twoPortrait30, kQueue, unchanged, "Letter portrait, 2, 30", nullptr,
         "792 x 612", 2},
        {"a PDF file after the same", twoPortrait30, {}, unchanged, "A4 portrait, 2, 30", nullptr, "842 x 595", 2},
        {"four a sheet at the second opening", {}, generic, choosePagesPerSheet(2), "A4 landscape, 1, 12.7",
         "A4 landscape, 4, 12.7", "842 x 595", 1},
        {"four a sheet, another tab showing at OK", {}, generic, inTurn({choosePagesPerSheet(2), showAnotherTab()}),
         "A4 landscape, 1, 12.7", "A4 landscape, 4, 12.7", "842 x 595", 1},
    };
    int jobs = 0;
    int prints = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = files.filePath(QStringLiteral("list-%1.pdf").arg(++prints));
        QStringList shown;
        const PageSetUpStep look = [&](QDialog& properties) { shown << shownSetUp(properties); };
        bool dialogSeen = false;
        previewThenPrint(
            [&](QPrintDialog& dialog) {
                chooseTarget(dialog, {c.name, c.printer, false}, file);
                setUpPageInProperties(dialog, look, true);
                setUpPageInProperties(dialog, inTurn({look, c.atSecondOpening}));
                setUpPageInProperties(dialog, look, true);
                pressOk(dialog);
            },
            &dialogSeen,
            [&](QPrintPreviewDialog& preview) {
                if (c.inPreview)
                    setUpPageInPreview(preview, c.inPreview);
            });

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        const QString afterOk = QString::fromLatin1(c.shownAfterOk ? c.shownAfterOk : c.shown);
        EXPECT_EQ(shown, QStringList({QString::fromLatin1(c.shown), QString::fromLatin1(c.shown), afterOk}));
        const QString printed = c.printer.isEmpty() ? file : scheduler->documentOf(++jobs);
        EXPECT_EQ(expectPagesOfSize(printed, QString::fromLatin1(c.pageSize)), c.sheets);
        if (!c.printer.isEmpty()) {
            const QString media = scheduler->jobAttribute(jobs, "media");
            EXPECT_EQ(media.contains(QStringLiteral("a4"), Qt::CaseInsensitive), c.pageSize == std::string("842 x 595"))
                << media.toStdString();
        }
    }
}

// The preview's page set-up opens, every time, on what the preview shows
// and would print: after OK, after キャンセル.
TEST_F(StockListPrint, ThePageSetUpOpensOnWhatPrintsEveryTime)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler =
        startScheduler(QStringLiteral("page-set-up"), {}, QStringLiteral(MIREVO_PRINT_FIXTURES "/letter-only.ppd"));
    ASSERT_NE(scheduler, nullptr);
    QStringList shown;
    const PageSetUpStep look = [&](QDialog& setUp) { shown << shownSetUp(setUp); };
    TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
        preview.findChild<QPrintPreviewWidget*>()->updatePreview();
        setUpPageInPreview(preview, inTurn({look, choosePagesPerSheet(1), turnPortrait(), setTopMargin(30)}));
        setUpPageInPreview(preview, look);
        QAction* pageSetUp = previewAction(preview, "Page setup");
        WhenShown<QPageSetupDialog> cancelled([&](QPageSetupDialog& setUp) {
            look(setUp);
            setUp.reject();
        });
        pageSetUp->trigger();
        EXPECT_TRUE(cancelled.seen());
        setUpPageInPreview(preview, look);
    });

    EXPECT_TRUE(PrintStockList(&owner, &grid));

    const QString chosen = QStringLiteral("Letter portrait, 2, 30");
    EXPECT_EQ(shown, QStringList({QStringLiteral("Letter landscape, 1, 12.7"), chosen, chosen, chosen}));
}

// The distance of the ink nearest each edge of the image, in pixels; -1 at
// every edge for an image without ink.
QMargins inkFromEdges(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect ink;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < 250)
                ink |= QRect(x, y, 1, 1);
    }
    if (ink.isEmpty())
        return QMargins(-1, -1, -1, -1);
    return QMargins(ink.left(), ink.top(), grey.width() - 1 - ink.right(), grey.height() - 1 - ink.bottom());
}

// The distance of the ink nearest an edge of the image, in pixels; -1 for
// an image without ink.
int inkFromEdge(const QImage& image)
{
    const QMargins ink = inkFromEdges(image);
    return std::min({ink.left(), ink.top(), ink.right(), ink.bottom()});
}

// At every count of pages a sheet, no ink comes nearer an edge of the sheet
// than the list's margin of 12.7 mm (36 points), which no printer's
// unprintable edge reaches.
TEST_F(StockListPrintChoices, NoInkComesNearerTheEdgeThanTheListsMargin)
{
    const PrintTarget& file = targets[2];
    const char* const counts[] = {"1", "2", "4", "6", "9", "16"};
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(counts[index]);
        printThrough(file, [](QPrintDialog&) {},
                     [&](QPrintPreviewDialog& preview) {
                         if (index > 0)
                             setUpPageInPreview(preview, choosePagesPerSheet(index));
                     });
        const int sheets = pdfPageCount(lastFile());
        ASSERT_GT(sheets, 0);
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            // Two pixels a point; a pixel's worth for the smoothing of a stroke.
            const int nearest = inkFromEdge(renderPdfPage(lastFile(), sheet, 144));
            EXPECT_GE(nearest, 36 * 2 - 1) << "sheet " << sheet;
        }
    }
}

// A printer that cannot print near the paper's edges gets no ink there: at
// every count of pages a sheet and both ways the page lies, each margin is
// at least the printer's own on that edge of the paper as it goes through
// the printer, a landscape sheet turned onto it. The list's own margin of
// 12.7 mm stays where it is wider.
TEST_F(StockListPrintChoices, NoInkComesWithinAPrintersUnprintableEdge)
{
    const QString wideEdged = QStringLiteral("wide-edge");
    ASSERT_EQ(scheduler->addFileQueue(wideEdged, QStringLiteral(MIREVO_PRINT_FIXTURES "/wide-edge-a4.ppd"),
                                      QStringLiteral("A4")),
              QString());
    const PrintTarget printer{"printer with wide edges", wideEdged, false};
    // Two pixels a point; a pixel's worth for the smoothing of a stroke.
    const QMargins least(2 * 36 - 1, 2 * 43 - 1, 2 * 36 - 1, 2 * 43 - 1);
    struct Case {
        const char* name;
        PageSetUpStep inPreview;
        const char* sheets; // as held
    };
    const Case cases[] = {
        {"1, landscape", {}, "1,2,3,4,5"},
        {"1, portrait", turnPortrait(), "1,2,3,4,5"},
        {"2, landscape", choosePagesPerSheet(1), "1 / 2,3 / 4,5"},
        {"2, portrait", inTurn({choosePagesPerSheet(1), turnPortrait()}), "1 2,3 4,5"},
        {"16, landscape", choosePagesPerSheet(5), "1 2 3 4 / 5"},
        {"16, portrait", inTurn({choosePagesPerSheet(5), turnPortrait()}), "1 2 3 4 / 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString printed = printThrough(printer, [](QPrintDialog&) {}, [&](QPrintPreviewDialog& preview) {
            if (c.inPreview)
                setUpPageInPreview(preview, c.inPreview);
        });
        EXPECT_EQ(printed.toStdString(), c.sheets);
        const QString output = scheduler->outputOf(wideEdged);
        const int sheets = expectPagesOfSize(output, QStringLiteral("595 x 842"));
        ASSERT_GT(sheets, 0);
        for (int sheet = 1; sheet <= sheets; ++sheet) {
            const QMargins ink = inkFromEdges(renderPdfPage(output, sheet, 144));
            EXPECT_GE(ink.left(), least.left()) << "sheet " << sheet;
            EXPECT_GE(ink.top(), least.top()) << "sheet " << sheet;
            EXPECT_GE(ink.right(), least.right()) << "sheet " << sheet;
            EXPECT_GE(ink.bottom(), least.bottom()) << "sheet " << sheet;
        }
    }
}

// The unit picked from a set-up's list, as a user picks it.
PageSetUpStep chooseUnit(QPageLayout::Unit unit)
{
    return [unit](QDialog& setUp) {
        auto* units = setUp.findChild<QComboBox*>(QStringLiteral("unitCombo"));
        ASSERT_NE(units, nullptr);
        const int index = units->findData(QVariant::fromValue(unit));
        ASSERT_GE(index, 0);
        units->setCurrentIndex(index);
        emit units->activated(index);
    };
}

// The paper a set-up's list offers under the name given, as a user picks it.
PageSetUpStep choosePaperNamed(const QString& key)
{
    return [key](QDialog& setUp) {
        auto* papers = setUp.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        ASSERT_NE(papers, nullptr);
        for (int i = 0; i < papers->count(); ++i)
            if (papers->itemData(i).value<QPageSize>().key() == key) {
                papers->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no paper " << key.toStdString();
    };
}

PageSetUpStep setMargin(const char* side, double millimetres)
{
    return [side, millimetres](QDialog& setUp) {
        auto* margin = setUp.findChild<QDoubleSpinBox*>(QLatin1String(side));
        ASSERT_NE(margin, nullptr);
        margin->setValue(millimetres);
    };
}

// The set-up's margins as shown (left top right bottom, in its unit) go to
// shown.
PageSetUpStep lookAtMargins(QStringList& shown)
{
    return [&shown](QDialog& setUp) {
        QStringList sides;
        for (const char* side : {"leftMargin", "topMargin", "rightMargin", "bottomMargin"})
            sides << QString::number(setUp.findChild<QDoubleSpinBox*>(QLatin1String(side))->value());
        shown << sides.join(QLatin1Char(' '));
    };
}

// ページ設定 and the printer's properties show the margins that print with
// their printer: on a printer that cannot print within 15 mm of the paper's
// top and bottom, a landscape page's left and right margins are 15 mm; in a
// PDF file the list's own 12.7 mm. A margin merely shown wider is no choice.
TEST_F(StockListPrint, TheSetUpsShowTheMarginsThatPrint)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler =
        startScheduler(QStringLiteral("margins"), {}, QStringLiteral(MIREVO_PRINT_FIXTURES "/wide-edge-a4.ppd"));
    ASSERT_NE(scheduler, nullptr);
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("list.pdf"));
    QStringList shown;
    const PageSetUpStep look = lookAtMargins(shown);
    bool dialogSeen = false;
    previewThenPrint(
        [&](QPrintDialog& dialog) {
            setUpPageInProperties(dialog, look);
            chooseTarget(dialog, {"PDF file", {}, false}, file);
            setUpPageInProperties(dialog, look);
            pressOk(dialog);
        },
        &dialogSeen, [&](QPrintPreviewDialog& preview) { setUpPageInPreview(preview, look); });

    EXPECT_TRUE(PrintStockList(&owner, &grid));

    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(shown, QStringList({QStringLiteral("15 12.7 15 12.7"), QStringLiteral("15 12.7 15 12.7"),
                                  QStringLiteral("12.7 12.7 12.7 12.7")}));
    // The file has the list's own margins: the 15 mm shown for the printer
    // were no choice. (Two pixels a point; the list fills the width.)
    const QMargins ink = inkFromEdges(renderPdfPage(file, 1, 144));
    EXPECT_GE(ink.left(), 2 * 36 - 1);
    EXPECT_LT(ink.left(), 2 * 40);
}

// A margin is a length: ページ設定 and プロパティ show the same margins and
// edges in every unit, however often it changes, and an OK after a change
// of unit prints what an OK without it prints, on a printer whose edges are
// wider than the list's margins (15 mm), on one whose edges are narrower,
// and in a PDF file.
TEST_F(StockListPrint, AChangeOfUnitChangesNoMargin)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler =
        startScheduler(QStringLiteral("units"), {}, QStringLiteral(MIREVO_PRINT_FIXTURES "/wide-edge-a4.ppd"));
    ASSERT_NE(scheduler, nullptr);
    const QString narrow = QStringLiteral("narrow");
    ASSERT_EQ(scheduler->addFileQueue(narrow, QStringLiteral(MIREVO_PRINT_FIXTURES "/letter-only.ppd")), QString());
    QTemporaryDir files;
    struct Case {
        const char* name;
        QString printer; // empty: a PDF file
        bool inPreview;  // ページ設定, else プロパティ
        const char* inMillimetres;
        const char* inInches;
        const char* inPoints;
    };
    const Case cases[] = {
        {"page set-up, edges wider than the margins", kQueue, true, "15 12.7 15 12.7", "0.59 0.5 0.59 0.5",
         "42.52 36 42.52 36"},
        {"properties, edges wider than the margins", kQueue, false, "15 12.7 15 12.7", "0.59 0.5 0.59 0.5",
         "42.52 36 42.52 36"},
        {"properties, edges narrower than the margins", narrow, false, "12.7 12.7 12.7 12.7", "0.5 0.5 0.5 0.5",
         "36 36 36 36"},
        {"properties, a PDF file", {}, false, "12.7 12.7 12.7 12.7", "0.5 0.5 0.5 0.5", "36 36 36 36"},
    };
    int jobs = 0;
    int prints = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QMargins> inks;
        for (const bool switched : {false, true}) {
            SCOPED_TRACE(switched ? "units switched" : "no switch");
            QStringList shown;
            const PageSetUpStep look = lookAtMargins(shown);
            // Ends in inches: the OK is given with the margins shown in them.
            const PageSetUpStep step =
                switched ? inTurn({look, chooseUnit(QPageLayout::Inch), look, chooseUnit(QPageLayout::Point), look,
                                   chooseUnit(QPageLayout::Inch), chooseUnit(QPageLayout::Millimeter), look,
                                   chooseUnit(QPageLayout::Point), chooseUnit(QPageLayout::Inch)})
                         : look;
            const QString file = files.filePath(QStringLiteral("list-%1.pdf").arg(++prints));
            bool dialogSeen = false;
            previewThenPrint(
                [&](QPrintDialog& dialog) {
                    chooseTarget(dialog, {c.name, c.printer, false}, file);
                    if (!c.inPreview)
                        setUpPageInProperties(dialog, step);
                    pressOk(dialog);
                },
                &dialogSeen,
                [&](QPrintPreviewDialog& preview) {
                    if (c.inPreview)
                        setUpPageInPreview(preview, step);
                });

            EXPECT_TRUE(PrintStockList(&owner, &grid));

            EXPECT_TRUE(dialogSeen);
            const QString mm = QString::fromLatin1(c.inMillimetres);
            EXPECT_EQ(shown, switched ? QStringList({mm, QString::fromLatin1(c.inInches),
                                                     QString::fromLatin1(c.inPoints), mm})
                                      : QStringList({mm}));
            const QString printed = c.printer.isEmpty() ? file : scheduler->documentOf(++jobs);
            inks << inkFromEdges(renderPdfPage(printed, 1, 144));
        }
        ASSERT_EQ(inks.size(), 2);
        EXPECT_EQ(inks[0], inks[1]);
        EXPECT_GE(std::min({inks[1].left(), inks[1].top(), inks[1].right(), inks[1].bottom()}), 2 * 36 - 1);
    }
}

// A margin that would leave the list no room is held to what the paper
// allows (a third of its width): ページ設定 shows it held, opens on it again,
// and the list prints inside it, no ink within the printer's edges.
TEST_F(StockListPrint, AMarginTooWideForThePaperIsHeld)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler =
        startScheduler(QStringLiteral("held-margin"), {}, QStringLiteral(MIREVO_PRINT_FIXTURES "/wide-edge-a4.ppd"));
    ASSERT_NE(scheduler, nullptr);
    QStringList shown;
    bool dialogSeen = false;
    previewThenPrint([](QPrintDialog& dialog) { pressOk(dialog); }, &dialogSeen, [&](QPrintPreviewDialog& preview) {
        setUpPageInPreview(preview, inTurn({setMargin("leftMargin", 400), lookAtMargins(shown)}));
        setUpPageInPreview(preview, lookAtMargins(shown));
    });

    EXPECT_TRUE(PrintStockList(&owner, &grid));

    EXPECT_TRUE(dialogSeen);
    // A4 landscape: 297 mm across.
    EXPECT_EQ(shown, QStringList({QStringLiteral("99 12.7 15 12.7"), QStringLiteral("99 12.7 15 12.7")}));
    const QMargins ink = inkFromEdges(renderPdfPage(scheduler->documentOf(1), 1, 144));
    // Two pixels a point; 99 mm are 280.6 points, 15 mm 42.5.
    EXPECT_GE(ink.left(), 2 * 280);
    EXPECT_LT(ink.left(), 2 * 290);
    EXPECT_GE(ink.right(), 2 * 42);
    EXPECT_GE(ink.top(), 2 * 36 - 1);
    EXPECT_GE(ink.bottom(), 2 * 36 - 1);
}

// A custom paper wider than long, chosen upright (縦) or turned (横), holds
// the whole list as the preview shows it: the sheets lie as the paper does,
// every page's footer on them, no ink within the list's margins.
TEST_F(StockListPrint, ACustomPaperOfEitherShapeHoldsTheWholeList)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler = startScheduler(
        QStringLiteral("custom-paper"), {}, QStringLiteral(MIREVO_PRINT_FIXTURES "/borderless-photo.ppd"));
    ASSERT_NE(scheduler, nullptr);
    const auto customOf = [](double width, double height) {
        return [width, height](QDialog& setUp) {
            auto* papers = setUp.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            ASSERT_NE(papers, nullptr);
            const int custom = papers->findData(QVariant());
            ASSERT_GE(custom, 0);
            papers->setCurrentIndex(custom);
            setUp.findChild<QDoubleSpinBox*>(QStringLiteral("pageWidth"))->setValue(width);
            setUp.findChild<QDoubleSpinBox*>(QStringLiteral("pageHeight"))->setValue(height);
        };
    };
    struct Case {
        const char* name;
        PageSetUpStep step;
    };
    const Case cases[] = {
        {"wide, upright", inTurn({turnPortrait(), customOf(250, 200)})},
        {"wide, turned", customOf(250, 200)},
    };
    int jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSizeF previewed;
        bool dialogSeen = false;
        previewThenPrint([](QPrintDialog& dialog) { pressOk(dialog); }, &dialogSeen,
                         [&](QPrintPreviewDialog& preview) {
                             setUpPageInPreview(preview, c.step);
                             previewed = preview.printer()->pageLayout().fullRect(QPageLayout::Millimeter).size();
                         });

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        EXPECT_NEAR(previewed.width(), 250, 0.5);
        EXPECT_NEAR(previewed.height(), 200, 0.5);
        const QString document = scheduler->documentOf(++jobs);
        EXPECT_EQ(pdfPageCount(document), 3);
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(page);
            const QStringList size = pdfPageSize(document, page).split(QStringLiteral(" x "));
            ASSERT_EQ(size.size(), 2);
            EXPECT_NEAR(size[0].toDouble(), 250 / 25.4 * 72, 1);
            EXPECT_NEAR(size[1].toDouble(), 200 / 25.4 * 72, 1);
            const QMargins ink = inkFromEdges(renderPdfPage(document, page, 144));
            EXPECT_GE(std::min({ink.left(), ink.top(), ink.right(), ink.bottom()}), 2 * 36 - 1);
        }
        EXPECT_EQ(sheetsAsHeld(document).toStdString(), "1,2,3");
    }
}

// A printer that lists a paper twice, on plain paper and borderless: the
// paper picked is the one ページ設定 shows again and the one the job asks
// for, its margins still clear of the plain paper's edges.
TEST_F(StockListPrint, ABorderlessPaperChosenIsThePaperThatPrints)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler = startScheduler(
        QStringLiteral("borderless"), {}, QStringLiteral(MIREVO_PRINT_FIXTURES "/borderless-photo.ppd"));
    ASSERT_NE(scheduler, nullptr);
    const QString papers[] = {QStringLiteral("A4.Borderless"), QStringLiteral("Postcard.Borderless")};
    int jobs = 0;
    for (const QString& paper : papers) {
        SCOPED_TRACE(paper.toStdString());
        QStringList shown;
        const PageSetUpStep look = [&](QDialog& setUp) {
            shown << setUp.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))->currentData().value<QPageSize>().key();
            lookAtMargins(shown)(setUp);
        };
        bool dialogSeen = false;
        previewThenPrint([](QPrintDialog& dialog) { pressOk(dialog); }, &dialogSeen,
                         [&](QPrintPreviewDialog& preview) {
                             setUpPageInPreview(preview, choosePaperNamed(paper));
                             setUpPageInPreview(preview, look);
                         });

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(shown, QStringList({paper, QStringLiteral("15 12.7 15 12.7")}));
        EXPECT_EQ(scheduler->jobAttribute(++jobs, "media"), paper);
    }
}

// キャンセル in the print dialog leaves everything as it was when the dialog
// opened, also after another printer, copies, a range and the order were
// chosen there: the next 印刷 opens on the printer the preview is laid out
// for and prints there, once, every page in order, and ページ設定 shows the
// paper that prints.
TEST_F(StockListPrint, APrintDialogCancelledChangesNothing)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler = startLetterAndGenericPrinters(QStringLiteral("cancelled"));
    ASSERT_NE(scheduler, nullptr);
    QStringList seen;
    TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
        preview.findChild<QPrintPreviewWidget*>()->updatePreview();
        QAction* print = printAction(preview);
        ASSERT_NE(print, nullptr);
        WhenPrintDialogShown cancelled([&](QPrintDialog& dialog) {
            auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            printers->setCurrentIndex(printers->findText(kGeneric));
            choosePages(dialog, {"2-3", nullptr, 0, true, 3, false});
            dialog.reject();
        });
        print->trigger();
        EXPECT_TRUE(cancelled.seen());
        setUpPageInPreview(preview, [&](QDialog& setUp) { seen << shownSetUp(setUp); });
        WhenPrintDialogShown printed([&](QPrintDialog& dialog) {
            seen << dialog.findChild<QComboBox*>(QStringLiteral("printers"))->currentText();
            pressOk(dialog);
        });
        print->trigger();
        EXPECT_TRUE(printed.seen());
    });

    EXPECT_TRUE(PrintStockList(&owner, &grid));

    EXPECT_EQ(seen, QStringList({QStringLiteral("Letter landscape, 1, 12.7"), kQueue}));
    bool ok = false;
    EXPECT_EQ(scheduler->jobs(kQueue, &ok).size(), 1);
    EXPECT_EQ(scheduler->jobs(kGeneric, &ok).size(), 0);
    const QString media = scheduler->jobAttribute(1, "media");
    EXPECT_TRUE(media.contains(QStringLiteral("letter"), Qt::CaseInsensitive)) << media.toStdString();
    const QString copies = scheduler->jobAttribute(1, "copies");
    EXPECT_TRUE(copies.isEmpty() || copies == QLatin1String("1")) << copies.toStdString();
    EXPECT_EQ(sheetsAsHeld(scheduler->documentOf(1)).toStdString(), "1,2,3");
}

// Lets a stopped scheduler go on after a while unless dismissed before, so
// that code waiting on it without a limit fails the test rather than holding
// it for ever.
class ResumeAfterAWhile {
public:
    ResumeAfterAWhile(CupsScheduler& scheduler, std::chrono::seconds after)
        : m_thread([this, &scheduler, after] {
              std::unique_lock lock(m_mutex);
              if (!m_dismissedSignal.wait_for(lock, after, [this] { return m_dismissed; }))
                  scheduler.resume();
          })
    {
    }
    ~ResumeAfterAWhile()
    {
        {
            std::lock_guard lock(m_mutex);
            m_dismissed = true;
        }
        m_dismissedSignal.notify_one();
        m_thread.join();
    }
    ResumeAfterAWhile(const ResumeAfterAWhile&) = delete;
    ResumeAfterAWhile& operator=(const ResumeAfterAWhile&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_dismissedSignal;
    bool m_dismissed = false;
    std::thread m_thread;
};

// キャンセル after another printer, or the file, was chosen in the list sets
// the preview's printer back, which Qt asks the print system about at once.
// A print system that does not answer by then holds the dialog only as long
// as the program's patience: the windows go on repainting, a request to end
// the program is handled at once, and the preview closes with the message
// that the print is unconfirmed, naming the preview's printer. Nothing
// prints once the scheduler answers again.
TEST_F(StockListPrint, ACancelledPrintDialogWaitsOnASilentPrintSystemOnlyItsPatience)
{
    ASSERT_TRUE(handleEndRequests());
    int endRequests = 0;
    QSocketNotifier endRequested(TerminationSignals::ReadFd(), QSocketNotifier::Read);
    QObject::connect(&endRequested, &QSocketNotifier::activated,
                     [&] { endRequests += TerminationSignals::Take() == SIGTERM; });
    struct Case {
        const char* name;
        QString chosen; // in the dialog's list
    };
    const Case cases[] = {{"another printer", kGeneric}, {"a PDF file", QStringLiteral("Print to File (PDF)")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CupsScheduler> scheduler = startLetterAndGenericPrinters(QString::fromLatin1(c.name));
        ASSERT_NE(scheduler, nullptr);
        responder.expectError(unconfirmed(kQueue));
        endRequests = 0;
        QElapsedTimer sinceStop;
        qint64 closedAfter = -1;
        int ticksAfterStop = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            // The system asks the program to end while the program waits.
            if (sinceStop.isValid() && ++ticksAfterStop == 1)
                ::raise(SIGTERM);
        });
        ticker.start(50);
        const ResumeAfterAWhile watchdog(*scheduler, std::chrono::seconds(40));
        bool dialogSeen = false;
        TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
            preview.findChild<QPrintPreviewWidget*>()->updatePreview();
            WhenPrintDialogShown cancelled([&](QPrintDialog& dialog) {
                auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
                ASSERT_NE(printers, nullptr);
                const int index = printers->findText(c.chosen);
                ASSERT_GE(index, 0);
                printers->setCurrentIndex(index);
                QObject::connect(&dialog, &QDialog::finished, [&] { closedAfter = sinceStop.elapsed(); });
                EXPECT_TRUE(scheduler->pause());
                sinceStop.start();
                dialog.reject();
            });
            printAction(preview)->trigger();
            dialogSeen = cancelled.seen();
        });

        EXPECT_FALSE(PrintStockList(&owner, &grid));

        ticker.stop();
        EXPECT_TRUE(dialogSeen);
        EXPECT_GE(closedAfter, 0);
        EXPECT_LT(closedAfter, 20000);
        EXPECT_TRUE(responder.allAnswered());
        // Many looks of a timer while the program waited, and the request to
        // end taken then, not after.
        EXPECT_GT(ticksAfterStop, 3);
        EXPECT_EQ(endRequests, 1);
        EXPECT_TRUE(scheduler->resume());
        EXPECT_TRUE(handOversEnded());
        bool read = false;
        EXPECT_EQ(scheduler->jobs(kQueue, &read), QStringList());
        EXPECT_TRUE(read);
        EXPECT_EQ(scheduler->jobs(kGeneric, &read), QStringList());
        EXPECT_TRUE(read);
    }
    ::signal(SIGTERM, SIG_DFL);
}

// The printer printed with is the next preview's printer, laid out on its
// papers, and a plain OK prints there again; a print to a PDF file leaves
// it chosen, and a printer gone by the next preview gives way to the
// default one.
TEST_F(StockListPrint, ThePrinterPrintedWithStaysChosen)
{
    fillList(25, false);
    std::unique_ptr<CupsScheduler> scheduler = startLetterAndGenericPrinters(QStringLiteral("printed-with"));
    ASSERT_NE(scheduler, nullptr);
    QTemporaryDir files;
    struct Step {
        const char* name;
        bool genericGone; // removed before the preview
        QString opensOn;  // the printer the print dialog shows
        const char* previewed;
        QString printsTo; // empty: a PDF file
    };
    const Step steps[] = {
        {"the first print, on the default printer's preview", false, kQueue, "Letter landscape, 3", kGeneric},
        {"the next preview", false, kGeneric, "A4 landscape, 3", kGeneric},
        {"a print to a file", false, kGeneric, "A4 landscape, 3", {}},
        {"the preview after the file", false, kGeneric, "A4 landscape, 3", kGeneric},
        {"the printer printed with gone", true, kQueue, "Letter landscape, 3", kQueue},
    };
    int jobs = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.genericGone) {
            bool removed = false;
            const QString output =
                scheduler->run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), kGeneric}, &removed);
            ASSERT_TRUE(removed) << output.toStdString();
        }
        const QString file = files.filePath(QStringLiteral("list.pdf"));
        QString openedOn;
        QString previewed;
        bool dialogSeen = false;
        previewThenPrint(
            [&](QPrintDialog& dialog) {
                openedOn = dialog.findChild<QComboBox*>(QStringLiteral("printers"))->currentText();
                if (step.printsTo != openedOn)
                    chooseTarget(dialog, {step.name, step.printsTo, false}, file);
                pressOk(dialog);
            },
            &dialogSeen, {}, &previewed);

        EXPECT_TRUE(PrintStockList(&owner, &grid));

        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(openedOn.toStdString(), step.opensOn.toStdString());
        EXPECT_EQ(previewed.toStdString(), step.previewed);
        if (step.printsTo.isEmpty()) {
            EXPECT_EQ(pdfPageCount(file), 3);
            continue;
        }
        ++jobs;
        EXPECT_TRUE(scheduler->jobAttribute(jobs, "job-printer-uri").endsWith(QLatin1Char('/') + step.printsTo))
            << scheduler->jobAttribute(jobs, "job-printer-uri").toStdString();
        const QString media = scheduler->jobAttribute(jobs, "media");
        EXPECT_EQ(media.contains(QStringLiteral("a4"), Qt::CaseInsensitive), step.printsTo == kGeneric)
            << media.toStdString();
    }
}

// A PDF file is written whole or not at all: on a disk too full for it, or
// in a folder that takes no new file beside it, the file that was there
// stays as it was, and the failure is reported; with room, the file holds
// every copy.
TEST_F(StockListPrint, APdfFileIsWrittenWholeOrNotAtAll)
{
    const QString file = s_folder->filePath(QStringLiteral("kept.pdf"));
    const QByteArray before("%PDF-1.4 the list of yesterday\n%%EOF\n");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(old.write(before), before.size());
    }
    FileIoFunctions refusingRename = systemFileIo();
    refusingRename.rename = [](const char*, const char*) {
        errno = EACCES;
        return -1;
    };
    struct Case {
        const char* name;
        int copies;
        rlim_t sizeLimit; // of any file the program writes
        bool renameRefused;
        bool written;
    };
    const Case cases[] = {
        {"a full disk", 1, 16 * 1024, false, false},
        {"a full disk, 3 copies", 3, 16 * 1024, false, false},
        {"no new file beside it, 10 copies", 10, RLIM_INFINITY, true, false},
        {"room, 2 copies", 2, RLIM_INFINITY, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuickRep::setPreviewHook([&](TQuickRep&, QPrintPreviewDialog& preview) {
            auto* pages = preview.findChild<QPrintPreviewWidget*>();
            ASSERT_NE(pages, nullptr);
            pages->updatePreview();
            preview.printer()->setOutputFileName(file);
            preview.printer()->setCopyCount(c.copies);
            std::optional<ScopedFileIo> io;
            if (c.renameRefused)
                io.emplace(refusingRename);
            rlimit limit{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
            const rlimit unlimited = limit;
            limit.rlim_cur = c.sizeLimit;
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
            pages->print();
            setrlimit(RLIMIT_FSIZE, &unlimited);
            std::signal(SIGXFSZ, oldHandler);
        });
        if (!c.written)
            responder.expectError(
                QStringLiteral("PDFファイル[%1]の保存に失敗しました。正しくないパスかアクセス権が存在しない可能性があります。")
                    .arg(file));

        EXPECT_EQ(PrintStockList(&owner, &grid), c.written);

        EXPECT_TRUE(responder.allAnswered());
        if (c.written)
            EXPECT_EQ(pdfPageCount(file), c.copies);
        else
            EXPECT_EQ(readFileBytes(file), before);
        // Nothing is left beside the file.
        EXPECT_EQ(QDir(s_folder->path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("kept")),
                  QStringList({QStringLiteral("kept.pdf")}));
    }
}

} // namespace
