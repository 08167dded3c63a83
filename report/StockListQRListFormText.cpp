// The stock list report's text wrapping and measuring.
#include "report/StockListQRListForm.h"

#include "report/GlyphLookAlikes.h"

#include <QFontMetrics>
#include <QLabel>

// Greedy, one character at a time: a line takes as many characters as fit
// (always at least one, so a box narrower than a character neither loses text
// nor gets empty lines). A text only grows wider as characters are added, so
// the end of a line is guessed from the characters' own advances and then
// settled by measuring the line and the line one character longer; measuring
// every character position would shape the same text over and over. The text
// is measured as the PDF shows it, so that the PDF's lines fit their boxes.
void TStockListQRListForm::WrapText(QStringList& list, const QString& text, int width)
{
    list.clear();
    const QFontMetrics metrics = WLabel->fontMetrics();
    const QString measured = withGlyphLookAlikes(text);
    const qsizetype length = text.size();
    auto fits = [&](qsizetype start, qsizetype end) {
        return metrics.horizontalAdvance(measured.mid(start, end - start)) < width;
    };
    qsizetype start = 0;
    while (start < length) {
        qsizetype end = start + 1;
        for (int guess = metrics.horizontalAdvance(measured.at(start)); end < length; ++end) {
            guess += metrics.horizontalAdvance(measured.at(end));
            if (guess >= width)
                break;
        }
        while (end > start + 1 && !fits(start, end))
            --end;
        while (end < length && fits(start, end + 1))
            ++end;
        list << text.mid(start, end - start);
        start = end;
    }
}

QStringList TStockListQRListForm::wrappedLines(const QString& text, int width)
{
    const QString key = QString::number(width) + QLatin1Char(':') + text;
    auto it = WrappedTexts.constFind(key);
    if (it == WrappedTexts.constEnd()) {
        QStringList lines;
        WrapText(lines, text, width);
        it = WrappedTexts.insert(key, lines);
    }
    return *it;
}

QString TStockListQRListForm::wrappedCaption(const QString& text, int width)
{
    QString caption;
    for (const QString& line : wrappedLines(text, width))
        caption += line + QLatin1String("\r\n");
    return caption;
}

int TStockListQRListForm::measuredWidth(const QString& text)
{
    auto it = TextWidths.constFind(text);
    if (it == TextWidths.constEnd())
        it = TextWidths.insert(text, WLabel->fontMetrics().horizontalAdvance(withGlyphLookAlikes(text)));
    return *it;
}

// What was measured in another font does not hold any more.
void TStockListQRListForm::keepMeasuresOnlyFor(const QFont& font)
{
    if (font == MeasuredFont)
        return;
    MeasuredFont = font;
    WrappedTexts.clear();
    TextWidths.clear();
}
