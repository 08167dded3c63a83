#include "platform/report/PrintSubmissionExchange.h"

#include <QEventLoop>
#include <QMetaObject>

#include <cups/cups.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait on a late answer lasts before it is looked at again.
constexpr double kLateWaitSeconds = 3600;
// The document goes in pieces as large as the client library's buffer, so
// that each piece is written at once and a stalled scheduler is seen.
constexpr qsizetype kPiece = 32768;
// Between two tries to reach a scheduler that is gone, to cancel a job.
constexpr std::chrono::seconds kRetryPause{1};

std::mutex g_seamLock;
std::function<void(PrintHandOverStep)> g_stepHook;
NetworkPrinterLookup g_networkPrinterLookup;

void reach(PrintHandOverStep step)
{
    std::function<void(PrintHandOverStep)> hook;
    {
        const std::lock_guard guard(g_seamLock);
        hook = g_stepHook;
    }
    if (hook)
        hook(step);
}

PrintSubmissionResult refused(const QString& reason) { return {PrintSubmissionStatus::Refused, 0, reason}; }

PrintSubmissionResult noAnswer() { return {PrintSubmissionStatus::NoAnswer, 0, QString()}; }

// The print system's own words for what the step came to.
QString lastError(const char* step)
{
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromUtf8(cupsLastErrorString());
}

// How one connection waits on the scheduler. Until the deadline it waits;
// then the hand-over is decided as unanswered, and the connection either
// gives up (a question, or a document on its way, which must never arrive
// whole) or goes on waiting for the late answer, to undo what it made.
struct Watch {
    Clock::time_point deadline;
    PrintDecision* decision = nullptr; // none: wait for ever
    bool giveUpAtDeadline = false;
};

int keepWaiting(http_t* http, void* data);

// Every wait of the client library lasts until the deadline, or past it long
// enough for a late answer: the library ends some reads of an answer at that
// time without asking the watch, so a shorter wait would cut off an answer
// that is merely slow.
void arm(http_t* http, Watch& watch)
{
    const double left = std::chrono::duration<double>(watch.deadline - Clock::now()).count();
    httpSetTimeout(http, left > 0 ? std::max(left, 0.01) : kLateWaitSeconds, &keepWaiting, &watch);
}

int keepWaiting(http_t* http, void* data)
{
    auto* watch = static_cast<Watch*>(data);
    const bool late = Clock::now() >= watch->deadline;
    if (late && watch->decision) {
        watch->decision->decide(noAnswer());
        if (watch->giveUpAtDeadline)
            return 0;
    }
    arm(http, *watch);
    return 1;
}

// What a step that got no good answer came to: a refusal when the
// scheduler answered it, however late, or before the deadline; otherwise no
// answer in time (the library gives up on some reads at the deadline
// without asking the watch).
PrintSubmissionResult failed(const char* step, const Watch& watch, bool answered = false)
{
    return answered || Clock::now() < watch.deadline ? refused(lastError(step)) : noAnswer();
}

// Nobody can type a password on the submitting thread; a queue that asks
// for one refuses the job.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<std::chrono::milliseconds::rep>(left, 1, 30000));
}

// A connection of the program's own to the scheduler, watched as given.
class Connection {
public:
    explicit Connection(Watch& watch) : m_watch(watch)
    {
        cupsSetPasswordCB2(&noPassword, nullptr);
        int cancel = 0;
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              millisecondsUntil(watch.deadline), &cancel);
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The connection for the next request, its waits set to what is left.
    http_t* get() const
    {
        if (m_http)
            arm(m_http, m_watch);
        return m_http;
    }
    explicit operator bool() const { return m_http != nullptr; }
    void close()
    {
        if (m_http)
            httpClose(m_http);
        m_http = nullptr;
    }

private:
    Watch& m_watch;
    http_t* m_http = nullptr;
};

// A queue as the scheduler names it, and where its requests go.
struct Queue {
    QByteArray name;
    QByteArray resource; // "/printers/name"

    static Queue named(const QByteArray& name) { return {name, QByteArray("/printers/") + name}; }
    QByteArray uri() const
    {
        char uri[HTTP_MAX_URI];
        httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                        resource.constData());
        return uri;
    }
};

