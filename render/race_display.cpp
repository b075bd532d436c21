// render/race_display.cpp — the overlay's status lines and the rider panel, placed in units
// of the view's half extents at distance 1.
#include "render/race_display.h"
#include "render/render.h"

#include "render/ground.h"
#include "render/lapping_bar.h"
#include "render/results_table.h"
#include "track/terrain.h"
#include "track/track.h"

#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "net/net.h"
#include "platform/gl.h"
#include "platform/messages.h"
#include "race/race.h"
#include "race/series.h"
#include "race/timing.h"
#include "render/scene.h"
#include "render/shaders.h"
#include "render/text.h"
#include "render/track_map.h"
#include "resources/textures.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int overlay_rows = 50;
constexpr double tach_scale = 0.23340251273656992; // of half_height
constexpr double board_scale = 0.6227179039811686; // of half_height
constexpr int name_row = 28;                       // a remote player's name, of 30
constexpr double rpm_turn = 0.000046875;           // turns a rpm: 8000 rpm points up
constexpr double caption_seconds = 3;
constexpr float board_row = 0.0703125f;
constexpr float board_text_x = 0.37109375f, board_text_y = 0.6796875f;
constexpr int time_trial_laps = 1000;

// The six render statistics with their running maxima; the terrain and the scene fill the
// counts of the frames they draw.
const char* const stat_names[6] = {"Ground polygons", "Model polygons",  "Billboards",
                                   "Decals",          "Texture Changes", "Shader Changes"};
int stat_counts[6], stat_maxima[6];
int stats_were_on;
int shader_switches_before; // the running count at the previous overlay

// Converts ticks to whole milliseconds, truncating, and prints minutes, seconds and tenths; 83456
// ms gives "Best - 1:23.4".
void lap_time_text(char* out, size_t size, const char* label, int ticks) {
    int ms = (int)(ticks * tick_length * 1000);
    snprintf(out, size, "%s - %d:%02d.%d", label, ms / 60000, ms / 1000 % 60, ms / 100 % 10);
}

// Each call draws one grid row lower, since rows run down the negative y axis, and advances the
// caller's row counter so the lines stack.
void overlay_line(int* row, const char* text) {
    gl.PushMatrix();
    gl.Translatef(0, (float)-*row, 0);
    text_shadowed(0.75f, 0.75f, 0.75f, 1, text);
    gl.PopMatrix();
    ++*row;
}

// The dial is anchored at the view's bottom-right corner on the plane at distance 1, scaled by a
// share of half_height so it keeps its size relative to the screen's height.
void draw_tachometer(const rider_panel_values& v) {
    float t = (float)(tach_scale * half_height);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Translatef(half_width, -half_height, -1);
    gl.Scalef(t, t, t);
    // Shifts the unit-radius dial up and left so it sits wholly inside the corner.
    gl.Translatef(-1, 1, 0);
    textured_box(texture_load("!@tach.png"), 1, -1, 1, 1, -1);
    // The needle turns clockwise from straight up.
    double a = (v.rpm * rpm_turn - 0.375) * 2 * M_PI;
    float c = (float)std::cos(a), s = (float)std::sin(a);
    const float corners[3][2] = {{0, 0.75f}, {-0.1f, 0.25f}, {0.1f, 0.25f}};
    gl.Disable(GL_BLEND);
    // With culling off the needle triangle shows whichever way its rotated winding faces.
    gl.Disable(GL_CULL_FACE);
    gl.Color4f(0.75f, 0, 0, 1);
    gl.Begin(GL_TRIANGLES);
    // Rotates each needle corner by the angle; the tip (0, 0.75) lands at (0.75 sin a, 0.75 cos
    // a).
    for (const auto& p : corners) gl.Vertex3f(p[0] * c + p[1] * s, -p[0] * s + p[1] * c, 0);
    gl.End();
    gl.Enable(GL_CULL_FACE);
    // The gear in the middle of the dial: one cell of the shifter's 3 x 3.
    int g = std::max(v.gear, 0);
    float u = (float)(g % 3) / 3, w = (float)(g / 3 % 3) / 3;
    const float third = 1.0f / 3;
    textured_box_part(texture_load("!@shifter.png"), 1, -third, third, third, -third, u, w,
                      u + third, w + third);
    gl.PopMatrix();
}

