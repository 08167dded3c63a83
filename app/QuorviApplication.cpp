/*
 * Keeps the program running after an exception escapes event delivery. notify catches it,
 * ShowException shows its text in an error box, and the event counts as unhandled.
 * InstallQtTranslation loads Qt's Japanese catalogue and parents it to the application object.
 */
#include "app/QuorviApplication.h"

#include "controls/Mrvwindowdef.h"

#include <QTranslator>

bool QuorviApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowException(std::current_exception());
    }
    return false;
}

void QuorviApplication::ShowException(std::exception_ptr error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    MsgBoxError(u"%s", text);
}

bool QuorviApplication::InstallQtTranslation(const QString& folder)
{
    // The application owns the catalogue, so it stays installed until the
    // application ends (deleting it uninstalls it).
    auto* translator = new QTranslator(QCoreApplication::instance());
    translator->setObjectName(QStringLiteral("qtbase_ja"));
    if (!translator->load(QStringLiteral("qtbase_ja"), folder) || !QCoreApplication::installTranslator(translator)) {
        // A catalogue that fails to load or install is deleted at once instead of staying with the
        // application.
        delete translator;
        return false;
    }
    return true;
}
