#pragma once

#include <QSize>

class QWidget;

// Sizes and places a window that the window manager frames (Qt's own
// dialogs) each time it is shown: it keeps its designed size where that fits,
// and stays where Qt puts it. Otherwise it is reduced to the work area of the
// screen that holds most of it and moved the shortest way wholly inside, its
// frame included. Call before the window is shown.
void placeDecoratedWindow(QWidget& window, QSize designed);
