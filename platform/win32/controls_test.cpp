// The controls' messages and notifications, as the program sends and expects them: list view,
// status bar, track bar, tab control, progress bar, up-down, scroll bar, tree view, tool tips,
// and the list box and combo box (with its drop-down list) on the headless display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/win32/clock.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/windows.h"

namespace {

// What the parent heard: "notify <code>" (codes as negative numbers), "hscroll <code> <pos>",
// "vscroll ...", "command <id> <code>".
std::vector<std::string> g_heard;
LRESULT g_notifyAnswer = 0; // answer to the next WM_NOTIFY with this code
// A standing refusal: ParentProc returns g_notifyAnswer for a WM_NOTIFY whose code equals this one
// and 0 for the others. It stays in force until it is set back to 0, so a test that goes on to
// steps meant to succeed has to clear it first.
UINT g_refuseCode = 0;
// The last structures of each kind, copied because the sender's structure is good only while its
// message is being handled. SetUp does not clear these, so read them after an event that the test
// itself has caused.
NMLISTVIEW g_lastList = {};
NMTREEVIEWA g_lastTree = {};
NMUPDOWN g_lastUpDown = {};

// The window procedure of the test parent. It turns what a control reports into short strings in
// g_heard, so that a test can compare a whole sequence, order included, in one expectation.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NOTIFY: {
        // A notification structure starts with an NMHDR, so the code can be read first; it then
        // tells which larger structure lParam really points to.
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Notification codes are unsigned values counted down from zero. The cast brings the sign
        // back: NM_CLICK, which is 0 minus 2, is recorded as "notify -2".
        g_heard.push_back("notify " + std::to_string((int)hdr->code));
        if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_COLUMNCLICK || hdr->code == LVN_ITEMACTIVATE)
            g_lastList = *reinterpret_cast<NMLISTVIEW*>(lParam);
        if (hdr->code == TVN_SELCHANGED || hdr->code == TVN_SELCHANGING)
            g_lastTree = *reinterpret_cast<NMTREEVIEWA*>(lParam);
        if (hdr->code == UDN_DELTAPOS) g_lastUpDown = *reinterpret_cast<NMUPDOWN*>(lParam);
        // This notification asks for something: the tool tip reads its text back from szText after
        // the call. The tool's id goes into the text, so a test can tell which tool was asked
        // about.
        if (hdr->code == TTN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            snprintf(info->szText, sizeof info->szText, "tip %d", (int)hdr->idFrom);
        }
        // For the "-ING" notifications and UDN_DELTAPOS a nonzero answer forbids the change; 0
        // lets it go on.
        return hdr->code == g_refuseCode ? g_notifyAnswer : 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The low word of wParam is the scroll code and the high word the position, read as
        // signed. Dragging a track bar to 50 gives "hscroll 5 50"; codes that carry no position
        // end in 0.
        g_heard.push_back(std::string(msg == WM_HSCROLL ? "hscroll " : "vscroll ") +
                          std::to_string(LOWORD(wParam)) + " " + std::to_string((short)HIWORD(wParam)));
        return 0;
    case WM_COMMAND:
        g_heard.push_back("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// Builds the string that ParentProc records for a notification. The two must keep the same format,
// or the comparisons with g_heard fail.
std::string Code(UINT code) {
    return "notify " + std::to_string((int)code);
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pixel checks further down find a point at y * 640 + x, so the width given here and
        // the 640 in them must change together.
        ScreenConfigure(640, 480, 0);
        UserResetForTests();
        DisplayClearInput();
        InitCommonControls();
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = "ControlParent";
        RegisterClassA(&wc);
        // A popup without frame or caption at the screen's origin: the client area is the full 400
        // by 300, and a child's coordinates are also its screen coordinates. The status bar, combo
        // box and radio button tests count on this.
        parent = CreateWindowExA(0, "ControlParent", "p", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        // Emptied after the window exists, so that a test starts counting from nothing.
        g_heard.clear();
        g_refuseCode = 0;
        g_notifyAnswer = 0;
    }
    // This runs even when an ASSERT has ended the test body early, so a clock left in manual mode
    // by the tool tip test does not reach the next test.
    void TearDown() override {
        ClockSetManual(FALSE);
        UserResetForTests();
    }
    // Makes a visible child of the parent. For a child window the menu argument carries the
    // control id, the number that later shows up in "command <id> <code>". A failure is reported
    // with EXPECT, since ASSERT cannot be used in a function that returns a value; the caller then
    // gets a null handle.
    HWND Make(const char* cls, DWORD style, int id, int x, int y, int w, int h, const char* text = "") {
        HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                 (HMENU)(UINT_PTR)id, nullptr, nullptr);
        EXPECT_NE(c, nullptr) << cls;
        return c;
    }
    // Dispatches what is waiting and returns when the queue is empty, without blocking. Messages
    // sent with SendMessageA do not need it; timers, painting and injected input do.
    static void Pump() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    HWND parent = nullptr;
};

TEST_F(ControlsTest, InitCommonControlsExChecksItsSize) {
    INITCOMMONCONTROLSEX good = {sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    // A cbSize that is not the structure's own size has to be refused, and so does a null pointer.
    INITCOMMONCONTROLSEX bad = {3, ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&good));
    EXPECT_FALSE(InitCommonControlsEx(&bad));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    for (const char* cls : {WC_LISTVIEWA, STATUSCLASSNAMEA, TRACKBAR_CLASSA, WC_TABCONTROLA, PROGRESS_CLASSA,
                            UPDOWN_CLASSA, "SCROLLBAR", WC_TREEVIEWA, TOOLTIPS_CLASSA}) {
        WNDCLASSA wc;
        EXPECT_TRUE(GetClassInfoA(nullptr, cls, &wc)) << cls;
    }
}

// ---- list view

int AddColumn(HWND lv, int i, const char* text, int cx, int fmt) {
    // Returns the index the column really got, which can differ from i. The text is only read on
    // insertion, which is why the const_cast is harmless here; the structure has a non-const
    // pointer because the same one serves for reading text back.
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.pszText = const_cast<char*>(text);
    c.cx = cx;
    c.fmt = fmt;
    return (int)SendMessageA(lv, LVM_INSERTCOLUMNA, (WPARAM)i, (LPARAM)&c);
}

// Adds a row in two messages, because an insertion fills column 0 alone and the sub-item's text
// has to be set afterwards.
int AddRow(HWND lv, int at, const char* word, const char* len, LPARAM param) {
    LVITEMA it = {};
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = at;
    it.pszText = const_cast<char*>(word);
    it.lParam = param;
    // The returned index, not the one asked for, addresses the sub-item: a list may place the row
    // elsewhere, for example when the index lies past the end.
    int i = (int)SendMessageA(lv, LVM_INSERTITEMA, 0, (LPARAM)&it);
    LVITEMA sub = {};
    sub.iSubItem = 1;
    sub.pszText = const_cast<char*>(len);
    SendMessageA(lv, LVM_SETITEMTEXTA, (WPARAM)i, (LPARAM)&sub);
    return i;
}

// Reads one cell. The buffer starts zeroed, so a cell without text comes back as an empty string;
// longer texts are cut to 63 characters.
std::string RowText(HWND lv, int i, int sub) {
    char buf[64] = {};
    LVITEMA it = {};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    SendMessageA(lv, LVM_GETITEMTEXTA, (WPARAM)i, (LPARAM)&it);
    return buf;
}

// The sort hands over the lParam values of two rows, not their indexes. A positive result puts a
// after b: for 10 and 30 the result is 20, so the row with 30 comes first. The check on 99 shows
// that the caller's own value passes through unchanged.
int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM sort) {
    EXPECT_EQ(sort, 99);
    return (int)(b - a);
}

