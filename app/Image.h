#pragma once

#include <QImage>
#include <QWidget>

// A picture shown in a control: drawn stretched over the whole control, or
// at its own size from the top left corner.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& picture);
    void Clear() { SetPicture(QImage()); }
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool on);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_picture;
    bool m_stretch = true;
};
