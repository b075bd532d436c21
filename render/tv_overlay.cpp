// render/tv_overlay.cpp — the television overlay: the ticker along the top and the lap box,
// laid out on a 40-row grid whose width is the screen's in rows.
#include "render/tv_overlay.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "net/net.h"
#include "platform/gl.h"
#include "race/timing.h"
#include "render/results_table.h"
#include "render/text.h"
#include "track/race_start.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Builds and draws the television overlay each frame: tv_overlay_gather copies the shown list, lap
// counts and game clock into a tv_overlay_values, and tv_overlay_draw renders only from that copy.
// Drawing sets up a tv_rows grid whose width is the screen's aspect in rows, draws one entry per
// cell that tv_ticker_cells returns for the clock, then the lap box, and must end with overlay_end
// to pair with overlay_grid.
constexpr double ticker_top = 0.25; // rows below the top of the screen
constexpr float cell_width = 3;     // the place and the number
constexpr float spacer_width = 0.5; // black between the number and the name
constexpr float name_width = 15;
constexpr float lap_box_width = 5, lap_box_top = -1.25f;
constexpr float flag_cell_width = 1.25f, flag_cell_height = 0.5f;

// One entry with its top row at y 0..1 and the row below it.
void draw_entry(const tv_overlay_values& v, int index) {
    // The black backing runs from y 2 down to -1, so the gap row below is covered, and it is drawn
    // even for the empty entry (index -1).
    fill_box(0, 0, 0, 1, 0, 2, (float)tv_entry_width, -1);
    if (index < 0) return;
    const tv_entry& e = v.entries[index];
    char text[64];
    snprintf(text, sizeof text, "%d", index + 1);
    text_centred_plain(1, 1, 1, 1, 0, cell_width, text);
    fill_box(1, 1, 1, 1, cell_width, 1, 2 * cell_width, 0);
    // "%3s" right-aligns a short number in three places; it goes through text_raw so escapes in
    // other players' numbers show as glyphs.
    snprintf(text, sizeof text, "%3s", e.number.c_str());
    text_raw_centred(0, 0, 0, 1, cell_width, 2 * cell_width, text, false);
    float name_x = 2 * cell_width + spacer_width;
    if (!e.name.empty()) {
        fill_box(1, 1, 1, 1, name_x, 1, name_x + name_width, 0);
        text_raw(0, 0, 0, 1, name_x + 0.25f, e.name.c_str(), false);
    }
    // The first entry never shows a gap; later ones only when positive, on the row below at the
    // name's left edge.
    if (index > 0 && e.gap > 0) {
        snprintf(text, sizeof text, "%7.3f", e.gap);
        gl.PushMatrix();
        gl.Translatef(name_x, -1, 0);
        text_plain(1, 1, 1, 1, text);
        gl.PopMatrix();
    }
}

void draw_lap_box(const tv_overlay_values& v, float width) {
    float x0 = width - lap_box_width, y0 = lap_box_top, y1 = lap_box_top - 1;
    tv_lap_state state = tv_lap_box(v.leader_laps, v.race_laps);
    if (state == tv_lap_flag) {
        fill_box(1, 1, 1, 1, x0, y0, width, y1);
        float mid = y0 - flag_cell_height;
        // Four cells of 1.25 fill the 5-wide box, alternating top and bottom half rows into a
        // checker.
        for (int k = 0; k < 4; ++k) {
            // Upper half at cells 0 and 2, lower half at cells 1 and 3.
            float x = x0 + k * flag_cell_width;
            float top = k % 2 ? mid : y0;
            fill_box(0, 0, 0, 1, x, top, x + flag_cell_width, top - flag_cell_height);
        }
        return;
    }
    if (state == tv_lap_green)
        fill_box(0, 1, 0, 1, x0, y0, width, y1);
    else
        fill_box(1, 1, 1, 1, x0, y0, width, y1);
    char text[32];
    // leader_laps counts completed laps, so a leader with 2 completed is shown on "Lap 3".
    snprintf(text, sizeof text, "Lap %d", v.leader_laps + 1);
    gl.PushMatrix();
    gl.Translatef(0, y1, 0);
    text_centred_plain(0, 0, 0, 1, x0, width, text);
    gl.PopMatrix();
}

} // namespace

