// render/bike_draw.cpp — one bike and rider drawn from the bodies: bike, wheel, riding-gear and
// helmet texture groups, the number plates, then the reflective layer additively.
#include "render/bike_draw.h"

#include "bike/bike.h"
#include "core/run_settings.h"
#include "platform/gl.h"
#include "render/scene.h"
#include "render/scene_lists.h"
#include "render/shaders.h"
#include "render/view_cull.h"
#include "resources/model.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace {

body_pose pose_of(dBodyID body) {
    body_pose p;
    const dReal* at = dBodyGetPosition(body);
    const dReal* r = dBodyGetRotation(body); // 3 rows of 4
    p.position = {at[0], at[1], at[2]};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) p.rotation[3 * row + col] = r[4 * row + col];
    return p;
}

void push_pose(const body_pose& p) {
    const double* r = p.rotation;
    const float m[16] = {(float)r[0],         (float)r[3],         (float)r[6],         0,
                         (float)r[1],         (float)r[4],         (float)r[7],         0,
                         (float)r[2],         (float)r[5],         (float)r[8],         0,
                         (float)p.position.x, (float)p.position.y, (float)p.position.z, 1};
    gl.PushMatrix();
    gl.MultMatrixf(m);
}

void bind_unit(int unit, unsigned texture) {
    gl.ActiveTextureARB(GL_TEXTURE0_ARB + unit);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.ActiveTextureARB(GL_TEXTURE0_ARB);
}

bool programs_on() {
    return run_settings.shaders && gl.ActiveTextureARB;
}

// Binds a group's colour texture and, with the programs, its maps and the program that uses
// them.
void bind_group(const bike_texture_group& g) {
    gl.BindTexture(GL_TEXTURE_2D, g.texture);
    ++render_stats.texture_binds;
    if (!programs_on()) return;
    if (g.normal_map) {
        bind_unit(1, g.normal_map);
        ++render_stats.texture_binds;
    }
    if (g.normal_map && g.specular_map) {
        bind_unit(2, g.specular_map);
        ++render_stats.texture_binds;
        shader_use(shader_norm_spec_lit);
    } else {
        shader_use(g.normal_map ? shader_norm_lit : shader_lit);
    }
}

struct bone_set_ref {
    int count;
    const float *centres, *translations, *rotations;
};

double model_reach(const model* m) {
    return m ? m->reach : 0;
}

constexpr double limb_end_size = 0.5; // ft a glove or boot reaches past a limb's end

// The view of this frame's bike, when GL reports it: each part wholly outside is skipped too.
struct part_culling {
    bool on;
    view_frustum view;
    double rider_reach; // of the skinned parts, posed away from their modelled pose
} culling;

void draw_at(model* m, const body_pose& p, const bone_set_ref& bones, bool env_layer) {
    if (!m) return;
    if (culling.on) {
        double reach = bones.count ? culling.rider_reach : model_reach(m);
        if (view_frustum_excludes(culling.view, p.position, reach)) return;
    }
    push_pose(p);
    float at[3];
    vec3_store(p.position, at);
    if (env_layer)
        model_draw_env_layer(m, at, bones.count, bones.centres, bones.translations,
                             bones.rotations);
    else
        model_draw(m, at, bones.count, bones.centres, bones.translations, bones.rotations);
    gl.PopMatrix();
}

const bone_set_ref rigid = {0, nullptr, nullptr, nullptr};

void material_alpha(float alpha) {
    const float white[4] = {1, 1, 1, alpha};
    gl.Materialfv(GL_FRONT, GL_AMBIENT, white);
    gl.Materialfv(GL_FRONT, GL_DIFFUSE, white);
}

// The reflective layer of the bike's rigid parts, added over them with the environment map.
void draw_env_layer(const bike* b, const body_pose* poses, bool rear_hidden) {
    const bike_assets& a = b->assets;
    unsigned env = scene_lists_env();
    struct part {
        model* m;
        int body;
        const bike_texture_group* group;
    } parts[] = {{a.frame, frame_body, &a.bike_paint},
                 {a.fork_upper, steer_body, &a.bike_paint},
                 {a.fork_lower, fork_body, &a.bike_paint},
                 {rear_hidden ? nullptr : a.swingarm, swingarm_body, &a.bike_paint},
                 {a.front_wheel, front_wheel_body, &a.wheels},
                 {rear_hidden ? nullptr : a.rear_wheel, rear_wheel_body, &a.wheels}};
    bool any = false;
    for (const part& p : parts) any |= p.m && model_reflects(p.m);
    if (!any || !env) return;
    gl.Disable(GL_LIGHTING);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_ONE, GL_ONE);
    gl.BindTexture(GL_TEXTURE_2D, env);
    ++render_stats.texture_binds;
    bool programs = programs_on();
    if (!programs) {
        gl.TexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        gl.TexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        gl.Enable(GL_TEXTURE_GEN_S);
        gl.Enable(GL_TEXTURE_GEN_T);
    }
    gl.Color4f(1, 1, 1, 1);
    for (const part& p : parts) {
        if (!p.m || !model_reflects(p.m)) continue;
        if (programs) {
            if (p.group->normal_map) bind_unit(1, p.group->normal_map);
            shader_use(p.group->normal_map ? shader_norm_env : shader_env);
        }
        draw_at(p.m, poses[p.body], rigid, true);
    }
    if (!programs) {
        gl.Disable(GL_TEXTURE_GEN_S);
        gl.Disable(GL_TEXTURE_GEN_T);
    }
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_BLEND);
    gl.Enable(GL_LIGHTING);
}

