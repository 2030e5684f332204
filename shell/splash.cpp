// The splash screen on its own thread and the status line messages of the main window.
#include "shell/splash.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/skinlor/skinlor.h"
#include "platform/win32/clock.h"
#include "shell/main_window.h"
#include "shell/pane_registry.h"
#include "shell/program_handles.h"
#include "shell/room_record.h"
#include "shell/window_helpers.h"

// The splash object: one, on the splash thread's stack while it runs.
struct SplashObject {
    // Null until CreateWindowExA returns, and for good when no bitmap was loaded. It is not reset
    // when the window is destroyed, hence the IsWindow test in SplashThread.
    HWND window;
    // Owned by this object: SetSplashBitmap deletes the one it replaces and SplashThread deletes
    // the last.
    HBITMAP bitmap;
    char name[SPLASH_NAME_SIZE];
    char caption[SPLASH_NAME_SIZE];
};

// Points into the splash thread's stack, so it is non-null only while that frame exists; readers
// must test it for null.
static std::atomic<SplashObject*> s_pSplash{nullptr};
static std::atomic<bool> s_bSplashUp{false};
// Stays set until EndSplash even if the window is already gone, and so blocks a second
// StartSplash.
static HANDLE s_hSplashThread = nullptr;
static DWORD s_nSplashThreadId = 0;
// Painting waits for the program palette in steps of this many milliseconds.
static const DWORD kPaletteStepMs = 5;
// The splash's waits: a waiter on a driven clock is woken each time the clock moves, and looks
// again this often.
static const DWORD kDrivenWaitPollMs = 5;
// Guards no data, only the condition variable; the clock itself is what the waiters test.
static std::mutex s_ClockWaitLock;
static std::condition_variable s_ClockMoved;

