#pragma once

// The page set-up that Qt's page set-up dialog and the print dialog's
// properties hold: paper, orientation, margins and pages per sheet. Both
// dialogs open on the printer's default paper and one page a sheet, and the
// printer refuses a page whose margins lie inside its unprintable edge, which
// would drop the paper chosen with them. The page therefore goes into the
// dialog as the printer shows it, and comes back out of the dialog itself.
#include "platform/report/PrintSubmission.h"
#include "platform/report/QRPageChoice.h"

#include <QPageLayout>
#include <QString>

#include <optional>

class QPrinter;
class QWidget;

// What the user chose for a print: in the preview's page set-up, its
// orientation buttons and the print dialog.
struct TQRPrintSetUp {
    QPageLayout page; // the page the list goes on
    TQRPagesPerSheet pagesPerSheet;
    TQRPageSet pageSet = TQRPageSet::All;
};

// Puts the set-up into the dialog: the page's orientation, the paper that
// prints (where the dialog offers it), the margins that print on the
// printer with the papers given and the pages per sheet and their order.
// Every opening of a dialog gets it anew, since a dialog that was cancelled
// goes back to what it was made with. While the dialog shows, its margins
// keep clear of the printer's unprintable edges on the paper and
// orientation it shows.
void showPageInSetUp(QWidget& dialog, const QPageSize& printed, const TQRPrintSetUp& setUp,
                     const PrinterPapers& papers = {});

// The set-up that the dialog holds once accepted, shown on the paper
// printed (see showPageInSetUp) with the set-up before. The paper counts as
// chosen only when it is another than the one the dialog showed: the one
// shown is merely the one that prints, and the page keeps its own paper for
// every printer that has it. Likewise a margin counts as chosen only when
// the user set it: one the dialog widened to keep clear of the printer's
// edge is not. The orientation and pages per sheet are the dialog's; what
// the dialog does not hold stays as it was.
TQRPrintSetUp setUpChosenIn(const QWidget& dialog, const QPageSize& printed, const TQRPrintSetUp& before);

// The page that the set-up of the dialog holds, in millimetres, or none
// when the dialog has no page set-up.
std::optional<QPageLayout> pageInSetUp(const QWidget& dialog);

// The pages per sheet and their order that the set-up of the dialog holds,
// by what its items say (Qt's own dialog names two of the orders the other
// way round when it sets them on the printer), whichever of its tabs shows;
// none when the dialog does not offer them.
std::optional<TQRPagesPerSheet> pagesPerSheetInSetUp(const QWidget& dialog);

// The paper the page goes on among a printer's papers: its own where the
// printer has it, else the printer's default paper. A printer that does not
// say (a PDF file) takes the page's.
QPageSize paperAmong(const PrinterPapers& papers, const QPageSize& wanted);

// The printer's unprintable edges on the paper, upright, in millimetres: as
// the printer lists them for a paper of that size (either way round; the
// widest of each edge where it lists the size more than once, borderless
// too), else the widest it lists for any paper, turned either way; none for
// a printer that lists none (a file).
QMarginsF unprintableEdges(const PrinterPapers& papers, const QPageSize& paper);

// Sets the page's paper and orientation on the printer, which prints the
// whole paper (the margins are the program's to keep): a printer that
// refuses the page for its margins takes its paper and orientation alone.
void putPageOnPrinter(QPrinter& printer, const QPageLayout& page);
