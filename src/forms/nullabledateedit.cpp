#include "forms/nullabledateedit.h"

#include "forms/chinesefontcheck.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

namespace forms {

namespace {

// A date field with room on its left for the check box that sits inside its frame, as
// on a picker whose check box says whether it holds a date.
class CheckedDateField : public QDateEdit {
public:
    explicit CheckedDateField(QWidget* parent) : QDateEdit(parent) {}
    void reserve(int left, int right) { lineEdit()->setTextMargins(left, 0, right, 0); }

protected:
    // Tab leaves the picker at once instead of walking year, month and day: the picker is
    // one Tab stop, its sections are reached with Left and Right.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

} // namespace

// The drop-down arrow's width: narrow, the design width must still show the whole date.
constexpr int kDropDownWidth = 9;

NullableDateEdit::NullableDateEdit(QWidget* parent) : QWidget(parent), m_date(new CheckedDateField(this))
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
    m_dropDown = new QToolButton(m_date);
    m_dropDown->setObjectName(QStringLiteral("dropDown"));
    m_dropDown->setArrowType(Qt::DownArrow);
    m_dropDown->setAutoRaise(true);
    m_dropDown->setCursor(Qt::ArrowCursor);
    m_dropDown->setFocusPolicy(Qt::NoFocus);
    m_dropDown->setAccessibleName(QStringLiteral("日历"));
    m_dropDown->setIconSize(QSize(7, 7));
    connect(m_dropDown, &QToolButton::clicked, this, &NullableDateEdit::ShowCalendar);
    // The date in the dialogs' Chinese font, whose figures are narrower than most Latin
    // fonts': the whole date stays readable between the check box and the arrow. Only the
    // families are set; the size follows the form.
    const QStringList chinese = SimplifiedChineseFamilies();
    if (!chinese.isEmpty()) {
        QFont figures;
        figures.setFamilies(chinese);
        m_date->setFont(figures);
    }
    static_cast<CheckedDateField*>(m_date)->reserve(
        m_check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_check) + 1, kDropDownWidth);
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
    m_dropDown->setAccessibleName(name + QStringLiteral(" 日历")); // the button that drops the calendar down
}

QCalendarWidget* NullableDateEdit::Calendar() const
{
    return m_calendar && m_calendar->isVisible() ? m_calendar : nullptr;
}

void NullableDateEdit::ShowCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        m_calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        m_calendar->setFirstDayOfWeek(Qt::Sunday);
        m_calendar->installEventFilter(this);
        connect(m_calendar, &QCalendarWidget::clicked, this, &NullableDateEdit::chooseFromCalendar);
        connect(m_calendar, &QCalendarWidget::activated, this, &NullableDateEdit::chooseFromCalendar);
    }
    m_calendar->setFont(font()); // a window of its own: it does not inherit the picker's font
    m_calendar->setSelectedDate(m_date->date());
    m_calendar->adjustSize();
    // Below the picker, its left edges aligned, kept on the screen (above it when there is no
    // room below).
    const QSize size = m_calendar->sizeHint();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* place = screen()) {
        const QRect available = place->availableGeometry();
        if (at.y() + size.height() > available.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    }
    m_calendar->setGeometry(QRect(at, size));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void NullableDateEdit::chooseFromCalendar(const QDate& date)
{
    if (m_calendar)
        m_calendar->hide();
    if (!date.isValid())
        return;
    {
        const QSignalBlocker blockDate(m_date);
        m_date->setDate(date);
    }
    m_check->setChecked(true);
    update(true, m_date->date());
    m_date->setFocus(Qt::PopupFocusReason);
}

bool NullableDateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_date && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            m_check->click();
            return true;
        }
        if ((key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)
            || (key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier)) {
            ShowCalendar();
            return true;
        }
    }
    if (watched == m_calendar && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || (key->key() == Qt::Key_Up && key->modifiers() == Qt::AltModifier)) {
            m_calendar->hide();
            m_date->setFocus(Qt::PopupFocusReason);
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
    palette.setColor(QPalette::Text,
                     checked ? QPalette().color(QPalette::Text) : QPalette().color(QPalette::Disabled, QPalette::Text));
    m_date->setPalette(palette);
    const int frame = m_date->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    m_check->move(frame + 1, (m_date->height() - m_check->sizeHint().height()) / 2);
    m_dropDown->setGeometry(m_date->width() - frame - kDropDownWidth, frame, kDropDownWidth,
                            m_date->height() - 2 * frame);

    const QDate value = checked ? date : QDate();
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace forms
