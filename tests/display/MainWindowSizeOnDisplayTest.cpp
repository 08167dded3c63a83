// A main window whose stored place comes without a usable size still shows.
#include "DisplayTestSupport.h"

#include "app/MainFrm.h"
#include "platform/ui/WindowSystemPlace.h"
#include "tests/app/MainFormFixture.h"

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace display;

namespace {

// How the X server has the widget's window: not made, unmapped, mapped but
// not viewable (an ancestor unmapped), or viewable, with its geometry.
std::string windowStateOf(const QWidget* window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || window->internalWinId() == 0)
        return "no X window";
    xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window->internalWinId())), nullptr);
    const int state = a ? a->map_state : -1;
    std::free(a);
    const char* names[] = {"unmapped", "mapped, not viewable", "viewable"};
    std::string text = state >= 0 && state <= 2 ? names[state] : "unknown";
    if (const std::optional<QRect> r = windowSystemGeometry(window))
        text += QStringLiteral(" at %1,%2 size %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height()).toStdString();
    return text;
}

} // namespace

using MainWindowSizeOnDisplay = MainFormTest;

// The settings hold WINLEFT and WINTOP, but WINWIDTH and WINHEIGHT are missing,
// 0, negative or not a number: the window system maps the main window at the
// stored place with its designed size.
TEST_F(MainWindowSizeOnDisplay, AStoredPlaceWithoutAUsableSizeShowsTheDesignedWindow)
{
    const QPoint place(100, 100);
    struct Case {
        const char* name;
        const char* size; // nullptr: not stored
    };
    // "missing" first, while the settings are new.
    const Case cases[] = {{"missing", nullptr}, {"0", "0"}, {"negative", "-5"}, {"not a number", "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            MRVRegIni ini;
            ini.WriteInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINLEFT"), place.x());
            ini.WriteInteger(QStringLiteral("MAINFORM"), QStringLiteral("WINTOP"), place.y());
            if (c.size) {
                ini.WriteString(QStringLiteral("MAINFORM"), QStringLiteral("WINWIDTH"), QString::fromLatin1(c.size));
                ini.WriteString(QStringLiteral("MAINFORM"), QStringLiteral("WINHEIGHT"), QString::fromLatin1(c.size));
            }
        }
        form = std::make_unique<TMainForm>();
        MainForm = form.get();
        const QSize designed = form->size();
        form->show();
        const QRect expected(place, designed);
        EXPECT_TRUE(waitUntil([&] { return windowSystemGeometry(form.get()) == expected; }, 30000))
            << "main window: " << windowStateOf(form.get()) << "; expected viewable at 100,100 size "
            << designed.width() << "x" << designed.height();
        form->hide();
        form.reset();
        MainForm = nullptr;
        StartupDone = false;
    }
}
