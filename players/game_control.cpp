// The championship room's game control: the result texts, the pause and resign commands, games
// built from templates, the end of a tournament game and the room's per-frame step.
#include "players/game_control.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/game.h"
#include "core/game_header.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/turn_classic.h"
#include "core/turn_duplicate.h"
#include "platform/win32/kernel_sys.h"
#include "play/game_settings.h"
#include "players/championship_room.h"
#include "players/profiles.h"
#include "players/rated_games.h"
#include "players/tournament.h"
#include "players/tournament_pairing.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/splash.h"
#include "shell/window_helpers.h"
#include "view/board_view.h"
#include "view/board_window.h"
#include "view/clock_panel.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/room_buttons.h"
#include "view/rooms.h"

namespace {

// Raised by the setters below or through GetChampionshipRequests, and taken up by the room's step:
// the two start requests while the room is idle, the abandon request once a rated game has been
// booked.
ChampionshipRequests s_Requests;

// The result codes' texts, with the player each names (1 first, 2 second, 0 none).
struct ResultText {
    int code;
    int text;
    int named;
};
// A code with no row here has no text, and GetPairingResultText returns null for it.
constexpr ResultText kResultTexts[] = {
    {kResultSecondWon, 3020, 2},      {kResultFirstWon, 3021, 1},       {kResultDraw, 2049, 0},
    {kResultFirstResigned, 2052, 1},  {kResultSecondResigned, 2053, 2}, {kResultFirstLostOnTime, 2054, 1},
    {kResultSecondLostOnTime, 2055, 2}, {kResultUnfinished, 2056, 0},   {kResultUnfinishedOld, 2056, 0},
    {kResultInterrupted, 2051, 0},    {kResultDisconnected, 2050, 0},   {kResultNotPlayed, 2068, 0},
};

// Ids count from 1. Outside a Swiss tournament id 3 is simply the entry at index 2; in a Swiss one
// the place in the array is not relied on, and the participant is searched by id. An id out of
// range gives null.
const TournamentPlayer* ParticipantOf(const Tournament* t, int id) {
    if (!t || id < 1 || id > t->participantCount) return nullptr;
    if (t->swiss) return FindParticipant(t, id, nullptr);
    return static_cast<size_t>(id - 1) < t->participants.size() ? &t->participants[id - 1] : nullptr;
}

void RedrawPlayerPanes() {
    turn_screen::RedrawPane(PANE_PLAYER_1);
    turn_screen::RedrawPane(PANE_PLAYER_2);
}

// The room's buttons again, in room 2 only.
void RecreateChampionshipButtons() {
    if (GetCurrentRoom() != kRoomChampionship) return;
    DestroyRoomButtons(g_hBoardWnd);
    CreateChampionshipButtons(g_hBoardWnd);
}

bool IsDuplicateTournamentGame(const CGame* game) {
    return game && (game->m_nFlags & kGameFlagTournament) && game->m_nGameType == kGameDuplicate;
}

// Step 1: the next pairing is chosen and its game started.
void StepNextPairing(Tournament* t) {
    StopGameMode();
    RenderBoardView(0);
    RedrawClockPanel();
    if (t->kind == kTournamentStandard) RedrawPlayerPanes();
    // The flag is set before the choice and read again after it: a choice that leaves it at 0
    // sends the room back to idle instead of starting a game.
    t->running = 1;
    const int index = ChooseNextPairing();
    if (t->kind == kTournamentStandard && t->running) AnnounceNextPairing(index);
    if (t->running) {
        RedrawClockPanel();
        RedrawPlayerPanes();
        DestroyRoomButtons(g_hBoardWnd);
        // StepTournamentRoom has no case for this step, so a tick that comes in while the game is
        // still being built does nothing.
        t->step = kRoomStepStarting;
        // A pairing whose game cannot be built sends the room back to choosing (the message said why).
        t->step = StartPairingGame(index) ? kRoomStepPlaying : kRoomStepNextPairing;
        return;
    }
    StopGameMode();
    t->step = kRoomStepIdle;
    RecreateChampionshipButtons();
}

// A Duplicate tournament's stopped game: the round is scored and the next one started. While
// rounds remain, the rounds scored so far go to the tournament's file before the next one starts,
// as a classic game's result does; the file holds no game, so it is taken up at the next round's
// start.
void EndDuplicateRound(Tournament* t, CGame* game) {
    turn_screen::RedrawPane(PANE_PLAYERS_LIST);
    if (t->currentRound < t->rounds) {
        std::vector<int> scores;
        // Participant i plays in slot i + 1, as SetUpChampionshipPlayers seats them. An empty slot
        // scores 0, so the list keeps one score per participant, in their order.
        for (int i = 0; i < t->participantCount; ++i) {
            CPlayer* p = game->m_pPlayers[i + 1];
            scores.push_back(p ? p->m_nTotal : 0);
        }
        ScoreDuplicateRound(t, scores, game->m_nResultCode);
    }
    // With 3 rounds and currentRound 0, another is true and currentRound becomes 1. At
    // currentRound 2 it is false, currentRound becomes 3, and the standings are computed and the
    // game is over.
    const bool another = t->currentRound + 1 < t->rounds;
    // The round is advanced before the file is written, so that a tournament taken up again does
    // not replay the round just scored.
    ++t->currentRound;
    if (another) {
        WriteTournamentFile(t, nullptr, 0);
        RestartGame();
        StepDuplicateGame(game);
    }
    if (t->currentRound >= t->rounds) {
        RecomputeStandings(t, 1);
        t->step = kRoomStepGameOver;
    }
}

void StepPlaying(Tournament* t) {
    // A script's game may run without a running tournament, so both must be absent before the room
    // goes idle.
    if (!t->running && !ScriptRunning()) {
        t->step = kRoomStepIdle;
        return;
    }
    CGame* game = GetGameOfRoom(kRoomChampionship);
    if (!game) {
        t->step = kRoomStepIdle;
        return;
    }
    // A classic tournament game between two computers is not played move by move. Its totals are
    // simulated at once, and the idle state makes the code below score it in this same tick.
    if ((game->m_nFlags & kGameFlagTournament) && game->m_nGameType != kGameDuplicate && IsComputerOnlyGame(game)) {
        SimulateComputerGame(game);
        game->m_nState = kGameIdle;
    }
    if (game->m_nState == kGamePlaying) {
        if (game->m_nGameType == kGameDuplicate)
            StepDuplicateGame(game);
        else
            StepClassicGame(game);
    } else if (game->m_nState == kGamePaused) {
        UpdateMoveButtons(game->m_nGameType == kGameDuplicate ? 1 : 0);
    }
    // A resigned Duplicate round is turned into a stopped game, so that it goes through
    // EndDuplicateRound and its scores still count.
    if (game->m_nGameType == kGameDuplicate && game->m_nResultCode == kResultDuplicateResigned)
        game->m_nState = kGameIdle;
    if (game->m_nState == kGameIdle) {
        RedrawClockPanel();
        if (game->m_nGameType == kGameDuplicate) {
            if (game->m_nFlags & kGameFlagTournament) EndDuplicateRound(t, game);
            else t->step = kRoomStepGameOver;
        } else {
            RedrawPlayerPanes();
            ScoreClassicTournamentGame(game);
        }
    }
    // Tested last, so that a result set by the scoring just above, or by a resignation since the
    // previous tick, ends the game now and not one tick later.
    if (game->m_nResultCode != 0) {
        game->m_nState = kGameIdle;
        t->step = kRoomStepGameOver;
    }
}

void StepGameOver(Tournament* t) {
    CGame* game = GetGameOfRoom(kRoomChampionship);
    if (!game) return;
    if (game->m_nFlags & kGameFlagTournament) {
        // Read before the booking, so that nothing the booking does to the script can change which
        // way this step goes.
        const bool script = ScriptRunning();
        RecordTournamentResult(game);
        if (script) {
            // The script's next game comes by its message; the tournament stays as it was.
            t->step = kRoomStepIdle;
            return;
        }
        if (t->gamesPlayed < t->pairingsTotal) {
            t->step = kRoomStepNextPairing;
            return;
        }
        // Each round holds half as many games as there are participants: 6 participants and 15
        // games give 15 / 3 = 5 rounds. The test on half avoids a division by zero.
        const int half = t->participantCount / 2;
        t->currentRound = half > 0 ? t->gamesPlayed / half : t->gamesPlayed;
        // A Duplicate tournament counts its own rounds, so the figure derived from pairings is
        // replaced.
        if (t->kind == kTournamentDuplicate) t->currentRound = t->rounds;
        UpdateTournamentMenu();
        StopGameMode();
        RenderBoardView(0);
        // The results are shown before the tournament is ended. The file goes last: with the
        // pairings played, nothing is left to take up from it.
        ShowTournamentResults();
        FinishTournamentGame(kResultInterrupted);
        DeleteTournamentFile();
        t->step = kRoomStepIdle;
        RecreateChampionshipButtons();
        return;
    }
    if (game->m_nFlags & kGameFlagRated) {
        const bool script = ScriptRunning();
        ApplyRatedGameResult(game, false, false);
        if (script) RecordScriptResult(game);
        EnableMainWindowInput(TRUE);
        StopGameMode();
        // Leaving for the lobby waits until the rated result has been booked. The request is
        // cleared before the switch so that it cannot be acted on twice.
        if (s_Requests.abandon) {
            s_Requests.abandon = 0;
            SwitchRoom(kRoomLobby);
        }
        t->step = kRoomStepIdle;
        t->running = 0;
        // Does nothing when the abandon request has just moved the user to another room, because
        // the helper checks the current room first.
        RecreateChampionshipButtons();
    }
}

} // namespace

