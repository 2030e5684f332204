// Stand-ins for the services of the board view, the in-game tools and the network session that the
// game's tests link instead of the real ones: each records what it was asked, and the tile grids
// hold their letters as the view's grids do, without 3D objects. The shell's message boxes, pane
// registry and modal dialogs are the real ones: the boxes are answered by injected clicks and
// their texts recorded, and a recording pane in the registry's last slot hears the broadcasts.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/move_packet.h"
#include "platform/win32/gdi.h"
#include "platform/win32/windows.h"
#include "view/rooms.h"

class CTileGrid3D;

namespace services {

struct Broadcast {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Texts of the message boxes shown (modal and modeless) and of NetInfoMsg, in order.
extern std::vector<std::string> g_Shown;
// Answers the next modal boxes give (IDOK once the queue is empty): the button that gives the
// answer is clicked through the display's input.
extern std::deque<int> g_Answers;
extern std::vector<Broadcast> g_Broadcasts;
// Every other service call by name ("RenderBoardView", "UpdateBagPanel", "RestartGame"...).
extern std::vector<std::string> g_Calls;
// The slot of the recording pane that hears the broadcasts.
// The board view started on a visible window of its own for the watch's life; every frame it
// presents is counted in g_nPresentedFrames (an immediate redraw, presented, counts
// kImmediateRedrawPresents).
struct BoardViewWatch {
    // The view fills the top-left width x height of the engine's target.
    explicit BoardViewWatch(int width = 64, int height = 48);
    ~BoardViewWatch();
    BoardViewWatch(const BoardViewWatch&) = delete;
    BoardViewWatch& operator=(const BoardViewWatch&) = delete;
    HWND window = nullptr;
};
extern int g_nPresentedFrames;
// Pictures the main archive and the skin then give (an application state must exist): an
// archive picture is written as a loose file of the program folder, which the archive's items
// give way to; a skin picture goes into the GUIResources of a small standard skin in the data
// folder, which is then set up. ClearPictures removes them and releases the skin (Reset does not).
void AddArchivePicture(const char* name, const BITMAPINFO* dib);
void AddSkinPicture(const char* name, const BITMAPINFO* dib);
void ClearPictures();
constexpr int kImmediateRedrawPresents = 5;

// The sound effects started since the last Reset or ClearSounds, as the sound layer's null device
// recorded them (the real sound services play the build's sounds; Reset starts them).
std::vector<std::string> PlayedSounds();
int CountSounds(const std::string& file);
void ClearSounds();

// Makes the five room contexts (an application state must exist) and gives every room its three
// grids (board of board size + 1 squared cells, rack, working area); FreeRoomGrids deletes them
// with the contexts.
void MakeRoomGrids(int boardSize, int rackSize);
void FreeRoomGrids();
// Makes a room current as the room window does, without its enter routine (kNoRoom: none, the
// room window gone).
void SetCurrentRoom(int room);
// Clears every record and answer queue and the board window's state, and makes the shell ready
// (its resources, the skin library's classes and control data, the box answerer, the recording
// pane, input enabled).
void Reset();
// Makes the shell ready again after a test reset the window layer (Reset does it too).
void PrepareShell();
// Registers windows in the real pane registry by slot (none empties a slot), and the recorder.
void RegisterPaneWindows(const HWND* windows);
// Types characters into whatever dialog has the focus when they are read (one key each).
void TypeAhead(const std::vector<int>& characters);
// Whether every injected event has been taken.
bool InputConsumed();
// Makes a dialog template of the resources unreadable until Restore (or destruction).
struct CBrokenTemplate {
    explicit CBrokenTemplate(int id);
    explicit CBrokenTemplate(const char* name);
    ~CBrokenTemplate();
    void Restore();
    std::string m_Name; // "#82" for a number
    std::vector<uint8_t> m_Saved;
};
// Number of recorded calls of that name.
int CallCount(const std::string& name);
// Registers an empty captioned dialog template of that id among the resources, standing in for a
// dialog of another subsystem (the exchange dialog 83...); false when it cannot be registered.
bool RegisterStandInDialog(int id, const char* caption);
// Registers raw template bytes under a dialog id (a damaged template, or one saved earlier).
bool RegisterStandInDialogBytes(int id, const std::vector<uint8_t>& bytes);
bool RegisterStandInDialogBytes(const std::string& name, const std::vector<uint8_t>& bytes);
// Lays letters on a grid from (column, row) in a direction ('.' leaves a square as it is).
void LayOnGrid(CTileGrid3D* grid, int column, int row, int direction, const char* letters);

} // namespace services
