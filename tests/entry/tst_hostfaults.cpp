// What a host does around a pick cannot crash the component: its database closed, opened
// again or removed under an adopted connection, its window deleted or closed while the
// dialog loads, its own button clicked during the load, a pick asked for right after one
// closed when no window is active yet.

#include "demofixture.h"
#include "dialogpick.h"
#include "entry/dispatch.h"
#include "entry/modulestate.h"
#include "errorboxes.h"
#include "forms/errorpresenter.h"
#include "hostdatabasefixture.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/errorhandler.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kHost = QStringLiteral("host");

using HostFaults = testsupport::HostDatabaseTest;

// ---- The host's database under an adopted connection -------------------------------------

enum class Fault { Close, CloseAndOpen, Remove };

struct DatabaseFault {
    const char* name;
    const char* driver;
    const char* databaseName; // %1: the database file
    Fault fault;
    bool whileOpen; // during the dialog (else between Connect and ShowBillSelect)
    const char* says;
};

void apply(Fault fault)
{
    switch (fault) {
    case Fault::Close:
        QSqlDatabase::database(kHost, false).close();
        break;
    case Fault::CloseAndOpen: {
        QSqlDatabase database = QSqlDatabase::database(kHost, false);
        database.close();
        ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
        break;
    }
    case Fault::Remove:
        QSqlDatabase::removeDatabase(kHost); // the library still holds a copy
        break;
    }
}

class HostDatabaseFaults : public HostFaults, public ::testing::WithParamInterface<DatabaseFault> {};

// Every search after the fault fails with the dialog's error box naming it, shown once for
// the unchanged failure while the host's handler hears of each, and the dialog goes on; no
// statement runs on the old handle (the sanitizer build reads no freed memory).
TEST_P(HostDatabaseFaults, EverySearchFailsWithOneBoxAndNoStatementRunsOnTheOldHandle)
{
    const DatabaseFault& c = GetParam();
    int heard = 0;
    qivbillselect::SetErrorHandler([&heard](const qivbillselect::ErrorInfo&) {
        ++heard;
        return false;
    });
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QLatin1String(c.driver), kHost);
        database.setDatabaseName(QString::fromLatin1(c.databaseName).arg(demoCopy()));
        ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
        m_host.Connect(database);
    }
    if (!c.whileOpen)
        apply(c.fault);
    int heardBeforeTyping = -1;
    bool stillOpen = false;
    testsupport::PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) {
        if (c.whileOpen) {
            EXPECT_TRUE(m_boxes->boxes.isEmpty()) << m_boxes->boxes.value(0).text.toStdString();
            apply(c.fault);
        }
        heardBeforeTyping = heard;
        auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        ASSERT_NE(filter, nullptr);
        filter->setFocus();
        QTest::keyClicks(filter, QStringLiteral("PD"));
        stillOpen = dialog.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    qivbillselect::SetErrorHandler(nullptr);
    EXPECT_GT(heard, heardBeforeTyping); // the typed searches fail too
    ASSERT_EQ(m_boxes->boxes.size(), 1);
    for (const auto& box : m_boxes->boxes) {
        EXPECT_EQ(box.caption, QStringLiteral("错误"));
        EXPECT_TRUE(box.text.contains(QLatin1String(c.says))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("错误源:QivBillSelect63"))) << box.text.toStdString();
    }

    // Handed over again once reopened, the database serves the dialog as before.
    if (c.fault == Fault::CloseAndOpen) {
        m_boxes->boxes.clear();
        m_host.Connect(QSqlDatabase::database(kHost, false));
        testsupport::PickWith(m_host, gBillTypeStkChk, [](QDialog&) {});
        EXPECT_TRUE(m_boxes->boxes.isEmpty()) << m_boxes->boxes.value(0).text.toStdString();
    }
}

constexpr const char* kClosed = "The host closed its database connection \"host\"; the statement is not run.";
constexpr const char* kReopened = "The host closed its database connection \"host\" and opened it again";
constexpr const char* kRemoved = "The host removed its database connection \"host\"";

