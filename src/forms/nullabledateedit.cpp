#include "forms/nullabledateedit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

namespace forms {

namespace {

// A date field with room on its left for the check box that sits inside its frame, as
// on a picker whose check box says whether it holds a date.
class CheckedDateField : public QDateEdit {
public:
    explicit CheckedDateField(QWidget* parent) : QDateEdit(parent) {}
    void reserveLeft(int pixels) { lineEdit()->setTextMargins(pixels, 0, 0, 0); }

protected:
    // Tab leaves the picker at once instead of walking year, month and day: the picker is
    // one Tab stop, its sections are reached with Left and Right.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

NullableDateEdit::NullableDateEdit(QWidget* parent)
    : QWidget(parent), m_date(new CheckedDateField(this))
{
    m_check = new QCheckBox(m_date);
    m_check->setObjectName(QStringLiteral("check"));
    m_check->setCursor(Qt::ArrowCursor);
    m_check->setFocusPolicy(Qt::NoFocus); // one Tab stop: the space bar in the date ticks it
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // No spin or drop-down buttons: in the design width the whole date stays readable.
    // The keyboard (digits, Up and Down) and the mouse wheel change it.
    m_date->setButtonSymbols(QAbstractSpinBox::NoButtons);
    static_cast<CheckedDateField*>(m_date)->reserveLeft(
        m_check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_check) + 4);
    setFocusProxy(m_date);
    m_date->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_date);

    connect(m_check, &QCheckBox::toggled, this, [this](bool checked) { update(checked, m_date->date()); });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_check->isChecked())
            update(true, date);
    });
    update(false, m_date->date());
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

void NullableDateEdit::SetAccessibleName(const QString& name)
{
    setAccessibleName(name);
    m_check->setAccessibleName(name);
    m_date->setAccessibleName(name);
}

bool NullableDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_date && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            m_check->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NullableDateEdit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update(m_check->isChecked(), m_date->date());
}

void NullableDateEdit::update(bool checked, const QDate& date)
{
    // Without a date the field keeps showing the last one, greyed and not editable.
    m_date->setReadOnly(!checked);
    QPalette palette = m_date->palette();
    palette.setColor(QPalette::Text, checked ? QPalette().color(QPalette::Text)
                                             : QPalette().color(QPalette::Disabled, QPalette::Text));
    m_date->setPalette(palette);
    const int left = m_date->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 1;
    m_check->move(left, (m_date->height() - m_check->sizeHint().height()) / 2);

    const QDate value = checked ? date : QDate();
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace forms
