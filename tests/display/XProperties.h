#pragma once

// Reading window properties straight from the X server, on any connection.

#include <QByteArray>

#include <xcb/xcb.h>

namespace display {

// The atom of the name; XCB_ATOM_NONE when the server gives none.
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name);

// The whole value of a window's property; empty when it has none.
QByteArray propertyOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                      xcb_atom_t type = XCB_ATOM_ANY);

} // namespace display
