// The championship room: entry and exit, its menu and commands, the tournament's next game,
// the booking of a finished game, adjournment and resumption, and the script ini.
#include "players/championship_room.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_header.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/room_grids.h"
#include "core/saved_game.h"
#include "core/turn_classic.h"
#include "core/turn_duplicate.h"
#include "core/word_graph.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/profile.h"
#include "play/game_settings.h"
#include "players/adjourned_games.h"
#include "players/game_control.h"
#include "players/rated_games.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "players/tournament_pairing.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/loop_state.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/printing.h"
#include "shell/sound.h"
#include "shell/wallpaper.h"
#include "shell/window_helpers.h"
#include "view/board_scene.h"
#include "view/board_input.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/room_buttons.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace {

// Drives a tournament, or a script of test games, from one game to the next. Control hangs on the
// shared Tournament (running, adjourned, autoPlay, step) and on the room context's script flag.
// Entering the room creates them if needed; PlayNextPairing then chooses a pairing, announces it
// and starts its game, and RecordTournamentResult books the outcome under CurrentPairingIndex,
// which must still name the pairing being played. Adjourning writes the state to a file, and
// loading such a file rebuilds the game and its screen. Scripted games leave their results in an
// ini and post a message that starts the next one.
constexpr char kRoomWallpaper[] = "Standard.bmp";
constexpr char kScriptExtension[] = ".ZVS";
constexpr char kChooserTemplate[] = "IDD_CHOOSE_FROM_LIST";
constexpr int kChooserList = 957;
// 0xE9 is the accented e of the Western Windows code page. The bracket after it is no hex digit,
// so it ends the escape.
constexpr char kAdjournedCaption[] = "Tournoi(s) Ajourn\xE9(s)";
constexpr int kTextRoundCaption = 2925;
constexpr char kAutotestReference[] = "AutoTest Tournament";
constexpr char kAllTestGamesDone[] = "All test games have been completed.\r\nThanks for playing!";
constexpr char kAllAutotestGamesDone[] = "All autotest games have been completed";
// Counts the terminating zero, so a name read from the script is cut to 31 characters.
constexpr int kScriptNameSize = 32;
constexpr int kAdjournedBoxSeconds = 3;

// Filled when the room is initialised and handed out by pointer; s_bSettingsReady tells whether
// the contents may be used.
GameSettings s_Settings;
bool s_bSettingsReady = false;
// One buffer for every call of GetTournamentScriptPath: the returned pointer stays usable, but the
// next successful call rewrites the text behind it.
char s_ScriptPath[MAX_PATH];

RoomContext* Room() {
    return GetRoomContext(kRoomChampionship);
}

Tournament* RoomTournament() {
    return GetChampionshipTournament();
}

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

// The hook is on while the room waits between games: initialisation and the booking of a result
// install it, and a started pairing or autotest game removes it. Without a room or a board grid
// nothing happens.
void InstallFilter(bool install) {
    RoomContext* room = Room();
    if (room && room->boardGrid)
        room->boardGrid->SetMessageHook(install ? ChampionshipMessageFilter : nullptr, nullptr);
}

// A null path counts as a missing file, so the result of GetTournamentScriptPath can be passed in
// unchecked.
bool FileExists(const char* path) {
    return path && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
}

const TournamentPlayer* PairingSeat(Tournament* t, int id) {
    return PairingParticipant(t, id);
}

// A participant's seat of a pairing's game: name, kind, rating and computer settings.
void FillSeat(CPlayer& seat, const TournamentPlayer& participant, bool duplicate) {
    std::snprintf(seat.m_szName, sizeof seat.m_szName, "%s", participant.name);
    const bool computer = participant.kind == kParticipantComputer;
    seat.m_nKind = computer ? kPlayerComputer : kPlayerHuman;
    // A rating that cannot be known keeps the participant's stored one.
    const int rating = GetPlayerRating(participant.name, computer, duplicate);
    seat.m_nRating = rating == kUnknownRating ? participant.rating : rating;
    // A human seat gets no profile; only a computer's play is governed by one.
    if (computer) seat.SetProfile(participant.personality.aiProfile);
}

// Brings a game just read from a file back to a playable state: replay the history, rebuild the
// screen and racks, then prepare rules, dictionary and engine. It does nothing when there is no
// game or the game is idle.
void ResumeRestoredGame() {
    CGame* game = GetGameOfRoom(kRoomChampionship);
    if (!game || game->m_nState == kGameIdle) return;
    // A tournament game between computers only is left as loaded, with no screen rebuilt for it.
    // Duplicate games are exempt from this and go on to be restored.
    if ((game->m_nFlags & kGameFlagTournament) && IsComputerOnlyGame(game) && game->m_nGameType != kGameDuplicate)
        return;
    // The position is rebuilt by replaying up to the last history record; everything below reads
    // the game as it stands after that.
    ReplayToMove(game, GoToLastHistoryRecord(game), true);
    SetUpGameScreen();
    // m_pPlayers is used from slot 1, unlike m_BuiltInPlayers, whose two seats are 0 and 1. Slots
    // may be empty, and each present player's own rack is set again through SetRack.
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (CPlayer* p = game->m_pPlayers[i]) p->SetRack(p->m_Rack);
    BroadcastToPanes(kGameChangedMessage, 0, 0);
    ReloadBoardGrid(game);
    BoardGrids grids = CurrentBoardGrids();
    // The rack grid is emptied first and refilled only when a human is to move, so a computer's
    // tiles are not put on show.
    if (grids.rack) grids.rack->Clear();
    CPlayer* mover = game->CurrentPlayer();
    if (game->IsHuman(mover)) ShowRackOnGrid(mover->m_Rack);
    // Rules and dictionary follow the restored game's language and board size, and are set before
    // any position is loaded into the engine below.
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    SelectDictionary(game->m_nLanguage);
    if (game->m_nGameType == kGameDuplicate) {
        // The snapshot is taken after the replay, so it holds the restored board, and the
        // duplicate round starts again from phase 0.
        SaveBoardSnapshot(game);
        game->m_nDuplicatePhase = 0;
    }
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (game->IsHuman(game->m_pPlayers[i])) game->m_pPlayers[i]->LoadPositionIntoEngine();
    // A move found before the adjournment does not carry over. The pause is lifted last, when
    // board, racks, dictionary and engine positions are in place.
    game->m_bPendingMoveFound = 0;
    if (game->m_nState == kGamePaused) game->m_nState = kGamePlaying;
}

