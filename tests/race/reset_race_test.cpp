// tests/race/reset_race_test.cpp — the race reset on a small flat track with a ten-place
// start gate, with the built game's bikes: riders in rows behind the gate and clear of the
// ground, the start tick, the line-up rules, the time trial, the robot order for a seed, and
// a track that does not load.
#include "race/lines.h"
#include "race/race.h"
#include "race/timing.h"

#include "bike/bike.h"
#include "bike/physics.h"
#include "bike/shapes.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "platform/messages.h"
#include "small_track.h"
#include "track/lineup.h"
#include "track/track.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

class reset_race_test : public small_track {};

TEST_F(reset_race_test, riders_stand_in_rows_behind_the_gate_clear_of_the_ground) {
    race_lineup l = lineup({lineup_human, lineup_robot, lineup_robot_2t, lineup_robot_4t,
                            lineup_robot_numbered + 42, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    ASSERT_EQ(reset_race(&l), 1);
    EXPECT_TRUE(track_loaded());
    EXPECT_EQ(race_state.rider_count, 14);
    EXPECT_EQ(race_state.viewed_slot, 0);
    EXPECT_EQ(race_state.slots[0].kind, rider_local);
    EXPECT_EQ(race_state.slots[1].kind, rider_robot);
    EXPECT_STREQ(race_state.slots[4].bike->number_text, "42");
    EXPECT_NE(race_state.slots[2].bike->info.class_name.find("125"), std::string::npos);
    EXPECT_EQ(race_state.slots[14].bike, nullptr);
    EXPECT_EQ(race_state.tick_count, 0);
    EXPECT_GE(race_state.start_tick, 13 * 128);
    EXPECT_LT(race_state.start_tick, 15 * 128);
    EXPECT_EQ(first_lap_gates(), 3);
    EXPECT_EQ(race_timing.race_laps, 3);
    EXPECT_EQ(race_timing.halfway_lap, 2);
    for (const start_flap& f : current_track.flaps) EXPECT_EQ(f.fall, 1);

    // Slot 13 on the ten-place gate: place 3, one row (10 ft) behind slot 3 along +z, the
    // gate's heading 0 facing -z.
    EXPECT_NEAR(frame(13)[0] - frame(3)[0], 0, 1e-6);
    EXPECT_NEAR(frame(13)[2] - frame(3)[2], 10, 1e-6);
    EXPECT_NEAR(frame(4)[0] - frame(3)[0], 4, 1e-6);
    // The player's false-start reference is where it stands.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(race_timing.start_reference[k], frame(0)[k]);
    // Each bike was raised until its tyres left the 10 ft ground, and not far beyond.
    for (int s = 0; s < 14; ++s) {
        bike* b = race_state.slots[s].bike;
        EXPECT_EQ(bike_contacts(b), 0u) << s;
        physics_contacts_empty();
        bike_move(b, 0, -0.5, 0);
        EXPECT_NE(bike_contacts(b), 0u) << s;
        physics_contacts_empty();
    }
}

TEST_F(reset_race_test, only_the_first_human_stays_and_an_empty_line_up_gets_a_robot) {
    race_lineup l = lineup({lineup_empty, lineup_human, lineup_robot, lineup_human});
    ASSERT_EQ(reset_race(&l), 1);
    EXPECT_EQ(race_state.viewed_slot, 1);
    EXPECT_EQ(race_state.slots[0].bike, nullptr);
    EXPECT_EQ(race_state.slots[1].kind, rider_local);
    EXPECT_EQ(race_state.slots[3].bike, nullptr);
    EXPECT_EQ(race_state.rider_count, 2);

    race_lineup nobody = lineup({});
    ASSERT_EQ(reset_race(&nobody), 1);
    EXPECT_EQ(race_state.rider_count, 1);
    EXPECT_EQ(race_state.slots[0].kind, rider_robot);
}

TEST_F(reset_race_test, time_trial_has_the_player_alone_at_300_seconds) {
    ASSERT_EQ(reset_race(nullptr), 1);
    EXPECT_EQ(race_state.tick_count, 300 * 128);
    EXPECT_TRUE(race_state.time_trial);
    EXPECT_EQ(race_state.rider_count, 1);
    EXPECT_EQ(race_state.slots[0].kind, rider_local);
}

TEST_F(reset_race_test, the_robot_order_follows_the_tick_count) {
    auto order_after_reset_at = [&](int tick) {
        roster_order_reset(&race_roster);
        race_state.tick_count = tick;
        race_lineup l = lineup({2, 2, 2});
        EXPECT_EQ(reset_race(&l), 1);
        EXPECT_EQ(std::string(race_state.slots[0].bike->number_text),
                  std::to_string(robot_roster[race_roster.entry[0]].number));
        return std::vector<int>(race_roster.entry, race_roster.entry + roster_size);
    };
    std::vector<int> first = order_after_reset_at(777);
    EXPECT_EQ(order_after_reset_at(777), first);
    EXPECT_NE(order_after_reset_at(778), first);
}

TEST_F(reset_race_test, a_track_that_does_not_load_leaves_no_track_and_no_bikes) {
    race_lineup l = lineup({lineup_human, lineup_robot});
    ASSERT_EQ(reset_race(&l), 1);
    wanted = "nowhere";
    EXPECT_EQ(reset_race(&l), 0);
    EXPECT_FALSE(track_loaded());
    EXPECT_EQ(race_state.rider_count, 0);
    EXPECT_EQ(race_state.slots[0].bike, nullptr);
    EXPECT_EQ(bike_terrain(), nullptr);
    EXPECT_EQ(first_lap_gates(), 0);
}

// Every race starts on the ground as the files store it: worn ground is loaded again, and
// ground left as it was is kept (a changed file is not read until then).
TEST_F(reset_race_test, a_restart_loads_worn_ground_again) {
    ASSERT_EQ(reset_race(nullptr), 1);
    terrain& ground = current_track.ground_terrain;
    const std::vector<float> stored = ground.heights;
    EXPECT_EQ(ground.deform_locked, 0);
    put("terrain.hf", heightfield_encode(6, 2, 0, 20, std::vector<uint16_t>(129 * 129, 0)));
    ASSERT_EQ(reset_race(nullptr), 1);
    EXPECT_EQ(ground.heights, stored);
    terrain_deform(&ground, 60, 60, 4, -1);
    ASSERT_NE(ground.heights, stored);
    ASSERT_EQ(reset_race(nullptr), 1);
    EXPECT_EQ(ground.heights_changed, 0);
    EXPECT_EQ(ground.heights, std::vector<float>(stored.size(), 0.0f)); // the file as it is now
}

// Online the ground stays the server's: the brush is refused while connected.
TEST_F(reset_race_test, the_ground_is_locked_while_connected) {
    struct {
        int (*connected)();
        int locked;
    } cases[] = {{nullptr, 0}, {[] { return 0; }, 0}, {[] { return 1; }, 1}};
    for (const auto& c : cases) {
        race_timing.session.connected = c.connected;
        ASSERT_EQ(reset_race(nullptr), 1);
        terrain& ground = current_track.ground_terrain;
        EXPECT_EQ(ground.deform_locked, c.locked);
        terrain_deform(&ground, 60, 60, 4, -1);
        EXPECT_EQ(ground.heights_changed, !c.locked);
    }
    race_timing.session.connected = nullptr;
}

// The reset saves the lines it learned (with learning on) before it reads those of the race's
// track and skill, and gives every robot its auto pilot.
TEST_F(reset_race_test, lines_are_kept_by_track_and_skill) {
    run_settings.learn_lines = 1;
    std::string amateur = "ct03 6\n0\n0\n1\n2 10 20 0 1000000 1000000 0 0 0\n"
                          "[1 2 3] 4 5\n[6 7 8] 9 10\n0\n0\n0\n";
    put("lines_amateur", amateur);
    race_lineup l = lineup({lineup_human, lineup_robot, lineup_robot, lineup_robot});
    l.skill = 1;
    ASSERT_EQ(reset_race(&l), 1);
    ASSERT_EQ(line_store.segments.size(), 6u); // three first-lap and three normal-lap segments
    EXPECT_EQ(line_store.segments[2].slots[0].points.size(), 2u);
    EXPECT_EQ(race_state.slots[0].bike->autopilot, 0);
    for (int s = 1; s < 4; ++s) {
        int a = race_state.slots[s].bike->autopilot;
        EXPECT_TRUE(a >= 1 && a <= 3) << a;
    }
    // Learned in this race; another skill next: the amateur lines are written first.
    line_store.segments[4].slots[0] = line_store.segments[2].slots[0];
    l.skill = 2;
    ASSERT_EQ(reset_race(&l), 1);
    EXPECT_TRUE(line_store.segments[2].slots[0].points.empty()); // no expert lines yet
    std::ifstream in(home + "t/lines_amateur");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("ct03 6\n0\n0\n1\n", 0), 0u) << text;
    EXPECT_NE(text.find("0\n1\n2 10 20 0 1000000 1000000 0 0 0\n[1.000000 2.000000 3.000000] "
                        "4.000000 5.000000\n[6.000000 7.000000 8.000000] 9.000000 10.000000\n0\n"),
              std::string::npos)
        << text;
    EXPECT_FALSE(std::filesystem::exists(home + "t/lines_amateur.new"));
    // Without learning nothing is written; practice makes every robot a tester.
    run_settings.learn_lines = 0;
    run_settings.practice = 1;
    line_store.segments[0].slots[0] = line_store.segments[4].slots[0];
    ASSERT_EQ(reset_race(&l), 1);
    EXPECT_FALSE(std::filesystem::exists(home + "t/lines_expert"));
    for (int s = 1; s < 4; ++s) EXPECT_EQ(race_state.slots[s].bike->autopilot, 4);
    run_settings.practice = 0;
    // A time trial learns into the lines of the chosen robot skill.
    settings.skill.index = 1;
    ASSERT_EQ(reset_race(nullptr), 1);
    EXPECT_EQ(line_store.skill, 1);
    EXPECT_EQ(line_store.segments[2].slots[0].points.size(), 2u);
    settings.skill.index = 0;
    // A track that does not load has no lines.
    wanted = "nowhere";
    EXPECT_EQ(reset_race(&l), 0);
    EXPECT_TRUE(line_store.segments.empty());
}

// The results file names the track by its folder, whether the track was asked for by its
// folder or by its game name; the "@" belongs to the file system.
TEST_F(reset_race_test, the_results_name_the_track_folder) {
    for (const char* name : {"t", "@t"}) {
        wanted = name;
        race_lineup l = lineup({lineup_robot});
        ASSERT_EQ(reset_race(&l), 1) << name;
        EXPECT_EQ(race_timing.track_folder, "t") << name;
        std::string text = results_text(0);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), "Time=0.00|Laps=3|Track=t|Date=0") << name;
    }
}

