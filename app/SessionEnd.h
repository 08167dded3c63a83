#pragma once

// The ends of a run that nobody may be there to answer: the system's request
// to end (SIGTERM, SIGHUP, SIGINT), the session manager's request before a
// logout, and the exit that Qt itself calls when the display connection
// breaks. Each writes the changes that a close would write, without a
// question; the first two then end the program, the logout request lets it
// run on (the logout may still be cancelled).

#include <QObject>

#include <functional>

class QSocketNotifier;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // writeChanges runs on the UI thread, at most once per end.
    explicit SessionEnd(std::function<void()> writeChanges, QObject* parent = nullptr);
    ~SessionEnd() override;

    // Watches the signals and the logout request. Call before the book is
    // read: a request to end that arrives while a start-up message is shown
    // then still ends the run as it should.
    void Arm();
    // Writes at an exit() while armed. Call once the book has been read, just
    // before the event loop runs (see the definition for why not earlier).
    void ArmExitHook();
    // The run ended through its own close, which has written what it had to:
    // an exit() from here on is the program's own.
    void Disarm();

    // What a signal does: writes the changes, then ends the process by that
    // signal. Never returns.
    [[noreturn]] void EndBySignal(int signal);
    // What the logout request does: writes the changes and runs on.
    void CommitData();

private:
    void TakeSignal();
    static void WriteAtExit();

    std::function<void()> m_writeChanges;
    QSocketNotifier* m_signalNotifier = nullptr;
};
