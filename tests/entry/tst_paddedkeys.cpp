// A key stored with trailing blanks comes back trimmed; on SQLite the host still finds it
// again through ResultSQL and through ResultTable, because character columns ignore trailing
// blanks in = and IN as the suite's server does. Leading blanks count, on both engines.

#include "dialogpick.h"
#include "hostdialogfixture.h"

#include <QLineEdit>
#include <QTest>

namespace {

class PaddedKeys : public testsupport::HostDialogTest {};

TEST_F(PaddedKeys, APickedStoreWithTrailingBlanksIsFoundThroughResultSqlAndResultTable)
{
    ado::ConnectionPtr connection = testsupport::OpenDemo(&m_trace);
    m_host.Connect(connection);
    ASSERT_EQ(
        testsupport::QueryLines(
            *connection, QStringLiteral("SELECT '[' || Store_ID || ']' FROM m_Store WHERE Store_ID LIKE 'CK91%'")),
        QStringList{QStringLiteral("[CK91  ]")});

    testsupport::PickWith(m_host, gBillTypeStore, [](QDialog& dialog) {
        auto* filter = dialog.findChild<QLineEdit*>(QStringLiteral("txtFilter(0)"));
        ASSERT_NE(filter, nullptr);
        filter->setFocus();
        QTest::keyClicks(filter, QStringLiteral("CK91"));
        testsupport::ClickButton(dialog, "chkAll");
        testsupport::ClickButton(dialog, "cmdOK");
    });
    ASSERT_EQ(m_host.ResultSQL(), QStringLiteral("'CK91'"));
    const QString table = m_host.ResultTable().toString();
    ASSERT_FALSE(table.isEmpty());

    // The host's own queries, on the connection it gave the component.
    EXPECT_EQ(testsupport::QueryLines(*connection, QStringLiteral("SELECT Name FROM m_Store WHERE Store_ID IN (")
                                                       + m_host.ResultSQL() + QStringLiteral(")")),
              QStringList{QStringLiteral("临时仓库")});
    EXPECT_EQ(testsupport::QueryLines(*connection, QStringLiteral("SELECT S.Name FROM m_Store S INNER JOIN ") + table
                                                       + QStringLiteral(" T ON S.Store_ID=T.Store_ID")),
              QStringList{QStringLiteral("临时仓库")});
    EXPECT_EQ(testsupport::QueryLines(*connection, QStringLiteral("SELECT T.Store_ID FROM ") + table
                                                       + QStringLiteral(" T WHERE T.Store_ID='CK91   '")),
              QStringList{QStringLiteral("CK91")});
    // Leading blanks stay significant.
    EXPECT_TRUE(testsupport::QueryLines(*connection, QStringLiteral("SELECT Name FROM m_Store WHERE Store_ID=' CK91'"))
                    .isEmpty());
    EXPECT_TRUE(m_boxes->boxes.isEmpty());
}

} // namespace
