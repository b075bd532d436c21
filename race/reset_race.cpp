// race/reset_race.cpp — the race reset: a fresh draw of the random numbers and the robot
// order, the old bikes gone, the track (re)loaded when another one is wanted, and every rider
// of the line-up made and stood on the start gate, in rows behind the flaps.
#include "race/history.h"
#include "race/lines.h"
#include "race/race.h"
#include "race/series.h"
#include "race/timing.h"

#include "bike/bike.h"
#include "bike/catalogue.h"
#include "bike/shapes.h"
#include "bike/snapshot.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "resources/model.h"
#include "resources/textures.h"
#include "track/lineup.h"
#include "track/race_start.h"
#include "track/track.h"

#include <ode/ode.h>

#include <cstdio>
#include <cstring>

reset_hooks_record reset_hooks;
std::mt19937 race_random;
roster_order race_roster = [] {
    roster_order o;
    roster_order_reset(&o);
    return o;
}();

namespace {

const void* statue_shape(const char* name, float* radius) {
    const shape* s = shape_load(name);
    if (s) *radius = s->bound;
    return s;
}

// Placing a bike asks this: its tyres in the ground. The contacts made by the question are
// dropped again.
int bike_touches_ground(bike* b) {
    unsigned touching = bike_contacts(b);
    physics_contacts_empty();
    return touching != 0;
}

void free_bikes() {
    log_printf("Deallocating bikes\n");
    physics_contacts_empty();
    for (int s = 0; s < slot_count; ++s) {
        rider_slot& slot = race_state.slots[s];
        if (reset_hooks.voice_stop) reset_hooks.voice_stop(s);
        slot.voice = nullptr;
        if (slot.bike) bike_destroy(slot.bike);
        slot.bike = nullptr;
        slot.kind = rider_remote;
        slot.name[0] = 0;
    }
    race_state.rider_count = 0;
    log_printf("Finished deallocating bikes\n");
}

const char* wanted_folder() {
    const char* f = reset_hooks.track_folder ? reset_hooks.track_folder() : nullptr;
    return f ? f : settings.track;
}

// The race's view of the loaded track.
void attach_track() {
    track_record& t = current_track;
    bike_set_terrain(t.loaded ? &t.ground_terrain : nullptr);
    race_timing.gates = &t.gates;
    race_timing.flaps = &t.flaps;
    race_timing.ground = t.ground;
    // The folder's own name: a game name's "@" only tells the file system where to look.
    race_timing.track_folder = t.folder.c_str() + (t.folder[0] == '@' ? 1 : 0);
    race_timing.touches_ground = bike_touches_ground;
}

// Loads the wanted track unless it is loaded already; 0 when it failed to load.
int use_track() {
    const char* folder = wanted_folder();
    if (!folder) folder = "";
    bool same = current_track.loaded && current_track.folder == folder;
    // Every race starts on the ground as the track's files store it: worn ground is loaded again.
    if (same && !reset_hooks.reload && !current_track.ground_terrain.heights_changed) return 1;
    reset_hooks.reload = 0;
    bike_set_terrain(nullptr);
    lines_free();
    if (current_track.loaded) free_track();
    track_hooks.shape_load = statue_shape;
    int ok = load_track(folder);
    if (ok) texture_collect(); // the last track's textures
    // Snapshots keep the ground's box as it loaded; the ground wearing away later must not
    // change what a received position means.
    const terrain& ground = current_track.ground_terrain;
    snapshot_set_track_scale(ok ? ground.world_size : 0, ok ? ground.min_height : 0);
    history_clear_all();
    attach_track();
    // The lines follow the counting gates; a track without timing has none.
    if (ok && first_lap_gates() > 0)
        lines_create(current_track.gates.first_lap_timed, current_track.gates.lap_timed);
    return ok;
}

void set_name(int slot, const char* name) {
    snprintf(race_state.slots[slot].name, sizeof race_state.slots[slot].name, "%s", name);
}

bike* make_local(int slot) {
    const bike_setup_record& p = bike_setup;
    bike_textures tex;
    tex.rider_texture = p.rider_texture.c_str();
    tex.head_texture = p.head_texture.c_str();
    tex.bike_texture = p.bike_texture.c_str();
    tex.wheel_texture = p.wheel_texture.c_str();
    bike* b = bike_create(&bike_info_lookup(p.bike.c_str()), slot + 1, p.number.c_str(), &tex);
    race_state.slots[slot].kind = rider_local;
    set_name(slot, p.name.c_str());
    return b;
}

bike* make_robot(int slot, int code) {
    int number = 0;
    const roster_entry& e = robot_roster[roster_pick(&race_roster, code, &number)];
    std::string body = roster_body_texture(e), head = roster_head_texture(e),
                skin = roster_skin_texture(e), wheels = roster_wheels_texture(e);
    bike_textures tex;
    tex.rider_texture = body.c_str();
    tex.head_texture = head.c_str();
    tex.bike_texture = skin.c_str();
    tex.wheel_texture = wheels.c_str();
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    bike* b = bike_create(&bike_info_lookup(bike_current_name(e.bike)), slot + 1, text, &tex);
    race_state.slots[slot].kind = rider_robot;
    set_autopilot(b, roster_personality(e, run_settings.practice));
    return b;
}

// The bike of a line-up code: 1 the player, 2..4 and 1000 + n robots. A rider of the network
// session (5) or of a played-back demo (0) has no bike until those supply one.
bike* make_bike(int slot, int code) {
    if (code == lineup_human) return make_local(slot);
    if (code == lineup_robot || code == lineup_robot_2t || code == lineup_robot_4t ||
        code >= lineup_robot_numbered)
        return make_robot(slot, code);
    return nullptr;
}

void make_riders(const lineup_result& lineup) {
    double size = current_track.ground_terrain.world_size;
    for (int s = 0; s < slot_count; ++s) {
        bike* b = make_bike(s, lineup.codes[s]);
        if (!b) continue;
        race_state.slots[s].bike = b;
        ++race_state.rider_count;
        slot_place p = start_place_for_slot(current_track.gates, s, size);
        place_rider(b, p.x, p.z, p.heading);
        if (race_state.slots[s].kind == rider_local) race_remember_start(s);
        if (race_state.slots[s].kind == rider_remote) bike_disable(b);
        if (reset_hooks.voice_start)
            reset_hooks.voice_start(s, b->info.class_name.c_str(),
                                    b->assets.bike_paint.name.c_str());
    }
}

void show_texture_memory() {
    char text[64];
    snprintf(text, sizeof text, "%d MB texture memory used\n", (int)(texture_memory >> 20));
    print_message(text);
}

void view_leader_when_empty() {
    if (viewed_bike()) return;
    if (race_order_count() > 0) race_state.viewed_slot = race_order_slot(0);
}

} // namespace

