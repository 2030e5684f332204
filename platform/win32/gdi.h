// GDI: device contexts, bitmaps and DIB sections, brushes, pens, palettes, fonts and text.
#pragma once

#include "platform/win32/win32_types.h"
