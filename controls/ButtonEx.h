#pragma once

#include <QPushButton>

#include "controls/OwnEditBase.h"

// A push button that, as soon as it has a key-down handler, takes the arrow
// keys, Tab, Enter, Esc (and the Cancel and Execute keys) for itself: they
// reach OnKeyDown, and the form neither moves the focus nor presses its
// Default or Cancel button for them.
class TButtonEx : public QPushButton {
    Q_OBJECT

public:
    explicit TButtonEx(QWidget* parent = nullptr);
    ~TButtonEx() override;

    // Whether the button handles the key itself (the form's question).
    bool WantsSpecialKey(int virtualKey) const;

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
};
