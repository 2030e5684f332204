// The credits box: the table, the scroll state machine, the off-screen drawing and the ticker.
#include "shell/credits.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/pixandor/pixandor.h"
#include "platform/skinlor/skinlor.h"
#include "shell/idle_jobs.h"
#include "shell/program_handles.h"
#include "shell/window_helpers.h"

// ---- the table

static char s_Table[CREDIT_TABLE_ENTRIES][CREDIT_ENTRY_SIZE];
// Entries in use. Zero also makes the dialog load the table when it opens.
static int s_nTableSize = 0;

int LoadCreditTable() {
    // Clearing the table first supplies the terminators: the copy below writes at most 39
    // characters of a 40-byte entry and adds no zero.
    std::memset(s_Table, 0, sizeof s_Table);
    s_nTableSize = 0;
    HRSRC found = FindResourceA(GetProgramInstance(), CREDIT_TABLE_RESOURCE, RT_RCDATA);
    if (found == nullptr) return 0;
    const char* text = static_cast<const char*>(LockResource(LoadResource(GetProgramInstance(), found)));
    DWORD size = SizeofResource(GetProgramInstance(), found);
    DWORD at = 0;
    while (at < size && s_nTableSize < CREDIT_TABLE_ENTRIES) {
        DWORD end = at;
        while (end < size && text[end] != '\n') ++end;
        DWORD length = end - at;
        // Drops the carriage return of a CR LF line end: "C Hello\r" has length 8 and is stored as
        // 7 characters. A blank line still takes an entry and so scrolls as an empty row.
        if (length > 0 && text[at + length - 1] == '\r') --length;
        if (length > CREDIT_ENTRY_SIZE - 1) length = CREDIT_ENTRY_SIZE - 1;
        std::memcpy(s_Table[s_nTableSize], text + at, length);
        ++s_nTableSize;
        at = end + 1;
    }
    return s_nTableSize;
}

int CreditTableSize() {
    return s_nTableSize;
}

// ---- the scroller

static struct {
    char lines[CREDIT_VISIBLE_LINES][CREDIT_LINE_SIZE];
    int alignments[CREDIT_VISIBLE_LINES];
    // Pixel position of the top line. Between steps it lies from -21 to 0, less than one line
    // height above the area.
    int offset;
    // The table entry to bring in next. It keeps counting past the end of the table while blank
    // lines follow.
    int nextIndex;
    int tableSize;
    // Pixels moved per tick, from 1 to CREDIT_MAX_STEP. ResetView leaves it alone; WM_DESTROY puts
    // it back to 1.
    int step = 1;
    int ticks;
    int state;
    char version[CREDIT_LINE_SIZE];
} s_View;

// The drawing objects, made at the first tick.
static struct {
    HWND dialog;
    HDC dc;
    HDC memory;
    HBRUSH background;
    BITMAPINFO* dib;
    HBITMAP section;
    HGDIOBJ oldSection;
    HGDIOBJ oldFont;
    // True once the DIB section exists; DrawLines does nothing before that.
    bool made;
} s_Draw;

static ThreadApiRecord* s_pTicker = nullptr;
static const COLORREF kBackground = 0x000A0D0F;
static const COLORREF kTextColour = 0x025EEAFF;
// At more than 40 ms a tick, 20 ticks last a little over 0.8 seconds.
static const int kPauseTicks = 20;
static const UINT kDrawFormat = DT_SINGLELINE | DT_NOPREFIX;
static const int kStopWaitMs = 50;

const char* CreditsView::line(int i) const {
    return i >= 0 && i < CREDIT_VISIBLE_LINES ? s_View.lines[i] : "";
}

BOOL ParseCreditLine(char* destination, int* alignment, int index) {
    if (index < 0 || index >= s_View.tableSize) return FALSE;
    const char* entry = s_Table[index];
    // The entry's first character picks the alignment and is not shown: "C  Music" becomes a
    // centred "Music". Text without a code letter goes to the default case and is kept whole, but
    // one that happens to begin with a code letter loses it.
    const char* text = entry + 1;
    while (*text == ' ') ++text;
    switch (std::toupper((unsigned char)entry[0])) {
    case 'C': *alignment = DT_CENTER; break;
    case 'L': *alignment = DT_LEFT; break;
    case 'R': *alignment = DT_RIGHT; break;
    case 'T': *alignment = CREDIT_ALIGN_INDENT; break;
    case 'V':
        *alignment = DT_CENTER;
        text = s_View.version;
        break;
    // StepCredits has just moved the lines up, and the last slot still holds its old text, so this
    // entry repeats the line above it with the same alignment.
    case '~': return TRUE; // the incoming line stays as it was
    default:
        *alignment = DT_LEFT;
        text = entry;
        break;
    }
    std::snprintf(destination, CREDIT_LINE_SIZE, "%s", text);
    return TRUE;
}

