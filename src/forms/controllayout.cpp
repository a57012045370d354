#include "forms/controllayout.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

namespace forms {

namespace {

bool isNamedControl(const QWidget* widget)
{
    const QString name = widget->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// A control that arranges its own parts (with a layout) or hands its focus to one of them is
// one control of the form; its parts, named or not, are not controls of their own.
bool isPartOfControl(const QWidget* widget, const QWidget* window)
{
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget())
        if (parent->layout() || parent->focusProxy())
            return true;
    return false;
}

// The room a button's style leaves for its caption.
QRect captionRoom(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<const QPushButton*>(button))
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    if (qobject_cast<const QCheckBox*>(button))
        return button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
    if (qobject_cast<const QRadioButton*>(button))
        return button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    return button->rect();
}

// The caption as drawn: a mnemonic's "&" takes no room.
QString shownText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1String("&&"), QLatin1String("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

} // namespace

QRect ControlLayout::ContentsRect(const QWidget* parent) { return parent->contentsRect(); }

QList<ControlLayout::Place> ControlLayout::Places(const QWidget* window)
{
    QList<Place> places;
    const QRect client = window->rect();
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!isNamedControl(control) || !control->isVisibleTo(window) || isPartOfControl(control, window))
            continue;
        const QRect rect(control->mapTo(window, QPoint(0, 0)), control->size());
        const QWidget* parent = control->parentWidget();
        const bool inParent = ContentsRect(parent).contains(control->geometry());
        places.append({control, rect, inParent && client.contains(rect)});
    }
    return places;
}

bool ControlLayout::CaptionShown(const QWidget* control)
{
    QString caption;
    QRect room;
    bool mnemonic = false;
    Qt::Alignment alignment = Qt::AlignVCenter;
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText || label->text().isEmpty())
            return true;
        mnemonic = label->buddy() != nullptr;
        caption = mnemonic ? shownText(label->text()) : label->text();
        const int margin = label->margin();
        room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        alignment = label->alignment();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return true;
        mnemonic = true;
        caption = shownText(button->text());
        room = captionRoom(button);
    } else {
        return true;
    }
    const QFontMetrics metrics(control->font());
    if (metrics.horizontalAdvance(caption) > room.width())
        return false;
    // Vertically what counts is the ink: the glyphs and a mnemonic's underline, drawn from a
    // line box placed in the room as the alignment says; the line box's blank top and bottom
    // may be cut off.
    int lineTop = room.top();
    if (alignment & Qt::AlignVCenter)
        lineTop = room.top() + (room.height() - metrics.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        lineTop = room.bottom() + 1 - metrics.height();
    const int baseline = lineTop + metrics.ascent();
    const QRect ink = metrics.tightBoundingRect(caption);
    int inkBottom = baseline + ink.bottom();
    if (mnemonic && caption != control->property("text").toString())
        inkBottom = std::max(inkBottom, baseline + std::max(1, metrics.underlinePos()) + metrics.lineWidth());
    return baseline + ink.top() >= 0 && inkBottom < control->height();
}

} // namespace forms
