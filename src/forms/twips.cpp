/*
 * Converts between twips and pixels at the primary screen's logical DPI, per axis, and places
 * widgets at design geometry or reads it back. Both directions round halves to even; without a
 * primary screen, 96 DPI is used.
 */
#include "forms/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace forms {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double dpiX()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double dpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// To the nearest whole number, halves to the even neighbour (0.5 → 0, 1.5 → 2, 2.5 → 2).
int roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    // Example: 2.5 has floor 2 and fraction 0.5 with an even floor, so 2; 3.5 gives 4; −0.5 has
    // the odd floor −1, so 0.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        return int(floor) + 1;
    return int(floor);
}

} // namespace

// Example at 96 DPI: 15 twips give 15 × 96 / 1440 = 1 pixel; 7 twips give 0.4667, so 0.
int TwipsToPixels(int twips, double dpi) { return roundHalfEven(twips * dpi / kTwipsPerInch); }
int PixelsToTwips(int pixels, double dpi) { return roundHalfEven(pixels * kTwipsPerInch / dpi); }

int TwipsToPixelsX(int twips) { return TwipsToPixels(twips, dpiX()); }
int TwipsToPixelsY(int twips) { return TwipsToPixels(twips, dpiY()); }
int PixelsToTwipsX(int pixels) { return PixelsToTwips(pixels, dpiX()); }
int PixelsToTwipsY(int pixels) { return PixelsToTwips(pixels, dpiY()); }

void PlaceInTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

QRect GeometryInTwips(const QWidget* widget)
{
    const QRect g = widget->geometry();
    // Reading back need not give the design twips: at 96 DPI, 20 twips place 1 pixel, which reads
    // back as 15.
    return {PixelsToTwipsX(g.x()), PixelsToTwipsY(g.y()), PixelsToTwipsX(g.width()), PixelsToTwipsY(g.height())};
}

QSize OuterSizeInTwips(const QWidget* form)
{
    return QSize(PixelsToTwipsX(form->width()), PixelsToTwipsY(form->height())) + kDesignFrameTwips;
}

} // namespace forms