TEST_F(ControlsTest, ListViewColumnsKeepWidthOrderAndText) {
    HWND lv = Make(WC_LISTVIEWA, LVS_REPORT, 5794, 0, 0, 300, 200);
    EXPECT_EQ(AddColumn(lv, 0, "Longueur", 60, LVCFMT_CENTER), 0);
    EXPECT_EQ(AddColumn(lv, 1, "Mot", 100, LVCFMT_LEFT), 1);
    EXPECT_EQ(AddColumn(lv, 9, "Nb Comb.", 75, LVCFMT_CENTER), 2); // past the end: appended
    char text[32];
    LVCOLUMNA c = {};
    c.mask = LVCF_WIDTH | LVCF_ORDER | LVCF_TEXT | LVCF_FMT;
    c.pszText = text;
    c.cchTextMax = 4; // cut to fit, terminated
    ASSERT_TRUE(SendMessageA(lv, LVM_GETCOLUMNA, 1, (LPARAM)&c));
    EXPECT_EQ(c.cx, 100);
    EXPECT_EQ(c.iOrder, 1);
    EXPECT_STREQ(text, "Mot");
    EXPECT_EQ(c.fmt, LVCFMT_LEFT);
    EXPECT_FALSE(SendMessageA(lv, LVM_GETCOLUMNA, 3, (LPARAM)&c));

    LVCOLUMNA set = {};
    set.mask = LVCF_WIDTH;
    set.cx = 42;
    EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNA, 2, (LPARAM)&set));
    EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 2, 0), 42);
    // The new width travels in the low word of lParam.
    EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(10, 0)));
    EXPECT_EQ(SendMessageA(lv, LVM_GETCOLUMNWIDTH, 0, 0), 10);

    // Entry i names the column shown at place i. Here column 2 comes first, then 0, then 1, so
    // asking column 2 for its iOrder gives 0.
    int order[3] = {2, 0, 1};
    EXPECT_TRUE(SendMessageA(lv, LVM_SETCOLUMNORDERARRAY, 3, (LPARAM)order));
    c.mask = LVCF_ORDER;
    SendMessageA(lv, LVM_GETCOLUMNA, 2, (LPARAM)&c);
    EXPECT_EQ(c.iOrder, 0);
    // Not a permutation: column 0 appears twice and column 2 is missing, so the whole array is
    // refused.
    int bad[3] = {0, 0, 1};
    EXPECT_FALSE(SendMessageA(lv, LVM_SETCOLUMNORDERARRAY, 3, (LPARAM)bad));
}

TEST_F(ControlsTest, ListViewItemsSubItemsAndSorting) {
    HWND lv = Make(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL, 5794, 0, 0, 300, 200);
    AddColumn(lv, 0, "Mot", 100, LVCFMT_LEFT);
    AddColumn(lv, 1, "Longueur", 60, LVCFMT_CENTER);
    // The parameters 10, 30 and 20 are the sort keys used below. In descending order they give 30,
    // 20, 10, which is ZEBRE, AS, CHAT.
    EXPECT_EQ(AddRow(lv, 0, "CHAT", "4", 10), 0);
    EXPECT_EQ(AddRow(lv, 1, "ZEBRE", "5", 30), 1);
    EXPECT_EQ(AddRow(lv, 1, "AS", "2", 20), 1); // inserted before ZEBRE
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(RowText(lv, 1, 0), "AS");
    EXPECT_EQ(RowText(lv, 2, 1), "5");
    EXPECT_EQ(RowText(lv, 0, 7), ""); // a sub-item never set

    // Selection and focus move with the rows through the sort.
    LVITEMA st = {};
    st.state = st.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(lv, LVM_SETITEMSTATE, 0, (LPARAM)&st); // CHAT
    ASSERT_TRUE(SendMessageA(lv, LVM_SORTITEMS, 99, (LPARAM)ByParamDescending));
    std::vector<std::string> words;
    for (int i = 0; i < 3; ++i) words.push_back(RowText(lv, i, 0) + "/" + RowText(lv, i, 1));
    EXPECT_EQ(words, (std::vector<std::string>{"ZEBRE/5", "AS/2", "CHAT/4"}));
    // Starting from -1 searches from the first row. CHAT was selected at index 0 and the sort took
    // it to index 2, its selection and focus with it.
    EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED), 2);
    EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 2);
    LVITEMA get = {};
    get.mask = LVIF_PARAM | LVIF_STATE;
    // Row 0 now holds ZEBRE. Its state must be empty, which proves that the selection belongs to
    // the row and did not stay behind at the index.
    get.iItem = 0;
    get.stateMask = 0xFF;
    ASSERT_TRUE(SendMessageA(lv, LVM_GETITEMA, 0, (LPARAM)&get));
    EXPECT_EQ(get.lParam, 30);
    EXPECT_EQ(get.state, 0u);

    // Looks a row up by its lParam: 20 belongs to AS, which the sort left at index 1.
    LVFINDINFOA find = {LVFI_PARAM, nullptr, 20, {0, 0}, 0};
    EXPECT_EQ(SendMessageA(lv, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find), 1);

    // Single selection: selecting another row clears the first.
    st.state = st.stateMask = LVIS_SELECTED;
    SendMessageA(lv, LVM_SETITEMSTATE, 0, (LPARAM)&st);
    EXPECT_EQ(SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMSTATE, 2, LVIS_SELECTED), 0);

    g_heard.clear();
    EXPECT_TRUE(SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0));
    EXPECT_EQ(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0), 0);
    // One LVN_DELETEITEM for each of the three rows, after LVN_DELETEALLITEMS. They are sent
    // because the parent answered 0 to the first one; TRUE would have suppressed them.
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), Code(LVN_DELETEITEM)), 3);
    EXPECT_EQ(g_heard.front(), Code(LVN_DELETEALLITEMS));
}

TEST_F(ControlsTest, ListViewNotifiesFocusChangesColumnClicksAndActivation) {
    HWND lv = Make(WC_LISTVIEWA, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 5794, 0, 0, 300, 200);
    // wParam is the mask of the style bits to change and lParam their new values, so bits outside
    // the mask keep theirs.
    SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    EXPECT_EQ(SendMessageA(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
    AddColumn(lv, 0, "Mot", 100, LVCFMT_LEFT);
    AddColumn(lv, 1, "Longueur", 60, LVCFMT_CENTER);
    AddRow(lv, 0, "CHAT", "4", 10);
    AddRow(lv, 1, "AS", "2", 20);

    SetFocus(lv);
    EXPECT_EQ(g_heard.back(), Code(NM_SETFOCUS));
    // A click on the second header cell.
    g_heard.clear();
    // Column 0 covers x from 0 to 99 and column 1 from 100 to 159, so 120 falls in the second
    // header cell. The click is sent to the list view itself, not to a separate header window.
    SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(120, 5));
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0], Code(LVN_COLUMNCLICK));
    EXPECT_EQ(g_lastList.iSubItem, 1);

    // A click on the second row focuses and selects it: LVN_ITEMCHANGED with the focus bit new.
    g_heard.clear();
    // The header takes 18 pixels and a row 16, so y = 38 lies 4 pixels into row 1. The double
    // click further down uses 18 + 4 in the same way for row 0.
    SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 18 + 16 + 4));
    EXPECT_EQ(g_lastList.iItem, 1);
    EXPECT_TRUE(g_lastList.uNewState & LVIS_FOCUSED);
    EXPECT_FALSE(g_lastList.uOldState & LVIS_FOCUSED);
    EXPECT_EQ(g_lastList.uChanged, (UINT)LVIF_STATE);
    EXPECT_EQ(g_lastList.lParam, 20);
    // Focus and selection change together, so there is one pair of changing and changed for the
    // row, and the click is told after it.
    EXPECT_EQ(g_heard,
              (std::vector<std::string>{Code(LVN_ITEMCHANGING), Code(LVN_ITEMCHANGED), Code(NM_CLICK)}));

    // The Up key moves the focus: the old row loses it, the new one gains it.
    g_heard.clear();
    SendMessageA(lv, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 0);
    // g_lastList keeps just the latest LVN_ITEMCHANGED. This check therefore also fixes the order:
    // the row that loses the focus is told first, the one that gains it last.
    EXPECT_EQ(g_lastList.iItem, 0);
    EXPECT_TRUE((g_lastList.uNewState & LVIS_FOCUSED) && !(g_lastList.uOldState & LVIS_FOCUSED));

    // Double click and Enter activate.
    g_heard.clear();
    SendMessageA(lv, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 18 + 4));
    EXPECT_EQ(g_heard.back(), Code(LVN_ITEMACTIVATE));
    EXPECT_EQ(g_lastList.iItem, 0);
    g_heard.clear();
    SendMessageA(lv, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(g_heard.back(), Code(LVN_ITEMACTIVATE));

    // A refused change keeps the state.
    g_refuseCode = LVN_ITEMCHANGING;
    g_notifyAnswer = TRUE;
    // The focus is on row 0 and Down would take it to row 1; with the refusal the query must still
    // find row 0.
    SendMessageA(lv, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageA(lv, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_FOCUSED), 0);
}