// The script's sections: Game<first>, Game<first + 1>, ... up to NumGames games.
int ScriptGameCount(const char* script) {
    // A missing script or key gives 0 games, and the loops over the script then end at once.
    return GetPrivateProfileInt("Script", "NumGames", 0, script);
}
// A missing Result key reads as 0, which is also the mark of a game still to be played; any other
// number means the game is done.
int ScriptResult(const char* script, int n) {
    char section[32];
    std::snprintf(section, sizeof section, "Game%d", n);
    return GetPrivateProfileInt(section, "Result", 0, script);
}

// The flag lives in the room context, where ScriptRunning reads it. RecordTournamentResult uses it
// to send a result to the script instead of the tournament.
void SetScriptRunning(bool running) {
    if (RoomContext* room = Room()) room->scriptGameRunning = running ? 1 : 0;
}

} // namespace

// ---- The room's record and settings

GameSettings* GetChampionshipGameSettings() {
    // Null before the room is initialised and after it is freed, so callers must test the pointer.
    return s_bSettingsReady ? &s_Settings : nullptr;
}

// Joins the user folder, the room's section name and the script extension. It returns null when
// the folder is unknown or empty, or when the room has no section name. A path that comes back
// says nothing about whether the file exists.
const char* GetTournamentScriptPath() {
    LPCSTR folder = GetUserFolder();
    char section[kRoomSectionNameSize] = "";
    if (!folder || !folder[0] || !GetRoomSectionName(section, kRoomChampionship)) return nullptr;
    std::snprintf(s_ScriptPath, sizeof s_ScriptPath, "%s\\%s%s", folder, section, kScriptExtension);
    return s_ScriptPath;
}

bool ScriptRunning() {
    RoomContext* room = Room();
    return room && room->scriptGameRunning;
}

bool IsTournamentAutoPlay(const Tournament* t) {
    return t && t->autoPlay;
}

LRESULT ChampionshipMessageFilter(HWND, UINT, WPARAM, LPARAM, void*) {
    return 0;
}

// ---- Entering and leaving

bool InitChampionshipRoom(RoomContext* context) {
    // Builds whatever the room needs before its first use. Both failure returns come before the
    // Tournament is allocated and before initialised is set, so a failed attempt is repeated at
    // the next entry.
    if (!context) return false;
    context->commandRoutine = reinterpret_cast<void*>(HandleChampionshipCommand);
    context->releaseRoutine = FreeChampionshipRoom;
    context->menu = static_cast<int32_t>(
        reinterpret_cast<intptr_t>(cmLoadMenu(GetModuleHandleA(nullptr), kChampionshipMenu)));
    context->accelerators =
        LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kChampionshipAccelerators));
    CGame* first = GetGameOfRoom(kRoomChampionship);
    // A game already registered for the room is kept and prepared again; only when there is none
    // is a new record built and registered.
    if (!first) {
        first = BuildGameRecord(kRoomFirstGameFlags, nullptr, nullptr, nullptr, 1, 0, nullptr, nullptr);
        if (!first) return false;
        RegisterGame(first, kRoomChampionship);
    }
    SetUpBoardView(context, 0);
    LoadRoomWallpaper(kRoomWallpaper, context);
    PrepareRoomTemplateGame(first);
    first->m_nFlags = kRoomFirstGameFlags;
    InstallFilter(true);
    // The room context owns this object through its untyped state pointer; FreeChampionshipRoom
    // casts it back and deletes it.
    Tournament* t = new Tournament();
    context->state = t;
    const UserRecord* user = GetCurrentUserRecord();
    // The language becomes 1 only for a user whose record says 1; any other value, or no user
    // record, gives 0.
    s_Settings = GameSettings{user && user->language == 1 ? 1 : 0, kModeStandard, 1, 1, 1, 180000, 1500000, 0};
    s_bSettingsReady = true;
    context->initialised = 1;
    t->step = kRoomStepIdle;
    // Requests left from earlier must not start a game in a room that has only just been set up.
    GetChampionshipRequests().ratedGame = 0;
    GetChampionshipRequests().tournamentStart = 0;
    return true;
}

