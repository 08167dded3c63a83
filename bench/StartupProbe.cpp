// Linked into a program to time its start-up: when the widget named by
// MIREVO_BENCH_WIDGET (or its scroll area's viewport) has painted its first
// frame, the program prints the time since MIREVO_BENCH_START_NS (wall clock,
// set by the launcher just before it started the program) and leaves its
// event loop.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long wallClockNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QString target, long long startNs, QObject* parent)
        : QObject(parent), m_target(std::move(target)), m_startNs(startNs)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_seen || event->type() != QEvent::Paint || !isTarget(qobject_cast<QWidget*>(watched)))
            return false;
        m_seen = true;
        // Reported once the paint event (and the frame it flushes) is done.
        const long long startNs = m_startNs;
        QTimer::singleShot(0, qApp, [startNs] {
            std::printf("first-paint-ms %.1f\n", double(wallClockNs() - startNs) / 1e6);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
        return false;
    }

private:
    bool isTarget(const QWidget* w) const
    {
        if (!w)
            return false;
        if (w->objectName() == m_target)
            return true;
        const QWidget* parent = w->parentWidget();
        return parent && parent->objectName() == m_target && w->objectName() == QLatin1String("qt_scrollarea_viewport");
    }

    QString m_target;
    long long m_startNs;
    bool m_seen = false;
};

void installFirstPaintProbe()
{
    const QString target = qEnvironmentVariable("MIREVO_BENCH_WIDGET");
    const QByteArray start = qgetenv("MIREVO_BENCH_START_NS");
    if (target.isEmpty() || start.isEmpty())
        return;
    qApp->installEventFilter(new FirstPaintProbe(target, std::atoll(start.constData()), qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintProbe)
