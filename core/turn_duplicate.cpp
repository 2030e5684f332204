// The Duplicate turn step: the round's start, the players' turns, the round's result with the
// top move and the percentages, the next rack, and the game's end.
#include "core/turn_duplicate.h"

#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/move_packet.h"
#include "core/move_text.h"
#include "core/room_grids.h"
#include "core/turn_classic.h"
#include "netplay/session.h"
#include "platform/win32/clock.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/date_helpers.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/board_input.h"
#include "view/view_services.h"

// Runs a Duplicate round as a state machine that StepDuplicateGame drives one tick at a time:
// phase 0 starts the round, phase 1 lets the current player act, phase 2 works out the result and
// waits for the next rack. AdvanceDuplicateTurn passes the turn on and puts the board back to the
// snapshot StartRound took, so that the players all face the same position. m_nDuplicateWait is
// zero on the first tick of a turn or result, which is where the one-time work is done, and
// g_nLastMoveTick times the pauses. When the game's state leaves kGamePlaying, the same tick shows
// the final scores.
int32_t g_nBestPlayer = -1;
// The board as it stood before anybody played this round. One copy is sized by this array and the
// other by m_Board, so the two must keep the same size.
uint8_t g_DuplicateBoard[16 * 16];
// Holds the round open until the next rack is there. A local game sets it with the result; in a
// network game it may have to wait for the best player's record. It is cleared when the phase goes
// back to 0.
bool g_bNextRackReady = false;
// Filled on the result's first tick, before the best move goes on the board, and kept for
// RecordPlayedMove, which runs some ticks later.
static uint8_t s_nBestSoundClass = 0;

constexpr int kSummaryTextSize = 1024;

using namespace turn_screen;

namespace {

// Changes the board bytes alone. A caller that wants the screen to follow must call
// ReloadBoardGrid afterwards.
void RestoreSnapshot(CGame* game) {
    std::memcpy(game->m_Board, g_DuplicateBoard, sizeof game->m_Board);
}

// A pane without a window is skipped, so callers need not know which panes are open.
void EnablePane(int slot, bool enable) {
    HWND window = GetPaneWindow(slot);
    if (window) EnableWindow(window, enable);
}

void RedrawRoundPanels() {
    RedrawPane(PANE_PLAYERS_LIST);
    RedrawClockPanel();
}

// The rack grid and the dictionary panel: the human's rack, the local player's while a peer
// plays, nothing for a computer.
void ShowRackOfPlayerToMove(CGame* game) {
    CPlayer* p = game->CurrentPlayer();
    const CPlayer* shown = game->IsHuman(p) ? p : game->IsRemote(p) ? LocalPlayer(game) : nullptr;
    ShowRackOnGrid(shown ? shown->m_Rack : nullptr);
    ShowRackInDictionary(shown ? shown->m_Rack : "");
}

// Needs a non-null source. The source's own rack is not copied onto itself, but its turn-start
// rack is set like the others', so all the players begin the round with equal racks and tile
// counts.
void GiveEveryoneTheRack(CGame* game, const CPlayer* from) {
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        if (p != from) std::memcpy(p->m_Rack, from->m_Rack, kRackBufferSize);
        std::memcpy(p->m_RackAtTurnStart, from->m_Rack, kRackBufferSize);
        p->m_nTiles = from->m_nTiles;
    }
}

void StartRound(CGame* game) {
    FillMentorIfAlwaysShown(game);
    CPlayer* local = IsNetworkGame() ? LocalPlayer(game) : nullptr;
    // Over the network each machine begins with its own player, so the order of turns differs
    // between machines; a local game begins with slot 1.
    game->SetPlayerToMove(local ? local->m_nIndex : 1);
    game->m_nDuplicatePhase = 1;
    g_bNewRound = false;
    EnablePane(PANE_MOVE_LIST, true);
    // Must be taken before the first move of the round, because the later restores go back to
    // exactly this state.
    std::memcpy(g_DuplicateBoard, game->m_Board, sizeof g_DuplicateBoard);
    // With bit 0x80 set, the waiting command and the exchange marker survive the start of the
    // round: HumanTurn clears the bit and then runs that command.
    if (!(game->m_nHistoryReplay & 0x80)) {
        g_bExchangeMarker = false;
        SetPendingCommand(nullptr);
    }
    ClearUserComment();
    game->m_nDuplicatePlayed = 0;
    ShowRackOfPlayerToMove(game);
    DWORD now = GetTickCount();
    g_nLastMoveTick = now;
    game->m_nDuplicateWait = 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        p->m_nMoveScore = 0;
        p->m_nMoveResult = kMoveResultNone;
        // Leaves the earlier time less the starting tick. With 5000 held and a start at 200000
        // this gives -195000, and adding a later tick of 203000 would make 8000.
        if (IsNetworkGame()) p->m_nElapsed -= static_cast<int32_t>(now);
        if (game->m_bTimed) p->m_nClock = game->m_nTurnTime;
    }
}

