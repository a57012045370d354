#pragma once

#include <qivbillselect/clsmain.h>

#include <QMainWindow>
#include <QSqlDatabase>
#include <QStringList>

class QComboBox;
class QPushButton;
class QSqlQueryModel;
class QTableView;

/// The main window of a suite program as it uses QivBillSelect: its own database
/// connection, a choice of kind, a button that opens the pick, and a table that shows the
/// picked records by joining the pick's ResultTable in the program's own query. The
/// component's errors appear in the status bar instead of message boxes.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    /// Runs the component on `database` (open, QSQLITE or QODBC); throws
    /// std::invalid_argument when the component cannot share it.
    explicit HostWindow(const QSqlDatabase& database, QWidget* parent = nullptr);
    ~HostWindow() override;

    /// Chooses the kind of the next pick by its gBillType value; false when it is not offered.
    bool ChooseKind(gBillType kind);
    QPushButton* PickButton() const { return m_pick; }
    /// The keys of the last pick as the component listed them (ResultSQL).
    QStringList PickedKeys() const;
    /// The keys of the records the table shows.
    QStringList ShownKeys() const;

private:
    void pick();
    void showPicked();
    void showError(const QString& text);

    clsMain m_picker;
    QSqlDatabase m_database;
    QComboBox* m_kinds = nullptr;
    QPushButton* m_pick = nullptr;
    QTableView* m_table = nullptr;
    QSqlQueryModel* m_model = nullptr;
    bool m_failed = false; // an error was shown during the current pick
};
