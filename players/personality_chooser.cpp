// The personality chooser (face cards, scrolling, the filter page) and the personality card.
#include "players/personality_chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/gdi.h"
#include "platform/win32/user.h"
#include "play/new_game_dialog.h"
#include "players/statistics.h"
#include "shell/archives.h"
#include "shell/cursor_manager.h"
#include "shell/message_box.h"
#include "shell/modal_dialog.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/skin_setup.h"
#include "shell/sound.h"
#include "shell/string_helpers.h"
#include "shell/window_helpers.h"

// Runs two modal dialogs over the personality list: a chooser of scrolling item windows with a
// filter page, and a card for one personality. The procedures share the static variables below, so
// one chooser can be open at a time. The filter page changes s_Working and tells the dialog, which
// works out s_View again and sends each item window the list index to paint. An item only reports
// a press; the dialog changes the selection. Those indexes fit the list loaded by OpenChooser and
// freed on WM_DESTROY, so whatever must outlive the dialog is copied out in TakeChoice.
constexpr int kTextFilters = 2413;
constexpr char kSoundOk[] = "SBouOK1.wav";
constexpr char kSoundClose[] = "SBouFer1.wav";
constexpr char kSoundChecked[] = "SCasCoh1.wav";
constexpr char kSoundCleared[] = "SCasDec.wav";
constexpr char kPersonalityExtension[] = ".ZVP";
// A page is exactly the number of visible items, so paging shows a full new set without skipping
// an entry.
constexpr int kScrollPage = kChooserItems;
// With fewer loaded personalities the scroll bar has nothing to move.
constexpr int kLeastScrolledCount = kChooserItems + 1;

// Where an item and the card draw (client pixels).
constexpr POINT kFaceAt = {8, 8};
constexpr RECT kItemTextBox = {88, 8, 231, 105};
constexpr int kItemTextInset = 2;
// Measured from the inset text box: 8 + 2 + 20 starts the description at y = 30, under the single
// line of the name.
constexpr int kItemDescriptionDrop = 20;
constexpr RECT kCardNameBox = {99, 8, 231, 105};
constexpr RECT kCardDescriptionBox = {99, 28, 231, 105};

// The item colours when the skin gives none: text, background, frame and the selected forms.
struct ItemColours {
    // The order matters: SkinItemColours fills these fields by position from the skin's colour
    // array, and the plain colours do the same, so moving a field silently swaps colours.
    COLORREF selectedText, selectedBack, selectedFrame, text, back, frame, itemBack, selectedInner, inner;
};
constexpr ItemColours kPlainItemColours = {RGB(1, 1, 1),       RGB(162, 189, 173), RGB(60, 90, 70),
                                           RGB(12, 11, 9),     RGB(240, 240, 230), RGB(120, 120, 110),
                                           RGB(214, 208, 190), RGB(30, 60, 40),    RGB(214, 208, 190)};

static ChooserFilter s_Filter;   // remembered between openings
static ChooserFilter s_Working;  // the boxes while the chooser is open
// kept holds list indexes, first is a position in kept, and selected is again a list index, not a
// position.
static ChooserView s_View;
// Above 0 only while choosing for a row of the new-game dialog; TakeChoice then asks that row to
// accept the name.
static int s_nPlayerNumber = 0;
// Replaced only by an accepted choice, so a cancelled chooser leaves the previous one here.
static PersonalityRecord s_Chosen;
// Room for 29 characters of file name, the four of ".ZVP" and the terminator. An empty text means
// nothing was chosen.
static char s_Result[kPersonalityFileNameSize + sizeof kPersonalityExtension];
static HWND s_Items[kChooserItems];
// Set through SetPersonalityCardName before the card opens; a longer name is cut to 30 characters.
static char s_CardName[kPersonalityDisplayNameSize + 1];

const PersonalityRecord& GetChosenPersonality() {
    return s_Chosen;
}

ChooserFilter& GetChooserFilter() {
    return s_Filter;
}

