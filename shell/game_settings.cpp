// The game settings of the ini files: the timing of the current game ([Game] of the current
// ini) and the two-player game set-up ([Game], [player 1], [player 2] of the global ini).
#include "shell/game_settings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "shell/app_state.h"

// The longest value text read from these sections.
#define GAME_VALUE_SIZE 200

// ---- Reading and writing values

// The value as a number: its leading decimal digits as atoi reads them, but held within int
// (atoi is undefined beyond it).
static long ReadNumber(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPCSTR ini) {
    // A longer value is cut to this size before it is parsed.
    char value[GAME_VALUE_SIZE];
    GetPrivateProfileString(section, key, defaultValue, value, sizeof value, ini);
    // strtol sets errno on overflow but doesn't clear it, so an old ERANGE would spoil the test
    // below.
    errno = 0;
    long n = strtol(value, nullptr, 10);
    // Where long has 32 bits only ERANGE shows an overflow; where it has 64, the comparisons catch
    // values that fit long but not int. Text without leading digits gives 0.
    if (errno == ERANGE || n > INT_MAX || n < INT_MIN) return n < 0 ? INT_MIN : INT_MAX;
    return n;
}

// A time in seconds as milliseconds; the default when it is negative or too large.
static int32_t ReadSecondsAsMs(LPCSTR section, LPCSTR key, int defaultSeconds, LPCSTR ini) {
    // The ini call takes its default as text, so the number is printed first and parsed back when
    // the key is absent.
    char defaultText[16];
    snprintf(defaultText, sizeof defaultText, "%d", defaultSeconds);
    long seconds = ReadNumber(section, key, defaultText, ini);
    // INT_MAX / 1000 is 2147483, and 2147483 * 1000 still fits 32 bits. One second more would
    // overflow, so it is replaced by the default.
    if (seconds < 0 || seconds > INT_MAX / 1000) seconds = defaultSeconds;
    return static_cast<int32_t>(seconds * 1000);
}

static BOOL WriteNumber(LPCSTR section, LPCSTR key, long value, LPCSTR ini) {
    // Fits a 64-bit long with its sign and NUL.
    char text[24];
    snprintf(text, sizeof text, "%ld", value);
    return WritePrivateProfileString(section, key, text, ini);
}

// ---- The [Game] keys of the current ini

const GameKeyInfo kGameKeys[kGameKeyCount] = {
    {"mode", 0, kGameValueNumber},         {"rated game", 0, kGameValueFlag},
    {"timed game", 0, kGameValueFlag},     {"timing mode", 1, kGameValueNumber},
    {"Turn Time", 180, kGameValueSeconds}, {"Game Time", 1500, kGameValueSeconds},
};

// The key is the index into kGameKeys, so the table's rows must follow the order of GameKey.
// Seconds come back as milliseconds: an absent "Turn Time" gives 180000.
int32_t ReadGameKey(GameKey key, LPCSTR ini) {
    const GameKeyInfo& info = kGameKeys[key];
    if (info.kind == kGameValueSeconds)
        return ReadSecondsAsMs(kGameSection, info.name, info.defaultValue, ini);
    char defaultText[16];
    snprintf(defaultText, sizeof defaultText, "%d", info.defaultValue);
    long n = ReadNumber(kGameSection, info.name, defaultText, ini);
    // Only 1 counts as set; 2 or -1 reads as 0.
    if (info.kind == kGameValueFlag) return n == 1;
    return static_cast<int32_t>(n);
}

// The inverse of ReadGameKey for times, but it drops part seconds: 1500 ms is stored as 1 and read
// back as 1000.
BOOL WriteGameKey(GameKey key, int32_t value, LPCSTR ini) {
    const GameKeyInfo& info = kGameKeys[key];
    return WriteNumber(kGameSection, info.name, info.kind == kGameValueSeconds ? value / 1000 : value, ini);
}

// ---- Timing of the current game

BOOL LoadGameTimingSettings() {
    // The game is changed only when both it and the ini path exist. After that the load can't
    // fail, as each absent key takes its default from kGameKeys.
    CGame* game = GetCurrentGame();
    LPCSTR ini = GetCurrentIniPath();
    if (!game || !ini) return FALSE;
    game->m_nGameType = ReadGameKey(kGameKeyMode, ini);
    game->m_bTimed = ReadGameKey(kGameKeyTimed, ini);
    game->m_nTimingMode = ReadGameKey(kGameKeyTimingMode, ini);
    game->m_nTurnTime = ReadGameKey(kGameKeyTurnTime, ini);
    game->m_nGameTime = ReadGameKey(kGameKeyGameTime, ini);
    return TRUE;
}

BOOL SaveGameTimingSettings() {
    CGame* game = GetCurrentGame();
    LPCSTR ini = GetCurrentIniPath();
    if (!game || !ini) return FALSE;
    BOOL ok = WriteGameKey(kGameKeyMode, game->m_nGameType, ini);
    // The call stands before "&& ok" so that short-circuiting doesn't skip it: after one failed
    // write the remaining keys are still written, and the result reports the failure.
    ok = WriteGameKey(kGameKeyTimed, game->m_bTimed, ini) && ok;
    ok = WriteGameKey(kGameKeyTimingMode, game->m_nTimingMode, ini) && ok;
    ok = WriteGameKey(kGameKeyTurnTime, game->m_nTurnTime, ini) && ok;
    ok = WriteGameKey(kGameKeyGameTime, game->m_nGameTime, ini) && ok;
    return ok;
}

