// The pictures behind cursors and icons, for the display backend that shows the pointer.
#pragma once

#include <vector>

#include "platform/win32/win32_types.h"

struct CCursorFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    DWORD jiffies = 0;         // how long the frame shows, in 1/60 s (animated cursors)
    std::vector<DWORD> pixels; // 0xAARRGGBB, rows top-down
};

struct CCursorImage {
    std::vector<CCursorFrame> frames;
    bool shared = false; // a system shape or a resource: DestroyCursor leaves it
};

// The frame an (animated) cursor shows after elapsedMs; FALSE for an unknown cursor.
BOOL CursorGetFrame(HCURSOR cursor, ULONGLONG elapsedMs, CCursorFrame* frame);
int CursorFrameCount(HCURSOR cursor);
// Whether the pointer shows: ShowCursor's counter is 0 or more and a cursor is set.
BOOL CursorIsShown();
