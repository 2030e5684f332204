// The 3D engine's camera: projection, lighting, scene rendering into batches, and picking.
#include "platform/gravik/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gravik/render.h"

// Turns a tree of scene objects into lit, clipped screen triangles for one camera, and finds the
// object under a pixel with the same geometry code. Render walks the world through
// sObject::Render, which refreshes world transforms and hands drawable objects back to the camera;
// BuildScene then transforms, lights and projects them into batches that are queued under a key.
// Pick gathers objects by its own walk and runs BuildScene with an owner list instead of lighting.
// Both refresh the pixel viewport first, since projection, clipping and keys read the stored pixel
// values. The pointer below is shared by all cameras and holds the one last made active.
static sCamera* s_pActiveCamera = nullptr;

sCamera* GetActiveCamera() {
    return s_pActiveCamera;
}

// ---- construction and parameters

sCamera::sCamera(sObject* parent, sGeometry* geometry, float left, float bottom, float right, float top,
                 float farZ, float nearZ, float tanHalfFov, float aspect)
    : sObject(parent, geometry), m_fLeft(0), m_fBottom(0), m_fRight(1), m_fTop(1), m_iViewLeft(0),
      m_iViewTop(0), m_iViewRight(0), m_iViewBottom(0), m_fPixelToUnit(0), m_fOffsetX(0), m_fOffsetY(0),
      m_fAspect(1), m_fNear(1), m_fFar(200), m_fTanHalfFov(0.5f), m_bSpecular(false), m_fSpecular(0),
      m_pWorld(nullptr), m_apLights{}, m_iLightCount(0) {
    m_tView.Init(1, 1);
    // Replaces the starting values of the initialiser list, applying the guards on the near
    // distance and the aspect; the offsets start at zero.
    SetParameters(left, bottom, right, top, farZ, nearZ, tanHalfFov, aspect, 0, 0);
}

// The active pointer is dropped here so that GetActiveCamera cannot answer a freed camera.
sCamera::~sCamera() {
    ClearLights();
    if (s_pActiveCamera == this) s_pActiveCamera = nullptr;
}

void sCamera::SetParameters(float left, float bottom, float right, float top, float farZ, float nearZ,
                            float tanHalfFov, float aspect, float offsetX, float offsetY) {
    m_fLeft = left;
    m_fBottom = bottom;
    m_fRight = right;
    m_fTop = top;
    m_fFar = farZ;
    // The near distance must stay above zero: clipping leaves vertices at z >= m_fNear, and
    // AddViewTriangle then takes 1 / z of them.
    m_fNear = nearZ > 0 ? nearZ : 1e-3f;
    m_fTanHalfFov = tanHalfFov;
    m_fAspect = aspect != 0 ? aspect : 1;
    m_fOffsetX = offsetX;
    m_fOffsetY = offsetY;
    RefreshViewport();
}

// Fractions count up from the bottom while target rows count down, hence the 1 - fraction for top
// and bottom. With a 480-row target, bottom 0.25 and top 1 give rows 0 to 360, a height of 360.
// Each edge is rounded by itself, so two viewports that share a fraction also share the pixel
// edge.
void sCamera::RefreshViewport() {
    int w = GetRenderTargetWidth(), h = GetRenderTargetHeight();
    m_iViewLeft = (int)std::lround(m_fLeft * w);
    m_iViewRight = (int)std::lround(m_fRight * w);
    m_iViewTop = (int)std::lround((1 - m_fTop) * h);
    m_iViewBottom = (int)std::lround((1 - m_fBottom) * h);
    int height = m_iViewBottom - m_iViewTop;
    // ProjectToViewport divides by this value, so a viewport without height must never reach
    // projection; Render and Pick both leave early in that case.
    m_fPixelToUnit = height > 0 ? m_fTanHalfFov / height : 0;
}

void sCamera::EnableSpecular(bool enable, float factor) {
    m_bSpecular = enable;
    m_fSpecular = factor;
}

void sCamera::SetActive() {
    s_pActiveCamera = this;
    RefreshViewport();
}