ipp_t* newQueueRequest(ipp_op_t operation, const Queue& queue)
{
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, queue.uri().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

ipp_t* newJobRequest(ipp_op_t operation, const Queue& queue, int jobId)
{
    ipp_t* request = newQueueRequest(operation, queue);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    return request;
}

// The answer's status; false when no answer came.
bool ask(http_t* http, ipp_t* request, const QByteArray& resource, ipp_status_t* status = nullptr,
         ipp_t** answer = nullptr)
{
    ipp_t* response = cupsDoRequest(http, request, resource.constData());
    if (status)
        *status = cupsLastError();
    if (answer)
        *answer = response;
    else
        ippDelete(response);
    return response != nullptr;
}

// The job options, less the hold, which the program sets itself.
class JobOptions {
public:
    explicit JobOptions(const PrintJob& job)
    {
        for (const auto& [name, value] : job.options) {
            if (name == "job-hold-until")
                m_holdUntil = value;
            else
                m_options.push_back({const_cast<char*>(name.constData()), const_cast<char*>(value.constData())});
        }
    }
    void encodeInto(ipp_t* request)
    {
        cups_option_t* options = m_options.empty() ? nullptr : m_options.data();
        for (ipp_tag_t group : {IPP_TAG_OPERATION, IPP_TAG_JOB, IPP_TAG_SUBSCRIPTION})
            cupsEncodeOptions2(request, int(m_options.size()), options, group);
    }
    // The hold the user asked for in the print dialog, if any.
    const QByteArray& holdUntil() const { return m_holdUntil; }

private:
    std::vector<cups_option_t> m_options;
    QByteArray m_holdUntil;
};

struct CreatedJob {
    int id = 0; // 0: none made
    ipp_status_t status = IPP_STATUS_OK;
    bool answered = false;
};

// Makes the job held, so that nothing of it prints before the program
// releases it.
CreatedJob createHeldJob(http_t* http, const Queue& queue, const PrintJob& job, JobOptions& options)
{
    ipp_t* request = newQueueRequest(IPP_OP_CREATE_JOB, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.toUtf8().constData());
    options.encodeInto(request);
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
    CreatedJob created;
    ipp_t* response = nullptr;
    created.answered = ask(http, request, queue.resource, &created.status, &response);
    ipp_attribute_t* id = response ? ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    if (created.status <= IPP_STATUS_OK_EVENTS_COMPLETE && id)
        created.id = ippGetInteger(id, 0);
    ippDelete(response);
    return created;
}

// Lets the job print (or wait for the time the user chose).
bool releaseJob(http_t* http, const Queue& queue, int jobId, const QByteArray& holdUntil)
{
    ipp_t* request = nullptr;
    if (holdUntil.isEmpty() || holdUntil == "no-hold") {
        request = newJobRequest(IPP_OP_RELEASE_JOB, queue, jobId);
    } else {
        request = newJobRequest(IPP_OP_SET_JOB_ATTRIBUTES, queue, jobId);
        cups_option_t hold{const_cast<char*>("job-hold-until"), const_cast<char*>(holdUntil.constData())};
        cupsEncodeOptions2(request, 1, &hold, IPP_TAG_JOB);
    }
    ipp_status_t status = IPP_STATUS_OK;
    return ask(http, request, queue.resource, &status) && status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// True when the scheduler answered, whatever it said.
bool cancelJobOn(http_t* http, const Queue& queue, int jobId)
{
    return ask(http, newJobRequest(IPP_OP_CANCEL_JOB, queue, jobId), queue.resource);
}

// Cancels the job over new connections until the scheduler answers, for as
// long as the program runs: a scheduler that stalled or went comes back with
// the job.
void cancelJobOnceAnswered(const Queue& queue, int jobId)
{
    for (;;) {
        Watch patient{Clock::now() + std::chrono::seconds(30)};
        Connection connection(patient);
        if (connection && cancelJobOn(connection.get(), queue, jobId))
            return;
        connection.close();
        std::this_thread::sleep_for(kRetryPause);
    }
}

void cancelJob(Connection& connection, const Queue& queue, int jobId)
{
    if (connection && cancelJobOn(connection.get(), queue, jobId))
        return;
    connection.close();
    cancelJobOnceAnswered(queue, jobId);
}

// The job's one document; false when it was refused or given up.
bool sendDocument(const Connection& connection, const Queue& queue, int jobId, const PrintJob& job)
{
    if (cupsStartDocument(connection.get(), queue.name.constData(), jobId, job.title.toUtf8().constData(),
                          CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE)
        return false;
    for (qsizetype at = 0; at < job.document.size(); at += kPiece) {
        const qsizetype piece = std::min(kPiece, job.document.size() - at);
        if (cupsWriteRequestData(connection.get(), job.document.constData() + at, std::size_t(piece))
            != HTTP_STATUS_CONTINUE)
            return false;
        if (at == 0)
            reach(PrintHandOverStep::DocumentStarted);
    }
    return true;
}

// The document's last bytes and the scheduler's answer to it.
bool finishDocument(http_t* http, const Queue& queue)
{
    return cupsFinishDocument(http, queue.name.constData()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

QByteArray lookUpNetworkPrinter(http_t* http, const QByteArray& name)
{
    {
        const std::lock_guard guard(g_seamLock);
        if (g_networkPrinterLookup)
            return g_networkPrinterLookup(name);
    }
    cups_dest_t* dest = cupsGetNamedDest(http, name.constData(), nullptr);
    if (!dest)
        return {};
    QByteArray device;
    // A destination that the scheduler has no queue for carries only the
    // printer's own address.
    if (!cupsGetOption("printer-uri-supported", dest->num_options, dest->options))
        if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options))
            device = uri;
    cupsFreeDests(1, dest);
    return device;
}

QByteArray resourceOf(const char* uri)
{
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                        resource, sizeof resource)
        < HTTP_URI_STATUS_OK)
        return {};
    return resource;
}

bool printerStopped(http_t* http, const Queue& queue)
{
    ipp_t* request = newQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    ipp_t* response = nullptr;
    if (!ask(http, request, queue.resource, nullptr, &response))
        return false;
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    const bool stopped = state && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
    ippDelete(response);
    return stopped;
}

// Has the scheduler make a queue for a printer it found on the network, as
// it does on a first print to one, and waits until it is set up (within the
// patience); the queue, or none.
std::optional<Queue> makeLocalQueue(http_t* http, const QByteArray& name, const QByteArray& device,
                                    Clock::time_point deadline)
{
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_CREATE_LOCAL_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.constData());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, name.constData());
    ipp_t* response = nullptr;
    if (!ask(http, request, "/", nullptr, &response))
        return std::nullopt;
    ipp_attribute_t* uri = ippFindAttribute(response, "printer-uri-supported", IPP_TAG_URI);
    ipp_attribute_t* made = ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
    std::optional<Queue> queue;
    if (uri)
        queue = Queue{made ? QByteArray(ippGetString(made, 0, nullptr)) : name, resourceOf(ippGetString(uri, 0, nullptr))};
    ippDelete(response);
    if (!queue || queue->resource.isEmpty())
        return std::nullopt;
    // The scheduler sets the queue up in the background, asking the printer.
    while (Clock::now() < deadline && printerStopped(http, *queue))
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return queue;
}

