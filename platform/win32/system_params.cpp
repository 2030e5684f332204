// The run settings of SystemParametersInfo: the screen saver through the display, the others kept
// here.
#include "platform/win32/system_params.h"

#include <atomic>

#include "platform/display/display.h"
#include "platform/win32/last_error.h"

// Answers each settings request with one switch: a GET action copies the current value out through
// a shared helper, and a SET action stores a plain on/off value. The values are separate atomics,
// so threads need no lock, but a reset is not one atomic step.
static std::atomic<BOOL> s_bBeep{TRUE};
static std::atomic<BOOL> s_bDragFullWindows{FALSE};
static std::atomic<BOOL> s_bFontSmoothing{TRUE};
static std::atomic<BOOL> s_bScreenSaverRunning{FALSE};

// The caller reads the value before this null check, so a null pointer still costs the read but
// writes nothing.
static BOOL Get(void* out, BOOL value) {
    if (out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<BOOL*>(out) = value;
    return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT) {
    // Folds any nonzero argument to 1, so setting 5 reads back as TRUE.
    BOOL on = uiParam != 0;
    switch (action) {
    case SPI_GETBEEP: return Get(pvParam, s_bBeep);
    case SPI_SETBEEP: s_bBeep = on; return TRUE;
    case SPI_GETSCREENSAVEACTIVE: return Get(pvParam, DisplayScreenSaverAllowed());
    case SPI_SETSCREENSAVEACTIVE: DisplayAllowScreenSaver(on); return TRUE;
    case SPI_GETDRAGFULLWINDOWS: return Get(pvParam, s_bDragFullWindows);
    case SPI_SETDRAGFULLWINDOWS: s_bDragFullWindows = on; return TRUE;
    case SPI_GETFONTSMOOTHING: return Get(pvParam, s_bFontSmoothing);
    case SPI_SETFONTSMOOTHING: s_bFontSmoothing = on; return TRUE;
    case SPI_SETSCREENSAVERRUNNING: s_bScreenSaverRunning = on; return TRUE;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
}

void SystemParametersResetForTests() {
    // Keep these values equal to the initialisers above.
    s_bBeep = TRUE;
    s_bDragFullWindows = FALSE;
    s_bFontSmoothing = TRUE;
    s_bScreenSaverRunning = FALSE;
    DisplayAllowScreenSaver(TRUE);
}
