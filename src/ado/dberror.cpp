/*
 * Builds a DbError and fixes its what() text once, as "source: description".
 */
#include "ado/dberror.h"

namespace ado {

// m_what reads the members, not the moved-from parameters: source "ODBC", description "timeout"
// gives "ODBC: timeout".
DbError::DbError(int number, QString source, QString description)
    : number(number), source(std::move(source)), description(std::move(description)),
      m_what((this->source + QStringLiteral(": ") + this->description).toStdString())
{}

} // namespace ado
