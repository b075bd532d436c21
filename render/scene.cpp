// render/scene.cpp — scene_draw: the passes of one frame in their order with their GL state
// (frame statistics, projection and camera, sky or clear, fog, light, ground, solid riders,
// statues, billboards, fading riders, the racing lines when debugging, lens flares), and the
// riders' fade. Reads the slot table, the track and its lighting, the line store; writes only
// GL state and the statistics.
#include "render/scene.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "net/net.h"
#include "platform/gl.h"
#include "race/lines.h"
#include "render/bike_draw.h"
#include "render/flares.h"
#include "render/ground.h"
#include "render/line_draw.h"
#include "render/scene_lists.h"
#include "render/scene_parts.h"
#include "render/shaders.h"
#include "render/text.h"
#include "resources/model.h"
#include "resources/textures.h"
#include "track/lighting.h"
#include "track/track.h"

#include <ode/ode.h>

#include <cmath>

render_stats_record render_stats;

namespace {

constexpr float alpha_cut = 0.75f; // the solid passes drop texels at or below this alpha

std::vector<billboard_sprite> sprites;

// The first local rider's bike, the one ghosts fade near.
const bike* first_local() {
    for (const rider_slot& s : race_state.slots)
        if (s.bike && s.kind == rider_local) return s.bike;
    return nullptr;
}

float rider_fade(int slot, const bike* local) {
    const rider_slot& s = race_state.slots[slot];
    if (session_connected() || s.kind != rider_remote || !local || local == s.bike) return 1;
    double far = settings.ghost_fade_distance.value;
    if (!(far > 0)) return 1;
    const dReal* a = dBodyGetPosition(s.bike->body[frame_body]);
    const dReal* b = dBodyGetPosition(local->body[frame_body]);
    double d = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    return (float)clamp01((d - far / 2) / (far - far / 2));
}

// The transpose of the rotation takes world directions into the camera's.
void load_rotation(const float r[9]) {
    const float m[16] = {r[0], r[1], r[2], 0, r[3], r[4], r[5], 0, r[6], r[7], r[8], 0, 0, 0, 0, 1};
    gl.LoadMatrixf(m);
}

void set_camera(const float r[9], int width, int height) {
    const lighting_record& l = track_lighting;
    gl.Viewport(0, 0, width, height);
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.Frustum(-half_width * l.near_plane, half_width * l.near_plane, -half_height * l.near_plane,
               half_height * l.near_plane, l.near_plane, l.far_plane);
    gl.MatrixMode(GL_MODELVIEW);
    load_rotation(r);
    if (run_settings.shaders) shader_set_envmat(r);
}

void set_fog() {
    const lighting_record& l = track_lighting;
    if (!(l.fog_density > 0)) {
        // The shader programs fog by the density whether or not fog is on.
        gl.Fogf(GL_FOG_DENSITY, 0);
        gl.Disable(GL_FOG);
        return;
    }
    gl.Fogi(GL_FOG_MODE, GL_EXP);
    gl.Fogf(GL_FOG_DENSITY, l.fog_density);
    gl.Fogfv(GL_FOG_COLOR, l.fog_color);
    gl.Enable(GL_FOG);
}

void set_light(const vec3& eye) {
    const lighting_record& l = track_lighting;
    const float sun[4] = {l.sun_vector[0], l.sun_vector[1], l.sun_vector[2], 0};
    const float ambient[4] = {l.ambient[0], l.ambient[1], l.ambient[2], 1};
    const float colour[4] = {l.sun_color[0], l.sun_color[1], l.sun_color[2], 1};
    const float global[4] = {l.global_ambient[0], l.global_ambient[1], l.global_ambient[2], 1};
    gl.Lightfv(GL_LIGHT0, GL_POSITION, sun);
    gl.Lightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    gl.Lightfv(GL_LIGHT0, GL_DIFFUSE, colour);
    gl.Lightfv(GL_LIGHT0, GL_SPECULAR, colour);
    gl.LightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
    gl.LightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    gl.Enable(GL_LIGHT0);
    // What a self-coloured mesh puts back after itself, and where the model variants are
    // measured from.
    for (int i = 0; i < 4; ++i) {
        model_view.light_model_ambient[i] = global[i];
        model_view.light0_ambient[i] = ambient[i];
    }
    vec3_store(eye, model_view.camera);
}

void draw_riders(bool fading, int viewed_slot, int riding_view, const bike* local) {
    for (int s = 0; s < slot_count; ++s) {
        const bike* b = race_state.slots[s].bike;
        if (!b || !b->body[frame_body]) continue;
        float alpha = rider_fade(s, local);
        if (fading != (alpha < 1)) continue;
        if (alpha <= 0) continue;
        int mode = bike_draw_outside;
        if (riding_view && s == viewed_slot)
            mode = settings.hide_rider.index ? bike_draw_no_rider : bike_draw_first_person;
        bike_draw(b, mode, alpha, current_track.ground);
    }
}

} // namespace

