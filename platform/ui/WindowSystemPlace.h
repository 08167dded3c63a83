#pragma once

#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

// Qt learns where a top-level window stands from the window system's notices.
// While a window manager frames a window that is being shown (again), a late
// notice can leave Qt believing the window sits at (0, 0) although it stands
// at its place: pop-ups are then opened against the wrong origin and the wrong
// place would be stored. These routines ask the window system itself.

// The window's geometry as the window system has it (X11 and a shown window
// only); none where it cannot be asked.
std::optional<QRect> windowSystemGeometry(const QWidget* window);

// The true place of the window's frame: the window system's when it can be
// asked, otherwise Qt's frame position.
QPoint trueFramePosition(const QWidget* window);

// Tells Qt the window system's place when Qt's idea differs from it. Answers
// whether Qt's idea was wrong.
bool alignPlaceWithWindowSystem(QWidget* window);

// From now on, whenever the window system reports on the window (mapped,
// framed, moved), checks that Qt's idea of its place is the true one and
// repairs it when not.
void keepPlaceInSync(QWidget* window);