ChampionshipRequests& GetChampionshipRequests() {
    return s_Requests;
}

// Only raises a flag; the game starts at the room's next idle step. A request made during a game
// waits until the room is idle again.
void SetRatedGameRequest() {
    s_Requests.ratedGame = 1;
}

void SetTournamentStartRequest() {
    s_Requests.tournamentStart = 1;
}

// Panes receive 1 with this message for a result, whereas a new or resumed game sends 0.
void SetGameResultAndTell(CGame* game, int code) {
    if (!game) return;
    SetGameResult(game, code);
    BroadcastToPanes(kGameChangedMessage, 1, reinterpret_cast<LPARAM>(game));
}

// A missing game counts as over, so a caller that goes on after a false answer knows it has a
// game.
bool IsGameOver(CGame* game) {
    return !game || game->m_nResultCode != 0;
}

// Looks at the two built-in seats, not at the player slots, which a Duplicate tournament fills
// from its participant list.
bool IsComputerOnlyGame(const CGame* game) {
    return game && game->m_BuiltInPlayers[0].m_nKind == kPlayerComputer &&
           game->m_BuiltInPlayers[1].m_nKind == kPlayerComputer;
}

// The placeholder that keeps the room's board filled between games does not count as live, which
// is why pausing or resigning it is refused.
bool IsChampionshipGameLive() {
    if (GetCurrentRoom() != kRoomChampionship) return false;
    CGame* game = GetGameOfRoom(kRoomChampionship);
    return game && !(game->m_nFlags & kGameFlagPlaceholder);
}

