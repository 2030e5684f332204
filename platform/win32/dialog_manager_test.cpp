// Dialog scenarios on the headless display: a template from the resources laid out and captured,
// modal loops with a disabled owner, a nested message box, keyboard navigation, menus and
// accelerators.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/screen.h"
#include "platform/win32/resource_format.h"
#include "platform/win32/user.h"
#include "platform/win32/user_controls.h"

namespace {

// Runs dialogs, message boxes, menus and accelerators against a 640 by 480 screen, using injected
// keys, and checks the results, window states and pixels. The fixture registers one in-memory
// resource block for the whole process and gives each test a fresh owner window. Modal calls
// return only when their box ends, so input and messages are queued before the call and consumed
// by its loop. The window procedures write what they see into globals or a struct passed by
// pointer, and the test reads them after the call returns.
void RegisterTestResources() {
    // SetUp calls this before each test, but the block is built and registered once per process.
    static bool done = false;
    if (done) return;
    done = true;
    CDialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    t.cx = 200;
    t.cy = 90;
    t.caption = "Test dialog";
    t.pointSize = 8;
    t.face = "MS Sans Serif";
    // Positions and sizes are in dialog units. Items keep the order of these calls, which is also
    // the order in which Tab walks the controls.
    auto add = [&](const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy) {
        CDialogItemTemplate i;
        i.className = cls;
        i.text = text;
        i.style = style | WS_VISIBLE;
        i.id = (DWORD)id;
        i.x = (SHORT)x;
        i.y = (SHORT)y;
        i.cx = (SHORT)cx;
        i.cy = (SHORT)cy;
        t.items.push_back(i);
    };
    // 0xE9 is an accented e in Windows-1252; the space after it also ends the hex escape.
    add("STATIC", "Nom\xE9 :", SS_LEFT, 100, 5, 5, 40, 10);
    add("EDIT", "abc", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 101, 50, 5, 100, 12);
    // WS_GROUP opens a radio group that lasts until the next item with WS_GROUP, the OK button, so
    // it holds 102 and 103. Option B has no WS_TABSTOP: the arrows reach it, Tab does not.
    add("BUTTON", "Option A", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 102, 5, 25, 60, 10);
    add("BUTTON", "Option B", BS_AUTORADIOBUTTON, 103, 5, 37, 60, 10);
    add("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, 60, 70, 50, 14);
    add("BUTTON", "Annuler", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 120, 70, 50, 14);
    CResourceWriter dialog;
    WriteDialogTemplate(t, &dialog);
    CResourceWriter menu;
    // A menu is an item count followed by the items, each as flags, id and text. A popup is
    // followed by its own count and items, here two.
    menu.U16(1);
    menu.U16(MF_POPUP);
    menu.U32(0);
    menu.Str("&Fichier");
    menu.U16(2);
    menu.U16(0);
    menu.U32(1618);
    menu.Str("&Quitter");
    menu.U16(MF_GRAYED);
    menu.U32(1620);
    menu.Str("Gris");
    CResourceWriter accel;
    // A count, then a flag byte, a key and a command for each entry: Escape gives 1873 and Ctrl+Q
    // gives 1620.
    accel.U16(2);
    accel.U8(FVIRTKEY);
    accel.U16(VK_ESCAPE);
    accel.U16(1873);
    accel.U8(FVIRTKEY | FCONTROL);
    accel.U16('Q');
    accel.U16(1620);
    CResourceWriter all;
    all.U32(RESOURCE_MAGIC);
    all.U32(RESOURCE_VERSION);
    // The entry count has to match the number of entry() calls below.
    all.U32(4);
    auto entry = [&](const char* type, const char* name, std::vector<BYTE>& bytes) {
        all.Str(type);
        all.Str(name);
        all.U32((DWORD)bytes.size());
        all.Bytes(bytes);
    };
    // The types are the numeric Win32 ones: 5 dialog, 4 menu, 9 accelerators, 6 string. "#900" is
    // the textual form of MAKEINTRESOURCEA(900), which the tests load.
    entry("#5", "#900", dialog.Data());
    entry("#4", "#1552", menu.Data());
    entry("#9", "#1556", accel.Data());
    std::vector<BYTE> text = {'C', 'h', 'o', 'i', 'x'};
    entry("#6", "#2337", text);
    // Only a pointer and a size are handed over, so the bytes are static and outlive this call.
    static std::vector<BYTE> keep = all.Data();
    // ASSERT_TRUE returns from the enclosing function on failure, so this function has to return
    // void.
    ASSERT_TRUE(ResourceRegisterData(keep.data(), keep.size()));
}

// Filled by the dialog procedures in the order things happen, and emptied in SetUp.
std::vector<std::string> g_events;
HWND g_owner = nullptr;

// Logs the init parameter, the owner's state during the loop, and the closing button with the
// edit's text. Tests compare these entries by position.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_events.push_back("init " + std::to_string(lParam));
        // Posted rather than checked here, so that the owner's state is read from inside the modal
        // loop and not while the dialog is still being created.
        PostMessageA(dialog, WM_USER + 1, 0, 0);
        // TRUE leaves the initial focus to the dialog manager, which gives it to the first tab
        // stop, the edit.
        return TRUE;
    case WM_USER + 1:
        g_events.push_back(std::string("owner ") + (IsWindowEnabled(g_owner) ? "enabled" : "disabled"));
        return TRUE;
    case WM_COMMAND:
        // The high word is the notification code. Testing it keeps the edit's own notifications,
        // which also arrive as WM_COMMAND, from being taken for a button.
        if (HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            char text[64];
            GetDlgItemTextA(dialog, 101, text, sizeof(text));
            g_events.push_back(std::string("end ") + std::to_string(LOWORD(wParam)) + " " + text);
            // 77 differs from IDOK, which is 1, so a caller that gets 77 knows it is the EndDialog
            // value and not the button id.
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 77 : 2);
        }
        return TRUE;
    default: return FALSE;
    }
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenConfigure(640, 480, 0);
        UserResetForTests();
        // Keys left over from an earlier test would otherwise be read by the first modal loop of
        // this one.
        DisplayClearInput();
        RegisterTestResources();
        // A non-zero answer left set by a test that stopped early would make later message boxes
        // return without reading keys.
        MessageBoxSetAutoAnswer(0);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "Owner";
        // A class background may be a system colour index plus one; the one keeps index 0 distinct
        // from no brush.
        wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
        RegisterClassA(&wc);
        // Covers the whole screen, so any pixel no dialog covers shows this window's background.
        g_owner = CreateWindowExA(0, "Owner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
        g_events.clear();
    }
    void TearDown() override { UserResetForTests(); }
};

