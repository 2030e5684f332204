// Adjourned rated games: saving a rated game left before its end, offering and resuming it, and
// the script's rated test games.
#include "players/adjourned_games.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_header.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/open_game.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/path_map.h"
#include "platform/win32/profile.h"
#include "platform/win32/user.h"
#include "players/game_control.h"
#include "players/personality.h"
#include "players/rated_games.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_view.h"
#include "view/game_panels.h"

// The chooser of adjourned games and its controls.
constexpr char kChooserTemplate[] = "IDD_CHOOSE_FROM_LIST";
constexpr int kChooserList = 957;
constexpr int kTextChooserCaption = 2231;
constexpr int kTextChooseAGame = 3097;
// Nonzero, so IsGameOver reports an adjourned game as over; ResumeAdjournedRatedGame has to set
// the code back to 0.
constexpr int kResultUnfinished = 8;
// The script's defaults.
constexpr int kScriptTimeMode = 1;
constexpr int kScriptGameTime = 1500000;
constexpr int kScriptTurnTime = 180000;
// The size counts the terminator, so a player name from the script is cut to 31 characters.
constexpr int kScriptNameSize = 32;
constexpr char kScriptUser[] = "USER";

static std::string Text(int id) {
    return LoadText(nullptr, id);
}

// ---- Titles and file names

std::string AdjournedGameTitle(CGame* game) {
    // snprintf cuts an overlong title to 511 characters and still terminates it. The date goes
    // through strnlen because its field may be filled to the last byte without a terminator.
    char title[512];
    std::snprintf(
        title, sizeof title, Text(kTextAdjournedTitle).c_str(), game->m_BuiltInPlayers[0].m_szName,
        game->m_BuiltInPlayers[1].m_szName,
        std::string(game->m_Header.m_szDate, strnlen(game->m_Header.m_szDate, sizeof game->m_Header.m_szDate))
            .c_str());
    // Names and dates come from games and personality files: every character a file name cannot
    // hold becomes "_", so the title is one name inside the adjourned-games folder.
    std::string safe;
    for (const char* p = title; *p; ++p) {
        // The unsigned copy keeps accented letters, whose bytes are 0x80 and above, from turning
        // negative and being replaced as control characters. The loop ends before the terminator,
        // which strchr would otherwise find in the forbidden set.
        const unsigned char c = static_cast<unsigned char>(*p);
        safe += c < 0x20 || std::strchr("\\/:*?\"<>|", c) ? '_' : *p;
    }
    // The cut comes before the trimming, since it can itself leave a blank or full stop at the
    // end. For example "..\..\x" has become ".._.._x" by now, and the trimming then leaves
    // "_.._x".
    if (safe.size() > static_cast<size_t>(kMaxAdjournedTitle)) safe.resize(kMaxAdjournedTitle);
    while (!safe.empty() && (safe.back() == ' ' || safe.back() == '.')) safe.pop_back();
    while (!safe.empty() && (safe.front() == '.' || safe.front() == ' ')) safe.erase(0, 1);
    if (safe.empty() || IsReservedDeviceName(safe.c_str())) safe = "_" + safe;
    return safe;
}

// Tries the plain title first, then " (2)", " (3)" and so on, until GetFileAttributes finds
// nothing under that name. A folder of that name counts as taken too. The name is not reserved:
// the caller has to create the file itself.
std::string FreeAdjournedGamePath(const std::string& folder, const std::string& title) {
    std::string path = folder + "\\" + title + "." + kAdjournedGameExtension;
    for (int n = 2; GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; ++n)
        path = folder + "\\" + title + " (" + std::to_string(n) + ")." + kAdjournedGameExtension;
    return path;
}

// ---- Adjourning

