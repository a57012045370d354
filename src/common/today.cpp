/*
 * Returns the fixed date while one is valid, else the machine's date.
 */
#include "common/today.h"

namespace common {

namespace {
QDate fixedToday;
}

QDate Today() { return fixedToday.isValid() ? fixedToday : QDate::currentDate(); }
void SetToday(const QDate& date) { fixedToday = date; }

} // namespace common