int reset_race(const race_lineup* in) {
    race_lineup none{};
    none.time_trial = 1;
    // No robots ride a time trial, but its laps are learned into the chosen skill's lines.
    none.skill = settings.skill.index;
    const race_lineup& l = in ? *in : none;
    log_printf("\x13"
               "FLUSH");
    // A championship event left by this reset counts as it stands; the series stay listed.
    record_series_event();
    track_progress("Resetting...");
    race_random.seed((uint32_t)race_state.tick_count);
    roster_shuffle(&race_roster, &race_random);
    race_roster.next = 0;

    track_progress("Remembering lines...");
    if (track_loaded()) {
        if (lines_loaded()) lines_save();
        lines_clear_stats();
    }
    demo_close_playback();
    demo_close_recording();
    track_progress("Cleaning up...");
    free_bikes();

    race_state.tick_count = 0;
    race_timing_begin(l.time_limit_ticks, l.laps);
    race_state.start_tick = start_tick_draw(&race_random);
    race_state.time_trial = l.time_trial;
    if (!use_track()) {
        log_printf("\x13"
                   "NOFLUSH");
        return 0;
    }
    // Online every player rides the server's ground, whose digest the server checks.
    current_track.ground_terrain.deform_locked =
        race_timing.session.connected && race_timing.session.connected();

    lineup_result lineup;
    lineup_settle(l.time_trial ? nullptr : l.codes, l.playback, &lineup);
    if (lineup.time_trial) race_state.tick_count = time_trial_start_ticks;
    race_state.viewed_slot = lineup.viewed_slot;
    track_progress("Analyzing lines...");
    lines_load(l.skill);

    track_progress("Loading bikes...");
    make_riders(lineup);
    lines_reset_picks();
    reset_particles();
    show_texture_memory();
    model_collect();

    start_flaps_reset(current_track.flaps, current_track.ground, race_state.tick_count,
                      race_state.start_tick);
    if (lineup.time_trial) restart_attempt();
    results_recompute();
    view_leader_when_empty();
    physics_contacts_empty();
    if (viewed_is_local()) bike_apply_setup(viewed_bike());
    if (bike* b = viewed_bike(); b && reset_hooks.free_camera_at) {
        const dReal* p = dBodyGetPosition(bike_frame_body(b));
        reset_hooks.free_camera_at(p[0], p[1] + 5, p[2]);
    }
    log_printf("\x13"
               "NOFLUSH");
    return 1;
}

void race_reset(const race_lineup* lineup) {
    reset_race(lineup);
}
