// Frame time of the 3D engine: the standard board scene at 1024 x 768 with 0, 50 and 100 tiles,
// and the immediate redraw (five renders and four swaps of an unchanged frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/gravik/gravik.h"

namespace {

struct Scene {
    sCamera camera{nullptr, nullptr, 0, 0, 1, 1, 200, 1, 0.15f, 1};
    sObject* world = nullptr;
    cEngAnswer* loader = nullptr;
    std::map<std::string, sObject*> objects;
    std::vector<sObject*> tiles;
    sMaterial* background = nullptr;
    bool ok = false;

    Scene(int tileCount) {
        if (!Init3DEngine(1024, 768, 16, 0, nullptr, 1, 256)) return;
        camera.m_tView.Init(1, 1);
        camera.m_tView.m_vPosition = {0, 0, 45};
        camera.m_tView.m_vDirection = {0, 0, -45};
        camera.m_tView.m_vUp = {0, 1, 0};
        camera.m_tView.GetMatrix(MATRIX_FROM_DIRECTION);
        camera.EnableSpecular(true, 0.15625f);
        camera.SetParameters(0, 0, 1, 1, 200, 1, std::tan((float)M_PI / 8), 1, 0, 0);
        world = new sObject(nullptr, nullptr);
        sAutoList::Remove(world);
        camera.SetWorld(world);
        sParallelLight* light = new sParallelLight(world, 0xFFFFFFFF, 1.0f);
        light->m_tLocal.SetRotation({-(float)M_PI / 4, -(float)M_PI / 2, 0}, AXIS_MODE_PITCH_ROLL_YAW);
        sAmbientLight* ambient = new sAmbientLight(world, 0x404040FF, 1.0f);
        light->AddRef();
        ambient->AddRef();
        camera.AddLight(light);
        camera.AddLight(ambient);
        background = new sMaterial(-1, 0, 0, 0, 0, 0, nullptr, nullptr);
        background->AddRef();
        loader = new cEngAnswer(123);
        loader->SetWorld(world);
        std::string path = std::string(LEXADORE_BINARY_DIR) + "/dist/Data/DAT/lexadore_standard_uk.dat";
        if (!loader->Load(path.c_str())) return;
        for (sObject* o = sObject::globallist.GetHead(); o && !o->IsKindOf(CLASS_CAMERA);) {
            sObject* next = sAutoList::GetNext(o);
            if (o->m_szName[0]) {
                if (o->m_pParent) o->m_pParent->RemoveChild(o, 0, 0);
                sAutoList::Remove(o);
                objects[o->m_szName] = o;
            }
            o = next;
        }
        for (const char* frame : {"Board_frame", "Rack_frame"}) world->AddChild(objects[frame]);
        objects["Board_frame"]->m_tLocal.m_vPosition = {0, 3.0f, 0.74f};
        objects["Rack_frame"]->m_tLocal.m_vPosition = {-1.0f, -8.6f, 10.0f};
        world->UpdateMatrix(1);
        auto attach = [&](const char* parent, const char* child) {
            sObject *p = objects[parent], *c = objects[child];
            MatrixProductWithTranspose(&c->m_tLocal, p->m_tWorld, c->m_tWorld);
            p->AddChild(c);
            c->UpdateMatrix(1);
        };
        for (const char* c : {"Board", "workingarea"}) attach("Board_frame", c);
        for (const char* c : {"Rack", "Shuffle", "Exchange", "pass"}) attach("Rack_frame", c);
        // Tiles spread over the board, the last seven on the rack.
        sObject* board = objects["Board"];
        for (int i = 0; i < tileCount; i++) {
            bool onRack = tileCount >= 7 && i >= tileCount - 7;
            sObject* surface = onRack ? objects["Rack"] : board;
            std::string model = std::string(onRack ? "N_" : "V_") + (char)('A' + i % 26);
            sObject* tile = objects[model]->Clone();
            tile->m_tLocal.Init(1, 1);
            surface->AddChild(tile);
            const Vector3 &lo = surface->m_pGeometry->m_vMin, &hi = surface->m_pGeometry->m_vMax;
            int n = onRack ? 1 : 15, m = onRack ? 7 : 15, cell = onRack ? i - (tileCount - 7) : (i * 7) % 225;
            int row = cell / m, col = cell % m;
            tile->m_tLocal.m_vPosition = {hi.x + (col + 0.5f) / m * (lo.x - hi.x),
                                          lo.y + (n - 1 - row + 0.5f) / n * (hi.y - lo.y), lo.z + 0.17f};
            tile->UpdateMatrix(1);
            tiles.push_back(tile);
        }
        ok = true;
    }

    ~Scene() {
        for (sObject* t : tiles) t->m_pParent->RemoveChild(t, 0, 0), t->DeleteMe();
        for (auto& [n, o] : objects)
            if (o->m_pParent) o->m_pParent->RemoveChild(o, 0, 0);
        for (auto& [n, o] : objects) o->DeleteMe();
        if (loader) loader->Answer(0, 0, 0);
        delete loader;
        if (background) background->Release();
        if (world) world->DeleteMe();
        camera.SetWorld(nullptr);
        camera.ClearLights();
        Close3DEngine();
    }

    // One render of the board view: background, depth clear, scene.
    void Render() {
        world->Action(0);
        camera.SetActive();
        BeginDrawPrimitive(background, 4, false);
        sPoint quad[4] = {{{0, 0, 0}, {1, 1, 1}, 1, 0, 1},
                          {{1024, 0, 0}, {1, 1, 1}, 1, 1, 1},
                          {{1024, 768, 0}, {0, 0, 0}, 1, 1, 0},
                          {{0, 768, 0}, {0, 0, 0}, 1, 0, 0}};
        DrawPrimitive(quad, true);
        EndDrawPrimitive();
        camera.ClearViewport(CLEAR_DEPTH, 0xFF0000FF, 0);
        camera.Render();
        camera.SetActive();
    }
};

// A frame that changes every time (one tile nudged), so every frame is rasterised.
// range(0) tiles; range(1) worker threads (0: the engine's choice).
void BM_BoardFrame(benchmark::State& state) {
    if (state.range(1)) SetRenderThreadCount((int)state.range(1));
    Scene scene((int)state.range(0));
    if (!scene.ok) {
        state.SkipWithError("the scene files are missing (build the scenes target)");
        return;
    }
    // The rack frame (or the first tile) moves by a hair every frame, so that no frame repeats.
    sObject* moving = scene.tiles.empty() ? scene.objects["Rack_frame"] : scene.tiles[0];
    float nudge = 0.001f;
    for (auto _ : state) {
        Tex.InitEval();
        moving->m_tLocal.m_vPosition.z += nudge;
        nudge = -nudge;
        scene.Render();
        BufferSwap();
    }
    state.counters["frames_drawn"] = GetRasterisedFrameCount();
    SetRenderThreadCount(8);
}
BENCHMARK(BM_BoardFrame)
    ->Args({0, 0})
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ImmediateRedraw(benchmark::State& state) {
    Scene scene(100);
    if (!scene.ok) {
        state.SkipWithError("the scene files are missing (build the scenes target)");
        return;
    }
    scene.Render();
    BufferSwap();
    for (auto _ : state) {
        for (int i = 0; i < 5; i++) {
            scene.Render();
            if (i < 4) BufferSwap();
        }
        BufferSwap();
    }
}
BENCHMARK(BM_ImmediateRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