// ---- The two-player set-up

static const char* const kCpuLevelNames[] = {"novice", "amateur", "expert"};

// The computer-profile flags kept per player, by key.
struct ProfileFlagKey {
    const char* key;
    // A pointer to member lets SaveGameSetup and LoadGameSetup walk the same table, so a row added
    // there is both saved and loaded. The field must be an int32_t.
    int32_t AIProfile::*field;
};
static const ProfileFlagKey kProfileFlagKeys[] = {
    {"rackleave", &AIProfile::m_bRackLeave},
    {"rackbalance", &AIProfile::m_bRackBalance},
    {"blocking", &AIProfile::m_bBlocking},
    {"tilechanging", &AIProfile::m_bTileChanging},
    {"startgame", &AIProfile::m_bStartGame},
    {"endgame", &AIProfile::m_bEndGame},
    {"lookahead for blocking", &AIProfile::m_bLookAheadForBlocking},
    {"dynamic rack leave", &AIProfile::m_bDynamicRackLeave},
    {"end game simulation", &AIProfile::m_bEndGameSimulation},
    {"dictionarylevel", &AIProfile::m_nDictionaryLevel},
};

// Writes as much as it can and returns FALSE if any write failed, chaining the results as
// SaveGameTimingSettings does.
BOOL SaveGameSetup() {
    CGame* game = GetCurrentGame();
    LPCSTR ini = GetGlobalIniPath();
    if (!game || !ini) return FALSE;
    BOOL ok = WriteNumber("Game", "timed game", game->m_bTimed, ini);
    // An untimed game stores 0 whatever its turn time, so LoadGameSetup then sets the turn time to
    // 0.
    ok = WriteNumber("Game", "turn time", game->m_bTimed ? game->m_nTurnTime / 1000 : 0, ini) && ok;
    // Keeps the index inside the three names; a level outside 0 to 2 is saved as "novice".
    int level = game->m_nCpuLevel >= 0 && game->m_nCpuLevel <= 2 ? game->m_nCpuLevel : 0;
    ok = WritePrivateProfileString("Game", "CPU Level", kCpuLevelNames[level], ini) && ok;
    ok = WritePrivateProfileString("Game", "Opponent rack visible", game->m_bOpponentRackVisible ? "1" : "0",
                                   ini) &&
         ok;
    // The set-up uses slots 1 and 2 of m_pPlayers, and the slot number also names the section,
    // such as "player 1".
    for (int slot = 1; slot <= 2; ++slot) {
        const CPlayer* player = game->m_pPlayers[slot];
        // A missing player or profile is passed over without counting as a failure, and its
        // section keeps what it had.
        if (!player || !player->m_pProfile) continue;
        char section[16];
        snprintf(section, sizeof section, "player %d", slot);
        ok = WritePrivateProfileString(section, "name", player->m_szName, ini) && ok;
        for (const ProfileFlagKey& k : kProfileFlagKeys)
            ok = WriteNumber(section, k.key, player->m_pProfile->*k.field, ini) && ok;
        ok = WriteNumber(section, "human", player->m_pProfile->m_bHuman, ini) && ok;
    }
    return ok;
}

BOOL LoadGameSetup() {
    CGame* game = GetCurrentGame();
    LPCSTR ini = GetGlobalIniPath();
    if (!game || !ini) return FALSE;
    // Any non-zero number counts as set here, while ReadGameKey accepts only 1 for its flags.
    game->m_bTimed = ReadNumber("Game", "timed game", "0", ini) != 0;
    // Stored in seconds and kept in milliseconds: 90 becomes 90000. A negative or too large value
    // becomes 0.
    game->m_nTurnTime = ReadSecondsAsMs("Game", "turn time", 0, ini);
    char value[GAME_VALUE_SIZE];
    GetPrivateProfileString("Game", "CPU Level", "novice", value, sizeof value, ini);
    // An unknown level name matches nothing in the loop and leaves this 0, which is "novice". The
    // comparison ignores case, so "Expert" gives 2.
    game->m_nCpuLevel = 0;
    for (int level = 0; level < 3; ++level)
        if (CompareNoCase1252(value, kCpuLevelNames[level]) == 0) game->m_nCpuLevel = level;
    game->m_bOpponentRackVisible = ReadNumber("Game", "Opponent rack visible", "0", ini) != 0;
    for (int slot = 1; slot <= 2; ++slot) {
        CPlayer* player = game->m_pPlayers[slot];
        // The player and profile must exist before loading; this function fills them but doesn't
        // create them.
        if (!player || !player->m_pProfile) continue;
        char section[16], defaultName[16];
        snprintf(section, sizeof section, "player %d", slot);
        snprintf(defaultName, sizeof defaultName, "Player %d", slot);
        // Read straight into the player's own buffer, whose size limits the name. Without a stored
        // name, slot 1 becomes "Player 1".
        GetPrivateProfileString(section, "name", defaultName, player->m_szName, sizeof player->m_szName, ini);
        // The default "none" has no digits, so ReadNumber turns an absent key into 0; an absent
        // "human" key likewise makes the player non-human.
        for (const ProfileFlagKey& k : kProfileFlagKeys)
            player->m_pProfile->*k.field = static_cast<int32_t>(ReadNumber(section, k.key, "none", ini));
        player->m_pProfile->m_bHuman = ReadNumber(section, "human", "none", ini) != 0;
    }
    return TRUE;
}
