// The software renderer: render target, triangle set-up, rasterisation and the frame's commands.
#include "platform/gravik/render.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <sched.h>

// ---- state

namespace {
struct FrameCommand {
    bool isClear;
    RECT rect;
    DWORD mask, colour;
    float z;
    std::shared_ptr<const RasterBatch> batch;
    std::vector<uint32_t> key;
    bool coversRect;
};
} // namespace

static std::vector<uint32_t> s_Pixels;
static std::vector<float> s_Depth;
static RenderTarget s_Target = {0, 0, 0, nullptr, nullptr};
static std::vector<FrameCommand> s_Pending;  // the frame being built
static std::vector<FrameCommand> s_Executed; // the frame whose result is in the target
static bool s_bExecutedValid = false;
static int s_iRasterisedFrames = 0;
// The target as it stood after the first commands of a frame (a self-contained prefix, such as
// the clear and the background picture): a later frame that starts with the same commands starts
// from this copy and draws only the rest. Only the prefix's rectangle is kept.
struct PrefixSnapshot {
    std::vector<FrameCommand> prefix;
    RECT rect = {0, 0, 0, 0};
    std::vector<uint32_t> pixels;
    std::vector<float> depth;
};
static PrefixSnapshot s_Snapshot;
// The thread that made the target: the only one that drives its frames.
static std::atomic<std::thread::id> s_DrivingThread{};

// A debug build stops at a frame driven from a thread other than the target's.
#ifdef NDEBUG
#define CHECK_DRIVING_THREAD() ((void)0)
#else
static void CheckDrivingThread(const char* call) {
    if (s_DrivingThread.load() == std::this_thread::get_id()) return;
    fprintf(stderr, "render: %s called from a thread that does not drive the render target\n", call);
    abort();
}
#define CHECK_DRIVING_THREAD() CheckDrivingThread(__func__)
#endif

constexpr int kRenderThreadsMax = 16;
constexpr float kRasterCoordMax = 1.0e7f;

// ---- worker threads: each call runs one job per band of rows, the caller taking band 0

namespace {
class cRenderWorkers {
public:
    ~cRenderWorkers() { Stop(); }

    void Start(int count) {
        Stop();
        m_bQuit = false;
        // New threads start from the current job number, so that they wait for the next job.
        uint64_t current = m_uGeneration;
        for (int i = 1; i < count; i++) m_Threads.emplace_back([this, i, current] { Loop(i, current); });
        m_iBands = count;
    }

    void Stop() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bQuit = true;
        }
        m_Wake.notify_all();
        for (std::thread& t : m_Threads) t.join();
        m_Threads.clear();
        m_iBands = 1;
    }

    int Bands() const { return m_iBands; }

    void Run(const std::function<void(int)>& job) {
        if (m_iBands <= 1) {
            job(0);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_pJob = &job;
            m_iPending = m_iBands - 1;
            m_uGeneration++;
        }
        m_Wake.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_iPending == 0; });
        m_pJob = nullptr;
    }

private:
    void Loop(int band, uint64_t seen) {
        for (;;) {
            const std::function<void(int)>* job;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_bQuit || m_uGeneration != seen; });
                if (m_bQuit) return;
                seen = m_uGeneration;
                job = m_pJob;
            }
            (*job)(band);
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (--m_iPending == 0) m_Done.notify_one();
        }
    }

    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Done;
    const std::function<void(int)>* m_pJob = nullptr;
    int m_iPending = 0;
    int m_iBands = 1;
    uint64_t m_uGeneration = 0;
    bool m_bQuit = false;
};
} // namespace

static cRenderWorkers s_Workers;
static int s_iThreadCount = 0; // 0: not chosen yet

// One band per processor the program may run on (its affinity, not the machine's count): more
// bands than processors only take turns on them.
static int DefaultThreadCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    unsigned n = sched_getaffinity(0, sizeof(set), &set) == 0 ? (unsigned)CPU_COUNT(&set)
                                                             : std::thread::hardware_concurrency();
    return (int)std::clamp(n ? n : 1u, 1u, 8u);
}

void SetRenderThreadCount(int count) {
    s_iThreadCount = std::clamp(count, 1, kRenderThreadsMax);
    if (HasRenderTarget()) s_Workers.Start(s_iThreadCount);
}

int GetRenderThreadCount() {
    return s_iThreadCount ? s_iThreadCount : DefaultThreadCount();
}

// ---- target

