// Renders the UI kit into PNG files: uikit_render FOLDER
#include "UiKitRenders.h"

#include "platform/ui/Fonts.h"
#include "tests/support/PrivateHome.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

// Command-line entry point that renders the UI kit as PNG files into the folder given as its only
// argument, after preparing a private home and fonts; it exits with 2 on bad usage and 1 on setup
// or folder failure.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const PrivateHome home;
    if (!home.error().isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", argv[0], qPrintable(home.error()));
        return 1;
    }
    // Set before QApplication is constructed, since Qt picks the platform plugin then; a caller's
    // own setting is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    installFontSubstitutions();
    registerSubstitutesAsAliases();
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // A negative count means the folder could not be created.
    const int written = writeUiKitRenders(folder);
    if (written < 0) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    std::printf("%d PNG files written to %s\n", written, argv[1]);
    return 0;
}
