#include "app/ImageFrm.h"

#include "controls/Mrvwindowdef.h"
#include "data/QuorviDef.h"

#include <QVBoxLayout>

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
    Image = new TImage(clientArea());
    Image->setObjectName(QStringLiteral("Image"));
    Image->SetStretch(true);
    layout->addWidget(Image);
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
    setClientHeight(Image->Picture().height());
    setClientWidth(Image->Picture().width());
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
