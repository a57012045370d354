/*
 * Resizes a search control's filter frame and grid to the control's current size, working in
 * twips: each keeps its left margin on the right side too, and the grid's bottom stops 60 twips
 * above the control's bottom.
 */
#include "forms/searchlayout.h"

#include "forms/twips.h"

#include <QWidget>

namespace forms {

// A size that would be negative is not assigned; 0 is.
void StretchFrameAndGrid(const QWidget* control, QWidget* frame, QWidget* grid)
{
    const int width = PixelsToTwipsX(control->width());
    const int height = PixelsToTwipsY(control->height());
    const QRect framePlace = GeometryInTwips(frame);
    if (width - 2 * framePlace.left() >= 0)
        PlaceInTwips(frame, framePlace.left(), framePlace.top(), width - 2 * framePlace.left(), framePlace.height());
    const QRect gridPlace = GeometryInTwips(grid);
    // Example: a control 9000 twips wide with the grid at left 45 gives a grid width of 9000 − 90
    // = 8910.
    const int gridWidth = width - 2 * gridPlace.left();
    const int gridHeight = height - gridPlace.top() - 60;
    PlaceInTwips(grid, gridPlace.left(), gridPlace.top(), gridWidth >= 0 ? gridWidth : gridPlace.width(),
                 gridHeight >= 0 ? gridHeight : gridPlace.height());
}

} // namespace forms
