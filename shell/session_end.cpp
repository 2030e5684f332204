// The session-end watcher: a thread that waits for SIGTERM and SIGINT and sends the main window
// the session-end messages, so the program saves its user and ends as on a desktop's log-off.
#include "shell/session_end.h"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

#include "platform/skinlor/skinlor.h"
#include "platform/win32/windows.h"

static pthread_t s_Watcher;
static bool s_bWatching = false;
// Sent by StopSessionEndWatch to end the watcher.
static const int kStopSignal = SIGUSR2;
// How long the watcher waits (real time) for a main window to appear before it asks again.
static const unsigned kMainWindowPollUs = 50000;

static sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, kStopSignal);
    return set;
}

static void* WatchSignals(void*) {
    sigset_t set = WatchedSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0 || signal == kStopSignal) return nullptr;
        // A signal before the main window exists is delivered once it does.
        HWND main;
        while ((main = cwGetAppMainWindow()) == nullptr) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, kStopSignal)) return nullptr;
            usleep(kMainWindowPollUs);
        }
        LRESULT agreed = SendMessageA(main, WM_QUERYENDSESSION, 0, 0);
        SendMessageA(main, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
    }
}

void StartSessionEndWatch() {
    if (s_bWatching) return;
    sigset_t set = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    s_bWatching = pthread_create(&s_Watcher, nullptr, WatchSignals, nullptr) == 0;
}

void StopSessionEndWatch() {
    if (!s_bWatching) return;
    pthread_kill(s_Watcher, kStopSignal);
    pthread_join(s_Watcher, nullptr);
    s_bWatching = false;
}
