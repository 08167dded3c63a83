#pragma once

#include <QWidget>

#include "platform/ui/HandlerSlot.h"

enum TUpDownDirection { updNone, updUp, updDown };

// A pair of small arrow buttons stacked in one control (up above, down
// below). Only the arrows matter to the forms: the control keeps no position
// of its own and reports every press through OnChangingEx.
class TUpDown : public QWidget {
    Q_OBJECT

public:
    explicit TUpDown(QWidget* parent = nullptr);

    // The range of the class library's control; kept, not used for stepping.
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void SetRange(int min, int max);

    // Presses an arrow as a click on it does.
    void Click(TUpDownDirection direction);

    HandlerSlot<void(QObject* sender, bool& allowChange, int newValue, TUpDownDirection direction)> OnChangingEx;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TUpDownDirection directionAt(int y) const;

    int m_min = 0;
    int m_max = 100;
    TUpDownDirection m_pressed = updNone;
};