// Pointers obtained earlier to the tournament are dead after this call. With keepMenu set, the
// menu handle stays in the context and is not destroyed.
int FreeChampionshipRoom(RoomContext* context, int keepMenu) {
    if (!context) return 0;
    delete static_cast<Tournament*>(context->state);
    context->state = nullptr;
    // From here GetChampionshipGameSettings answers null again.
    s_bSettingsReady = false;
    if (context->menu && !keepMenu) {
        cmDestroyMenu(reinterpret_cast<HMENU>(static_cast<intptr_t>(context->menu)));
        context->menu = 0;
    }
    return 1;
}

// Returns 0 when there is no context or initialisation fails, and 1 once the room is entered.
// Initialisation runs only while the context is not yet marked as initialised.
int EnterTournamentRoom(RoomContext* context) {
    if (!context) return 0;
    if (!context->initialised && !InitChampionshipRoom(context)) return 0;
    if (CGame* game = GetGameOfRoom(kRoomChampionship)) {
        game->m_nFlags |= kGameFlagChampionshipRoom;
        MakeCurrentGame(game);
    }
    // Cleared before the script is looked for; RunTournamentScript sets it again when it handles
    // the message posted below.
    context->scriptGameRunning = 0;
    // A game abandoned earlier does not send the next one to the lobby.
    GetChampionshipRequests().abandon = 0;
    // The script is started by a posted message, so its first game begins after this entry routine
    // has returned and not in the middle of it.
    if (FileExists(GetTournamentScriptPath()))
        if (HWND window = GetPaneWindow(PANE_ROOM_WINDOW)) PostMessageA(window, kRunTournamentScriptMessage, 0, 0);
    StepLoopActivity(TRUE);
    return 1;
}

int LeaveTournamentRoom(RoomContext* context) {
    CGame* game = GetCurrentGame();
    // The game's flags choose what is adjourned, so this must come before they are cleared below.
    // A game carrying both flags is handled as a tournament game.
    if (game && (game->m_nFlags & kGameFlagTournament))
        AdjournRunningTournament(1);
    else if (game && (game->m_nFlags & kGameFlagRated))
        AdjournRunningRatedGame();
    GetChampionshipRequests().abandon = 0;
    if (game) {
        // With both flags gone the record no longer counts as a rated or tournament game, and its
        // result reads as interrupted.
        game->m_nFlags &= ~(kGameFlagRated | kGameFlagTournament);
        game->m_nResultCode = kResultInterrupted;
    }
    if (context && context->boardGrid) context->boardGrid->HideWindow();
    if (Tournament* t = RoomTournament()) t->running = 0;
    StopGameMode();
    HideAllPanes(TRUE);
    // The room's own game is looked up separately, because the current game treated above need not
    // be the same record.
    if (CGame* own = GetGameOfRoom(kRoomChampionship)) EndGame(own);
    StepLoopActivity(FALSE);
    return 1;
}

// ---- The menu and its commands

void UpdateTournamentMenu() {
    HWND main = MainWindow();
    HMENU menu = main ? cmGetMenu(main) : nullptr;
    if (!menu) return;
    Tournament* t = RoomTournament();
    auto set = [&](int id, bool enable) { cmEnableMenuItem(menu, id, enable ? MF_ENABLED : MF_GRAYED); };
    // Until a tournament is loaded these items stay grey, whatever the other flags say.
    if (!t || !t->loaded) {
        for (int id : {1700, 1701, 1703, 1704, 1705, 1819, 1820, 1821}) set(id, false);
        return;
    }
    // While a game runs no other can be scheduled. Otherwise scheduling needs both an adjourned
    // tournament and games left: with 12 of 15 played and adjourned set the item is live, with 15
    // of 15 it is grey.
    if (t->running) {
        set(kCmdSchedule, false);
        set(1703, true);
        set(1705, true);
    } else {
        set(kCmdSchedule, t->gamesPlayed < t->pairingsTotal && t->adjourned);
        set(1703, false);
        set(1705, false);
    }
    for (int id : {1701, 1815, 1816, 1817, 1819, 1820, 1821}) set(id, true);
    set(kCmdPrintReport, IsPrinterAvailable() != 0);
}

// Takes the tournament out of play. The adjourned flag is touched only if a game was running: an
// unfinished result sets it, any other code clears it. The menu is refreshed in either case, since
// it depends on these flags.
void FinishTournamentGame(int code) {
    if (Tournament* t = RoomTournament(); t && t->running) {
        t->running = 0;
        t->adjourned = code == kResultUnfinished ? 1 : 0;
    }
    UpdateTournamentMenu();
}

