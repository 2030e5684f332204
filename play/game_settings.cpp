// The game-settings record: its bytes, its [Game] section and the game-settings page.
#include "play/game_settings.h"

#include "core/byte_fields.h"
#include "platform/skinlor/skinlor.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/game_settings.h"
#include "shell/message_box.h"
#include "shell/window_helpers.h"

// The record the page edits (none outside an initialisation and its apply), the choices Cancel
// restores, and the timing mode Standard returns to after Duplicate.
static GameSettings* s_pPageRecord = nullptr;
// Only mode, rated, timed and timing mode are ever copied in or out; the other fields keep their
// zeros.
static GameSettings s_SavedChoices = {0, kModeStandard, 0, 0, kTimingGameTime, 0, 0, 0};
static int32_t s_nStandardTimingMode = kTimingGameTime;

// ---- The record's bytes

void WriteGameSettingsBytes(const GameSettings& s, uint8_t* bytes) {
    // The order here is the byte layout and must match the list in ReadGameSettingsBytes. Field i
    // starts at byte 4 * i, so the timing mode, index 4, fills bytes 16 to 19.
    const int32_t fields[8] = {s.language,   s.mode,     s.ratedGame, s.timedGame,
                               s.timingMode, s.turnTime, s.gameTime,  s.sessionMarker};
    for (int i = 0; i < 8; ++i) PutLe32(bytes + 4 * i, fields[i]);
}

// Needs 32 readable bytes and takes the values as they come, with no range check.
void ReadGameSettingsBytes(const uint8_t* bytes, GameSettings& s) {
    int32_t* fields[8] = {&s.language,   &s.mode,     &s.ratedGame, &s.timedGame,
                          &s.timingMode, &s.turnTime, &s.gameTime,  &s.sessionMarker};
    for (int i = 0; i < 8; ++i) *fields[i] = GetLe32(bytes + 4 * i);
}

// ---- [Game]

// The record's field of each [Game] key, in the shared table's order.
static int32_t GameSettings::*const kKeyFields[kGameKeyCount] = {
    &GameSettings::mode,       &GameSettings::ratedGame, &GameSettings::timedGame,
    &GameSettings::timingMode, &GameSettings::turnTime,  &GameSettings::gameTime,
};

// The index doubles as the GameKey, so kKeyFields must stay in that enum's order. Language and
// session marker are not in the table and keep what the caller had.
void ReadGameSettings(GameSettings& settings) {
    LPCSTR ini = GetCurrentIniPath();
    for (int key = 0; key < kGameKeyCount; ++key) settings.*kKeyFields[key] = ReadGameKey(GameKey(key), ini);
}

BOOL WriteGameSettings(const GameSettings& settings) {
    LPCSTR ini = GetCurrentIniPath();
    // A null ini path counts as a failed write. The loop stops at the first key that fails, so one
    // message is shown however many keys remain, and the keys before it are already written.
    BOOL ok = ini != nullptr;
    for (int key = 0; key < kGameKeyCount && ok; ++key)
        ok = WriteGameKey(GameKey(key), settings.*kKeyFields[key], ini);
    if (!ok) ShowMessageBox(LoadText2(kTextIniNotWritten), MB_OK);
    return ok;
}

void SetCurrentGameSettings(const GameSettings& settings) {
    s_SavedChoices.mode = settings.mode;
    s_SavedChoices.ratedGame = settings.ratedGame;
    s_SavedChoices.timedGame = settings.timedGame;
    s_SavedChoices.timingMode = settings.timingMode;
}

// Overwrites four fields of the caller's record; its times, language and marker stay as they are.
void GetCurrentGameSettings(GameSettings& settings) {
    settings.mode = s_SavedChoices.mode;
    settings.ratedGame = s_SavedChoices.ratedGame;
    settings.timedGame = s_SavedChoices.timedGame;
    settings.timingMode = s_SavedChoices.timingMode;
}

// ---- Timing controls

static void Enable(HWND dialog, int id, bool on) {
    // A control the dialog does not have is skipped, so dialogs with only part of the page can
    // share this code.
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on);
}

static int SpinValue(HWND dialog, int id) {
    HWND spin = GetDlgItem(dialog, id);
    // A missing spin reads as 0, which the time readers treat like an entered zero.
    return spin ? static_cast<int>(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0)) : 0;
}

static void SetSpin(HWND dialog, int id, int value) {
    if (HWND spin = GetDlgItem(dialog, id)) SendMessageA(spin, SKLR_MSG_SPIN_SET, value, 0);
}

