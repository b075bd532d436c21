// render/ground_magnified.cpp — which ground triangles are seen only magnified. Their pixels
// all take the magnification filter, so they can be drawn with the minification filter set
// to the same: the picture does not change, and a software GL no longer works out a mip
// level for every pixel.
#include "render/ground_internal.h"

#include <algorithm>

namespace {

// At most this many texels a pixel step counts as magnified: below 1 with room for the
// drivers' approximations of the step (up to sqrt 2 over the exact length) and for the
// differences they take across a pixel quad instead of the derivative.
constexpr float magnified_limit = 0.65f;

} // namespace

float ground_focal() {
    if (!gl.GetFloatv || !gl.GetIntegerv) return 0;
    GLfloat projection[16] = {};
    GLint viewport[4] = {};
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    gl.GetIntegerv(GL_VIEWPORT, viewport);
    // A perspective projection: the first two diagonal entries are the reciprocal half
    // extents at distance 1.
    if (projection[15] != 0 || projection[11] != -1) return 0;
    float fx = projection[0] * viewport[2] / 2, fy = projection[5] * viewport[3] / 2;
    return std::max(0.0f, std::min(fx, fy));
}

// A point at view depth z and distance r from the eye, on a plane at distance h from the
// eye, is seen at an angle whose cosine is h / r: one pixel step (at most 1 / focal of the
// view depth across the view) spans at most z r / (focal h) units on the plane. Over the
// triangle z and r are at most their largest values at the corners.
bool ground_triangle_magnified(const float* a, const float* b, const float* c,
                               const ground_sight& v) {
    if (v.focal <= 0) return false;
    const float* p[3] = {a, b, c};
    float z = 0, r2 = 0;
    for (const float* q : p) {
        float dx = q[0] - v.eye[0], dy = q[1] - v.eye[1], dz = q[2] - v.eye[2];
        z = std::max(z, dx * v.view[0] + dy * v.view[1] + dz * v.view[2]);
        r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
    }
    float e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    float e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                  e1[0] * e2[1] - e1[1] * e2[0]};
    float n2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    float hn = n[0] * (a[0] - v.eye[0]) + n[1] * (a[1] - v.eye[1]) + n[2] * (a[2] - v.eye[2]);
    // texels z r / (focal h) <= limit, squared, with h |n| = |hn|.
    float lhs = v.texels_per_unit * z, rhs = magnified_limit * v.focal;
    return lhs * lhs * r2 * n2 <= rhs * rhs * hn * hn;
}