bool CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > RENDER_TARGET_MAX_SIDE || height > RENDER_TARGET_MAX_SIDE)
        return false;
    s_Pixels.assign((size_t)width * height, 0xFF000000u);
    s_Depth.assign((size_t)width * height, 0.0f);
    s_Target = {width, height, width, s_Pixels.data(), s_Depth.data()};
    s_DrivingThread = std::this_thread::get_id();
    s_Pending.clear();
    s_Executed.clear();
    s_bExecutedValid = false;
    s_Snapshot = {};
    s_iRasterisedFrames = 0;
    s_Workers.Start(GetRenderThreadCount());
    return true;
}

void DestroyRenderTarget() {
    if (HasRenderTarget()) CHECK_DRIVING_THREAD();
    s_Workers.Stop();
    s_Pending.clear();
    s_Executed.clear();
    s_bExecutedValid = false;
    s_Snapshot = {};
    std::vector<uint32_t>().swap(s_Pixels);
    std::vector<float>().swap(s_Depth);
    s_Target = {0, 0, 0, nullptr, nullptr};
    s_DrivingThread = std::thread::id();
}

bool HasRenderTarget() {
    return s_Target.pixels != nullptr;
}
int GetRenderTargetWidth() {
    return s_Target.width;
}
int GetRenderTargetHeight() {
    return s_Target.height;
}
int GetRasterisedFrameCount() {
    return s_iRasterisedFrames;
}

const RenderTarget* GetRenderTarget() {
    if (!HasRenderTarget()) return nullptr;
    CHECK_DRIVING_THREAD();
    FlushFrame();
    return &s_Target;
}

// ---- triangle set-up

int RasterBatch::UseTexture(const sTexture* texture) {
    if (!texture) return -1;
    auto levels = texture->GetLevels();
    for (size_t i = 0; i < textures.size(); i++)
        if (textures[i] == levels) return (int)i;
    textures.push_back(levels);
    return (int)textures.size() - 1;
}

void RasterBatch::AddTriangle(const RasterVertex in[3], int flags, int texture) {
    const RasterVertex* v[3] = {&in[0], &in[1], &in[2]};
    // Coordinates far outside any target (a vertex grazing the eye plane) are not drawn, so that
    // every row and column number stays well inside an int.
    for (const RasterVertex* p : v)
        if (!(std::fabs(p->x) < kRasterCoordMax && std::fabs(p->y) < kRasterCoordMax &&
              std::isfinite(p->invZ)))
            return;
    float det = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y);
    if (!(std::fabs(det) > 1e-9f)) return;
    RasterTriangle t;
    t.flags = flags;
    t.texture = texture;
    t.level = 0;
    // Planes of the interpolated quantities; u and v go through 1/z for perspective.
    float f[3][8];
    for (int i = 0; i < 3; i++) {
        const RasterVertex& p = *v[i];
        float q[8] = {p.invZ, p.u * p.invZ, p.v * p.invZ, p.r, p.g, p.b, p.a, p.s};
        std::memcpy(f[i], q, sizeof q);
    }
    float dx1 = v[1]->x - v[0]->x, dy1 = v[1]->y - v[0]->y, dx2 = v[2]->x - v[0]->x, dy2 = v[2]->y - v[0]->y;
    for (int k = 0; k < 8; k++) {
        float d1 = f[1][k] - f[0][k], d2 = f[2][k] - f[0][k];
        float a = (d1 * dy2 - d2 * dy1) / det, b = (d2 * dx1 - d1 * dx2) / det;
        t.plane[k][0] = a;
        t.plane[k][1] = b;
        t.plane[k][2] = f[0][k] - a * v[0]->x - b * v[0]->y;
    }
    // Mip level: texels per pixel from the areas of the triangle in the texture and on screen.
    if (texture >= 0) {
        const std::vector<sImage>& levels = *textures[texture];
        float tw = (float)levels[0].width, th = (float)levels[0].height;
        float du1 = v[1]->u - v[0]->u, dv1 = v[1]->v - v[0]->v, du2 = v[2]->u - v[0]->u,
              dv2 = v[2]->v - v[0]->v;
        float texArea = std::fabs(du1 * dv2 - du2 * dv1) * tw * th;
        float ratio = texArea / std::fabs(det);
        int level = ratio > 1.0f ? (int)std::floor(0.5f * std::log2(ratio)) : 0;
        t.level = std::clamp(level, 0, (int)levels.size() - 1);
    }
    std::sort(v, v + 3, [](const RasterVertex* a, const RasterVertex* b) { return a->y < b->y; });
    for (int i = 0; i < 3; i++) {
        t.x[i] = v[i]->x;
        t.y[i] = v[i]->y;
    }
    triangles.push_back(t);
}

