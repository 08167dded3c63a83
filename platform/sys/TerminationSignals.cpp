/*
 * Implements the self-pipe pattern. Install creates a non-blocking, close-on-exec pipe and
 * installs one handler for SIGTERM, SIGHUP and SIGINT that writes each signal's number as one
 * byte. The program polls ReadFd and calls Take for one byte per signal. A read end of 0 or more
 * marks the installation as done.
 */
#include "platform/sys/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};

int pipeEnds[2] = {-1, -1};

void onSignal(int signal)
{
    // The write can change errno, so the interrupted code's errno is restored afterwards.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request to end; dropping this one is fine.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

} // namespace

namespace TerminationSignals {

bool Install()
{
    if (pipeEnds[0] >= 0)
        return true;
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The ends are reset so that a later Install call tries again.
        pipeEnds[0] = pipeEnds[1] = -1;
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // All three signals are blocked while the handler runs, so handlers never nest.
    for (int signal : HandledSignals)
        sigaddset(&action.sa_mask, signal);
    // SA_RESTART makes most system calls interrupted by these signals resume instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (int signal : HandledSignals)
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

int ReadFd()
{
    return pipeEnds[0];
}

int Take()
{
    unsigned char number = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipeEnds[0], &number, 1);
    } while (got < 0 && errno == EINTR);
    // The pipe is non-blocking, so an empty pipe fails the read with EAGAIN, and that returns 0.
    return got == 1 ? number : 0;
}

void EndBy(int signal)
{
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // A signal whose default action does not end the process.
    std::_Exit(128 + signal);
}

} // namespace TerminationSignals
