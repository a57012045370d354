#include "ado/odbc/odbcconnection.h"

#include "ado/connectionstring.h"
#include "ado/odbcfactory.h"
#include "ado/tsql/tsqlrewriter.h"
#include "ado/tsql/tsqltoken.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <mutex>

#include <locale.h>
#include <sql.h>
#include <sqlext.h>

namespace ado {

// unixODBC's SQLWCHAR is a 16-bit UTF-16 unit, the same as QChar, so texts pass
// between Qt and the driver manager without conversion.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));

namespace {

// Long texts are read in pieces of this many UTF-16 units (plus the terminator).
constexpr qsizetype kChunkChars = 4096;

SQLWCHAR* wide(const QString& text) { return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(text.utf16())); }

QString fromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The time limit of a statement unless the connection string sets busy_timeout.
constexpr int kDefaultTimeLimitMs = 5000;

// A search on a server waits this long for a pause in typing unless typing_pause says otherwise.
constexpr int kDefaultTypingPauseMs = 150;

// Takes one of the component's own attributes (busy_timeout=MS, typing_pause=MS) out of the
// connection string (the driver never sees it) and gives its value; `fallback` when there is
// none.
int takeMilliseconds(QString& connectionString, QLatin1String key, int fallback)
{
    int limit = fallback;
    bool found = false;
    const std::vector<ConnectionAttribute> attributes = ParseConnectionString(connectionString);
    for (auto attribute = attributes.rbegin(); attribute != attributes.rend(); ++attribute) {
        if (attribute->key.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const qint64 value = attribute->value.trimmed().toLongLong(&ok);
        if (!ok || value < 0 || value > std::numeric_limits<int>::max())
            throw DbError(-1, QStringLiteral("ODBC"),
                          QStringLiteral("The database setting \"%1=%2\" needs a whole number of zero or more.")
                              .arg(key, attribute->value));
        if (!found) // the last one written counts
            limit = int(value);
        found = true;
        // From the key (after the previous ";") to the value's end and its ";".
        const qsizetype equals = connectionString.lastIndexOf(QLatin1Char('='), attribute->from - 1);
        const qsizetype start = connectionString.lastIndexOf(QLatin1Char(';'), equals) + 1;
        qsizetype end = attribute->to;
        while (end < connectionString.size() && connectionString[end].isSpace())
            ++end;
        if (end < connectionString.size() && connectionString[end] == QLatin1Char(';'))
            ++end;
        connectionString.remove(start, end - start);
    }
    return limit;
}

// Whether a diagnostic record says the connection to the server is gone: SQLSTATE class 08
// (connection exception), PostgreSQL's 57P01-57P03 (the server shut down or terminated the
// backend, or cannot take connections now), or the driver's own wording of a lost connection.
bool connectionLost(const QString& state, const QString& message)
{
    if (state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") || state == QLatin1String("57P02")
        || state == QLatin1String("57P03"))
        return true;
    for (const char* words : {"connection lost", "server closed the connection", "no connection to the server",
                              "connection dead", "terminating connection"})
        if (message.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}

bool outsideBasicPlane(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

/// Owns one ODBC handle and frees it on every way out, or uses one that someone else
/// allocated and frees (a borrowed handle).
class OdbcHandle {
public:
    OdbcHandle() = default;
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : m_type(type)
    {
        if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &m_handle)))
            m_handle = SQL_NULL_HANDLE;
    }
    static OdbcHandle Borrowed(SQLHANDLE handle)
    {
        OdbcHandle borrowed;
        borrowed.m_handle = handle;
        borrowed.m_owned = false;
        return borrowed;
    }
    ~OdbcHandle()
    {
        if (m_owned && m_handle != SQL_NULL_HANDLE)
            SQLFreeHandle(m_type, m_handle);
    }
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;
    OdbcHandle(OdbcHandle&& other) noexcept
        : m_type(other.m_type), m_handle(std::exchange(other.m_handle, SQLHANDLE(nullptr))), m_owned(other.m_owned)
    {}
    OdbcHandle& operator=(OdbcHandle&& other) noexcept
    {
        std::swap(m_type, other.m_type);
        std::swap(m_handle, other.m_handle);
        std::swap(m_owned, other.m_owned);
        return *this;
    }

    SQLHANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != SQL_NULL_HANDLE; }

private:
    SQLSMALLINT m_type = 0;
    SQLHANDLE m_handle = SQL_NULL_HANDLE;
    bool m_owned = true;
};

