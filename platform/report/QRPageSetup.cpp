#include "platform/report/QRPageSetup.h"

#include "platform/report/PrintSubmission.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

// The job option values of the pages-per-sheet items, by the number the
// dialog's items carry: the order each item's text names. (Qt sets "rlbt"
// for 右から左、上から下 and "rltb" for 右から左、下から上.)
constexpr std::array<const char*, 6> kCounts = {"1", "2", "4", "6", "9", "16"};
constexpr std::array<const char*, 8> kLayouts = {"lrtb", "lrbt", "rltb", "rlbt", "btlr", "btrl", "tblr", "tbrl"};

template <typename Widget>
Widget* part(const QWidget& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QLatin1String(name));
}

const char* const kMargins[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};

QPageLayout::Unit unitOf(const QWidget& dialog)
{
    const auto* units = part<QComboBox>(dialog, "unitCombo");
    return units ? QPageLayout::Unit(units->currentData().toInt()) : QPageLayout::Millimeter;
}

QPageLayout::Orientation orientationIn(const QWidget& dialog)
{
    const auto* portrait = part<QRadioButton>(dialog, "portrait");
    return !portrait || portrait->isChecked() ? QPageLayout::Portrait : QPageLayout::Landscape;
}

void showOrientation(QWidget& dialog, QPageLayout::Orientation orientation)
{
    // A click, as the dialog follows its buttons' clicks only.
    auto* button = part<QRadioButton>(dialog, orientation == QPageLayout::Portrait ? "portrait" : "landscape");
    if (button && !button->isChecked())
        button->click();
}

// A part the dialog offers: not hidden, but for the pages of its tabs that
// are not showing.
bool offered(const QWidget& widget, const QWidget& dialog)
{
    for (const QWidget* w = &widget; w && w != &dialog; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget()))
            return false;
    return true;
}