// The text and Enter wait in the queue until the dialog's loop reads them. Enter then presses the
// default button, OK, and the procedure ends the dialog with 77.
TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndEndsOnEnter) {
    DisplayInjectText("xy");
    DisplayInjectKey(VK_RETURN, '\r');
    INT_PTR r = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), g_owner, TestDialogProc, 55);
    EXPECT_EQ(r, 77);
    // An assertion, so that the indexed reads below cannot run past the end.
    ASSERT_EQ(g_events.size(), 3u);
    EXPECT_EQ(g_events[0], "init 55");
    EXPECT_EQ(g_events[1], "owner disabled");
    // The edit had its text selected by the dialog manager, so typing replaced it.
    EXPECT_EQ(g_events[2], "end 1 xy");
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_EQ(GetActiveWindow(), g_owner);
}

// The first dialog, moved to the screen's left, ends and opens the second from its OK; the second,
// at the right, records what the screen shows of the first while it runs.
HWND g_first = nullptr;
// The starting values make the test fail if the second dialog never records anything: the flag is
// true and the two pixels differ.
bool g_firstVisibleUnderSecond = true;
DWORD g_firstAreaPixel = 0;
DWORD g_ownerPixel = 1;

INT_PTR CALLBACK SecondDialogProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // At x 330 the second dialog stays clear of the left part of the screen, where the first
        // one stood.
        SetWindowPos(dialog, nullptr, 330, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PostMessageA(dialog, WM_USER + 2, 0, 0);
        return TRUE;
    }
    if (msg == WM_USER + 2) {
        g_firstVisibleUnderSecond = IsWindowVisible(g_first);
        // The windows have to be composed into the screen before its pixels are read.
        UserComposeScreen();
        // The index is y * width + x, so this is the point 60,100, inside the first dialog, whose
        // corner was put at 10,40. The mask drops the unused top byte.
        g_firstAreaPixel = ScreenPixels()[100 * 640 + 60] & 0xFFFFFF;
        // The point 5,470, near the bottom left corner, which neither dialog reaches: the owner's
        // plain background.
        g_ownerPixel = ScreenPixels()[470 * 640 + 5] & 0xFFFFFF;
        EndDialog(dialog, 5);
        return TRUE;
    }
    return FALSE;
}

