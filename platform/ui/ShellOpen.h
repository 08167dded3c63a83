#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Opens a document or a web address with the program the desktop associates
// with it (the system's "open" verb). Answers whether it was started: a local
// file that does not exist, or one that nothing can open, is a failure. Tests
// replace the opener.
bool shellOpen(const QString& target);

// Replaces the opener for tests; an empty function restores the desktop's.
void setShellOpenOverride(std::function<bool(const QString& target)> opener);

// The command that opens a local document: the desktop's opener when the
// desktop associates a program with the document's type, otherwise a viewer
// for that kind of document found on PATH. An empty program when nothing can
// open it.
struct DocumentLauncher {
    QString program;
    QStringList arguments;
};
DocumentLauncher documentLauncher(const QString& path);
