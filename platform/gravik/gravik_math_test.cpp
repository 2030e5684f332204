// Tests of the engine's transforms: inverse helpers, the camera aim and the light rotation.
#include "platform/gravik/gravik_math.h"

#include <gtest/gtest.h>

namespace {

// The default tolerance suits values near 1; callers working with larger coordinates pass a wider
// one.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

Transform3D Rotated(Vector3 angles, int mode, Vector3 position, Vector3 scale = {1, 1, 1}) {
    Transform3D t;
    t.Init(1, 1);
    // The scale has to be in place before SetRotation, which bakes it into the axes.
    t.m_vScale = scale;
    t.SetRotation(angles, mode);
    t.m_vPosition = position;
    return t;
}

} // namespace

TEST(GravikMathTest, InverseTransformsUndoTheirForwardForms) {
    const Transform3D cases[] = {
        Rotated({0, 0, 0}, AXIS_MODE_XYZ, {0, 0, 0}),
        Rotated({0.3f, -1.1f, 2.0f}, AXIS_MODE_XYZ, {1, -2, 3}),
        Rotated({-0.78f, -1.57f, 0}, AXIS_MODE_PITCH_ROLL_YAW, {0, 100, 100}),
        Rotated({0, 3.14159265f, 0}, AXIS_MODE_XYZ, {0, 3, 0.74f}),
        Rotated({0.5f, 0.25f, -0.75f}, 2, {4, 4, 4}, {2, 0.5f, 3}),
    };
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-5, 0.5f, 12}};
    for (const Transform3D& t : cases) {
        for (const Vector3& p : points) {
            // Positions reach 100 in these cases, where neighbouring floats are already about 8e-6
            // apart, so the default tolerance would be too tight. The last case has unequal
            // scales, which fails unless the inverse divides by the squared axis length.
            ExpectNear(VectorInverseTransform(VectorTransform(p, t), t), p, 1e-4f);
            ExpectNear(VectorInverseRotate(VectorRotate(p, t), t), p, 1e-4f);
        }
    }
}

TEST(GravikMathTest, ProductWithTransposeGivesTheLocalTransformUnderAParent) {
    Transform3D parent = Rotated({0.2f, 0.4f, -0.3f}, AXIS_MODE_XYZ, {-7, 3, 0});
    Transform3D child = Rotated({0, 3.14159265f, 0}, AXIS_MODE_XYZ, {1, 2, 0.76f});
    Transform3D local, back;
    MatrixProductWithTranspose(&local, parent, child);
    // Putting the local transform back under the parent must restore the child's world transform,
    // which checks both products against each other.
    MatrixProduct(&back, parent, local);
    ExpectNear(back.m_vPosition, child.m_vPosition, 1e-4f);
    for (int i = 0; i < 3; i++) ExpectNear(back.m_vAxis[i], child.m_vAxis[i], 1e-5f);
}

TEST(GravikMathTest, CameraAimLooksDownTheDirectionWithYUp) {
    Transform3D cam;
    cam.Init(1, 1);
    cam.m_vPosition = {0, 0, 45};
    // Deliberately not a unit vector: the unit axes expected below show that the aim is
    // normalized.
    cam.m_vDirection = {0, 0, -45};
    cam.m_vUp = {0, 1, 0};
    cam.GetMatrix(MATRIX_FROM_DIRECTION);
    ExpectNear(cam.GetAxis(0), {1, 0, 0});
    ExpectNear(cam.GetAxis(1), {0, 1, 0});
    ExpectNear(cam.GetAxis(2), {0, 0, -1});
    // The world origin lies 45 ahead of the eye; world +x to the right.
    ExpectNear(VectorInverseTransform({0, 0, 0}, cam), {0, 0, 45});
    // The offset from the eye is (2, 1, -45), and its dot product with the forward axis (0, 0, -1)
    // gives the depth of 45.
    ExpectNear(VectorInverseTransform({2, 1, 0}, cam), {2, 1, 45});
}

TEST(GravikMathTest, TheBoardLightShinesDownAndAwayFromTheEye) {
    Transform3D t = Rotated({-3.14159265f / 4, -3.14159265f / 2, 0}, AXIS_MODE_PITCH_ROLL_YAW, {0, 100, 100});
    // The turn about z comes first and leaves (0, 0, -1) alone; the turn about x by -pi/4 then
    // tips it down to (0, -0.707, -0.707). In the opposite order, the z turn would swing the
    // downward part to the side, giving (-0.707, 0, -0.707).
    Vector3 shine = VectorRotate({0, 0, -1}, t);
    ExpectNear(shine, {0, -0.70710678f, -0.70710678f});
}

TEST(GravikMathTest, InitResetsWhatItIsAskedTo) {
    Transform3D t = Rotated({1, 2, 3}, AXIS_MODE_XYZ, {4, 5, 6});
    t.Init(0, 1);
    ExpectNear(t.m_vPosition, {0, 0, 0});
    // An identity x axis would sum to 0 here, while the turned one has a z part of about -0.91, so
    // the sum tells whether the axes were kept.
    EXPECT_GT(std::fabs(t.m_vAxis[0].y) + std::fabs(t.m_vAxis[0].z), 0.1f) << "axes kept";
    t.m_vPosition = {1, 1, 1};
    // The opposite request: the axes are reset and the position just set must survive.
    t.Init(1, 0);
    ExpectNear(t.m_vAxis[0], {1, 0, 0});
    ExpectNear(t.m_vPosition, {1, 1, 1});
}
