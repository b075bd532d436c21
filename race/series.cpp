// race/series.cpp — the points series' rounds, line-ups, results and standings table.
#include "race/series.h"

#include "bike/bike.h"
#include "core/race_state.h"
#include "core/settings.h"
#include "race/race.h"
#include "race/timing.h"
#include "resources/stream.h"
#include "track/lineup.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace {

// Events first..last (inclusive) of each round: runs ending with an event whose first round
// points are not 0; the events after the last such one belong to no round.
struct round_span {
    // Event indices into the series' event list.
    int first, last;
};
std::vector<round_span> rounds_of(const points_series& p) {
    std::vector<round_span> rounds;
    int first = 0;
    // For example, first-round points of 0, 5, 0, 0, 7, 0 give rounds {0,1} and {2,4}; event 5 is
    // in none.
    for (int e = 0; e < (int)p.events.size(); ++e)
        if (p.events[e].round_points[0] != 0) {
            rounds.push_back({first, e});
            first = e + 1;
        }
    return rounds;
}

int participants_of(const points_series& p) {
    // The player is the extra participant, after all opponents.
    return (int)p.opponents.size() + 1;
}

// The gates of the later events, worst place first; beyond the table's 40 the gates follow
// in order, so that a field of up to 160 has a gate each.
std::vector<int> gate_order(int opponents) {
    std::vector<int> order;
    if (opponents <= 14) {
        // With 14 opponents or fewer the gates run 6, 8 … 34: fifteen gates, one for each opponent
        // plus the player.
        for (int g = 6; g <= 34; g += 2) order.push_back(g);
        return order;
    }
    const int middle_out[] = {10, 9, 11, 8, 12, 7, 13, 6, 14, 5, 15, 4, 16, 3, 17, 2, 18, 1, 19, 0};
    order.assign(middle_out, middle_out + 20);
    for (int g = 20; g < series_places; ++g) order.push_back(g);
    return order;
}

int player_slot() {
    // This is the first slot holding a local rider's bike, or -1.
    for (int s = 0; s < slot_count; ++s)
        if (race_state.slots[s].bike && race_state.slots[s].kind == rider_local) return s;
    return -1;
}

void write_standings(const points_series& p) {
    // The table is written to a ".new" file and renamed only when the write succeeded.
    std::string fresh = p.standings_path + ".new";
    stream* out = stream_open(fresh.c_str(), "wb");
    if (!out) return;
    std::string text = series_standings_text(p);
    bool written = stream_puts(out, text.c_str()) >= 0;
    stream_close(out);
    // The old standings stay until the new ones are whole.
    if (written) stream_rename(fresh.c_str(), p.standings_path.c_str());
}

std::string round_cell(const points_series& p, const round_span& r, int k) {
    char cell[64];
    const series_event& last = p.events[r.last];
    int size = r.last - r.first + 1;
    // For an unfinished round the cell is "-". A two-event round whose first event is done shows
    // that place as well, as in "- (3-)".
    if (r.last >= p.completed_events) {
        if (size == 2 && r.first < p.completed_events) {
            snprintf(cell, sizeof cell, "- (%d-)", p.events[r.first].event_places[k] + 1);
            return cell;
        }
        return "-";
    }
    // A finished round shows its points, then the event places for rounds of two or three events,
    // as in "25 (2-1)", or the round place otherwise.
    int points = last.round_points[last.round_places[k]];
    auto place = [&](int e) { return p.events[e].event_places[k] + 1; };
    if (size == 2)
        snprintf(cell, sizeof cell, "%d (%d-%d)", points, place(r.first), place(r.first + 1));
    else if (size == 3)
        snprintf(cell, sizeof cell, "%d (%d-%d-%d)", points, place(r.first), place(r.first + 1),
                 place(r.first + 2));
    else
        snprintf(cell, sizeof cell, "%d (%d)", points, last.round_places[k] + 1);
    return cell;
}

} // namespace

void series_round_places(points_series* series) {
    points_series& p = *series;
    int n = participants_of(p);
    for (const round_span& r : rounds_of(p)) {
        // Rounds are in event order, so the first unfinished one ends the ranking.
        if (r.last >= p.completed_events) break;
        series_event& last = p.events[r.last];
        std::vector<int> score(n, 0), ranked(n);
        for (int k = 0; k < n; ++k)
            for (int e = r.first; e <= r.last; ++e)
                score[k] += p.events[e].place_points[p.events[e].event_places[k]];
        std::iota(ranked.begin(), ranked.end(), 0);
        // Equal scores go to the better place in the last event, then to the lower index.
        std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
            if (score[a] != score[b]) return score[a] > score[b];
            return last.event_places[a] < last.event_places[b];
        });
        // The round's places are stored on its last event.
        for (int place = 0; place < n; ++place) last.round_places[ranked[place]] = place;
    }
}

std::vector<int> series_gates(const points_series& p) {
    int n = (int)p.opponents.size();
    std::vector<int> gates(n + 1);
    if (p.completed_events == 0) {
        // The first event lines everyone up by index, the player last at gate n.
        std::iota(gates.begin(), gates.end(), 0);
        return gates;
    }
    const int* before = p.events[p.completed_events - 1].event_places;
    std::vector<int> order = gate_order(n);
    size_t next = 0;
    // Places run worst first, each taking the next gate of the order. A place at or above n counts
    // as n. For example, with 3 opponents, places 2, 0, 3 and the player's 1 give gates 8, 12, 6
    // and 10.
    for (int place = n; place >= 0; --place)
        for (int k = 0; k <= n; ++k) // opponents first, the player (n) last
            if (std::min(before[k], n) == place) gates[k] = order[next++];
    return gates;
}

