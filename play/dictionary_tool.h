// The dictionary tool: the floating panel "Dictionnaire" (pane 7) that searches the current
// dictionary for anagrams, words built from some letters, patterns with wildcards and the words
// that extend a word, lists them with their lengths and longer words, and shows a selected
// word's definitions. Three searches run on a worker thread of their own engine, one at a time.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

class CBotEngine;
class FoundWordList;

constexpr int kDictionaryDialog = 1605;

// Controls of dialog 1605.
constexpr int kDictSearchBox = 1489;  // the drop-down of the rack and the board's words
constexpr int kDictSearchEdit = 1487; // the box's edit part, where the combo has none of its own
constexpr int kDictPatternButton = 1490;
constexpr int kDictAnagramButton = 1494;
constexpr int kDictBuildButton = 1495;
constexpr int kDictAffixButton = 1497;
constexpr int kDictResults = 5794;
constexpr int kDictAffixList = 1484;
constexpr int kDictCountLine = 1548;
constexpr int kDictDefinitions = 1486;
// Hidden controls that only play the button sound.
constexpr int kDictSoundOnly[] = {1155, 1491, 1492, 1496, 1498};

// Item data of a list line that is no word.
constexpr LPARAM kHeaderItemData = -5;
// The definitions of a word fit this text.
constexpr int kDefinitionsSize = 512;
// A search box holds at most this many characters (two racks and the NUL).
constexpr int kSearchTextSize = 32;

// Kinds of search.
enum DictionarySearch { kSearchPattern, kSearchAnagram, kSearchBuild, kSearchAffixes };

// Creates the modeless dialog 1605 over parent: -1 when either handle is missing, else 0.
int CreateDictionaryDialog(HWND parent, HINSTANCE instance);
INT_PTR CALLBACK DictionaryDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void DictionaryCommand(HWND dialog, WPARAM command);
void DictionaryNotify(HWND dialog, const NMHDR* notification);
// The search box's edit procedure: letters in capitals, '?', '*', Backspace and Enter (which
// searches the pattern) pass; accented letters become their plain capitals; the rest is refused.
LRESULT CALLBACK LetterFilterProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
// The character the filter lets into the box for a typed character, 0 for none (Backspace and
// Enter pass as they are).
char FilterSearchCharacter(unsigned char typed);

// Puts a rack (up to 21 characters, '_' empty, '`' a blank) into the search box, the rack and
// the board's words into its drop-down, and clears the results.
void SetDictionaryRack(const char* rack);
// Empties both result lists, the count line and the definitions of the panel in pane 7.
void ClearDictionaryResults();
// Appends a word's definitions to destination (size bytes, NUL-terminated): "%d- " before each
// when it has several, a line break between them; a definition that would not fit whole is left
// out with those after it.
void LookUpDefinitions(const char* word, char* destination, int size);

// The searches themselves, on an engine and into its list: the text as typed in the box (at
// most maxLength characters are taken). The affix search leaves the three groups' starts in
// prefixes and suffixes (may be none). Returns the number of entries.
int RunDictionarySearch(DictionarySearch kind, const char* text, int maxLength, CBotEngine* engine,
                        FoundWordList* list, int* suffixesFrom = nullptr, int* bothFrom = nullptr);

// Whether a worker search is running; waits for it to end (the user-interface thread then
// shows nothing more of it).
bool IsDictionarySearchRunning();
void StopDictionarySearch();
