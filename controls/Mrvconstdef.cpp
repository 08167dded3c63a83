/*
 * Defines the font-name strings that Mrvconstdef.h declares extern, one shared instance each,
 * since a QString cannot be an inline constexpr like the numeric styles. The sections follow the
 * header's, and the speed-button section holds no strings.
 */
#include "controls/Mrvconstdef.h"

// ---------------------------------------------------------------------------
// Form, title-bar and push-button styles
// ---------------------------------------------------------------------------

const QString ButtonFontName = QStringLiteral("メイリオ");

// ---------------------------------------------------------------------------
// Input control styles
// ---------------------------------------------------------------------------

const QString DateEditFontName = QStringLiteral("ＭＳ Ｐゴシック");
const QString BaseEditFontName = QStringLiteral("ＭＳ Ｐゴシック");
const QString SearchEditListFontName = QStringLiteral("ＭＳ Ｐゴシック");

// ---------------------------------------------------------------------------
// Speed button style
// ---------------------------------------------------------------------------
