// The 3D engine's scene graph: objects, geometry, materials, lights and the automatic object list.
//
// Ownership. An object's reference count counts the holders beside its owner (the creator, or
// the parent it hangs under): `AddRef` raises it, `DeleteMe` lowers it and, when it is already 0,
// frees the object. Freeing an object detaches it from its parent and gives each child a
// `DeleteMe`, so a subtree goes with its root unless someone holds a reference to a child.
// Attaching (`AddChild`) and detaching (`RemoveChild`) never change a count. Geometry and
// materials are shared and counted by their users; textures belong to the texture manager.
//
// Visibility. An object with its visible flag clear is not drawn and not picked, and neither is
// anything under it. An object not under the camera's world is not drawn either.
//
// World transforms are recomputed from the local ones on every render and every pick;
// `UpdateMatrix` brings them up to date in between (for hit tests of the callers).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gravik/gravik_math.h"
#include "platform/gravik/texture.h"
#include "platform/win32/win32_types.h"

class sObject;
class sCamera;

// Class identifiers answered by GetClassID and tested by IsKindOf.
#define CLASS_OBJECT 1
#define CLASS_LIGHT 2
#define CLASS_AMBIENT_LIGHT 3
#define CLASS_PARALLEL_LIGHT 4
#define CLASS_CAMERA 9

// Longest object name kept, terminator included; longer names are cut.
#define OBJECT_NAME_MAX 64

// ---- materials

// Material flags.
#define MATERIAL_TWO_SIDED 0x01 // back faces are drawn and picked too
#define MATERIAL_BLENDED 0x02   // drawn see-through (alpha from colour and texture), never picked
#define MATERIAL_UNLIT 0x04     // the diffuse colour is used as it is, without lights

// Colours are 0xRRGGBBAA.
class sMaterial {
public:
    // The texture given here is held by the material and released with it; a texture a caller
    // stores in m_pTexture later stays that caller's to release.
    sMaterial(int id, DWORD diffuse, DWORD specular, DWORD emissive, float power, DWORD flags,
              sTexture* texture, void* runtime);
    virtual ~sMaterial();
    void AddRef() { m_iRefCount++; }
    // Lowers the count and frees the material when it reaches 0 (or was 0).
    void Release();

    int m_iId;
    DWORD m_dwDiffuse;
    DWORD m_dwSpecular; // specular colour; 0 gives no highlight
    DWORD m_dwEmissive; // added to the lit colour
    float m_fPower;     // specular exponent
    DWORD m_dwFlags;    // MATERIAL_...
    sTexture* m_pTexture;
    void* m_pRuntime; // the caller's, never read
    int m_iRefCount;

private:
    sTexture* m_pHeldTexture;
};

// ---- geometry

struct sVertex {
    Vector3 position;
    Vector3 normal;
    float u, v;
};

struct sTriangle {
    uint32_t index[3]; // counter-clockwise seen from the front
    uint32_t material; // index into the geometry's materials
};

// A mesh in an object's local frame, shared by the object and its clones.
class sGeometry {
public:
    sGeometry();
    ~sGeometry();
    void AddRef() { m_iRefCount++; }
    void Release();
    // Takes a reference to the material and answers its index.
    uint32_t AddMaterial(sMaterial* material);
    // Recomputes the box from the vertices (done by the loader).
    void ComputeBox();
    // The first vertex (the origin when there is none).
    Vector3 GetFirstVertex() const { return m_Vertices.empty() ? Vector3{0, 0, 0} : m_Vertices[0].position; }

    std::vector<sVertex> m_Vertices;
    std::vector<sTriangle> m_Triangles;
    std::vector<sMaterial*> m_Materials;
    Vector3 m_vMin, m_vMax; // axis-aligned box in the local frame
    uint32_t m_uSerial;
    int m_iRefCount;
};

// ---- the automatic object list

// Every object made by a constructor is put at the head of `sObject::globallist`, so the list
// runs from the newest object to the oldest. Clones are not put on it. An object leaves the list
// when `Remove` takes it off or when it is freed. Objects that the scene loader made and that
// are still on the list when the loader is reset belong to the loader and are freed by it.
class sAutoList {
public:
    constexpr sAutoList() = default;
    sObject* GetHead() const { return m_pHead; }
    static sObject* GetNext(const sObject* object);
    // Takes the object off the automatic list (its geometry is shared and counted, so it goes
    // with the object). Nothing for an object not on it.
    static void Remove(sObject* object);
    void Add(sObject* object);

private:
    sObject* m_pHead = nullptr;
};

// ---- objects

typedef void (*SweepProc)(sObject* object, void* user);

// A decoded object record of a scene file (see scene_file.h).
struct sObjectRecord {
    char name[OBJECT_NAME_MAX];
    Transform3D local;
    int visible;
};

class sObject {
public:
    // Attaches to the parent when there is one; takes a reference to the geometry.
    sObject(sObject* parent, sGeometry* geometry);
    virtual ~sObject();

