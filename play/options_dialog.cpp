// The options dialog and the in-game application of the options it changed.
#include "play/options_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iterator>

#include "core/game.h"
#include "core/game_registry.h"
#include "core/game_rules.h"
#include "core/move_entry.h"
#include "core/player.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/commctrl.h"
#include "play/in_game_menu.h"
#include "play/options.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/room_record.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "shell/window_helpers.h"
#include "view/board_view.h"
#include "view/game_panels.h"
#include "view/game_screen.h"
#include "view/tile_grid_2d.h"

// Runs a modal options dialog of up to three tabbed pages and applies the accepted changes to the
// game in progress. OpenOptions fills the controls from g_UserOptions, and the record stays
// untouched until OK, when ReadChanges copies the controls back and returns a mask of what
// differs. Volumes are the exception: they are heard while the dialog is open, so Cancel sets the
// recorded ones again. The mask travels through EndDialog to ShowOptionsDialog and is what
// ApplyChangedOptions expects. The page handles are static and shared by the handlers, so the code
// serves one open dialog at a time.
constexpr int kPageCount = 3;
constexpr int kLevelTextSize = 15;
// Upper end of both track bars and of a typed level, and the level the defaults restore.
constexpr int kMaxLevel = 100;

// The pages that exist while the dialog is open (none for a page the game does not offer), and
// the one shown.
static HWND s_Pages[kPageCount];
// ShowPage keeps this in step with what is visible; OpenOptions also reads it to tell whether a
// first page has been chosen.
static HWND s_hShownPage = nullptr;

// ---- The radio groups and boxes, as tables

static const int kSortRadios[] = {kSortRandomRadio, kSortAlphabeticalRadio, kSortConsonantsRadio, kSortVowelsRadio};
// A radio's position in its table is the option's value: kSkinSpringRadio at index 2 stands for
// skin 2, the index SkinFileName looks up. Reordering a table would change the meaning of values
// already stored.
static const int kSkinRadios[] = {kSkinAutomaticRadio, kSkinStandardRadio, kSkinSpringRadio,
                                  kSkinSummerRadio,    kSkinAutumnRadio,   kSkinWinterRadio};
static const int kBoardRadios[] = {kBoardStandardRadio, kBoardWhiteRadio, kBoardDeLuxeRadio};

// The defaults here serve RestoreDefaults and repeat those in kOptionKeys, so the two tables have
// to be changed together.
static const struct {
    int box;
    int32_t UserOptions::*flag;
    int32_t defaultValue;
} kPanelBoxes[] = {
    {kScoresBox, &UserOptions::m_bScoresVisible, 1},     {kBagBox, &UserOptions::m_bTilesLeftVisible, 0},
    {kTimerBox, &UserOptions::m_bTimerVisible, 1},       {kDictionaryBox, &UserOptions::m_bDictionaryVisible, 0},
    {kMentorBox, &UserOptions::m_bMentorVisible, 1},     {kMoveListBox, &UserOptions::m_bMoveListVisible, 1},
    {kCommentsBox, &UserOptions::m_bUserCommentsVisible, 1},
};

// A page that was not created counts as unchecked.
static bool Checked(HWND page, int id) {
    return page && IsDlgButtonChecked(page, id) == BST_CHECKED;
}
static void Check(HWND page, int id, bool on) {
    CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED);
}
// A value that matches no position clears the whole group; RadioValue then finds nothing checked
// and hands back the value it was given.
template <size_t N>
static void SelectRadio(HWND page, const int (&radios)[N], int value) {
    for (size_t i = 0; i < N; ++i) Check(page, radios[i], static_cast<int>(i) == value);
}
// The value of the checked radio; the value as it was when none is checked.
template <size_t N>
static int RadioValue(HWND page, const int (&radios)[N], int value) {
    for (size_t i = 0; i < N; ++i)
        if (Checked(page, radios[i])) return static_cast<int>(i);
    return value;
}

// ---- Opening

// Which pages the current game and room offer.
static void ChoosePages(bool pages[kPageCount]) {
    CGame* game = GetCurrentGame();
    // With no game the page is offered in any room, since the missing game is tested before the
    // room is asked for.
    pages[0] = !game || (game->m_nGameType != kGameCrossAgrams && GetCurrentRoom() != kRoomClass);
    pages[1] = !game || game->m_nGameType != kGameQuiz;
    pages[2] = true;
}