// Called on each tick of a human's turn. It returns without effect until a pending command has set
// m_nMoveResult; then it carries out the result, sends it in a network game and ends the turn, all
// in the same tick.
void HumanTurn(CGame* game, CPlayer* p) {
    // The advance has to come before the bit is cleared: with the bit set it goes back to slot 1
    // and leaves the board alone, instead of counting a played turn.
    if (game->m_nHistoryReplay & 0x80) {
        AdvanceDuplicateTurn(game);
        game->m_nHistoryReplay &= ~0x80;
    }
    if (GameCommand command = TakePendingCommand()) command(game);
    if (p->m_nMoveResult == kMoveResultNone) return;
    bool network = IsNetworkGame();
    if (game->m_nDuplicateWait == 0) {
        g_bNewRound = true;
        EnablePane(PANE_MOVE_LIST, false);
        ClearWorkingArea();
        // StepDuplicateGame clears the shared packet on each tick, so the header has to be filled
        // in the same tick as the branches below send it.
        if (network) FillTurnPacketHeader(game, p, p->m_nMoveResult, true);
    }
    if (p->m_nMoveResult == kMoveResultPass) {
        p->ClearCurrentMove();
        p->m_nMoveScore = 0;
        if (network) {
            g_TurnPacket.m_nTiles = 0;
            SendTurnPacket();
        }
        PlaySoundEffect("SgpPass1.wav", 0);
    } else if (p->m_nMoveResult == kMoveResultWord) {
        char taken[kMovePlacedSize + 1];
        // ApplyMove fills the list of tiles that RemoveFromRack then takes away, so the two calls
        // cannot change places.
        game->ApplyMove(&p->m_CurrentMove, taken);
        p->RemoveFromRack(taken);
        ReloadBoardGrid(game);
        if (network) {
            BuildMovePacket(&g_TurnPacket, p);
            SendTurnPacket();
        }
        ShowRackOnGrid(p->m_Rack);
    } else {
        p->ClearCurrentMove();
        p->m_nMoveScore = 0;
        if (network) SendTurnPacket();
        char text[512];
        FormatLostTurnText(game, p, p->m_nMoveResult, text, sizeof text);
        // An empty text means there is nothing to tell, and no box opens.
        if (text[0]) ShowMessageBox(text, MB_OK);
    }
    RedrawRoundPanels();
    g_nLastMoveTick = GetTickCount();
    AdvanceDuplicateTurn(game);
}

// Works in two stages spread over ticks: the move is played once more than 1000 ms have passed
// since the last change, then stays in view for at least 1001 ms before the turn goes on. With the
// last change at 200000, the earliest move is at 201001 and the earliest handover at 202002.
void ComputerTurn(CGame* game, CPlayer* p) {
    if (p->m_nMoveResult == kMoveResultNone && GetTickCount() - g_nLastMoveTick > kDuplicateMoveDelay) {
        char text[kComputerMoveTextSize] = {};
        p->PlayTopMove(text);
        bool network = IsNetworkGame();
        if (network) FillTurnPacketHeader(game, p, p->m_nMoveResult, true);
        // The first character of the text tells whether a move was played; anything else is
        // handled as a pass.
        if (text[0] == kComputerTurnMove) {
            if (network) {
                BuildMovePacket(&g_TurnPacket, p);
                SendTurnPacket();
            }
            ReloadBoardGrid(game);
        } else {
            if (network) {
                // Replaces the kind that the header took from m_nMoveResult, so that peers read
                // this turn as a pass.
                g_TurnPacket.m_nKind = kMoveResultPass;
                g_TurnPacket.m_nTiles = 0;
                SendTurnPacket();
            }
            char message[256];
            std::snprintf(message, sizeof message, CLoadedText(kTextPassed), p->ShownName());
            ShowMessageBox(message, MB_OK);
            p->ClearCurrentMove();
            p->m_nMoveScore = 0;
        }
        RedrawRoundPanels();
        // Taken after the message box has closed, so the time it stood open does not shorten the
        // second pause.
        g_nLastMoveTick = GetTickCount();
    }
    if (p->m_nMoveResult != kMoveResultNone && GetTickCount() - g_nLastMoveTick >= kDuplicateMoveDelay + 1) {
        EnableMainWindowInput(true);
        AdvanceDuplicateTurn(game);
    } else {
        ++game->m_nDuplicateWait;
    }
}

