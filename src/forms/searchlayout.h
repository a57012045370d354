#pragma once

class QWidget;

namespace forms {

/// The resize rule of a search control: its filter frame and its grid keep their left
/// margin on both sides (width = control width − 2 × left), and the grid reaches down to
/// 60 twips above the control's bottom. A size that would not be positive is skipped on
/// its own, the others are still made.
void StretchFrameAndGrid(const QWidget* control, QWidget* frame, QWidget* grid);

} // namespace forms
