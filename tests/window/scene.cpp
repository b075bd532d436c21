// tests/window/scene.cpp — the camera and lights of the model-drawing window tests.
#include "window/scene.h"

#include "core/run_settings.h"
#include "platform/gl.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "render/render.h"
#include "render/shaders.h"
#include "resources/model.h"
#include "resources/textures.h"

#include <algorithm>
#include <filesystem>

// Copies the three components of a float3 into a vec3.
vec3 v(float3 p) {
    return {p.x, p.y, p.z};
}

// The camera at eye looking at target, y up.
void look_at(vec3 eye, vec3 target) {
    vec3 f = normalize(target - eye), s = normalize(cross(f, {0, 1, 0})), u = cross(s, f);
    // Column-major layout, so the matrix's rows are the right vector s, the up vector u and the
    // backward vector -f.
    const float m[16] = {(float)s.x,  (float)u.x, (float)-f.x, 0,          (float)s.y,  (float)u.y,
                         (float)-f.y, 0,          (float)s.z,  (float)u.z, (float)-f.z, 0,
                         0,           0,          0,           1};
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadMatrixf(m);
    // Applied after the rotation, so the eye moves to the origin before the view turns.
    gl.Translatef((float)-eye.x, (float)-eye.y, (float)-eye.z);
    // Recorded so model drawing knows where the camera stands.
    vec3_store(eye, model_view.camera);
}

void lights() {
    // A w of 0 makes light 0 a directional light shining from (-0.5, 1, -0.4).
    const float position[4] = {-0.5f, 1, -0.4f, 0}, diffuse[4] = {0.8f, 0.8f, 0.78f, 1},
                ambient[4] = {0.38f, 0.38f, 0.42f, 1}, white[4] = {1, 1, 1, 1},
                specular[4] = {0.6f, 0.6f, 0.6f, 1}, none[4] = {0, 0, 0, 1};
    gl.Lightfv(GL_LIGHT0, GL_POSITION, position);
    gl.Lightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    gl.Lightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    gl.Lightfv(GL_LIGHT0, GL_SPECULAR, specular);
    // With no global ambient, light 0's ambient term alone lights the shadows.
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    gl.Materialfv(GL_FRONT, GL_AMBIENT, white);
    gl.Materialfv(GL_FRONT, GL_DIFFUSE, white);
    gl.Enable(GL_LIGHTING);
    gl.Enable(GL_LIGHT0);
    // The shader programs always fog; a clear day, as a track's lighting would set it.
    auto fog = (void (*)(GLenum, GLfloat))window_gl_proc_address("glFogf");
    // Looked up at run time; when the entry point is missing, the fog density is left as it was.
    if (fog) fog(GL_FOG_DENSITY, 0.002f);
    std::copy(none, none + 4, model_view.light_model_ambient);
    std::copy(ambient, ambient + 4, model_view.light0_ambient);
}

game_window* open_drawing_window(int width, int height) {
    game_window* w = window_open_gl("Tarvik", width, height, 24, 0, 24, 0, 0);
    // Closing the window on failure means the caller gets null and nothing is left open.
    if (w && !gl_load_capabilities()) {
        window_close_gl(w);
        return nullptr;
    }
    return w;
}

void drawing_test::SetUp() {
    game_folders::SetUp();
    use_data_folder(std::filesystem::path(TARVIK_BINARY).parent_path());
    w = open_drawing_window(window_width, window_height);
    // On failure SetUp stops here, and TearDown then skips closing because w stays null.
    ASSERT_NE(w, nullptr);
    run_settings_reset();
    texture_options = {0, 1, 0};
    texture_generation = 0;
    message_ring_clear();
}

void drawing_test::TearDown() {
    // Models, textures and programs are freed while the GL context still exists, before the window
    // closes.
    model_cache_free();
    texture_cache_free();
    shaders_delete();
    // Cleared so a hook set by one test is not called in the next.
    model_set_bones_hook = nullptr;
    run_settings_reset();
    if (w) window_close_gl(w);
    game_folders::TearDown();
}
