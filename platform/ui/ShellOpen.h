#pragma once

#include <QString>
#include <functional>

// Opens a document or a web address with the program the desktop associates
// with it (the system's "open" verb). Answers whether it was started: a local
// file that does not exist is a failure. Tests replace the opener.
bool shellOpen(const QString& target);

// Replaces the opener for tests; an empty function restores the desktop's.
void setShellOpenOverride(std::function<bool(const QString& target)> opener);
