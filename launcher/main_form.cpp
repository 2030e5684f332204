// The panel window.
#include "launcher/main_form.h"

#include "launcher/launcher_host.h"
#include "launcher/main_module.h"
#include "launcher/temp_fonts.h"
#include "platform/win32/kernel_sys.h"

// Runs one popup window from creation to destruction. Load builds the window, the disc watch, the
// back buffer and the panel's size, Show makes it visible, and Run or Pump dispatches its
// messages. A message passes through FormWindowProc and OnMessage, which counts nesting, to
// HandleMessage; mouse input goes on to m_logic, and Carry turns the answer into a redraw or a
// drag. Drawing composes the whole panel in the buffer before copying it. Close waits while a
// message is being handled, and OnMessage then closes the window as the outermost one returns.
static const char kFormClass[] = "frmMainForm";
static frmMainForm* s_current = nullptr;

frmMainForm* frmMainForm::Current() {
    return s_current;
}

frmMainForm::~frmMainForm() {
    if (m_hWnd) {
        m_bClosePending = false;
        m_nBusy = 0;
        CloseNow();
    }
    // CloseNow leaves the buffer and the brush alive, so they are freed here, after the window
    // that paints with them is gone.
    ReleaseBuffer();
    if (m_hBackBrush) DeleteObject(m_hBackBrush);
    if (s_current == this) s_current = nullptr;
}

static bool RegisterFormClass() {
    WNDCLASSA existing;
    // A class stays registered after its window closes, so a later form finds it here and reuses
    // it.
    if (GetClassInfoA(nullptr, kFormClass, &existing)) return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &DefWindowProcA; // each form's procedure is set once the window exists
    wc.lpszClassName = kFormClass;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    return RegisterClassA(&wc) != 0;
}

// ---- loading ----

bool frmMainForm::Load() {
    if (m_hWnd || !RegisterFormClass()) return false;
    // Created hidden and 1 x 1, because the real size is known only after the pictures have
    // loaded.
    m_hWnd = CreateWindowExA(WS_EX_APPWINDOW, kFormClass, g_sWindowTitle.c_str(), WS_POPUP, 0, 0, 1, 1,
                             nullptr, nullptr, nullptr, nullptr);
    if (!m_hWnd) return false;
    // The form pointer goes in before the procedure that reads it. Messages sent during creation
    // went to DefWindowProcA.
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWindowProc));
    s_current = this;

    // 1. The disc watch.
    m_oWatchCD = std::make_shared<cCDMonitor>();
    m_oWatchCD->CDROMChanged = [this](LONG eState) { m_oWatchCD_CDROMChanged(eState); };
    // Subclassing comes after the form's own procedure is set; setting that one later would
    // replace the monitor's hook.
    m_oWatchCD->SubClass(m_hWnd);

    // 2. The back buffer, with the back colour as background.
    m_hBackBrush = CreateSolidBrush(PanelColor(g_lBackColor));
    HDC screen = GetDC(nullptr);
    m_hBufferDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);

    // 3. Pictures, then fonts (before the first drawing, so labels can name them).
    m_layers.LoadAllLayer(g_CompositeImages, m_hBufferDC);
    g_TempFonts.LoadAllFonts();

    // 5. The panel's size: the largest image, visible or not.
    if (!CPanelLogic::PanelSize(&m_lngPanelWidth, &m_lngPanelHeight)) {
        if (CLauncherHost* host = GetLauncherHost())
            host->ShowMessageBox("Cannot display the main window\r\nYou must provide at least one valid "
                                 "Composite image in the config file to display the form",
                                 GetProductName(), eBoxError);
        CloseNow();
        return false;
    }
    // 7. Buffer and window at the panel's size (a size of 0 or less on one side draws nothing
    // there), first placed at the centre of the screen.
    LONG width = m_lngPanelWidth > 0 ? m_lngPanelWidth : 1,
         height = m_lngPanelHeight > 0 ? m_lngPanelHeight : 1;
    screen = GetDC(nullptr);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would be monochrome too.
    m_hBufferBitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    m_hBufferOldBitmap = SelectObject(m_hBufferDC, m_hBufferBitmap);
    // A 160 x 60 panel on a 320 x 240 screen lands at 80, 90. A panel larger than the screen gets
    // a negative position and overhangs evenly.
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(m_hWnd, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);
    return true;
}

