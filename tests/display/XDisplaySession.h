#pragma once

#include <QString>
#include <sys/types.h>
#include <thread>

// A private X display for tests: an Xvfb server on a display number that the
// server picks itself (so that it never meets another display) and the
// openbox window manager on it. Both end with the session, and with the test
// process should it die.
class XDisplaySession {
public:
    XDisplaySession() = default;
    ~XDisplaySession();
    XDisplaySession(const XDisplaySession&) = delete;
    XDisplaySession& operator=(const XDisplaySession&) = delete;

    // Starts both and waits until the window manager has finished starting,
    // so that it manages every window shown from then on. On failure the
    // reason is in error() and nothing is left running.
    bool start(int width, int height);
    void stop();
    // Kills the X server at once, as a crash or a lost connection ends a
    // display; stop() then ends the window manager.
    void killServer();

    // ":N", for DISPLAY.
    QString displayName() const { return m_display; }
    QString error() const { return m_error; }

private:
    bool startServer(int width, int height);
    bool startWindowManager();
    bool waitForStartedWord();
    bool announced() const;
    void drainWindowManagerOutput();

    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    // Read end of openbox's standard output.
    int m_windowManagerOutput = -1;
    // Reads and drops what openbox writes once it has started, so that a full
    // pipe never stops it.
    std::thread m_outputDrain;
    QString m_display;
    QString m_error;
};