namespace {
using Handle = OdbcHandle;

/// Gives the calling thread a UTF-8 LC_CTYPE while it lives. unixODBC fixes, when the handles
/// of a connection are made, the character set in which it talks to drivers without the
/// wide-character API (the SQLite driver among them) from the locale; under a C locale it
/// would garble every Chinese text. The thread-local locale leaves the process's alone.
class Utf8CharacterScope {
public:
    Utf8CharacterScope()
    {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        if (utf8)
            m_previous = uselocale(utf8);
    }
    ~Utf8CharacterScope()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    Utf8CharacterScope(const Utf8CharacterScope&) = delete;
    Utf8CharacterScope& operator=(const Utf8CharacterScope&) = delete;

private:
    locale_t m_previous = nullptr;
};

FieldType fieldTypeOf(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_BIT:
        return FieldType::Boolean;
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
        return FieldType::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        return FieldType::Double;
    case SQL_TYPE_DATE:
    case SQL_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
        return FieldType::Text;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return FieldType::Binary;
    default:
        return FieldType::Variant;
    }
}

/// Declared width of a character column; 0 for long (unbounded) text and other types.
int definedSizeOf(SQLSMALLINT sqlType, SQLULEN columnSize)
{
    switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        return columnSize > 0 && columnSize <= SQLULEN(std::numeric_limits<int>::max()) ? int(columnSize) : 0;
    default:
        return 0;
    }
}

// Dates and times as ISO text, written digit by digit (a result reads one per cell).
char* twoDigits(char* out, unsigned value)
{
    *out++ = char('0' + value / 10 % 10);
    *out++ = char('0' + value % 10);
    return out;
}

qsizetype isoDate(const SQL_DATE_STRUCT& d, char* out)
{
    if (d.year < 0 || d.year > 9999 || d.month > 99 || d.day > 99) // out holds 32 characters
        return std::snprintf(out, 24, "%04d-%02u-%02u", int(d.year), unsigned(d.month), unsigned(d.day));
    char* at = twoDigits(out, unsigned(d.year) / 100);
    at = twoDigits(at, unsigned(d.year) % 100);
    *at++ = '-';
    at = twoDigits(at, d.month);
    *at++ = '-';
    at = twoDigits(at, d.day);
    return at - out;
}

// out holds 64 characters.
qsizetype isoTimestamp(const SQL_TIMESTAMP_STRUCT& t, char* out)
{
    char* at = out + isoDate(SQL_DATE_STRUCT{t.year, t.month, t.day}, out);
    *at++ = ' ';
    at = twoDigits(at, t.hour);
    *at++ = ':';
    at = twoDigits(at, t.minute);
    *at++ = ':';
    at = twoDigits(at, t.second);
    if (t.fraction != 0) {
        // The fraction is in nanoseconds; show only its significant digits.
        char digits[9];
        unsigned fraction = unsigned(t.fraction) % 1000000000u;
        for (int i = 8; i >= 0; --i, fraction /= 10)
            digits[i] = char('0' + fraction % 10);
        int length = 9;
        while (length > 0 && digits[length - 1] == '0')
            --length;
        if (length > 0) {
            *at++ = '.';
            at = std::copy(digits, digits + length, at);
        }
    }
    return at - out;
}

// UTF-16 to UTF-8 into a buffer kept from cell to cell; an unpaired surrogate becomes U+FFFD,
// as QString::toUtf8 writes it.
void appendUtf8(std::string& out, const char16_t* text, qsizetype length)
{
    out.resize(size_t(length) * 3); // a UTF-16 unit takes at most three bytes (a pair four)
    char* at = out.data();
    for (qsizetype i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            *at++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
            else
                c = 0xFFFD;
        }
        if (c < 0x800) {
            *at++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *at++ = char(0xE0 | (c >> 12));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *at++ = char(0xF0 | (c >> 18));
            *at++ = char(0x80 | ((c >> 12) & 0x3F));
            *at++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *at++ = char(0x80 | (c & 0x3F));
    }
    out.resize(size_t(at - out.data()));
}

/// The SQLSTATE of the first diagnostic record, "" when there is none.
QString firstState(SQLSMALLINT handleType, SQLHANDLE handle)
{
    SQLWCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLWCHAR message[2];
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, 1, state, &nativeError, message, 2, &length);
    return SQL_SUCCEEDED(rc) ? fromWide(state, 5) : QString();
}

/// Whether the driver names the column's type "bool" (PostgreSQL's boolean).
bool isBooleanColumn(SQLHANDLE stmt, SQLUSMALLINT column)
{
    SQLWCHAR typeName[32] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, column, SQL_DESC_TYPE_NAME, typeName, SQLSMALLINT(sizeof typeName),
                                        &bytes, nullptr)))
        return false;
    const qsizetype length = std::min<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), std::size(typeName) - 1);
    return fromWide(typeName, length) == QLatin1String("bool");
}

} // namespace

