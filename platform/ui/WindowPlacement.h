#pragma once

// Where a window comes up that is placed when it opens: wholly inside the work
// area of one screen. A window cannot tell a place its user chose from one
// left behind by a screen that has gone, and a window whose buttons cannot be
// reached is worse than one that was moved.
//
// Rectangles only, no screens: the caller hands in the work areas
// (currentWorkAreas() for the screens there are now).

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The screens' work areas (the free part of each screen); the primary one
// is among them.
struct WorkAreas {
    QRect primary;
    QList<QRect> all;
};

// The work areas of the screens there are now.
WorkAreas currentWorkAreas();

// A title bar across the top of the window, its caption buttons at its right
// end.
struct TitleBarShape {
    int height = 35;
    int buttonsWidth = 3 * 46;
};

struct WindowToPlace {
    // The place as stored (the window's top-left corner); none when no place
    // is stored. Any 32-bit values.
    std::optional<QPoint> place;
    // The size it opens with, stored or designed.
    QSize size;
    // The smallest size it may be reduced to; its own size when the size is
    // fixed by design.
    QSize smallest;
    TitleBarShape titleBar;
};

// The place and size of the window:
// - a window with no stored place, or whose title bar no screen holds within
//   reach, is centred on the primary screen;
// - any other goes to the screen that holds the largest part of it;
// - on that screen it is reduced to the work area (no smaller than its
//   smallest size; one still larger stands at the area's left or top edge),
//   then moved the shortest way that brings it wholly inside.
// A window wholly inside a work area thus stays exactly as stored.
QRect placeWindow(const WindowToPlace& window, const WorkAreas& areas);

// The work area that holds the largest part of the window; none when none
// holds any of it.
std::optional<QRect> workAreaHoldingMostOf(const QRect& window, const QList<QRect>& areas);

// The window reduced to the area (no smaller than `smallest`) and moved the
// shortest way into it; a dimension still larger than the area starts at the
// area's edge.
QRect fittedInto(const QRect& window, QSize smallest, const QRect& area);

// A window that the window manager frames: its client rectangle moved, and
// reduced where it must be (no smaller than `smallest`), so that its frame
// (the client plus the frame's margins) lies wholly inside the work area that
// holds most of the frame, the primary one when none holds any. A frame that
// lies wholly inside stays exactly where it is.
QRect framedWindowFitted(const QRect& client, const QMargins& frame, QSize smallest, const WorkAreas& areas);