static HBITMAP LoadSplashBitmap(LPCSTR name) {
    // Zero sizes without LR_DEFAULTSIZE load the bitmap in its own size. The caller owns the
    // handle.
    return (HBITMAP)LoadImageA(GetProgramInstance(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
}

static void PaintSplash(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    auto* splash = reinterpret_cast<SplashObject*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Without its object the window has nothing to draw and removes itself; EndPaint still has to
    // match BeginPaint first.
    if (splash == nullptr) {
        EndPaint(hwnd, &ps);
        DestroyWindow(hwnd);
        return;
    }
    // The palette is made by the user-interface thread before the splash starts; a bounded wait.
    for (DWORD waited = 0; GetProgramPalette() == nullptr && waited < SPLASH_PALETTE_WAIT_MS;
         waited += kPaletteStepMs)
        Sleep(kPaletteStepMs);
    // The wait may have run out without a palette; the bitmap is then drawn without one.
    if (HPALETTE palette = GetProgramPalette()) {
        SelectPalette(hdc, palette, FALSE);
        // Only a change in the palette mapping asks for another paint; asking each time would
        // repaint without end.
        if (RealizePalette(hdc) > 0)
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    }
    BITMAP info = {};
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, splash->bitmap);
    GetObjectA(splash->bitmap, sizeof info, &info);
    BitBlt(hdc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that is deleted, or a later DeleteObject on it
    // would fail.
    SelectObject(memory, old);
    DeleteDC(memory);
    EndPaint(hwnd, &ps);
}

static LRESULT CALLBACK SplashWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto* splash =
            reinterpret_cast<SplashObject*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        // Stored before the window is shown, so that PaintSplash finds the object on the first
        // WM_PAINT.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(splash));
        BITMAP info = {};
        if (splash != nullptr && GetObjectA(splash->bitmap, sizeof info, &info) != 0) {
            RECT desk;
            GetWindowRect(GetDesktopWindow(), &desk);
            // Sizes the window to the bitmap and centres it: 640 wide on a desktop of 1920 puts
            // the left edge at (1920 - 640) / 2 = 640.
            SetWindowPos(hwnd, nullptr, (desk.right - desk.left - info.bmWidth) / 2,
                         (desk.bottom - desk.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
                         SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
            ShowWindow(hwnd, SW_SHOW);
        }
        return 0;
    }
    case WM_PAINT: PaintSplash(hwnd); return 0;
    case WM_DESTROY:
        // Ends the GetMessageA loop of SplashThread; the code 2 is not read there.
        PostQuitMessage(2);
        s_bSplashUp = false;
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam, so they are masked off. Returning 0 keeps
        // the user from closing the splash.
        if ((wParam & 0xFFF0) == SC_CLOSE) return 0;
        break;
    default: break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

static unsigned WINAPI SplashThread(void* parameter) {
    SplashObject splash = {};
    std::snprintf(splash.name, sizeof splash.name, "%s", static_cast<const char*>(parameter));
    // The thread owns the name copy made by StartSplash and frees it once its own buffer is
    // filled.
    delete[] static_cast<char*>(parameter);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SplashWndProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursorA(nullptr, IDC_APPSTARTING);
    wc.lpszClassName = SPLASH_CLASS;
    bool registered = RegisterClassA(&wc) != 0;
    if (registered) splash.bitmap = LoadSplashBitmap(splash.name);
    // Published even when no bitmap was loaded; the loop then runs without a window until
    // EndSplash posts its message.
    s_pSplash = &splash;
    if (splash.bitmap != nullptr) {
        std::snprintf(splash.caption, sizeof splash.caption, "%s",
                      LoadText(GetProgramInstance(), IDS_MAIN_CAPTION));
        splash.window =
            CreateWindowExA(WS_EX_LEFT, SPLASH_CLASS, "", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetProgramInstance(), &splash);
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0)) {
        if (message.message == SPLASH_MSG_END && message.hwnd == nullptr) {
            if (splash.window != nullptr && IsWindow(splash.window)) DestroyWindow(splash.window);
            // Without a window no WM_DESTROY ends the loop: the end message does.
            if (splash.window == nullptr) break;
            // DestroyWindow has led to PostQuitMessage, so the next GetMessageA returns 0 and the
            // loop ends.
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Withdrawn before the bitmap is deleted and the stack frame goes.
    s_pSplash = nullptr;
    // Needed for the case without a window, where no WM_DESTROY cleared it.
    s_bSplashUp = false;
    if (registered) UnregisterClassA(SPLASH_CLASS, GetProgramInstance());
    if (splash.bitmap != nullptr) DeleteObject(splash.bitmap);
    return 0;
}

BOOL StartSplash(LPCSTR resourceName) {
    if (resourceName == nullptr || s_hSplashThread != nullptr) return FALSE;
    size_t length = strnlen(resourceName, SPLASH_NAME_SIZE - 1);
    // The thread may read the name after this function has returned, so it gets its own copy, cut
    // to the buffer size.
    char* name = new char[length + 1];
    std::memcpy(name, resourceName, length);
    name[length] = 0;
    unsigned id = 0;
    // Set before the thread exists: set afterwards, it could overwrite the false of a thread that
    // had already finished.
    s_bSplashUp = true;
    uintptr_t thread = _beginthreadex(nullptr, 0, SplashThread, name, 0, &id);
    if (thread == 0) {
        s_bSplashUp = false;
        // No thread took the copy over, so it is freed here.
        delete[] name;
        return FALSE;
    }
    s_hSplashThread = reinterpret_cast<HANDLE>(thread);
    s_nSplashThreadId = id;
    return TRUE;
}

BOOL SetSplashBitmap(LPCSTR resourceName) {
    SplashObject* splash = s_pSplash;
    if (splash == nullptr || splash->window == nullptr) return FALSE;
    HBITMAP bitmap = LoadSplashBitmap(resourceName);
    // TRUE only says that there is a splash window; with an unknown name the old picture stays.
    if (bitmap == nullptr) return TRUE;
    HBITMAP old = splash->bitmap;
    splash->bitmap = bitmap;
    std::snprintf(splash->name, sizeof splash->name, "%s", resourceName);
    if (old != nullptr) DeleteObject(old);
    RedrawWindow(splash->window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    return TRUE;
}

BOOL EndSplash() {
    // With no splash started there is nothing to wait for. Otherwise the loop below retries every
    // millisecond and also ends if the thread has exited by itself.
    if (s_hSplashThread == nullptr) return FALSE;
    // The thread may not have its queue yet: post until it takes the message.
    while (!PostThreadMessageA(s_nSplashThreadId, SPLASH_MSG_END, 0, 0) &&
           WaitForSingleObject(s_hSplashThread, 1) == WAIT_TIMEOUT) {
    }
    // Blocks until the thread is gone, so its class, bitmap and s_pSplash are cleared up when this
    // returns. Messages sent to the calling thread are not answered meanwhile.
    WaitForSingleObject(s_hSplashThread, INFINITE);
    CloseHandle(s_hSplashThread);
    s_hSplashThread = nullptr;
    s_nSplashThreadId = 0;
    return TRUE;
}

// ---- the waits

static void WakeClockWaiters() {
    std::lock_guard<std::mutex> hold(s_ClockWaitLock);
    s_ClockMoved.notify_all();
}

void WaitForSplashTime(DWORD milliseconds) {
    ClockAddListener(WakeClockWaiters);
    DWORD start = GetTickCount();
    for (;;) {
        // Another thread may wait on a message sent to this one: it is answered at once.
        MSG pending;
        // Looking is enough to have sent messages delivered; posted ones stay in the queue for the
        // caller's own loop.
        PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 milliseconds.
        DWORD waited = GetTickCount() - start;
        if (waited >= milliseconds) return;
        if (ClockIsManual()) {
            // The clock is moved by somebody else: the wait ends when it passes the deadline.
            std::unique_lock<std::mutex> hold(s_ClockWaitLock);
            // The short real-time limit covers a wake-up that came just before the wait and lets
            // the loop answer sent messages again.
            s_ClockMoved.wait_for(hold, std::chrono::milliseconds(kDrivenWaitPollMs));
        } else {
            // The remainder is above zero thanks to the return above. A sent message ends this
            // wait early and the loop works out the rest anew.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - waited, QS_SENDMESSAGE);
        }
    }
}

// Follows the flag, not the window: TRUE as soon as StartSplash succeeds, even before anything is
// drawn.
BOOL IsSplashUp() {
    return s_bSplashUp ? TRUE : FALSE;
}

HWND GetSplashWindow() {
    SplashObject* splash = s_pSplash;
    return splash != nullptr ? splash->window : nullptr;
}

// ---- the status line

void SetStatusText(int part, LPCSTR text) {
    // SendMessageA returns only after the window has handled the message, so the text need not
    // outlive this call.
    SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), SKLR_MSG_STATUS_TEXT, (WPARAM)part,
                 reinterpret_cast<LPARAM>(text));
}

void ClearStatusText(int part) {
    SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), SKLR_MSG_STATUS_TEXT, (WPARAM)part, 0);
}

void ClearStatusLine() {
    SendMessageA(GetPaneWindow(PANE_MAIN_WINDOW), SKLR_MSG_STATUS_TEXT, SKLR_STATUS_ALL_PARTS, 0);
}

void SetStatusParts(HWND statusWindow, int width) {
    static const int kInRoom[SKLR_STATUS_PARTS] = {40, 70, 100};
    static const int kNoRoomParts[SKLR_STATUS_PARTS] = {60, 80, 100};
    const int* table = GetCurrentRoom() != kNoRoom ? kInRoom : kNoRoomParts;
    int edges[SKLR_STATUS_PARTS];
    // Right edges in pixels, each 10 short of its share: a width of 800 gives 310, 550 and 790 in
    // a room, and 470, 630 and 790 outside one.
    for (int i = 0; i < SKLR_STATUS_PARTS; ++i) edges[i] = width * table[i] / 100 - 10;
    SendMessageA(statusWindow, SB_SETPARTS, SKLR_STATUS_PARTS, reinterpret_cast<LPARAM>(edges));
}

void SetStatusProgress(int percent) {
    HWND main = GetPaneWindow(PANE_MAIN_WINDOW);
    // Sent before the test below, so 0 percent still switches the progress on but sends no
    // position.
    SendMessageA(main, SKLR_MSG_PROGRESS_ON, 1, 2);
    if (percent <= 0) return;
    int edges[SKLR_STATUS_PARTS] = {};
    SendMessageA(main, SB_GETPARTS, SKLR_STATUS_PARTS, reinterpret_cast<LPARAM>(edges));
    // The position is a share of the right edge of part 1: with the edge at 550, 50 percent gives
    // 275.
    SendMessageA(main, SKLR_MSG_PROGRESS_POS, 1, percent * edges[1] / 100);
}

void PostStatusProgress(int position) {
    // Posted, so the caller does not wait for the main window. The position is passed on as it is,
    // not scaled from a percentage as in SetStatusProgress.
    PostMessageA(GetPaneWindow(PANE_MAIN_WINDOW), SKLR_MSG_PROGRESS_POS, 1, position);
}