INSTANTIATE_TEST_SUITE_P(
    Drivers, HostDatabaseFaults,
    ::testing::Values(
        DatabaseFault{"sqliteClosed", "QSQLITE", "%1", Fault::Close, false, kClosed},
        DatabaseFault{"sqliteReopened", "QSQLITE", "%1", Fault::CloseAndOpen, false, kReopened},
        DatabaseFault{"sqliteRemoved", "QSQLITE", "%1", Fault::Remove, false, kRemoved},
        DatabaseFault{"sqliteClosedWhileOpen", "QSQLITE", "%1", Fault::Close, true, kClosed},
        DatabaseFault{"sqliteReopenedWhileOpen", "QSQLITE", "%1", Fault::CloseAndOpen, true, kReopened},
        DatabaseFault{"sqliteRemovedWhileOpen", "QSQLITE", "%1", Fault::Remove, true, kRemoved},
        DatabaseFault{"odbcClosed", "QODBC", "Driver=SQLite3;Database=%1", Fault::Close, false, kClosed},
        DatabaseFault{"odbcReopened", "QODBC", "Driver=SQLite3;Database=%1", Fault::CloseAndOpen, false, kReopened},
        DatabaseFault{"odbcRemoved", "QODBC", "Driver=SQLite3;Database=%1", Fault::Remove, false, kRemoved},
        DatabaseFault{"odbcClosedWhileOpen", "QODBC", "Driver=SQLite3;Database=%1", Fault::Close, true, kClosed},
        DatabaseFault{"odbcReopenedWhileOpen", "QODBC", "Driver=SQLite3;Database=%1", Fault::CloseAndOpen, true,
                      kReopened},
        DatabaseFault{"odbcRemovedWhileOpen", "QODBC", "Driver=SQLite3;Database=%1", Fault::Remove, true, kRemoved}),
    [](const ::testing::TestParamInfo<DatabaseFault>& info) { return std::string(info.param.name); });

// ---- The owner window going while the dialog loads ---------------------------------------

struct OwnerFault {
    const char* name;
    gBillType kind;
    int delayMs;      // of the host's timer, started just before ShowBillSelect
    bool closeItself; // the host closes its window (deleted on close) instead of deleting it
};

class OwnerGone : public HostFaults, public ::testing::WithParamInterface<OwnerFault> {};

// The load's first search lets the host's timer run: the window goes, the dialog does not
// go with it, no freed object is touched, and the pick ends as with the close box.
TEST_P(OwnerGone, DuringTheLoadEndsThePickLikeTheCloseBox)
{
    const OwnerFault& c = GetParam();
    m_host.Connect(testsupport::OpenDemo());
    auto* window = new QMainWindow;
    showActive(*window, QRect(60, 60, 600, 450));
    const QPointer<QMainWindow> owner(window);
    entry::gBillID = QStringLiteral("before");

    QTimer::singleShot(c.delayMs, window, [window, c] {
        if (c.closeItself) {
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->close();
        } else {
            delete window;
        }
    });
    bool ownerAliveWhenShown = true;
    int shown = 0;
    entry::SetDialogShownHook([&](QDialog& dialog) {
        ++shown;
        ownerAliveWhenShown = !owner.isNull() && owner->isVisible();
        // A dialog that shows is closed after a while, unless its owner's going closed it.
        QTimer::singleShot(300, &dialog, [&dialog] { dialog.close(); });
    });
    m_host.ShowBillSelect(c.kind);
    entry::SetDialogShownHook(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(owner.isNull() || !owner->isVisible());
    if (shown)
        EXPECT_TRUE(ownerAliveWhenShown) << "a dialog shown after its owner went";
    EXPECT_EQ(entry::gBillID, QStringLiteral("before"));
    EXPECT_TRUE(m_boxes->boxes.isEmpty()) << m_boxes->boxes.value(0).text.toStdString();
    delete owner.data();
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnerGone,
                         ::testing::Values(OwnerFault{"bill0ms", gBillTypeBack, 0, false},
                                           OwnerFault{"bill5ms", gBillTypeBack, 5, false},
                                           OwnerFault{"bill20ms", gBillTypeBack, 20, false},
                                           OwnerFault{"billClosesItself", gBillTypeBack, 0, true},
                                           OwnerFault{"picker0ms", gBillTypeCustomer, 0, false},
                                           OwnerFault{"picker20ms", gBillTypeStore, 20, false},
                                           OwnerFault{"material0ms", gBillTypeMaterial, 0, false},
                                           OwnerFault{"material20ms", gBillTypeMaterial, 20, false},
                                           OwnerFault{"processCount0ms", gBillTypePDCount, 0, false},
                                           OwnerFault{"processCount20ms", gBillTypePDCount, 20, false},
                                           OwnerFault{"processCountClosesItself", gBillTypePDCount, 0, true}),
                         [](const ::testing::TestParamInfo<OwnerFault>& info) { return std::string(info.param.name); });

// The load's failing first search shows a real message box, owned by the host's window (the
// active one while the dialog loads); the host deletes that window while the box is open.
TEST_F(HostFaults, OwnerDeletedWhileAnErrorBoxOfTheLoadIsOpen)
{
    forms::SetErrorPresenter(nullptr); // the message box itself
    m_host.Connect(testsupport::OpenDemo());
    m_host.InitSQL(QStringLiteral("A.NoSuchColumn=1"));
    auto* window = new QMainWindow;
    showActive(*window, QRect(60, 60, 600, 450));
    const QPointer<QMainWindow> owner(window);
    int boxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        delete owner.data(); // the host's timer, while the box is open (it may take the box along)
        if (box)
            box->done(QMessageBox::Ok);
    });
    watch.start(10);
    int shown = 0;
    entry::SetDialogShownHook([&](QDialog& dialog) {
        ++shown;
        QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
    });
    m_host.ShowBillSelect(gBillTypeBack);
    watch.stop();
    EXPECT_GE(boxes, 1);
    EXPECT_TRUE(owner.isNull());
    EXPECT_EQ(shown, 0); // its owner gone during the load, the dialog never shows
}

