// render/results_table.cpp — the results table's rows from the race's list, and their drawing
// on the overlay's text grid.
#include "render/results_table.h"

#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "platform/gl.h"
#include "race/race.h"
#include "race/timing.h"
#include "render/text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr float table_shift = 0.25f;
constexpr float shadow_drop = 1.0f / 16;
constexpr float grey = 0.75f;

int tick_at(const table_rider& r, int gate) {
    // Gates outside the recorded range read -1, which the gap and penalty code treat as missing.
    return gate >= 0 && gate < r.tick_count ? r.ticks[gate] : -1;
}

} // namespace

double table_gap_seconds(const table_rider& self, const table_rider& other) {
    int a, b;
    // With equal gate counts the entries' own ticks are compared, so a cutting penalty carried in
    // a final order counts.
    if (self.gates == other.gates) {
        a = self.tick;
        b = other.tick;
    } else {
        // Otherwise both are compared at the last gate both passed, from their own recorded ticks;
        // if that gate lies past either rider's ticks, tick_at gives -1 and the gap is 0.
        int k = std::min(self.gates, other.gates) - 1;
        a = tick_at(self, k);
        b = tick_at(other, k);
    }
    // A rider ahead of or level with the other gets 0, so gaps are never negative; in particular
    // the leader's row, compared with the second, reads 0.
    if (a <= 0 || b <= 0 || a <= b) return 0;
    return (a - b) * tick_length;
}

std::string penalty_text(const lap_layout& layout, const table_rider& r) {
    // The rider's real time at the last gate actually passed; a later entry tick means time was
    // added.
    int own_last = tick_at(r, r.passed - 1);
    if (own_last < 0 || r.tick <= own_last) return "";
    char text[256];
    int n = snprintf(text, sizeof text, "%3s penalized ", r.number.c_str());
    // Laps taken away are the laps the passed gates make minus those the entry keeps.
    int laps = laps_for_gates(layout, r.passed) - laps_for_gates(layout, r.gates);
    // snprintf returns the length it would have written, so these checks stop appending once the
    // buffer is full.
    if (laps > 0 && n < (int)sizeof text)
        n += snprintf(text + n, sizeof text - n, "%d %s ", laps, laps == 1 ? "lap" : "laps");
    if (n < (int)sizeof text)
        snprintf(text + n, sizeof text - n, "%.2f seconds for cutting track",
                 (r.tick - own_last) * tick_length);
    return text;
}

