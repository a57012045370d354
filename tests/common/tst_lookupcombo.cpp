/*
 * Checks the lookup combo filler and the key taken from a combo item, using a fake connection. The
 * fake records each statement and answers with texts in one TmpName column, so tests can compare
 * the SQL built from table, key, display and width with what the combo ends up holding. A table of
 * empty cases shows that a blank table name, a failing query, an unknown record count or a null
 * connection each leave the combo with no items and no text, and how many statements each sends. A
 * second table fixes how GetComboKey splits an item.
 */
#include "ado/connection.h"
#include "common/lookupcombo.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// Records every statement and answers with a one-column recordset of the given texts
// (a null QString is a database NULL), or fails.
class FakeConnection : public ado::Connection {
public:
    QStringList statements;
    QStringList answer;
    bool fail = false;
    bool countUnknown = false;

    QString Description() const override { return QStringLiteral("fake"); }

protected:
    ado::RecordsetPtr DoExecute(const QString& sql) override
    {
        statements << sql;
        if (fail)
            throw ado::DbError(208, QStringLiteral("fake"), QStringLiteral("Invalid object name."));
        auto rs = std::make_shared<ado::Recordset>();
        rs->AppendField(QStringLiteral("TmpName"), ado::FieldType::Text);
        rs->Open();
        for (const QString& text : answer)
            rs->AddNew({text.isNull() ? QVariant() : QVariant(text)});
        rs->SetRecordCountUnknown(countUnknown);
        return rs;
    }
};

QStringList items(const QComboBox& combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

class LookupCombo : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_combo.setEditable(true);
        m_combo.addItem(QStringLiteral("old"));
        // The combo starts with an item and typed text, so each test also shows both get cleared.
        m_combo.setEditText(QStringLiteral("typed"));
    }
    FakeConnection m_db;
    QComboBox m_combo;
};

TEST_F(LookupCombo, StatementsAreJoinedFromTheirFragments)
{
    common::FillLookupCombo(&m_db, m_combo, QStringLiteral("m_Store"), QStringLiteral("Store_ID"),
                            QStringLiteral("Store_Name"), 10);
    common::FillLookupCombo(&m_db, m_combo, QStringLiteral("m_Area"), QStringLiteral("Area"), QStringLiteral("  "), 8);
    ASSERT_EQ(m_db.statements.size(), 2);
    EXPECT_EQ(m_db.statements[0],
              QStringLiteral("SELECT DISTINCT  TmpName=CAST([Store_ID] AS Char(10))+'|'+[Store_Name] "
                             ",TmpKey=[Store_ID]  FROM m_Store ORDER BY TmpName,TmpKey "));
    // A display of only blanks counts as none, so only the key is selected and ordered.
    EXPECT_EQ(m_db.statements[1], QStringLiteral("SELECT DISTINCT  TmpName=[Area]  FROM m_Area ORDER BY TmpName "));
}

TEST_F(LookupCombo, ItemsAreTrimmedAndEmptyOnesLeftOut)
{
    m_db.answer = {QStringLiteral("S01       |North  "), QString(), QStringLiteral("   "),
                   QStringLiteral("S02       |South")};
    common::FillLookupCombo(&m_db, m_combo, QStringLiteral("m_Store"), QStringLiteral("Store_ID"),
                            QStringLiteral("Store_Name"), 10);
    // Trailing blanks go, a NULL or all-blank item is left out, and the padding before '|' stays.
    // The edit text ends empty.
    EXPECT_EQ(items(m_combo), (QStringList{QStringLiteral("S01       |North"), QStringLiteral("S02       |South")}));
    EXPECT_EQ(m_combo.currentText(), QString());
}

struct EmptyCase {
    const char* name;
    const char* table;
    bool fail;
    bool countUnknown;
    bool nullConnection;
    int statements;
};

class LookupComboEmpty : public LookupCombo, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(LookupComboEmpty, LeavesAnEmptyComboWithAnEmptyText)
{
    const EmptyCase& c = GetParam();
    m_db.answer = {QStringLiteral("A01")};
    m_db.fail = c.fail;
    m_db.countUnknown = c.countUnknown;
    common::FillLookupCombo(c.nullConnection ? nullptr : &m_db, m_combo, QString::fromLatin1(c.table),
                            QStringLiteral("ID"), QString(), 10);
    EXPECT_EQ(m_combo.count(), 0);
    EXPECT_EQ(m_combo.currentText(), QString());
    // A blank table or a null connection sends nothing. A failing query or an unknown count sends
    // one statement, and the combo is still left empty without the failure escaping.
    EXPECT_EQ(m_db.statements.size(), c.statements);
}

INSTANTIATE_TEST_SUITE_P(Table, LookupComboEmpty,
                         ::testing::Values(EmptyCase{"BlankTable", "  ", false, false, false, 0},
                                           EmptyCase{"MissingTable", "m_Gone", true, false, false, 1},
                                           EmptyCase{"CountUnknown", "m_Store", false, true, false, 1},
                                           EmptyCase{"NoConnection", "m_Store", false, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* text;
    const char* separator;
    const char* key;
};

class ComboKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ComboKey, IsTheTrimmedTextBeforeTheFirstSeparator)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(common::GetComboKey(QString::fromUtf8(c.text), QString::fromUtf8(c.separator)), QString::fromUtf8(c.key));
}

// Spaces before the separator are dropped, but tabs and newlines stay. With no separator found,
// the text comes back as is, spaces and all. An empty separator acts like '|', and the match is
// case-sensitive, so 'x' does not split at 'X'.
INSTANTIATE_TEST_SUITE_P(Table, ComboKey,
                         ::testing::Values(KeyCase{"A01       |Alpha", "|", "A01"}, KeyCase{"A01", "|", "A01"},
                                           KeyCase{"  A01  ", "|", "  A01  "}, KeyCase{"|Alpha", "|", ""},
                                           KeyCase{"A01 |Al|pha", "", "A01"}, KeyCase{"A01;B", ";", "A01"},
                                           KeyCase{"a01X|b", "x", "a01X|b"}, KeyCase{"\tA01\n |x", "|", "\tA01\n"}));

} // namespace
