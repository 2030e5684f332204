// The network session's program-wide values (shell/network_mode.h).
#include "shell/network_mode.h"

int g_iNetMode = kNetworkNone;
int LocalNetPlayerIndex = 0;
