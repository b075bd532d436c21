// render/view_cull.h — the view frustum as six planes, taken from the GL projection and
// model-view matrices, and the test that skips whatever lies wholly outside it. Pure
// arithmetic apart from view_frustum_current, which reads the GL matrices (main thread).
#pragma once

#include "core/vec3.h"

// Planes a x + b y + c z + d >= 0 inside, in the model-view's coordinates (the world while
// the scene draws), normalised so that d measures feet.
struct view_frustum {
    double planes[6][4];
};

// The frustum of clip = projection × model-view (both column-major, as GL keeps them).
view_frustum view_frustum_from(const float projection[16], const float model_view[16]);
// The frustum of the current GL matrices; false when GL cannot report them.
bool view_frustum_current(view_frustum* f);
// True when the sphere lies wholly outside one of the planes.
bool view_frustum_excludes(const view_frustum& f, vec3 centre, double radius);
