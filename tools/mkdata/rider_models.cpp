// tools/mkdata/rider_models.cpp — the rider: "rider_body.rw" skinned to the rider skeleton in
// the riding pose (hands on the grips, feet on the pegs), "rider_body_fp.rw" (arms and legs
// only, for the riding view), "rider_head.rw" (helmet with peak, chin bar and goggles, its
// origin at the rider's head point) and "rider_plate.rw" (the back number, skinned with the
// rider), with "rider_body.png" and "rider_head.png"; the body and helmet have cheaper
// variants for riders farther away. Rider-body coordinates.
#include "tools/mkdata/models.h"

#include "bike/rider_skeleton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uv_rect jersey = {0, 0, 0.5f, 0.5f}, pants = {0.5f, 0, 1, 0.5f},
                  gloves = {0, 0.5f, 0.25f, 0.75f}, boots = {0.25f, 0.5f, 0.5f, 0.75f},
                  collar = {0.5f, 0.5f, 0.75f, 0.75f}, pads = {0.75f, 0.5f, 1, 0.75f},
                  sleeve = {0, 0.75f, 0.5f, 1};
constexpr uv_rect shell = {0, 0, 1, 0.5f}, peak = {0, 0.5f, 0.5f, 0.75f},
                  strap = {0.5f, 0.5f, 1, 0.75f}, lens = {0, 0.75f, 0.5f, 1},
                  chin = {0.5f, 0.75f, 1, 1};
constexpr uv_rect whole = {0, 0, 1, 1};

// Level of detail: the share of the full model's sides and rings a variant keeps.
int fewer(int n, double detail, int least) {
    return std::max(least, (int)std::lround(n * detail));
}

bone_weights on(int bone) {
    bone_weights w(rider_bone_count, 0.0f);
    w[bone] = 1;
    return w;
}

// The torso's frame: x across, y from the pelvis toward the chest, z out of the back.
struct torso_frame {
    vec3 pelvis, chest, centre, ex, ey, ez;
};

torso_frame torso() {
    torso_frame t;
    t.pelvis = {0, -0.45, 0.55};
    t.chest = {0, 0.42, -0.52};
    t.centre = mix(t.pelvis, t.chest, 0.5);
    t.ex = {1, 0, 0};
    t.ey = normalize(t.chest - t.pelvis);
    t.ez = cross(t.ex, t.ey);
    return t;
}

// The riding view's arms start halfway to the elbow: the shoulders sit beside the eye, and
// sleeves that close would cut the near plane as wedges across the picture.
void add_limbs(rw_mesh& m, const rider_pose& pose, double detail, bool first_person) {
    auto n = [&](int sides) { return fewer(sides, detail, 4); };
    auto k = [&](int rings) { return fewer(rings, detail, 3); };
    const int upper[2] = {bone_left_upper_arm, bone_right_upper_arm},
              lower[2] = {bone_left_forearm, bone_right_forearm},
              thigh[2] = {bone_left_thigh, bone_right_thigh},
              shin[2] = {bone_left_shin, bone_right_shin};
    for (int side = 0; side < 2; ++side) {
        const limb_joints &arm = pose.arm[side], &leg = pose.leg[side];
        vec3 shoulder = first_person ? mix(arm.root, arm.middle, 0.5) : arm.root;
        add_tube(m, shoulder, arm.middle, first_person ? 0.155 : 0.17, 0.14, n(12), sleeve,
                 on(upper[side]), on(upper[side]));
        add_ellipsoid(m, arm.middle, {0.14, 0.14, 0.14}, n(10), k(6), sleeve, on(lower[side]));
        add_tube(m, arm.middle, arm.end, 0.13, 0.1, n(12), sleeve, on(lower[side]),
                 on(lower[side]));
        add_ellipsoid(m, arm.end, {0.11, 0.12, 0.14}, n(10), k(6), gloves, on(lower[side]));
        add_tube(m, leg.root, leg.middle, 0.27, 0.2, n(14), pants, on(thigh[side]),
                 on(thigh[side]));
        add_ellipsoid(m, leg.middle, {0.2, 0.2, 0.21}, n(12), k(8), pads, on(shin[side]));
        vec3 boot_top = mix(leg.middle, leg.end, 0.35);
        add_tube(m, leg.middle, boot_top, 0.19, 0.18, n(12), pants, on(shin[side]), on(shin[side]));
        add_tube(m, boot_top, leg.end + vec3{0, -0.05, 0}, 0.18, 0.15, n(12), boots, on(shin[side]),
                 on(shin[side]));
        add_box(m, leg.end + vec3{0, -0.07, -0.12}, {0.14, 0.12, 0.36}, boots, on(shin[side]));
    }
}

