// The script of modal windows of testing/dialog_script.h.
#include "testing/dialog_script.h"

#include "platform/win32/windows.h"

namespace dialog_script {

namespace {

std::vector<Step> s_Steps;
std::vector<Step> s_Played;
size_t s_nNext = 0;
HWND s_hWaitingGone = nullptr;
UINT_PTR s_nTimer = 0;

// An empty caption or class is passed as null, which matches any window; only top-level windows
// are searched.
HWND FindStepWindow(const Step& step) {
    return FindWindowExA(nullptr, nullptr, step.className.empty() ? nullptr : step.className.c_str(),
                       step.caption.empty() ? nullptr : step.caption.c_str());
}

// Plays at most one step a tick. If the window is not there yet, the step stays current and the
// next tick tries again.
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (s_hWaitingGone) {
        if (IsWindow(s_hWaitingGone) && IsWindowVisible(s_hWaitingGone)) return;
        s_hWaitingGone = nullptr;
    }
    if (s_nNext >= s_Steps.size()) {
        Stop();
        return;
    }
    Step step = s_Steps[s_nNext];
    HWND window = FindStepWindow(step);
    if (!window || !IsWindowVisible(window)) return;
    // Reading comes before writing, because Enter names the same control for both and wants the
    // earlier text.
    if (step.readControl) {
        char text[1024] = "";
        GetDlgItemTextA(window, step.readControl, text, sizeof text);
        step.read = text;
    }
    if (step.setControl) SetDlgItemTextA(window, step.setControl, step.text.c_str());
    // Posted, not sent: the handler runs after this tick has recorded the step, even if it opens
    // the next window.
    if (step.command) PostMessageA(window, WM_COMMAND, MAKEWPARAM(step.command, BN_CLICKED), 0);
    s_Played.push_back(step);
    ++s_nNext;
    // Without this wait a following step with the same caption would act on the same window again.
    s_hWaitingGone = window;
}

} // namespace

Step Click(const char* caption, int command) {
    Step step;
    step.caption = caption;
    step.command = command;
    return step;
}

Step Enter(const char* caption, int control, const char* text, int command) {
    Step step = Click(caption, command);
    step.readControl = control;
    step.setControl = control;
    step.text = text;
    return step;
}

Step Box(int command) {
    Step step;
    step.className = "ZVOMSGBOX";
    step.command = command;
    return step;
}

void Play(const std::vector<Step>& steps) {
    // Ends a script still playing, so that two timers never drive the same steps.
    Stop();
    s_Steps = steps;
    s_Played.clear();
    s_nNext = 0;
    s_nTimer = SetTimer(nullptr, 0, 1, Tick);
}

const std::vector<Step>& Played() {
    return s_Played;
}

bool Finished() {
    bool gone = !s_hWaitingGone || !IsWindow(s_hWaitingGone) || !IsWindowVisible(s_hWaitingGone);
    return s_nNext >= s_Steps.size() && gone;
}

void Stop() {
    if (s_nTimer) KillTimer(nullptr, s_nTimer);
    s_nTimer = 0;
}

} // namespace dialog_script
