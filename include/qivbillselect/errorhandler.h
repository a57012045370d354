#pragma once

/**
 * @file errorhandler.h
 * @brief The host's handler of the component's error boxes.
 */

#include "qivbillselect/qivbillselect_export.h"

#include <QString>
#include <functional>

namespace qivbillselect {

/**
 * @brief What an error box of the component says.
 *
 * The box's text is #message, a blank line, then #source, #line, #number and
 * #description, one per line; its title is #caption.
 */
struct ErrorInfo {
    /** @brief What failed, in the component's words: "查询单据过程中发生错误!", e.g. */
    QString message;
    /** @brief The box's title: "错误". */
    QString caption;
    /** @brief Who reported it: "SQLite", the ODBC driver, or "QivBillSelect63" for the component itself. */
    QString source;
    /** @brief The database's or the component's own description of the failure. */
    QString description;
    /** @brief The step of the failing procedure; 0 when none is known. */
    int line = 0;
    /** @brief The database's error number; 5 for a failure of the component itself. */
    qint32 number = 0;
};

/**
 * @brief A host's handler of the component's error boxes.
 *
 * It receives every error box of the component before it is shown, on the GUI thread,
 * while the dialog waits. It returns true when the host has dealt with the error (logged,
 * translated, shown in its own way): no box is shown; false to have the box shown as usual.
 * Either way the dialog goes on exactly as after a box (the search shows nothing, the dialog
 * stays open, ...). An exception thrown by the handler counts as false.
 */
using ErrorHandler = std::function<bool(const ErrorInfo&)>;

/**
 * @brief Installs the error handler for the whole process: every clsMain and the COM-style
 *        interface.
 *
 * @param handler The handler; an empty function removes it, and the boxes are shown again.
 *        It is kept (copied) until the next call.
 * @note Thread: the GUI thread only.
 *
 * @code
 * qivbillselect::SetErrorHandler([&](const qivbillselect::ErrorInfo& e) {
 *     statusBar()->showMessage(e.message + " " + e.source + ": " + e.description);
 *     return true; // handled: no message box
 * });
 * @endcode
 */
QIVBILLSELECT_EXPORT void SetErrorHandler(std::function<bool(const ErrorInfo&)> handler);

} // namespace qivbillselect
