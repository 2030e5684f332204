// Date and time texts of saved games and profiles, and the calendar arithmetic on them.
#include "shell/date_helpers.h"

#include <cstdio>
#include <cstring>

// The shared result buffers of the two text getters (user-interface thread only).
static char s_dateTimeText[kDateTimeTextSize];
// The UTC text has its own buffer, so a caller may hold one local and one UTC text together; each
// getter overwrites just its own.
static char s_utcDateTimeText[kDateTimeTextSize];

// ---- Texts of the current time

const char* GetDateTimeText() {
    // Eight characters and the terminator; _strdate and _strtime fill these arrays and return
    // them.
    char date[9];
    char time[9];
    snprintf(s_dateTimeText, sizeof s_dateTimeText, "%s %s", _strdate(date), _strtime(time));
    return s_dateTimeText;
}

const char* GetUtcDateTimeText() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    // The remainders keep every field at two digits, so the text is always 17 characters long;
    // 2005 is written as 05.
    snprintf(s_utcDateTimeText, sizeof s_utcDateTimeText, "%02d/%02d/%02d %02d:%02d:%02d", now.wMonth % 100,
             now.wDay % 100, now.wYear % 100, now.wHour % 100, now.wMinute % 100, now.wSecond % 100);
    return s_utcDateTimeText;
}

// ---- Reading texts

BOOL IsLeapYear(int yearsSince1900) {
    // The century rules need the full year: 100 becomes 2000, a leap year, while 0 becomes 1900,
    // which is not.
    long year = 1900L + yearsSince1900;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static int DaysInMonth(int month0, int yearsSince1900) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month0] + (month0 == 1 && IsLeapYear(yearsSince1900) ? 1 : 0);
}

int ParseDateTimeText(const char* text, struct tm* time) {
    if (!text || !time) return -1;
    int month, day, year, hour, minute, second;
    if (sscanf(text, "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second) != 6) return -1;
    if (year < 0 || year > 9999) return -1;
    // 5 gives 105 (2005), 96 gives 196 (2096), 97 stays 97 (1997) and 2005 gives 105.
    int yearsSince1900 = year <= 96 ? year + 100 : year < 100 ? year : year - 1900;
    // The month is tested first, so DaysInMonth indexes its table with 0 to 11.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month - 1, yearsSince1900)) return -1;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return -1;
    // The record is first touched here, after the last check, which is what leaves it intact on a
    // refusal.
    memset(time, 0, sizeof *time);
    time->tm_year = yearsSince1900;
    time->tm_mon = month - 1;
    time->tm_mday = day;
    time->tm_hour = hour;
    time->tm_min = minute;
    time->tm_sec = second;
    // -1 lets mktime find out whether daylight saving time applies.
    time->tm_isdst = -1;
    return 0;
}

LONG DateTimeDifference(const char* first, const char* second) {
    struct tm a, b;
    if (ParseDateTimeText(first, &a) != 0 || ParseDateTimeText(second, &b) != 0) return 0;
    time_t ta = mktime(&a);
    time_t tb = mktime(&b);
    if (ta == static_cast<time_t>(-1) || tb == static_cast<time_t>(-1)) return 0;
    return static_cast<LONG>(tb - ta);
}

// ---- Calendar arithmetic

// Days since 1 January 1970 of a proleptic Gregorian date, and back (Hinnant's algorithm).
static long long DaysFromCivil(long long y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2;
    // Division truncates toward zero; the - 399 makes it round down for negative years.
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yoe = y - era * 400;
    long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

static void CivilFromDays(long long z, long long* y, int* m, int* d) {
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    long long doe = z - era * 146097;
    long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long long mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = yoe + era * 400 + (*m <= 2);
}

int AddToDateTimeText(char* text, size_t size, int minutes, int hours, int days) {
    struct tm t;
    if (ParseDateTimeText(text, &t) != 0 || size < kDateTimeTextSize) return -1;
    // All is summed in minutes since 1970, so carries into hours, days and months need no special
    // cases; the seconds pass through unchanged.
    long long total = DaysFromCivil(1900LL + t.tm_year, t.tm_mon + 1, t.tm_mday) * 1440 + t.tm_hour * 60LL +
                      t.tm_min + minutes + hours * 60LL + days * 1440LL;
    // Rounds down before 1970 too: a total of -1 gives day -1 and minute 1439, which is 23:59.
    long long dayNumber = total >= 0 ? total / 1440 : -((-total + 1439) / 1440);
    long long minuteOfDay = total - dayNumber * 1440;
    long long year;
    int month, day;
    CivilFromDays(dayNumber, &year, &month, &day);
    long long yy = year % 100;
    if (yy < 0) yy += 100;
    snprintf(text, size, "%02d/%02d/%02lld %02lld:%02lld:%02d", month, day, yy, minuteOfDay / 60,
             minuteOfDay % 60, t.tm_sec);
    return 0;
}
