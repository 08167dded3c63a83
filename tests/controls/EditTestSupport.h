#pragma once

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "platform/ui/Colors.h"

// A shown, active top-level window for edits under test, so that focus moves
// and their events run as in a form.
struct ActiveHost {
    QWidget window;
    ActiveHost()
    {
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Activation arrives as an event on the offscreen platform; this
        // returns as soon as it has been processed.
        (void)QTest::qWaitForWindowActive(&window);
    }
};

inline TColor pixelAt(QWidget& w, int x, int y)
{
    const QImage image = w.grab().toImage();
    return fromQColor(image.pixelColor(x, y));
}

// Sends a focus change that does not move the focus (application switch, menu).
inline void sendPassiveFocusOut(QWidget* w, Qt::FocusReason reason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &out);
}

// The bounding box of pixels darker than mid grey inside `area`.
inline QRect inkBox(const QImage& image, const QRect& area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}