// Plays what a peer sent for its turn. The packets are kept by zero-based sender, so the player of
// slot 2 is read from entry 1.
void RemoteTurn(CGame* game, CPlayer* p) {
    int slot = p->m_nIndex - 1;
    MovePacket* received = slot >= 0 && slot < kMaxPlayerSlots ? &g_ReceivedMoves[slot] : nullptr;
    if (p->m_nMoveResult == kMoveResultNone && received && received->m_nKind != 0) {
        MovePacket packet = *received;
        // The entry is emptied before the packet is checked, so one packet is used at most once,
        // even when it turns out to be unfit.
        received->m_nKind = 0;
        g_bReceivedMove = false;
        MoveRecord move;
        bool word = packet.m_nKind == kMoveResultWord;
        bool known = packet.m_nKind == kMoveResultPass || packet.m_nKind == kMoveResultTurnLost ||
                     packet.m_nKind == kMoveResultInvalidWord;
        // A packet that holds no turn of this step, or a word that does not fit the board, is
        // dropped: the step waits for the next one.
        if ((word && ReadPeerMove(packet, &move)) || known) {
            p->m_nMoveResult = packet.m_nKind;
            // The peer's clock is taken over in this timing mode alone; otherwise the clock kept
            // here stays.
            if (game->m_bTimed && game->m_nTimingMode == kTimingGameTime) p->m_nClock = packet.m_nClock;
            if (word) {
                p->ApplyRemoteMove(move);
                ReloadBoardGrid(game);
            } else {
                p->ClearCurrentMove();
                p->m_nMoveScore = 0;
            }
            g_nLastMoveTick = GetTickCount();
        }
    }
    if (p->m_nMoveResult == kMoveResultNone) {
        // Runs after the entry was looked at, so a move fetched here is played on the next tick.
        PopReceivedMove();
        return;
    }
    // A pass or a lost turn leaves nothing to look at and ends at once; a word stays on the board
    // for more than 1000 ms first.
    if (p->m_nMoveResult != kMoveResultWord || GetTickCount() - g_nLastMoveTick > kDuplicateMoveDelay)
        AdvanceDuplicateTurn(game);
    else
        ++game->m_nDuplicateWait;
}

// Closes the game according to the room. The network room skips the settlement and the score box,
// statistics are kept in the play room alone, and the championship leaves before a next game is
// offered.
void ShowFinalScores(CGame* game) {
    PutBackDraggedTiles();
    DrawAndPresentBoardView();
    RedrawPane(PANE_PLAYERS_LIST);
    EnableMainWindowInput(true);
    int where = GetCurrentRoom();
    if (where != kRoomNetwork) {
        // Settled first, so that the score text and the statistics below are made after the
        // settlement.
        game->SettleFinalScores();
        char text[kSummaryTextSize];
        FormatFinalScores(game, text, sizeof text);
        ShowMessageBox(text, MB_OK);
    }
    if (where == kRoomPlay) UpdateUserGameStatistics(game);
    if (where == kRoomChampionship) return;
    PostWakeUp();
    int mode = game->m_nSubMode;
    bool standard = mode != kSubModeJoker && mode != kSubModeSevenOfEight && mode != kSubModeAnagram &&
                    mode != kSubModeConundrum && mode != kSubModeBlitz;
    OfferNextGame(game, standard);
}

