#include "ado/connection.h"

#include <QRegularExpression>

namespace ado {

Connection::~Connection() = default;

RecordsetPtr Connection::Execute(const QString& sql)
{
    return ExecuteTraced(sql);
}

void Connection::ExecuteBatch(const QStringList& statements)
{
    DoExecuteBatch(statements);
}

RecordsetPtr Connection::ExecuteTraced(const QString& sql)
{
    if (m_trace)
        m_trace(sql);
    return DoExecute(sql);
}

void Connection::DoExecuteBatch(const QStringList& statements)
{
    for (const QString& sql : statements)
        ExecuteTraced(sql);
}

void Connection::InsertRows(const InsertTarget& target, const QStringList& values)
{
    if (!values.isEmpty())
        DoInsertRows(target, values);
}

QString Connection::InsertRowStatement(const InsertTarget& target, const QString& value)
{
    QString doubled = value;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("INSERT INTO ") + target.table + target.columns + QStringLiteral(" VALUES('") + doubled
           + QStringLiteral("')") + target.closing;
}

void Connection::DoInsertRows(const InsertTarget& target, const QStringList& values)
{
    QStringList statements;
    statements.reserve(values.size());
    for (const QString& value : values)
        statements << InsertRowStatement(target, value);
    DoExecuteBatch(statements);
}

void Connection::TraceInsertRow(const InsertTarget& target, const QString& value) const
{
    if (m_trace)
        m_trace(InsertRowStatement(target, value));
}

QString MaskPassword(const QString& text)
{
    static const QRegularExpression password(QStringLiteral(R"(((?:^|[;:])\s*(?:PWD|Password)\s*=\s*)(\{(?:[^}]|\}\})*\}|[^;]*))"),
                                             QRegularExpression::CaseInsensitiveOption);
    // user:password@host in a URL of another scheme
    static const QRegularExpression userInfo(QStringLiteral(R"((://[^/@:;]*:)[^/@;]*@)"));
    QString masked = text;
    masked.replace(password, QStringLiteral("\\1***"));
    masked.replace(userInfo, QStringLiteral("\\1***@"));
    return masked;
}

} // namespace ado