using OdbcStatement = OdbcHandle;

/// The open cursor of a search, fetched a slice at a time; stopping cancels the statement on
/// the server and closes the cursor.
class OdbcRowSource : public RowSource {
public:
    OdbcRowSource(const OdbcConnection& connection, OdbcStatement statement, std::vector<FieldType> types, bool search);
    ~OdbcRowSource() override;
    bool Fetch(Recordset& into, int rows, const std::function<bool()>& yield, bool& stopped) override;
    void Cancel() override;

private:
    const OdbcConnection& m_connection;
    OdbcStatement m_statement;
    std::vector<FieldType> m_types;
    bool m_search;
    std::vector<SQLWCHAR> m_chunk;
    std::u16string m_text;
    std::string m_utf8;
};

struct OdbcConnection::Handles {
    Handle environment;
    Handle connection;
    bool connected = false;
    // The statement a search runs on the reader thread, for SQLCancel from the owning thread.
    std::mutex searching;
    SQLHANDLE searchStatement = SQL_NULL_HANDLE;

    ~Handles()
    {
        if (connected)
            SQLDisconnect(connection.get());
        // The members are freed in reverse order: the connection before its environment.
    }
};

OdbcConnection::OdbcConnection(const QString& givenString)
    : m_handles(std::make_unique<Handles>()), m_passwords(PasswordsOf(givenString))
{
    QString connectionString = givenString;
    m_timeLimitMs = takeMilliseconds(connectionString, QLatin1String("busy_timeout"), kDefaultTimeLimitMs);
    m_typingPauseMs = takeMilliseconds(connectionString, QLatin1String("typing_pause"), -1);
    // The connection string as shown, or a notice when no part of it can be shown safely.
    const QString notice = QStringLiteral("(its connection string is not shown: it may contain the password)");
    const QString shown = MaskPasswordsInMessage(connectionString, m_passwords, notice);
    const QString failure = QStringLiteral("Cannot connect to the ODBC data source %1")
                                .arg(shown == notice ? shown : QLatin1Char('"') + shown + QLatin1Char('"'));

    const Utf8CharacterScope utf8;
    m_handles->environment = Handle(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    if (!m_handles->environment)
        throw DbError(-1, m_source,
                      failure + QStringLiteral(": the ODBC driver manager could not allocate an environment."));
    SQLHANDLE env = m_handles->environment.get();
    if (!SQL_SUCCEEDED(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)))
        throwDiagnostics(SQL_HANDLE_ENV, env, failure);

    m_handles->connection = Handle(SQL_HANDLE_DBC, env);
    if (!m_handles->connection)
        throwDiagnostics(SQL_HANDLE_ENV, env, failure);
    SQLHANDLE dbc = m_handles->connection.get();
    // An unreachable server should fail in reasonable time; drivers that ignore this are fine.
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(15)), 0);

    const auto connect = [&](const QString& text) {
        const SQLRETURN rc =
            SQLDriverConnectW(dbc, nullptr, wide(text), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        if (!SQL_SUCCEEDED(rc))
            throwDiagnostics(SQL_HANDLE_DBC, dbc, failure);
        m_handles->connected = true;
        m_connectionString = text;
        readDriverInfo();
    };
    connect(connectionString);
    // Which driver a DSN names is known only once connected: for one that needs settings of
    // its own, connect again with them added.
    QStringList added;
    const auto timeoutGiven = [&] {
        const std::vector<ConnectionAttribute> attributes = ParseConnectionString(connectionString);
        return std::any_of(attributes.begin(), attributes.end(), [](const ConnectionAttribute& attribute) {
            return attribute.key.compare(QLatin1String("Timeout"), Qt::CaseInsensitive) == 0;
        });
    };
    if (m_dialect == Dialect::Sqlite && !timeoutGiven()) {
        // The SQLite ODBC driver has no query timeout: its lock wait is its Timeout attribute
        // (100 s unless given), read only when it connects. Connected again with the limit.
        // A statement waits out that time twice (measured: Timeout=1000 fails a statement
        // after 2.05 s, 2500 after 5.06 s), so the driver is given half the limit.
        added << QStringLiteral("Timeout=%1").arg((qint64(m_timeLimitMs) + 1) / 2);
    }
    const QString settings = serverSettings(connectionString);
    if (!settings.isEmpty())
        added << settings;
    if (!added.isEmpty()) {
        SQLDisconnect(dbc);
        m_handles->connected = false;
        QString amended = connectionString.trimmed();
        if (!amended.isEmpty() && !amended.endsWith(QLatin1Char(';')))
            amended += QLatin1Char(';');
        connect(amended + added.join(QLatin1Char(';')));
    }
    probeTextPath();
    m_reconnectFailure = failure;
}

