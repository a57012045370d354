#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace forms {

/// What accessibility tools hear of a filter combo: its label's caption as its name and its
/// text as its value. Qt's own combo interface on Linux names an editable combo by its text
/// once it holds one, so a combo that opens with a value ("1") was announced by that value
/// instead of by its label.
class NamedComboAccessible : public QAccessibleWidget {
public:
    /// Lets accessibility tools meet the combo through this interface.
    static void Apply(QComboBox* combo);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    explicit NamedComboAccessible(QComboBox* combo);
    static QAccessibleInterface* factory(const QString& className, QObject* object);
    QComboBox* combo() const;
};

} // namespace forms
