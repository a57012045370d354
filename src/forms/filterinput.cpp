#include "forms/filterinput.h"

#include "forms/sendkeys.h"
#include "forms/textselection.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace forms {

namespace {

// Keeps a text box's text made of whole characters. The maximum length cuts an insertion
// after so many UTF-16 units, which can leave the first half of a surrogate pair at the cut
// (read later as U+FFFD); such a half is dropped, as the caret moves past it.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override
    {
        for (qsizetype i = 0; i < input.size();) {
            if (input[i].isHighSurrogate() && i + 1 < input.size() && input[i + 1].isLowSurrogate()) {
                i += 2;
                continue;
            }
            if (input[i].isSurrogate()) {
                input.remove(i, 1);
                if (position > i)
                    --position;
                continue;
            }
            ++i;
        }
        return Acceptable;
    }
};

} // namespace

void LimitFilterText(QLineEdit* edit)
{
    edit->setMaxLength(kFilterTextMaxLength);
    edit->setValidator(new WholeCharacters(edit));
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
