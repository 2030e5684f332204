// The board window's shared input state: one instance, read and reset by the board window, the
// main loop and the game's commands.
#include "view/board_window.h"

HWND g_hBoardWnd = nullptr;
EntryCursor g_EntryCursor = {};
bool g_bFocusReturnRequest = false;
bool g_bExchangeDialogOpen = false;
HWND g_hExchangeDialog = nullptr;
bool g_bRackButtonArmed = false;
int g_nArmedRackButton = -1;
bool g_bTileDragged = false;
bool g_bDraggedFromRack = false;
CTileGrid3D* g_pDragSource = nullptr;
TileCell g_DragGroup[15] = {};
int g_nDragCount = 1;
bool g_bKeyboardEntry = false;
bool g_bBlankDialogOpen = false;
bool g_bTilesPlaced = false;
CTileGrid2D* g_pExchangeGrid = nullptr;
