#include "forms/panellabel.h"

#include "forms/twips.h"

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
    fit();
}

void PanelLabel::setCaption(const QString& caption)
{
    setText(caption);
    fit();
}

void PanelLabel::fit()
{
    const QSize size = sizeHint();
    const int left = m_rightAligned ? m_anchor - size.width() + 1 : m_anchor;
    setGeometry(left, m_middle - size.height() / 2, size.width(), size.height());
}

} // namespace forms
