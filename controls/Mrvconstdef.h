/*
 * Holds the numeric and colour constants that the style routines copy into forms, panels, buttons,
 * edits and combo boxes, grouped by section; the font names live in Mrvconstdef.cpp because they
 * are QStrings. The routines in Mrvcontroldef.cpp read these values each time they are called, so
 * changing one here changes every control styled by a routine that reads it.
 */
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
// The same value serves as ComboBoxSelectedColor and SearchEditSelectListColor, so selections
// match the title bar only while these three stay equal.
inline constexpr TColor TitleBarColor = 0xA56110;
inline constexpr TColor TitleBarTextColor = 0xFFFFFF;
inline constexpr TColor TitleBarInactiveColor = 0xB58242;
inline constexpr TColor TitleBarInactiveTextColor = 0xD6BA94;
// The hover colour of the title-bar buttons (set by SetTitleBarStyle itself).
inline constexpr TColor TitleBarButtonHoverColor = 0xCE7918;

extern const QString ButtonFontName; // "メイリオ"

// The blue, red and green button groups share a white face, the 0x808080 border and the 0x808080
// disabled font; only the font, hover and pressed colours differ.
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

// SetFormStyle and SetPanelStyle read these two, so forms and panels share one background.
inline constexpr TColor PanelColor = 0xFEFEFE;
inline constexpr TColor FormColor = 0xFEFEFE;

// ---------------------------------------------------------------------------
// Input control styles (SetDateEditStyle, SetBaseEditStyle, SetComboBoxStyle,
// SetSearchEditStyle)
// ---------------------------------------------------------------------------

// The text layouts are bytes of the platform's text layout: 1 = centred vertically.
extern const QString DateEditFontName; // "ＭＳ Ｐゴシック"
inline constexpr int32_t DateEditFontSize = 10;
// The date edit is one pixel taller than the base edit (22 against 21).
inline constexpr int32_t DateEditHeight = 22;
inline constexpr TColor DateEditFontColor = 0x000000;
// The same enter and exit pair is used by the base and search edits.
inline constexpr TColor DateEditEnterColor = 0xAAFFFF;
inline constexpr TColor DateEditExitColor = 0xFFFFFF;
inline constexpr TColor DateEditErrorColor = 0xD5D5FF;
inline constexpr TColor DateEditReadOnlyColor = 0xEBEBEB;
inline constexpr TColor DateEditBorderColor = 0x808080;

extern const QString BaseEditFontName; // "ＭＳ Ｐゴシック"
inline constexpr int32_t BaseEditFontSize = 10;
inline constexpr int32_t BaseEditHeight = 21;
inline constexpr TColor BaseEditFontColor = 0x000000;
inline constexpr TColor BaseEditEnterColor = 0xAAFFFF;
inline constexpr TColor BaseEditExitColor = 0xFFFFFF;
inline constexpr TColor BaseEditReadOnlyColor = 0xEBEBEB;
inline constexpr TColor BaseEditBorderColor = 0x808080;
// SetBaseEditStyle casts this to TTextLayout, so it must stay a valid value of that type.
inline constexpr uint8_t BaseEditLayout = 1;

// No combo font name exists; SetComboBoxStyle sets only the size.
inline constexpr int32_t ComboBoxFontSize = 9;
inline constexpr int32_t ComboBoxItemHeight = 17;
inline constexpr TColor ComboBoxEditBoxColor = 0xFFFFFF;
inline constexpr TColor ComboBoxFontColor = 0x000000;
inline constexpr TColor ComboBoxListColor = 0xFFFFFF;
// SetComboBoxStyle uses this for both the edit-box text and the list text, and uses
// ComboBoxEditBoxColor for both the exit and edit-box colours.
inline constexpr TColor ComboBoxItemFontColor = 0x000000;
inline constexpr TColor ComboBoxSelectedColor = 0xA56110;
inline constexpr TColor ComboBoxSelectedFontColor = 0xFFFFFF;

// The search edit shares the base edit's enter, exit, read-only and border colours and its layout,
// while its drop-down list has colours and a font of its own.
inline constexpr TColor SearchEditEnterColor = 0xAAFFFF;
inline constexpr TColor SearchEditExitColor = 0xFFFFFF;
inline constexpr TColor SearchEditReadOnlyColor = 0xEBEBEB;
inline constexpr TColor SearchEditBorderColor = 0x808080;
inline constexpr uint8_t SearchEditLayout = 1;
inline constexpr TColor SearchEditListColor = 0xF0FBFF;
inline constexpr TColor SearchEditSelectListColor = 0xA56110;
inline constexpr TColor SearchEditListFontColor = 0x000000;
extern const QString SearchEditListFontName; // "ＭＳ Ｐゴシック"
inline constexpr int32_t SearchEditListFontSize = 9;


// ---------------------------------------------------------------------------
// Speed button style (SetSpeedButtonStyle)
// ---------------------------------------------------------------------------

inline constexpr TColor SpeedButtonFontColor = 0x301E05;
inline constexpr TColor SpeedButtonColor = 0xFFFFFF;
// Down and mouse-enter share one value here, and the mouse-down colour equals BlueButtonDownColor.
inline constexpr TColor SpeedButtonDownColor = 0xF7E7C6;
inline constexpr TColor SpeedButtonMouseEnterColor = 0xF7E7C6;
inline constexpr TColor SpeedButtonMouseDownColor = 0xF1B872;
inline constexpr TColor SpeedButtonDisableFontColor = 0x808080;
inline constexpr TColor SpeedButtonBorderColor = 0xC0C0C0;
inline constexpr TColor SpeedButtonDownBorderColor = 0x8C6129;
inline constexpr TColor SpeedButtonDownFontColor = 0xFF0000;