// The next round's rack from the top record of the best player's machine.
void TakeTopRecord(CGame* game, CPlayer* best) {
    if (!g_bReceivedTop) return;
    // Cleared before the record is checked: an unfit one is dropped and the round goes on waiting
    // for another.
    g_bReceivedTop = false;
    MovePacket packet = g_ReceivedTop;
    char rack[kRackBufferSize];
    int tiles = 0;
    MoveRecord top;
    // The sender's top score is -1 when it drew no playable rack. The rack is still taken over,
    // m_DuplicateTop keeps the -1 set by RoundResult, and the game ends when the round closes.
    bool hasTop = packet.m_nScore > 0;
    // Rack and move are both checked before anything is changed, so a half-valid record leaves no
    // trace in the game.
    if (!best || !ReadPeerRack(packet, rack, &tiles) || (hasTop && !ReadPeerMove(packet, &top))) return;
    best->SetRackFromPeer(rack, tiles);
    if (hasTop) {
        game->m_DuplicateTop = top;
        // The length is counted from the word itself: "ab" gives 2.
        game->m_DuplicateTop.m_nLength = static_cast<uint8_t>(strnlen(top.m_szWord, kMovePacketWordSize - 1));
    }
    GiveEveryoneTheRack(game, best);
    g_bNextRackReady = true;
}

// Expects the new rack and m_DuplicateTop to be in place. The word is copied without a terminator,
// so the packet has to be cleared first.
void SendTopRecord(CGame* game, CPlayer* best) {
    ClearMovePacket(&g_TurnPacket);
    g_TurnPacket.m_nId = GAME_MSGID_TOP;
    g_TurnPacket.m_nSender = best->m_nIndex - 1;
    const MoveRecord& top = game->m_DuplicateTop;
    std::memcpy(g_TurnPacket.m_szWord, top.m_szWord, strnlen(top.m_szWord, kMovePacketWordSize - 1));
    g_TurnPacket.m_nScore = top.m_nScore;
    g_TurnPacket.m_nColumn = top.m_nColumn;
    g_TurnPacket.m_nRow = top.m_nRow;
    g_TurnPacket.m_nDirection = top.m_nDirection;
    SetTurnPacketRack(best);
    SendTurnPacket();
}