static INT_PTR CALLBACK OptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Changes the controls but not the volumes, which the caller sets if needed. Text set this way
// leaves the edit's modify flag clear, so OnLevelTyped does not take it for typing.
static void SetLevels(HWND audio, int music, int sound) {
    const struct {
        int track, edit, level;
    } levels[] = {{kMusicTrack, kMusicEdit, music}, {kSoundTrack, kSoundEdit, sound}};
    for (const auto& [track, edit, level] : levels) {
        HWND bar = GetDlgItem(audio, track);
        SendMessageA(bar, TBM_SETPOS, TRUE, level);
        char text[kLevelTextSize];
        snprintf(text, sizeof text, "%d", level);
        SetDlgItemTextA(audio, edit, text);
    }
}

// The boxes that do not apply where the game is played.
static void DisableInapplicable(HWND graphics) {
    if (!graphics) return;
    CGame* game = GetCurrentGame();
    int room = GetCurrentRoom();
    static const int kClassRoom[] = {kScoresBox, kBagBox, kTimerBox, kDictionaryBox, kMentorBox, kMoveListBox, kCommentsBox};
    static const int kChampionship[] = {kBagBox, kDictionaryBox, kMentorBox, kMoveListBox, kCommentsBox};
    static const int kNetwork[] = {kDictionaryBox, kMentorBox, kMoveListBox, kCommentsBox};
    static const int kPuzzle[] = {kBagBox, kDictionaryBox, kMentorBox, kMoveListBox, kCommentsBox,
                                  kBoardStandardRadio, kBoardWhiteRadio, kBoardDeLuxeRadio};
    // Nothing is enabled again here, because the pages are created anew each time the dialog
    // opens. A disabled box keeps its check mark, so ReadChanges can still read the option from
    // it.
    auto off = [&](const int* ids, size_t n) {
        for (size_t i = 0; i < n; ++i) EnableWindow(GetDlgItem(graphics, ids[i]), FALSE);
    };
    // The room is decided before the game: a puzzle played in the championship room gets the
    // championship list, not the puzzle one.
    if (room == kRoomClass) {
        off(kClassRoom, std::size(kClassRoom));
    } else if (room == kRoomChampionship) {
        off(kChampionship, std::size(kChampionship));
    } else if (room == kRoomNetwork) {
        off(kNetwork, std::size(kNetwork));
    } else if (game && (game->IsAnagramOrConundrum() || game->m_nGameType == kGameCrossAgrams)) {
        off(kPuzzle, std::size(kPuzzle));
        // Of the puzzles, Conundrum alone keeps the timer box; ApplyPanels likewise leaves the
        // clock alone for Anagram and Cross Agrams.
        if (game->m_nSubMode != kSubModeConundrum) EnableWindow(GetDlgItem(graphics, kTimerBox), FALSE);
        if (game->m_nGameType == kGameCrossAgrams) EnableWindow(GetDlgItem(graphics, kScoresBox), FALSE);
    }
}

// The old page is hidden first because the pages lie on top of each other in the same area. A null
// page leaves none shown.
static void ShowPage(HWND page) {
    if (s_hShownPage) ShowWindow(s_hShownPage, SW_HIDE);
    s_hShownPage = page;
    if (page) ShowWindow(page, SW_SHOW);
}