INT_PTR CALLBACK FirstDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        g_first = dialog;
        SetWindowPos(dialog, nullptr, 10, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // EndDialog does not leave this procedure. The second dialog runs its whole loop inside
        // this WM_COMMAND, so the first call returns 7 only after the second has returned 5.
        EndDialog(dialog, 7);
        g_events.push_back("second " + std::to_string(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), g_owner,
                                                                      SecondDialogProc, 0)));
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, AnEndedDialogIsHiddenAtOnceSoTheNextOneStandsAlone) {
    // One Enter is enough: it presses OK in the first dialog, and the second ends itself through
    // its posted message.
    DisplayInjectKey(VK_RETURN, '\r');
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), g_owner, FirstDialogProc, 0), 7);
    EXPECT_EQ(g_events, std::vector<std::string>{"second 5"});
    EXPECT_FALSE(g_firstVisibleUnderSecond) << "the ended dialog stayed on the screen";
    EXPECT_EQ(g_firstAreaPixel, g_ownerPixel) << "the owner shows where the ended dialog was";
    EXPECT_TRUE(IsWindowEnabled(g_owner));
    EXPECT_EQ(GetActiveWindow(), g_owner);
}

TEST_F(DialogTest, EscapeGivesCancelAndAMissingTemplateGivesMinusOne) {
    // The dialog manager turns Escape into a click of IDCANCEL, for which the procedure returns 2.
    DisplayInjectKey(VK_ESCAPE, 27);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), g_owner, TestDialogProc, 0), 2);
    // Only 900 is registered, so an unknown number and an unknown name both have to give -1.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(901), g_owner, TestDialogProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, "NOSUCHBOX", g_owner, TestDialogProc, 0), -1);
}

TEST_F(DialogTest, TabAndArrowsMoveThroughTheControls) {
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), g_owner, TestDialogProc, 0);
    ASSERT_NE(d, nullptr);
    // The template has no WS_VISIBLE and this dialog is modeless, so it has to be shown
    // explicitly.
    ShowWindow(d, SW_SHOW);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, 101));
    // A key, whether Shift is held, and the control that must have the focus afterwards. The walk
    // goes 101, 102, by arrow to 103, then OK, Cancel, round to 101, and with Shift+Tab back to
    // Cancel.
    struct Step {
        UINT vk;
        bool shift;
        int focus;
    } steps[] = {{VK_TAB, false, 102},      {VK_DOWN, false, 103}, {VK_TAB, false, IDOK},
                 {VK_TAB, false, IDCANCEL}, {VK_TAB, false, 101},  {VK_TAB, true, IDCANCEL}};
    for (const Step& s : steps) {
        DisplayInput shiftDown = {INPUT_KEY_DOWN, 0, 0, 0, 0, 0, 0, VK_SHIFT, 0, FALSE, 0};
        DisplayInput shiftUp = {INPUT_KEY_UP, 0, 0, 0, 0, 0, 0, VK_SHIFT, 0, FALSE, 0};
        if (s.shift) DisplayPostInput(&shiftDown);
        DisplayInjectKey(s.vk, 0);
        MSG m;
        // A modeless dialog has no loop of its own. IsDialogMessageA handles the navigation keys,
        // and a message it has handled must not be dispatched again.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(d, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        // A key message does not say whether Shift is down, so Shift is released only after the
        // Tab has been processed.
        if (s.shift) DisplayPostInput(&shiftUp);
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageA(d, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.focus) << "after key " << s.vk;
    }
    // The arrow into Option B checked it and cleared Option A.
    EXPECT_EQ(IsDlgButtonChecked(d, 103), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 102), (UINT)BST_UNCHECKED);
    // Checks 102 and clears the others in the range 102 to 103, undoing what the arrow key did.
    CheckRadioButton(d, 102, 103, 102);
    EXPECT_EQ(IsDlgButtonChecked(d, 102), (UINT)BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d, 103), (UINT)BST_UNCHECKED);
    // TRUE makes both calls signed. The value is written as -42 and read back as such; unsigned it
    // would be 4294967254.
    SetDlgItemInt(d, 101, (UINT)-42, TRUE);
    BOOL ok = FALSE;
    EXPECT_EQ((int)GetDlgItemInt(d, 101, &ok, TRUE), -42);
    EXPECT_TRUE(ok);
    DestroyWindow(d);
}

