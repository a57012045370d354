#include "forms/framestyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace forms {

namespace {

// The caption starts this far from the frame's left edge, with this much blank on either
// side where it interrupts the border line.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionGap = 2;
// The etched border is two lines wide; the contents keep clear of it.
constexpr int kBorder = 2;

// The caption's glyphs relative to its baseline. A caption is drawn by its ink, not by the
// font's line box: fonts with tall line boxes (CJK fonts) would otherwise need more room
// above the first row than the designs leave.
QRect captionInk(const QStyleOptionGroupBox& box)
{
    return box.text.isEmpty() ? QRect() : box.fontMetrics.tightBoundingRect(box.text);
}

// The caption's place in the frame: its ink starts at the top edge.
QRect captionRect(const QStyleOptionGroupBox& box)
{
    if (box.text.isEmpty())
        return {};
    const QRect ink = captionInk(box);
    const int width = box.fontMetrics.horizontalAdvance(box.text);
    return {box.rect.left() + kCaptionIndent, box.rect.top(), width, ink.height()};
}

// The border's top line runs through the caption's middle.
int borderTop(const QStyleOptionGroupBox& box) { return box.rect.top() + captionRect(box).height() / 2; }

} // namespace

FrameStyle::FrameStyle(QStyle* base) : QProxyStyle(base) {}

void FrameStyle::Apply(QGroupBox* frame)
{
    static QPointer<FrameStyle> shared;
    if (!shared) {
        shared = new FrameStyle(QStyleFactory::create(QApplication::style()->name()));
        shared->setParent(qApp); // goes with the application
    }
    frame->setStyle(shared);
}

QRect FrameStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                 const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox))
        return QProxyStyle::subControlRect(control, option, part, widget);
    switch (part) {
    case SC_GroupBoxFrame:
        return box->rect.adjusted(0, borderTop(*box) - box->rect.top(), 0, 0);
    case SC_GroupBoxLabel:
        return captionRect(*box);
    case SC_GroupBoxContents: {
        const QRect caption = captionRect(*box);
        const int top = caption.isEmpty() ? box->rect.top() + kBorder : caption.bottom() + 1 + kBorder;
        return QRect(QPoint(box->rect.left() + kBorder, top), box->rect.bottomRight() - QPoint(kBorder, kBorder));
    }
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

void FrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const
{
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !box || (box->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    // An etched border: a shadow line and a light line beside it.
    const QRect border = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
    const QRect outer = border.adjusted(0, 0, -1, -1);
    painter->setPen(box->palette.color(QPalette::Mid));
    painter->drawRect(outer.adjusted(0, 0, -1, -1));
    painter->setPen(box->palette.color(QPalette::Light));
    painter->drawRect(outer.adjusted(1, 1, 0, 0));

    const QRect caption = captionRect(*box);
    if (!caption.isEmpty()) {
        painter->fillRect(caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0), box->palette.brush(QPalette::Window));
        const bool enabled = box->state & State_Enabled;
        painter->setPen(box->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter->setFont(widget ? widget->font() : painter->font());
        painter->drawText(QPoint(caption.left(), caption.top() - captionInk(*box).top()), box->text);
    }
    painter->restore();
}

} // namespace forms
