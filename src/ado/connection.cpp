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
