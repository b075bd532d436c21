// render/statue_draw.cpp — the track's placed models in two passes: lit and blended with their
// colour, normal and specular maps; then, with reflections on, their environment-mapped meshes
// added over them. A texture is bound only when it differs from the previous statue's.
#include "core/run_settings.h"
#include "platform/gl.h"
#include "render/scene.h"
#include "render/scene_lists.h"
#include "render/scene_parts.h"
#include "render/shaders.h"
#include "resources/model.h"
#include "track/track.h"

namespace {

// Programs are used only when the settings ask for them and the multitexture entry point exists,
// since the normal and specular maps go on units 1 and 2.
bool programs_on() {
    return run_settings.shaders && gl.ActiveTextureARB;
}

// bound holds the last texture put on this unit, so statues in a row that share a texture bind it
// once. A unit other than 0 is selected for the bind and unit 0 is made active again afterwards,
// which the plain binds of the reflective pass rely on.
void bind_on(int unit, unsigned texture, unsigned* bound) {
    if (*bound == texture) return;
    *bound = texture;
    if (unit) gl.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    if (unit) gl.ActiveTextureARB(GL_TEXTURE0_ARB);
    ++render_stats.texture_binds;
}

// Statue i of the track at its place; the start-gate flaps (the first statues) as they fall.
void draw_placed(size_t i, bool env_layer) {
    const statue_object& s = current_track.statues[i];
    // The first flaps.size() statues take their flap's current orientation instead of their own,
    // so the gate flaps are drawn as they fall.
    const object_matrix& o =
        i < current_track.flaps.size() ? current_track.flaps[i].orientation : s.orientation;
    // The height comes from world_y, not from the entry's own y.
    const float at[3] = {s.entry.position[0], (float)s.world_y, s.entry.position[2]};
    float r[9];
    // Column col of the orientation becomes column col of the row-major matrix, e.g. r[1] is the x
    // of column 1 and r[3] the y of column 0.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const vec3& c = o.columns[col];
            r[3 * row + col] = (float)(row == 0 ? c.x : row == 1 ? c.y : c.z);
        }
    push_placement(at, r);
    if (env_layer)
        model_draw_env_layer(s.model_handle, at, 0, nullptr, nullptr, nullptr);
    else
        model_draw(s.model_handle, at, 0, nullptr, nullptr, nullptr);
    gl.PopMatrix();
}

} // namespace

// The row-major rotation is transposed into GL's column-major order with the position in the last
// column, so the model is rotated and then moved. The matching PopMatrix is the caller's.
void push_placement(const float p[3], const float r[9]) {
    const float m[16] = {r[0], r[3], r[6], 0, r[1], r[4], r[7], 0,
                         r[2], r[5], r[8], 0, p[0], p[1], p[2], 1};
    gl.PushMatrix();
    gl.MultMatrixf(m);
}

void statues_draw() {
    const std::vector<statue_object>& statues = current_track.statues;
    if (statues.empty()) return;
    bool programs = programs_on();
    gl.Enable(GL_LIGHTING);
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const float white[4] = {1, 1, 1, 1};
    gl.Materialfv(GL_FRONT, GL_AMBIENT, white);
    gl.Materialfv(GL_FRONT, GL_DIFFUSE, white);
    // ~0u matches no texture, so the first statue's bind on each unit always happens.
    unsigned bound[3] = {~0u, ~0u, ~0u};
    bool reflective = false;
    for (size_t i = 0; i < statues.size(); ++i) {
        const statue_object& s = statues[i];
        if (!s.model_handle) continue;
        // Whether any drawn statue reflects decides if the second pass runs at all.
        reflective |= model_reflects(s.model_handle) != 0;
        bind_on(0, s.texture, &bound[0]);
        if (programs) {
            if (s.normal_map) bind_on(1, s.normal_map, &bound[1]);
            // A specular map is used only together with a normal map, which matches the three
            // programs chosen below.
            if (s.normal_map && s.specular_map) bind_on(2, s.specular_map, &bound[2]);
            shader_use(!s.normal_map    ? shader_lit
                       : s.specular_map ? shader_norm_spec_lit
                                        : shader_norm_lit);
        }
        draw_placed(i, false);
    }
    if (programs) shader_use(shader_fixed);
    unsigned env = scene_lists_env();
    // The added layer needs a reflecting statue, reflections turned on and an environment texture
    // that loaded.
    if (reflective && run_settings.reflections && env) {
        gl.Disable(GL_LIGHTING);
        // GL_ONE, GL_ONE adds the reflection onto the lit colour already in the frame.
        gl.BlendFunc(GL_ONE, GL_ONE);
        gl.BindTexture(GL_TEXTURE_2D, env);
        ++render_stats.texture_binds;
        gl.Color4f(1, 1, 1, 1);
        // Without programs the fixed pipeline generates sphere-map coordinates for the environment
        // texture; they are switched off again after the pass.
        if (!programs) {
            gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            gl.Enable(GL_TEXTURE_GEN_S);
            gl.Enable(GL_TEXTURE_GEN_T);
        }
        // A fresh cache, so the first reflective statue's normal map is bound again rather than
        // taken from what the lit pass left on unit 1.
        unsigned normal_bound = ~0u;
        for (size_t i = 0; i < statues.size(); ++i) {
            const statue_object& s = statues[i];
            if (!s.model_handle || !model_reflects(s.model_handle)) continue;
            if (programs) {
                if (s.normal_map) bind_on(1, s.normal_map, &normal_bound);
                shader_use(s.normal_map ? shader_norm_env : shader_env);
            }
            draw_placed(i, true);
        }
        if (programs) shader_use(shader_fixed);
        if (!programs) {
            gl.Disable(GL_TEXTURE_GEN_S);
            gl.Disable(GL_TEXTURE_GEN_T);
        }
        // Puts back the alpha blend function of the lit pass before blending is turned off.
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    gl.Disable(GL_BLEND);
}
