// The game lifecycle and the classic turn step.
#include "core/turn_classic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/move_history.h"
#include "core/move_tree.h"
#include "core/room_grids.h"
#include "core/turn_duplicate.h"
#include "netplay/session.h"
#include "platform/win32/clock.h"
#include "platform/win32/kernel_sys.h"
#include "play/in_game_tools.h"
#include "shell/app_state.h"
#include "shell/cursor_list.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"
#include "view/tile_grid.h"
#include "view/tile_grid_2d.h"
#include "view/view_services.h"

// The command a window stored for the next tick; set by SetPendingCommand, taken by the step.
static GameCommand s_pfnPendingCommand = nullptr;
// HumanTurn reads this after running the pending command, so an exchange made by that command ends
// the turn in the same tick. AdvanceTurn clears it outside a history replay, so a leftover marker
// cannot pass the next player's turn.
bool g_bExchangeMarker = false;
// Both delays are measured as the tick count minus this value in unsigned arithmetic, which stays
// right when the tick counter wraps to zero.
DWORD g_nLastMoveTick = 0;
// Raised when the player numbered m_nFirstPlayer completes a turn, and lowered by AdvanceTurn when
// the turn comes back to that player.
bool g_bNewRound = false;
bool g_bWakeUpWanted = false;
char g_szAnagramWord[kAnagramWordSize] = {};
// Fields that a kind of turn does not fill go out as ClearMovePacket left them. A lost turn relies
// on this to be sent with an empty rack and no tiles.
MovePacket g_TurnPacket = {};

// The end-of-game text holds the players' lines.
constexpr int kFinalScoresTextSize = 1024;
// Texts with one player's name.
constexpr int kPlayerTextSize = 256;

// ---- Records

CGame* CreateGameRecord() {
    // The caller owns the new record and gives it back to DestroyGameRecord, which frees the move
    // tree as well. When the tree cannot be made the record is deleted and null returned, so a
    // non-null result has its tree.
    CGame* game = new CGame();
    CoCreateGuid(&game->m_Guid);
    game->m_nFlags = kGameFlagCreated;
    game->ClearBoard();
    game->m_nState = kGameIdle;
    game->m_pMoveTree = CreateMoveTree();
    if (!game->m_pMoveTree) {
        delete game;
        return nullptr;
    }
    return game;
}

// The tree goes first because its pointer is held by the record. The racks grid is not touched
// here: whoever destroys a game deletes that grid beforehand, as CloseAllGames does. Null is
// accepted.
void DestroyGameRecord(CGame* game) {
    if (!game) return;
    FreeMoveTree(game->m_pMoveTree);
    game->m_pMoveTree = nullptr;
    delete game;
}

void CloseAllGames() {
    ApplicationState* app = GetApp();
    if (!app || !app->m_gameRegistry) return;
    GameRegistry* registry = static_cast<GameRegistry*>(CursorListUserArea(app->m_gameRegistry));
    // Each game once, even were it listed twice; the list is emptied node by node.
    CGame* closed[MAX_OPEN_GAMES + 1] = {};
    int closedCount = 0;
    // The head is read afresh on each pass because unlinking changes it. The game pointer is
    // copied out of the node before the unlink, and the node is not used after it.
    while (CursorListNode* node = registry->m_list->head) {
        CGame* game = static_cast<GameRegistryEntry*>(node->payload)->m_game;
        CursorListUnlink(registry->m_list, node);
        bool seen = false;
        // Only addresses are compared, so a game destroyed on an earlier pass is not read through
        // its old pointer.
        for (int i = 0; i < closedCount; ++i) seen |= closed[i] == game;
        if (!game || seen) continue;
        if (closedCount < MAX_OPEN_GAMES + 1) closed[closedCount++] = game;
        // The players' racks grid the game screen made goes with its game.
        delete game->m_pRacksGrid;
        game->m_pRacksGrid = nullptr;
        DestroyGameRecord(game);
    }
    // The count and the current game are reset once the list is empty, so that the registry keeps
    // no pointer to a destroyed game.
    registry->m_count = 0;
    registry->m_currentGame = nullptr;
}

void MakeCurrentGame(CGame* game) {
    if (game) SetCurrentGame(game);
}

