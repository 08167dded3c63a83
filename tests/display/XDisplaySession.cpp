#include "XDisplaySession.h"
#include "XProperties.h"

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Xvfb and openbox start in well under a second on an idle machine; on one
// whose every core is busy they may take many.
constexpr auto StartLimit = std::chrono::seconds(30);

// What openbox's start-up command prints.
constexpr const char* StartedWord = "openbox-started";

// Starts a program (on the given display, when one is given); the child ends
// when this process ends. keepFd stays open in the child; its standard output
// goes to outFd when one is given, else nowhere.
pid_t spawn(const std::vector<std::string>& args, const char* display, int keepFd = -1, int outFd = -1)
{
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(127);
    // Its own process group: a terminal's signals reach the test alone.
    setpgid(0, 0);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    }
    if (outFd >= 0)
        dup2(outFd, STDOUT_FILENO);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    if (display)
        setenv("DISPLAY", display, 1);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Debian 12's C library declares pidfd_open without C linkage for C++.
int processDescriptor(pid_t pid)
{
    return int(syscall(SYS_pidfd_open, pid, 0));
}

// Asks the program to end and waits for its end (a notice on its process
// descriptor) up to a limit; one that is still there is killed.
void endProcess(pid_t& pid)
{
    if (pid <= 0)
        return;
    const int process = processDescriptor(pid);
    kill(pid, SIGTERM);
    if (process >= 0) {
        pollfd p{process, POLLIN, 0};
        while (poll(&p, 1, 2000) < 0 && errno == EINTR) {
        }
        close(process);
    }
    if (waitpid(pid, nullptr, WNOHANG) != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

bool exited(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == pid;
}

} // namespace

XDisplaySession::~XDisplaySession()
{
    stop();
}

bool XDisplaySession::start(int width, int height)
{
    if (!startServer(width, height) || !startWindowManager()) {
        stop();
        return false;
    }
    return true;
}

void XDisplaySession::stop()
{
    endProcess(m_windowManager);
    // Kept open while openbox runs: a message it writes later must not end it
    // with SIGPIPE. Its end ends the drain.
    if (m_outputDrain.joinable())
        m_outputDrain.join();
    if (m_windowManagerOutput >= 0) {
        close(m_windowManagerOutput);
        m_windowManagerOutput = -1;
    }
    endProcess(m_server);
}

void XDisplaySession::killServer()
{
    if (m_server <= 0)
        return;
    kill(m_server, SIGKILL);
    waitpid(m_server, nullptr, 0);
    m_server = 0;
}

// Xvfb writes the display number it chose into the pipe once it accepts clients.
bool XDisplaySession::startServer(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    m_server = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                      "-noreset"},
                     nullptr, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (poll(&p, 1, 100) > 0) {
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0 || c == '\n')
                break;
            number += c;
        } else if (exited(m_server)) {
            m_server = 0;
            break;
        }
    }
    close(fds[0]);
    if (number.empty()) {
        m_error = QStringLiteral("Xvfb did not start (is the package xvfb installed?)");
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromStdString(number);
    return true;
}

// openbox runs its start-up command once it has taken over the screen and
// manages every window mapped from then on; a window mapped before that, even
// after the window manager announced itself, may stay unmanaged for good. The
// command writes a word to openbox's standard output, which is a pipe to us.
bool XDisplaySession::startWindowManager()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_error = QStringLiteral("no pipe for openbox");
        return false;
    }
    const std::string display = m_display.toStdString();
    const std::string startupCommand = std::string("echo ") + StartedWord;
    m_windowManager = spawn({"openbox", "--sm-disable", "--startup", startupCommand}, display.c_str(), -1, fds[1]);
    close(fds[1]);
    m_windowManagerOutput = fds[0];
    if (!waitForStartedWord()) {
        m_error = QStringLiteral("openbox did not finish starting on %1 (is the package openbox installed?)")
                      .arg(m_display);
        return false;
    }
    drainWindowManagerOutput();
    if (!announced()) {
        m_error = QStringLiteral("openbox started on %1 but does not announce itself on the root window")
                      .arg(m_display);
        return false;
    }
    return true;
}

// Reads openbox's output, which may hold its own messages, line by line until
// the start-up command's word. The end of the output means openbox has ended.
bool XDisplaySession::waitForStartedWord()
{
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    std::string line;
    pollfd p{m_windowManagerOutput, POLLIN, 0};
    for (;;) {
        using std::chrono::milliseconds;
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        const int ready = poll(&p, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char c;
        const ssize_t n = read(m_windowManagerOutput, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == StartedWord)
            return true;
        line.clear();
    }
}

void XDisplaySession::drainWindowManagerOutput()
{
    m_outputDrain = std::thread([fd = m_windowManagerOutput] {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n == 0 || (n < 0 && errno != EINTR))
                return;
        }
    });
}

// A window manager that runs names itself on the root window
// (_NET_SUPPORTING_WM_CHECK) and what it supports (_NET_SUPPORTED).
bool XDisplaySession::announced() const
{
    const std::string name = m_display.toStdString();
    xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
    bool both = false;
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        both = !display::propertyOf(c, root, display::atomNamed(c, "_NET_SUPPORTING_WM_CHECK")).isEmpty()
            && !display::propertyOf(c, root, display::atomNamed(c, "_NET_SUPPORTED")).isEmpty();
    }
    xcb_disconnect(c);
    return both;
}
