// The profiles dialog, the new-profile dialog and the profile editor.
#include "players/profiles_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/skinlor/skinlor.h"
#include "platform/win32/gdi.h"
#include "platform/win32/profile.h"
#include "platform/win32/user.h"
#include "players/profile_store.h"
#include "core/saved_game.h"
#include "players/statistics.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/audio_stream.h"
#include "shell/cursor_manager.h"
#include "shell/loop_state.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/themes.h"
#include "shell/window_helpers.h"

// The dialog's list holds at most this many names (the first in byte order).
constexpr int kMaxDialogProfiles = 106;
// Size of the buffers for composed messages. They are filled with snprintf, so a longer text is
// cut and stays terminated.
constexpr int kMessageSize = 512;

// Texts of the dialogs.
constexpr int kTextCannotDeleteConnected = 2428;
// This text is a format that takes the profile's name.
constexpr int kTextConfirmDelete = 2431;
constexpr int kTextHasSavedGames = 2435;
constexpr int kTextRatingRange = 2009;
constexpr int kTextCannotEditConnected = 3009;
constexpr int kTextAgeRange = 3052;
constexpr int kTextSaveChanges = 3056;
constexpr int kTextMan = 2447;
constexpr int kTextWoman = 2446;

// Where the card's painted texts go, in client pixels; the display name is drawn in the large font
// while it has fewer than kLargeNameLength characters.
constexpr POINT kCardNameAt = {274, 16};
// The card's texts are drawn with centred alignment, so each x is the middle of its text and not
// its left edge.
constexpr POINT kCardLanguageAt = {358, 167};
constexpr POINT kCardSexAt = {270, 167};
constexpr POINT kCardAgeAt = {176, 167};
constexpr int kLargeNameLength = 15;
// The card's frame, in dialog units.
constexpr RECT kCardFrame = {60, 1, 214, 93};

constexpr char kSoundOk[] = "SBouOK1.wav";
constexpr char kSoundClose[] = "SBouFer1.wav";
constexpr char kSoundChoice[] = "SOptSel1.wav";

// The level buttons from the highest level down, with their presets.
struct LevelButton {
    // Ties a level's radio button to the number stored in the record and to the starting rating it
    // proposes.
    int control, level, rating;
};
// The one table behind the three conversions below and the search for the checked button. A new
// level belongs here, and its control id must lie between kLevelNovice and kLevelClub to be part
// of the radio group.
static const LevelButton kLevels[] = {
    {kLevelClub, 3, 2000},
    {kLevelRegular, 2, 1500},
    {kLevelWithFriends, 1, 1000},
    {kLevelNovice, 0, 500},
};

// The profiles dialog's names, the name last created (selected when the list comes back) and the
// last button clicked in each of the new-profile dialog's radio groups.
static std::vector<std::string> s_Names;
// Set when a creation succeeds and read by the profiles dialog right after the new-profile dialog
// closes.
static std::string s_LastCreated;
// These hold control ids, not language, sex or level values. The new-profile dialog resets them
// each time it opens.
static int s_nLastLanguage = 0, s_nLastSex = 0, s_nLastLevel = 0;

// Gives 2000, 1500, 1000 or 500 for the four level buttons, and -1 for a control that isn't one of
// them.
int LevelPresetRating(int control) {
    for (const LevelButton& b : kLevels)
        if (b.control == control) return b.rating;
    return -1;
}

// Level number for a button; an unknown control counts as level 0, the novice's.
int LevelOfControl(int control) {
    for (const LevelButton& b : kLevels)
        if (b.control == control) return b.level;
    return 0;
}

// The inverse of LevelOfControl, used to show a stored record. A level outside 0 to 3 selects the
// novice button, so the group has a choice whatever the file holds.
int ControlOfLevel(int level) {
    for (const LevelButton& b : kLevels)
        if (b.level == level) return b.control;
    return kLevelNovice;
}

// ---- Small helpers

static HWND MainWindow() {
    return GetPaneWindow(PANE_MAIN_WINDOW);
}

// The box is owned by the dialog that raised it, so it opens over that dialog and not over the
// main window.
static void Warn(HWND owner, const char* text) {
    ShowMessageBoxOver(text, MB_OK | MB_ICONWARNING, owner);
}

