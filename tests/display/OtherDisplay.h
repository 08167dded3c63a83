#pragma once

// Another X display with a window manager, and a connection to it for its
// input, its windows and its pixels: for the built program run on a display
// that this test program does not show its own windows on.

#include "XDisplaySession.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace display {

class OtherDisplay {
public:
    OtherDisplay() = default;
    OtherDisplay(const OtherDisplay&) = delete;
    OtherDisplay& operator=(const OtherDisplay&) = delete;
    ~OtherDisplay();

    bool start(int width = 1600, int height = 1000);

    QString name() const { return m_session.displayName(); }
    QString error() const { return m_session.error(); }
    xcb_connection_t* connection() const { return m_connection; }
    void killServer() { m_session.killServer(); }
    uint32_t activeWindow() const;

    // Where the window's top-left corner lies on the screen.
    QPoint originOf(uint32_t window) const;
    // The window's place and size on the screen; none while it is not viewable.
    std::optional<QRect> geometryOf(uint32_t window) const;
    // The place and outer size of what holds the window on the screen: the
    // window manager's frame around it, title bar and borders included (the
    // window itself when it is not framed); none while it is not viewable.
    std::optional<QRect> frameOf(uint32_t window) const;

    // The screen's pixels in the rectangle; null when the server gives none.
    QImage grab(const QRect& area) const;

private:
    uint32_t root() const;

    XDisplaySession m_session;
    xcb_connection_t* m_connection = nullptr;
};

} // namespace display
