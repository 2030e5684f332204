// Tests of the scene graph: reference counts and freeing, parents and children, clones and the
// automatic list.
#include "platform/gravik/scene.h"

#include <gtest/gtest.h>

#include "platform/gravik/camera.h"

// Pins down who keeps scene objects alive and when they go. The tests build small trees by hand,
// drop holds with DeleteMe or ClearLights, and compare GetGravikCounts with the values at the
// start or read the reference counts directly. An object's count holds only the holds beyond the
// first, so a live object may stand at 0, while a geometry counts each object that uses it. New
// objects enter the automatic list by themselves.
TEST(SceneTest, ALightHeldByTheCameraOutlivesTheWorld) {
    sGravikCounts start = GetGravikCounts();
    {
        sCamera camera(nullptr, nullptr, 0, 0, 1, 1, 200, 1, 0.15f, 1);
        sObject* world = new sObject(nullptr, nullptr);
        sAutoList::Remove(world);
        sParallelLight* light = new sParallelLight(world, 0xFFFFFFFF, 1.0f);
        sAmbientLight* ambient = new sAmbientLight(world, 0x404040FF, 1.0f);
        // The world has the first hold on each light; this adds a second one for the camera to
        // give up in ClearLights.
        light->AddRef();
        ambient->AddRef();
        camera.AddLight(light);
        camera.AddLight(ambient);
        // Four objects: the camera, the world and the two lights.
        EXPECT_EQ(GetGravikCounts().objects, start.objects + 4);
        // Freeing the world gives up its hold on the lights; the camera's hold keeps them.
        world->DeleteMe();
        EXPECT_EQ(GetGravikCounts().objects, start.objects + 3);
        EXPECT_EQ(light->m_pParent, nullptr);
        // AddRef raised the count to 1 and the world's end lowered it to 0, which leaves the
        // camera as the one holder.
        EXPECT_EQ(light->m_iRefCount, 0);
        EXPECT_EQ(camera.GetLight(0), light);
        camera.ClearLights();
        EXPECT_EQ(camera.GetLightCount(), 0);
        EXPECT_EQ(GetGravikCounts().objects, start.objects + 1);
    }
    EXPECT_EQ(GetGravikCounts().objects, start.objects);
}

TEST(SceneTest, FreeingAnObjectFreesItsSubtreeAndItsGeometryWhenUnshared) {
    sGravikCounts start = GetGravikCounts();
    sGeometry* shared = new sGeometry;
    sMaterial* material = new sMaterial(-1, 0xFFFFFFFF, 0, 0, 1, 0, nullptr, nullptr);
    shared->AddMaterial(material);
    sObject* root = new sObject(nullptr, shared);
    sObject* child = new sObject(root, shared);
    sObject* grandchild = new sObject(child, nullptr);
    sObject* kept = new sObject(root, nullptr);
    kept->AddRef();
    EXPECT_EQ(shared->m_iRefCount, 2);
    EXPECT_EQ(grandchild->m_pParent, child);
    root->DeleteMe();
    // Root, child and grandchild are gone. The extra hold on kept used up root's release, so the
    // DeleteMe below is the one that frees it.
    EXPECT_EQ(GetGravikCounts().objects, start.objects + 1) << "only the held child is left";
    EXPECT_EQ(kept->m_pParent, nullptr);
    EXPECT_EQ(GetGravikCounts().geometries, start.geometries) << "the geometry went with its last user";
    EXPECT_EQ(GetGravikCounts().materials, start.materials);
    kept->DeleteMe();
    EXPECT_EQ(GetGravikCounts().objects, start.objects);
}

TEST(SceneTest, ChildrenKeepTheirOrderAndLoopsAreRefused) {
    sObject* a = new sObject(nullptr, nullptr);
    sObject* b = new sObject(a, nullptr);
    sObject* c = new sObject(a, nullptr);
    sObject* d = new sObject(b, nullptr);
    EXPECT_EQ(a->GetFirstChild(), b);
    EXPECT_EQ(b->GetNextSibling(), c);
    // Accepting this would close the loop a, b, d, a.
    d->AddChild(a); // a is above d: refused
    EXPECT_EQ(a->m_pParent, nullptr);
    c->AddChild(d); // moves d from b to c
    EXPECT_EQ(d->m_pParent, c);
    EXPECT_EQ(b->GetFirstChild(), nullptr);
    a->RemoveChild(d, 0, 0); // not a's child: nothing
    EXPECT_EQ(d->m_pParent, c);
    a->RemoveChild(b, 0, 0);
    EXPECT_EQ(a->GetFirstChild(), c);
    // b was detached and has to be freed on its own; a then takes c and d with it.
    b->DeleteMe();
    a->DeleteMe();
}

TEST(SceneTest, ClonesAreDeepOffTheListAndShareGeometry) {
    sGeometry* g = new sGeometry;
    sObject* model = new sObject(nullptr, g);
    model->SetName("N_E");
    model->m_tLocal.m_vPosition = {1, 2, 3};
    sObject* part = new sObject(model, nullptr);
    part->SetName("part");
    EXPECT_EQ(sObject::globallist.GetHead(), part) << "newest first";
    sObject* copy = model->Clone();
    EXPECT_STREQ(copy->m_szName, "N_E");
    EXPECT_FALSE(copy->IsOnAutoList());
    EXPECT_EQ(copy->m_pGeometry, g);
    // The copy counts as a second user of the geometry, so deleting it brings the count back to 1
    // and the model keeps its shape.
    EXPECT_EQ(g->m_iRefCount, 2);
    ASSERT_NE(copy->GetFirstChild(), nullptr);
    EXPECT_STREQ(copy->GetFirstChild()->m_szName, "part");
    EXPECT_FLOAT_EQ(copy->m_tLocal.m_vPosition.y, 2);
    EXPECT_EQ(copy->m_pParent, nullptr);
    copy->DeleteMe();
    EXPECT_EQ(g->m_iRefCount, 1);
    model->DeleteMe();
    // part went with its parent and left the list; the old pointer is only compared here, not
    // followed.
    EXPECT_NE(sObject::globallist.GetHead(), part);
}

TEST(SceneTest, LongNamesAreCut) {
    sObject* o = new sObject(nullptr, nullptr);
    std::string name(100, 'n');
    o->SetName(name.c_str());
    // One place is kept for the closing zero, hence OBJECT_NAME_MAX - 1 characters.
    EXPECT_EQ(std::string(o->m_szName), name.substr(0, OBJECT_NAME_MAX - 1));
    o->DeleteMe();
}
