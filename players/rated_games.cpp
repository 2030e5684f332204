// Rated games: the Elo calculation, the opponents offered, the remembered choice, the start of a
// rated game and the booking of its result into the profile.
#include "players/rated_games.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_header.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "platform/win32/user.h"
#include "play/game_settings.h"
#include "players/game_control.h"
#include "players/statistics.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/date_helpers.h"
#include "shell/message_box.h"
#include "shell/narration.h"
#include "shell/pane_registry.h"
#include "shell/printing.h"
#include "shell/random.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"
#include "view/game_panels.h"

// The size of one formatted text. ApplyRatedGameResult joins two of them with a line break: 1023 +
// 2 + 1023 characters and the terminator make 2049, which fits its buffer of 2 x 1024 + 2.
constexpr int kMessageSize = 1024;

// ---- Elo

int ComputeEloRating(int own, int opponent, int outcome, int, int) {
    double score;
    switch (outcome) {
    case kOutcomeWin: score = 1.0; break;
    case kOutcomeLoss: score = 0.0; break;
    case kOutcomeDraw: score = 0.5; break;
    default: return 0;
    }
    // Both ratings are taken as unsigned numbers, each converted on its own before subtracting.
    const double expected =
        1.0 / (1.0 + std::pow(10.0, (double(unsigned(opponent)) - double(unsigned(own))) / kEloScale));
    double rating = own + kEloFactor * (score - expected);
    // The limit is applied before truncation: a player at 1 who loses to another at 1 would reach
    // -6.5 and stays at 1 instead.
    if (rating < kLowestRating) rating = kLowestRating;
    return static_cast<int>(std::trunc(rating));
}

// ---- The rated-opponent list

static std::vector<RatedOpponentEntry> s_Opponents;
// Shared by the dialog, StartRatedGame and ApplyRatedGameResult. The opponent's name and rating
// must be set through ChooseRatedOpponent before a game is started.
static RatedGameChoice s_Choice;

// Returns a pointer into path itself, so it lives no longer than path does. Either slash counts as
// a separator, and a path with none is returned whole.
static const char* BaseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    return base;
}

// The distance is measured from the classic rating, whatever type of game is set. Without a
// connected user it is taken from 0, so only ratings up to 400 pass the range test.
static int UserRating() {
    const UserRecord* user = GetCurrentUserRecord();
    return user ? user->playRecords[kSlotRatedClassic].rating : 0;
}

// Appends to the shared list without sorting; LoadRatedOpponentList sorts once after the last
// file. A full list refuses the entry even with all set.
bool ReadRatedOpponentEntry(const char* path, bool all) {
    if (!path || s_Opponents.size() >= static_cast<size_t>(kMaxRatedOpponents)) return false;
    PersonalityRecord record;
    if (!ReadPersonalityPath(path, &record)) return false;
    const int rating = ListedPersonalityRating(record, BaseName(path));
    if (!all && std::abs(rating - UserRating()) > kRatedOpponentRange) return false;
    RatedOpponentEntry e{};
    std::snprintf(e.displayName, sizeof e.displayName, "%s", record.displayName);
    // Trailing blanks go because FindRatedOpponent trims only the name it is given, not the
    // entries. A name made of blanks alone ends up empty, where n reaches 0 and the loop stops.
    for (size_t n = std::strlen(e.displayName); n && e.displayName[n - 1] == ' ';) e.displayName[--n] = 0;
    e.kind = record.kind;
    e.rating = rating;
    std::snprintf(e.fileName, sizeof e.fileName, "%s", record.fileName);
    s_Opponents.push_back(e);
    return true;
}

// Equal ratings are ordered by strcmp, so capitals come before small letters and accented letters
// after both. Entries equal in both keep the order in which their files were found.
static void SortOpponents() {
    std::stable_sort(s_Opponents.begin(), s_Opponents.end(),
                     [](const RatedOpponentEntry& a, const RatedOpponentEntry& b) {
                         if (a.rating != b.rating) return a.rating > b.rating;
                         return std::strcmp(a.displayName, b.displayName) < 0;
                     });
}

