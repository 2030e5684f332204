// Tests of the 3D board scene: the engine's start, the scene table, frames, background and frames
// presented.
#include "view/board_scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gravik/texture.h"
#include "platform/win32/path_map.h"
#include "shell/app_state.h"
#include "view/board_view_test_support.h"
#include "view/game_panels.h"

namespace {

using view_test::BoardViewFixture;
using view_test::TestObject;

class BoardSceneTest : public BoardViewFixture {
protected:
    // Writes a scene of boxes into the test's folder and answers its path.
    std::string WriteScene(const std::string& name, const std::vector<TestObject>& objects) {
        std::filesystem::path path = top / name;
        EXPECT_TRUE(view_test::WriteBytes(path, view_test::BoxSceneFile(objects)));
        return path.string();
    }
    // The three places of the rack buttons; the board, its frame and a few tile models.
    std::vector<TestObject> BoardOnly() {
        return {{"Board_frame", -1, {0, 3, 0.74f}, {8, 8, 0.3f}},
                {"Board", 0, {0, 0, 0.3f}, {7, 7, 0.01f}},
                {"N_A", -1, {0, 0, 0}, {0.7f, 0.7f, 0.1f}},
                {"V_B", -1, {0, 0, 0}, {0.7f, 0.7f, 0.1f}},
                {"Ornament", -1, {0, 0, 0}, {1, 1, 1}}};
    }
};

TEST_F(BoardSceneTest, TheStandardSceneFillsAllOfTheTable) {
    ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat"));
    for (int n = 0; n < kSceneSlots; ++n) {
        sObject* o = GetSceneObject(n);
        ASSERT_NE(o, nullptr) << SceneSlotName(n);
        EXPECT_STREQ(o->m_szName, SceneSlotName(n));
        EXPECT_FALSE(o->IsOnAutoList()) << SceneSlotName(n);
    }
    EXPECT_EQ(GetSceneObject(kSceneSlots), nullptr);
    // What is shown at first: the two frames under the world, the surfaces and one button set
    // under them; the other buttons and the models hang under nothing.
    sObject* world = BoardCamera.GetWorld();
    EXPECT_EQ(GetSceneObject(kSlotBoardFrame)->m_pParent, world);
    EXPECT_EQ(GetSceneObject(kSlotRackFrame)->m_pParent, world);
    EXPECT_EQ(GetSceneObject(kSlotBoard)->m_pParent, GetSceneObject(kSlotBoardFrame));
    EXPECT_EQ(GetSceneObject(kSlotWorkingArea)->m_pParent, GetSceneObject(kSlotBoardFrame));
    for (int n : {kSlotRack, kSlotShuffle, kSlotExchange, kSlotPass})
        EXPECT_EQ(GetSceneObject(n)->m_pParent, GetSceneObject(kSlotRackFrame)) << SceneSlotName(n);
    for (int n : {kSlotCancel, kSlotEvaluate, kSlotPlay, kSlotGlow, kSlotBag, kSlotNewTiles, kSlotBlank})
        EXPECT_EQ(GetSceneObject(n)->m_pParent, nullptr) << SceneSlotName(n);
    // A hidden button takes its place's position.
    EXPECT_EQ(GetSceneObject(kSlotPlay)->m_tLocal.m_vPosition.x,
              GetSceneObject(kSlotPass)->m_tLocal.m_vPosition.x);
    EXPECT_EQ(GetRackButtonState(), kRackButtonsNoTiles);
    EXPECT_EQ(GetBoardFramePosition().y, 3.0f);
}

TEST_F(BoardSceneTest, ASceneWithoutRackFrameLoadsTheBoardAlone) {
    ASSERT_TRUE(LoadBoardScene(WriteScene("board.dat", BoardOnly()).c_str(), 1, 0));
    EXPECT_EQ(GetSceneObject(kSlotRackFrame), nullptr);
    EXPECT_EQ(GetSceneObject(kSlotShuffle), nullptr);
    ASSERT_NE(GetSceneObject(kSlotBoard), nullptr);
    EXPECT_EQ(GetSceneObject(kSlotBoard)->m_pParent, GetSceneObject(kSlotBoardFrame));
    // The board follows its frame: it lies 0.3 above the frame's place.
    EXPECT_NEAR(ComputeWorldTransform(GetSceneObject(kSlotBoard)).m_vPosition.z, 0.74f + 0.3f, 1e-5);
    view_test::BindRoomGrids(room, 15, 7);
    // Missing letter models only leave gaps.
    std::string letters(16 * 16, '_');
    letters[0] = 'a';
    letters[1] = 'b';
    letters[2] = 'c';
    CTileGrid3D* board = room->boardGrid;
    ASSERT_TRUE(board->PlaceTile('a', PackCellPosition(0, 0), 0));
    EXPECT_NE(board->CellAt(0)->tileObject, nullptr) << "N_A is in the scene";
    board->Fill(letters.data(), static_cast<int>(letters.size()));
    EXPECT_EQ(board->CellAt(0)->tileObject, nullptr) << "no V_A: the played a shows nothing";
    EXPECT_NE(board->CellAt(1)->tileObject, nullptr);
    EXPECT_EQ(board->CellAt(2)->letter, 'c') << "the grid keeps the letter";
    EXPECT_EQ(board->CountTiles(), 3);
    // Selecting buttons without a rack frame shows nothing and records the state.
    SelectRackButtons(true, 0);
    EXPECT_EQ(GetRackButtonState(), kRackButtonsPlaced);
}

TEST_F(BoardSceneTest, AFileThatCannotBeReadEmptiesTheTableAndTheStopSkipsTheLoader) {
    ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat"));
    EXPECT_FALSE(LoadBoardScene((top / "missing.dat").string().c_str(), 1, 0));
    for (int n = 0; n < kSceneSlots; ++n) EXPECT_EQ(GetSceneObject(n), nullptr) << n;
    std::filesystem::path damaged = top / "damaged.dat";
    ASSERT_TRUE(view_test::WriteBytes(damaged, {'L', 'X', 'S', 'C', 9, 9}));
    EXPECT_FALSE(LoadBoardScene(damaged.string().c_str(), 1, 0));
    // The fixture's tear-down stops the engine after a failed load and finds every object freed.
}

TEST_F(BoardSceneTest, ABoardFrameStoredOffTheScreenIsResetAndWrittenBack) {
    struct Case {
        const char* what;
        const char* stored;
        bool reset;
    } cases[] = {
        {"a moved frame on the screen", "-4.5000 1.0000 9.0000", false},
        {"far to the right", "500.0000 3.0000 0.7400", true},
        {"far below", "0.0000 -400.0000 0.7400", true},
    };
    const std::filesystem::path lay = view_test::ConnectFrameUser(top);
    for (const Case& c : cases) {
        ASSERT_TRUE(view_test::WriteText(lay, std::string("[lexadoreroom]\r\nBoard position=") + c.stored + "\r\n"));
        ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat", 1)) << c.what;
        Vector3 placed = ComputeWorldTransform(GetSceneObject(kSlotBoardFrame)).m_vPosition;
        const std::string saved = view_test::IniValue(lay, view_test::kPlayRoomSection, "Board position");
        if (c.reset) {
            EXPECT_FLOAT_EQ(placed.x, 0) << c.what;
            EXPECT_EQ(saved, "0.0000 3.0000 0.7400") << c.what << ": the default written back";
        } else {
            EXPECT_EQ(saved, c.stored) << c.what << ": left as it was";
            EXPECT_FLOAT_EQ(placed.x, -4.5f) << c.what;
            EXPECT_FLOAT_EQ(placed.z, 0.74f) << c.what << ": the z is always the default";
        }
    }
    // The rack frame's z is forced too, and its surface goes with it.
    ASSERT_TRUE(view_test::WriteText(lay, "[lexadoreroom]\r\nRack position=2.0000 -8.7146 3.0000\r\n"));
    ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat", 1));
    EXPECT_FLOAT_EQ(ComputeWorldTransform(GetSceneObject(kSlotRackFrame)).m_vPosition.z, 10.0f);
    Vector3 rack = ComputeWorldTransform(GetSceneObject(kSlotRack)).m_vPosition;
    EXPECT_NEAR(rack.x, 2.0f - 0.6f, 1e-4) << "the rack keeps its place on the frame";
}

TEST_F(BoardSceneTest, AnImmediateRedrawRendersFiveTimesWithFourPresentations) {
    ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat"));
    services::g_nPresentedFrames = 0;
    RenderBoardView(1.0f / 60);
    EXPECT_EQ(services::g_nPresentedFrames, 0) << "a frame of the loop is presented by its caller";
    PresentBoardView();
    EXPECT_EQ(services::g_nPresentedFrames, 1);
    services::g_nPresentedFrames = 0;
    RenderBoardView(0);
    EXPECT_EQ(services::g_nPresentedFrames, 4);
    RedrawBoardViewIfVisible();
    EXPECT_EQ(services::g_nPresentedFrames, 4 + 5);
    ShowWindow(view->window, SW_HIDE);
    RedrawBoardViewIfVisible();
    EXPECT_EQ(services::g_nPresentedFrames, 4 + 5) << "a hidden view is not redrawn";
}

TEST_F(BoardSceneTest, ASecondStartDoesNothing) {
    int objects = GetGravikCounts().objects;
    sObject* world = BoardCamera.GetWorld();
    Start3DView(view->window);
    EXPECT_EQ(BoardCamera.GetWorld(), world);
    EXPECT_EQ(GetGravikCounts().objects, objects);
    EXPECT_EQ(BoardCamera.GetLightCount(), 2);
    EXPECT_TRUE(BoardCamera.GetLight(0)->IsKindOf(CLASS_PARALLEL_LIGHT)) << "the parallel light first";
    EXPECT_EQ(GetWindowLongPtrA(view->window, 0), 1);
    EXPECT_TRUE(IsBoardViewStarted());
}

// The background: the room's picture as its ".tga" twin, "Standard.tga" of the wallpaper folder
// when the twin is missing, no texture when both are; a name too short for an extension has no twin.
TEST_F(BoardSceneTest, TheBackgroundTextureAndItsFallbacks) {
    std::filesystem::path wallpapers = top / "Data" / "Wallpaper";
    std::filesystem::create_directories(wallpapers);
    sImage picture;
    picture.width = picture.height = 4;
    picture.pixels.assign(16, 0xFF3366CCu);
    ASSERT_TRUE(view_test::WriteBytes(wallpapers / "Autumn.tga", EncodeTGA(picture)));
    std::string autumn = HostPathToWindows((wallpapers / "Autumn.bmp").string());
    struct Case {
        const char* what;
        std::string path;
        bool standardThere;
        const char* texture; // the name the texture ends with, "" for none
    } cases[] = {
        {"the twin", autumn, false, "Autumn.tga"},
        {"no twin", HostPathToWindows((wallpapers / "Spring.bmp").string()), true, "Standard.tga"},
        {"a name of three characters", "a.b", true, "Standard.tga"},
        {"an empty name", "", true, "Standard.tga"},
        {"neither", HostPathToWindows((wallpapers / "Spring.bmp").string()), false, ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(wallpapers / "Standard.tga");
        if (c.standardThere) {
            ASSERT_TRUE(view_test::WriteBytes(wallpapers / "Standard.tga", EncodeTGA(picture)));
        }
        SetBoardBackground(c.path.c_str(), 1, kRoomPlay);
        sTexture* texture = GetBoardBackgroundTexture();
        std::string name = texture ? texture->GetName() : "";
        EXPECT_TRUE(name.size() >= std::strlen(c.texture) &&
                    name.compare(name.size() - std::strlen(c.texture), std::string::npos, c.texture) == 0)
            << c.what << ": " << name;
        RenderBoardView(1.0f / 60);
        PresentBoardView();
        Tex.InitEval();
    }
    SetBoardBackground(autumn.c_str(), 1, kRoomPlay);
    ASSERT_NE(GetBoardBackgroundTexture(), nullptr);
    SetBoardBackground(autumn.c_str(), 0, kRoomPlay);
    EXPECT_EQ(GetBoardBackgroundTexture(), nullptr) << "a gradient room has no picture";
}

TEST_F(BoardSceneTest, FramesMovedByTheClassRoomAndVisibilitySets) {
    ASSERT_TRUE(LoadScene("lexadore_standard_uk.dat"));
    ResetFramePositions();
    EXPECT_FALSE(AreFramesMovable());
    EXPECT_FLOAT_EQ(GetSceneObject(kSlotBoardFrame)->m_tLocal.m_vPosition.x, -7.0f);
    EXPECT_FLOAT_EQ(GetSceneObject(kSlotRackFrame)->m_tLocal.m_vPosition.y, -7.8061f);
    HideBoardObjects();
    for (int n : {kSlotBoardFrame, kSlotBoard, kSlotRackFrame, kSlotRack, kSlotWorkingAreaFrame,
                  kSlotWorkingArea, kSlotShuffle, kSlotExchange, kSlotPass})
        EXPECT_EQ(GetSceneObject(n)->m_bVisible, 0) << SceneSlotName(n);
    EXPECT_EQ(GetSceneObject(kSlotPlay)->m_bVisible, 1);
    ShowBoardObjects();
    HideRackObjects();
    EXPECT_EQ(GetSceneObject(kSlotBoard)->m_bVisible, 1);
    EXPECT_EQ(GetSceneObject(kSlotRack)->m_bVisible, 0);
    // Hidden surfaces show no tiles: a fill of a hidden board makes no objects.
    HideBoardObjects();
    std::string letters(256, '_');
    letters[0] = 'a';
    room->boardGrid->Fill(letters.data(), 256);
    EXPECT_EQ(room->boardGrid->CellAt(0)->tileObject, nullptr);
    EXPECT_EQ(room->boardGrid->CellAt(0)->letter, 'a');
}

// A look at the game screen: the standard board with a few words, the rack and a word in the
// working area, drawn at 1024 x 768 and saved for a person to check.
TEST_F(BoardSceneTest, TheGameScreenAsAPicture) {
    for (const char* file : {"lexadore_standard_uk.dat", "lexadore_deluxe_fr.dat", "Crossagrams.dat"}) {
        ASSERT_TRUE(LoadScene(file)) << file;
        std::string letters(16 * 16, '_');
        const char* word = "lexadore";
        for (int i = 0; word[i]; ++i) letters[7 * 16 + 3 + i] = word[i];
        letters[3 * 16 + 5] = 'Q';
        room->boardGrid->Fill(letters.data(), 256);
        room->rackGrid->Fill("ret`sa_", 7);
        room->workGrid->Fill("__tiles________", 15);
        room->boardGrid->PlaceMarker(kCellArrowDown, PackCellPosition(9, 9));
        RenderBoardView(1.0f / 60);
        PresentBoardView();
        const RenderTarget* target = GetRenderTarget();
        ASSERT_NE(target, nullptr);
        // Something of the board is drawn at the view's centre.
        uint32_t centre = target->pixels[(height / 2) * target->stride + width / 2];
        EXPECT_NE(centre & 0xFFFFFF, 0u) << file;
        SavePicture(std::string("board_view_") + file + ".png");
    }
}

} // namespace
