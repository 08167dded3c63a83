#include "app/CalendarFrm.h"

#include "ui_CalendarFrm.h"

#include "controls/BitBtn2.h"
#include "controls/Mrvwindowdef.h"
#include "controls/OwnEditBase.h"
#include "platform/sys/Clock.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLineEdit>
#include <QLocale>

TCalendarForm* CalendarForm = nullptr;

TCalendarForm::TCalendarForm(QWidget* parent) : StyledForm(parent), m_ui(std::make_unique<Ui::TCalendarForm>())
{
    setObjectName(QStringLiteral("CalendarForm"));
    // The form font is in place before the controls are made, so that none
    // of them lays out its text in the default font first.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    clientArea()->setFont(font);
    m_ui->setupUi(clientArea());
    setCaption(QStringLiteral("日付の設定"));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::MainFormCenter);
    setColor(clWhite);
    m_ui->OKBtn->SetCaption(QStringLiteral("OK"));
    m_ui->CancelBtn->SetCaption(QStringLiteral("ｷｬﾝｾﾙ"));
    setButtonModalResult(m_ui->CancelBtn, mrCancel);
    setCancelButton(m_ui->CancelBtn);
    connect(m_ui->OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    FormCreate(this);
}

TCalendarForm::~TCalendarForm()
{
    if (CalendarForm == this)
        CalendarForm = nullptr;
}

QCalendarWidget* TCalendarForm::MonthCalendar() const
{
    if (!m_monthCalendar) {
        QWidget* place = m_ui->MonthCalendarPlace;
        m_monthCalendar = new QCalendarWidget(place->parentWidget());
        m_monthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
        m_monthCalendar->setGeometry(place->geometry());
        m_monthCalendar->setGridVisible(true);
        m_monthCalendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        m_monthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_monthCalendar->setSelectedDate(m_startDate);
        place->hide();
        QWidget::setTabOrder(m_monthCalendar, m_ui->OKBtn);
        m_monthCalendar->setVisible(place->parentWidget()->isVisible());
    }
    return m_monthCalendar;
}

void TCalendarForm::showEvent(QShowEvent* e)
{
    MonthCalendar();
    StyledForm::showEvent(e);
}

void TCalendarForm::FormCreate(QObject*)
{
    SetTitleBarStyle(this);
    const LocalTime today = currentLocalTime();
    m_startDate = QDate(today.year, today.month, today.day);
    if (m_monthCalendar)
        m_monthCalendar->setSelectedDate(m_startDate);
}

void TCalendarForm::OKBtnClick()
{
    const QString text = MonthCalendar()->selectedDate().toString(QStringLiteral("yyyy/MM/dd"));
    if (auto* own = qobject_cast<OwnEditBase*>(TargetControl.data()))
        own->SetText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(TargetControl.data()))
        edit->setText(text);
    setModalResult(mrOk);
}
