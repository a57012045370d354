#include "forms/filterinput.h"

#include "forms/sendkeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace forms {

void FilterInput::Apply(QWidget* input, std::initializer_list<QWidget*> keyParts)
{
    auto* behaviour = new FilterInput(input);
    input->installEventFilter(behaviour);
    for (QWidget* part : keyParts)
        part->installEventFilter(behaviour);
}

bool FilterInput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SendTabKey();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Only a text box that is itself the input: a combo's edit field keeps its caret.
        if (auto* text = qobject_cast<QLineEdit*>(watched); text && watched == parent()) {
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::MouseFocusReason:
                // The click would place the caret right after: select once it is done.
                QTimer::singleShot(0, text, &QLineEdit::selectAll);
                break;
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                text->selectAll();
                break;
            default:
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace forms
