// What the rooms ask of the network session and the online front end: a session's start and end.
#pragma once

// Sets the session mode (1 local network, 2 online; 0 while none runs).
void StartNetworkSession(int mode);
// Ends any session and returns code.
int ExitNetworkSession(int code);
