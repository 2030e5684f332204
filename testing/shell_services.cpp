// The real shell made ready for the game's tests: the program's resources, the skin library's
// classes with a control-data record (so the program's own boxes are used), the answerer that
// clicks the queued answer of each modal box and records every box's text, the recording pane of
// the broadcasts, and typed-ahead dialog input.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/turn_classic.h"
#include "platform/display/display.h"
#include "platform/skinlor/skin_resources.h"
#include "platform/skinlor/skinlor.h"
#include "shell/message_box.h"
#include "shell/pane_registry.h"
#include "shell/program_resources.h"
#include "testing/service_doubles.h"

namespace {

const char* const kRecorderClass = "ServicesBroadcastRecorder";
// The broadcast messages of the program lie in this range.
const UINT kFirstBroadcast = 0x8100;
const UINT kLastBroadcast = 0x81FF;

LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstBroadcast && message <= kLastBroadcast)
        services::g_Broadcasts.push_back({message, wParam, lParam});
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND Recorder() {
    HWND window = GetPaneWindow(PANE_NO_WINDOW);
    if (window != nullptr && IsWindow(window)) return window;
    WNDCLASSA wc = {};
    if (!GetClassInfoA(nullptr, kRecorderClass, &wc)) {
        wc.lpfnWndProc = RecorderProc;
        wc.lpszClassName = kRecorderClass;
        RegisterClassA(&wc);
    }
    return CreateWindowExA(0, kRecorderClass, "broadcasts", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr);
}

// Clicks the button of a modal box that gives the queued answer; records every box's text.
void AnswerBox(HWND box, const char* text, UINT type, BOOL modal) {
    services::g_Shown.push_back(text);
    if (!modal) return;
    int answer = IDOK;
    if (!services::g_Answers.empty()) {
        answer = services::g_Answers.front();
        services::g_Answers.pop_front();
    }
    static const int kButtons[3] = {162, IDOK, IDCANCEL};
    MessageBoxButtons buttons = MessageBoxButtonsOf(type);
    for (int i = 0; i < 3; ++i) {
        HWND button = GetDlgItem(box, kButtons[i]);
        if (buttons.results[i] != answer || button == nullptr) continue;
        RECT r;
        GetWindowRect(button, &r);
        DisplayInjectClick((r.left + r.right) / 2, (r.top + r.bottom) / 2, DISPLAY_BUTTON_LEFT);
        return;
    }
    // No button gives that answer: the box is closed and answers its negative answer.
    PostMessageA(box, WM_CLOSE, BOX_CLOSE_ANSWER, 0);
}

HMODULE TestSkinManager() {
    static HMODULE manager = nullptr;
    if (manager != nullptr) return manager;
    // An empty container is a skin's manager all the same: the boxes draw plainly.
    std::string path =
        (std::filesystem::temp_directory_path() / ("services_skin_" + std::to_string(getpid()) + ".lxsr"))
            .string();
    if (!WriteSkinResourceContainer(path.c_str(), {})) return nullptr;
    manager = CreateResourceManager(path.c_str());
    std::filesystem::remove(path);
    return manager;
}

} // namespace

namespace services {

void PrepareShell() {
    RegisterProgramResources();
    SklrStartup();
    if (sklrDataFromProcessId(0, 1) == nullptr || sklrDataFromProcessId(0, 1)->manager == nullptr) {
        HMODULE manager = TestSkinManager();
        ccSetControlData(manager, ccInit(manager));
    }
    SetMessageBoxObserver(AnswerBox);
}

void RegisterPaneWindows(const HWND* windows) {
    for (int slot = 0; slot < PANE_SLOT_COUNT; ++slot)
        PaneCommand(PANE_REGISTER, slot, (LPARAM)windows[slot]);
    PaneCommand(PANE_REGISTER, PANE_NO_WINDOW, (LPARAM)Recorder());
}

// Characters still to type, one each time a window has the focus and the last one was taken.
static std::deque<int> s_Typing;
static UINT_PTR s_nTypingTimer = 0;
static const UINT kTypingPeriodMs = 5;

static void CALLBACK TypeNext(HWND, UINT, UINT_PTR, DWORD) {
    DisplayInput pending;
    if (DisplayPeekInput(&pending, FALSE) || GetFocus() == nullptr) return;
    if (s_Typing.empty()) {
        KillTimer(nullptr, s_nTypingTimer);
        s_nTypingTimer = 0;
        return;
    }
    int c = s_Typing.front();
    s_Typing.pop_front();
    DisplayInjectKey(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c, (BYTE)c);
}

void TypeAhead(const std::vector<int>& characters) {
    s_Typing.assign(characters.begin(), characters.end());
    if (s_nTypingTimer == 0 && !s_Typing.empty())
        s_nTypingTimer = SetTimer(nullptr, 0, kTypingPeriodMs, TypeNext);
}

bool InputConsumed() {
    DisplayInput event;
    bool consumed = s_Typing.empty() && !DisplayPeekInput(&event, FALSE);
    s_Typing.clear();
    if (s_nTypingTimer != 0) KillTimer(nullptr, s_nTypingTimer);
    s_nTypingTimer = 0;
    return consumed;
}

CBrokenTemplate::CBrokenTemplate(int id) : CBrokenTemplate(("#" + std::to_string(id)).c_str()) {}

CBrokenTemplate::CBrokenTemplate(const char* name) : m_Name(name) {
    LPCSTR key = m_Name[0] == '#' ? MAKEINTRESOURCEA(std::atoi(m_Name.c_str() + 1)) : m_Name.c_str();
    HRSRC found = FindResourceA(nullptr, key, RT_DIALOG);
    if (found != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
        m_Saved.assign(bytes, bytes + SizeofResource(nullptr, found));
    }
    RegisterStandInDialogBytes(m_Name, {0xFF});
}

CBrokenTemplate::~CBrokenTemplate() {
    Restore();
}

void CBrokenTemplate::Restore() {
    if (m_Saved.empty()) return;
    RegisterStandInDialogBytes(m_Name, m_Saved);
    m_Saved.clear();
}

} // namespace services

namespace {

// No plain system box (a box asked for before services::Reset made the shell ready) can wait for
// an answer that never comes in a program that links the stand-ins.
const bool s_bPlainBoxesAnswer = [] {
    MessageBoxSetAutoAnswer(IDOK);
    return true;
}();

} // namespace
