// The 3D engine's start, stop and frame presentation, and the immediate primitives.
#include "platform/gravik/engine.h"

#include <algorithm>
#include <cstring>
#include <memory>

// ---- engine state

static bool s_bStarted = false;
static HWND s_hWindow = nullptr;
static PresentHook s_pfnPresent = nullptr;
static void* s_pPresentUser = nullptr;
// Bit n stands for n bytes per pixel, so the default mask admits depths of 16, 24 and 32.
static DWORD s_dwDisplayDepths = (1u << 2) | (1u << 3) | (1u << 4);

// The run of primitives between BeginDrawPrimitive and EndDrawPrimitive.
static bool s_bInPrimitive = false;
// Kept as a plain pointer with no reference taken here, so the material must outlive the last
// DrawPrimitive of the run.
static sMaterial* s_pPrimitiveMaterial = nullptr;
static int s_iPrimitivePoints = 0;
static bool s_bPrimitiveDepth = false;
static std::shared_ptr<RasterBatch> s_pPrimitiveBatch;
// Grows next to the batch: the run's settings first, then the raw input of each primitive.
// EndDrawPrimitive hands both over together.
static std::vector<uint32_t> s_PrimitiveKey;
// Starts true and is narrowed by each primitive, so one that does not cover the viewport makes it
// false for the rest of the run.
static bool s_bPrimitiveCovers = false;

void SetPresentHook(PresentHook hook, void* user) {
    s_pfnPresent = hook;
    s_pPresentUser = user;
}

void SetDisplayDepths(DWORD mask) {
    s_dwDisplayDepths = mask;
}

bool Init3DEngine(int width, int height, int bitsPerPixel, int fullScreen, HWND window, int buffers,
                  int textureMemoryMB) {
    if (s_bStarted || fullScreen != 0 || buffers < 1 || buffers > 2 || textureMemoryMB < 0) return false;
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    // The check above limits the depth to three values, which keeps the shift small: 24 / 8 tests
    // bit 3.
    if (!(s_dwDisplayDepths & (1u << (bitsPerPixel / 8)))) return false;
    // The target is the last thing that can fail. The state is set only after it, so a refused
    // start leaves the engine stopped and a later call may try again.
    if (!CreateRenderTarget(width, height)) return false;
    s_hWindow = window;
    s_bStarted = true;
    return true;
}

void Close3DEngine() {
    if (!s_bStarted) return;
    // An open run is dropped without being queued, and a late DrawPrimitive or EndDrawPrimitive
    // then returns at once. The present hook and the display depths survive for the next start.
    s_bInPrimitive = false;
    s_pPrimitiveBatch.reset();
    DestroyRenderTarget();
    Tex.FreeUnreferenced();
    s_bStarted = false;
    s_hWindow = nullptr;
}

bool Is3DEngineStarted() {
    return s_bStarted;
}

void BufferSwap() {
    if (!s_bStarted) return;
    const RenderTarget* target = GetRenderTarget();
    if (s_pfnPresent && target) s_pfnPresent(s_hWindow, target, s_pPresentUser);
}

bool GetViewport(int* width, int* height) {
    *width = s_bStarted ? GetRenderTargetWidth() : 0;
    *height = s_bStarted ? GetRenderTargetHeight() : 0;
    return s_bStarted;
}

// The lowest byte, alpha, is left out: 0xFF800040 gives about (1, 0.502, 0).
Vector3 ColorToVector(DWORD colour) {
    return {(float)(colour >> 24) / 255.0f, (float)((colour >> 16) & 0xFF) / 255.0f,
            (float)((colour >> 8) & 0xFF) / 255.0f};
}

// ---- immediate primitives

static void PushFloat(std::vector<uint32_t>* key, float f) {
    uint32_t u;
    // Copies the bits instead of converting the number, so 0.25 and 0.75 stay distinct words where
    // an integer conversion would make both 0.
    std::memcpy(&u, &f, 4);
    key->push_back(u);
}

void BeginDrawPrimitive(sMaterial* material, int pointsPerPrimitive, bool depthTest) {
    // A refused run leaves the flag false, which turns the matching DrawPrimitive and
    // EndDrawPrimitive calls into no-ops. Beginning again inside an open run discards what that
    // run had gathered.
    s_bInPrimitive = s_bStarted && GetActiveCamera() && (pointsPerPrimitive == 3 || pointsPerPrimitive == 4);
    if (!s_bInPrimitive) return;
    s_pPrimitiveMaterial = material;
    s_iPrimitivePoints = pointsPerPrimitive;
    s_bPrimitiveDepth = depthTest;
    s_pPrimitiveBatch = std::make_shared<RasterBatch>();
    s_PrimitiveKey.clear();
    s_PrimitiveKey.push_back(0x5052494D); // marks a primitive run
    s_PrimitiveKey.push_back(depthTest);
    if (material) {
        for (DWORD d : {material->m_dwDiffuse, material->m_dwFlags}) s_PrimitiveKey.push_back(d);
        s_PrimitiveKey.push_back(material->m_pTexture ? material->m_pTexture->GetSerial() : 0);
    }
    s_bPrimitiveCovers = true;
}