// ---- rasterisation

static void ClearBand(const FrameCommand& c, int y0, int y1) {
    int top = std::max<int>(c.rect.top, y0), bottom = std::min<int>(c.rect.bottom, y1);
    int left = std::max<int>(c.rect.left, 0), right = std::min<int>(c.rect.right, s_Target.width);
    if (left >= right) return;
    // Colour 0xRRGGBBAA to a BGRA texel.
    uint32_t px = ((c.colour >> 8) & 0xFF) | ((c.colour >> 16) & 0xFF) << 8 | (c.colour >> 24) << 16 |
                  (c.colour & 0xFF) << 24;
    float depth = c.z > 0.0f ? 1.0f / c.z : 0.0f;
    for (int y = top; y < bottom; y++) {
        size_t row = (size_t)y * s_Target.stride;
        if (c.mask & CLEAR_COLOUR) std::fill(&s_Target.pixels[row + left], &s_Target.pixels[row + right], px);
        if (c.mask & CLEAR_DEPTH) std::fill(&s_Target.depth[row + left], &s_Target.depth[row + right], depth);
    }
}

static inline int FloorToInt(float f) {
    int i = (int)f;
    return i - (f < (float)i);
}

static inline int WrapCoord(int i, int n, bool clamp) {
    if ((unsigned)i < (unsigned)n) return i;
    if (clamp) return i < 0 ? 0 : n - 1;
    i %= n;
    return i < 0 ? i + n : i;
}

// The texel under (u, v), filtered between its four neighbours.
__attribute__((always_inline)) static inline uint32_t FetchTexel(const sImage& img, float u, float v, bool clamp) {
    float fx = u * img.width - 0.5f, fy = (1.0f - v) * img.height - 0.5f;
    int x0 = FloorToInt(fx), y0 = FloorToInt(fy);
    uint32_t wx = (uint32_t)((fx - x0) * 256.0f), wy = (uint32_t)((fy - y0) * 256.0f);
    int xa = WrapCoord(x0, img.width, clamp), xb = WrapCoord(x0 + 1, img.width, clamp);
    const uint32_t* ra = &img.pixels[(size_t)WrapCoord(y0, img.height, clamp) * img.width];
    const uint32_t* rb = &img.pixels[(size_t)WrapCoord(y0 + 1, img.height, clamp) * img.width];
    uint32_t t00 = ra[xa], t10 = ra[xb], t01 = rb[xa], t11 = rb[xb];
    if (t00 == t10 && t00 == t01 && t00 == t11) return t00;
    // Red and blue, then green and alpha, two channels at a time.
    auto mix = [](uint32_t a, uint32_t b, uint32_t w) {
        uint32_t rbA = a & 0x00FF00FFu, rbB = b & 0x00FF00FFu, gaA = (a >> 8) & 0x00FF00FFu,
                 gaB = (b >> 8) & 0x00FF00FFu;
        uint32_t rb = ((rbA * (256 - w) + rbB * w) >> 8) & 0x00FF00FFu;
        uint32_t ga = ((gaA * (256 - w) + gaB * w) >> 8) & 0x00FF00FFu;
        return rb | ga << 8;
    };
    return mix(mix(t00, t10, wx), mix(t01, t11, wx), wy);
}

