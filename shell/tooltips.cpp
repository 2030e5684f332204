// Tool-tip pictures of the lobby and the fitting of list-view columns.
#include "shell/tooltips.h"

#include <cstring>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "shell/archives.h"

// ---- the hover picture

static char s_szTipName[TOOLTIP_NAME_SIZE] = "";
// The archive item on show, owned here and null when there is none.
static void* s_pHoverPicture = nullptr;
static HWND s_hLobby = nullptr;
static POINT s_HoverAt = {0, 0};
// The picture shown while no tip is up; empty for none.
static char s_szDefaultPicture[ARCHIVE_ITEM_NAME_SIZE] = "";

static void FreeHoverPicture() {
    if (s_pHoverPicture != nullptr) FreeArchiveItem(s_pHoverPicture);
    s_pHoverPicture = nullptr;
}

// Loads the picture of the tooltips archive and invalidates its place in the lobby, unerased.
static void LoadHoverPicture(LPCSTR name) {
    // On failure s_pHoverPicture is left as it is. On success it is overwritten, so callers free
    // the old picture first.
    void* item = nullptr;
    if (LoadArchiveItem(name, ARCHIVE_SLOT_TOOLTIPS, &item, nullptr, nullptr, nullptr) != 1 ||
        item == nullptr)
        return;
    s_pHoverPicture = item;
    const auto* dib = static_cast<const BITMAPINFO*>(item);
    // The right and bottom edges are exclusive, so position plus size covers the picture exactly.
    RECT r = {s_HoverAt.x, s_HoverAt.y, s_HoverAt.x + dibWidth(dib), s_HoverAt.y + dibHeight(dib)};
    if (s_hLobby != nullptr) InvalidateRect(s_hLobby, &r, FALSE);
}

void CALLBACK ShowTooltipPicture(HWND, int, LPCSTR text) {
    // A repeated call for the tip already on show ends here, without loading or repainting again.
    if (text == nullptr || std::strncmp(text, s_szTipName, sizeof s_szTipName) == 0) return;
    // Tested before anything is freed, so the picture on show survives, and the strcpy below is
    // sure to fit.
    if (std::strlen(text) >= sizeof s_szTipName) return; // no tip has so long a name
    FreeHoverPicture();
    std::strcpy(s_szTipName, text);
    // The name stays recorded even if the picture fails to load, so it is not tried again until
    // another tip comes or this one is hidden.
    LoadHoverPicture(text);
}

void CALLBACK HideTooltipPicture(HWND) {
    // Without a tip up, the default picture is not loaded anew.
    if (s_szTipName[0] == 0) return;
    FreeHoverPicture();
    s_szTipName[0] = 0;
    // The tip name stays empty while the default is on show, so the next tip of any name replaces
    // it.
    if (s_szDefaultPicture[0] != 0) LoadHoverPicture(s_szDefaultPicture);
}

int RegisterTooltipCallbacks(HWND, HINSTANCE) {
    RegisterToolTipCallbacks(ShowTooltipPicture, HideTooltipPicture);
    return 0;
}

void ReleaseTooltips() {
    FreeHoverPicture();
    s_szTipName[0] = 0;
    // Later loads find no window to invalidate; the place and the default picture's name are kept.
    s_hLobby = nullptr;
}

void SetHoverPictureHost(HWND lobby, int x, int y, LPCSTR defaultPicture) {
    s_hLobby = lobby;
    s_HoverAt = POINT{x, y};
    // A longer name is cut to the buffer and null becomes empty. Nothing is loaded here: the
    // default first appears when a tip is hidden.
    size_t n = defaultPicture != nullptr ? strnlen(defaultPicture, sizeof s_szDefaultPicture - 1) : 0;
    std::memcpy(s_szDefaultPicture, defaultPicture != nullptr ? defaultPicture : "", n);
    s_szDefaultPicture[n] = 0;
}

