// The 3D engine's scene files and their loader (`cAnswer`, `cEngAnswer`).
//
// A scene file (".dat") holds, little-endian, field by field:
//   magic "LXSC", u32 version (1)
//   u32 texture count, each: u16 name length, name bytes, u32 data size, the data (a whole TGA
//       or BMP file)
//   u32 material count, each: u32 diffuse, u32 specular, u32 emissive (0xRRGGBBAA), f32 power,
//       u32 flags (MATERIAL_...), i32 texture index (-1 none)
//   u32 geometry count, each: u32 vertex count, each vertex 8 f32 (position, normal, u, v);
//       u32 triangle count, each u32 x 3 vertex indices (counter-clockwise from the front) and
//       u32 material index
//   u32 object count, each: u16 name length, name bytes (empty: unnamed), i32 parent index (-1:
//       top level, else an earlier object), i32 geometry index (-1 none), f32 x 12 (local x, y, z
//       axes then position), u8 visible
// Every count and index is checked; a file that breaks any rule, or has bytes left over, is
// refused as a whole and nothing of it is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gravik/scene.h"

// Limits of a scene file.
#define SCENE_MAX_TEXTURES 64
#define SCENE_MAX_MATERIALS 1024
#define SCENE_MAX_GEOMETRIES 4096
#define SCENE_MAX_OBJECTS 4096
#define SCENE_MAX_VERTICES 65536   // per geometry
#define SCENE_MAX_TRIANGLES 131072 // per geometry
#define SCENE_MAX_FILE_BYTES (64u << 20)
#define SCENE_TEXTURE_NAME_MAX 128

struct sSceneFileTexture {
    std::string name;
    std::vector<uint8_t> data;
};

struct sSceneFileMaterial {
    DWORD diffuse, specular, emissive;
    float power;
    DWORD flags;
    int texture;
};

struct sSceneFileGeometry {
    std::vector<sVertex> vertices;
    std::vector<sTriangle> triangles; // material: index into the file's materials
};

struct sSceneFileObject {
    std::string name;
    int parent;
    int geometry;
    Vector3 axis[3];
    Vector3 position;
    int visible;
};

struct sSceneFile {
    std::vector<sSceneFileTexture> textures;
    std::vector<sSceneFileMaterial> materials;
    std::vector<sSceneFileGeometry> geometries;
    std::vector<sSceneFileObject> objects;
};

std::vector<uint8_t> WriteSceneFile(const sSceneFile& scene);
// False with a reason in error when the data is not a valid scene file.
bool ParseSceneFile(const uint8_t* data, size_t size, sSceneFile* out, std::string* error);

// The scene loader. Load makes the file's objects (on the automatic list, newest first, so the
// last object of the file is the list's head), hangs the top-level ones under the world given
// with SetWorld (or under nothing) and brings their world transforms up to date. Objects it made
// that are still on the automatic list stay the loader's: it frees them on the next Load, on
// Answer(0, 0, 0) and when it is destroyed.
class cAnswer {
public:
    explicit cAnswer(int kind);
    virtual ~cAnswer();
    // path is a Windows path (either slash; a name not found as written is matched without
    // regard to case). False, with nothing made, when the file cannot be read or is not valid.
    virtual bool Load(const char* path);
    // (0, 0, 0) frees the loader's objects still on the automatic list and answers how many it
    // freed; other requests are not known and answer -1.
    virtual int Answer(int request, int a, int b);
    const char* GetLastError() const { return m_sError.c_str(); }
    int GetKind() const { return m_iKind; }

protected:
    sObject* m_pWorld;

private:
    int FreeLeftovers();
    int m_iKind;
    std::string m_sError;
};

class cEngAnswer : public cAnswer {
public:
    explicit cEngAnswer(int kind) : cAnswer(kind) {}
    void SetWorld(sObject* world) { m_pWorld = world; }
};

// Resolves a Windows path to a file of this system: backslashes become slashes, doubled
// separators collapse, and a component not found as written is matched without regard to case.
bool ResolveScenePath(const char* path, std::string* hostPath);
