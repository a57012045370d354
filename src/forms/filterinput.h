#pragma once

#include <QObject>
#include <initializer_list>

class QWidget;

namespace forms {

/// How an input of a filter panel takes the keyboard: Enter moves the focus on as Tab does
/// (it never presses a button), and a text box input that is entered selects its whole text (after
/// a mouse click only once the click is done; getting the focus back with the window changes
/// nothing).
class FilterInput : public QObject {
    Q_OBJECT
public:
    /// Applies the behaviour to input (and, for a composite input, to the given parts that
    /// take the keys). The behaviour object is a child of input.
    static void Apply(QWidget* input, std::initializer_list<QWidget*> keyParts = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace forms
