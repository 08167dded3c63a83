/*
 * Parses and formats date text and runs the date input box built on it. ParseDateText reads
 * trimmed text either as a compact yymmdd or yyyymmdd number or as three parts split at "/" or
 * "-", and passes the fields to IsValidDate. FormatDayPattern writes the fields back through a
 * y/m/d pattern. The edit filters typed and pasted units through FilterDateChar and colours its
 * background by whether the text parses. On focus exit, ParseDate stores the fields in
 * ParsedYear/Month/Day and the text is rewritten in the day format. A side button, shown only when
 * enabled and not read-only, sits at the client rectangle's right edge and narrows the edit
 * rectangle.
 */
#include "controls/TDateEdit.h"

#include <QStringList>

#include "controls/OwnEditBase.h"

namespace {

// A part that does not read as an integer gives -1, the same value as an unset field.
int32_t partValue(const QString& text) { return StrToIntDef(text, -1); }

// Split at a separator: every part before a separator untrimmed, the rest
// after the last one trimmed and only when not empty.
QStringList splitDateParts(const QString& text, QChar separator)
{
    QStringList parts = text.split(separator);
    // Example: "2024/1/5 " gives "2024", "1", "5". "2024/1/" gives "2024", "1" because the empty
    // rest is dropped, and the caller then refuses a two-part list.
    const QString rest = TrimBlanks(parts.takeLast());
    if (!rest.isEmpty())
        parts.append(rest);
    return parts;
}

// Example: padded(5, 2) is "05"; a wider number is not cut, so padded(2024, 2) stays "2024".
QString padded(int32_t value, int width) { return QString::number(value).rightJustified(width, u'0'); }

} // namespace

bool ParseDateText(const QString& text, int32_t& year, int32_t& month, int32_t& day)
{
    // All three fields start at -1, so empty text returns true with the unset state.
    year = month = day = -1;
    const QString t = TrimBlanks(text);
    if (t.isEmpty())
        return true;
    const int32_t n = StrToIntDef(text, -1);
    // A positive whole number selects the compact forms; any other text, including "0", goes to
    // the separator path.
    if (n > 0) {
        if (t.size() == 6) {
            // Example: "240105" gives year 24 + 2000 = 2024, month 1, day 5.
            year = partValue(t.mid(0, 2));
            // An unreadable year stays -1 instead of becoming 1999.
            if (year != -1)
                year += 2000;
            month = partValue(t.mid(2, 2));
            day = partValue(t.mid(4, 2));
        } else if (t.size() == 8) {
            year = partValue(t.mid(0, 4));
            month = partValue(t.mid(4, 2));
            day = partValue(t.mid(6, 2));
        }
    } else {
        QStringList parts;
        if (t.contains(u'/'))
            parts = splitDateParts(t, u'/');
        else if (t.contains(u'-'))
            parts = splitDateParts(t, u'-');
        // Text with neither separator leaves the list empty, so it is refused here.
        if (parts.size() != 3)
            return false;
        const QString& y = parts.at(0);
        // Example: "24/1/5" gives 2024 and "2024-01-05" gives 2024; a three-unit year is refused.
        if (y.size() == 2) {
            bool ok = false;
            const int32_t v = y.toInt(&ok);
            if (!ok)
                return false;
            year = v + 2000;
        } else if (y.size() == 4) {
            year = partValue(y);
        } else {
            return false;
        }
        // Month and day need one or two units each, so "2024/001/5" is refused.
        if (parts.at(1).isEmpty() || parts.at(1).size() > 2 || parts.at(2).isEmpty() || parts.at(2).size() > 2)
            return false;
        month = partValue(parts.at(1));
        day = partValue(parts.at(2));
    }
    // A compact number of any length other than 6 or 8 reaches this check with all fields at -1.
    return IsValidDate(year, month, day);
}

