// Shared by the board view's tests and benchmark: the view started on a window of its own, a
// generated scene loaded and the play room's grids bound to its surfaces as the game screen binds
// them, and small scene files written for the cases the generated ones do not show.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/game_test_support.h"
#include "platform/display/png_file.h"
#include "platform/gravik/board_scene_fixture.h"
#include "platform/gravik/gravik.h"
#include "players/user_record.h"
#include "testing/service_doubles.h"
#include "view/board_pick.h"
#include "view/board_scene.h"
#include "view/board_view.h"
#include "view/rooms.h"
#include "view/tile_grid.h"

namespace view_test {

// The connected user whose layout file keeps the frame positions: a record named kFrameUser (made
// when there is none, freed by the fixture), its folder made under the program's users. Answers
// the layout file, Data/Users/<name>/<name>.lay of the program folder top.
inline constexpr char kFrameUser[] = "Camille";
inline std::filesystem::path ConnectFrameUser(const std::filesystem::path& top) {
    if (!GetCurrentUserRecord() && AllocUserRecord()) game_test::TestUserRecord() = GetCurrentUserRecord();
    UserRecord* user = GetCurrentUserRecord();
    if (user) std::snprintf(user->name, sizeof user->name, "%s", kFrameUser);
    const std::filesystem::path folder = top / "Data" / "Users" / kFrameUser;
    std::filesystem::create_directories(folder);
    return folder / (std::string(kFrameUser) + ".lay");
}

// The play room's section of a layout file.
inline constexpr char kPlayRoomSection[] = "lexadoreroom";

// A key's text in a section of an ini file, read line by line ("(none)" when absent).
inline std::string IniValue(const std::filesystem::path& file, const std::string& section, const std::string& key) {
    std::ifstream in(file, std::ios::binary);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = line.substr(1, line.size() - 2);
            continue;
        }
        if (current == section && line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
    }
    return "(none)";
}

// Three floats of a "x y z" text.
inline std::vector<float> Floats(const std::string& text) {
    std::vector<float> values;
    std::istringstream in(text);
    for (float f; in >> f;) values.push_back(f);
    return values;
}

// Binds the room's grids to the board, rack and working-area objects and lays their cells out.
inline void BindRoomGrids(RoomContext* room, int side, int rack) {
    struct Binding {
        CTileGrid3D* grid;
        int slot, rows, columns;
    } bindings[] = {{room->boardGrid, kSlotBoard, side, side},
                    {room->rackGrid, kSlotRack, 1, rack},
                    {room->workGrid, kSlotWorkingArea, 1, side}};
    for (const Binding& b : bindings) {
        if (!b.grid || !b.grid->BindSceneObject(GetSceneObject(b.slot))) continue;
        b.grid->LayoutCells(b.rows, b.columns);
    }
}

// The pixel of the board window that shows a point of an object's frame.
inline POINT WindowPointOf(const sObject* object, const Vector3& local) {
    Vector3 world = VectorTransform(local, ComputeWorldTransform(object));
    BoardCamera.RefreshViewport();
    Vector3 p = BoardCamera.ProjectToViewport(VectorInverseTransform(world, BoardCamera.m_tView));
    int height = BoardCamera.m_iViewBottom - BoardCamera.m_iViewTop;
    return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(height - p.y))};
}

inline POINT WindowPointOfCell(CTileGrid3D* grid, uint16_t position) {
    const float* p = grid->CellAt(position)->position3D;
    return WindowPointOf(grid->GetBoundObject(), Vector3{p[0], p[1], p[2]});
}

// A scene file of plain boxes: each object named, under an earlier one (-1 the top), at a place.
struct TestObject {
    std::string name;
    int parent;
    Vector3 position;
    Vector3 half; // half sides of its box
};

inline std::vector<uint8_t> BoxSceneFile(const std::vector<TestObject>& objects) {
    sSceneFile scene;
    scene.materials.push_back({0xC0C0C0FF, 0, 0, 1, 0, -1});
    for (const TestObject& o : objects) {
        sSceneFileGeometry g;
        const Vector3& h = o.half;
        Vector3 corners[4] = {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}};
        for (const Vector3& c : corners) g.vertices.push_back({c, {0, 0, 1}, 0, 0});
        g.vertices.push_back({{-h.x, -h.y, -h.z}, {0, 0, -1}, 0, 0});
        g.triangles.push_back({{0, 1, 2}, 0});
        g.triangles.push_back({{0, 2, 3}, 0});
        scene.geometries.push_back(g);
        sSceneFileObject record;
        record.name = o.name;
        record.parent = o.parent;
        record.geometry = static_cast<int>(scene.geometries.size()) - 1;
        record.axis[0] = {1, 0, 0};
        record.axis[1] = {0, 1, 0};
        record.axis[2] = {0, 0, 1};
        record.position = o.position;
        record.visible = 1;
        scene.objects.push_back(record);
    }
    return WriteSceneFile(scene);
}

inline bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
inline bool WriteText(const std::filesystem::path& path, const std::string& text) {
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The play room with its grids, the current game and the board view on a width x height window.
class BoardViewFixture : public game_test::GameFixture {
protected:
    void SetUp() override {
        game_test::UseBuildDictionaries();
        GameFixture::SetUp();
        services::Reset();
        services::MakeRoomGrids(15, 7);
        services::SetCurrentRoom(kRoomPlay);
        room = GetRoomContext(kRoomPlay);
        objectsBefore = GetGravikCounts().objects;
        view = std::make_unique<services::BoardViewWatch>(width, height);
    }
    void TearDown() override {
        SetDragOrientation(0);
        ClearDragList();
        services::FreeRoomGrids();
        view.reset();
        SetRackButtonState(kRackButtonsNone);
        SetFramesMovable(1);
        services::SetCurrentRoom(kNoRoom);
        services::Reset();
        EXPECT_EQ(GetGravikCounts().objects, objectsBefore) << "every object of the view is freed";
        GameFixture::TearDown();
    }
    // Loads a generated scene and binds the grids to it.
    bool LoadScene(const std::string& file, int useLayoutFrames = 0) {
        if (!LoadBoardScene((SceneFolder() + "/" + file).c_str(), 1, useLayoutFrames)) return false;
        BindRoomGrids(room, 15, 7);
        return true;
    }
    // Saves what the view shows as a PNG under the build's test pictures.
    void SavePicture(const std::string& name) {
        const RenderTarget* target = GetRenderTarget();
        ASSERT_NE(target, nullptr);
        std::filesystem::path folder = std::filesystem::path(LEXADORE_BINARY_DIR) / "test_pictures";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(WritePngFile((folder / name).string(), reinterpret_cast<const DWORD*>(target->pixels),
                                 width, height, target->stride));
    }

    int width = 1024, height = 768;
    RoomContext* room = nullptr;
    int objectsBefore = 0;
    std::unique_ptr<services::BoardViewWatch> view;
};

} // namespace view_test