const ChooserView& GetChooserView() {
    return s_View;
}

// ---- Drawing

static ItemColours SkinItemColours() {
    const SKLR_WINDOW_DEFAULTS* d = cwGetDefaultData(nullptr);
    // The skin counts as giving no colours only when all of them are 0. One non-zero colour makes
    // the whole set apply, zeros included.
    if (!d || std::all_of(std::begin(d->persColours), std::end(d->persColours), [](COLORREF c) { return c == 0; }))
        return kPlainItemColours;
    const COLORREF* c = d->persColours;
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]};
}

// FillRect takes the brush directly, without selecting it into the dc, so it can be deleted at
// once.
static void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

static void Frame(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

// The fallback is a stock font, which nobody has to delete.
static HFONT FontOr(HFONT font) {
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The face of a picture name from the faces archive (a loose file of that name first), or none.
// This is the shell's face loader; it is reached here directly because the shell keeps it beside
// the floating panels, which the players' tests do not link.
static BITMAPINFO* LoadFace(const char* fileName) {
    void* item = nullptr;
    if (!fileName || LoadArchiveItem(fileName, ARCHIVE_SLOT_FACES, &item, nullptr, nullptr, nullptr) != 1)
        return nullptr;
    return static_cast<BITMAPINFO*>(item);
}

static void DrawFace(HDC dc, const char* fileName, bool) {
    BITMAPINFO* face = LoadFace(fileName);
    // Without a picture the area keeps the background already there, and the text beside it is
    // still drawn.
    if (!face) return;
    const LONG width = dibWidth(face), height = dibHeight(face);
    SetDIBitsToDevice(dc, kFaceAt.x, kFaceAt.y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), dibBits(face), face, DIB_RGB_COLORS);
    // The face is loaded for each painting and given back here, so nothing holds pictures between
    // paintings.
    FreeArchiveItem(face);
}

// A Windows-1252 letter in upper case (accented ones too).
static char UpperCase1252(char c) {
    // A plain char may be signed, which would make accented letters negative and fail the
    // comparisons below.
    const auto b = static_cast<unsigned char>(c);
    // The small accented letters lie 0x20 above their capitals: 0xE9 becomes 0xC9. 0xF7 is the
    // division sign, not a letter, and stays as it is.
    if ((b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 0x20);
    // These three small letters lie 0x10 above their capitals instead, so 0x9A becomes 0x8A.
    if (b == 0x9A || b == 0x9C || b == 0x9E) return static_cast<char>(b - 0x10);
    if (b == 0xFF) return static_cast<char>(0x9F);
    return ToUpperAscii(c);
}

// "NAME(rating)" of an entry.
static std::string NameAndRating(const PersonalityEntry& e) {
    // The 16 extra bytes hold the two brackets and the longest int, 11 characters with its sign,
    // so even the longest display name fits uncut.
    char text[sizeof e.displayName + 16];
    std::snprintf(text, sizeof text, "%s(%d)", e.displayName, e.rating);
    for (char* p = text; *p; ++p) *p = UpperCase1252(*p);
    return text;
}

static void DrawText(HDC dc, const std::string& text, RECT box, UINT format) {
    // DT_NOPREFIX shows an "&" in a name as written instead of underlining the next letter.
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_NOPREFIX);
}

static void PaintItem(HWND item) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(item, &ps);
    RECT client;
    GetClientRect(item, &client);
    // The index sits in the second LONG of the window's extra bytes, where ChooserItemProc puts
    // it. Extra bytes start at zero, so an item holds index 0 until its first kChooserShowEntry.
    const int index = static_cast<int>(GetWindowLongA(item, sizeof(LONG)));
    const auto& list = GetPersonalityList();
    const ItemColours colours = SkinItemColours();
    HPALETTE palette = GetProgramPalette();
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    // ShowItems sends -1 to a row past the last kept entry; such a row is painted as plain
    // background.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Fill(dc, client, colours.itemBack);
    } else {
        const PersonalityEntry& e = list[static_cast<size_t>(index)];
        const bool selected = index == s_View.selected;
        // Covers the whole client area, since WM_ERASEBKGND leaves the erasing to this painting.
        Fill(dc, client, selected ? colours.selectedBack : colours.itemBack);
        DrawFace(dc, e.fileName, selected);
        Fill(dc, kItemTextBox, selected ? colours.selectedBack : colours.back);
        Frame(dc, kItemTextBox, selected ? colours.selectedFrame : colours.frame);
        RECT inside = kItemTextBox;
        InflateRect(&inside, -kItemTextInset, -kItemTextInset);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, selected ? colours.selectedText : colours.text);
        HGDIOBJ oldFont = SelectObject(dc, FontOr(SkinFont0));
        DrawText(dc, NameAndRating(e), inside, DT_SINGLELINE | DT_LEFT | DT_TOP);
        SelectObject(dc, FontOr(SkinFont7));
        RECT description = inside;
        description.top += kItemDescriptionDrop;
        DrawText(dc, e.shortDescription, description, DT_WORDBREAK | DT_LEFT | DT_TOP);
        // The item class has its own dc, which keeps its settings from one painting to the next,
        // so the earlier font goes back in.
        SelectObject(dc, oldFont);
        // Drawn last, so neither the face nor the text box covers the outline.
        if (selected) {
            RECT outline = client;
            InflateRect(&outline, -1, -1);
            Frame(dc, outline, colours.selectedInner);
        }
    }
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    EndPaint(item, &ps);
}

