#include "ado/sqlite/sqliteconnection.h"

#include "ado/sqlite/foldedlike.h"
#include "ado/sqlite/shmguard.h"
#include "ado/tsql/tsqlrewriter.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <sqlite3.h>
#include <sys/mman.h>
#include <utility>
#include <vector>

namespace ado {

namespace {

const QString kSource = QStringLiteral("SQLite");

// Longest piece of a statement quoted in an error text.
constexpr qsizetype kQuotedStatement = 300;

QString quoted(const QString& statement)
{
    const QString simple = statement.simplified();
    return simple.size() > kQuotedStatement ? simple.left(kQuotedStatement) + QStringLiteral("…") : simple;
}

// The recordset field for a result column, from its declared type (or the cast that
// made it, when SQLite knows no declared type for an expression).
Field fieldFor(const QString& name, const QString& declared)
{
    Field field;
    field.name = name;
    const QString type = declared.trimmed().toUpper();
    if (type.isEmpty())
        return field;
    const qsizetype open = type.indexOf(QLatin1Char('('));
    const QString base = (open < 0 ? type : type.left(open)).trimmed();
    if (base == QLatin1String("BIT") || base == QLatin1String("BOOLEAN") || base == QLatin1String("BOOL")) {
        field.type = FieldType::Boolean;
    } else if (base.startsWith(QLatin1String("INT")) || base.endsWith(QLatin1String("INT"))
               || base == QLatin1String("INTEGER")) {
        field.type = FieldType::Integer;
    } else if (base == QLatin1String("REAL") || base == QLatin1String("FLOAT") || base == QLatin1String("DOUBLE")
               || base == QLatin1String("DOUBLE PRECISION") || base.endsWith(QLatin1String("MONEY"))
               || base == QLatin1String("DECIMAL") || base == QLatin1String("NUMERIC")) {
        field.type = FieldType::Double;
    } else if (base == QLatin1String("DATE")) {
        field.type = FieldType::Date;
    } else if (base == QLatin1String("DATETIME") || base == QLatin1String("SMALLDATETIME")
               || base == QLatin1String("DATETIME2") || base == QLatin1String("TIMESTAMP")) {
        field.type = FieldType::DateTime;
    } else if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("TEXT"))
               || base == QLatin1String("CLOB") || base == QLatin1String("CHARACTER")) {
        field.type = FieldType::Text;
        if (open >= 0) {
            bool ok = false;
            const int width = type.mid(open + 1).chopped(type.endsWith(QLatin1Char(')')) ? 1 : 0).trimmed().toInt(&ok);
            field.definedSize = ok && width > 0 ? width : 0;
        }
    } else if (base == QLatin1String("BLOB") || base.contains(QLatin1String("BINARY"))) {
        field.type = FieldType::Binary;
    }
    return field;
}

// Read settings: a page cache that holds the joined tables keeps them between keystrokes.
// The file is read with read(), not through a memory map: a page read through a map after
// another program truncated or shrank the file kills the process (SIGBUS) instead of failing,
// and a page rewritten in place could change under the engine while it parses it. A read()
// of a missing page fails as a short read, and every page is parsed from the engine's own
// copy. The map may still be asked for with mmap_size in the URL.
constexpr qint64 kDefaultMmapBytes = 0;
constexpr qint64 kDefaultCacheKib = 64 * 1024;

// How long a statement (and the opening) waits for another connection's lock before it
// fails, unless the URL sets busy_timeout.
constexpr int kDefaultBusyTimeoutMs = 5000;

struct OpenSettings {
    QString path;
    qint64 mmapBytes = kDefaultMmapBytes;
    qint64 cacheKib = kDefaultCacheKib;
    qint64 busyTimeoutMs = kDefaultBusyTimeoutMs;
};

