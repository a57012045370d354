#include "forms/nullabledateedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

namespace forms {

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_date(new QDateEdit(this))
{
    m_check->setObjectName(QStringLiteral("check"));
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_date->setEnabled(false);
    setFocusProxy(m_date);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_date, 1);

    connect(m_check, &QCheckBox::toggled, this, [this](bool checked) { update(checked, m_date->date()); });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_check->isChecked())
            update(true, date);
    });
}

QDate NullableDateEdit::Value() const { return m_value; }
bool NullableDateEdit::HasDate() const { return m_value.isValid(); }

void NullableDateEdit::SetValue(const QDate& date)
{
    const QSignalBlocker blockCheck(m_check);
    const QSignalBlocker blockDate(m_date);
    if (date.isValid())
        m_date->setDate(date);
    m_check->setChecked(date.isValid());
    update(date.isValid(), m_date->date());
}

void NullableDateEdit::update(bool checked, const QDate& date)
{
    m_date->setEnabled(checked);
    const QDate value = checked ? date : QDate();
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace forms