QString FormatDayPattern(const QString& pattern, int32_t year, int32_t month, int32_t day)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == u'"' || c == u'\'') {
            // An unclosed quote copies the rest of the pattern literally.
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        if (lower == u'y' || lower == u'm' || lower == u'd') {
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern.at(i + run).toLower() == lower)
                ++run;
            // Example: "yyyy/mm/dd" with 2024, 1, 5 gives "2024/01/05"; "yy" gives "24" and "m"
            // gives "1". Runs longer than two keep two digits for m and d.
            if (lower == u'y')
                out += run <= 2 ? padded(year % 100, 2) : padded(year, 4);
            else
                out += padded(lower == u'm' ? month : day, run >= 2 ? 2 : 1);
            i += run;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

void FilterDateChar(char16_t& key)
{
    // Units below 32, such as backspace, pass untouched, so only printable units are limited to
    // digits and "/".
    if (key >= 32 && !((key >= u'0' && key <= u'9') || key == u'/'))
        key = 0;
}

// ---- TDateEdit -------------------------------------------------------------------

TDateEdit::TDateEdit(QWidget* parent) : OwnEditBase(parent)
{
    m_layout = tlTop; // the date box starts top-aligned, unlike the other edits
    SetMaxLength(10);
    SetImeMode(imDisable);
    resize(185, 20);
    m_button = new EditSideButton(QStringLiteral("◇"), this);
    // This first geometry is replaced by PlaceButton whenever the button is shown.
    m_button->setGeometry(width() - 16 - 1, 1, 16, height() - 2);
    m_button->OnPress = [this](TMouseButton) { ButtonMouseDown(); };
    m_button->setVisible(false);
    UpdateButton();
}

TDateEdit::~TDateEdit() = default;

void TDateEdit::SetAlignment(TAlignment value)
{
    m_alignment = value;
    // The vertical alignment is always top; only the horizontal part follows the value.
    const Qt::Alignment h = value == taCenter ? Qt::AlignHCenter : value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
    UpdateEditRect();
}

void TDateEdit::SetLayout(TTextLayout value)
{
    m_layout = value;
    ResetWindow();
}

void TDateEdit::SetButtonUse(bool value)
{
    m_buttonUse = value;
    m_button->setVisible(!ReadOnly() && m_buttonUse);
    // Placed at once: there is no later moment (window creation) that would place it.
    PlaceButton();
    UpdateEditRect();
}

void TDateEdit::SetButtonWidth(int value)
{
    m_button->resize(value, m_button->height());
    PlaceButton();
    UpdateEditRect();
}

void TDateEdit::SetReadOnly(bool value)
{
    setReadOnly(value);
    SetColor(value ? m_readOnlyColor : m_exitColor);
    UpdateButton();
    update();
}

void TDateEdit::UpdateButton()
{
    m_button->setVisible(!ReadOnly() && m_buttonUse);
    PlaceButton();
    UpdateEditRect();
}

void TDateEdit::PlaceButton()
{
    // A hidden button keeps its old geometry; UpdateButton and showEvent place it again once it is
    // shown.
    if (m_button->isHidden())
        return;
    const GdiRect r = ClientRect();
    m_button->setGeometry(r.Right - m_button->width() - 1, r.Top + 1, m_button->width(), r.Bottom - r.Top - 2);
}

void TDateEdit::Resized()
{
    PlaceButton();
    UpdateEditRect();
}

void TDateEdit::showEvent(QShowEvent* e)
{
    OwnEditBase::showEvent(e);
    // Visibility and placement are recomputed so they follow the size the box has when shown.
    UpdateButton();
}

void TDateEdit::UpdateEditRect()
{
    const GdiRect r = ClientRect();
    const QMargins m = Margins();
    GdiRect e = EditRect();
    e.Left = r.Left + m.left();
    e.Right = r.Right - m.right();
    // With the button shown, the text area stops one right margin before it.
    if (!m_button->isHidden())
        e.Right = std::min(e.Right, m_button->x() - m.right());
    const int h = FontTextHeight();
    // Example for tlCenter with r.Top 0, r.Bottom 20 and text height 14: Top = max(10 - 7, m.top()
    // - 2), which is 3 for small margins.
    switch (m_layout) {
    case tlTop:
        e.Top = r.Top + m.top() - 2;
        e.Bottom = r.Bottom - m.bottom() + 2;
        break;
    case tlCenter:
        e.Top = std::max((r.Top + r.Bottom) / 2 - h / 2, m.top() - 2);
        e.Bottom = r.Bottom - m.bottom() + 2;
        break;
    case tlBottom:
        e.Top = r.Bottom - h - m.bottom();
        e.Bottom = r.Bottom - m.bottom();
        break;
    }
    SetEditRect(e);
}

bool TDateEdit::ParseDate()
{
    return ParseDateText(text(), ParsedYear, ParsedMonth, ParsedDay);
}

TColor TDateEdit::GetBackColor() const
{
    if (ReadOnly())
        return m_readOnlyColor;
    if (hasFocus())
        return m_enterColor;
    int32_t y = 0, m = 0, d = 0;
    // Empty text counts as valid, so only non-empty text that fails to parse gets the error
    // colour.
    if (GetTrimText().isEmpty() || ParseDateText(text(), y, m, d))
        return m_exitColor;
    return m_errorColor;
}

TColor TDateEdit::BorderPenColor() const
{
    if (!Enabled())
        return m_disableBorderColor;
    return ReadOnly() ? m_readOnlyBorderColor : m_borderColor;
}

bool TDateEdit::IsKeyAllowed(QChar key) const
{
    // Return (13) is refused only when BlockReturnKey is set; otherwise it passes the filter as a
    // unit below 32.
    if (key.unicode() == 13 && m_blockReturnKey)
        return false;
    char16_t k = key.unicode();
    FilterDateChar(k);
    return k != 0;
}

void TDateEdit::KeyPress(QChar& key)
{
    if (!IsKeyAllowed(key)) {
        // A refused key is set to the null unit so the base class inserts nothing.
        key = QChar();
        return;
    }
    OwnEditBase::KeyPress(key);
}

void TDateEdit::WMPaste()
{
    PasteFirstLine([this](QChar c) { return IsKeyAllowed(c); });
}

void TDateEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // Only the left button reaches the base class.
    if (button == mbLeft)
        OwnEditBase::MouseDown(button, shift, x, y);
}

