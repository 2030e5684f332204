// Opening a saved game: the file read whole into a new game record, with the checks against the
// connected profile (the player's name and the language), and the game so opened set up in the
// play room.
#pragma once

#include <cstdint>

#include "platform/win32/windows.h"

class CGame;

// Game types ReadSavedGameKind gives besides the file's own: the file could not be opened, or
// it is too short or could not be read (after its message).
constexpr int32_t kSavedGameKindUnreadable = 0;
constexpr int32_t kSavedGameKindDamaged = 0xFFFF;

// Texts of the opening.
constexpr int kTextMemoryFailed = 2131;
constexpr int kTextOtherProfile = 3058;
constexpr int kTextOtherLanguage = 3041;

// Reads the saved-game file at path (a Windows path) into game. False when it cannot be opened
// (nothing shown), or, after a "%s %s." box with the text and the path, when it is damaged or
// short (2128) or memory runs out (2131); the game is then as it was. On success the history
// cursor stands before the first record.
bool LoadSavedGameFile(const char* path, CGame* game);
// The game type stored in the file (bytes 1 to 4), kSavedGameKindDamaged after the messages of
// LoadSavedGameFile, kSavedGameKindUnreadable when the file cannot be opened.
int32_t ReadSavedGameKind(const char* path);
// A new game record filled from the file at path, or none. A classic or Duplicate file of the
// connected user's profile and language is opened; another player 1 shows 3058, another
// language 3041. Without a path (the open dialog is not available here) none.
CGame* OpenGameFile(const char* path, HWND parent);

// ---- Opening a saved game into the play room

// The mentor panel's "Mentor" and "Conseil" buttons, off for a Duplicate game.
constexpr int kMentorButton = 1076;
constexpr int kAdviceButton = 1504;

// Opens the saved game at path into the play room: 1 loaded, -1 not (the play room's game is
// then untouched).
int LoadSavedGame(const char* path);
