#include "demodatabase.h"

#include "demogenerator.h"
#include "sqlitewriter.h"

#include "ado/dberror.h"
#include "common/today.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The schema is a resource of this static library; it must be registered explicitly.
static void InitDemoResources() { Q_INIT_RESOURCE(demo); }

namespace demo {

QString SchemaSql()
{
    InitDemoResources();
    QFile file(QStringLiteral(":/demo/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

void MakeDemoDatabase(const QString& path, const DemoOptions& options)
{
    DemoOptions resolved = options;
    if (!resolved.today.isValid())
        resolved.today = common::Today();
    if (resolved.rows < 0)
        resolved.rows = 0;

    const QString schema = SchemaSql();
    if (schema.isEmpty())
        throw ado::DbError(-1, QStringLiteral("demo"), QStringLiteral("The demo schema resource is missing"));

    // Written under a temporary name and renamed at the end, so that a failure never leaves
    // a half-written database under the real name.
    const QString temporary = path + QStringLiteral(".tmp");
    QFile::remove(temporary);
    try {
        SqliteWriter db(temporary);
        // The file is thrown away on any failure, so no journal is needed.
        db.Exec(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-65536; PRAGMA "
                               "locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY;"));
        db.Exec(QStringLiteral("BEGIN"));
        db.Exec(schema);
        DemoGenerator(db, resolved).Run();
        // Statistics for the query planner, as a maintained server database has them.
        db.Exec(QStringLiteral("ANALYZE"));
        db.Exec(QStringLiteral("COMMIT"));
        db.Close();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }

    // rename() replaces an existing file in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        QFile::remove(temporary);
        throw ado::DbError(error, QStringLiteral("demo"),
                           QStringLiteral("Cannot write the demo database \"%1\": %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
}

} // namespace demo