// A bike nosing into its flap from behind touches it; the flap is held up only by a bike in
// its way, ahead of it. Objects far from the bike are not touched.
TEST_F(reset_race_test, a_flap_is_held_only_by_a_bike_ahead_of_it) {
    race_lineup l = lineup({lineup_robot});
    ASSERT_EQ(reset_race(&l), 1);
    bike* b = race_state.slots[0].bike;
    const std::vector<statue_object>& statues = current_track.statues;
    // The gate faces -z: forward a tenth of a foot a tick until the flap is touched.
    int tick = 0;
    for (; tick < 150 && statues[0].touch_tick < 0; ++tick) {
        race_state.tick_count = tick;
        bike_move(b, 0, 0, -0.1);
        bike_object_pass(b);
        physics_contacts_empty();
    }
    ASSERT_LT(tick, 150) << "never reached the flap";
    EXPECT_EQ(current_track.flaps[0].touch_tick, -1);
    EXPECT_EQ(statues[1].touch_tick, -1);
    // On through it until the bike stands ahead of it, still touching.
    for (; tick < 300 && current_track.flaps[0].touch_tick < 0; ++tick) {
        race_state.tick_count = tick;
        bike_move(b, 0, 0, -0.1);
        bike_object_pass(b);
        physics_contacts_empty();
    }
    EXPECT_EQ(current_track.flaps[0].touch_tick, statues[0].touch_tick);
    EXPECT_LT(dBodyGetPosition(b->body[frame_body])[2], current_track.flaps[0].z);
}