int OdbcConnection::TypingPauseMs() const
{
    if (m_typingPauseMs >= 0)
        return m_typingPauseMs;
    return m_dialect == Dialect::Sqlite ? 0 : kDefaultTypingPauseMs;
}

bool OdbcConnection::IsLost() const { return m_lost.load(); }

void OdbcConnection::Reopen()
{
    // A host's connection is the host's to open again (see Rebind).
    if (!m_handles->environment || m_connectionString.isEmpty())
        return;
    const Utf8CharacterScope utf8;
    if (m_handles->connected)
        SQLDisconnect(m_handles->connection.get()); // whatever the driver still holds of the old session
    m_handles->connected = false;
    // A fresh handle, in case the driver still counts the old one as connected.
    m_handles->connection = Handle(SQL_HANDLE_DBC, m_handles->environment.get());
    SQLHANDLE dbc = m_handles->connection.get();
    if (!dbc)
        throwDiagnostics(SQL_HANDLE_ENV, m_handles->environment.get(), m_reconnectFailure);
    SQLSetConnectAttrW(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(15)), 0);
    const SQLRETURN rc =
        SQLDriverConnectW(dbc, nullptr, wide(m_connectionString), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc))
        throwDiagnostics(SQL_HANDLE_DBC, dbc, m_reconnectFailure); // still lost: the next statement tries again
    m_handles->connected = true;
    m_lost = false;
}

void OdbcConnection::Rebind(void* connectionHandle)
{
    EndReads();
    m_handles->connection = Handle::Borrowed(connectionHandle);
    m_lost = false;
}

QString OdbcConnection::serverSettings(const QString& connectionString) const
{
    if (m_dialect != Dialect::Postgres)
        return {};
    // psqlODBC reads every row of a result inside SQLExecDirect unless told to fetch in
    // blocks through a cursor; it reports booleans as characters unless told otherwise.
    QStringList settings;
    const std::vector<ConnectionAttribute> given = ParseConnectionString(connectionString);
    const auto names = [&](std::initializer_list<const char*> keys) {
        return std::any_of(given.begin(), given.end(), [&](const ConnectionAttribute& attribute) {
            return std::any_of(keys.begin(), keys.end(), [&](const char* key) {
                return attribute.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
            });
        });
    };
    if (!names({"UseDeclareFetch", "B6"}))
        settings << QStringLiteral("UseDeclareFetch=1");
    if (!names({"Fetch", "A7"}))
        settings << QStringLiteral("Fetch=%1").arg(kFetchBlockRows);
    if (!names({"BoolsAsChar", "B5"}))
        settings << QStringLiteral("BoolsAsChar=0");
    return settings.isEmpty() ? QString() : settings.join(QLatin1Char(';'));
}

OdbcConnection::OdbcConnection(Borrowed handle) : m_handles(std::make_unique<Handles>())
{
    if (!handle.connectionHandle)
        throw DbError(-1, m_source, QStringLiteral("No connected ODBC connection handle was given."));
    // Not connected by us: never disconnected or freed by us either.
    m_handles->connection = Handle::Borrowed(handle.connectionHandle);
    readDriverInfo();
    probeTextPath();
}

