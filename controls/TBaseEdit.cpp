/*
 * Converts between numbers and the text of an edit field and filters typed keys, then uses these
 * in TBaseEdit, a line edit that swaps its text when focus moves. On entry it shows the bare value
 * for editing; on exit it shows a display form with thousands commas or a user printf format. All
 * C library printing and reading runs under CLocaleScope, so the decimal mark is always a point.
 * NOVALUE_LONG and NOVALUE_DOUBLE mean no value: the formatters turn them into empty text, and the
 * readers return them for empty or unreadable text. Colour, alignment and edit rectangle follow
 * the read-only flag, focus and layout.
 */
#include "controls/TBaseEdit.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

#include "controls/OwnEditBase.h"

namespace {

// The C library's number conversions follow the process locale, which Qt sets
// from the environment; every conversion here runs in the "C" locale so that
// a decimal comma never appears or is expected.
class CLocaleScope {
public:
    // uselocale changes only the calling thread's locale, and the destructor restores the previous
    // one, so scopes nest and other threads are left alone.
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale()
    {
        // Built once on first use and shared by every scope afterwards.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

std::string printfText(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string printfText(const char* format, ...)
{
    CLocaleScope scope;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures: vsnprintf with a null buffer returns the length without the
    // terminator. A va_list cannot be read twice, so the measuring pass uses a copy.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out;
    // A zero or negative length, meaning empty output or an encoding error, gives an empty string;
    // for "%lld" and 42, n = 2 and the buffer holds 3 bytes.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    return out;
}

// Bytes for the C library's readers: a unit outside ASCII cannot be part of
// a number, so it becomes a byte that ends any number.
std::string asciiForReading(const QString& text)
{
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    // A NUL unit is replaced too, so the C string has one byte per unit and a reader's end pointer
    // can be compared with its full length.
    for (QChar c : text)
        out.push_back(c.unicode() < 0x80 && c.unicode() != 0 ? static_cast<char>(c.unicode()) : '\x01');
    return out;
}

// Grouping rule of the amount text: after c[i] a comma when n - i > 3,
// n - i - 1 is a multiple of 3 and c[i] is not the minus sign.
QString groupDigits(const QString& digits)
{
    const qsizetype n = digits.size();
    // n + n/3 has room for the digits and every comma; truncate below cuts the unused tail.
    QString out(n + n / 3, Qt::Uninitialized); // filled in place: the list formats thousands at start
    QChar* to = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        *to++ = digits.at(i);
        // For "-1234567", n = 8 and commas follow i = 1 and i = 4, giving "-1,234,567"; for
        // "-123456" the rule also matches i = 0, and the minus test keeps a comma from following
        // the sign.
        if (n - i > 3 && (n - i - 1) % 3 == 0 && digits.at(i) != u'-')
            *to++ = u',';
    }
    out.truncate(to - out.constData());
    return out;
}

// "Cut": the value printed with six decimals, ended at the decimal point and
// read back, so it moves toward zero on the six-decimal text.
double cutValue(double x, char16_t* firstDecimal = nullptr)
{
    // "%Lf" rounds to six decimals, so 1.9999999 prints "2.000000" and reads back as 2, while -2.7
    // prints "-2.700000", with first decimal '7' and result -2.
    std::string text = printfText("%Lf", static_cast<long double>(x));
    const size_t point = text.find('.');
    if (firstDecimal)
        *firstDecimal = point != std::string::npos && point + 1 < text.size() ? text[point + 1] : u'0';
    if (point != std::string::npos)
        text.resize(point);
    CLocaleScope scope;
    return std::strtod(text.c_str(), nullptr);
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
bool isLower(char16_t c) { return c >= u'a' && c <= u'z'; }

void refuseUnless(char16_t& key, bool accepted)
{
    // Keys below 32, such as backspace and return, always pass; a refused key becomes 0, which
    // IsKeyAllowed reads as refusal.
    if (key >= 32 && !accepted)
        key = 0;
}

// One printf conversion parsed out of a user format.
struct Conversion {
    std::string prefix;     // literal text before it, "%%" kept
    std::string spec;       // "%", flags, width and precision, without length
    char kind = 0;          // conversion letter
    std::string suffix;     // literal text after it
};

bool parseSingleConversion(const QString& format, Conversion& out)
{
    // The bytes are UTF-8, so non-ASCII literal text passes through into prefix and suffix
    // unchanged.
    const std::string f = format.toStdString();
    bool found = false;
    std::string* literal = &out.prefix;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            literal->push_back(f[i]);
            continue;
        }
        // "%%" stays in the literal so that printf later prints one percent sign.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            literal->append("%%");
            ++i;
            continue;
        }
        // A second conversion makes the format unusable.
        if (found)
            return false;
        found = true;
        std::string spec = "%";
        size_t j = i + 1;
        while (j < f.size() && std::string_view("-+ #0").find(f[j]) != std::string_view::npos)
            spec.push_back(f[j++]);
        while (j < f.size() && f[j] >= '0' && f[j] <= '9')
            spec.push_back(f[j++]);
        if (j < f.size() && f[j] == '.') {
            spec.push_back(f[j++]);
            while (j < f.size() && f[j] >= '0' && f[j] <= '9')
                spec.push_back(f[j++]);
        }
        // Length modifiers are dropped so that each caller adds the one matching the argument it
        // passes.
        while (j < f.size() && std::string_view("hlL").find(f[j]) != std::string_view::npos)
            ++j;
        // A trailing lone '%' or an over-long spec fails. A '*' width is not read as a width and
        // becomes the conversion letter, which both callers refuse. Example: "Qty %5d pcs" gives
        // prefix "Qty ", spec "%5", kind 'd' and suffix " pcs".
        if (j >= f.size() || spec.size() > 12)
            return false;
        out.spec = spec;
        out.kind = f[j];
        i = j;
        literal = &out.suffix;
    }
    // Also false when the format has no conversion at all.
    return found;
}

} // namespace

