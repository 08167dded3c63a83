// The built program started twice on one program folder, on a real display:
// the second tells the user that the book is in use and ends without reading
// or writing anything. A program on another folder runs beside the first.
#include "DisplayTestSupport.h"

#include "tests/support/IsolatedBookTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <csignal>
#include <cstring>
#include <map>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace display;

namespace {

constexpr uint32_t KeyReturn = 0xFF0D;
// A sanitizer build of the program starts from nothing: on a machine whose
// every core is busy that takes its time.
constexpr int ProgramStartLimitMs = 90000;
constexpr int WaitMs = 30000;

const QString ProductTitle = QStringLiteral("Mirevo Freeware Edition");

// A copy of the program started by the test, ended with it at the latest.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program()
    {
        if (m_pid > 0 && !ended()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &m_status, 0);
        }
    }

    // Starts the executable with the settings under configHome; the display
    // and the platform are this test program's own.
    bool start(const QString& executable, const QString& configHome)
    {
        const QByteArray path = QFile::encodeName(executable);
        const QByteArray config = "XDG_CONFIG_HOME=" + QFile::encodeName(configHome);
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "XDG_CONFIG_HOME=", 16) != 0)
                env.push_back(*e);
        env.push_back(const_cast<char*>(config.constData()));
        env.push_back(nullptr);
        char* argv[] = {const_cast<char*>(path.constData()), nullptr};
        return ::posix_spawn(&m_pid, path.constData(), nullptr, nullptr, argv, env.data()) == 0;
    }

    pid_t pid() const { return m_pid; }

    bool ended()
    {
        if (m_reaped)
            return true;
        m_reaped = ::waitpid(m_pid, &m_status, WNOHANG) == m_pid;
        return m_reaped;
    }

    // The exit code of a program that ended by itself; -1 otherwise.
    int exitCode() const { return m_reaped && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }

private:
    pid_t m_pid = 0;
    int m_status = 0;
    bool m_reaped = false;
};

// The windows of one process that the window manager manages.
std::vector<ManagedWindow> windowsOf(const Program& program)
{
    std::vector<ManagedWindow> windows;
    for (const ManagedWindow& w : managedWindows())
        if (w.pid == uint32_t(program.pid()))
            windows.push_back(w);
    return windows;
}

// What lies in a folder tree: a file or folder touched in any way (written,
// replaced, made and removed again) differs in its inode, time or contents.
struct EntryState {
    ino_t inode = 0;
    int64_t modifiedNs = 0;
    QByteArray bytes;
    bool operator==(const EntryState&) const = default;
};

std::map<QString, EntryState> treeState(const QString& root, const QString& skippedFile)
{
    std::map<QString, EntryState> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths << it.next();
    for (const QString& path : paths) {
        if (path == skippedFile)
            continue;
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        EntryState state{st.st_ino, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, {}};
        if (S_ISREG(st.st_mode)) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            state.bytes = f.readAll();
        }
        entries[path] = state;
    }
    return entries;
}

// The paths whose state differs between the two.
QStringList differences(const std::map<QString, EntryState>& before, const std::map<QString, EntryState>& after)
{
    QStringList paths;
    for (const auto& [path, state] : before)
        if (!after.contains(path) || after.at(path) != state)
            paths << path;
    for (const auto& [path, state] : after)
        if (!before.contains(path))
            paths << path;
    return paths;
}

// Lays the built program into the folder (a link to the same file where the
// file system allows it), so that the folder is its program folder.
bool placeProgram(const QString& folder, QString& executable)
{
    executable = folder + QStringLiteral("/Quorvi");
    const QByteArray built = QFile::encodeName(QStringLiteral(MIREVO_PROGRAM));
    if (::link(built.constData(), QFile::encodeName(executable).constData()) == 0)
        return true;
    return QFile::copy(QStringLiteral(MIREVO_PROGRAM), executable);
}

class OneBookOneProgram : public IsolatedBookTest {
protected:
    void SetUp() override
    {
        isolateBook({.photoFolder = true, .fixedClock = false});
        // A small book of every data set.
        StockRecord desk;
        desk.ItemNumber = QStringLiteral("00-0001");
        desk.TradeName = QStringLiteral("机");
        desk.StockingDay = QStringLiteral("2024/01/10");
        AddStock(desk);
        SalesRecord sold;
        sold.ItemNumber = QStringLiteral("00-0001");
        sold.SalesDay = QStringLiteral("2024/02/01");
        AddSales(sold);
        AddInputHistory(QStringLiteral("TradeNameEdit"), QStringLiteral("机"));
        ASSERT_TRUE(SaveStockData() && SaveSalesData() && SaveCostData() && SaveInputHistory());
        resetStores();
        ASSERT_TRUE(configHome.isValid());
        ASSERT_TRUE(placeProgram(programDir.path(), executable));
    }

    void TearDown() override { restoreBook(); }

    // Starts the program and waits until its main window is up: by then it
    // has read the book and written its start-up settings.
    void startUntilShown(Program& program, const QString& exe)
    {
        ASSERT_TRUE(program.start(exe, configHome.path()));
        ASSERT_TRUE(waitUntil(
            [&] {
                const std::vector<ManagedWindow> windows = windowsOf(program);
                return program.ended() || (!windows.empty() && windows.front().title == ProductTitle);
            },
            ProgramStartLimitMs))
            << "the program shows no main window";
        ASSERT_FALSE(program.ended()) << "the program ended with " << program.exitCode();
    }

    QTemporaryDir configHome;
    QString executable;
};

} // namespace

TEST_F(OneBookOneProgram, ASecondProgramOnTheBookSaysSoAndEndsWithoutTouchingIt)
{
    Program first;
    startUntilShown(first, executable);
    const auto book = treeState(programDir.path(), executable);
    const auto settings = treeState(configHome.path(), QString());

    Program second;
    ASSERT_TRUE(second.start(executable, configHome.path()));
    std::vector<ManagedWindow> shown;
    ASSERT_TRUE(waitUntil([&] { return second.ended() || !(shown = windowsOf(second)).empty(); }, ProgramStartLimitMs))
        << "the second program shows nothing";
    ASSERT_FALSE(second.ended()) << "the second program ended with " << second.exitCode() << " before it told why";
    // Its one window is the message box; no main window was made.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.front().title, ProductTitle);
    const uint32_t box = shown.front().id;

    // The user answers the box with Enter, and the program ends.
    ASSERT_TRUE(waitUntil([&] { return activeWindowId() == box; }, WaitMs)) << "the message box is not active";
    keyClick(KeyReturn);
    ASSERT_TRUE(waitUntil([&] { return second.ended(); }, WaitMs)) << "the second program still runs";
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_EQ(differences(book, treeState(programDir.path(), executable)), QStringList());
    EXPECT_EQ(differences(settings, treeState(configHome.path(), QString())), QStringList());
    EXPECT_FALSE(first.ended()) << "the first program ended";
}

TEST_F(OneBookOneProgram, ProgramsOnTwoFoldersRunSideBySide)
{
    QTemporaryDir otherFolder;
    ASSERT_TRUE(otherFolder.isValid());
    ASSERT_TRUE(QDir(otherFolder.path()).mkdir(QStringLiteral("DATA")));
    QString otherExecutable;
    ASSERT_TRUE(placeProgram(otherFolder.path(), otherExecutable));

    Program first;
    startUntilShown(first, executable);
    Program other;
    startUntilShown(other, otherExecutable);
    EXPECT_FALSE(first.ended());
}
