#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

#include "controls/OwnEditBase.h"

using TPen = GdiCanvas::Pen;

// A picture box: the picture at 100 percent or at a zoom percentage,
// optionally centred, optionally shrunk to fit keeping its aspect ratio, with
// an optional frame drawn with a pen of its own.
class TImageControl : public QWidget {
    Q_OBJECT

public:
    explicit TImageControl(QWidget* parent = nullptr);
    ~TImageControl() override;

    bool BorderDraw() const { return m_borderDraw; }
    void SetBorderDraw(bool value) { m_borderDraw = value; update(); }
    const TPen& Pen() const { return m_pen; }
    void SetPen(const TPen& value);
    bool Proportional() const { return m_proportional; }
    void SetProportional(bool value) { m_proportional = value; update(); }
    bool Center() const { return m_center; }
    void SetCenter(bool value) { m_center = value; update(); }
    QString FileName() const { return m_fileName; }
    int Zoom() const { return m_zoom; }
    // Only 1 to 999 are taken; the control repaints in every case.
    void SetZoom(int value);
    TColor Color() const { return m_color; }
    void SetColor(TColor value) { m_color = value; update(); }
    // The picture shown (none until the first load, copy or assignment).
    const QImage* Picture() const { return m_picture ? &*m_picture : nullptr; }
    void SetPicture(const QImage& value);

    bool LoadFromFile(const QString& name);
    bool SetGraphic(const QImage& graphic);
    bool Clear();
    void PenChanged() { update(); }

    // Where the picture is drawn in the control (empty without a picture).
    GdiRect PictureRect() const;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    std::optional<QImage> m_picture;
    TPen m_pen;
    QString m_fileName;
    bool m_borderDraw = false;
    bool m_proportional = false;
    bool m_center = false;
    int m_zoom = 100;
    TColor m_color = clBtnFace;
};
