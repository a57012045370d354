#pragma once

#include <QLabel>
#include <QPointer>

namespace forms {

/// A label of a filter panel. Right-aligned labels keep their right edge when their caption
/// grows or shrinks, left-aligned ones their left edge, so captions stay beside their input.
/// A right-aligned caption too wide for the room left of its anchor starts at the panel's
/// left edge and, when it has an input to centre on, that input's left edge gives way to it
/// (its right edge stays); the caption is never drawn condensed.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& caption, bool rightAligned, QWidget* parent);

    /// Places the label at its design place (twips); the caption then sizes it around the
    /// same anchor edge and vertical centre.
    void place(int left, int top, int width, int height);
    void setCaption(const QString& caption);
    /// The input on the label's row: the caption is centred on it (now and at every later
    /// fit) instead of on the label's design middle, and the input makes room for a caption
    /// wider than the design's place.
    void centreOn(QWidget* box);

private:
    void fit();

    bool m_rightAligned;
    int m_anchor = 0;
    int m_middle = 0;
    int m_designHeight = 0;
    QPointer<QWidget> m_box;
    QRect m_boxDesign; // the input's design place, before it made room
};

} // namespace forms
