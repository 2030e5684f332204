// The game lifecycle and the classic turn step: making, ending and destroying game records,
// one tick of a classic game (human commands, the computer's move on its delays, a peer's move,
// the game's end) with the screen, sounds and packets around each turn, and the passing of the
// turn.
#pragma once

#include <cstdint>

#include "core/move_packet.h"
#include "core/player.h"
#include "platform/win32/windows.h"

class CGame;

// A command a window stores for the next tick (Play, Pass, Evaluate, Reset placement...).
typedef void (*GameCommand)(CGame* game);

// The pending command: a window (the board window, its keyboard entry, the rack buttons) or a
// replay stores it for the next tick (none clears it); the classic and Duplicate steps take it,
// which clears it, so a command stored while the one taken runs waits for the next tick. The game
// screen clears it at each start or restart of a game. Peek reads it without taking it.
void SetPendingCommand(GameCommand command);
GameCommand TakePendingCommand();
GameCommand PeekPendingCommand();
extern bool g_bExchangeMarker; // a human exchange was made: the next tick counts a pass
extern DWORD g_nLastMoveTick;  // the last turn change or computer move
extern bool g_bNewRound;
// Set by whoever waits on the board window for the end of a turn: while it is set the turn steps
// post it a WM_LBUTTONUP at the points where a wake-up is due.
extern bool g_bWakeUpWanted;
// The last anagram word of the player whose turn ended.
extern char g_szAnagramWord[kAnagramWordSize];
// The packet of the current tick, cleared at its start.
extern MovePacket g_TurnPacket;

// The commands the board window and the panels store as the pending command. The Evaluate and
// Pass commands are recognised by the step while a peer is to move.
void PlayCommand(CGame* game);           // the placement on the board grid as the move
void EvaluateCommand(CGame* game);       // the placement's score, without playing it
void PassCommand(CGame* game);           // pass, after the question
void ResetPlacementCommand(CGame* game); // the placement taken back

// A computer moves once this much time has passed since the last turn change, and the turn
// passes this long after its move.
constexpr DWORD kComputerMoveDelay = 2700;
constexpr DWORD kTurnPassDelay = 1000;

// Windows and controls the turn steps reach.
constexpr int kPlayerPanes = 4;
constexpr int kValidateControl = 1091; // "Valider"
constexpr int kNewBoardControl = 1040; // "Nouveau plateau"
constexpr int kNewRacksControl = 1089; // "Nouveaux chevalets"
constexpr int kEndOfGameDialog = 4049;

// String-table texts of the turn steps ("%s": the player's name).
constexpr int kTextYourTurn = 2032;
constexpr int kTextLostTurn = 2034;
constexpr int kTextPassedOrSwapped = 2035;
constexpr int kTextYouLoseTurn = 2036;
constexpr int kTextPassed = 2037;
constexpr int kTextFinalScoreLine = 2038; // "%s a fait %d\n"
constexpr int kTextPlayAgain = 1940;
constexpr int kTextPlayerCaption = 2064; // "J %d"
constexpr int kTextTimeOver = 3119;
constexpr int kTextTimeOverRated = 3120;

CGame* CreateGameRecord();
void DestroyGameRecord(CGame* game);
void MakeCurrentGame(CGame* game);
// Releases the tile images of the 2D grids and the players' racks grid; state 0.
CGame* EndGame(CGame* game);
void AdvanceTurn(CGame* game);
// One tick: 0 for a null game and when an Evaluate command is dropped while a peer is to move,
// 1 otherwise.
int StepClassicGame(CGame* game);
// Per tick: notes whether new tiles lie on the board grid and shows the rack buttons for the
// player to move.
void UpdateMoveButtons(int buttonState);
// Per tick of the solve-position mode: the panel's buttons by the grids, and its pending
// validation command. 0 for a null game.
int StepSolvePosition(CGame* game);
// In the network room the network information box (result 1), elsewhere the message box.
int ShowGameMessage(const char* text, UINT type);
// The end-of-game text: one line of "%s a fait %d\n" per player, highest total first.
void FormatFinalScores(CGame* game, char* text, int size);

// The screen around a turn, shared by the two turn steps; each does nothing outside a room.
namespace turn_screen {
void RedrawPane(int slot);
void RedrawPlayerPanels(CGame* game);
void PostToPane(int slot, UINT message);
bool MentorAlwaysShown(); // "Toujours Afficher" of the mentor panel
void FillMentorIfAlwaysShown(CGame* game);
void PostWakeUp();
void PutBackDraggedTiles();
void DrawAndPresentBoardView();
void CancelExchangeDialog();
// The end of a game in the play room and the class room: dialog 4049 for a standard game,
// else "Rejouer ?".
void OfferNextGame(CGame* game, bool standard);
} // namespace turn_screen

// Shared by the two turn steps.
bool IsNetworkGame();
// The player this program plays in a network game, or none.
CPlayer* LocalPlayer(const CGame* game);
// The packet header of the player's turn: id 20, sender, kind and, in a timed game on game time,
// the clock.
void FillTurnPacketHeader(CGame* game, const CPlayer* player, int kind, bool withClock);
void SetTurnPacketRack(const CPlayer* player);
void SendTurnPacket();
// The message of a lost turn: "Un mot non valide..." for an invalid word, the player's lost
// turn in a game on turn time; empty when there is none.
void FormatLostTurnText(CGame* game, const CPlayer* player, int result, char* text, int size);
