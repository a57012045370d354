// The reference Qt Widgets host of QivBillSelect: a main window with its own database
// connection that lets the user pick documents and shows the picked records.
//
//   widgetshost [--odbc] DATABASE-FILE [--autopick KIND:ROWS]
//
// DATABASE-FILE is an SQLite database of the suite (billselect --make-demo demo.db writes
// one). The program opens it with Qt's QSQLITE driver, or with --odbc through QODBC and the
// SQLite ODBC driver ("Driver=SQLite3;Database=FILE"); a suite program would open its SQL
// Server the same way: "Driver=FreeTDS;Server=...;...".
//
// With --autopick the program plays the user itself, for runs without a person: it
// chooses the kind, clicks the pick button, ticks the first ROWS rows of the dialog's grid
// with the space bar and clicks OK; it then prints the keys the pick listed (Picked=), those
// of the rows its own query shows (Shown=) and the status bar (Status=), and exits.

#include "hostwindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &down);
    QApplication::sendEvent(widget, &up);
}

// Waits for the dialog and its first rows, as a user would, then ticks the first `rows` rows
// of its grid (VSG) and clicks OK. The controls are found by their object names, as scripts
// and accessibility tools do.
void tickAndOk(int rows)
{
    const auto later = [rows] { QTimer::singleShot(20, [rows] { tickAndOk(rows); }); };
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
        later();
        return;
    }
    auto* grid = dialog->findChild<QAbstractItemView*>(QStringLiteral("VSG"));
    auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
    if (!grid || !ok) {
        std::fprintf(stderr, "widgetshost: the dialog has no grid VSG and button cmdOK\n");
        dialog->close();
        return;
    }
    if (grid->model()->rowCount() < rows) {
        later(); // the search's first rows are not on screen yet
        return;
    }
    grid->setFocus();
    press(grid, Qt::Key_Home, Qt::ControlModifier); // the first row
    for (int row = 0; row < rows; ++row) {
        press(grid, Qt::Key_Space); // ticks the highlighted row
        press(grid, Qt::Key_Down);
    }
    ok->click();
}

void print(const char* name, const QString& value) { std::printf("%s=%s\n", name, value.toUtf8().constData()); }

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool odbc = arguments.removeAll(QStringLiteral("--odbc")) > 0;
    int autoKind = -1, autoRows = 0;
    const qsizetype autopick = arguments.indexOf(QStringLiteral("--autopick"));
    if (autopick >= 0 && autopick + 1 < arguments.size()) {
        const QStringList parts = arguments.takeAt(autopick + 1).split(QLatin1Char(':'));
        arguments.removeAt(autopick);
        autoKind = parts.value(0).toInt();
        autoRows = parts.value(1).toInt();
    }
    if (arguments.size() != 1 || arguments[0].startsWith(QLatin1String("--"))) {
        std::fprintf(stderr, "usage: widgetshost [--odbc] DATABASE-FILE [--autopick KIND:ROWS]\n");
        return 2;
    }

    QSqlDatabase database = QSqlDatabase::addDatabase(odbc ? QStringLiteral("QODBC") : QStringLiteral("QSQLITE"));
    database.setDatabaseName(odbc ? QStringLiteral("Driver=SQLite3;Database=") + arguments[0] : arguments[0]);
    if (!database.open()) {
        std::fprintf(stderr, "widgetshost: cannot open %s: %s\n", qPrintable(arguments[0]),
                     qPrintable(database.lastError().text()));
        return 1;
    }

    int status = 0;
    {
        std::unique_ptr<HostWindow> window;
        try {
            window = std::make_unique<HostWindow>(database);
        } catch (const std::invalid_argument& error) {
            std::fprintf(stderr, "widgetshost: %s\n", error.what());
            return 1;
        }
        window->show();
        if (autoKind >= 0) {
            if (!window->ChooseKind(gBillType(autoKind))) {
                std::fprintf(stderr, "widgetshost: kind %d is not offered\n", autoKind);
                return 2;
            }
            QTimer::singleShot(0, window.get(), [&window, autoRows] {
                window->activateWindow();
                QTimer::singleShot(0, [autoRows] { tickAndOk(autoRows); });
                window->PickButton()->click(); // returns when the dialog has closed
                print("Picked", window->PickedKeys().join(QLatin1Char(',')));
                print("Shown", window->ShownKeys().join(QLatin1Char(',')));
                print("Status", window->statusBar()->currentMessage());
                QApplication::quit();
            });
        }
        status = QApplication::exec();
    }
    database.close();
    return status;
}