// Answers the pixel values as last computed, so RefreshViewport must have run since the target
// size or the fractions changed.
RECT GetCameraRect(const sCamera* camera) {
    return {camera->m_iViewLeft, camera->m_iViewTop, camera->m_iViewRight, camera->m_iViewBottom};
}

// ---- lights

bool sCamera::AddLight(sObject* light) {
    // On false the list has not taken the light, and the reference raised for it stays with the
    // caller.
    if (!light || m_iLightCount >= CAMERA_LIGHTS_MAX) return false;
    m_apLights[m_iLightCount++] = light;
    return true;
}

void sCamera::ClearLights() {
    while (m_iLightCount > 0) {
        // The count is lowered and the slot emptied before DeleteMe, so the list no longer shows
        // the light while it is being released.
        sObject* light = m_apLights[--m_iLightCount];
        m_apLights[m_iLightCount] = nullptr;
        light->DeleteMe();
    }
}

// ---- projection

Vector3 sCamera::ProjectToViewport(const Vector3& p) const {
    // cx is a target column, but cy is half the height measured up from m_iViewBottom, so the
    // result is y-up. For a 600 x 400 viewport at the origin, tangent 0.5 and aspect 1,
    // m_fPixelToUnit is 0.00125; without offsets the point (1, 1, 4) lands at 300 + 0.25 / 0.0025
    // = 400 across and 200 + 100 = 300 up.
    float cx = (m_iViewLeft + m_iViewRight) * 0.5f, cy = (m_iViewBottom - m_iViewTop) * 0.5f;
    // A point in the eye plane is divided by a tiny depth instead of zero; the depth answered is
    // still the real one.
    float z = p.z != 0 ? p.z : 1e-6f;
    return {cx + ((p.x / z) / m_fAspect - m_fOffsetX) / (2 * m_fPixelToUnit),
            cy + ((p.y / z) - m_fOffsetY) / (2 * m_fPixelToUnit), p.z};
}

// Undoes ProjectToViewport step by step, so the two must change together. The offset is added
// before the aspect is multiplied in, because projection divides by the aspect before subtracting
// the offset.
Vector3 sCamera::GetViewRay(float x, float y) const {
    float cx = (m_iViewLeft + m_iViewRight) * 0.5f, cy = (m_iViewBottom - m_iViewTop) * 0.5f;
    return {(2 * (x - cx) * m_fPixelToUnit + m_fOffsetX) * m_fAspect * m_fNear,
            (2 * (y - cy) * m_fPixelToUnit + m_fOffsetY) * m_fNear, m_fNear};
}

// ---- collecting the visible objects

void sObject::Render(sCamera* camera) {
    // The parent's m_tWorld must already be current, which the top-down walk provides for
    // children; for the first object the caller has to see to it.
    if (m_pParent)
        MatrixProduct(&m_tWorld, m_pParent->m_tWorld, m_tLocal);
    else
        m_tWorld = m_tLocal;
    m_bChanged = 0;
    camera->CollectObject(this);
    // A hidden child hides its whole subtree. The object itself is not tested here, so
    // sCamera::Render checks the world's own flag.
    for (sObject* c = m_pFirstChild; c; c = c->m_pNextSibling)
        if (c->m_bVisible) c->Render(camera);
    AfterRender(camera);
}

void sCamera::CollectObject(sObject* object) {
    // Stores a plain pointer without a reference, so the object must live until Render has built
    // its batches.
    if (object->m_pGeometry && !object->m_pGeometry->m_Triangles.empty()) m_Collected.push_back(object);
}

// ---- building screen triangles

namespace {
// A vertex in view space with what is interpolated along it.
struct ViewVertex {
    Vector3 p;
    // s is a single specular intensity without a colour, kept apart from the lit r, g and b.
    float u, v, r, g, b, a, s;
};

// Lights are brought into view space once per build, so that the work per vertex needs no further
// light transform. Ambient lights are summed into one colour and take none of the directional
// slots.
struct LightSet {
    Vector3 ambient;
    int count;
    Vector3 toLight[CAMERA_LIGHTS_MAX]; // view space, unit
    Vector3 colour[CAMERA_LIGHTS_MAX];
};

// What one triangle is drawn with.
struct MaterialState {
    Vector3 diffuse, emissive;
    float alpha, specular, power;
    bool unlit, twoSided, blended;
    const sTexture* texture;
};
} // namespace

