// The personality chooser of the new-game dialog (four face cards, their scroll bar and the
// filter page) and the personality card of the rated-game dialog and the tournaments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32/windows.h"
#include "players/personality.h"

// Templates, controls and messages of the chooser.
constexpr char kChooserTemplateName[] = "SELECT_PERSONALITY";
constexpr char kChooserItemClass[] = "ZVMARKPersClass";
constexpr int kFilterPage = 596;
constexpr int kChooserTab = 597;
constexpr int kChooserScrollBar = 589;
constexpr int kFilterMan = 582;
constexpr int kFilterWoman = 583;
constexpr int kFilterFirstBand = 584; // 584 to 588: "0 - 500" ... "Plus de 2000"
constexpr int kFilterAges[kAgeGroups] = {634, 627, 628, 629};
constexpr int kChooserItems = 4;
constexpr int kChooserItemWidth = 239;
constexpr int kChooserItemHeight = 110;
constexpr int kChooserItemBase = 0x6100; // the items' control ids
constexpr UINT kChooserShowEntry = 0x1501; // to an item: lParam the list index or -1
constexpr UINT kChooserItemPressed = 0x1604; // to the chooser: wParam the item
constexpr UINT kChooserFilterChanged = WM_APP + 0x596; // from the filter page to the chooser
constexpr UINT kSkinScrollLine = 0x8612;  // from the skinned scroll bar: wParam the new position
constexpr UINT kSkinScrollThumb = 0x8614;
constexpr int kCardDialog = 16011;

// The personality read when the last choice was made.
const PersonalityRecord& GetChosenPersonality();
// The chooser's check boxes, remembered from one opening to the next.
ChooserFilter& GetChooserFilter();

// The personality the card shows: its display name (found whole, ignoring case and the blanks at
// both ends; a name that is not found shows nothing). The card's result: true when closed with OK.
void SetPersonalityCardName(const char* name);
bool ShowPersonalityCard(HWND parent);

INT_PTR CALLBACK ChooserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK FilterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PersonalityCardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ChooserItemProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam);
// Registers and unregisters the item class (the chooser does it around each run).
bool RegisterChooserItemClass();
void UnregisterChooserItemClass();

// The chooser's state: the kept entries (list indexes), the selected entry and the first shown.
struct ChooserView {
    std::vector<int> kept;
    int selected = -1;
    int first = 0;
};
const ChooserView& GetChooserView();
