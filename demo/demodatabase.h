#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The demo database: the schema of every table the component reads and a deterministic
// generator of its contents.
namespace demo {

struct DemoOptions {
    int rows = 200;          // records per document table
    QDate today;             // the day the data is dated around; invalid: common::Today()
    quint32 seed = 20261213; // fixed seed: the same options give the same database
    // When not empty, only these document tables get `rows` records and the others at most
    // kSmallRows: a large database for one kind's benchmarks, written in little time.
    QStringList largeTables = {};
    static constexpr int kSmallRows = 200;
};

/// The schema: CREATE TABLE statements of every table, SQLite dialect.
QString SchemaSql();

/// Writes a new demo database to `path` (an existing file is replaced). Throws
/// ado::DbError when the file cannot be written; nothing half-written is left behind.
void MakeDemoDatabase(const QString& path, const DemoOptions& options);

} // namespace demo
