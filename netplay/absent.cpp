// The network session's services the program links before they are built: no session ever runs.
#include "netplay/network_front.h"

void StartNetworkSession(int) {}
int ExitNetworkSession(int code) {
    return code;
}
