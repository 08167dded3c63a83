// The system's requests to end arrive on the pipe, in order, and leave the
// process running until it ends itself by the signal. Each case runs in a
// child, so that the test program keeps its own signal handling.
#include "platform/sys/TerminationSignals.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>

namespace {

TEST(TerminationSignals, EachSignalWaitsOnThePipeUntilTaken)
{
    const int status = childprocess::runInChild([] {
        if (TerminationSignals::ReadFd() != -1 || !TerminationSignals::Install() || !TerminationSignals::Install())
            return 10;
        if (TerminationSignals::Take() != 0)
            return 11;
        for (int signal : {SIGTERM, SIGHUP, SIGINT})
            ::raise(signal); // the process lives on
        pollfd readable{TerminationSignals::ReadFd(), POLLIN, 0};
        if (::poll(&readable, 1, 0) != 1)
            return 12;
        for (int signal : {SIGTERM, SIGHUP, SIGINT})
            if (TerminationSignals::Take() != signal)
                return 13;
        return TerminationSignals::Take() == 0 ? 0 : 14;
    });
    EXPECT_EQ(childprocess::exitCode(status), 0);
}

TEST(TerminationSignals, TheProcessEndsByTheSignalTaken)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        const int status = childprocess::runInChild([signal]() -> int {
            TerminationSignals::Install();
            ::raise(signal);
            TerminationSignals::EndBy(TerminationSignals::Take());
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

} // namespace
