// A host program of QivBillSelect: it opens a database, lets the user pick documents of one
// kind and prints what the pick hands back. Everything it uses comes from the installed
// public headers.
//
//   host URL KIND [--init-sql CONDITION] [--pick FILTER]
//
// URL is sqlite:PATH or odbc:CONNECTION-STRING, KIND a number 0-42. With --pick the host
// plays the user itself (for runs without a person): it types FILTER into the first text
// box, ticks the first row found with the space bar and clicks OK.

#include <qivbillselect/clsmain.h>
#include <qivbillselect/version.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>
#include <exception>

namespace {

void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(widget, &down);
    QApplication::sendEvent(widget, &up);
}

// Waits for the dialog to show, then acts on it. The dialog's controls are found by their
// object names, the names scripts and accessibility tools use: txtFilter(0), VSG (the
// grid), cmdOK.
void pickAsUser(const QString& filter)
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
        QTimer::singleShot(20, [filter] { pickAsUser(filter); });
        return;
    }
    auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
    auto* grid = dialog->findChild<QAbstractItemView*>(QStringLiteral("VSG"));
    auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
    if (!text || !grid || !ok) {
        std::fprintf(stderr, "host: the dialog has not the expected controls\n");
        dialog->close();
        return;
    }
    text->setText(filter); // every change of a filter searches again
    grid->setFocus();
    press(grid, Qt::Key_Home, Qt::ControlModifier); // the first row
    press(grid, Qt::Key_Space);                     // ticks the highlighted row
    ok->click();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    QString initSql;
    QString pickFilter;
    bool scripted = false;
    for (qsizetype i = 0; i + 1 < arguments.size();) {
        if (arguments[i] == QLatin1String("--init-sql")) {
            initSql = arguments.takeAt(i + 1);
            arguments.removeAt(i);
        } else if (arguments[i] == QLatin1String("--pick")) {
            pickFilter = arguments.takeAt(i + 1);
            arguments.removeAt(i);
            scripted = true;
        } else {
            ++i;
        }
    }
    bool isNumber = false;
    const int kind = arguments.size() == 2 ? arguments[1].toInt(&isNumber) : -1;
    if (!isNumber) {
        std::fprintf(stderr, "usage: host URL KIND [--init-sql CONDITION] [--pick FILTER]\n");
        return 2;
    }

    std::printf("QivBillSelect %s (built against %s)\n", qivbillselect::Version(), QIVBILLSELECT_VERSION_STRING);
    qivbillselect::ConnectionPtr connection;
    try {
        connection = qivbillselect::OpenConnection(arguments[0]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "host: %s\n", error.what());
        return 1;
    }

    clsMain picker;
    picker.Connect(connection);
    picker.InitSQL(initSql);
    if (scripted)
        QTimer::singleShot(0, [pickFilter] { pickAsUser(pickFilter); });
    try {
        picker.ShowBillSelect(gBillType(kind));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "host: the dialog failed: %s\n", error.what());
        return 1;
    }

    std::printf("BillID=%s\n", picker.BillID().toUtf8().constData());
    std::printf("ResultSQL=%s\n", picker.ResultSQL().toUtf8().constData());
    std::printf("ResultTable=%s\n", picker.ResultTable().toString().toUtf8().constData());
    return 0;
}
