// tests/render/scene_order_test.cpp — the scene's pure parts: billboard keys, back-to-front
// order and texture grouping on fixed lists; lens flare projection and intensity; the rider's
// limbs solved from the bike's bodies, and off the bike from the targets of the fall.
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "render/bike_draw.h"
#include "render/billboard_order.h"
#include "render/flares.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A camera at the origin looking along -z: backward axis +z, right +x.
const double backward[3] = {0, 0, 1}, origin[3] = {0, 0, 0};

billboard_sprite sprite(float x, float z, unsigned texture, float width = 1, int index = 5000) {
    return {{x, 0, z}, width, 2, texture, {255, 255, 255, 255}, index};
}

std::vector<int> drawn(const std::vector<billboard_sprite>& list, int lookahead) {
    std::vector<billboard_ref> refs, scratch;
    billboard_collect(list, backward, origin, &refs);
    billboard_radix_sort(&refs, &scratch);
    double right[2];
    EXPECT_TRUE(billboard_right(backward, right));
    billboard_group(list, origin, right, lookahead, &refs);
    std::vector<int> order;
    for (const billboard_ref& r : refs) order.push_back(r.index);
    return order;
}

TEST(billboard_order, back_to_front_stable_and_only_in_front) {
    std::vector<billboard_sprite> list = {
        sprite(0, -10, 1),
        sprite(0, -20, 2),
        sprite(0, -5, 3),
        sprite(1, -10, 4),
        sprite(0, 0, 5),              // in the camera's plane
        sprite(0, 3, 6),              // behind
        sprite(0, -0.5f, 7, 1, 10),   // among the first entries: nearer than its width
        sprite(0, -0.5f, 8, 1, 2000), // the same further down the list
        sprite(0, -30000, 9),         // far enough for a key below zero
    };
    list[1].tint[3] = 255;
    EXPECT_EQ(drawn(list, 0), (std::vector<int>{8, 1, 0, 3, 2, 7}));
    list[2].texture = 0; // hidden entries are skipped
    list[3].tint[3] = 0;
    EXPECT_EQ(drawn(list, 0), (std::vector<int>{8, 1, 0, 7}));
}

TEST(billboard_order, textures_grouped_where_nothing_overlaps) {
    // Back to front: a (texture 1), b (2), c (1), d (1).
    struct grouping_case {
        const char* what;
        float b_x; // where the passed billboard b stands
        int lookahead;
        std::vector<int> order;
    };
    const grouping_case cases[] = {
        {"c moves up past b", -5, 8, {0, 2, 3, 1}},
        {"c overlaps b on the screen", 7.5f, 8, {0, 1, 2, 3}},
        {"a lookahead of 1 keeps depth order", -5, 1, {0, 1, 2, 3}},
        {"a lookahead of 2 sees only the next", -5, 2, {0, 1, 2, 3}},
    };
    for (const grouping_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<billboard_sprite> list = {sprite(5, -40, 1, 2), sprite(c.b_x, -30, 2, 2),
                                              sprite(5, -20, 1, 2), sprite(5, -10, 1, 2)};
        EXPECT_EQ(drawn(list, c.lookahead), c.order);
    }
}

TEST(billboard_order, keys_and_sort) {
    EXPECT_EQ(billboard_key(0), 1 << 24);
    EXPECT_EQ(billboard_key(-1.0 / 2048), (1 << 24) - 1);
    std::vector<billboard_ref> refs = {{0, 5}, {1, -7}, {2, 5}, {3, 1 << 30}, {4, 0}, {5, -7}},
                               scratch;
    billboard_radix_sort(&refs, &scratch);
    std::vector<int> order;
    for (auto& r : refs) order.push_back(r.index);
    EXPECT_EQ(order, (std::vector<int>{1, 5, 4, 0, 2, 3}));
    double right[2];
    const double up[3] = {0, 1, 0};
    EXPECT_FALSE(billboard_right(up, right)) << "a camera looking straight down draws none";
}

