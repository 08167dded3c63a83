#include "app/ImageFrm.h"

#include "controls/Mrvwindowdef.h"
#include "data/QuorviDef.h"
#include "platform/ui/TitleBar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TImageForm* ImageForm = nullptr;

namespace {

// The free area of the screen the window opens on: the one under its top left
// corner, else the one that holds the largest part of it, else the primary one.
QRect freeAreaOfScreenFor(QRect window)
{
    const QScreen* chosen = QGuiApplication::screenAt(window.topLeft());
    if (!chosen) {
        qint64 largest = 0;
        for (const QScreen* s : QGuiApplication::screens()) {
            const QRect common = s->geometry().intersected(window);
            const qint64 part = qint64(common.width()) * common.height();
            if (part > largest) {
                largest = part;
                chosen = s;
            }
        }
    }
    if (!chosen)
        chosen = QGuiApplication::primaryScreen();
    return chosen ? chosen->availableGeometry() : QRect();
}

// The rectangle moved by the least that puts it inside the area; one larger
// than the area keeps its top left corner in it.
QRect movedInto(QRect r, QRect area)
{
    r.moveRight(std::min(r.right(), area.right()));
    r.moveBottom(std::min(r.bottom(), area.bottom()));
    r.moveLeft(std::max(r.left(), area.left()));
    r.moveTop(std::max(r.top(), area.top()));
    return r;
}

} // namespace

TImageForm::TImageForm(QWidget* parent) : StyledForm(parent)
{
    setObjectName(QStringLiteral("ImageForm"));
    setCaption(QStringLiteral("画像表示"));
    setBorderStyle(BorderStyle::Sizeable);
    setBorderIcons(false, false);
    setColor(clWhite);
    setKeyPreview(true);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    clientArea()->setFont(font);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    // The picture never gets smaller than its own size: the view scrolls what
    // does not fit. A window made larger than the picture stretches it.
    m_view = new QScrollArea(clientArea());
    m_view->setObjectName(QStringLiteral("ImageView"));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setWidgetResizable(true);
    // Keys stay with the form, as without the view (Esc closes it).
    m_view->setFocusPolicy(Qt::NoFocus);
    Image = new TImage;
    Image->setObjectName(QStringLiteral("Image"));
    Image->SetStretch(true);
    m_view->setWidget(Image);
    layout->addWidget(m_view);
    setClientSize(332, 269);

    OnShow = [this](QObject* s) { FormShow(s); };
    OnKeyDown = [this](QObject* s, int& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    FormCreate(this);
}

TImageForm::~TImageForm()
{
    if (ImageForm == this)
        ImageForm = nullptr;
}

void TImageForm::FormCreate(QObject*)
{
    SetTitleBarStyle(this);
}

void TImageForm::FormShow(QObject*)
{
    LoadFormPosition(this, false);
    const QSize picture = Image->Picture().size();
    Image->setMinimumSize(picture);
    Image->resize(picture);
    const QSize frame(2 * BorderWidth, 2 * BorderWidth + titleBar()->Height());
    const QRect area = freeAreaOfScreenFor(QRect(geometry().topLeft(), picture + frame));
    if (area.isEmpty()) {
        setClientSize(picture.width(), picture.height());
        return;
    }
    // The whole window, title bar and close box included, on that screen;
    // place and size in one step (see LoadFormPosition).
    const QSize client = clientSizeShowing(picture, area.size() - frame);
    setGeometry(movedInto(QRect(geometry().topLeft(), client + frame), area));
}

// The client size that shows the whole picture, or, where the largest client
// size is too small for it, that size with scroll bars for the rest.
QSize TImageForm::clientSizeShowing(QSize picture, QSize largestClient) const
{
    const int barWidth = m_view->verticalScrollBar()->sizeHint().width();
    const int barHeight = m_view->horizontalScrollBar()->sizeHint().height();
    // A scroll bar takes room from the other direction, which may then need
    // one as well.
    const bool down = picture.height() > largestClient.height();
    const bool across = picture.width() + (down ? barWidth : 0) > largestClient.width();
    const bool downAfterAll = picture.height() + (across ? barHeight : 0) > largestClient.height();
    return {std::min(picture.width() + (downAfterAll ? barWidth : 0), largestClient.width()),
            std::min(picture.height() + (across ? barHeight : 0), largestClient.height())};
}

void TImageForm::FormKeyDown(QObject*, int& key, TShiftState)
{
    if (key == VK_ESCAPE) {
        setModalResult(mrCancel);
        key = 0;
    }
}

void TImageForm::FormClose(QObject*, TCloseAction&)
{
    SaveFormPosition(this, false);
}
