#pragma once

class QLabel;
class QWidget;

namespace forms {

/// Where a label's caption is drawn, vertically: the middle of its glyphs' ink (from the
/// topmost to the lowest pixel drawn), in the label's own coordinates, in pixels (half
/// pixels at a fractional scale). -1 for a label that draws nothing.
double CaptionInkMiddle(const QLabel* label);

/// Moves a label up or down (its height and horizontal place unchanged) so that the ink of
/// its caption is centred on the box beside it on its row, to the nearest pixel. Both must
/// have the same parent. The designs centre a caption on its box; a font's line box does
/// not (Han characters of a fallback font sit high in it).
void CentreCaptionOn(QLabel* label, const QWidget* box);

} // namespace forms
