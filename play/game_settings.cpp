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
static GameSettings s_SavedChoices = {0, kModeStandard, 0, 0, kTimingPerGame, 0, 0, 0};
static int32_t s_nStandardTimingMode = kTimingPerGame;

// ---- The record's bytes

void WriteGameSettingsBytes(const GameSettings& s, uint8_t* bytes) {
    const int32_t fields[8] = {s.m_nLanguage,   s.m_nMode,     s.m_bRatedGame, s.m_bTimedGame,
                               s.m_nTimingMode, s.m_nTurnTime, s.m_nGameTime,  s.m_nSessionMarker};
    for (int i = 0; i < 8; ++i) PutLe32(bytes + 4 * i, fields[i]);
}

void ReadGameSettingsBytes(const uint8_t* bytes, GameSettings& s) {
    int32_t* fields[8] = {&s.m_nLanguage,   &s.m_nMode,     &s.m_bRatedGame, &s.m_bTimedGame,
                          &s.m_nTimingMode, &s.m_nTurnTime, &s.m_nGameTime,  &s.m_nSessionMarker};
    for (int i = 0; i < 8; ++i) *fields[i] = GetLe32(bytes + 4 * i);
}

// ---- [Game]

// The record's field of each [Game] key, in the shared table's order.
static int32_t GameSettings::*const kKeyFields[kGameKeyCount] = {
    &GameSettings::m_nMode,       &GameSettings::m_bRatedGame, &GameSettings::m_bTimedGame,
    &GameSettings::m_nTimingMode, &GameSettings::m_nTurnTime,  &GameSettings::m_nGameTime,
};

void ReadGameSettings(GameSettings& settings) {
    LPCSTR ini = GetCurrentIniPath();
    for (int key = 0; key < kGameKeyCount; ++key) settings.*kKeyFields[key] = ReadGameKey(GameKey(key), ini);
}

BOOL WriteGameSettings(const GameSettings& settings) {
    LPCSTR ini = GetCurrentIniPath();
    BOOL ok = ini != nullptr;
    for (int key = 0; key < kGameKeyCount && ok; ++key)
        ok = WriteGameKey(GameKey(key), settings.*kKeyFields[key], ini);
    if (!ok) ShowMessageBox(LoadText2(kTextIniNotWritten), MB_OK);
    return ok;
}

void SetCurrentGameSettings(const GameSettings& settings) {
    s_SavedChoices.m_nMode = settings.m_nMode;
    s_SavedChoices.m_bRatedGame = settings.m_bRatedGame;
    s_SavedChoices.m_bTimedGame = settings.m_bTimedGame;
    s_SavedChoices.m_nTimingMode = settings.m_nTimingMode;
}

void GetCurrentGameSettings(GameSettings& settings) {
    settings.m_nMode = s_SavedChoices.m_nMode;
    settings.m_bRatedGame = s_SavedChoices.m_bRatedGame;
    settings.m_bTimedGame = s_SavedChoices.m_bTimedGame;
    settings.m_nTimingMode = s_SavedChoices.m_nTimingMode;
}

// ---- Timing controls

static void Enable(HWND dialog, int id, bool on) {
    if (HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on);
}

static int SpinValue(HWND dialog, int id) {
    HWND spin = GetDlgItem(dialog, id);
    return spin ? static_cast<int>(SendMessageA(spin, SKLR_MSG_SPIN_GET, 0, 0)) : 0;
}

static void SetSpin(HWND dialog, int id, int value) {
    if (HWND spin = GetDlgItem(dialog, id)) SendMessageA(spin, SKLR_MSG_SPIN_SET, value, 0);
}

void SetTimeSpins(HWND dialog, int minutesSpin, int secondsSpin, int32_t ms) {
    SetSpin(dialog, minutesSpin, ms / 60000);
    SetSpin(dialog, secondsSpin, ms / 1000 % 60);
}

void EnableTimingControls(HWND dialog, bool timed, int mode, int timingMode) {
    bool duplicate = mode == kModeDuplicate;
    bool perGame = !duplicate && timingMode == kTimingPerGame;
    Enable(dialog, kPagePerGameRadio, timed && !duplicate);
    Enable(dialog, kPagePerMoveRadio, timed);
    Enable(dialog, kPageGameMinutesSpin, timed && perGame);
    Enable(dialog, kPageGameSecondsSpin, timed && perGame);
    Enable(dialog, kPageTurnMinutesSpin, timed && !perGame);
    Enable(dialog, kPageTurnSecondsSpin, timed && !perGame);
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
    return minutes * 60000 + SpinValue(dialog, kPageGameSecondsSpin) * 1000;
}

int32_t ReadTurnTimeSpins(HWND dialog) {
    int minutes = SpinValue(dialog, kPageTurnMinutesSpin);
    int seconds = SpinValue(dialog, kPageTurnSecondsSpin);
    if (minutes == 0 && seconds < kMinimumTurnTime / 1000) {
        ShowMessageBoxOver(LoadText2(kTextTurnTimeRaised), MB_OK, dialog);
        SetSpin(dialog, kPageTurnSecondsSpin, kMinimumTurnTime / 1000);
        return kMinimumTurnTime;
    }
    return minutes * 60000 + seconds * 1000;
}