// The buffer has the size of the about field, the longest text read this way; anything longer is
// cut to fit it.
static std::string ItemText(HWND dialog, int id) {
    char text[kUserAboutSize];
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

static bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Falls back to the system's dialog font while a skin font is not loaded. The result is borrowed
// either way, and the caller must not delete it.
static HFONT FontOr(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// ---- The profiles dialog

static void BuildNameList() {
    // Refills s_Names from the store. It has to run before FillList, which only copies these names
    // into the list box.
    ListProfiles(&s_Names, kMaxDialogProfiles, true);
}

// The selected name, or "" with none.
static std::string SelectedName(HWND dialog) {
    HWND list = GetDlgItem(dialog, kProfileList);
    LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return "";
    char name[kUserNameSize + 1] = "";
    // LB_GETTEXT takes no buffer size, so the length is asked for first. The buffer has one byte
    // more than the longest text let through, for the terminator.
    if (SendMessageA(list, LB_GETTEXTLEN, index, 0) > kUserNameSize) return "";
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(name));
    return name;
}

// Returns false, with the selection unchanged, for a null or empty name or one that isn't listed.
// The callers then choose a row themselves.
static bool SelectName(HWND list, const char* name) {
    if (!name || !name[0]) return false;
    // A start index of -1 searches from the top of the list. The whole text must match, though the
    // list box ignores case.
    LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    if (index == LB_ERR) return false;
    SendMessageA(list, LB_SETCURSEL, index, 0);
    return true;
}

static void FillList(HWND dialog) {
    HWND list = GetDlgItem(dialog, kProfileList);
    // The old rows are cleared first, so a refill doesn't add the names a second time. This drops
    // the selection too, and the callers set it again.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : s_Names) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// The card's fields from the selected profile, and the buttons that need one.
static void RefreshCard(HWND dialog) {
    const std::string name = SelectedName(dialog);
    UserRecord record;
    // The record is read from disk at each refresh, so edits show at once. With no name nothing is
    // read, and a result below zero leaves the card's fields empty.
    const bool shown = !name.empty() && ReadUserRecord(name.c_str(), &record) >= 0;
    // Writes a signed number, or empties the field when there is no record to show, so the
    // previous profile's figures don't stay on the card.
    auto number = [&](int id, int value) {
        if (shown)
            SetDlgItemInt(dialog, id, static_cast<UINT>(value), TRUE);
        else
            SetDlgItemTextA(dialog, id, "");
    };
    number(kProfileRating, record.playRecords[kSlotRatedClassic].rating);
    number(kProfileOnlineRating, PlayRecordSlot(record, kSlotNetworkClassic).rating);
    number(kProfileBestRating, record.playRecords[kSlotRatedClassic].bestRating);
    SetDlgItemTextA(dialog, kProfileAbout, shown ? record.about : "");
    // The buttons depend on the list having names, not on the record being readable, so a profile
    // whose file is damaged can still be deleted.
    const bool any = !s_Names.empty();
    for (int id : {kProfileConnect, kProfileDelete, kProfileStats, kProfileEdit})
        EnableWindow(GetDlgItem(dialog, id), any);
    // The name, age, sex and language are painted, not held in controls. The erase is needed
    // because PaintCard draws with a transparent background, and the new name would otherwise lie
    // over the old one.
    InvalidateRect(dialog, nullptr, TRUE);
}

// The display name, age, sex and language of the selected profile over the card.
static void PaintCard(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    RECT card = kCardFrame;
    // The frame is given in dialog units and converted here, so it follows the dialog's font. The
    // texts use fixed pixels.
    MapDialogRect(dialog, &card);
    // The frame is drawn even when no profile is selected. The system owns this brush, so it is
    // not deleted.
    FrameRect(dc, &card, GetSysColorBrush(COLOR_3DSHADOW));
    const std::string name = SelectedName(dialog);
    UserRecord record;
    if (!name.empty() && ReadUserRecord(name.c_str(), &record) >= 0) {
        HPALETTE palette = GetProgramPalette();
        // The palette is selected only when the program has one, and the old one is kept so it can
        // be put back before the paint ends.
        HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        if (palette) RealizePalette(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextAlign(dc, TA_CENTER | TA_TOP);
        // Fourteen characters still get the large font; fifteen and more get the small one.
        const bool large = std::strlen(record.displayName) < static_cast<size_t>(kLargeNameLength);
        // Only this first selection saves the previous font. The second one replaces a skin font,
        // and its result is not needed.
        HGDIOBJ oldFont = SelectObject(dc, FontOr(large ? SkinFont4 : SkinFont7));
        SetTextColor(dc, PALETTERGB(0, 0, 1));
        TextOutA(dc, kCardNameAt.x, kCardNameAt.y, record.displayName, static_cast<int>(std::strlen(record.displayName)));
        SelectObject(dc, FontOr(SkinFont7));
        SetTextColor(dc, PALETTERGB(255, 0, 0));
        // Language 1 is shown as "FR" and other values as "UK". Both have two letters, hence the
        // fixed length in the call below.
        const char* language = record.language == 1 ? "FR" : "UK";
        TextOutA(dc, kCardLanguageAt.x, kCardLanguageAt.y, language, 2);
        const std::string sex = LoadText(nullptr, record.sex == 1 ? kTextWoman : kTextMan);
        TextOutA(dc, kCardSexAt.x, kCardSexAt.y, sex.c_str(), static_cast<int>(sex.size()));
        const std::string age = std::to_string(record.age);
        TextOutA(dc, kCardAgeAt.x, kCardAgeAt.y, age.c_str(), static_cast<int>(age.size()));
        // The device context gets its own font back before EndPaint, so it doesn't hold on to a
        // skin font that may be replaced later.
        SelectObject(dc, oldFont);
        if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    }
    EndPaint(dialog, &ps);
}

static void OpenProfilesDialog(HWND dialog) {
    CenterWindow(dialog, MainWindow());
    FillList(dialog);
    HWND list = GetDlgItem(dialog, kProfileList);
    const UserRecord* user = GetCurrentUserRecord();
    // A current record with an empty name means that nobody is connected.
    const bool connected = user && user->name[0];
    if (!s_Names.empty()) {
        bool found = false;
        // The connected user is preselected, or else the last one noted in the global ini. If that
        // name is missing or no longer listed, the first row is taken, so a list with names has a
        // selection.
        if (connected) {
            found = SelectName(list, user->name);
        } else {
            char last[kLastUserSize] = "";
            if (LPCSTR global = GetGlobalIniPath())
                GetPrivateProfileStringA("settings", "LastUser", "", last, sizeof last, global);
            found = SelectName(list, last);
        }
        if (!found) SendMessageA(list, LB_SETCURSEL, 0, 0);
    }
    // Just one of the two buttons shows: Quit when nobody is connected, Cancel when somebody is.
    // The close box relies on this to choose its answer.
    ShowWindow(GetDlgItem(dialog, kProfilesQuit), connected ? SW_HIDE : SW_SHOW);
    ShowWindow(GetDlgItem(dialog, kProfilesCancelled), connected ? SW_SHOW : SW_HIDE);
    // Called by hand because setting the selection from code sends no LBN_SELCHANGE.
    RefreshCard(dialog);
}

// Connects the selected profile, its theme and skin with it. A connection that was refused (its
// reason shown by the store) keeps the dialog open.
static void ConnectSelected(HWND dialog) {
    const std::string name = SelectedName(dialog);
    if (name.empty()) return;
    if (LPCSTR data = GetDataFolder()) DeleteStreamFiles(data);
    SetWindowCursor(MainWindow(), CURSOR_BUSY);
    // The result is not tested, because it is also false when the user is connected but refused
    // the layout of a larger desktop. The current record's name, compared next, tells whether the
    // connection was made.
    ConnectUser(name.c_str());
    const UserRecord* user = GetCurrentUserRecord();
    const bool connected = user && std::strcmp(user->name, name.c_str()) == 0;
    if (connected) {
        // The order matters: the user gives the theme, the theme gives the skin, and the
        // application's settings take the theme before the skin is applied.
        char theme[THEME_NAME_SIZE], skin[THEME_NAME_SIZE];
        GetUserTheme(theme, name.c_str());
        GetThemeSkin(skin, theme);
        if (ApplicationState* app = GetApp(); app && app->m_settings)
            std::snprintf(app->m_settings->m_theme, sizeof app->m_settings->m_theme, "%s", theme);
        ApplySkin(skin, 0);
    }
    // The cursor is restored before the dialog ends, and also after a refusal, when the dialog
    // stays open.
    SetWindowCursor(MainWindow(), CURSOR_ARROW);
    if (connected) EndDialog(dialog, kProfilesConnected);
}

// Rebuilds the list after a creation or a deletion. It selects the given name if it is listed,
// otherwise the row number in fallback, kept within the list.
static void ReloadList(HWND dialog, const char* select, LRESULT fallback) {
    BuildNameList();
    FillList(dialog);
    HWND list = GetDlgItem(dialog, kProfileList);
    if (!SelectName(list, select) && !s_Names.empty()) {
        LRESULT last = static_cast<LRESULT>(s_Names.size()) - 1;
        // Deleting row 2 of three leaves rows 0 and 1, so the fallback of 2 becomes 1, the new
        // last row. An empty list never gets here, as the upper bound would be -1.
        SendMessageA(list, LB_SETCURSEL, std::clamp<LRESULT>(fallback, 0, last), 0);
    }
    RefreshCard(dialog);
}

static void DeleteSelected(HWND dialog) {
    const std::string name = SelectedName(dialog);
    if (name.empty()) return;
    const UserRecord* user = GetCurrentUserRecord();
    // The connected user's profile is in use and would be written again at the disconnect, so it
    // can't be deleted from here.
    if (user && name == user->name) {
        Warn(dialog, LoadText(nullptr, kTextCannotDeleteConnected));
        return;
    }
    char question[kMessageSize];
    std::snprintf(question, sizeof question, LoadText(nullptr, kTextConfirmDelete), name.c_str());
    if (ShowMessageBoxOver(question, MB_YESNO | MB_ICONQUESTION, dialog) != IDYES) return;
    // The second question comes only for profiles with saved games. Anything but Yes to either
    // question leaves the profile untouched.
    if (ProfileHasSavedGames(name.c_str()) &&
        ShowMessageBoxOver(LoadText(nullptr, kTextHasSavedGames), MB_YESNO | MB_ICONQUESTION, dialog) != IDYES)
        return;
    // The row is read before the deletion, as the reload empties the list and its selection with
    // it.
    const LRESULT index = SendMessageA(GetDlgItem(dialog, kProfileList), LB_GETCURSEL, 0, 0);
    // The result is not used: the reload reads the folders again and shows what is left.
    DeleteUserProfile(name.c_str());
    ReloadList(dialog, nullptr, index);
}

static void EditSelected(HWND dialog) {
    const std::string name = SelectedName(dialog);
    if (name.empty()) return;
    const UserRecord* user = GetCurrentUserRecord();
    // The connected user's record lives in memory and is saved at the disconnect, which would
    // overwrite changes made to the file by the editor.
    if (user && name == user->name) {
        Warn(dialog, LoadText(nullptr, kTextCannotEditConnected));
        return;
    }
    // The editor gets a pointer into this local string. That works because the call returns only
    // after the editor has closed, so the string outlives it.
    RunModalDialog(nullptr, MAKEINTRESOURCEA(kProfileEditorDialog), dialog, ProfileEditorProc,
                   reinterpret_cast<LPARAM>(name.c_str()));
    // Refreshed whatever the editor answered, as the card is read from the file again.
    RefreshCard(dialog);
}

INT_PTR CALLBACK ProfilesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: OpenProfilesDialog(dialog); return TRUE;
    case WM_PAINT: PaintCard(dialog); return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case kProfileList:
            // One click shows the card, a double click connects. The two notifications share the
            // list's control id, so the code in the high word decides.
            if (code == LBN_SELCHANGE) RefreshCard(dialog);
            if (code == LBN_DBLCLK) ConnectSelected(dialog);
            return TRUE;
        case kProfileConnect: PlaySoundEffect(kSoundOk, 0); ConnectSelected(dialog); return TRUE;
        case kProfileNew:
            PlaySoundEffect(kSoundOk, 0);
            // The list is reloaded only when a profile was created, and the new name is selected.
            // Row 0 is the fallback should the name not be listed.
            if (ShowNewProfileDialog(dialog)) ReloadList(dialog, s_LastCreated.c_str(), 0);
            return TRUE;
        case kProfileDelete: PlaySoundEffect(kSoundOk, 0); DeleteSelected(dialog); return TRUE;
        case kProfileEdit: PlaySoundEffect(kSoundOk, 0); EditSelected(dialog); return TRUE;
        case kProfileStats: {
            PlaySoundEffect(kSoundOk, 0);
            const std::string name = SelectedName(dialog);
            if (!name.empty()) ShowStatistics(dialog, nullptr, name.c_str());
            return TRUE;
        }
        case kProfilesCancelled:
        // The button's own id is the dialog's result, so the caller can tell quitting from
        // cancelling.
        case kProfilesQuit: PlaySoundEffect(kSoundClose, 0); EndDialog(dialog, id); return TRUE;
        case IDCANCEL:
            // The close box answers as the button that shows.
            PlaySoundEffect(kSoundClose, 0);
            EndDialog(dialog, IsWindowVisible(GetDlgItem(dialog, kProfilesQuit)) ? kProfilesQuit : kProfilesCancelled);
            return TRUE;
        default: return FALSE;
        }
    }
    default: return FALSE;
    }
}

