#pragma once

#include <QString>
#include <QTime>
#include <functional>

namespace ado {
class Connection;
}

// Names of the result temp tables.
namespace common {

/// Where NewTempTableName takes the time of day and its random values from. Empty
/// functions stand for the local clock and a generator seeded from the system timer on
/// every draw. Tests inject both.
struct TempNameSource {
    std::function<QTime()> clock;
    std::function<double()> random; // uniform in [0, 1)
};

/// "##A" + "0" + the time as HHMMSS + round(random × 1000) (halves to even): a global temp
/// table name that does not exist on the connection at the moment of the test. Draws again
/// while the name exists. Throws ado::DbError when the existence query fails or connection
/// is null.
QString NewTempTableName(ado::Connection* connection, const TempNameSource& source = {});

/// The name NewTempTableName builds for a time and a random value, without any query.
QString TempTableName(const QTime& time, double random);

/// Whether the database knows an object of that name: names beginning with "##" are looked
/// up among the temporary objects (tempdb..sysObjects), others in sysObjects. Throws
/// ado::DbError when the query fails or connection is null.
bool TableExists(ado::Connection* connection, const QString& name);

} // namespace common
