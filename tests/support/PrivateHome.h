#pragma once

// A home of the test program's own: HOME and the user folders of the XDG base
// directory rules point into a fresh temporary folder for the whole run, so
// that what Qt, fontconfig or a program the tests start keeps for its user
// (the file dialog's history, caches, logs) never lands in the home of
// whoever runs the tests. Children started by the tests inherit it. The
// machine's print system stays out of it too: CUPS_SERVER points at a
// scheduler that is not there.
//
// Make it first thing in main, before anything reads those variables, and
// keep it a local of main: the folder goes with the object, and a forked
// child that ends through exit() must not remove it under its parent.

#include <QString>
#include <QTemporaryDir>

class PrivateHome {
public:
    PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    // Empty when the home is in place; else why it is not, and the
    // program should not run its tests.
    QString error() const { return m_error; }

private:
    QString enter();

    QTemporaryDir m_root;
    QString m_error;
};
