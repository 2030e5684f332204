// The 3D engine's scene graph: objects, geometry, materials, lights and the automatic object list.
#include "platform/gravik/scene.h"

#include <algorithm>
#include <cstring>

// Builds and tears down a tree of objects that share counted geometry and materials. Constructing
// an object puts it on one global list and, given a parent, also hangs it in the tree, so the two
// memberships are independent. Destruction undoes both and passes the release on to the children,
// the geometry and, through that, its materials. Moving or attaching an object only marks it
// changed; world transforms are derived later by multiplying local ones down the parent chain. The
// counters and serial numbers are plain statics without locking.
constinit sAutoList sObject::globallist;

// Live counts and serial numbers.
static int s_iLiveObjects = 0;
static int s_iLiveGeometries = 0;
static int s_iLiveMaterials = 0;
// Objects and geometries draw from this one counter, so an object and a geometry don't share a
// serial unless it wraps.
static uint32_t s_uNextSerial = 1;

sGravikCounts GetGravikCounts() {
    return {s_iLiveObjects, s_iLiveGeometries, s_iLiveMaterials, Tex.GetTextureCount()};
}

// ---- materials

sMaterial::sMaterial(int id, DWORD diffuse, DWORD specular, DWORD emissive, float power, DWORD flags,
                     sTexture* texture, void* runtime)
    : m_iId(id), m_dwDiffuse(diffuse), m_dwSpecular(specular), m_dwEmissive(emissive), m_fPower(power),
      m_dwFlags(flags), m_pTexture(texture), m_pRuntime(runtime), m_iRefCount(0), m_pHeldTexture(texture) {
    if (texture) texture->AddRef();
    s_iLiveMaterials++;
}

sMaterial::~sMaterial() {
    if (m_pHeldTexture) m_pHeldTexture->Release();
    s_iLiveMaterials--;
}

// A count of 2 drops to 1 and the material stays; at 1 or 0 it is freed. A new material starts at
// 0, so it needs an AddRef from each holder.
void sMaterial::Release() {
    if (m_iRefCount > 1) {
        m_iRefCount--;
        return;
    }
    m_iRefCount = 0;
    delete this;
}

// ---- geometry

sGeometry::sGeometry() : m_vMin{0, 0, 0}, m_vMax{0, 0, 0}, m_uSerial(s_uNextSerial++), m_iRefCount(0) {
    s_iLiveGeometries++;
}

sGeometry::~sGeometry() {
    for (sMaterial* m : m_Materials) m->Release();
    s_iLiveGeometries--;
}

void sGeometry::Release() {
    if (m_iRefCount > 1) {
        m_iRefCount--;
        return;
    }
    m_iRefCount = 0;
    delete this;
}

// Adding the same material twice gives two indices and two references, which the destructor's one
// Release per entry balances.
uint32_t sGeometry::AddMaterial(sMaterial* material) {
    material->AddRef();
    m_Materials.push_back(material);
    return (uint32_t)m_Materials.size() - 1;
}

void sGeometry::ComputeBox() {
    if (m_Vertices.empty()) {
        m_vMin = m_vMax = {0, 0, 0};
        return;
    }
    // Starting from a real vertex matters: with x values 2 and 5, a box started at 0 would give a
    // minimum of 0 instead of 2.
    m_vMin = m_vMax = m_Vertices[0].position;
    for (const sVertex& v : m_Vertices) {
        const Vector3& p = v.position;
        m_vMin = {std::min(m_vMin.x, p.x), std::min(m_vMin.y, p.y), std::min(m_vMin.z, p.z)};
        m_vMax = {std::max(m_vMax.x, p.x), std::max(m_vMax.y, p.y), std::max(m_vMax.z, p.z)};
    }
}

// ---- the automatic list

sObject* sAutoList::GetNext(const sObject* object) {
    return object ? object->m_pAutoNext : nullptr;
}

void sAutoList::Add(sObject* object) {
    // Linking a listed object again would overwrite its neighbours and corrupt the list.
    if (object->m_bListed) return;
    object->m_pAutoPrev = nullptr;
    object->m_pAutoNext = m_pHead;
    if (m_pHead) m_pHead->m_pAutoPrev = object;
    m_pHead = object;
    object->m_bListed = true;
}

