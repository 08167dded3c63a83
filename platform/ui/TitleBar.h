#pragma once

#include "platform/ui/Colors.h"

#include <QFont>
#include <QPoint>
#include <QWidget>

class TitleBar;

// The area of the title bar that hosts a form's own controls (search box,
// filters, clock of the main window). It covers the whole title bar, as the
// caption buttons at its right are drawn beneath it: controls keep clear of
// them (the buttons take 46 px each). Empty parts of it act as title bar:
// pressing there moves the window, a double-click maximises, and the caption
// buttons under it work as usual.
class TitleBarPanel : public QWidget {
    Q_OBJECT
public:
    explicit TitleBarPanel(TitleBar* bar);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    TitleBar* m_bar;
};

// The custom title bar of every form: caption and icon at the left, the
// minimise, maximise and close buttons at the right (46 px wide each, 10 px
// glyphs), its own colours for the active and inactive window, moving and
// resizing through the window system. Colours are 0x00BBGGRR values.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    enum Button { NoButton, MinimizeButton, MaximizeButton, CloseButton };
    static constexpr int ButtonWidth = 46;
    static constexpr int GlyphSize = 10;
    static constexpr int SystemTitleHeight = 31;

    explicit TitleBar(QWidget* form);

    // The title bar's height in pixels (SystemHeight uses the system's 31).
    int Height() const { return m_systemHeight ? SystemTitleHeight : m_height; }
    void setHeight(int h);

    void setSystemButtons(bool on) { m_systemButtons = on; update(); }
    void setSystemColors(bool on) { m_systemColors = on; update(); }
    void setSystemHeight(bool on);
    bool systemButtons() const { return m_systemButtons; }
    bool systemColors() const { return m_systemColors; }
    bool systemHeight() const { return m_systemHeight; }

    void setShowCaption(bool on) { m_showCaption = on; update(); }
    void setShowIcon(bool on) { m_showIcon = on; update(); }
    bool showCaption() const { return m_showCaption; }
    bool showIcon() const { return m_showIcon; }

    // Which caption buttons the bar has (close is always there).
    void setButtons(bool minimize, bool maximize);
    bool hasMinimize() const { return m_hasMinimize; }
    bool hasMaximize() const { return m_hasMaximize; }

#define MIREVO_TITLE_COLOR(Name, name)                              \
    TColor Name() const { return m_##name; }                        \
    void set##Name(TColor c) { m_##name = c; update(); }
    MIREVO_TITLE_COLOR(BackgroundColor, backgroundColor)
    MIREVO_TITLE_COLOR(ForegroundColor, foregroundColor)
    MIREVO_TITLE_COLOR(InactiveBackgroundColor, inactiveBackgroundColor)
    MIREVO_TITLE_COLOR(InactiveForegroundColor, inactiveForegroundColor)
    MIREVO_TITLE_COLOR(ButtonBackgroundColor, buttonBackgroundColor)
    MIREVO_TITLE_COLOR(ButtonForegroundColor, buttonForegroundColor)
    MIREVO_TITLE_COLOR(ButtonHoverBackgroundColor, buttonHoverBackgroundColor)
    MIREVO_TITLE_COLOR(ButtonHoverForegroundColor, buttonHoverForegroundColor)
    MIREVO_TITLE_COLOR(ButtonPressedBackgroundColor, buttonPressedBackgroundColor)
    MIREVO_TITLE_COLOR(ButtonPressedForegroundColor, buttonPressedForegroundColor)
    MIREVO_TITLE_COLOR(ButtonInactiveBackgroundColor, buttonInactiveBackgroundColor)
    MIREVO_TITLE_COLOR(ButtonInactiveForegroundColor, buttonInactiveForegroundColor)
#undef MIREVO_TITLE_COLOR

    // Whether the window is drawn as active; follows the window's activation.
    bool isActiveLook() const { return m_active; }
    void setActiveLook(bool active);

    TitleBarPanel* panel() const { return m_panel; }
    // The caption text's font (12 px).
    QFont captionFont() const;

    // The rectangle of a caption button, empty when the bar has no such button.
    QRect buttonRect(Button b) const;
    Button buttonAt(const QPoint& p) const;
    Button hoveredButton() const { return m_hovered; }
    Button pressedButton() const { return m_pressed; }

    // Title-bar mouse handling, shared with the panel.
    void beginMoveOrResize(QMouseEvent* e);
    void continueManualMove(QMouseEvent* e);
    void endManualMove();
    void toggleMaximized();

signals:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    friend class TitleBarPanel;
    int buttonCount() const;
    void paintButton(QPainter& p, Button b);
    void paintGlyph(QPainter& p, Button b, const QRect& r, const QColor& c);

    int m_height = SystemTitleHeight;
    bool m_systemButtons = true, m_systemColors = true, m_systemHeight = true;
    bool m_showCaption = true, m_showIcon = true;
    bool m_hasMinimize = true, m_hasMaximize = true;
    bool m_active = false;
    // Look of a form's title bar before the program's style is applied; the
    // pressed, hover-text and inactive-button-text colours are not set by the
    // style and keep these values.
    TColor m_backgroundColor = clWhite, m_foregroundColor = clBlack;
    TColor m_inactiveBackgroundColor = clWhite, m_inactiveForegroundColor = 0x999999;
    TColor m_buttonBackgroundColor = clWhite, m_buttonForegroundColor = clBlack;
    TColor m_buttonHoverBackgroundColor = 0xE5E5E5, m_buttonHoverForegroundColor = clWhite;
    TColor m_buttonPressedBackgroundColor = 0x8C5310, m_buttonPressedForegroundColor = clWhite;
    TColor m_buttonInactiveBackgroundColor = clWhite, m_buttonInactiveForegroundColor = 0xD6BA94;
    Button m_hovered = NoButton, m_pressed = NoButton;
    bool m_manualMove = false;
    QPoint m_moveOffset;
    TitleBarPanel* m_panel;
};
