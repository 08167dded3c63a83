#include "tests/app/MainCommandsSupport.h"

#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

using HelpCommandTest = MainCommandsTest;

// F1 asks the shell to open QUORVI.CHM in the program's own folder, where the
// build lays it.
TEST_F(HelpCommandTest, F1OpensTheHelpFileBesideTheProgram)
{
    startActive();
    setProgramFolderOverride("");
    press(Qt::Key_F1);
    const QFileInfo beside(QCoreApplication::applicationDirPath() + QStringLiteral("/QUORVI.CHM"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).absoluteFilePath(), beside.absoluteFilePath());
    EXPECT_TRUE(beside.isFile());
}

} // namespace
