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
    m_ui->setupUi(clientArea());
    setCaption(QStringLiteral("日付の設定"));
    setBorderStyle(BorderStyle::Dialog);
    setPosition(Position::MainFormCenter);
    setColor(clWhite);
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    clientArea()->setFont(font);
    m_ui->MonthCalendar->setGridVisible(true);
    m_ui->MonthCalendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_ui->MonthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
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
    return m_ui->MonthCalendar;
}

void TCalendarForm::FormCreate(QObject*)
{
    SetTitleBarStyle(this);
    const LocalTime today = currentLocalTime();
    m_ui->MonthCalendar->setSelectedDate(QDate(today.year, today.month, today.day));
}

void TCalendarForm::OKBtnClick()
{
    const QString text = m_ui->MonthCalendar->selectedDate().toString(QStringLiteral("yyyy/MM/dd"));
    if (auto* own = qobject_cast<OwnEditBase*>(TargetControl.data()))
        own->SetText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(TargetControl.data()))
        edit->setText(text);
    setModalResult(mrOk);
}