// The owner deleted while the dialog is open closes it, as its close box does.
TEST_F(HostFaults, OwnerDeletedWhileTheDialogIsOpenClosesIt)
{
    m_host.Connect(testsupport::OpenDemo());
    auto* window = new QMainWindow;
    showActive(*window, QRect(60, 60, 600, 450));
    const QPointer<QMainWindow> owner(window);
    entry::gBillID = QStringLiteral("before");
    bool closedByOwner = false;
    entry::SetDialogShownHook([&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&, window] {
            delete window;
            closedByOwner = !dialog.isVisible();
            dialog.close();
        });
    });
    m_host.ShowBillSelect(gBillTypeStkChk);
    EXPECT_TRUE(owner.isNull());
    EXPECT_TRUE(closedByOwner);
    EXPECT_EQ(entry::gBillID, QStringLiteral("before"));
}

// ---- Host input while a pick runs ----------------------------------------------------------

// The host's own button clicked three times while the dialog loads, and a pick asked for by a
// host's timer while one is open: neither starts a second pick.
TEST_F(HostFaults, NoNestedPickFromTheHostsButtonOrTimer)
{
    m_host.Connect(testsupport::OpenDemo());
    QMainWindow window;
    auto* button = new QPushButton(QStringLiteral("pick"), &window);
    button->setObjectName(QStringLiteral("hostPick"));
    window.setCentralWidget(button);
    showActive(window, QRect(60, 60, 400, 300));

    int clicks = 0;
    bool picks = true;
    QObject::connect(button, &QPushButton::clicked, [&] {
        ++clicks;
        if (picks)
            m_host.ShowBillSelect(gBillTypeStkChk);
    });
    int dialogs = 0;
    bool timerPickReturned = false;
    entry::SetDialogShownHook([&](QDialog& dialog) {
        ++dialogs;
        QTimer::singleShot(0, &dialog, [&] {
            m_host.ShowBillSelect(gBillTypeCustomer); // returns at once
            timerPickReturned = true;
            QTest::mouseClick(button, Qt::LeftButton); // blocked while the dialog is open
            dialog.close();
        });
    });
    // The clicks come as soon as events are handled: in the load, should it let them through,
    // else once the dialog shows.
    QTimer::singleShot(0, button, [button] {
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(button, Qt::LeftButton);
    });
    m_host.ShowBillSelect(gBillTypeStkChk);
    entry::SetDialogShownHook(nullptr);

    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(timerPickReturned);
    EXPECT_EQ(entry::gCurBillType, gBillTypeStkChk); // the refused call changed nothing

    // Once the pick is over, the host's button works again.
    picks = false;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

// ---- The owner of a pick asked for right after one closed ---------------------------------

// No window is active until the window manager gives the focus back to the host: the second
// dialog still belongs to the host's window, centred over where it has moved, and above it;
// an owner the host names still wins.
TEST_F(HostFaults, ASecondPickRightAfterOneBelongsToTheMovedHostWindow)
{
    m_host.Connect(testsupport::OpenDemo());
    QMainWindow window;
    showActive(window, QRect(40, 40, 420, 320));
    QMainWindow named;
    ASSERT_NO_FATAL_FAILURE(showBehind(named, QRect(300, 200, 420, 320), window));

    struct Seen {
        QWindow* transient = nullptr;
        QPoint offset;
    };
    const auto pick = [&](const QWidget& owner) {
        Seen seen;
        testsupport::PickWith(m_host, gBillTypeStkChk, [&](QDialog& dialog) {
            seen.transient = dialog.windowHandle() ? dialog.windowHandle()->transientParent() : nullptr;
            seen.offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
        });
        return seen;
    };

    const Seen first = pick(window);
    EXPECT_EQ(first.transient, window.windowHandle());
    // Where the dialog (about 560 x 380) fits over the window on the 800 x 600 screen.
    for (const QPoint to : {QPoint(250, 180), QPoint(100, 100)}) {
        window.move(to);
        QTRY_COMPARE(window.pos(), to);
        QApplication::setActiveWindow(nullptr); // the window manager has not re-activated the host yet
        ASSERT_EQ(QApplication::activeWindow(), nullptr);
        const Seen next = pick(window);
        EXPECT_EQ(next.transient, window.windowHandle());
        EXPECT_LE(std::abs(next.offset.x()), 2) << next.offset.x();
        EXPECT_LE(std::abs(next.offset.y()), 2) << next.offset.y();
    }

    m_host.SetOwner(&named);
    QApplication::setActiveWindow(nullptr);
    const Seen owned = pick(named);
    EXPECT_EQ(owned.transient, named.windowHandle());
    EXPECT_LE(std::abs(owned.offset.x()), 2) << owned.offset.x();
    EXPECT_LE(std::abs(owned.offset.y()), 2) << owned.offset.y();
}

} // namespace
