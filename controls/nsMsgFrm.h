#pragma once

#include "platform/ui/StyledForm.h"

#include <QStringList>

class QLabel;
class QPlainTextEdit;
class TBitBtn2;

// The program's own modal message box: an icon, the message lines and one to
// three answer buttons standing right to left (R1Btn at the right). One
// instance (nsMsgForm) is reused for the whole run; the box sizes itself to
// the message, never beyond the screen's available area.
class TnsMsgForm : public StyledForm {
    Q_OBJECT
public:
    explicit TnsMsgForm(QWidget* parent = nullptr);
    ~TnsMsgForm() override;

    // Each shows the box modally. The OK boxes answer the form's modal result
    // (Cancel, 2, however they are closed); the others answer MsgResult.
    int ShowError(const QString& text);
    int ShowWarning(const QString& text);
    int ShowInfo(const QString& text);
    int ShowYesNo(const QString& text);
    int ShowYesNoWarning(const QString& text);
    int ShowYesNoCancel(const QString& text);
    // The twins that take text in the system code page (CP932).
    int ShowErrorA(const std::string& text);
    int ShowWarningA(const std::string& text);
    int ShowInfoA(const std::string& text);
    int ShowYesNoA(const std::string& text);
    int ShowYesNoWarningA(const std::string& text);
    int ShowYesNoCancelA(const std::string& text);

    void FitToMessage();

    // Event handlers.
    void FormCreate();
    void FormShow();
    void FormClose(TCloseAction& action);
    void FormKeyDown(int& key, TShiftState shift);
    void FormKeyPress(QChar& key);
    void R1BtnClick();
    void R2BtnClick();
    void R3BtnClick();
    void R1BtnKeyDown(int& key, TShiftState shift);
    void R1BtnKeyPress(QChar& key);

    // 0 はい, 1 いいえ, 2 キャンセル or closed (where preset so).
    int32_t MsgResult = 1;
    // 0 OK box, 1 Yes/No box, 2 Yes/No/Cancel box.
    int32_t MsgMode = 0;
    QStringList MsgLines;

    // Designed components.
    QWidget* TitleBarPanel;
    QLabel* MsgIconSpBtn;
    QPlainTextEdit* MessageArea;
    QWidget* BottomPanel;
    QWidget* BottomRightPanel;
    TBitBtn2* R1Btn;
    TBitBtn2* R2Btn;
    TBitBtn2* R3Btn;

    // The icon shown (0 error, 1 information, 2 warning; -1 none yet).
    int iconIndex() const { return m_iconIndex; }
    // The icon drawings, 32 x 32.
    static QImage iconImage(int index);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int showBox(const QString& text);
    void setIcon(int index);
    void prepareButtons(const QString& r1, const QString& r2, const QString& r3);
    void layoutBottom();

    int m_iconIndex = -1;
};

// The one message box of the program (created by the program entry; the
// message-box wrappers create it on first use when it does not exist yet).
extern TnsMsgForm* nsMsgForm;
TnsMsgForm* ensureMsgForm();

// Splits a message into lines: a line break is LF, CR or CR LF.
QStringList splitMessageLines(const QString& text);