// ---- status bar

TEST_F(ControlsTest, StatusBarPartsAndTexts) {
    // No position or size is given: the bar lays itself out along the parent's bottom edge. The
    // text is four single bytes, as the hex escape ends at the "t", which is not a hex digit.
    HWND sb = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Pr\xEAt", parent, 77);
    ASSERT_NE(sb, nullptr);
    RECT rc;
    GetWindowRect(sb, &rc);
    EXPECT_EQ(rc.bottom, 300); // along the bottom of the parent
    EXPECT_EQ(rc.right - rc.left, 400);
    char text[64];
    EXPECT_EQ(LOWORD(SendMessageA(sb, SB_GETTEXTA, 0, (LPARAM)text)), 4);
    EXPECT_STREQ(text, "Pr\xEAt");

    // The cases run in order on the same bar. The last one asks for no parts and is refused, so
    // the count it expects, 1, is the one left by the case before it. An edge of -1 reaches to the
    // bar's right end.
    struct Case {
        std::vector<int> edges;
        BOOL ok;
        int parts;
    } cases[] = {
        {{100, 250, -1}, TRUE, 3}, {{50}, TRUE, 1}, {{}, FALSE, 1}, // no parts: refused, the last ones stay
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(sb, SB_SETPARTS, c.edges.size(),
                               (LPARAM)(c.edges.empty() ? nullptr : c.edges.data())),
                  c.ok);
        int got[8] = {};
        EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 8, (LPARAM)got), c.parts);
        if (c.ok) {
            EXPECT_EQ(std::vector<int>(got, got + c.parts), c.edges);
        }
    }
    int edges[3] = {100, 250, -1};
    SendMessageA(sb, SB_SETPARTS, 3, (LPARAM)edges);
    int two[2] = {};
    EXPECT_EQ(SendMessageA(sb, SB_GETPARTS, 2, (LPARAM)two), 3); // the count even when fewer fit
    EXPECT_EQ(two[1], 250);
    // wParam holds the part's index in its low byte and the drawing type above it. The type comes
    // back in the high word of SB_GETTEXTLENGTHA. Part 3 is refused next, since three parts have
    // the indexes 0 to 2.
    EXPECT_TRUE(SendMessageA(sb, SB_SETTEXTA, 2 | SBT_POPOUT, (LPARAM) "trois"));
    EXPECT_FALSE(SendMessageA(sb, SB_SETTEXTA, 3, (LPARAM) "x"));
    LRESULT r = SendMessageA(sb, SB_GETTEXTLENGTHA, 2, 0);
    EXPECT_EQ(LOWORD(r), 5);
    EXPECT_EQ(HIWORD(r), SBT_POPOUT);
    RECT part;
    ASSERT_TRUE(SendMessageA(sb, SB_GETRECT, 2, (LPARAM)&part));
    // The last edge was given as -1, so it resolves to the width of the bar, 400.
    EXPECT_EQ(part.right, 400);

    // The parent grew: the bar follows on WM_SIZE.
    SetWindowPos(parent, nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
    // ParentProc does not pass its own WM_SIZE on, so the test sends one. The message carries
    // zeros: the bar has to take the new 500 by 350 from its parent.
    SendMessageA(sb, WM_SIZE, 0, 0);
    GetWindowRect(sb, &rc);
    EXPECT_EQ(rc.bottom, 350);
    EXPECT_EQ(rc.right - rc.left, 500);
}

// ---- track bar

TEST_F(ControlsTest, TrackBarKeysMoveAndNotifyTheParent) {
    HWND tb = Make(TRACKBAR_CLASSA, 0, 1768, 10, 10, 210, 30);
    SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(tb, TBM_SETLINESIZE, 0, 1);
    SendMessageA(tb, TBM_SETPAGESIZE, 0, 1);
    SendMessageA(tb, TBM_SETPOS, TRUE, 50);
    EXPECT_TRUE(g_heard.empty()); // set by messages: nobody is told
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 50);
    SendMessageA(tb, TBM_SETPOS, TRUE, 500);
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 100);
    // The setting before this one was limited to 100. The cases below start from 50 and follow on
    // from each other.
    SendMessageA(tb, TBM_SETPOS, TRUE, 50);
    SendMessageA(tb, TBM_SETPAGESIZE, 0, 10);
    // Each case starts where the one before it stopped: 50, 51, 50, 60, 50, 100. Down at 100 and
    // Up at 0 cannot move the thumb, yet the parent must still hear their codes.
    struct Case {
        UINT vk;
        int code;
        int pos;
    } cases[] = {
        {VK_RIGHT, TB_LINEDOWN, 51}, {VK_LEFT, TB_LINEUP, 50}, {VK_NEXT, TB_PAGEDOWN, 60},
        {VK_PRIOR, TB_PAGEUP, 50},   {VK_END, TB_BOTTOM, 100}, {VK_DOWN, TB_LINEDOWN, 100},
        {VK_HOME, TB_TOP, 0},        {VK_UP, TB_LINEUP, 0},
    };
    for (const Case& c : cases) {
        g_heard.clear();
        SendMessageA(tb, WM_KEYDOWN, c.vk, 0);
        // Releasing the key ends the movement and gives the closing "hscroll 8 0", TB_ENDTRACK.
        // Without it the list would hold one entry.
        SendMessageA(tb, WM_KEYUP, c.vk, 0);
        EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), c.pos) << c.vk;
        EXPECT_EQ(g_heard,
                  (std::vector<std::string>{"hscroll " + std::to_string(c.code) + " 0", "hscroll 8 0"}))
            << c.vk;
    }
}

TEST_F(ControlsTest, TrackBarThumbDragTracksThenSetsThePosition) {
    // The width is chosen for easy arithmetic: 8 pixels are kept free at each end, so 216 leaves
    // 200 pixels for 100 positions, 2 pixels for each.
    HWND tb = Make(TRACKBAR_CLASSA, 0, 1745, 0, 0, 216, 30);
    SendMessageA(tb, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    RECT thumb;
    SendMessageA(tb, TBM_GETTHUMBRECT, 0, (LPARAM)&thumb);
    EXPECT_EQ((thumb.left + thumb.right) / 2, 8); // position 0 at the channel's start
    SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 15));
    SendMessageA(tb, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(8 + 100, 15)); // half of the 200 pixels
    SendMessageA(tb, WM_LBUTTONUP, 0, MAKELPARAM(8 + 100, 15));
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 50);
    // While the button is down the parent gets TB_THUMBTRACK (5), on release TB_THUMBPOSITION (4),
    // both with the position, and then TB_ENDTRACK (8).
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hscroll 5 50", "hscroll 4 50", "hscroll 8 0"}));
    // A click in the channel pages towards it.
    g_heard.clear();
    SendMessageA(tb, TBM_SETPAGESIZE, 0, 20);
    // The thumb stands at 50, which is x = 108, so x = 200 lies beyond it and pages down once: 50
    // + 20 = 70.
    SendMessageA(tb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 15));
    SendMessageA(tb, WM_LBUTTONUP, 0, MAKELPARAM(200, 15));
    EXPECT_EQ(SendMessageA(tb, TBM_GETPOS, 0, 0), 70);
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hscroll 3 0", "hscroll 8 0"}));
}

