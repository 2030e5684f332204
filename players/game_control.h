// Game control of the championship room: templates, starting a championship game from one, the
// state of a game, the end of a tournament game and the room's per-frame step (the tournaments'
// module).
#pragma once

#include <cstdint>

#include "core/move_history.h" // kGameChangedMessage

class CGame;
class CPlayer;
struct MoveTree;
struct GameHeader;
struct GameSettings;
struct Tournament;

// Texts of the game control.
constexpr int kTextPaused = 1981;
constexpr int kTextNotYourTurn = 1982;
constexpr int kTextCannotPause = 1994;
constexpr int kTextConfirmResign = 1965;

// Whether there is no game or its result code is set.
bool IsGameOver(CGame* game);
// Stores the game's result code and tells the panes (0x8103, wParam 1, lParam the game).
void SetGameResultAndTell(CGame* game, int code);
// Whether both built-in players of the game are computers.
bool IsComputerOnlyGame(const CGame* game);
// Whether room 2 is current and its registered game is a real game (not the placeholder).
bool IsChampionshipGameLive();
// The text of the pairing's result code (names by id in a Swiss tournament, by position else)
// into buffer (size bytes); none for codes 0 and 11, codes outside the table and ids out of range.
const char* GetPairingResultText(const Tournament* tournament, int pairingIndex, char* buffer, int size);

// Copies kind, rating, name (when not empty) and computer settings of a template player into
// built-in player A (which 1) or B (which 0).
void CopyPlayerTemplate(CGame* game, const CPlayer& from, int which);
// A new game record: flags, player to move, header (a copy of the template or fresh), the move
// tree (a copy replayed to the template's cursor, or empty), built-in players from the templates
// when the template game is classic, result code and timing. None when it cannot be made.
CGame* BuildGameRecord(int32_t flags, const GameHeader* header, const CPlayer* playerA, const CPlayer* playerB,
                       int firstPlayer, int resultCode, MoveTree* tree, CGame* templateGame);
// Makes a game record a championship template: flags 0x50, first player 1, the board emptied.
void PrepareRoomTemplateGame(CGame* game);
// Builds a game from the template's two built-in players, registers it for room 2 and makes it
// current; the new game, or none.
CGame* StartChampionshipGame(CGame* templateGame);
// Prepares the players of the current game and starts it.
void SetUpChampionshipPlayers();
// The end of a classic championship game: final scores and best moves into the built-in players,
// the result code from the scores.
void ScoreClassicTournamentGame(CGame* game);
// Gives both players of a computer-only game a score: classic, the seat's rating times a random
// fraction; Duplicate, the dictionary level of its computer settings (the game then stops).
void SimulateComputerGame(CGame* game);

// The championship room's script ini, "tournamentroom.ZVS" in the user's folder, or none.
const char* GetTournamentScriptPath();
// Asks the championship room's step to start a rated game (the rated-game dialog's OK).
void SetRatedGameRequest();
// Asks the step to start the tournament just made or loaded.
void SetTournamentStartRequest();
// The requests beside the room's record: rated game, tournament start, abandon.
struct ChampionshipRequests {
    uint8_t ratedGame = 0;
    uint8_t tournamentStart = 0;
    uint8_t abandon = 0;
};
ChampionshipRequests& GetChampionshipRequests();
// The championship room's game settings (its timing for rated games), or none without the room.
GameSettings* GetChampionshipGameSettings();
