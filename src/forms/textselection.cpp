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
        if (watched == m_text && event->type() == QEvent::FocusIn) {
            switch (static_cast<QFocusEvent*>(event)->reason()) {
            case Qt::MouseFocusReason:
                QTimer::singleShot(0, m_text, &QLineEdit::selectAll);
                break;
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                m_text->selectAll();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* m_text;
};

} // namespace

void SelectAllWhenEntered(QLineEdit* text) { new SelectOnFocus(text); }

} // namespace forms
