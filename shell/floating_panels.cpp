// The floating panels made once at start-up and destroyed at shutdown, and the face pictures of
// the panels.
#include <cstring>

#include "core/crossagrams_mode.h"
#include "play/dictionary_tool.h"
#include "play/mentor.h"
#include "play/rack_panels.h"
#include "shell/archives.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/tooltips.h"
#include "view/clock_panel.h"
#include "view/crossagrams_setup.h"
#include "view/game_panels.h"
#include "view/move_list_panel.h"
#include "view/solve_panel.h"

// Owned here: CreateFloatingPanels makes it, DestroyFloatingPanels deletes it, and null means
// there is none.
static CCrossAgrams* s_pCrossAgrams = nullptr;

// The slots of the four player panels.
static const PaneSlot kPlayerPanelSlots[] = {PANE_PLAYER_1, PANE_PLAYER_2, PANE_PLAYER_3, PANE_PLAYER_4};
// Destroyed at shutdown in this order (the CrossAgrams list and the comment panel follow).
static const PaneSlot kPanelSlotsToDestroy[] = {
    PANE_BAG,           PANE_MOVE_LIST,     PANE_DICTIONARY, PANE_MENTOR,      PANE_SOLVE_POSITION,
    PANE_OPPONENT_RACK, PANE_PLAYERS_RACKS, PANE_CLOCK,      PANE_TURN,        PANE_PLAYER_1,
    PANE_PLAYER_2,      PANE_PLAYER_3,      PANE_PLAYER_4,   PANE_PLAYERS_LIST};

// ---- the start-up panels

int CreateFloatingPanels() {
    // The main window must already be registered under its pane slot, as its handle is passed to
    // every creator below.
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    HINSTANCE instance = GetProgramInstance();
    RegisterTooltipCallbacks(main, instance);
    CreateBagPanel(main, instance);
    ShowMoveListPanel(main, instance);
    CreateDictionaryDialog(main, instance);
    ShowMentorPanel(main, instance);
    CreateBestMovePanel(main, instance);
    CreateOpponentRackPanel(main, instance);
    CreateRacksPanel(main, instance);
    CreateClockPanel(main, instance);
    CreateTurnPanel(main, instance);
    // One creator serves all four player panels; the slot tells them apart.
    for (int slot : kPlayerPanelSlots) CreatePlayerPanel(main, instance, slot);
    CreateUserCommentPanel(main, instance);
    CreatePlayersListPanel(main, instance, PANE_PLAYERS_LIST);
    // An object that already exists is reused, so a repeated call doesn't leak the first one.
    if (s_pCrossAgrams == nullptr) s_pCrossAgrams = NewCrossAgramsMode();
    // Without the object only its list is left out; the function still returns 1.
    if (s_pCrossAgrams != nullptr) ShowCrossAgramsList(s_pCrossAgrams, main, instance);
    return 1;
}

// Panels found by slot go first, then the CrossAgrams object and its list, then the comment panel.
// The tooltips registered first in CreateFloatingPanels are released last.
int DestroyFloatingPanels() {
    for (int slot : kPanelSlotsToDestroy) DestroyPane(slot);
    if (s_pCrossAgrams != nullptr) {
        DeleteCrossAgramsMode(s_pCrossAgrams);
        // Cleared so that a second shutdown call skips the deletion and a later
        // CreateFloatingPanels makes a new object.
        s_pCrossAgrams = nullptr;
    }
    DestroyPane(PANE_CROSSAGRAMS_LIST);
    CloseUserCommentPanel();
    ReleaseTooltips();
    return 1;
}

// Returns null for a null name and for any load result other than 1, so callers need only one
// test. The second parameter is ignored.
void* LoadFacePicture(LPCSTR name, int) {
    void* item = nullptr;
    if (name == nullptr || LoadArchiveItem(name, ARCHIVE_SLOT_FACES, &item, nullptr, nullptr, nullptr) != 1)
        return nullptr;
    return item;
}
