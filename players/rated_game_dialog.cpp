// The rated-game dialog: the user's rating, the opponents offered near it (or all of them), the
// random opponent, the personality card and the game's time.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win32/user.h"
#include "play/game_settings.h"
#include "players/game_control.h"
#include "players/personality_chooser.h"
#include "players/rated_games.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/cursor_manager.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// Runs the modal dialog that settles opponent and time before a rated game. Opening it loads the
// opponent list and fills the box; the handlers then go from the selected line back to a list
// entry and keep the expected rating changes in step with it. Accept stores the timing and the
// opponent, Cancel restores the settings, and the game is requested only after the dialog has
// ended with IDOK. The list lives from WM_INITDIALOG to WM_DESTROY, so entries must be used before
// the window goes.
constexpr char kSoundOk[] = "SBouOK1.wav";
constexpr char kSoundClose[] = "SBouFer1.wav";
constexpr char kSoundChecked[] = "SCasCoh1.wav";
constexpr char kSoundCleared[] = "SCasDec.wav";
constexpr int kHelpCommand = 1565;
constexpr int kLineSize = 300;

// The rated game's time without a championship room to hold it: Standard, rated, 25 minutes a
// player, 3 minutes a move.
static GameSettings s_FallbackSettings = {0, kModeStandard, 1, 1, kTimingGameTime, 180000, 1500000, 0};

// Returns a reference, so writes land in the championship room itself when there is one. The
// fallback is static and keeps an accepted time for the next opening.
static GameSettings& RatedSettings() {
    GameSettings* room = GetChampionshipGameSettings();
    return room ? *room : s_FallbackSettings;
}

// Gives 0 when there is no current user, so callers need no check of their own.
static int UserRating() {
    const UserRecord* user = GetCurrentUserRecord();
    return user ? user->playRecords[kSlotRatedClassic].rating : 0;
}

static HWND OpponentBox(HWND dialog) {
    return GetDlgItem(dialog, kRatedOpponentBox);
}

// The entry of the selected line, or -1.
static int SelectedEntry(HWND dialog) {
    // The line number is not used as the list index. The name is taken out of the line's text and
    // looked up, which stays right even if the box orders its lines differently from the list.
    const LRESULT line = SendMessageA(OpponentBox(dialog), CB_GETCURSEL, 0, 0);
    if (line == CB_ERR) return -1;
    char text[kLineSize] = "";
    // CB_GETLBTEXTLEN leaves out the terminator: 299 characters just fit the 300-byte array, 300
    // are refused.
    if (SendMessageA(OpponentBox(dialog), CB_GETLBTEXTLEN, line, 0) >= kLineSize) return -1;
    SendMessageA(OpponentBox(dialog), CB_GETLBTEXT, line, reinterpret_cast<LPARAM>(text));
    return FindRatedOpponent(RatedOpponentNameOfLine(text).c_str());
}

// The changes are worked out against the line selected, for the user's classic rating.
static void PrecomputeForSelection(HWND dialog) {
    const int entry = SelectedEntry(dialog);
    // With no usable selection the earlier opponent rating and changes stay as they were.
    if (entry < 0) return;
    const int rating = GetRatedOpponentList()[static_cast<size_t>(entry)].rating;
    GetRatedGameChoice().opponentRating = rating;
    PrecomputeRatingChanges(UserRating(), rating);
}

static void OpenRatedDialog(HWND dialog) {
    SetWindowCursor(dialog, CURSOR_BUSY);
    SetDlgItemInt(dialog, kRatedUserRating, static_cast<UINT>(UserRating()), TRUE);
    // An empty first load is followed by a second with the flag set, so the box is empty only when
    // both find nobody.
    if (LoadRatedOpponentList(false) == 0) LoadRatedOpponentList(true);
    HWND box = OpponentBox(dialog);
    const auto& list = GetRatedOpponentList();
    LRESULT selected = 0;
    for (const RatedOpponentEntry& entry : list) {
        const std::string line = RatedOpponentLine(entry);
        const LRESULT at = SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (std::strcmp(entry.displayName, GetRatedGameChoice().opponent) == 0) selected = at;
    }
    const bool any = !list.empty();
    if (any) SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // Without any personality there is nobody to play.
    for (int id : {kRatedOk, kRatedPersonalityButton, kRatedRandomBox}) EnableWindow(GetDlgItem(dialog, id), any);
    SetWindowTextA(dialog, LoadText(nullptr, kTextRatedCaption));
    // Needs the selection made above, as it starts from the selected line.
    PrecomputeForSelection(dialog);
    GameSettings& settings = RatedSettings();
    // Makes the opening values the current settings, from which Cancel later fills RatedSettings()
    // again.
    SetCurrentGameSettings(settings);
    InitRatedGameTimingControls(dialog, settings);
    CenterWindow(dialog, GetParent(dialog));
    SetFocus(GetDlgItem(dialog, kRatedOk));
    SetWindowCursor(dialog, CURSOR_ARROW);
}

