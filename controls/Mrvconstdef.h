#pragma once

// Style constants of the program's forms and controls. Colours are 0x00BBGGRR
// values. Each section belongs to one group of style routines.

#include "platform/ui/Colors.h"

#include <QString>
#include <cstdint>

// ---------------------------------------------------------------------------
// Form, title-bar and push-button styles (SetTitleBarStyle, SetFormStyle,
// SetPanelStyle, SetBitBtnStyleBlue/Red/Green)
// ---------------------------------------------------------------------------

inline constexpr int32_t TitleBarHeight = 35;
inline constexpr TColor TitleBarColor = 0xA56110;
inline constexpr TColor TitleBarTextColor = 0xFFFFFF;
inline constexpr TColor TitleBarInactiveColor = 0xB58242;
inline constexpr TColor TitleBarInactiveTextColor = 0xD6BA94;
// The hover colour of the title-bar buttons (set by SetTitleBarStyle itself).
inline constexpr TColor TitleBarButtonHoverColor = 0xCE7918;

extern const QString ButtonFontName; // "メイリオ"

inline constexpr TColor BlueButtonFontColor = 0x331A00;
inline constexpr TColor BlueButtonColor = 0xFFFFFF;
inline constexpr TColor BlueButtonMouseEnterColor = 0xF9DFBF;
inline constexpr TColor BlueButtonDownColor = 0xF1B872;
inline constexpr TColor BlueButtonBorderColor = 0x808080;
inline constexpr TColor BlueButtonDisableFontColor = 0x808080;

inline constexpr TColor RedButtonFontColor = 0x000033;
inline constexpr TColor RedButtonColor = 0xFFFFFF;
inline constexpr TColor RedButtonMouseEnterColor = 0xE3E3FF;
inline constexpr TColor RedButtonDownColor = 0xB5B5FF;
inline constexpr TColor RedButtonBorderColor = 0x808080;
inline constexpr TColor RedButtonDisableFontColor = 0x808080;

inline constexpr TColor GreenButtonFontColor = 0x003300;
inline constexpr TColor GreenButtonColor = 0xFFFFFF;
inline constexpr TColor GreenButtonMouseEnterColor = 0xCFFFBF;
inline constexpr TColor GreenButtonDownColor = 0x82FF57;
inline constexpr TColor GreenButtonBorderColor = 0x808080;
inline constexpr TColor GreenButtonDisableFontColor = 0x808080;

inline constexpr TColor PanelColor = 0xFEFEFE;
inline constexpr TColor FormColor = 0xFEFEFE;

// ---------------------------------------------------------------------------
// Input control styles (SetDateEditStyle, SetBaseEditStyle, SetComboBoxStyle,
// SetSearchEditStyle)
// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------
// Speed button style (SetSpeedButtonStyle)
// ---------------------------------------------------------------------------