TEST(lens_flares, projection_edges_and_depth) {
    flare_view v = {1, 0.75f, 800, 600, 0.25f, 5000};
    double sx, sy;
    int px, py;
    const double centre[3] = {0, 0, -10}, behind[3] = {0, 0, 10}, outside[3] = {12, 0, -10},
                 corner[3] = {-0.5, 0.375, -1};
    ASSERT_TRUE(flare_project(v, centre, &sx, &sy, &px, &py));
    EXPECT_EQ(px, 400);
    EXPECT_EQ(py, 300);
    EXPECT_FALSE(flare_project(v, behind, &sx, &sy, &px, &py));
    EXPECT_FALSE(flare_project(v, outside, &sx, &sy, &px, &py));
    ASSERT_TRUE(flare_project(v, corner, &sx, &sy, &px, &py));
    EXPECT_EQ(px, 200);
    EXPECT_EQ(py, 450);

    double n = 0.75 / 32;
    EXPECT_EQ(flare_edge_intensity(v, 1, 0), 0) << "at the very edge";
    EXPECT_EQ(flare_edge_intensity(v, 0, -0.75), 0);
    EXPECT_NEAR(flare_edge_intensity(v, 1 - n, 0), 1, 1e-6) << "the fade's width inside";
    EXPECT_NEAR(flare_edge_intensity(v, 0.2, 0.75 - n), 1, 1e-6);
    EXPECT_NEAR(flare_edge_intensity(v, 1 - n / 2, 0), 0.5, 1e-9);
    EXPECT_EQ(flare_edge_intensity(v, 0, 0), 1);

    EXPECT_NEAR(flare_linear_depth(v, 0), 0, 1e-9);
    EXPECT_NEAR(flare_linear_depth(v, 1), 1, 1e-9);
    EXPECT_TRUE(flare_unhidden(true, 0.5, 0));
    EXPECT_FALSE(flare_unhidden(true, 0.3, 0));
    EXPECT_TRUE(flare_unhidden(false, 0.05, 200));
    EXPECT_FALSE(flare_unhidden(false, 0.01, 200)) << "something stands before the light";
}

body_pose at_build(float3 p) {
    return {{p.x, p.y, p.z}, {1, 0, 0, 0, 1, 0, 0, 0, 1}};
}

// The pose turned about the z axis through the origin (a lean) and moved.
body_pose turned(body_pose p, double angle, vec3 move) {
    double c = std::cos(angle), s = std::sin(angle);
    body_pose out = p;
    out.position = vec3{c * p.position.x - s * p.position.y, s * p.position.x + c * p.position.y,
                        p.position.z} +
                   move;
    const double r[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k) sum += r[3 * i + k] * p.rotation[3 * k + j];
            out.rotation[3 * i + j] = sum;
        }
    return out;
}

TEST(rider_limbs, capped_reach_and_bone_lengths) {
    limb_joints l = solve_limb({0, 0, 0}, {0, 0, -10}, 1, 1.5, {1, 0, 0});
    EXPECT_NEAR(l.end.z, -0.95 * 2.5, 1e-9) << "never straight";
    EXPECT_NEAR(length(l.middle - l.root), 1, 1e-9);
    EXPECT_NEAR(length(l.end - l.middle), 1.5, 1e-9);
    EXPECT_GT(l.middle.x, 0) << "bent toward the hint";
}

TEST(rider_limbs, elbows_out_and_back_knees_out_and_forward_feet_on_the_pegs) {
    const bike_info& info = *bike_info_find("crf450(2013)");
    body_pose rider = at_build(info.rider_position), steer = at_build(info.steer_position),
              frame = at_build(info.frame_position);
    ground_view flat = {nullptr, nullptr};
    rider_pose pose = bike_rider_pose(info, rider, steer, frame, 0, nullptr, flat);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side ? "right" : "left");
        double out = side ? 1 : -1;
        const limb_joints &arm = pose.arm[side], &leg = pose.leg[side];
        vec3 line = normalize(arm.end - arm.root);
        vec3 elbow = arm.middle - arm.root;
        elbow -= line * dot(elbow, line);
        EXPECT_GT(elbow.x * out, 0.05) << "elbow out";
        EXPECT_GT(elbow.z, 0.05) << "elbow back";
        line = normalize(leg.end - leg.root);
        vec3 knee = leg.middle - leg.root;
        knee -= line * dot(knee, line);
        EXPECT_GT(knee.x * out, 0.05) << "knee out";
        EXPECT_LT(knee.z, -0.05) << "knee forward";
        // The hands hold the grips and the feet stand on the pegs, in rider coordinates.
        vec3 grip = vec3{info.steer_position.x, info.steer_position.y, info.steer_position.z} +
                    vec3{info.bar_grip[side].x, info.bar_grip[side].y, info.bar_grip[side].z} -
                    rider.position;
        vec3 peg = vec3{info.frame_position.x, info.frame_position.y, info.frame_position.z} +
                   vec3{info.foot_peg[side].x, info.foot_peg[side].y, info.foot_peg[side].z} -
                   rider.position;
        EXPECT_LT(length(arm.end - grip), 1e-6);
        EXPECT_LT(length(leg.end - peg), 1e-6);
    }

    // The same bike leaning and moved: the limbs stay where they were on the rider.
    vec3 move = {100, 20, -50};
    rider_pose leaning = bike_rider_pose(info, turned(rider, 0.4, move), turned(steer, 0.4, move),
                                         turned(frame, 0.4, move), 0, nullptr, flat);
    for (int side = 0; side < 2; ++side) {
        EXPECT_LT(length(leaning.arm[side].middle - pose.arm[side].middle), 1e-6);
        EXPECT_LT(length(leaning.leg[side].end - pose.leg[side].end), 1e-6);
    }
}