// "PATH?name=value&...": the path and the settings busy_timeout (milliseconds), mmap_size
// (bytes) and cache_size (KiB). A value that is no whole number of zero or more is refused;
// other parameters are left to whoever reads them.
OpenSettings settingsFromUrl(const QString& url)
{
    OpenSettings settings;
    const qsizetype query = url.indexOf(QLatin1Char('?'));
    settings.path = url.left(query);
    if (query < 0)
        return settings;
    for (const QString& parameter : url.mid(query + 1).split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = parameter.indexOf(QLatin1Char('='));
        const QString name = parameter.left(equals).trimmed().toLower();
        qint64* target = name == QLatin1String("busy_timeout") ? &settings.busyTimeoutMs
                         : name == QLatin1String("mmap_size")  ? &settings.mmapBytes
                         : name == QLatin1String("cache_size") ? &settings.cacheKib
                                                               : nullptr;
        if (!target)
            continue;
        bool ok = false;
        const qint64 value = equals < 0 ? -1 : parameter.mid(equals + 1).trimmed().toLongLong(&ok);
        if (!ok || value < 0 || (target == &settings.busyTimeoutMs && value > std::numeric_limits<int>::max()))
            throw DbError(
                SQLITE_MISUSE, kSource,
                QStringLiteral("The database setting \"%1\" needs a whole number of zero or more.").arg(parameter));
        *target = value;
    }
    return settings;
}

// The engine's page cache takes its pages from a pool of its own, a map of the default cache's
// size that is touched page by page as caches fill (and stays with the process). Each page was
// a block of the malloc arena of the thread that read it: the reader thread, which cuts its
// slices of rows from the same arena at the same time. Once a result was dropped and its
// slices freed, the holes between the cache's pages (some 24 MB after a million-row read)
// were too small and too scattered to go back to the system. Pages of another size, and
// pages beyond the pool (a larger cache, more connections), come from malloc as before. Set
// before the engine starts; where the process started it earlier, nothing changes.
bool poolPageCache()
{
    constexpr int kPageBytes = 4096; // the demo's and SQLite's default page size
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK)
        return false;
    const int slot = kPageBytes + header;
    const int pages = int(kDefaultCacheKib * 1024 / kPageBytes);
    const size_t bytes = size_t(slot) * size_t(pages);
    void* pool = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pool == MAP_FAILED)
        return false;
    if (sqlite3_config(SQLITE_CONFIG_PAGECACHE, pool, slot, pages) != SQLITE_OK) {
        munmap(pool, bytes);
        return false;
    }
    return true;
}

// Finalizes a prepared statement on every way out.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

} // namespace

SqliteConnection::SqliteConnection(const QString& url, OpenMode mode)
{
    const OpenSettings settings = settingsFromUrl(url);
    const QString& path = settings.path;
    const bool memory = path == QLatin1String(":memory:");
    if (!memory && mode == OpenMode::ExistingOnly && !QFileInfo::exists(path))
        throw DbError(SQLITE_CANTOPEN, kSource, QStringLiteral("The database file \"%1\" does not exist.").arg(path));
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (memory || mode == OpenMode::CreateIfMissing)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray file = path.toUtf8();
    static const bool pooled = poolPageCache();
    (void)pooled;
    const int rc = sqlite3_open_v2(file.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(rc, kSource, QStringLiteral("The database \"%1\" cannot be opened: %2.").arg(path, message));
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another program may hold a lock for a moment (also while this one opens the file).
    sqlite3_busy_timeout(m_db, int(settings.busyTimeoutMs));
    // A file that is not a database is only noticed when the schema is first read.
    char* error = nullptr;
    if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(m_db);
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(code, kSource, QStringLiteral("The database \"%1\" cannot be opened: %2.").arg(path, message));
    }
    applyReadSettings(settings.mmapBytes, settings.cacheKib);
    // What users type compares as on the suite's server (full-width letters, any letter case).
    RegisterFoldedLike(m_db);
    m_seenFileSize = fileSize();
    shmguard::Guard(QString::fromUtf8(sqlite3_db_filename(m_db, "main")));
}

