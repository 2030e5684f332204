// The 3D engine's start, stop and frame presentation, and the immediate primitives.
//
// The engine draws into its own render target (render.h) of the size it was started with.
// `BufferSwap` finishes the frame and hands the target to the present hook, which the window
// layer sets to copy the pixels into the window's surface; without a hook the frame simply stays
// in the target (tests read it with GetRenderTarget). The view occupies the top-left part of the
// target that its camera's viewport names.
#pragma once

#include "platform/gravik/camera.h"
#include "platform/gravik/render.h"
#include "platform/gravik/scene.h"
#include "platform/gravik/texture.h"
#include "platform/win32/win32_types.h"

// Starts the engine with a width x height target for the window. bitsPerPixel is the surface
// depth asked for (16, 24 or 32, refused when the device does not offer it); fullScreen must be
// 0 (the engine always draws into a window); buffers (1 or 2) and textureMemoryMB are accepted
// as given. False, with nothing started, on a bad value or when the engine already runs.
bool Init3DEngine(int width, int height, int bitsPerPixel, int fullScreen, HWND window, int buffers,
                  int textureMemoryMB);
// Stops the engine: drops the target and the frame, frees the unreferenced textures.
void Close3DEngine();
bool Is3DEngineStarted();
// Finishes the frame and presents it through the hook; nothing when the engine is not started.
void BufferSwap();
// The engine viewport (the target) in pixels; false and zeros when the engine is not started.
bool GetViewport(int* width, int* height);

// Called by BufferSwap with the window the engine was started on and the finished target.
typedef void (*PresentHook)(HWND window, const RenderTarget* target, void* user);
void SetPresentHook(PresentHook hook, void* user);
// The surface depths the display device offers, as a mask of bit (depth / 8) (bit 2 for 16,
// bit 3 for 24, bit 4 for 32); all three unless the window layer says otherwise.
void SetDisplayDepths(DWORD mask);

// ---- immediate primitives, drawn with the active camera

struct sPoint {
    Vector3 position; // viewport pixels (x right, y down from the top-left) or world space
    Vector3 colour;   // 0-1 each
    float alpha;
    float u, v;
};

// Starts a run of primitives of pointsPerPrimitive points (3 a triangle, 4 a quad) with the
// material's texture and flags; with depthTest they are depth-tested against the scene and write
// depth, without they are painted over what is there.
void BeginDrawPrimitive(sMaterial* material, int pointsPerPrimitive, bool depthTest);
// One primitive; screen: positions are viewport pixels, else world points seen by the camera.
void DrawPrimitive(const sPoint* points, bool screen);
void EndDrawPrimitive();
// 0xRRGGBBAA to (r, g, b), each 0-1.
Vector3 ColorToVector(DWORD colour);
