// The 3D engine's vectors and transforms.
#include "platform/gravik/gravik_math.h"

Vector3 VectorNormalize(const Vector3& a) {
    float len = VectorLength(a);
    // GetMatrix relies on this zero result to notice an up hint parallel to the aim.
    if (len <= 0.0f) return {0, 0, 0};
    return a * (1.0f / len);
}

// ---- Transform3D

// The rotation matrix about one axis, as three column axes.
static void AxisRotation(int axis, float angle, Vector3 out[3]) {
    // Positive angles turn y towards z, z towards x, and x towards y, for axes 0, 1 and 2 in that
    // order.
    float c = std::cos(angle), s = std::sin(angle);
    out[0] = {1, 0, 0};
    out[1] = {0, 1, 0};
    out[2] = {0, 0, 1};
    if (axis == 0) {
        out[1] = {0, c, s};
        out[2] = {0, -s, c};
    } else if (axis == 1) {
        out[0] = {c, 0, -s};
        out[2] = {s, 0, c};
    } else {
        out[0] = {c, s, 0};
        out[1] = {-s, c, 0};
    }
}

// a = outer * a (rotation parts only).
static void ApplyOuter(const Vector3 outer[3], Vector3 a[3]) {
    // The right side is computed in full from the old a[i] before it is stored, so updating in
    // place works as long as outer is a different array.
    for (int i = 0; i < 3; i++) a[i] = outer[0] * a[i].x + outer[1] * a[i].y + outer[2] * a[i].z;
}

void Transform3D::Init(int resetAxes, int resetPosition) {
    if (resetAxes) {
        m_vAxis[0] = {1, 0, 0};
        m_vAxis[1] = {0, 1, 0};
        m_vAxis[2] = {0, 0, 1};
        m_vRotation = {0, 0, 0};
        m_vScale = {1, 1, 1};
        // These aim fields do not describe the identity axes set above: rebuilding from them gives
        // x and y unchanged but a z axis of (0, 0, -1).
        m_vDirection = {0, 0, -1};
        m_vUp = {0, 1, 0};
        m_iAxisMode = AXIS_MODE_XYZ;
    }
    if (resetPosition) m_vPosition = {0, 0, 0};
}

void Transform3D::GetMatrix(int mode) {
    if (mode == MATRIX_FROM_DIRECTION) {
        Vector3 forward = VectorNormalize(m_vDirection);
        Vector3 right = VectorNormalize(VectorCross(forward, m_vUp));
        if (VectorLength(right) == 0.0f) right = {1, 0, 0}; // up parallel to the aim
        m_vAxis[0] = right;
        // Recomputed from the other two axes, so m_vUp need not be perpendicular to the aim.
        // m_vScale plays no part in this mode.
        m_vAxis[1] = VectorCross(right, forward);
        m_vAxis[2] = forward;
        return;
    }
    if (mode != MATRIX_FROM_ROTATION) return;
    // Order of the elementary rotations, first applied first.
    static const int kOrder[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
    // Names the angle used at each step. It differs from kOrder only in the last row, where z
    // turns by angle 1, x by angle 0 and y by angle 2.
    static const int kAngle[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {1, 0, 2}};
    // An unknown mode is treated as AXIS_MODE_XYZ, though the field keeps its value.
    int m = (m_iAxisMode >= 0 && m_iAxisMode <= 5) ? m_iAxisMode : 0;
    const float angles[3] = {m_vRotation.x, m_vRotation.y, m_vRotation.z};
    Vector3 r[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int step = 0; step < 3; step++) {
        Vector3 e[3];
        AxisRotation(kOrder[m][step], angles[kAngle[m][step]], e);
        // Each new turn is applied from the outside, so it is about the parent's fixed axes and
        // not the already turned ones.
        ApplyOuter(e, r);
    }
    // Scaling the finished axes changes their lengths but keeps them orthogonal, as the inverse
    // helpers require.
    m_vAxis[0] = r[0] * m_vScale.x;
    m_vAxis[1] = r[1] * m_vScale.y;
    m_vAxis[2] = r[2] * m_vScale.z;
}

void Transform3D::SetRotation(const Vector3& angles, int axisMode) {
    m_vRotation = angles;
    m_iAxisMode = axisMode;
    GetMatrix(MATRIX_FROM_ROTATION);
}

// ---- applying transforms

Vector3 VectorRotate(const Vector3& v, const Transform3D& t) {
    return t.m_vAxis[0] * v.x + t.m_vAxis[1] * v.y + t.m_vAxis[2] * v.z;
}

Vector3 VectorTransform(const Vector3& p, const Transform3D& t) {
    return t.m_vPosition + VectorRotate(p, t);
}

Vector3 VectorInverseRotate(const Vector3& v, const Transform3D& t) {
    Vector3 out;
    float* o = &out.x;
    for (int i = 0; i < 3; i++) {
        float len2 = VectorDot(t.m_vAxis[i], t.m_vAxis[i]);
        // Dividing by the squared length undoes the scale as well: on an axis of length 2, a
        // coordinate 3 becomes 6, the dot product 12, and 12 / 4 is 3 again. An axis scaled to
        // zero yields 0.
        o[i] = len2 > 0.0f ? VectorDot(v, t.m_vAxis[i]) / len2 : 0.0f;
    }
    return out;
}

Vector3 VectorInverseTransform(const Vector3& p, const Transform3D& t) {
    return VectorInverseRotate(p - t.m_vPosition, t);
}

void MatrixProduct(Transform3D* out, const Transform3D& a, const Transform3D& b) {
    *out = b;
    // Only axes and position are combined. The rotation, scale and aim fields remain b's, so
    // calling GetMatrix on the result would bring back b's own axes and lose a.
    for (int i = 0; i < 3; i++) out->m_vAxis[i] = VectorRotate(b.m_vAxis[i], a);
    out->m_vPosition = VectorTransform(b.m_vPosition, a);
}

void MatrixProductWithTranspose(Transform3D* out, const Transform3D& a, const Transform3D& b) {
    *out = b;
    for (int i = 0; i < 3; i++) out->m_vAxis[i] = VectorInverseRotate(b.m_vAxis[i], a);
    out->m_vPosition = VectorInverseTransform(b.m_vPosition, a);
}
