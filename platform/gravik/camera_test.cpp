// Tests of the camera: picking, projection and its inverse, and that the pick finds what the
// renderer drew.
#include "platform/gravik/camera.h"

#include <gtest/gtest.h>

#include "platform/gravik/board_scene_fixture.h"

namespace {

// The pixel of a projected point as the pick takes it: x, and y up from the viewport bottom,
// for the pixel the point falls in.
void PickPoint(const sCamera& cam, const Vector3& projected, int* x, int* y) {
    *x = (int)std::floor(projected.x);
    int row = (int)std::floor(cam.m_iViewBottom - projected.y);
    *y = cam.m_iViewBottom - row;
}

// The unprojection of the board view: the window point made a near-plane view point, the ray
// through it met with the object's plane (through its first vertex, normal its local z axis),
// the hit carried back into the object's frame.
Vector3 UnprojectOntoObject(const sCamera& cam, const sObject* object, float x, float windowY) {
    float bottom = (float)cam.m_iViewBottom, top = (float)cam.m_iViewTop;
    float left = (float)cam.m_iViewLeft, right = (float)cam.m_iViewRight;
    Vector3 ray = {(2 * (x - left - (right + left) / 2) * cam.m_fPixelToUnit + cam.m_fOffsetX) *
                       cam.m_fAspect * cam.m_fNear,
                   (2 * ((bottom - windowY) - (bottom + top) / 2) * cam.m_fPixelToUnit + cam.m_fOffsetY) *
                       cam.m_fNear,
                   cam.m_fNear};
    Vector3 p = VectorInverseTransform(
        VectorTransform(object->m_pGeometry->GetFirstVertex(), object->m_tWorld), cam.m_tView);
    Vector3 n = VectorInverseRotate(object->m_tWorld.GetAxis(2), cam.m_tView);
    n.y = -n.y;
    float t = VectorDot(p, n) / VectorDot(ray, n);
    Vector3 hit = VectorTransform(ray * t, cam.m_tView);
    return VectorInverseTransform(hit, object->m_tWorld);
}

} // namespace

TEST(CameraTest, PickAtEveryBoardSquareFindsTheBoard) {
    BoardScene s;
    ASSERT_TRUE(s.Start(1024, 768));
    ASSERT_TRUE(s.Load("lexadore_standard_uk.dat"));
    sObject* board = s.Find("Board");
    for (int row = 0; row < 15; row++) {
        for (int col = 0; col < 15; col++) {
            int x, y;
            PickPoint(s.camera, s.PixelOf(board, BoardScene::CellCentre(board, row, col, 15, 15)), &x, &y);
            EXPECT_EQ(s.camera.Pick(x, y), board) << row << "," << col;
        }
    }
    s.Shutdown();
}

TEST(CameraTest, PickFindsTheTileOnItsSquareAndItsParentIsTheSurface) {
    BoardScene s;
    ASSERT_TRUE(s.Start(1024, 768));
    ASSERT_TRUE(s.Load("lexadore_standard_fr.dat"));
    sObject* board = s.Find("Board");
    sObject* rack = s.Find("Rack");
    std::vector<sObject*> placed;
    for (int i = 0; i < 15; i++) placed.push_back(s.PlaceTile("N_A", board, i, i, 15, 15));
    for (int i = 0; i < 7; i++) placed.push_back(s.PlaceTile("R_B", rack, 0, i, 1, 7));
    for (int i = 0; i < 22; i++) {
        sObject* tile = placed[i];
        sObject* surface = i < 15 ? board : rack;
        Vector3 p = i < 15 ? BoardScene::CellCentre(board, i, i, 15, 15)
                           : BoardScene::CellCentre(rack, 0, i - 15, 1, 7);
        // The tile's face lies past the cell point towards the eye; aim at the cell point itself.
        int x, y;
        PickPoint(s.camera, s.PixelOf(surface, p), &x, &y);
        sObject* hit = s.camera.Pick(x, y);
        EXPECT_EQ(hit, tile) << i;
        if (hit) {
            EXPECT_EQ(hit->m_pParent, surface);
        }
    }
    // A square without a tile still answers the board.
    int x, y;
    PickPoint(s.camera, s.PixelOf(board, BoardScene::CellCentre(board, 0, 14, 15, 15)), &x, &y);
    EXPECT_EQ(s.camera.Pick(x, y), board);
    s.Shutdown();
}