// The record itself survives with its players, board and history; only its drawing resources go
// and its state becomes idle. Null gives null.
CGame* EndGame(CGame* game) {
    if (!game) return nullptr;
    if (game->m_nGameType == kGameSolvePosition)
        CTileImageSet::Release(GetTileImageSet(), GetTileGridCanvas(GetOpponentRackGrid()));
    // The images are released through the canvas of the grid that draws them, so this must come
    // before the grid is deleted. A second call finds a null grid and skips the block.
    if (game->m_pRacksGrid) {
        CTileImageSet::Release(GetTileImageSet(), GetTileGridCanvas(game->m_pRacksGrid));
        delete game->m_pRacksGrid;
        game->m_pRacksGrid = nullptr;
    }
    game->m_nState = kGameIdle;
    return game;
}

// ---- The screen around a turn

namespace {

// Blanks are counted apart from letters, so a rack holding just a blank is not empty and does not
// end the game.
bool RackIsEmpty(const CPlayer* p) {
    return CountRackLetters(p->m_Rack) + CountRackBlanks(p->m_Rack) == 0;
}

} // namespace

void SetPendingCommand(GameCommand command) {
    s_pfnPendingCommand = command;
}

GameCommand TakePendingCommand() {
    GameCommand command = s_pfnPendingCommand;
    s_pfnPendingCommand = nullptr;
    return command;
}

GameCommand PeekPendingCommand() {
    return s_pfnPendingCommand;
}

namespace turn_screen {

void RedrawPane(int slot) {
    RedrawWindowIfVisible(GetPaneWindow(slot));
}

// The count is capped at the number of player panes, so a slot past the last pane is not reached;
// a null game redraws nothing.
void RedrawPlayerPanels(CGame* game) {
    int count = game ? std::min<int>(game->m_nPlayerCount, kPlayerPanes) : 0;
    for (int i = 0; i < count; ++i) RedrawPane(PANE_PLAYER_1 + i);
}

void PostToPane(int slot, UINT message) {
    HWND window = GetPaneWindow(slot);
    if (window) PostMessage(window, message, 0, 0);
}

// Without a mentor window the answer is false, so FillMentorIfAlwaysShown then does not look at
// the game at all.
bool MentorAlwaysShown() {
    HWND mentor = GetPaneWindow(PANE_MENTOR);
    return mentor && IsDlgButtonChecked(mentor, kMentorAlwaysShowControl) == BST_CHECKED;
}

void FillMentorIfAlwaysShown(CGame* game) {
    if (MentorAlwaysShown()) FillMentorMoveList(GetPaneWindow(PANE_MENTOR), game->m_MentorOption);
}

void PostWakeUp() {
    if (g_bWakeUpWanted && GetBoardWindow()) PostMessage(GetBoardWindow(), WM_LBUTTONUP, 0, 0);
}

// Either sign of a drag is enough to put the tiles back: a tile being dragged, or a drag source
// still noted.
void PutBackDraggedTiles() {
    if (!GetBoardInput().tileDragged && !GetBoardInput().dragSource) return;
    ReturnDraggedTiles();
    ReleaseDraggedTiles();
}

void DrawAndPresentBoardView() {
    RenderBoardView(0);
    PresentBoardView();
}

// SendMessage returns after the dialog has handled the cancel, so the lost-turn message that
// follows in HumanTurn is not shown ahead of it.
void CancelExchangeDialog() {
    if (GetBoardInput().exchangeDialogOpen && GetBoardInput().exchangeDialog)
        SendMessage(GetBoardInput().exchangeDialog, WM_COMMAND,
                    MAKEWPARAM(kExchangeCancelCommand, BN_CLICKED), 0);
}

// Rooms other than the play room and the class room get no offer, which is how a finished network
// game ends quietly. In the class room, answering No to the question leaves everything as it is.
void OfferNextGame(CGame* game, bool standard) {
    int room = GetCurrentRoom();
    if (room != kRoomPlay && room != kRoomClass) return;
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    if (standard) {
        RunModalDialog(GetModuleHandle(nullptr), MAKEINTRESOURCE(kEndOfGameDialog), main, EndOfGameDialogProc,
                       reinterpret_cast<LPARAM>(game));
        return;
    }
    if (ShowMessageBox(CLoadedText(kTextPlayAgain), MB_YESNO) == IDYES)
        RestartGame();
    else if (room == kRoomPlay)
        ReturnToPlayRoomMenu(main);
}

} // namespace turn_screen

using namespace turn_screen;

// ---- Messages and packets

int ShowGameMessage(const char* text, UINT type) {
    if (GetCurrentRoom() == kRoomNetwork) {
        NetInfoMsg(text, type);
        return 1;
    }
    return ShowMessageBox(text, type);
}

