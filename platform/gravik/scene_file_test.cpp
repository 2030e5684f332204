// Tests of the scene files: the generated scenes and their named objects, the loader's object
// list and leftovers, refusal of damaged files, and path resolution.
#include "platform/gravik/scene_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "platform/gravik/board_scene_fixture.h"

namespace {

// Checks scene files from bytes to live objects. Generated board scenes are loaded through the
// BoardScene fixture, while SmallScene supplies a tiny valid scene that tests write, cut or spoil
// before parsing or loading it. Leaks show up in the counters behind GetGravikCounts, which
// outlive a single test along with the automatic list and the texture manager, so each test has to
// free what it makes.
std::vector<std::string> GeneratedSceneFiles() {
    std::vector<std::string> files;
    for (const char* style : {"standard", "white", "deluxe"})
        for (const char* lang : {"_uk", "_fr"})
            files.push_back(std::string("lexadore_") + style + lang + ".dat");
    files.push_back("Crossagrams.dat");
    for (int side = 7; side <= 12; side++) {
        files.push_back("anagramboard_" + std::to_string(side) + ".dat");
        files.push_back("conundrumboard_" + std::to_string(side) + "_uk.dat");
        files.push_back("conundrumboard_" + std::to_string(side) + "_fr.dat");
    }
    // The names come to 3 styles x 2 languages = 6, plus 1, plus 6 sides x 3 files = 18, in all
    // 25.
    return files;
}

// A small valid scene: one texture, two materials, one geometry, a parent and a child.
sSceneFile SmallScene() {
    sSceneFile s;
    sImage img;
    img.width = 2;
    img.height = 2;
    img.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // Encoded as a real TGA because the parser decodes each texture before it accepts the file.
    s.textures.push_back({"t", EncodeTGA(img)});
    s.materials.push_back({0xFFFFFFFF, 0, 0, 8, 0, 0});
    s.materials.push_back({0x808080FF, 0, 0, 8, MATERIAL_TWO_SIDED, -1});
    sSceneFileGeometry g;
    g.vertices = {{{0, 0, 0}, {0, 0, 1}, 0, 0}, {{1, 0, 0}, {0, 0, 1}, 1, 0}, {{0, 1, 2}, {0, 0, 1}, 0, 1}};
    // The second triangle is the first with its winding reversed and the other material, so both
    // materials are in use.
    g.triangles = {{{0, 1, 2}, 0}, {{0, 2, 1}, 1}};
    s.geometries.push_back(g);
    s.objects.push_back({"parent", -1, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {5, 0, 0}, 1});
    // Placed relative to object 0: with unit axes and the parent at (5, 0, 0), its world position
    // is (5, 2, 0). The empty name marks it as unnamed.
    s.objects.push_back({"", 0, 0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 2, 0}, 1});
    return s;
}

// The stream is a temporary, closed at the end of its statement, so the file is complete when the
// path is returned. Callers remove it themselves.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = std::string(LEXADORE_BINARY_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return path;
}

} // namespace

TEST(SceneFileTest, EveryGeneratedSceneLoadsWithAllItsNamedObjects) {
    {
        // The scene lives in its own block so that its destructor has run before the counters are
        // read below.
        BoardScene s;
        ASSERT_TRUE(s.Start(64, 48));
        for (const std::string& file : GeneratedSceneFiles()) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(s.Load(file)) << s.loader->GetLastError();
            for (const std::string& name : BoardSceneNames()) EXPECT_NE(s.Find(name), nullptr) << name;
            EXPECT_EQ(s.objects.size(), BoardSceneNames().size()) << "no object beyond the table";
            // The three surfaces are flat and the tiles land 0.17 past their minimum z.
            for (const char* surface : {"Board", "Rack", "workingarea"}) {
                const sGeometry* g = s.Find(surface)->m_pGeometry;
                EXPECT_FLOAT_EQ(g->m_vMin.z, g->GetFirstVertex().z) << surface;
            }
            // Each scene is released before the next one, as the board view does.
            for (auto& [name, o] : s.objects)
                if (o->m_pParent) o->m_pParent->RemoveChild(o, 0, 0);
            // The loop before has detached each object from its parent, so deleting one cannot
            // free another that this loop still has to visit.
            for (auto& [name, o] : s.objects) o->DeleteMe();
            s.objects.clear();
        }
    }
    // These are absolute counts, not differences, so something left behind by an earlier test in
    // the same process would fail here as well.
    sGravikCounts c = GetGravikCounts();
    EXPECT_EQ(c.objects, 0);
    EXPECT_EQ(c.geometries, 0);
    EXPECT_EQ(c.materials, 0);
    EXPECT_EQ(c.textures, 0);
}