static void OpenOptions(HWND dialog) {
    bool present[kPageCount];
    ChoosePages(present);
    static const int kPageIds[kPageCount] = {kGamePage, kGraphicsPage, kAudioPage};
    static const int kTabTexts[kPageCount] = {2099, 2102, 2107};
    HWND tabs = GetDlgItem(dialog, kOptionsTabs);
    RECT area;
    GetClientRect(tabs, &area);
    // Shrinks the control's client area to the part below the tabs, where a page goes.
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    // The two points are the corners of the rectangle. The pages have the dialog as parent, not
    // the tab control, so they are placed in the dialog's coordinates.
    MapWindowPoints(tabs, dialog, reinterpret_cast<POINT*>(&area), 2);
    int tab = 0;
    s_hShownPage = nullptr;
    for (int i = 0; i < kPageCount; ++i) {
        s_Pages[i] = nullptr;
        if (!present[i]) continue;
        TCITEMA item = {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(LoadText2(kTabTexts[i]));
        // Tabs are numbered over the offered pages alone. In a Quiz game outside the class room,
        // the audio page is s_Pages[2] but gets tab 1; the selection handler does the reverse
        // count.
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
        s_Pages[i] = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPageIds[i]), dialog,
                                        OptionsPageProc, 0);
        if (!s_Pages[i]) continue;
        // HWND_TOP puts the page in front of the tab control, which covers the same area.
        SetWindowPos(s_Pages[i], HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, 0);
        ShowWindow(s_Pages[i], SW_HIDE);
    }
    // The controls are filled only now, after the page handles are stored; OptionsPageProc does
    // nothing of its own at WM_INITDIALOG.
    const UserOptions& o = g_UserOptions;
    if (HWND game = s_Pages[0]) {
        Check(game, kOptionLoseTurnBox, o.m_bLoseTurn != 0);
        SelectRadio(game, kSortRadios, o.m_nRackSorting);
    }
    if (HWND graphics = s_Pages[1]) {
        SelectRadio(graphics, kSkinRadios, o.m_nSkin);
        SelectRadio(graphics, kBoardRadios, o.m_nBoard);
        for (const auto& b : kPanelBoxes) Check(graphics, b.box, o.*b.flag != 0);
        DisableInapplicable(graphics);
    }
    HWND audio = s_Pages[2];
    for (int track : {kMusicTrack, kSoundTrack}) {
        HWND bar = GetDlgItem(audio, track);
        // The range is set before SetLevels places the thumb, since a track bar holds its position
        // within its range.
        SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELONG(0, kMaxLevel));
        SendMessageA(bar, TBM_SETLINESIZE, 0, 1);
        SendMessageA(bar, TBM_SETPAGESIZE, 0, 1);
    }
    SetLevels(audio, o.m_nMusicVolume, o.m_nSoundVolume);
    // The first page that exists is shown, matching tab 0, which the control selects by itself;
    // once one is shown the others stay hidden.
    for (HWND page : s_Pages)
        if (page && !s_hShownPage) ShowPage(page);
    CenterWindow(dialog, GetPaneWindow(PANE_MAIN_WINDOW));
}

// The handles outlive the dialog, so they are cleared for the null tests that decide whether a
// page exists.
static void DestroyPages() {
    for (HWND& page : s_Pages) {
        if (page) DestroyWindow(page);
        page = nullptr;
    }
    s_hShownPage = nullptr;
}

// ---- The levels, live while the dialog is open

static void ApplyLevel(int track, int level) {
    if (track == kMusicTrack)
        SetMusicVolume(level);
    else
        SetSoundVolume(level);
}

static void OnTrack(HWND audio, HWND bar, int code) {
    int track = GetDlgCtrlID(bar);
    if (track != kMusicTrack && track != kSoundTrack) return;
    // The end of a movement follows messages that have already set the level, so it would only
    // repeat the work.
    if (code == TB_ENDTRACK) return;
    int level = static_cast<int>(SendMessageA(bar, TBM_GETPOS, 0, 0));
    level = level < 0 ? 0 : level > kMaxLevel ? kMaxLevel : level;
    ApplyLevel(track, level);
    char text[kLevelTextSize];
    snprintf(text, sizeof text, "%d", level);
    SetDlgItemTextA(audio, track == kMusicTrack ? kMusicEdit : kSoundEdit, text);
    // The sound marks a finished step or a released thumb. While the thumb is dragged the level
    // follows silently, or the sound would restart at each small move.
    if (code == TB_PAGEUP || code == TB_PAGEDOWN || code == TB_THUMBPOSITION) PlaySoundEffect("SBouOK1.wav", 0);
}

static void OnLevelTyped(HWND audio, int edit) {
    HWND box = GetDlgItem(audio, edit);
    // Typing sets the modify flag and setting the text from code clears it. Without this test the
    // texts written by SetLevels and OnTrack would come back here as if typed.
    if (!SendMessageA(box, EM_GETMODIFY, 0, 0)) return;
    char text[kLevelTextSize] = "";
    GetWindowTextA(box, text, sizeof text);
    // An empty box reads as 0, so clearing it to type a new number silences that volume for the
    // moment.
    long level = strtol(text, nullptr, 10);
    if (level < 0 || level > kMaxLevel) {
        // After this the level is 0 or 100, so the two fixed texts below are enough: 150 is
        // rewritten as 100 and -3 as 0. A level within the range leaves the text as typed.
        level = level < 0 ? 0 : kMaxLevel;
        SetWindowTextA(box, level ? "100" : "0");
    }
    int track = edit == kMusicEdit ? kMusicTrack : kSoundTrack;
    ApplyLevel(track, static_cast<int>(level));
    // The bar has to follow the text, because ReadChanges takes the volumes from the bars and
    // never from the edits.
    SendDlgItemMessageA(audio, track, TBM_SETPOS, TRUE, level);
}