// Starts a run with blank lines, so the first entry enters from below. The step and the version
// text are not touched.
static void ResetView() {
    std::memset(s_View.lines, 0, sizeof s_View.lines);
    for (int& a : s_View.alignments) a = DT_LEFT;
    s_View.offset = 0;
    s_View.nextIndex = 0;
    s_View.ticks = 0;
    s_View.tableSize = CreditTableSize();
    s_View.state = CREDITS_SCROLLING;
}

static void DrawLines() {
    if (!s_Draw.made) return;
    RECT area = {0, 0, CREDIT_AREA_WIDTH, CREDIT_AREA_HEIGHT};
    FillRect(s_Draw.memory, &area, s_Draw.background);
    for (int i = 0; i < CREDIT_VISIBLE_LINES; ++i) {
        // The 19 lines of 22 pixels reach below the 350-pixel area. The last one starts at 396
        // plus the offset, so a new line is filled in out of sight and then scrolls into view.
        int top = s_View.offset + i * CREDIT_LINE_HEIGHT;
        RECT r = {0, top, CREDIT_AREA_WIDTH, top + CREDIT_LINE_HEIGHT};
        int alignment = s_View.alignments[i];
        if (alignment == CREDIT_ALIGN_INDENT) {
            r.left += CREDIT_AREA_WIDTH / 5;
            alignment = DT_LEFT;
        }
        DrawTextA(s_Draw.memory, s_View.lines[i], -1, &r, (UINT)alignment | kDrawFormat);
    }
    dibCopyDIBSectionToDIB(s_Draw.section, s_Draw.dib);
    dibCopyToDibSection(s_Draw.dib, s_Draw.section);
    BitBlt(s_Draw.dc, 0, 0, CREDIT_AREA_WIDTH, CREDIT_AREA_HEIGHT, s_Draw.memory, 0, 0, SRCCOPY);
}

BOOL StepCredits() {
    // Draws the present position before moving, so the first picture of a run has offset 0.
    DrawLines();
    s_View.offset -= s_View.step;
    // At step 1 the offset reaches -22 after 22 ticks; the lines then shift up one slot and adding
    // 22 brings it back to 0. A larger step keeps its remainder: -31 becomes -9, so the movement
    // stays even.
    if (s_View.offset < -(CREDIT_LINE_HEIGHT - 1)) {
        std::memmove(s_View.lines[0], s_View.lines[1], sizeof s_View.lines[0] * (CREDIT_VISIBLE_LINES - 1));
        std::memmove(s_View.alignments, s_View.alignments + 1,
                     sizeof s_View.alignments[0] * (CREDIT_VISIBLE_LINES - 1));
        char* last = s_View.lines[CREDIT_VISIBLE_LINES - 1];
        if (!ParseCreditLine(last, &s_View.alignments[CREDIT_VISIBLE_LINES - 1], s_View.nextIndex))
            last[0] = 0;
        ++s_View.nextIndex;
        s_View.offset += CREDIT_LINE_HEIGHT;
    }
    // Both conditions are needed: at the start of a run the top line is blank too, but the table
    // has not been read to its end.
    return s_View.nextIndex >= s_View.tableSize && s_View.lines[0][0] == 0;
}

void AdvanceCredits() {
    switch (s_View.state) {
    case CREDITS_PAUSED:
        // This state goes on drawing and moving, and brings in entries from the start of the table
        // again. After 20 ticks the scrolling resumes if entries remain; an empty table ends in
        // CREDITS_STOPPED.
        StepCredits();
        if (++s_View.ticks % kPauseTicks == 0)
            s_View.state = s_View.nextIndex < s_View.tableSize ? CREDITS_SCROLLING : CREDITS_STOPPED;
        break;
    case CREDITS_SCROLLING:
        if (StepCredits()) {
            // Going back to the first entry is what makes the credits repeat.
            s_View.nextIndex = 0;
            s_View.ticks = 0;
            s_View.state = CREDITS_PAUSED;
        }
        break;
    default: break;
    }
}

