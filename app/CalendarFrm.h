#pragma once

// The date picker: a month calendar whose date, on OK, becomes the text of
// the control the caller named.

#include "platform/ui/StyledForm.h"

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

private:
    std::unique_ptr<Ui::TCalendarForm> m_ui;
};

extern TCalendarForm* CalendarForm;
