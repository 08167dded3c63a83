#include "platform/ui/DecoratedWindowPlacement.h"

#include "platform/ui/WindowPlacement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The screen Qt centres a window on as it shows it: its parent's, else the
// one under the mouse pointer.
QScreen* screenItOpensOn(const QWidget& window)
{
    if (const QWidget* parent = window.parentWidget())
        return parent->window()->screen();
    if (QScreen* underPointer = QGuiApplication::screenAt(QCursor::pos()))
        return underPointer;
    return window.screen();
}

// The window manager's frame around the window, as the window system reports
// it; none before the window is framed.
QMargins frameMarginsOf(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->frameMargins() : QMargins();
}

// Fits the window into a work area twice each time it is shown. Qt centres it
// as it shows it, but cannot know the frame the window manager will put around
// it: it is first reduced to the work area of that screen so that Qt centres
// what fits, then, once the window manager has framed it, its designed size
// and its frame are fitted where it stands.
class DecoratedPlacer : public QObject {
public:
    DecoratedPlacer(QWidget& window, QSize designed)
        : QObject(&window)
        , m_window(window)
        , m_designed(designed)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window)
            react(event->type());
        return false;
    }

private:
    void react(QEvent::Type type)
    {
        if (type == QEvent::Show) {
            reduceToItsScreen();
            m_frameToFit = true;
        } else if (m_frameToFit && mayFollowTheFrame(type) && !frameMarginsOf(m_window).isNull()) {
            m_frameToFit = false;
            // Not inside the event itself: a paint is under way, or Qt is
            // still taking in the window manager's notice.
            QMetaObject::invokeMethod(this, [this] { fitWithFrame(); }, Qt::QueuedConnection);
        }
    }

    // The window manager maps the window only once it has framed it: its
    // notice of the window's place, the first paint and the activation all
    // come after the frame is known.
    static bool mayFollowTheFrame(QEvent::Type type)
    {
        return type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint
            || type == QEvent::WindowActivate;
    }

    void reduceToItsScreen()
    {
        const QScreen* screen = screenItOpensOn(m_window);
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize size = fittedInto(QRect(area.topLeft(), m_designed), m_window.minimumSize(), area).size();
        if (size != m_window.size())
            m_window.resize(size);
    }

    void fitWithFrame()
    {
        const QRect designed(m_window.geometry().topLeft(), m_designed);
        const QRect fitted =
            framedWindowFitted(designed, frameMarginsOf(m_window), m_window.minimumSize(), currentWorkAreas());
        if (fitted != m_window.geometry())
            m_window.setGeometry(fitted);
    }

    QWidget& m_window;
    const QSize m_designed;
    bool m_frameToFit = false;
};

} // namespace

void placeDecoratedWindow(QWidget& window, QSize designed)
{
    window.resize(designed);
    new DecoratedPlacer(window, designed);
}