// The first tick scores the round, puts the best move on the board and arranges the next rack.
// Later ticks wait until that rack is ready and the pause is over, then record the move and return
// to phase 0 or end the game.
void RoundResult(CGame* game) {
    PostWakeUp();
    bool network = IsNetworkGame();
    if (game->m_nDuplicateWait == 0) {
        // Comes first because counting the round's passes can end the game, which is tested
        // further down before a new rack is drawn.
        CountRoundPasses(game);
        g_nBestPlayer = -1;
        int best = -1;
        for (int i = 1; i <= kMaxPlayerSlots; ++i) {
            CPlayer* p = game->m_pPlayers[i];
            // A strict comparison leaves a tie with the lowest slot: scores of 20, 30 and 30
            // choose slot 2. When nobody scored, the first occupied slot is best with 0.
            if (p && (best < 0 || p->m_nMoveScore > best)) {
                best = p->m_nMoveScore;
                g_nBestPlayer = i;
            }
        }
        ++game->m_nRound;
        char text[kSummaryTextSize];
        // Written before m_DuplicateTop is reset below, since the percentages are taken from it. A
        // network game shows it later, so that an open box does not hold back the record the peers
        // wait for.
        FormatRoundSummary(game, text, sizeof text);
        if (!network) ShowMessageBox(text, MB_OK);
        // The last player's move is still on the board and must go before the best move is
        // applied.
        RestoreSnapshot(game);
        CPlayer* bestPlayer = g_nBestPlayer > 0 ? game->m_pPlayers[g_nBestPlayer] : nullptr;
        s_nBestSoundClass = 0;
        if (bestPlayer) {
            // Works on a copy, so the player's own m_CurrentMove stays as it is for the history
            // record.
            MoveRecord move = bestPlayer->m_CurrentMove;
            ClassifyMoveSound(&move, &s_nBestSoundClass);
            char taken[kMovePlacedSize + 1];
            game->ApplyMove(&move, taken);
        }
        for (int i = 1; i <= kMaxPlayerSlots; ++i)
            if (game->m_pPlayers[i]) game->m_pPlayers[i]->AddMoveScore();
        ReloadBoardGrid(game);
        // Raised before the early return as well, so that the scoring above cannot run twice for
        // one round.
        ++game->m_nDuplicateWait;
        if (game->m_nState != kGamePlaying) {
            if (network) ShowMessageBox(text, MB_OK);
            return;
        }
        std::memset(static_cast<void*>(&game->m_DuplicateTop), 0, sizeof game->m_DuplicateTop);
        // A cleared score of 0 would pass as a top; -1 marks that no playable rack was found and
        // ends the game when the round closes.
        game->m_DuplicateTop.m_nScore = -1;
        if (network) {
            CPlayer* local = LocalPlayer(game);
            if (bestPlayer && bestPlayer == local) {
                MoveRecord* top = bestPlayer->DrawPlayableRack();
                if (top) game->m_DuplicateTop = *top;
                SendTopRecord(game, bestPlayer);
                GiveEveryoneTheRack(game, bestPlayer);
                g_bNextRackReady = true;
                UpdateBagPanel();
            } else {
                // Another machine draws the rack, so the local one stays empty until the top
                // record arrives.
                if (local) local->SetRack("");
                ShowRackOnGrid(nullptr);
            }
            ShowMessageBox(text, MB_OK);
        } else {
            if (bestPlayer && !(game->m_nHistoryReplay & 0x80)) {
                MoveRecord* top = bestPlayer->DrawPlayableRack();
                if (top) game->m_DuplicateTop = *top;
                GiveEveryoneTheRack(game, bestPlayer);
            }
            g_bNextRackReady = true;
            UpdateBagPanel();
        }
        return;
    }
    if (!g_bNextRackReady) {
        PopReceivedMove();
        TakeTopRecord(game, g_nBestPlayer > 0 ? game->m_pPlayers[g_nBestPlayer] : nullptr);
    }
    // The pause runs from the last turn change, not from the summary, so it may be over already
    // when the box closes.
    if (g_bNextRackReady && GetTickCount() - g_nLastMoveTick >= kDuplicateMoveDelay + 1) {
        CPlayer* bestPlayer = g_nBestPlayer > 0 ? game->m_pPlayers[g_nBestPlayer] : nullptr;
        RecordPlayedMove(game, bestPlayer ? &bestPlayer->m_CurrentMove : nullptr, &s_nBestSoundClass);
        if (game->m_bTimed)
            for (int i = 1; i <= kMaxPlayerSlots; ++i)
                if (game->m_pPlayers[i]) game->m_pPlayers[i]->m_nClock = game->m_nTurnTime;
        bool empty =
            !bestPlayer || CountRackLetters(bestPlayer->m_Rack) + CountRackBlanks(bestPlayer->m_Rack) == 0;
        // The game ends when the best player has neither letters nor blanks left, or when the new
        // rack allows no move.
        if (empty || game->m_DuplicateTop.m_nScore < 0) {
            game->m_nState = kGameIdle;
            g_nPlayerWentOut = g_nBestPlayer > 0 ? g_nBestPlayer : 0;
        }
        g_nBestPlayer = -1;
        g_bNextRackReady = false;
        game->m_nDuplicatePhase = 0;
        RedrawRoundPanels();
    } else {
        ++game->m_nDuplicateWait;
    }
}

} // namespace

void SaveBoardSnapshot(const CGame* game) {
    if (game) std::memcpy(g_DuplicateBoard, game->m_Board, sizeof g_DuplicateBoard);
}

