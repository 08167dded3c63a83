#include "DisplayTestSupport.h"

#include "platform/ui/WindowSystemPlace.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace display {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

void fakeInput(uint8_t type, uint8_t detail, QPoint at = {})
{
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, rootWindow(c), int16_t(at.x()), int16_t(at.y()), 0);
    xcb_flush(c);
    // Let the server and Qt see it before the next step.
    xcb_discard_reply(c, xcb_get_input_focus(c).sequence);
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
    return QRect(window->topLeft() + w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

bool waitForPlace(QWidget* window, int timeoutMs)
{
    return waitUntil(
        [window] {
            if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
                return false;
            const std::optional<QRect> truth = windowSystemGeometry(window);
            return truth && truth->topLeft() == window->windowHandle()->position()
                && truth->topLeft() == window->mapToGlobal(QPoint(0, 0));
        },
        timeoutMs);
}

std::string placeReport(const QWidget* window)
{
    const std::optional<QRect> truth = windowSystemGeometry(window);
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
    fakeInput(XCB_MOTION_NOTIFY, 0, global);
}

void press(int button)
{
    fakeInput(XCB_BUTTON_PRESS, uint8_t(button));
}

void release(int button)
{
    fakeInput(XCB_BUTTON_RELEASE, uint8_t(button));
}

void click(QPoint global, int button)
{
    pointerTo(global);
    press(button);
    release(button);
}

QPoint centreOf(const QWidget* w)
{
    const std::optional<QRect> r = screenRect(w);
    return r ? r->center() : QPoint();
}

QWidget* openPopup()
{
    QWidget* p = QApplication::activePopupWidget();
    return p && p->isVisible() ? p : nullptr;
}

bool near(QPoint a, QPoint b, int tolerance)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

} // namespace display