int start_series_event(int record) {
    series_state_record& st = series_state;
    // This returns 0 with no valid selected series or when all its events are done.
    if (st.selected_series < 0 || st.selected_series >= (int)st.list.size()) return 0;
    const points_series& p = st.list[st.selected_series];
    if (p.completed_events >= (int)p.events.size()) return 0;
    const series_event& e = p.events[p.completed_events];
    race_lineup lineup{};
    for (int& code : lineup.codes) code = lineup_empty;
    std::vector<int> gates = series_gates(p);
    int n = (int)p.opponents.size();
    for (int k = 0; k <= n; ++k)
        lineup.codes[gates[k]] = k < n ? lineup_robot_numbered + p.opponents[k] : (int)lineup_human;
    settings.track_choice.index = e.track;
    lineup.record = settings.record.index;
    // Minutes become ticks at tick_length seconds each.
    lineup.time_limit_ticks = (int)(e.minutes * 60 / tick_length);
    lineup.laps = e.laps;
    lineup.skill = p.skill;
    int selected = st.selected_series, event = p.completed_events;
    race_reset(&lineup);
    // The running event is set only when another series was running. Starting the same series
    // again keeps the event recorded before.
    if (record && st.running_series != selected) {
        st.running_series = selected;
        st.running_event = event;
    }
    return 1;
}

void record_series_event() {
    series_state_record& st = series_state;
    if (st.running_series < 0 || st.running_series >= (int)st.list.size()) {
        st.running_series = st.running_event = -1;
        return;
    }
    points_series& p = st.list[st.running_series];
    int event = st.running_event;
    // The running marks are cleared first, so each start records at most once.
    st.running_series = st.running_event = -1;
    // Results are kept only when the event is still the series' next one.
    if (p.completed_events != event) return;
    series_event& e = p.events[event];
    int n = (int)p.opponents.size();
    // Everyone starts unplaced at place n, and places are handed out in finishing order.
    std::fill(e.event_places, e.event_places + n + 1, n);
    int next = 0;
    const race_timing_record& r = race_timing;
    // The final order is used when results are final, otherwise the order as it stood.
    const std::vector<race_order_entry>& order = r.results_final ? r.final_order : r.race_order;
    int player = player_slot();
    std::vector<bool> placed(n, false);
    for (const race_order_entry& entry : order) {
        const bike* b = race_state.slots[entry.slot].bike;
        if (!b) continue;
        if (entry.slot == player) {
            // An abandoned race places the player only when he finished clean, or never left
            // the gate.
            if (r.results_final || (rider_finished(entry.slot) && cut_penalty(b) == 0) ||
                b->gates_passed == 0)
                e.event_places[n] = next++;
            continue;
        }
        for (int k = 0; k < n; ++k) {
            char number[16];
            snprintf(number, sizeof number, "%d", p.opponents[k]);
            // An opponent is matched by his number as text; the first unplaced one with that
            // number takes the place.
            if (!placed[k] && std::string(number) == b->number_text) {
                placed[k] = true;
                e.event_places[k] = next++;
                break;
            }
        }
    }
    ++p.completed_events;
    series_round_places(&p);
    write_standings(p);
}

void series_reset_points() {
    series_state_record& st = series_state;
    if (st.selected_series < 0 || st.selected_series >= (int)st.list.size()) return;
    st.list[st.selected_series].completed_events = 0;
    // Clearing the running marks keeps a race already under way from being recorded into the reset
    // series.
    if (st.running_series == st.selected_series) st.running_series = st.running_event = -1;
}

const char* series_running_event_name() {
    const series_state_record& st = series_state;
    if (st.running_series < 0 || st.running_series >= (int)st.list.size()) return nullptr;
    const points_series& p = st.list[st.running_series];
    if (st.running_event < 0 || st.running_event >= (int)p.events.size()) return nullptr;
    // The pointer stays valid only while that event's name is left unchanged.
    return p.events[st.running_event].name.c_str();
}

standings_table series_standings(const points_series& p) {
    standings_table t;
    char text[1024];
    if (p.completed_events < (int)p.events.size())
        snprintf(text, sizeof text, "Next Event: %.900s",
                 p.events[p.completed_events].name.c_str());
    else
        snprintf(text, sizeof text, "%.900s Final Standings", p.title.c_str());
    t.heading = text;
    std::vector<round_span> rounds = rounds_of(p);
    t.round_count = (int)rounds.size();
    int n = participants_of(p);
    std::vector<int> total(n, 0), latest(n, 0);
    for (const round_span& r : rounds) {
        if (r.last >= p.completed_events) break;
        const series_event& last = p.events[r.last];
        for (int k = 0; k < n; ++k) {
            total[k] += last.round_points[last.round_places[k]];
            // latest ends as each participant's place in the last finished round and breaks ties
            // in the totals.
            latest[k] = last.round_places[k];
        }
    }
    std::vector<int> ranked(n);
    std::iota(ranked.begin(), ranked.end(), 0);
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) {
        if (total[a] != total[b]) return total[a] > total[b];
        return latest[a] < latest[b];
    });
    for (int k : ranked) {
        // The row's flag marks the player, who is the last participant index.
        standings_row row{k, k == n - 1, total[k], {}};
        for (const round_span& r : rounds) row.rounds.push_back(round_cell(p, r, k));
        t.rows.push_back(row);
    }
    return t;
}