// Reads 0xRRGGBBAA and leaves the alpha byte out; 0x404040FF gives 64 / 255, about 0.25, in each
// channel.
static Vector3 ColourOf(DWORD c) {
    return {(float)(c >> 24) / 255.0f, (float)((c >> 16) & 0xFF) / 255.0f, (float)((c >> 8) & 0xFF) / 255.0f};
}

static MaterialState DescribeMaterial(const sMaterial* m) {
    MaterialState s;
    if (!m) {
        // No material means plain white: lit, opaque, one-sided and untextured.
        s = {{1, 1, 1}, {0, 0, 0}, 1, 0, 1, false, false, false, nullptr};
        return s;
    }
    s.diffuse = ColourOf(m->m_dwDiffuse);
    s.emissive = ColourOf(m->m_dwEmissive);
    s.alpha = (float)(m->m_dwDiffuse & 0xFF) / 255.0f;
    Vector3 sc = ColourOf(m->m_dwSpecular);
    s.specular = (sc.x + sc.y + sc.z) / 3.0f;
    // An exponent of zero would make the highlight equally strong at every angle, so values that
    // are not positive become 1.
    s.power = m->m_fPower > 0 ? m->m_fPower : 1;
    s.unlit = m->m_dwFlags & MATERIAL_UNLIT;
    s.twoSided = m->m_dwFlags & MATERIAL_TWO_SIDED;
    s.texture = m->m_pTexture;
    // Any one of three things makes a material see-through: its flag, a diffuse alpha byte below
    // 0xFF, or a texture that is not opaque. The result decides the drawing pass, whether depth is
    // written, and whether Pick can hit the surface.
    s.blended = (m->m_dwFlags & MATERIAL_BLENDED) || s.alpha < 1.0f || (s.texture && !s.texture->IsOpaque());
    return s;
}

static void LightVertex(ViewVertex* out, const Vector3& p, Vector3 n, const MaterialState& m,
                        const LightSet& lights, float specularFactor) {
    out->a = m.alpha;
    out->s = 0;
    // Unlit surfaces take the diffuse colour as it is, with no emissive or specular term.
    if (m.unlit) {
        out->r = m.diffuse.x, out->g = m.diffuse.y, out->b = m.diffuse.z;
        return;
    }
    // The eye is the origin of view space, so the direction to it is the negated position.
    Vector3 toEye = VectorNormalize(p * -1.0f);
    // The back of a two-sided surface is lit as if its normal pointed to the eye.
    if (m.twoSided && VectorDot(n, toEye) < 0) n = n * -1.0f;
    Vector3 light = lights.ambient;
    float spec = 0;
    for (int i = 0; i < lights.count; i++) {
        float d = VectorDot(n, lights.toLight[i]);
        // A light behind the surface adds neither diffuse nor specular light.
        if (d <= 0) continue;
        light = light + lights.colour[i] * d;
        if (specularFactor > 0 && m.specular > 0) {
            // The highlight is strongest where the normal matches the direction halfway between
            // light and eye.
            Vector3 half = VectorNormalize(lights.toLight[i] + toEye);
            float h = VectorDot(n, half);
            if (h > 0) {
                Vector3 c = lights.colour[i];
                spec += std::pow(h, m.power) * (c.x + c.y + c.z) / 3.0f;
            }
        }
    }
    // Several lights can add up past 1, for example ambient 0.25 plus a full-on light of 1, so
    // each channel is capped.
    out->r = std::min(1.0f, m.diffuse.x * light.x + m.emissive.x);
    out->g = std::min(1.0f, m.diffuse.y * light.y + m.emissive.y);
    out->b = std::min(1.0f, m.diffuse.z * light.z + m.emissive.z);
    out->s = std::min(1.0f, spec * specularFactor * m.specular);
}

