/*
 * Generates the demo database once per process, opens connections to it that can record each
 * statement, and flattens query results into lines for comparison.
 */
#include "demofixture.h"

#include "demodatabase.h"

#include <QTemporaryDir>

namespace testsupport {

QString DemoDatabasePath()
{
    // Both are function-local statics. The directory lives until the process exits, and the lambda
    // runs only on the first call, so every later call returns the same file.
    static QTemporaryDir directory;
    static const QString path = [] {
        const QString file = directory.filePath(QStringLiteral("demo.db"));
        demo::MakeDemoDatabase(file, {300, kDemoToday});
        return file;
    }();
    return path;
}

ado::ConnectionPtr OpenDemo(QStringList* trace)
{
    ado::ConnectionPtr connection = ado::OpenConnection(QStringLiteral("sqlite:") + DemoDatabasePath());
    // With a null trace no sink is set.
    if (trace)
        connection->SetTraceSink([trace](const QString& sql) { trace->append(sql); });
    return connection;
}

QStringList QueryLines(ado::Connection& connection, const QString& sql)
{
    const ado::RecordsetPtr rows = connection.Execute(sql);
    QStringList lines;
    // A result with no rows gives an empty list.
    for (int r = 0; r < rows->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows->FieldCount(); ++c)
            cells << rows->Text(r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines;
}

} // namespace testsupport
