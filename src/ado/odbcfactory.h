#pragma once

#include "ado/connection.h"

namespace ado {

/// Opens an ODBC data source from a connection string (the part of an `odbc:` URL after
/// the scheme). Implemented by the ODBC backend; throws DbError when the driver refuses.
ConnectionPtr OpenOdbcConnection(const QString& connectionString);

/// A connection on an ODBC connection handle (HDBC) another part of the program connected
/// and keeps; never disconnected or freed by the connection.
ConnectionPtr AdoptOdbcConnection(void* connectionHandle);

/// Moves a connection made by AdoptOdbcConnection to another handle of its owner (who
/// connected again after the connection was lost); ends its reads first.
void RebindOdbcConnection(Connection& connection, void* connectionHandle);

} // namespace ado