// A printer that the scheduler has no queue for yet, found on the network:
// the queue becomes the one the scheduler makes for it. False when there is
// none, or the hand-over was decided meanwhile.
bool moveToNetworkPrinter(http_t* http, Queue& queue, Clock::time_point deadline, const PrintDecision& decision)
{
    const QByteArray device = lookUpNetworkPrinter(http, queue.name);
    if (device.isEmpty() || decision.decided())
        return false;
    const std::optional<Queue> local = makeLocalQueue(http, queue.name, device, deadline);
    if (!local)
        return false;
    queue = *local;
    return !decision.decided();
}

} // namespace

void setPrintHandOverStepHook(std::function<void(PrintHandOverStep)> hook)
{
    const std::lock_guard guard(g_seamLock);
    g_stepHook = std::move(hook);
}

void setNetworkPrinterLookup(NetworkPrinterLookup lookup)
{
    const std::lock_guard guard(g_seamLock);
    g_networkPrinterLookup = std::move(lookup);
}

bool PrintDecision::decide(const PrintSubmissionResult& result)
{
    const std::lock_guard guard(m_lock);
    if (m_result)
        return false;
    m_result = result;
    m_changed.notify_all();
    if (m_waiter)
        QMetaObject::invokeMethod(m_waiter, &QEventLoop::quit, Qt::QueuedConnection);
    return true;
}

bool PrintDecision::decided() const
{
    const std::lock_guard guard(m_lock);
    return m_result.has_value();
}

std::optional<PrintSubmissionResult> PrintDecision::result() const
{
    const std::lock_guard guard(m_lock);
    return m_result;
}

std::optional<PrintSubmissionResult> PrintDecision::waitUntil(Clock::time_point deadline)
{
    std::unique_lock guard(m_lock);
    m_changed.wait_until(guard, deadline, [this] { return m_result.has_value(); });
    return m_result;
}

void PrintDecision::setWaiter(QEventLoop* loop)
{
    const std::lock_guard guard(m_lock);
    m_waiter = loop;
}

