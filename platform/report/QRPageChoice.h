#pragma once

// Which pages of a document print, in what order, how often and how many
// on a sheet: what the print dialog and the page set-up chose, taken by the
// document's own page numbers. The program paints exactly these pages, so
// that no later step (a print system choosing odd pages of a reversed
// document, a PDF file that makes no copies) prints others.
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

enum class TQRPageSet { All, Odd, Even };

struct TQRPageChoice {
    QPageRanges ranges; // none: every page
    TQRPageSet set = TQRPageSet::All;
    bool lastFirst = false;
};

// The pages chosen (0-based), in the document's order: the range first,
// then the odd or even ones among them by their own numbers. Empty when the
// choice holds no page of the document. (The order chosen is the sheets'.)
std::vector<int> pagesChosen(int pageCount, const TQRPageChoice& choice);

// The pages given on sheets, a sheet's places at a time, in the order the
// sheets print: the last sheet first when asked, since a stack that comes
// out face up then reads from the top. The pages on a sheet keep their order.
// Printed on both sides, the sheets pair up into papers in the pages' order
// (front, back), the last paper's back an empty sheet if it has none, and
// reversed the papers come last first, each keeping its front and back.
std::vector<std::vector<int>> sheetsInPrintOrder(const std::vector<int>& pages, std::size_t places,
                                                 bool lastFirst = false, bool twoSided = false);

// The sheets (0-based) in the order they come out, as a printer makes
// copies: every sheet of one copy in turn when collated, otherwise each
// sheet as often as there are copies; printed on both sides, each paper
// (two sheets in turn) as often as there are copies.
std::vector<int> copiesInPrintOrder(std::size_t sheets, int copies, bool collate, bool twoSided = false);

// Pages typed as "1-3,5": page numbers and ranges, separated by commas,
// blanks allowed; none when the text is not that or names a page outside
// 1..lastPage, or a range that runs backwards.
std::optional<QPageRanges> typedPages(const QString& text, int lastPage);

// The pages per sheet and their order as the print system names them
// ("number-up", "number-up-layout").
struct TQRPagesPerSheet {
    QString count;  // empty: one a sheet, not asked for
    QString layout; // empty: not asked for
};

// How pages go onto a sheet: the sheet's orientation and each place's
// rectangle on it, in the order the places fill.
struct TQRSheetLayout {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<QRectF> places;
};

// Where a printer cannot print on a sheet that lies as given, its paper's
// unprintable edges given as the paper goes through it (upright). A print
// system may turn a landscape sheet either way onto the paper, so each edge
// of such a sheet keeps clear of both edges of the paper it may land on.
QMarginsF edgesAsSheetLies(const QMarginsF& paperEdges, QPageLayout::Orientation sheet);

// Each margin the wider of the two.
QMarginsF widerMargins(const QMarginsF& a, const QMarginsF& b);

// Each margin the narrower of the two.
QMarginsF narrowerMargins(const QMarginsF& a, const QMarginsF& b);

// The widest each margin of a page of the size given (as it lies, in
// millimetres) may be: so wide that the margins on two opposite sides
// still leave the list a third of the page's width or length between them.
QMarginsF widestMargins(QSizeF page);

// The margins given, each no wider than widestMargins allows: margins that
// would leave the list no room are held to what the page allows.
QMarginsF marginsHeldTo(const QMarginsF& margins, QSizeF page);

// The sheet for pages of the size given (as they lie, in millimetres) on the
// paper given (upright), each page's content inside the margins given and
// no content within the paper's unprintable edges (upright): the
// grid that the count stands for (2: 2x1, 4: 2x2, 6: 3x2, 9: 3x3, 16: 4x4),
// turned and with the sheet turned as the pages come out largest, filled in
// the order the layout names ("lrtb": left to right, then top to bottom;
// "btrl": bottom to top, then right to left; ...). The pages lie side by
// side, one scale, as large as lets the content of the outer ones keep the
// same margins free at the edges of the sheet, or the unprintable edges
// where they are wider; the content of two pages lies their scaled margins
// apart. A sheet of one place for one page a sheet or a count it does not
// know (the page's margins then to be kept clear of the edges by the caller).
TQRSheetLayout sheetLayout(const TQRPagesPerSheet& perSheet, QSizeF page, QSizeF paperPortrait,
                           const QMarginsF& margins = {}, const QMarginsF& paperEdges = {});
