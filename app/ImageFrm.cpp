#include "app/ImageFrm.h"

#include "controls/Mrvwindowdef.h"
#include "data/QuorviDef.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WindowPlacement.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TImageForm* ImageForm = nullptr;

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
    const QSize picture = Image->Picture().size();
    Image->setMinimumSize(picture);
    Image->resize(picture);
    // The stored place counts, the stored size does not: the window is as
    // large as its photo, placed as any window is.
    setClientSize(picture.width(), picture.height());
    LoadFormPosition(this, true);
    const WorkAreas areas = currentWorkAreas();
    const QRect area = workAreaHoldingMostOf(geometry(), areas.all).value_or(areas.primary);
    if (area.isEmpty())
        return;
    // The whole window, title bar and close box included, on that screen,
    // scrolling what does not fit; place and size in one step (see
    // LoadFormPosition).
    const QSize frame(2 * BorderWidth, 2 * BorderWidth + titleBar()->Height());
    const QSize client = clientSizeShowing(picture, area.size() - frame);
    setGeometry(fittedInto(QRect(geometry().topLeft(), client + frame), minimumSize(), area));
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
