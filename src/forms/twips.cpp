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

} // namespace

int TwipsToPixelsX(int twips) { return int(std::lround(twips * dpiX() / kTwipsPerInch)); }
int TwipsToPixelsY(int twips) { return int(std::lround(twips * dpiY() / kTwipsPerInch)); }
int PixelsToTwipsX(int pixels) { return int(std::lround(pixels * kTwipsPerInch / dpiX())); }
int PixelsToTwipsY(int pixels) { return int(std::lround(pixels * kTwipsPerInch / dpiY())); }

void PlaceInTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixelsX(left), TwipsToPixelsY(top), TwipsToPixelsX(width), TwipsToPixelsY(height));
}

QRect GeometryInTwips(const QWidget* widget)
{
    const QRect g = widget->geometry();
    return {PixelsToTwipsX(g.x()), PixelsToTwipsY(g.y()), PixelsToTwipsX(g.width()), PixelsToTwipsY(g.height())};
}

} // namespace forms