LRESULT CALLBACK ChooserItemProc(HWND item, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kChooserShowEntry:
        SetWindowLongA(item, sizeof(LONG), static_cast<LONG>(lParam));
        // Repainted even when the index is the same, because the selection may have moved to or
        // from this item.
        InvalidateRect(item, nullptr, FALSE);
        return 0;
    case WM_PAINT: PaintItem(item); return 0;
    // Claims the background as erased, which avoids a flash before PaintItem fills it.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        // Sends the row on screen, not a list index; the dialog adds the scroll position to find
        // the entry.
        SendMessageA(GetParent(item), kChooserItemPressed,
                     static_cast<WPARAM>(GetDlgCtrlID(item) - kChooserItemBase), 0);
        return 0;
    default: return cwDefWindowProc(item, message, wParam, lParam);
    }
}

bool RegisterChooserItemClass() {
    WNDCLASSA wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = ChooserItemProc;
    // Two LONGs per window; the list index uses the second.
    wc.cbWndExtra = 2 * sizeof(LONG);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kChooserItemClass;
    // Registering fails while the class is still registered, so each success needs its
    // UnregisterChooserItemClass before the next opening.
    return RegisterClassA(&wc) != 0;
}

// Called after the dialog has ended, because a class cannot be unregistered while one of its
// windows exists.
void UnregisterChooserItemClass() {
    UnregisterClassA(kChooserItemClass, nullptr);
}

// ---- The chooser

static void ShowItems() {
    for (int k = 0; k < kChooserItems; ++k) {
        const size_t position = static_cast<size_t>(s_View.first + k);
        const int index = position < s_View.kept.size() ? s_View.kept[position] : -1;
        if (s_Items[k]) SendMessageA(s_Items[k], kChooserShowEntry, 0, index);
    }
}

// The highest scroll position that still fills every row; 0 when the kept entries fit without
// scrolling.
static int LastFirst() {
    return std::max(0, static_cast<int>(s_View.kept.size()) - kChooserItems);
}

