// The software renderer: the render target, screen-space triangle batches, the frame's command
// list and the worker threads that rasterise it.
//
// Drawing calls of a frame (clears, primitives, camera renders) are queued as commands and
// rasterised when the frame is presented (`BufferSwap`) or the target is read (`GetRenderTarget`).
// A frame whose commands are the same as those of the frame already in the target, and that
// paints its whole viewport before anything else, is not rasterised again: the immediate redraw
// (the same frame rendered several times in a row) costs only the building of the command list.
//
// One thread drives the renderer: the thread that made the target queues each frame's commands,
// flushes them, reads the target and destroys it. A window procedure of that thread's windows
// reaches it from another thread only through a message sent to the window, which runs on its
// owning thread. A flush takes the frame's commands out of the queue, hands them to the workers
// and waits until every worker is done with them before it returns: the next frame's commands
// are queued only after that, into a list the workers never read. A debug build stops at a call
// from any other thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gravik/texture.h"
#include "platform/win32/win32_types.h"

// The engine's drawing surface: BGRA pixels, top row first, and a depth buffer holding 1/z of
// the nearest surface drawn (0 is infinitely far).
struct RenderTarget {
    int width, height, stride; // stride in pixels
    uint32_t* pixels;
    float* depth;
};

// Largest render target side.
#define RENDER_TARGET_MAX_SIDE 8192

// A vertex after projection: x, y in target pixels (y down), 1/z of the view depth (1 for
// screen-space primitives), texture coordinates, colour (0-1 each, alpha included) and the
// specular amount added to every channel.
struct RasterVertex {
    float x, y, invZ, u, v, r, g, b, a, s;
};

// Raster state flags of a triangle.
#define RASTER_DEPTH_TEST 0x01
#define RASTER_DEPTH_WRITE 0x02
#define RASTER_BLEND 0x04
#define RASTER_CLAMP 0x08

// A triangle ready to rasterise: its vertices sorted top to bottom and a plane (value = A x +
// B y + C) for each interpolated quantity.
struct RasterTriangle {
    float x[3], y[3];
    float plane[8][3]; // 1/z, u/z, v/z, r, g, b, a, s
    int flags;
    int texture; // index into the batch's textures, -1 for none
    int level;   // mip level sampled
};

struct RasterBatch {
    std::vector<RasterTriangle> triangles;
    std::vector<std::shared_ptr<const std::vector<sImage>>> textures;
    // Adds a triangle (dropped when it covers no area); texture is an index into textures.
    void AddTriangle(const RasterVertex v[3], int flags, int texture);
    // The index of the texture's levels in this batch, added when new.
    int UseTexture(const sTexture* texture);
};

// True when the rasteriser paints pixel (x, y) with the triangle; the triangle's 1/z there goes
// to invZ. The pick uses this so that it finds exactly what was drawn.
bool RasterTriangleCovers(const RasterTriangle& t, int x, int y, float* invZ);

// ---- the target and the frame

bool CreateRenderTarget(int width, int height);
void DestroyRenderTarget();
bool HasRenderTarget();
int GetRenderTargetWidth();
int GetRenderTargetHeight();
// The target with every queued command drawn; none without a target.
const RenderTarget* GetRenderTarget();

// Clear masks.
#define CLEAR_COLOUR 0x01
#define CLEAR_DEPTH 0x02
#define CLEAR_STENCIL 0x04

// colour is 0xRRGGBBAA; z is the view depth the depth buffer is cleared to (0 or below clears
// to infinitely far).
void QueueClear(const RECT& rect, DWORD mask, DWORD colour, float z);
// key describes everything the batch was built from; a later frame with an equal key at the
// same place of its command list reuses the batch (FindQueuedBatch) instead of building it.
// coversRect says that the batch paints every pixel of rect opaquely without a depth test.
void QueueBatch(const RECT& rect, std::vector<uint32_t> key, std::shared_ptr<const RasterBatch> batch,
                bool coversRect);
std::shared_ptr<const RasterBatch> FindQueuedBatch(const std::vector<uint32_t>& key);
// Draws what is queued (unless it repeats the frame in the target) and starts a new list. The
// target after the first commands a frame shares with the one before (when they depend on
// nothing drawn earlier, like the clear and the background picture) is kept, and a later frame
// starting with them starts from that copy: what was drawn into the target by other means
// between two different frames is painted over there.
void FlushFrame();
// Frames rasterised since the target was made (tests and the benchmark watch it).
int GetRasterisedFrameCount();

// Worker threads sharing the rasterisation (1 draws on the calling thread only); at most 16.
void SetRenderThreadCount(int count);
int GetRenderThreadCount();
