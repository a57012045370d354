#pragma once

#include "ado/connection.h"

namespace ado {

/// Opens an ODBC data source from a connection string (the part of an `odbc:` URL after
/// the scheme). Implemented by the ODBC backend; throws DbError when the driver refuses.
ConnectionPtr OpenOdbcConnection(const QString& connectionString);

} // namespace ado