namespace {

void ShowPlayerModeless(const char* format, const CPlayer* p) {
    // The format must take exactly one string, the player's name. A longer text is cut to the
    // buffer and still terminated.
    char text[kPlayerTextSize];
    std::snprintf(text, sizeof text, format, p->ShownName());
    ShowModelessBox(text, MB_OK, nullptr, 0, 2);
}

} // namespace

void FormatLostTurnText(CGame* game, const CPlayer* player, int result, char* text, int size) {
    if (size <= 0) return;
    text[0] = 0;
    char lose[kPlayerTextSize] = "";
    // The sentence about the lost turn belongs to turn time alone. On turn time an invalid word
    // gives two lines, on game time just the first, and a plain lost turn on game time leaves the
    // text empty, which HumanTurn takes as no message.
    if (game->m_nTimingMode == kTimingTurnTime)
        std::snprintf(lose, sizeof lose, CLoadedText(kTextYouLoseTurn), player->ShownName());
    if (result == kMoveResultInvalidWord) {
        char invalid[kPlayerTextSize];
        FormatInvalidWordText(RefusedWord(player), invalid, sizeof invalid);
        std::snprintf(text, static_cast<size_t>(size), "%s%s%s", invalid, lose[0] ? "\n" : "", lose);
    } else {
        std::snprintf(text, static_cast<size_t>(size), "%s", lose);
    }
}

bool IsNetworkGame() {
    return g_iNetMode == kNetworkLocal || g_iNetMode == kNetworkOnline;
}

// Network indexes count from 0 and players from 1, so index 0 is player 1.
CPlayer* LocalPlayer(const CGame* game) {
    return game->PlayerAt(LocalNetPlayerIndex + 1);
}

// The sender is zero-based, so player 2 sends 1. Without a game-time clock the field keeps its
// cleared value.
void FillTurnPacketHeader(CGame* game, const CPlayer* player, int kind, bool withClock) {
    g_TurnPacket.m_nId = GAME_MSGID_MOVE;
    g_TurnPacket.m_nSender = player->m_nIndex - 1;
    g_TurnPacket.m_nKind = kind;
    if (withClock && game->m_bTimed && game->m_nTimingMode == kTimingGameTime)
        g_TurnPacket.m_nClock = player->m_nClock;
}

// The field is zeroed first so that a short rack is padded with zeros. The copy is bounded by both
// the rack's places and the packet's field, and a rack that fills the field has no terminator, so
// a reader must go by the size.
void SetTurnPacketRack(const CPlayer* player) {
    std::memset(g_TurnPacket.m_Rack, 0, sizeof g_TurnPacket.m_Rack);
    int size = std::min(RackPlaces(), kMovePacketRackSize);
    std::memcpy(g_TurnPacket.m_Rack, player->m_Rack, strnlen(player->m_Rack, static_cast<size_t>(size)));
    g_TurnPacket.m_nTiles = player->m_nTiles;
}

void SendTurnPacket() {
    uint8_t bytes[kMovePacketSize];
    WriteMovePacket(g_TurnPacket, bytes);
    SendGameMessage(bytes, kMovePacketSize);
}

// ---- The commands

void PlayCommand(CGame* game) {
    PlayPlacedWord(game);
}

void EvaluateCommand(CGame* game) {
    EvaluatePlacedWord(game);
}

void PassCommand(CGame* game) {
    PassTurn(game);
}

void ResetPlacementCommand(CGame* game) {
    ResetPlacement(game);
}

// ---- The classic step

