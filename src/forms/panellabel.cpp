#include "forms/panellabel.h"

#include "forms/twips.h"

#include <QFontMetrics>
#include <algorithm>

namespace forms {

namespace {

// The narrowest a caption is drawn to keep it inside its frame: a caption that needs more
// than this is cut off rather than squeezed past reading.
constexpr int kMinStretch = 60;

} // namespace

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

void PanelLabel::setCaption(const QString& caption)
{
    setText(caption);
    fit();
}

// A right-aligned caption wider than the room left of its anchor (up to the parent's
// contents, for a frame inside its border) is drawn condensed: the design's place of the
// label and its input stay as they are, and the whole caption is shown.
void PanelLabel::fit()
{
    setFont(QFont()); // the parent's font, as designed
    if (m_rightAligned && parentWidget()) {
        const int room = m_anchor + 1 - parentWidget()->contentsRect().left();
        const int needed = std::max(sizeHint().width(), QFontMetrics(font()).horizontalAdvance(text()));
        if (needed > room && room > 0) {
            QFont condensed = font();
            int stretch = std::max(kMinStretch, 100 * room / needed);
            condensed.setStretch(stretch);
            // Glyph advances round to whole pixels: narrow on until it fits.
            while (stretch > kMinStretch && QFontMetrics(condensed).horizontalAdvance(text()) > room)
                condensed.setStretch(--stretch);
            setFont(condensed);
        }
    }
    // As high as the design, or as the font's line box where that is higher, and higher
    // still by what the glyphs reach beyond the line box (a fallback font's ideographs may
    // stand taller than the main font's ascent); the line box stays centred on the design's
    // middle.
    const QFontMetrics metrics(font());
    const QRect ink = metrics.tightBoundingRect(text());
    const int overflow = std::max({0, -(metrics.ascent() + ink.top()), metrics.ascent() + ink.bottom() - (metrics.height() - 1)});
    const int width = std::max(sizeHint().width(), metrics.horizontalAdvance(text()));
    const int height = std::max(m_designHeight, metrics.height() + 2 * overflow);
    const int left = m_rightAligned ? m_anchor - width + 1 : m_anchor;
    setGeometry(left, m_middle - height / 2, width, height);
}

} // namespace forms
