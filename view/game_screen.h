// The game screen of a room: the 3D board view of the current game (its scene file, its three
// tile grids, the board window's procedure), the 2D rack panels, the floating panels a game shows,
// and a game's start, restart, stop and the returns to the lobby and to the rooms' button pages.
// SetUpBoardView and SetUpGameScreen are declared in board_view.h, RestartGame and
// ReturnToPlayRoomMenu in game_panels.h.
#pragma once

#include <initializer_list>

#include "platform/win32/windows.h"

class CGame;
class CTileGrid2D;
class CTileImageSet;
class CTileGrid3D;
struct RoomContext;

// Panes of the game screen.
constexpr int kDictionaryDefinition = 1486;
constexpr int kDictionaryDefinitionLabel = 5789;
constexpr int kBoardClientWidth = 1200;
constexpr int kBoardClientHeight = 900;

// The scene file of a game (its type, sub-mode, language and the board style of [Options]),
// as "DAT\..." under the data folder; "" for a board style that has none.
void SceneFileOfGame(const CGame* game, int boardStyle, char* path, int size);
// The board style's scene of a language (the style 0 standard, 1 white, 2 de luxe).
void BoardStyleScene(int language, int boardStyle, char* path, int size);

void ReloadBoardScene(RoomContext* context);
CTileGrid2D* CreateRacksPanelGrid(int rows, int slot);
bool StartGameFromSetUp(CGame* game);
void StopGameMode();
void AbandonGame();
void ReturnToChampionshipMenu();
void HideGamePanels();

// Deletes them (shutdown), and makes a context forget them when it is reset.
void DeleteBoardViewGrids();
void ForgetBoardViewGrids(RoomContext* context);
// A room's grids that lost their scene (another room loaded its own) are bound again to the
// scene loaded now and show their letters again.
void RebindRoomGrids(RoomContext* context);

// The solve-position mode: its two players, the opponent's rack emptied, and the Exchange and
// pass buttons taken off the rack (Shuffle lowered to fill their place).
void PrepareSolvePlayers(CGame* game);
void EmptyOpponentRack();
// The class room's opponent's-rack panel grid and the shared tile pictures, made when there are
// none (the board view's set-up makes them; ReleaseOpponentRackGrid of game_panels.h frees the
// grid).
CTileGrid2D* EnsureOpponentRackGrid();
CTileImageSet* EnsureTileImageSet(const CGame* game);
void RemoveSolvePositionButtons();
// Lowers scene objects by half a unit in y (the Duplicate and solve-position rack buttons).
void LowerSceneObjects(std::initializer_list<int> slots);
