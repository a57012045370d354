// Passwords are kept out of every text the layer produces, however the connection string is
// written and however a driver echoes it.

#include "ado/connection.h"
#include "ado/connectionstring.h"
#include "demofixture.h"

#include <QProcess>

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

INSTANTIATE_TEST_SUITE_P(Texts, MaskPassword,
                         ::testing::Values(Masked{"Driver=FreeTDS;Server=h;UID=sa;PWD=secret123;TDS_Version=7.4",
                                                  "Driver=FreeTDS;Server=h;UID=sa;PWD=***;TDS_Version=7.4"},
                                           Masked{"odbc:PWD=secret;UID=sa", "odbc:PWD=***;UID=sa"},
                                           Masked{"Password = {a;b}}c} ;UID=sa", "Password = *** ;UID=sa"},
                                           Masked{"UID=sa;PWD={a}b;secret123}", "UID=sa;PWD=***"},
                                           Masked{"UID=sa;PWD={never closed;Server=x", "UID=sa;PWD=***"},
                                           Masked{"Database={x;PWD=y};pwd=z", "Database={x;PWD=y};pwd=***"},
                                           Masked{"mssql://sa:Secret1@host/db;PWD=Secret2",
                                                  "mssql://sa:***@host/db;PWD=***"},
                                           Masked{"sqlite:/data/demo.db", "sqlite:/data/demo.db"}));

// Strings that do not read as key=value pairs: everything after the first password key is
// hidden, whatever the key's letter case, braces or blanks; nothing is hidden without one.
INSTANTIATE_TEST_SUITE_P(
    Malformed, MaskPassword,
    ::testing::Values(
        // a brace left open before the password: the driver name swallows the rest
        Masked{"odbc:Driver={SQLite3;Database=x.db;PWD=s3cr3t", "odbc:Driver={SQLite3;Database=x.db;PWD=***"},
        Masked{"Driver={FreeTDS;Server=h;pwd=s3cr3t;UID=sa", "Driver={FreeTDS;Server=h;pwd=***"},
        // a brace left open in the password, or closed twice ("}}" reads as one "}")
        Masked{"Driver=x;Password = {s3c;r3t", "Driver=x;Password = ***"},
        Masked{"DRIVER=x;PASSWORD={s3cr3t}};UID=sa", "DRIVER=x;PASSWORD=***"},
        // a password cut by a ";" or quoted, not braced
        Masked{"UID=sa;PWD=s3c;r3t", "UID=sa;PWD=***"}, Masked{"Driver=x;PWD=\"s3;cr3t\"", "Driver=x;PWD=***"},
        // text after a closing brace, before the password
        Masked{"Driver={x}junk;PWD=s3cr3t;UID=sa", "Driver={x}junk;PWD=***"},
        // keys without "=" where a key stands
        Masked{"Driver=x;PWD:s3cr3t", "Driver=x;PWD***"}, Masked{"Driver=x; pwd s3cr3t;UID=sa", "Driver=x; pwd***"},
        Masked{"odbc:Driver=x;{PWD}=s3cr3t", "odbc:Driver=x;{PWD***"}, Masked{"odbc:;;==;PWD", "odbc:;;==;PWD***"},
        // the first password key hides what follows it, the rest of the text included
        Masked{"pAsSwOrD=s3cr3t;Driver={x", "pAsSwOrD=***"},
        // line breaks around a well-formed key
        Masked{"Driver=x;\nPWD\n=\ns3cr3t", "Driver=x;\nPWD\n=\n***"},
        // a password with an "@" in a URL
        Masked{"mysql://sa:s3@cr3t@host/db", "mysql://sa:***@host/db"},
        // no password key: nothing to hide, a path that holds the word included
        Masked{"sqlite:/data/pwd/demo.db", "sqlite:/data/pwd/demo.db"},
        Masked{"odbc:Driver={SQLite3;Database=x.db", "odbc:Driver={SQLite3;Database=x.db"}));

TEST(PasswordsOf, FindsWhatFollowsAPasswordKeyInAMalformedString)
{
    for (const char* text : {"Driver={SQLite3;Database=x.db;PWD=s3cr3t", "Driver=x;PWD:s3cr3t;UID=sa",
                             "Driver=x;{PWD}={s3cr3t", "UID=sa;PWD=s3cr3t;junk"})
        EXPECT_TRUE(ado::PasswordsOf(QString::fromLatin1(text)).contains(QStringLiteral("s3cr3t"))) << text;
}

// billselect given a malformed ODBC URL or one of another scheme: whatever it says on its way
// out, the password is not in it.
TEST(MaskedInBillselect, NoRunShowsThePassword)
{
    const QString demo = testsupport::DemoDatabasePath();
    const QStringList urls{
        QStringLiteral("odbc:Driver={SQLite3;Database=x.db;PWD=s3cr3t"),
        QStringLiteral("odbc:Driver=SQLite3;Database=/nonexistent/x.db;PWD={s3cr3t"),
        QStringLiteral("odbc:Driver={SQLite3};Database=/nonexistent/x.db;PWD=s3cr3t}junk"),
        QStringLiteral("odbc:Driver=NoSuchDriver;PWD:s3cr3t"),
        QStringLiteral("odbc:DSN=nosuch;{PWD}=s3cr3t"),
        QStringLiteral("odbc:Driver={NoSuch}x;password = s3cr3t"),
        QStringLiteral("odbc:Driver=SQLite3;Database=") + demo + QStringLiteral(";PWD={s3cr3t"),
        QStringLiteral("mysql://sa:s3cr3t@host/db"),
    };
    for (const QString& url : urls) {
        for (const QStringList& job : {QStringList{QStringLiteral("0"), QStringLiteral("--do"), QStringLiteral("exit")},
                                       QStringList{QStringLiteral("--exec"), QStringLiteral("SELECT 1 AS N")}}) {
            QProcess process;
            process.start(qEnvironmentVariable("QIV_BUILD_DIR") + QStringLiteral("/billselect"),
                          QStringList{QStringLiteral("--db"), url, QStringLiteral("--trace-sql")} + job);
            ASSERT_TRUE(process.waitForFinished(60000)) << url.toStdString();
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << url.toStdString();
            const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
            EXPECT_FALSE(said.contains(QLatin1String("s3cr3t"))) << url.toStdString() << "\n" << said.toStdString();
            EXPECT_FALSE(said.isEmpty()) << url.toStdString();
        }
    }
}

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
    ::testing::Values(Message{"secret123", "Login failed with secret123 for sa", "Login failed with *** for sa"},
                      Message{"secret123", "connect string was UID=sa;PWD=secret123",
                              "connect string was UID=sa;PWD=***"},
                      // inside another word: replacing it would show it
                      Message{"secret", "file /tmp/mysecretfile.db", nullptr},
                      // a short password is never replaced, and a message that shows it is withheld
                      Message{"x", "cannot open /nonexistent/x.db", nullptr},
                      // but a short password inside other words is no echo of it
                      Message{"x", "cannot open /nonexistent/a.db", "cannot open /nonexistent/a.db"},
                      Message{"pw", "[SQLite]connect failed", "[SQLite]connect failed"}));

} // namespace
