#pragma once

#include <QString>
#include <cstdint>

#include "controls/OwnEditBase.h"
#include "controls/XnsSrchItemEdit.h"
#include "platform/sys/Clock.h"

// The date edit's reading of a text: empty is valid (fields -1); yymmdd,
// yyyymmdd, and year/month/day (or with "-") with a 2- or 4-unit year.
bool ParseDateText(const QString& text, int32_t& year, int32_t& month, int32_t& day);

// Whether year/month/day name a day of the Gregorian calendar (year 1-9999).

// The date written with a day pattern ("yyyy/mm/dd", "yy", "m", "d", quoted
// text). A slash is always written as "/": stored dates are "yyyy/mm/dd" text.
QString FormatDayPattern(const QString& pattern, int32_t year, int32_t month, int32_t day);

// Sets the unit to 0 unless it is a digit, a slash or a unit below 32.
void FilterDateChar(char16_t& key);

// The program's date input box: digits and slashes only, at most 10
// characters, the error colour while the text is not a date, the date
// rewritten in DayFormat when the focus leaves, and a calendar button.
class TDateEdit : public OwnEditBase {
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);
    ~TDateEdit() override;

    void SetAlignment(TAlignment value);
    bool ButtonUse() const { return m_buttonUse; }
    void SetButtonUse(bool value);
    int ButtonWidth() const { return m_button->width(); }
    void SetButtonWidth(int value);
    TColor ErrorColor() const { return m_errorColor; }
    void SetErrorColor(TColor value) { m_errorColor = value; update(); }
    void SetLayout(TTextLayout value);
    bool BlockReturnKey() const { return m_blockReturnKey; }
    void SetBlockReturnKey(bool value) { m_blockReturnKey = value; update(); }
    QString DayFormat() const { return m_dayFormat; }
    void SetDayFormat(const QString& value) { m_dayFormat = value; update(); }
    bool ExitAutoFormat() const { return m_exitAutoFormat; }
    void SetExitAutoFormat(bool value) { m_exitAutoFormat = value; update(); }
    virtual void SetReadOnly(bool value);

    int32_t ParsedYear = -1;
    int32_t ParsedMonth = -1;
    int32_t ParsedDay = -1;

    bool IsEmpty() const { return GetTrimText().isEmpty(); }
    bool ParseDate();
    bool IsKeyAllowed(QChar key) const;
    TColor GetBackColor() const override;
    void UpdateEditRect();
    void UpdateButton();
    void PlaceButton();
    void ResetWindow() { UpdateEditRect(); }

    EditSideButton* DateButton() const { return m_button; }

    TWndProcEvent OnWndProc;
    TWndMsgEvent OnWndMsg;
    TNotifyEvent OnButtonClick;

protected:
    void DoEnter() override;
    void DoExit() override;
    void KeyPress(QChar& key) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMPaste() override;
    void WndProc(QEvent* e) override;
    TColor BorderPenColor() const override;
    void PaintUnfocused(GdiCanvas& canvas) override;
    void Resized() override;
    void FontChanged() override;
    void showEvent(QShowEvent* e) override;

private:
    void ButtonMouseDown();

    EditSideButton* m_button = nullptr;
    bool m_buttonUse = false;
    TColor m_errorColor = 0xFFFFFF;
    bool m_blockReturnKey = true;
    QString m_dayFormat = QStringLiteral("yyyy/mm/dd");
    bool m_exitAutoFormat = true;
};
