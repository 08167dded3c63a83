#include "platform/report/PrintSubmission.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QScopeGuard>
#include <QTimer>
#include <QtPrintSupport/private/qcups_p.h>

#include <cups/cups.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How often a wait on the scheduler looks at the clock.
constexpr double kPollSeconds = 0.25;

// The patience of one submission, as the client library's timeout callback
// sees it: waiting goes on until the deadline, then the request is given up.
struct Patience {
    Clock::time_point deadline;
    bool ranOut = false;
};

int keepWaiting(http_t*, void* data)
{
    auto* patience = static_cast<Patience*>(data);
    if (Clock::now() < patience->deadline)
        return 1;
    patience->ranOut = true;
    return 0;
}

// Nobody can type a password on the submitting thread; a queue that asks
// for one refuses the job.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

int millisecondsLeft(const Patience& patience)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(patience.deadline - Clock::now());
    return int(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
}

PrintSubmissionResult refused(const QString& reason) { return {PrintSubmissionStatus::Refused, 0, reason}; }

PrintSubmissionResult noAnswer() { return {PrintSubmissionStatus::NoAnswer, 0, QString()}; }

QByteArray queueName(const QString& printer) { return printer.section(QLatin1Char('/'), 0, 0).toUtf8(); }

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
        options.append({QByteArray("copies"), QByteArray::number(copies)});
        if (printer.collateCopies())
            options.append({QByteArray("Collate"), QByteArray("True")});
    }
    options.append({QByteArray("sides"), sides(printer)});
    if (printer.pageLayout().orientation() == QPageLayout::Landscape)
        options.append({QByteArray("landscape"), QByteArray()});
    // Name and value in turn, as the print dialog leaves them.
    const QStringList own = printer.printEngine()->property(PPK_CupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < own.size(); i += 2)
        options.append({own[i].toUtf8(), own[i + 1].toUtf8()});
    return options;
}

namespace {

// The job's one document, in pieces as large as the client library's own.
bool sendDocument(http_t* http, const QByteArray& printer, int jobId, const PrintJob& job)
{
    constexpr qsizetype kPiece = 32768;
    if (cupsStartDocument(http, printer.constData(), jobId, job.title.toUtf8().constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE)
        return false;
    for (qsizetype at = 0; at < job.document.size(); at += kPiece) {
        const qsizetype piece = std::min(kPiece, job.document.size() - at);
        if (cupsWriteRequestData(http, job.document.constData() + at, std::size_t(piece)) != HTTP_STATUS_CONTINUE) {
            cupsFinishDocument(http, printer.constData());
            return false;
        }
    }
    return cupsFinishDocument(http, printer.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Runs one exchange with the scheduler on a connection of its own, every
// wait on it ending at the patience's end.
template<typename Exchange>
PrintSubmissionResult withPrintSystem(std::chrono::milliseconds patienceTime, Exchange exchange)
{
    Patience patience{Clock::now() + patienceTime};
    cupsSetPasswordCB2(&noPassword, nullptr);
    int cancel = 0;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                millisecondsLeft(patience), &cancel);
    if (!http)
        return Clock::now() >= patience.deadline ? noAnswer() : refused(QStringLiteral("no print scheduler"));
    httpSetTimeout(http, kPollSeconds, &keepWaiting, &patience);
    PrintSubmissionResult result = exchange(http);
    httpClose(http);
    return patience.ranOut ? noAnswer() : result;
}

} // namespace

PrintSubmissionResult submitPrintJob(const PrintJob& job, std::chrono::milliseconds patience)
{
    const QByteArray printer = queueName(job.printer);
    if (printer.isEmpty())
        return refused(QStringLiteral("no printer"));
    return withPrintSystem(patience, [&](http_t* http) {
        std::vector<cups_option_t> options;
        options.reserve(std::size_t(job.options.size()));
        for (const auto& [name, value] : job.options)
            options.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
        const int jobId = cupsCreateJob(http, printer.constData(), job.title.toUtf8().constData(), int(options.size()),
                                        options.empty() ? nullptr : options.data());
        if (jobId <= 0)
            return refused(QString::fromUtf8(cupsLastErrorString()));
        if (sendDocument(http, printer, jobId, job))
            return PrintSubmissionResult{PrintSubmissionStatus::Taken, jobId, QString()};
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        // A job without its document would wait in the queue for nothing.
        cupsCancelJob2(http, printer.constData(), jobId, 0);
        return refused(reason);
    });
}

PrintSubmissionResult askPrintSystem(const QString& printer, std::chrono::milliseconds patience)
{
    const QByteArray name = queueName(printer);
    return withPrintSystem(patience, [&](http_t* http) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", name.constData());
        ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
        // Any answer counts, an unknown queue's too.
        ipp_t* response = cupsDoRequest(http, request, "/");
        const bool answered = response != nullptr;
        ippDelete(response);
        return answered ? PrintSubmissionResult{PrintSubmissionStatus::Taken, 0, QString()}
                        : refused(QString::fromUtf8(cupsLastErrorString()));
    });
}

namespace {

// What the working thread and the waiting one share. The waiter may stop
// waiting before the work ends; whoever goes last frees it.
struct Handover {
    std::mutex lock;
    QEventLoop* waiter = nullptr; // the waiting thread's loop while it waits
    bool done = false;
    PrintSubmissionResult result;
};

void finish(const std::shared_ptr<Handover>& handover, const PrintSubmissionResult& result)
{
    const std::lock_guard guard(handover->lock);
    handover->result = result;
    handover->done = true;
    if (handover->waiter)
        QMetaObject::invokeMethod(handover->waiter, &QEventLoop::quit, Qt::QueuedConnection);
}

// The work gives up by itself at its patience's end; the margin only covers
// a wait inside the client library that does not look at the clock.
constexpr std::chrono::seconds kGiveUpMargin{3};

PrintSubmissionResult whileAnswering(std::function<PrintSubmissionResult()> work, std::chrono::milliseconds patience)
{
    // The windows repaint meanwhile; the cursor says why nothing else answers.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    auto handover = std::make_shared<Handover>();
    QEventLoop loop;
    handover->waiter = &loop;
    std::thread([handover, work = std::move(work)] { finish(handover, work()); }).detach();

    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
    giveUp.start(patience + kGiveUpMargin);
    for (;;) {
        {
            const std::lock_guard guard(handover->lock);
            if (handover->done || !giveUp.isActive()) {
                handover->waiter = nullptr;
                return handover->done ? handover->result : noAnswer();
            }
        }
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace

PrintSubmissionResult handOverPrintJob(const PrintJob& job, std::chrono::milliseconds patience)
{
    return whileAnswering([job, patience] { return submitPrintJob(job, patience); }, patience);
}

bool printSystemAnswers(const QString& printer, std::chrono::milliseconds patience)
{
    return whileAnswering([printer, patience] { return askPrintSystem(printer, patience); }, patience).status
           != PrintSubmissionStatus::NoAnswer;
}
