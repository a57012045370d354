#pragma once

#include <QLabel>

namespace forms {

/// A label of a filter panel. Right-aligned labels keep their right edge when their caption
/// grows or shrinks, left-aligned ones their left edge, so captions stay beside their input.
class PanelLabel : public QLabel {
public:
    PanelLabel(const QString& caption, bool rightAligned, QWidget* parent);

    /// Places the label at its design place (twips); the caption then sizes it around the
    /// same anchor edge and vertical centre.
    void place(int left, int top, int width, int height);
    void setCaption(const QString& caption);

private:
    void fit();

    bool m_rightAligned;
    int m_anchor = 0;
    int m_middle = 0;
    int m_designHeight = 0;
};

} // namespace forms