QString FormatAmount(int32_t value)
{
    // 1234567 gives "1,234,567"; the no-value marker gives empty text.
    if (value == NOVALUE_LONG)
        return QString();
    return groupDigits(QString::number(value));
}

// Mode 0 moves up toward plus infinity (2.1 gives 3, -2.7 gives -2 through the cut), mode 1 moves
// toward zero, and mode 2 goes by the first printed decimal; any other mode returns x unchanged.
// TBaseEdit::roundMode maps Revalue, Omit and Round to 0, 1 and 2.
double RoundValue(double x, int mode)
{
    char16_t firstDecimal = u'0';
    switch (mode) {
    case 0:
        return x >= 0 ? std::ceil(x) : cutValue(x);
    case 1:
        return cutValue(x);
    case 2: {
        const double cut = cutValue(x, &firstDecimal);
        // First decimals 0 to 4 keep the cut value (2.4 gives 2); 5 to 9 round away from zero (2.5
        // gives 3, -2.5 gives -3).
        if (firstDecimal < u'5' || firstDecimal > u'9')
            return cut;
        // Half away from zero on both sides of zero.
        return x >= 0 ? std::ceil(x) : std::floor(x);
    }
    default:
        return x;
    }
}

QString FormatReal(double value, int decimals, int mode, bool trim)
{
    if (value == NOVALUE_DOUBLE)
        return QString();
    if (decimals < 0)
        decimals = 0;
    if (decimals == 0) {
        const double r = RoundValue(value, mode);
        // Results inside the long long range print as an integer; infinities, NaN and larger
        // magnitudes print through "%.0Lf" of the truncated value.
        if (std::isfinite(r) && r > -9.2e18 && r < 9.2e18)
            return QString::fromStdString(printfText("%lld", static_cast<long long>(r)));
        return QString::fromStdString(printfText("%.0Lf", static_cast<long double>(std::trunc(r))));
    }
    const double scale = std::pow(10.0, decimals);
    // Rounding works on the scaled value: 1.25 with 1 decimal in mode 2 gives 12.5, rounded to 13,
    // then 1.3.
    const double r = RoundValue(value * scale, mode) / scale;
    QString text = QString::fromStdString(printfText("%.*Lf", decimals, static_cast<long double>(r)));
    // Trimming needs a point, so "100" keeps its zeros while "1.50" becomes "1.5" and "2.00"
    // becomes "2".
    if (trim && text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString InsertCommas(const QString& text)
{
    // Only the part before the first point is grouped: "1234.5678" gives "1,234.5678".
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return groupDigits(text);
    return groupDigits(text.left(point)) + text.mid(point);
}

void FilterAlphanumeric(char16_t& key)
{
    refuseUnless(key, isDigit(key) || isUpper(key) || isLower(key) || key == u'-' || key == u'_');
}

// No minus sign here, so only non-negative numbers can be typed.
void FilterNumber(char16_t& key) { refuseUnless(key, isDigit(key) || key == u'.'); }
void FilterRealNumber(char16_t& key) { refuseUnless(key, isDigit(key) || key == u'-' || key == u'.'); }
void FilterPostCode(char16_t& key) { refuseUnless(key, isDigit(key) || key == u'-'); }
void FilterDate(char16_t& key) { refuseUnless(key, isDigit(key) || key == u'/'); }

void FilterCode(char16_t& key)
{
    refuseUnless(key, isDigit(key) || isUpper(key) || isLower(key)
                          || QStringView(u"%*+-._").contains(QChar(key)));
}

void FilterTelephone(char16_t& key) { refuseUnless(key, isDigit(key) || key == u'-'); }

void FilterMail(char16_t& key)
{
    // Among letters, only lowercase ones are accepted.
    refuseUnless(key, isDigit(key) || isLower(key)
                          || QStringView(u"!#$%&'*+-/=?^_`{|}~.@").contains(QChar(key)));
}

int32_t ReadStrictInteger(const QString& text)
{
    // Strict reading: commas anywhere are skipped, a minus is allowed only at the start, and any
    // other character gives no value; a text of only "-" or commas reads as 0.
    if (text.isEmpty() || text.size() > 32)
        return NOVALUE_LONG;
    bool negative = false;
    int64_t value = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u',')
            continue;
        if (c == u'-' && i == 0) {
            negative = true;
            continue;
        }
        if (!isDigit(c))
            return NOVALUE_LONG;
        value = value * 10 + (c - u'0');
        // Beyond the 32-bit range is invalid input, never a wrapped value.
        if (value > int64_t(INT32_MAX) + 1)
            return NOVALUE_LONG;
    }
    if (negative)
        value = -value;
    // The loop lets 2147483648 through only so that "-2,147,483,648" can be read as INT32_MIN; as
    // a positive value it fails here.
    if (value > INT32_MAX || value < INT32_MIN)
        return NOVALUE_LONG;
    return static_cast<int32_t>(value);
}