// The names are built before the dialog runs, because its opening message fills the list from
// them, and they are dropped when it closes. The modeless dialog is disabled for that time and
// enabled again before the result is returned.
INT_PTR ShowProfilesDialog(HWND owner) {
    BuildNameList();
    EnableModelessDialog(FALSE);
    INT_PTR result = RunModalDialog(nullptr, MAKEINTRESOURCEA(kProfilesDialog), owner, ProfilesDialogProc, 0);
    EnableModelessDialog(TRUE);
    s_Names.clear();
    return result;
}

// ---- The new-profile dialog and the editor

static HWND AgeSpin(HWND dialog) {
    return GetDlgItem(dialog, kNewProfileAge);
}

// Sets the limits shared by the creation form and the editor. It must come before the age is set,
// so that the value meets a spin control that already has its range.
static void PrepareFormFields(HWND dialog) {
    SendDlgItemMessageA(dialog, kNewProfileName, EM_LIMITTEXT, kTypedNameLength, 0);
    // The about text keeps one byte of its field for the terminator.
    SendDlgItemMessageA(dialog, kNewProfileAbout, EM_LIMITTEXT, kUserAboutLength, 0);
    SendMessageA(AgeSpin(dialog), SKLR_MSG_SPIN_RANGE, static_cast<WPARAM>(-1), MAKELONG(kYoungestUser, kOldestUser));
}