void SetTimeSpins(HWND dialog, int minutesSpin, int secondsSpin, int32_t ms) {
    // 425000 ms shows as 7 minutes and 425 % 60 = 5 seconds; a fraction of a second is dropped.
    SetSpin(dialog, minutesSpin, ms / 60000);
    SetSpin(dialog, secondsSpin, ms / 1000 % 60);
}

void EnableTimingControls(HWND dialog, bool timed, int mode, int timingMode) {
    bool duplicate = mode == kModeDuplicate;
    // Duplicate overrides the timing mode passed in: a timed Duplicate game with kTimingGameTime
    // still enables the turn spins and checks the per-move radio.
    bool perGame = !duplicate && timingMode == kTimingGameTime;
    Enable(dialog, kPagePerGameRadio, timed && !duplicate);
    Enable(dialog, kPagePerMoveRadio, timed);
    Enable(dialog, kPageGameMinutesSpin, timed && perGame);
    Enable(dialog, kPageGameSecondsSpin, timed && perGame);
    Enable(dialog, kPageTurnMinutesSpin, timed && !perGame);
    Enable(dialog, kPageTurnSecondsSpin, timed && !perGame);
    // An untimed page keeps its radio checks, greyed, as they were.
    if (!timed) return;
    CheckDlgButton(dialog, kPagePerGameRadio, perGame ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPagePerMoveRadio, perGame ? BST_UNCHECKED : BST_CHECKED);
}

int32_t ReadGameTimeSpins(HWND dialog) {
    int minutes = SpinValue(dialog, kPageGameMinutesSpin);
    if (minutes == 0) {
        ShowMessageBoxOver(LoadText2(kTextGameTimeRaised), MB_OK, dialog);
        SetSpin(dialog, kPageGameMinutesSpin, 1);
        return kMinimumGameTime;
    }
    // 7 minutes and 5 seconds give 420000 + 5000 = 425000 ms.
    return minutes * 60000 + SpinValue(dialog, kPageGameSecondsSpin) * 1000;
}

int32_t ReadTurnTimeSpins(HWND dialog) {
    int minutes = SpinValue(dialog, kPageTurnMinutesSpin);
    int seconds = SpinValue(dialog, kPageTurnSecondsSpin);
    // Both spins count here: 0:10 is raised to 30 seconds, 0:30 is accepted, and 1:10 gives 70000
    // ms because a whole minute is already above the minimum.
    if (minutes == 0 && seconds < kMinimumTurnTime / 1000) {
        ShowMessageBoxOver(LoadText2(kTextTurnTimeRaised), MB_OK, dialog);
        SetSpin(dialog, kPageTurnSecondsSpin, kMinimumTurnTime / 1000);
        return kMinimumTurnTime;
    }
    return minutes * 60000 + seconds * 1000;
}

// ---- The page

static void SetPlayerCountRange(HWND dialog, int mode) {
    // The low word is the least count and the high word the greatest: 2 to 16 for Duplicate, 2 to
    // 4 otherwise.
    if (HWND spin = GetDlgItem(dialog, kPagePlayerCountSpin))
        SendMessageA(spin, SKLR_MSG_SPIN_RANGE, static_cast<WPARAM>(-1),
                     MAKELONG(2, mode == kModeDuplicate ? 16 : 4));
}

// Steps shared by both initialisations; the player-count range only where the page has one.
static void InitPage(HWND dialog, GameSettings& settings, bool playerCount) {
    // The page keeps this pointer and edits the caller's record directly, so the record must live
    // until the page is applied.
    s_pPageRecord = &settings;
    settings.language = GetCurrentUserLanguage();
    // Saved before the mode is corrected below, so Cancel gives back the mode as read, even an
    // unknown one such as 3.
    SetCurrentGameSettings(settings);
    if (settings.mode != kModeDuplicate) settings.mode = kModeStandard;
    if (playerCount) SetPlayerCountRange(dialog, settings.mode);
    CheckDlgButton(dialog, kPageStandardRadio,
                   settings.mode == kModeStandard ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPageDuplicateRadio,
                   settings.mode == kModeDuplicate ? BST_CHECKED : BST_UNCHECKED);
    SetTimeSpins(dialog, kPageGameMinutesSpin, kPageGameSecondsSpin, settings.gameTime);
    SetTimeSpins(dialog, kPageTurnMinutesSpin, kPageTurnSecondsSpin, settings.turnTime);
    // A record that opens as Duplicate says nothing about Standard's timing, so a later switch to
    // Standard starts per game.
    if (settings.mode == kModeDuplicate) {
        settings.timingMode = kTimingTurnTime;
        s_nStandardTimingMode = kTimingGameTime;
    } else {
        s_nStandardTimingMode = settings.timingMode;
    }
    // The two boxes are only ever checked here, never cleared, which relies on a new dialog
    // starting with them unchecked.
    if (settings.ratedGame) CheckDlgButton(dialog, kPageRatedBox, BST_CHECKED);
    if (settings.timedGame) CheckDlgButton(dialog, kPageTimedBox, BST_CHECKED);
    EnableTimingControls(dialog, settings.timedGame != 0, settings.mode, settings.timingMode);
}

