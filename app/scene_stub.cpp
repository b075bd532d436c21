// app/scene_stub.cpp — stands in for the scene renderer until it lands: the frame is cleared.
#include "core/vec3.h"
#include "render/render.h"

void scene_draw(const vec3&, const float[9], int, int, int, int) {
    render_clear_frame();
}