void frmMainForm::Show() {
    if (!m_hWnd) return;
    // 4. The window state: 2 maximised, else normal.
    ShowWindow(m_hWnd, g_lWindowState == eWindowMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    SetForegroundWindow(m_hWnd);
    UpdateWindow(m_hWnd);
}

// ---- running ----

void frmMainForm::Run() {
    MSG msg;
    // m_hWnd is tested first because closing posts no WM_QUIT here: once a dispatched message has
    // closed the window, GetMessageA would wait for another. Its 0 (quit) and -1 (error) also end
    // the loop.
    while (m_hWnd && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void frmMainForm::Pump() {
    UserPumpInput();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UserComposeScreen();
}

void frmMainForm::Close() {
    if (!m_hWnd || m_bClosing) return;
    if (m_nBusy > 0) {
        // An item's action or the disc watch is still running; it ends before the panel does.
        m_bClosePending = true;
        return;
    }
    CloseNow();
}

void frmMainForm::CloseNow() {
    if (!m_hWnd || m_bClosing) return;
    // Hiding and destroying the window send messages back into this form. The flag stops a second
    // close and any drawing from pictures already released.
    m_bClosing = true;
    QueryUnload();
    DestroyWindow(m_hWnd); // Unload runs on WM_DESTROY
    m_hWnd = nullptr;
    if (s_current == this) s_current = nullptr;
    m_bClosing = false;
}

void frmMainForm::QueryUnload() {
    ShowWindow(m_hWnd, SW_HIDE);
    m_layers.Release();
    g_CompositeImages.Release();
    g_uLabels.Release();
    g_TempFonts.Release(); // unregisters the temporary fonts
}

void frmMainForm::Unload() {
    // Restores the window procedure, unless a message the monitor passed on is still running.
    m_oWatchCD.reset();
}

void frmMainForm::m_oWatchCD_CDROMChanged(LONG eState) {
    // Close, not CloseNow: the removal can arrive in the nested loop of a message box while an
    // item's action is still using the panel.
    if (CDROMChangedCloses(eState)) Close();
}

// ---- drawing ----

void frmMainForm::ComposeBuffer() {
    // Filling everything first erases the previous state, so an item that is now hidden or smaller
    // leaves no trace. Labels come last and lie over the images.
    RECT all = {0, 0, m_lngPanelWidth, m_lngPanelHeight};
    FillRect(m_hBufferDC, &all, m_hBackBrush);
    m_layers.DumpAllToDC(g_CompositeImages, m_hBufferDC);
    CGdiLabelSurface surface(m_hBufferDC);
    g_uLabels.BlendAllToDC(surface);
}

void frmMainForm::CopyBuffer(HDC window) {
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Around a centred panel the window shows the back colour.
    if (m_logic.m_lngOffsetX > 0 || m_logic.m_lngOffsetY > 0) {
        // Four bands surround the panel. With a 320 x 240 client and a 160 x 60 panel at 80, 90
        // they are rows 0-89, rows 150-239, columns 0-79 and columns 240-319. The side bands run
        // the full height and repaint the corners.
        RECT band = client;
        band.bottom = m_logic.m_lngOffsetY;
        FillRect(window, &band, m_hBackBrush);
        band = client;
        band.top = m_logic.m_lngOffsetY + m_lngPanelHeight;
        FillRect(window, &band, m_hBackBrush);
        band = client;
        band.right = m_logic.m_lngOffsetX;
        FillRect(window, &band, m_hBackBrush);
        band = client;
        band.left = m_logic.m_lngOffsetX + m_lngPanelWidth;
        FillRect(window, &band, m_hBackBrush);
    }
    // Copies no more than both the client area and the panel hold. A panel side of 0 copies
    // nothing, although the bitmap is 1 pixel there.
    LONG width = client.right < m_lngPanelWidth ? client.right : m_lngPanelWidth;
    LONG height = client.bottom < m_lngPanelHeight ? client.bottom : m_lngPanelHeight;
    BitBlt(window, m_logic.m_lngOffsetX, m_logic.m_lngOffsetY, width, height, m_hBufferDC, 0, 0, SRCCOPY);
}

void frmMainForm::Redraw() {
    if (!m_hWnd || m_bClosing || !m_hBufferBitmap) return;
    ComposeBuffer();
    HDC window = GetDC(m_hWnd);
    CopyBuffer(window);
    ReleaseDC(m_hWnd, window);
}

void frmMainForm::Paint() {
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when nothing is drawn, since they validate the window;
    // otherwise WM_PAINT would keep coming.
    HDC window = BeginPaint(m_hWnd, &ps);
    if (window && m_hBufferBitmap && !m_bClosing) {
        ComposeBuffer();
        CopyBuffer(window);
    }
    EndPaint(m_hWnd, &ps);
}

void frmMainForm::Carry(int request) {
    if (request == ePanelRedraw) Redraw();
    if (request == ePanelStartDrag) {
        // The window follows the mouse until the button is released.
        ReleaseCapture();
        // Re-enters HandleMessage at WM_NCLBUTTONDOWN, which starts the move. That message carries
        // screen coordinates, hence m_ptMouse. Capture is released beforehand because the
        // resulting WM_CAPTURECHANGED clears m_bMoving.
        SendMessageA(m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(m_ptMouse.x, m_ptMouse.y));
    }
}

// ---- events ----

// The modifier state: 1 Shift, 2 Ctrl, 4 Alt.
static int ModifierState(bool alt) {
    int shift = 0;
    // GetKeyState is negative while the key is down. The bits add up: Shift with Ctrl gives 3.
    if (GetKeyState(VK_SHIFT) < 0) shift |= eShiftKey;
    if (GetKeyState(VK_CONTROL) < 0) shift |= eCtrlKey;
    if (alt) shift |= eAltKey;
    return shift;
}
static int ModifierState() {
    return ModifierState(GetKeyState(VK_MENU) < 0);
}

// The buttons held, from a mouse message's key flags: 1 left, 2 right, 4 middle.
static int HeldButtons(WPARAM keys) {
    int buttons = 0;
    if (keys & MK_LBUTTON) buttons |= eButtonLeft;
    if (keys & MK_RBUTTON) buttons |= eButtonRight;
    if (keys & MK_MBUTTON) buttons |= eButtonMiddle;
    return buttons;
}

void frmMainForm::KeyDown(int keyCode, bool alt) {
    if (CPanelLogic::KeyCloses(keyCode, ModifierState(alt))) Close();
}

void frmMainForm::MoveBy(LPARAM lParam) {
    POINT now = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The client origin moves along with the window, so distances are measured in screen
    // coordinates.
    ClientToScreen(m_hWnd, &now);
    RECT frame;
    GetWindowRect(m_hWnd, &frame);
    LONG dx = now.x - m_ptMoveFrom.x, dy = now.y - m_ptMoveFrom.y;
    if (dx == 0 && dy == 0) return;
    SetWindowPos(m_hWnd, nullptr, frame.left + dx, frame.top + dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Each call moves by the step since the last one: from 61 to 75 and then to 80 moves the
    // window 14 and then 5, 19 in all.
    m_ptMoveFrom = now;
}

LRESULT CALLBACK frmMainForm::FormWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* form = reinterpret_cast<frmMainForm*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!form) return DefWindowProcA(hwnd, message, wParam, lParam);
    return form->OnMessage(hwnd, message, wParam, lParam);
}

LRESULT frmMainForm::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Counts nested handling. If a click's action shows a message box (count 1) and a close
    // request arrives in its loop (count 2), Close only sets m_bClosePending. The inner return
    // brings the count to 1, and the click's own return brings it to 0 and closes.
    ++m_nBusy;
    LRESULT result = HandleMessage(hwnd, message, wParam, lParam);
    if (--m_nBusy == 0 && m_bClosePending) {
        // Cleared first, because DestroyWindow sends WM_DESTROY through this method again and the
        // count would return to 0 with the request still set.
        m_bClosePending = false;
        CloseNow();
    }
    return result;
}

LRESULT frmMainForm::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Meaningful for mouse messages only. The values are signed: under capture the mouse can be
    // left of or above the client area.
    const double x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
    case WM_ERASEBKGND: return 1; // the paint covers the whole client area
    case WM_PAINT: Paint(); return 0;
    case WM_SIZE: {
        RECT client;
        GetClientRect(hwnd, &client);
        m_logic.Resize(IsZoomed(hwnd) != FALSE, client.right, client.bottom, m_lngPanelWidth,
                       m_lngPanelHeight);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) BringWindowToTop(hwnd);
        return 0;
    case WM_KEYDOWN: KeyDown(static_cast<int>(wParam), false); return 0;
    case WM_SYSKEYDOWN:
        // Alt as the key went down: the message's context bit.
        KeyDown(static_cast<int>(wParam), (lParam & (static_cast<LPARAM>(1) << 29)) != 0);
        // F4 with other modifiers than Alt alone does not close the panel either.
        if (wParam == VK_F4) return 0;
        // Other Alt keys get the default handling. F4 returned above because DefWindowProcA would
        // answer Alt+F4 with WM_CLOSE.
        break;
    case WM_LBUTTONDOWN:
        // With capture the release arrives here even when the button comes up outside the window.
        SetCapture(hwnd);
        Carry(m_logic.MouseDown(eButtonLeft, ModifierState(), x, y));
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        Carry(m_logic.MouseDown(message == WM_RBUTTONDOWN ? eButtonRight : eButtonMiddle, ModifierState(), x,
                                y));
        return 0;
    case WM_MOUSEMOVE:
        if (m_bMoving) {
            MoveBy(lParam);
            return 0;
        }
        // Stored before the logic runs, since a drag it asks for starts from this point.
        m_ptMouse = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(hwnd, &m_ptMouse);
        Carry(m_logic.MouseMove(HeldButtons(wParam), ModifierState(), x, y));
        return 0;
    case WM_LBUTTONUP:
        // The release that ends a move is not passed to m_logic, so it runs no item's action.
        if (m_bMoving) {
            m_bMoving = false;
            ReleaseCapture();
            return 0;
        }
        // Capture is given up before MouseUp, whose action may open a message box that needs the
        // mouse.
        if (GetCapture() == hwnd) ReleaseCapture();
        Carry(m_logic.MouseUp(eButtonLeft, ModifierState(), x, y));
        return 0;
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        Carry(m_logic.MouseUp(message == WM_RBUTTONUP ? eButtonRight : eButtonMiddle, ModifierState(), x, y));
        return 0;
    case WM_NCLBUTTONDOWN:
        // A maximised window skips this and leaves the message to DefWindowProcA.
        if (wParam == HTCAPTION && !IsZoomed(hwnd)) {
            // Moving by the caption, which this window draws nowhere: the drag of an empty spot.
            SetCapture(hwnd);
            m_ptMoveFrom = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Set after SetCapture, as a WM_CAPTURECHANGED arriving from that call would clear it.
            m_bMoving = true;
            return 0;
        }
        break;
    // Losing capture to another window ends the move even without a button release.
    case WM_CAPTURECHANGED: m_bMoving = false; return 0;
    // Not passed to DefWindowProcA, which would destroy the window at once; the close happens when
    // OnMessage unwinds.
    case WM_CLOSE: Close(); return 0;
    case kMsgVolumeChangesPending: DeliverPendingVolumeChanges(); return 0;
    case WM_DESTROY: Unload(); return 0;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void frmMainForm::ReleaseBuffer() {
    if (m_hBufferDC) {
        // A bitmap still selected into a DC cannot be deleted, so the original goes back first.
        // Handles that were never created are skipped, and nulling them afterwards makes a
        // repeated call harmless.
        if (m_hBufferOldBitmap) SelectObject(m_hBufferDC, m_hBufferOldBitmap);
        DeleteDC(m_hBufferDC);
    }
    if (m_hBufferBitmap) DeleteObject(m_hBufferBitmap);
    m_hBufferDC = nullptr;
    m_hBufferBitmap = nullptr;
    m_hBufferOldBitmap = nullptr;
}
