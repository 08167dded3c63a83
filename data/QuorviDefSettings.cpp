// The settings unit: the registry-style settings, window places, sort keys,
// the program folder and the version text.

#include "data/QuorviDef.h"

#include <QWidget>

#include "platform/ui/StyledForm.h"
#include "platform/ui/TitleBar.h"
#include "platform/ui/WindowPlacement.h"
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

// A stored width or height that is missing, 0, negative or not a number (all
// of which read as 0 or less) is no size: the window system never shows a
// window without one. The form then keeps that dimension as designed.
int storedOrDesigned(int32_t stored, int designed)
{
    return stored > 0 ? stored : designed;
}

// The program's own title bar across the top of the frameless form (see
// SetTitleBarStyle) with its caption buttons. A form that is no styled form is
// taken to have such a bar with the main window's three buttons.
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
    WindowToPlace window;
    if (left != NoStoredPlace)
        window.place = QPoint(left, top);
    window.size = keepSize || !window.place
                      ? form->size()
                      : QSize(storedOrDesigned(width, form->width()), storedOrDesigned(height, form->height()));
    // A form that keeps its size has it fixed by design.
    window.smallest = keepSize ? window.size : form->minimumSize();
    window.titleBar = titleBarShapeOf(form);
    // Place and size together, in one step: a bare move while the form is
    // being shown leaves Qt and the window system disagreeing about the place.
    // The forms are frameless: the window's place is its frame's, the one
    // SaveFormPosition stores.
    form->setGeometry(placeWindow(window, currentWorkAreas()));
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
