/*
 * Runs a private CUPS scheduler as a child process for tests, with everything kept in one folder
 * and reached only through one unix socket. start() writes cups-files.conf and cupsd.conf on its
 * first call only, launches cupsd in the foreground and polls the socket until a connection
 * succeeds. Tests then drive the scheduler in two ways: command-line tools run with CUPS_SERVER
 * set to the socket, or IPP requests sent straight over that socket. Every call that talks to the
 * scheduler expects start() to have succeeded, and stop(), which the destructor also calls,
 * continues a paused process before ending it.
 */
#include "tests/print/CupsScheduler.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <cups/cups.h>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// Long enough for a loaded machine; the scheduler answers in well under a second.
constexpr int kPatienceMs = 60000;

// Truncates any earlier file, and succeeds only if the file opens, every UTF-8 byte is written and
// the flush succeeds.
bool writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) == text.toUtf8().size()
           && file.flush();
}

// The path must leave room for a terminating NUL in sun_path, so a path as long as the buffer is
// refused rather than cut short. The zero-initialised address supplies that NUL. Each call opens
// and closes its own socket, and only a successful connect counts as an answer.
bool socketAnswers(const QByteArray& path)
{
    sockaddr_un address{};
    if (path.size() >= int(sizeof(address.sun_path)))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return connected;
}

// Run by root, the scheduler runs its helpers as "lp"; run by anyone else,
// it can only be that user.
QString runUserLines()
{
    // For root no lines are written, so the scheduler's own default user applies. A user or group
    // with no database entry simply leaves that line out.
    if (::geteuid() == 0)
        return {};
    const passwd* user = ::getpwuid(::geteuid());
    const group* primary = ::getgrgid(::getegid());
    QString lines;
    if (user)
        lines += QStringLiteral("User %1\n").arg(QString::fromLocal8Bit(user->pw_name));
    if (primary)
        lines += QStringLiteral("Group %1\n").arg(QString::fromLocal8Bit(primary->gr_name));
    return lines;
}

} // namespace

CupsScheduler::CupsScheduler(QString socket, QString folder, QString settings)
    : m_socket(std::move(socket)), m_folder(std::move(folder)), m_settings(std::move(settings))
{
    // Merged channels let waitUntilAnswering read stdout and stderr together in one readAll when
    // cupsd exits early.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
}

CupsScheduler::~CupsScheduler() { stop(); }