std::string race_time_text(int ticks) {
    // Converts at 128 ticks per second in 64-bit arithmetic so long races don't overflow; 10000
    // ticks give 78125 ms, "1:18.125".
    long long ms = (long long)ticks * 1000 / 128;
    char text[64];
    snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

results_table results_table_of(const std::vector<table_rider>& list, const lap_layout& layout,
                               int final, int start_tick) {
    results_table t;
    // No table until the first entry in the list has finished.
    if (list.empty() || !list[0].finished) return t;
    t.shown = 1;
    t.final = final;
    t.title = final ? "Final Results" : "Unofficial Results";
    int count = (int)list.size();
    for (int i = 0; i < count; ++i) {
        const table_rider& r = list[i];
        // Before the result is final only finished riders are listed, but each keeps its place
        // from its position in the whole list.
        if (!final && !r.finished) continue;
        table_row row;
        row.place = i + 1;
        row.number = r.number;
        row.laps = laps_for_gates(layout, r.gates);
        row.gap = count < 2 ? 0 : table_gap_seconds(r, list[i == 0 ? 1 : i - 1]);
        row.best_lap = best_lap(layout, r.ticks, r.tick_count, laps_for_gates(layout, r.passed),
                                &row.best_ticks);
        row.viewed = r.viewed;
        t.rows.push_back(row);
    }
    if (final) {
        // The race time is the first entry's tick minus the start tick.
        t.total_ticks = list[0].tick - start_tick;
        for (const table_rider& r : list) {
            std::string line = penalty_text(layout, r);
            if (!line.empty()) t.penalties.push_back(line);
        }
    }
    return t;
}

table_rider table_rider_of(const race_order_entry& e, int viewed_slot) {
    // A slot out of range leaves the rider without a bike: empty number, not finished and no gate
    // ticks, so every tick lookup reads -1.
    const bike* b = e.slot >= 0 && e.slot < slot_count ? race_state.slots[e.slot].bike : nullptr;
    table_rider t{};
    t.gates = e.gates;
    t.tick = e.tick;
    t.viewed = e.slot == viewed_slot;
    if (b) {
        t.number =
            race_state.slots[e.slot].kind == rider_local ? bike_setup.number : b->number_text;
        t.finished = rider_finished(e.slot);
        t.passed = std::min(b->gates_passed, (int)b->gate_ticks.size());
        t.ticks = b->gate_ticks.data();
        t.tick_count = (int)b->gate_ticks.size();
    }
    return t;
}

results_table results_table_gather(int viewed_slot) {
    const race_timing_record& r = race_timing;
    // Once results are final the final order, which carries penalties, replaces the running order.
    const std::vector<race_order_entry>& order = r.results_final ? r.final_order : r.race_order;
    std::vector<table_rider> list;
    for (const race_order_entry& e : order) list.push_back(table_rider_of(e, viewed_slot));
    return results_table_of(list, {first_lap_gates(), lap_gates()}, r.results_final,
                            race_state.start_tick);
}

results_layout results_table_layout(const results_table& t, int grid_rows) {
    results_layout l;
    // The grid's bottom row in the same downward coordinates; with 50 rows it is -49.
    double bottom = 1 - grid_rows;
    auto place = [&](double y, int previous_drawn) {
        // A line is placed only if the one before it was, and its lowest point, with the
        // quarter-row shift and the shadow, stays on or above the bottom; once one line falls
        // short every later one is dropped.
        return table_line_place{y, previous_drawn && y - table_shift - shadow_drop >= bottom};
    };
    // Rows start a row and a half down, below the title and the column headings, one row apart:
    // with 50 grid rows, rows reach -48.5 and the next one, at -49.5, is dropped.
    double y = -1.5;
    int drawn = 1;
    for (size_t i = 0; i < t.rows.size(); ++i, y -= 1) {
        l.rows.push_back(place(y, drawn));
        drawn = l.rows.back().drawn;
    }
    // The total goes one row below the last result row and only in a final table.
    l.total = place(y, drawn && t.final);
    drawn = l.total.drawn;
    // Penalty lines start two rows below the total, half a row apart, matching their half-height
    // text.
    y -= 2;
    for (size_t i = 0; i < t.penalties.size(); ++i, y -= 0.5) {
        l.penalties.push_back(place(y, drawn));
        drawn = l.penalties.back().drawn;
    }
    return l;
}

namespace {

void centred_half(float left, float right, const char* text) {
    // The headings are drawn at half scale, so the table-unit column bounds are doubled to land in
    // the same place.
    text_centred(1, 1, 1, 1, left * 2, right * 2, text);
}

} // namespace

int results_table_draw(const results_table& t, int grid_rows) {
    if (!t.shown) return 0;
    results_layout l = results_table_layout(t, grid_rows);
    const float w = results_table_width;
    gl.PushMatrix();
    gl.Translatef(table_shift, -table_shift, 0);
    fill_box(0, 0, 0, 0.25f, 0, 1, w, -0.5f);
    text_centred(1, 1, 1, 1, 0, w, t.title.c_str());
    gl.PushMatrix();
    gl.Translatef(0, -0.5f, 0);
    gl.Scalef(0.5f, 0.5f, 1);
    centred_half(0, 2, "Pos.");
    centred_half(2, 4, "No.");
    centred_half(4, 6.25f, "Lap");
    centred_half(6.25f, 11.5f, "Gap");
    centred_half(11.5f, 16.5f, "Best Time");
    centred_half(16.5f, 19, "BLap");
    gl.PopMatrix();
    char text[128];
    // Stops at the first row the layout dropped, as every later row is dropped too.
    for (size_t i = 0; i < t.rows.size() && l.rows[i].drawn; ++i) {
        const table_row& r = t.rows[i];
        gl.PushMatrix();
        gl.Translatef(0, (float)l.rows[i].y, 0);
        // Every second row gets a light band.
        if (i % 2) fill_box(1, 1, 1, 0.25f, 0, 1, w, 0);
        // The followed rider is drawn in white, the rest in grey.
        float c = r.viewed ? 1 : grey;
        snprintf(text, sizeof text, "%d", r.place);
        // Each value is right-aligned at its column's right edge in table units, under the
        // headings drawn above.
        text_right(c, c, c, 1, 1.5f, text);
        snprintf(text, sizeof text, "%3s", r.number.c_str());
        text_right(c, c, c, 1, 4, text);
        snprintf(text, sizeof text, "L%d", r.laps);
        text_right(c, c, c, 1, 6.25f, text);
        snprintf(text, sizeof text, "%7.3f", r.gap);
        text_right(c, c, c, 1, 11, text);
        text_right(c, c, c, 1, 16.5f, race_time_text(r.best_ticks).c_str());
        snprintf(text, sizeof text, "(%d)", r.best_lap);
        text_right(c, c, c, 1, w, text);
        gl.PopMatrix();
    }
    if (l.total.drawn) {
        gl.PushMatrix();
        gl.Translatef(0, (float)l.total.y, 0);
        std::string total = "Total Race Time: " + race_time_text(t.total_ticks);
        text_shadowed(grey, grey, grey, 1, total.c_str());
        gl.PopMatrix();
    }
    for (size_t i = 0; i < t.penalties.size() && l.penalties[i].drawn; ++i) {
        gl.PushMatrix();
        gl.Translatef(0, (float)l.penalties[i].y, 0);
        gl.Scalef(0.5f, 0.5f, 1);
        text_shadowed(1, 0, 0, 1, t.penalties[i].c_str());
        gl.PopMatrix();
    }
    gl.PopMatrix();
    return 1;
}
