// Text helpers of the launcher: trimming, letter case, case-blind search and replace, splitting.
//
// Texts are Windows-1252 bytes, as everywhere in the program; letter case follows that code page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Removes the spaces (only spaces, as the launcher's texts want) at both ends.
std::string TrimSpaces(std::string_view text);

// The Windows-1252 upper / lower case of one character and of a text.
char UpperChar(char c);
std::string UpperCase(std::string_view text);

// True when the two texts are equal ignoring letter case.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Position of the first occurrence of what in text at or after start, ignoring letter case;
// npos when there is none. An empty what is found at start.
size_t FindNoCase(std::string_view text, std::string_view what, size_t start = 0);

// Replaces every occurrence of what by with, ignoring letter case, scanning left to right
// without rescanning what was put in. An empty what changes nothing.
std::string ReplaceNoCase(std::string_view text, std::string_view what, std::string_view with);

// Splits text at every occurrence of sep; an empty text gives one empty field.
std::vector<std::string> SplitFields(std::string_view text, char sep);

// Splits at every sep and trims the spaces of each field.
std::vector<std::string> SplitTrimmedFields(std::string_view text, char sep);

// Removes every occurrence of c.
std::string RemoveChar(std::string_view text, char c);