namespace {

// Called before the turn is passed on, while the player is still the one who moved.
void SetNewRoundFlag(CGame* game, const CPlayer* p) {
    if (p->m_nIndex == game->m_nFirstPlayer) g_bNewRound = true;
}

// Must run after the rack has been refilled or replaced by the peer's: an empty rack then means
// that no tile could be drawn. Anagram and conundrum games do not end this way.
void EndByGoingOut(CGame* game, const CPlayer* p) {
    if (!game->IsAnagramOrConundrum() && RackIsEmpty(p)) {
        game->m_nState = kGameIdle;
        g_nPlayerWentOut = p->m_nIndex;
    }
}

// Runs the stored command, then reads the outcome it left in m_nMoveResult. With no outcome the
// turn stays open and the next tick tries again; otherwise the turn is recorded, sent in a network
// game and passed on in this same tick.
void HumanTurn(CGame* game, CPlayer* p) {
    // In a replay this lines the turn up with the position in the move tree. The pending command
    // survives it, because AdvanceTurn clears the command only outside a replay.
    if (game->m_nHistoryReplay) AdvanceTurn(game);
    if (GameCommand command = TakePendingCommand()) command(game);
    int result = p->m_nMoveResult;
    // An exchange is played as a pass whatever result the command left, and the marker is used up
    // here.
    if (g_bExchangeMarker) {
        result = kMoveResultPass;
        g_bExchangeMarker = false;
    }
    // Taken off the player before anything is shown or sent, so the same outcome is not handled
    // twice.
    p->m_nMoveResult = kMoveResultNone;
    if (result == kMoveResultNone) return;
    SetNewRoundFlag(game, p);
    ClearWorkingArea();
    bool network = IsNetworkGame();
    // The header is filled once here, but each branch sends at its own moment: a word waits until
    // the rack is refilled, a lost turn goes out at once.
    if (network) FillTurnPacketHeader(game, p, result, true);
    if (result == kMoveResultPass || result == kMoveResultTimeOver) {
        p->ClearCurrentMove();
        if (network) {
            SetTurnPacketRack(p);
            SendTurnPacket();
        }
        PlaySoundEffect("SgpPass1.wav", 0);
        // The turn is recorded before RegisterPass, which can end the game after a run of passes.
        // That is why the state is tested again before AdvanceTurn below.
        RecordTurnWithoutWord(game, p, result == kMoveResultPass ? kHistoryKindPass : kHistoryKindLostTurn);
        game->RegisterPass();
        if (game->m_bTimed && game->m_nTimingMode == kTimingTurnTime) p->m_nClock = game->m_nTurnTime;
        // The flag makes the time-over message appear once per player; later turns lost to time
        // are passed without a box.
        if (result == kMoveResultTimeOver && !p->m_bTimeOver) {
            ShowGameMessage(GetCurrentRoom() == kRoomChampionship ? CLoadedText(kTextTimeOverRated)
                                                                  : CLoadedText(kTextTimeOver),
                            MB_OK);
            p->m_bTimeOver = 1;
        }
    } else if (result == kMoveResultWord) {
        p->AddMoveScore();
        uint8_t soundClass = 0;
        ClassifyMoveSound(&p->m_CurrentMove, &soundClass);
        char taken[kMovePlacedSize + 1];
        // ApplyMove lists in taken the tiles the move put down, and only those leave the rack. A
        // word that runs through letters already on the board costs the player no tiles for them.
        game->ApplyMove(&p->m_CurrentMove, taken);
        p->RemoveFromRack(taken);
        if (!game->IsAnagramOrConundrum()) ReloadBoardGrid(game);
        RecordPlayedMove(game, &p->m_CurrentMove, &soundClass);
        // The order matters: the move is recorded before new tiles are drawn, and the packet is
        // built after, so the peer receives the refilled rack.
        p->RefillRack();
        if (network) {
            BuildMovePacket(&g_TurnPacket, p);
            SendTurnPacket();
        }
        ResetPlayedTurnCounters(game);
        EndByGoingOut(game, p);
    } else if (result == kMoveResultTurnLost || result == kMoveResultInvalidWord) {
        // A lost turn does not call RegisterPass, so it does not add to the run of passes that
        // ends a game.
        p->ClearCurrentMove();
        if (network) SendTurnPacket();
        RecordTurnWithoutWord(game, p, kHistoryKindLostTurn);
        CancelExchangeDialog();
        char text[2 * kPlayerTextSize];
        FormatLostTurnText(game, p, result, text, sizeof text);
        if (text[0] && game->m_nSubMode != kSubModeAnagram) ShowGameMessage(text, MB_OK);
        if (game->m_bTimed && game->m_nTimingMode == kTimingTurnTime) p->m_nClock = game->m_nTurnTime;
    }
    if (!p->m_bTimeOver) ShowRackOnGrid(p->m_Rack);
    ShowRacksPanelRow(game, p);
    // Going out or a final pass has already made the game idle; passing the turn then would set up
    // a player for a finished game.
    if (game->m_nState == kGamePlaying) AdvanceTurn(game);
}

// Works in two stages told apart by m_nMoveResult. If the turn began at tick 100000, the move is
// made on the first tick after 102700, say 102701, and the turn passes on the first tick after
// 103701. Both comparisons are strict.
void ComputerTurn(CGame* game, CPlayer* p) {
    DWORD now = GetTickCount();
    if (p->m_nMoveResult == kMoveResultNone && now - g_nLastMoveTick > kComputerMoveDelay) {
        char text[kComputerMoveTextSize] = {};
        p->PlayComputerMove(text);
        // The first character of the text tells what was done; anything but a move counts as a
        // pass.
        p->m_nMoveResult = text[0] == kComputerTurnMove ? kMoveResultWord : kMoveResultPass;
        SetNewRoundFlag(game, p);
        bool network = IsNetworkGame();
        if (network) FillTurnPacketHeader(game, p, p->m_nMoveResult, true);
        if (text[0] == kComputerTurnMove) {
            p->AddMoveScore();
            RecordPlayedMove(game, &p->m_CurrentMove, nullptr);
            p->RefillRack();
            if (network) {
                BuildMovePacket(&g_TurnPacket, p);
                SendTurnPacket();
            }
            ReloadBoardGrid(game);
            if (game->IsAnagramOrConundrum()) DrawAndPresentBoardView();
            ResetPlayedTurnCounters(game);
            EndByGoingOut(game, p);
        } else if (text[0] == kComputerTurnPass || game->m_nState == kGamePlaying) {
            // A computer that went out before moving ended the game itself: no pass is recorded.
            RecordTurnWithoutWord(game, p, kHistoryKindPass);
            if (network) {
                SetTurnPacketRack(p);
                SendTurnPacket();
            }
            ShowPlayerModeless(game->IsAnagramOrConundrum() ? CLoadedText(kTextPassed)
                                                            : CLoadedText(kTextPassedOrSwapped),
                               p);
        }
        ShowRacksPanelRow(game, p);
        g_nLastMoveTick = now;
    }
    // The clock is read again, while the stored tick dates from before the move was worked out.
    // The time spent finding a move therefore counts towards this wait.
    if (p->m_nMoveResult != kMoveResultNone && GetTickCount() - g_nLastMoveTick > kTurnPassDelay &&
        game->m_nState == kGamePlaying)
        AdvanceTurn(game);
}

// A peer's turn from its packet; false when the packet is not a turn this step can take (it is
// dropped and the step waits for the next one).
bool TakeRemoteTurn(CGame* game, CPlayer* p, const MovePacket& packet) {
    // Everything in the packet is read and checked into locals first. A refusal therefore leaves
    // the player, the board and the history as they were.
    int kind = packet.m_nKind;
    MoveRecord move;
    char rack[kRackBufferSize];
    int tiles = 0;
    switch (kind) {
    case kMoveResultWord:
        if (!ReadPeerMove(packet, &move) || !ReadPeerRack(packet, rack, &tiles)) return false;
        break;
    case kMoveResultPass:
    case kMoveResultTimeOver:
        if (!ReadPeerRack(packet, rack, &tiles)) return false;
        break;
    case kMoveResultTurnLost:
    case kMoveResultInvalidWord: break;
    default: return false;
    }
    SetNewRoundFlag(game, p);
    CancelTileDrag();
    p->m_nMoveResult = kind;
    // On game time the peer's own clock is taken from the packet; on turn time the clock goes back
    // to a full turn.
    if (game->m_bTimed)
        p->m_nClock = game->m_nTimingMode == kTimingGameTime ? packet.m_nClock : game->m_nTurnTime;
    if (kind == kMoveResultWord) {
        p->ApplyRemoteMove(move);
        p->AddMoveScore();
        RecordPlayedMove(game, &p->m_CurrentMove, nullptr);
        // The peer's rack replaces the old one after the move is recorded and before
        // EndByGoingOut, which has to see the rack as refilled.
        p->SetRackFromPeer(rack, tiles);
        ResetPlayedTurnCounters(game);
        EndByGoingOut(game, p);
        ReloadBoardGrid(game);
    } else if (kind == kMoveResultPass || kind == kMoveResultTimeOver) {
        if (kind == kMoveResultTimeOver) p->m_bTimeOver = 1;
        p->ClearCurrentMove();
        p->SetRackFromPeer(rack, tiles);
        game->RegisterPass();
        ShowPlayerModeless(CLoadedText(kTextPassedOrSwapped), p);
        RecordPlayedMove(game, nullptr, nullptr);
    } else {
        p->ClearCurrentMove();
        char text[kPlayerTextSize];
        std::snprintf(text, sizeof text, CLoadedText(kTextLostTurn), p->ShownName());
        ShowGameMessage(text, MB_OK);
        RecordPlayedMove(game, nullptr, nullptr);
    }
    // The rack just received is what the peer's next turn starts from, so the copy is renewed
    // here.
    std::memcpy(p->m_RackAtTurnStart, p->m_Rack, kRackBufferSize);
    UpdateBagPanel();
    ShowRacksPanelRow(game, p);
    return true;
}

// A packet takes two ticks: PopReceivedMove fetches it at the end of one, and the branch below
// plays it in the next. Local commands are looked at only on ticks without a packet.
int RemoteTurn(CGame* game, CPlayer* p) {
    int result = 1;
    if (g_bReceivedMove) {
        g_bReceivedMove = false;
        int slot = p->m_nIndex - 1;
        if (slot >= 0 && slot < kMaxPlayerSlots) {
            MovePacket packet = g_ReceivedMoves[slot];
            // Marks the slot as used, while the local copy is played.
            g_ReceivedMoves[slot].m_nKind = 0;
            // The result is not needed: a refused packet leaves m_nMoveResult at none, so the code
            // below asks for the next packet.
            TakeRemoteTurn(game, p, packet);
        }
    } else if (GameCommand command = TakePendingCommand()) {
        // The local player cannot evaluate or pass while the peer is to move.
        if (command == PassCommand) command = ResetPlacementCommand;
        if (command == EvaluateCommand) {
            command = nullptr;
            result = 0;
        }
        if (command) command(game);
    }
    // The wait runs from the start of the peer's turn, not from the packet's arrival. A peer who
    // thought for 5 seconds has the turn passed in the tick that plays the move; one who answered
    // after 300 ms leaves 700 ms to wait.
    if (p->m_nMoveResult == kMoveResultNone)
        PopReceivedMove();
    else if (GetTickCount() - g_nLastMoveTick >= kTurnPassDelay && game->m_nState == kGamePlaying)
        AdvanceTurn(game);
    return result;
}

void EndIfEveryClockExpired(CGame* game) {
    if (game->m_nState != kGamePlaying) return;
    // Starts false with no players, so an empty game is not ended. Empty slots are skipped, and a
    // single player with time left keeps the game going.
    bool allExpired = game->m_nPlayerCount > 0;
    for (int i = 1; i <= kMaxPlayerSlots; ++i)
        if (game->m_pPlayers[i] && !game->m_pPlayers[i]->m_bClockExpired) allExpired = false;
    if (!allExpired) return;
    CPlayer* p = game->CurrentPlayer();
    if (p && p->m_nIndex >= 1 && p->m_nIndex <= kPlayerPanes) {
        HWND panel = GetPaneWindow(PANE_PLAYER_1 + p->m_nIndex - 1);
        char name[32];
        char caption[64];
        // Formatted in two steps, first "J 1" from the string table and then "J 1 - (00:00)". Only
        // the panel of the player to move gets this caption.
        std::snprintf(name, sizeof name, CLoadedText(kTextPlayerCaption), p->m_nIndex);
        std::snprintf(caption, sizeof caption, "%s - (%02d:%02d)", name, 0, 0);
        if (panel) SetWindowText(panel, caption);
    }
    game->m_nState = kGameIdle;
}

bool IsStandardSubMode(int mode) {
    return mode != kSubModeJoker && mode != kSubModeSevenOfEight && mode != kSubModeAnagram &&
           mode != kSubModeConundrum && mode != kSubModeBlitz;
}

} // namespace