int LoadRatedOpponentList(bool all) {
    FreeRatedOpponentList();
    LPCSTR personalities = GetPersonalitiesFolder();
    if (!personalities) return 0;
    const std::string folder = personalities;
    char search[MAX_PATH];
    int n = std::snprintf(search, sizeof search, "%s\\*.ZVP", folder.c_str());
    // snprintf returns the length it needed, so a value of MAX_PATH or more means the pattern was
    // cut off. The list then stays empty, since a shortened pattern would search elsewhere.
    if (n < 0 || n >= static_cast<int>(sizeof search)) return 0;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(search, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In a do-while loop continue jumps to the condition, so FindNextFile still moves on
            // and a folder named like a personality is merely passed over.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            char path[MAX_PATH];
            n = std::snprintf(path, sizeof path, "%s\\%s", folder.c_str(), found.cFileName);
            // The result is ignored on purpose of the loop: a file that is unreadable or out of
            // range adds no entry, and the search goes on with the next one.
            if (n > 0 && n < static_cast<int>(sizeof path)) ReadRatedOpponentEntry(path, all);
        } while (s_Opponents.size() < static_cast<size_t>(kMaxRatedOpponents) && FindNextFile(find, &found));
        FindClose(find);
    }
    SortOpponents();
    return static_cast<int>(s_Opponents.size());
}

void FreeRatedOpponentList() {
    s_Opponents.clear();
}

// This is the live list, not a copy. Loading or freeing it changes what the reference shows, and
// so do GetPlayerRating for a personality, StartRatedGame and a tournament booking, which go
// through ReadOpponentByName.
const std::vector<RatedOpponentEntry>& GetRatedOpponentList() {
    return s_Opponents;
}

int FindRatedOpponent(const char* name) {
    if (!name) return -1;
    std::string wanted = name;
    // For a name of blanks alone find_first_not_of gives npos and the whole text is erased. On the
    // next line npos + 1 wraps to 0, which is a valid erase on the empty string.
    wanted.erase(0, wanted.find_first_not_of(' '));
    wanted.erase(wanted.find_last_not_of(' ') + 1);
    for (size_t i = 0; i < s_Opponents.size(); ++i)
        if (CompareNoCase1252(s_Opponents[i].displayName, wanted) == 0) return static_cast<int>(i);
    return -1;
}

// The personality of that name read alone from its own file: its entry, or none.
static bool ReadOpponentByName(const char* name, RatedOpponentEntry* entry) {
    // Uses the shared list as working space and leaves it empty on return, so no caller may rely
    // on entries or indexes from before the call.
    LoadRatedOpponentList(true);
    int index = FindRatedOpponent(name);
    char file[MAX_PATH], path[MAX_PATH];
    LPCSTR folder = GetPersonalitiesFolder();
    bool found = index >= 0 && folder &&
                 PersonalityFileName(s_Opponents[index].fileName, file, sizeof file) &&
                 std::snprintf(path, sizeof path, "%s\\%s", folder, file) < static_cast<int>(sizeof path);
    // The path is already built, so the list can go. Emptying it makes the entry read next land at
    // index 0, and keeps a list already at its limit of 100 from refusing it.
    FreeRatedOpponentList();
    found = found && ReadRatedOpponentEntry(path, true);
    if (found) *entry = s_Opponents[0];
    FreeRatedOpponentList();
    return found;
}

// For a personality the duplicate flag has no effect, as it has a single rating. Asking for one
// also empties the shared opponent list.
int GetPlayerRating(const char* name, bool personality, bool duplicate) {
    if (!name) return kUnknownRating;
    if (!personality) {
        UserRecord record;
        if (ReadUserRecord(name, &record) < 0) return kUnknownRating;
        return record.playRecords[duplicate ? kSlotRatedDuplicate : kSlotRatedClassic].rating;
    }
    RatedOpponentEntry entry;
    return ReadOpponentByName(name, &entry) ? entry.rating : kUnknownRating;
}

std::string RatedOpponentLine(const RatedOpponentEntry& entry) {
    if (entry.kind == kPersonalityByName) return entry.displayName;
    return std::string(entry.displayName) + " (" + std::to_string(entry.rating) + ")";
}

// Reverses RatedOpponentLine: "Haut (1900)" gives "Haut", and the line of a kPersonalityByName
// entry, which has no rating, comes back whole. A null line gives an empty name.
std::string RatedOpponentNameOfLine(const char* line) {
    std::string text = line ? line : "";
    size_t cut = text.find(" (");
    return cut == std::string::npos ? text : text.substr(0, cut);
}

