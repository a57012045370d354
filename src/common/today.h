#pragma once

#include <QDate>

// "Today" for the whole component: the local date, unless a host or a test fixed it.
namespace common {

QDate Today();
/// Fixes today's date; an invalid date goes back to the machine's date.
void SetToday(const QDate& date);

} // namespace common
