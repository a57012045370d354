#pragma once

#include <QString>

namespace ado {
class DbError;
}

// The one error box of the component, and the failure record it reports.
namespace common {

/// What the error box says about a failure: number, source, description and the line
/// (the number of the step of the failing procedure, 0 when none is known).
struct Failure {
    bool pending = false;
    qint32 number = 0;
    QString source;
    QString description;
    qint32 line = 0;
};

/// The failure in flight: call it inside a catch block. Decodes an ado::DbError or a
/// std::exception; `line` is the step the procedure had reached. Outside a catch block
/// the result is not pending.
Failure CurrentFailure(qint32 line = 0);

/// A database failure kept after it was thrown (a read that ended with it), as
/// CurrentFailure would give it inside its catch block.
Failure FailureOf(const ado::DbError& error, qint32 line);

/// The six lines of the box, joined by CR LF.
QString ErrorBoxText(const QString& message, const Failure& failure);

/// A failure's description parted into its cause and the statement that failed, which the
/// database layer writes at its end as " (statement: …)"; the statement is empty when the
/// description names none.
struct StatementSplit {
    QString cause;
    QString statement;
};
StatementSplit SplitStatement(const QString& description);

/// Shows the box (modal, critical icon, OK only) through the installed presenter and
/// returns true once it is closed; returns false and shows nothing when no failure is
/// pending. A box on screen shows the failing statement in its details (behind a button),
/// not in its text; a box printed or recorded keeps it in the text, as the host's error
/// handler sees it. The host's error handler (qivbillselect::SetErrorHandler) sees the box first
/// and may take it over: then no box is shown, and true is returned all the same.
bool ShowErrorBox(const QString& message, const QString& caption, const Failure& failure);

/// The caption every caller in the component passes.
inline const QString kErrorCaption = QStringLiteral("错误");

/// Procedures number their steps so that the box can name the one that failed:
///     int line = 0;
///     try { line = 1; ...; line = 2; ... }
///     catch (...) { ShowErrorBox(message, kErrorCaption, CurrentFailure(line)); }

} // namespace common