static void SetScrollBar(HWND dialog) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Whether the bar works depends on the loaded count, not the kept one, though its range
    // follows the kept entries.
    const bool scrolls = GetPersonalityCount() >= kLeastScrolledCount && !s_View.kept.empty();
    // nMax is the last position itself, and a bar with a page stops at nMax - nPage + 1. With 20
    // kept entries that is 20 - kScrollPage, the same limit as LastFirst when they do not all fit.
    info.nMax = scrolls ? static_cast<int>(s_View.kept.size()) - 1 : 0;
    info.nPage = scrolls ? kScrollPage : 0;
    info.nPos = s_View.first;
    SetScrollInfo(GetDlgItem(dialog, kChooserScrollBar), SB_CTL, &info, TRUE);
}

// Keeps the entries that pass the boxes; the selection stays when it is kept, else the first
// kept entry is selected.
static void ApplyFilter(HWND dialog) {
    s_View.kept = ChooserKeptEntries(GetPersonalityList(), s_Working);
    auto at = std::find(s_View.kept.begin(), s_View.kept.end(), s_View.selected);
    if (at != s_View.kept.end()) {
        // Brings the selected entry to the top row, except near the end, where LastFirst keeps the
        // rows filled.
        s_View.first = std::min(static_cast<int>(at - s_View.kept.begin()), LastFirst());
    } else {
        s_View.selected = s_View.kept.empty() ? -1 : s_View.kept[0];
        s_View.first = 0;
    }
    SetScrollBar(dialog);
    EnableWindow(GetDlgItem(dialog, IDOK), !s_View.kept.empty());
    // Comes after selected and first are settled, since the items compare themselves with
    // s_View.selected when they paint.
    ShowItems();
}

static void ScrollTo(HWND dialog, int first) {
    // The clamp lets callers pass any position, including those before the start or past the end.
    first = std::clamp(first, 0, LastFirst());
    if (first == s_View.first) return;
    s_View.first = first;
    SetScrollPos(GetDlgItem(dialog, kChooserScrollBar), SB_CTL, first, TRUE);
    ShowItems();
}

static void Scroll(HWND dialog, int code, int thumb) {
    switch (code) {
    case SB_LINEUP: ScrollTo(dialog, s_View.first - 1); break;
    case SB_LINEDOWN: ScrollTo(dialog, s_View.first + 1); break;
    case SB_PAGEUP: ScrollTo(dialog, s_View.first - kScrollPage); break;
    case SB_PAGEDOWN: ScrollTo(dialog, s_View.first + kScrollPage); break;
    // Following the thumb during the drag moves the cards along with it, not just on release.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(dialog, thumb); break;
    default: break;
    }
}

static void OpenChooser(HWND dialog) {
    SetWindowCursor(dialog, CURSOR_BUSY);
    for (int k = 0; k < kChooserItems; ++k)
        s_Items[k] = CreateWindowExA(0, kChooserItemClass, "", WS_CHILD | WS_VISIBLE, 0, kChooserItemHeight * k,
                                     kChooserItemWidth, kChooserItemHeight, dialog,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kChooserItemBase + k)), nullptr,
                                     nullptr);
    LoadPersonalityList(false);
    // Must come before AddTabPage: the filter page sets its check marks from s_Working while it is
    // being created.
    s_Working = s_Filter;
    // Drops indexes that belonged to an earlier list.
    s_View = ChooserView{};
    HWND page = AddTabPage(dialog, 0, kFilterPage, kChooserTab, LoadText(nullptr, kTextFilters), FilterPageProc);
    // Without the page the chooser still opens and uses the remembered filter.
    if (page) {
        HWND tab = GetDlgItem(dialog, kChooserTab);
        RECT area;
        GetClientRect(tab, &area);
        // Turns the tab's client area into the part below its labels. The result is in the tab's
        // own coordinates, which suit the page as a child of the tab.
        SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        SetWindowPos(page, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_SHOWWINDOW);
    }
    ApplyFilter(dialog);
    CenterWindow(dialog, GetParent(dialog));
    SetWindowCursor(dialog, CURSOR_ARROW);
}