TEST(SceneFileTest, BoardSurfacesCarryTheCellsTheGridsExpect) {
    BoardScene s;
    ASSERT_TRUE(s.Start(64, 48));
    ASSERT_TRUE(s.Load("lexadore_deluxe_fr.dat"));
    sObject* board = s.Find("Board");
    // Column 0 on the left of the screen and row 0 at the top: the world x of cell (0, 0) is the
    // smallest and its y the largest.
    Vector3 first = VectorTransform(BoardScene::CellCentre(board, 0, 0, 15, 15), board->m_tWorld);
    Vector3 last = VectorTransform(BoardScene::CellCentre(board, 14, 14, 15, 15), board->m_tWorld);
    EXPECT_LT(first.x, last.x);
    EXPECT_GT(first.y, last.y);
    // The surfaces' local z runs away from the eye; tile models rise towards it from the cell point.
    float surfaceZ = VectorTransform(board->m_pGeometry->GetFirstVertex(), board->m_tWorld).z;
    // Smaller z is nearer the eye: with the surface at z 0 the cell point lies at -0.17.
    EXPECT_NEAR(first.z, surfaceZ - 0.17f, 1e-4);
    const sGeometry* tile = s.Find("N_A")->m_pGeometry;
    // The model's local z runs away from the eye too: its largest z is its back, on the surface.
    EXPECT_NEAR(first.z - tile->m_vMax.z, surfaceZ, 1e-4) << "the tile's back rests on the surface";
    // Fifteen columns have 14 steps between the first and last centre, 1.5 each, so 21 in all.
    EXPECT_NEAR(last.x - first.x, 14 * 1.5f, 1e-3);
    // The working area's places stand right above the board's columns.
    sObject* work = s.Find("workingarea");
    // The working area is a grid of one row and 15 columns, so its row is fixed at 0 while the
    // column runs. Only x has to agree; y must be greater than in the board's top row.
    for (int col = 0; col < 15; col++) {
        Vector3 w = VectorTransform(BoardScene::CellCentre(work, 0, col, 1, 15), work->m_tWorld);
        Vector3 b = VectorTransform(BoardScene::CellCentre(board, 0, col, 15, 15), board->m_tWorld);
        EXPECT_NEAR(w.x, b.x, 1e-3) << col;
        EXPECT_GT(w.y, b.y);
    }
    s.Shutdown();
}

TEST(SceneFileTest, LoadedObjectsHeadTheListNewestFirstUpToTheCamera) {
    BoardScene s;
    ASSERT_TRUE(s.Start(64, 48));
    std::string path = WriteTemp("small_scene.dat", WriteSceneFile(SmallScene()));
    cEngAnswer loader(123);
    loader.SetWorld(s.world);
    ASSERT_TRUE(loader.Load(path.c_str()));
    sObject* head = sObject::globallist.GetHead();
    ASSERT_NE(head, nullptr);
    EXPECT_STREQ(head->m_szName, "") << "the last object of the file comes first";
    sObject* parent = sAutoList::GetNext(head);
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(parent->m_szName, "parent");
    EXPECT_EQ(head->m_pParent, parent);
    EXPECT_EQ(parent->m_pParent, s.world);
    // World transforms are up to date after the load.
    EXPECT_FLOAT_EQ(head->m_tWorld.m_vPosition.x, 5);
    EXPECT_FLOAT_EQ(head->m_tWorld.m_vPosition.y, 2);
    // The walk meets the camera (class 9) before older objects.
    sObject* o = sAutoList::GetNext(parent);
    while (o && !o->IsKindOf(CLASS_CAMERA)) o = sAutoList::GetNext(o);
    EXPECT_EQ(o, &s.camera);

    // Taking one object off leaves the other to the loader, which frees it on Answer(0, 0, 0).
    parent->m_pParent->RemoveChild(parent, 0, 0);
    // Off the list the parent no longer counts as a leftover, although its m_pLoader still names
    // the loader. From here on the test owns it and must delete it.
    sAutoList::Remove(parent);
    int before = GetGravikCounts().objects;
    // The answer is 1 because only the child is still listed. FreeLeftovers detaches it before
    // deleting it, so the parent has no child afterwards.
    EXPECT_EQ(loader.Answer(0, 0, 0), 1);
    EXPECT_EQ(GetGravikCounts().objects, before - 1);
    EXPECT_EQ(parent->GetFirstChild(), nullptr);
    EXPECT_EQ(loader.Answer(1, 0, 0), -1);
    parent->DeleteMe();
    s.Shutdown();
    // The camera is a member of the fixture and lives until s goes out of scope.
    EXPECT_EQ(GetGravikCounts().objects, 1) << "only the camera is left";
    std::remove(path.c_str());
}

TEST(SceneFileTest, LoadingAgainFreesWhatThePreviousLoadLeft) {
    BoardScene s;
    ASSERT_TRUE(s.Start(64, 48));
    std::string path = WriteTemp("small_scene_again.dat", WriteSceneFile(SmallScene()));
    cEngAnswer loader(123);
    loader.SetWorld(s.world);
    ASSERT_TRUE(loader.Load(path.c_str()));
    int once = GetGravikCounts().objects;
    ASSERT_TRUE(loader.Load(path.c_str()));
    // The second load frees the two objects of the first and makes two new ones, so the total
    // stays the same.
    EXPECT_EQ(GetGravikCounts().objects, once);
    EXPECT_EQ(Tex.GetTextureCount(), 1) << "the texture is found again by name";
    s.Shutdown();
    std::remove(path.c_str());
}

