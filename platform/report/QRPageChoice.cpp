#include "platform/report/QRPageChoice.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool inSet(int number, TQRPageSet set)
{
    switch (set) {
    case TQRPageSet::All: return true;
    case TQRPageSet::Odd: return number % 2 == 1;
    case TQRPageSet::Even: return number % 2 == 0;
    }
    return true;
}

// Columns and rows of the grid a count of pages per sheet stands for.
std::pair<int, int> gridOf(const QString& count)
{
    if (count == QLatin1String("2"))
        return {2, 1};
    if (count == QLatin1String("4"))
        return {2, 2};
    if (count == QLatin1String("6"))
        return {3, 2};
    if (count == QLatin1String("9"))
        return {3, 3};
    if (count == QLatin1String("16"))
        return {4, 4};
    return {1, 1};
}

double scaleInto(QSizeF page, QSizeF place)
{
    return std::min(place.width() / page.width(), place.height() / page.height());
}

// The places of a grid of pages of the size given from the corner given,
// in the order the layout fills them.
std::vector<QRectF> placesInOrder(QPointF corner, QSizeF page, int columns, int rows, const QString& layout)
{
    const QString order = layout.isEmpty() ? QStringLiteral("lrtb") : layout;
    const bool acrossFirst = order.startsWith(QLatin1String("lr")) || order.startsWith(QLatin1String("rl"));
    const bool rightToLeft = order.contains(QLatin1String("rl"));
    const bool bottomToTop = order.contains(QLatin1String("bt"));
    std::vector<QRectF> places;
    const int outer = acrossFirst ? rows : columns;
    const int inner = acrossFirst ? columns : rows;
    for (int i = 0; i < outer; ++i)
        for (int j = 0; j < inner; ++j) {
            int column = acrossFirst ? j : i;
            int row = acrossFirst ? i : j;
            if (rightToLeft)
                column = columns - 1 - column;
            if (bottomToTop)
                row = rows - 1 - row;
            places.emplace_back(corner + QPointF(column * page.width(), row * page.height()), page);
        }
    return places;
}

// A grid of pages on a sheet: its scale, and where its first page's corner
// lies so that the content of the grid (the pages inside their margins) is
// centred inside the sheet's margins.
struct GridOnSheet {
    double scale = 0;
    QPointF corner;
};

GridOnSheet gridOnSheet(QSizeF page, QSizeF sheet, int across, int down, const QMarginsF& pageMargins,
                        const QMarginsF& sheetMargins)
{
    const QSizeF content(across * page.width() - pageMargins.left() - pageMargins.right(),
                         down * page.height() - pageMargins.top() - pageMargins.bottom());
    const QSizeF room(sheet.width() - sheetMargins.left() - sheetMargins.right(),
                      sheet.height() - sheetMargins.top() - sheetMargins.bottom());
    if (content.isEmpty() || room.isEmpty())
        return {};
    const double scale = scaleInto(content, room);
    const QPointF contentCorner(sheetMargins.left() + (room.width() - content.width() * scale) / 2,
                                sheetMargins.top() + (room.height() - content.height() * scale) / 2);
    return {scale, contentCorner - QPointF(pageMargins.left(), pageMargins.top()) * scale};
}

} // namespace

std::vector<int> pagesChosen(int pageCount, const TQRPageChoice& choice)
{
    std::vector<int> pages;
    for (int number = 1; number <= pageCount; ++number)
        if ((choice.ranges.isEmpty() || choice.ranges.contains(number)) && inSet(number, choice.set))
            pages.push_back(number - 1);
    return pages;
}

std::vector<std::vector<int>> sheetsInPrintOrder(const std::vector<int>& pages, std::size_t places, bool lastFirst,
                                                 bool twoSided)
{
    std::vector<std::vector<int>> sheets;
    const std::size_t perSheet = std::max<std::size_t>(1, places);
    for (std::size_t first = 0; first < pages.size(); first += perSheet)
        sheets.emplace_back(pages.begin() + std::ptrdiff_t(first),
                            pages.begin() + std::ptrdiff_t(std::min(pages.size(), first + perSheet)));
    // Printed on both sides, the document holds whole papers.
    if (twoSided && sheets.size() % 2 == 1)
        sheets.emplace_back();
    if (!lastFirst)
        return sheets;
    std::reverse(sheets.begin(), sheets.end());
    // Reversing the sheets put each paper's back before its front.
    if (twoSided)
        for (std::size_t back = 0; back + 1 < sheets.size(); back += 2)
            std::swap(sheets[back], sheets[back + 1]);
    return sheets;
}