// The chosen entry into the result, after the new-game dialog's row took it.
static bool TakeChoice() {
    const auto& list = GetPersonalityList();
    if (s_View.selected < 0 || s_View.selected >= static_cast<int>(list.size())) return false;
    const PersonalityEntry& e = list[static_cast<size_t>(s_View.selected)];
    PersonalityRecord chosen;
    ReadPersonality(e.fileName, &chosen);
    // A refusal leaves s_Chosen and s_Result untouched and keeps the chooser open. A player number
    // of 0 or less skips the question.
    if (s_nPlayerNumber > 0 && !AcceptChosenPersonality(s_nPlayerNumber, e.displayName)) return false;
    s_Chosen = chosen;
    std::snprintf(s_Result, sizeof s_Result, "%s%s", e.fileName, kPersonalityExtension);
    return true;
}

INT_PTR CALLBACK ChooserDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: OpenChooser(dialog); return TRUE;
    case kChooserItemPressed: {
        const size_t position = static_cast<size_t>(s_View.first) + static_cast<size_t>(wParam);
        // A press on an empty row below the last kept entry changes nothing.
        if (position < s_View.kept.size()) {
            s_View.selected = s_View.kept[position];
            EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
            // All the items are refreshed, so the one selected before also loses its highlight.
            ShowItems();
        }
        return TRUE;
    }
    case WM_VSCROLL:
        // Messages from any other scroll bar are ignored.
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, kChooserScrollBar))
            Scroll(dialog, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
        return TRUE;
    // Both messages bring the new position itself in wParam, not a scroll code, so they bypass
    // Scroll.
    case kSkinScrollLine:
    case kSkinScrollThumb: ScrollTo(dialog, static_cast<int>(wParam)); return TRUE;
    case WM_MOUSEWHEEL:
        // One entry a notch, up when the wheel turns away from the player.
        ScrollTo(dialog, s_View.first - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return TRUE;
    case kChooserFilterChanged: ApplyFilter(dialog); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            PlaySoundEffect(kSoundOk, 0);
            // Saved before the choice is tried, so the boxes are remembered even when the row
            // refuses the name.
            s_Filter = s_Working;
            if (TakeChoice()) EndDialog(dialog, IDOK);
        } else if (LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect(kSoundClose, 0);
            // Cancelling drops the choice but remembers the boxes.
            s_Filter = s_Working;
            s_Result[0] = 0;
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    case WM_DESTROY:
        FreePersonalityList();
        // The item windows go with the dialog; clearing the handles keeps ShowItems from sending
        // to them.
        std::fill(std::begin(s_Items), std::end(s_Items), nullptr);
        return FALSE;
    default: return FALSE;
    }
}

// The box of each check state of the working filter.
static bool* FilterBox(int id) {
    if (id == kFilterMan) return &s_Working.male;
    if (id == kFilterWoman) return &s_Working.female;
    // The rating boxes have consecutive ids, so the band is the distance from the first; the age
    // boxes are looked up in a table instead.
    if (id >= kFilterFirstBand && id < kFilterFirstBand + kRatingBands) return &s_Working.ratingBands[id - kFilterFirstBand];
    for (int g = 0; g < kAgeGroups; ++g)
        if (kFilterAges[g] == id) return &s_Working.ageGroups[g];
    return nullptr;
}

// FilterPageProc uses what FilterBox returns for these ids without a null test, so every id listed
// here must have a box there.
static const int kFilterBoxes[] = {kFilterMan,           kFilterWoman,         kFilterFirstBand,     kFilterFirstBand + 1,
                                   kFilterFirstBand + 2, kFilterFirstBand + 3, kFilterFirstBand + 4, 634,
                                   627,                  628,                  629};

