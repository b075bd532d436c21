// render/scene_gl.cpp — the scene's own GL entry points, fetched through the window system.
#include "render/scene_gl.h"

#include "platform/window.h"

scene_gl_functions scene_gl;

namespace {

// loaded marks that a fetch was tried and complete keeps its outcome, so every later call returns
// the first result without asking the window again.
bool loaded = false, complete = false;

template <typename F>
bool fetch(F* slot, const char* name) {
    *slot = (F)window_gl_proc_address(name);
    return *slot != nullptr;
}

} // namespace

bool scene_gl_load() {
    if (loaded) return complete;
    loaded = true;
    // Every fetch runs even after one fails, because &= does not short-circuit, so each entry
    // point the context has is filled and only the missing ones stay null.
    bool ok = true;
    ok &= fetch(&scene_gl.Fogi, "glFogi");
    ok &= fetch(&scene_gl.Fogf, "glFogf");
    ok &= fetch(&scene_gl.Fogfv, "glFogfv");
    ok &= fetch(&scene_gl.LightModeli, "glLightModeli");
    ok &= fetch(&scene_gl.AlphaFunc, "glAlphaFunc");
    ok &= fetch(&scene_gl.GetFloatv, "glGetFloatv");
    ok &= fetch(&scene_gl.Color4ub, "glColor4ub");
    ok &= fetch(&scene_gl.Color3f, "glColor3f");
    ok &= fetch(&scene_gl.Vertex3fv, "glVertex3fv");
    ok &= fetch(&scene_gl.LineWidth, "glLineWidth");
    ok &= fetch(&scene_gl.TexGenfv, "glTexGenfv");
    return complete = ok;
}
