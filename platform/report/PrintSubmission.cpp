#include "platform/report/PrintSubmission.h"

#include "platform/report/PrintSubmissionExchange.h"

#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>
#include <QTimer>
#include <QtPrintSupport/private/qcups_p.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

QByteArray sides(QPrinter& printer)
{
    const bool portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: return "one-sided";
    case QPrinter::DuplexAuto: return portrait ? "two-sided-long-edge" : "two-sided-short-edge";
    case QPrinter::DuplexLongSide: return "two-sided-long-edge";
    case QPrinter::DuplexShortSide: return "two-sided-short-edge";
    }
    return "one-sided";
}

} // namespace

QList<QPair<QByteArray, QByteArray>> printJobOptions(QPrinter& printer)
{
    QList<QPair<QByteArray, QByteArray>> options;
    options.append({QByteArray("media"), printer.pageLayout().pageSize().key().toUtf8()});
    const int copies = printer.copyCount();
    if (copies > 1) {
        // Said either way: a printer left to itself may collate.
        const bool collate = printer.collateCopies();
        options.append({QByteArray("copies"), QByteArray::number(copies)});
        options.append({QByteArray("Collate"), QByteArray(collate ? "True" : "False")});
        options.append({QByteArray("multiple-document-handling"),
                        QByteArray(collate ? "separate-documents-collated-copies"
                                           : "separate-documents-uncollated-copies")});
    }
    // No orientation option: the document's pages already lie as they print,
    // and one would have the filters turn them again.
    options.append({QByteArray("sides"), sides(printer)});
    // Name and value in turn, as the print dialog leaves them. The pages
    // chosen and their places on the sheets are the document's own: a page
    // set or range taken again would count the places of the pages in it,
    // not their numbers, and pages per sheet would be put on sheets again.
    static const QStringList documentsOwn = {QStringLiteral("page-set"), QStringLiteral("page-ranges"),
                                             QStringLiteral("number-up"), QStringLiteral("number-up-layout")};
    const QStringList own = printer.printEngine()->property(PPK_CupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < own.size(); i += 2)
        if (!documentsOwn.contains(own[i]))
            options.append({own[i].toUtf8(), own[i + 1].toUtf8()});
    return options;
}

namespace {

std::atomic<int> g_handOversInProgress{0};

// The exchange can end only in a library wait that does not look at the
// clock; this margin is all that the waiter adds to the patience for it.
constexpr std::chrono::seconds kGiveUpMargin{3};

using Exchange = std::function<void(Clock::time_point deadline, PrintDecision& decision)>;

// Runs the exchange on a thread of its own, which outlives the wait when the
// scheduler is late: it then undoes what it made once the scheduler answers.
std::shared_ptr<PrintDecision> startExchange(Exchange exchange, Clock::time_point deadline)
{
    auto decision = std::make_shared<PrintDecision>();
    ++g_handOversInProgress;
    std::thread([decision, deadline, exchange = std::move(exchange)] {
        exchange(deadline, *decision);
        decision->decide({PrintSubmissionStatus::Refused, 0, QStringLiteral("no answer taken")});
        --g_handOversInProgress;
    }).detach();
    return decision;
}

PrintSubmissionResult decidedOrUnanswered(PrintDecision& decision)
{
    decision.decide({PrintSubmissionStatus::NoAnswer, 0, QString()});
    return *decision.result();
}

PrintSubmissionResult waitOnThisThread(Exchange exchange, std::chrono::milliseconds patience)
{
    const Clock::time_point deadline = Clock::now() + patience;
    const std::shared_ptr<PrintDecision> decision = startExchange(std::move(exchange), deadline);
    decision->waitUntil(deadline + kGiveUpMargin);
    return decidedOrUnanswered(*decision);
}

PrintSubmissionResult waitWhileAnswering(Exchange exchange, std::chrono::milliseconds patience)
{
    // The windows repaint meanwhile; the cursor says why nothing else answers.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const Clock::time_point deadline = Clock::now() + patience;
    QEventLoop loop;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(patience + kGiveUpMargin);
    const std::shared_ptr<PrintDecision> decision = startExchange(std::move(exchange), deadline);
    decision->setWaiter(&loop);
    while (!decision->decided() && giveUp.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    decision->setWaiter(nullptr);
    return decidedOrUnanswered(*decision);
}

Exchange jobExchange(const PrintJob& job)
{
    return [job](Clock::time_point deadline, PrintDecision& decision) { exchangePrintJob(job, deadline, decision); };
}

Exchange questionExchange(const QString& printer)
{
    return [printer](Clock::time_point deadline, PrintDecision& decision) {
        exchangeQuestion(printer, deadline, decision);
    };
}

// The destination named by a "Default" line of an lpoptions file, if any.
QString defaultOfOptionsFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString name;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() >= 2 && words[0].compare("Default", Qt::CaseInsensitive) == 0)
            name = QString::fromUtf8(words[1]);
    }
    return name;
}

} // namespace

PrintSubmissionResult submitPrintJob(const PrintJob& job, std::chrono::milliseconds patience)
{
    return waitOnThisThread(jobExchange(job), patience);
}

PrintSubmissionResult handOverPrintJob(const PrintJob& job, std::chrono::milliseconds patience)
{
    return waitWhileAnswering(jobExchange(job), patience);
}

bool printSystemAnswers(const QString& printer, std::chrono::milliseconds patience)
{
    return waitWhileAnswering(questionExchange(printer), patience).status != PrintSubmissionStatus::NoAnswer;
}

PrinterPapers askPrinterPapers(const QString& printer, std::chrono::milliseconds patience)
{
    // The exchange may outlive the wait; it fills in a copy of its own.
    auto papers = std::make_shared<PrinterPapers>();
    const PrintSubmissionResult answer = waitWhileAnswering(
        [printer, papers](Clock::time_point deadline, PrintDecision& decision) {
            exchangeQuestion(printer, deadline, decision, papers.get());
        },
        patience);
    if (answer.status != PrintSubmissionStatus::Taken)
        return {answer.status, {}, {}, {}};
    PrinterPapers answered = *papers;
    answered.status = answer.status;
    return answered;
}

int printHandOversInProgress() { return g_handOversInProgress.load(); }

// The order the print system's own client follows.
QString defaultPrinterKnownLocally()
{
    for (const char* variable : {"LPDEST", "PRINTER"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty() && value != QLatin1String("lp"))
            return value;
    }
    const QString user = defaultOfOptionsFile(QDir::homePath() + QStringLiteral("/.cups/lpoptions"));
    if (!user.isEmpty())
        return user;
    const QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups"));
    return defaultOfOptionsFile(serverRoot + QStringLiteral("/lpoptions"));
}
