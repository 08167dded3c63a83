#pragma once

// Value types of the string grid: cell blocks, draw states and option flags.

#include <cstdint>

#include <QFont>

#include "platform/ui/Colors.h"
#include "platform/ui/GdiCanvas.h"
#include "platform/ui/Keys.h"

// A cell's screen rectangle: left and top inside, right and bottom one past the cell.
using TRect = GdiRect;

// A font as the controls hold it: the typeface and size with its colour.
struct TFont {
    QFont Font;
    TColor Color = clWindowText;
};

// A block of cells; all four bounds are inclusive cell numbers.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

enum TGridDrawStateFlag : unsigned {
    gdSelected = 1u << 0,
    gdFocused = 1u << 1,
    gdFixed = 1u << 2,
};
using TGridDrawState = unsigned;

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

