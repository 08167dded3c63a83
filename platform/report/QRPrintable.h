#pragma once

#include "platform/report/QRTypes.h"

#include <QStringList>

#include <cstdint>
#include <memory>

class QPainter;
class TQRBand;
class TQuickRep;

// A control that a band prints. Position and size are report units relative
// to the band. A control belongs to the band that created it; deleting a
// control takes it off its band, and a band deletes the controls it still
// holds when it goes.
class TQRPrintable {
public:
    virtual ~TQRPrintable();
    TQRPrintable& operator=(const TQRPrintable&) = delete;

    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool Enabled = true;

    TQRBand* parentBand() const { return band_; }
    TQuickRep* parentReport() const;

    // A detached copy of the control as it is now, for the printed page.
    virtual std::unique_ptr<TQRPrintable> clone() const = 0;
    // Paints the control at its own Left and Top, in report units.
    virtual void paint(QPainter& painter) const = 0;
    // Called just before the band prints (an auto-sized label fits its text).
    virtual void prepareForPrint() {}
    // A new control on a band takes the report's font (text controls only).
    virtual void takeParentFont(const TQRFont&) {}

protected:
    TQRPrintable() = default;
    TQRPrintable(const TQRPrintable& other);

private:
    friend class TQRBand;
    TQRBand* band_ = nullptr;
};

// One line of text (or several, when word wrap is on or the caption holds line
// breaks), drawn from the top of its box.
class TQRLabel : public TQRPrintable {
public:
    QString Caption;
    TQRAlignment Alignment = TQRAlignment::taLeftJustify;
    bool AutoSize = true;
    bool WordWrap = false;
    bool Transparent = false;
    uint32_t Color = 0xFFFFFF; // 0x00BBGGRR
    TQRFont Font;

    std::unique_ptr<TQRPrintable> clone() const override;
    void paint(QPainter& painter) const override;
    void prepareForPrint() override;
    void takeParentFont(const TQRFont& font) override { Font = font; }
};

// Several lines of text, drawn from the top of the box.
class TQRMemo : public TQRPrintable {
public:
    QStringList Lines;
    TQRAlignment Alignment = TQRAlignment::taLeftJustify;
    bool AutoSize = false;
    bool AutoStretch = false;
    bool WordWrap = true;
    bool Transparent = false;
    uint32_t Color = 0xFFFFFF;
    TQRFont Font;

    std::unique_ptr<TQRPrintable> clone() const override;
    void paint(QPainter& painter) const override;
    void takeParentFont(const TQRFont& font) override { Font = font; }
};

// A frame, a circle or a line, stroked with a one-pixel black pen.
class TQRShape : public TQRPrintable {
public:
    TQRShapeType Shape = TQRShapeType::qrsRectangle;
    bool BrushClear = false; // false: filled with BrushColor
    uint32_t BrushColor = 0xFFFFFF;
    int PenWidth = 1;

    std::unique_ptr<TQRPrintable> clone() const override;
    void paint(QPainter& painter) const override;
    // The outline once more, one device pixel wide: a pen of one report unit
    // draws nothing where the page is shown smaller than a unit a pixel.
    void paintHairline(QPainter& painter) const;

private:
    void strokeOutline(QPainter& painter) const;
};

// A picture: at its own size from the top-left corner, centred, or stretched
// to the box.
class TQRImage : public TQRPrintable {
public:
    TQRPicture Picture;
    bool Center = false;
    bool Stretch = false;

    std::unique_ptr<TQRPrintable> clone() const override;
    void paint(QPainter& painter) const override;
};

QColor colorFromValue(uint32_t bgr);