bool AdjournRatedGame() {
    CGame* game = GetCurrentGame();
    LPCSTR folder = GetAdjournedGamesFolder();
    if (!game || !folder) return false;
    const std::string adjourned = folder;
    // The clocks and the result code are set before the write so that the saved file holds them.
    CapturePlayerClocks(game);
    SetGameResult(game, kResultUnfinished);
    const std::string path = FreeAdjournedGamePath(adjourned, AdjournedGameTitle(game));
    // MAX_PATH counts the terminator, so a path of exactly that length is already too long.
    // WriteSavedGame reports success with 0.
    const bool written = path.size() < MAX_PATH && WriteSavedGame(path.c_str(), nullptr, game) == 0;
    ShowModelessBox(Text(kTextGameAdjourned).c_str(), MB_OK, nullptr, 0, 1);
    return written;
}

// The 0 comes back whether a game was saved or not, so a caller cannot tell the cases apart by it.
// After a first call the result code is 8, and a second call leaves the game alone.
int AdjournRunningRatedGame() {
    CGame* game = GetCurrentGame();
    if (game && !IsGameOver(game) && (game->m_nFlags & kGameFlagRated)) {
        ShowMessageBox(Text(kTextRatedCannotBeCancelled).c_str(), MB_OK);
        AdjournRatedGame();
    }
    return 0;
}