// ---- tab control

int AddTab(HWND tab, int at, const char* text) {
    // The parameter is derived from the requested index, so the tab inserted at 1 can be
    // recognised by its 10.
    TCITEMA it = {};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.pszText = const_cast<char*>(text);
    it.lParam = at * 10;
    return (int)SendMessageA(tab, TCM_INSERTITEMA, (WPARAM)at, (LPARAM)&it);
}

TEST_F(ControlsTest, TabControlSelectionNotificationsAndDisplayArea) {
    HWND tab = Make(WC_TABCONTROLA, 0, 1163, 10, 10, 300, 200);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(AddTab(tab, 0, "Partie"), 0);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0); // the first tab is selected
    EXPECT_EQ(AddTab(tab, 1, "Graphismes"), 1);
    EXPECT_EQ(AddTab(tab, 2, "Audio"), 2);
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    char text[32];
    TCITEMA it = {};
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.pszText = text;
    it.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMA, 1, (LPARAM)&it));
    EXPECT_STREQ(text, "Graphismes");
    EXPECT_EQ(it.lParam, 10);

    // The answer is the index selected before, 0. An index without a tab gives -1, and neither
    // message notifies the parent.
    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 7, 0), -1);
    EXPECT_TRUE(g_heard.empty());

    RECT r2;
    ASSERT_TRUE(SendMessageA(tab, TCM_GETITEMRECT, 1, (LPARAM)&r2));
    g_heard.clear();
    // Tab 2 is current at this point, so a click in the middle of tab 1 is a real change and
    // brings both selection notifications after NM_CLICK.
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r2.left + r2.right) / 2, 10));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_heard,
              (std::vector<std::string>{Code(NM_CLICK), Code(TCN_SELCHANGING), Code(TCN_SELCHANGE)}));

    g_refuseCode = TCN_SELCHANGING;
    g_notifyAnswer = TRUE;
    g_heard.clear();
    // The parent is asked and refuses, so TCN_SELCHANGE must not follow and tab 1 stays current.
    SendMessageA(tab, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(g_heard, (std::vector<std::string>{Code(TCN_SELCHANGING)}));
    // Clearing the code is enough. g_notifyAnswer is still TRUE, but it is returned for a matching
    // code only.
    g_refuseCode = 0;
    SendMessageA(tab, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);

    // The display area lies inside the window; the reverse gives the window back.
    RECT rc = {0, 0, 300, 200};
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, (LPARAM)&rc);
    EXPECT_GT(rc.top, 0);
    EXPECT_GT(rc.left, 0);
    EXPECT_LT(rc.right, 300);
    // The same rectangle goes there and back. It starts as the window's 300 by 200, shrinks to the
    // display area, and must grow to exactly the first values again.
    SendMessageA(tab, TCM_ADJUSTRECT, TRUE, (LPARAM)&rc);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 300);
    EXPECT_EQ(rc.bottom, 200);

    EXPECT_TRUE(SendMessageA(tab, TCM_DELETEITEM, 0, 0));
    // Tab 0 was the current one. Deleting it leaves two tabs but no selection; the control does
    // not choose a neighbour.
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
}

// ---- progress bar

TEST_F(ControlsTest, ProgressBarRangePositionAndSteps) {
    HWND pb = Make(PROGRESS_CLASSA, 0, 1571, 0, 0, 200, 20);
    // The cases form one sequence on a bar that starts with the range 0 to 100. Setting messages
    // answer with the former value: PBM_SETSTEP gives the default step 10. Two steps of 40 go from
    // 45 to 85 and then to 125, which wraps to 25. A smaller range pulls the position in: 100
    // becomes 50, and then 20.
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
        int pos;
    } cases[] = {
        {PBM_SETPOS, 30, 0, 0, 30},
        {PBM_DELTAPOS, 15, 0, 30, 45},
        {PBM_SETSTEP, 40, 0, 10, 45},
        {PBM_STEPIT, 0, 0, 45, 85},
        {PBM_STEPIT, 0, 0, 85, 25},    // past the top: again from the bottom
        {PBM_SETPOS, 500, 0, 25, 100}, // kept in the range
        {PBM_SETRANGE, 0, MAKELPARAM(0, 50), MAKELRESULT(0, 100), 50},
        {PBM_SETRANGE32, 10, 20, MAKELRESULT(0, 50), 20},
        {PBM_GETRANGE, TRUE, 0, 10, 20},
        {PBM_GETRANGE, FALSE, 0, 20, 20},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(pb, c.msg, c.w, c.l), c.result) << c.msg;
        EXPECT_EQ(SendMessageA(pb, PBM_GETPOS, 0, 0), c.pos) << c.msg;
    }
    PBRANGE r = {};
    // With a pointer in lParam both limits are filled in at once, whichever limit wParam asks for
    // as the result.
    SendMessageA(pb, PBM_GETRANGE, 0, (LPARAM)&r);
    EXPECT_EQ(r.iLow, 10);
    EXPECT_EQ(r.iHigh, 20);
}

// ---- up-down

TEST_F(ControlsTest, UpDownRangeBuddyAndNotifications) {
    // The edit has to exist before the up-down: UDS_AUTOBUDDY takes the window that comes just
    // before it as the buddy.
    HWND edit = Make("EDIT", WS_BORDER, 5798, 10, 10, 60, 20, "7");
    HWND ud = Make(UPDOWN_CLASSA, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 1166, 0,
                   0, 16, 20);
    EXPECT_EQ((HWND)SendMessageA(ud, UDM_GETBUDDY, 0, 0), edit);
    RECT er, ur;
    GetWindowRect(edit, &er);
    GetWindowRect(ud, &ur);
    EXPECT_EQ(er.right, ur.left); // beside its buddy, which gave up the room
    // The pair together takes up the 60 pixels that the edit had alone.
    EXPECT_EQ(ur.right - er.left, 60);
    // The default range runs from 100 at the bottom to 0 at the top.
    EXPECT_EQ(SendMessageA(ud, UDM_GETRANGE, 0, 0), MAKELRESULT(0, 100));
    // The low word is the upper limit and the high word the lower one, so this is 2 to 16. In the
    // default range above the upper limit is the smaller number.
    SendMessageA(ud, UDM_SETRANGE, 0, MAKELPARAM(16, 2));
    EXPECT_EQ(SendMessageA(ud, UDM_GETRANGE, 0, 0), MAKELRESULT(16, 2));
    // UDS_SETBUDDYINT makes the control write its position into the buddy as text.
    SendMessageA(ud, UDM_SETPOS, 0, MAKELPARAM(15, 0));
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "15");

    // The up arrow key in the buddy: UDN_DELTAPOS, then the new position to the parent.
    g_heard.clear();
    // The key goes to the edit, and UDS_ARROWKEYS lets the up-down act on it. iPos is still the
    // position before the step, 15. Setting the text makes the edit send EN_UPDATE (1024) and
    // EN_CHANGE (768), and then code 4, SB_THUMBPOSITION, brings the new 16.
    SendMessageA(edit, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(g_lastUpDown.iPos, 15);
    EXPECT_EQ(g_lastUpDown.iDelta, 1);
    // The buddy edit tells of its new text too.
    EXPECT_EQ(g_heard, (std::vector<std::string>{Code(UDN_DELTAPOS), "command 5798 1024", "command 5798 768",
                                                 "vscroll 4 16"}));
    SendMessageA(edit, WM_KEYDOWN, VK_UP, 0); // at the top: stays
    EXPECT_EQ(LOWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 16);

    // A typed number is read back; text that is not a number is an error.
    SetWindowTextA(edit, "9");
    // The position is read from the buddy's text, not from a stored number. The high word is 0
    // when the text could be read and 1 when it could not; UDM_GETPOS32 reports the same through
    // its BOOL.
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS, 0, 0), MAKELRESULT(9, 0));
    SetWindowTextA(edit, "neuf");
    EXPECT_EQ(HIWORD(SendMessageA(ud, UDM_GETPOS, 0, 0)), 1);
    BOOL error = FALSE;
    SendMessageA(ud, UDM_GETPOS32, 0, (LPARAM)&error);
    EXPECT_TRUE(error);

    // A refused step changes nothing; a click on the lower half steps down.
    SendMessageA(ud, UDM_SETPOS32, 0, 5);
    g_refuseCode = UDN_DELTAPOS;
    g_notifyAnswer = 1;
    // y = 2 lies in the upper half of a control 20 pixels high. The step would lead to 6, but the
    // parent forbids it.
    SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 2));
    SendMessageA(ud, WM_LBUTTONUP, 0, MAKELPARAM(4, 2));
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 5);
    g_refuseCode = 0;
    g_heard.clear();
    SendMessageA(ud, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 18));
    SendMessageA(ud, WM_LBUTTONUP, 0, MAKELPARAM(4, 18));
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 4);
    // Besides the sequence known from the arrow key, releasing the button adds "vscroll 8 0", the
    // end of the scrolling.
    EXPECT_EQ(g_heard, (std::vector<std::string>{Code(UDN_DELTAPOS), "command 5798 1024", "command 5798 768",
                                                 "vscroll 4 4", "vscroll 8 0"}));
}

