/*
 * Makes line edits select their whole text on entry: an event filter object, parented to the line
 * edit, watches its FocusIn events and hands each focus reason to SelectTextOnEntry, which picks
 * the moment.
 */
#include "forms/textselection.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace forms {

namespace {

class SelectOnFocus : public QObject {
public:
    explicit SelectOnFocus(QLineEdit* text) : QObject(text), m_text(text) { text->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_text && event->type() == QEvent::FocusIn)
            SelectTextOnEntry(m_text, static_cast<QFocusEvent*>(event)->reason());
        // The event is only watched, never consumed, so the box still handles its own focus.
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_text;
};

} // namespace

bool SelectTextOnEntry(QLineEdit* box, Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return true;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        box->selectAll();
        return true;
    default:
        return false;
    }
}

// The filter has the box as its QObject parent, so it is deleted with the box and no pointer is
// kept.
void SelectAllWhenEntered(QLineEdit* text) { new SelectOnFocus(text); }

} // namespace forms
