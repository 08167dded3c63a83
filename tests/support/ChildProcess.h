#pragma once

// Runs part of a test in a forked child, for what a process cannot undo
// (dropping its user, limiting its memory) or for what must die without
// taking the test program with it. The child reports through its exit code.

#include <cerrno>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace childprocess {

// The conventional "nobody" user and group.
constexpr uid_t kUnprivilegedId = 65534;

// Permission bits do not bind root, and CI runs as root: a test of them
// drops to an ordinary user first. A test run by an ordinary user already is one.
inline bool dropToUnprivilegedUser()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kUnprivilegedId) == 0 && ::setuid(kUnprivilegedId) == 0
           && ::geteuid() == kUnprivilegedId;
}

// Hands a path to the user that dropToUnprivilegedUser() becomes.
inline bool giveToUnprivilegedUser(const std::string& path)
{
    return ::geteuid() != 0 || ::chown(path.c_str(), kUnprivilegedId, kUnprivilegedId) == 0;
}

// Runs body in a forked child that ends with body's result as its exit code;
// returns the child's wait status (-1 when no child could be started).
inline int runInChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

// The exit code of a child that ended normally, or -1.
inline int exitCode(int status)
{
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace childprocess
