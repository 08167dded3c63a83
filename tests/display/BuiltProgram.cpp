/*
 * Starts the built program as a child process with its own settings folder and display and keeps
 * its exit status. It also offers the checks tests make around the child: which X windows and
 * override-redirect pop-ups carry its process id, and whether a folder tree changed while it ran.
 * Program owns the child: ended() reaps it once and caches the status that exitCode() and
 * endingSignal() read, and the destructor kills and reaps a child still running. treeState
 * snapshots are taken before and after a run and compared with differences.
 */
#include "BuiltProgram.h"
#include "XProperties.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace display {

Program::~Program()
{
    // A child still running is killed and waited for, so no process outlives the test and its
    // status is kept; m_pid stays 0 when start was never called.
    if (m_pid > 0 && !ended()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &m_status, 0);
    }
}

namespace {

// Whether one of the variables ("NAME=value") gives the variable of the
// entry a value of its own: a program reads the first entry of a name only.
bool setsVariableOf(const QStringList& variables, const char* entry)
{
    // An entry with no '=' names no variable, so no extra variable can replace it.
    const char* equals = strchr(entry, '=');
    if (!equals)
        return false;
    // The prefix keeps the '=', so for the entry "HOME=/root" the prefix is "HOME=", which matches
    // an extra "HOME=/tmp" but not "HOMEDIR=/tmp".
    const QString prefix = QString::fromLocal8Bit(entry, equals - entry + 1);
    return std::any_of(variables.begin(), variables.end(),
                       [&](const QString& variable) { return variable.startsWith(prefix); });
}

} // namespace

bool Program::start(const QString& executable, const QString& configHome, const QString& display,
                    const QStringList& extraEnvironment)
{
    const QByteArray path = QFile::encodeName(executable);
    const QByteArray config = "XDG_CONFIG_HOME=" + QFile::encodeName(configHome);
    const QByteArray displayVariable = "DISPLAY=" + display.toLocal8Bit();
    std::vector<char*> env;
    // Every inherited variable is passed on except XDG_CONFIG_HOME, which is always replaced,
    // DISPLAY when a display was given, and any name that an extra variable sets.
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0 && (display.isEmpty() || strncmp(*e, "DISPLAY=", 8) != 0)
            && !setsVariableOf(extraEnvironment, *e))
            env.push_back(*e);
    env.push_back(const_cast<char*>(config.constData()));
    if (!display.isEmpty())
        env.push_back(const_cast<char*>(displayVariable.constData()));
    // The converted copies live in extras, which is filled completely before pointers into it are
    // taken; extras, path, config and displayVariable must all outlive the posix_spawn call that
    // reads env.
    std::vector<QByteArray> extras;
    for (const QString& variable : extraEnvironment)
        extras.push_back(variable.toLocal8Bit());
    for (QByteArray& variable : extras)
        env.push_back(variable.data());
    // posix_spawn needs both argv and envp ended by a null pointer.
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    // Only a zero result means the child was created; posix_spawn writes its pid into m_pid.
    return ::posix_spawn(&m_pid, path.constData(), nullptr, nullptr, argv, env.data()) == 0;
}

bool Program::ended()
{
    if (m_reaped)
        return true;
    // With WNOHANG, waitpid returns 0 while the child runs and returns the pid once it has been
    // reaped; the cached flag keeps later calls from waiting on a pid that is no longer a child.
    m_reaped = ::waitpid(m_pid, &m_status, WNOHANG) == m_pid;
    return m_reaped;
}

bool Program::waitForEnd(int timeoutMs)
{
    return waitUntil([this] { return ended(); }, timeoutMs);
}

int Program::exitCode() const
{
    // A child killed by a signal, or one not yet reaped, gives -1.
    return m_reaped && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
}

int Program::endingSignal() const
{
    return m_reaped && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0;
}

std::vector<ManagedWindow> windowsOf(const Program& program)
{
    std::vector<ManagedWindow> windows;
    // Windows are matched by the _NET_WM_PID each one carries; the second overload does the same
    // on a connection the caller supplies.
    for (const ManagedWindow& w : managedWindows())
        if (w.pid == uint32_t(program.pid()))
            windows.push_back(w);
    return windows;
}

std::vector<ManagedWindow> windowsOf(xcb_connection_t* c, const Program& program)
{
    std::vector<ManagedWindow> windows;
    for (const ManagedWindow& w : managedWindows(c))
        if (w.pid == uint32_t(program.pid()))
            windows.push_back(w);
    return windows;
}

namespace {

bool isShownPopup(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    // A null reply, as for a window gone in the meantime, counts as not shown; free accepts the
    // null.
    const bool popup = a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return popup;
}

} // namespace

std::vector<uint32_t> popupsOf(xcb_connection_t* c, const Program& program)
{
    std::vector<uint32_t> popups;
    // Pop-ups are override-redirect, so the window manager does not list them in _NET_CLIENT_LIST;
    // the direct children of the root are read instead.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return popups;
    const xcb_atom_t pidAtom = atomNamed(c, "_NET_WM_PID");
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const QByteArray pid = propertyOf(c, children[i], pidAtom, XCB_ATOM_CARDINAL);
        uint32_t owner = 0;
        // A window without a four-byte _NET_WM_PID keeps owner 0.
        if (pid.size() >= 4)
            memcpy(&owner, pid.constData(), 4);
        if (owner == uint32_t(program.pid()) && isShownPopup(c, children[i]))
            popups.push_back(children[i]);
    }
    std::free(tree);
    return popups;
}

std::map<QString, EntryState> treeState(const QString& root, const QString& skippedFile)
{
    std::map<QString, EntryState> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    // The root itself is recorded too, so a change to its own time or inode shows.
    QStringList paths{root};
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        if (path == skippedFile)
            continue;
        struct stat st {};
        // lstat does not follow links, so a link is recorded as itself; a failure is reported, but
        // the entry is still recorded with zeroed fields.
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
        EntryState state{st.st_ino, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, {}};
        // Only regular files have their contents compared; folders and links keep empty bytes.
        if (S_ISREG(st.st_mode)) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            state.bytes = f.readAll();
        }
        entries[path] = state;
    }
    return entries;
}

QStringList differences(const std::map<QString, EntryState>& before, const std::map<QString, EntryState>& after)
{
    QStringList paths;
    // The paths removed or changed come first, in the map's sorted order, then the paths added.
    for (const auto& [path, state] : before)
        if (!after.contains(path) || after.at(path) != state)
            paths << path;
    for (const auto& [path, state] : after)
        if (!before.contains(path))
            paths << path;
    return paths;
}

bool placeProgram(const QString& folder, QString& executable)
{
    executable = folder + QStringLiteral("/Quorvi");
    const QByteArray built = QFile::encodeName(QStringLiteral(MIREVO_PROGRAM));
    // A hard link cannot cross file systems, so a copy is made in that case; executable is set
    // whether or not either step succeeds.
    if (::link(built.constData(), QFile::encodeName(executable).constData()) == 0)
        return true;
    return QFile::copy(QStringLiteral(MIREVO_PROGRAM), executable);
}

} // namespace display
