#pragma once

#include <QApplication>
#include <QLibraryInfo>
#include <QString>

#include <exception>

// The application object: what escapes an event handler is shown in the
// program's message box, and the program keeps running.
class QuorviApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the exception's text in an error box (empty for an exception
    // that carries no text).
    static void ShowException(std::exception_ptr error);

    // Makes Qt's own dialogs (file, print, print preview) speak Japanese like
    // the rest of the program, whatever the system's locale: installs Qt's
    // Japanese catalogue from the folder for the application's lifetime.
    // Without a readable catalogue there nothing changes and those dialogs
    // stay in English; the answer tells whether it was installed.
    static bool InstallQtTranslation(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
};
