// Date and time texts of saved games and profiles, and the calendar arithmetic on them.
#pragma once

#include <cstddef>
#include <ctime>

#include "platform/win32/windows.h"

// "MM/DD/YY HH:MM:SS": 17 characters and the terminator.
constexpr int kDateTimeTextSize = 18;

// The local date and time as "MM/DD/YY HH:MM:SS" (the run-time's date text, a blank and its
// time text) in a shared buffer that the next call overwrites.
const char* GetDateTimeText();
// The same form in Coordinated Universal Time, with the year written modulo 100.
const char* GetUtcDateTimeText();

// Reads "M/D/Y H:M:S" into a broken-down time: month from 0, years of 96 or less as 2000 and
// later, 97 to 99 as 1997 to 1999, four-digit years as written. 0 when read; -1 without text or
// record, or when a field is missing or out of range (the record is then left as it was).
int ParseDateTimeText(const char* text, struct tm* time);
// Seconds from the first text to the second, each taken as local time; 0 when either cannot be
// read.
LONG DateTimeDifference(const char* first, const char* second);
// Adds the minutes, hours and days (each may be negative) to the text, keeping the months'
// lengths and leap years, and writes it back as "MM/DD/YY HH:MM:SS" into its buffer of size
// bytes. 0 when done; -1 without text, when it cannot be read, or when the buffer is too small
// (the text is then unchanged).
int AddToDateTimeText(char* text, size_t size, int minutes, int hours, int days);
// The Gregorian rule for a year given as years since 1900.
BOOL IsLeapYear(int yearsSince1900);