static void RandomClicked(HWND dialog) {
    const bool random = IsDlgButtonChecked(dialog, kRatedRandomBox) == BST_CHECKED;
    PlaySoundEffect(random ? kSoundChecked : kSoundCleared, 0);
    GetRatedGameChoice().random = random;
    ShowWindow(OpponentBox(dialog), random ? SW_HIDE : SW_SHOW);
    EnableWindow(GetDlgItem(dialog, kRatedPersonalityButton), !random);
    // Hiding the box does not clear its selection, so the changes are still worked out for the
    // line selected in it.
    PrecomputeForSelection(dialog);
}

static void ShowCard(HWND dialog) {
    PlaySoundEffect(kSoundOk, 0);
    const int entry = SelectedEntry(dialog);
    // The name has to be set before the card is shown. Without a selection no card opens, but the
    // focus still returns to OK.
    if (entry >= 0) SetPersonalityCardName(GetRatedOpponentList()[static_cast<size_t>(entry)].displayName);
    PrecomputeForSelection(dialog);
    if (entry >= 0) ShowPersonalityCard(dialog);
    SetFocus(GetDlgItem(dialog, kRatedOk));
}

static void Accept(HWND dialog) {
    const int entry = SelectedEntry(dialog);
    // Without a selection OK does nothing and the dialog stays open.
    if (entry < 0) return;
    PlaySoundEffect(kSoundOk, 0);
    ApplyRatedGameTiming(dialog, RatedSettings());
    const auto& list = GetRatedOpponentList();
    // The selected entry stands unless the random box is checked; then it is only handed to the
    // draw, whose result is used as an index into the same list.
    int chosen = entry;
    if (IsDlgButtonChecked(dialog, kRatedRandomBox) == BST_CHECKED)
        chosen = DrawRandomOpponent(list, UserRating(), entry);
    // Done before EndDialog, while the list that the entry belongs to still exists.
    ChooseRatedOpponent(list[static_cast<size_t>(chosen)], UserRating());
    EndDialog(dialog, IDOK);
}

static void Cancel(HWND dialog) {
    PlaySoundEffect(kSoundClose, 0);
    GetCurrentGameSettings(RatedSettings());
    EndDialog(dialog, IDCANCEL);
}

INT_PTR CALLBACK RatedGameDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: OpenRatedDialog(dialog); return FALSE; // the focus is OK's
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kRatedRandomBox: RandomClicked(dialog); return TRUE;
        case kRatedPersonalityButton: ShowCard(dialog); return TRUE;
        case kRatedOpponentBox:
            if (HIWORD(wParam) == CBN_SELCHANGE) PrecomputeForSelection(dialog);
            return TRUE;
        case kRatedOk: Accept(dialog); return TRUE;
        case kRatedCancel:
        case IDCANCEL: Cancel(dialog); return TRUE;
        case kHelpCommand:
            // Posted with wParam unchanged, so the main window gets the same command and handles
            // it from the message queue, not inside this call.
            if (HWND main = GetPaneWindow(PANE_MAIN_WINDOW)) PostMessageA(main, WM_COMMAND, wParam, 0);
            return TRUE;
        default: return FALSE;
        }
    case WM_DESTROY: FreeRatedOpponentList(); return FALSE;
    default: return FALSE;
    }
}

bool ShowRatedGameDialog(HWND parent) {
    // A result other than IDOK, including a dialog that could not be created, leaves no game
    // requested.
    if (RunModalDialog(nullptr, MAKEINTRESOURCEA(kRatedGameDialog), parent, RatedGameDialogProc, 0) != IDOK)
        return false;
    SetRatedGameRequest();
    return true;
}

int ShowRatedGameDialog() {
    return ShowRatedGameDialog(GetPaneWindow(PANE_MAIN_WINDOW)) ? 1 : 0;
}
