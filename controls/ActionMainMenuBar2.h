#pragma once

#include "platform/ui/Colors.h"

#include <QMenuBar>
#include <QPointer>

class QKeyEvent;
class QMenu;
class TActionMainMenuBar2;

// The colours of a menu bar's items (the parts of a colour map the bar uses).
struct TColorMap {
    TColor FontColor = clWindowText;
    TColor DisabledFontColor = clGrayText;
    TColor BtnSelectedColor = clBtnFace;
    TColor BtnFrameColor = clBtnShadow;
};

// The caption without a trailing accelerator suffix "(&X)": the text before the
// last "(" with leading and trailing spaces removed, when an "&" follows that
// "("; otherwise the caption unchanged. "ファイル(&F)" gives "ファイル".
QString StripMenuAccelerator(const QString& caption);

// The accelerator letter of a caption ("在庫管理(&E)" gives 'E'), upper case;
// 0 when it has none ("&&" is a literal ampersand).
int menuAcceleratorKey(const QString& caption);

// Paints one top-level item of the menu bar: flat and centred, filled with
// BtnSelectedColor and framed in BtnFrameColor while hot, in the bar's colour
// otherwise; the "(&X)" suffix is hidden until the bar shows hot keys.
class TCustomMenuButton2 {
public:
    TCustomMenuButton2(TActionMainMenuBar2* bar, QAction* action);

    QAction* action() const { return m_action; }
    void Paint(QPainter& p, const QRect& r, bool hot) const;
    // Draws the caption text (no addition to the plain text drawing).
    void DrawText(QPainter& p, const QRect& r, const QString& text, int flags) const;

private:
    TActionMainMenuBar2* m_bar;
    QAction* m_action;
};

// The main window's menu bar. Alt and a letter reach it as a posted
// system command (PostMenuAccelerator), so the window's key preview runs
// first; the plain Alt key selects the first menu. Once shown, the
// accelerator letters stay underlined (PersistentHotKeys).
class TActionMainMenuBar2 : public QMenuBar {
    Q_OBJECT
public:
    static constexpr unsigned WM_SYSCOMMAND = 274;
    static constexpr unsigned SC_KEYMENU = 0xF100;

    enum class ControlClass { CustomMenuButton2, Inherited };

    explicit TActionMainMenuBar2(QWidget* parent = nullptr);
    ~TActionMainMenuBar2() override;

    bool GetPersistentHotKeys() const { return m_persistentHotKeys; }
    void SetPersistentHotKeys(bool on);
    bool GetTransparent() const { return m_transparent; }
    void SetTransparent(bool on);
    TColor GetColor() const { return m_color; }
    void SetColor(TColor c);
    // nullptr: no colour map (items are then drawn without fill or frame).
    void SetColorMap(const TColorMap* map);
    const TColorMap* GetColorMap() const { return m_hasColorMap ? &m_colorMap : nullptr; }

    // TCustomMenuButton2 for the bar's own top-level items, the inherited class otherwise.
    ControlClass GetControlClass(const QAction* item) const;
    // Ends a menu loop; the hot keys stay as they are.
    void DoneMenuLoop();
    // Handles a system command; answers 1 when it acted, else 0.
    int WMSysCommand(quint32 wParam);
    // Dispatches a window message; system commands go to WMSysCommand only.
    int Dispatch(unsigned message, quint32 wParam);

    bool cancelledMenu() const { return m_cancelledMenu; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void actionEvent(QActionEvent* e) override;

private:
    friend class MenuBarKeyWatcher;
    void watchKey(QObject* receiver, QKeyEvent* e);
    bool openByAccelerator(int key);
    void selectFirstItem();
    bool inMenuLoop() const;

    bool m_persistentHotKeys = false;
    bool m_transparent = false;
    bool m_cancelledMenu = false;
    bool m_altAlone = false;
    TColor m_color = clWhite;
    TColorMap m_colorMap;
    bool m_hasColorMap = false;
};