SqliteConnection::SqliteConnection(sqlite3* borrowed) : m_db(borrowed), m_ownsHandle(false)
{
    if (!m_db)
        throw DbError(SQLITE_MISUSE, kSource, QStringLiteral("No open SQLite database was given."));
    // The host's own settings stay; the size guard only needs to know its memory map.
    sqlite3_stmt* mmap = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA mmap_size", -1, &mmap, nullptr) == SQLITE_OK
        && sqlite3_step(mmap) == SQLITE_ROW)
        m_mmapBytes = sqlite3_column_int64(mmap, 0);
    sqlite3_finalize(mmap);
    m_seenFileSize = fileSize();
    shmguard::Guard(QString::fromUtf8(sqlite3_db_filename(m_db, "main")));
}

void SqliteConnection::applyReadSettings(qint64 mmapBytes, qint64 cacheKib)
{
    // Settings only: a build of SQLite without memory maps simply ignores the first.
    const QByteArray pragmas = QStringLiteral("PRAGMA mmap_size=%1; PRAGMA cache_size=-%2; PRAGMA temp_store=MEMORY;")
                                   .arg(mmapBytes)
                                   .arg(cacheKib)
                                   .toLatin1();
    sqlite3_exec(m_db, pragmas.constData(), nullptr, nullptr, nullptr);
    m_mmapBytes = mmapBytes;
}

qint64 SqliteConnection::fileSize() const
{
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = -1;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->xFileSize(file, &size) != SQLITE_OK) // one fstat
        return -1;
    return size;
}

void SqliteConnection::followFileSize()
{
    const qint64 size = fileSize();
    if (size == m_seenFileSize || size < 0)
        return;
    // Only while no page of the file is in use: no transaction holds the first page and
    // no statement is part way through. Otherwise the next statement looks again.
    if (!sqlite3_get_autocommit(m_db))
        return;
    for (sqlite3_stmt* s = sqlite3_next_stmt(m_db, nullptr); s; s = sqlite3_next_stmt(m_db, s))
        if (sqlite3_stmt_busy(s))
            return;
    m_seenFileSize = size;
    // Setting the map size to 0 unmaps the file; setting it back maps it again, at its
    // present size, on the next read.
    if (m_mmapBytes > 0)
        sqlite3_exec(m_db, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
    sqlite3_db_release_memory(m_db);
    if (m_mmapBytes > 0) {
        const QByteArray restore = "PRAGMA mmap_size=" + QByteArray::number(m_mmapBytes);
        sqlite3_exec(m_db, restore.constData(), nullptr, nullptr, nullptr);
    }
}

SqliteConnection::~SqliteConnection()
{
    // A read still going stops, and its statement is closed, while the handle is open.
    EndReads();
    if (m_ownsHandle)
        sqlite3_close_v2(m_db);
}

QString SqliteConnection::Description() const
{
    return QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion());
}

void SqliteConnection::fail(int code, const QString& what) const
{
    // Pages read while another program changed the file may sit in the cache, and a file put
    // back as it was carries the change counter the cache was checked against: the next
    // statement drops them first.
    const int primary = code & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_IOERR)
        m_seenFileSize = -2;
    throw DbError(code, kSource, QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(m_db)), what));
}

void SqliteConnection::run(const char* sql)
{
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sqlite3_extended_errcode(m_db), QStringLiteral("statement: %1").arg(QLatin1String(sql)));
}

namespace {

// A statement during which the guard grew a truncated "-shm" file back may have read part of
// an index that was gone: its result is not passed off as the database's.
void checkNoRepairSince(unsigned repairs, const QString& statement)
{
    if (shmguard::Repairs() != repairs)
        throw DbError(SQLITE_IOERR_SHMSIZE, kSource,
                      QStringLiteral("Another program truncated the database's shared-memory file (-shm) while the "
                                     "statement read it; its result is incomplete (statement: %1)")
                          .arg(quoted(statement)));
}

} // namespace

