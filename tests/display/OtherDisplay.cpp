/*
 * Starts an X display session, connects to it through xcb, and answers questions about its windows
 * and pixels by asking the server directly. The other methods use the connection that start opens,
 * and the destructor closes it before stopping the session. geometryOf checks that a window is
 * viewable, takes its size from the window and its origin by translating to root coordinates.
 * frameOf climbs the window tree to the child of the root.
 */
#include "OtherDisplay.h"

#include "DisplayTestSupport.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace display {

namespace {

// The window's ancestor just below the root: the window manager's frame; the
// window itself when it is not framed.
xcb_window_t topLevelHolding(xcb_connection_t* c, xcb_window_t window)
{
    // Climbs one parent per query; a failed query stops the climb at the window reached so far.
    for (;;) {
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!t)
            return window;
        const xcb_window_t parent = t->parent;
        // A parent of none means the window is the root itself, which also ends the climb.
        const bool belowRoot = parent == t->root || parent == XCB_NONE;
        std::free(t);
        if (belowRoot)
            return window;
        window = parent;
    }
}

std::optional<QRect> frameRectOf(xcb_connection_t* c, uint32_t window)
{
    const xcb_window_t frame = topLevelHolding(c, window);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
    if (!g)
        return std::nullopt;
    // The frame window's own border lies outside its width and height.
    const QRect outer(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return outer;
}

} // namespace

OtherDisplay::~OtherDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_session.stop();
}

bool OtherDisplay::start(int width, int height)
{
    if (!m_session.start(width, height))
        return false;
    // xcb reports a failed connect through xcb_connection_has_error; the failed connection stays
    // in m_connection and the destructor disconnects it.
    m_connection = xcb_connect(qPrintable(m_session.displayName()), nullptr);
    return m_connection && !xcb_connection_has_error(m_connection);
}

uint32_t OtherDisplay::activeWindow() const
{
    return activeWindowId(m_connection);
}

uint32_t OtherDisplay::root() const
{
    // The root of the connection's first screen.
    return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

QPoint OtherDisplay::originOf(uint32_t window) const
{
    xcb_translate_coordinates_reply_t* r = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, root(), 0, 0), nullptr);
    // A failed translation gives (-1,-1).
    const QPoint origin = r ? QPoint(r->dst_x, r->dst_y) : QPoint(-1, -1);
    std::free(r);
    return origin;
}

std::optional<QRect> OtherDisplay::geometryOf(uint32_t window) const
{
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    // Only a viewable window (mapped, with every ancestor mapped) has a place; a failed attribute
    // query counts as not viewable.
    const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    if (!viewable)
        return std::nullopt;
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!g)
        return std::nullopt;
    const QSize size(g->width, g->height);
    std::free(g);
    // get_geometry's x and y are relative to the parent, which is a frame once the window is
    // managed, so the origin comes from translating to the root.
    return QRect(originOf(window), size);
}

std::optional<QRect> OtherDisplay::frameOf(uint32_t window) const
{
    return geometryOf(window) ? frameRectOf(m_connection, window) : std::nullopt;
}

QImage OtherDisplay::grab(const QRect& area) const
{
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr);
    if (!r)
        return QImage();
    QImage image;
    // Expects 4 bytes per pixel: a 10x5 area needs 200 bytes, otherwise the image stays null.
    // copy() detaches the image from the reply's buffer, which is freed next.
    if (xcb_get_image_data_length(r) == area.width() * area.height() * 4)
        image = QImage(xcb_get_image_data(r), area.width(), area.height(), QImage::Format_RGB32).copy();
    std::free(r);
    return image;
}

} // namespace display
