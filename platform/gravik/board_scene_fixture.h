// Fixture of the engine's tests and benchmark: starts the engine and loads a generated scene the
// way the board view does (camera, two lights, world, named objects taken off the automatic list, frames
// placed at their default positions, surfaces and buttons hung under them).
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/gravik/gravik.h"

#ifndef LEXADORE_BINARY_DIR
#define LEXADORE_BINARY_DIR "."
#endif

// The folder the build writes the scene files into.
inline std::string SceneFolder() {
    return std::string(LEXADORE_BINARY_DIR) + "/dist/Data/DAT";
}

// The 103 names the board view binds, in its table order.
inline std::vector<std::string> BoardSceneNames() {
    std::vector<std::string> names = {"Shuffle", "Exchange", "pass", "Cancel", "evaluate", "play"};
    for (int i = 0; i < 6; i++) names.push_back(names[i] + " selec");
    for (const char* n : {"hallo", "Board", "Rack", "workingarea", "ARROW_ DOWN", "ARROW_ACROSS", "bag",
                          "workingarea_frame", "Rack_frame", "Board_frame", "BLANK", "blanc", "noir"})
        names.push_back(n);
    for (const char* family : {"N_", "V_", "R_"})
        for (char c = 'A'; c <= 'Z'; c++) names.push_back(std::string(family) + c);
    return names;
}

inline void ReparentKeepingPlace(sObject* parent, sObject* child) {
    MatrixProductWithTranspose(&child->m_tLocal, parent->m_tWorld, child->m_tWorld);
    parent->AddChild(child);
    child->m_bChanged = 1;
    child->UpdateMatrix(1);
}

struct BoardScene {
    sCamera camera{nullptr, nullptr, 0, 0, 1, 1, 200, 1, 0.15f, 1};
    sObject* world = nullptr;
    cEngAnswer* loader = nullptr;
    std::map<std::string, sObject*> objects;
    std::vector<sObject*> tiles;
    int width = 0, height = 0;
    bool started = false;

    ~BoardScene() { Shutdown(); }

    bool Start(int w, int h) {
        width = w;
        height = h;
        if (!Init3DEngine(w, h, 16, 0, nullptr, 1, 256)) return false;
        started = true;
        camera.m_tView.Init(1, 1);
        camera.m_tView.m_vPosition = {0, 0, 45};
        camera.m_tView.m_vDirection = {0, 0, -45};
        camera.m_tView.m_vUp = {0, 1, 0};
        camera.m_tView.GetMatrix(MATRIX_FROM_DIRECTION);
        camera.EnableSpecular(true, 0.15625f);
        world = new sObject(nullptr, nullptr);
        sAutoList::Remove(world);
        camera.SetWorld(world);
        sAmbientLight* ambient = new sAmbientLight(world, 0x404040FF, 1.0f);
        sParallelLight* light = new sParallelLight(world, 0xFFFFFFFF, 1.0f);
        light->m_tLocal.m_vPosition = {0, 100, 100};
        light->m_tLocal.SetRotation({-(float)M_PI / 4, -(float)M_PI / 2, 0}, AXIS_MODE_PITCH_ROLL_YAW);
        camera.ClearLights();
        light->AddRef();
        ambient->AddRef();
        camera.AddLight(light);
        camera.AddLight(ambient);
        int W, H;
        GetViewport(&W, &H);
        camera.SetParameters(0, 1 - (float)h / H, (float)w / W, 1, 200, 1, std::tan((float)M_PI / 8), 1, 0,
                             0);
        return true;
    }

    bool Load(const std::string& file) {
        if (!loader) loader = new cEngAnswer(123);
        loader->SetWorld(world);
        if (!loader->Load((SceneFolder() + "/" + file).c_str())) return false;
        for (sObject* o = sObject::globallist.GetHead(); o && !o->IsKindOf(CLASS_CAMERA);) {
            sObject* next = sAutoList::GetNext(o);
            if (o->m_szName[0]) {
                if (o->m_pParent) o->m_pParent->RemoveChild(o, 0, 0);
                sAutoList::Remove(o);
                objects[o->m_szName] = o;
            }
            o = next;
        }
        sObject* boardFrame = Find("Board_frame");
        if (boardFrame) {
            world->AddChild(boardFrame);
            boardFrame->m_tLocal.m_vPosition = {0, 3.0f, 0.74f};
            boardFrame->UpdateMatrix(1);
            for (const char* n : {"Board", "workingarea"})
                if (Find(n)) ReparentKeepingPlace(boardFrame, Find(n));
        }
        if (sObject* rackFrame = Find("Rack_frame")) {
            world->AddChild(rackFrame);
            rackFrame->m_tLocal.m_vPosition = {-1.0f, -8.6f, 10.0f};
            rackFrame->UpdateMatrix(1);
            for (const char* n : {"Rack", "Shuffle", "Exchange", "pass"})
                if (Find(n)) ReparentKeepingPlace(rackFrame, Find(n));
        }
        return true;
    }

