// The settings unit: the registry-style settings, window places, sort keys,
// the program folder and the version text.

#include "data/QuorviDef.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/ui/StyledForm.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WindowSystemPlace.h"
#include "table/TSFileUtilCL.h"

#ifndef MIREVO_PROJECT_VERSION
#define MIREVO_PROJECT_VERSION "1.0.0"
#endif
#ifndef MIREVO_BUILD_NUMBER
#define MIREVO_BUILD_NUMBER "0"
#endif

// ================================================================ settings

MRVRegIni::MRVRegIni()
    : RegistryIniFile(QStringLiteral("Halvane"), QStringLiteral("MirevoFree"))
{
}

namespace {

const QString GeneralSection = QStringLiteral("設定");
const QString SortSection = QStringLiteral("SORT");
constexpr int32_t NoStoredPlace = -999;

QString sortKeyName(int k)
{
    return QStringLiteral("SORT在庫_%1").arg(k, 2, 10, QLatin1Char('0'));
}

// The main grid's sort keys name columns 2 to 14, signed for the direction.
int32_t validSortKey(int32_t key)
{
    return key >= -14 && key <= 14 && (key >= 2 || key <= -2) ? key : 0;
}

QRect primaryWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Place and size are given in one step: see LoadFormPosition.
void centreOnWorkArea(QWidget* form, QSize size)
{
    const QRect area = primaryWorkArea();
    form->setGeometry(QRect(
        QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2), size));
}

// A stored width or height that is missing, 0, negative or not a number (all
// of which read as 0 or less) is no size: the window system never shows a
// window without one. The form then keeps that dimension as designed.
int storedOrDesigned(int32_t stored, int designed)
{
    return stored > 0 ? stored : designed;
}

// The title bar: the program's own bar across the top of the frameless form
// (35 px high, see SetTitleBarStyle), its caption buttons (46 px each) at its
// right end. A form that is no styled form is taken to have such a bar with
// the main window's three buttons.
constexpr int DefaultTitleBarHeight = 35;

struct TitleBarShape {
    int height = DefaultTitleBarHeight;
    int buttonsWidth = 3 * TitleBar::ButtonWidth;
};

TitleBarShape titleBarShapeOf(const QWidget* form)
{
    TitleBarShape shape;
    if (const auto* styled = qobject_cast<const StyledForm*>(form)) {
        const TitleBar* bar = styled->titleBar();
        shape.height = bar->Height();
        shape.buttonsWidth = (1 + (bar->hasMinimize() ? 1 : 0) + (bar->hasMaximize() ? 1 : 0)) * TitleBar::ButtonWidth;
    }
    return shape;
}

// A title bar is within reach when a piece of its caption part (the bar less
// its caption buttons) at least this wide and this high lies in the work area
// of one screen: room to grab it with the mouse beside the buttons. A caption
// part narrower than that (a narrow window) must lie there whole.
constexpr int64_t ReachableTitleWidth = 48;
constexpr int64_t ReachableTitleHeight = 16;

// Rectangles in 64 bits: a stored place and size may each be anywhere in the
// 32-bit range, and their sums are not.
struct Span {
    int64_t from = 0, to = 0; // [from, to)
    int64_t length() const { return std::max<int64_t>(0, to - from); }
};

Span overlap(Span a, Span b)
{
    return {std::max(a.from, b.from), std::min(a.to, b.to)};
}

// The part of the title bar within the work area, as width and height; the
// window stands at (left, top) with the given size. A form designed without a
// size still stands somewhere: it counts as one pixel.
QSize titleBarPieceIn(const QRect& area, int64_t left, int64_t top, QSize size, TitleBarShape bar)
{
    size = size.expandedTo(QSize(1, 1));
    const int64_t width = size.width();
    // The caption part; a window narrower than its buttons is grabbed anywhere.
    const int64_t caption = width > bar.buttonsWidth ? width - bar.buttonsWidth : width;
    const int64_t barHeight = std::min<int64_t>(bar.height, size.height());
    const Span across = overlap({left, left + caption}, {area.x(), int64_t(area.x()) + area.width()});
    const Span down = overlap({top, top + barHeight}, {area.y(), int64_t(area.y()) + area.height()});
    const int64_t needWidth = std::min(ReachableTitleWidth, caption);
    const int64_t needHeight = std::min(ReachableTitleHeight, barHeight);
    if (across.length() < needWidth || down.length() < needHeight || across.length() == 0 || down.length() == 0)
        return QSize();
    return QSize(int(across.length()), int(down.length()));
}

// Which dimensions of a form's size came from the settings: only those are
// reduced to a work area; a designed dimension stays as designed.
struct StoredDimensions {
    bool width = false, height = false;
};

QSize reducedTo(QSize size, const QRect& area, StoredDimensions stored)
{
    return QSize(stored.width ? std::min(size.width(), area.width()) : size.width(),
                 stored.height ? std::min(size.height(), area.height()) : size.height());
}

