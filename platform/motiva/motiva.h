// Motiva, the sprite library: contexts with a canvas and a palette, images made from DIBs or cut
// from image sheets, sprites that show an image at a place and depth, and the drawing of the
// canvas into a device context.
//
// A context's canvas is composed from its visible sprites, the larger depth first (a sprite of a
// smaller depth lies over one of a larger depth); where no sprite lies the canvas is black. Only
// what changed is composed again: every sprite change and every MotivaMarkDirty marks a
// rectangle, and the next MotivaDrawToDC composes the marked rectangles and copies them into the
// device context at the same place. Images take their colours from the DIB; once the context has
// a palette, images made later take the nearest colour of the palette for each pixel.
//
// All handles, arguments and results are 32-bit; 0 (contexts) and -1 (the rest) stand for none.
// A handle from another context, or one already deleted, is ignored.
#pragma once

#include <cstdint>

#include "platform/win32/gdi.h"

typedef int32_t MOTIVA_HANDLE;

// The largest canvas side and the most images, sprites and sheets of a context.
#define MOTIVA_MAX_SIDE 8192
#define MOTIVA_MAX_OBJECTS 4096

// A new context (argument 0) with an empty 0 x 0 canvas; 0 when no more can be made.
MOTIVA_HANDLE MotivaCreateContext(int32_t reserved);
// Frees the context with its sprites, images and sheets.
void MotivaDestroyContext(MOTIVA_HANDLE context);
// The colours later images are drawn in: count entries (at most 256).
void MotivaSetPalette(MOTIVA_HANDLE context, const PALETTEENTRY* palette, int32_t count);
// 0 on success; anything else leaves the canvas as it was (a side of 0 or less, or above
// MOTIVA_MAX_SIDE, or no memory). The whole canvas is marked.
int32_t MotivaResizeCanvas(MOTIVA_HANDLE context, int32_t width, int32_t height);

MOTIVA_HANDLE MotivaCreateSprite(MOTIVA_HANDLE context);
void MotivaDeleteSprite(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite);
void MotivaHideSprite(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite);
// Shows the sprite with its top-left corner at (x, y) of the canvas; frame -1 (the only frame).
void MotivaPlaceSprite(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite, int32_t x, int32_t y, int32_t depth,
                       int32_t frame);
void MotivaSetSpriteImage(MOTIVA_HANDLE context, MOTIVA_HANDLE sprite, MOTIVA_HANDLE image);

// An image of the DIB's picture (any depth Pixandor reads); -1 for none or a bad DIB.
MOTIVA_HANDLE MotivaImageFromDIB(MOTIVA_HANDLE context, const BITMAPINFO* dib);
void MotivaDeleteImage(MOTIVA_HANDLE context, MOTIVA_HANDLE image);
// A sheet holding the DIB's picture, to cut images from.
MOTIVA_HANDLE MotivaSheetFromDIB(MOTIVA_HANDLE context, const BITMAPINFO* dib);
// The rectangle (x, y, width, height) of the sheet as an image; -1 when it leaves the sheet.
MOTIVA_HANDLE MotivaCutImage(MOTIVA_HANDLE context, MOTIVA_HANDLE sheet, int32_t x, int32_t y, int32_t width,
                             int32_t height);
void MotivaDeleteSheet(MOTIVA_HANDLE context, MOTIVA_HANDLE sheet);

// Marks a rectangle of the canvas to be composed and drawn by the next MotivaDrawToDC.
void MotivaMarkDirty(MOTIVA_HANDLE context, RECT rect);
// Composes the marked rectangles and copies them into the device context; then nothing is marked.
void MotivaDrawToDC(MOTIVA_HANDLE context, HDC dc);

// Test support: the canvas size, the number of live sprites and images of a context, and the
// number of Motiva calls that change something (placing, hiding, setting an image) since start.
bool MotivaGetCanvasSize(MOTIVA_HANDLE context, int32_t* width, int32_t* height);
int32_t MotivaCountSprites(MOTIVA_HANDLE context);
int32_t MotivaCountImages(MOTIVA_HANDLE context);
uint32_t MotivaChangeCount();