std::vector<tv_ticker_cell> tv_ticker_cells(double game_clock, int count, double width) {
    std::vector<tv_ticker_cell> cells;
    if (count <= 0) return cells;
    // With the clock at 5 s: steps 2, x = (2 - 2.5) * 21.5 = -10.75, so the first cell starts
    // partly off the left edge; with 3 entries the cycle is 4 and the row starts at entry 2.
    double steps = std::floor(game_clock / tv_entry_seconds);
    double x = (steps - game_clock / tv_entry_seconds) * tv_entry_width;
    int cycle = count + 1;
    int entry = (int)std::fmod(steps, (double)cycle);
    // fmod keeps the sign of a negative clock, so the index is brought back into 0..cycle-1.
    if (entry < 0) entry += cycle;
    for (;;) {
        int shown = entry < count ? entry : -1;
        cells.push_back({x, shown});
        x += tv_entry_width;
        // The empty entry never ends the row: it may be followed by one that shows.
        if (shown >= 0 && x > width) break;
        entry = (entry + 1) % cycle;
    }
    return cells;
}

tv_lap_state tv_lap_box(int leader_laps, int race_laps) {
    // A count at or above race_laps_timed, like none at all, stays green.
    if (race_laps <= 0 || race_laps >= race_laps_timed) return tv_lap_green;
    if (leader_laps >= race_laps) return tv_lap_flag;
    if (leader_laps == race_laps - 1) return tv_lap_white;
    return tv_lap_green;
}

void tv_overlay_gather(tv_overlay_values* v) {
    *v = tv_overlay_values{};
    const race_timing_record& r = race_timing;
    const std::vector<race_order_entry>& list = r.results_final ? r.final_order : r.race_order;
    bool leave_out_own = session_connected() && session_warmup();
    std::vector<const race_order_entry*> shown;
    for (const race_order_entry& e : list) {
        if (e.slot < 0 || e.slot >= slot_count) continue;
        if (leave_out_own && race_state.slots[e.slot].kind == rider_local) continue;
        shown.push_back(&e);
    }
    v->race_laps = r.race_laps;
    v->game_clock = race_state.game_clock;
    if (shown.empty()) return;
    // The leader is the first entry left after filtering, so its laps and the gaps follow the
    // shown list.
    v->leader_laps = completed_laps_for(shown[0]->gates);
    table_rider first = table_rider_of(*shown[0], no_slot);
    for (const race_order_entry* e : shown) {
        const rider_slot& s = race_state.slots[e->slot];
        tv_entry t;
        t.number = s.bike ? s.bike->number_text : "";
        t.name = s.name;
        t.gap = table_gap_seconds(table_rider_of(*e, no_slot), first);
        v->entries.push_back(t);
    }
}

void tv_overlay_draw(const tv_overlay_values& v) {
    // With half_width / half_height at 4/3 the ticker row is 40 * 4/3 ≈ 53.3 rows wide.
    float width = (float)(tv_rows * half_width / half_height);
    gl.Disable(GL_DEPTH_TEST);
    overlay_grid(tv_rows);
    for (const tv_ticker_cell& c : tv_ticker_cells(v.game_clock, (int)v.entries.size(), width)) {
        gl.PushMatrix();
        gl.Translatef((float)c.x, (float)-ticker_top, 0);
        draw_entry(v, c.entry);
        gl.PopMatrix();
    }
    draw_lap_box(v, width);
    overlay_end();
}

void tv_overlay() {
    // Without a loaded GL entry point nothing is gathered or drawn.
    if (!gl.Begin) return;
    tv_overlay_values v;
    tv_overlay_gather(&v);
    tv_overlay_draw(v);
}
