#include "common/errorbox.h"

#include "ado/dberror.h"
#include "forms/errorpresenter.h"
#include "qivbillselect/errorhandler.h"

#include <exception>

namespace common {

namespace {
const QString kComponent = QStringLiteral("QivBillSelect63");
// The number a failure of the component's own code reports (a run-time error, as the
// suite's programs number them).
constexpr qint32 kRuntimeErrorNumber = 5;

std::function<bool(const qivbillselect::ErrorInfo&)>& hostHandler()
{
    static std::function<bool(const qivbillselect::ErrorInfo&)> handler;
    return handler;
}

// Whether the host's handler took the box over. A handler that throws has not: its
// exception must not escape into the dialog's event handling.
bool handledByHost(const QString& message, const QString& caption, const Failure& failure)
{
    if (!hostHandler())
        return false;
    const qivbillselect::ErrorInfo info{message,           caption,       failure.source, failure.description,
                                        int(failure.line), failure.number};
    // The handler may replace itself; it runs from a copy.
    const auto handler = hostHandler();
    try {
        return handler(info);
    } catch (...) {
        return false;
    }
}
} // namespace

Failure FailureOf(const ado::DbError& error, qint32 line)
{
    Failure failure;
    failure.pending = true;
    failure.number = error.number;
    failure.source = error.source;
    failure.description = error.description;
    failure.line = line;
    return failure;
}

Failure CurrentFailure(qint32 line)
{
    Failure failure;
    failure.line = line;
    const std::exception_ptr inFlight = std::current_exception();
    if (!inFlight)
        return failure;
    failure.pending = true;
    try {
        std::rethrow_exception(inFlight);
    } catch (const ado::DbError& error) {
        return FailureOf(error, line);
    } catch (const std::exception& error) {
        failure.number = kRuntimeErrorNumber;
        failure.source = kComponent;
        failure.description = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure.number = kRuntimeErrorNumber;
        failure.source = kComponent;
        failure.description = QStringLiteral("未知错误");
    }
    return failure;
}

QString ErrorBoxText(const QString& message, const Failure& failure)
{
    const QString crlf = QStringLiteral("\r\n");
    return message + crlf + crlf + QStringLiteral("错误源:") + failure.source + crlf + QStringLiteral("错误行号:")
           + QString::number(failure.line) + crlf + QStringLiteral("错误编号:") + QString::number(failure.number) + crlf
           + QStringLiteral("错误描述:") + failure.description;
}

StatementSplit SplitStatement(const QString& description)
{
    // The database layer closes a failure's description with the statement that failed:
    // "<what went wrong> (statement: <statement>)".
    static const QString opening = QStringLiteral(" (statement: ");
    const qsizetype at = description.lastIndexOf(opening);
    if (at < 0 || !description.endsWith(QLatin1Char(')')))
        return {description, {}};
    const qsizetype from = at + opening.size();
    return {description.left(at), description.mid(from, description.size() - from - 1)};
}

bool ShowErrorBox(const QString& message, const QString& caption, const Failure& failure)
{
    if (!failure.pending)
        return false;
    if (handledByHost(message, caption, failure))
        return true;
    // A clerk reads what failed; the statement is there for whoever mends it, one click away.
    const StatementSplit split = SplitStatement(failure.description);
    Failure shown = failure;
    shown.description = split.cause;
    forms::CurrentErrorPresenter().PresentWithDetails(caption, ErrorBoxText(message, failure),
                                                      ErrorBoxText(message, shown), split.statement);
    return true;
}

} // namespace common

namespace qivbillselect {

void SetErrorHandler(std::function<bool(const ErrorInfo&)> handler) { common::hostHandler() = std::move(handler); }

} // namespace qivbillselect
