/*
 * Draws the main menu bar with its top-level items as flat buttons coloured from a colour map, and
 * drives its keyboard access. paintEvent paints each visible item through a short-lived
 * TCustomMenuButton2, which hides the "(&X)" suffix until persistent hot keys are on. A
 * MenuBarKeyWatcher on the application passes every key event to watchKey, which turns a lone Alt
 * press and release into persistent hot keys and notes a menu closed with Esc. WMSysCommand,
 * reached through Dispatch, selects the first menu or the item with the matching accelerator
 * letter, and then clears that Esc note.
 */
#include "controls/ActionMainMenuBar2.h"

#include <QActionEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>

namespace {

// The bar takes the Alt key for menu navigation on every platform style.
class MenuBarStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // Answering 1 makes QMenuBar act on the Alt key itself, which selectFirstItem relies on.
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool isUsable(const QAction* a)
{
    return a && a->isVisible() && a->isEnabled() && !a->isSeparator();
}

} // namespace

// Watches the application's keys for the bar without touching the menu bar's
// own event filtering.
class MenuBarKeyWatcher : public QObject {
public:
    explicit MenuBarKeyWatcher(TActionMainMenuBar2* bar) : QObject(bar), m_bar(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // It only looks: returning false lets every key event reach its receiver unchanged.
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            m_bar->watchKey(watched, static_cast<QKeyEvent*>(e));
        return false;
    }

private:
    TActionMainMenuBar2* m_bar;
};

QString StripMenuAccelerator(const QString& caption)
{
    // Only the last "(" counts: "A(b)(&C)" gives "A(b)", and "  File (&F)" gives "File";
    // everything from that "(" onward is dropped.
    const qsizetype p = caption.lastIndexOf(u'(');
    if (p < 0 || p + 1 >= caption.size() || caption[p + 1] != u'&')
        return caption;
    QString head = caption.left(p);
    qsizetype start = 0, end = head.size();
    while (start < end && head[start] == u' ')
        ++start;
    while (end > start && head[end - 1] == u' ')
        --end;
    return head.mid(start, end - start);
}

int menuAcceleratorKey(const QString& caption)
{
    // The first single "&" decides: "A&&B&c" skips the doubled ampersand and gives 'C' (67); a
    // non-ASCII letter after it gives 0, and so does an "&" at the very end.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        const QChar c = caption[i + 1].toUpper();
        return c.unicode() < 128 ? c.unicode() : 0;
    }
    return 0;
}

TCustomMenuButton2::TCustomMenuButton2(TActionMainMenuBar2* bar, QAction* action) : m_bar(bar), m_action(action)
{
}