TEST(SceneFileTest, EveryCutOfAFileIsRefusedAndMakesNothing) {
    std::vector<uint8_t> bytes = WriteSceneFile(SmallScene());
    sSceneFile parsed;
    std::string error;
    ASSERT_TRUE(ParseSceneFile(bytes.data(), bytes.size(), &parsed, &error)) << error;
    // Each shorter length is tried, from 0 up to one byte less than the whole, so a cut falls
    // inside every field.
    for (size_t n = 0; n < bytes.size(); n++)
        EXPECT_FALSE(ParseSceneFile(bytes.data(), n, &parsed, &error)) << n << " bytes";
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(ParseSceneFile(longer.data(), longer.size(), &parsed, &error));
    EXPECT_EQ(error, "bytes after the last object");

    BoardScene s;
    ASSERT_TRUE(s.Start(64, 48));
    // Taken after Start, which has already made the world and its lights.
    sGravikCounts before = GetGravikCounts();
    // The objects take 65 + 59 = 124 bytes, 6 of them for the name "parent". Cut by 7, 117 are
    // left, less than the 2 x 59 = 118 that the object count asks for, so the file fails there.
    std::string path = WriteTemp("cut_scene.dat", std::vector<uint8_t>(bytes.begin(), bytes.end() - 7));
    cEngAnswer loader(123);
    loader.SetWorld(s.world);
    EXPECT_FALSE(loader.Load(path.c_str()));
    sGravikCounts after = GetGravikCounts();
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(s.world->GetFirstChild()->GetClassID(), CLASS_AMBIENT_LIGHT) << "only the lights hang there";
    s.Shutdown();
    std::remove(path.c_str());
}

TEST(SceneFileTest, OutOfRangeIndicesAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(sSceneFile*);
    };
    // Each case spoils one field. SmallScene has 1 texture, 1 geometry, 2 materials and 3
    // vertices, so the indices past the end are the first ones out of range. The 10 byte texture
    // passes the size checks and is refused only by the decoding at the end.
    const Case cases[] = {
        {"parent after the object", [](sSceneFile* s) { s->objects[0].parent = 1; }},
        {"parent below -1", [](sSceneFile* s) { s->objects[1].parent = -2; }},
        {"geometry past the end", [](sSceneFile* s) { s->objects[0].geometry = 1; }},
        {"vertex index past the end", [](sSceneFile* s) { s->geometries[0].triangles[0].index[2] = 3; }},
        {"material past the end", [](sSceneFile* s) { s->geometries[0].triangles[0].material = 2; }},
        {"texture past the end", [](sSceneFile* s) { s->materials[0].texture = 1; }},
        {"texture that is no picture", [](sSceneFile* s) { s->textures[0].data.resize(10); }},
        {"infinite position", [](sSceneFile* s) { s->objects[0].position.x = INFINITY; }},
        {"name too long", [](sSceneFile* s) { s->objects[0].name = std::string(OBJECT_NAME_MAX, 'x'); }},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case keeps one spoiled field from hiding the next.
        sSceneFile scene = SmallScene();
        c.spoil(&scene);
        // Writing works on a broken scene because WriteSceneFile does not check it.
        std::vector<uint8_t> bytes = WriteSceneFile(scene);
        sSceneFile parsed;
        std::string error;
        EXPECT_FALSE(ParseSceneFile(bytes.data(), bytes.size(), &parsed, &error)) << c.what;
    }
}

TEST(SceneFileTest, WindowsPathsResolveWithoutRegardToCase) {
    // The folder's last four characters, a separator and the three letters of its name, are cut
    // off below, so that the tests can add them again in other forms.
    std::string folder = SceneFolder();
    std::string host;
    // The board view's path: data folder, a backslash, "DAT\lexadore_standard_uk.dat".
    std::string dataFolder = folder.substr(0, folder.size() - 4);
    ASSERT_TRUE(ResolveScenePath((dataFolder + "\\dat\\LEXADORE_STANDARD_UK.DAT").c_str(), &host));
    EXPECT_EQ(host, folder + "/lexadore_standard_uk.dat");
    // Covers a doubled separator and a wrong capital at once; the result has the spelling found on
    // disk.
    ASSERT_TRUE(ResolveScenePath((dataFolder + "\\\\DAT\\crossagrams.dat").c_str(), &host));
    EXPECT_EQ(host, folder + "/Crossagrams.dat");
    EXPECT_FALSE(ResolveScenePath((dataFolder + "\\DAT\\nothing.dat").c_str(), &host));
    // The folder exists, so it is the regular file test in ResolveScenePath that refuses it.
    EXPECT_FALSE(ResolveScenePath((dataFolder + "\\DAT").c_str(), &host)) << "a folder is no scene";
    EXPECT_FALSE(ResolveScenePath("", &host));
}