TEST_F(ControlsTest, UpDownWrapsAndShowsThousands) {
    HWND edit = Make("EDIT", 0, 10, 0, 0, 60, 20);
    HWND ud = Make(UPDOWN_CLASSA, UDS_SETBUDDYINT | UDS_WRAP, 11, 60, 0, 16, 20);
    // There is no UDS_AUTOBUDDY here, so the buddy has to be named.
    SendMessageA(ud, UDM_SETBUDDY, (WPARAM)edit, 0);
    SendMessageA(ud, UDM_SETRANGE32, 0, 1500);
    SendMessageA(ud, UDM_SETPOS32, 0, 1500);
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "1,500");
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 1500); // the separator reads back
    // The position stands at the upper limit, and with UDS_WRAP one more step starts again from
    // the lower limit, 0.
    SendMessageA(ud, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(SendMessageA(ud, UDM_GETPOS32, 0, 0), 0);
}

// ---- scroll bar

TEST_F(ControlsTest, ScrollInfoKeepsThePositionInsideTheRange) {
    HWND sb = Make("SCROLLBAR", SBS_VERT, 589, 0, 0, 16, 200);
    SCROLLINFO empty = {sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(sb, SB_CTL, &empty));
    EXPECT_EQ(empty.nMax, 0); // a control starts with an empty range
    // The cases follow on from each other, and a field that the mask does not name is ignored, so
    // the old value stays. With 0 to 9 and a page of 4 the highest position is 9 - 4 + 1 = 6. A
    // page of 20 is cut to the 10 positions there are, which leaves 0 as the one possible
    // position.
    struct Case {
        UINT mask;
        int min, max;
        UINT page;
        int pos;
        int expectPos;
        UINT expectPage;
    } cases[] = {
        {SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9, 4, 3, 3, 4},
        {SIF_POS, 0, 0, 0, 9, 6, 4}, // the last page starts at max - page + 1
        {SIF_POS, 0, 0, 0, -5, 0, 4},
        {SIF_PAGE, 0, 0, 20, 0, 0, 10}, // a page no larger than the range
        {SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCROLLINFO si = {sizeof(SCROLLINFO), c.mask, c.min, c.max, c.page, c.pos, 0};
        // SetScrollInfo answers with the position after limiting. SetScrollPos, used further down,
        // answers with the position before the call.
        EXPECT_EQ(SetScrollInfo(sb, SB_CTL, &si, TRUE), c.expectPos);
        SCROLLINFO got = {sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(sb, SB_CTL, &got);
        EXPECT_EQ(got.nPos, c.expectPos);
        EXPECT_EQ(got.nPage, c.expectPage);
    }
    // The last case left the page at 0, so the new range can be used up to its end.
    SetScrollRange(sb, SB_CTL, 0, 50, FALSE);
    EXPECT_EQ(SetScrollPos(sb, SB_CTL, 20, FALSE), 0);
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 20);
    int lo = -1, hi = -1;
    EXPECT_TRUE(GetScrollRange(sb, SB_CTL, &lo, &hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);

    // A window's own bar starts at 0 to 100 and keeps its values.
    EXPECT_TRUE(GetScrollRange(parent, SB_VERT, &lo, &hi));
    EXPECT_EQ(hi, 100);
    SetScrollPos(parent, SB_VERT, 30, FALSE);
    EXPECT_EQ(GetScrollPos(parent, SB_VERT), 30);
    // The two bars of a window are kept apart: moving the vertical one leaves the horizontal one
    // at 0.
    EXPECT_EQ(GetScrollPos(parent, SB_HORZ), 0);
}

TEST_F(ControlsTest, ScrollBarTellsTheParentOfTheUsersMoves) {
    HWND sb = Make("SCROLLBAR", SBS_HORZ, 12, 0, 0, 200, 16);
    SCROLLINFO si = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
    SetScrollInfo(sb, SB_CTL, &si, FALSE);
    // x = 5 and x = 195 hit the arrows at the two ends. 150 lies in the shaft to the right of the
    // thumb, which stands at the left because the position is 0.
    struct Case {
        int x;
        int code;
    } clicks[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {150, SB_PAGEDOWN}};
    for (const Case& c : clicks) {
        g_heard.clear();
        SendMessageA(sb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, 8));
        SendMessageA(sb, WM_LBUTTONUP, 0, MAKELPARAM(c.x, 8));
        EXPECT_EQ(g_heard,
                  (std::vector<std::string>{"hscroll " + std::to_string(c.code) + " 0", "hscroll 8 0"}))
            << c.x;
    }
    EXPECT_EQ(GetScrollPos(sb, SB_CTL), 0); // the parent moves it, not the bar
    g_heard.clear();
    SendMessageA(sb, WM_KEYDOWN, VK_END, 0);
    SendMessageA(sb, WM_KEYUP, VK_END, 0);
    // Code 7 is SB_BOTTOM, the answer to the End key; 8 closes the movement when the key comes up.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"hscroll 7 0", "hscroll 8 0"}));
    EnableScrollBar(sb, SB_CTL, ESB_DISABLE_BOTH);
    g_heard.clear();
    SendMessageA(sb, WM_KEYDOWN, VK_END, 0);
    EXPECT_TRUE(g_heard.empty());
}

// ---- tree view

HTREEITEM AddNode(HWND tv, HTREEITEM parentItem, const char* text, LPARAM param) {
    // TVI_LAST puts the node behind its siblings, so the tree has the order in which the tests add
    // the nodes. The returned handle is the only way to reach the node later.
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parentItem;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    ins.item.pszText = const_cast<char*>(text);
    ins.item.lParam = param;
    return (HTREEITEM)SendMessageA(tv, TVM_INSERTITEMA, 0, (LPARAM)&ins);
}

HTREEITEM Next(HWND tv, UINT code, HTREEITEM item) {
    return (HTREEITEM)SendMessageA(tv, TVM_GETNEXTITEM, code, (LPARAM)item);
}

// Turns a handle into the number given at insertion, which is easier to read in a failed test. -1
// means that the control refused the handle, so no test node uses -1 as its parameter.
LPARAM ParamOf(HWND tv, HTREEITEM item) {
    TVITEMA it = {};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    return SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it) ? it.lParam : -1;
}

// Adds a small tree to the fixture: "Niveau 1" (1) holds "Lecon 1" (11) and "Lecon 2" (12), the
// latter holds "Exercice" (121), and "Niveau 2" (2) stands beside the first. The parameters spell
// the path, so a test can name a node by its number.
class TreeTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        tv = Make(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_LINESATROOT, 4052, 0, 0, 200, 200);
        a = AddNode(tv, TVI_ROOT, "Niveau 1", 1);
        a1 = AddNode(tv, a, "Lecon 1", 11);
        a2 = AddNode(tv, a, "Lecon 2", 12);
        a2x = AddNode(tv, a2, "Exercice", 121);
        b = AddNode(tv, TVI_ROOT, "Niveau 2", 2);
        g_heard.clear();
    }
    HWND tv = nullptr;
    HTREEITEM a, a1, a2, a2x, b;
};