    // The operations in their slot order.
    virtual int GetClassID() const { return CLASS_OBJECT; }
    virtual bool IsKindOf(int classId) const { return classId == CLASS_OBJECT; }
    // Plain objects handle no message and answer 0.
    virtual int Message(int message, void* data);
    // Calls proc for each direct child.
    virtual void SweepSubObjects(SweepProc proc, void* user);
    // A deep copy (name, geometry shared, local transform, flags, children cloned), with no
    // parent, not on the automatic list, reference count 0.
    virtual sObject* Clone();
    virtual const char* GetRuntimeClass() const { return "sObject"; }
    // Takes name, local transform and visible flag from a decoded scene record.
    virtual bool Load(const sObjectRecord& record);
    virtual sGeometry* GetData() { return m_pGeometry; }
    // Advances the object and its children by the frame time in seconds (our objects hold no
    // animation, so only the children are visited).
    virtual void Action(float frameTime);
    virtual void DeleteMe();
    // Detaches the child from any parent and hangs it under this object, last of the children.
    virtual void AddChild(sObject* child);
    // Detaches the child when it is one of this object's; the two further values are not read.
    virtual void RemoveChild(sObject* child, int unused1, int unused2);
    // Scenes have no sectors: always -1.
    virtual int ComputeCurrentSector() { return -1; }
    // Hands this object's geometry (world transform already computed) to the camera and
    // renders the visible children.
    virtual void Render(sCamera* camera);
    virtual void AfterRender(sCamera* camera);
    // Calls proc for this object and every object under it, parents first.
    virtual void HierarchySweep(SweepProc proc, void* user);

    void AddRef() { m_iRefCount++; }
    // Recomputes the world transform from the parents' local ones, and with recurse those of
    // every object under it; clears the changed flags.
    void UpdateMatrix(int recurse);
    void SetName(const char* name);
    sObject* GetFirstChild() const { return m_pFirstChild; }
    sObject* GetNextSibling() const { return m_pNextSibling; }
    bool IsOnAutoList() const { return m_bListed; }

    static sAutoList globallist;

    char m_szName[OBJECT_NAME_MAX];
    sObject* m_pParent;
    sGeometry* m_pGeometry;
    Transform3D m_tLocal; // in the parent's frame; its m_vPosition is the local position
    Transform3D m_tWorld;
    int m_bVisible;
    int m_bChanged;
    int m_iRefCount;
    uint32_t m_uSerial;
    void* m_pLoader; // the scene loader that made the object, while it is on the automatic list

private:
    friend class sAutoList;
    void Unlink();
    sObject* m_pFirstChild;
    sObject* m_pNextSibling;
    sObject* m_pAutoNext;
    sObject* m_pAutoPrev;
    bool m_bListed;
};

// ---- lights

class sLight : public sObject {
public:
    sLight(sObject* parent, DWORD colour, float intensity);
    int GetClassID() const override { return CLASS_LIGHT; }
    bool IsKindOf(int classId) const override { return classId == CLASS_LIGHT || sObject::IsKindOf(classId); }
    const char* GetRuntimeClass() const override { return "sLight"; }
    // The colour times the intensity, each channel 0-1 (or above for intensities over 1).
    Vector3 GetIntensityColour() const;

    DWORD m_dwColour; // 0xRRGGBBAA
    float m_fIntensity;
};

// Light that falls evenly on every surface.
class sAmbientLight : public sLight {
public:
    sAmbientLight(sObject* parent, DWORD colour, float intensity) : sLight(parent, colour, intensity) {}
    int GetClassID() const override { return CLASS_AMBIENT_LIGHT; }
    bool IsKindOf(int classId) const override {
        return classId == CLASS_AMBIENT_LIGHT || sLight::IsKindOf(classId);
    }
    const char* GetRuntimeClass() const override { return "sAmbientLight"; }
    sObject* Clone() override;
};

// Light from far away that shines along the light's local -z axis.
class sParallelLight : public sLight {
public:
    sParallelLight(sObject* parent, DWORD colour, float intensity) : sLight(parent, colour, intensity) {}
    int GetClassID() const override { return CLASS_PARALLEL_LIGHT; }
    bool IsKindOf(int classId) const override {
        return classId == CLASS_PARALLEL_LIGHT || sLight::IsKindOf(classId);
    }
    const char* GetRuntimeClass() const override { return "sParallelLight"; }
    sObject* Clone() override;
    // The direction the light travels, in world space (from the current world transform).
    Vector3 GetDirection() const;
};

// ---- counts of live engine things (tests check they all fall back to zero)

struct sGravikCounts {
    int objects, geometries, materials, textures;
};
sGravikCounts GetGravikCounts();

// The world transform of an object computed from its chain of parents, without storing it.
Transform3D ComputeWorldTransform(const sObject* object);
