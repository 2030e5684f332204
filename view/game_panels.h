// The floating game panels (bag, turn counter, players, players list, user's comment), the
// in-game Menu button and the opponent's rack.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win32/windows.h"
#include "view/view_services.h"

class CGame;
class CPlayer;
class CTileGrid2D;
class CTileImageSet;

// What the turn steps redraw and change (the bag, turn and clock panels, the rack buttons, the
// user's comment, the restart and return, the 2D grids' pictures) is in view/view_services.h.
// The in-game "Menu" button at the bottom right of the board window; none when it cannot be made.
HWND CreateMenuButton();
// Deletes the opponent's rack grid, when the panel holds one, and forgets it.
void ReleaseOpponentRackGrid();
// Which set of room buttons was created last: 0 none, 1 play room, 2 championship, 3 class room,
// 4 network room.
extern int g_nRoomButtonSet;
// The class room's button page (0 the first).

// ---- the floating game panels: bag (pane 11), turn counter (24), players 1 to 4 (20 to 23,
// core/turn_classic.h), players list (31) and the user's comment (33). Each is made once over the
// main window; nothing is made without a window or an instance.
constexpr int kBagPanelDialog = 141;
constexpr int kTurnPanelDialog = 1617;
constexpr int kPlayerPanelDialog = 1518;
constexpr int kPlayersListDialog = 1741;
constexpr int kPlayersListControl = 1741;
constexpr int kCommentPanelDialog = 3771;
constexpr int kCommentEditControl = 4038;

// Texts of the panels.
constexpr int kTextUnseenTiles = 2047; // "Reste : %d/%d"
constexpr int kTextLastMove = 2065;
constexpr int kTextLastWord = 2078;
constexpr int kTextUserCommentCaption = 3006;
constexpr int kTextLevelNovice = 3027;
constexpr int kTextLevelAdept = 3028;
constexpr int kTextLevelExpert = 3029;
constexpr int kTextLevelMaster = 3030;
constexpr int kTextAnagramMode = 3065;
constexpr int kTextConundrumMode = 3066;

void CreateBagPanel(HWND mainWindow, HINSTANCE instance);
void CreateTurnPanel(HWND mainWindow, HINSTANCE instance);
void CreatePlayerPanel(HWND mainWindow, HINSTANCE instance, int slot);
void CreatePlayersListPanel(HWND mainWindow, HINSTANCE instance, int slot);
void CreateUserCommentPanel(HWND mainWindow, HINSTANCE instance);
// Destroys the comment panel (shutdown).
void CloseUserCommentPanel();

// The tiles the player at this machine has not seen, by letter code (0 the blank): the letter
// set's count less the committed board's and the visible rack's (the local player's in a network
// game, else the player to move's when human). UpdateBagPanel recounts them for the bag's paint.
struct BagCounts {
    int32_t board[32];
    int32_t rack[32];
    int32_t left[32];
    int32_t unseen;
};
void CountBagTiles(const CGame* game, BagCounts* counts);
const BagCounts& GetBagCounts();
// The pictures of K, M, Q, W, X and Y with the values of the current game's language: in the
// bag, and in a panel whose blank picture is control blankControl and 'a'-'z' follow it.
void SetBagPanelBitmaps();
void SetLetterPicturesOfLanguage(HWND panel, int blankControl);

// Texts the panels draw: the turn counter's two lines ("Tour 12/12" under "Anagramme"), a player
// panel's last move ("Dernier coup : H8a") and its word ("MAISON-24 pts", "" without a score).
void FormatTurnCounter(const CGame* game, std::string* turn, std::string* mode);
std::string PlayerLastMoveLine(const CGame* game, CPlayer* player);
std::string PlayerWordLine(CPlayer* player);
// A computer player's level ("[Adepte]"), by the rating of its personality: the one whose name
// the player has in the personality list (its file name is then kept with the player), else the
// one the player last had.
std::string PlayerLevelLine(CPlayer* player);

// Hooks of the per-frame button update, the solve-position set-up and the mode stop; the panels
// take no action on them.
void NotifyRemoteClassicTurn();
void NotifyPanelButtonsReset();
void NotifyHumanTurn();
void NotifyTilesPlaced();
void NotifyHumanTurnEnd();
void NotifyComputerTurn();
void NotifyNoTilesPlaced();
void NotifyComputerTurnEnd();