static inline uint32_t ToChannel(float c) {
    int v = (int)(c + 0.5f);
    return (uint32_t)(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The span [xa, xb] of the triangle on the centre line of row y (false when the row is outside);
// pixels whose centres lie in it are painted.
static bool RowSpan(const RasterTriangle& t, int y, float* xa, float* xb) {
    float yc = y + 0.5f;
    if (y < (int)std::ceil(t.y[0] - 0.5f) || y >= (int)std::ceil(t.y[2] - 0.5f)) return false;
    float a = t.x[0] + (t.x[2] - t.x[0]) * (yc - t.y[0]) / (t.y[2] - t.y[0]), b;
    if (yc < t.y[1])
        b = t.x[0] + (t.x[1] - t.x[0]) * (yc - t.y[0]) / (t.y[1] - t.y[0]);
    else if (t.y[2] > t.y[1])
        b = t.x[1] + (t.x[2] - t.x[1]) * (yc - t.y[1]) / (t.y[2] - t.y[1]);
    else
        b = t.x[1];
    if (a > b) std::swap(a, b);
    *xa = a;
    *xb = b;
    return true;
}

bool RasterTriangleCovers(const RasterTriangle& t, int x, int y, float* invZ) {
    float xa, xb;
    if (!RowSpan(t, y, &xa, &xb)) return false;
    if (x < (int)std::ceil(xa - 0.5f) || x >= (int)std::ceil(xb - 0.5f)) return false;
    *invZ = t.plane[0][0] * (x + 0.5f) + t.plane[0][1] * (y + 0.5f) + t.plane[0][2];
    return true;
}

// One row of a triangle, from pixel xs to xe, with the raster state fixed at compile time so
// that the loop carries no test of it. q holds the planes' values at xs's centre.
template <bool kTexture, bool kDepthTest, bool kDepthWrite, bool kBlend, bool kClamp>
static void DrawRow(const sImage* img, const float (*P)[3], float q[8], uint32_t* pixel, float* depth, int xs,
                    int xe) {
    float dq[8];
    for (int k = 0; k < 8; k++) dq[k] = P[k][0];
    for (int x = xs; x < xe; x++) {
        float invZ = q[0];
        if (!kDepthTest || invZ >= depth[x]) {
            float s = q[7] * 255.0f, b, g, r;
            uint32_t alpha = 255;
            if constexpr (kTexture) {
                float z = 1.0f / invZ;
                uint32_t texel = FetchTexel(*img, q[1] * z, q[2] * z, kClamp);
                b = (float)(texel & 0xFF) * q[5] + s;
                g = (float)((texel >> 8) & 0xFF) * q[4] + s;
                r = (float)((texel >> 16) & 0xFF) * q[3] + s;
                alpha = texel >> 24;
            } else {
                b = 255.0f * q[5] + s;
                g = 255.0f * q[4] + s;
                r = 255.0f * q[3] + s;
            }
            if constexpr (kBlend) {
                float a = std::clamp((float)alpha / 255.0f * q[6], 0.0f, 1.0f);
                uint32_t d = pixel[x];
                b = b * a + (float)(d & 0xFF) * (1 - a);
                g = g * a + (float)((d >> 8) & 0xFF) * (1 - a);
                r = r * a + (float)((d >> 16) & 0xFF) * (1 - a);
            }
            pixel[x] = ToChannel(b) | ToChannel(g) << 8 | ToChannel(r) << 16 | 0xFF000000u;
            if constexpr (kDepthWrite) depth[x] = invZ;
        }
        for (int k = 0; k < 8; k++) q[k] += dq[k];
    }
}

using RowDrawer = void (*)(const sImage*, const float (*)[3], float[8], uint32_t*, float*, int, int);

template <int kState>
static void DrawRowOf(const sImage* img, const float (*P)[3], float q[8], uint32_t* pixel, float* depth, int xs,
                      int xe) {
    DrawRow<(kState & 1) != 0, (kState & 2) != 0, (kState & 4) != 0, (kState & 8) != 0, (kState & 16) != 0>(
        img, P, q, pixel, depth, xs, xe);
}

template <int... kStates>
static constexpr std::array<RowDrawer, sizeof...(kStates)> MakeRowDrawers(std::integer_sequence<int, kStates...>) {
    return {DrawRowOf<kStates>...};
}

// The row loop for each raster state: texture, depth test, depth write, blend, clamp.
static constexpr std::array<RowDrawer, 32> kRowDrawers = MakeRowDrawers(std::make_integer_sequence<int, 32>());

static void DrawTriangleBand(const RasterBatch& batch, const RasterTriangle& t, const RECT& rect, int y0,
                             int y1) {
    int top = std::max<int>({(int)rect.top, y0, (int)std::ceil(t.y[0] - 0.5f)});
    int bottom = std::min<int>({(int)rect.bottom, y1, (int)std::ceil(t.y[2] - 0.5f)});
    if (top >= bottom) return;
    int left = std::max<int>(rect.left, 0), right = std::min<int>(rect.right, s_Target.width);
    const sImage* img = t.texture >= 0 ? &(*batch.textures[t.texture])[t.level] : nullptr;
    int state = (img ? 1 : 0) | (t.flags & RASTER_DEPTH_TEST ? 2 : 0) | (t.flags & RASTER_DEPTH_WRITE ? 4 : 0) |
                (t.flags & RASTER_BLEND ? 8 : 0) | (t.flags & RASTER_CLAMP ? 16 : 0);
    RowDrawer drawRow = kRowDrawers[state];
    const float(*P)[3] = t.plane;
    for (int y = top; y < bottom; y++) {
        float yc = y + 0.5f, xa, xb;
        if (!RowSpan(t, y, &xa, &xb)) continue;
        int xs = std::max(left, (int)std::ceil(xa - 0.5f)), xe = std::min(right, (int)std::ceil(xb - 0.5f));
        if (xs >= xe) continue;
        float xc = xs + 0.5f;
        float q[8];
        for (int k = 0; k < 8; k++) q[k] = P[k][0] * xc + P[k][1] * yc + P[k][2];
        drawRow(img, P, q, &s_Target.pixels[(size_t)y * s_Target.stride], &s_Target.depth[(size_t)y * s_Target.stride],
                xs, xe);
    }
}

// Rows go to the workers in interleaved strips, so that a busy part of the picture is shared.
constexpr int kRasterStripRows = 8;

// Draws commands [first, last) of the list on the band's rows.
static void ExecuteBand(const std::vector<FrameCommand>& list, size_t first, size_t last, int band, int bands) {
    for (int y0 = band * kRasterStripRows; y0 < s_Target.height; y0 += bands * kRasterStripRows) {
        int y1 = std::min(s_Target.height, y0 + kRasterStripRows);
        for (size_t i = first; i < last; i++) {
            const FrameCommand& c = list[i];
            if (c.isClear) {
                ClearBand(c, y0, y1);
                continue;
            }
            for (const RasterTriangle& t : c.batch->triangles) {
                if (t.y[2] < y0 - 1 || t.y[0] > y1 + 1) continue;
                DrawTriangleBand(*c.batch, t, c.rect, y0, y1);
            }
        }
    }
}

// Copies the snapshot's rectangle between the target and the snapshot on the band's rows (into
// the snapshot when save, back to the target otherwise).
static void CopySnapshotBand(PrefixSnapshot& snapshot, bool save, int band, int bands) {
    const RECT& r = snapshot.rect;
    size_t width = (size_t)(r.right - r.left);
    for (int y0 = band * kRasterStripRows; y0 < s_Target.height; y0 += bands * kRasterStripRows) {
        int top = std::max<int>(y0, r.top), bottom = std::min<int>(y0 + kRasterStripRows, r.bottom);
        for (int y = top; y < bottom; y++) {
            size_t at = (size_t)y * s_Target.stride + r.left, kept = (size_t)(y - r.top) * width;
            if (save) {
                std::memcpy(&snapshot.pixels[kept], &s_Target.pixels[at], width * sizeof(uint32_t));
                std::memcpy(&snapshot.depth[kept], &s_Target.depth[at], width * sizeof(float));
            } else {
                std::memcpy(&s_Target.pixels[at], &snapshot.pixels[kept], width * sizeof(uint32_t));
                std::memcpy(&s_Target.depth[at], &snapshot.depth[kept], width * sizeof(float));
            }
        }
    }
}

// ---- the frame's command list

static bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static bool SameCommand(const FrameCommand& a, const FrameCommand& b) {
    if (a.isClear != b.isClear || !SameRect(a.rect, b.rect)) return false;
    if (a.isClear) return a.mask == b.mask && a.colour == b.colour && a.z == b.z;
    return a.key == b.key;
}

// True when the list's result does not depend on what the target held before: its first
// command paints every pixel of the one rectangle all its commands draw in, and the depth
// buffer is cleared there before any depth-tested drawing.
static bool IsSelfContained(const std::vector<FrameCommand>& list, size_t count) {
    if (count == 0 || count > list.size()) return false;
    const FrameCommand& first = list[0];
    bool painted = first.isClear ? (first.mask & CLEAR_COLOUR) != 0 : first.coversRect;
    if (!painted) return false;
    bool depthCleared = first.isClear && (first.mask & CLEAR_DEPTH);
    for (size_t i = 0; i < count; i++) {
        const FrameCommand& c = list[i];
        if (!SameRect(c.rect, first.rect)) return false;
        if (c.isClear) {
            if (c.mask & CLEAR_DEPTH) depthCleared = true;
            continue;
        }
        for (const RasterTriangle& t : c.batch->triangles)
            if ((t.flags & RASTER_DEPTH_TEST) && !depthCleared) return false;
    }
    return true;
}

static bool SameList(const std::vector<FrameCommand>& a, const std::vector<FrameCommand>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (!SameCommand(a[i], b[i])) return false;
    return true;
}

static RECT ClipToTarget(const RECT& r) {
    return {std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, s_Target.width),
            std::min<LONG>(r.bottom, s_Target.height)};
}

void QueueClear(const RECT& rect, DWORD mask, DWORD colour, float z) {
    if (!HasRenderTarget()) return;
    CHECK_DRIVING_THREAD();
    s_Pending.push_back({true, ClipToTarget(rect), mask, colour, z, nullptr, {}, false});
}

void QueueBatch(const RECT& rect, std::vector<uint32_t> key, std::shared_ptr<const RasterBatch> batch,
                bool coversRect) {
    if (!HasRenderTarget() || !batch) return;
    CHECK_DRIVING_THREAD();
    s_Pending.push_back({false, ClipToTarget(rect), 0, 0, 0, std::move(batch), std::move(key), coversRect});
}

std::shared_ptr<const RasterBatch> FindQueuedBatch(const std::vector<uint32_t>& key) {
    if (!HasRenderTarget()) return nullptr;
    CHECK_DRIVING_THREAD();
    size_t i = s_Pending.size();
    if (i < s_Executed.size() && !s_Executed[i].isClear && s_Executed[i].key == key)
        return s_Executed[i].batch;
    return nullptr;
}

// The number of leading commands two lists share.
static size_t CommonPrefix(const std::vector<FrameCommand>& a, const std::vector<FrameCommand>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && SameCommand(a[n], b[n])) n++;
    return n;
}