// A pass is registered and a word resets the counters; a lost turn or an invalid word does
// neither. Over the network it then reports what remote players did, since a computer's pass and a
// human's lost turn were already shown in their own turns.
void CountRoundPasses(CGame* game) {
    if (!game) return;
    bool network = IsNetworkGame();
    if (network) {
        ResetBoardInput(kBoardInputRackButton);
        PostWakeUp();
    }
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p) continue;
        if (p->m_nMoveResult == kMoveResultPass)
            game->RegisterPass();
        else if (p->m_nMoveResult == kMoveResultWord)
            ResetPlayedTurnCounters(game);
        if (!network || !game->IsRemote(p)) continue;
        if (p->m_nMoveResult == kMoveResultTurnLost || p->m_nMoveResult == kMoveResultInvalidWord) {
            NetMessageBoxF(CLoadedText(kTextLostTurn), p->ShownName());
        } else if (p->m_nMoveResult == kMoveResultPass) {
            char text[256];
            std::snprintf(text, sizeof text, CLoadedText(kTextPassed), p->ShownName());
            ShowMessageBox(text, MB_OK);
        }
    }
}

void FormatRoundSummary(CGame* game, char* text, int size) {
    if (!game || size <= 0) return;
    text[0] = 0;
    CPlayer* sorted[kMaxPlayerSlots];
    // The sort has to put the highest score first. With a top of 20 and scores of 30 and 10, the
    // 30 becomes the new top before the 10 is divided by it, giving 100.0% and 33.3%.
    int n = game->SortPlayers(sorted, &CPlayer::m_nMoveScore);
    // Percentages are of the round's top move; a player's move that scores more takes its place.
    MoveRecord top = game->m_DuplicateTop;
    bool placed = false;
    for (int i = 0; i < n; ++i) {
        CPlayer* p = sorted[i];
        size_t used = strnlen(text, static_cast<size_t>(size));
        std::snprintf(text + used, static_cast<size_t>(size) - used, "%s:  ", p->ShownName());
        if (p->m_CurrentMove.m_szWord[0]) {
            placed = true;
            float percentage = 100.0f;
            // Without a top of at least 1 the share stays at 100, which also keeps a zero out of
            // the division.
            if (top.m_nScore >= 1) {
                if (p->m_CurrentMove.m_nScore > top.m_nScore) top = p->m_CurrentMove;
                percentage = static_cast<float>(p->m_nMoveScore) * 100.0f / static_cast<float>(top.m_nScore);
            }
            // Starts as an empty string because FormatMoveText adds to what the buffer already
            // holds. The last line of the summary uses the same behaviour to follow its heading.
            char move[64] = "";
            FormatMoveText(&p->m_CurrentMove, move, sizeof move, game->m_nLanguage, game);
            size_t length = std::strlen(move);
            move[length > 2 ? length - 2 : 0] = 0; // the score's place: the summary writes its own
            used = strnlen(text, static_cast<size_t>(size));
            std::snprintf(text + used, static_cast<size_t>(size) - used, "%s %d   %.1f%%\n", move,
                          p->m_nMoveScore, static_cast<double>(percentage));
        } else {
            used = strnlen(text, static_cast<size_t>(size));
            std::snprintf(text + used, static_cast<size_t>(size) - used, "   %s",
                          CLoadedText(kTextNoPlacement).Get());
        }
    }
    if (placed) {
        size_t used = strnlen(text, static_cast<size_t>(size));
        std::snprintf(text + used, static_cast<size_t>(size) - used, "%s", CLoadedText(kTextTopOfTop).Get());
        FormatMoveText(&top, text, size, game->m_nLanguage, game);
    }
}

// Ends the current turn: chooses the next player, or phase 2 after the last one, and sets up the
// screen for it. It finishes by restarting the pause and zeroing the wait count, which marks the
// next tick as a first one.
void AdvanceDuplicateTurn(CGame* game) {
    if (!game) return;
    if (game->m_nHistoryReplay & 0x80) {
        game->m_nDuplicatePlayed = 0;
        game->SetPlayerToMove(1);
    } else {
        CPlayer* previous = game->CurrentPlayer();
        ++game->m_nDuplicatePlayed;
        game->SelectNextPlayer(0);
        // Over the network the players of a round share one clock.
        CPlayer* next = game->CurrentPlayer();
        if (IsNetworkGame() && previous && next && game->m_nDuplicatePlayed < game->m_nPlayerCount) {
            next->m_nClock = previous->m_nClock;
            next->m_nElapsed = previous->m_nElapsed;
        }
    }
    bool playersRemain = game->m_nDuplicatePlayed < game->m_nPlayerCount;
    PostToPane(PANE_MENTOR, kMentorRefreshMessage);
    RedrawPane(PANE_PLAYERS_LIST);
    RedrawClockPanel();
    ShowRackOnGrid(nullptr);
    ClearWorkGrid();
    CPlayer* next = game->CurrentPlayer();
    // Only a human's rack is put back on the emptied grid.
    if (game->IsHuman(next) && playersRemain) ShowRackOnGrid(next->m_Rack);
    // After the last player the board is not restored here; that move stays in view until
    // RoundResult puts the snapshot back.
    if (!playersRemain) {
        game->m_nDuplicatePhase = 2;
    } else if (!(game->m_nHistoryReplay & 0x80)) {
        RestoreSnapshot(game);
        ReloadBoardGrid(game);
    }
    g_nLastMoveTick = GetTickCount();
    game->m_nDuplicateWait = 0;
}