rw_model skinned(std::vector<rw_mesh> meshes) {
    rw_model m;
    m.version = 2;
    m.bone_count = rider_bone_count;
    m.skeleton = rider_skeleton_name;
    m.meshes = std::move(meshes);
    return m;
}

rw_model rider_body(bool first_person, double detail = 1) {
    auto n = [&](int sides) { return fewer(sides, detail, 4); };
    auto k = [&](int rings) { return fewer(rings, detail, 3); };
    rider_pose pose = rider_rest_pose(bike_info_shared());
    rw_mesh m = new_mesh(6, 0.2f, 0.2f, 0.2f);
    if (!first_person) {
        torso_frame t = torso();
        add_ellipsoid(m, t.centre, {0.47, 0.78, 0.33}, n(16), k(12), jersey, on(bone_body), t.ex,
                      t.ey, t.ez);
        add_ellipsoid(m, t.chest + t.ey * -0.05, {0.6, 0.3, 0.36}, n(16), k(8), jersey,
                      on(bone_body), t.ex, t.ey, t.ez);
        add_ellipsoid(m, t.pelvis + vec3{0, -0.08, 0.05}, {0.44, 0.34, 0.42}, n(16), k(8), pants,
                      on(bone_body));
        vec3 head = pose.head;
        add_tube(m, t.chest + t.ey * 0.1, mix(t.chest, head, 0.8), 0.2, 0.16, n(12), collar,
                 on(bone_body), on(bone_body));
    }
    add_limbs(m, pose, detail, first_person);
    return skinned({m});
}

rw_model rider_plate() {
    torso_frame t = torso();
    vec3 c = t.centre + t.ez * 0.36 + t.ey * 0.1;
    rw_mesh m = new_mesh(4, 0.3f, 0.3f, 0.3f);
    add_panel(m, c - t.ex * 0.3 - t.ey * 0.3, c + t.ex * 0.3 - t.ey * 0.3,
              c + t.ex * 0.3 + t.ey * 0.3, c - t.ex * 0.3 + t.ey * 0.3, 0.01, whole, on(bone_body));
    return skinned({m});
}

rw_model helmet(double detail = 1) {
    auto n = [&](int sides) { return fewer(sides, detail, 4); };
    auto k = [&](int rings) { return fewer(rings, detail, 3); };
    rw_mesh m = new_mesh(40, 0.6f, 0.6f, 0.6f);
    add_ellipsoid(m, {0, 0.05, 0.02}, {0.4, 0.43, 0.5}, n(20), k(14), shell);
    add_ellipsoid(m, {0, -0.25, -0.36}, {0.3, 0.16, 0.2}, n(14), k(8), chin);
    add_ellipsoid(m, {0, 0.04, 0.02}, {0.415, 0.1, 0.515}, n(20), k(4), strap);
    add_panel(m, {-0.3, 0.34, -0.36}, {0.3, 0.34, -0.36}, {0.36, 0.26, -0.8}, {-0.36, 0.26, -0.8},
              0.03, peak);
    rw_mesh goggles = new_mesh(-1, 0.9f, 0.6f, 0.3f, 0.7f);
    add_box(goggles, {0, 0.05, -0.49}, {0.28, 0.09, 0.04}, lens);
    rw_model model;
    model.meshes = {m, goggles};
    return model;
}

constexpr colour gear_red = {0.8f, 0.1f, 0.08f, 1}, gear_blue = {0.08f, 0.25f, 0.8f, 1};