void TDateEdit::WndProc(QEvent* e)
{
    OnWndProc(this, *e);
    OnWndMsg(this, static_cast<uint32_t>(e->type()), 0, 0);
}

void TDateEdit::DoEnter()
{
    SetColor(ReadOnly() ? m_readOnlyColor : m_enterColor);
    if (AutoSelect() && !text().isEmpty() && !ReadOnly() && Enabled())
        selectAll();
    OwnEditBase::DoEnter();
}

void TDateEdit::DoExit()
{
    // Text that does not parse is left exactly as typed.
    if (m_exitAutoFormat && !text().isEmpty() && ParseDate())
        SetText(FormatDayPattern(m_dayFormat, ParsedYear, ParsedMonth, ParsedDay));
    OwnEditBase::DoExit();
}

void TDateEdit::PaintUnfocused(GdiCanvas& canvas)
{
    if (text().isEmpty())
        return;
    // Read-only boxes draw with their own alignment.
    const TAlignment a = ReadOnly() ? m_alignmentReadOnly : m_alignment;
    DrawOwnText(canvas, text(), a, m_dx, m_dy, Enabled() ? FontColor() : m_disableFontColor);
}

void TDateEdit::FontChanged()
{
    ResetWindow();
}

void TDateEdit::ButtonMouseDown()
{
    // The click handler runs before the focus moves to the box.
    OnButtonClick(this);
    setFocus(Qt::OtherFocusReason);
}