TEST_F(TreeTest, NextItemWalksTheTree) {
    EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 5);
    // At first the tree is closed, so the visible items are the two roots: the next visible item
    // after the first is the second, and that one is also the last. The child and parent queries
    // do not depend on what is open.
    struct Case {
        UINT code;
        HTREEITEM from;
        HTREEITEM expect;
    } cases[] = {
        {TVGN_ROOT, nullptr, a},
        {TVGN_NEXT, a, b},
        {TVGN_PREVIOUS, b, a},
        {TVGN_NEXT, b, nullptr},
        {TVGN_CHILD, a, a1},
        {TVGN_CHILD, a1, nullptr},
        {TVGN_PARENT, a2x, a2},
        {TVGN_PARENT, a, nullptr},
        {TVGN_NEXTVISIBLE, a, b},
        {TVGN_CARET, nullptr, nullptr},
        {TVGN_FIRSTVISIBLE, nullptr, a},
        {TVGN_LASTVISIBLE, nullptr, b},
    };
    for (const Case& c : cases) EXPECT_EQ(Next(tv, c.code, c.from), c.expect) << c.code;
    SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, (LPARAM)a);
    EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, a), a1);
    // The second lesson is still closed, so the visible item before "Niveau 2" is the lesson and
    // not the exercise inside it.
    EXPECT_EQ(Next(tv, TVGN_PREVIOUSVISIBLE, b), a2);
    EXPECT_TRUE(g_heard.empty()); // TVM_EXPAND tells nobody
}

TEST_F(TreeTest, ProgrammaticSelectionNotifiesAndEnsureVisibleOpensAncestors) {
    ASSERT_TRUE(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a2x));
    EXPECT_EQ(g_heard, (std::vector<std::string>{Code(TVN_SELCHANGING), Code(TVN_SELCHANGED)}));
    EXPECT_EQ(g_lastTree.itemNew.hItem, a2x);
    EXPECT_EQ(g_lastTree.itemNew.lParam, 121);
    EXPECT_EQ(g_lastTree.itemOld.hItem, nullptr);
    // A selection made by message has no user action behind it. The keyboard test below expects
    // TVC_BYKEYBOARD instead.
    EXPECT_EQ(g_lastTree.action, (UINT)TVC_UNKNOWN);
    EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), a2x);
    EXPECT_EQ(Next(tv, TVGN_NEXTVISIBLE, a2), a2x); // its ancestors were opened

    SendMessageA(tv, TVM_EXPAND, TVE_COLLAPSE, (LPARAM)a);
    // Closing "Niveau 1" has hidden the exercise again. To show it the control must reopen the
    // ancestors, which is checked through the expanded bit of the top one.
    SendMessageA(tv, TVM_ENSUREVISIBLE, 0, (LPARAM)a2x);
    TVITEMA it = {};
    it.mask = TVIF_STATE;
    it.hItem = a;
    it.stateMask = TVIS_EXPANDED;
    SendMessageA(tv, TVM_GETITEMA, 0, (LPARAM)&it);
    EXPECT_TRUE(it.state & TVIS_EXPANDED);

    g_refuseCode = TVN_SELCHANGING;
    g_notifyAnswer = TRUE;
    EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)b));
    EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), a2x);
    g_refuseCode = 0;

    g_heard.clear();
    // TVI_ROOT as the item empties the whole tree. Hidden nodes count as well: five notifications
    // for five nodes, and no caret is left.
    EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT));
    EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), Code(TVN_DELETEITEM)), 5);
    EXPECT_EQ(Next(tv, TVGN_CARET, nullptr), nullptr);
    EXPECT_EQ(ParamOf(tv, a), -1); // handles of deleted items are refused
}

TEST_F(TreeTest, KeysMoveThroughVisibleItemsAndOpenOnRight) {
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)a);
    // The lesson window's stepping: Right opens a collapsed item, then moves to its first child.
    struct Step {
        UINT vk;
        LPARAM expect;
    } steps[] = {
        {VK_RIGHT, 1},  // opens "Niveau 1"
        {VK_RIGHT, 11}, // first child
        {VK_DOWN, 12},  {VK_RIGHT, 12}, {VK_RIGHT, 121}, {VK_DOWN, 2},
        {VK_UP, 121},   {VK_LEFT, 12},  {VK_LEFT, 12}, // collapses "Lecon 2"
        {VK_UP, 11},    {VK_HOME, 1},   {VK_END, 2},
    };
    // The steps form one walk, and the caret is checked after each. Right on a closed node opens
    // it and stays, as the repeated 12 shows; Left on a child goes to the parent, and on an open
    // node closes it. After "Lecon 2" is closed, Up from it reaches 11.
    for (const Step& s : steps) {
        SendMessageA(tv, WM_KEYDOWN, s.vk, 0);
        EXPECT_EQ(ParamOf(tv, Next(tv, TVGN_CARET, nullptr)), s.expect) << s.vk;
    }
    EXPECT_EQ(g_lastTree.action, (UINT)TVC_BYKEYBOARD);
    // Opening by key notifies the parent, unlike TVM_EXPAND.
    EXPECT_GT(std::count(g_heard.begin(), g_heard.end(), Code(TVN_ITEMEXPANDED)), 0);
}

// ---- tool tips

TEST_F(ControlsTest, ToolTipShowsAfterTheInitialDelayAndHidesOnAClick) {
    // With a manual clock time passes through ClockAdvance alone, so the delays below are exact
    // and the test does not wait. It is switched on before the tool tip is made.
    ClockSetManual(TRUE);
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               parent, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    HWND button = Make("BUTTON", BS_PUSHBUTTON, 1076, 10, 10, 80, 24, "Mentor");
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    // TTF_IDISHWND says that uId is a window handle, here the button's. With TTF_SUBCLASS the tool
    // tip watches that window's messages itself.
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent;
    ti.uId = (UINT_PTR)button;
    // No fixed text: the tool tip asks the parent with TTN_GETDISPINFOA when it needs one, and
    // ParentProc answers "tip" and the id.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&ti));
    TOOLINFOA area = {};
    area.cbSize = sizeof area;
    area.hwnd = parent;
    area.uId = 5;
    // A tool that is a rectangle in the parent's client area. It has no TTF_SUBCLASS, so the mouse
    // move has to be relayed by hand further down.
    area.rect = RECT{200, 200, 250, 250};
    area.lpszText = const_cast<char*>("Zone");
    ASSERT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&area));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(400, 0));

    // The button relays its own mouse moves (subclassed).
    SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip));
    // Moving the clock makes the timer due; Pump then delivers it, and the tip appears in that
    // step. The earlier Pump, with no time gone by, must leave it hidden.
    ClockAdvance(400);
    Pump();
    EXPECT_TRUE(IsWindowVisible(tip));
    std::string shown = Code(TTN_SHOW);
    EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), Code(TTN_GETDISPINFOA)), g_heard.end());
    EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), shown), g_heard.end());
    char text[80] = {};
    TOOLINFOA q = {};
    q.cbSize = sizeof q;
    q.hwnd = parent;
    // A tool is identified by its window and its id together, so both have to match what was given
    // when it was added.
    q.uId = (UINT_PTR)button;
    q.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, sizeof text, (LPARAM)&q);
    EXPECT_STREQ(text, ("tip " + std::to_string((int)(UINT_PTR)button)).c_str());

    g_heard.clear();
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_NE(std::find(g_heard.begin(), g_heard.end(), Code(TTN_POP)), g_heard.end());

    // A rectangle tool through TTM_RELAYEVENT; the automatic delay hides it again.
    MSG m = {parent, WM_MOUSEMOVE, 0, MAKELPARAM(220, 220), 0, {0, 0}, 0};
    SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&m);
    ClockAdvance(400);
    Pump();
    EXPECT_TRUE(IsWindowVisible(tip));
    // The test sets no display time, so these 5000 milliseconds have to cover the control's own.
    ClockAdvance(5000);
    Pump();
    EXPECT_FALSE(IsWindowVisible(tip));

    SendMessageA(tip, TTM_DELTOOLA, 0, (LPARAM)&ti);
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(GetPropA(button, "LxToolTipProc"), nullptr); // the button has its own procedure back
}