void UpdateMoveButtons(int buttonState) {
    CGame* game = GetCurrentGame();
    RoomContext* room = CurrentRoomGrids();
    bool newTiles = false;
    if (game && room && room->boardGrid) {
        uint8_t letters[kBoardSide * kBoardSide];
        ReadBoardGridLetters(room->boardGrid, letters);
        // A tile is new when the grid holds a letter that differs from the committed board: a z
        // over an empty square counts, a committed q shown as q does not. Empty grid squares are
        // ignored.
        for (int i = 0; i < kBoardSide * kBoardSide && !newTiles; ++i)
            newTiles = letters[i] && letters[i] != game->m_Board[i];
    }
    SetBoardTilesPlaced(newTiles, GetBoardInput().solvePositionValid != 0);
    if (!game || (GetCurrentRoom() == kRoomClass && game->m_nGameType == kGameExercises)) return;
    CPlayer* p = game->CurrentPlayer();
    CPlayer* first = game->m_pPlayers[1];
    // The second condition shows the buttons whoever is to move, once player 1 is out of time and
    // the first turn of the round is being played.
    if ((game->IsHuman(p) && !GetBoardInput().exchangeDialogOpen) ||
        (first && first->m_bTimeOver && game->m_nTurnIndex == 0))
        SelectRackButtons(newTiles, buttonState);
    if (game->IsRemote(p) && game->m_nGameType == kGameClassic) ShowRemoteTurnButtons();
}