// A class built on the button class, as the skinned buttons are.
WNDPROC g_buttonProc = nullptr;
// Passes everything to the stock button procedure, so g_buttonProc has to be set before a window
// of this class is created.
LRESULT CALLBACK BuiltOnButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(g_buttonProc, hwnd, msg, wParam, lParam);
}

TEST_F(DialogTest, AnAutoRadioClearsTheRadiosOfItsGroupWhateverTheirButtonClass) {
    WNDCLASSA button = {};
    ASSERT_TRUE(GetClassInfoA(nullptr, "BUTTON", &button));
    g_buttonProc = button.lpfnWndProc;
    // Only the procedure and the name change. The rest of the class, including the extra window
    // bytes the stock procedure may rely on, stays as BUTTON has it.
    button.lpfnWndProc = BuiltOnButtonProc;
    button.lpszClassName = "BuiltOnButton";
    ASSERT_NE(RegisterClassA(&button), 0);
    // The id also sets the row, so id 3 lies at y 60. For a child window the menu argument carries
    // the id.
    auto make = [](const char* cls, DWORD style, int id) {
        return CreateWindowExA(0, cls, "r", WS_CHILD | WS_VISIBLE | style, 0, 20 * id, 80, 16, g_owner,
                               (HMENU)(INT_PTR)id, nullptr, nullptr);
    };
    // The only WS_GROUP among the four, so they all belong to one group.
    HWND first = make("BuiltOnButton", BS_AUTORADIOBUTTON | WS_GROUP, 1);
    HWND second = make("BuiltOnButton", BS_AUTORADIOBUTTON, 2);
    HWND plain = make("BUTTON", BS_AUTORADIOBUTTON, 3);
    // A static whose style bits read as an auto radio's is no button: it is left alone.
    HWND other = make("STATIC", BS_AUTORADIOBUTTON, 4);
    ASSERT_TRUE(first && second && plain && other);
    SendMessageA(first, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The clicks cover each pairing: within the derived class, from the derived class to the stock
    // one, and back.
    SendMessageA(second, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "a radio of the built-on class";
    SendMessageA(plain, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "across the two classes";
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(first, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    UnregisterClassA("BuiltOnButton", nullptr);
}

TEST_F(DialogTest, LaidOutDialogIsCapturedAsPng) {
    HWND d = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), g_owner, TestDialogProc, 0);
    ASSERT_NE(d, nullptr);
    SetWindowPos(d, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(d);
    // Lets pending messages run, paints included, before the screen is composed and captured.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    UserComposeScreen();
    RECT r;
    GetWindowRect(d, &r);
    EXPECT_GT(r.right - r.left, 200); // 200 dialog units are wider than 200 pixels
    std::string path = std::string(LEXADORE_BINARY_DIR) + "/dialog_900.png";
    ASSERT_TRUE(DisplaySavePng(path.c_str(), &r));
    // The OK button's face is painted in the button colour inside the dialog.
    RECT ok;
    GetWindowRect(GetDlgItem(d, IDOK), &ok);
    // A few pixels in from the button's top left corner: past its border but away from the centred
    // caption.
    DWORD px = ScreenPixels()[(ok.top + 5) * 640 + ok.left + 3];
    // Screen pixels hold red in the high byte and a COLORREF holds it in the low one, so the
    // channels are swapped: RGB(1, 2, 3) is 0x030201 and is compared as 0x010203.
    EXPECT_EQ(px & 0xFFFFFF,
              (DWORD)((GetRValue(GetSysColor(COLOR_BTNFACE)) << 16) |
                      (GetGValue(GetSysColor(COLOR_BTNFACE)) << 8) | GetBValue(GetSysColor(COLOR_BTNFACE))));
    DestroyWindow(d);
}

TEST_F(DialogTest, MessageBoxAnswersFromTheKeyboard) {
    // Tab moves from Yes, the default, to No, and Enter presses the focused button.
    DisplayInjectKey(VK_TAB, 9);
    DisplayInjectKey(VK_RETURN, '\r');
    EXPECT_EQ(MessageBoxA(g_owner, "Quitter ?", "Lexadore", MB_YESNO), IDNO);
    EXPECT_STREQ(MessageBoxLastText(), "Quitter ?");
    // A box with only an OK button answers Escape with IDOK.
    DisplayInjectKey(VK_ESCAPE, 27);
    EXPECT_EQ(MessageBoxA(nullptr, "texte", "ThreadAPI", MB_OK | MB_ICONWARNING), IDOK);
    // With an answer set, the call returns it with no key queued.
    MessageBoxSetAutoAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_OKCANCEL), IDCANCEL);
    MessageBoxSetAutoAnswer(0);
}

// Where the message box and its controls were while it was up (screen coordinates).
struct CBoxSeen {
    // Stays false when the watcher finds no box, which the test then reports.
    bool found = false;
    RECT box = {};
    std::vector<RECT> items;
};

const UINT kLookAtBox = WM_USER + 7;
// The watcher finds the box by this caption, so the box must be opened with the same one.
const char kBoxCaption[] = "Placed box";

// A hidden window that, once the box's modal loop runs, notes where the box and its controls are
// and answers it with OK; without a box it ends the loop.
LRESULT CALLBACK BoxWatcherProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kLookAtBox) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Points to a local of the test. It stays valid because the message is handled while
    // MessageBoxA is still running.
    auto* seen = reinterpret_cast<CBoxSeen*>(lParam);
    // "#32770" is the system's class name for dialogs.
    HWND box = FindWindowExA(nullptr, nullptr, "#32770", kBoxCaption);
    if (box == nullptr) {
        // Ends the modal loop, so a box that cannot be found fails the test instead of hanging it.
        PostQuitMessage(0);
        return 0;
    }
    seen->found = true;
    GetWindowRect(box, &seen->box);
    for (HWND c = GetWindow(box, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        seen->items.push_back(r);
    }
    // Sent only after all the rectangles are noted, because this click closes the box.
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(box, IDOK));
    return 0;
}

