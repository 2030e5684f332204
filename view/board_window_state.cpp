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
TileCell g_DragGroup[kDragGroupSize] = {};
int g_nDragCount = 1;
bool g_bKeyboardEntry = false;
bool g_bBlankDialogOpen = false;
bool g_bTilesPlaced = false;
bool g_bTilesMoved = false;
bool g_bPlayedTileCopy = false;
int g_nRightDragState = 0;
bool g_bObjectDrag = false;
POINT g_ObjectDragPoint = {0, 0};
CTileGrid2D* g_pExchangeGrid = nullptr;
uint8_t g_TypedSquares[kFullBoardSide * kFullBoardSide] = {};
uint8_t g_KeptSquares[kFullBoardSide * kFullBoardSide] = {};