// True when the screen points are the corners of an axis-aligned rectangle covering the viewport.
static bool CoversViewport(const sPoint* p, int n, const sCamera& cam) {
    if (n != 4) return false;
    float minX = p[0].position.x, maxX = minX, minY = p[0].position.y, maxY = minY;
    for (int i = 1; i < n; i++) {
        minX = std::min(minX, p[i].position.x), maxX = std::max(maxX, p[i].position.x);
        minY = std::min(minY, p[i].position.y), maxY = std::max(maxY, p[i].position.y);
    }
    // Each corner must sit on an extreme of both axes; a rotated quad fails here even when its
    // bounding box is large enough.
    for (int i = 0; i < n; i++) {
        bool onX = p[i].position.x == minX || p[i].position.x == maxX;
        bool onY = p[i].position.y == minY || p[i].position.y == maxY;
        if (!onX || !onY) return false;
    }
    // Points are relative to the viewport's own corner, hence the comparison with 0 and with the
    // size: a viewport from 100 to 900 needs maxX of at least 800.
    return minX <= 0 && minY <= 0 && maxX >= cam.m_iViewRight - cam.m_iViewLeft &&
           maxY >= cam.m_iViewBottom - cam.m_iViewTop;
}

void DrawPrimitive(const sPoint* points, bool screen) {
    if (!s_bInPrimitive || !points) return;
    sCamera* cam = GetActiveCamera();
    sMaterial* m = s_pPrimitiveMaterial;
    int n = s_iPrimitivePoints;
    const sTexture* texture = m ? m->m_pTexture : nullptr;
    bool blended = (m && (m->m_dwFlags & MATERIAL_BLENDED)) || (texture && !texture->IsOpaque());
    // One translucent corner is enough to blend the whole primitive, since alpha varies across it.
    for (int i = 0; i < n; i++) blended = blended || points[i].alpha < 1.0f;
    int flags = (s_bPrimitiveDepth ? RASTER_DEPTH_TEST | RASTER_DEPTH_WRITE : 0) |
                (blended ? RASTER_BLEND : 0) | RASTER_CLAMP;
    // Blended primitives still test depth if asked to, but leave it unwritten so that they do not
    // hide what is drawn behind them later.
    if (blended) flags &= ~RASTER_DEPTH_WRITE;
    int tex = s_pPrimitiveBatch->UseTexture(texture);
    RasterVertex rv[4];
    bool visible = true;
    for (int i = 0; i < n; i++) {
        const sPoint& p = points[i];
        // Screen points keep invZ at 1 on all corners, so nothing between them is foreshortened.
        float x, y, invZ = 1;
        if (screen) {
            x = cam->m_iViewLeft + p.position.x;
            y = cam->m_iViewTop + p.position.y;
        } else {
            Vector3 v = VectorInverseTransform(p.position, cam->m_tView);
            if (v.z < cam->m_fNear) visible = false; // primitives are not clipped: drop those behind
            Vector3 s = cam->ProjectToViewport(v);
            x = s.x;
            // The projection counts y up from the viewport bottom while target rows count down:
            // with the bottom at 900, a projected y of 850 becomes row 50.
            y = cam->m_iViewBottom - s.y;
            invZ = v.z > 0 ? 1.0f / v.z : 0;
        }
        rv[i] = {x, y, invZ, p.u, p.v, p.colour.x, p.colour.y, p.colour.z, p.alpha, 0};
        PushFloat(&s_PrimitiveKey, p.position.x), PushFloat(&s_PrimitiveKey, p.position.y);
        PushFloat(&s_PrimitiveKey, p.position.z), PushFloat(&s_PrimitiveKey, p.colour.x);
        PushFloat(&s_PrimitiveKey, p.colour.y), PushFloat(&s_PrimitiveKey, p.colour.z);
        PushFloat(&s_PrimitiveKey, p.alpha), PushFloat(&s_PrimitiveKey, p.u), PushFloat(&s_PrimitiveKey, p.v);
    }
    // The same coordinates mean different places in pixels and in world space, so the key has to
    // tell the two apart.
    s_PrimitiveKey.push_back(screen);
    s_bPrimitiveCovers =
        s_bPrimitiveCovers && screen && !blended && !s_bPrimitiveDepth && CoversViewport(points, n, *cam);
    // Leaves only now, after the key has taken in all the points; the dropped primitive adds no
    // triangle.
    if (!visible) return;
    // A quad is drawn as the fan 0-1-2, 0-2-3; primitives are painted from both sides.
    RasterVertex a[3] = {rv[0], rv[1], rv[2]};
    s_pPrimitiveBatch->AddTriangle(a, flags, tex);
    if (n == 4) {
        RasterVertex b[3] = {rv[0], rv[2], rv[3]};
        s_pPrimitiveBatch->AddTriangle(b, flags, tex);
    }
}

void EndDrawPrimitive() {
    if (!s_bInPrimitive) return;
    s_bInPrimitive = false;
    // The camera is asked for afresh here and in each DrawPrimitive, so the same one must stay
    // active for the whole run.
    sCamera* cam = GetActiveCamera();
    RECT rect = GetCameraRect(cam);
    // Without the empty test, a run with no primitives would still claim to cover the viewport.
    // This must be read before the batch is moved away below.
    bool covers = s_bPrimitiveCovers && !s_pPrimitiveBatch->triangles.empty();
    QueueBatch(rect, std::move(s_PrimitiveKey), std::move(s_pPrimitiveBatch), covers);
    s_PrimitiveKey.clear();
    s_pPrimitiveBatch.reset();
}
