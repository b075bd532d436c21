// race/results_file.cpp — "@results.txt": the finishers in final order with their totals and
// best laps, then every finisher's gate times. Written whole to a new file that then
// replaces the old one, so a reader never sees half a table.
#include "race/timing.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "resources/files.h"
#include "track/track_file_io.h"

#include <cstdio>
#include <ctime>

namespace {

// Minutes, seconds and milliseconds of a time in ticks.
void append_clock(std::string* out, int ticks) {
    // Rounded to whole milliseconds, then split: 83456 ms prints as "  1:23.456" (83456 / 60000 =
    // 1, 83456 / 1000 % 60 = 23, 83456 % 1000 = 456).
    long ms = (long)((double)ticks * tick_length * 1000 + 0.5);
    text_printf(out, "%3d:%02d.%03d", (int)(ms / 60000), (int)(ms / 1000 % 60), (int)(ms % 1000));
}

void append_gate_times(std::string* out, const bike* b) {
    // Each finisher's block opens with a blank line, then its count of gates passed.
    text_printf(out, "\r\n%d\r\n", b->gates_passed);
    for (int g = 0; g < b->gates_passed; ++g) {
        int tick = g < (int)b->gate_ticks.size() ? b->gate_ticks[g] : -1;
        // A gate without a tick (one cut) prints -1; the others print seconds since the start
        // tick.
        if (tick < 0)
            text_printf(out, "%8d", -1);
        else
            text_printf(out, "%8.3f", (tick - race_state.start_tick) * tick_length);
        // A row ends after each lap's last gate and after the rider's final gate, so every lap
        // sits on its own line.
        bool lap_end = gates_end_lap(g + 1) || g + 1 == b->gates_passed;
        out->append(lap_end ? "\r\n" : " ");
    }
}

} // namespace

std::string results_text(long date) {
    const race_timing_record& r = race_timing;
    std::string out;
    // The time limit in seconds; the folder name is cut at 900 characters.
    text_printf(&out, "Time=%.2f|Laps=%d|Track=%.900s|Date=%ld\r\n", r.time_limit * tick_length,
                r.laps_setting, r.track_folder.c_str(), date);
    text_printf(&out, "%4s | %12s | %4s | %10s | %4s | %10s\r\n", "No.", "Bike", "Laps",
                "Total Time", "BLap", "Best Time");
    for (const race_order_entry& e : r.final_order) {
        const bike* b = race_state.slots[e.slot].bike;
        // Only finishers are listed; e.tick already holds any cut penalty added to the final
        // order.
        if (!b || !b->finished) continue;
        text_printf(&out, "%4s | %12.100s | %4d | ", b->number_text, b->info.name.c_str(),
                    completed_laps_for(e.gates));
        append_clock(&out, e.tick - race_state.start_tick);
        int best_ticks = 0;
        // A rider with no timed second or later lap shows lap 0 and a zero time.
        int best = best_lap_of(e.slot, &best_ticks);
        text_printf(&out, " | %4d | ", best);
        append_clock(&out, best_ticks);
        out.append("\r\n");
    }
    for (const race_order_entry& e : r.final_order) {
        const bike* b = race_state.slots[e.slot].bike;
        if (b && b->finished) append_gate_times(&out, b);
    }
    return out;
}

int results_write() {
    const char* home = home_folder(0);
    if (!home || !user_home_present()) return 0;
    std::string path = path_join(home, "results.txt");
    std::string fresh = path + ".new";
    std::string text = results_text((long)time(nullptr));
    make_folders(fresh.c_str());
    FILE* f = fopen(fresh.c_str(), "wb");
    if (!f) return 0;
    // Success needs every byte written and the close to succeed; otherwise the ".new" file is
    // removed and the old results stay.
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = fclose(f) == 0 && ok;
    if (ok && rename(fresh.c_str(), path.c_str()) == 0) return 1;
    remove(fresh.c_str());
    return 0;
}