// The row counts down from board_text_y in steps of board_row, and size scales the glyphs relative
// to that row height.
void board_text(float x, int row, float size, const char* text) {
    gl.PushMatrix();
    gl.Translatef(x, board_text_y - row * board_row, 0);
    gl.Scalef(board_row * size, board_row * size, 1);
    text_plain(0, 0, 0, 1, text);
    gl.PopMatrix();
}

// The board is anchored at the view's bottom-left corner with the same distance-1 placement as the
// tachometer.
void draw_pit_board(const rider_panel_values& v) {
    float p = (float)(board_scale * half_height);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Translatef(-half_width, -half_height, -1);
    gl.Scalef(p, p, p);
    textured_box_part(texture_load("!@pitboard.png"), 1, 0, 0.8125f, 1, 0.125f, 0, 0.1875f, 1,
                      0.875f);
    char text[128];
    board_text(board_text_x, 0, 1, v.number.c_str());
    if (v.time_trial)
        snprintf(text, sizeof text, "P%d", v.place);
    else
        snprintf(text, sizeof text, "L%d P%d", v.laps_done + 1, v.place);
    board_text(board_text_x, 2, 1.25f, text);
    // The forced sign makes a rider ahead read "+" and one behind read "-".
    snprintf(text, sizeof text, "%+.1f ", v.gap);
    board_text(board_text_x, 3, 1, text);
    int row = 4;
    // The lap times sit two rows further left than the other lines; Best moves up to row 4 when
    // there is no Last line.
    float x = board_text_x - 2 * board_row;
    if (v.last_lap_ticks > 0) {
        lap_time_text(text, sizeof text, "Last", v.last_lap_ticks);
        board_text(x, row++, 1, text);
    }
    if (v.best_lap_ticks > 0) {
        lap_time_text(text, sizeof text, "Best", v.best_lap_ticks);
        board_text(x, row, 1, text);
    }
    gl.PopMatrix();
}

void draw_caption(const rider_panel_values& v) {
    // The caption shows for the first three seconds after a reset.
    if (v.seconds_since_reset >= caption_seconds) return;
    // Alpha stays 1 until the last second, then fades linearly; at 2.5 s it is 0.5.
    float a = (float)std::min(1.0, caption_seconds - v.seconds_since_reset);
    gl.PushMatrix();
    gl.LoadIdentity();
    gl.Translatef(0, 0, -1);
    gl.Scalef(0.1f, 0.1f, 0.1f);
    text_centred(1, 1, 1, a, -10, 10, v.caption.c_str());
    // The race length goes one line below the caption, in the same 0.1 scale.
    gl.Translatef(0, -1, 0);
    text_centred(1, 1, 1, a, -10, 10, v.race_length.c_str());
    gl.PopMatrix();
}

// The lean of the ground under the bike's main body, in its own frame; 0 without a body.
double ground_lean(const bike* b) {
    dBodyID body = b->body[frame_body];
    if (!body) return 0;
    const dReal* p = dBodyGetPosition(body);
    vec3 n;
    // Samples the terrain face under the body's x and z, ignoring its height.
    terrain_face_normal(&current_track.ground_terrain, p[0], p[2], &n);
    dVector3 local;
    // Turns the world normal into the body's frame so the lean is measured against the bike, not
    // the world.
    dBodyVectorFromWorld(body, n.x, n.y, n.z, local);
    return lean_angle(local[0], local[1]);
}

} // namespace

double gate_gap_seconds(const rider_gates& self, const rider_gates& other) {
    // Compares at the newest gate both riders have passed: with 5 and 7 gates passed, k is 4.
    int k = std::min(self.count, other.count) - 1;
    if (k < 0) return 0;
    int a = self.ticks[k], b = other.ticks[k];
    if (a <= 0 || b <= 0) return 0;
    // Positive when self reached that gate later than the other.
    return (a - b) * tick_length;
}

double pit_board_gap(const rider_gates* order, int count, int index) {
    if (count < 2 || index < 0 || index >= count) return 0;
    // A rider is compared with the one just ahead; the leader, having none, is compared with the
    // second.
    int other = index == 0 ? 1 : index - 1;
    // The other's time minus this rider's, taken the right way round: negating this rider's
    // gap would turn every gap of nothing into -0, which the board prints as "-0.0".
    return gate_gap_seconds(order[other], order[index]);
}