double ReadRealText(const QString& text)
{
    if (text.isEmpty() || text.size() > 64)
        return NOVALUE_DOUBLE;
    // strtod reads the leading number and ignores the rest, giving 0 when there is none: "12.5abc"
    // reads 12.5 and "abc" reads 0.
    const std::string bytes = asciiForReading(TBaseEdit::StripCommas(text));
    CLocaleScope scope;
    return std::strtod(bytes.c_str(), nullptr);
}

int32_t IntValueOfText(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return NOVALUE_LONG;
    const std::string bytes = asciiForReading(TBaseEdit::StripCommas(trimmed));
    char* end = nullptr;
    long long value = 0;
    {
        CLocaleScope scope;
        value = std::strtoll(bytes.c_str(), &end, 10);
    }
    // The whole text must be a number; a non-ASCII unit becomes \x01 and stops the conversion
    // early. On overflow strtoll returns LLONG_MAX or LLONG_MIN, which the clamp below also
    // saturates, so "3,000,000,000" gives INT32_MAX, where ReadStrictInteger gives no value.
    if (end != bytes.c_str() + bytes.size())
        return NOVALUE_LONG;
    // The conversion saturates at the 32-bit range.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

double RealValueOfText(const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty())
        return NOVALUE_DOUBLE;
    const std::string bytes = asciiForReading(TBaseEdit::StripCommas(trimmed));
    char* end = nullptr;
    double value = 0;
    {
        CLocaleScope scope;
        value = std::strtod(bytes.c_str(), &end);
    }
    // As in IntValueOfText, trailing text gives no value, unlike ReadRealText.
    if (end != bytes.c_str() + bytes.size())
        return NOVALUE_DOUBLE;
    return value;
}

