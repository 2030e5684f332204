// The launcher's host: the one installed instance.
#include "launcher/launcher_host.h"

static CLauncherHost* s_pHost = nullptr;

CLauncherHost* GetLauncherHost() {
    return s_pHost;
}
void SetLauncherHost(CLauncherHost* host) {
    s_pHost = host;
}
