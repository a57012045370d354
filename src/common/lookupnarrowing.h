#pragma once

#include <QObject>

class QComboBox;
class QCompleter;
class QModelIndex;

namespace common {

class LookupFilterModel;

/// Narrows a lookup combo's list as the user types: typing opens a list of the items whose
/// code, name, pinyin initials or full pinyin contain the typed text (PinyinText), letter
/// case and full-width letters folded, every reading of a polyphone counted. Down moves into
/// the list; Return or a click takes an item exactly as choosing it from the combo's own list
/// does (the combo's current item and text are set, then activated is emitted); Esc closes
/// the list. A text typed and not taken stays in the box as typed: the list only offers.
///
/// The list is a QCompleter popup over a filter model of the combo's own items; it opens at
/// the width of the combo's list (forms::FitListToItems) in the list's font. The object is a
/// child of the combo. GUI thread only.
class LookupNarrowing : public QObject {
    Q_OBJECT
public:
    /// Gives the combo (editable, with its line edit) its narrowing; once per combo, later
    /// calls return the one it has.
    static LookupNarrowing* Attach(QComboBox& combo);

    /// The completer whose popup shows the narrowed list (for tests and screenshots).
    QCompleter* Completer() const { return m_completer; }
    /// The number of items the list offers for the text typed last.
    int Offered() const;

private:
    explicit LookupNarrowing(QComboBox& combo);
    void narrow(const QString& typed);
    void take(const QModelIndex& completionIndex);

    QComboBox& m_combo;
    LookupFilterModel* m_filter = nullptr;
    QCompleter* m_completer = nullptr;
};

} // namespace common