bool FormatIntegerWith(const QString& format, int32_t value, QString& out)
{
    Conversion c;
    if (!parseSingleConversion(format, c))
        return false;
    // "ll" matches the long long argument passed below, so a user "%5ld" becomes "%5lld".
    std::string spec = c.prefix + c.spec + "ll" + c.kind + c.suffix;
    switch (c.kind) {
    case 'd':
    case 'i':
        out = QString::fromStdString(printfText(spec.c_str(), static_cast<long long>(value)));
        return true;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        // Unsigned kinds print the 32-bit pattern: -1 with "%x" gives "ffffffff".
        out = QString::fromStdString(
            printfText(spec.c_str(), static_cast<unsigned long long>(static_cast<uint32_t>(value))));
        return true;
    // On false, out keeps whatever the caller put there.
    default:
        return false;
    }
}

bool FormatRealWith(const QString& format, double value, QString& out)
{
    Conversion c;
    if (!parseSingleConversion(format, c))
        return false;
    if (std::string_view("fFeEgGaA").find(c.kind) == std::string_view::npos)
        return false;
    // No length modifier is added: a double is passed, and every accepted kind reads a double.
    const std::string spec = c.prefix + c.spec + c.kind + c.suffix;
    out = QString::fromStdString(printfText(spec.c_str(), value));
    return true;
}

// ---- TBaseEdit ---------------------------------------------------------------------

TBaseEdit::TBaseEdit(QWidget* parent) : OwnEditBase(parent)
{
    resize(width(), 20);
    ApplyAlignment(taLeftJustify);
    SetEnabled(true);
}

TBaseEdit::~TBaseEdit() = default;

QString TBaseEdit::StripCommas(const QString& text)
{
    QString out = text;
    // Every comma goes, wherever it stands: "1,2,3" becomes "123".
    out.remove(u',');
    return out;
}

void TBaseEdit::ApplyAlignment(TAlignment value)
{
    m_alignment = value;
    // Vertical alignment is always top; UpdateEditRect then places the text vertically.
    const Qt::Alignment h = value == taCenter ? Qt::AlignHCenter : value == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
    UpdateEditRect();
}

void TBaseEdit::applyEditableLook()
{
    // Read-only fields take the read-only colour and alignment; others take the unfocused colour
    // and the edit alignment.
    if (ReadOnly()) {
        SetColor(m_readOnlyColor);
        ApplyAlignment(m_alignmentReadOnly);
    } else {
        SetColor(m_exitColor);
        ApplyAlignment(m_alignmentEdit);
    }
}

void TBaseEdit::SetReadOnly(bool value)
{
    setReadOnly(value);
    applyEditableLook();
    update();
}

void TBaseEdit::SetAlignmentEdit(TAlignment value)
{
    // Takes effect at once only while the field is editable; otherwise applyEditableLook applies
    // the read-only alignment.
    m_alignmentEdit = value;
    applyEditableLook();
    UpdateEditRect();
    update();
}

void TBaseEdit::SetLayout(TTextLayout value)
{
    m_layout = value;
    ResetWindow();
}

void TBaseEdit::SetCharCase(TEditCharCase value)
{
    OwnEditBase::SetCharCase(value);
    UpdateEditRect();
}

void TBaseEdit::SetPasswordChar(QChar value)
{
    m_passwordChar = value;
    // The null character turns masking off; m_passwordChar itself is drawn only by PaintUnfocused,
    // once per character of the text.
    setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
    update();
}

TColor TBaseEdit::GetBackColor() const
{
    if (ReadOnly())
        return m_readOnlyColor;
    return hasFocus() ? m_enterColor : m_exitColor;
}

TColor TBaseEdit::BorderPenColor() const
{
    if (!Enabled())
        return m_disableBorderColor;
    return ReadOnly() ? m_readOnlyBorderColor : m_borderColor;
}

