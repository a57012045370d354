#include "forms/filterinput.h"

#include "forms/sendkeys.h"
#include "forms/textselection.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace forms {

void LimitFilterText(QLineEdit* edit)
{
    edit->setMaxLength(kFilterTextMaxLength);
}

void FilterInput::Apply(QWidget* input, std::initializer_list<QWidget*> keyParts)
{
    auto* behaviour = new FilterInput(input);
    input->installEventFilter(behaviour);
    if (auto* text = qobject_cast<QLineEdit*>(input))
        LimitFilterText(text);
    for (QWidget* part : keyParts) {
        part->installEventFilter(behaviour);
        if (auto* text = qobject_cast<QLineEdit*>(part))
            LimitFilterText(text);
    }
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
        if (auto* text = qobject_cast<QLineEdit*>(watched); text && watched == parent())
            SelectTextOnEntry(text, static_cast<QFocusEvent*>(event)->reason());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace forms
