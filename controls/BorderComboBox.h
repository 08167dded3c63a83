#pragma once

#include "controls/ComboBox2.h"

// A combo box that always paints its closed box itself: a 1-pixel border, the
// drop-down arrow (glyph or chevron) and the text at a fixed offset.
class TBorderComboBox : public OwnComboBase {
    Q_OBJECT

public:
    explicit TBorderComboBox(QWidget* parent = nullptr);
    ~TBorderComboBox() override;

    TColor BorderColor() const { return m_borderColor; }
    void SetBorderColor(TColor value);
    const QImage& Bitmap() const { return m_bitmap; }
    void SetBitmap(const QImage& value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TColor m_borderColor = 0x808080;
    QImage m_bitmap;
};