void OdbcConnection::readDriverInfo()
{
    SQLHANDLE dbc = m_handles->connection.get();
    const auto info = [dbc](SQLUSMALLINT type) {
        SQLWCHAR buffer[512];
        SQLSMALLINT bytes = 0;
        if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, type, buffer, SQLSMALLINT(sizeof buffer), &bytes)))
            return QString();
        const qsizetype length = std::min<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), std::size(buffer) - 1);
        return fromWide(buffer, length);
    };
    const QString driver = info(SQL_DRIVER_NAME);
    if (!driver.isEmpty())
        m_source = driver;
    const QString dbms = info(SQL_DBMS_NAME);
    m_description = QStringList{dbms, info(SQL_DBMS_VER)}.join(QLatin1Char(' ')).trimmed();
    if (dbms.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        m_dialect = Dialect::Sqlite;
    else if (dbms.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        m_dialect = Dialect::Postgres;
    else
        m_dialect = Dialect::TSql;
}

void OdbcConnection::probeTextPath()
{
    SQLHANDLE dbc = m_handles->connection.get();
    // The driver's own reading of a text (SQLNativeSql changes only escape clauses) shows
    // whether a character outside the basic plane comes through each call whole.
    const QString probe = QStringLiteral("SELECT 'a\U0001F600b'");
    std::vector<SQLWCHAR> wideOut(64);
    SQLINTEGER length = 0;
    const SQLRETURN wideRc =
        SQLNativeSqlW(dbc, wide(probe), SQLINTEGER(probe.size()), wideOut.data(), SQLINTEGER(wideOut.size()), &length);
    if (SQL_SUCCEEDED(wideRc)
        && fromWide(wideOut.data(), std::clamp<qsizetype>(length, 0, qsizetype(wideOut.size()) - 1)) == probe) {
        m_textPath = TextPath::Wide;
        return;
    }
    QByteArray utf8 = probe.toUtf8();
    std::vector<SQLCHAR> narrowOut(64);
    length = 0;
    if (SQL_SUCCEEDED(SQLNativeSql(dbc, reinterpret_cast<SQLCHAR*>(utf8.data()), SQLINTEGER(utf8.size()),
                                   narrowOut.data(), SQLINTEGER(narrowOut.size()), &length))
        && QByteArray(reinterpret_cast<const char*>(narrowOut.data()),
                      std::clamp<qsizetype>(length, 0, qsizetype(narrowOut.size()) - 1))
               == utf8) {
        m_textPath = TextPath::Utf8;
        return;
    }
    // A driver that cannot say keeps the wide call; one that cut the text is not given such texts.
    m_textPath = SQL_SUCCEEDED(wideRc) ? TextPath::WideBasicPlaneOnly : TextPath::Wide;
}

short OdbcConnection::execDirect(void* stmt, const QString& text) const
{
    if (m_textPath == TextPath::Utf8) {
        QByteArray utf8 = text.toUtf8();
        if (utf8.size() > std::numeric_limits<SQLINTEGER>::max())
            throw DbError(kStatementError, m_source, QStringLiteral("The statement is too long to run."));
        return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(utf8.data()), SQLINTEGER(utf8.size()));
    }
    if (m_textPath == TextPath::WideBasicPlaneOnly && outsideBasicPlane(text))
        throw DbError(kStatementError, m_source,
                      QStringLiteral("The ODBC driver cannot take characters outside the basic plane (such as emoji) "
                                     "in a statement."));
    if (text.size() > std::numeric_limits<SQLINTEGER>::max())
        throw DbError(kStatementError, m_source, QStringLiteral("The statement is too long to run."));
    // The length in SQLWCHAR (UTF-16) units, as many as the QString has.
    return SQLExecDirectW(stmt, wide(text), SQLINTEGER(text.size()));
}

OdbcConnection::~OdbcConnection()
{
    // A cursor still open is closed while its connection is there.
    EndReads();
}

void OdbcConnection::InterruptRead()
{
    const std::lock_guard lock(m_handles->searching);
    if (m_handles->searchStatement != SQL_NULL_HANDLE)
        SQLCancel(m_handles->searchStatement);
}

void OdbcConnection::searchStatement(void* statement) const
{
    const std::lock_guard lock(m_handles->searching);
    m_handles->searchStatement = statement;
}

QString OdbcConnection::Description() const { return m_description; }

QString OdbcConnection::scrub(const QString& text) const { return MaskPasswordsInMessage(text, m_passwords); }

