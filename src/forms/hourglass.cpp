/*
 * Each guard pushes the wait cursor onto Qt's override-cursor stack and pops it when destroyed;
 * DoEvents processes pending events once.
 */
#include "forms/hourglass.h"

#include <QApplication>

namespace forms {

HourglassGuard::HourglassGuard() { QApplication::setOverrideCursor(Qt::WaitCursor); }
HourglassGuard::~HourglassGuard() { QApplication::restoreOverrideCursor(); }

void DoEvents() { QCoreApplication::processEvents(); }

} // namespace forms
