#pragma once

#include "demodatabase.h"

namespace ado {
class Connection;
}

namespace demo {

/// Writes the demo database (the same schema and, for the same options, the same rows as
/// MakeDemoDatabase) into the database an open connection reaches: a server through ODBC.
/// The tables are written in the suite's T-SQL, which the connection gives the engine in
/// its dialect (on PostgreSQL: character columns as bpchar, so that = and IN ignore trailing
/// blanks as on SQL Server; Bit columns as boolean). Existing demo tables are replaced.
/// On PostgreSQL the operators = and <> between boolean and integer that T-SQL's
/// `Posted=1` needs are created when missing. Throws ado::DbError.
void MakeDemoOnServer(ado::Connection& connection, const DemoOptions& options);

} // namespace demo
