#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Design geometry is given in twips (1/1440 inch); widgets are placed in pixels.
// pixels = twips × logical DPI / 1440, with the screen's logical DPI; both ways round to the
// nearest whole number, halves to the even neighbour.
namespace forms {

/// The conversions at a given logical DPI.
int TwipsToPixels(int twips, double dpi);
int PixelsToTwips(int pixels, double dpi);

int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);

/// Places a widget at its design place and size, all in twips.
void PlaceInTwips(QWidget* widget, int left, int top, int width, int height);
/// A widget's geometry (relative to its parent) in twips.
QRect GeometryInTwips(const QWidget* widget);

/// The frame the designs reckon a window's outer size with, in twips: the resize rules say
/// "form width − control left − 100" and "form height − control top − 350" (or 400) for a
/// control that fills the client area, so the design's frame adds 100 to the width and 350 to
/// the height. A real window manager's frame (none offscreen, a title bar of any height
/// elsewhere) would make the same rule cut controls off or leave gaps.
inline constexpr QSize kDesignFrameTwips{100, 350};

/// A form's outer size in twips as the designs reckon it: its client area plus the design's
/// frame, the same on every platform and window manager.
QSize OuterSizeInTwips(const QWidget* form);

} // namespace forms
