#include "common/clsresize.h"

#include "forms/placed.h"
#include "forms/twips.h"

#include <QFrame>
#include <QGroupBox>
#include <QProgressBar>
#include <QScreen>

namespace common {

namespace {

int innerHeight(const QWidget* form) { return forms::PixelsToTwipsY(form->height()); }
int innerWidth(const QWidget* form) { return forms::PixelsToTwipsX(form->width()); }
int outerHeight(const QWidget* form) { return forms::PixelsToTwipsY(form->frameGeometry().height()); }
int outerWidth(const QWidget* form) { return forms::PixelsToTwipsX(form->frameGeometry().width()); }

bool isLine(const QWidget* control)
{
    const auto* frame = qobject_cast<const QFrame*>(control);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// The form's own controls in creation order: its named child widgets, and those inside its
// frames. A user control's children belong to the user control, which lays them out itself.
QList<QWidget*> formControls(const QWidget* parent)
{
    QList<QWidget*> controls;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        controls << child;
        if (qobject_cast<const QGroupBox*>(child))
            controls << formControls(child);
    }
    return controls;
}

} // namespace

void clsResize::oForm(QWidget* form)
{
    m_form = form;
    if (!form)
        return;
    m_refHeight = innerHeight(form);
    m_refWidth = innerWidth(form);
    m_minHeight = outerHeight(form);
    m_minWidth = outerWidth(form);
    m_minHasFrame = outerHeight(form) > innerHeight(form) || outerWidth(form) > innerWidth(form);
    if (const QScreen* screen = form->screen()) {
        const QRect area = screen->geometry();
        form->move((area.width() - form->width()) / 2, (area.height() - form->height()) / 2);
    }
}

void clsResize::SetOldSize(int lngHeight, int lngWidth)
{
    m_refHeight = lngHeight;
    m_refWidth = lngWidth;
}

void clsResize::Resize()
{
    QWidget* form = m_form;
    if (!form || form->isMinimized())
        return;
    // Snap back to the handed-over size; the resulting nested resize event lays out itself.
    const int frameHeight = outerHeight(form) - innerHeight(form);
    const int frameWidth = outerWidth(form) - innerWidth(form);
    // A form handed over before it was shown had no frame yet; its minimum outer size gets
    // the frame as soon as the frame is known.
    if (!m_minHasFrame && (frameHeight > 0 || frameWidth > 0)) {
        m_minHeight += frameHeight;
        m_minWidth += frameWidth;
        m_minHasFrame = true;
    }
    if (outerHeight(form) <= m_minHeight)
        form->resize(form->width(), forms::TwipsToPixelsY(m_minHeight - frameHeight));
    if (outerWidth(form) <= m_minWidth)
        form->resize(forms::TwipsToPixelsX(m_minWidth - frameWidth), form->height());

    m_heightChange = innerHeight(form) - m_refHeight;
    m_widthChange = innerWidth(form) - m_refWidth;
    if (m_heightChange != 0 || m_widthChange != 0)
        for (QWidget* control : formControls(form))
            apply(control, m_heightChange, m_widthChange);
    m_refHeight = innerHeight(form);
    m_refWidth = innerWidth(form);
}

void clsResize::apply(QWidget* control, int heightChange, int widthChange) const
{
    QRect g = forms::GeometryInTwips(control); // left, top, width, height in twips
    int left = g.left(), top = g.top(), width = g.width(), height = g.height();
    // Each change is tried on its own: one that would give a negative size is skipped.
    auto addTop = [&] { top += heightChange; };
    auto addLeft = [&] { left += widthChange; };
    auto addHeight = [&] {
        if (height + heightChange >= 0)
            height += heightChange;
    };
    auto addWidth = [&] {
        if (width + widthChange >= 0)
            width += widthChange;
    };

    const QVariant tagValue = control->property(forms::kTag);
    if (tagValue.isValid() && !tagValue.canConvert<QString>())
        return; // a tag that cannot be read
    const QString tag = tagValue.toString().toLower();

    if (qobject_cast<const QProgressBar*>(control)) {
        addTop();
        addWidth();
    } else if (isLine(control)) {
        if (tag == QLatin1String("fix"))
            return;
        addWidth();
    } else if (tag == QLatin1String("fix")) {
        return;
    } else if (tag == QLatin1String("all")) {
        addTop();
        addLeft();
    } else if (tag == QLatin1String("top")) {
        addTop();
    } else if (tag == QLatin1String("left")) {
        addLeft();
    } else if (tag == QLatin1String("height")) {
        addHeight();
    } else if (tag == QLatin1String("width")) {
        addWidth();
    } else {
        addHeight();
        addWidth();
    }
    forms::PlaceInTwips(control, left, top, width, height);
}

} // namespace common