// ---- list box and combo box

TEST_F(ControlsTest, ListBoxMessagesTheProgramUses) {
    HWND lb = Make("LISTBOX", LBS_NOTIFY | LBS_SORT, 1606, 0, 0, 100, 80);
    // Sorted without regard to case the list is alice, Bob, bobby, Zoe. The indexes in the cases
    // refer to this order, not to the order of adding.
    for (const char* w : {"Zoe", "alice", "Bob", "bobby"}) SendMessageA(lb, LB_ADDSTRING, 0, (LPARAM)w);
    // The cases run in order and change the list. Searching "bo" after item 1 finds bobby at 2.
    // Choosing item 9 fails and also clears the selection. Deleting item 0 answers with the 3
    // items left, and the new item 0 is Bob, hence the length 3.
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
    } cases[] = {
        {LB_GETCOUNT, 0, 0, 4},
        {LB_FINDSTRING, (WPARAM)-1, (LPARAM) "BO", 1}, // a prefix, in any case
        {LB_FINDSTRING, 1, (LPARAM) "bo", 2},          // from after the given item
        {LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "bob", 1},
        {LB_FINDSTRING, (WPARAM)-1, (LPARAM) "x", LB_ERR},
        {LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "z", 3},
        {LB_GETCURSEL, 0, 0, 3},
        {LB_SETITEMDATA, 0, -5, 0},
        {LB_GETITEMDATA, 0, 0, -5},
        {LB_SETCURSEL, 9, 0, LB_ERR},
        {LB_GETCURSEL, 0, 0, LB_ERR},
        {LB_SETTOPINDEX, 2, 0, LB_OKAY},
        {LB_GETTOPINDEX, 0, 0, 2},
        {LB_DELETESTRING, 0, 0, 3},
        {LB_GETTEXTLEN, 0, 0, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(SendMessageA(lb, c.msg, c.w, c.l), c.result) << std::hex << c.msg;
    char text[16];
    EXPECT_EQ(SendMessageA(lb, LB_GETTEXT, 0, (LPARAM)text), 3);
    EXPECT_STREQ(text, "Bob");
}

TEST_F(ControlsTest, ComboBoxDropDownListPicksWithTheMouse) {
    HWND cb = Make("COMBOBOX", CBS_DROPDOWNLIST, 422, 20, 20, 120, 22);
    for (const char* w : {"Un", "Deux", "Trois"}) SendMessageA(cb, CB_ADDSTRING, 0, (LPARAM)w);
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    // Inserting "Zero" at 1 makes the list Un, Zero, Deux, Trois, so item 2 is "Deux" with 4
    // characters.
    struct Case {
        UINT msg;
        WPARAM w;
        LPARAM l;
        LRESULT result;
    } cases[] = {
        {CB_GETCOUNT, 0, 0, 3},
        {CB_GETCURSEL, 0, 0, 0},
        {CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "deux", 1},
        {CB_INSERTSTRING, 1, (LPARAM) "Zero", 1},
        {CB_GETLBTEXTLEN, 2, 0, 4},
        {CB_GETDROPPEDSTATE, 0, 0, FALSE},
    };
    for (const Case& c : cases) EXPECT_EQ(SendMessageA(cb, c.msg, c.w, c.l), c.result) << std::hex << c.msg;

    g_heard.clear();
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    // The drop-down list is a window of its own and not a child of the combo box, so it is looked
    // for among the top-level windows.
    HWND list = FindWindowExA(nullptr, nullptr, "ComboLBox", nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT lr;
    GetWindowRect(list, &lr);
    // The combo box starts at y = 20 and is 22 pixels high.
    EXPECT_EQ(lr.top, 42); // under the combo box
    RECT dropped;
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
    EXPECT_EQ(dropped.bottom, lr.bottom);

    // A click on the third item of the list, through the display's input.
    int itemHeight = (int)SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0);
    // Skips the top edge, then two whole items, and lands in the middle of the third, index 2.
    // Reading the height from the control keeps the test independent of the font.
    LONG y = lr.top + 1 + itemHeight * 2 + itemHeight / 2;
    DisplayInjectMouseMove(lr.left + 10, y);
    DisplayInjectClick(lr.left + 10, y, DISPLAY_BUTTON_LEFT);
    Pump();
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindow(list));
    // The codes are CBN_DROPDOWN (7), CBN_SELCHANGE (1), CBN_SELENDOK (9) and CBN_CLOSEUP (8), in
    // this order.
    EXPECT_EQ(g_heard,
              (std::vector<std::string>{"command 422 7", "command 422 1", "command 422 9", "command 422 8"}));

    // A click elsewhere closes the list and keeps the choice.
    SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
    // Emptied after the list was opened, so CBN_DROPDOWN is not part of what is compared below.
    g_heard.clear();
    DisplayInjectClick(300, 250, DISPLAY_BUTTON_LEFT);
    Pump();
    EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
    // CBN_SELENDCANCEL (10) takes the place of CBN_SELENDOK, and no CBN_SELCHANGE is sent because
    // the choice stays.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"command 422 10", "command 422 8"}));
}

// ---- in a dialog template

void RegisterControlDialog() {
    // Builds a dialog resource in memory and registers it once for the whole process, however
    // often it is called.
    static bool done = false;
    if (done) return;
    done = true;
    CDialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
    t.cx = 240;
    t.cy = 160;
    t.caption = "Options";
    t.pointSize = 8;
    t.face = "MS Sans Serif";
    // Appends one control to the template. Positions and sizes are in dialog units, which depend
    // on the dialog's font, and not in pixels.
    auto add = [&](const char* cls, DWORD style, int id, int x, int y, int cx, int cy) {
        CDialogItemTemplate i;
        i.className = cls;
        i.style = style | WS_CHILD | WS_VISIBLE;
        i.id = (DWORD)id;
        i.x = (SHORT)x;
        i.y = (SHORT)y;
        i.cx = (SHORT)cx;
        i.cy = (SHORT)cy;
        t.items.push_back(i);
    };
    add(WC_TABCONTROLA, 0, 1752, 5, 5, 230, 20);
    add(WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS, 5794, 5, 30, 110, 60);
    add(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_SHOWSELALWAYS, 4052, 125, 30, 110, 60);
    add(TRACKBAR_CLASSA, 0, 1768, 5, 95, 110, 15);
    add(PROGRESS_CLASSA, 0, 1571, 125, 95, 100, 10);
    // The edit must stay directly before the up-down, because controls are made in template order
    // and UDS_AUTOBUDDY takes the one before.
    add("EDIT", WS_BORDER, 5798, 5, 115, 40, 12);
    add(UPDOWN_CLASSA, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 1166, 0, 0, 10, 12);
    add("SCROLLBAR", SBS_HORZ, 589, 125, 115, 100, 10);
    add(STATUSCLASSNAMEA, 0, 77, 0, 0, 0, 0);
    CResourceWriter dialog;
    WriteDialogTemplate(t, &dialog);
    CResourceWriter all;
    // A container with one entry: magic, version, the count 1, then type, name, length and bytes.
    // "#5" is the numeric type of dialogs, and "#950" the name that the test asks for with
    // MAKEINTRESOURCEA(950).
    all.U32(RESOURCE_MAGIC);
    all.U32(RESOURCE_VERSION);
    all.U32(1);
    all.Str("#5");
    all.Str("#950");
    all.U32((DWORD)dialog.Data().size());
    all.Bytes(dialog.Data());
    // Static, so the registered bytes stay in memory after this function returns.
    static std::vector<BYTE> keep = all.Data();
    ASSERT_TRUE(ResourceRegisterData(keep.data(), keep.size()));
}