const BITMAPINFO* GetHoverPicture() {
    // Only lent: the next tip shown or hidden, or ReleaseTooltips, may free it.
    return static_cast<const BITMAPINFO*>(s_pHoverPicture);
}

LPCSTR GetCurrentTipName() {
    return s_szTipName;
}

// ---- list-view columns

static const int kMinColumnWidth = 10;

// The array has no stored length: it must end with an entry whose present is false. A null array
// counts as empty.
static int ColumnCount(const ListColumn* items) {
    int n = 0;
    while (items != nullptr && items[n].present) ++n;
    return n;
}

BOOL HasListColumn(const ListColumn* items, int n) {
    return n >= 0 && n < ColumnCount(items);
}

int ReadListColumn(HWND list, ListColumn* items, int n, UINT mask) {
    if (!HasListColumn(items, n)) return 0;
    LVCOLUMNA column = {};
    column.mask = mask;
    // The result is still 1 when the control does not answer; the stored width and order then keep
    // their old values.
    if (!SendMessageA(list, LVM_GETCOLUMNA, (WPARAM)n, reinterpret_cast<LPARAM>(&column))) return 1;
    if (mask & LVCF_WIDTH) items[n].width = column.cx;
    if (mask & LVCF_ORDER) items[n].order = column.iOrder;
    return 1;
}

int RefitListColumns(HWND list, ListColumn* items) {
    for (int i = 0; i < ColumnCount(items); ++i) ReadListColumn(list, items, i, LVCF_WIDTH | LVCF_ORDER);
    return 1;
}

void SetListColumnWidth(HWND list, int n, int width) {
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = width;
    SendMessageA(list, LVM_SETCOLUMNA, (WPARAM)n, reinterpret_cast<LPARAM>(&column));
}

// Shares the width left by the other columns among the group in proportion to the old widths. With
// 100, 50 and 150, the last two in the group and a client width of 400, 300 is free: 50 becomes
// 15100 / 200 = 75, and 150 then takes the remaining 225.
void FitColumnWidths(int* widths, const bool* inGroup, int count, int clientWidth) {
    int free = clientWidth, total = 0;
    for (int i = 0; i < count; ++i) {
        if (inGroup[i])
            total += widths[i];
        else
            free -= widths[i];
    }
    for (int i = 0; i < count; ++i) {
        if (!inGroup[i]) continue;
        int old = widths[i];
        // Each column is measured against what is still free and still to be shared, so rounding
        // losses pass on and the last column takes the rest. The product is formed in 64 bits
        // against overflow.
        int width = total != 0 ? (int)(((long long)old * free + total / 2) / total) : 0;
        // Raising a column to the minimum takes width from those after it. If free falls below
        // zero they all get 10, and the sum may exceed the client width.
        if (width < kMinColumnWidth) width = kMinColumnWidth;
        widths[i] = width;
        free -= width;
        total -= old;
    }
}

int RefitListColumnGroup(HWND list, ListColumn* items, int order) {
    RECT client = {};
    GetClientRect(list, &client);
    int n = ColumnCount(items);
    int widths[64] = {};
    bool inGroup[64] = {};
    // Columns past the 64th are left alone.
    if (n > 64) n = 64;
    for (int i = 0; i < n; ++i) {
        // The widths come from items and not from the control, so ReadListColumn must have brought
        // them up to date.
        widths[i] = items[i].width;
        // An order equal to the column count selects all but the last place: with 4 columns, order
        // 4 takes places 0 to 2, while order 2 takes places 2 and 3.
        inGroup[i] = n > 0 && order == n ? items[i].order <= n - 2 : items[i].order >= order;
    }
    FitColumnWidths(widths, inGroup, n, client.right - client.left);
    for (int i = 0; i < n; ++i) {
        if (!inGroup[i]) continue;
        items[i].width = widths[i];
        SetListColumnWidth(list, i, widths[i]);
    }
    RedrawWindow(list, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 1;
}