TEST(rider_limbs, the_low_side_foot_goes_down_while_dabbing) {
    const bike_info& info = *bike_info_find("crf450(2013)");
    // Leaning left: turned about z the right side rises.
    double lean = 0.3;
    vec3 none = {0, 0, 0};
    body_pose rider = turned(at_build(info.rider_position), lean, none),
              steer = turned(at_build(info.steer_position), lean, none),
              frame = turned(at_build(info.frame_position), lean, none);
    ASSERT_GT(frame.rotation[3], 0) << "the right axis rises";
    ground_view flat = {nullptr, nullptr};
    rider_pose riding = bike_rider_pose(info, rider, steer, frame, 0, nullptr, flat);
    rider_pose dab = bike_rider_pose(info, rider, steer, frame, 1, nullptr, flat);
    vec3 left_riding = body_to_world(rider, riding.leg[0].end),
         left_dab = body_to_world(rider, dab.leg[0].end);
    EXPECT_LT(left_dab.y, left_riding.y - 0.1) << "toward the ground";
    EXPECT_LT(left_dab.x, left_riding.x) << "beside the bike, to the left";
    EXPECT_LT(length(dab.leg[1].end - riding.leg[1].end), 1e-9) << "the high foot stays";
    double reach = 0.95 * (info.thigh + info.shin);
    EXPECT_LE(length(dab.leg[0].end - dab.leg[0].root), reach + 1e-6);
}

// Off the bike the limbs reach for the simulation's targets instead of the grips and pegs,
// each pair on its own: the hands may be on the bike while the feet stand on the ground.
TEST(rider_limbs, a_fallen_riders_hands_and_feet_reach_the_targets) {
    const bike_info& info = *bike_info_find("crf450(2013)");
    // The rider lying on his side two feet beside the bike, the bike upright.
    vec3 away = {2.5, -2, 0};
    body_pose rider = turned(at_build(info.rider_position), M_PI / 2, away),
              steer = at_build(info.steer_position), frame = at_build(info.frame_position);
    ground_view flat = {nullptr, nullptr};
    rider_pose riding = bike_rider_pose(info, rider, steer, frame, 0, nullptr, flat);
    rider_limb_targets limbs = {};
    for (int side = 0; side < 2; ++side) {
        // Within reach: a hand a foot beyond the shoulder, a foot a foot and a half from the hip.
        vec3 hand =
            body_to_world(rider, vec3{info.rider_shoulder[side].x, info.rider_shoulder[side].y + 1,
                                      info.rider_shoulder[side].z - 0.8});
        vec3 foot = body_to_world(rider, vec3{info.rider_hip[side].x, info.rider_hip[side].y - 1.5,
                                              info.rider_hip[side].z});
        vec3_store(hand, limbs.hand[side]);
        vec3_store(foot, limbs.foot[side]);
    }
    struct row {
        const char* what;
        int hands, feet;
    } rows[] = {{"neither: grips and pegs", 0, 0},
                {"hands only", 1, 0},
                {"feet only", 0, 1},
                {"both", 1, 1}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        limbs.hands = r.hands, limbs.feet = r.feet;
        rider_pose pose = bike_rider_pose(info, rider, steer, frame, 0, &limbs, flat);
        for (int side = 0; side < 2; ++side) {
            vec3 hand = body_to_world(rider, pose.arm[side].end),
                 foot = body_to_world(rider, pose.leg[side].end);
            vec3 target_hand = {limbs.hand[side][0], limbs.hand[side][1], limbs.hand[side][2]},
                 target_foot = {limbs.foot[side][0], limbs.foot[side][1], limbs.foot[side][2]};
            if (r.hands)
                EXPECT_LT(length(hand - target_hand), 1e-5) << side;
            else
                EXPECT_LT(length(pose.arm[side].end - riding.arm[side].end), 1e-9) << side;
            if (r.feet)
                EXPECT_LT(length(foot - target_foot), 1e-5) << side;
            else
                EXPECT_LT(length(pose.leg[side].end - riding.leg[side].end), 1e-9) << side;
            EXPECT_NEAR(length(pose.arm[side].middle - pose.arm[side].root), info.upper_arm, 1e-6);
            EXPECT_NEAR(length(pose.leg[side].end - pose.leg[side].middle), info.shin, 1e-6);
        }
    }
}

} // namespace
