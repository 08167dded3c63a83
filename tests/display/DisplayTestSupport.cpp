/*
 * Drives and observes the test's X display from the test process. Input is injected with the XTEST
 * extension on Qt's own xcb connection, or on one the caller passes. Each event is followed by a
 * server round trip and Qt event processing, so what it caused has arrived before the next step.
 * Positions are taken from the window system and compared with Qt's own, and the window manager's
 * view is read from EWMH properties on the root window. Waiting polls through QTest::qWaitFor,
 * which keeps processing events until the condition holds or the time runs out.
 */
#include "DisplayTestSupport.h"
#include "XProperties.h"

#include "platform/ui/WindowSystemPlace.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace display {

namespace {

xcb_connection_t* connection()
{
    // Without an X11 native interface there is no connection, and every input helper then does
    // nothing.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

void fakeInput(xcb_connection_t* c, uint8_t type, uint8_t detail, QPoint at = {})
{
    if (!c)
        return;
    // For a motion event, detail 0 means the point is absolute on the root window; for buttons and
    // keys the point is not used.
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, rootWindow(c), int16_t(at.x()), int16_t(at.y()), 0);
    xcb_flush(c);
    // A round trip: once the reply is in, the server has handled the input and
    // sent the events it caused, which Qt then takes in.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    QCoreApplication::processEvents();
}

} // namespace

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

std::optional<QRect> screenRect(const QWidget* w)
{
    if (!w || !w->isVisible())
        return std::nullopt;
    const std::optional<QRect> window = windowSystemGeometry(w->window());
    if (!window)
        return std::nullopt;
    // The top-level's position from the window system plus the widget's offset inside it; a hidden
    // widget, or a window the system does not report, gives no rectangle.
    return QRect(window->topLeft() + w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

bool waitForPlace(QWidget* window, int timeoutMs)
{
    return waitUntil(
        [window] {
            // Three positions must agree: the window system's, the one Qt keeps for the native
            // window, and the one it maps widgets with, so that points computed from any of them
            // land in the same place.
            if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
                return false;
            const std::optional<QRect> truth = windowSystemGeometry(window);
            return truth && truth->topLeft() == window->windowHandle()->position()
                && truth->topLeft() == window->mapToGlobal(QPoint(0, 0));
        },
        timeoutMs);
}

std::string describeShown(const std::optional<QRect>& r)
{
    if (!r)
        return "not shown";
    // A 300 by 200 window at 10,20 gives "300x200 at 10,20".
    return QStringLiteral("%1x%2 at %3,%4").arg(r->width()).arg(r->height()).arg(r->x()).arg(r->y()).toStdString();
}

std::string placeReport(const QWidget* window)
{
    const std::optional<QRect> truth = windowSystemGeometry(window);
    // Without a native window, the widget's own position is reported instead.
    const QPoint qt = window->windowHandle() ? window->windowHandle()->position() : window->pos();
    return QStringLiteral("window system: %1; Qt: %2,%3; exposed: %4")
        .arg(truth ? QStringLiteral("%1,%2").arg(truth->x()).arg(truth->y()) : QStringLiteral("unknown"))
        .arg(qt.x())
        .arg(qt.y())
        .arg(window->windowHandle() && window->windowHandle()->isExposed() ? "yes" : "no")
        .toStdString();
}

void pointerTo(QPoint global)
{
    fakeInput(connection(), XCB_MOTION_NOTIFY, 0, global);
}

void press(int button)
{
    fakeInput(connection(), XCB_BUTTON_PRESS, uint8_t(button));
}

void release(int button)
{
    fakeInput(connection(), XCB_BUTTON_RELEASE, uint8_t(button));
}

void click(QPoint global, int button)
{
    click(connection(), global, button);
}

void click(xcb_connection_t* c, QPoint global, int button)
{
    // The pointer moves first so that press and release happen at the point, and each event is
    // sent after the previous one was handled.
    fakeInput(c, XCB_MOTION_NOTIFY, 0, global);
    fakeInput(c, XCB_BUTTON_PRESS, uint8_t(button));
    fakeInput(c, XCB_BUTTON_RELEASE, uint8_t(button));
}

namespace {

// The keycode that produces the keysym in the server's keyboard map; 0 when none does.
uint8_t keycodeOf(xcb_connection_t* c, uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int first = setup->min_keycode;
    // The server's keycodes run from min to max inclusive: 8 to 255 gives 248 keycodes, each with
    // keysyms_per_keycode entries in one flat table.
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, uint8_t(first), uint8_t(count)), nullptr);
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perKey = map->keysyms_per_keycode;
    uint8_t found = 0;
    // The lowest keycode that carries the keysym in any column wins; the outer condition ends the
    // search once one is found.
    for (int k = 0; k < count && !found; ++k)
        for (int i = 0; i < perKey; ++i)
            if (syms[k * perKey + i] == keysym) {
                found = uint8_t(first + k);
                break;
            }
    free(map);
    return found;
}

} // namespace