TEST(CameraTest, CloneUnderTheBoardTakesTheBoardsWorldTransform) {
    BoardScene s;
    ASSERT_TRUE(s.Start(320, 240));
    ASSERT_TRUE(s.Load("lexadore_standard_uk.dat"));
    sObject* board = s.Find("Board");
    sObject* tile = s.PlaceTile("V_K", board, 3, 4, 15, 15);
    EXPECT_STREQ(tile->m_szName, "V_K");
    EXPECT_FALSE(tile->IsOnAutoList());
    EXPECT_EQ(tile->m_pGeometry, s.Find("V_K")->m_pGeometry) << "clones share the model's geometry";
    Vector3 cell = BoardScene::CellCentre(board, 3, 4, 15, 15);
    Vector3 expected = VectorTransform(cell, board->m_tWorld);
    Vector3 got = tile->m_tWorld.m_vPosition;
    EXPECT_NEAR(got.x, expected.x, 1e-4);
    EXPECT_NEAR(got.y, expected.y, 1e-4);
    EXPECT_NEAR(got.z, expected.z, 1e-4);
    // Board frame at (0, 3, 0.74), the board 0.02 above it, columns of 1.5 from -10.5.
    EXPECT_NEAR(got.x, -11.25f + 4.5f * 1.5f, 1e-4);
    EXPECT_NEAR(got.y, 3.0f + 11.25f - 3.5f * 1.5f, 1e-4);
    // The surface is turned away from the eye, so the cell point lies 0.17 behind it; the tile's
    // own geometry rises from there towards the eye.
    EXPECT_NEAR(got.z, 0.74f + 0.02f - 0.17f, 1e-4);
    for (int i = 0; i < 3; i++) {
        EXPECT_NEAR(tile->m_tWorld.m_vAxis[i].x, board->m_tWorld.m_vAxis[i].x, 1e-6);
        EXPECT_NEAR(tile->m_tWorld.m_vAxis[i].z, board->m_tWorld.m_vAxis[i].z, 1e-6);
    }
    // Moving the frame carries the tile.
    s.Find("Board_frame")->m_tLocal.m_vPosition.x += 2;
    s.Find("Board_frame")->UpdateMatrix(1);
    EXPECT_NEAR(tile->m_tWorld.m_vPosition.x, expected.x + 2, 1e-4);
    s.Shutdown();
}

TEST(CameraTest, ProjectedPointsUnprojectOntoTheirPlane) {
    BoardScene s;
    ASSERT_TRUE(s.Start(1280, 1024));
    // The board view uses the top-left 1200 x 900 of a larger engine viewport.
    s.camera.SetParameters(0, 1 - 900.0f / 1024, 1200.0f / 1280, 1, 200, 1, std::tan((float)M_PI / 8), 1, 0,
                           0);
    EXPECT_EQ(s.camera.m_iViewLeft, 0);
    EXPECT_EQ(s.camera.m_iViewTop, 0);
    EXPECT_EQ(s.camera.m_iViewRight, 1200);
    EXPECT_EQ(s.camera.m_iViewBottom, 900);
    ASSERT_TRUE(s.Load("lexadore_white_fr.dat"));
    for (const char* name : {"Board", "Rack", "workingarea", "Board_frame"}) {
        sObject* o = s.Find(name);
        const sGeometry* g = o->m_pGeometry;
        for (float fx : {0.1f, 0.5f, 0.9f}) {
            for (float fy : {0.2f, 0.7f}) {
                Vector3 local = {g->m_vMin.x + fx * (g->m_vMax.x - g->m_vMin.x),
                                 g->m_vMin.y + fy * (g->m_vMax.y - g->m_vMin.y), g->GetFirstVertex().z};
                Vector3 px = s.PixelOf(o, local);
                Vector3 back = UnprojectOntoObject(s.camera, o, px.x, s.camera.m_iViewBottom - px.y);
                EXPECT_NEAR(back.x, local.x, 1e-3) << name;
                EXPECT_NEAR(back.y, local.y, 1e-3) << name;
                EXPECT_NEAR(back.z, local.z, 1e-3) << name;
            }
        }
    }
    // GetViewRay is the same inverse.
    Vector3 p = {3, -2, 30};
    Vector3 px = s.camera.ProjectToViewport(p);
    Vector3 ray = s.camera.GetViewRay(px.x, px.y) * (p.z / s.camera.m_fNear);
    EXPECT_NEAR(ray.x, p.x, 1e-3);
    EXPECT_NEAR(ray.y, p.y, 1e-3);
    s.Shutdown();
}

