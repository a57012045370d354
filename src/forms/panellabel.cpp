#include "forms/panellabel.h"

#include "forms/captionplacement.h"
#include "forms/twips.h"

#include <QFontMetrics>
#include <algorithm>

namespace forms {

PanelLabel::PanelLabel(const QString& caption, bool rightAligned, QWidget* parent)
    : QLabel(caption, parent), m_rightAligned(rightAligned)
{
    setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void PanelLabel::place(int left, int top, int width, int height)
{
    PlaceInTwips(this, left, top, width, height);
    m_anchor = m_rightAligned ? geometry().right() : geometry().left();
    m_middle = geometry().center().y();
    m_designHeight = geometry().height();
    fit();
}

void PanelLabel::centreOn(QWidget* box)
{
    m_box = box;
    m_boxDesign = box ? box->geometry() : QRect();
    fit();
}

void PanelLabel::setCaption(const QString& caption)
{
    setText(caption);
    fit();
}

// The caption is drawn whole in the label's font. A right-aligned caption wider than the
// room left of its anchor (up to the parent's contents, for a frame inside its border)
// starts one pixel inside that edge; the input on its row then starts that much further
// right, keeping its right edge, so the two never cover each other.
void PanelLabel::fit()
{
    setFont(QFont()); // the parent's font, as designed
    if (m_box && m_boxDesign.isValid())
        m_box->setGeometry(m_boxDesign);
    const QFontMetrics metrics(font());
    const int width = std::max(sizeHint().width(), metrics.horizontalAdvance(text()));
    int left = m_rightAligned ? m_anchor - width + 1 : m_anchor;
    if (m_rightAligned && parentWidget()) {
        const int edge = parentWidget()->contentsRect().left() + 1;
        if (left < edge) {
            left = edge;
            if (m_box && m_boxDesign.isValid()) {
                const int gap = std::max(0, m_boxDesign.left() - (m_anchor + 1));
                const int boxLeft = std::max(m_boxDesign.left(), left + width + gap);
                m_box->setGeometry(QRect(QPoint(boxLeft, m_boxDesign.top()), m_boxDesign.bottomRight()));
            }
        }
    }
    // As high as the design, or as the font's line box where that is higher, and higher
    // still by what the glyphs reach beyond the line box (a fallback font's ideographs may
    // stand taller than the main font's ascent); the line box stays centred on the design's
    // middle.
    const QRect ink = metrics.tightBoundingRect(text());
    const int overflow =
        std::max({0, -(metrics.ascent() + ink.top()), metrics.ascent() + ink.bottom() - (metrics.height() - 1)});
    const int height = std::max(m_designHeight, metrics.height() + 2 * overflow);
    setGeometry(left, m_middle - height / 2, width, height);
    if (m_box)
        CentreCaptionOn(this, m_box);
}

} // namespace forms
