// Game control of the championship room: templates, starting a championship game from one, and
// the state of a game (the tournaments' module).
#pragma once

class CGame;
struct GameSettings;

// Whether there is no game or its result code is set.
bool IsGameOver(CGame* game);
// Makes a game record a championship template: flags 0x50, first player 1, the board emptied.
void PrepareRoomTemplateGame(CGame* game);
// Builds a game from the template's two built-in players, registers it for room 2 and makes it
// current; the new game, or none.
CGame* StartChampionshipGame(CGame* templateGame);
// The championship room's script ini, "tournamentroom.ZVS" in the user's folder, or none.
const char* GetTournamentScriptPath();
// Asks the championship room's step to start a rated game (the rated-game dialog's OK).
void SetRatedGameRequest();
// The championship room's game settings (its timing for rated games), or none without the room.
GameSettings* GetChampionshipGameSettings();
