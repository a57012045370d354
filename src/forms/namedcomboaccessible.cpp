#include "forms/namedcomboaccessible.h"

#include <QComboBox>
#include <QLineEdit>

namespace forms {

namespace {

const char* const kMarker = "qivNamedByLabel";

} // namespace

NamedComboAccessible::NamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

void NamedComboAccessible::Apply(QComboBox* combo)
{
    static const bool installed = (QAccessible::installFactory(&NamedComboAccessible::factory), true);
    Q_UNUSED(installed);
    combo->setProperty(kMarker, true);
}

// Only the combos handed to Apply; every other combo of the program keeps Qt's interface.
QAccessibleInterface* NamedComboAccessible::factory(const QString& className, QObject* object)
{
    auto* combo = qobject_cast<QComboBox*>(object);
    if (className != QLatin1String("QComboBox") || !combo || !combo->property(kMarker).toBool())
        return nullptr;
    return new NamedComboAccessible(combo);
}

QComboBox* NamedComboAccessible::combo() const { return static_cast<QComboBox*>(widget()); }

QString NamedComboAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return combo()->isEditable() ? combo()->lineEdit()->text() : combo()->currentText();
    // The name: the combo's accessible name, else its label's caption.
    return QAccessibleWidget::text(t);
}

QStringList NamedComboAccessible::actionNames() const { return {showMenuAction()}; }

void NamedComboAccessible::doAction(const QString& actionName)
{
    if (actionName == showMenuAction())
        combo()->showPopup();
}

} // namespace forms
