// The system settings a program may change for its run (SystemParametersInfo): the screen saver,
// the warning beep, full-window drag and font smoothing. The screen saver's switch reaches the
// display (the desktop's screen saver is held off while it is off); the other three are the
// layer's own values, so a program's remember-and-restore can be checked.
#pragma once

#include "platform/win32/win32_types.h"

#define SPI_GETBEEP 0x0001
#define SPI_SETBEEP 0x0002
#define SPI_GETSCREENSAVEACTIVE 0x0010
#define SPI_SETSCREENSAVEACTIVE 0x0011
#define SPI_SETDRAGFULLWINDOWS 0x0025
#define SPI_GETDRAGFULLWINDOWS 0x0026
#define SPI_GETFONTSMOOTHING 0x004A
#define SPI_SETFONTSMOOTHING 0x004B
#define SPI_SETSCREENSAVERRUNNING 0x0061
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002

// GET actions write a BOOL through pvParam; SET actions take it in uiParam. FALSE for an action
// the layer does not know or a GET without a place to write.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* pvParam, UINT winIni);
#define SystemParametersInfo SystemParametersInfoA

// Tests: the values a fresh session starts with (screen saver on, beep on, drag off, smoothing on).
void SystemParametersResetForTests();
