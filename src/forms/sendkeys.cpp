#include "forms/sendkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace forms {

void SendTabKey()
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    // Post rather than send: the handler that asked for the Tab finishes first, as with
    // a keystroke placed in the input queue.
    QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    QCoreApplication::postEvent(focused, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier));
}

} // namespace forms
