#pragma once

#include "demofixture.h"
#include "entry/dispatch.h"
#include "errorboxes.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/clsmain.h"
#include "qivbillselect/errorhandler.h"

#include <QFile>
#include <QRect>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

/// A host that hands the library its own database: error boxes recorded on the demo day, a
/// folder for copies of the demo database, the host's own windows, and after each test the library's connection,
/// owner, handler, dialog hook and every Qt database let go.
class HostDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override { m_boxes = RecordErrorBoxesOnDemoDay(); }
    void TearDown() override
    {
        entry::SetDialogShownHook(nullptr);
        qivbillselect::SetErrorHandler(nullptr);
        m_host.Connect(nullptr);
        m_host.SetOwner(nullptr);
        forms::SetErrorPresenter(nullptr);
        for (const QString& name : QSqlDatabase::connectionNames())
            QSqlDatabase::removeDatabase(name);
    }

    // A copy of the demo database: a host writes the result table into its own file.
    QString demoCopy()
    {
        const QString path = m_dir.filePath(QStringLiteral("demo.db"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(DemoDatabasePath(), path));
        return path;
    }

    // A window of the host's at `place`, shown and active.
    static void showActive(QWidget& window, const QRect& place)
    {
        window.setGeometry(place);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Another window of the host's at `place`, shown behind `active`, which stays active.
    static void showBehind(QWidget& window, const QRect& place, QWidget& active)
    {
        window.setGeometry(place);
        window.show();
        active.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&active));
    }

    clsMain m_host;
    forms::RecordingPresenter* m_boxes = nullptr;
    QTemporaryDir m_dir;
};

} // namespace testsupport