int StepSolvePosition(CGame* game) {
    if (!game) return 0;
    RoomContext* room = CurrentRoomGrids();
    bool newTiles = false, boardTiles = false, rackTiles = false;
    if (room) {
        if (room->boardGrid) {
            uint8_t letters[kBoardSide * kBoardSide];
            ReadBoardGridLetters(room->boardGrid, letters);
            for (int i = 0; i < kBoardSide * kBoardSide && !newTiles; ++i)
                newTiles = letters[i] && letters[i] != game->m_Board[i];
            boardTiles = room->boardGrid->CountTiles() > 0;
        }
        if (room->workGrid) boardTiles = boardTiles || room->workGrid->CountTiles() > 0;
        if (room->rackGrid) rackTiles = room->rackGrid->CountTiles() > 0;
    }
    rackTiles = rackTiles || CountOpponentRackTiles() > 0;
    // New tiles on the board are a position still to be validated.
    SetBoardTilesPlaced(GetBoardInput().tilesPlaced, !newTiles);
    HWND panel = GetPaneWindow(PANE_SOLVE_POSITION);
    if (panel) {
        EnableWindow(GetDlgItem(panel, kValidateControl), newTiles);
        EnableWindow(GetDlgItem(panel, kNewBoardControl), newTiles || boardTiles);
        EnableWindow(GetDlgItem(panel, kNewRacksControl), rackTiles);
    }
    // Run after the buttons are set, so a change the command makes to the grids shows in them on
    // the next tick.
    if (GameCommand command = TakePendingCommand()) command(game);
    return 1;
}