// Runs on view-space vertices before the perspective division, where attributes still vary
// linearly along an edge.
static ViewVertex Lerp(const ViewVertex& a, const ViewVertex& b, float t) {
    ViewVertex o;
    o.p = a.p + (b.p - a.p) * t;
    o.u = a.u + (b.u - a.u) * t;
    o.v = a.v + (b.v - a.v) * t;
    o.r = a.r + (b.r - a.r) * t;
    o.g = a.g + (b.g - a.g) * t;
    o.b = a.b + (b.b - a.b) * t;
    o.a = a.a + (b.a - a.a) * t;
    o.s = a.s + (b.s - a.s) * t;
    return o;
}

// Clips a view-space triangle to z >= nearZ, projects it and adds the front-facing pieces
// (both sides when twoSided). Answers how many triangles were added.
static int AddViewTriangle(const sCamera& cam, const ViewVertex in[3], bool twoSided, int flags, int texture,
                           RasterBatch* batch) {
    // Cutting a triangle with one plane leaves at most four corners.
    ViewVertex poly[4];
    int n = 0;
    for (int i = 0; i < 3; i++) {
        const ViewVertex &a = in[i], &b = in[(i + 1) % 3];
        bool ina = a.p.z >= cam.m_fNear, inb = b.p.z >= cam.m_fNear;
        if (ina) poly[n++] = a;
        // An edge is cut only when its ends lie on different sides, so the divisor is never zero.
        // With near 1 and depths 3 and 0.5, t is -2 / -2.5 = 0.8, which gives depth 1.
        if (ina != inb) poly[n++] = Lerp(a, b, (cam.m_fNear - a.p.z) / (b.p.z - a.p.z));
    }
    if (n < 3) return 0;
    // The far distance only rejects triangles that lie wholly beyond it; one that crosses it is
    // drawn uncut.
    if (in[0].p.z > cam.m_fFar && in[1].p.z > cam.m_fFar && in[2].p.z > cam.m_fFar) return 0;
    RasterVertex rv[4];
    for (int i = 0; i < n; i++) {
        Vector3 s = cam.ProjectToViewport(poly[i].p);
        rv[i] = {s.x,
                 cam.m_iViewBottom - s.y,
                 1.0f / poly[i].p.z,
                 poly[i].u,
                 poly[i].v,
                 poly[i].r,
                 poly[i].g,
                 poly[i].b,
                 poly[i].a,
                 poly[i].s};
    }
    // Front faces (counter-clockwise seen from the eye) turn clockwise on the y-down target.
    float det = (rv[1].x - rv[0].x) * (rv[2].y - rv[0].y) - (rv[2].x - rv[0].x) * (rv[1].y - rv[0].y);
    // The first three corners decide for the whole piece, as clipping keeps it flat and convex.
    // The y-up triangle (0,0), (1,0), (0,1) has rows 0, 0, -1 and det -1, so it is kept. One-sided
    // triangles without area are dropped too.
    if (det >= 0 && !twoSided) return 0;
    int added = 0;
    // Splits the polygon into a fan: four corners give (0, 1, 2) and (0, 2, 3).
    for (int i = 1; i + 1 < n; i++) {
        RasterVertex t[3] = {rv[0], rv[i], rv[i + 1]};
        // The count is measured on the batch, so it matches what AddTriangle really appended;
        // BuildScene needs it exact to keep its owner list in step.
        size_t before = batch->triangles.size();
        batch->AddTriangle(t, flags, texture);
        added += (int)(batch->triangles.size() - before);
    }
    return added;
}

// The lights of the list as seen from the camera.
static LightSet GatherLights(const sCamera& cam) {
    LightSet set = {{0, 0, 0}, 0, {}, {}};
    for (int i = 0; i < cam.GetLightCount(); i++) {
        sObject* o = cam.GetLight(i);
        // The list accepts any object, so the kind is checked before the cast.
        if (!o->IsKindOf(CLASS_LIGHT)) continue;
        sLight* light = static_cast<sLight*>(o);
        if (o->IsKindOf(CLASS_AMBIENT_LIGHT)) {
            set.ambient = set.ambient + light->GetIntensityColour();
        } else if (o->IsKindOf(CLASS_PARALLEL_LIGHT) && set.count < CAMERA_LIGHTS_MAX) {
            Vector3 dir = static_cast<sParallelLight*>(o)->GetDirection();
            // The light's direction is reversed to point from the surface to the light, then
            // turned into view space without translation.
            set.toLight[set.count] = VectorNormalize(VectorInverseRotate(dir * -1.0f, cam.m_tView));
            set.colour[set.count] = light->GetIntensityColour();
            set.count++;
        }
    }
    return set;
}