void OdbcConnection::throwDiagnostics(short handleType, void* handle, const QString& context) const
{
    QStringList messages;
    int number = -1;
    std::vector<SQLWCHAR> message(1024);
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message.data(),
                                      SQLSMALLINT(message.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && qsizetype(length) >= qsizetype(message.size())) {
            message.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(handleType, handle, record, state, &nativeError, message.data(),
                                SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        if (messages.isEmpty())
            number = int(nativeError);
        const qsizetype shown = std::clamp<qsizetype>(length, 0, qsizetype(message.size()) - 1);
        const QString text = fromWide(message.data(), shown);
        if (connectionLost(fromWide(state, 5), text))
            m_lost = true;
        messages << QStringLiteral("[%1] %2").arg(fromWide(state, 5), scrub(text));
    }
    QString description = messages.isEmpty() ? QStringLiteral("The ODBC driver reported a failure without a message.")
                                             : messages.join(QStringLiteral("; "));
    if (!context.isEmpty())
        description = context + QStringLiteral(": ") + description;
    throw DbError(number, m_source, description);
}

RecordsetPtr OdbcConnection::DoExecute(const QString& sql)
{
    RecordsetPtr result = startStatement(sql, false);
    result->FetchAll();
    return result;
}

RecordsetPtr OdbcConnection::DoExecuteSearch(const QString& sql)
{
    return ReadOnReaderThread([this, sql] { return startStatement(sql, true); });
}

RecordsetPtr OdbcConnection::startStatement(const QString& sql, bool search, bool inDialect)
{
    // SQLite reports no type for an expression; the rewriting tells which result columns
    // are casts to Bit, so those read as Boolean as on the server.
    const tsql::SqliteStatement rewritten = inDialect                        ? tsql::SqliteStatement{sql, {}}
                                            : m_dialect == Dialect::Sqlite   ? tsql::RewriteForSqliteTyped(sql)
                                            : m_dialect == Dialect::Postgres ? tsql::RewriteForPostgresTyped(sql)
                                                                             : tsql::SqliteStatement{sql, {}};
    const QString& statement = rewritten.sql;
    // A query is one statement. A T-SQL server also takes a second one without a
    // separator, which only the server can tell; the semicolon form is refused here.
    if (!inDialect && !tsql::IsOneStatement(statement))
        throw DbError(kStatementError, m_source,
                      QStringLiteral("The text holds more than one statement; a query runs exactly one."));

    SQLHANDLE dbc = m_handles->connection.get();
    Handle owner(SQL_HANDLE_STMT, dbc);
    if (!owner)
        throwDiagnostics(SQL_HANDLE_DBC, dbc, QStringLiteral("Cannot allocate an ODBC statement"));
    SQLHANDLE stmt = owner.get();
    // Drivers without a query timeout answer with a warning or an error; the limit then
    // comes from elsewhere (the SQLite driver's lock wait) or not at all.
    const SQLULEN seconds = SQLULEN((qint64(m_timeLimitMs) + 999) / 1000);
    SQLSetStmtAttrW(stmt, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(std::max<SQLULEN>(seconds, 1)), 0);
    // A search can be cancelled from the owning thread from here on, until its statement is
    // freed (by its row source, or on the way out of here).
    struct Cancellable {
        const OdbcConnection* connection;
        ~Cancellable()
        {
            if (connection)
                connection->searchStatement(SQL_NULL_HANDLE);
        }
    } cancellable{search ? this : nullptr};
    if (search)
        searchStatement(stmt);

    SQLRETURN rc = execDirect(stmt, statement);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA)
        throwDiagnostics(SQL_HANDLE_STMT, stmt, {});

    // A batch may report row counts before its first result set; skip to that one.
    SQLSMALLINT columnCount = 0;
    if (rc != SQL_NO_DATA) {
        for (;;) {
            if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &columnCount)))
                throwDiagnostics(SQL_HANDLE_STMT, stmt, {});
            if (columnCount > 0)
                break;
            rc = SQLMoreResults(stmt);
            // unixODBC answers a statement that had no result at all with a sequence error.
            if (rc == SQL_NO_DATA || (rc == SQL_ERROR && firstState(SQL_HANDLE_STMT, stmt) == QLatin1String("HY010")))
                break;
            if (!SQL_SUCCEEDED(rc))
                throwDiagnostics(SQL_HANDLE_STMT, stmt, {});
        }
    }

    auto recordset = std::make_shared<Recordset>();
    if (columnCount == 0) {
        recordset->FinishFill();
        return recordset;
    }
    std::vector<FieldType> types;
    for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(columnCount); ++column) {
        std::vector<SQLWCHAR> name(256);
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        for (;;) {
            if (!SQL_SUCCEEDED(SQLDescribeColW(stmt, column, name.data(), SQLSMALLINT(name.size()), &nameLength,
                                               &sqlType, &size, &digits, &nullable)))
                throwDiagnostics(SQL_HANDLE_STMT, stmt, {});
            if (qsizetype(nameLength) < qsizetype(name.size()))
                break;
            name.resize(size_t(nameLength) + 1);
        }
        QString fieldName = fromWide(name.data(), nameLength);
        if (m_textPath == TextPath::Utf8) {
            // The driver manager's conversion of a name from such a driver would garble a
            // character outside the basic plane; the narrow call gives it as the driver has it.
            std::vector<SQLCHAR> narrow(size_t(nameLength) * 4 + 1);
            SQLSMALLINT narrowLength = 0;
            if (SQL_SUCCEEDED(SQLDescribeCol(stmt, column, narrow.data(), SQLSMALLINT(narrow.size()), &narrowLength,
                                             nullptr, nullptr, nullptr, nullptr)))
                fieldName = QString::fromUtf8(reinterpret_cast<const char*>(narrow.data()),
                                              std::clamp<qsizetype>(narrowLength, 0, qsizetype(narrow.size()) - 1));
        }
        // PostgreSQL folds names to lower case: a result column takes the statement's spelling.
        fieldName = rewritten.nameSpellings.value(fieldName, fieldName);
        const bool castToBit =
            rewritten.columnTypes.value(fieldName.toUpper()).compare(QLatin1String("Bit"), Qt::CaseInsensitive) == 0;
        FieldType type = castToBit ? FieldType::Boolean : fieldTypeOf(sqlType);
        if (m_dialect == Dialect::Postgres && type != FieldType::Boolean && isBooleanColumn(stmt, column))
            type = FieldType::Boolean; // a borrowed connection may report booleans as characters
        recordset->AppendField(fieldName, type, definedSizeOf(sqlType, size));
        types.push_back(type);
    }
    recordset->FinishFill();
    recordset->SetSource(std::make_unique<OdbcRowSource>(*this, std::move(owner), std::move(types), search));
    cancellable.connection = nullptr; // the row source forgets the statement before it frees it
    return recordset;
}