// ---- The pages' clicks

static void OnPageCommand(HWND page, int id, int code, HWND control) {
    // While the audio page is being created s_Pages[2] is still null, so notifications from its
    // edits are ignored until OpenOptions has the handle.
    if (page == s_Pages[2] && code == EN_UPDATE && (id == kMusicEdit || id == kSoundEdit)) {
        OnLevelTyped(page, id);
        return;
    }
    // A menu command also carries code 0, the value of BN_CLICKED; the control handle tells a real
    // button from it.
    if (code != BN_CLICKED || !control) return;
    // Keeps the button's kind and drops its other style bits. Push buttons match neither branch
    // below and pass without a sound.
    LONG style = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    if (style == BS_AUTORADIOBUTTON || style == BS_RADIOBUTTON) {
        PlaySoundEffect("SOptSel1.wav", 0);
        // One choice a group, whatever the buttons' own grouping.
        for (const int* group : {kSortRadios, kSkinRadios, kBoardRadios}) {
            // The loop sees plain pointers, which have lost the array length, so the size is found
            // again by comparing addresses.
            size_t n = group == kSortRadios ? std::size(kSortRadios) : group == kSkinRadios ? std::size(kSkinRadios) : std::size(kBoardRadios);
            if (std::find(group, group + n, id) == group + n) continue;
            // Sets the clicked radio and clears the rest of its table, so RadioValue finds at most
            // one checked.
            for (size_t i = 0; i < n; ++i) Check(page, group[i], group[i] == id);
        }
    } else if (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX)
        PlaySoundEffect(Checked(page, id) ? "SCasCoh1.wav" : "SCasDec.wav", 0);
}

static INT_PTR CALLBACK OptionsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND: OnPageCommand(page, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return TRUE;
    // The bar's handle comes in lParam and the scroll code in the low word; OnTrack asks the bar
    // itself for the position.
    case WM_HSCROLL: OnTrack(page, reinterpret_cast<HWND>(lParam), LOWORD(wParam)); return TRUE;
    default: return FALSE;
    }
}

// ---- OK, Cancel and the defaults

static int ReadChanges() {
    // A copy, not a reference: the record is overwritten below and the old values are needed for
    // the comparison.
    UserOptions before = g_UserOptions;
    UserOptions& o = g_UserOptions;
    // Options on a page that was not offered keep their values and so add nothing to the mask.
    if (HWND graphics = s_Pages[1]) {
        o.m_nSkin = RadioValue(graphics, kSkinRadios, o.m_nSkin);
        o.m_nBoard = RadioValue(graphics, kBoardRadios, o.m_nBoard);
        for (const auto& b : kPanelBoxes) o.*b.flag = Checked(graphics, b.box);
    }
    if (HWND game = s_Pages[0]) {
        o.m_bLoseTurn = Checked(game, kOptionLoseTurnBox);
        o.m_nRackSorting = RadioValue(game, kSortRadios, o.m_nRackSorting);
    }
    HWND audio = s_Pages[2];
    // The bars hold 0-100, so a recorded volume of 150 comes back as 100, and that difference
    // alone sets kChangedVolume.
    o.m_nMusicVolume = static_cast<int32_t>(SendDlgItemMessageA(audio, kMusicTrack, TBM_GETPOS, 0, 0));
    o.m_nSoundVolume = static_cast<int32_t>(SendDlgItemMessageA(audio, kSoundTrack, TBM_GETPOS, 0, 0));
    return OptionsChangeMask(before, o);
}

// Resets the controls and the audible volumes, not the record: OK is still needed to accept the
// defaults, and Cancel brings the recorded volumes back. Any answer but Yes leaves everything as
// it was.
static void RestoreDefaults(HWND dialog) {
    PlaySoundEffect("SBouOK1.wav", 0);
    if (ShowMessageBoxOver(LoadText2(kTextRestoreDefaults), MB_YESNO, dialog) != IDYES) return;
    if (HWND game = s_Pages[0]) {
        Check(game, kOptionLoseTurnBox, false);
        SelectRadio(game, kSortRadios, 0);
    }
    if (HWND graphics = s_Pages[1]) {
        SelectRadio(graphics, kSkinRadios, kSkinStandard);
        SelectRadio(graphics, kBoardRadios, 0);
        for (const auto& b : kPanelBoxes) Check(graphics, b.box, b.defaultValue != 0);
    }
    SetLevels(s_Pages[2], kMaxLevel, kMaxLevel);
    SetMusicVolume(kMaxLevel);
    SetSoundVolume(kMaxLevel);
}

