#pragma once

#include <QRect>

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

} // namespace forms
