// The yardstick for start-up: a minimal Qt window showing one line of
// Japanese text in the program's list font.

#include <QApplication>
#include <QFont>
#include <QLabel>

#include "platform/ui/Fonts.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installFontSubstitutions();
    QLabel label(QStringLiteral("表示対象となる在庫情報は存在しません 在庫金額 58,494,434"));
    label.setObjectName(QStringLiteral("MinimalLabel"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    label.setFont(font);
    label.resize(1202, 560);
    label.show();
    return app.exec();
}