void TCustomMenuButton2::Paint(QPainter& p, const QRect& r, bool hot) const
{
    p.save();
    p.setFont(m_bar->font());
    const TColorMap* map = m_bar->GetColorMap();
    // Without a colour map the item gets no fill and no frame, only text in the system window-text
    // or grey-text colour.
    if (map) {
        const QColor fill = toQColor(hot ? map->BtnSelectedColor : m_bar->GetColor());
        const QColor frame = toQColor(hot ? map->BtnFrameColor : m_bar->GetColor());
        p.fillRect(r, fill);
        p.setPen(frame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    const TColor textColor = map ? (m_action->isEnabled() ? map->FontColor : map->DisabledFontColor)
                                 : (m_action->isEnabled() ? clWindowText : clGrayText);
    p.setPen(toQColor(textColor));
    // With persistent hot keys the full caption is drawn with its mnemonic underlined; otherwise
    // the suffix is stripped first.
    if (m_bar->GetPersistentHotKeys())
        DrawText(p, r, m_action->text(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic);
    else
        DrawText(p, r, StripMenuAccelerator(m_action->text()), Qt::AlignCenter | Qt::TextSingleLine);
    p.restore();
}

void TCustomMenuButton2::DrawText(QPainter& p, const QRect& r, const QString& text, int flags) const
{
    p.drawText(r, flags, text);
}

TActionMainMenuBar2::TActionMainMenuBar2(QWidget* parent) : QMenuBar(parent)
{
    // The style is parented to the bar so it is deleted with the bar, because setStyle does not
    // take ownership of it.
    auto* style = new MenuBarStyle;
    style->setParent(this);
    setStyle(style);
    // Keeps the bar inside the window, so this paintEvent draws it on every platform.
    setNativeMenuBar(false);
    // The watcher is a child of the bar, so its filter on the application goes away when the bar
    // does.
    qApp->installEventFilter(new MenuBarKeyWatcher(this));
}

TActionMainMenuBar2::~TActionMainMenuBar2() = default;

void TActionMainMenuBar2::SetPersistentHotKeys(bool on)
{
    m_persistentHotKeys = on;
    update();
}

void TActionMainMenuBar2::SetTransparent(bool on)
{
    m_transparent = on;
    update();
}

void TActionMainMenuBar2::SetColor(TColor c)
{
    m_color = c;
    update();
}

void TActionMainMenuBar2::SetColorMap(const TColorMap* map)
{
    // The map is copied, so the caller's object need not outlive the call.
    m_hasColorMap = map != nullptr;
    if (map)
        m_colorMap = *map;
    update();
}

TActionMainMenuBar2::ControlClass TActionMainMenuBar2::GetControlClass(const QAction* item) const
{
    return actions().contains(const_cast<QAction*>(item)) ? ControlClass::CustomMenuButton2 : ControlClass::Inherited;
}

void TActionMainMenuBar2::DoneMenuLoop()
{
    // The generic bar would switch the hot keys off here when the system hides
    // keyboard cues; this one keeps them.
    update();
}

void TActionMainMenuBar2::actionEvent(QActionEvent* e)
{
    QMenuBar::actionEvent(e);
    if (e->type() == QEvent::ActionAdded) {
        if (QMenu* menu = e->action()->menu()) {
            // UniqueConnection keeps a menu that is added again from getting a second connection
            // to DoneMenuLoop.
            connect(menu, &QMenu::aboutToHide, this, &TActionMainMenuBar2::DoneMenuLoop, Qt::UniqueConnection);
        }
    }
}

bool TActionMainMenuBar2::inMenuLoop() const
{
    if (QApplication::activePopupWidget())
        return true;
    for (QAction* a : actions())
        if (a->menu() && a->menu()->isVisible())
            return true;
    return false;
}

int TActionMainMenuBar2::Dispatch(unsigned message, quint32 wParam)
{
    if (message == WM_SYSCOMMAND)
        return WMSysCommand(wParam);
    return 0;
}

int TActionMainMenuBar2::WMSysCommand(quint32 wParam)
{
    // While a modal widget is up, commands are ignored unless this bar's window is the active one.
    if (QApplication::activeModalWidget() && window() != QApplication::activeWindow())
        return 0;
    // The low four bits of wParam are masked off before the comparison, and the key code sits in
    // the upper 16 bits. For Alt+E, PostMenuAccelerator sends (69 << 16) + 0xF100 = 4583680, which
    // gives SC_KEYMENU and key 69.
    if (inMenuLoop() || !isEnabled() || !isVisible() || (wParam & 0xFFF0) != SC_KEYMENU || QWidget::mouseGrabber())
        return 0;
    const int key = int(wParam >> 16);
    if (key == 0 || key == ' ' || key == '-') {
        // After a menu was closed with Esc, this command selects nothing and only clears the note
        // below.
        if (!m_cancelledMenu) {
            selectFirstItem();
            SetPersistentHotKeys(true);
        }
    } else {
        openByAccelerator(key);
    }
    m_cancelledMenu = false;
    return 1;
}

// Enters the bar's keyboard navigation with the first visible menu selected
// (not opened), as the plain Alt key does.
void TActionMainMenuBar2::selectFirstItem()
{
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != window())
        target = window();
    // Fakes a plain Alt press and release at the focus widget, or at the window when focus lies in
    // another window, for QMenuBar's own Alt handling to pick up.
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QApplication::sendEvent(target, &override);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

bool TActionMainMenuBar2::openByAccelerator(int key)
{
    for (QAction* a : actions()) {
        if (!isUsable(a) || menuAcceleratorKey(a->text()) != key)
            continue;
        SetPersistentHotKeys(true);
        // The first matching usable item wins, and the first usable entry of its menu is made
        // current; WMSysCommand ignores the answer.
        setActiveAction(a);
        if (QMenu* menu = a->menu()) {
            for (QAction* item : menu->actions())
                if (isUsable(item)) {
                    menu->setActiveAction(item);
                    break;
                }
        }
        return true;
    }
    return false;
}

void TActionMainMenuBar2::watchKey(QObject* receiver, QKeyEvent* k)
{
    auto* w = qobject_cast<QWidget*>(receiver);
    // Auto-repeated keys are ignored, so holding Alt down counts as one press.
    if (!w || k->isAutoRepeat())
        return;
    if (auto* menu = qobject_cast<QMenu*>(w)) {
        // A menu of this bar closed with Esc: the next plain Alt does not reselect.
        if (k->type() == QEvent::KeyPress && k->key() == Qt::Key_Escape && menu->menuAction() &&
            actions().contains(menu->menuAction()))
            m_cancelledMenu = true;
        return;
    }
    if (w->window() != window())
        return;
    // The plain Alt key shows the hot keys for good.
    if (k->type() == QEvent::KeyPress)
        m_altAlone = k->key() == Qt::Key_Alt;
    else if (k->key() == Qt::Key_Alt && m_altAlone && isVisible()) {
        // Any other key pressed between Alt's press and its release clears m_altAlone, so Alt+F
        // does not switch the hot keys on when Alt is let go.
        m_altAlone = false;
        SetPersistentHotKeys(true);
    }
}

void TActionMainMenuBar2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // With transparency on, the bar's background is left unpainted; the items still get their fill
    // when a colour map is set.
    if (!m_transparent)
        p.fillRect(rect(), toQColor(m_color));
    for (QAction* a : actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QRect r = actionGeometry(a);
        if (r.isEmpty())
            continue;
        TCustomMenuButton2(this, a).Paint(p, r, activeAction() == a);
    }
}