// Which triangles a build takes: all (the opaque ones, then the see-through ones after them),
// only the opaque ones, or only the see-through ones.
enum class SceneParts { kAll, kOpaque, kSeeThrough };

// Builds the triangles of the collected objects; with owners, records the object of each
// triangle and skips the see-through ones (the pick), without lighting.
static void BuildScene(const sCamera& cam, const std::vector<sObject*>& objects, RasterBatch* batch,
                       std::vector<sObject*>* owners, SceneParts parts = SceneParts::kAll) {
    LightSet lights = GatherLights(cam);
    float specular = cam.m_bSpecular ? cam.m_fSpecular : 0;
    std::vector<RasterTriangle> blended;
    std::vector<Vector3> pos, nrm;
    for (sObject* object : objects) {
        const sGeometry& g = *object->m_pGeometry;
        // Skips the vertex work for objects that have nothing see-through. Triangles whose
        // material index is out of range use the plain material, which is opaque, so none is lost.
        if (parts == SceneParts::kSeeThrough) {
            bool any = false;
            for (const sMaterial* m : g.m_Materials) any = any || DescribeMaterial(m).blended;
            if (!any) continue;
        }
        Transform3D toView;
        // Uses the stored m_tWorld, so the collecting walk must have refreshed it first.
        MatrixProductWithTranspose(&toView, cam.m_tView, object->m_tWorld);
        pos.resize(g.m_Vertices.size());
        nrm.resize(g.m_Vertices.size());
        for (size_t i = 0; i < g.m_Vertices.size(); i++) {
            pos[i] = VectorTransform(g.m_Vertices[i].position, toView);
            nrm[i] = VectorNormalize(VectorRotate(g.m_Vertices[i].normal, toView));
        }
        std::vector<MaterialState> states;
        for (const sMaterial* m : g.m_Materials) states.push_back(DescribeMaterial(m));
        MaterialState plain = DescribeMaterial(nullptr);
        for (const sTriangle& t : g.m_Triangles) {
            const MaterialState& m = t.material < states.size() ? states[t.material] : plain;
            if (owners && m.blended) continue;
            if ((parts == SceneParts::kOpaque && m.blended) || (parts == SceneParts::kSeeThrough && !m.blended))
                continue;
            ViewVertex v[3];
            for (int k = 0; k < 3; k++) {
                uint32_t idx = t.index[k];
                const sVertex& src = g.m_Vertices[idx];
                v[k].p = pos[idx];
                v[k].u = src.u;
                v[k].v = src.v;
                if (owners)
                    v[k].r = v[k].g = v[k].b = v[k].a = 1, v[k].s = 0;
                else
                    LightVertex(&v[k], pos[idx], nrm[idx], m, lights, specular);
            }
            // See-through triangles test depth but do not write it, so they are hidden by opaque
            // ones yet never hide what is drawn after them.
            int flags = RASTER_DEPTH_TEST | (m.blended ? RASTER_BLEND : RASTER_DEPTH_WRITE);
            if (m.texture && (m.texture->GetFlags() & TEXTURE_CLAMP)) flags |= RASTER_CLAMP;
            int texture = owners ? -1 : batch->UseTexture(m.texture);
            if (m.blended && !owners && parts == SceneParts::kAll) {
                // See-through triangles are drawn after the opaque ones, in their own order.
                RasterBatch side;
                // The texture index was handed out by the main batch, so the side batch carries
                // the same table.
                side.textures = batch->textures;
                AddViewTriangle(cam, v, m.twoSided, flags, texture, &side);
                blended.insert(blended.end(), side.triangles.begin(), side.triangles.end());
                continue;
            }
            int added = AddViewTriangle(cam, v, m.twoSided, flags, texture, batch);
            // One entry per added triangle keeps owners[i] matched to triangles[i]; a clipped
            // triangle may need two entries, a culled one none.
            if (owners) owners->insert(owners->end(), added, object);
        }
    }
    batch->triangles.insert(batch->triangles.end(), blended.begin(), blended.end());
}