bool Inside(const RECT& inner, const RECT& outer) {
    // Shared edges count as inside: right and bottom are exclusive, so a box ending at 640 still
    // fits a 640 pixel screen.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST_F(DialogTest, MessageBoxIsWhollyOnTheScreenWhereverItsOwnerIs) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BoxWatcherProc;
    wc.lpszClassName = "BoxWatcher";
    RegisterClassA(&wc);
    HWND watcher =
        CreateWindowExA(0, "BoxWatcher", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(watcher, nullptr);
    std::string tall;
    // Eighty lines exceed the screen's height and the long word its width, so the box has to be
    // limited both ways.
    for (int i = 0; i < 80; ++i) tall += "One line of a long report\n";
    tall += std::string(300, 'W'); // one word wider than the screen
    // Where the box's centre must be. kAnywhere asks only that the box is on the screen: the
    // half-hidden owner's centre is 700,540, which is itself outside.
    enum Where { kScreenCentre, kOwnerCentre, kAnywhere, kFillsTheScreen };
    struct Case {
        const char* what;
        bool owned;
        RECT owner;
        bool visible;
        const char* text;
        Where centre;
    } cases[] = {
        {"owner on the screen", true, {40, 40, 300, 240}, true, "Bonjour", kOwnerCentre},
        {"owner half off the screen", true, {500, 380, 900, 700}, true, "Bonjour", kAnywhere},
        {"owner off the screen", true, {-1000, -900, -600, -700}, true, "Bonjour", kScreenCentre},
        {"hidden owner", true, {-300, -200, 100, 100}, false, "Bonjour", kScreenCentre},
        {"zero-sized owner", true, {630, 470, 630, 470}, true, "Bonjour", kScreenCentre},
        {"no owner", false, {}, false, "Bonjour", kScreenCentre},
        {"box larger than the screen", false, {}, false, tall.c_str(), kFillsTheScreen},
    };
    const RECT screen = {0, 0, 640, 480};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND owner = nullptr;
        if (c.owned) {
            owner = CreateWindowExA(0, "Owner", "placed owner", WS_POPUP | (c.visible ? WS_VISIBLE : 0),
                                    c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                                    c.owner.bottom - c.owner.top, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(owner, nullptr);
        }
        CBoxSeen seen;
        // Posted first because MessageBoxA blocks; the box's own loop delivers it to the watcher.
        PostMessageA(watcher, kLookAtBox, 0, (LPARAM)&seen);
        EXPECT_EQ(MessageBoxA(owner, c.text, kBoxCaption, MB_OKCANCEL), IDOK);
        ASSERT_TRUE(seen.found);
        EXPECT_TRUE(Inside(seen.box, screen)) << Describe(seen.box);
        ASSERT_EQ(seen.items.size(), 3u); // the text, OK and Cancel
        for (const RECT& r : seen.items)
            EXPECT_TRUE(Inside(r, seen.box)) << Describe(r) << " in " << Describe(seen.box);
        LONG x = (seen.box.left + seen.box.right) / 2, y = (seen.box.top + seen.box.bottom) / 2;
        if (c.centre == kScreenCentre) {
            // Halving odd sizes can shift the midpoint by one pixel, hence the tolerance.
            EXPECT_NEAR(x, 320, 1);
            EXPECT_NEAR(y, 240, 1);
        } else if (c.centre == kOwnerCentre) {
            // For the owner at 40,40 - 300,240 this is 170,140.
            EXPECT_NEAR(x, (c.owner.left + c.owner.right) / 2, 1);
            EXPECT_NEAR(y, (c.owner.top + c.owner.bottom) / 2, 1);
        } else if (c.centre == kFillsTheScreen) {
            // Together with the check against the screen, this puts the width between 601 and 640
            // and the height between 441 and 480.
            EXPECT_GT(seen.box.right - seen.box.left, 600) << Describe(seen.box);
            EXPECT_GT(seen.box.bottom - seen.box.top, 440) << Describe(seen.box);
        }
        if (owner != nullptr) DestroyWindow(owner);
    }
    DestroyWindow(watcher);
}

TEST_F(DialogTest, MenusAndAcceleratorsSendCommands) {
    // Static, so that the window procedure below can use it without a capture; a lambda that
    // captures does not convert to a function pointer.
    static std::vector<WPARAM> commands;
    commands.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_COMMAND) commands.push_back(wp);
        return DefWindowProcA(h, m, wp, lp);
    };
    wc.lpszClassName = "Commanded";
    RegisterClassA(&wc);
    HMENU menu = LoadMenuA(nullptr, MAKEINTRESOURCEA(1552));
    ASSERT_NE(menu, nullptr);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(GetMenuItemCount(file), 2);
    EXPECT_EQ(GetMenuItemID(file, 0), 1618u);
    EXPECT_EQ(GetMenuState(file, 1620, MF_BYCOMMAND) & MF_GRAYED, (UINT)MF_GRAYED);
    // MF_CHECKED alone means by command, and the search goes down into submenus, so the top-level
    // menu finds 1618 inside the popup.
    CheckMenuItem(menu, 1618, MF_CHECKED);
    EXPECT_EQ(GetMenuState(menu, 1618, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED);
    HWND w = CreateWindowExA(0, "Commanded", "m", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             menu, nullptr, nullptr);
    HACCEL accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(1556));
    ASSERT_NE(accel, nullptr);
    DisplayInjectKey(VK_ESCAPE, 27);
    MSG m;
    // An accelerator that has been translated has already sent its command, so its message is not
    // dispatched as well.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        if (!TranslateAcceleratorA(w, accel, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    ASSERT_EQ(commands.size(), 1u);
    // The high word is 1 for an accelerator and 0 for a menu choice.
    EXPECT_EQ(commands[0], MAKEWPARAM(1873, 1));
    // A popup menu: the second item is greyed, so Down, Down wraps back to the first one.
    DisplayInjectKey(VK_DOWN, 0);
    DisplayInjectKey(VK_DOWN, 0);
    DisplayInjectKey(VK_RETURN, '\r');
    // TPM_RETURNCMD makes the chosen id the return value. The keys above are queued first because
    // the menu runs its own loop.
    EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 10, 10, 0, w, nullptr), 1618);
    DestroyWindow(w);
    char text[16];
    EXPECT_EQ(LoadStringA(nullptr, 2337, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "Choix");
    EXPECT_EQ(LoadStringA(nullptr, 2338, text, sizeof(text)), 0);
    EXPECT_STREQ(text, "");
    // The size includes the terminating NUL, so three bytes hold two characters.
    EXPECT_EQ(LoadStringA(nullptr, 2337, text, 3), 2);
    EXPECT_STREQ(text, "Ch");
}

} // namespace