std::string race_length_text(int laps, int time_limit_ticks) {
    char text[64];
    // Rounds to the nearest whole minute of the limit.
    int minutes = (int)std::lround(time_limit_ticks * tick_length / 60);
    // With neither laps nor a time limit this prints "0 laps".
    if (time_limit_ticks == 0)
        snprintf(text, sizeof text, "%d laps", laps);
    else if (laps == 0)
        snprintf(text, sizeof text, "%d minutes", minutes);
    else
        snprintf(text, sizeof text, "%d minutes + %d laps", minutes, laps);
    return text;
}

void rider_panel_gather(int slot, rider_panel_values* v) {
    *v = rider_panel_values{};
    const rider_slot& s = race_state.slots[slot];
    const bike* b = s.bike;
    v->has_bike = b != nullptr;
    v->rpm = b ? bike_rpm(b) : 0;
    v->gear = b ? b->gear : 0;
    // The local rider's number comes from the player's setup; a slot without a bike gets an empty
    // number.
    v->number = s.kind == rider_local ? bike_setup.number : b ? b->number_text : "";
    v->time_trial = race_state.time_trial;
    v->laps_done = completed_laps(b);
    int count = race_order_count();
    std::vector<rider_gates> order(count);
    std::vector<lapping_rider> lapping(count);
    int index = -1;
    for (int i = 0; i < count; ++i) {
        const rider_slot& rs = race_state.slots[race_order_slot(i)];
        const bike* r = rs.bike;
        // Clamps the passed count to the recorded ticks so later lookups never read past the
        // vector.
        int passed = r ? std::min(r->gates_passed, (int)r->gate_ticks.size()) : 0;
        order[i] = {passed, r ? r->gate_ticks.data() : nullptr};
        lapping[i] = {rs.kind == rider_local ? bike_setup.number
                      : r                    ? r->number_text
                                             : "",
                      passed, order[i].ticks, passed};
        // If the slot is missing from the race order, index stays -1: place reads 1, the gap 0 and
        // no lapping bar is built.
        if (race_order_slot(i) == slot) index = i;
    }
    if (index >= 0)
        v->lapping = lapping_text(lapping.data(), count, index, first_lap_gates(), lap_gates());
    if (session_connected() && slot != session_own_slot())
        v->player_name.assign(s.name, strnlen(s.name, sizeof s.name));
    // Requires a bike, since ground_lean reads its body.
    v->lean_shown = b && !std::strcmp(choice_name(&bike_setup.lean_indicator), "Yes");
    if (v->lean_shown) v->lean = ground_lean(b);
    v->place = index >= 0 ? index + 1 : 1;
    v->gap = index >= 0 ? pit_board_gap(order.data(), count, index) : 0;
    if (race_state.time_trial) {
        v->last_lap_ticks = race_timing.last_lap;
        v->best_lap_ticks = race_timing.best_lap;
    } else if (v->laps_done >= 2) {
        // The first lap runs from the gate: only later laps are laps to compare.
        v->last_lap_ticks = (int)std::lround(lap_time(slot, -1) / tick_length);
        best_lap_of(slot, &v->best_lap_ticks);
    }
    v->seconds_since_reset = race_state.tick_count * tick_length;
    // A championship event is announced by its name; its length is the event's own.
    const char* event = series_running_event_name();
    v->caption = event ? event : choice_name(&settings.track_choice);
    v->race_length = race_state.time_trial
                         ? race_length_text(time_trial_laps, 0)
                         : race_length_text(race_timing.laps_setting, race_timing.time_limit);
}

void rider_panel_draw(const rider_panel_values& v) {
    // Depth testing is off so the panel draws over the scene regardless of depth.
    gl.Disable(GL_DEPTH_TEST);
    if (v.has_bike) {
        draw_tachometer(v);
        draw_pit_board(v);
        lapping_bar_draw(v.lapping);
        if (!v.player_name.empty()) draw_centered_name(name_row, v.player_name.c_str());
        if (v.lean_shown) lean_indicator_draw(v.lean);
    }
    // The track map and the caption are drawn even when the viewed slot has no bike.
    track_map_draw_viewed(race_state.viewed_slot);
    draw_caption(v);
}

