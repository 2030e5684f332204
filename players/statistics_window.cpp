// The player statistics window: the tabbed dialog over one profile, its three pages and the
// head-to-head records of the rated games.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win32/commctrl.h"
#include "platform/win32/gdi.h"
#include "platform/win32/user.h"
#include "players/statistics.h"
#include "players/user_record.h"
#include "shell/app_state.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/sound.h"
#include "shell/window_helpers.h"

// Runs a modal dialog over one profile, with three child pages inside a tab control.
// ShowStatistics reads the record, and OpenWindow copies it into a heap object kept in the
// dialog's DWLP_USER slot. The pages hold no data of their own: they reach that object through
// their grandparent, so it must be stored before they are created. A refresh message replaces the
// copy first and is then passed on to the pages, which refill their controls from it. Typing in
// the about box goes the other way, into the copy and the connected user's record. The object is
// freed on WM_DESTROY.
constexpr int kTextCaption = 2406;
constexpr int kTextProfileTab = 2407;
constexpr int kTextPlayRoomTab = 2963;
constexpr int kTextChampionshipTab = 2408;
constexpr int kTextEnglish = 2449;
constexpr int kTextFrench = 2448;
// Sizes the page array and bounds the tab index. OpenWindow sets one entry for each page, so a new
// tab needs both changed.
constexpr int kPageCount = 3;

constexpr char kSoundOk[] = "SBouOK1.wav";
constexpr char kSoundTab[] = "SMenCli1.wav";

// The window's own data: the record shown, the pages and the tab shown.
struct StatisticsWindow {
    // A copy, so the caller's record need not outlive the opening or refresh message that brought
    // it.
    UserRecord record;
    // Indexed by tab position. An entry is null while its page is being created, or if creation
    // failed, so users of the array test it.
    HWND pages[kPageCount] = {};
    int shown = 0;
};

// Null before OpenWindow has stored the object and again after WM_DESTROY. Messages can arrive at
// both times, so callers test the result.
static StatisticsWindow* WindowData(HWND dialog) {
    return reinterpret_cast<StatisticsWindow*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// A page lies in the tab control, which lies in the window.
static StatisticsWindow* PageData(HWND page) {
    return WindowData(GetParent(GetParent(page)));
}

// Profiles are matched by name, case included. A current record with an empty name counts as
// nobody connected.
static bool IsConnectedUser(const UserRecord& record) {
    const UserRecord* user = GetCurrentUserRecord();
    return user && user->name[0] && std::strncmp(user->name, record.name, kUserNameSize) == 0;
}

// ---- Tab pages

HWND AddTabPage(HWND dialog, int index, int templateId, int tabControl, const char* caption, DLGPROC procedure) {
    HWND tab = GetDlgItem(dialog, tabControl);
    // Without the tab control there is no parent for the page, so nothing is created.
    if (!tab) return nullptr;
    // The caption is copied first: the page's set-up may load texts of its own.
    char text[kTabCaptionSize];
    // Cuts the caption to 31 characters and ends it with a null; a null caption becomes an empty
    // one.
    std::snprintf(text, sizeof text, "%s", caption ? caption : "");
    // The page's WM_INITDIALOG is handled before this call returns, so the page fills its controls
    // here. Whatever its procedure reads from the window must already be in place.
    HWND page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(templateId), tab, procedure, 0);
    // The tab is inserted after this test, so a page that could not be made leaves no tab behind.
    if (!page) return nullptr;
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return page;
}

