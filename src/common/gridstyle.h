#pragma once

#include <QColor>
#include <vector>

namespace flexgrid {
class FlexGrid;
}

namespace common {

/// Where a style setting takes its value from.
enum class StyleValueKind { Number, Rgb, SystemColor };

/// System colours the grid styles name.
enum class SystemColor { WindowBackground, ButtonFace, Desktop, WindowFrame, HighlightText };

/// One setting of a grid style, identified by the grid's property number (0 stands for
/// the standard "appearance" property, -1 for the standard background colour).
struct GridStyleSetting {
    int property;
    StyleValueKind kind;
    long value; // a number, an RGB value (red in the low byte) or a SystemColor
};

inline constexpr int kAppearance = 0;
inline constexpr int kBackColor = -1;

/// The settings of a style in the order they are applied: the common settings, then those
/// of the style (5: selection grids, 1: drop-down list grid; other numbers add nothing).
std::vector<GridStyleSetting> GridStyleSettings(int style);

/// The colour a setting stands for (RGB values and system colours), invalid for a number.
QColor StyleSettingColor(const GridStyleSetting& setting);

/// Applies the standard look. Settings with a known role are mapped onto the Qt look:
/// appearance (frame), background colour and 96/24 (cell background), 20 (fixed cells),
/// 22 (highlighted rows), 43 (text of highlighted rows), 102 (grid lines), 109 (row height
/// in twips). Every setting is also kept on the grid as the dynamic property
/// "flexSetting<number>" so a later reader can see what was asked for.
void SetGridStyle(flexgrid::FlexGrid& grid, int style);

} // namespace common
