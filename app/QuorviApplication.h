#pragma once

#include <QApplication>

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
};