// How far the posed rider, helmet and back plate can reach from the rider body, ft.
double bike_rider_reach(const bike* b) {
    const bike_assets& a = b->assets;
    const bike_info& info = b->info;
    // The limbs are posed away from the modelled pose: a hand or a boot can lie a whole limb
    // from its shoulder or hip, whatever the rider is doing.
    auto len = [](float3 p) { return std::sqrt((double)p.x * p.x + p.y * p.y + p.z * p.z); };
    double limbs =
        std::max(std::max(len(info.rider_shoulder[0]), len(info.rider_shoulder[1])) +
                     info.upper_arm + info.forearm,
                 std::max(len(info.rider_hip[0]), len(info.rider_hip[1])) + info.thigh + info.shin);
    return std::max({model_reach(a.rider_body), model_reach(a.rider_first_person),
                     model_reach(a.rider_plate), limbs + limb_end_size,
                     len(info.head_point) + model_reach(a.helmet_model)});
}

// A sphere round everything drawn of a bike and its rider, from its bodies' poses and its
// models' extents, given the rider's reach.
struct bike_sphere {
    vec3 centre;
    double radius;
};
bike_sphere bike_bounds(const bike* b, const body_pose* poses, double rider_reach) {
    const bike_assets& a = b->assets;
    double reach[bike_body_count] = {};
    reach[frame_body] = std::max(model_reach(a.frame), model_reach(a.side_plates));
    reach[front_wheel_body] = model_reach(a.front_wheel);
    reach[rear_wheel_body] = model_reach(a.rear_wheel);
    reach[steer_body] = std::max(model_reach(a.fork_upper), model_reach(a.front_plate));
    reach[fork_body] = model_reach(a.fork_lower);
    reach[swingarm_body] = model_reach(a.swingarm);
    reach[rider_body] = rider_reach;
    bike_sphere s = {poses[frame_body].position, 0};
    for (int i = 0; i < bike_body_count; ++i)
        s.radius = std::max(s.radius, length(poses[i].position - s.centre) + reach[i]);
    return s;
}

} // namespace

void bike_draw(const bike* b, int mode, float alpha, const ground_view& ground) {
    if (!b || !b->body[frame_body] || !b->body[rider_body]) return;
    const bike_assets& a = b->assets;
    body_pose poses[bike_body_count];
    for (int i = 0; i < bike_body_count; ++i) poses[i] = pose_of(b->body[i]);
    // A bike wholly outside the view costs nothing more; of one partly inside, the parts
    // outside are skipped.
    culling.on = view_frustum_current(&culling.view);
    if (culling.on) {
        culling.rider_reach = bike_rider_reach(b);
        bike_sphere s = bike_bounds(b, poses, culling.rider_reach);
        if (view_frustum_excludes(culling.view, s.centre, s.radius)) return;
    }
    bool rear_hidden = mode != bike_draw_outside && b->crash_timer == 0;

    material_alpha(alpha);
    if (alpha < 1) {
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Bike group.
    bind_group(a.bike_paint);
    draw_at(a.frame, poses[frame_body], rigid, false);
    draw_at(a.fork_upper, poses[steer_body], rigid, false);
    draw_at(a.fork_lower, poses[fork_body], rigid, false);
    if (!rear_hidden) draw_at(a.swingarm, poses[swingarm_body], rigid, false);
    // Wheel group.
    bind_group(a.wheels);
    draw_at(a.front_wheel, poses[front_wheel_body], rigid, false);
    if (!rear_hidden) draw_at(a.rear_wheel, poses[rear_wheel_body], rigid, false);
    // The rider, skinned from the limbs solved for this frame.
    rider_bone_set bones;
    bone_set_ref skin = rigid;
    if (mode != bike_draw_no_rider) {
        const rider_limb_targets* off = b->crash_timer > 0 ? &b->limbs : nullptr;
        rider_pose pose = bike_rider_pose(b->info, poses[rider_body], poses[steer_body],
                                          poses[frame_body], b->dab, off, ground);
        rider_bones_for_pose(b->info, pose, &bones);
        skin = {rider_bone_count, bones.centres, bones.translations, bones.rotations};
    }
    if (mode != bike_draw_no_rider) {
        bind_group(a.riding_gear);
        model* body = mode == bike_draw_first_person ? a.rider_first_person : a.rider_body;
        draw_at(body, poses[rider_body], skin, false);
    }
    if (mode == bike_draw_outside && a.helmet_model) {
        bind_group(a.helmet);
        body_pose head = poses[rider_body];
        head.position = body_to_world(
            poses[rider_body], {b->info.head_point.x, b->info.head_point.y, b->info.head_point.z});
        draw_at(a.helmet_model, head, rigid, false);
    }
    // The number plates: the picture carries the plate colour and the digits, drawn whole.
    if (a.number_texture) {
        gl.BindTexture(GL_TEXTURE_2D, a.number_texture);
        ++render_stats.texture_binds;
        if (programs_on()) shader_use(shader_lit);
        gl.Disable(GL_ALPHA_TEST); // the plate's clear background shows its colour
        draw_at(a.front_plate, poses[steer_body], rigid, false);
        draw_at(a.side_plates, poses[frame_body], rigid, false);
        if (mode == bike_draw_outside) draw_at(a.rider_plate, poses[rider_body], skin, false);
        if (alpha >= 1) gl.Enable(GL_ALPHA_TEST); // the solid riders' pass tests alpha
    }
    if (alpha >= 1) draw_env_layer(b, poses, rear_hidden);
    if (programs_on()) shader_use(shader_fixed);
    if (alpha < 1) gl.Disable(GL_BLEND);
    material_alpha(1);
}
