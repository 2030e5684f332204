// Where a panel item is drawn and where it answers the mouse, from its alignment.
//
// The same rules serve images and labels: X and Y give the top-left corner (LEFT), the top-right
// corner (RIGHT) or the centre (CENTER) of a Width x Height box.
#pragma once

#include <string>

#include "platform/win32/win32_types.h"

// The drawing position. The alignment words are looked for in the order LEFT, RIGHT, CENTER, a
// later match replacing an earlier one; CENTER rounds halves to even; none of them gives (0, 0).
POINT AlignedPosition(const std::string& align, LONG left, LONG top, LONG width, LONG height);

// True when (x, y) lies in the hit box: the alignment must be exactly LEFT, RIGHT or CENTER; the
// bounds are inclusive (one pixel wider and taller than drawn) and CENTER keeps exact halves.
bool InHitBox(const std::string& align, LONG left, LONG top, LONG width, LONG height, LONG x, LONG y);