// ---- the frame key: everything a render depends on

static void PushFloat(std::vector<uint32_t>* key, float f) {
    // Copies the bits, so keys compare exactly; 0 and -0 count as different, which costs a rebuild
    // at worst.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    key->push_back(u);
}

static void PushTransform(std::vector<uint32_t>* key, const Transform3D& t) {
    for (int i = 0; i < 3; i++)
        PushFloat(key, t.m_vAxis[i].x), PushFloat(key, t.m_vAxis[i].y), PushFloat(key, t.m_vAxis[i].z);
    PushFloat(key, t.m_vPosition.x), PushFloat(key, t.m_vPosition.y), PushFloat(key, t.m_vPosition.z);
}

// What every render of the camera depends on: its view and its lights.
static std::vector<uint32_t> FrameKeyHead(const sCamera& cam) {
    std::vector<uint32_t> key;
    key.push_back(0x52454E44); // marks a scene render
    key.push_back((uint32_t)cam.m_iViewLeft), key.push_back((uint32_t)cam.m_iViewTop);
    key.push_back((uint32_t)cam.m_iViewRight), key.push_back((uint32_t)cam.m_iViewBottom);
    // The field of view enters through m_fPixelToUnit. With specular off a 0 stands in for the
    // factor, as in BuildScene, so changing an unused factor does not alter the key.
    for (float f : {cam.m_fPixelToUnit, cam.m_fOffsetX, cam.m_fOffsetY, cam.m_fAspect, cam.m_fNear,
                    cam.m_fFar, cam.m_bSpecular ? cam.m_fSpecular : 0.0f})
        PushFloat(&key, f);
    PushTransform(&key, cam.m_tView);
    LightSet lights = GatherLights(cam);
    for (float f : {lights.ambient.x, lights.ambient.y, lights.ambient.z}) PushFloat(&key, f);
    for (int i = 0; i < lights.count; i++) {
        for (float f : {lights.toLight[i].x, lights.toLight[i].y, lights.toLight[i].z, lights.colour[i].x,
                        lights.colour[i].y, lights.colour[i].z})
            PushFloat(&key, f);
    }
    return key;
}

// What an object's triangles depend on: its geometry, place and materials.
static void PushObjectKey(std::vector<uint32_t>* key, const sObject* o) {
    // The serial stands for all vertices and triangles; a mesh edit that keeps the same serial
    // goes unnoticed by the key.
    key->push_back(o->m_pGeometry->m_uSerial);
    PushTransform(key, o->m_tWorld);
    for (const sMaterial* m : o->m_pGeometry->m_Materials) {
        key->push_back(m->m_dwDiffuse), key->push_back(m->m_dwSpecular), key->push_back(m->m_dwEmissive);
        PushFloat(key, m->m_fPower);
        key->push_back(m->m_dwFlags);
        key->push_back(m->m_pTexture ? m->m_pTexture->GetSerial() : 0);
    }
}

// ---- render, clear, pick