std::vector<std::string> ListAdjournedRatedGames() {
    std::vector<std::string> names;
    LPCSTR folder = GetAdjournedGamesFolder();
    if (!folder) return names;
    const std::string search = std::string(folder) + "\\*." + kAdjournedGameExtension;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(search.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // Folders and names with a leading full stop are passed over; AdjournedGameTitle does not
        // produce such names.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || found.cFileName[0] == '.') continue;
        std::string name = found.cFileName;
        // Takes off the extension and its full stop: for "X.ADG" that is 5 - 3 - 1 = 1 character
        // kept.
        names.push_back(name.substr(0, name.size() - std::strlen(kAdjournedGameExtension) - 1));
    } while (FindNextFile(find, &found));
    FindClose(find);
    // The order in which files are found depends on the file system. Without the extension a plain
    // title sorts before the same title with " (2)".
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the folder anew at each call, so a file just saved or deleted is taken into account.
bool HasAdjournedRatedGames() {
    return !ListAdjournedRatedGames().empty();
}

// ---- Offering and resuming

namespace {

// Shared between LoadAdjournedRatedGame, which owns it on its stack, and the dialog procedure. The
// names are those shown in the list, and the path is set only when a game is chosen.
struct ChooserState {
    std::vector<std::string> names;
    std::string path;
};

// Ends the dialog with 1 for a chosen game, -1 for cancel and 0 when there is nothing to list.
// LoadAdjournedRatedGame turns these into its own result.
INT_PTR CALLBACK ChooseAdjournedGameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, so messages that arrive earlier must not
    // use it.
    ChooserState* state = reinterpret_cast<ChooserState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<ChooserState*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SetWindowCursor(dialog, CURSOR_BUSY);
        state->names = ListAdjournedRatedGames();
        SetWindowCursor(dialog, CURSOR_ARROW);
        // The caller has already checked for games, but the folder is read again here and may have
        // become empty meanwhile.
        if (state->names.empty()) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        SetWindowText(dialog, Text(kTextChooserCaption).c_str());
        for (const std::string& name : state->names)
            SendDlgItemMessage(dialog, kChooserList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        CenterWindow(dialog, GetPaneWindow(PANE_MAIN_WINDOW));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == kChooserList && HIWORD(wParam) == LBN_DBLCLK)) {
            PlaySoundEffect("SBouOK1.wav", 0);
            LRESULT index = SendDlgItemMessage(dialog, kChooserList, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 when no row is selected, hence the sign test before the cast.
            // The row number serves as index into names, so the list box must keep the rows in the
            // order they were added. The dialog stays open for another try.
            if (index < 0 || static_cast<size_t>(index) >= state->names.size()) {
                ShowMessageBoxOver(Text(kTextChooseAGame).c_str(), MB_OK, dialog);
                return TRUE;
            }
            // Puts back the extension that ListAdjournedRatedGames took off.
            state->path = std::string(GetAdjournedGamesFolder()) + "\\" + state->names[index] + "." +
                          kAdjournedGameExtension;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect("SBouFer1.wav", 0);
            EndDialog(dialog, -1);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

} // namespace

int ResumeAdjournedRatedGame(const char* path) {
    // The file is opened before the room's old game is touched, so a failure changes nothing.
    CGame* game = OpenGameFile(path, GetPaneWindow(PANE_MAIN_WINDOW));
    if (!game) return 0;
    if (CGame* old = GetGameOfRoom(kRoomChampionship)) {
        EndGame(old);
        // Unregistering needs the identifier stored inside the record, so the record is destroyed
        // last.
        UnregisterGame(&old->m_Guid);
        DestroyGameRecord(old);
    }
    RegisterGame(game, kRoomChampionship);
    SetCurrentGame(game);
    // The built-in players count from 0 and the game's player pointers from 1, so slot i takes its
    // data from pointer i + 1.
    for (int i = 0; i < 2; ++i)
        if (game->m_pPlayers[i + 1]) game->m_BuiltInPlayers[i].CopyFrom(*game->m_pPlayers[i + 1]);

    // The opponent's rating and settings come again from its personality, and the rating changes
    // are worked out against it for the user's own slot.
    CPlayer& opponent = game->m_BuiltInPlayers[1];
    LoadRatedOpponentList(true);
    const int index = FindRatedOpponent(opponent.m_szName);
    if (index >= 0) {
        // A copy, not a reference: the list is freed on the next line while the entry is still
        // needed.
        const RatedOpponentEntry entry = GetRatedOpponentList()[index];
        FreeRatedOpponentList();
        const UserRecord* user = GetCurrentUserRecord();
        ChooseRatedOpponent(entry, user ? user->playRecords[kSlotRatedClassic].rating : 0);
        opponent.m_nRating = entry.rating;
        PersonalityRecord personality;
        if (ReadPersonality(entry.fileName, &personality)) {
            opponent.SetProfile(personality.aiProfile);
            // The built-in player was copied from this one above, so both must get the new
            // settings or they would differ.
            if (game->m_pPlayers[2]) game->m_pPlayers[2]->SetProfile(personality.aiProfile);
        }
    }
    // Needed when the name was not found, as the list is then still loaded. In that case the saved
    // rating and settings stay as they are.
    FreeRatedOpponentList();
    // From here the game exists in memory only. Its title is free again, so adjourning it once
    // more can reuse the same file name.
    DeleteFile(path);

    // The game was saved with result code 8. Without the reset to 0, IsGameOver would take the
    // resumed game for finished.
    game->m_nFlags |= kRatedTemplateFlags;
    game->m_nResultCode = 0;
    // The rules are set from the game's own language and board size before its moves are replayed.
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    game->m_nState = kGamePlaying;
    SetUpGameScreen();
    ReplayToMove(game, GoToLastHistoryRecord(game), true);
    CollectBestMoves(game);
    BroadcastToPanes(kGameChangedMessage, 0, 0);
    CreateMenuButton();
    return 1;
}

int LoadAdjournedRatedGame() {
    if (GetCurrentRoom() != kRoomChampionship || !HasAdjournedRatedGames()) return 0;
    if (ShowMessageBox(Text(kTextAdjournedOffer).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    ChooserState state;
    const INT_PTR chosen = RunModalDialog(nullptr, kChooserTemplate, GetPaneWindow(PANE_MAIN_WINDOW),
                                          ChooseAdjournedGameProc, reinterpret_cast<LPARAM>(&state));
    // Besides cancel, -1 is also what comes back when the dialog cannot be shown. Both count as
    // handled, so the caller gets 1.
    if (chosen == -1) return 1;
    // Reached with 0 when the chooser found its list empty; the caller may then go on.
    if (chosen != 1 || state.path.empty()) return 0;
    return ResumeAdjournedRatedGame(state.path.c_str());
}

// ---- The script's rated test games

bool StartScriptedRatedGame(int n) {
    UserRecord* user = GetCurrentUserRecord();
    RoomContext* room = GetCurrentRoomContext();
    // An empty user name is refused like a missing user, since the name is given to the human
    // player below.
    if (!user || !user->name[0] || !room) return false;
    if (ShowMessageBox(Text(kTextRatedGameRules).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    const char* script = GetTournamentScriptPath();
    GameSettings* settings = GetChampionshipGameSettings();
    if (!settings || GetCurrentRoom() != kRoomChampionship) return false;
    char section[32], white[kScriptNameSize], black[kScriptNameSize];
    std::snprintf(section, sizeof section, "Game%d", n);
    // Without a script, or without the key in it, the default holds. The same goes for the two
    // times below.
    const int timeMode =
        script ? GetPrivateProfileInt("Script", "TimeMode", kScriptTimeMode, script) : kScriptTimeMode;
    const int gameTime =
        script ? GetPrivateProfileInt("Script", "GameBaseTime", kScriptGameTime, script) : kScriptGameTime;
    const int turnTime =
        script ? GetPrivateProfileInt("Script", "TurnTime", kScriptTurnTime, script) : kScriptTurnTime;
    GetPrivateProfileString(section, "WhitePlayer", kScriptUser, white, sizeof white, script ? script : "");
    GetPrivateProfileString(section, "BlackPlayer", "Zelvanor", black, sizeof black, script ? script : "");
    // With no keys in the section, white is "USER" and black "Zelvanor", so the user plays first.
    // When white is another name, that name is the opponent, and the user plays second whatever
    // black says.
    const bool userFirst = std::strcmp(white, kScriptUser) == 0;
    const char* opponentName = userFirst ? black : white;

    // The opponent becomes the remembered one, with its own settings.
    PersonalityRecord personality;
    LoadRatedOpponentList(true);
    const int index = FindRatedOpponent(opponentName);
    RatedOpponentEntry entry{};
    if (index >= 0) entry = GetRatedOpponentList()[index];
    FreeRatedOpponentList();
    // Clearing the flag ends the script's run when the opponent is unknown or its personality
    // cannot be read.
    if (index < 0 || !ReadPersonality(entry.fileName, &personality)) {
        room->scriptGameRunning = 0;
        return false;
    }
    ChooseRatedOpponent(entry, user->playRecords[kSlotRatedClassic].rating);

    // A rated classic game, as the script's games are rated test games.
    CGame* t = new CGame();
    PrepareRoomTemplateGame(t);
    t->m_nGameType = kGameClassic;
    // A language other than 1 counts as 0.
    t->m_nLanguage = user->language == 1 ? 1 : 0;
    t->m_bTimed = 1;
    t->m_nTimingMode = timeMode;
    t->m_nGameTime = gameTime;
    t->m_nTurnTime = turnTime;
    CPlayer& human = t->m_BuiltInPlayers[userFirst ? 0 : 1];
    std::snprintf(human.m_szName, sizeof human.m_szName, "%s", user->name);
    human.m_nKind = kPlayerHuman;
    human.m_nRating = user->playRecords[kSlotRatedClassic].rating;
    CPlayer& computer = t->m_BuiltInPlayers[userFirst ? 1 : 0];
    // The precision stops reading after kPlayerNameSize - 1 characters, so a longer display name
    // is cut to fit.
    std::snprintf(computer.m_szName, sizeof computer.m_szName, "%.*s", kPlayerNameSize - 1,
                  entry.displayName);
    computer.m_nKind = kPlayerComputer;
    computer.m_nRating = entry.rating;
    computer.SetProfile(personality.aiProfile);
    t->m_nFlags = kRatedTemplateFlags;
    InitGameHeader(t);
    CGame* game = StartChampionshipGame(t);
    delete t;
    if (!game) {
        room->scriptGameRunning = 0;
        return false;
    }
    if (!userFirst) BroadcastToPanes(kSettingChangedMessage, 1, 0);
    return true;
}
