// Skin element files as the start-up reaches them: the path of an element of the current skin and
// the main window's own frame, loaded from the "app_frame" element.
#pragma once

#include "platform/skinlor/skinlor.h"

// The Skin folder, a backslash and the element file the current skin names for key (default
// "none.ini"), into path (MAX_PATH bytes); FALSE when it does not fit.
BOOL ResolveSkinElementFile(LPCSTR key, LPSTR path);
// Loads the "app_frame" element into a frame record (its earlier pictures released first); 1.
int LoadAppFrame(SKLR_FRAME* frame);
