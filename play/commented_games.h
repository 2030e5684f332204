// The commented games and the library: the game files of the "cgames" and "library" archives,
// their list lines, the reader that makes a file the class room's game, and the viewer's
// windows (the list, the comment window and the total-score panel).
#pragma once

#include <cstdint>

#include "core/history_record.h"
#include "platform/win32/windows.h"

// List kinds of the class room's game.
constexpr int kListNone = -1;
constexpr int kListCommentedGames = 1;
constexpr int kListLibrary = 2;

// Limits of a game file.
constexpr int kMaxGameSections = 10;
constexpr int kSectionBodyLimit = 1024;
constexpr int kGameListLineSize = 4096;
constexpr int kViewerRecords = 40;
// The most players a classic game file may name (one player panel each).
constexpr int kMaxGamePlayers = 4;

// The data sets by list kind.
constexpr int kCommentedGamesSlot = 5;
constexpr int kLibrarySlot = 6;
constexpr char kCommentedGamesSet[] = "cgames";
constexpr char kLibrarySet[] = "library";

// Texts.
constexpr int kTextCommentedGamesCaption = 2994;
constexpr int kTextLibraryCaption = 3079;
constexpr int kTextCommentWindowCaption = 3002;
constexpr int kTextUnknownMode = 3003;
constexpr int kTextDataOtherLanguage = 3094;
constexpr int kTextTotalScoreCaption = 3095;
constexpr int kTextDataMissing = 3123;
constexpr int kTextGameListNotOpened = 20004;
constexpr int kTextTooManyPlayers = 3100;

// Copies a section body up to its "}" or the end of the text into destination (limit + 1
// bytes); false, after its message, when more than limit characters would be copied.
bool CopySectionBody(const char* body, char* destination, int limit);
// The list line of a game text (split in place): the NAME, DATE and MODE bodies in file order,
// each followed by two blanks in place of its line end, within kGameListLineSize bytes; false
// after the message of a body that is too long.
bool ReadGameListLine(char* text, char* line);
// Reads a game text (split in place) into the class room's game: language (checked against the
// profile's), mode, players (made when the game lacks them) and the moves into records (of
// capacity, zeroed here); count receives the number of records. False after its message.
bool ReadCommentedGame(char* text, HistoryRecord* records, int capacity, int* count);

// ---- The viewer

// Templates, controls and panes of the viewer's windows.
constexpr int kGameListDialog = 1597;
constexpr int kGameListBox = 1613;
constexpr int kCommentDialog = 1599;
constexpr int kCommentEdit = 1616;
constexpr int kCommentReturnCommand = 1618;
constexpr int kTotalScoreDialog = 3794;

// Opens the list of the data set of a kind over the board window: 1 when it is open, 0 for
// another kind or when it cannot open (after its text), -1 without a main window or instance.
int OpenCommentedGamesList(int listKind);
INT_PTR CALLBACK CommentedGamesListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CommentWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK TotalScorePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
// Loads the game of that archive item of the shown data set into the class room's game.
void LoadCommentedGame(int item);
// Each tick while the class room's game is shown: the comment and total of the move at the
// history's cursor, once per position.
void SyncCommentWindow();
// From a shown game back to the list; closing the whole viewer.
void ReturnToGameList();
void CloseCommentedGames();
// The total the score panel shows.
int GetShownTotalScore();