OdbcRowSource::OdbcRowSource(const OdbcConnection& connection, OdbcStatement statement, std::vector<FieldType> types,
                             bool search)
    : m_connection(connection), m_statement(std::move(statement)), m_types(std::move(types)), m_search(search),
      m_chunk(kChunkChars + 1)
{}

OdbcRowSource::~OdbcRowSource()
{
    if (m_search)
        m_connection.searchStatement(SQL_NULL_HANDLE);
}

void OdbcRowSource::Cancel()
{
    // The server stops sending, and the cursor is closed before the handle goes.
    SQLHANDLE stmt = m_statement.get();
    SQLCancel(stmt);
    SQLFreeStmt(stmt, SQL_CLOSE);
}

bool OdbcRowSource::Fetch(Recordset& into, int rows, const std::function<bool()>&, bool&)
{
    SQLHANDLE stmt = m_statement.get();
    const auto fail = [&] { m_connection.throwDiagnostics(SQL_HANDLE_STMT, stmt, {}); };
    // Reads one character cell in pieces; false for NULL.
    const auto readText = [&](SQLUSMALLINT column) {
        m_text.clear();
        const SQLLEN capacity = SQLLEN(m_chunk.size() * sizeof(SQLWCHAR));
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN got = SQLGetData(stmt, column, SQL_C_WCHAR, m_chunk.data(), capacity, &indicator);
            if (got == SQL_NO_DATA)
                return true; // every piece has been read
            if (!SQL_SUCCEEDED(got))
                fail();
            if (indicator == SQL_NULL_DATA)
                return false;
            const bool truncated = indicator == SQL_NO_TOTAL || indicator > capacity - SQLLEN(sizeof(SQLWCHAR));
            if (!truncated) {
                m_text.append(reinterpret_cast<const char16_t*>(m_chunk.data()), size_t(indicator) / sizeof(SQLWCHAR));
                return true;
            }
            // A full piece ends with the terminator.
            const auto end = std::find(m_chunk.begin(), m_chunk.end() - 1, SQLWCHAR(0));
            m_text.append(reinterpret_cast<const char16_t*>(m_chunk.data()), size_t(end - m_chunk.begin()));
        }
    };
    const auto getData = [&](SQLUSMALLINT column, SQLSMALLINT cType, void* target, SQLLEN size) {
        SQLLEN indicator = 0;
        if (!SQL_SUCCEEDED(SQLGetData(stmt, column, cType, target, size, &indicator)))
            fail();
        return indicator != SQL_NULL_DATA;
    };

    const SQLUSMALLINT columnCount = SQLUSMALLINT(m_types.size());
    for (int row = 0; row < rows; ++row) {
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            return false;
        if (!SQL_SUCCEEDED(rc))
            fail();
        for (SQLUSMALLINT column = 1; column <= columnCount; ++column) {
            switch (m_types[column - 1]) {
            case FieldType::Boolean:
            case FieldType::Integer: {
                SQLBIGINT value = 0;
                if (getData(column, SQL_C_SBIGINT, &value, sizeof value))
                    into.PutInteger(qint64(value));
                else
                    into.PutNull();
                break;
            }
            case FieldType::Double: {
                double value = 0;
                if (getData(column, SQL_C_DOUBLE, &value, sizeof value))
                    into.PutDouble(value);
                else
                    into.PutNull();
                break;
            }
            case FieldType::Date: {
                SQL_DATE_STRUCT value{};
                if (getData(column, SQL_C_TYPE_DATE, &value, sizeof value)) {
                    char text[32];
                    into.PutText(text, isoDate(value, text));
                } else
                    into.PutNull();
                break;
            }
            case FieldType::DateTime: {
                SQL_TIMESTAMP_STRUCT value{};
                if (getData(column, SQL_C_TYPE_TIMESTAMP, &value, sizeof value)) {
                    char text[64];
                    into.PutText(text, isoTimestamp(value, text));
                } else
                    into.PutNull();
                break;
            }
            default:
                // Text, and anything else (binary as hex digits, times, GUIDs) as the driver spells it.
                if (readText(column)) {
                    appendUtf8(m_utf8, m_text.data(), qsizetype(m_text.size()));
                    into.PutText(m_utf8.data(), qsizetype(m_utf8.size()));
                } else {
                    into.PutNull();
                }
            }
        }
    }
    return true;
}