namespace {

// True when the user chose to keep the running game, in which case the new command must be
// dropped. It is more than a test: agreeing adjourns the game on the spot. If the tournament
// question is declined, the rated game is not asked about.
bool Refused() {
    return AdjournRunningTournament(1) != 0 || AdjournRunningRatedGame() != 0;
}

void AdjournCommand() {
    CGame* game = GetCurrentGame();
    // Only a live, unfinished game with a board view can be adjourned; in other cases the command
    // passes silently.
    if (!game || IsGameOver(game) || !IsChampionshipGameLive() || !GetCurrentBoardView()) return;
    if (ShowMessageBox(LoadText2(kTextConfirmAdjourn), MB_YESNO | MB_ICONQUESTION) == IDNO) return;
    if (game->m_nFlags & kGameFlagTournament)
        AdjournTournament(1);
    else
        AdjournRatedGame();
    // The saving is done by now, so what follows only resets the room: the game loses its type,
    // the panes and buttons go, and the empty board is drawn before the room's buttons are made
    // anew.
    if (Tournament* t = RoomTournament()) t->running = 0;
    StopGameMode();
    game->m_nGameType = kGameTypeNone;
    SetUpBoardView(GetCurrentRoomContext(), 0);
    HideAllPanes(TRUE);
    DestroyRoomButtons(g_hBoardWnd);
    RenderBoardView(0);
    PresentBoardView();
    CreateChampionshipButtons(g_hBoardWnd);
}

void MainMenuCommand() {
    CGame* game = GetCurrentGame();
    // The question is put only while a game is being played. Any answer but Yes leaves everything
    // as it is, whereas a finished or idle game goes to the lobby without asking.
    if (game && game->m_nState == kGamePlaying) {
        if (ShowMessageBox(LoadText2(kTextEndTournament), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
        EndGame(game);
    }
    if (game) {
        game->ClearBoard();
        ReloadBoardGrid(game);
    }
    SwitchRoom(kRoomLobby);
    DetachSceneObjects();
}

} // namespace

// Commands that would replace the running game first go through Refused. TRUE is returned even if
// the user declined, as the command was still handled; FALSE is kept for ids this room does not
// know.
BOOL HandleChampionshipCommand(HWND, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
    case kCmdLoadAdjournedRated:
        if (!Refused()) LoadAdjournedRatedGame();
        return TRUE;
    case kCmdAdjourn: AdjournCommand(); return TRUE;
    case kCmdRatedGame:
        if (!Refused()) ShowRatedGameDialog();
        return TRUE;
    case kCmdCreateTournament:
        if (!Refused()) CreateTournament(g_hBoardWnd);
        return TRUE;
    case kCmdLoadTournament:
        if (!Refused() && LoadTournamentFile(nullptr, nullptr, nullptr)) {
            // The tournament is fetched after the load, and the loaded mark must be set before the
            // menu update, which would otherwise grey the tournament items.
            if (Tournament* t = RoomTournament()) t->loaded = 1;
            UpdateTournamentMenu();
        }
        return TRUE;
    case kCmdSchedule:
        if (!Refused()) ScheduleTournamentGame();
        return TRUE;
    case kCmdViewResults: ShowTournamentResults(); return TRUE;
    case kCmdPrintReport: PrintTournamentReport(); return TRUE;
    case kCmdCopyTables: CopyTournamentTables(MainWindow()); return TRUE;
    case kCmdMainMenu: MainMenuCommand(); return TRUE;
    default: return FALSE;
    }
}

// ---- Adjourning and resuming

void AdjournTournament(int interactive) {
    // Saves and stops the tournament without asking; AdjournRunningTournament and AdjournCommand
    // put the question beforehand. Without the interactive flag it stops after the bookkeeping,
    // with no notice shown and no buttons rebuilt.
    CGame* game = GetGameOfRoom(kRoomChampionship);
    Tournament* t = RoomTournament();
    if (!t) return;
    // The clocks are captured and the file is written while the tournament still counts as running
    // and the game has no result yet. Only then is it marked adjourned and the game given its
    // unfinished result.
    if (game) CapturePlayerClocks(game);
    SaveTournamentFile(1);
    FinishTournamentGame(kResultUnfinished);
    if (game) SetGameResultAndTell(game, kResultUnfinished);
    t->step = kRoomStepIdle;
    GetChampionshipRequests().abandon = 0;
    if (!interactive) return;
    ShowModelessBox(LoadText2(kTextTournamentAdjourned), MB_OK, nullptr, 0, kAdjournedBoxSeconds);
    StopGameMode();
    // The buttons are remade only if the user is still in this room, as they belong to its board
    // window.
    if (GetCurrentRoom() == kRoomChampionship) {
        DestroyRoomButtons(g_hBoardWnd);
        CreateChampionshipButtons(g_hBoardWnd);
    }
}

// Returns 1 only when the user refuses to stop. 0 means the way is free, either because no
// tournament game was running or because it has now been adjourned.
int AdjournRunningTournament(int interactive) {
    Tournament* t = RoomTournament();
    CGame* game = GetCurrentGame();
    if (!t || !t->running || !game || !(game->m_nFlags & kGameFlagTournament)) return 0;
    // In a game that is both rated and part of a tournament the user gets no choice: a notice is
    // shown and the adjournment follows.
    if ((game->m_nFlags & kGameFlagRated) && (game->m_nFlags & kGameFlagTournament)) {
        ShowMessageBox(LoadText2(kTextRatedTournamentAdjourned), MB_OK);
    } else if (ShowMessageBoxOver(LoadText2(kTextStopRunningTournament), MB_YESNO | MB_ICONQUESTION, MainWindow()) !=
               IDYES) {
        return 1;
    }
    AdjournTournament(interactive);
    return 0;
}

int AdjournRunningTournament() {
    return AdjournRunningTournament(1);
}

void MarkChampionshipAbandoned() {
    // Only leaves a request behind; entering, leaving or adjourning clears it again.
    GetChampionshipRequests().abandon = 1;
}

void ClearTournamentRunning() {
    if (Tournament* t = RoomTournament()) t->running = 0;
}

namespace {

// Gives the bare names, in capitals and sorted, of the adjourned files in the user folder. An
// unknown folder or no match gives an empty list.
std::vector<std::string> ListAdjournedTournaments() {
    std::vector<std::string> names;
    LPCSTR folder = GetUserFolder();
    if (!folder || !folder[0]) return names;
    const std::string search = std::string(folder) + "\\*." + kAdjournedTournamentExtension;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(search.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string name = found.cFileName;
        // Cuts the extension and its dot: with a three-letter extension, an 11-character file name
        // keeps its first 7 characters.
        name = name.substr(0, name.size() - std::strlen(kAdjournedTournamentExtension) - 1);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(name);
    } while (FindNextFile(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// Carries the list into the chooser and the chosen path out. It lives on the caller's stack, which
// is enough because the dialog is modal.
struct AdjournedChoice {
    std::vector<std::string> names;
    std::string path;
};

INT_PTR CALLBACK ChooseAdjournedTournamentProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer passed in lParam; the cases below use it
    // only from then on.
    auto* choice = reinterpret_cast<AdjournedChoice*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        choice = reinterpret_cast<AdjournedChoice*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SetWindowText(dialog, kAdjournedCaption);
        choice->names = ListAdjournedTournaments();
        if (choice->names.empty()) {
            ShowMessageBoxOver(LoadText2(kTextNoAdjournedTournament), MB_OK, dialog);
            // With nothing to choose from, the dialog ends with 0, which the caller treats like
            // Cancel.
            EndDialog(dialog, 0);
            return TRUE;
        }
        for (const std::string& name : choice->names)
            SendDlgItemMessage(dialog, kChooserList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        CenterWindow(dialog, MainWindow());
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == kChooserList && HIWORD(wParam) == LBN_DBLCLK)) {
            PlaySoundEffect("SBouOK1.wav", 0);
            const LRESULT index = SendDlgItemMessage(dialog, kChooserList, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL answers with a negative value when nothing is selected. The dialog then
            // stays open. The index is used directly on names, so the list box must keep the order
            // of that vector.
            if (index < 0 || static_cast<size_t>(index) >= choice->names.size()) {
                ShowMessageBoxOver(LoadText2(kTextChooseAdjourned), MB_OK, dialog);
                return TRUE;
            }
            choice->path = std::string(GetUserFolder()) + "\\" + choice->names[index] + "." +
                           kAdjournedTournamentExtension;
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect("SBouFer1.wav", 0);
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

} // namespace

bool HasAdjournedTournaments() {
    return !ListAdjournedTournaments().empty();
}

bool LoadAdjournedTournament() {
    // Restores a chosen tournament and consumes its file. False means the wrong room, a cancelled
    // choice or a failed load, and in all three the file stays on disk.
    if (GetCurrentRoom() != kRoomChampionship) return false;
    AdjournedChoice choice;
    if (RunModalDialog(nullptr, kChooserTemplate, MainWindow(), ChooseAdjournedTournamentProc,
                       reinterpret_cast<LPARAM>(&choice)) != IDOK)
        return false;
    SetUpBoardView(Room(), 0);
    if (!LoadTournamentFile(choice.path.c_str(), nullptr, nullptr)) return false;
    if (Tournament* t = RoomTournament()) {
        t->loaded = 1;
        // Makes AnnounceNextPairing announce the next game even without automatic play;
        // StartPairingGame clears it again.
        t->restoredGame = 1;
    }
    ResumeRestoredGame();
    // The copy is deleted only after a successful load, so it is not offered a second time, while
    // a file that fails to load is kept.
    DeleteFile(choice.path.c_str());
    UpdateTournamentMenu();
    return true;
}

bool LoadTournamentFile(const char* path) {
    if (!LoadTournamentFile(path, nullptr, nullptr)) return false;
    if (Tournament* t = RoomTournament()) t->loaded = 1;
    return true;
}

void StartTournamentSteps() {
    Tournament* t = RoomTournament();
    if (!t) return;
    CGame* game = GetGameOfRoom(kRoomChampionship);
    // A game still under way is resumed where it stood. In any other case only a start request is
    // left, and no pairing is begun here.
    if (t->step == kRoomStepPlaying && t->running && game && !IsGameOver(game)) {
        ResumeRestoredGame();
        return;
    }
    SetTournamentStartRequest();
}

// ---- The next game

bool FindNextComputerPairing(const Tournament* t) {
    // Looks for a game that can go on without the user. The answer comes partly through
    // CurrentPairingIndex, which may change even when the result is false.
    if (!t) return false;
    int remembered = -1;
    for (size_t i = 0; i < t->pairings.size(); ++i) {
        const Pairing& p = t->pairings[i];
        // A pairing left unfinished takes precedence at once, whoever its players are.
        if (p.result == kResultUnfinishedOld) {
            CurrentPairingIndex = static_cast<int32_t>(i);
            return true;
        }
        // Two zero ids mark the end of the filled pairings. The index then falls on the last open
        // pairing seen or, if there was none, on this empty entry.
        if (p.first == 0 && p.second == 0) {
            CurrentPairingIndex = static_cast<int32_t>(remembered >= 0 ? remembered : static_cast<int>(i));
            return false;
        }
        if (p.result != kResultNotPlayed && p.result != kResultNone) continue;
        const TournamentPlayer* a = PairingParticipant(const_cast<Tournament*>(t), p.first);
        const TournamentPlayer* b = PairingParticipant(const_cast<Tournament*>(t), p.second);
        if (a && b && a->kind == kParticipantComputer && b->kind == kParticipantComputer) {
            CurrentPairingIndex = static_cast<int32_t>(i);
            return true;
        }
        // Each open pairing that is not computer against computer overwrites the last. With
        // pairing 0 played and 1 and 2 open for humans, the scan ends with index 2 and false; were
        // 2 between computers, it would return true with index 2.
        remembered = static_cast<int>(i);
    }
    if (remembered >= 0) CurrentPairingIndex = remembered;
    return false;
}

// Returns the index to play, but the caller must also look at running: it is cleared here when the
// user picks nothing.
int ChooseNextPairing() {
    Tournament* t = RoomTournament();
    if (!t) return CurrentPairingIndex;
    const int half = t->participantCount / 2;
    // A Swiss round is half as many games as participants. With 8 players half is 4, so after
    // games 4, 8 and so on a new round is paired; the test on gamesPlayed keeps this from
    // happening before the first game.
    if (t->kind == kTournamentStandard && t->swiss && half > 0 && t->gamesPlayed > 0 && t->gamesPlayed % half == 0) {
        t->currentRound = t->gamesPlayed / half;
        PairSwissRound(t);
    }
    // When no game between computers is open, automatic play ends and the choice falls to the user
    // in the list below.
    if (t->kind == kTournamentStandard && t->autoPlay && !FindNextComputerPairing(t)) t->autoPlay = 0;
    if (t->autoPlay) return CurrentPairingIndex;
    // A Duplicate tournament shows its players before its first round, and again when it is
    // taken up from its file with rounds left.
    if (t->kind == kTournamentStandard || t->gamesPlayed < t->pairingsTotal) {
        if (ShowPairingList() != 0) return CurrentPairingIndex;
        ShowTournamentResults();
    }
    // Reached when the list gave 0 or a Duplicate tournament has no rounds left. Clearing running
    // makes PlayNextPairing go idle.
    FinishTournamentGame(kResultInterrupted);
    t->running = 0;
    return CurrentPairingIndex;
}

void AnnounceNextPairing(int index) {
    Tournament* t = RoomTournament();
    // Only automatic play and a restored tournament need the announcement; in other cases the user
    // has just picked the game from the list.
    if (!t || t->kind != kTournamentStandard || !(t->autoPlay || t->restoredGame)) return;
    if (index < 0 || static_cast<size_t>(index) >= t->pairings.size()) return;
    const Pairing& p = t->pairings[index];
    const TournamentPlayer* a = PairingParticipant(t, p.first);
    const TournamentPlayer* b = PairingParticipant(t, p.second);
    // A zero answer calls the game off. Automatic play ends too, or the next pairing would follow
    // without the user, and running is cleared so that PlayNextPairing starts nothing.
    if (AnnounceGame(a ? a->name : "", b ? b->name : "", t->restoredGame) != 0) return;
    ShowTournamentResults();
    FinishTournamentGame(kResultInterrupted);
    t->autoPlay = 0;
    t->running = 0;
}

// Fills a temporary template game from the pairing and has StartChampionshipGame make the real
// one. False leaves running as it was, and PlayNextPairing then returns to choosing.
bool StartPairingGame(int index) {
    Tournament* t = RoomTournament();
    if (!t) return false;
    const bool standard = t->kind == kTournamentStandard;
    const Pairing* pairing = standard && index >= 0 && static_cast<size_t>(index) < t->pairings.size()
                                 ? &t->pairings[index]
                                 : nullptr;
    const TournamentPlayer* first = pairing ? PairingSeat(t, pairing->first) : nullptr;
    const TournamentPlayer* second = pairing ? PairingSeat(t, pairing->second) : nullptr;
    CGame* game = nullptr;
    // A Duplicate game needs no pairing. A standard one whose index is out of range or whose
    // players cannot be found gets no template, so game stays null and the warning below is shown.
    if (!standard || (first && second)) {
        CGame* templateGame = new CGame();
        PrepareRoomTemplateGame(templateGame);
        InitGameHeader(templateGame);
        if (t->rated) templateGame->m_nFlags |= kGameFlagRated;
        char reference[64];
        // The path is cut to 63 characters to leave room for the terminating zero.
        std::snprintf(reference, sizeof reference, "%.63s", CurrentTournamentPath);
        SetGameHeaderTournament(templateGame, reference);
        std::snprintf(templateGame->m_Header.m_szText3, sizeof templateGame->m_Header.m_szText3, "?");
        if (standard) {
            // Games per cycle, used to turn the index into the round and game of the caption. Six
            // players all meeting once make 15 games, so index 17 gives round 2, game 3. In a
            // Swiss event of 8 there are 4 per round, and index 5 gives round 2, game 2.
            const int perCycle = t->swiss ? t->participantCount / 2
                                          : t->participantCount * (t->participantCount - 1) / 2;
            if (perCycle > 0)
                std::snprintf(templateGame->m_Header.m_szText3, sizeof templateGame->m_Header.m_szText3,
                              LoadText2(kTextRoundCaption), index / perCycle + 1, index % perCycle + 1);
            FillSeat(templateGame->m_BuiltInPlayers[0], *first, false);
            FillSeat(templateGame->m_BuiltInPlayers[1], *second, false);
            CurrentPairingIndex = index;
        }
        templateGame->m_nGameType = standard ? kGameClassic : kGameDuplicate;
        const UserRecord* user = GetCurrentUserRecord();
        // A user language of 1 overrides the tournament's own; otherwise the tournament decides.
        templateGame->m_nLanguage = user && user->language == 1 ? 1 : t->language;
        templateGame->m_bTimed = 1;
        templateGame->m_nTimingMode = t->timingMode;
        templateGame->m_nGameTime = t->gameTime;
        templateGame->m_nTurnTime = t->turnTime;
        game = StartChampionshipGame(templateGame);
        // The template belongs to this function and goes as soon as the call returns; the game
        // being played is the returned record.
        delete templateGame;
    }
    if (!game) {
        // The room goes back to choosing a pairing.
        ShowMessageBox(LoadText2(kTextPairingCannotStart), MB_OK | MB_ICONWARNING);
        return false;
    }
    t->starting = 1;
    // The restored mark served the announcement just made; later games are announced only in
    // automatic play.
    t->restoredGame = 0;
    InstallFilter(false);
    t->starting = 0;
    t->running = 1;
    t->adjourned = 0;
    UpdateTournamentMenu();
    return true;
}

void PlayNextPairing() {
    Tournament* t = RoomTournament();
    if (!t) return;
    // When all games are played, nothing is started: the round number is set for the results and
    // the tournament closes. With 8 players and 28 games played the round is 7.
    if (t->gamesPlayed >= t->pairingsTotal) {
        const int half = t->participantCount / 2;
        t->currentRound = half > 0 ? t->gamesPlayed / half : t->gamesPlayed;
        UpdateTournamentMenu();
        ShowTournamentResults();
        FinishTournamentGame(kResultInterrupted);
        return;
    }
    // Set before choosing, because both the pairing list and the announcement signal a cancel by
    // clearing it. Afterwards there are three outcomes: a started game is played, a failed start
    // with running still set goes back to choosing, and a cancel leaves the room idle.
    t->running = 1;
    const int index = ChooseNextPairing();
    AnnounceNextPairing(index);
    if (t->running && StartPairingGame(index))
        t->step = kRoomStepPlaying;
    else
        t->step = t->running ? kRoomStepNextPairing : kRoomStepIdle;
}

void ScheduleTournamentGame() {
    Tournament* t = RoomTournament();
    if (!t) return;
    // Scheduling by hand ends automatic play.
    t->autoPlay = 0;
    if (t->adjourned) {
        // The newest adjourned copy is the tournament as it was left; every copy then goes.
        if (LoadNewestAdjournedTournament(CurrentTournamentPath, nullptr, nullptr)) {
            if (Tournament* loaded = RoomTournament()) loaded->loaded = 1;
            ResumeRestoredGame();
            UpdateTournamentMenu();
        }
        // An adjourned tournament never goes on to a fresh pairing in the same call, even if no
        // copy could be loaded.
        return;
    }
    PlayNextPairing();
}

// ---- Booking

void RecordScriptResult(CGame* game) {
    const char* script = GetTournamentScriptPath();
    if (!game || !script) return;
    const bool autotest = GetPrivateProfileInt("Script", "Type", -1, script) == 1;
    const int count = ScriptGameCount(script);
    // Autotest scripts number their games from 0, rated scripts from 1: with NumGames 3 these are
    // Game0 to Game2 and Game1 to Game3. The first entry without a result is the one just played,
    // since RunTournamentScript picks by the same rule.
    for (int n = autotest ? 0 : 1; autotest ? n < count : n <= count; ++n) {
        if (ScriptResult(script, n) != 0) continue;
        char section[32], value[16];
        std::snprintf(section, sizeof section, "Game%d", n);
        std::snprintf(value, sizeof value, "%d", game->m_nResultCode);
        WritePrivateProfileString(section, "Result", value, script);
        break;
    }
    // Posted even when no open entry was left; the script routine then finds nothing to play and
    // reports the end.
    if (HWND window = GetPaneWindow(PANE_ROOM_WINDOW)) PostMessageA(window, kRunTournamentScriptMessage, 0, 0);
}

void RecordTournamentResult(CGame* game) {
    Tournament* t = RoomTournament();
    // Results are taken only from a running tournament or script, so a game that is already booked
    // and has cleared running is not counted twice.
    if (!t || !game || (!t->running && !ScriptRunning())) return;
    InstallFilter(true);
    if (ScriptRunning()) {
        // A scripted game leaves the tournament's pairings, file and menu alone.
        RecordScriptResult(game);
        return;
    }
    if (t->kind == kTournamentDuplicate) {
        t->running = 0;
    } else {
        // Booked under the index set when the game was chosen or started, so CurrentPairingIndex
        // must not change during play. A Duplicate tournament has no pairing to book here.
        BookPairingResult(t, CurrentPairingIndex, game->m_nResultCode);
        t->running = 0;
        if (t->rated) {
            // Ratings are applied per human seat, the last argument telling the first seat from
            // the second. Two humans therefore cause two calls, and computer seats none.
            if (game->m_BuiltInPlayers[0].m_nKind == kPlayerHuman) ApplyRatedGameResult(game, true, true);
            if (game->m_BuiltInPlayers[1].m_nKind == kPlayerHuman) ApplyRatedGameResult(game, true, false);
        }
    }
    EnableMainWindowInput(TRUE);
    // Saved after booking and after running is cleared, so the file is written with the finished
    // game counted as done.
    SaveTournamentFile(0);
    UpdateTournamentMenu();
}

// ---- The script

bool StartAutotestGame(const char* white, const char* black) {
    // Starts one game between two computer players outside the tournament's pairings. False means
    // that the announcement was declined or the game could not be started; the template is deleted
    // on each path.
    CGame* t = new CGame();
    PrepareRoomTemplateGame(t);
    InitGameHeader(t);
    SetGameHeaderTournament(t, kAutotestReference);
    const char* names[2] = {white, black};
    for (int i = 0; i < 2; ++i) {
        CPlayer& seat = t->m_BuiltInPlayers[i];
        std::snprintf(seat.m_szName, sizeof seat.m_szName, "%s", names[i]);
        seat.m_nKind = kPlayerComputer;
        seat.m_nRating = GetPlayerRating(names[i], true, false);
    }
    t->m_nGameType = kGameClassic;
    const UserRecord* user = GetCurrentUserRecord();
    t->m_nLanguage = user && user->language == 1 ? 1 : 0;
    t->m_bTimed = 1;
    if (AnnounceGame(white, black, 0) == 0) {
        delete t;
        return false;
    }
    CGame* game = StartChampionshipGame(t);
    delete t;
    if (!game) return false;
    InstallFilter(false);
    return true;
}

void RunTournamentScript() {
    const char* script = GetTournamentScriptPath();
    Tournament* t = RoomTournament();
    if (!script || !t) return;
    // Set before any game is started, so that its result goes to the script. Each path that starts
    // nothing must clear it again.
    SetScriptRunning(true);
    const int type = GetPrivateProfileInt("Script", "Type", -1, script);
    const int count = ScriptGameCount(script);
    if (type == 0) {
        for (int n = 1; n <= count; ++n) {
            // One call starts at most one game: the first without a result. Booking that result
            // posts the message that leads back here, so progress is kept in the ini and a script
            // can be taken up again later.
            if (ScriptResult(script, n) != 0) continue;
            if (StartScriptedRatedGame(n)) {
                // The room's step plays the game and books it.
                t->step = kRoomStepPlaying;
            } else {
                SetScriptRunning(false);
            }
            return;
        }
        SetScriptRunning(false);
        ShowMessageBox(kAllTestGamesDone, MB_OK);
        return;
    }
    if (type == 1) {
        // Counts from 0 for this type, in step with RecordScriptResult and WriteTournamentScript.
        for (int n = 0; n < count; ++n) {
            if (ScriptResult(script, n) != 0) continue;
            char section[32], white[kScriptNameSize], black[kScriptNameSize];
            std::snprintf(section, sizeof section, "Game%d", n);
            // The time keys are read, as the script holds them, but the game keeps its timing.
            GetPrivateProfileInt("Script", "TimeMode", 1, script);
            GetPrivateProfileInt("Script", "GameBaseTime", 1500000, script);
            GetPrivateProfileInt("Script", "GameBonusTime", 300000, script);
            GetPrivateProfileString(section, "White", "USER", white, sizeof white, script);
            GetPrivateProfileString(section, "Black", "USER", black, sizeof black, script);
            if (StartAutotestGame(white, black))
                t->step = kRoomStepPlaying;
            else
                SetScriptRunning(false);
            return;
        }
        SetScriptRunning(false);
        ShowMessageBox(kAllAutotestGamesDone, MB_OK);
        return;
    }
    // A script of no known type runs nothing.
    SetScriptRunning(false);
}

// Appends the tournament's pairings to the script as autotest games. Entries already in the file
// stay, while the type and time keys are overwritten.
void WriteTournamentScript() {
    const char* script = GetTournamentScriptPath();
    Tournament* t = RoomTournament();
    if (!script || !t) return;
    char value[32];
    WritePrivateProfileString("Script", "Type", "1", script);
    std::snprintf(value, sizeof value, "%d", t->timingMode);
    WritePrivateProfileString("Script", "TimeMode", value, script);
    std::snprintf(value, sizeof value, "%d", t->gameTime);
    WritePrivateProfileString("Script", "GameBaseTime", value, script);
    std::snprintf(value, sizeof value, "%d", t->turnTime);
    WritePrivateProfileString("Script", "TurnTime", value, script);
    // Finds the first free section by asking for White with X as the default; getting X back means
    // there is no such entry.
    int k = 0;
    for (;; ++k) {
        char section[32], white[kScriptNameSize];
        std::snprintf(section, sizeof section, "Game%d", k);
        GetPrivateProfileString(section, "White", "X", white, sizeof white, script);
        if (std::strcmp(white, "X") == 0) break;
    }
    for (const Pairing& p : t->pairings) {
        // An id of 0 means an empty side, so there is no game to write. Skipped pairings use up no
        // number, which keeps the sections consecutive.
        if (p.first == 0 || p.second == 0) continue;
        const TournamentPlayer* a = PairingParticipant(t, p.first);
        const TournamentPlayer* b = PairingParticipant(t, p.second);
        if (!a || !b) continue;
        char section[32];
        std::snprintf(section, sizeof section, "Game%d", k);
        WritePrivateProfileString(section, "White", a->name, script);
        WritePrivateProfileString(section, "Black", b->name, script);
        ++k;
    }
    // The total includes the older entries: with Game0 and Game1 already present, two new pairings
    // become Game2 and Game3, and NumGames is 4.
    std::snprintf(value, sizeof value, "%d", k);
    WritePrivateProfileString("Script", "NumGames", value, script);
}