std::vector<ManagedWindow> managedWindows()
{
    return managedWindows(connection());
}

std::vector<ManagedWindow> managedWindows(xcb_connection_t* c)
{
    std::vector<ManagedWindow> windows;
    if (!c)
        return windows;
    const QByteArray list =
        propertyOf(c, rootWindow(c), atomNamed(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const xcb_atom_t pidAtom = atomNamed(c, "_NET_WM_PID");
    const xcb_atom_t nameAtom = atomNamed(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atomNamed(c, "UTF8_STRING");
    // _NET_CLIENT_LIST holds 32-bit window ids: 12 bytes give three windows, and a trailing part
    // shorter than four bytes is ignored.
    for (qsizetype at = 0; at + 4 <= list.size(); at += 4) {
        ManagedWindow w;
        memcpy(&w.id, list.constData() + at, 4);
        const QByteArray pid = propertyOf(c, w.id, pidAtom, XCB_ATOM_CARDINAL);
        // Without a four-byte _NET_WM_PID, the window keeps its default pid.
        if (pid.size() >= 4)
            memcpy(&w.pid, pid.constData(), 4);
        // The title is taken from the UTF-8 _NET_WM_NAME.
        w.title = QString::fromUtf8(propertyOf(c, w.id, nameAtom, utf8));
        windows.push_back(w);
    }
    return windows;
}

uint32_t activeWindowId()
{
    return activeWindowId(connection());
}

uint32_t activeWindowId(xcb_connection_t* c)
{
    if (!c)
        return 0;
    const QByteArray value = propertyOf(c, rootWindow(c), atomNamed(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    uint32_t id = 0;
    // Gives 0 when no window is active or the property is shorter than four bytes.
    if (value.size() >= 4)
        memcpy(&id, value.constData(), 4);
    return id;
}

void keyClick(uint32_t keysym)
{
    keyClick(connection(), keysym);
}

void keyClick(xcb_connection_t* c, uint32_t keysym)
{
    const uint8_t code = c ? keycodeOf(c, keysym) : 0;
    // A keysym that is not in the keyboard map sends nothing at all.
    if (code == 0)
        return;
    fakeInput(c, XCB_KEY_PRESS, code);
    fakeInput(c, XCB_KEY_RELEASE, code);
}

void keyClickWith(xcb_connection_t* c, uint32_t modifierKeysym, uint32_t keysym)
{
    const uint8_t modifier = c ? keycodeOf(c, modifierKeysym) : 0;
    const uint8_t code = c ? keycodeOf(c, keysym) : 0;
    if (modifier == 0 || code == 0)
        return;
    // The modifier is pressed first and released last, so it is held for the whole key.
    fakeInput(c, XCB_KEY_PRESS, modifier);
    fakeInput(c, XCB_KEY_PRESS, code);
    fakeInput(c, XCB_KEY_RELEASE, code);
    fakeInput(c, XCB_KEY_RELEASE, modifier);
}

QPoint centreOf(const QWidget* w)
{
    const std::optional<QRect> r = screenRect(w);
    // A widget that is not on screen gives the null point 0,0.
    return r ? r->center() : QPoint();
}

QWidget* openPopup()
{
    QWidget* p = QApplication::activePopupWidget();
    // Only a visible active pop-up counts.
    return p && p->isVisible() ? p : nullptr;
}

bool near(QPoint a, QPoint b, int tolerance)
{
    // Each axis is checked on its own, within the tolerance inclusive: with tolerance 2, 10,10 and
    // 12,8 are near, but 13,10 is not.
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

} // namespace display