// Whether the first n commands draw something beyond clearing, depend on nothing drawn before
// them, and so can be kept as a snapshot.
static bool IsKeepablePrefix(const std::vector<FrameCommand>& list, size_t n) {
    if (n == 0 || n >= list.size()) return false;
    bool draws = false;
    for (size_t i = 0; i < n; i++) draws = draws || !list[i].isClear;
    return draws && IsSelfContained(list, n);
}

void FlushFrame() {
    if (!HasRenderTarget()) return;
    CHECK_DRIVING_THREAD();
    if (s_Pending.empty()) return;
    // The workers read the frame's own list; the queue starts the next one afresh.
    std::vector<FrameCommand> frame;
    frame.swap(s_Pending);
    bool repeat = s_bExecutedValid && SameList(frame, s_Executed) && IsSelfContained(frame, frame.size());
    if (!repeat) {
        int bands = s_Workers.Bands();
        size_t kept = s_Snapshot.prefix.size();
        if (kept && kept < frame.size() && CommonPrefix(frame, s_Snapshot.prefix) == kept) {
            // The frame starts as the snapshot's did: restore it and draw the rest.
            s_Workers.Run([&](int band) {
                CopySnapshotBand(s_Snapshot, false, band, bands);
                ExecuteBand(frame, kept, frame.size(), band, bands);
            });
        } else {
            // The commands this frame shares with the one before are likely to come again: keep
            // the target as it stands after them, while drawing.
            size_t shared = CommonPrefix(frame, s_Executed);
            if (IsKeepablePrefix(frame, shared)) {
                s_Snapshot.prefix.assign(frame.begin(), frame.begin() + (ptrdiff_t)shared);
                s_Snapshot.rect = frame[0].rect;
                size_t area = (size_t)std::max<LONG>(0, s_Snapshot.rect.right - s_Snapshot.rect.left) *
                              (size_t)std::max<LONG>(0, s_Snapshot.rect.bottom - s_Snapshot.rect.top);
                s_Snapshot.pixels.resize(area);
                s_Snapshot.depth.resize(area);
                s_Workers.Run([&](int band) {
                    ExecuteBand(frame, 0, shared, band, bands);
                    CopySnapshotBand(s_Snapshot, true, band, bands);
                    ExecuteBand(frame, shared, frame.size(), band, bands);
                });
            } else {
                // Returns once every band is drawn: no worker holds the list after this.
                s_Workers.Run([&](int band) { ExecuteBand(frame, 0, frame.size(), band, bands); });
            }
        }
        s_iRasterisedFrames++;
    }
    // A list that depends on the earlier content cannot be compared with later frames.
    s_bExecutedValid = IsSelfContained(frame, frame.size());
    s_Executed.swap(frame);
    // The earlier frame's storage serves the next one.
    frame.clear();
    s_Pending.swap(frame);
}