// The size the form takes at (left, top): its size, its stored dimensions
// reduced to the work area of the screen that then holds the largest piece of
// its title bar within reach. None when no screen does.
std::optional<QSize> sizeWithTitleBarInReach(int64_t left, int64_t top, QSize size, TitleBarShape bar,
                                             StoredDimensions stored)
{
    std::optional<QSize> best;
    int64_t bestPiece = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.isEmpty())
            continue;
        const QSize reduced = reducedTo(size, area, stored);
        const QSize piece = titleBarPieceIn(area, left, top, reduced, bar);
        const int64_t pieceArea = int64_t(piece.width()) * piece.height();
        if (!piece.isEmpty() && pieceArea > bestPiece) {
            bestPiece = pieceArea;
            best = reduced;
        }
    }
    return best;
}

} // namespace

QString ReadSetting(const QString& name, const QString& defaultValue)
{
    MRVRegIni ini;
    return ini.ReadString(GeneralSection, name, defaultValue);
}

bool WriteSetting(const QString& name, const QString& value)
{
    MRVRegIni ini;
    return ini.WriteString(GeneralSection, name, value);
}

bool LoadFormPosition(QWidget* form, bool keepSize)
{
    if (!form)
        return true;
    const QString section = form->objectName().toUpper();
    int32_t left, top, width, height;
    {
        MRVRegIni ini;
        left = ini.ReadInteger(section, QStringLiteral("WINLEFT"), NoStoredPlace);
        top = ini.ReadInteger(section, QStringLiteral("WINTOP"), 0);
        width = ini.ReadInteger(section, QStringLiteral("WINWIDTH"), 0);
        height = ini.ReadInteger(section, QStringLiteral("WINHEIGHT"), 0);
    }
    if (left == NoStoredPlace) {
        centreOnWorkArea(form, form->size());
        return true;
    }
    // A stored size larger than the work area is reduced to it; a designed
    // dimension (keepSize, or no usable stored value) stays.
    const StoredDimensions stored{!keepSize && width > 0, !keepSize && height > 0};
    const QSize size = keepSize ? form->size()
                                : QSize(storedOrDesigned(width, form->width()), storedOrDesigned(height, form->height()));
    if (QGuiApplication::screens().isEmpty()) {
        // Nowhere to measure against: the place where Qt can hold it.
        const bool fits = int64_t(left) + size.width() <= std::numeric_limits<int>::max()
                          && int64_t(top) + size.height() <= std::numeric_limits<int>::max();
        form->setGeometry(QRect(fits ? QPoint(left, top) : QPoint(0, 0), size));
        return true;
    }
    // A place that leaves the title bar on no screen (a screen that is gone,
    // a value edited by hand) would put the window out of reach: it is
    // centred instead, as a missing place is.
    const std::optional<QSize> placed = sizeWithTitleBarInReach(left, top, size, titleBarShapeOf(form), stored);
    if (!placed) {
        centreOnWorkArea(form, reducedTo(size, primaryWorkArea(), stored));
        return true;
    }
    // Place and size together, in one step: a bare move while the form is
    // being shown leaves Qt and the window system disagreeing about the place.
    // The stored place stays, also where part of the window is off the screen.
    form->setGeometry(QRect(QPoint(left, top), *placed));
    return true;
}

bool SaveFormPosition(QWidget* form, bool positionOnly)
{
    if (!form)
        return true;
    const QString section = form->objectName().toUpper();
    // The place where the window system has the frame, not Qt's belief, which
    // a late notice of the window manager can leave at (0, 0).
    const QPoint place = trueFramePosition(form);
    MRVRegIni ini;
    ini.WriteInteger(section, QStringLiteral("WINLEFT"), place.x());
    ini.WriteInteger(section, QStringLiteral("WINTOP"), place.y());
    if (!positionOnly) {
        ini.WriteInteger(section, QStringLiteral("WINWIDTH"), form->width());
        ini.WriteInteger(section, QStringLiteral("WINHEIGHT"), form->height());
    }
    return true;
}

void LoadSortKeys()
{
    MRVRegIni ini;
    for (int k = 1; k <= 3; ++k)
        SortKeys[static_cast<size_t>(k - 1)] = validSortKey(ini.ReadInteger(SortSection, sortKeyName(k), 0));
}

void SaveSortKeys()
{
    MRVRegIni ini;
    for (int k = 1; k <= 3; ++k)
        ini.WriteInteger(SortSection, sortKeyName(k), SortKeys[static_cast<size_t>(k - 1)]);
}

QString GetExeDir()
{
    return QString::fromStdU16String(GetExeDirectory());
}

QString ReplaceAll(const QString& source, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return source;
    QString out;
    qsizetype from = 0;
    for (qsizetype at = source.indexOf(search, from); at >= 0; at = source.indexOf(search, from)) {
        out += QStringView(source).mid(from, at - from);
        out += replacement;
        from = at + search.size();
    }
    out += QStringView(source).mid(from);
    return out;
}

QString VersionTextFromFileVersion(const QString& fileVersion, QString& version, QString& build)
{
    const qsizetype dot = fileVersion.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        version = fileVersion.left(dot);
        build = fileVersion.mid(dot + 1);
    }
    if (!version.isEmpty() && !build.isEmpty())
        return QStringLiteral("Version ") + version + QStringLiteral(" Build(") + build + QLatin1Char(')');
    version = QStringLiteral("1.0");
    build = QStringLiteral("1");
    return QStringLiteral("Version 1.0");
}

QString GetVersionText(QString& version, QString& build)
{
    return VersionTextFromFileVersion(QStringLiteral(MIREVO_PROJECT_VERSION "." MIREVO_BUILD_NUMBER), version, build);
}
