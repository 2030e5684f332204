// The 3D engine's camera: view transform, projection, viewport, lights, rendering and picking.
//
// View space: x to the right, y up, z away from the eye (the camera's m_tView maps view space to
// world space; build it with Transform3D::GetMatrix(MATRIX_FROM_DIRECTION)). A world surface
// that faces the eye has a view-space normal with no y component when the camera is not tilted.
//
// The viewport is given as fractions of the engine viewport, y up: (left, bottom) - (right, top).
// In pixels it becomes m_iViewLeft..m_iViewRight and m_iViewTop..m_iViewBottom of the render
// target, rows counted from the top. Points handed to Pick and answered by ProjectToViewport are
// (x, bottom - row): x in pixels from the target's left, y in pixels up from m_iViewBottom.
//
// Projection of a view point (X, Y, Z):
//   x = cx + ((X / Z) / m_fAspect - m_fOffsetX) / (2 m_fPixelToUnit)
//   y = cy + ((Y / Z) - m_fOffsetY) / (2 m_fPixelToUnit)
// with cx = (left + right) / 2, cy = (bottom - top) / 2 and m_fPixelToUnit = tan(half field of
// view) / viewport height in pixels. Its inverse, the view point on the near plane under (x, y):
//   ((2 (x - cx) m_fPixelToUnit + m_fOffsetX) m_fAspect m_fNear, (2 (y - cy) m_fPixelToUnit + m_fOffsetY)
//   m_fNear, m_fNear)
// (GetViewRay); scaled by t it meets any plane the pointer is over.
#pragma once

#include "platform/gravik/scene.h"

// Lights a camera can hold.
#define CAMERA_LIGHTS_MAX 8

class sCamera : public sObject {
public:
    // left, bottom, right, top: the viewport as fractions of the engine viewport; farZ and nearZ
    // the clipping distances; tanHalfFov the tangent of half the vertical field of view; aspect
    // the pixel aspect factor (1 for square pixels).
    sCamera(sObject* parent, sGeometry* geometry, float left, float bottom, float right, float top,
            float farZ, float nearZ, float tanHalfFov, float aspect);
    // Gives each light of the list a DeleteMe.
    ~sCamera() override;
    int GetClassID() const override { return CLASS_CAMERA; }
    bool IsKindOf(int classId) const override {
        return classId == CLASS_CAMERA || sObject::IsKindOf(classId);
    }
    const char* GetRuntimeClass() const override { return "sCamera"; }
    // Cameras are not cloned: answers none.
    sObject* Clone() override { return nullptr; }
    using sObject::Render;

    void SetWorld(sObject* world) { m_pWorld = world; }
    sObject* GetWorld() const { return m_pWorld; }
    // Makes this the camera the immediate primitives are drawn with; refreshes the pixel viewport.
    void SetActive();
    // Queues the world as seen by the camera (drawn at the next BufferSwap or target read).
    void Render();
    // Clears the viewport: mask CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL (stencil is ignored),
    // colour 0xRRGGBBAA, z the depth to clear to (0: infinitely far).
    void ClearViewport(DWORD mask, DWORD colour, float z);
    void SetParameters(float left, float bottom, float right, float top, float farZ, float nearZ,
                       float tanHalfFov, float aspect, float offsetX, float offsetY);
    // The specular term of the lights, scaled by factor.
    void EnableSpecular(bool enable, float factor);

    // The light list holds the reference its caller raised for the light.
    bool AddLight(sObject* light);
    int GetLightCount() const { return m_iLightCount; }
    sObject* GetLight(int i) const { return i >= 0 && i < m_iLightCount ? m_apLights[i] : nullptr; }
    // Gives each light a DeleteMe and empties the list.
    void ClearLights();

    // The object drawn at the pixel (x, y) (y up from the viewport bottom), or none. Blended
    // surfaces are see-through for the pick.
    sObject* Pick(int x, int y);
    // The view-space point in pixels (x, y up from the viewport bottom) and z its view depth.
    Vector3 ProjectToViewport(const Vector3& viewPoint) const;
    // The view-space point on the near plane under (x, y).
    Vector3 GetViewRay(float x, float y) const;
    // Recomputes the pixel viewport from the fractions and the engine viewport.
    void RefreshViewport();

    Transform3D m_tView;
    // The viewport as given (fractions, y up).
    float m_fLeft, m_fBottom, m_fRight, m_fTop;
    // The viewport in render-target pixels (rows from the top).
    int m_iViewLeft, m_iViewTop, m_iViewRight, m_iViewBottom;
    float m_fPixelToUnit;
    float m_fOffsetX, m_fOffsetY;
    float m_fAspect;
    float m_fNear, m_fFar;
    float m_fTanHalfFov;
    bool m_bSpecular;
    float m_fSpecular;

private:
    sObject* m_pWorld;
    sObject* m_apLights[CAMERA_LIGHTS_MAX];
    int m_iLightCount;

    friend class sObject;
    void CollectObject(sObject* object);
    std::vector<sObject*> m_Collected;
};

// The camera made active last (none before the first SetActive, or after it was freed).
sCamera* GetActiveCamera();

// The render-target rectangle of the camera's viewport.
RECT GetCameraRect(const sCamera* camera);
