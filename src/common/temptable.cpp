/*
 * Builds names for global temp tables from the time of day and a random value, and draws again
 * until the connection reports that no object has that name. Existence is checked by querying
 * sysObjects, or tempdb's sysObjects for names beginning with "##".
 */
#include "common/temptable.h"

#include "ado/connection.h"

#include <chrono>
#include <cmath>
#include <random>

namespace common {

namespace {

double timerSeededRandom()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // A fresh generator is seeded from the clock on every draw, so two draws in the same tick give
    // the same value.
    std::mt19937_64 generator(static_cast<std::uint64_t>(ticks));
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

} // namespace

QString TempTableName(const QTime& time, double random)
{
    // The number is not zero-padded, so names vary in length: random 0.25 at 09:05:07 gives 250
    // and "##A0090507250", while 0.007 gives 7 and "##A00905077".
    const long number = std::lrint(random * 1000.0); // the default rounding: halves to even
    return QStringLiteral("##A0") + time.toString(QStringLiteral("HHmmss")) + QString::number(number);
}

QString NewTempTableName(ado::Connection* connection, const TempNameSource& source)
{
    // The loop ends only when a drawn name is absent; each pass runs one existence query.
    for (;;) {
        const QTime now = source.clock ? source.clock() : QTime::currentTime();
        const double random = source.random ? source.random() : timerSeededRandom();
        const QString name = TempTableName(now, random);
        if (!TableExists(connection, name))
            return name;
    }
}

bool TableExists(ado::Connection* connection, const QString& name)
{
    if (!connection)
        throw ado::DbError(3709, QStringLiteral("QivBillSelect63"), QStringLiteral("No open connection."));
    const QString sql =
        name.startsWith(QLatin1String("##"))
            ? QStringLiteral("Select * From tempdb..sysObjects Where [Name]='") + name + QStringLiteral("'")
            : QStringLiteral("Select * From sysObjects Where [Name]='") + name + QStringLiteral("'");
    const ado::RecordsetPtr result = connection->Execute(sql);
    // A null or closed result counts as the object not existing.
    if (!result || !result->IsOpen())
        return false;
    const int count = result->RecordCount();
    // A negative count means the count is unknown, so the check falls back on whether a first row
    // exists.
    return count > 0 || (count < 0 && !result->Eof());
}

} // namespace common
