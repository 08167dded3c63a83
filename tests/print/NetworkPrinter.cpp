/*
 * Runs a second CUPS scheduler that listens on a loopback TCP port and shares one queue, so a test
 * can reach it by an ipp address. start() picks a free port, starts the scheduler, adds the queue
 * and marks it shared. uri() builds the address from that port, and receivedDocument() polls the
 * first job's document file. m_printer is set only by start(), so the other two methods need it
 * called first.
 */
#include "tests/print/NetworkPrinter.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPatienceMs = 60000;
const QString kQueue = QStringLiteral("net");


} // namespace

// Binding to port 0 lets the kernel pick a port, which getsockname reads back before the socket is
// closed; 0 comes back if any of the three calls fails.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

NetworkPrinter::NetworkPrinter(QString folder) : m_folder(std::move(folder)) {}

QString NetworkPrinter::start()
{
    QString failure;
    // Another program may take the free port first: a few tries.
    for (int attempt = 0; attempt < 5; ++attempt) {
        m_port = freeLoopbackPort();
        // Each attempt gets its own folder, for example "<folder>-0" then "<folder>-1", so a
        // failed scheduler's files never meet the next one's.
        const QString folder = m_folder + QStringLiteral("-%1").arg(attempt);
        m_printer = std::make_unique<CupsScheduler>(folder + QStringLiteral("/cups.sock"), folder,
                                                    QStringLiteral("Listen 127.0.0.1:%1\n").arg(m_port));
        failure = m_printer->start();
        if (!failure.isEmpty())
            continue;
        // A driverless printer's description: PDF as it comes.
        if (QString added = m_printer->addFileQueue(kQueue, QStringLiteral(MIREVO_PRINT_FIXTURES "/letter-only.ppd"));
            !added.isEmpty())
            return added;
        bool shared = false;
        const QString output = m_printer->run(
            QStringLiteral("lpadmin"), {QStringLiteral("-p"), kQueue, QStringLiteral("-o"),
                                        QStringLiteral("printer-is-shared=true")},
            &shared);
        // The lpadmin output becomes the failure text only when sharing the queue did not succeed.
        return shared ? QString() : output;
    }
    // After five failed starts, the last attempt's failure text.
    return failure;
}

QByteArray NetworkPrinter::uri() const
{
    return "ipp://localhost:" + QByteArray::number(m_port) + "/printers/" + kQueue.toUtf8();
}

bool NetworkPrinter::receivedDocument() const
{
    const QString document = m_printer->documentOf(1);
    QDeadlineTimer patience(kPatienceMs);
    // A size of 0 covers both a file not yet created and one not yet written; it is looked at
    // again every 20 ms.
    while (QFileInfo(document).size() == 0 && !patience.hasExpired())
        QThread::msleep(20);
    return QFileInfo(document).size() > 0;
}
