#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QCheckBox;
class QDateEdit;
class QToolButton;

namespace forms {

/// A date picker that holds a date or no date: a date field with a check box inside its
/// frame. A cleared box means "no date"; the field then stays visible but greyed and
/// read-only, showing the last date it held. Every change of the value, by the user or by
/// code, emits valueChanged. The children are named "check" and "date".
///
/// The picker is one Tab stop: the keyboard works in the date field, where the space bar
/// ticks or clears the check box; the mouse clicks the box itself.
///
/// Like a desktop date picker it drops down a month calendar (named "calendar"): from the
/// arrow button at its right end (named "dropDown"), or with Alt+Down or F4 in the date
/// field. A day chosen there (a click, or Enter) becomes the picker's date and ticks the
/// box; Escape or a click elsewhere closes the calendar and changes nothing.
class NullableDateEdit : public QWidget {
    Q_OBJECT
public:
    explicit NullableDateEdit(QWidget* parent = nullptr);

    /// The date held, or an invalid QDate for no date.
    QDate Value() const;
    bool HasDate() const;
    /// Holds `date`; an invalid date means no date.
    void SetValue(const QDate& date);

    /// Names the picker, its check box and its date field for accessibility tools (the
    /// text of the label that stands for the picker).
    void SetAccessibleName(const QString& name);

    QCheckBox* CheckBox() const { return m_check; }
    QDateEdit* DateField() const { return m_date; }
    QToolButton* DropDownButton() const { return m_dropDown; }

    /// Opens the month calendar below the picker, on the date shown.
    void ShowCalendar();
    /// The calendar while it is open, nullptr otherwise.
    QCalendarWidget* Calendar() const;

signals:
    void valueChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update(bool checked, const QDate& date);
    void chooseFromCalendar(const QDate& date);

    QCheckBox* m_check;
    QDateEdit* m_date;
    QToolButton* m_dropDown;
    QCalendarWidget* m_calendar = nullptr; // a popup window of its own, made on first use
    QDate m_value;
};

} // namespace forms