// Returns the first failure as text, or an empty text on success. The subfolders are created
// before the configuration that names them is written.
QString CupsScheduler::writeConfiguration()
{
    QDir root(m_folder);
    for (const char* sub : {"spool", "cache", "state", "log", "tmp"})
        if (!root.mkpath(QLatin1String(sub)))
            return QStringLiteral("cannot make %1").arg(root.filePath(QLatin1String(sub)));
    // The helpers the scheduler starts as another user go through the folder
    // and write their temporary files.
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // 01777 makes tmp world-writable with the sticky bit set, so helpers running as another user
    // can create files there but cannot remove anyone else's.
    if (::chmod(QFile::encodeName(root.filePath(QStringLiteral("tmp"))).constData(), 01777) != 0)
        return QStringLiteral("cannot open %1 to the scheduler's helpers").arg(root.filePath(QStringLiteral("tmp")));
    const QString files = QStringLiteral("ServerRoot %1\n"
                                         "RequestRoot %1/spool\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "TempDir %1/tmp\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "Printcap %1/printcap\n"
                                         "FileDevice Yes\n")
                              .arg(m_folder)
                          + runUserLines();
    // Anyone who reaches the socket may do anything: it is the test's own.
    const QString daemon = QStringLiteral("Listen %1\n"
                                          "LogLevel info\n"
                                          "PreserveJobFiles Yes\n"
                                          "Browsing Off\n"
                                          "WebInterface No\n"
                                          "DefaultAuthType None\n"
                                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                          "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                          "  </Limit>\n</Policy>\n")
                               .arg(m_socket)
                           + m_settings;
    // The caller's extra settings come after the fixed cupsd.conf lines.
    if (!writeFile(root.filePath(QStringLiteral("cups-files.conf")), files)
        || !writeFile(root.filePath(QStringLiteral("cupsd.conf")), daemon))
        return QStringLiteral("cannot write the configuration in %1").arg(m_folder);
    return {};
}

QString CupsScheduler::start()
{
    // The configuration is written only once, so a restart keeps the queues and jobs recorded in
    // the state, cache and spool folders.
    if (!m_configured) {
        if (QString error = writeConfiguration(); !error.isEmpty())
            return error;
        m_configured = true;
    }
    // Any socket file left at the path by an earlier run is removed before the new process starts.
    QFile::remove(m_socket);
    // -f keeps cupsd in the foreground, so it stays this QProcess's child and can be watched,
    // paused and stopped. -c and -s point it at the two generated files.
    m_cupsd.start(QStringLiteral("/usr/sbin/cupsd"),
                  {QStringLiteral("-f"), QStringLiteral("-c"), m_folder + QStringLiteral("/cupsd.conf"),
                   QStringLiteral("-s"), m_folder + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(kPatienceMs))
        return QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
    return waitUntilAnswering();
}

QString CupsScheduler::waitUntilAnswering()
{
    const QByteArray socket = QFile::encodeName(m_socket);
    QDeadlineTimer patience(kPatienceMs);
    // Polls until a connection succeeds. waitForFinished(20) serves both as the 20 ms pause
    // between attempts and as a check for an early exit. When cupsd exits, its output and error
    // log are returned; if the socket is still silent after kPatienceMs, the error log is
    // returned.
    while (!socketAnswers(socket)) {
        // Waiting for the scheduler to end is the pause between two looks.
        if (m_cupsd.waitForFinished(20) || m_cupsd.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(m_cupsd.readAll()) + errorLog();
        if (patience.hasExpired())
            return QStringLiteral("cupsd did not answer on ") + m_socket + errorLog();
    }
    return {};
}

bool CupsScheduler::pause()
{
    // Fails if the child is not running or the signal cannot be sent.
    return m_cupsd.state() != QProcess::NotRunning && ::kill(pid_t(m_cupsd.processId()), SIGSTOP) == 0;
}

bool CupsScheduler::resume()
{
    return m_cupsd.state() != QProcess::NotRunning && ::kill(pid_t(m_cupsd.processId()), SIGCONT) == 0;
}

void CupsScheduler::stop()
{
    if (m_cupsd.state() == QProcess::NotRunning)
        return;
    // A stopped scheduler would hold the signal to end until it went on.
    resume();
    m_cupsd.terminate();
    if (!m_cupsd.waitForFinished(kPatienceMs)) {
        m_cupsd.kill();
        m_cupsd.waitForFinished(kPatienceMs);
    }
}

QString CupsScheduler::run(const QString& program, const QStringList& arguments, bool* ok) const
{
    QProcess tool;
    // The tool gets a copy of the system environment with CUPS_SERVER set to the socket, so it
    // talks only to this scheduler.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CUPS_SERVER"), m_socket);
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForStarted(kPatienceMs) && tool.waitForFinished(kPatienceMs);
    const QString output = QString::fromLocal8Bit(tool.readAll());
    // Success requires the tool to start, finish within the patience period, exit normally and
    // return code 0. On failure the text is the program name, "failed:" and its output. ok may be
    // null.
    const bool succeeded = finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (ok)
        *ok = succeeded;
    return succeeded ? output : program + QStringLiteral(" failed: ") + output;
}

QString CupsScheduler::addFileQueue(const QString& name, const QString& model, const QString& paper)
{
    const bool ppdFile = model.startsWith(QLatin1Char('/'));
    QStringList arguments{QStringLiteral("-p"), name, QStringLiteral("-v"),
                          QStringLiteral("file://") + m_folder + QLatin1Char('/') + name + QStringLiteral(".out"),
                          ppdFile ? QStringLiteral("-P") : QStringLiteral("-m"),
                          model.isEmpty() ? QStringLiteral("raw") : model};
    if (!paper.isEmpty())
        arguments << QStringLiteral("-o") << QStringLiteral("PageSize=") + paper;
    arguments << QStringLiteral("-E");
    bool ok = false;
    const QString output = run(QStringLiteral("lpadmin"), arguments, &ok);
    return ok ? QString() : output;
}

QString CupsScheduler::outputOf(const QString& queue) const
{
    // Matches the device URI that addFileQueue builds, so the path is the file the queue prints
    // to.
    return m_folder + QLatin1Char('/') + queue + QStringLiteral(".out");
}

QString CupsScheduler::waitUntilFinished(int jobId) const
{
    // Checks the state every 20 ms. An empty or unanswered state is never in the list, so that
    // case waits until the deadline and then returns empty.
    const QStringList finished{QStringLiteral("completed"), QStringLiteral("aborted"), QStringLiteral("canceled")};
    QDeadlineTimer patience(kPatienceMs);
    while (!patience.hasExpired()) {
        const QString state = jobAttribute(jobId, "job-state");
        if (finished.contains(state))
            return state;
        QThread::msleep(20);
    }
    return {};
}

QString CupsScheduler::documentOf(int jobId) const
{
    // Five-digit zero-padded id plus the first document's suffix; for example, job 42 gives
    // spool/d00042-001.
    return m_folder + QStringLiteral("/spool/d%1-001").arg(jobId, 5, 10, QLatin1Char('0'));
}

QString CupsScheduler::accessLog() const
{
    QFile log(m_folder + QStringLiteral("/log/access_log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QStringList CupsScheduler::jobs(const QString& queue, bool* ok) const
{
    const QString output = run(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                          QStringLiteral("-o"), queue},
                               ok);
    // On failure the lines are run's failure text, split like normal output.
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString CupsScheduler::errorLog() const
{
    QFile log(m_folder + QStringLiteral("/log/error_log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

namespace {

http_t* connectTo(const QString& socket)
{
    // The CUPS library treats a host that is a filesystem path as a domain socket. Port 0 is
    // unused there, and kPatienceMs is the timeout.
    return httpConnect2(QFile::encodeName(socket).constData(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                        kPatienceMs, nullptr);
}

// The scheduler's answer to Get-Job-Attributes for the attributes asked
// ("all" for every one); null when it did not answer.
ipp_t* jobAttributes(const QString& socket, int jobId, const char* requested)
{
    // Opens a fresh connection for each request and closes it afterwards. cupsDoRequest frees the
    // request, and the caller must free the returned response with ippDelete.
    http_t* http = connectTo(socket);
    if (!http)
        return nullptr;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, requested);
    ipp_t* response = cupsDoRequest(http, request, "/");
    httpClose(http);
    return response;
}

} // namespace

QMap<int, int> CupsScheduler::jobStates(const QString& queue, bool* ok) const
{
    QMap<int, int> states;
    http_t* http = connectTo(m_socket);
    cups_job_t* jobs = nullptr;
    // A failed connection is treated like cupsGetJobs2 returning -1, so ok reports false. ok is
    // dereferenced without a check, so it must not be null. The job array is freed only when it
    // holds entries.
    const int count = http ? cupsGetJobs2(http, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL) : -1;
    for (int i = 0; i < count; ++i)
        states.insert(jobs[i].id, int(jobs[i].state));
    if (count > 0)
        cupsFreeJobs(count, jobs);
    if (http)
        httpClose(http);
    *ok = count >= 0;
    return states;
}

QString CupsScheduler::jobAttribute(int jobId, const char* name) const
{
    ipp_t* response = jobAttributes(m_socket, jobId, name);
    QString value;
    if (ipp_attribute_t* attribute = ippFindAttribute(response, name, IPP_TAG_ZERO)) {
        char text[1024];
        ippAttributeString(attribute, text, sizeof text);
        // ippAttributeString joins multiple values with commas, so section keeps only the first;
        // text longer than the 1024-byte buffer is cut off.
        value = QString::fromUtf8(text).section(QLatin1Char(','), 0, 0);
    }
    ippDelete(response);
    return value;
}

QStringList CupsScheduler::jobAttributeNames(int jobId) const
{
    ipp_t* response = jobAttributes(m_socket, jobId, "all");
    QStringList names;
    // Only named attributes in the job group are collected; operation attributes echoed in the
    // response are skipped.
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response))
        if (ippGetGroupTag(attribute) == IPP_TAG_JOB && ippGetName(attribute))
            names << QString::fromUtf8(ippGetName(attribute));
    ippDelete(response);
    return names;
}
