#include "platform/ui/Fonts.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Mirevo Freeware Edition"));
    mainWindow.show();
    return app.exec();
}