// Answers TRUE to WM_INITDIALOG, which leaves the first focus to the dialog manager, and FALSE to
// the rest, which leaves it to the default handling.
INT_PTR CALLBACK QuietDialog(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

DWORD ScreenColour(int index) {
    // A COLORREF keeps red in its lowest byte, while a screen pixel keeps blue there, so the outer
    // bytes change places: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000.
    COLORREF c = GetSysColor(index);
    return (DWORD)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
}

TEST_F(ControlsTest, DialogTemplatesMakeTheCommonControlsByClassName) {
    RegisterControlDialog();
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(950), parent, QuietDialog, 0);
    ASSERT_NE(d, nullptr);
    struct Item {
        int id;
        const char* cls;
    } items[] = {{1752, WC_TABCONTROLA},  {5794, WC_LISTVIEWA},    {4052, WC_TREEVIEWA},
                 {1768, TRACKBAR_CLASSA}, {1571, PROGRESS_CLASSA}, {1166, UPDOWN_CLASSA},
                 {589, "SCROLLBAR"},      {77, STATUSCLASSNAMEA}};
    for (const Item& i : items) {
        char name[64] = {};
        GetClassNameA(GetDlgItem(d, i.id), name, sizeof name);
        EXPECT_STREQ(name, i.cls);
    }
    EXPECT_EQ((HWND)SendDlgItemMessageA(d, 1166, UDM_GETBUDDY, 0, 0), GetDlgItem(d, 5798));
    // Fill them and draw everything once.
    HWND lv = GetDlgItem(d, 5794);
    AddColumn(lv, 0, "Mot", 80, LVCFMT_LEFT);
    AddRow(lv, 0, "CHAT", "4", 1);
    LVITEMA st = {};
    st.state = st.stateMask = LVIS_SELECTED;
    SendMessageA(lv, LVM_SETITEMSTATE, 0, (LPARAM)&st);
    HWND tv = GetDlgItem(d, 4052);
    HTREEITEM root = AddNode(tv, TVI_ROOT, "Niveau", 1);
    AddNode(tv, root, "Lecon", 2);
    SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
    AddTab(GetDlgItem(d, 1752), 0, "Partie");
    AddTab(GetDlgItem(d, 1752), 1, "Audio");
    SendDlgItemMessageA(d, 1571, PBM_SETPOS, 50, 0);
    SendDlgItemMessageA(d, 77, SB_SETTEXTA, 0, (LPARAM) "Pr\xEAt");
    // The template has no WS_VISIBLE, so the dialog is shown here, above the parent and with its
    // size unchanged.
    SetWindowPos(d, HWND_TOP, 10, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(d);
    Pump();
    // Puts the painted windows together into the screen image. The picture and the pixel checks
    // read that image, so this must come after the painting.
    UserComposeScreen();
    std::string path = std::string(LEXADORE_BINARY_DIR) + "/dialog_950.png";
    RECT dr;
    GetWindowRect(d, &dr);
    EXPECT_TRUE(DisplaySavePng(path.c_str(), &dr));
    // The progress bar is half full: highlight colour on its left, face colour on its right.
    RECT pr;
    GetWindowRect(GetDlgItem(d, 1571), &pr);
    int y = (pr.top + pr.bottom) / 2;
    // The position 50 of the default range 0 to 100 fills half of the bar. The two samples stay 4
    // pixels away from the ends, clear of the bar's edge.
    EXPECT_EQ(ScreenPixels()[y * 640 + pr.left + 4] & 0xFFFFFF, ScreenColour(COLOR_HIGHLIGHT));
    EXPECT_EQ(ScreenPixels()[y * 640 + pr.right - 4] & 0xFFFFFF, ScreenColour(COLOR_BTNFACE));
    DestroyWindow(d);
}

} // namespace

// A radio button's mark is round, a check box's square: the mark's corner shows the background
// beside a radio and the frame beside a check box; the checked radio's dot fills its middle.
TEST_F(ControlsTest, RadioButtonsAreRoundAndCheckBoxesSquare) {
    // WS_GROUP on both buttons puts each in a group of its own, so neither is part of the other's.
    HWND radio = Make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 1, 10, 10, 120, 20, "Homme");
    ASSERT_NE(Make("BUTTON", BS_AUTOCHECKBOX | WS_GROUP, 2, 10, 40, 120, 20, "Club"), nullptr);
    SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    Pump();
    UpdateWindow(parent);
    Pump();
    UserComposeScreen();
    // Reads one pixel of the composed screen without its top byte, which is not part of the
    // colour.
    auto pixel = [](int x, int y) { return ScreenPixels()[y * 640 + x] & 0xFFFFFF; };
    auto rgb = [](int colour) {
        COLORREF c = GetSysColor(colour);
        return (DWORD)((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    };
    // The 13-pixel mark stands at the left, centred on the control's height.
    int radioTop = 10 + (20 - 13) / 2, checkTop = 40 + (20 - 13) / 2;
    // The mark is (20 - 13) / 2 = 3 pixels below the control's top, at y = 43 for the check box
    // and y = 13 for the radio button. Adding 6 to both coordinates gives the middle of the 13
    // pixels.
    EXPECT_EQ(pixel(10, checkTop), rgb(COLOR_3DDKSHADOW)) << "the check box's corner is its frame";
    EXPECT_NE(pixel(10, radioTop), rgb(COLOR_3DDKSHADOW)) << "the radio's corner is outside its circle";
    EXPECT_EQ(pixel(10 + 6, radioTop + 6), rgb(COLOR_WINDOWTEXT)) << "the checked radio's dot";
    EXPECT_EQ(pixel(10 + 6, radioTop), rgb(COLOR_3DDKSHADOW)) << "the circle's top";
}

// A window that paints its whole client area, as the skinned dialogs do, over children it does not
// clip.
LRESULT CALLBACK PaintsOverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_PAINT) return DefWindowProcA(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT all;
    GetClientRect(hwnd, &all);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The window has no WS_CLIPCHILDREN, so this fill also goes over the places where its children
    // stand.
    FillRect(dc, &all, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return 0;
}

// The parent painted again over a bordered edit: the edit draws its frame again with its text, so
// that the field keeps its border (the set-up dialog's name fields after the personality chooser).
TEST_F(ControlsTest, AChildThePaintedParentCoversDrawsItsFrameAgain) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PaintsOverProc;
    wc.lpszClassName = "PaintsOver";
    RegisterClassA(&wc);
    HWND over = CreateWindowExA(0, "PaintsOver", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "Ondine", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 120, 24, over,
                                (HMENU)1, nullptr, nullptr);
    ASSERT_TRUE(over && edit);
    UpdateWindow(over);
    Pump();
    UserComposeScreen();
    auto pixel = [](int x, int y) { return ScreenPixels()[y * 640 + x] & 0xFFFFFF; };
    // Samples from the first painting serve as the reference, so the test needs no fixed colours.
    // x = 20 is the edit's left edge and x = 24 lies inside it; the window stands at the screen's
    // origin, so the coordinates match.
    const DWORD border = pixel(20, 30), inside = pixel(24, 30);
    // Red here would mean that the parent's fill was on top from the start, and the comparison
    // after the second painting would then prove nothing.
    ASSERT_NE(border, 0xFF0000u) << "the edit's frame is drawn";
    ASSERT_NE(inside, 0xFF0000u);
    // Makes the parent alone due for painting. The edit is not invalidated by the test; it has to
    // be drawn again because the parent was painted over it.
    InvalidateRect(over, nullptr, TRUE);
    UpdateWindow(over);
    Pump();
    UserComposeScreen();
    EXPECT_EQ(pixel(20, 30), border) << "the frame, drawn again";
    EXPECT_EQ(pixel(24, 30), inside) << "the client area, drawn again";
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    DestroyWindow(over);
    UnregisterClassA("PaintsOver", nullptr);
}
