// render/track_map.cpp — the track map of the rider panel: the picture in the top right
// corner, the riders' dots and the viewed rider's arrow, in units of the map's side.
#include "render/track_map.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "platform/gl.h"
#include "race/timing.h"
#include "render/text.h"
#include "track/track.h"

#include <ode/ode.h>

#include <cmath>

namespace {

constexpr double map_scale = 0.46680502547313985; // of half_height: the map's side
constexpr float shadow_half = 0.015625f;          // the black square under every dot
constexpr float dot_half = 0.0078125f;
constexpr float finished_grey = 0.25f;
// Below this length a flattened axis gives no direction worth drawing.
constexpr double flat_epsilon = 1e-6;

// The arrow's triangles as (across, along) in map units, the tip forward at negative along:
// two outline triangles in black, then two smaller in red over them.
constexpr float arrow_outline[2][3][2] = {
    {{0, -0.03515625f}, {-0.03515625f, 0.03515625f}, {0.03515625f, 0.03515625f}},
    {{0, -0.03515625f}, {-0.0234375f, 0.05859375f}, {0.0234375f, 0.05859375f}}};
constexpr float arrow_inner[2][3][2] = {
    {{0, -0.0234375f}, {-0.0234375f, 0.0234375f}, {0.0234375f, 0.0234375f}},
    {{0, -0.0234375f}, {-0.01171875f, 0.046875f}, {0.01171875f, 0.046875f}}};

// The map square runs from (-1, 0) to (0, -1) in the drawing's units: u right, v down. The
// squares go into one batch of quads, in the order given: a software rasterizer pays for every
// separate draw.
void square(float r, float g, float b, const map_point& p, float half) {
    float x = (float)(p.u - 1), y = (float)-p.v;
    gl.Color4f(r, g, b, 1);
    gl.Vertex3f(x - half, y + half, 0);
    gl.Vertex3f(x - half, y - half, 0);
    gl.Vertex3f(x + half, y - half, 0);
    gl.Vertex3f(x + half, y + half, 0);
}

void arrow_triangles(const float (*triangles)[3][2], const map_point& at, const map_point& way) {
    // Screen y grows upwards while v grows downwards.
    float fx = (float)way.u, fy = (float)-way.v; // forward
    float sx = -fy, sy = fx;                     // across
    float ox = (float)(at.u - 1), oy = (float)-at.v;
    gl.Begin(GL_TRIANGLES);
    for (int t = 0; t < 2; ++t)
        for (const auto& c : triangles[t])
            gl.Vertex3f(ox + c[0] * sx - c[1] * fx, oy + c[0] * sy - c[1] * fy, 0);
    gl.End();
}

void draw_arrow(const track_map_values& v) {
    map_point at, way;
    if (!v.has_arrow || !track_map_place(v.arrow_x, v.arrow_z, v.world_size, &at)) return;
    if (!track_map_heading(v.forward, &way)) return;
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    gl.Color4f(0, 0, 0, 1);
    arrow_triangles(arrow_outline, at, way);
    gl.Color4f(1, 0, 0, 1);
    arrow_triangles(arrow_inner, at, way);
    gl.Enable(GL_CULL_FACE);
}

} // namespace

int track_map_place(double x, double z, double world_size, map_point* out) {
    if (!(world_size > 0)) return 0;
    out->u = x / world_size;
    out->v = z / world_size;
    return 1;
}

int track_map_heading(const double forward[3], map_point* out) {
    double length = std::hypot(forward[0], forward[2]);
    if (!(length > flat_epsilon)) return 0;
    out->u = forward[0] / length;
    out->v = forward[2] / length;
    return 1;
}

void track_map_gather(int viewed_slot, track_map_values* v) {
    *v = track_map_values{};
    if (!current_track.loaded) return;
    v->texture = current_track.map_texture;
    v->world_size = current_track.ground_terrain.world_size;
    for (const race_order_entry& e : race_timing.race_order) {
        const bike* b = race_state.slots[e.slot].bike;
        if (!b || !b->body[frame_body]) continue;
        const dReal* p = dBodyGetPosition(b->body[frame_body]);
        v->order.push_back({p[0], p[2], rider_finished(e.slot)});
    }
    if (viewed_slot < 0 || viewed_slot >= slot_count) return;
    const bike* b = race_state.slots[viewed_slot].bike;
    if (!b || !b->body[frame_body]) return;
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    const dReal* r = dBodyGetRotation(b->body[frame_body]);
    v->has_arrow = 1;
    v->arrow_x = p[0];
    v->arrow_z = p[2];
    // The body's z axis is its rotation's third column; the bike faces down it.
    v->forward[0] = -r[2];
    v->forward[1] = -r[6];
    v->forward[2] = -r[10];
}

void track_map_draw(const track_map_values& v) {
    if (!v.texture || !(v.world_size > 0)) return;
    float m = (float)(map_scale * half_height);
    gl.Disable(GL_DEPTH_TEST);
    gl.MatrixMode(GL_MODELVIEW);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Translatef(half_width, half_height, -1);
    gl.Scalef(m, m, m);
    textured_box(v.texture, 1, -1, 0, 0, -1);
    map_point p;
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_BLEND);
    gl.Begin(GL_QUADS);
    for (const track_map_rider& r : v.order)
        if (track_map_place(r.x, r.z, v.world_size, &p)) square(0, 0, 0, p, shadow_half);
    // Last first, so that the riders ahead lie on top and the leader on top of all.
    for (int i = (int)v.order.size() - 1; i >= 0; --i) {
        const track_map_rider& r = v.order[i];
        if (!track_map_place(r.x, r.z, v.world_size, &p)) continue;
        if (i == 0)
            square(0, 1, 0, p, dot_half);
        else if (r.finished)
            square(finished_grey, finished_grey, finished_grey, p, dot_half);
        else
            square(1, 1, 1, p, dot_half);
    }
    gl.End();
    gl.Enable(GL_CULL_FACE);
    draw_arrow(v);
    gl.PopMatrix();
}

void track_map_draw_viewed(int viewed_slot) {
    if (!gl.Begin || !current_track.loaded || !current_track.map_texture) return;
    track_map_values v;
    track_map_gather(viewed_slot, &v);
    track_map_draw(v);
}
