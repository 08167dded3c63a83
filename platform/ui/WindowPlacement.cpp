#include "platform/ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Rectangles in 64 bits: a stored place and size may each be anywhere in the
// 32-bit range, and their sums are not.
struct Rect64 {
    int64_t left = 0, top = 0, width = 0, height = 0;
};

Rect64 toRect64(QPoint place, QSize size)
{
    return {place.x(), place.y(), size.width(), size.height()};
}

Rect64 toRect64(const QRect& r)
{
    return toRect64(r.topLeft(), r.size());
}

int64_t overlapLength(int64_t from, int64_t length, int64_t areaFrom, int64_t areaLength)
{
    return std::max<int64_t>(0, std::min(from + length, areaFrom + areaLength) - std::max(from, areaFrom));
}

// A window designed without a size still stands somewhere: it counts as one
// pixel.
Rect64 atLeastOnePixel(Rect64 r)
{
    r.width = std::max<int64_t>(r.width, 1);
    r.height = std::max<int64_t>(r.height, 1);
    return r;
}

// Each dimension reduced to the area's, but never below the smallest.
int64_t fittedLength(int64_t length, int smallest, int areaLength)
{
    return std::max<int64_t>(std::min<int64_t>(length, areaLength), smallest);
}

// The start that brings the span inside the area by the shortest move; a
// span longer than the area starts at its edge.
int64_t fittedStart(int64_t from, int64_t length, int64_t areaFrom, int64_t areaLength)
{
    if (length > areaLength)
        return areaFrom;
    return std::clamp(from, areaFrom, areaFrom + areaLength - length);
}

Rect64 reducedTo(Rect64 w, QSize smallest, const QRect& area)
{
    w.width = fittedLength(w.width, smallest.width(), area.width());
    w.height = fittedLength(w.height, smallest.height(), area.height());
    return w;
}

Rect64 fitted(Rect64 w, QSize smallest, const QRect& area)
{
    w = reducedTo(w, smallest, area);
    w.left = fittedStart(w.left, w.width, area.x(), area.width());
    w.top = fittedStart(w.top, w.height, area.y(), area.height());
    return w;
}

// Every value is within a work area, or a size Qt already holds.
QRect toQRect(Rect64 r)
{
    return QRect(int(r.left), int(r.top), int(r.width), int(r.height));
}

// A title bar is within reach when a piece of its caption part (the bar less
// its caption buttons) at least this wide and this high lies in the work area:
// room to grab it with the mouse beside the buttons. A caption part narrower
// than that (a narrow window) must lie there whole.
constexpr int64_t ReachableTitleWidth = 48;
constexpr int64_t ReachableTitleHeight = 16;

bool titleBarInReach(Rect64 w, TitleBarShape bar, const QRect& area)
{
    w = atLeastOnePixel(w);
    // The caption part; a window narrower than its buttons is grabbed anywhere.
    const int64_t caption = w.width > bar.buttonsWidth ? w.width - bar.buttonsWidth : w.width;
    const int64_t barHeight = std::min<int64_t>(bar.height, w.height);
    const int64_t across = overlapLength(w.left, caption, area.x(), area.width());
    const int64_t down = overlapLength(w.top, barHeight, area.y(), area.height());
    return across > 0 && down > 0 && across >= std::min(ReachableTitleWidth, caption)
        && down >= std::min(ReachableTitleHeight, barHeight);
}

// Whether one screen holds the title bar within reach, the window reduced to
// that screen's work area as it would be there.
bool titleBarInReachOfAny(Rect64 w, const WindowToPlace& window, const QList<QRect>& areas)
{
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& area) {
        return titleBarInReach(reducedTo(w, window.smallest, area), window.titleBar, area);
    });
}

std::optional<QRect> areaHoldingMostOf(Rect64 w, const QList<QRect>& areas)
{
    w = atLeastOnePixel(w);
    std::optional<QRect> best;
    int64_t largest = 0;
    for (const QRect& area : areas) {
        // At most a work area's size: within 64 bits.
        const int64_t part = overlapLength(w.left, w.width, area.x(), area.width())
                             * overlapLength(w.top, w.height, area.y(), area.height());
        if (part > largest) {
            largest = part;
            best = area;
        }
    }
    return best;
}

Rect64 centredOn(const QRect& area, QSize size, QSize smallest)
{
    Rect64 w = reducedTo({0, 0, size.width(), size.height()}, smallest, area);
    w.left = w.width > area.width() ? area.x() : area.x() + (area.width() - w.width) / 2;
    w.top = w.height > area.height() ? area.y() : area.y() + (area.height() - w.height) / 2;
    return w;
}

QList<QRect> usable(const QList<QRect>& areas)
{
    QList<QRect> out;
    std::copy_if(areas.begin(), areas.end(), std::back_inserter(out), [](const QRect& a) { return !a.isEmpty(); });
    return out;
}

// Nowhere to measure against: the stored place where Qt can hold it.
QRect withoutScreens(const WindowToPlace& window)
{
    const QSize size = window.size.expandedTo(window.smallest);
    const QPoint place = window.place.value_or(QPoint(0, 0));
    const bool fits = int64_t(place.x()) + size.width() <= std::numeric_limits<int>::max()
                      && int64_t(place.y()) + size.height() <= std::numeric_limits<int>::max();
    return QRect(fits ? place : QPoint(0, 0), size);
}

} // namespace

WorkAreas currentWorkAreas()
{
    WorkAreas areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas.primary = primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        areas.all.append(screen->availableGeometry());
    return areas;
}

QRect placeWindow(const WindowToPlace& window, const WorkAreas& areas)
{
    const QList<QRect> all = usable(areas.all);
    const QRect primary = !areas.primary.isEmpty() ? areas.primary : all.value(0);
    if (primary.isEmpty())
        return withoutScreens(window);
    if (window.place) {
        const Rect64 stored = toRect64(*window.place, window.size);
        // A place that leaves the title bar on no screen (a screen that is
        // gone, a value edited by hand) is no place.
        if (titleBarInReachOfAny(stored, window, all))
            if (const std::optional<QRect> area = areaHoldingMostOf(stored, all))
                return toQRect(fitted(stored, window.smallest, *area));
    }
    return toQRect(centredOn(primary, window.size, window.smallest));
}

std::optional<QRect> workAreaHoldingMostOf(const QRect& window, const QList<QRect>& areas)
{
    return areaHoldingMostOf(toRect64(window), usable(areas));
}

QRect fittedInto(const QRect& window, QSize smallest, const QRect& area)
{
    return toQRect(fitted(toRect64(window), smallest, area));
}

QRect framedWindowFitted(const QRect& client, const QMargins& frame, QSize smallest, const WorkAreas& areas)
{
    const QRect framed = client.marginsAdded(frame);
    const QRect area = workAreaHoldingMostOf(framed, areas.all).value_or(areas.primary);
    if (area.isEmpty())
        return client;
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    return fittedInto(framed, smallest + frameSize, area).marginsRemoved(frame);
}
