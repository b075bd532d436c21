// render/view_cull.cpp — the view frustum's planes from the clip matrix and the sphere test.
#include "render/view_cull.h"

#include "platform/gl.h"

#include <cmath>

view_frustum view_frustum_from(const float projection[16], const float model_view[16]) {
    // clip = P × M; element (row r, column c) sits at [c * 4 + r].
    double clip[4][4]; // [row][column]
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += (double)projection[k * 4 + r] * model_view[c * 4 + k];
            clip[r][c] = sum;
        }
    // Inside when -w <= x, y, z <= w: each plane is the last row plus or minus another.
    view_frustum f;
    for (int i = 0; i < 6; ++i) {
        int axis = i / 2;
        double sign = i % 2 ? -1 : 1;
        double* p = f.planes[i];
        for (int c = 0; c < 4; ++c) p[c] = clip[3][c] + sign * clip[axis][c];
        double n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (n > 0)
            for (int c = 0; c < 4; ++c) p[c] /= n;
    }
    return f;
}

bool view_frustum_current(view_frustum* f) {
    if (!gl.GetFloatv) return false;
    float projection[16], model_view[16];
    gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    gl.GetFloatv(GL_MODELVIEW_MATRIX, model_view);
    *f = view_frustum_from(projection, model_view);
    return true;
}

bool view_frustum_excludes(const view_frustum& f, vec3 centre, double radius) {
    for (const auto& p : f.planes)
        if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return true;
    return false;
}
