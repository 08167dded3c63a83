#pragma once

// The date picker: a month calendar whose date, on OK, becomes the text of
// the control the caller named.

#include "platform/ui/StyledForm.h"

#include <QDate>
#include <QPointer>
#include <memory>

class QCalendarWidget;

namespace Ui {
class TCalendarForm;
}

class TCalendarForm : public StyledForm {
    Q_OBJECT
public:
    explicit TCalendarForm(QWidget* parent = nullptr);
    ~TCalendarForm() override;

    // The control (an edit) whose text receives the chosen date "yyyy/mm/dd";
    // set by the caller before the modal show.
    QPointer<QWidget> TargetControl;

    QCalendarWidget* MonthCalendar() const;

    void FormCreate(QObject* sender);
    void OKBtnClick();
    void FormKeyDown(QObject* sender, int& key, TShiftState shift);

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool calendarHasFocus() const;
    std::unique_ptr<Ui::TCalendarForm> m_ui;
    // The month calendar is costly to build (locale, icons, a 6 x 7 table) and
    // is made on first use, at its designed place, with the start date.
    mutable QCalendarWidget* m_monthCalendar = nullptr;
    QDate m_startDate;
};

extern TCalendarForm* CalendarForm;