void sCamera::Render() {
    if (!HasRenderTarget() || !m_pWorld) return;
    RefreshViewport();
    if (m_iViewRight <= m_iViewLeft || m_iViewBottom <= m_iViewTop) return;
    m_Collected.clear();
    sObject* world = m_pWorld;
    if (world->m_bVisible) {
        // The world's own parents (if any) place it.
        Transform3D place = world->m_pParent ? ComputeWorldTransform(world->m_pParent) : Transform3D{};
        if (world->m_pParent) {
            // sObject::Render multiplies by the parent's stored m_tWorld, so the fresh transform
            // is put there for the walk and the old value is restored afterwards.
            sObject* parent = world->m_pParent;
            Transform3D saved = parent->m_tWorld;
            parent->m_tWorld = place;
            world->Render(this);
            parent->m_tWorld = saved;
        } else {
            world->Render(this);
        }
    }
    // Each object's opaque triangles are a command of their own, so that a frame in which one
    // object changed starts from the target as the objects before it left it (the renderer keeps
    // that) and reuses their triangles; the see-through triangles of all the objects follow as
    // the last command. The triangles and their order are those of one batch of the whole scene.
    RECT rect = GetCameraRect(this);
    const std::vector<uint32_t> head = FrameKeyHead(*this);
    std::vector<sObject*> one(1);
    for (sObject* object : m_Collected) {
        one[0] = object;
        std::vector<uint32_t> key = head;
        PushObjectKey(&key, object);
        // A batch already queued under an equal key is used again, which spares the transforming
        // and lighting.
        std::shared_ptr<const RasterBatch> batch = FindQueuedBatch(key);
        if (!batch) {
            auto built = std::make_shared<RasterBatch>();
            BuildScene(*this, one, built.get(), nullptr, SceneParts::kOpaque);
            batch = built;
        }
        if (!batch->triangles.empty()) QueueBatch(rect, std::move(key), batch, false);
    }
    std::vector<uint32_t> key = head;
    for (const sObject* object : m_Collected) PushObjectKey(&key, object);
    // Without this mark, a scene of one object would have the same key here as for its opaque
    // part, and the lookup could answer the wrong batch.
    key.push_back(0x42454E44); // marks the see-through part
    std::shared_ptr<const RasterBatch> batch = FindQueuedBatch(key);
    if (!batch) {
        auto built = std::make_shared<RasterBatch>();
        BuildScene(*this, m_Collected, built.get(), nullptr, SceneParts::kSeeThrough);
        batch = built;
    }
    if (!batch->triangles.empty()) QueueBatch(rect, std::move(key), batch, false);
    // The pointers are not owned, so none are kept after the call.
    m_Collected.clear();
}

void sCamera::ClearViewport(DWORD mask, DWORD colour, float z) {
    RefreshViewport();
    QueueClear(GetCameraRect(this), mask, colour, z);
}

// Collects the visible objects under the world with fresh world transforms, without the
// virtual Render (nothing is drawn).
static void CollectForPick(sObject* object, const Transform3D& parentWorld, std::vector<sObject*>* out) {
    // Refreshes m_tWorld as Render does, but leaves m_bChanged alone and does not call
    // AfterRender.
    MatrixProduct(&object->m_tWorld, parentWorld, object->m_tLocal);
    if (object->m_pGeometry && !object->m_pGeometry->m_Triangles.empty()) out->push_back(object);
    for (sObject* c = object->GetFirstChild(); c; c = c->GetNextSibling())
        if (c->m_bVisible) CollectForPick(c, object->m_tWorld, out);
}

sObject* sCamera::Pick(int x, int y) {
    if (!m_pWorld || !m_pWorld->m_bVisible) return nullptr;
    RefreshViewport();
    // Turns the y-up pixel into a target row. With top 0 and bottom 400, y = 1 is row 399 and y =
    // 400 is row 0, while y = 0 gives row 400 and is refused.
    int row = m_iViewBottom - y;
    if (x < m_iViewLeft || x >= m_iViewRight || row < m_iViewTop || row >= m_iViewBottom) return nullptr;
    std::vector<sObject*> objects;
    Transform3D root = m_pWorld->m_pParent ? ComputeWorldTransform(m_pWorld->m_pParent) : Transform3D{};
    if (!m_pWorld->m_pParent) root.Init(1, 1);
    CollectForPick(m_pWorld, root, &objects);
    RasterBatch batch;
    std::vector<sObject*> owners;
    // Passing owners leaves out see-through triangles and lighting, so the batch holds only what
    // can be hit.
    BuildScene(*this, objects, &batch, &owners);
    // The nearest surface wins; on equal depth the later one, as the depth test draws it.
    sObject* best = nullptr;
    // Inverse depth grows towards the eye: depth 4 gives 0.25 and beats depth 5 with 0.2. Starting
    // at 0 lets any covering triangle in front of the eye win first.
    float bestInvZ = 0;
    for (size_t i = 0; i < batch.triangles.size(); i++) {
        float invZ;
        if (RasterTriangleCovers(batch.triangles[i], x, row, &invZ) && invZ >= bestInvZ) {
            bestInvZ = invZ;
            best = owners[i];
        }
    }
    return best;
}