// The mask becomes the modal dialog's result. The controls are gone after DestroyPages, so
// whatever is needed from them must be read before this call.
static void EndOptions(HWND dialog, int mask) {
    DestroyPages();
    EndDialog(dialog, mask);
}

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: OpenOptions(dialog); return TRUE;
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
        // Other notifications of the tabs, and those of other controls, end here without effect.
        if (!header || header->idFrom != kOptionsTabs || header->code != static_cast<UINT>(TCN_SELCHANGE)) return TRUE;
        PlaySoundEffect("SMenCli1.wav", 0);
        int tab = static_cast<int>(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        // The tabs count only the pages that exist.
        int n = 0;
        // The counter moves only on pages that exist, as the null test comes first. With
        // s_Pages[0] missing, tab 0 leads to s_Pages[1] and tab 1 to s_Pages[2].
        for (HWND page : s_Pages)
            if (page && n++ == tab) ShowPage(page);
        // Rewrites the edits from the bars when the audio page comes up, so a box left empty shows
        // its level, 0, again.
        if (s_hShownPage == s_Pages[2])
            SetLevels(s_Pages[2], static_cast<int>(SendDlgItemMessageA(s_Pages[2], kMusicTrack, TBM_GETPOS, 0, 0)),
                      static_cast<int>(SendDlgItemMessageA(s_Pages[2], kSoundTrack, TBM_GETPOS, 0, 0)));
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) return TRUE;
        switch (LOWORD(wParam)) {
        case IDOK: {
            PlaySoundEffect("SBouOK1.wav", 0);
            HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
            SetWindowCursor(main, 0);
            // Must run before EndOptions, which destroys the pages it reads.
            int mask = ReadChanges();
            SetWindowCursor(main, 2);
            EndOptions(dialog, mask);
            break;
        }
        case IDCANCEL:
            PlaySoundEffect("SBouFer1.wav", 0);
            // The sliders and edits have changed the volumes directly; the record still holds the
            // values from before the dialog.
            SetMusicVolume(g_UserOptions.m_nMusicVolume);
            SetSoundVolume(g_UserOptions.m_nSoundVolume);
            // A result of 0 reads the same as OK with nothing in the mask, and ApplyChangedOptions
            // returns at once on it.
            EndOptions(dialog, 0);
            break;
        case kDefaultsButton: RestoreDefaults(dialog); break;
        default: break;
        }
        return TRUE;
    case WM_CLOSE:
        // Closing the window takes the Cancel path, so the volumes are put back and the pages
        // destroyed there too.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    default: return FALSE;
    }
}

// A null owner is replaced by the main window. A negative result, as for a dialog that could not
// be opened, becomes 0; a real mask is at most 0x7FF and passes unchanged.
int ShowOptionsDialog(HWND owner) {
    INT_PTR mask = RunModalDialog(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kOptionsDialog),
                                  owner ? owner : GetPaneWindow(PANE_MAIN_WINDOW), OptionsDialogProc, 0);
    return mask > 0 ? static_cast<int>(mask) : 0;
}

// ---- Applying the changes in game

static void ShowPane(int slot, int32_t visible) {
    PaneCommand(PANE_SHOW, slot, visible ? PANE_SHOW_SHOW : PANE_SHOW_HIDE);
}

// Panes of the game screen.

static void ApplyPanels(int mask, CGame* game, int room) {
    const UserOptions& o = g_UserOptions;
    bool puzzle = game && game->IsAnagramOrConundrum();
    bool crossAgrams = game && game->m_nGameType == kGameCrossAgrams;
    if (mask & kChangedScores) {
        // A Duplicate game has one list for its players, a Classic game one pane each. With three
        // players the panes are PANE_PLAYER_1 to PANE_PLAYER_1 + 2, so those slots must stay
        // consecutive.
        if (game && game->m_nGameType == kGameDuplicate)
            ShowPane(PANE_PLAYERS_LIST, o.m_bScoresVisible);
        else if (game && game->m_nGameType == kGameClassic)
            for (int i = 0; i < game->m_nPlayerCount; ++i) ShowPane(PANE_PLAYER_1 + i, o.m_bScoresVisible);
    }
    // With no game both puzzle tests are false, so the panes are still updated.
    if (!puzzle && !crossAgrams && room != kRoomChampionship) {
        if (mask & kChangedTilesLeft) ShowPane(PANE_BAG, o.m_bTilesLeftVisible);
        if (mask & kChangedMoveList) ShowPane(PANE_MOVE_LIST, o.m_bMoveListVisible);
        if (mask & kChangedUserComments) ShowPane(PANE_USER_COMMENT, o.m_bUserCommentsVisible);
        if (mask & kChangedDictionary) ShowPane(PANE_DICTIONARY, o.m_bDictionaryVisible);
        if ((mask & kChangedMentor) && room != kRoomNetwork) ShowPane(PANE_MENTOR, o.m_bMentorVisible);
    }
    // Kept outside the block above, because the clock also follows its option in the championship
    // room and in Conundrum.
    if ((mask & kChangedTimer) && !(game && game->m_nSubMode == kSubModeAnagram) && !crossAgrams)
        ShowPane(PANE_CLOCK, o.m_bTimerVisible);
}

