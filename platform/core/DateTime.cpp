/*
 * Converts between system time, the day-count value and formatted text. DaysFromCivil and
 * CivilFromDays are inverse calendar calculations counted from 1970-01-01; their callers add or
 * subtract kEpochOffset to move to the 1899 base. The whole part of a value is always taken with
 * floor, so the time of day stays positive for dates before the base too.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdio>

namespace vlk {
namespace {

// Days from 1899-12-30 to a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count with the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March, without a month table: 1 March gives 0 and 1 April gives 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468; // days since 1970-01-01
}
constexpr long long kEpochOffset = 25569; // 1970-01-01 minus 1899-12-30

void CivilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    // Moves the origin to 1 March of year 0, where a 400-year cycle of 146097 days begins.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the March-based year: January and February belong to the next civil year.
    y = static_cast<int>(yy + (m <= 2));
}

} // namespace

double ToDateTime(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // For 1900-01-01 this is -25567 + 25569 = 2.
    long long days = DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + kEpochOffset;
    double frac = (tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec) / 86400.0;
    return static_cast<double>(days) + frac;
}

double DateTimeNow() { return ToDateTime(std::time(nullptr)); }

std::time_t FromDateTime(double dt) {
    double days = std::floor(dt);
    // Rounds because most times have no exact binary fraction; cutting off could lose a second.
    long long secs = std::llround((dt - days) * 86400.0);
    int y; unsigned m, d;
    CivilFromDays(static_cast<long long>(days) - kEpochOffset, y, m, d);
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = static_cast<int>(m) - 1;
    tm.tm_mday = static_cast<int>(d);
    tm.tm_hour = static_cast<int>(secs / 3600);
    tm.tm_min = static_cast<int>((secs / 60) % 60);
    tm.tm_sec = static_cast<int>(secs % 60);
    // Lets mktime decide whether summer time applies. It also normalises an hour of 24, which the
    // rounding can give, to the next day.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

std::string FormatDateTime(const std::string& pattern, double dt) {
    double days = std::floor(dt);
    long long secs = std::llround((dt - days) * 86400.0);
    // A fraction just below 1 can round up to a full day; the carry prints 00:00:00 of the next
    // day instead of hour 24.
    if (secs >= 86400) { secs -= 86400; days += 1; }
    int y; unsigned mo, d;
    CivilFromDays(static_cast<long long>(days) - kEpochOffset, y, mo, d);
    int hh = static_cast<int>(secs / 3600), nn = static_cast<int>((secs / 60) % 60), ss = static_cast<int>(secs % 60);
    std::string out;
    bool afterHour = false;
    char buf[16];
    for (std::size_t i = 0; i < pattern.size();) {
        auto take = [&](const char* tok) {
            std::size_t n = std::char_traits<char>::length(tok);
            if (pattern.compare(i, n, tok) == 0) { i += n; return true; }
            return false;
        };
        // The four-letter token is tried first, or "yyyy" would print as two short years.
        if (take("yyyy")) { std::snprintf(buf, sizeof buf, "%04d", y); out += buf; }
        else if (take("yy")) { std::snprintf(buf, sizeof buf, "%02d", ((y % 100) + 100) % 100); out += buf; }
        else if (take("mm")) { std::snprintf(buf, sizeof buf, "%02u", afterHour ? static_cast<unsigned>(nn) : mo); out += buf; }
        else if (take("dd")) { std::snprintf(buf, sizeof buf, "%02u", d); out += buf; }
        else if (take("hh")) { std::snprintf(buf, sizeof buf, "%02d", hh); out += buf; afterHour = true; continue; }
        else if (take("nn")) { std::snprintf(buf, sizeof buf, "%02d", nn); out += buf; }
        else if (take("ss")) { std::snprintf(buf, sizeof buf, "%02d", ss); out += buf; }
        else { out += pattern[i++]; continue; }
        // Reached after any token but hh. Literals skip it, so mm means minutes in "hh:mm" but the
        // month in "hh:nn mm".
        afterHour = false;
    }
    return out;
}

} // namespace vlk
