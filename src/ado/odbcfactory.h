#pragma once

#include "ado/connection.h"

namespace ado {

/// Opens an ODBC connection from a connection string (see OpenConnection's odbc: URLs).
ConnectionPtr OpenOdbcConnection(const QString& connectionString);

} // namespace ado
