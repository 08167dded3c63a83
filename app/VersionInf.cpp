/*
 * Builds and shows the version box. The constructor sets the fonts, the two page links, two icons
 * drawn in code, and the OK button, which serves as both default and cancel button. FormShow fills
 * in the title and the version and build text each time the box is shown. The two link labels are
 * watched by the form's own event filter, which opens a label's text on a left-button release.
 */
#include "app/VersionInf.h"

#include "ui_VersionInf.h"

#include "controls/BitBtn2.h"
#include "controls/Mrvwindowdef.h"
#include "data/QuorviDef.h"
#include "platform/ui/ShellOpen.h"

#include <QMouseEvent>
#include <QPainter>

// The destructor clears this pointer only while it still points at the box being destroyed.
TAboutBox* AboutBox = nullptr;

const QString HalvaneHomePageURL = QStringLiteral("https://www.halvane.jp/");
const QString MirevoSupportPageURL = QStringLiteral("https://www.halvane.jp/mirevo/");

namespace {

// Sizes are set in pixels rather than points, so the text keeps its size in pixels whatever the
// screen's DPI.
QFont pixelFont(const QString& family, int pixels, bool bold = false, bool underline = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    f.setUnderline(underline);
    return f;
}

// Draws a 40x40 icon on a transparent background: a rounded block with two white bars when `book`
// is true, otherwise a roof over a wall with a white opening.
QPixmap boxIcon(const QColor& colour, bool book)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    if (book) {
        p.drawRoundedRect(QRectF(6, 4, 28, 32), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 10, 18, 3));
        p.drawRect(QRectF(11, 16, 18, 3));
    } else {
        const QPointF roof[3] = {{20, 4}, {37, 18}, {3, 18}};
        p.drawPolygon(roof, 3);
        p.drawRect(QRectF(8, 18, 24, 18));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(17, 25, 6, 11));
    }
    return QPixmap::fromImage(image);
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : StyledForm(parent), m_ui(std::make_unique<Ui::TAboutBox>())
{
    setObjectName(QStringLiteral("AboutBox"));
    // The form font is in place before the controls are made, so that none
    // of them lays out its text in the default font first.
    clientArea()->setFont(pixelFont(QStringLiteral("ＭＳ Ｐゴシック"), 12));
    m_ui->setupUi(clientArea());
    setCaption(QStringLiteral("バージョン情報"));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::ScreenCenter);
    setColor(clWhite);

    m_ui->TitleLabel->setFont(pixelFont(QStringLiteral("ＭＳ 明朝"), 16, true));
    m_ui->VersionLabel->setFont(pixelFont(QStringLiteral("Arial"), 12));
    // URLLabelClick opens whatever text a link label shows, so setting the text here also sets the
    // page it opens.
    m_ui->URLLabel->setText(HalvaneHomePageURL);
    m_ui->Label12->setText(MirevoSupportPageURL);
    for (QLabel* link : {m_ui->URLLabel, m_ui->Label12}) {
        link->setFont(pixelFont(QStringLiteral("Arial"), 13, false, true));
        QPalette p = link->palette();
        p.setColor(QPalette::WindowText, toQColor(clBlue));
        link->setPalette(p);
        link->setCursor(Qt::PointingHandCursor);
        // QLabel has no click signal, so clicks are caught through this form's eventFilter.
        link->installEventFilter(this);
    }
    m_ui->ProgramIcon->setPixmap(boxIcon(toQColor(0xA56110), true));
    m_ui->CompanyIcon->setPixmap(boxIcon(toQColor(0x2E7D32), false));
    m_ui->RuleBevel->setAutoFillBackground(true);
    QPalette rule = m_ui->RuleBevel->palette();
    rule.setColor(QPalette::Window, toQColor(clGray));
    m_ui->RuleBevel->setPalette(rule);

    m_ui->OKButton->SetCaption(QStringLiteral("OK"));
    setButtonModalResult(m_ui->OKButton, mrOk);
    setDefaultButton(m_ui->OKButton);
    // OK serves as both default and cancel button, so every way of closing the box gives mrOk.
    setCancelButton(m_ui->OKButton);
    OnShow = [this](QObject* s) { FormShow(s); };
    FormCreate(this);
}

TAboutBox::~TAboutBox()
{
    if (AboutBox == this)
        AboutBox = nullptr;
}

QLabel* TAboutBox::label(const char* name) const
{
    // Looks a label up by object name; findChild returns null when no child has that name.
    return findChild<QLabel*>(QString::fromLatin1(name));
}

void TAboutBox::FormCreate(QObject*)
{
    SetTitleBarStyle(this);
}

void TAboutBox::FormShow(QObject*)
{
    m_ui->TitleLabel->setText(QStringLiteral("Mirevo Freeware Edition"));
    QString version, build;
    // Version and build are read again at each showing and put into the form "Version x Build(y)".
    GetVersionText(version, build);
    m_ui->VersionLabel->setText(QStringLiteral("Version ") + version + QStringLiteral(" Build(") + build +
                                QStringLiteral(")"));
}

void TAboutBox::URLLabelClick(QObject* sender)
{
    if (auto* link = qobject_cast<QLabel*>(sender))
        shellOpen(link->text());
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on one of the two link labels is handled. That event is consumed
    // so the label does nothing further with it; every other event goes to StyledForm.
    if ((watched == m_ui->URLLabel || watched == m_ui->Label12) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        URLLabelClick(watched);
        return true;
    }
    return StyledForm::eventFilter(watched, event);
}