void OdbcConnection::DoInsertRows(const InsertTarget& target, const QStringList& values)
{
    SQLHANDLE dbc = m_handles->connection.get();
    const auto setAutocommit = [dbc](SQLULEN on) {
        return SQL_SUCCEEDED(SQLSetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on), 0));
    };
    // Inside a transaction of the caller's the rows simply join it; a driver without
    // manual commit runs each statement on its own.
    SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
    SQLGetConnectAttrW(dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr);
    const bool own = autocommit == SQL_AUTOCOMMIT_ON && setAutocommit(SQL_AUTOCOMMIT_OFF);
    // Back to autocommit on every way out, after the commit.
    struct AutocommitAgain {
        std::function<bool(SQLULEN)> set;
        bool own;
        ~AutocommitAgain()
        {
            if (own)
                set(SQL_AUTOCOMMIT_ON);
        }
    } again{setAutocommit, own};

    // Each row's statement is "INSERT INTO t([c]) VALUES" followed by its "('value')" and
    // the closing; the rows of one round trip share the head. For an engine that gets the
    // statements rewritten, the head and the closing are rewritten once (from a row of a
    // plain value) and each row's literal goes as written, which is what the rewriting of
    // the whole statement gives a literal without a backslash; a round trip with a value
    // holding one is rewritten whole.
    const qsizetype head = InsertRowStatement(target, QString()).size() - 4 - target.closing.size();
    QString nativeHead;
    QString nativeClosing;
    if (m_dialect != Dialect::TSql) {
        const QString probe = m_dialect == Dialect::Postgres
                                  ? tsql::RewriteForPostgres(InsertRowStatement(target, QStringLiteral("x")))
                                  : tsql::RewriteForSqlite(InsertRowStatement(target, QStringLiteral("x")));
        const QString row = QStringLiteral("('x')");
        const qsizetype at = probe.indexOf(row);
        if (at >= 0 && probe.lastIndexOf(row) == at && tsql::IsOneStatement(probe)) {
            nativeHead = probe.left(at);
            nativeClosing = probe.mid(at + row.size());
        }
    }
    try {
        QString sql;
        for (qsizetype first = 0; first < values.size(); first += kRowsPerInsert) {
            const qsizetype end = std::min(values.size(), first + kRowsPerInsert);
            bool asWritten = !nativeHead.isEmpty();
            for (qsizetype i = first; i < end && asWritten; ++i)
                asWritten = !values[i].contains(QLatin1Char('\\')) && !values[i].contains(QChar(0));
            if (asWritten) {
                sql = nativeHead;
                for (qsizetype i = first; i < end; ++i) {
                    TraceInsertRow(target, values[i]);
                    if (i > first)
                        sql += QLatin1Char(',');
                    sql += QLatin1String("('");
                    const QString& value = values[i];
                    if (value.contains(QLatin1Char('\'')))
                        sql += QString(value).replace(QLatin1Char('\''), QLatin1String("''"));
                    else
                        sql += value;
                    sql += QLatin1String("')");
                }
                sql += nativeClosing;
                startStatement(sql, false, true)->FetchAll();
                continue;
            }
            for (qsizetype i = first; i < end; ++i) {
                const QString row = InsertRowStatement(target, values[i]);
                TraceInsertRow(target, values[i]);
                if (i == first) {
                    sql = row;
                } else {
                    sql += QLatin1Char(',');
                    sql += QStringView(row).mid(head);
                }
            }
            DoExecute(sql);
        }
    } catch (...) {
        // What was sent before the failure stays done, as single statements would leave it.
        if (own)
            SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
        throw;
    }
    if (own && !SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT)))
        throwDiagnostics(SQL_HANDLE_DBC, dbc, QStringLiteral("Cannot commit the inserted rows"));
}

ConnectionPtr OpenOdbcConnection(const QString& connectionString)
{
    return std::make_shared<OdbcConnection>(connectionString);
}

ConnectionPtr AdoptOdbcConnection(void* connectionHandle)
{
    return std::make_shared<OdbcConnection>(OdbcConnection::Borrowed{connectionHandle});
}

void RebindOdbcConnection(Connection& connection, void* connectionHandle)
{
    static_cast<OdbcConnection&>(connection).Rebind(connectionHandle);
}

} // namespace ado