std::string rider_body_picture(colour red) {
    canvas c = make_canvas(256, 256, {0, 0, 0, 1});
    colour white = {0.95f, 0.95f, 0.95f, 1}, dark = {0.12f, 0.12f, 0.14f, 1};
    paint_region(c, jersey, red, 0.05f, 21);
    paint_stripes(c, jersey, white, 64, 6, 0.8f);
    paint_stripes(c, jersey, dark, 64, 3, -0.8f);
    paint_region(c, sleeve, red, 0.05f, 22);
    paint_region(c, {0, 0.95f, 0.5f, 1}, white, 0.02f, 28); // the cuffs
    paint_region(c, pants, dark, 0.08f, 23);
    paint_stripes(c, pants, red, 48, 6, -0.4f);
    paint_region(c, gloves, {0.9f, 0.9f, 0.9f, 1}, 0.05f, 24);
    paint_stripes(c, gloves, red, 16, 4);
    paint_region(c, boots, {0.92f, 0.92f, 0.9f, 1}, 0.05f, 25);
    paint_stripes(c, boots, dark, 20, 5);
    paint_region(c, collar, dark, 0.05f, 26);
    paint_region(c, pads, {0.3f, 0.3f, 0.32f, 1}, 0.1f, 27);
    return canvas_png(c, 3);
}

std::string rider_head_picture(colour red) {
    canvas c = make_canvas(256, 256, {0, 0, 0, 1});
    colour white = {0.95f, 0.95f, 0.95f, 1}, dark = {0.1f, 0.1f, 0.1f, 1};
    paint_region(c, shell, white, 0.03f, 31);
    paint_stripes(c, shell, red, 32, 10);
    paint_stripes(c, shell, dark, 32, 2, 0.5f);
    paint_region(c, peak, red, 0.04f, 32);
    paint_region(c, strap, dark, 0.05f, 33);
    paint_region(c, lens, {0.9f, 0.45f, 0.1f, 1}, 0.1f, 34);
    paint_region(c, chin, red, 0.04f, 35);
    float x0, y0, x1, y1;
    region_pixels(c, strap, &x0, &y0, &x1, &y1);
    draw_glyph_text(c, "TARVIK", x0 + 10, y1 - 14, 1.2f, 1.6f, white);
    return canvas_png(c, 3);
}

} // namespace

std::vector<archive_member> make_rider_models() {
    return {model_member("rider_body.rw", rider_body(false)),
            model_member("rider_body_fp.rw", rider_body(true)),
            model_member("rider_head.rw", helmet()),
            // Level-of-detail variants: a field's riders are mostly 16 ft away or more.
            model_member("rider_body_lod4.rw", rider_body(false, 0.5)),
            model_member("rider_body_lod5.rw", rider_body(false, 0.3)),
            model_member("rider_head_lod4.rw", helmet(0.5)),
            model_member("rider_head_lod6.rw", helmet(0.25)),
            model_member("rider_plate.rw", rider_plate()),
            {"rider_body.png", rider_body_picture(gear_red)},
            {"rider_head.png", rider_head_picture(gear_red)},
            // The alternatives the riding gear and helmet choices offer.
            {"rider_body-blue.png", rider_body_picture(gear_blue)},
            {"rider_head-blue.png", rider_head_picture(gear_blue)},
            // The robot riders' own gear, the "-alt" pictures of their roster.
            {"rider_body-alt1.png", rider_body_picture({0.1f, 0.55f, 0.15f, 1})},
            {"rider_head-alt1.png", rider_head_picture({0.1f, 0.55f, 0.15f, 1})},
            {"rider_body-alt2.png", rider_body_picture({0.95f, 0.45f, 0.05f, 1})},
            {"rider_head-alt2.png", rider_head_picture({0.95f, 0.45f, 0.05f, 1})},
            {"rider_body-alt3.png", rider_body_picture({0.45f, 0.12f, 0.6f, 1})},
            {"rider_head-alt3.png", rider_head_picture({0.45f, 0.12f, 0.6f, 1})}};
}