// ---- The remembered choice

RatedGameChoice& GetRatedGameChoice() {
    return s_Choice;
}

// Stores differences, not new ratings, indexed by outcome. For 1500 against 1900 they are -2 for a
// loss, +13 for a win and +6 for a draw.
void PrecomputeRatingChanges(int own, int opponent) {
    for (int outcome : {kOutcomeLoss, kOutcomeWin, kOutcomeDraw})
        s_Choice.changes[outcome] = ComputeEloRating(own, opponent, outcome) - own;
}

// Returns an index into list, not into the narrowed set. The limits keep a very high or low user
// supplied: a user at 2800 is treated as 2500, so ratings from 2301 to 2699 qualify.
int DrawRandomOpponent(const std::vector<RatedOpponentEntry>& list, int userRating, int selected) {
    const int centre = std::clamp(userRating, kRandomRatingLow, kRandomRatingHigh);
    std::vector<int> near;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].rating > centre - kRandomOpponentRange && list[i].rating < centre + kRandomOpponentRange)
            near.push_back(static_cast<int>(i));
    // This test also keeps RandomBelow from being called with 0.
    if (near.empty()) return selected;
    return near[RandomBelow(static_cast<int>(near.size()))];
}

// The remembered name holds at most 31 characters, while an entry's display name may have up to
// 259. The rating and the changes are set together with the name, so the three always describe the
// same opponent.
void ChooseRatedOpponent(const RatedOpponentEntry& entry, int own) {
    std::snprintf(s_Choice.opponent, sizeof s_Choice.opponent, "%.*s", int(sizeof s_Choice.opponent) - 1,
                  entry.displayName);
    s_Choice.opponentRating = entry.rating;
    PrecomputeRatingChanges(own, entry.rating);
}

// ---- Starting a rated game

static std::string Text(int id) {
    return LoadText(nullptr, id);
}

// The loaded text itself is the format string, so every text passed by id here must contain
// exactly one %s, for the name.
static void ShowFormatted(int id, const char* name) {
    char message[kMessageSize];
    std::snprintf(message, sizeof message, Text(id).c_str(), name);
    ShowMessageBox(message, MB_OK | MB_ICONWARNING);
}

