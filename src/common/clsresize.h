#pragma once

#include <QPointer>
#include <QWidget>

namespace common {

/// Keeps a form's controls in place when the form is resized: each layout moves or
/// stretches every control by the change of the form's inner size since the previous
/// layout, as the control's tag asks, and keeps the form from getting smaller than it was
/// when handed over. All sizes in twips.
///
/// The controls are the form's own widgets that carry an object name (Qt's own inner
/// widgets, named "qt_…" or unnamed, are skipped), in creation order: its children and the
/// children of its frames (QGroupBox), never the children of another control, such as a
/// picker's text boxes and grid. A control's tag
/// is its dynamic property "Tag" (a string; a missing property is an empty tag, a value that
/// is not text leaves the control alone): "fix", "all", "top", "left", "height", "width",
/// anything else stretches height and width. A QProgressBar moves down and stretches in
/// width whatever its tag; a line (a QFrame shaped HLine or VLine) not tagged "fix"
/// stretches its second end, i.e. its width.
///
/// GUI thread only. Resize before a form is handed over does nothing.
class clsResize {
public:
    /// Takes the form: its inner size becomes the reference, its outer size the minimum;
    /// then centres it on the screen.
    void oForm(QWidget* form);
    /// Replaces the reference inner size.
    void SetOldSize(int lngHeight, int lngWidth);
    /// Lays the controls out after a size change; called from the form's resize event.
    void Resize();

private:
    void apply(QWidget* control, int heightChange, int widthChange) const;

    QPointer<QWidget> m_form;
    int m_refHeight = 0;
    int m_refWidth = 0;
    int m_minHeight = 0;
    int m_minWidth = 0;
    bool m_minHasFrame = false; // whether the minimum includes the window frame
    int m_heightChange = 0;
    int m_widthChange = 0;
};

} // namespace common