void FormatFinalScores(CGame* game, char* text, int size) {
    if (size <= 0) return;
    text[0] = 0;
    CPlayer* sorted[kMaxPlayerSlots];
    int n = game->SortPlayers(sorted, &CPlayer::m_nTotal);
    CLoadedText line(kTextFinalScoreLine);
    int used = 0;
    // snprintf returns the full length even when it cuts the text, so a cut line pushes used past
    // the limit and ends the loop. "Bob a fait 23" with its newline is 14 characters, so the next
    // line starts at offset 14.
    for (int i = 0; i < n && used < size - 1; ++i) {
        int w = std::snprintf(text + used, static_cast<size_t>(size - used), line, sorted[i]->ShownName(),
                              sorted[i]->m_nTotal);
        if (w < 0) break;
        used += w;
    }
}

int StepClassicGame(CGame* game) {
    if (!game) return 0;
    ClearMovePacket(&g_TurnPacket);
    // The buttons follow the player to move at the start of the tick; a turn passed below shows in
    // them one tick later.
    UpdateMoveButtons(0);
    int result = 1;
    CPlayer* p = game->CurrentPlayer();
    if (game->IsHuman(p))
        HumanTurn(game, p);
    else if (game->IsComputer(p))
        ComputerTurn(game, p);
    else if (game->IsRemote(p))
        result = RemoteTurn(game, p);

    // Checked after the turn, so a move made in this tick is still played before expired clocks
    // end the game.
    EndIfEveryClockExpired(game);
    if (game->m_nState == kGamePlaying) return result;

    // The game is over.
    PutBackDraggedTiles();
    RoomContext* room = CurrentRoomGrids();
    if (room && room->rackGrid) room->rackGrid->Clear();
    DrawAndPresentBoardView();
    int where = GetCurrentRoom();
    // The network room skips the settling and the score box here.
    if (where != kRoomNetwork) {
        game->SettleFinalScores();
        char text[kFinalScoresTextSize];
        FormatFinalScores(game, text, sizeof text);
        RedrawPlayerPanels(game);
        EnableMainWindowInput(true);
        ShowMessageBox(text, MB_OK);
    }
    bool standard = IsStandardSubMode(game->m_nSubMode);
    if (where == kRoomPlay && standard) UpdateUserGameStatistics(game);
    // A championship game stops here, with its scores shown but without a wake-up or the offer of
    // another game.
    if (where == kRoomChampionship) return result;
    PostWakeUp();
    OfferNextGame(game, standard && game->m_nGameType == kGameClassic);
    return result;
}