// Fits every page to the tab control's display area.
static void FitPages(HWND dialog, StatisticsWindow* data) {
    HWND tab = GetDlgItem(dialog, kStatisticsTab);
    RECT area;
    GetClientRect(tab, &area);
    // With FALSE the control turns its own rectangle into the area left for a page below the tabs.
    // The pages are its children, so the result serves directly as their position.
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (HWND page : data->pages)
        if (page)
            SetWindowPos(page, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

// The index must lie within the page array; the callers pass 0 or a checked index. The other pages
// are hidden first so that two never show together.
static void ShowPage(StatisticsWindow* data, int index) {
    for (int i = 0; i < kPageCount; ++i)
        if (data->pages[i] && i != index) ShowWindow(data->pages[i], SW_HIDE);
    if (HWND page = data->pages[index]) {
        ShowWindow(page, SW_SHOW);
        SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    // Recorded even when the page is missing, so that choosing the same tab again does nothing.
    data->shown = index;
}

static void SetCaption(HWND dialog, const UserRecord& record) {
    char caption[kUserNameSize + 64];
    // The loaded text is itself the format, so it must hold one string conversion for the name and
    // no other. For "Anne" the caption reads "Profil du joueur - Anne".
    std::snprintf(caption, sizeof caption, LoadText(nullptr, kTextCaption), record.name);
    SetWindowTextA(dialog, caption);
}

// ---- The profile page

static void FillProfilePage(HWND page) {
    StatisticsWindow* data = PageData(page);
    if (!data) return;
    const UserRecord& r = data->record;
    HWND about = GetDlgItem(page, kPageAbout);
    // The limit holds for what the user types; it does not shorten text set by the program.
    SendMessageA(about, EM_LIMITTEXT, kUserAboutLength, 0);
    // Decided again on each fill, so a refresh with another profile's record also changes whether
    // the box can be edited.
    SendMessageA(about, EM_SETREADONLY, IsConnectedUser(r) ? FALSE : TRUE, 0);
    SetWindowTextA(about, r.about);
    SetDlgItemTextA(page, kPageName, r.displayName);
    // Language 1 is shown as French and any other value as English.
    SetDlgItemTextA(page, kPageLanguage, LoadText(nullptr, r.language == 1 ? kTextFrench : kTextEnglish));
    SetDlgItemTextA(page, kPageKind, r.playerKind != 0 ? "CPU" : "Human");
    // TRUE makes the control show the value as signed, so a negative rating survives the cast to
    // UINT.
    SetDlgItemInt(page, kPageRating, static_cast<UINT>(r.playRecords[kSlotRatedClassic].rating), TRUE);
}

// A change of the connected user's about text goes into the user's record at once.
static void AboutChanged(HWND page) {
    StatisticsWindow* data = PageData(page);
    UserRecord* user = GetCurrentUserRecord();
    // Edits count only when the profile shown is the connected user's; otherwise this profile's
    // text would overwrite the user's own.
    if (!data || !user || !IsConnectedUser(data->record)) return;
    char text[kUserAboutSize];
    GetDlgItemTextA(page, kPageAbout, text, sizeof text);
    // The window's copy is changed along with the user's record, so both hold the same text. Only
    // the records in memory are written here.
    std::snprintf(data->record.about, sizeof data->record.about, "%s", text);
    std::snprintf(user->about, sizeof user->about, "%s", text);
}

INT_PTR CALLBACK ProfilePageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
    // The first fill and a refresh are the same work. The message's own parameter is ignored
    // because the window's copy already holds the new record.
    case kStatisticsRefreshMessage: FillProfilePage(page); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kPageAbout && HIWORD(wParam) == EN_CHANGE) AboutChanged(page);
        return TRUE;
    default: return FALSE;
    }
}

// ---- The results pages

// The width of a word in the results' font.
static int WordWidth(HWND edit, const char* word) {
    HDC dc = GetDC(edit);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0));
    // A fresh device context does not carry the control's font, and measuring without it would
    // give widths that don't fit the tab limits. A control that reports no font is measured in the
    // default GUI font.
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    GetTextExtentPoint32A(dc, word, static_cast<int>(std::strlen(word)), &size);
    // The old font must be put back before the context is released.
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return size.cx;
}

static void FillResultsPage(HWND page, bool championship) {
    StatisticsWindow* data = PageData(page);
    if (!data) return;
    HWND edit = GetDlgItem(page, kPageResults);
    // Measures in the edit control that will show the text, so the tabs chosen suit its font.
    auto width = [edit](const char* word) { return WordWidth(edit, word); };
    const std::string text = championship ? BuildChampionshipStatistics(data->record, width)
                                          : BuildPlayRoomStatistics(data->record, width);
    SetWindowTextA(edit, text.c_str());
}

INT_PTR CALLBACK PlayRoomPageProc(HWND page, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // Head-to-head records belong to the rated games, so this page hides the button. It is
        // disabled too, so it takes no input.
        ShowWindow(GetDlgItem(page, kPageOpponentsButton), SW_HIDE);
        EnableWindow(GetDlgItem(page, kPageOpponentsButton), FALSE);
        FillResultsPage(page, false);
        return TRUE;
    case kStatisticsRefreshMessage: FillResultsPage(page, false); return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK ChampionshipPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
    case kStatisticsRefreshMessage: FillResultsPage(page, true); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == kPageOpponentsButton && HIWORD(wParam) == BN_CLICKED) {
            PlaySoundEffect(kSoundOk, 0);
            // The dialog reads the record while handling WM_INITDIALOG and keeps no pointer to it.
            // Its parent is the statistics window, two levels above the page.
            if (StatisticsWindow* data = PageData(page))
                RunModalDialog(nullptr, MAKEINTRESOURCEA(kOpponentsDialog), GetParent(GetParent(page)),
                               OpponentsDialogProc, reinterpret_cast<LPARAM>(&data->record));
        }
        return TRUE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK OpponentsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* record = reinterpret_cast<const UserRecord*>(lParam);
        // Without a record the dialog still opens, with its controls unfilled.
        if (!record) return TRUE;
        SetDlgItemTextA(dialog, kOpponentsName, record->name);
        SetDlgItemInt(dialog, kOpponentsRating, static_cast<UINT>(record->playRecords[kSlotRatedClassic].rating),
                      TRUE);
        HWND list = GetDlgItem(dialog, kOpponentsList);
        for (const OpponentRecord& o : record->opponents) {
            const std::string line = FormatOpponentLine(o.name, o.wins, o.losses, o.draws);
            // An ordinary list box keeps its own copy of the string, so the line may go out of
            // scope after each turn.
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        }
        CenterWindow(dialog, GetParent(dialog));
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect(kSoundOk, 0);
            // OK and Cancel end the dialog alike, since nothing here can be changed or undone.
            EndDialog(dialog, IDOK);
        }
        return TRUE;
    default: return FALSE;
    }
}