void scene_draw(const vec3& eye, const float rotation[9], int width, int height, int viewed_slot,
                int riding_view) {
    if (!gl.ClearColor) return;
    // 1. Statistics, texture animations.
    render_stats = {};
    model_counts = {};
    int switches = shader_switch_count();
    anim_update(race_state.game_clock);
    scene_lists_refresh();
    // 2. The terrain renderer's camera and texture upkeep belong to its own frame work.
    // 3. Projection and camera.
    set_camera(rotation, width, height);
    // 4. The clear colour, or the sky: the sky box goes in after the ground (below), where
    // the ground left the depth clear. The ground starts from the state the sky leaves.
    gl.Enable(GL_DEPTH_TEST);
    gl.DepthFunc(GL_ALWAYS);
    gl.Clear(run_settings.flat_shading ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT
                                       : GL_DEPTH_BUFFER_BIT);
    gl.DepthMask(GL_TRUE);
    gl.Disable(GL_BLEND);
    gl.Disable(GL_LIGHTING);
    gl.Enable(GL_CULL_FACE);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // 5, 6. Fog, the camera's place, the sun.
    set_fog();
    gl.Translatef((float)-eye.x, (float)-eye.y, (float)-eye.z);
    set_light(eye);
    // 7. Ground.
    gl.DepthFunc(GL_LEQUAL);
    if (ground_draw_terrain(&current_track.ground_terrain, eye, rotation)) {
        render_stats.ground_triangles += ground_stats.triangles;
        render_stats.triangles += ground_stats.triangles;
        render_stats.vertices += ground_stats.rim_vertices;
    } else {
        ground_plain_draw(&current_track.ground_terrain, eye); // not prepared by the renderer
    }
    // 4, the sky. Drawn first it would be covered wherever the ground is; drawn now it fills
    // only what is still clear, with the camera's rotation alone and without fog.
    if (!run_settings.flat_shading) {
        load_rotation(rotation);
        sky_draw(width / (2 * half_width));
        gl.Translatef((float)-eye.x, (float)-eye.y, (float)-eye.z);
        set_fog(); // back on for what follows
    }
    // 8. Solid riders.
    gl.Enable(GL_CULL_FACE);
    gl.Enable(GL_TEXTURE_2D);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.Enable(GL_LIGHTING);
    gl.AlphaFunc(GL_GREATER, alpha_cut);
    gl.Enable(GL_ALPHA_TEST);
    const bike* local = first_local();
    draw_riders(false, viewed_slot, riding_view, local);
    // 9. Statues.
    statues_draw();
    // 10. Billboards, with the flaggers of this frame.
    gl.Disable(GL_ALPHA_TEST);
    sprites.clear();
    billboard_sprites(current_track.billboards, &sprites);
    flaggers_sprites(race_state.tick_count * tick_length, &sprites);
    billboards_draw(sprites, eye, rotation);
    // 11. Fading riders.
    gl.Enable(GL_LIGHTING);
    draw_riders(true, viewed_slot, riding_view, local);
    // 12. Back to the fixed pipeline.
    shader_use(shader_fixed);
    gl.Disable(GL_LIGHTING);
    // 13. The robots' racing lines, for debugging.
    if (run_settings.debug_level >= 2 && !line_store.segments.empty())
        racing_lines_draw(line_store, eye);
    // 14. Lens flares over everything.
    gl.Disable(GL_FOG);
    gl.LoadIdentity();
    gl.DepthFunc(GL_ALWAYS);
    flare_view view = {half_width,
                       half_height,
                       width,
                       height,
                       track_lighting.near_plane,
                       track_lighting.far_plane};
    flares_draw(eye, rotation, view);
    render_stats.model_triangles = model_counts.triangles;
    render_stats.triangles += model_counts.triangles;
    render_stats.vertices += model_counts.vertices;
    render_stats.shader_switches = shader_switch_count() - switches;
}
