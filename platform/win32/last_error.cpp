// The calling thread's last-error code.
#include "platform/win32/last_error.h"

static thread_local DWORD s_lastError = ERROR_SUCCESS;

DWORD GetLastError() {
    return s_lastError;
}

void SetLastError(DWORD code) {
    s_lastError = code;
}
