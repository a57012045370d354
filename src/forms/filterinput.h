#pragma once

#include <QObject>
#include <initializer_list>

class QLineEdit;
class QWidget;

namespace forms {

/// The most characters a filter input takes: the longest LIKE pattern the suite's server
/// compares in Unicode, so every text that can be typed can also be matched, on both
/// engines. Longer typing or pasting is cut as a text box's maximum length cuts it. Counted
/// as the server counts (UTF-16 units); a cut never splits a character outside the basic
/// plane: it is left out whole.
inline constexpr int kFilterTextMaxLength = 4000;

/// Limits a text box of a filter panel (or a combo's edit field) to kFilterTextMaxLength.
void LimitFilterText(QLineEdit* edit);

/// How an input of a filter panel takes the keyboard: Enter moves the focus on as Tab does
/// (it never presses a button), and a text box input that is entered selects its whole text (after
/// a mouse click only once the click is done; getting the focus back with the window changes
/// nothing). Text boxes among the input and its key parts take at most kFilterTextMaxLength
/// characters.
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
