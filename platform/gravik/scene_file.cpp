// The 3D engine's scene files: writing, parsing and loading them into the scene graph.
#include "platform/gravik/scene_file.h"
#include "platform/win32/path_map.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// ---- writing

namespace {
// Turns scene data into bytes and back, and builds engine objects from it. ByteWriter and
// ByteReader share one little-endian field order, so WriteSceneFile and ParseSceneFile must change
// together. cAnswer::Load reads and parses a file into a plain sSceneFile, and only then frees its
// earlier objects and makes textures, materials, geometries and objects, in that order, since each
// kind points to the one before. Objects carry the loader's address in m_pLoader, by which
// FreeLeftovers finds them on the automatic list.
struct ByteWriter {
    std::vector<uint8_t> out;
    void U8(uint32_t v) { out.push_back((uint8_t)v); }
    void U16(uint32_t v) { U8(v & 0xFF), U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
    void F32(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        U32(u);
    }
    void Vec(const Vector3& v) { F32(v.x), F32(v.y), F32(v.z); }
    void Text(const std::string& s) {
        U16((uint32_t)s.size());
        out.insert(out.end(), s.begin(), s.end());
    }
};

// The first failure clears ok for good and later reads return 0, so a caller may read several
// fields and look at ok once. pos never passes size, which keeps size - pos from wrapping.
struct ByteReader {
    const uint8_t* data;
    size_t size, pos;
    bool ok = true;
    bool Need(size_t n) {
        if (!ok || n > size - pos) ok = false;
        return ok;
    }
    uint32_t U8() { return Need(1) ? data[pos++] : 0; }
    uint32_t U16() {
        if (!Need(2)) return 0;
        uint32_t v = data[pos] | data[pos + 1] << 8;
        pos += 2;
        return v;
    }
    uint32_t U32() {
        // The low half goes into a variable first because C++ sets no order for the two operands
        // of |.
        uint32_t lo = U16();
        return lo | U16() << 16;
    }
    float F32() {
        uint32_t u = U32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    Vector3 Vec() {
        float x = F32(), y = F32();
        return {x, y, F32()};
    }
    bool Text(std::string* s, size_t max) {
        size_t n = U16();
        if (n > max || !Need(n)) return ok = false;
        s->assign((const char*)data + pos, n);
        pos += n;
        return true;
    }
    // A count whose items take at least itemBytes each must fit in what is left.
    bool Count(uint32_t* n, uint32_t max, size_t itemBytes) {
        *n = U32();
        // Checked before callers resize their lists, so a short file cannot ask for a large
        // allocation: 4096 objects of at least 59 bytes need 241664 bytes left.
        if (!ok || *n > max || (size_t)*n * itemBytes > size - pos) ok = false;
        return ok;
    }
};
} // namespace

static const uint8_t kMagic[4] = {'L', 'X', 'S', 'C'};
constexpr uint32_t kSceneFileVersion = 1;

// Checks nothing: indices go out as given, which lets the tests write broken files. Lists come in
// the order the parser needs, each before the entries that index it.
std::vector<uint8_t> WriteSceneFile(const sSceneFile& scene) {
    ByteWriter w;
    for (uint8_t b : kMagic) w.U8(b);
    w.U32(kSceneFileVersion);
    w.U32((uint32_t)scene.textures.size());
    for (const sSceneFileTexture& t : scene.textures) {
        w.Text(t.name);
        w.U32((uint32_t)t.data.size());
        w.out.insert(w.out.end(), t.data.begin(), t.data.end());
    }
    w.U32((uint32_t)scene.materials.size());
    for (const sSceneFileMaterial& m : scene.materials) {
        w.U32(m.diffuse), w.U32(m.specular), w.U32(m.emissive);
        w.F32(m.power);
        w.U32(m.flags);
        // An index of -1 goes out as 0xFFFFFFFF and comes back as -1 through the parser's int32_t
        // cast; parent and geometry below work the same way.
        w.U32((uint32_t)m.texture);
    }
    w.U32((uint32_t)scene.geometries.size());
    for (const sSceneFileGeometry& g : scene.geometries) {
        w.U32((uint32_t)g.vertices.size());
        for (const sVertex& v : g.vertices) {
            w.Vec(v.position), w.Vec(v.normal);
            w.F32(v.u), w.F32(v.v);
        }
        w.U32((uint32_t)g.triangles.size());
        for (const sTriangle& t : g.triangles)
            w.U32(t.index[0]), w.U32(t.index[1]), w.U32(t.index[2]), w.U32(t.material);
    }
    w.U32((uint32_t)scene.objects.size());
    for (const sSceneFileObject& o : scene.objects) {
        w.Text(o.name);
        w.U32((uint32_t)o.parent);
        w.U32((uint32_t)o.geometry);
        for (const Vector3& a : o.axis) w.Vec(a);
        w.Vec(o.position);
        w.U8(o.visible ? 1 : 0);
    }
    return w.out;
}

// ---- parsing

static bool Fail(std::string* error, const char* what) {
    if (error) *error = what;
    return false;
}

// Builds a local scene and moves it to out at the very end, so a refused file leaves *out as it
// was.
bool ParseSceneFile(const uint8_t* data, size_t size, sSceneFile* out, std::string* error) {
    ByteReader r{data, size, 0};
    if (size < 8 || std::memcmp(data, kMagic, 4) != 0) return Fail(error, "not a scene file");
    r.pos = 4;
    if (r.U32() != kSceneFileVersion) return Fail(error, "unknown scene file version");
    sSceneFile scene;
    uint32_t n;
    // 6 is the smallest texture entry: 2 bytes of name length and 4 of data size.
    if (!r.Count(&n, SCENE_MAX_TEXTURES, 6)) return Fail(error, "bad texture count");
    scene.textures.resize(n);
    for (sSceneFileTexture& t : scene.textures) {
        if (!r.Text(&t.name, SCENE_TEXTURE_NAME_MAX)) return Fail(error, "bad texture name");
        uint32_t bytes;
        if (!r.Count(&bytes, SCENE_MAX_FILE_BYTES, 1)) return Fail(error, "bad texture size");
        t.data.assign(data + r.pos, data + r.pos + bytes);
        r.pos += bytes;
    }
    if (!r.Count(&n, SCENE_MAX_MATERIALS, 24)) return Fail(error, "bad material count");
    scene.materials.resize(n);
    for (sSceneFileMaterial& m : scene.materials) {
        m.diffuse = r.U32(), m.specular = r.U32(), m.emissive = r.U32();
        m.power = r.F32();
        m.flags = r.U32();
        m.texture = (int32_t)r.U32();
        // The power test is a negated range so that NaN, for which both comparisons are false, is
        // refused too.
        if (m.texture < -1 || m.texture >= (int)scene.textures.size() || !(m.power >= 0 && m.power <= 1e4f))
            return Fail(error, "bad material");
    }
    if (!r.Count(&n, SCENE_MAX_GEOMETRIES, 8)) return Fail(error, "bad geometry count");
    scene.geometries.resize(n);
    for (sSceneFileGeometry& g : scene.geometries) {
        uint32_t vertices, triangles;
        if (!r.Count(&vertices, SCENE_MAX_VERTICES, 32)) return Fail(error, "bad vertex count");
        g.vertices.resize(vertices);
        for (sVertex& v : g.vertices) {
            v.position = r.Vec(), v.normal = r.Vec();
            v.u = r.F32(), v.v = r.F32();
            const float f[8] = {v.position.x, v.position.y, v.position.z, v.normal.x,
                                v.normal.y,   v.normal.z,   v.u,          v.v};
            for (float x : f)
                if (!std::isfinite(x) || std::fabs(x) > 1e6f) return Fail(error, "bad vertex");
        }
        if (!r.Count(&triangles, SCENE_MAX_TRIANGLES, 16)) return Fail(error, "bad triangle count");
        g.triangles.resize(triangles);
        for (sTriangle& t : g.triangles) {
            for (uint32_t& i : t.index) i = r.U32();
            t.material = r.U32();
            // The indices are unsigned, so one comparison covers the range: with 3 vertices, 0 to
            // 2 pass. In a file without materials any triangle is refused.
            if (t.index[0] >= vertices || t.index[1] >= vertices || t.index[2] >= vertices ||
                t.material >= scene.materials.size())
                return Fail(error, "bad triangle");
        }
    }
    // 59 is an unnamed object: 2 for the name length, 4 + 4 for parent and geometry, 48 for twelve
    // floats and 1 for visible. Names add to that, so the loop must still check for a short file.
    if (!r.Count(&n, SCENE_MAX_OBJECTS, 59)) return Fail(error, "bad object count");
    scene.objects.resize(n);
    for (size_t i = 0; i < scene.objects.size(); i++) {
        sSceneFileObject& o = scene.objects[i];
        if (!r.Text(&o.name, OBJECT_NAME_MAX - 1) || o.name.find('\0') != std::string::npos)
            return Fail(error, "bad object name");
        o.parent = (int32_t)r.U32();
        o.geometry = (int32_t)r.U32();
        for (Vector3& a : o.axis) a = r.Vec();
        o.position = r.Vec();
        o.visible = (int)r.U8();
        // Checked ahead of the values, as reads past the end return 0 and could pass for a valid
        // geometry index.
        if (!r.ok) return Fail(error, "cut short");
        // The parent must come earlier: object 0 can only have -1, object 2 can have -1, 0 or 1.
        // This rules out loops and lets Load find the parent among objects already made.
        if (o.parent < -1 || o.parent >= (int)i || o.geometry < -1 ||
            o.geometry >= (int)scene.geometries.size() || o.visible > 1)
            return Fail(error, "bad object");
        const float f[12] = {o.axis[0].x, o.axis[0].y, o.axis[0].z, o.axis[1].x,  o.axis[1].y,  o.axis[1].z,
                             o.axis[2].x, o.axis[2].y, o.axis[2].z, o.position.x, o.position.y, o.position.z};
        for (float x : f)
            if (!std::isfinite(x) || std::fabs(x) > 1e6f) return Fail(error, "bad object transform");
    }
    if (!r.ok) return Fail(error, "cut short");
    if (r.pos != size) return Fail(error, "bytes after the last object");
    // Every texture must decode, before anything is made of the file.
    for (const sSceneFileTexture& t : scene.textures) {
        sImage probe;
        if (!DecodePicture(t.data.data(), t.data.size(), &probe)) return Fail(error, "bad texture data");
    }
    *out = std::move(scene);
    return true;
}

// ---- paths

// A scene path in Windows form, mapped by the platform's path rules; it must name a file.
bool ResolveScenePath(const char* path, std::string* hostPath) {
    if (!path || !*path) return false;
    std::string mapped;
    struct stat st;
    if (!MapPathToHost(path, &mapped) || stat(mapped.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    *hostPath = mapped;
    return true;
}

// ---- the loader

cAnswer::cAnswer(int kind) : m_pWorld(nullptr), m_iKind(kind) {}

cAnswer::~cAnswer() {
    FreeLeftovers();
}

// Returns how many list entries the loop took, not the size of the subtrees freed. With a parent
// and its child both listed, newest first, the child goes first, then the parent, and the result
// is 2.
int cAnswer::FreeLeftovers() {
    int freed = 0;
    // Freeing an object frees its subtree, which may take further list entries with it, so
    // the walk starts again from the head after each one.
    for (;;) {
        sObject* o = sObject::globallist.GetHead();
        while (o && o->m_pLoader != this) o = sAutoList::GetNext(o);
        if (!o) break;
        // Only this loader's hold is given up: an object someone else holds survives, off the list.
        sAutoList::Remove(o);
        // Already off the list, the object is not met again even if DeleteMe leaves it alive, so
        // the loop ends. It is detached first so that its parent does not go on listing it as a
        // child.
        if (o->m_pParent) o->m_pParent->RemoveChild(o, 0, 0);
        o->DeleteMe();
        freed++;
    }
    return freed;
}

int cAnswer::Answer(int request, int a, int b) {
    // Unknown requests leave the objects and the error text alone; -1 cannot be mistaken for a
    // count.
    if (request != 0 || a != 0 || b != 0) return -1;
    m_sError.clear();
    return FreeLeftovers();
}

// The size is held to the limit before memory is taken. An empty file reads as success with no
// bytes, and ParseSceneFile then refuses it.
static bool ReadWholeSceneFile(const std::string& path, std::vector<uint8_t>* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && (unsigned long)size <= SCENE_MAX_FILE_BYTES && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out->resize((size_t)size);
        ok = std::fread(out->data(), 1, out->size(), f) == out->size();
    }
    std::fclose(f);
    return ok;
}

bool cAnswer::Load(const char* path) {
    std::string host;
    std::vector<uint8_t> bytes;
    sSceneFile scene;
    if (!ResolveScenePath(path, &host) || !ReadWholeSceneFile(host, &bytes)) {
        m_sError = "cannot read the scene file";
        return false;
    }
    // Parsing comes before FreeLeftovers, so a refused file leaves the objects of the last load in
    // place.
    if (!ParseSceneFile(bytes.data(), bytes.size(), &scene, &m_sError)) return false;
    FreeLeftovers();

    // Textures are kept by the manager under the file's path and their own name, so that a
    // scene loaded again finds its textures there.
    std::vector<sTexture*> textures;
    for (const sSceneFileTexture& t : scene.textures) {
        // For file /d/a.dat and texture t the key is /d/a.dat|t, so equal texture names in two
        // files stay apart. When the key is found, this file's picture data is not used.
        std::string name = host + "|" + t.name;
        sTexture* tex = Tex.GetTexture(name.c_str());
        if (!tex)
            tex = Tex.AddTexture(name.c_str(), t.data.data(), t.data.size(), TEXTURE_MIPMAP | TEXTURE_CLAMP,
                                 TEXTURE_FORMAT_BGRA32, 0, 0, 2, 0, 1);
        if (tex) tex->AddRef(); // held while the scene is made
        // A texture that could not be made is stored as null, to keep positions here equal to the
        // file's indices.
        textures.push_back(tex);
    }
    std::vector<sMaterial*> materials;
    for (const sSceneFileMaterial& m : scene.materials) {
        sMaterial* mat = new sMaterial(-1, m.diffuse, m.specular, m.emissive, m.power, m.flags,
                                       m.texture >= 0 ? textures[m.texture] : nullptr, nullptr);
        mat->AddRef();
        materials.push_back(mat);
    }
    std::vector<sGeometry*> geometries;
    for (const sSceneFileGeometry& g : scene.geometries) {
        sGeometry* geo = new sGeometry;
        geo->AddRef();
        geo->m_Vertices = g.vertices;
        // The file's material indices become indices into the geometry's own list.
        std::vector<int> local(materials.size(), -1);
        for (const sTriangle& t : g.triangles) {
            // A material is added on its first use and its local index remembered: for triangles
            // using 3, 1, 3 there are two AddMaterial calls, and the third triangle takes the
            // index the first one got.
            if (local[t.material] < 0) local[t.material] = (int)geo->AddMaterial(materials[t.material]);
            geo->m_Triangles.push_back({{t.index[0], t.index[1], t.index[2]}, (uint32_t)local[t.material]});
        }
        geo->ComputeBox();
        geometries.push_back(geo);
    }
    std::vector<sObject*> objects;
    for (const sSceneFileObject& o : scene.objects) {
        // The parser has made sure that objects[o.parent] exists by now. m_pWorld may be null, and
        // the object then has no parent.
        sObject* parent = o.parent >= 0 ? objects[o.parent] : m_pWorld;
        sObject* obj = new sObject(parent, o.geometry >= 0 ? geometries[o.geometry] : nullptr);
        sObjectRecord record;
        std::memset(&record, 0, sizeof record);
        // The cleared record and the limit of OBJECT_NAME_MAX - 1 leave a zero byte after the
        // name.
        std::memcpy(record.name, o.name.data(), std::min(o.name.size(), (size_t)OBJECT_NAME_MAX - 1));
        record.local.Init(1, 1);
        for (int k = 0; k < 3; k++) record.local.m_vAxis[k] = o.axis[k];
        record.local.m_vPosition = o.position;
        record.visible = o.visible;
        obj->Load(record);
        obj->m_pLoader = this;
        objects.push_back(obj);
    }
    // Runs once the whole tree is linked; children get their world transforms through their
    // top-level object.
    for (size_t i = 0; i < objects.size(); i++)
        if (scene.objects[i].parent < 0) objects[i]->UpdateMatrix(1);
    // Drop the holds taken while making the scene; what nothing uses goes now.
    for (sGeometry* g : geometries) g->Release();
    for (sMaterial* m : materials) m->Release();
    for (sTexture* t : textures)
        if (t) t->Release();
    m_sError.clear();
    return true;
}
