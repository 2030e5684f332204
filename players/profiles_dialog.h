// The profiles dialog as the lobby opens it.
#pragma once

#include "platform/win32/windows.h"

// Runs the profiles dialog over the owner: its result (480 when closed with its Quit button).
INT_PTR ShowProfilesDialog(HWND owner);