void sAutoList::Remove(sObject* object) {
    if (!object || !object->m_bListed) return;
    // Remove is static, so it works on the global list whichever list Add was called on.
    sAutoList& list = sObject::globallist;
    if (object->m_pAutoPrev)
        object->m_pAutoPrev->m_pAutoNext = object->m_pAutoNext;
    else
        list.m_pHead = object->m_pAutoNext;
    if (object->m_pAutoNext) object->m_pAutoNext->m_pAutoPrev = object->m_pAutoPrev;
    object->m_pAutoNext = object->m_pAutoPrev = nullptr;
    object->m_bListed = false;
    object->m_pLoader = nullptr;
}

// ---- objects

sObject::sObject(sObject* parent, sGeometry* geometry)
    : m_pParent(nullptr), m_pGeometry(geometry), m_bVisible(1), m_bChanged(1), m_iRefCount(0),
      m_uSerial(s_uNextSerial++), m_pLoader(nullptr), m_pFirstChild(nullptr), m_pNextSibling(nullptr),
      m_pAutoNext(nullptr), m_pAutoPrev(nullptr), m_bListed(false) {
    m_szName[0] = 0;
    m_tLocal.Init(1, 1);
    m_tWorld.Init(1, 1);
    if (geometry) geometry->AddRef();
    s_iLiveObjects++;
    globallist.Add(this);
    if (parent) parent->AddChild(this);
}

sObject::~sObject() {
    Unlink();
    // Each child loses its parent and the parent's hold on it.
    while (sObject* child = m_pFirstChild) {
        // The child is cut loose before DeleteMe, which may free it. With its parent already null,
        // the child's own Unlink does nothing and can't touch this half-destroyed object.
        m_pFirstChild = child->m_pNextSibling;
        child->m_pParent = nullptr;
        child->m_pNextSibling = nullptr;
        // A child with count 0 is freed along with its own subtree; one with count 1 drops to 0
        // and lives on as a root.
        child->DeleteMe();
    }
    sAutoList::Remove(this);
    if (m_pGeometry) m_pGeometry->Release();
    s_iLiveObjects--;
}

void sObject::Unlink() {
    if (!m_pParent) return;
    // Walks the links themselves rather than the objects, so removing the first child needs no
    // special case.
    sObject** link = &m_pParent->m_pFirstChild;
    while (*link && *link != this) link = &(*link)->m_pNextSibling;
    if (*link) *link = m_pNextSibling;
    m_pParent = nullptr;
    m_pNextSibling = nullptr;
}

void sObject::SetName(const char* name) {
    // At most 63 characters are kept, leaving room for the terminator: a 70-character name loses
    // its last 7.
    size_t n = name ? strnlen(name, OBJECT_NAME_MAX - 1) : 0;
    std::memcpy(m_szName, name, n);
    m_szName[n] = 0;
}

int sObject::Message(int message, void* data) {
    (void)message;
    (void)data;
    return 0;
}

void sObject::SweepSubObjects(SweepProc proc, void* user) {
    for (sObject* c = m_pFirstChild; c;) {
        sObject* next = c->m_pNextSibling; // proc may detach c
        proc(c, user);
        c = next;
    }
}

// The fields every clone copies.
static void CopyObjectState(sObject* to, const sObject* from) {
    std::memcpy(to->m_szName, from->m_szName, OBJECT_NAME_MAX);
    to->m_tLocal = from->m_tLocal;
    to->m_tWorld = from->m_tWorld;
    to->m_bVisible = from->m_bVisible;
    to->m_bChanged = 1;
}

// Clones the children of from under to.
static void CloneChildren(sObject* to, const sObject* from) {
    // Clone is virtual, so a light below a plain object is copied as a light. AddChild appends,
    // which keeps the sibling order.
    for (sObject* c = from->GetFirstChild(); c; c = c->GetNextSibling()) to->AddChild(c->Clone());
}

sObject* sObject::Clone() {
    sObject* copy = new sObject(nullptr, m_pGeometry);
    // The constructor has just listed the copy, so it must be taken off again here.
    sAutoList::Remove(copy);
    CopyObjectState(copy, this);
    CloneChildren(copy, this);
    return copy;
}