INT_PTR CALLBACK FilterPageProc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        for (int id : kFilterBoxes) CheckDlgButton(page, id, *FilterBox(id) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    case WM_COMMAND: {
        bool* box = FilterBox(LOWORD(wParam));
        // Other controls and other notifications are passed over, so only a click on a known box
        // changes the filter.
        if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
        *box = IsDlgButtonChecked(page, LOWORD(wParam)) == BST_CHECKED;
        PlaySoundEffect(*box ? kSoundChecked : kSoundCleared, 0);
        // The page's parent is the tab, and the tab's parent is the chooser. The box is already
        // stored, so ApplyFilter, which runs before this call returns, sees the new state.
        SendMessageA(GetParent(GetParent(page)), kChooserFilterChanged, 0, 0);
        return TRUE;
    }
    default: return FALSE;
    }
}

bool SelectPersonality(HWND parent, int playerNumber, char* result, size_t size) {
    if (!result || size == 0) return false;
    // From here on each failure leaves the caller an empty text.
    result[0] = 0;
    s_nPlayerNumber = playerNumber;
    // The archive is tested first, so when it is absent no class has been registered and none
    // needs removing.
    if (!ResolveArchivePath(ARCHIVE_SLOT_FACES, 1) || !RegisterChooserItemClass()) return false;
    // Switches set for another use of the list would hide personalities from the chooser.
    GetPersonalityListFilter() = PersonalityListFilter{};
    s_Result[0] = 0;
    const INT_PTR answer = RunModalDialog(nullptr, kChooserTemplateName, parent, ChooserDialogProc, 0);
    UnregisterChooserItemClass();
    s_nPlayerNumber = 0;
    if (answer != IDOK || !s_Result[0]) return false;
    // The caller gets the picture name: the result without its last extension.
    std::string name = s_Result;
    // TakeChoice always appends the extension, so a full stop is sure to be found. Only that last
    // part goes: "Anna.bmp.ZVP" gives back "Anna.bmp".
    name.erase(name.rfind('.'));
    std::snprintf(result, size, "%s", name.c_str());
    return true;
}

// ---- The card

static PersonalityEntry s_CardEntry;
static bool s_bCardFound = false;

// A null name becomes an empty one.
void SetPersonalityCardName(const char* name) {
    std::snprintf(s_CardName, sizeof s_CardName, "%s", name ? name : "");
}

static void PaintCard(HWND dialog) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    // BeginPaint and EndPaint run even when no entry was found; otherwise Windows would keep
    // sending WM_PAINT.
    if (s_bCardFound) {
        HPALETTE palette = GetProgramPalette();
        HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
        if (palette) RealizePalette(dc);
        DrawFace(dc, s_CardEntry.fileName, false);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTERGB(0, 0, 0));
        HGDIOBJ oldFont = SelectObject(dc, FontOr(SkinFont7));
        DrawText(dc, NameAndRating(s_CardEntry), kCardNameBox, DT_WORDBREAK | DT_LEFT | DT_TOP);
        DrawText(dc, s_CardEntry.shortDescription, kCardDescriptionBox, DT_WORDBREAK | DT_LEFT | DT_TOP);
        SelectObject(dc, oldFont);
        if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    }
    EndPaint(dialog, &ps);
}

INT_PTR CALLBACK PersonalityCardProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        // Replaces any list already loaded and applies the list switches as they stand.
        LoadPersonalityList(false);
        const int index = FindPersonalityEntry(s_CardName);
        s_bCardFound = index >= 0;
        // Copied because the list is freed on the next line, while the card still paints from the
        // entry.
        if (s_bCardFound) s_CardEntry = GetPersonalityList()[static_cast<size_t>(index)];
        FreePersonalityList();
        CenterWindow(dialog, GetParent(dialog));
        return TRUE;
    }
    case WM_PAINT: PaintCard(dialog); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            PlaySoundEffect(kSoundOk, 0);
            EndDialog(dialog, LOWORD(wParam));
        }
        return TRUE;
    default: return FALSE;
    }
}

// The name must have been set through SetPersonalityCardName first, as the card looks it up while
// opening. Closing with Cancel gives false.
bool ShowPersonalityCard(HWND parent) {
    return RunModalDialog(nullptr, MAKEINTRESOURCEA(kCardDialog), parent, PersonalityCardProc, 0) == IDOK;
}
