// The 3D engine's vectors and transforms: 3-vectors, Transform3D and the vector helpers.
//
// A Transform3D maps points of an object's local frame into its parent's frame:
// p' = m_vPosition + m_vAxis[0] * p.x + m_vAxis[1] * p.y + m_vAxis[2] * p.z. The three axes are
// kept orthogonal (rotations, optionally scaled); the inverse helpers rely on that.
#pragma once

#include <cmath>

struct Vector3 {
    float x, y, z;
};

inline Vector3 operator+(const Vector3& a, const Vector3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

// ---- vector helpers

inline Vector3 VectorAdd(const Vector3& a, const Vector3& b) {
    return a + b;
}
inline Vector3 VectorDifference(const Vector3& a, const Vector3& b) {
    return a - b;
}
inline Vector3 VectorScale(const Vector3& a, float s) {
    return a * s;
}
inline float VectorDot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 VectorCross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float VectorLength(const Vector3& a) {
    return std::sqrt(VectorDot(a, a));
}
// The unit vector along a; the zero vector stays zero.
Vector3 VectorNormalize(const Vector3& a);

// Rotation modes of Transform3D::SetRotation: which axis each angle turns about, and in which order.
#define AXIS_MODE_XYZ 0 // about x by angle 0, then y by angle 1, then z by angle 2
// About z by angle 1 first, then x by angle 0, then y by angle 2. A light turned this way with
// (-pi/4, -pi/2, 0) shines down and away from a viewer on the +z axis.
#define AXIS_MODE_PITCH_ROLL_YAW 5

// Modes of Transform3D::GetMatrix.
#define MATRIX_FROM_ROTATION 1 // axes from m_vRotation in m_iAxisMode, scaled by m_vScale
// Axes aimed along m_vDirection with m_vUp as the up hint: x right, y up, z forward. This is how a
// camera is placed; its view space is then x right, y up, z away from the eye.
#define MATRIX_FROM_DIRECTION 5

struct Transform3D {
    Vector3 m_vAxis[3];   // the local x, y and z axes in the parent frame
    Vector3 m_vPosition;  // the local origin in the parent frame
    Vector3 m_vRotation;  // angles (radians) for MATRIX_FROM_ROTATION
    Vector3 m_vScale;     // scale for MATRIX_FROM_ROTATION
    Vector3 m_vDirection; // aim for MATRIX_FROM_DIRECTION
    Vector3 m_vUp;        // up hint for MATRIX_FROM_DIRECTION
    int m_iAxisMode;      // AXIS_MODE_...

    // With resetAxes the axes become the identity (rotation 0, scale 1, direction -z, up +y);
    // with resetPosition the position becomes the origin.
    void Init(int resetAxes, int resetPosition);
    // Rebuilds the axes from the fields the mode names (MATRIX_FROM_...); the position is kept.
    void GetMatrix(int mode);
    // Stores the angles and the mode and rebuilds the axes from them.
    void SetRotation(const Vector3& angles, int axisMode);
    const Vector3& GetAxis(int i) const { return m_vAxis[i]; }
};

// Local point to parent frame and back; rotation-only forms for directions.
Vector3 VectorTransform(const Vector3& p, const Transform3D& t);
Vector3 VectorRotate(const Vector3& v, const Transform3D& t);
Vector3 VectorInverseTransform(const Vector3& p, const Transform3D& t);
Vector3 VectorInverseRotate(const Vector3& v, const Transform3D& t);

// out = a followed by b's parent: the transform of b's local frame seen from a's parent
// (a * b, a being the outer transform). out may alias neither a nor b.
void MatrixProduct(Transform3D* out, const Transform3D& a, const Transform3D& b);
// out = inverse(a) * b: b's frame seen from inside a's frame. Given a parent's and a child's
// world transforms, this is the child's local transform under that parent.
void MatrixProductWithTranspose(Transform3D* out, const Transform3D& a, const Transform3D& b);