bool sObject::Load(const sObjectRecord& record) {
    SetName(record.name);
    m_tLocal = record.local;
    m_bVisible = record.visible;
    m_bChanged = 1;
    return true;
}

void sObject::Action(float frameTime) {
    for (sObject* c = m_pFirstChild; c; c = c->m_pNextSibling) c->Action(frameTime);
}

void sObject::DeleteMe() {
    // Unlike Release on geometry, a count of 1 only drops to 0 here; the next call frees the
    // object.
    if (m_iRefCount > 0) {
        m_iRefCount--;
        return;
    }
    delete this;
}

void sObject::AddChild(sObject* child) {
    if (!child || child == this) return;
    // Refuse to hang an object under its own subtree (it would make a loop).
    for (sObject* p = this; p; p = p->m_pParent)
        if (p == child) return;
    // An object has a single sibling link, so it must leave its old parent first. Adding an
    // existing child again moves it to the end.
    child->Unlink();
    child->m_pParent = this;
    sObject** link = &m_pFirstChild;
    while (*link) link = &(*link)->m_pNextSibling;
    *link = child;
    child->m_bChanged = 1;
}

void sObject::RemoveChild(sObject* child, int unused1, int unused2) {
    (void)unused1;
    (void)unused2;
    if (child && child->m_pParent == this) child->Unlink();
}

void sObject::AfterRender(sCamera* camera) {
    (void)camera;
}

// The children are read after proc returns, so proc may detach the object it is given but must not
// free it.
void sObject::HierarchySweep(SweepProc proc, void* user) {
    proc(this, user);
    for (sObject* c = m_pFirstChild; c;) {
        sObject* next = c->m_pNextSibling;
        c->HierarchySweep(proc, user);
        c = next;
    }
}

Transform3D ComputeWorldTransform(const sObject* object) {
    if (!object->m_pParent) return object->m_tLocal;
    Transform3D parent = ComputeWorldTransform(object->m_pParent), out;
    // The parent's transform goes on the left; UpdateSubtree must keep the same order to get
    // matching results.
    MatrixProduct(&out, parent, object->m_tLocal);
    return out;
}

static void UpdateSubtree(sObject* object) {
    for (sObject* c = object->GetFirstChild(); c; c = c->GetNextSibling()) {
        // Reads the parent's stored world transform, so that must be current before the descent
        // starts.
        MatrixProduct(&c->m_tWorld, object->m_tWorld, c->m_tLocal);
        c->m_bChanged = 0;
        UpdateSubtree(c);
    }
}

void sObject::UpdateMatrix(int recurse) {
    // Works from local transforms up to the root, so stale world transforms in the ancestors do no
    // harm; they are not refreshed either.
    m_tWorld = ComputeWorldTransform(this);
    m_bChanged = 0;
    if (recurse) UpdateSubtree(this);
}

// ---- lights

sLight::sLight(sObject* parent, DWORD colour, float intensity)
    : sObject(parent, nullptr), m_dwColour(colour), m_fIntensity(intensity) {}

Vector3 sLight::GetIntensityColour() const {
    // Folds the 0-255 channel range into the intensity: 0xFF800000 at intensity 1 gives about (1,
    // 0.5, 0). The lowest byte, alpha, is ignored.
    float k = m_fIntensity / 255.0f;
    return {(float)(m_dwColour >> 24) * k, (float)((m_dwColour >> 16) & 0xFF) * k,
            (float)((m_dwColour >> 8) & 0xFF) * k};
}

sObject* sAmbientLight::Clone() {
    sAmbientLight* copy = new sAmbientLight(nullptr, m_dwColour, m_fIntensity);
    sAutoList::Remove(copy);
    CopyObjectState(copy, this);
    CloneChildren(copy, this);
    return copy;
}

sObject* sParallelLight::Clone() {
    sParallelLight* copy = new sParallelLight(nullptr, m_dwColour, m_fIntensity);
    sAutoList::Remove(copy);
    CopyObjectState(copy, this);
    CloneChildren(copy, this);
    return copy;
}

Vector3 sParallelLight::GetDirection() const {
    // Computed afresh from the parent chain, so no UpdateMatrix call is needed beforehand.
    Transform3D world = ComputeWorldTransform(this);
    return VectorNormalize(world.m_vAxis[2] * -1.0f);
}