void exchangePrintJob(const PrintJob& job, Clock::time_point deadline, PrintDecision& decision)
{
    Queue queue = Queue::named(job.printer.section(QLatin1Char('/'), 0, 0).toUtf8());
    if (queue.name.isEmpty()) {
        decision.decide(refused(QStringLiteral("no printer")));
        return;
    }
    reach(PrintHandOverStep::Connecting);
    Watch watch{deadline, &decision};
    Connection connection(watch);
    if (!connection) {
        decision.decide(failed("connecting", watch));
        return;
    }
    JobOptions options(job);
    CreatedJob created = createHeldJob(connection.get(), queue, job, options);
    if (!created.id && created.status == IPP_STATUS_ERROR_NOT_FOUND && !decision.decided()
        && moveToNetworkPrinter(connection.get(), queue, deadline, decision))
        created = createHeldJob(connection.get(), queue, job, options);
    // A refusal is one, also when it came after a long wait for a queue
    // that never came up (a network printer that cannot be reached).
    if (!created.id) {
        decision.decide(failed("Create-Job", watch, created.answered));
        return;
    }
    const int jobId = created.id;
    // Made after the program gave up: it goes before its document.
    if (decision.decided()) {
        cancelJob(connection, queue, jobId);
        return;
    }
    reach(PrintHandOverStep::JobCreated);
    watch.giveUpAtDeadline = true;
    const bool sent = sendDocument(connection, queue, jobId, job);
    watch.giveUpAtDeadline = false;
    const bool taken = sent && finishDocument(connection.get(), queue);
    // A document given up on part way, or refused, never prints; the job
    // without it would wait in the queue for nothing.
    if (!taken || decision.decided()) {
        decision.decide(failed(sent ? "Send-Document" : "sending the document", watch));
        if (!sent)
            connection.close();
        cancelJob(connection, queue, jobId);
        return;
    }
    const bool released = releaseJob(connection.get(), queue, jobId, options.holdUntil());
    // The connection goes before the answer does: whoever prints next finds
    // the scheduler without it.
    if (released)
        connection.close();
    if (released && decision.decide({PrintSubmissionStatus::Taken, jobId, QString()}))
        return;
    decision.decide(failed("Release-Job", watch));
    cancelJob(connection, queue, jobId);
}

namespace {

QList<QByteArray> valuesOf(ipp_t* response, const char* name)
{
    QList<QByteArray> values;
    ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO);
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i)
        if (const char* value = ippGetString(attribute, i, nullptr))
            values.append(value);
    return values;
}

int integerIn(ipp_t* collection, const char* name, bool* found)
{
    ipp_attribute_t* attribute = ippFindAttribute(collection, name, IPP_TAG_INTEGER);
    *found = *found && attribute;
    return attribute ? ippGetInteger(attribute, 0) : 0;
}

// The unprintable edges of each paper of fixed size the printer lists, in
// hundredths of a millimetre in the answer.
QList<PaperEdges> paperEdgesOf(ipp_t* response)
{
    QList<PaperEdges> papers;
    ipp_attribute_t* database = ippFindAttribute(response, "media-col-database", IPP_TAG_BEGIN_COLLECTION);
    for (int i = 0; database && i < ippGetCount(database); ++i) {
        ipp_t* media = ippGetCollection(database, i);
        ipp_attribute_t* sizeAttribute = ippFindAttribute(media, "media-size", IPP_TAG_BEGIN_COLLECTION);
        ipp_t* size = sizeAttribute ? ippGetCollection(sizeAttribute, 0) : nullptr;
        if (!size)
            continue;
        bool found = true;
        const QSizeF paper(integerIn(size, "x-dimension", &found), integerIn(size, "y-dimension", &found));
        const QMarginsF edges(integerIn(media, "media-left-margin", &found), integerIn(media, "media-top-margin", &found),
                              integerIn(media, "media-right-margin", &found),
                              integerIn(media, "media-bottom-margin", &found));
        if (found)
            papers.append({paper / 100.0, edges / 100.0});
    }
    return papers;
}

} // namespace

void exchangeQuestion(const QString& printer, Clock::time_point deadline, PrintDecision& decision,
                      PrinterPapers* papers)
{
    Watch watch{deadline, &decision, true};
    Connection connection(watch);
    if (!connection) {
        decision.decide(failed("connecting", watch));
        return;
    }
    const QByteArray name = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    ipp_t* request = nullptr;
    if (name.isEmpty()) {
        request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    } else {
        request = newQueueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, Queue::named(name));
        if (!papers)
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                         "printer-state");
    }
    if (papers) {
        static const char* const kPapers[] = {"media-supported", "media-default", "media-col-database"};
        ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, kPapers);
    }
    ipp_t* response = nullptr;
    // Any answer counts, an unknown queue's too.
    const bool answered = ask(connection.get(), request, "/", nullptr, &response);
    connection.close();
    if (!answered) {
        decision.decide(failed("Get-Printer-Attributes", watch));
        return;
    }
    if (papers) {
        papers->supported = valuesOf(response, "media-supported");
        papers->preferred = valuesOf(response, "media-default").value(0);
        papers->edges = paperEdgesOf(response);
    }
    ippDelete(response);
    decision.decide({PrintSubmissionStatus::Taken, 0, QString()});
}