TEST(CameraTest, PickFindsWhatTheRendererDrew) {
    BoardScene s;
    ASSERT_TRUE(s.Start(256, 192));
    ASSERT_TRUE(s.Load("lexadore_standard_uk.dat"));
    sObject* board = s.Find("Board");
    for (int i = 0; i < 15; i++) s.PlaceTile(i % 2 ? "N_W" : "V_M", board, i, 14 - i, 15, 15);
    s.PlaceTile("N_O", s.Find("Rack"), 0, 3, 1, 7);
    // Give every visible object a colour of its own, unlit, so that pixels name objects.
    std::vector<sObject*> shown;
    std::map<uint32_t, sObject*> byColour;
    std::vector<sGeometry*> own;
    s.world->HierarchySweep([](sObject* o, void* user) { ((std::vector<sObject*>*)user)->push_back(o); },
                            &shown);
    uint32_t next = 1;
    for (sObject* o : shown) {
        if (!o->m_pGeometry) continue;
        sGeometry* g = new sGeometry;
        g->AddRef();
        g->m_Vertices = o->m_pGeometry->m_Vertices;
        uint32_t rgb = (next * 0x3F1D07u) & 0xFFFFFF;
        next++;
        sMaterial* m = new sMaterial(-1, rgb << 8 | 0xFF, 0, 0, 1, MATERIAL_UNLIT, nullptr, nullptr);
        g->AddMaterial(m);
        for (const sTriangle& t : o->m_pGeometry->m_Triangles) {
            bool blended = o->m_pGeometry->m_Materials[t.material]->m_dwFlags & MATERIAL_BLENDED;
            if (!blended) g->m_Triangles.push_back({{t.index[0], t.index[1], t.index[2]}, 0});
        }
        g->ComputeBox();
        o->m_pGeometry->Release();
        o->m_pGeometry = g;
        byColour[0xFF000000u | rgb] = o;
    }
    s.RenderFrame();
    const RenderTarget* t = GetRenderTarget();
    int checked = 0;
    for (int row = 1; row < t->height; row += 3) {
        for (int x = 1; x < t->width; x += 3) {
            uint32_t px = t->pixels[(size_t)row * t->stride + x];
            auto it = byColour.find(px);
            sObject* picked = s.camera.Pick(x, s.camera.m_iViewBottom - row);
            if (it == byColour.end()) {
                EXPECT_EQ(picked, nullptr) << x << "," << row;
            } else {
                EXPECT_EQ(picked, it->second) << x << "," << row;
                checked++;
            }
        }
    }
    EXPECT_GT(checked, 1000);
    s.Shutdown();
}

TEST(CameraTest, HiddenAndDetachedObjectsAreNotPicked) {
    BoardScene s;
    ASSERT_TRUE(s.Start(320, 240));
    ASSERT_TRUE(s.Load("lexadore_standard_uk.dat"));
    sObject* board = s.Find("Board");
    sObject* tile = s.PlaceTile("N_E", board, 7, 7, 15, 15);
    int x, y;
    PickPoint(s.camera, s.PixelOf(board, BoardScene::CellCentre(board, 7, 7, 15, 15)), &x, &y);
    EXPECT_EQ(s.camera.Pick(x, y), tile);
    tile->m_bVisible = 0;
    EXPECT_EQ(s.camera.Pick(x, y), board);
    // A hidden frame hides what hangs under it.
    s.Find("Board_frame")->m_bVisible = 0;
    EXPECT_EQ(s.camera.Pick(x, y), nullptr);
    s.Find("Board_frame")->m_bVisible = 1;
    s.Find("Board_frame")->RemoveChild(board, 0, 0);
    EXPECT_EQ(s.camera.Pick(x, y), s.Find("Board_frame"));
    EXPECT_EQ(s.camera.Pick(-1, y), nullptr);
    EXPECT_EQ(s.camera.Pick(x, s.camera.m_iViewBottom + 5), nullptr);
    s.Shutdown();
}

TEST(CameraTest, ThePressedPlayButtonIsPickedThroughItsGlow) {
    BoardScene s;
    ASSERT_TRUE(s.Start(800, 600));
    ASSERT_TRUE(s.Load("lexadore_standard_uk.dat"));
    sObject* frame = s.Find("Rack_frame");
    sObject* pass = s.Find("pass");
    frame->RemoveChild(pass, 0, 0);
    sObject* pressed = s.Find("play selec");
    sObject* glow = s.Find("hallo");
    frame->AddChild(pressed);
    frame->AddChild(glow);
    Vector3 centre = s.PixelOf(pressed, {0, 0, 0.14f});
    int x, y;
    PickPoint(s.camera, centre, &x, &y);
    EXPECT_EQ(s.camera.Pick(x, y), pressed);
    s.Shutdown();
}
