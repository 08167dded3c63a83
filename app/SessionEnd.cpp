#include "app/SessionEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cstdlib>
#include <pthread.h>

#include "platform/sys/TerminationSignals.h"

namespace {

// What the exit hook needs, kept outside any object: a hook registered with
// the C library cannot be taken back, so it is registered once per process
// and finds the armed object (if any) here.
SessionEnd* armedSessionEnd = nullptr;
pthread_t uiThread;
bool exitHookRegistered = false;

} // namespace

SessionEnd::SessionEnd(std::function<void()> writeChanges, QObject* parent)
    : QObject(parent), m_writeChanges(std::move(writeChanges))
{
}

SessionEnd::~SessionEnd()
{
    Disarm();
}

void SessionEnd::Arm()
{
    if (TerminationSignals::Install() && !m_signalNotifier) {
        m_signalNotifier = new QSocketNotifier(TerminationSignals::ReadFd(), QSocketNotifier::Read, this);
        connect(m_signalNotifier, &QSocketNotifier::activated, this, &SessionEnd::TakeSignal);
    }
#ifndef QT_NO_SESSIONMANAGER
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &SessionEnd::CommitData, Qt::UniqueConnection);
#endif
}

void SessionEnd::ArmExitHook()
{
    // When the display connection breaks, Qt ends the process with exit()
    // from inside the event loop, on the UI thread, and no close runs. The
    // exit handlers run then, on that thread, while every form still exists.
    // They run in the reverse order of their registration, which includes
    // the destructors of function-local statics: registered after the book
    // was read, the hook runs before the statics that reading it made (the
    // text converters above all) are destroyed, so writing still finds them.
    uiThread = pthread_self();
    armedSessionEnd = this;
    if (!exitHookRegistered)
        exitHookRegistered = std::atexit(&SessionEnd::WriteAtExit) == 0;
}

void SessionEnd::Disarm()
{
    if (armedSessionEnd == this)
        armedSessionEnd = nullptr;
}

void SessionEnd::TakeSignal()
{
    if (const int signal = TerminationSignals::Take())
        EndBySignal(signal);
}

void SessionEnd::EndBySignal(int signal)
{
    Disarm();
    if (m_writeChanges)
        m_writeChanges();
    TerminationSignals::EndBy(signal);
}

void SessionEnd::CommitData()
{
    if (m_writeChanges)
        m_writeChanges();
}

void SessionEnd::WriteAtExit()
{
    SessionEnd* armed = armedSessionEnd;
    // An exit() from another thread cannot touch the stores the UI thread
    // works on; there is nothing sound to write from there.
    if (!armed || !pthread_equal(pthread_self(), uiThread))
        return;
    armedSessionEnd = nullptr;
    if (armed->m_writeChanges)
        armed->m_writeChanges();
}