void InitCreateGamePage(HWND dialog, GameSettings& settings) {
    InitPage(dialog, settings, true);
}

void InitRatedGameTimingControls(HWND dialog, GameSettings& settings) {
    InitPage(dialog, settings, false);
}

static bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void OnCreateGamePageCommand(HWND dialog, WPARAM command) {
    GameSettings* s = s_pPageRecord;
    if (!s) return;
    // Holds the state before this command; the timed box's own case therefore reads the record
    // again after changing it.
    bool timed = s->timedGame != 0;
    switch (LOWORD(command)) {
    case kPageTimedBox:
        s->timedGame = Checked(dialog, kPageTimedBox);
        EnableTimingControls(dialog, s->timedGame != 0, s->mode, s->timingMode);
        break;
    case kPageStandardRadio:
        // Acts only if the radio ended up checked, so a notification that did not select it
        // changes nothing.
        if (!Checked(dialog, kPageStandardRadio)) break;
        SetPlayerCountRange(dialog, kModeStandard);
        s->mode = kModeStandard;
        s->timingMode = s_nStandardTimingMode;
        if (timed) EnableTimingControls(dialog, true, s->mode, s->timingMode);
        break;
    case kPageDuplicateRadio:
        if (!Checked(dialog, kPageDuplicateRadio)) break;
        SetPlayerCountRange(dialog, kModeDuplicate);
        // Without this test a second click on Duplicate would store the forced per-move timing as
        // Standard's choice, and switching back would lose the real one.
        if (s->mode != kModeDuplicate) s_nStandardTimingMode = s->timingMode;
        s->timingMode = kTimingTurnTime;
        s->mode = kModeDuplicate;
        if (timed) EnableTimingControls(dialog, true, s->mode, s->timingMode);
        break;
    case kPagePerGameRadio:
        // Per game exists only in Standard, so the choice is remembered for it without asking the
        // mode.
        s->timingMode = s_nStandardTimingMode = kTimingGameTime;
        EnableTimingControls(dialog, timed, s->mode, s->timingMode);
        break;
    case kPagePerMoveRadio:
        s->timingMode = kTimingTurnTime;
        // In Duplicate per move is forced, not chosen, so Standard's remembered timing is left
        // alone.
        if (s->mode == kModeStandard) s_nStandardTimingMode = kTimingTurnTime;
        EnableTimingControls(dialog, timed, s->mode, s->timingMode);
        break;
    case kPageRatedBox: s->ratedGame = Checked(dialog, kPageRatedBox); break;
    default: break;
    }
}

void ApplyCreateGamePage(HWND dialog) {
    GameSettings* s = s_pPageRecord;
    if (!s) return;
    // The controls are read again, so the result does not depend on every click having been
    // forwarded. With neither radio checked the mode stays.
    if (Checked(dialog, kPageStandardRadio))
        s->mode = kModeStandard;
    else if (Checked(dialog, kPageDuplicateRadio))
        s->mode = kModeDuplicate;
    s->timedGame = Checked(dialog, kPageTimedBox);
    if (s->timedGame) {
        // Only the time in use is read and raised to its minimum; the other one, or both when
        // untimed, keeps the value the record had.
        if (Checked(dialog, kPagePerGameRadio) && s->mode == kModeStandard) {
            s->timingMode = kTimingGameTime;
            s->gameTime = ReadGameTimeSpins(dialog);
        } else if (Checked(dialog, kPagePerMoveRadio)) {
            s->timingMode = kTimingTurnTime;
            s->turnTime = ReadTurnTimeSpins(dialog);
        }
    }
    WriteGameSettings(*s);
    // Ends the page's hold on the record: further commands or a second apply do nothing until the
    // next initialisation.
    s_pPageRecord = nullptr;
}

// The radios and the timed box are not consulted, since this kind of game is always Standard,
// timed and per game. The turn time and rated flag are written back unchanged.
void ApplyRatedGameTiming(HWND dialog, GameSettings& settings) {
    s_pPageRecord = &settings;
    settings.mode = kModeStandard;
    settings.timedGame = 1;
    settings.timingMode = kTimingGameTime;
    settings.gameTime = ReadGameTimeSpins(dialog);
    WriteGameSettings(settings);
    s_pPageRecord = nullptr;
}