void AdvanceTurn(CGame* game) {
    if (!game) return;
    CPlayer* previous = game->CurrentPlayer();
    // The word is saved before the player changes. At most one character less than the buffer is
    // copied over zeros, so the result stays terminated.
    if (previous) {
        std::memset(g_szAnagramWord, 0, sizeof g_szAnagramWord);
        std::memcpy(g_szAnagramWord, previous->m_szAnagramWord,
                    strnlen(previous->m_szAnagramWord, kAnagramWordSize - 1));
    }
    // At least 1, because the replay branch divides by it.
    int count = game->m_nPlayerCount > 0 ? game->m_nPlayerCount : 1;
    if (game->m_nHistoryReplay) {
        int n = MoveTreePosition(game->m_pMoveTree);
        if (n >= 1) {
            // The first history entry is the start of the game, so position 1 means that the first
            // player is to move. With two players and first player 1, position 4 gives 3 % 2 = 1
            // and 3 / 2 + 1 = 2: player 2 in round 2.
            game->m_nTurnIndex = (n + game->m_nFirstPlayer - 2) % count;
            game->m_nRound = (n + game->m_nFirstPlayer - 2) / count + 1;
            game->m_nPreviousRound = game->m_nRound - 1;
            game->SelectNextPlayer(game->m_nTurnIndex + 1);
        }
    } else {
        game->SelectNextPlayer(0);
        game->m_nPreviousRound = game->m_nRound;
        // With two players the index goes 0, 1 and back to 0, and the round grows at that return.
        // On turn time each player's clock is refilled then.
        if (++game->m_nTurnIndex >= count) {
            ++game->m_nRound;
            game->m_nTurnIndex = 0;
            if (game->m_bTimed && game->m_nTimingMode == kTimingTurnTime)
                for (int i = 1; i <= kMaxPlayerSlots; ++i)
                    if (game->m_pPlayers[i]) game->m_pPlayers[i]->m_nClock = game->m_nTurnTime;
        }
        ClearUserComment();
    }
    if ((game->m_nSubMode == kSubModeAnagram && game->m_nRound > kAnagramRounds) ||
        (game->m_nSubMode == kSubModeConundrum && game->m_nRound > kConundrumRounds)) {
        // Returns before the screen is touched; StepClassicGame sees the idle state and runs the
        // end of the game.
        game->m_nState = kGameIdle;
        return;
    }
    CPlayer* next = game->CurrentPlayer();
    if (!game->IsComputer(next)) EnableMainWindowInput(true);
    PostToPane(PANE_MENTOR, kMentorRefreshMessage);
    RedrawPlayerPanels(game);
    RedrawTurnPanel();
    RedrawClockPanel();
    UpdateBagPanel();
    ShowRacksPanelRow(game, next);

    g_nLastMoveTick = GetTickCount();
    // An outcome left from this player's last turn would otherwise be played again on the next
    // tick.
    if (next) {
        next->m_nMoveScore = 0;
        next->m_nMoveResult = kMoveResultNone;
    }
    // A command stored during the previous turn must not act for the new player. A replay keeps
    // it, since HumanTurn calls this function just before taking the command.
    if (!game->m_nHistoryReplay) {
        SetPendingCommand(nullptr);
        g_bExchangeMarker = false;
    }
    if (game->IsHuman(next)) {
        PlaySoundEffect("SgpTour1.wav", 0);
        PostWakeUp();
        char text[kPlayerTextSize];
        std::snprintf(text, sizeof text, CLoadedText(kTextYourTurn), next->ShownName());
        RoomContext* room = CurrentRoomGrids();
        if (game->m_nSubMode == kSubModeAnagram && room && room->workGrid)
            room->workGrid->Fill(g_szAnagramWord,
                                 static_cast<int>(strnlen(g_szAnagramWord, kAnagramWordSize - 1)));
        if (game->IsAnagramOrConundrum()) {
            DrawAndPresentBoardView();
            // The game stays paused while the message is open, with the last word still in the
            // working area. The board and that area are emptied once it is closed.
            game->m_nState = kGamePaused;
            ShowMessageBoxOver(text, MB_OK, GetPaneWindow(PANE_MAIN_WINDOW));
            game->m_nState = kGamePlaying;
            game->ClearBoard();
            ReloadBoardGrid(game);
            ClearWorkGrid();
        }
        if (!next->m_bTimeOver) FillMentorIfAlwaysShown(game);
    }
    // The rack the player sees: its own, the local player's while a peer moves, none for a
    // computer.
    if (game->IsHuman(next)) {
        if (!next->m_bTimeOver) {
            ShowRackOnGrid(next->m_Rack);
            ShowRackInDictionary(next->m_Rack);
        }
    } else if (game->IsRemote(next)) {
        if (CPlayer* me = LocalPlayer(game)) {
            ShowRackOnGrid(me->m_Rack);
            ShowRackInDictionary(me->m_Rack);
        }
    } else {
        ShowRackInDictionary("");
        ShowRackOnGrid(nullptr);
    }
    if (next && next->m_nIndex == game->m_nFirstPlayer) g_bNewRound = false;
}