RecordsetPtr SqliteConnection::DoExecute(const QString& sql)
{
    RecordsetPtr result = startStatement(sql);
    result->FetchAll();
    return result;
}

RecordsetPtr SqliteConnection::DoExecuteSearch(const QString& sql)
{
    if (const RowPass& pass = SearchPass())
        return ReadOnReaderThread([this, sql, pass] { return startStatement(sql, &pass); });
    return ReadOnReaderThread([this, sql] { return startStatement(sql); });
}

void SqliteConnection::InterruptRead() { sqlite3_interrupt(m_db); }

namespace {

// The open statement of a search, read a slice at a time. While a slice runs with a yield,
// SQLite's progress handler hands the yield the time between rows the engine spends
// working (sorting, scanning rows a filter drops), and stops the statement when asked to.
class SqliteRowSource : public RowSource {
public:
    SqliteRowSource(sqlite3* db, sqlite3_stmt* statement, std::function<void()> fail, std::function<void()> checkIndex,
                    bool passInEngine)
        : m_db(db), m_statement(statement), m_fail(std::move(fail)), m_checkIndex(std::move(checkIndex)),
          m_passInEngine(passInEngine)
    {}
    ~SqliteRowSource() override { sqlite3_finalize(m_statement); }

    bool Fetch(Recordset& into, int rows, const std::function<bool()>& yield, bool& stopped) override
    {
        if (yield) {
            m_yield = &yield;
            sqlite3_progress_handler(m_db, kOpsPerYield, &SqliteRowSource::onProgress, this);
        }
        struct HandlerOff {
            sqlite3* db;
            bool on;
            ~HandlerOff()
            {
                if (on)
                    sqlite3_progress_handler(db, 0, nullptr, nullptr);
            }
        } off{m_db, bool(yield)};
        const int columns = sqlite3_column_count(m_statement);
        for (int row = 0; row < rows; ++row) {
            const int rc = sqlite3_step(m_statement);
            m_checkIndex();
            if (rc == SQLITE_DONE)
                return false;
            if (rc != SQLITE_ROW) {
                if (m_stopped) {
                    stopped = true;
                    return false;
                }
                m_fail();
            }
            for (int c = 0; c < columns; ++c) {
                // One call into the statement per cell; the value is read at once, on the
                // one thread that uses the connection.
                sqlite3_value* cell = sqlite3_column_value(m_statement, c);
                switch (sqlite3_value_type(cell)) {
                case SQLITE_NULL:
                    into.PutNull();
                    break;
                case SQLITE_INTEGER:
                    into.PutInteger(sqlite3_value_int64(cell));
                    break;
                case SQLITE_FLOAT:
                    into.PutDouble(sqlite3_value_double(cell));
                    break;
                default: { // text, and a blob as its bytes
                    const char* value = reinterpret_cast<const char*>(sqlite3_value_text(cell));
                    into.PutText(value ? value : "", sqlite3_value_bytes(cell));
                }
                }
            }
        }
        return true;
    }

    void Cancel() override
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }

    // The statement was prepared with the search's pass inside it.
    bool TakePass(const RowPass&) override { return m_passInEngine; }

private:
    // The handler is called every this many virtual machine steps (a few microseconds).
    static constexpr int kOpsPerYield = 1000;

