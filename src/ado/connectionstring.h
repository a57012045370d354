#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace ado {

/// One `key=value` attribute of an ODBC connection string. `from`/`to` delimit the value as
/// written (braces included); `value` is the value as the driver reads it ("}}" read as "}").
struct ConnectionAttribute {
    QString key; // trimmed
    QString value;
    qsizetype from = 0;
    qsizetype to = 0;
};

/// The attributes of a connection string, read as ODBC reads them: attributes separated by
/// ";", a value in braces may hold ";" and writes "}" as "}}". A brace that is never
/// closed, or text after a closing brace before the next ";", makes the value run to the
/// end of the text (so that masking it hides everything that might belong to it).
std::vector<ConnectionAttribute> ParseConnectionString(const QString& text, qsizetype start = 0);

/// Where the text stops reading cleanly as attributes (a piece without "=" or without a
/// key, a brace never closed, text after a closing brace): that position, or -1.
qsizetype UnclearPosition(const QString& text, qsizetype start = 0);

/// The text with its password values replaced by "***": the value of every PWD/Password
/// attribute, and, where the text stops reading cleanly, everything after the first
/// password key to the end (after its "=", or, with `keyWithoutEquals`, after a key that
/// no "=" follows). `start`: where the attributes begin (after a URL's scheme).
QString MaskConnectionString(const QString& text, qsizetype start, bool keyWithoutEquals);

/// Whether the key names a password (PWD, Password; letter case ignored).
bool IsPasswordKey(const QString& key);

/// The password values of a connection string, as written inside braces and as read; for a
/// string that does not read cleanly also what follows each password key, as a driver might
/// read it.
QStringList PasswordsOf(const QString& connectionString);

/// A message of a driver with the given passwords kept out of it. A password that stands
/// as a word of its own and is long enough not to be guessed from what surrounds it is
/// replaced by "***"; when a password appears any other way (inside a longer word, or too
/// short to replace safely), the message is withheld and `notice` stands in its place.
QString MaskPasswordsInMessage(
    const QString& message, const QStringList& passwords,
    const QString& notice = QStringLiteral("(the driver's message is not shown: it may contain the password)"));

} // namespace ado