// The item whose job option value is the one given.
template <std::size_t N>
void selectByValue(QComboBox* combo, const std::array<const char*, N>& values, const QString& value)
{
    if (!combo || value.isEmpty())
        return;
    for (int i = 0; i < combo->count(); ++i) {
        const int number = combo->itemData(i).toInt();
        if (number >= 0 && std::size_t(number) < values.size() && value == QLatin1String(values[std::size_t(number)])) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// A printer may list a paper of one size under two names (A4 and
// A4.Borderless): the name tells them apart.
bool isSamePaper(const QPageSize& a, const QPageSize& b) { return a.isEquivalentTo(b) && a.key() == b.key(); }

// The dialog's entry for the paper: by its name, else by its size, else
// its "Custom" entry (the one without a paper); -1 for none.
int paperEntry(const QComboBox& papers, const QPageSize& paper)
{
    int custom = -1;
    int sameSize = -1;
    for (int i = 0; i < papers.count(); ++i) {
        const QVariant item = papers.itemData(i);
        if (!item.isValid())
            custom = i;
        else if (isSamePaper(item.value<QPageSize>(), paper))
            return i;
        else if (sameSize < 0 && item.value<QPageSize>().isEquivalentTo(paper))
            sameSize = i;
    }
    return sameSize >= 0 ? sameSize : custom;
}

// Shows the printer's paper: a paper the dialog does not list as its
// "Custom" entry with the paper's size, where it has one.
void selectPaper(QWidget& dialog, const QPageSize& printed, QPageLayout::Unit unit)
{
    auto* papers = part<QComboBox>(dialog, "pageSizeCombo");
    if (!papers)
        return;
    const int entry = paperEntry(*papers, printed);
    if (entry < 0)
        return;
    papers->setCurrentIndex(entry);
    if (papers->itemData(entry).isValid())
        return;
    auto* width = part<QDoubleSpinBox>(dialog, "pageWidth");
    auto* height = part<QDoubleSpinBox>(dialog, "pageHeight");
    if (!width || !height)
        return;
    const QRectF paper = QPageLayout(printed, orientationIn(dialog), QMarginsF()).fullRect(unit);
    width->setValue(paper.width());
    height->setValue(paper.height());
}

// The paper the dialog shows is the one it opened on: the same entry, and
// for its "Custom" entry the same size.
bool showsPaperOpenedOn(const QWidget& dialog, const QPageSize& shown, const QPageSize& printed)
{
    const auto* papers = part<QComboBox>(dialog, "pageSizeCombo");
    if (!papers)
        return shown.isEquivalentTo(printed);
    return papers->currentIndex() == paperEntry(*papers, printed)
           && (papers->currentData().isValid() || shown.isEquivalentTo(printed));
}

// The dialog's "Custom" entry carries no paper: its size is in the width
// and height fields, as the page lies.
std::optional<QPageSize> paperIn(const QWidget& dialog, QPageLayout::Orientation orientation, QPageLayout::Unit unit)
{
    const auto* papers = part<QComboBox>(dialog, "pageSizeCombo");
    if (!papers)
        return std::nullopt;
    const QVariant item = papers->currentData();
    if (item.isValid())
        return item.value<QPageSize>();
    const auto* width = part<QDoubleSpinBox>(dialog, "pageWidth");
    const auto* height = part<QDoubleSpinBox>(dialog, "pageHeight");
    if (!width || !height)
        return std::nullopt;
    QSizeF size(width->value(), height->value());
    if (orientation == QPageLayout::Landscape)
        size.transpose();
    return QPageSize(size, QPageSize::Unit(unit));
}

// A paper by its media name, which ends in its size ("na_letter_8.5x11in",
// "iso_a4_210x297mm"); invalid for any other.
QPageSize paperNamed(const QByteArray& media)
{
    const QByteArray size = media.mid(media.lastIndexOf('_') + 1);
    const bool inches = size.endsWith("in");
    if (!inches && !size.endsWith("mm"))
        return {};
    const QList<QByteArray> sides = size.chopped(2).split('x');
    bool wide = false;
    bool long_ = false;
    const double width = sides.value(0).toDouble(&wide);
    const double length = sides.value(1).toDouble(&long_);
    if (sides.size() != 2 || !wide || !long_ || width <= 0 || length <= 0)
        return {};
    return QPageSize(QSizeF(width, length), inches ? QPageSize::Inch : QPageSize::Millimeter, QString(),
                     QPageSize::FuzzyMatch);
}

bool takesCustomPapers(const PrinterPapers& papers)
{
    return std::any_of(papers.supported.begin(), papers.supported.end(),
                       [](const QByteArray& media) { return media.startsWith("custom_min_"); });
}

// A page's margins in the order of kMargins, and back.
std::array<double, 4> sidesOf(const QMarginsF& margins)
{
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

QMarginsF marginsOfSides(const std::array<double, 4>& sides) { return QMarginsF(sides[0], sides[1], sides[2], sides[3]); }

// One millimetre in the unit given, exactly (a page's lengths come out of
// it rounded to the unit's precision).
double perMillimetre(QPageLayout::Unit unit)
{
    constexpr double kPointsPerMillimetre = 72 / 25.4;
    switch (unit) {
    case QPageLayout::Millimeter: return 1;
    case QPageLayout::Point: return kPointsPerMillimetre;
    case QPageLayout::Inch: return 1 / 25.4;
    case QPageLayout::Pica: return kPointsPerMillimetre / 12;
    case QPageLayout::Didot: return kPointsPerMillimetre / 1.065826771;
    case QPageLayout::Cicero: return kPointsPerMillimetre / 12.789921252;
    }
    return 1;
}

// The margins of a page set-up dialog: it shows the margins that print,
// none within the printer's unprintable edges on the paper and orientation
// it shows and none so wide that the list would have no room, and takes
// none nearer the edge or wider (one typed beyond them becomes the nearest
// it takes). The margins chosen are the page's own until the user sets one;
// one merely widened to keep clear of an edge is no choice, so that the
// page keeps its margins on a printer that can print nearer the edge, but
// one the user types is, also when it equals the one shown. A margin is a
// length: the unit only says how it is shown. (The dialog itself holds the
// page in full-page mode, where it takes any margin.)
class MarginsInSetUp : public QObject {
public:
    explicit MarginsInSetUp(QWidget& dialog) : QObject(&dialog), m_dialog(dialog)
    {
        setObjectName(QLatin1String(kName));
        for (std::size_t edge = 0; edge < std::size(kMargins); ++edge)
            if (auto* margin = part<QDoubleSpinBox>(dialog, kMargins[edge]))
                watchMargin(*margin, edge);
        // After the dialog's own handling of each, which shows its page anew.
        for (const char* orientation : {"portrait", "landscape"})
            if (auto* button = part<QRadioButton>(dialog, orientation))
                connect(button, &QRadioButton::clicked, this, &MarginsInSetUp::show);
        if (auto* units = part<QComboBox>(dialog, "unitCombo")) {
            // The dialog converts its page to a unit the user picked only
            // once the list has changed, showing the margins in the new unit
            // on the way: none of what shows meanwhile is the user's.
            connect(units, &QComboBox::currentIndexChanged, this, [this] { m_unitChanging = true; });
            connect(units, &QComboBox::activated, this, &MarginsInSetUp::show);
            connect(units, &QComboBox::currentIndexChanged, this, &MarginsInSetUp::showIfUnitChanging,
                    Qt::QueuedConnection);
        }
        // The dialog also sets the paper while it shows its page anew, when
        // it would not take the margins shown: they are shown once it is done.
        if (auto* papers = part<QComboBox>(dialog, "pageSizeCombo"))
            connect(papers, &QComboBox::currentIndexChanged, this, &MarginsInSetUp::show, Qt::QueuedConnection);
        for (const char* side : {"pageWidth", "pageHeight"})
            if (auto* length = part<QDoubleSpinBox>(dialog, side))
                connect(length, &QDoubleSpinBox::valueChanged, this, &MarginsInSetUp::show, Qt::QueuedConnection);
    }

    static MarginsInSetUp* of(const QWidget& dialog)
    {
        return dynamic_cast<MarginsInSetUp*>(dialog.findChild<QObject*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }

    // Until the margins are shown, the dialog shows the page it was made
    // with: no choice of the user's.
    void open(const QMarginsF& chosen, const PrinterPapers& papers)
    {
        m_chosen = chosen;
        m_papers = papers;
        m_typed = {};
        m_showing = true;
    }

    // The margins chosen, held to what the paper shown allows.
    QMarginsF chosen() const { return m_widest.isNull() ? m_chosen : narrowerMargins(m_chosen, m_widest); }

    // Shows the margins that print, each no less than the edge and no more
    // than the paper allows, in the unit the dialog shows.
    void show()
    {
        m_unitChanging = false;
        const QPageLayout::Orientation orientation = orientationIn(m_dialog);
        const QPageLayout::Unit unit = unitOf(m_dialog);
        m_showing = true;
        holdCustomPaperAroundEdges(orientation, unit);
        const std::optional<QPageSize> paper = paperIn(m_dialog, orientation, unit);
        const QMarginsF edges = edgesShown(orientation, unit);
        m_widest = paper && paper->isValid()
                       ? widestMargins(QPageLayout(*paper, orientation, QMarginsF()).fullRect(QPageLayout::Millimeter).size())
                       : QMarginsF();
        m_shown = widerMargins(chosen(), edges);
        const double inUnit = perMillimetre(unit);
        const std::array<double, 4> least = sidesOf(edges);
        const std::array<double, 4> shown = sidesOf(m_shown);
        for (std::size_t edge = 0; edge < std::size(kMargins); ++edge)
            if (auto* margin = part<QDoubleSpinBox>(m_dialog, kMargins[edge])) {
                // No upper limit: a margin typed wider is held (see set).
                margin->setRange(least[edge] * inUnit, kNoLimit);
                margin->setValue(shown[edge] * inUnit);
            }
        m_showing = false;
    }

private:
    static constexpr const char* kName = "marginsThatPrint";
    static constexpr double kNoLimit = 9999.99;

    // The printer's unprintable edges on the paper shown, as it lies.
    QMarginsF edgesShown(QPageLayout::Orientation orientation, QPageLayout::Unit unit) const
    {
        const std::optional<QPageSize> paper = paperIn(m_dialog, orientation, unit);
        return edgesAsSheetLies(paper ? unprintableEdges(m_papers, *paper) : QMarginsF(), orientation);
    }

    void watchMargin(QDoubleSpinBox& margin, std::size_t edge)
    {
        // A margin typed beyond what the dialog takes becomes the nearest
        // it takes, not the one before.
        margin.setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        connect(&margin, &QDoubleSpinBox::valueChanged, this, [this, edge](double value) { set(edge, value); });
        if (auto* text = margin.findChild<QLineEdit*>())
            connect(text, &QLineEdit::textEdited, this, [this, edge] { m_typed[edge] = true; });
        connect(&margin, &QDoubleSpinBox::editingFinished, this, [this, edge, &margin] {
            if (std::exchange(m_typed[edge], false))
                take(edge, margin.value());
        });
    }

    void showIfUnitChanging()
    {
        if (m_unitChanging)
            show();
    }

    // A value the dialog shows again (in another unit, to its precision) is
    // no choice; any other is the user's.
    void set(std::size_t edge, double value)
    {
        const auto* margin = part<QDoubleSpinBox>(m_dialog, kMargins[edge]);
        if (m_showing || m_unitChanging || !margin)
            return;
        const double inUnit = perMillimetre(unitOf(m_dialog));
        const double precision = 0.5 * std::pow(10.0, -margin->decimals()) / inUnit + 1e-9;
        if (std::abs(value / inUnit - sidesOf(m_shown)[edge]) > precision)
            take(edge, value);
    }

    // The user's margin, in the unit shown; one wider than the paper allows
    // is held there, and shown so at once.
    void take(std::size_t edge, double value)
    {
        auto* margin = part<QDoubleSpinBox>(m_dialog, kMargins[edge]);
        if (m_showing || m_unitChanging || !margin)
            return;
        const double inUnit = perMillimetre(unitOf(m_dialog));
        double millimetres = value / inUnit;
        const bool tooWide = !m_widest.isNull() && millimetres > sidesOf(m_widest)[edge];
        if (tooWide)
            millimetres = std::max(sidesOf(m_widest)[edge], margin->minimum() / inUnit);
        std::array<double, 4> chosen = sidesOf(m_chosen);
        std::array<double, 4> shown = sidesOf(m_shown);
        chosen[edge] = millimetres;
        shown[edge] = millimetres;
        m_chosen = marginsOfSides(chosen);
        m_shown = marginsOfSides(shown);
        if (tooWide) {
            m_showing = true;
            margin->setValue(millimetres * inUnit);
            m_showing = false;
        }
    }

    // A paper of the user's own size takes at least the room that the
    // printer's edges and a third of it for the list need: a smaller one
    // would put the list within the edges.
    void holdCustomPaperAroundEdges(QPageLayout::Orientation orientation, QPageLayout::Unit unit)
    {
        const auto* papers = part<QComboBox>(m_dialog, "pageSizeCombo");
        auto* width = part<QDoubleSpinBox>(m_dialog, "pageWidth");
        auto* height = part<QDoubleSpinBox>(m_dialog, "pageHeight");
        if (!papers || !width || !height)
            return;
        QSizeF least;
        if (!papers->currentData().isValid()) {
            const QMarginsF edges = edgesShown(orientation, unit);
            least = QSizeF(edges.left() + edges.right(), edges.top() + edges.bottom()) * 1.5 * perMillimetre(unit);
        }
        width->setMinimum(least.width());
        height->setMinimum(least.height());
    }

    QWidget& m_dialog;
    PrinterPapers m_papers;
    QMarginsF m_chosen;
    QMarginsF m_shown;
    QMarginsF m_widest; // for the paper shown; none before it is shown
    std::array<bool, 4> m_typed = {};
    bool m_showing = false;
    bool m_unitChanging = false;
};

} // namespace

void showPageInSetUp(QWidget& dialog, const QPageSize& printed, const TQRPrintSetUp& setUp,
                     const PrinterPapers& papers)
{
    MarginsInSetUp* margins = MarginsInSetUp::of(dialog);
    if (!margins && part<QDoubleSpinBox>(dialog, kMargins[0]))
        margins = new MarginsInSetUp(dialog);
    if (margins)
        margins->open(setUp.page.margins(QPageLayout::Millimeter), papers);
    showOrientation(dialog, setUp.page.orientation());
    selectPaper(dialog, printed, unitOf(dialog));
    if (margins)
        margins->show();
    selectByValue(part<QComboBox>(dialog, "pagesPerSheetCombo"), kCounts, setUp.pagesPerSheet.count);
    selectByValue(part<QComboBox>(dialog, "pagesPerSheetLayoutCombo"), kLayouts, setUp.pagesPerSheet.layout);
}

std::optional<QPageLayout> pageInSetUp(const QWidget& dialog)
{
    if (!part<QRadioButton>(dialog, "portrait"))
        return std::nullopt;
    const QPageLayout::Orientation orientation = orientationIn(dialog);
    const QPageLayout::Unit unit = unitOf(dialog);
    const std::optional<QPageSize> paper = paperIn(dialog, orientation, unit);
    if (!paper || !paper->isValid())
        return std::nullopt;
    std::array<double, 4> values = {};
    for (std::size_t i = 0; i < std::size(kMargins); ++i) {
        const auto* margin = part<QDoubleSpinBox>(dialog, kMargins[i]);
        if (!margin)
            return std::nullopt;
        values[i] = margin->value();
    }
    QPageLayout page(*paper, orientation, QMarginsF(), unit);
    page.setMode(QPageLayout::FullPageMode);
    page.setMargins(marginsOfSides(values));
    page.setUnits(QPageLayout::Millimeter);
    return page;
}

std::optional<TQRPagesPerSheet> pagesPerSheetInSetUp(const QWidget& dialog)
{
    const auto* counts = part<QComboBox>(dialog, "pagesPerSheetCombo");
    const auto* layouts = part<QComboBox>(dialog, "pagesPerSheetLayoutCombo");
    if (!counts || !layouts || !offered(*counts, dialog))
        return std::nullopt;
    const int count = counts->currentData().toInt();
    const int layout = layouts->currentData().toInt();
    if (count < 0 || std::size_t(count) >= kCounts.size() || layout < 0 || std::size_t(layout) >= kLayouts.size())
        return std::nullopt;
    return TQRPagesPerSheet{QLatin1String(kCounts[std::size_t(count)]), QLatin1String(kLayouts[std::size_t(layout)])};
}

TQRPrintSetUp setUpChosenIn(const QWidget& dialog, const QPageSize& printed, const TQRPrintSetUp& before)
{
    TQRPrintSetUp chosen = before;
    if (std::optional<QPageLayout> page = pageInSetUp(dialog)) {
        if (showsPaperOpenedOn(dialog, page->pageSize(), printed))
            page->setPageSize(before.page.pageSize());
        if (const MarginsInSetUp* margins = MarginsInSetUp::of(dialog))
            page->setMargins(margins->chosen());
        chosen.page = *page;
    }
    if (const std::optional<TQRPagesPerSheet> perSheet = pagesPerSheetInSetUp(dialog))
        chosen.pagesPerSheet = *perSheet;
    return chosen;
}

QPageSize paperAmong(const PrinterPapers& papers, const QPageSize& wanted)
{
    if (wanted.id() == QPageSize::Custom && takesCustomPapers(papers))
        return wanted;
    bool told = false;
    for (const QByteArray& media : papers.supported) {
        const QPageSize paper = paperNamed(media);
        told = told || paper.isValid();
        if (paper.isValid() && paper.isEquivalentTo(wanted))
            return wanted;
    }
    const QPageSize preferred = paperNamed(papers.preferred);
    return told && preferred.isValid() ? preferred : wanted;
}

QMarginsF unprintableEdges(const PrinterPapers& papers, const QPageSize& paper)
{
    // A paper's size as the print system gives it is rounded to the
    // hundredth of a millimetre from points.
    constexpr double kSameSize = 1.0;
    const QSizeF wanted = paper.size(QPageSize::Millimeter);
    const auto sameSize = [&](QSizeF size) {
        return std::abs(size.width() - wanted.width()) <= kSameSize
               && std::abs(size.height() - wanted.height()) <= kSameSize;
    };
    // A paper listed more than once (also borderless, for another kind of
    // paper) keeps clear of the widest of its edges.
    bool listed = false;
    QMarginsF edges;
    QMarginsF widest;
    for (const PaperEdges& paperEdges : papers.edges) {
        if (sameSize(paperEdges.size)) {
            edges = widerMargins(edges, paperEdges.edges);
            listed = true;
        } else if (sameSize(paperEdges.size.transposed())) {
            edges = widerMargins(edges, edgesAsSheetLies(paperEdges.edges, QPageLayout::Landscape));
            listed = true;
        }
        widest = widerMargins(widest, paperEdges.edges);
    }
    if (listed)
        return edges;
    return widerMargins(edgesAsSheetLies(widest, QPageLayout::Portrait), edgesAsSheetLies(widest, QPageLayout::Landscape));
}

void putPageOnPrinter(QPrinter& printer, const QPageLayout& page)
{
    QPageLayout layout = page;
    layout.setMode(QPageLayout::FullPageMode);
    if (!printer.setPageLayout(layout)) {
        printer.setPageSize(page.pageSize());
        printer.setPageOrientation(page.orientation());
    }
    printer.setFullPage(true);
}