    static int onProgress(void* self)
    {
        auto* source = static_cast<SqliteRowSource*>(self);
        if (source->m_stopped || (*source->m_yield)())
            source->m_stopped = true;
        return source->m_stopped ? 1 : 0;
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    std::function<void()> m_fail;       // throws the connection's error for this statement
    std::function<void()> m_checkIndex; // throws when the "-shm" guard acted during the statement
    const std::function<bool()>* m_yield = nullptr;
    bool m_stopped = false;
    bool m_passInEngine;
};

// The function a search's pass runs as inside SQLite: qiv_row_pass(field, ...) answers 1 for
// a row the pass keeps, given the texts of its fields (a NULL as "", a number as its text).
void rowPassFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto* pass = static_cast<const RowPass*>(sqlite3_user_data(context));
    if (pass->keepUtf8) {
        // The bytes as SQLite holds them, nothing decoded or copied.
        QVarLengthArray<QByteArrayView, 4> views(count);
        for (int i = 0; i < count; ++i) {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
            views[i] = text ? QByteArrayView(text, sqlite3_value_bytes(values[i])) : QByteArrayView();
        }
        sqlite3_result_int(context, pass->keepUtf8(views.constData()) ? 1 : 0);
        return;
    }
    // Called for every row a search scans: the texts are decoded into strings kept from row
    // to row, which then need no memory of their own.
    thread_local QStringList texts;
    thread_local QStringDecoder decoder(QStringDecoder::Utf8);
    if (texts.size() != count)
        texts = QStringList(count, QString());
    for (int i = 0; i < count; ++i) {
        const char* text = reinterpret_cast<const char*>(sqlite3_value_text(values[i]));
        const int bytes = text ? sqlite3_value_bytes(values[i]) : 0;
        QString& decoded = texts[i];
        decoded.resize(bytes);
        QChar* end = decoder.appendToBuffer(decoded.data(), QByteArrayView(text, bytes));
        decoded.truncate(end - decoded.constData());
    }
    sqlite3_result_int(context, pass->keep(texts) ? 1 : 0);
}

// The statement inside a query that keeps the rows the pass keeps. SQLite flattens the inner
// query into the outer one, so the pass is asked as the rows are scanned, before their other
// columns are read, and the inner ORDER BY orders the result. A line comment at the end of
// the statement ends at the line break before the closing parenthesis.
QString withPass(QString statement, const RowPass& pass)
{
    while (!statement.isEmpty() && (statement.back().isSpace() || statement.back() == u';'))
        statement.chop(1);
    QStringList fields;
    for (const QString& field : pass.fields)
        fields << QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\""))
                      + QLatin1Char('"');
    return QStringLiteral("SELECT * FROM (") + statement + QStringLiteral("\n) WHERE qiv_row_pass(")
           + fields.join(QLatin1Char(',')) + QStringLiteral(")");
}

} // namespace

