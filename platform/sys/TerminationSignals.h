#pragma once

// The signals by which the system asks a program to end (SIGTERM at shutdown,
// SIGHUP when its terminal or session goes, SIGINT for Ctrl+C), turned into
// bytes on a pipe so that the program handles them on its own thread, in its
// own time. The handler itself only writes the signal's number to the pipe,
// which is all that is safe inside a signal handler.
namespace TerminationSignals {

// Creates the pipe and installs the handlers, once per process; false when
// either failed (the signals then keep their default action).
bool Install();

// The pipe's reading end, to watch for readability; -1 before Install.
int ReadFd();

// The number of the next signal waiting in the pipe; 0 when none is.
int Take();

// Ends the process by the signal, with its default action, as it would have
// ended without a handler: the parent sees the signal as the cause.
[[noreturn]] void EndBy(int signal);

} // namespace TerminationSignals
