// The saved-game file: the binary image of a whole game (version 24 written, 16 to 24 read),
// also embedded in tournament files and adjourned games.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/windows.h"

class CGame;

constexpr uint8_t kSavedGameVersion = 24;
constexpr uint8_t kOldestSavedGameVersion = 16;
constexpr int32_t kSavedGameEndMark = 4;
// The offset of the first player record in a version-24 file.
constexpr size_t kSavedGamePlayersOffset = 2247;

// Results of the writer: 0, or the id of the text to show.
constexpr int kTextCannotCreateFile = 2124;
constexpr int kTextCannotWriteFile = 2125;
// The reader's refusal of a damaged image, and its text.
constexpr int kSavedGameDamaged = -1;
constexpr int kTextDamagedFile = 2128;

// Records the save tick and every player's clock; the writer uses them and clears the tick.
void CapturePlayerClocks(CGame* game);
// The image of the game (version 24). False when the history image cannot be had.
bool BuildSavedGameImage(CGame* game, std::vector<uint8_t>* image);
// With no handle the file at path is written whole through a temporary file renamed over it,
// so a failed save keeps the previous file; with a handle the image is written at its current
// position. 0, 2124 or 2125.
int WriteSavedGame(const char* path, HANDLE handle, CGame* game);
// Fills a game record from an image of size bytes and returns the saved history index, or
// kSavedGameDamaged, leaving the record as it was, when the image is not a whole saved game
// of a known version. Bytes after the image are ignored.
int ReadSavedGame(CGame* game, const uint8_t* image, size_t size);
// The clocks after loading, from the current tick (the start tick holds the saved elapsed time).
void FixClocksAfterLoad(CGame* game);