    sObject* Find(const std::string& name) {
        auto it = objects.find(name);
        return it == objects.end() ? nullptr : it->second;
    }

    // The centre of cell (row, column) of an n x m layout over the surface's box, in its frame.
    static Vector3 CellCentre(const sObject* surface, int row, int column, int n, int m) {
        const Vector3 &lo = surface->m_pGeometry->m_vMin, &hi = surface->m_pGeometry->m_vMax;
        return {hi.x + (column + 0.5f) / m * (lo.x - hi.x), lo.y + (n - 1 - row + 0.5f) / n * (hi.y - lo.y),
                lo.z + 0.17f};
    }

    // A clone of the model placed on a cell of the surface, as the tile grids make them.
    sObject* PlaceTile(const std::string& model, sObject* surface, int row, int column, int n, int m) {
        sObject* tile = Find(model)->Clone();
        tile->m_tLocal.Init(1, 1);
        surface->AddChild(tile);
        tile->m_tLocal.m_vPosition = CellCentre(surface, row, column, n, m);
        tile->m_bChanged = 1;
        tile->UpdateMatrix(1);
        tiles.push_back(tile);
        return tile;
    }

    // The pixel (x, y up from the viewport bottom) that shows a point of an object's frame.
    Vector3 PixelOf(const sObject* object, const Vector3& local) {
        Vector3 world = VectorTransform(local, object->m_tWorld);
        return camera.ProjectToViewport(VectorInverseTransform(world, camera.m_tView));
    }

    // One frame as the board view draws it: depth cleared over the background, then the scene.
    void RenderFrame() {
        camera.SetActive();
        camera.ClearViewport(CLEAR_COLOUR | CLEAR_DEPTH, 0x303848FF, 0);
        camera.Render();
    }

    // One render of the board view's own: the background quad (white at the top, black at the
    // bottom, the material's texture over it), the depth cleared, the scene.
    void RenderWithBackground(sMaterial* background) {
        world->Action(0);
        camera.SetActive();
        BeginDrawPrimitive(background, 4, false);
        float w = (float)(camera.m_iViewRight - camera.m_iViewLeft),
              h = (float)(camera.m_iViewBottom - camera.m_iViewTop);
        sPoint quad[4] = {{{0, 0, 0}, ColorToVector(0xFFFFFFFF), 1, 0, 1},
                          {{w, 0, 0}, ColorToVector(0xFFFFFFFF), 1, 1, 1},
                          {{w, h, 0}, ColorToVector(0), 1, 1, 0},
                          {{0, h, 0}, ColorToVector(0), 1, 0, 0}};
        DrawPrimitive(quad, true);
        EndDrawPrimitive();
        camera.ClearViewport(CLEAR_DEPTH, 0xFF0000FF, 0);
        camera.Render();
        camera.SetActive();
    }

    void Shutdown() {
        if (!started) return;
        started = false;
        for (sObject* t : tiles) {
            if (t->m_pParent) t->m_pParent->RemoveChild(t, 0, 0);
            t->DeleteMe();
        }
        tiles.clear();
        // All are detached first, so that freeing one never frees another with it.
        for (auto& [name, o] : objects)
            if (o->m_pParent) o->m_pParent->RemoveChild(o, 0, 0);
        for (auto& [name, o] : objects) o->DeleteMe();
        objects.clear();
        if (loader) {
            loader->Answer(0, 0, 0);
            delete loader;
            loader = nullptr;
        }
        if (world) world->DeleteMe();
        world = nullptr;
        camera.SetWorld(nullptr);
        camera.ClearLights();
        Close3DEngine();
    }
};