int StepDuplicateGame(CGame* game) {
    if (!game) return 0;
    ClearMovePacket(&g_TurnPacket);
    UpdateMoveButtons(1);
    if (game->m_nDuplicatePhase == 0) {
        StartRound(game);
    } else if (game->m_nDuplicatePhase == 1) {
        CPlayer* p = game->CurrentPlayer();
        if (game->IsHuman(p))
            HumanTurn(game, p);
        else if (game->IsComputer(p))
            ComputerTurn(game, p);
        else if (game->IsRemote(p))
            RemoteTurn(game, p);
    } else {
        RoundResult(game);
    }
    // A step made after the end would show the scores again, so the caller has to stop ticking
    // once the state has left kGamePlaying.
    if (game->m_nState != kGamePlaying) ShowFinalScores(game);
    return 1;
}

void UpdateGameStatistics(CGame* game, UserRecord* user) {
    if (!game || !user) return;
    if (game->m_nGameType != kGameClassic && game->m_nGameType != kGameDuplicate) return;
    bool network = false;
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (game->IsRemote(game->m_pPlayers[i])) network = true;
    CPlayer* me = network ? game->FirstHumanPlayer() : game->m_pPlayers[1];
    if (!me) return;
    bool duplicate = game->m_nGameType == kGameDuplicate;
    // The later records start at slot 6, so slot 6 is entry 0 there and slot 7 is entry 1.
    PlayRecord& block =
        network ? user->laterPlayRecords[(duplicate ? kStatsNetworkDuplicate : kStatsNetworkClassic) - 6]
                : user->playRecords[duplicate ? kStatsLocalDuplicate : kStatsLocalClassic];
    ++block.games;
    const char* now = GetDateTimeText();
    // An equal score does not replace the record, so the older date stays.
    if (me->m_nTotal > block.bestScore) {
        block.bestScore = me->m_nTotal;
        std::snprintf(block.bestScoreDate, sizeof block.bestScoreDate, "%s", now);
    }
    if (me->m_BestMove.m_nScore > block.bestWordScore) {
        block.bestWordScore = me->m_BestMove.m_nScore;
        // The precision bounds the read, so the word needs no terminator within its array.
        std::snprintf(block.bestWord, sizeof block.bestWord, "%.*s", kMoveWordSize - 1,
                      me->m_BestMove.m_szWord);
        std::snprintf(block.bestWordDate, sizeof block.bestWordDate, "%s", now);
    }
    bool other = false;
    int32_t best = 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i) {
        CPlayer* p = game->m_pPlayers[i];
        if (!p || p == me) continue;
        // The first opponent counts whatever its total, even below the starting 0; after that the
        // highest one stays.
        if (!other || p->m_nTotal >= best) best = p->m_nTotal;
        other = true;
    }
    // A game without opponents counts as won. Otherwise the best opponent decides: 300 against 250
    // and 299 is a win, against 301 a loss.
    if (!other || best < me->m_nTotal) {
        ++block.wins;
        PlaySoundEffect("SgpParG1.wav", 0);
    } else if (best == me->m_nTotal) {
        ++block.draws;
    } else {
        ++block.losses;
        PlaySoundEffect("SgpParP1.wav", 0);
    }
}

void UpdateUserGameStatistics(CGame* game) {
    UpdateGameStatistics(game, GetCurrentUserRecord());
}