static int TypedAge(HWND dialog) {
    return static_cast<int>(SendMessageA(AgeSpin(dialog), SKLR_MSG_SPIN_GET, 0, 0));
}

// Both limits are accepted. On a refusal the warning is shown here, so the callers just return and
// leave the form open.
static bool AgeAccepted(HWND dialog, int age) {
    if (age >= kYoungestUser && age <= kOldestUser) return true;
    Warn(dialog, LoadText(nullptr, kTextAgeRange));
    return false;
}

// The radio groups: their first and last ids and the button last clicked.
struct RadioGroup {
    // A group covers the ids from first to last, both included, so its buttons need consecutive
    // ids. The pointer leads to the static that remembers the last click.
    int first, last;
    int* clicked;
};
static const RadioGroup kRadioGroups[] = {
    {kNewProfileEnglish, kNewProfileFrench, &s_nLastLanguage},
    {kNewProfileWoman, kNewProfileMan, &s_nLastSex},
    {kLevelNovice, kLevelClub, &s_nLastLevel},
};

// A click on a radio button checks it alone in its group, with the selection sound when the
// group's choice changes.
static void RadioClicked(HWND dialog, int id) {
    for (const RadioGroup& g : kRadioGroups) {
        // Ids outside all three ranges, such as those of Create and Cancel, pass through without
        // effect.
        if (id < g.first || id > g.last) continue;
        CheckRadioButton(dialog, g.first, g.last, id);
        // The remembered id is compared before it is updated; the other way round the sound would
        // never play.
        if (*g.clicked != id) PlaySoundEffect(kSoundChoice, 0);
        *g.clicked = id;
    }
}