// The drawing objects: the dialog's context and an 8-bit DIB section of the area, both with the
// program palette, the text colour, the transparent mode and the skin's first font.
static void MakeDrawingObjects(HWND dialog) {
    s_Draw.dialog = dialog;
    s_Draw.dc = GetDC(dialog);
    HPALETTE palette = GetProgramPalette();
    HFONT font = sklrGetFont(0);
    auto prepare = [&](HDC hdc) {
        if (palette != nullptr) {
            SelectPalette(hdc, palette, FALSE);
            RealizePalette(hdc);
        }
        SetTextColor(hdc, kTextColour);
        SetBkMode(hdc, TRANSPARENT);
    };
    prepare(s_Draw.dc);
    s_Draw.background = CreateSolidBrush(kBackground);
    s_Draw.dib = dibCreateWithColors(CREDIT_AREA_WIDTH, CREDIT_AREA_HEIGHT, 8, DIB_PAL_COLORS, nullptr, 0);
    s_Draw.memory = CreateCompatibleDC(s_Draw.dc);
    // The palette must be in the memory context before CreateDIBSection, because with
    // DIB_PAL_COLORS the colour table holds indexes into the palette selected there.
    prepare(s_Draw.memory);
    void* bits = nullptr;
    s_Draw.section = s_Draw.dib != nullptr
                         ? CreateDIBSection(s_Draw.memory, s_Draw.dib, DIB_PAL_COLORS, &bits, nullptr, 0)
                         : nullptr;
    // The previous bitmap and font are kept so that FreeDrawingObjects can select them back.
    s_Draw.oldSection = SelectObject(s_Draw.memory, s_Draw.section);
    s_Draw.oldFont =
        SelectObject(s_Draw.memory, font != nullptr ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
    s_Draw.made = s_Draw.section != nullptr;
}

// The context gets its old objects back and is deleted before the section, since a bitmap cannot
// be deleted while selected. The font is not freed here. Clearing the record lets the next opening
// make everything anew.
static void FreeDrawingObjects() {
    if (s_Draw.memory != nullptr) {
        SelectObject(s_Draw.memory, s_Draw.oldFont);
        SelectObject(s_Draw.memory, s_Draw.oldSection);
        DeleteDC(s_Draw.memory);
    }
    if (s_Draw.section != nullptr) DeleteObject(s_Draw.section);
    if (s_Draw.background != nullptr) DeleteObject(s_Draw.background);
    if (s_Draw.dib != nullptr) dibFree(s_Draw.dib);
    if (s_Draw.dc != nullptr) ReleaseDC(s_Draw.dialog, s_Draw.dc);
    s_Draw = {};
}

// ---- the ticker

static DWORD s_nLastTick = 0;
static bool s_bTickerStarted = false;

BOOL CreditsTick(void* dialog) {
    // The first round after opening just takes the time, so the first tick comes a full interval
    // later.
    if (!s_bTickerStarted) {
        s_nLastTick = timeGetTime();
        s_bTickerStarted = true;
    }
    if (timeGetTime() - s_nLastTick > CREDIT_TICK_MS) {
        // SendMessageA returns after the dialog has handled the tick, so the drawing runs on the
        // dialog's own thread and ticks cannot pile up. The interval is counted from that return.
        SendMessageA(static_cast<HWND>(dialog), CREDIT_TICK_MESSAGE, 0, 0);
        s_nLastTick = timeGetTime();
    }
    // A short rest each round keeps the ticker from holding a processor.
    Sleep(1);
    return TRUE;
}

static void ReadVersion() {
    // The version stays empty if any step below fails; a 'V' entry then shows as a blank line.
    s_View.version[0] = 0;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    DWORD handle = 0, size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0) return;
    std::vector<char> block(size);
    void* value = nullptr;
    UINT length = 0;
    if (GetFileVersionInfoA(path, handle, size, block.data()) &&
        VerQueryValueA(block.data(), "\\StringFileInfo\\080904e4\\FileVersion", &value, &length) &&
        value != nullptr)
        std::snprintf(s_View.version, sizeof s_View.version, "%.*s", (int)length,
                      static_cast<const char*>(value));
}

INT_PTR CALLBACK CreditsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        // The table stays loaded when the box closes, so a later opening reuses it.
        if (CreditTableSize() == 0) LoadCreditTable();
        ResetView();
        CenterWindow(dialog, nullptr);
        // Must precede the start of the worker, which would otherwise measure from the last tick
        // of an earlier opening.
        s_bTickerStarted = false;
        s_pTicker = ThreadApiStart(CREDIT_THREAD_NAME, dialog, CreditsTick, nullptr, nullptr);
        ReadVersion();
        SetDlgItemTextA(dialog, CREDIT_VERSION_CONTROL, s_View.version);
        SetFocus(dialog);
        return TRUE;
    case CREDIT_TICK_MESSAGE:
        // The first tick makes the drawing objects and later ones advance. Testing dc as well
        // keeps a failed DIB section from being tried again at each tick, which would take another
        // context every time.
        if (!s_Draw.made && s_Draw.dc == nullptr)
            MakeDrawingObjects(dialog);
        else
            AdvanceCredits();
        return TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_ADD && s_View.step < CREDIT_MAX_STEP) ++s_View.step;
        if (wParam == VK_SUBTRACT && s_View.step > 1) --s_View.step;
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDOK);
        return TRUE;
    case WM_DESTROY:
        // The ticker is stopped before the drawing objects are freed, because its ticks use them.
        ThreadApiStop(s_pTicker, kStopWaitMs);
        s_pTicker = nullptr;
        FreeDrawingObjects();
        s_View.step = 1;
        return TRUE;
    default: return FALSE;
    }
}
