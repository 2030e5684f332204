// Skin set-up: the part the 2D views call, the current skin's resource manager.
#pragma once

#include "platform/win32/windows.h"

// The "GUIResources" manager of the current skin, 0 before SetUpSkin or after ReleaseSkin.
HMODULE GetGUIResourcesManager();