// ---- The window

static void OpenWindow(HWND dialog, const UserRecord* given) {
    // Owned by the dialog from the next steps on and deleted on WM_DESTROY.
    auto* data = new StatisticsWindow();
    if (given) data->record = *given;
    // Must come before the pages are made: they fill themselves during creation and would stay
    // empty if they found no data here.
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(data));
    SetCaption(dialog, data->record);
    data->pages[0] = AddTabPage(dialog, 0, kProfilePage, kStatisticsTab, LoadText(nullptr, kTextProfileTab),
                                ProfilePageProc);
    data->pages[1] = AddTabPage(dialog, 1, kPlayRoomPage, kStatisticsTab, LoadText(nullptr, kTextPlayRoomTab),
                                PlayRoomPageProc);
    data->pages[2] = AddTabPage(dialog, 2, kChampionshipPage, kStatisticsTab,
                                LoadText(nullptr, kTextChampionshipTab), ChampionshipPageProc);
    // Done after the tabs are in, because the room they take decides the area left for the pages.
    FitPages(dialog, data);
    // Selecting a tab by message sends no TCN_SELCHANGE, so the first page has to be shown
    // explicitly.
    SendDlgItemMessageA(dialog, kStatisticsTab, TCM_SETCURSEL, 0, 0);
    ShowPage(data, 0);
    CenterWindow(dialog, GetParent(dialog));
}

static void Refresh(HWND dialog, const UserRecord* record) {
    StatisticsWindow* data = WindowData(dialog);
    if (!data || !record) return;
    // The copy is replaced before the pages are told, since they read from it and not from the
    // message.
    data->record = *record;
    SetCaption(dialog, data->record);
    for (HWND page : data->pages)
        if (page) SendMessageA(page, kStatisticsRefreshMessage, 0, reinterpret_cast<LPARAM>(record));
    InvalidateRect(dialog, nullptr, TRUE);
}

static void Close(HWND dialog) {
    PlaySoundEffect(kSoundOk, 0);
    if (StatisticsWindow* data = WindowData(dialog)) {
        HWND about = data->pages[0] ? GetDlgItem(data->pages[0], kPageAbout) : nullptr;
        // Gives up the mouse if the about box still holds it, for instance during a text
        // selection, before the dialog ends.
        if (about && GetCapture() == about) ReleaseCapture();
    }
    // Ends the modal loop; the window data is freed later, when WM_DESTROY arrives.
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK StatisticsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: OpenWindow(dialog, reinterpret_cast<const UserRecord*>(lParam)); return TRUE;
    case kStatisticsRefreshMessage: Refresh(dialog, reinterpret_cast<const UserRecord*>(lParam)); return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        StatisticsWindow* data = WindowData(dialog);
        // Lets through just the tab control's selection change; other notifications are left to
        // default handling.
        if (!header || !data || header->idFrom != kStatisticsTab || header->code != TCN_SELCHANGE) return FALSE;
        // By the time of this notification the control has already moved its selection, so the
        // answer is the new tab, or -1 if none is selected.
        const int index = static_cast<int>(SendDlgItemMessageA(dialog, kStatisticsTab, TCM_GETCURSEL, 0, 0));
        // The range test keeps -1 out of the page array. Choosing the tab already shown plays no
        // sound.
        if (index >= 0 && index < kPageCount && index != data->shown) {
            PlaySoundEffect(kSoundTab, 0);
            ShowPage(data, index);
        }
        return TRUE;
    }
    case WM_CHAR:
        // Keys typed here belong to the main window.
        if (HWND main = GetPaneWindow(PANE_MAIN_WINDOW)) PostMessageA(main, WM_CHAR, wParam, lParam);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) Close(dialog);
        return TRUE;
    case WM_DESTROY:
        // Deleting null is harmless if OpenWindow never ran. Clearing the slot makes later
        // messages find no data instead of a freed object.
        delete WindowData(dialog);
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        return FALSE;
    default: return FALSE;
    }
}

int ShowStatistics(HWND parent, HINSTANCE instance, const char* name) {
    UserRecord record;
    // A null name or a negative read result opens no window, and the caller gets 0 as it does
    // after a normal run.
    if (!name || ReadUserRecord(name, &record) < 0) return 0;
    // The local record is handed over by address and copied when the dialog opens.
    RunModalDialog(instance, MAKEINTRESOURCEA(kStatisticsDialog), parent, StatisticsDialogProc,
                   reinterpret_cast<LPARAM>(&record));
    return 0;
}
