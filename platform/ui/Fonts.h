#pragma once

class QFont;
class QString;

// Maps the font family names that forms and controls use to the fonts
// installed on this system. Call once after the QApplication exists.
void installFontSubstitutions();

// The installed family that stands for `family` (the family itself when it
// is not mapped), the same that installFontSubstitutions() gives Qt.
QString substituteFamily(const QString& family);

// Makes each mapped family another name of its installed substitute in Qt's
// font database. Without it every font of a mapped family first misses the
// database and Qt asks fontconfig for a full fallback list of the unknown
// name (per script), only to take the substitute anyway; with it the
// substitute is found at once. The fonts and the families that fonts report
// stay the same. Call after installFontSubstitutions().
void registerSubstitutesAsAliases();

// The share of their natural width (percent) down to which the half-width
// characters of a text may be condensed so that the text shows whole.
inline constexpr int kHalfWidthMinStretch = 65;

// The forms were laid out for faces whose half-width characters are narrower
// than the installed substitutes' (digits half an em wide, against about
// 0.63 em), so amounts and dates that fitted their boxes would be cut. The
// font to draw `text` with in `room` pixels: `font` at its natural width when
// the text fits; else condensed horizontally just enough, as long as only the
// half-width characters' share needs it (down to kHalfWidthMinStretch); else
// `font` at its natural width, and the text is clipped as before. The natural
// width is QFont::AnyStretch, which draws as Unstretched.
QFont fitTextFont(const QFont& font, const QString& text, int room);
