// The end of the desktop session: SIGTERM and SIGINT reach the main window as the session-end
// messages (WM_QUERYENDSESSION, then WM_ENDSESSION with its answer), sent from a watcher thread.
#pragma once

// Blocks the two signals in every thread and starts the watcher; call before any other thread
// is made. StopSessionEndWatch ends the watcher and joins it.
void StartSessionEndWatch();
void StopSessionEndWatch();
