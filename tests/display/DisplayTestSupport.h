#pragma once

// Helpers for tests on a real X display (see XDisplaySession.h): where the
// window system has a widget, real pointer input through the XTEST extension,
// and bounded waits that keep the event loop running.

#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <string>

class QWidget;
struct xcb_connection_t;

namespace display {

// Runs the event loop until the condition holds; false after timeoutMs. The
// limits are for a machine whose every core is busy: what takes milliseconds
// on an idle one may then take seconds.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);

// The widget's rectangle on the screen as the window system has it: its
// window's true geometry plus the widget's place inside the window. None while
// the window is not shown.
std::optional<QRect> screenRect(const QWidget* w);

// Waits until the window is shown, exposed and Qt agrees with the window
// system about its place.
bool waitForPlace(QWidget* window, int timeoutMs = 30000);
// Where Qt and the window system have the window, for failure messages.
std::string placeReport(const QWidget* window);
// A window's rectangle as "WxH at X,Y", or "not shown", for failure messages.
std::string describeShown(const std::optional<QRect>& r);

// Pointer input as a user gives it, through the X server.
void pointerTo(QPoint global);
void press(int button = 1);
void release(int button = 1);
void click(QPoint global, int button = 1);
// A key (an X keysym, such as 0xFFBE for F1) pressed and released, through
// the X server to the focused window.
void keyClick(uint32_t keysym);
// The same on another display's connection (a display that this test
// program does not show its own windows on).
void click(xcb_connection_t* c, QPoint global, int button = 1);
void keyClick(xcb_connection_t* c, uint32_t keysym);
// A key pressed and released while a modifier key (such as 0xFFE9, Alt) is
// held, as a user opens a menu by its accelerator.
void keyClickWith(xcb_connection_t* c, uint32_t modifierKeysym, uint32_t keysym);

// The windows the window manager manages (its client list), with the process
// that owns each and its title.
struct ManagedWindow {
    uint32_t id = 0;
    uint32_t pid = 0;
    QString title;
};
std::vector<ManagedWindow> managedWindows();
std::vector<ManagedWindow> managedWindows(xcb_connection_t* c);
// The window the window manager names as the active one (_NET_ACTIVE_WINDOW);
// 0 when none.
uint32_t activeWindowId();
uint32_t activeWindowId(xcb_connection_t* c);

// The widget's centre, as the window system has it.
QPoint centreOf(const QWidget* w);

// The pop-up (menu, combo list) now open, if any.
QWidget* openPopup();

// Whether two places lie within a few pixels of each other (menus and lists
// may be nudged by their frames; a wrong origin is hundreds of pixels off).
bool near(QPoint a, QPoint b, int tolerance = 4);

} // namespace display