// The default track whole, as the game starts it with a full gate: no message beyond the
// reset's own, and forty riders on the gate's places, clear of the ground.
TEST_F(reset_race_test, rabbithill_lines_up_forty_riders) {
    wanted = "rabbithill";
    int before = message_ring.next;
    race_lineup l{};
    l.codes[0] = lineup_human;
    for (int s = 1; s < gate_count; ++s) l.codes[s] = lineup_robot;
    l.laps = 3;
    ASSERT_EQ(reset_race(&l), 1);
    for (int i = before; i != message_ring.next; i = (i + 1) % message_ring_size)
        EXPECT_NE(strstr(message_ring.lines[i], "texture memory used"), nullptr)
            << message_ring.lines[i];
    const track_record& t = current_track;
    EXPECT_EQ(t.display_name, "Rabbit Hill");
    EXPECT_GE(t.gates.places.size(), 10u);
    EXPECT_GE(t.gates.checkpoints.size(), 8u);
    EXPECT_GE(track_camera_count(), 2);
    EXPECT_GT(t.billboards.size(), 2000u);
    size_t solid = 0;
    for (const statue_object& o : t.statues) solid += o.shape != nullptr;
    EXPECT_EQ(solid, t.statues.size()); // every flap and bale has its shape
    EXPECT_EQ(race_state.rider_count, 40);
    int places = (int)t.gates.places.size();
    for (int s = 0; s < 40; ++s) {
        bike* b = race_state.slots[s].bike;
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bike_contacts(b), 0u) << s;
        physics_contacts_empty();
        // Row by row: each rider stands 10 ft behind the one a row ahead.
        if (s >= places) {
            double dx = frame(s)[0] - frame(s - places)[0], dz = frame(s)[2] - frame(s - places)[2];
            EXPECT_NEAR(std::hypot(dx, dz), 10, 1e-3) << s;
        }
    }
}