// Checks everything that can fail before the template game is created, so the early returns have
// nothing to free.
bool StartRatedGame() {
    UserRecord* user = GetCurrentUserRecord();
    if (!user || !user->name[0] || !GetCurrentRoomContext()) return false;
    if (ShowMessageBox(Text(kTextRatedGameRules).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    GameSettings* settings = GetChampionshipGameSettings();
    if (GetCurrentRoom() != kRoomChampionship || !settings) return false;

    // The opponent plays with the settings of its own personality.
    RatedOpponentEntry opponent;
    PersonalityRecord personality;
    // The name is resolved to a file first, and the personality is read only if that worked,
    // because opponent.fileName is not filled in otherwise. Either failure shows the same message.
    if (!ReadOpponentByName(s_Choice.opponent, &opponent) ||
        !ReadPersonality(opponent.fileName, &personality)) {
        ShowFormatted(kTextNoPersonality, s_Choice.opponent);
        return false;
    }

    CGame* t = new CGame();
    // The room's defaults come first, so that the settings and players assigned below replace them
    // and are not overwritten.
    PrepareRoomTemplateGame(t);
    t->m_nLanguage = settings->language;
    t->m_nGameType = settings->mode;
    t->m_nTimingMode = settings->timingMode;
    t->m_nTurnTime = settings->turnTime;
    t->m_nGameTime = settings->gameTime;
    // A rated game is timed whatever the user had set, so the flag is raised both in the template
    // and in the room's settings.
    t->m_bTimed = 1;
    settings->timedGame = 1;
    // The human takes the first place and the computer the second. ApplyRatedGameResult finds the
    // rated player by looking at the kind of the first one.
    CPlayer& human = t->m_BuiltInPlayers[0];
    std::snprintf(human.m_szName, sizeof human.m_szName, "%s", user->name);
    human.m_nKind = kPlayerHuman;
    human.m_nRating =
        user->playRecords[t->m_nGameType == kGameDuplicate ? kSlotRatedDuplicate : kSlotRatedClassic].rating;
    CPlayer& computer = t->m_BuiltInPlayers[1];
    std::snprintf(computer.m_szName, sizeof computer.m_szName, "%s", s_Choice.opponent);
    computer.m_nKind = kPlayerComputer;
    // The rating shown to the user when choosing is used, not the one just read again, so the game
    // agrees with the precomputed changes.
    computer.m_nRating = s_Choice.opponentRating;
    computer.SetProfile(personality.aiProfile);
    t->m_nFlags = kRatedTemplateFlags;
    InitGameHeader(t);

    CGame* game = StartChampionshipGame(t);
    // The template belongs to this function and is deleted whether or not a game started; from
    // here on only the returned game may be used.
    delete t;
    if (!game) return false;
    StopVoicePlayback();
    CreateMenuButton();
    return true;
}

// ---- Booking a result

int RatedSlotOfGameType(int gameType) {
    switch (gameType) {
    case kGameClassic: return kSlotRatedClassic;
    case kGameDuplicate: return kSlotRatedDuplicate;
    case 7: return kSlotRatedType7;
    default: return -1;
    }
}

// The result code speaks of the first and second player, and the flag turns it to the rated
// player's side. Code 4, a win for the second player, is a loss when the rated player is first and
// a win when second.
int RatedOutcome(int resultCode, bool ratedIsFirst) {
    switch (resultCode) {
    case 1:
    case 4:
    case 6: return ratedIsFirst ? kOutcomeLoss : kOutcomeWin; // the second player won
    case 2:
    case 5:
    case 7: return ratedIsFirst ? kOutcomeWin : kOutcomeLoss; // the first player won
    case 3: return kOutcomeDraw;
    default: return -1;
    }
}

// Bests are stamped with the time in UTC.
static void KeepBests(PlayRecord& slot, CPlayer& player) {
    // Read once, so that several bests reached in the same game carry the same time.
    const std::string now = GetUtcDateTimeText();
    // Only a strictly higher value replaces a best, so equalling it keeps the earlier date. The
    // comparison is unsigned: a stored best of -1 would count as 4294967295 and never be replaced.
    if (static_cast<uint32_t>(slot.rating) > static_cast<uint32_t>(slot.bestRating)) {
        slot.bestRating = slot.rating;
        std::snprintf(slot.bestRatingDate, sizeof slot.bestRatingDate, "%s", now.c_str());
    }
    if (static_cast<uint32_t>(player.m_nTotal) > static_cast<uint32_t>(slot.bestScore)) {
        slot.bestScore = player.m_nTotal;
        std::snprintf(slot.bestScoreDate, sizeof slot.bestScoreDate, "%s", now.c_str());
    }
    const MoveRecord* best = player.BestMove();
    if (static_cast<uint32_t>(best->m_nScore) > static_cast<uint32_t>(slot.bestWordScore)) {
        slot.bestWordScore = best->m_nScore;
        std::snprintf(slot.bestWord, sizeof slot.bestWord, "%.*s", kPlayRecordWordSize - 1, best->m_szWord);
        std::snprintf(slot.bestWordDate, sizeof slot.bestWordDate, "%s", now.c_str());
    }
}

void ApplyRatedGameResult(CGame* game, bool tournament, bool ratedFirst) {
    if (!game) return;
    // m_pPlayers counts from 1 and m_BuiltInPlayers from 0, hence the i + 1. The copy comes before
    // the checks below, so it is made even when nothing is booked.
    for (int i = 0; i < 2; ++i)
        if (game->m_pPlayers[i + 1])
            game->m_BuiltInPlayers[i].m_BestMove = *game->m_pPlayers[i + 1]->BestMove();

    UserRecord* current = GetCurrentUserRecord();
    if (!current) return;
    const int slotIndex = RatedSlotOfGameType(game->m_nGameType);
    const int code = game->m_nResultCode;
    // Past this line RatedOutcome cannot return -1, which matters because the outcome is used as
    // an index into s_Choice.changes.
    if (slotIndex < 0 || code < 1 || code > 7) return;

    CPlayer* first = &game->m_BuiltInPlayers[0];
    // In a room game the human is the rated one, wherever seated. In a tournament the kinds do not
    // decide it, so the caller says which player is booked.
    bool ratedIsFirst = tournament ? ratedFirst : first->m_nKind == kPlayerHuman;
    CPlayer& rated = game->m_BuiltInPlayers[ratedIsFirst ? 0 : 1];
    CPlayer& opponent = game->m_BuiltInPlayers[ratedIsFirst ? 1 : 0];
    // A tournament's rated human may be another profile than the connected one.
    UserRecord other;
    // Points either to the connected user or to the local copy read below. The slot taken from it
    // is a reference, so the updates further down change that same record.
    UserRecord* record = current;
    if (tournament && std::strncmp(rated.m_szName, current->name, kUserNameSize) != 0) {
        if (ReadUserRecord(rated.m_szName, &other) < 0) return;
        record = &other;
    }
    PlayRecord& slot = PlayRecordSlot(*record, slotIndex);
    const int outcome = RatedOutcome(code, ratedIsFirst);

    int opponentRating = opponent.m_nRating;
    // If the personality cannot be read again, the rating stored in the game still stands; only
    // when that is not positive either does the booking stop.
    if (tournament) {
        RatedOpponentEntry entry;
        if (ReadOpponentByName(opponent.m_szName, &entry)) opponentRating = entry.rating;
    }
    // A rating that cannot be known is never booked as a number.
    if (opponentRating <= 0) {
        ShowFormatted(kTextRatingUnknown, opponent.m_szName);
        game->m_nGameType = kGameTypeNone;
        return;
    }
    // Worked out while slot.rating still holds the old value. The certificate therefore adds the
    // change itself, and the rating is raised only after that.
    const int change = ComputeEloRating(slot.rating, opponentRating, outcome) - slot.rating;
    // Replaces the change foreseen in the dialog with the one really booked.
    if (!tournament) s_Choice.changes[outcome] = change;
    // Beating Zelvanor in the championship room earns a certificate.
    if (!tournament && outcome == kOutcomeWin && std::strcmp(opponent.m_szName, kCertificatePersonality) == 0 &&
        GetCurrentRoom() == kRoomChampionship && IsPrinterAvailable() &&
        ShowMessageBox(Text(kTextCertificateOffer).c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES)
        PrintCertificate(GetPaneWindow(PANE_MAIN_WINDOW), record, 0, slot.rating + change);

    char result[kMessageSize], rating[kMessageSize];
    if (tournament) {
        const int id = outcome == kOutcomeWin    ? kTextTournamentWin
                       : outcome == kOutcomeLoss ? kTextTournamentLoss
                                                 : kTextTournamentDraw;
        // Tournament texts take two names, the rated player's first, while the room texts in the
        // other branch take only the opponent's.
        std::snprintf(result, sizeof result, Text(id).c_str(), rated.m_szName, opponent.m_szName);
    } else {
        const int id = outcome == kOutcomeWin    ? kTextRatedWin
                       : outcome == kOutcomeLoss ? kTextRatedLoss
                                                 : kTextRatedDraw;
        std::snprintf(result, sizeof result, Text(id).c_str(), opponent.m_szName);
    }
    // Must come before KeepBests, which compares the new rating with the best one, and before the
    // texts, which show it.
    slot.rating += change;
    if (change == 0)
        std::snprintf(rating, sizeof rating, Text(tournament ? kTextTournamentSame : kTextRatingSame).c_str(),
                      slot.rating);
    else
        std::snprintf(rating, sizeof rating,
                      Text(change > 0 ? (tournament ? kTextTournamentUp : kTextRatingUp)
                                      : (tournament ? kTextTournamentDown : kTextRatingDown))
                          .c_str(),
                      std::abs(change), slot.rating);
    ++slot.ratedGames;
    KeepBests(slot, rated);
    // The conditional picks one of the three counters itself, not a copy, so exactly one of them
    // goes up.
    ++(outcome == kOutcomeWin ? slot.wins : outcome == kOutcomeLoss ? slot.losses : slot.draws);
    RecordOpponentResult(record, opponent.m_szName, outcome);
    // Receives the connected user even when the result was booked for another tournament profile.
    RefreshStatisticsWindow(current);
    char message[2 * kMessageSize + 2];
    std::snprintf(message, sizeof message, "%s\r\n%s", result, rating);
    ShowMessageBox(message, MB_OK);
    // Set on the way out here and after an unknown rating; the earlier returns leave the game's
    // type as it was.
    game->m_nGameType = kGameTypeNone;
}
