// What the network session asks of the online front end: its terms of use, its session object
// and windows, its login state and the rated match's end. The online session is not built yet:
// netplay/absent.cpp gives the empty answers (no online session ever starts).
#pragma once

#include <cstddef>

#include "platform/win32/windows.h"

class CNetworkSession;

// The terms-of-use dialog: true when accepted.
bool ShowOnlineTermsOfUse();
// The online session object, or none.
CNetworkSession* CreateOnlineSession();
void DeleteOnlineSession(CNetworkSession* session);
// The login opening (the online session's first slot).
void OnlineOpenLogin(CNetworkSession* session);
bool OnlineIsLoggedIn();
// The online windows and buttons.
void OnlineCreatePanes(CNetworkSession* session);
void OnlineCreateButtons(CNetworkSession* session);
void OnlineHideLobbyWindows();
void OnlineDestroyInfoWindow();
void OnlineEnableLoginWindow(bool enable);
BOOL LobbyDialogFilter(MSG* message);
// The rated match: results submitted and received, the host's end of the match.
bool OnlineFinalResultsReceived();
bool OnlineNoPlayerStillInGame();
void OnlineHostEndMatch();
void OnlineSubmitResults(CNetworkSession* session);
void OnlineFormatMatchResults(CNetworkSession* session, char* text, size_t size);