// The sub-modes played on the standard board.
static bool OnStandardBoard(const CGame* game) {
    // The game must not be null; the callers test it first.
    return game->m_nSubMode != kSubModeAnagram && game->m_nSubMode != kSubModeConundrum;
}

static void ApplyRackSorting(CGame* game) {
    // The players' racks are arranged before the grid is filled, as the grid takes its rows from
    // them.
    for (int slot = 1; slot <= game->m_nPlayerCount; ++slot)
        if (CPlayer* player = game->PlayerAt(slot)) player->ArrangeRack(g_UserOptions.m_nRackSorting);
    if (game->m_nGameType == kGameClassic && OnStandardBoard(game) && game->m_pRacksGrid) {
        // Player slots count from 1 and grid rows from 0, hence slot - 1. The second limit keeps
        // to the rows the grid has: four players on a two-row grid fill rows 0 and 1.
        for (int slot = 1; slot <= game->m_nPlayerCount && slot <= game->m_pRacksGrid->Rows(); ++slot)
            if (CPlayer* player = game->PlayerAt(slot)) game->m_pRacksGrid->FillRow(slot - 1, player->m_Rack, RackPlaces());
        if (HWND window = game->m_pRacksGrid->GetWindow()) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
    ResetPlacement(game);
}

static void ApplySkinOption(CGame* game) {
    // Unlike ReadOptions, nothing here resets the bitmap flag of the play rooms, so they keep the
    // kind of background they had.
    PrepareRoomBackgrounds(g_UserOptions.m_nSkin);
    ApplySkin(SkinFileName(g_UserOptions.m_nSkin), 1);
    if (CTileGrid2D* opponent = GetOpponentRackGrid()) opponent->ReloadViewBackground();
    if (game && game->m_pRacksGrid) game->m_pRacksGrid->ReloadViewBackground();
}

// Expects g_UserOptions to hold the new values already. kChangedVolume has no step of its own,
// since the levels were set in the dialog, but it still leads to the question about keeping the
// options.
void ApplyChangedOptions(int mask) {
    if (mask == 0) return;
    CGame* game = GetCurrentGame();
    int room = GetCurrentRoom();
    // In the class room the panes are left alone, in line with DisableInapplicable, which switches
    // off all the panel boxes there.
    if (room != kRoomClass) ApplyPanels(mask, game, room);
    // The null test must precede the reads of the game. In the class room other game types qualify
    // too, except Quiz and the Anagram and Conundrum sub-modes.
    if ((mask & kChangedBoard) && game && game->m_nGameType != kGameQuiz &&
        (game->m_nGameType == kGameClassic || game->m_nGameType == kGameDuplicate || room == kRoomClass) &&
        OnStandardBoard(game))
        ReloadBoardScene(GetRoomContext(room));
    if ((mask & kChangedRackSorting) && game) ApplyRackSorting(game);
    if (mask & kChangedSkin) ApplySkinOption(game);
    EndOpenInGameMenu();
    // Any answer but Yes leaves the changes in force in memory; only the ini keeps its old values.
    if (ShowMessageBox(LoadText2(kTextKeepOptions), MB_YESNO) != IDYES) return;
    // Writes the whole record, not just the options named in the mask.
    WriteOptions();
    if (mask & kChangedSkin) {
        char theme[THEME_NAME_SIZE];
        // The theme is stored in a section of its own, and only when ThemeOfSkin reports one for
        // the skin file; otherwise the stored theme stays.
        if (ThemeOfSkin(SkinFileName(g_UserOptions.m_nSkin), theme))
            WritePrivateProfileStringA("settings", "theme", theme, GetCurrentIniPath());
    }
}