// Returns the caller's buffer, or null when there is nothing to say. A null result also covers an
// index outside the pairings and a named player who cannot be found.
const char* GetPairingResultText(const Tournament* t, int pairingIndex, char* buffer, int size) {
    if (!t || !buffer || size <= 0 || pairingIndex < 0 || static_cast<size_t>(pairingIndex) >= t->pairings.size())
        return nullptr;
    const Pairing& pairing = t->pairings[pairingIndex];
    for (const ResultText& r : kResultTexts) {
        if (r.code != pairing.result) continue;
        const char* name = "";
        if (r.named) {
            const TournamentPlayer* p = ParticipantOf(t, r.named == 1 ? pairing.first : pairing.second);
            if (!p) return nullptr;
            name = p->name;
        }
        // The name is passed even for texts that name nobody, since printf formatting ignores
        // surplus arguments. A long text is cut to the buffer's size.
        std::snprintf(buffer, static_cast<size_t>(size), LoadText2(r.text), name);
        return buffer;
    }
    return nullptr;
}

// ---- Pause and resign

void PauseGame(CGame* game) {
    if (!game || IsGameOver(game) || !GetCurrentBoardView()) return;
    if (GetCurrentRoom() == kRoomChampionship && !IsChampionshipGameLive()) {
        SetStatusText(0, LoadText2(kTextCannotPause));
        return;
    }
    // The pause lasts as long as the message box is open. The clock is suspended before it, so the
    // wait costs no time, and the game is made current again before the clock resumes.
    SuspendGameClock();
    EndGame(game);
    ShowMessageBox(LoadText2(kTextPaused), MB_OK);
    MakeCurrentGame(game);
    ResumeGameClock();
    BroadcastToPanes(kGameChangedMessage, 0, reinterpret_cast<LPARAM>(game));
}