namespace {

// Whether a visible top-level window above this one covers part of it.
bool Covered(HWND window) {
    RECT mine;
    GetWindowRect(window, &mine);
    // Goes up the z-order from the window to the top, so windows below it are not considered.
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        RECT theirs, both;
        GetWindowRect(above, &theirs);
        // Hidden windows cover nothing, and rectangles that merely touch have an empty
        // intersection.
        if (IsWindowVisible(above) && IntersectRect(&both, &mine, &theirs)) return true;
    }
    return false;
}

HWND g_openFirst = nullptr;
// Both start as true, so a check that never runs fails the test.
bool g_nestedCovered = true, g_siblingCovered = true;

// Serves both openings. The dialog's owner tells them apart: the open dialog means the nested
// case, anything else the sibling case.
INT_PTR CALLBACK CoveredCheckProc(HWND dialog, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_INITDIALOG) {
        // Posted so that the check runs in the modal loop, once the dialog has been created.
        PostMessageA(dialog, WM_USER + 3, 0, 0);
        return TRUE;
    }
    if (msg == WM_USER + 3) {
        (GetWindow(dialog, GW_OWNER) == g_openFirst ? g_nestedCovered : g_siblingCovered) = Covered(dialog);
        EndDialog(dialog, 1);
        return TRUE;
    }
    return FALSE;
}

// A dialog opened while another stands open, owned by it or by the same owner, is shown whole on
// top of it.
TEST_F(DialogTest, ADialogOpenedOverAnotherStandsOnTop) {
    // The program's main window stands above other programs' windows, and its dialogs with it.
    SetWindowPos(g_owner, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Modeless, so it stays open while the two modal dialogs are run over it.
    g_openFirst = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(900), g_owner, TestDialogProc, 0);
    ASSERT_NE(g_openFirst, nullptr);
    ShowWindow(g_openFirst, SW_SHOW);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), g_openFirst, CoveredCheckProc, 0), 1);
    EXPECT_FALSE(g_nestedCovered) << "owned by the open dialog";
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(900), g_owner, CoveredCheckProc, 0), 1);
    EXPECT_FALSE(g_siblingCovered) << "owned by the same owner";
    DestroyWindow(g_openFirst);
}

} // namespace
