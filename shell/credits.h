// The credits box: the modal dialog "CREDITBOX" that scrolls the credits.
#pragma once

#include "platform/win32/windows.h"

#define CREDIT_TEMPLATE "CREDITBOX"

INT_PTR CALLBACK CreditsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
