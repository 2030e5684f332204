// The class room's buttons on the board window: the tutorial page, the library, the solve
// position, the quiz and the help file, each marking the page it opens; and the class room's
// registration into the room table.
#include "play/class_room.h"

#include "shell/main_window.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "view/game_panels.h"
#include "view/room_buttons.h"

namespace {

// The class room's page marker (kMarkerMainPage and the others of view/room_buttons.h).
int PageMarker() {
    RoomContext* room = GetRoomContext(kRoomClass);
    return room ? room->menu : 0;
}

void SetPageMarker(int marker) {
    if (RoomContext* room = GetRoomContext(kRoomClass)) room->menu = marker;
}

HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

// The mode's start after its set-up: the Menu button and the first-time box.
void ModeStarted() {
    CreateMenuButton();
    ShowModeFirstTimeInfo();
}

void ClassRoomCommand(HWND boardWindow, int id) {
    bool classRoomButton = (id >= 1 && id <= 5) || id == 1853 || id == 1854 || id == 1855 || id == 1866 ||
                           id == kTutorialBackCommand;
    if (!classRoomButton || PageMarker() >= 0) return;
    switch (id) {
    case 1:
        SetPageMarker(1);
        DestroyRoomButtons(boardWindow);
        SetPageMarker(1);
        CreateClassRoomButtons(boardWindow, 1);
        return;
    case 2:
        SetPageMarker(2);
        DestroyRoomButtons(boardWindow);
        SetPageMarker(2);
        EnterLibrary();
        ModeStarted();
        return;
    case 3:
        SetPageMarker(3);
        SetUpSolvePosition();
        ModeStarted();
        return;
    case 4:
        SetPageMarker(4);
        DestroyRoomButtons(boardWindow);
        SetPageMarker(4);
        StartQuiz();
        ModeStarted();
        return;
    case 5:
        SetPageMarker(kHelpFileCommand);
        SendMessageA(MainWindow(), WM_COMMAND, kHelpFileCommand, 0);
        SetPageMarker(kMarkerMainPage);
        return;
    case kTutorialBackCommand:
        SetPageMarker(kTutorialBackCommand);
        SendMessageA(MainWindow(), WM_COMMAND, kTutorialBackCommand, 1);
        return;
    default:
        // Rules, tips, exercises and commented games open through the class room's commands.
        SetPageMarker(id);
        SendMessageA(MainWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0);
        ModeStarted();
        return;
    }
}

} // namespace

void RegisterClassRoom() {
    RoomRoutines routines;
    routines.enter = EnterClassRoom;
    routines.leave = LeaveClassRoom;
    routines.buttonCommand = ClassRoomCommand;
    RegisterRoomRoutines(kRoomClass, routines);
}
