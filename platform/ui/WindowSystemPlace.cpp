#include "platform/ui/WindowSystemPlace.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

xcb_connection_t* x11Connection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Qt's coordinates are the window system's only at a device pixel ratio of 1;
// elsewhere Qt's own mapping applies and nothing is asked.
bool canAsk(const QWidget* window)
{
    return window && window->isWindow() && window->isVisible() && window->internalWinId() != 0
        && window->windowHandle() && window->windowHandle()->devicePixelRatio() == 1.0;
}

// A window being framed by the window manager passes through places that are
// not its own (inside a frame not yet placed): only a viewable window's
// geometry counts.
bool isViewable(xcb_connection_t* c, xcb_window_t w)
{
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
}

std::optional<QRect> queryGeometry(xcb_connection_t* c, xcb_window_t w)
{
    if (!isViewable(c, w))
        return std::nullopt;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return std::nullopt;
    const xcb_window_t root = g->root;
    const QSize size(g->width, g->height);
    std::free(g);
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!t)
        return std::nullopt;
    const QPoint topLeft(t->dst_x, t->dst_y);
    std::free(t);
    return QRect(topLeft, size);
}

// The notice a window manager sends after it moved a framed window: Qt takes
// its place as it stands.
void sendPlaceNotice(xcb_connection_t* c, xcb_window_t w, const QRect& r)
{
    char buffer[32] = {}; // xcb_send_event always sends 32 bytes
    auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(buffer);
    e->response_type = XCB_CONFIGURE_NOTIFY;
    e->event = w;
    e->window = w;
    e->above_sibling = XCB_NONE;
    e->x = static_cast<int16_t>(r.x());
    e->y = static_cast<int16_t>(r.y());
    e->width = static_cast<uint16_t>(r.width());
    e->height = static_cast<uint16_t>(r.height());
    xcb_send_event(c, false, w, XCB_EVENT_MASK_STRUCTURE_NOTIFY, buffer);
    xcb_flush(c);
}

// Watches the window system's notices about the kept windows, and Qt's moves
// of them, and checks each such window once Qt has handled them.
class PlaceKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    static PlaceKeeper& instance()
    {
        static PlaceKeeper* keeper = [] {
            auto* k = new PlaceKeeper;
            qGuiApp->installNativeEventFilter(k);
            return k;
        }();
        return *keeper;
    }

    void keep(QWidget* window)
    {
        for (const Kept& k : m_kept)
            if (k.window == window)
                return;
        auto* timer = new QTimer(window);
        timer->setSingleShot(true);
        timer->setInterval(CheckDelayMs);
        QObject::connect(timer, &QTimer::timeout, window, [window] { alignPlaceWithWindowSystem(window); });
        m_kept.push_back({window, timer});
        window->installEventFilter(this);
    }

    // Qt applies a notice some time after it arrived: its result, a move of
    // the window, is checked as well.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Move || e->type() == QEvent::Show)
            for (const Kept& k : m_kept)
                if (k.window == watched && k.timer)
                    k.timer->start();
        return false;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        xcb_window_t w = XCB_NONE;
        switch (e->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: w = reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window; break;
        case XCB_REPARENT_NOTIFY: w = reinterpret_cast<const xcb_reparent_notify_event_t*>(e)->window; break;
        case XCB_MAP_NOTIFY: w = reinterpret_cast<const xcb_map_notify_event_t*>(e)->window; break;
        default: return false;
        }
        scheduleCheck(w);
        return false;
    }

private:
    // Collects a burst of notices into one check, after Qt has handled them.
    static constexpr int CheckDelayMs = 10;

    struct Kept {
        QPointer<QWidget> window;
        QPointer<QTimer> timer;
    };

    void scheduleCheck(xcb_window_t w)
    {
        std::erase_if(m_kept, [](const Kept& k) { return !k.window || !k.timer; });
        for (const Kept& k : m_kept)
            if (k.window->internalWinId() == w)
                k.timer->start();
    }

    std::vector<Kept> m_kept;
};

} // namespace

std::optional<QRect> windowSystemGeometry(const QWidget* window)
{
    xcb_connection_t* c = x11Connection();
    if (!c || !canAsk(window))
        return std::nullopt;
    return queryGeometry(c, static_cast<xcb_window_t>(window->internalWinId()));
}

QPoint trueFramePosition(const QWidget* window)
{
    if (!window)
        return {};
    // The program's forms are frameless: the window is its frame.
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        if (const std::optional<QRect> g = windowSystemGeometry(window))
            return g->topLeft();
    return window->frameGeometry().topLeft();
}

bool alignPlaceWithWindowSystem(QWidget* window)
{
    const std::optional<QRect> truth = windowSystemGeometry(window);
    if (!truth)
        return false;
    if (window->windowHandle()->position() == truth->topLeft() && window->geometry().topLeft() == truth->topLeft())
        return false;
    sendPlaceNotice(x11Connection(), static_cast<xcb_window_t>(window->internalWinId()), *truth);
    return true;
}

void keepPlaceInSync(QWidget* window)
{
    if (window && x11Connection())
        PlaceKeeper::instance().keep(window);
}