void TBaseEdit::UpdateEditRect()
{
    const GdiRect r = ClientRect();
    const QMargins m = Margins();
    GdiRect e = EditRect();
    e.Left = r.Left + m.left();
    e.Right = r.Right - m.right();
    const int h = FontTextHeight();
    // Horizontal edges always follow the margins, and vertical edges depend on the layout. With
    // client 0 to 20, margins of 1 and a 14-pixel font, tlTop with a border gives 0 to 20,
    // tlCenter gives 3 to 17 and tlBottom gives 5 to 19.
    switch (m_layout) {
    case tlTop: {
        const int b = m_beBorder ? 1 : 0;
        e.Top = r.Top + m.top() + b - 2;
        e.Bottom = r.Bottom - m.bottom() - b + 2;
        break;
    }
    case tlCenter: {
        const int l = (r.Bottom - r.Top - h) / 2;
        e.Top = r.Top + l;
        e.Bottom = r.Bottom - l;
        break;
    }
    case tlBottom:
        // The text ends at the bottom margin (the top edge follows the text height).
        e.Bottom = r.Bottom - m.bottom();
        e.Top = e.Bottom - h;
        break;
    }
    SetEditRect(e);
}

void TBaseEdit::PaintUnfocused(GdiCanvas& canvas)
{
    const GdiRect r = ClientRect();
    // Empty text draws only the optional search icon, placed one pixel inside the right edge and
    // centred vertically.
    if (text().isEmpty()) {
        const int w = m_srchIcon.width();
        const int h = m_srchIcon.height();
        if (m_useSrchIcon && w >= 1 && h >= 1) {
            const int top = (r.Bottom - r.Top - h) / 2;
            canvas.BrushCopy(GdiRect(r.Right - 1 - w, top, r.Right - 1, top + h), m_srchIcon,
                             GdiRect(0, 0, w - 1, h - 1), TransparentColorOf(m_srchIcon));
        }
        return;
    }
    const TAlignment a = ReadOnly() ? m_alignmentReadOnly : m_alignment;
    // Masking keeps the length: five characters show as five mask characters.
    const QString shown = m_passwordChar.isNull() ? text() : QString(text().size(), m_passwordChar);
    DrawOwnText(canvas, shown, a, m_dx, m_dy, Enabled() ? FontColor() : m_disableFontColor);
}

bool TBaseEdit::IsKeyAllowed(QChar key) const
{
    char16_t k = key.unicode();
    // Return is checked before the filter, so when blocked it is refused even with filter None.
    if (k == 13 && m_blockReturnKey)
        return false;
    switch (m_keyFilter) {
    case TEditKeyFilter::None: return true;
    case TEditKeyFilter::Alphanumeric: FilterAlphanumeric(k); break;
    case TEditKeyFilter::Number: FilterNumber(k); break;
    case TEditKeyFilter::RealNumber: FilterRealNumber(k); break;
    case TEditKeyFilter::PostCode: FilterPostCode(k); break;
    case TEditKeyFilter::Date: FilterDate(k); break;
    case TEditKeyFilter::Code: FilterCode(k); break;
    case TEditKeyFilter::Telephone: FilterTelephone(k); break;
    case TEditKeyFilter::Mail: FilterMail(k); break;
    }
    // Every filter passes control characters; a refused printable key has become 0.
    return k != 0;
}

void TBaseEdit::KeyPress(QChar& key)
{
    // A refused key is cleared and the base handler is skipped.
    if (!IsKeyAllowed(key)) {
        key = QChar();
        return;
    }
    OwnEditBase::KeyPress(key);
}

void TBaseEdit::WMPaste()
{
    // Pasted text goes through the same key test; OnAfterPaste fires only when PasteFirstLine
    // returns true.
    if (PasteFirstLine([this](QChar c) { return IsKeyAllowed(c); }))
        OnAfterPaste(this);
}

int TBaseEdit::roundMode() const
{
    switch (m_roundType) {
    case TEditRound::Revalue: return 0;
    case TEditRound::Omit: return 1;
    case TEditRound::Round: return 2;
    }
    // Reached only for a value outside the enumeration, which then cuts.
    return 1;
}

QString TBaseEdit::FormatRealComma(double value) const
{
    return InsertCommas(FormatReal(value, m_numberOfDecimal, roundMode(), true));
}

QString TBaseEdit::FormatRealText(double value) const
{
    if (value == NOVALUE_DOUBLE)
        return QString();
    QString s = FormatReal(value, m_numberOfDecimal, roundMode(), true);
    if (!m_format.isEmpty()) {
        // The user format works on the rounded value read back from its text, which counts as 0
        // when empty or over 64 characters; when the format is not usable, s keeps the rounded
        // text.
        double r = ReadRealText(s);
        if (r == NOVALUE_DOUBLE)
            r = 0;
        FormatRealWith(m_format, r, s);
    }
    return s;
}

