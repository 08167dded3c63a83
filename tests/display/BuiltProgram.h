#pragma once

// The built program run as a user starts it, from a program folder of the
// test's own, and the state of the folders it may touch.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <sys/types.h>
#include <vector>

#include "DisplayTestSupport.h"

namespace display {

// A sanitizer build of the program starts from nothing: on a machine whose
// every core is busy that takes its time.
constexpr int ProgramStartLimitMs = 90000;
constexpr int WaitMs = 30000;

inline const QString ProductTitle = QStringLiteral("Mirevo Freeware Edition");

// A copy of the program started by the test, ended with it at the latest.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    // Starts the executable with the settings under configHome, on the given
    // display (empty: this test program's own) and with the extra variables
    // ("NAME=value"), which take the place of this test program's own values
    // of the same names; the platform is this test program's own.
    bool start(const QString& executable, const QString& configHome, const QString& display = QString(),
               const QStringList& extraEnvironment = {});

    pid_t pid() const { return m_pid; }

    bool ended();
    // Waits for the end up to the limit; true once it has ended.
    bool waitForEnd(int timeoutMs);

    // The exit code of a program that ended by itself; -1 otherwise.
    int exitCode() const;
    // The signal that ended the program; 0 when none did.
    int endingSignal() const;

private:
    pid_t m_pid = 0;
    int m_status = 0;
    bool m_reaped = false;
};

// The windows of one process that the window manager manages.
std::vector<ManagedWindow> windowsOf(const Program& program);
std::vector<ManagedWindow> windowsOf(xcb_connection_t* c, const Program& program);
// The pop-up windows (menus, lists) of one process that are on the screen:
// windows the window manager leaves alone.
std::vector<uint32_t> popupsOf(xcb_connection_t* c, const Program& program);

// What lies in a folder tree: a file or folder touched in any way (written,
// replaced, made and removed again) differs in its inode, time or contents.
struct EntryState {
    ino_t inode = 0;
    int64_t modifiedNs = 0;
    QByteArray bytes;
    bool operator==(const EntryState&) const = default;
};

std::map<QString, EntryState> treeState(const QString& root, const QString& skippedFile);

// The paths whose state differs between the two.
QStringList differences(const std::map<QString, EntryState>& before, const std::map<QString, EntryState>& after);

// Lays the built program into the folder (a link to the same file where the
// file system allows it), so that the folder is its program folder.
bool placeProgram(const QString& folder, QString& executable);

} // namespace display
