/*
 * Turns a numbered grid style into a list of settings and applies that list to a grid.
 * GridStyleSettings joins the common table and the style's own table. SetGridStyle walks the list
 * in order, storing every setting as a dynamic property. It also maps the property numbers it
 * knows onto the grid's frame, palettes and row height. Because the list is applied in order, a
 * style's later entry for the same property overrides the common one.
 */
#include "common/gridstyle.h"

#include "flexgrid/flexgrid.h"
#include "forms/twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

namespace common {

namespace {

using K = StyleValueKind;
// Stores a SystemColor enumerator in the long value field; StyleSettingColor casts it back.
constexpr long sys(SystemColor c) { return long(c); }

// The common settings, in order.
const GridStyleSetting kCommon[] = {
    {190, K::Number, 1},
    {66, K::Number, 3},
    {kAppearance, K::Number, 0}, // flat
    {kBackColor, K::SystemColor, sys(SystemColor::WindowBackground)},
    {96, K::SystemColor, sys(SystemColor::WindowBackground)},
    {24, K::SystemColor, sys(SystemColor::WindowBackground)},
    {20, K::SystemColor, sys(SystemColor::ButtonFace)},
    {191, K::Rgb, 12640511}, // red 255, green 224, blue 192
    {111, K::Number, 5},
    {107, K::Number, 1},
    {40, K::Number, 0},
    {43, K::SystemColor, sys(SystemColor::Desktop)},
    {42, K::Number, 14},
    {84, K::Number, 1},
    {30, K::Number, 1},
    {82, K::Number, 1},
    {109, K::Number, 250}, // twips
    {61, K::Number, 3},
    {102, K::SystemColor, sys(SystemColor::WindowFrame)},
};

// Style 5: every selection grid and the material picker's two lists.
const GridStyleSetting kStyle5[] = {
    {kAppearance, K::Number, 1},                         // three-dimensional
    {29, K::Number, 0},          {22, K::Rgb, 16562040}, // red 120, green 184, blue 252
    {41, K::Number, 0},          {102, K::SystemColor, sys(SystemColor::WindowFrame)},
};

// Style 1: the material picker's drop-down list grid.
const GridStyleSetting kStyle1[] = {
    {22, K::Rgb, 8388608}, // red 0, green 0, blue 128
    {43, K::SystemColor, sys(SystemColor::HighlightText)},
    {41, K::Number, 14},
    {102, K::SystemColor, sys(SystemColor::HighlightText)},
    {61, K::Number, 1},
    {29, K::Number, 0},
};

} // namespace

std::vector<GridStyleSetting> GridStyleSettings(int style)
{
    // The common settings always come first. A style's own entry therefore wins when applied
    // later, as style 5's kAppearance 1 replaces the common flat 0.
    std::vector<GridStyleSetting> settings(std::begin(kCommon), std::end(kCommon));
    // Any style other than 5 or 1 gets the common settings alone.
    if (style == 5)
        settings.insert(settings.end(), std::begin(kStyle5), std::end(kStyle5));
    else if (style == 1)
        settings.insert(settings.end(), std::begin(kStyle1), std::end(kStyle1));
    return settings;
}

QColor StyleSettingColor(const GridStyleSetting& setting)
{
    // Red sits in the low byte: 12640511 is 0xC0E0FF, so red 255, green 224, blue 192.
    if (setting.kind == K::Rgb)
        return QColor(int(setting.value & 0xFF), int((setting.value >> 8) & 0xFF), int((setting.value >> 16) & 0xFF));
    // A Number gives an invalid colour, so SetGridStyle stores the raw number instead.
    if (setting.kind != K::SystemColor)
        return {};
    const QPalette palette = QApplication::palette();
    switch (SystemColor(setting.value)) {
    case SystemColor::WindowBackground:
        return palette.color(QPalette::Base);
    case SystemColor::ButtonFace:
        return palette.color(QPalette::Button);
    // Desktop and WindowFrame share the palette's WindowText colour.
    case SystemColor::Desktop:
    case SystemColor::WindowFrame:
        return palette.color(QPalette::WindowText);
    case SystemColor::HighlightText:
        return palette.color(QPalette::HighlightedText);
    }
    // A value that is no SystemColor enumerator yields an invalid colour.
    return {};
}

void SetGridStyle(flexgrid::FlexGrid& grid, int style)
{
    // Copies are edited through the loop and set on the grid once, after the last setting.
    QPalette palette = grid.palette();
    QPalette headerPalette = grid.horizontalHeader()->palette();
    for (const GridStyleSetting& setting : GridStyleSettings(style)) {
        const QColor color = StyleSettingColor(setting);
        // The background colour (-1) becomes "flexSetting-1".
        grid.setProperty(QStringLiteral("flexSetting%1").arg(setting.property).toUtf8().constData(),
                         color.isValid() ? QVariant(color) : QVariant(qlonglong(setting.value)));
        switch (setting.property) {
        case kAppearance:
            // A value of 0 (flat) gives a plain box; any other value gives a sunken styled panel.
            grid.setFrameShape(setting.value == 0 ? QFrame::Box : QFrame::StyledPanel);
            grid.setFrameShadow(setting.value == 0 ? QFrame::Plain : QFrame::Sunken);
            break;
        case kBackColor:
        // Both write Base, so whichever comes later in the list decides the cell background.
        case 96:
            palette.setColor(QPalette::Base, color);
            break;
        case 24:
            palette.setColor(QPalette::AlternateBase, color);
            break;
        case 20:
            headerPalette.setColor(QPalette::Button, color);
            headerPalette.setColor(QPalette::Window, color);
            break;
        case 22:
            palette.setColor(QPalette::Highlight, color);
            // The inactive group is set too, so highlighted rows keep their colour when the grid
            // loses focus.
            palette.setColor(QPalette::Inactive, QPalette::Highlight, color);
            break;
        case 43:
            palette.setColor(QPalette::HighlightedText, color);
            palette.setColor(QPalette::Inactive, QPalette::HighlightedText, color);
            break;
        case 102:
            palette.setColor(QPalette::Mid, color);
            break;
        case 109:
            // The common list's 250 twips become the default row height in pixels.
            grid.verticalHeader()->setDefaultSectionSize(forms::TwipsToPixelsY(int(setting.value)));
            break;
        default:
            break; // kept as a property only
        }
    }
    grid.setPalette(palette);
    grid.horizontalHeader()->setPalette(headerPalette);
    // Both headers get the same palette, so setting 20 colours the column headers and the row
    // headers alike.
    grid.verticalHeader()->setPalette(headerPalette);
}

} // namespace common
