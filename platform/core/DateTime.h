#pragma once
// Dates are kept as the old date-time value: days since 1899-12-30, local time,
// the fraction being the time of day.
#include <ctime>
#include <string>

namespace vlk {

double DateTimeNow();
double ToDateTime(std::time_t t);       // local time
std::time_t FromDateTime(double dt);    // local time
// Patterns with the old letters: yyyy, yy, mm (month, or minutes after hh), dd, hh, nn, ss.
std::string FormatDateTime(const std::string& pattern, double dt);

} // namespace vlk