// Where the spheres of a statue's shape are as it stands, with their radii.
std::vector<std::pair<vec3, double>> posed_spheres(const statue_object& o, const object_matrix& m) {
    std::vector<std::pair<vec3, double>> out;
    vec3 at = {o.entry.position[0], o.world_y, o.entry.position[2]};
    for (const shape_sphere& s : static_cast<const shape*>(o.shape)->spheres) {
        vec3 c = vec3_from(&s.centre.x);
        out.push_back(
            {at + m.columns[0] * c.x + m.columns[1] * c.y + m.columns[2] * c.z, s.radius});
    }
    return out;
}

// On rabbithill's full gate every rider has a flap of its own a few feet ahead of its front
// wheel: standing taller than the wheel from the reset on, and once the gate has dropped,
// down on the ground and forward of the wheel, out of its way.
TEST_F(reset_race_test, rabbithill_puts_every_rider_behind_a_flap_that_falls_forward) {
    wanted = "rabbithill";
    race_lineup l{};
    l.codes[0] = lineup_human;
    for (int s = 1; s < gate_count; ++s) l.codes[s] = lineup_robot;
    l.laps = 3;
    ASSERT_EQ(reset_race(&l), 1);
    const track_record& t = current_track;
    struct rider_flap {
        int flap = -1;
        vec3 wheel, ahead;
        double wheel_top;
    };
    std::vector<rider_flap> riders(gate_count);
    std::vector<int> owner(t.flaps.size(), -1);
    for (int s = 0; s < gate_count; ++s) {
        const bike* b = race_state.slots[s].bike;
        ASSERT_NE(b, nullptr);
        rider_flap& r = riders[s];
        const dReal* rot = dBodyGetRotation(b->body[frame_body]);
        r.ahead = normalize(vec3{-rot[2], 0, -rot[10]}); // minus the frame's z axis, level
        r.wheel = vec3_from(dBodyGetPosition(b->body[front_wheel_body]));
        r.wheel_top = r.wheel.y + wheel_outer_radius(b->info.front_wheel);
        vec3 left = {r.ahead.z, 0, -r.ahead.x};
        for (size_t j = 0; j < t.flaps.size(); ++j) {
            vec3 d = vec3{t.flaps[j].x, r.wheel.y, t.flaps[j].z} - r.wheel;
            if (dot(d, r.ahead) > 0 && dot(d, r.ahead) < 8 && std::fabs(dot(d, left)) < 1) {
                EXPECT_EQ(r.flap, -1) << "two flaps ahead of rider " << s;
                r.flap = (int)j;
            }
        }
        ASSERT_GE(r.flap, 0) << "no flap a few feet ahead of rider " << s;
        EXPECT_EQ(owner[(size_t)r.flap], -1) << "riders " << owner[(size_t)r.flap] << " and " << s;
        owner[(size_t)r.flap] = s;
        double top = -1e9;
        for (auto [c, radius] :
             posed_spheres(t.statues[(size_t)r.flap], t.flaps[(size_t)r.flap].orientation))
            top = std::max(top, c.y + radius);
        EXPECT_GT(top, r.wheel_top) << "the flap of rider " << s << " stands";
    }
    for (int tick = race_state.start_tick; tick <= race_state.start_tick + 20; ++tick) {
        race_state.tick_count = tick;
        start_gate_animate();
    }
    for (int s = 0; s < gate_count; ++s) {
        const rider_flap& r = riders[s];
        const start_flap& f = t.flaps[(size_t)r.flap];
        EXPECT_EQ(f.fall, 0);
        double ground = t.statues[(size_t)r.flap].world_y;
        for (auto [c, radius] : posed_spheres(t.statues[(size_t)r.flap], f.orientation)) {
            EXPECT_LT(c.y + radius, ground + 0.25) << "the flap of rider " << s << " is down";
            if (c.y + radius > ground) {
                EXPECT_GT(dot(c - r.wheel, r.ahead),
                          wheel_outer_radius(race_state.slots[s].bike->info.front_wheel))
                    << "the flap of rider " << s << " lies forward of its wheel";
            }
        }
    }
}

} // namespace
