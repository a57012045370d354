#pragma once

#include "qivbillselect/qivbillselect_export.h"

#include <QString>
#include <functional>

namespace qivbillselect {

/// What an error box of the component says. The box's text is `message`, a blank line, and
/// then source, line, number and description, one per line.
struct ErrorInfo {
    QString message;     // what failed, in the component's words: "查询单据过程中发生错误!"
    QString caption;     // the box's title: "错误"
    QString source;      // who reported it: "SQLite", the ODBC driver, "QivBillSelect63"
    QString description; // the database's or the component's own text
    int line;            // the step of the failing procedure, 0 when none is known
    qint32 number;       // the database's error number, 5 for a failure of the component itself
};

/// Receives every error box of the component before it is shown, on the GUI thread, while
/// the dialog waits. Returns true when the host has dealt with it (logged, translated,
/// shown in its own way): no box is shown. Returns false to have the box shown as usual.
/// Either way the dialog goes on exactly as after a box (the search shows nothing, the
/// dialog stays open, ...). An exception thrown by the handler counts as false.
using ErrorHandler = std::function<bool(const ErrorInfo&)>;

/// Installs the handler for the whole process (every clsMain, the COM-style interface);
/// an empty function removes it, and the boxes are shown again. GUI thread only.
QIVBILLSELECT_EXPORT void SetErrorHandler(std::function<bool(const ErrorInfo&)> handler);

} // namespace qivbillselect
