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
#include <QPainter>
#include <QShowEvent>

TCalendarForm* CalendarForm = nullptr;

namespace {

// A month calendar that marks its chosen day with a dotted frame while the
// days have the keyboard focus, whatever the style shows by itself.
class FocusMarkedCalendar : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override
    {
        QCalendarWidget::paintCell(painter, rect, date);
        const QWidget* days = focusProxy();
        if (date != selectedDate() || !days || !days->hasFocus())
            return;
        painter->save();
        painter->setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect.adjusted(2, 2, -3, -3));
        painter->restore();
    }
};

} // namespace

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
    setKeyPreview(true);
    OnKeyDown = [this](QObject* s, int& key, TShiftState shift) { FormKeyDown(s, key, shift); };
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
        m_monthCalendar = new FocusMarkedCalendar(place->parentWidget());
        m_monthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
        m_monthCalendar->setGeometry(place->geometry());
        m_monthCalendar->setGridVisible(true);
        m_monthCalendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
        m_monthCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_monthCalendar->setSelectedDate(m_startDate);
        place->hide();
        QWidget::setTabOrder(m_monthCalendar, m_ui->OKBtn);
        QWidget::setTabOrder(m_ui->OKBtn, m_ui->CancelBtn);
        // Made while the form is hidden, it shows with the form; hiding it
        // here would keep it hidden for good.
        if (place->parentWidget()->isVisible())
            m_monthCalendar->show();
    }
    return m_monthCalendar;
}

// The days table, not the calendar's month and year controls.
bool TCalendarForm::calendarHasFocus() const
{
    QWidget* days = MonthCalendar()->focusProxy();
    return days && days->hasFocus();
}

// Every show starts on the calendar, whatever had the focus when the picker
// closed last, so that the arrow keys move the date at once.
void TCalendarForm::showEvent(QShowEvent* e)
{
    MonthCalendar();
    StyledForm::showEvent(e);
    if (!e->spontaneous())
        setActiveControl(MonthCalendar());
}

// Enter on the calendar takes its date as OK does; elsewhere (a button, the
// year box) Enter keeps its own meaning.
void TCalendarForm::FormKeyDown(QObject*, int& key, TShiftState shift)
{
    const bool plain = (shift & (ssShift | ssAlt | ssCtrl)) == 0;
    if (key != VK_RETURN || !plain || !calendarHasFocus())
        return;
    OKBtnClick();
    key = 0;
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