// ---- The page

static void SetPlayerCountRange(HWND dialog, int mode) {
    if (HWND spin = GetDlgItem(dialog, kPagePlayerCountSpin))
        SendMessageA(spin, SKLR_MSG_SPIN_RANGE, static_cast<WPARAM>(-1),
                     MAKELONG(2, mode == kModeDuplicate ? 16 : 4));
}

// Steps shared by both initialisations; the player-count range only where the page has one.
static void InitPage(HWND dialog, GameSettings& settings, bool playerCount) {
    s_pPageRecord = &settings;
    settings.m_nLanguage = GetCurrentUserLanguage();
    SetCurrentGameSettings(settings);
    if (settings.m_nMode != kModeDuplicate) settings.m_nMode = kModeStandard;
    if (playerCount) SetPlayerCountRange(dialog, settings.m_nMode);
    CheckDlgButton(dialog, kPageStandardRadio,
                   settings.m_nMode == kModeStandard ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, kPageDuplicateRadio,
                   settings.m_nMode == kModeDuplicate ? BST_CHECKED : BST_UNCHECKED);
    SetTimeSpins(dialog, kPageGameMinutesSpin, kPageGameSecondsSpin, settings.m_nGameTime);
    SetTimeSpins(dialog, kPageTurnMinutesSpin, kPageTurnSecondsSpin, settings.m_nTurnTime);
    if (settings.m_nMode == kModeDuplicate) {
        settings.m_nTimingMode = kTimingPerMove;
        s_nStandardTimingMode = kTimingPerGame;
    } else {
        s_nStandardTimingMode = settings.m_nTimingMode;
    }
    if (settings.m_bRatedGame) CheckDlgButton(dialog, kPageRatedBox, BST_CHECKED);
    if (settings.m_bTimedGame) CheckDlgButton(dialog, kPageTimedBox, BST_CHECKED);
    EnableTimingControls(dialog, settings.m_bTimedGame != 0, settings.m_nMode, settings.m_nTimingMode);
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
    bool timed = s->m_bTimedGame != 0;
    switch (LOWORD(command)) {
    case kPageTimedBox:
        s->m_bTimedGame = Checked(dialog, kPageTimedBox);
        EnableTimingControls(dialog, s->m_bTimedGame != 0, s->m_nMode, s->m_nTimingMode);
        break;
    case kPageStandardRadio:
        if (!Checked(dialog, kPageStandardRadio)) break;
        SetPlayerCountRange(dialog, kModeStandard);
        s->m_nMode = kModeStandard;
        s->m_nTimingMode = s_nStandardTimingMode;
        if (timed) EnableTimingControls(dialog, true, s->m_nMode, s->m_nTimingMode);
        break;
    case kPageDuplicateRadio:
        if (!Checked(dialog, kPageDuplicateRadio)) break;
        SetPlayerCountRange(dialog, kModeDuplicate);
        if (s->m_nMode != kModeDuplicate) s_nStandardTimingMode = s->m_nTimingMode;
        s->m_nTimingMode = kTimingPerMove;
        s->m_nMode = kModeDuplicate;
        if (timed) EnableTimingControls(dialog, true, s->m_nMode, s->m_nTimingMode);
        break;
    case kPagePerGameRadio:
        s->m_nTimingMode = s_nStandardTimingMode = kTimingPerGame;
        EnableTimingControls(dialog, timed, s->m_nMode, s->m_nTimingMode);
        break;
    case kPagePerMoveRadio:
        s->m_nTimingMode = kTimingPerMove;
        if (s->m_nMode == kModeStandard) s_nStandardTimingMode = kTimingPerMove;
        EnableTimingControls(dialog, timed, s->m_nMode, s->m_nTimingMode);
        break;
    case kPageRatedBox: s->m_bRatedGame = Checked(dialog, kPageRatedBox); break;
    default: break;
    }
}

void ApplyCreateGamePage(HWND dialog) {
    GameSettings* s = s_pPageRecord;
    if (!s) return;
    if (Checked(dialog, kPageStandardRadio))
        s->m_nMode = kModeStandard;
    else if (Checked(dialog, kPageDuplicateRadio))
        s->m_nMode = kModeDuplicate;
    s->m_bTimedGame = Checked(dialog, kPageTimedBox);
    if (s->m_bTimedGame) {
        if (Checked(dialog, kPagePerGameRadio) && s->m_nMode == kModeStandard) {
            s->m_nTimingMode = kTimingPerGame;
            s->m_nGameTime = ReadGameTimeSpins(dialog);
        } else if (Checked(dialog, kPagePerMoveRadio)) {
            s->m_nTimingMode = kTimingPerMove;
            s->m_nTurnTime = ReadTurnTimeSpins(dialog);
        }
    }
    WriteGameSettings(*s);
    s_pPageRecord = nullptr;
}

void ApplyRatedGameTiming(HWND dialog, GameSettings& settings) {
    s_pPageRecord = &settings;
    settings.m_nMode = kModeStandard;
    settings.m_bTimedGame = 1;
    settings.m_nTimingMode = kTimingPerGame;
    settings.m_nGameTime = ReadGameTimeSpins(dialog);
    WriteGameSettings(settings);
    s_pPageRecord = nullptr;
}
