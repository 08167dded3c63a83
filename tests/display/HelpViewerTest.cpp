// F1 on a real display: the help file beside the program opens in a viewer
// window of its own, through the desktop's opener or a viewer on PATH.
#include "DisplayTestSupport.h"

#include "app/MainFrm.h"
#include "tests/app/MainFormFixture.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <unistd.h>

using namespace display;

namespace {

constexpr uint32_t KeyF1 = 0xFFBE;
constexpr int ProgramStartLimitMs = 60000;

const QString HelpTitle = QStringLiteral("Mirevo Freeware Edition ヘルプ");

// The window of another program that shows the help, if one is open.
std::optional<ManagedWindow> helpViewer()
{
    for (const ManagedWindow& w : managedWindows())
        if (w.pid != uint32_t(getpid()) && w.title.contains(HelpTitle))
            return w;
    return std::nullopt;
}

// Whether the process still runs (a process that has ended but is not yet
// reaped counts as ended).
bool processRunning(uint32_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype afterName = line.lastIndexOf(')');
    return afterName < 0 || line.mid(afterName + 2, 1) != "Z";
}

class HelpOnDisplay : public MainFormTest {};

TEST_F(HelpOnDisplay, F1OpensTheHelpInAViewerWindow)
{
    ASSERT_FALSE(helpViewer()) << "a help viewer is open before the test";
    ASSERT_TRUE(QFile::copy(QStringLiteral(MIREVO_HELP_FILE), programDir.path() + QStringLiteral("/QUORVI.CHM")));
    TMainForm* form = start();
    ASSERT_TRUE(waitForPlace(form)) << placeReport(form);
    click(centreOf(form));
    ASSERT_TRUE(waitUntil([form] { return form->isActiveWindow(); }));

    keyClick(KeyF1);
    // The opener and the viewer are programs of their own that start from
    // nothing: on a busy machine that takes its time.
    std::optional<ManagedWindow> viewer;
    ASSERT_TRUE(waitUntil([&] { return (viewer = helpViewer()).has_value(); }, ProgramStartLimitMs))
        << "no window shows the help";

    // The viewer was started by this test: end it by its process id.
    ASSERT_NE(viewer->pid, 0u) << "the help window names no process";
    kill(pid_t(viewer->pid), SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return !helpViewer() && !processRunning(viewer->pid); }, 30000))
        << "the help viewer still runs";
}

} // namespace