RecordsetPtr SqliteConnection::startStatement(const QString& sql, const RowPass* pass)
{
    followFileSize();
    const unsigned repairs = shmguard::Repairs();
    const tsql::SqliteStatement rewritten = tsql::RewriteForSqliteTyped(sql);
    if (pass) {
        // The function is bound to this search's pass when the statement is prepared below;
        // the next search with a pass binds its own.
        auto* owned = new RowPass(*pass);
        if (sqlite3_create_function_v2(m_db, "qiv_row_pass", -1, SQLITE_UTF8, owned, rowPassFunction, nullptr, nullptr,
                                       [](void* p) { delete static_cast<RowPass*>(p); })
            != SQLITE_OK)
            fail(sqlite3_extended_errcode(m_db), QStringLiteral("statement: %1").arg(quoted(sql)));
    }
    const QByteArray text = (pass ? withPass(rewritten.sql, *pass) : rewritten.sql).toUtf8();
    if (text.size() >= std::numeric_limits<int>::max())
        throw DbError(SQLITE_TOOBIG, kSource, QStringLiteral("The statement is too long to run."));
    const char* next = text.constData();
    const char* const end = text.constData() + text.size();

    // A query is one statement, which may be followed by blanks, comments and semicolons.
    Statement statement;
    while (next < end && !statement.handle) {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(m_db, next, int(end - next), &statement.handle, &tail) != SQLITE_OK)
            fail(sqlite3_extended_errcode(m_db), QStringLiteral("statement: %1").arg(quoted(sql)));
        if (!tail || tail <= next) // the engine reads no further: never loop on the same place
            throw DbError(kStatementError, kSource,
                          QStringLiteral("The statement cannot be read past character %1 (statement: %2)")
                              .arg(QString::fromUtf8(text.constData(), int(next - text.constData())).size() + 1)
                              .arg(quoted(sql)));
        next = tail;
    }
    auto records = std::make_shared<Recordset>();
    if (!statement.handle) { // blanks or comments only
        records->FinishFill();
        return records;
    }
    // Nothing of a text that holds another statement after the first one runs.
    if (!onlyBlanks(next, end))
        throw DbError(kStatementError, kSource,
                      QStringLiteral("The text holds more than one statement; a query runs exactly one "
                                     "(statement: %1)")
                          .arg(quoted(sql)));

    sqlite3_stmt* const handle = statement.handle;
    const int columns = sqlite3_column_count(handle);
    const auto failure = [this, sql] {
        fail(sqlite3_extended_errcode(m_db), QStringLiteral("statement: %1").arg(quoted(sql)));
    };
    const auto checkIndex = [this, repairs, sql] {
        if (shmguard::Repairs() != repairs)
            m_seenFileSize = -2; // pages read meanwhile are not kept either
        checkNoRepairSince(repairs, sql);
    };
    if (columns == 0) { // a statement without rows runs to its end here
        int rc;
        while ((rc = sqlite3_step(handle)) == SQLITE_ROW) {
        }
        checkIndex();
        if (rc != SQLITE_DONE)
            failure();
        records->FinishFill();
        return records;
    }
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(handle, c));
        const char* declared = sqlite3_column_decltype(handle, c);
        const Field field =
            fieldFor(name, declared ? QString::fromUtf8(declared) : rewritten.columnTypes.value(name.toUpper()));
        records->AppendField(field.name, field.type, field.definedSize);
    }
    records->FinishFill();
    records->SetSource(
        std::make_unique<SqliteRowSource>(m_db, std::exchange(statement.handle, nullptr), failure, checkIndex, pass));
    return records;
}

bool SqliteConnection::onlyBlanks(const char* from, const char* end) const
{
    while (from < end) {
        sqlite3_stmt* more = nullptr;
        const char* after = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, from, int(end - from), &more, &after);
        sqlite3_finalize(more);
        if (rc != SQLITE_OK || more || !after || after <= from)
            return false;
        from = after;
    }
    return true;
}

template <typename Work>
void SqliteConnection::inTransaction(Work work)
{
    // Inside a transaction of the caller's, the statements simply join it.
    const bool own = sqlite3_get_autocommit(m_db) != 0;
    if (own)
        run("BEGIN");
    try {
        work();
    } catch (...) {
        if (own && sqlite3_get_autocommit(m_db) == 0)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        throw;
    }
    if (own)
        run("COMMIT");
}

void SqliteConnection::DoExecuteBatch(const QStringList& statements)
{
    followFileSize(); // before the transaction, inside which it cannot act
    inTransaction([&] {
        for (const QString& sql : statements)
            ExecuteTraced(sql);
    });
}

namespace {

// Rows one step of a multi-row INSERT adds. A step's own work (checking the transaction,
// opening the table's cursor, resetting) is shared by the rows of its block; the block
// stays far below the engine's limit of bound parameters per statement.
constexpr qsizetype kRowsPerInsert = 500;

// The INSERT of `rows` rows, "... VALUES(?),(?),..." + closing, rewritten like any other
// statement. The row statement ends in "('')" + closing; what comes before is shared.
QByteArray insertRowsText(const Connection::InsertTarget& target, qsizetype rows)
{
    const QString row = Connection::InsertRowStatement(target, QString());
    QString sql = row.left(row.size() - 4 - target.closing.size());
    sql.reserve(sql.size() + 4 * rows + target.closing.size());
    for (qsizetype i = 0; i < rows; ++i)
        sql += i == 0 ? QLatin1String("(?)") : QLatin1String(",(?)");
    sql += target.closing;
    return tsql::RewriteForSqlite(sql).toUtf8();
}

// The UTF-8 texts of one block of values, side by side in one buffer that the next block
// reuses, so that no value needs a buffer of its own.
class Utf8Block {
public:
    void Fill(const QStringList& values, qsizetype from, qsizetype rows)
    {
        qsizetype room = 0;
        for (qsizetype i = from; i < from + rows; ++i)
            room += m_encoder.requiredSpace(values[i].size());
        if (m_bytes.size() < room)
            m_bytes.resize(room);
        m_ends.clear();
        char* const begin = m_bytes.data();
        char* end = begin;
        for (qsizetype i = from; i < from + rows; ++i) {
            end = m_encoder.appendToBuffer(end, values[i]);
            m_ends.push_back(end - begin);
        }
    }

