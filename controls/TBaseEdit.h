#pragma once

#include <QString>
#include <cstdint>

#include "controls/OwnEditBase.h"
#include "platform/text/EmptyValues.h"

// ---- Amount and number text ---------------------------------------------------

// Integer to text with a comma between groups of three digits; NOVALUE_LONG
// gives the empty text. The text is returned by value (no shared buffer).
QString FormatAmount(int32_t value);

// Real to text with `decimals` decimals after rounding by `mode` (0 upward,
// 1 truncation, 2 half up); with `trim` trailing zeros and a trailing full
// stop are removed. NOVALUE_DOUBLE gives the empty text.
QString FormatReal(double value, int decimals, int mode, bool trim);

// Rounds to a whole number by mode: 0 upward (away from zero for positives,
// toward zero for negatives), 1 truncation, 2 half up; other modes: unchanged.
double RoundValue(double value, int mode);

// Groups the integer part of a number text ("-1234.5" -> "-1,234.5").
QString InsertCommas(const QString& text);

// ---- Character filters: a refused unit is set to 0 ---------------------------

void FilterAlphanumeric(char16_t& key);
void FilterNumber(char16_t& key);
void FilterRealNumber(char16_t& key);
void FilterPostCode(char16_t& key);
void FilterDate(char16_t& key);
void FilterCode(char16_t& key);
void FilterTelephone(char16_t& key);
void FilterMail(char16_t& key);

// ---- Readings of an edit's text ------------------------------------------------

// The edit's focus-change reading: commas skipped, digits, a minus sign only
// as the first unit. Empty, over-long, malformed or out-of-range text gives
// NOVALUE_LONG; a lone minus sign reads 0.
int32_t ReadStrictInteger(const QString& text);

// The edit's real reading: empty or over 64 units gives NOVALUE_DOUBLE; else
// the commas are removed and the longest leading number is read (none: 0).
double ReadRealText(const QString& text);

// The value readings of the edit (GetIntValue / GetRealValue) on a given text.
int32_t IntValueOfText(const QString& text);
double RealValueOfText(const QString& text);

// printf-style formatting of one value with a user format such as "%04d" or
// "%.2f". The format must hold exactly one conversion of the value's kind;
// any other format is refused (false) and `out` is left alone.
bool FormatIntegerWith(const QString& format, int32_t value, QString& out);
bool FormatRealWith(const QString& format, double value, QString& out);

// ---- The number edit -----------------------------------------------------------

enum class TEditKeyFilter { None, Alphanumeric, Number, RealNumber, PostCode, Date, Code, Telephone, Mail };
enum class TEditRound { Revalue, Omit, Round };
enum class TEditDataType { String, Integer, Real };

// The program's one-line input box: key filters, text conversion by data type
// on focus entry and exit, state colours and its own painting while unfocused.
class TBaseEdit : public OwnEditBase {
    Q_OBJECT

public:
    explicit TBaseEdit(QWidget* parent = nullptr);
    ~TBaseEdit() override;

    TAlignment AlignmentEdit() const { return m_alignmentEdit; }
    void SetAlignmentEdit(TAlignment value);
    void SetLayout(TTextLayout value);
    virtual void SetReadOnly(bool value);
    TEditKeyFilter KeyFilter() const { return m_keyFilter; }
    void SetKeyFilter(TEditKeyFilter value) { m_keyFilter = value; update(); }
    bool UseComma() const { return m_useComma; }
    void SetUseComma(bool value) { m_useComma = value; update(); }
    int NumberOfDecimal() const { return m_numberOfDecimal; }
    void SetNumberOfDecimal(int value) { m_numberOfDecimal = value; update(); }
    TEditRound RoundType() const { return m_roundType; }
    void SetRoundType(TEditRound value) { m_roundType = value; update(); }
    TEditDataType DataType() const { return m_dataType; }
    void SetDataType(TEditDataType value) { m_dataType = value; update(); }
    bool BlockReturnKey() const { return m_blockReturnKey; }
    void SetBlockReturnKey(bool value) { m_blockReturnKey = value; update(); }
    QString Format() const { return m_format; }
    void SetFormat(const QString& value) { m_format = value; update(); }
    const QImage& SrchIcon() const { return m_srchIcon; }
    void SetSrchIcon(const QImage& value) { m_srchIcon = value; update(); }
    bool UseSrchIcon() const { return m_useSrchIcon; }
    void SetUseSrchIcon(bool value) { m_useSrchIcon = value; update(); }
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar value);
    void SetCharCase(TEditCharCase value) override;

    int32_t GetIntValue() const;
    void SetIntValue(int32_t value);
    double GetRealValue() const;
    void SetRealValue(double value);
    bool IsEmpty() const { return GetTrimText().isEmpty(); }
    void ClearText() { SetText(QString()); }
    bool IsKeyAllowed(QChar key) const;

    virtual TColor GetBackColor() const override;
    virtual void UpdateEditRect();
    void ResetWindow() { UpdateEditRect(); }

    TNotifyEvent OnAfterPaste;

protected:
    void DoEnter() override;
    void DoExit() override;
    void KeyPress(QChar& key) override;
    void WMPaste() override;
    TColor BorderPenColor() const override;
    void PaintUnfocused(GdiCanvas& canvas) override;
    void Resized() override { UpdateEditRect(); }
    void FontChanged() override { ResetWindow(); }

private:
    // The text with every "," removed; the value readings share it.
    static QString StripCommas(const QString& text);
    friend double ReadRealText(const QString& text);
    friend int32_t IntValueOfText(const QString& text);
    friend double RealValueOfText(const QString& text);

    void ApplyAlignment(TAlignment value);
    void applyEditableLook();
    int roundMode() const;
    QString FormatRealComma(double value) const;
    QString FormatRealText(double value) const;
    QString enterText() const;
    QString exitText() const;

    TAlignment m_alignmentEdit = taLeftJustify;
    TEditKeyFilter m_keyFilter = TEditKeyFilter::None;
    bool m_useComma = false;
    int m_numberOfDecimal = 0;
    TEditRound m_roundType = TEditRound::Omit;
    TEditDataType m_dataType = TEditDataType::String;
    bool m_blockReturnKey = true;
    QString m_format;
    QImage m_srchIcon;
    bool m_useSrchIcon = false;
    QChar m_passwordChar;
};
