#include "XDisplaySession.h"
#include "XProperties.h"

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Xvfb and openbox start in well under a second on an idle machine; on one
// whose every core is busy they may take many.
constexpr auto StartLimit = std::chrono::seconds(30);

// Starts a program (on the given display, when one is given); the child ends
// when this process ends. keepFd stays open in the child.
pid_t spawn(const std::vector<std::string>& args, const char* display, int keepFd = -1)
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

void endProcess(pid_t& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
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
    endProcess(m_server);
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

bool XDisplaySession::startWindowManager()
{
    const std::string display = m_display.toStdString();
    m_windowManager = spawn({"openbox", "--sm-disable"}, display.c_str());
    if (!waitForWindowManager()) {
        m_error = QStringLiteral("openbox did not start on %1 (is the package openbox installed?)").arg(m_display);
        return false;
    }
    return true;
}

// A window manager that runs announces itself on the root window
// (_NET_SUPPORTING_WM_CHECK) and names what it supports (_NET_SUPPORTED) once
// it manages windows. Every change of the root's properties is a notice to
// look again; meanwhile the window manager may end, which is looked at between
// notices.
bool XDisplaySession::waitForWindowManager()
{
    const std::string display = m_display.toStdString();
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t check = display::atomNamed(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = display::atomNamed(c, "_NET_SUPPORTED");
    const bool named = check != XCB_ATOM_NONE && supported != XCB_ATOM_NONE;
    auto announced = [&] {
        return !display::propertyOf(c, root, check).isEmpty() && !display::propertyOf(c, root, supported).isEmpty();
    };
    bool running = named && announced();
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    while (named && !running && std::chrono::steady_clock::now() < deadline && !xcb_connection_has_error(c)) {
        if (exited(m_windowManager)) {
            m_windowManager = 0;
            break;
        }
        bool notified = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            notified = true;
            std::free(e);
        }
        if (notified)
            running = announced();
        else
            poll(&p, 1, 100);
    }
    xcb_disconnect(c);
    return running;
}