    /// Binds the block's i-th text to parameter `parameter`, without a copy: the buffer
    /// lives until the next Fill.
    void Bind(sqlite3_stmt* statement, int parameter, qsizetype i) const
    {
        const qsizetype from = i == 0 ? 0 : m_ends[i - 1];
        sqlite3_bind_text(statement, parameter, m_bytes.constData() + from, int(m_ends[i] - from), SQLITE_STATIC);
    }

private:
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    QByteArray m_bytes;
    std::vector<qsizetype> m_ends;
};

} // namespace

void SqliteConnection::DoInsertRows(const InsertTarget& target, const QStringList& values)
{
    followFileSize();
    const auto failOn = [&](int code, qsizetype row) {
        fail(code, QStringLiteral("statement: %1").arg(quoted(InsertRowStatement(target, values[row]))));
    };
    // A statement that cannot be prepared is reported as the first row it was meant for,
    // traced as the statement that would have failed.
    const auto prepare = [&](Statement& statement, qsizetype rows, qsizetype first) {
        const QByteArray text = insertRowsText(target, rows);
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement.handle, nullptr) != SQLITE_OK
            || sqlite3_bind_parameter_count(statement.handle) != rows) {
            TraceInsertRow(target, values[first]);
            failOn(sqlite3_extended_errcode(m_db), first);
        }
    };
    const qsizetype total = values.size();
    const qsizetype blockRows = std::min(total, kRowsPerInsert);
    Statement block;  // every full block
    Statement tail;   // the shorter last block
    Statement single; // a failing block again, row by row
    prepare(block, blockRows, 0);
    inTransaction([&] {
        Utf8Block utf8;
        for (qsizetype from = 0; from < total; from += blockRows) {
            const qsizetype rows = std::min(blockRows, total - from);
            Statement& statement = rows == blockRows ? block : tail;
            if (!statement.handle)
                prepare(statement, rows, from);
            utf8.Fill(values, from, rows);
            for (qsizetype i = 0; i < rows; ++i)
                utf8.Bind(statement.handle, int(i + 1), i);
            const int result = sqlite3_step(statement.handle);
            const int code = sqlite3_extended_errcode(m_db);
            sqlite3_reset(statement.handle);
            if (result == SQLITE_DONE) {
                for (qsizetype row = from; row < from + rows; ++row)
                    TraceInsertRow(target, values[row]);
                continue;
            }
            // A refused row undoes its block's statement and nothing before it. Only when
            // the engine gave up the whole transaction is there no row left to find.
            if (sqlite3_get_autocommit(m_db) != 0) {
                TraceInsertRow(target, values[from]);
                failOn(code, from);
            }
            // The rows of the block one by one, up to the refused one, as they would have
            // been sent.
            if (!single.handle)
                prepare(single, 1, from);
            for (qsizetype i = 0; i < rows; ++i) {
                TraceInsertRow(target, values[from + i]);
                utf8.Bind(single.handle, 1, i);
                if (sqlite3_step(single.handle) != SQLITE_DONE)
                    failOn(sqlite3_extended_errcode(m_db), from + i);
                sqlite3_reset(single.handle);
            }
        }
    });
}

} // namespace ado
