// Passwords are kept out of every text the layer produces, however the connection string is
// written and however a driver echoes it.

#include "ado/connection.h"
#include "ado/connectionstring.h"

#include <gtest/gtest.h>

namespace {

struct Masked {
    const char* text;
    const char* shown;
};

class MaskPassword : public ::testing::TestWithParam<Masked> {};

TEST_P(MaskPassword, ShowsTheTextWithoutThePassword)
{
    EXPECT_EQ(ado::MaskPassword(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MaskPassword,
    ::testing::Values(Masked{"Driver=FreeTDS;Server=h;UID=sa;PWD=secret123;TDS_Version=7.4",
                             "Driver=FreeTDS;Server=h;UID=sa;PWD=***;TDS_Version=7.4"},
                      Masked{"odbc:PWD=secret;UID=sa", "odbc:PWD=***;UID=sa"},
                      Masked{"Password = {a;b}}c} ;UID=sa", "Password = *** ;UID=sa"},
                      Masked{"UID=sa;PWD={a}b;secret123}", "UID=sa;PWD=***"},
                      Masked{"UID=sa;PWD={never closed;Server=x", "UID=sa;PWD=***"},
                      Masked{"Database={x;PWD=y};pwd=z", "Database={x;PWD=y};pwd=***"},
                      Masked{"mssql://sa:Secret1@host/db;PWD=Secret2", "mssql://sa:***@host/db;PWD=***"},
                      Masked{"sqlite:/data/demo.db", "sqlite:/data/demo.db"}));

TEST(PasswordsOf, ReadsBracedValuesAsTheDriverDoes)
{
    EXPECT_EQ(ado::PasswordsOf(QStringLiteral("UID=a;PWD={x}}y;z};Server=s")),
              (QStringList{QStringLiteral("x}}y;z"), QStringLiteral("x}y;z")}));
    EXPECT_EQ(ado::PasswordsOf(QStringLiteral("UID=a;Password=plain")), QStringList{QStringLiteral("plain")});
}

struct Message {
    const char* password;
    const char* message;
    const char* shown; // nullptr: the message is withheld
};

class MaskPasswordsInMessage : public ::testing::TestWithParam<Message> {};

TEST_P(MaskPasswordsInMessage, NeverShowsThePasswordNorWhereItWas)
{
    const Message& c = GetParam();
    const QString shown =
        ado::MaskPasswordsInMessage(QString::fromUtf8(c.message), QStringList{QString::fromUtf8(c.password)});
    if (c.shown)
        EXPECT_EQ(shown.toStdString(), c.shown);
    else
        EXPECT_TRUE(shown.contains(QStringLiteral("not shown"))) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MaskPasswordsInMessage,
    ::testing::Values(
        Message{"secret123", "Login failed with secret123 for sa", "Login failed with *** for sa"},
        Message{"secret123", "connect string was UID=sa;PWD=secret123", "connect string was UID=sa;PWD=***"},
        // inside another word: replacing it would show it
        Message{"secret", "file /tmp/mysecretfile.db", nullptr},
        // a short password is never replaced, and a message that shows it is withheld
        Message{"x", "cannot open /nonexistent/x.db", nullptr},
        // but a short password inside other words is no echo of it
        Message{"x", "cannot open /nonexistent/a.db", "cannot open /nonexistent/a.db"},
        Message{"pw", "[SQLite]connect failed", "[SQLite]connect failed"}));

} // namespace