QString TBaseEdit::enterText() const
{
    switch (m_dataType) {
    case TEditDataType::String:
        return text();
    case TEditDataType::Integer: {
        // "1,234" gives "1234" for editing; "12a" gives empty text.
        const int32_t v = ReadStrictInteger(text());
        if (v == NOVALUE_LONG)
            return QString();
        QString out = QString::number(v);
        if (!m_format.isEmpty())
            FormatIntegerWith(m_format, v, out);
        return out;
    }
    case TEditDataType::Real: {
        const double v = ReadRealText(text());
        if (v == NOVALUE_DOUBLE)
            return QString();
        // Real text is cut to two decimals and trimmed: "1,234.567" gives "1234.56". A usable user
        // format is applied to the unrounded value instead.
        QString out = FormatReal(v, 2, 1, true);
        if (!m_format.isEmpty())
            FormatRealWith(m_format, v, out);
        return out;
    }
    }
    return text();
}

QString TBaseEdit::exitText() const
{
    // Plain text fields, and numeric fields with neither commas nor a format, keep the typed text.
    if (m_dataType == TEditDataType::String || (!m_useComma && m_format.isEmpty()))
        return text();
    if (m_dataType == TEditDataType::Integer) {
        const int32_t v = ReadStrictInteger(text());
        // With commas, an invalid integer gives empty text through FormatAmount.
        if (m_useComma)
            return FormatAmount(v);
        if (v == NOVALUE_LONG)
            return QString();
        // Without commas, the typed text stays when the format is unusable.
        QString out = text();
        FormatIntegerWith(m_format, v, out);
        return out;
    }
    const double v = ReadRealText(text());
    if (v == NOVALUE_DOUBLE)
        return QString();
    // Commas take precedence over the format: "1234567.891" gives "1,234,567.89".
    if (m_useComma)
        return InsertCommas(FormatReal(v, 2, 1, true));
    QString out = text();
    FormatRealWith(m_format, v, out);
    return out;
}

void TBaseEdit::DoEnter()
{
    // On entry, an editable field's text is replaced with its edit form before the base handler
    // runs; a read-only field keeps its text.
    UpdateEditRect();
    if (ReadOnly()) {
        SetColor(m_readOnlyColor);
    } else {
        SetColor(m_enterColor);
        SetText(enterText());
    }
    // Selection happens only for non-empty, editable, enabled fields, and after the replacement,
    // so the new text is the one selected.
    if (AutoSelect() && !text().isEmpty() && !ReadOnly() && Enabled())
        selectAll();
    OwnEditBase::DoEnter();
}

void TBaseEdit::DoExit()
{
    // Selection and cursor are cleared before the display form replaces the text.
    deselect();
    setCursorPosition(0);
    if (ReadOnly()) {
        SetColor(m_readOnlyColor);
    } else {
        SetColor(m_exitColor);
        SetText(exitText());
    }
    OwnEditBase::DoExit();
}

int32_t TBaseEdit::GetIntValue() const
{
    // IntValueOfText accepts commas and saturates, so "1,234" gives 1234.
    if (IsEmpty())
        return NOVALUE_LONG;
    return IntValueOfText(text());
}

double TBaseEdit::GetRealValue() const
{
    if (IsEmpty())
        return NOVALUE_DOUBLE;
    return RealValueOfText(text());
}

void TBaseEdit::SetIntValue(int32_t value)
{
    // The no-value marker gives empty text here and in FormatAmount.
    const QString plain = value == NOVALUE_LONG ? QString() : QString::number(value);
    if (!m_useComma) {
        SetText(plain);
        return;
    }
    // While the user edits the value it is shown as plain digits, as on focus entry.
    if (!hasFocus() || ReadOnly())
        SetText(FormatAmount(value));
    else
        SetText(plain);
}

void TBaseEdit::SetRealValue(double value)
{
    // Unfocused or read-only fields show the comma form; otherwise FormatRealText applies the user
    // format. The no-value marker gives empty text on both paths.
    if (m_useComma && (!hasFocus() || ReadOnly()))
        SetText(FormatRealComma(value));
    else
        SetText(FormatRealText(value));
}
