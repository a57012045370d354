#pragma once

#include <QString>
#include <exception>
#include <string>

namespace ado {

/// The error number of a statement text the layer refuses before the engine runs it
/// (a NUL in it, a second statement after the first, parentheses nested too deep);
/// the number SQLite gives its own syntax errors.
inline constexpr int kStatementError = 1;

/// A failure reported by the database layer: the engine's or driver's error number,
/// the component that raised it (the provider or driver) and a text for a person.
/// Thrown by every operation of the layer that fails; never carries a password.
class DbError : public std::exception {
public:
    DbError(int number, QString source, QString description);

    int number = 0;
    QString source;
    QString description;

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::string m_what;
};

/// Thrown before a statement on a connection that lost its server and cannot connect again
/// itself (a host's): nothing runs until its owner has opened it again. The loss itself was
/// reported once, with the failure that revealed it.
class LostConnectionWaits : public DbError {
public:
    using DbError::DbError;
};

} // namespace ado