QMarginsF edgesAsSheetLies(const QMarginsF& paperEdges, QPageLayout::Orientation sheet)
{
    if (sheet == QPageLayout::Portrait)
        return paperEdges;
    // The sheet's left and right lie on the paper's top and bottom.
    const double leftAndRight = std::max(paperEdges.top(), paperEdges.bottom());
    const double topAndBottom = std::max(paperEdges.left(), paperEdges.right());
    return QMarginsF(leftAndRight, topAndBottom, leftAndRight, topAndBottom);
}

QMarginsF widerMargins(const QMarginsF& a, const QMarginsF& b)
{
    return QMarginsF(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
                     std::max(a.bottom(), b.bottom()));
}

QMarginsF widestMargins(QSizeF page)
{
    // A third of the page is the list's; each margin may take one of the others.
    const double across = std::max(0.0, page.width()) / 3;
    const double down = std::max(0.0, page.height()) / 3;
    return QMarginsF(across, down, across, down);
}

QMarginsF marginsHeldTo(const QMarginsF& margins, QSizeF page)
{
    return narrowerMargins(margins, widestMargins(page));
}

QMarginsF narrowerMargins(const QMarginsF& a, const QMarginsF& b)
{
    return QMarginsF(std::min(a.left(), b.left()), std::min(a.top(), b.top()), std::min(a.right(), b.right()),
                     std::min(a.bottom(), b.bottom()));
}

std::vector<int> copiesInPrintOrder(std::size_t sheets, int copies, bool collate, bool twoSided)
{
    const int times = std::max(1, copies);
    // What is repeated: a sheet, or a paper of two sheets.
    const int unit = twoSided ? 2 : 1;
    const int units = (int(sheets) + unit - 1) / unit;
    std::vector<int> printed;
    printed.reserve(std::size_t(units * unit * times));
    for (int outer = 0; outer < (collate ? times : units); ++outer)
        for (int inner = 0; inner < (collate ? units : times); ++inner)
            for (int sheet = (collate ? inner : outer) * unit, end = std::min(sheet + unit, int(sheets)); sheet < end;
                 ++sheet)
                printed.push_back(sheet);
    return printed;
}

std::optional<QPageRanges> typedPages(const QString& text, int lastPage)
{
    static const QRegularExpression item(QStringLiteral(R"(^\s*(\d{1,9})\s*(?:-\s*(\d{1,9})\s*)?$)"));
    const QStringList items = text.split(QLatin1Char(','));
    QPageRanges ranges;
    for (const QString& part : items) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch())
            return std::nullopt;
        const int from = match.captured(1).toInt();
        const int to = match.captured(2).isEmpty() ? from : match.captured(2).toInt();
        if (from < 1 || to < from || to > lastPage)
            return std::nullopt;
        ranges.addRange(from, to);
    }
    return ranges;
}

TQRSheetLayout sheetLayout(const TQRPagesPerSheet& perSheet, QSizeF page, QSizeF paperPortrait,
                           const QMarginsF& margins, const QMarginsF& paperEdges)
{
    // The page lies as the paper does or turned: a paper of any shape (a
    // custom one wider than long too) is upright as it goes through.
    const bool asPaperLies = std::abs(page.width() - paperPortrait.width()) + std::abs(page.height() - paperPortrait.height())
                             <= std::abs(page.width() - paperPortrait.height())
                                    + std::abs(page.height() - paperPortrait.width());
    const QPageLayout::Orientation pageOrientation = asPaperLies ? QPageLayout::Portrait : QPageLayout::Landscape;
    const auto [columns, rows] = gridOf(perSheet.count);
    if (columns * rows == 1 || page.isEmpty() || paperPortrait.isEmpty())
        return {pageOrientation, {QRectF(QPointF(), page)}};
    // The sheet lies as the pages do unless the other way takes them larger.
    TQRSheetLayout best;
    double bestScale = 0;
    for (const QPageLayout::Orientation orientation : {pageOrientation, pageOrientation == QPageLayout::Portrait
                                                                            ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait}) {
        const QSizeF sheet = orientation == QPageLayout::Portrait ? paperPortrait : paperPortrait.transposed();
        const QMarginsF sheetMargins = widerMargins(margins, edgesAsSheetLies(paperEdges, orientation));
        for (const auto& [across, down] : {std::pair{columns, rows}, std::pair{rows, columns}}) {
            const GridOnSheet grid = gridOnSheet(page, sheet, across, down, margins, sheetMargins);
            if (grid.scale > bestScale * (1 + 1e-9)) {
                bestScale = grid.scale;
                best = {orientation, placesInOrder(grid.corner, page * grid.scale, across, down, perSheet.layout)};
            }
        }
    }
    if (best.places.empty())
        return {pageOrientation, {QRectF(QPointF(), page)}};
    return best;
}