static int CheckedLevelControl(HWND dialog) {
    for (const LevelButton& b : kLevels)
        if (Checked(dialog, b.control)) return b.control;
    return kLevelNovice;
}

// Checks the form in turn: age, name, name already listed, then rating. The first failure shows
// its own message and leaves the dialog open with what was typed.
static void CreateFromForm(HWND dialog) {
    const int age = TypedAge(dialog);
    if (!AgeAccepted(dialog, age)) return;
    char name[kUserNameSize] = "";
    const std::string typed = ItemText(dialog, kNewProfileName);
    if (int fault = PrepareProfileName(typed.c_str(), name, true)) {
        // The message shows the prepared name when there is one. For an entry of spaces alone
        // nothing is left after trimming, so the typed text is shown instead.
        ShowProfileNameFault(fault, name[0] ? name : typed.c_str(), dialog);
        return;
    }
    // An exact comparison with the listed names. One that differs only in case passes here and is
    // refused by CreateUserProfile.
    if (std::any_of(s_Names.begin(), s_Names.end(), [&](const std::string& n) { return n == name; })) {
        Warn(dialog, LoadText(nullptr, kTextNameTaken));
        return;
    }
    // A text that isn't a number reads as 0 and then goes through the same range check.
    const int rating = static_cast<int>(GetDlgItemInt(dialog, kNewProfileRating, nullptr, TRUE));
    if (rating < kLowestInitialRating || rating > kHighestInitialRating) {
        Warn(dialog, LoadText(nullptr, kTextRatingRange));
        return;
    }
    const std::string about = ItemText(dialog, kNewProfileAbout);
    // English is stored as 0 and French as 1, the values that the card and the editor read back.
    const int language = Checked(dialog, kNewProfileEnglish) ? 0 : 1;
    const int sex = Checked(dialog, kNewProfileWoman) ? 1 : 0;
    const int level = LevelOfControl(CheckedLevelControl(dialog));
    char created[kUserNameSize];
    std::snprintf(created, sizeof created, "%s", name);
    // The store shows the reason for a refusal itself, over this dialog, so the form simply stays
    // open.
    if (!CreateUserProfile(created, name, about.c_str(), language, 0, rating, age, sex, level, dialog)) return;
    s_LastCreated = created;
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK NewProfileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        PrepareFormFields(dialog);
        // The opening rating, 1500, belongs to the level checked two lines below; the two must
        // agree.
        SetDlgItemInt(dialog, kNewProfileRating, LevelPresetRating(kLevelRegular), TRUE);
        SendMessageA(AgeSpin(dialog), SKLR_MSG_SPIN_SET, kDefaultUserAge, 0);
        CheckRadioButton(dialog, kLevelNovice, kLevelClub, kLevelRegular);
        CheckRadioButton(dialog, kNewProfileWoman, kNewProfileMan, kNewProfileMan);
        CheckRadioButton(dialog, kNewProfileEnglish, kNewProfileFrench, kNewProfileFrench);
        // The remembered ids are set to the buttons just checked. Without this, a first click on
        // the current choice would play the selection sound, or an earlier opening's choice would
        // keep it silent.
        s_nLastLanguage = kNewProfileFrench;
        s_nLastSex = kNewProfileMan;
        s_nLastLevel = kLevelRegular;
        CenterWindow(dialog, MainWindow());
        return TRUE;
    case WM_COMMAND: {
        // Edit fields send commands too, and only clicks may go on, or typing would put the preset
        // rating back. Escape arrives as IDCANCEL with a high word of 0, so it passes as a click.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        const int id = LOWORD(wParam);
        RadioClicked(dialog, id);
        // Every click shows the selected level's preset: the initial rating is always it.
        SetDlgItemInt(dialog, kNewProfileRating, LevelPresetRating(CheckedLevelControl(dialog)), TRUE);
        if (id == kNewProfileCreate) {
            PlaySoundEffect(kSoundOk, 0);
            CreateFromForm(dialog);
        } else if (id == IDCANCEL) {
            PlaySoundEffect(kSoundClose, 0);
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

bool ShowNewProfileDialog(HWND parent) {
    // Only the result 1, given after a successful creation, counts; cancelling gives 0.
    return RunModalDialog(nullptr, MAKEINTRESOURCEA(kNewProfileDialog), parent, NewProfileDialogProc, 0) == 1;
}

// The editor keeps the profile's name in the dialog's user data.
static std::string EditedName(HWND dialog) {
    // The pointer belongs to the caller of the editor and is valid while the dialog runs. It is
    // null if the editor could not open.
    const char* name = reinterpret_cast<const char*>(GetWindowLongPtrA(dialog, DWLP_USER));
    return name ? name : "";
}

static bool OpenEditor(HWND dialog, const char* name) {
    UserRecord record;
    // A missing name or an unreadable record is refused before any field is filled, and the dialog
    // procedure then closes the editor.
    if (!name || !name[0] || ReadUserRecord(name, &record) < 0) return false;
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(name));
    PrepareFormFields(dialog);
    SetDlgItemTextA(dialog, kNewProfileName, record.name);
    SendMessageA(AgeSpin(dialog), SKLR_MSG_SPIN_SET, static_cast<WPARAM>(record.age), 0);
    CheckRadioButton(dialog, kNewProfileWoman, kNewProfileMan, record.sex == 1 ? kNewProfileWoman : kNewProfileMan);
    CheckRadioButton(dialog, kNewProfileEnglish, kNewProfileFrench,
                     record.language == 0 ? kNewProfileEnglish : kNewProfileFrench);
    SetDlgItemTextA(dialog, kNewProfileAbout, record.about);
    CheckRadioButton(dialog, kLevelNovice, kLevelClub, ControlOfLevel(record.level));
    SetDlgItemInt(dialog, kNewProfileRating, static_cast<UINT>(record.playRecords[kSlotRatedClassic].rating), TRUE);
    CenterWindow(dialog, MainWindow());
    return true;
}

// Writes back the age and the about text only. The name, sex, language, level and rating that the
// form shows are not taken from it.
static void SaveEdits(HWND dialog) {
    UserRecord record;
    const std::string name = EditedName(dialog);
    // The record is read again, so the fields that are not edited keep the file's values, and
    // WriteUserRecord gets a record that was read from the file it goes to.
    if (ReadUserRecord(name.c_str(), &record) < 0) {
        EndDialog(dialog, 0);
        return;
    }
    const int age = TypedAge(dialog);
    // Refused before the question is asked, so the user can correct the age in the open editor.
    if (!AgeAccepted(dialog, age)) return;
    std::snprintf(record.about, sizeof record.about, "%s", ItemText(dialog, kNewProfileAbout).c_str());
    record.age = age;
    // The file is written only after a Yes. A No skips the write and still closes the editor with
    // 1, which EditSelected doesn't look at.
    if (ShowMessageBoxOver(LoadText(nullptr, kTextSaveChanges), MB_YESNO | MB_ICONQUESTION, dialog) == IDYES &&
        !WriteUserRecord(&record)) {
        // The path starts empty, so the message stays readable if no path is given for the name.
        char path[kUserFilePathSize] = "";
        GetUserRecordPath(name.c_str(), path);
        char text[kMessageSize];
        std::snprintf(text, sizeof text, "%s %s.", LoadText(nullptr, kTextCannotWriteFile), path);
        Warn(dialog, text);
    }
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK ProfileEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        if (!OpenEditor(dialog, reinterpret_cast<const char*>(lParam))) EndDialog(dialog, 0);
        return TRUE;
    case WM_COMMAND:
        // Changes in the text fields arrive as commands as well and are ignored here: the form is
        // read once, when OK is clicked.
        if (HIWORD(wParam) != BN_CLICKED) return FALSE;
        if (LOWORD(wParam) == kProfileEditorOk) {
            PlaySoundEffect(kSoundOk, 0);
            SaveEdits(dialog);
        } else if (LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect(kSoundClose, 0);
            EndDialog(dialog, 0);
        }
        return TRUE;
    default: return FALSE;
    }
}
