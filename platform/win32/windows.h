// The Win32 subset the program is written against: one header for all of it.
#pragma once

#include "platform/win32/clipboard.h"
#include "platform/win32/com.h"
#include "platform/win32/commctrl.h"
#include "platform/win32/gdi.h"
#include "platform/win32/kernel_file.h"
#include "platform/win32/kernel_sys.h"
#include "platform/win32/last_error.h"
#include "platform/win32/profile.h"
#include "platform/win32/registry.h"
#include "platform/win32/user.h"
#include "platform/win32/user_controls.h"
#include "platform/win32/win32_types.h"
