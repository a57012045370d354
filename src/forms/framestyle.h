#pragma once

#include <QProxyStyle>

class QGroupBox;

namespace forms {

/// How a designed form's frame (a group box) is drawn: its caption sits on the border line,
/// the line running through the caption's middle, and its contents start right below the
/// caption's glyphs. The designs place a frame's first row of controls just below a caption
/// drawn that way; a style that draws the caption above the border pushes the border down
/// onto that row.
///
/// Everything but the group box is drawn by the application's style. GUI thread only.
class FrameStyle : public QProxyStyle {
    Q_OBJECT
public:
    /// Draws the frame with the shared instance of this style.
    static void Apply(QGroupBox* frame);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;

private:
    explicit FrameStyle(QStyle* base);
};

} // namespace forms
