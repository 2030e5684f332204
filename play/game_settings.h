// The game-settings record: what kind of game a player hosts or plays rated, its [Game] section
// of the current ini, its 32-byte form between machines and the game-settings page that the
// game-creation and rated-game dialogs embed.
#pragma once

#include <cstdint>

#include "core/game.h"
#include "platform/win32/windows.h"

// Eight 32-bit values, the same on every machine.
struct GameSettings {
    int32_t language;      // 0 English, 1 French; the connected user's, not stored
    int32_t mode;          // 0 Standard (classic), 1 Duplicate
    int32_t ratedGame;     // 0 or 1
    int32_t timedGame;     // 0 or 1
    int32_t timingMode;    // 1 per game, 2 per move
    int32_t turnTime;      // ms
    int32_t gameTime;      // ms, per player for the whole game
    int32_t sessionMarker; // set by the network session when it begins; not stored
};
static_assert(sizeof(GameSettings) == 32);
constexpr int kGameSettingsSize = 32;

constexpr int kModeStandard = 0;
constexpr int kModeDuplicate = 1;
// The timing modes are the game's (kTimingGameTime, kTimingTurnTime of core/game.h).

// The least times a dialog stores, and the texts that say a time was raised to them.
constexpr int kMinimumGameTime = 60000;
constexpr int kMinimumTurnTime = 30000;
constexpr int kTextGameTimeRaised = 3037;
constexpr int kTextTurnTimeRaised = 3038;
// "Impossible d'écrire le fichier": the ini could not be written.
constexpr int kTextIniNotWritten = 2125;

// Controls of the game-settings page.
constexpr int kPageStandardRadio = 1081;
constexpr int kPageDuplicateRadio = 1082;
constexpr int kPageTimedBox = 1065;
constexpr int kPagePerGameRadio = 1086;
constexpr int kPagePerMoveRadio = 1087;
constexpr int kPageGameMinutesSpin = 1068;
constexpr int kPageGameSecondsSpin = 1057;
constexpr int kPageTurnMinutesSpin = 1064;
constexpr int kPageTurnSecondsSpin = 1051;
constexpr int kPageRatedBox = 1312;
constexpr int kPagePlayerCountSpin = 1310;

// The 32 bytes, little-endian, field by field.
void WriteGameSettingsBytes(const GameSettings& settings, uint8_t* bytes);
void ReadGameSettingsBytes(const uint8_t* bytes, GameSettings& settings);

// [Game] of the current ini into all but the language and the marker; missing keys give the
// defaults (Standard, not rated, not timed, per game, 3:00 per move, 25:00 per game).
void ReadGameSettings(GameSettings& settings);
// Writes the six keys; an ini that cannot be written is reported (text 2125) and FALSE returned.
BOOL WriteGameSettings(const GameSettings& settings);

// The saved choices (mode, rated, timed, timing mode) that Cancel restores.
void SetCurrentGameSettings(const GameSettings& settings);
void GetCurrentGameSettings(GameSettings& settings);

// The page handlers, called by the embedding dialog: initialise on WM_INITDIALOG, forward the
// page's clicks, apply on OK. The record stays the page's until it is applied.
void InitCreateGamePage(HWND dialog, GameSettings& settings);
void InitRatedGameTimingControls(HWND dialog, GameSettings& settings);
void OnCreateGamePageCommand(HWND dialog, WPARAM command);
void ApplyCreateGamePage(HWND dialog);
void ApplyRatedGameTiming(HWND dialog, GameSettings& settings);

// The timing controls' states of the page, the same in every dialog that shows them: all off
// when not timed; a Duplicate game is timed per move only.
void EnableTimingControls(HWND dialog, bool timed, int mode, int timingMode);
// A time read from its minutes and seconds spins, raised to its minimum with its text over the
// dialog; the corrected spin shows the value stored.
int32_t ReadGameTimeSpins(HWND dialog);
int32_t ReadTurnTimeSpins(HWND dialog);
// Sets a pair of spins to a time in ms.
void SetTimeSpins(HWND dialog, int minutesSpin, int secondsSpin, int32_t ms);