void ResignGame(CGame* game) {
    if (!game || IsGameOver(game)) return;
    if ((GetCurrentRoom() == kRoomChampionship && !IsChampionshipGameLive()) || IsComputerOnlyGame(game)) {
        SetStatusText(0, LoadText2(kTextNotYourTurn));
        return;
    }
    if (ShowMessageBox(LoadText2(kTextConfirmResign), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    int code;
    // A human may resign while the opponent is to move. With player 2 to move, the one resigning
    // is player 1; when the human is to move, the resigning player is the mover.
    if (!game->IsHumanToMove())
        // The resigning human is the player not to move.
        code = game->m_nPlayerToMove == 2 ? kResultFirstResigned : kResultSecondResigned;
    else if (IsDuplicateTournamentGame(game))
        // Only a Duplicate tournament game is scored by the round (any other Duplicate game's
        // resignation is booked as the player's).
        code = kResultDuplicateResigned;
    else
        code = game->m_nPlayerToMove == 1 ? kResultFirstResigned : kResultSecondResigned;
    SetGameResultAndTell(game, code);
}

// ---- Building games

void CopyPlayerTemplate(CGame* game, const CPlayer& from, int which) {
    if (!game) return;
    // Which is 1 for the first seat; any other value means the second, and callers pass 0.
    CPlayer& to = game->m_BuiltInPlayers[which == 1 ? 0 : 1];
    to.m_nKind = from.m_nKind;
    to.m_nRating = from.m_nRating;
    // An empty name leaves the seat's own name in place, and so does a missing profile with the
    // seat's settings, but the personality file is copied even when empty.
    if (from.m_szName[0]) std::memcpy(to.m_szName, from.m_szName, sizeof to.m_szName);
    // The seat plays with the computer settings of its personality.
    if (from.m_pProfile) to.SetProfile(*from.m_pProfile);
    std::memcpy(to.m_szPersonalityFile, from.m_szPersonalityFile, sizeof to.m_szPersonalityFile);
}

// Builds an unregistered record from the parts given, each of which may be null. Returns null when
// the record or the copy of its move tree cannot be made, and then leaves no half-built record
// behind.
CGame* BuildGameRecord(int32_t flags, const GameHeader* header, const CPlayer* playerA, const CPlayer* playerB,
                       int firstPlayer, int resultCode, MoveTree* tree, CGame* templateGame) {
    CGame* game = CreateGameRecord();
    if (!game) return nullptr;
    game->m_nFlags = flags;
    game->m_nPlayerToMove = firstPlayer;
    game->m_nFirstPlayer = firstPlayer;
    if (header)
        CopyGameHeader(&game->m_Header, header);
    else
        InitGameHeader(game);
    if (tree) {
        MoveTree* copy = CopyMoveTree(tree);
        if (!copy) {
            DestroyGameRecord(game);
            return nullptr;
        }
        // The new record's own tree is freed before the copy takes its place; the template keeps
        // its tree.
        FreeMoveTree(game->m_pMoveTree);
        game->m_pMoveTree = copy;
        // The position is replayed up to where the template stood.
        const int n = MoveTreePosition(copy);
        GoToHistoryRecord(game, 0);
        for (int i = 0; i < n; ++i) StepHistoryForward(game, true);
    }
    // Seats are copied here for a classic template only. StartChampionshipGame copies them itself
    // for other types.
    if (templateGame && templateGame->m_nGameType == kGameClassic) {
        if (playerA) CopyPlayerTemplate(game, *playerA, 1);
        if (playerB) CopyPlayerTemplate(game, *playerB, 0);
    }
    game->m_nResultCode = resultCode;
    if (templateGame) {
        game->m_nGameType = templateGame->m_nGameType;
        game->m_bTimed = templateGame->m_bTimed;
        game->m_nTimingMode = templateGame->m_nTimingMode;
        game->m_nGameTime = templateGame->m_nGameTime;
        game->m_nTurnTime = templateGame->m_nTurnTime;
    }
    const UserRecord* user = GetCurrentUserRecord();
    // Without a user, or with a language value other than 1, the game gets 0.
    // StartChampionshipGame then replaces this with the template's language.
    game->m_nLanguage = user && user->language == 1 ? 1 : 0;
    return game;
}

void PrepareRoomTemplateGame(CGame* game) {
    if (!game) return;
    // The flags are assigned, not added, so flags set earlier on the template are lost; set
    // special ones after this call.
    game->m_nFlags = kGameFlagChampionship | kGameFlagTournament;
    game->m_nFirstPlayer = 1;
    game->ClearBoard();
}

// Replaces the room's game with one built from the template, which stays the caller's. The
// template must not be the room's registered game, since that one is destroyed before the template
// is read. When building fails, the room is left with no game.
CGame* StartChampionshipGame(CGame* t) {
    if (!t) return nullptr;
    Tournament* tournament = GetChampionshipTournament();
    // Every game but a Duplicate tournament game is played by the template's two players.
    const bool duplicateTournament = IsDuplicateTournamentGame(t) && tournament &&
                                     tournament->kind == kTournamentDuplicate;
    CPlayer* players[2] = {nullptr, nullptr};
    CPlayer seats[2];
    if (!duplicateTournament) {
        for (int i = 0; i < 2; ++i) {
            // The seats are copies, so that turning a remote player into a human one does not
            // alter the template.
            seats[i].CopyFrom(t->m_BuiltInPlayers[i]);
            // A remote player becomes a human one.
            if (seats[i].m_nKind > kPlayerComputer) seats[i].m_nKind = kPlayerHuman;
            players[i] = &seats[i];
        }
    }
    if (CGame* old = GetGameOfRoom(kRoomChampionship)) {
        EndGame(old);
        UnregisterGame(&old->m_Guid);
        DestroyGameRecord(old);
    }
    // The template itself is classic for seats to be copied: its type is set after the copy.
    CGame* game = BuildGameRecord(t->m_nFlags & ~kGameFlagNotTemplate, &t->m_Header, players[0], players[1],
                                  t->m_nFirstPlayer, t->m_nResultCode, t->m_pMoveTree, t);
    if (!game) return nullptr;
    if (!duplicateTournament && t->m_nGameType != kGameClassic)
        for (int i = 0; i < 2; ++i) CopyPlayerTemplate(game, seats[i], i == 0 ? 1 : 0);
    game->m_nLanguage = t->m_nLanguage;
    // The size is passed to the game rules while the players are set up, so a missing one must be
    // filled in by now.
    if (game->m_nHalfBoardSize <= 0) game->m_nHalfBoardSize = 7;
    RegisterGame(game, kRoomChampionship);
    // SetUpChampionshipPlayers works on the current game, so the new one has to be made current
    // first. The panes are told last, when its players exist.
    SetCurrentGame(game);
    SetUpChampionshipPlayers();
    BroadcastToPanes(kGameChangedMessage, 0, reinterpret_cast<LPARAM>(game));
    return game;
}

void SetUpChampionshipPlayers() {
    CGame* game = GetCurrentGame();
    if (!game) return;
    for (CPlayer& seat : game->m_BuiltInPlayers) {
        if (seat.m_nKind != kPlayerHuman) continue;
        // The profile is copied, changed and set back, so a human seat keeps its other settings
        // and gets the human dictionary level.
        AIProfile profile = seat.m_pProfile ? *seat.m_pProfile : AIProfile();
        profile.m_nDictionaryLevel = kHumanDictionaryLevel;
        profile.m_bHuman = 1;
        seat.SetProfile(profile);
    }
    Tournament* t = GetChampionshipTournament();
    game->DeletePlayers();
    // A rated Duplicate game keeps its two seats even while a Duplicate tournament is in the room;
    // hence the test on the flags.
    if (game->m_nGameType == kGameDuplicate && game->m_nFlags != kRatedTemplateFlags && t &&
        t->kind == kTournamentDuplicate) {
        int n = 0;
        for (TournamentPlayer& participant : t->participants) {
            // Participants beyond the available slots get no player.
            if (n >= kMaxPlayerSlots) break;
            CPlayer* p = new CPlayer(n + 1);
            p->m_nKind = participant.kind == kParticipantComputer ? kPlayerComputer : kPlayerHuman;
            std::snprintf(p->m_szName, sizeof p->m_szName, "%s", participant.name);
            AIProfile profile = participant.personality.aiProfile;
            if (p->m_nKind == kPlayerHuman) {
                profile.m_nDictionaryLevel = kHumanDictionaryLevel;
                profile.m_bHuman = 1;
            }
            p->SetProfile(profile);
            p->m_nRating = participant.rating;
            game->m_pPlayers[n + 1] = p;
            // A tournament taken up from its file keeps the totals of the rounds it has played.
            if (t->gamesPlayed == 0) participant.duplicateTotal = 0;
            ++n;
        }
        game->m_nPlayerCount = n;
    } else {
        for (int i = 0; i < 2; ++i) {
            CPlayer* p = new CPlayer(i + 1);
            p->CopyFrom(game->m_BuiltInPlayers[i]);
            // The index is set again because CopyFrom may have brought the built-in seat's own.
            p->m_nIndex = i + 1;
            game->m_pPlayers[i + 1] = p;
        }
        game->m_nPlayerCount = 2;
    }
    // A classic tournament game between computers is scored in one step by StepPlaying, so no
    // screen or menu button is made for it.
    const bool hidden = (game->m_nFlags & kGameFlagTournament) && IsComputerOnlyGame(game) &&
                        game->m_nGameType != kGameDuplicate;
    // The rules need the game's language and board size, and must be in place before the game
    // starts.
    g_GameRules.SetUp(game->m_nLanguage, game->m_nHalfBoardSize);
    game->StartGame();
    game->m_nState = kGamePlaying;
    ResetHistory(game);
    RecordPlayedMove(game, nullptr, nullptr);
    CPlayer* mover = game->CurrentPlayer();
    if (game->IsHuman(mover)) mover->LoadPositionIntoEngine();
    game->m_bPendingMoveFound = 0;
    if (!hidden) {
        SetUpGameScreen();
        CreateMenuButton();
    }
    game->m_bClockStopped = 0;
}

// ---- The end of a tournament game

void ScoreClassicTournamentGame(CGame* game) {
    if (!game) return;
    // The totals and best moves are copied back to the built-in seats, so that they stay with the
    // game record's seats as well as with the players in the slots.
    for (int i = 0; i < 2; ++i) {
        CPlayer* p = game->m_pPlayers[i + 1];
        if (!p) continue;
        game->m_BuiltInPlayers[i].m_nTotal = p->m_nTotal;
        game->m_BuiltInPlayers[i].m_BestMove = *p->BestMove();
    }
    const int first = game->m_pPlayers[1] ? game->m_pPlayers[1]->m_nTotal : 0;
    const int second = game->m_pPlayers[2] ? game->m_pPlayers[2]->m_nTotal : 0;
    SetGameResultAndTell(game, ClassicResultFromScores(first, second));
}

void SimulateComputerGame(CGame* game) {
    if (!game) return;
    // A Duplicate player's total is simply its dictionary level: level 8 gives 8 points, and no
    // profile gives 0. This branch stops the game itself; after a classic game the caller sets the
    // state.
    if (game->m_nGameType == kGameDuplicate) {
        for (int i = 1; i <= game->m_nPlayerCount && i <= kMaxPlayerSlots; ++i)
            if (CPlayer* p = game->m_pPlayers[i]) p->m_nTotal = p->m_pProfile ? p->m_pProfile->m_nDictionaryLevel : 0;
        game->m_nState = kGameIdle;
        return;
    }
    // Each score comes from its seat's rating (a pairing's or a script's game alike), player 2 first.
    for (int slot = 2; slot >= 1; --slot)
        if (CPlayer* p = game->m_pPlayers[slot]) p->m_nTotal = SimulatedGameScore(game->m_BuiltInPlayers[slot - 1].m_nRating);
}

// ---- The room's step

void StepTournamentRoom() {
    Tournament* t = GetChampionshipTournament();
    if (!t) return;
    // Each call advances the room by one step. A tournament goes from idle to next pairing,
    // starting, playing and game over, then back to next pairing while games remain, otherwise to
    // idle.
    switch (t->step) {
    case kRoomStepIdle:
        if (s_Requests.ratedGame) {
            // The request is cleared before the start, so that a start that fails is not tried
            // again at the next tick.
            s_Requests.ratedGame = 0;
            t->running = 1;
            if (StartRatedGame())
                t->step = kRoomStepPlaying;
            else
                t->running = 0;
        }
        if (s_Requests.tournamentStart) {
            s_Requests.tournamentStart = 0;
            t->running = 1;
            t->step = kRoomStepNextPairing;
        }
        return;
    case kRoomStepNextPairing: StepNextPairing(t); return;
    case kRoomStepPlaying: StepPlaying(t); return;
    case kRoomStepGameOver: StepGameOver(t); return;
    case -1:
        // The pairing list's Annuler: the step ends at once.
        t->step = kRoomStepIdle;
        return;
    default: return;
    }
}