int fps_of_step(double longest_step) {
    // Truncates: a longest step of 0.02 s gives 50, and 0.03 s gives 33.
    return longest_step > 0 ? (int)(1 / longest_step) : 0;
}

void race_overlay_draw(double* shortest_step, double* longest_step) {
    const run_settings_record& e = run_settings;
    gl.Disable(GL_DEPTH_TEST);
    overlay_grid(overlay_rows);
    int row = 0;
    char text[160];
    results_table table = results_table_gather(race_state.viewed_slot);
    gl.PushMatrix();
    // When a table is shown, the status lines move right past it by its width plus half a row.
    if (results_table_draw(table, overlay_rows)) gl.Translatef(results_table_width + 0.5f, 0, 0);
    // Reads the longest step before resetting it; the reset values let the next frames' minimum
    // and maximum start over.
    int fps = fps_of_step(*longest_step);
    *shortest_step = 1;
    *longest_step = 0;
    if (e.draw_fps) {
        snprintf(text, sizeof text, "FPS - %d", fps);
        overlay_line(&row, text);
    }
    if (e.draw_time) {
        int ticks = std::max(race_state.tick_count - race_state.start_tick, 0);
        // The clock starts at the race's start tick and reads 0 before it; 754 tenths print as
        // "1:15.4".
        int tenths = (int)(ticks * tick_length * 10);
        snprintf(text, sizeof text, "Time - %d:%02d.%d ", tenths / 600, tenths / 10 % 60,
                 tenths % 10);
        overlay_line(&row, text);
    }
    int own = session_own_slot();
    if (e.draw_ping && session_connected() && own >= 0 && own < slot_count) {
        int offset_ticks = session_server_tick_target() - race_state.tick_count;
        // The own slot's ping comes with the session's timing; until then it reads 0.
        snprintf(text, sizeof text, "Ping - %dms (%dms offset)", 0,
                 (int)(offset_ticks * tick_length * 1000));
        overlay_line(&row, text);
    }
    if (e.draw_render_stats) {
        // Maxima are cleared when the statistics were off on the previous overlay, so stale peaks
        // from an earlier session don't show.
        if (!stats_were_on) std::fill(stat_maxima, stat_maxima + 6, 0);
        stat_counts[0] = render_stats.ground_triangles;
        stat_counts[1] = render_stats.model_triangles;
        stat_counts[2] = render_stats.billboards;
        stat_counts[3] = ground_stats.decals_drawn;
        stat_counts[4] = render_stats.texture_binds;
        // Shader switches are a running total, so the frame's count is the difference from the
        // total saved at the previous overlay.
        stat_counts[5] = shader_switch_count() - shader_switches_before;
        for (int i = 0; i < 6; ++i) {
            stat_maxima[i] = std::max(stat_maxima[i], stat_counts[i]);
            snprintf(text, sizeof text, "%s - %d max=%d", stat_names[i], stat_counts[i],
                     stat_maxima[i]);
            overlay_line(&row, text);
        }
    }
    stats_were_on = e.draw_render_stats;
    // Saved on every overlay, even with statistics off, so the first frame after they are turned
    // on counts only that frame.
    shader_switches_before = shader_switch_count();
    // Walks the ring from its highest index down, skipping entries for which message_visible_line
    // gives no line.
    for (int i = message_ring.count - 1; i >= 0; --i)
        if (const char* line = message_visible_line(i)) overlay_line(&row, line);
    gl.PopMatrix();
    overlay_end();
}

void race_display_statistics_reset() {
    // Makes the next overlay with statistics on clear the maxima.
    stats_were_on = 0;
}

void hud_draw(int rider_panel, int overlay, double* shortest_step, double* longest_step) {
    // Without the GL entry points loaded nothing is drawn.
    if (!gl.Begin) return;
    int slot = race_state.viewed_slot;
    if (rider_panel && slot >= 0 && slot < slot_count) {
        rider_panel_values v;
        rider_panel_gather(slot, &v);
        rider_panel_draw(v);
    }
    if (overlay) race_overlay_draw(shortest_step, longest_step);
}
