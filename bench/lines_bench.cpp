// bench/lines_bench.cpp — the racing lines at their fullest on rabbithill: every segment of
// both laps holding 45 lines, each a path through its segment offset sideways and wobbled so
// that many cross, with ridden statistics, and consecutive segments' lines continuing each
// other. Times the load of such a file (read, scale, prune, analyse) and a robot's choice of
// its next line in every segment, the worst reported. The built game's data is loaded; the
// lines file goes into a user home of its own, removed afterwards.
#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/settings.h"
#include "race/lines.h"
#include "race/race.h"
#include "resources/files.h"
#include "resources/writers.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "track/terrain.h"
#include "track/track.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int expert = 2;
constexpr float lanes[5] = {-6, -3, 0, 3, 6}; // ft left of the centreline where lines meet
constexpr float frame_height = 2;             // ft: the frame over the ground

// Rabbithill loaded as a race with the player and one robot, the user home a fresh folder.
struct lines_track {
    std::string root;
    bike* robot = nullptr;
    std::vector<centreline_sample> lap; // a sample a foot
    float lap_length = 0;
};

// Distance along the lap of the centreline sample nearest to (x, z), ft.
float lap_distance(const lines_track& t, float x, float z) {
    float best = 1e30f, at = 0;
    for (const centreline_sample& c : t.lap) {
        float d = (c.x - x) * (c.x - x) + (c.z - z) * (c.z - z);
        if (d < best) best = d, at = c.distance;
    }
    return at;
}

const centreline_sample& sample_at(const lines_track& t, float distance) {
    float d = std::fmod(distance, t.lap_length);
    if (d < 0) d += t.lap_length;
    size_t i = std::min(t.lap.size() - 1, (size_t)(d / t.lap_length * t.lap.size()));
    return t.lap[i];
}

// Where each segment starts and ends along the lap (ft, the end past the start): the first
// lap's from the start grid through its counting gates, the normal lap's around from the
// last counting gate.
std::vector<std::pair<float, float>> segment_spans(const lines_track& t) {
    const timing_gates& g = current_track.gates;
    auto counting = [&](const std::vector<int>& list) {
        std::vector<float> at;
        for (int e : list)
            if (e < untimed_gate_mark) {
                const float* c = g.checkpoints[e].center;
                at.push_back(lap_distance(t, c[0], c[2]));
            }
        return at;
    };
    std::vector<float> first = counting(g.first_lap), normal = counting(g.lap);
    start_spot s = rabbithill_start_spot(0);
    std::vector<std::pair<float, float>> spans;
    float from = lap_distance(t, s.x, s.z);
    auto add = [&](float a, float b) {
        while (b <= a) b += t.lap_length;
        spans.push_back({a, b});
    };
    for (float to : first) add(from, to), from = to;
    for (size_t j = 0; j < normal.size(); ++j)
        add(normal[(j + normal.size() - 1) % normal.size()], normal[j]);
    return spans;
}

// Candidate i of a segment: from lane i mod 5 to lane (i / 5) mod 5, wobbling in between by
// up to 8 ft, at 40 to 49 ft/s at its ends and faster in the middle, some of it in the air;
// ridden from never to 22 times, some of them badly.
line_candidate make_candidate(const lines_track& t, std::pair<float, float> span, int i, int k,
                              int next_ticks) {
    line_candidate c{};
    line_candidate_clear(&c);
    float length = span.second - span.first;
    int count = std::clamp((int)(length / 5), 50, 100);
    float from = lanes[i % 5], to = lanes[(i / 5) % 5];
    float wobble = (float)((i * 37 + k * 11) % 17 - 8), waves = (float)(1 + i % 3);
    float end_speed = 40 + (float)(i % 4) * 3;
    for (int p = 0; p < count; ++p) {
        float u = (float)p / (count - 1);
        const centreline_sample& s = sample_at(t, span.first + u * length);
        float offset = from + (to - from) * u + wobble * std::sin((float)M_PI * waves * u);
        float x = s.x + s.dir_z * offset, z = s.z - s.dir_x * offset;
        float y = (float)terrain_height(&current_track.ground_terrain, x, z) + frame_height;
        float speed = end_speed + 10 * std::sin((float)M_PI * u);
        if (i % 6 == 0 && u > 0.4f && u < 0.5f) speed -= airborne_speed_offset;
        c.points.push_back({x, y, z, speed, 0.3f * std::sin(6 * u)});
    }
    c.rec_time1 = (int)(length / (end_speed + 6) * 128);
    c.rec_time2 = c.rec_time1 + next_ticks;
    c.runs = (i * 7 + k) % 23;
    c.crashes = i % 5 == 0 ? c.runs + 2 : i % 3;
    if (c.runs) {
        int spread = (i % 9) * 4;
        c.min_time1 = c.rec_time1 - 10, c.min_time2 = c.rec_time2 - 20;
        c.sum_time1 = c.runs * (c.rec_time1 + spread);
        c.sum_time2 = c.runs * (c.rec_time2 + spread);
    }
    c.id = ++line_store.next_id;
    return c;
}

bool load_track_with_lines(lines_track* t) {
    char folder[] = "/tmp/tarvik_lines_bench.XXXXXX";
    if (!mkdtemp(folder)) return false;
    t->root = folder;
    setenv("XDG_DATA_HOME", folder, 1);
    setenv("QD_HOME", TARVIK_GAME_DIR, 1);
    file_system_reset();
    settings.track = "rabbithill";
    bike_setup_reset();
    race_lineup lineup{};
    for (int n = 0; n < slot_count; ++n) lineup.codes[n] = lineup_empty;
    lineup.codes[0] = lineup_human;
    lineup.codes[1] = lineup_robot;
    lineup.laps = 3;
    lineup.skill = expert;
    if (!physics_world_create() || !reset_race(&lineup)) return false;
    t->robot = race_state.slots[1].bike;
    if (!t->robot || line_store.segments.empty()) return false;

    t->lap = rabbithill_centreline(1);
    t->lap_length = rabbithill_lap_length();
    std::vector<std::pair<float, float>> spans = segment_spans(*t);
    if (spans.size() != line_store.segments.size()) return false;
    int segments = (int)spans.size();
    for (int k = 0; k < segments; ++k) {
        const std::pair<float, float>& next = spans[k + 1 < segments ? k + 1 : line_store.first];
        int next_ticks = (int)((next.second - next.first) / 46 * 128);
        for (int i = 0; i < line_slots; ++i)
            line_store.segments[k].slots[i] = make_candidate(*t, spans[k], i, k, next_ticks);
    }
    std::string path =
        std::string(home_folder(0)) + lines_file_name("rabbithill", expert).substr(1);
    make_folders(path.c_str());
    if (!write_whole_file(path, lines_format(line_store))) return false;
    file_system_reset(); // the index learns of the new file
    return true;
}

void unload(lines_track* t) {
    for (rider_slot& slot : race_state.slots) {
        if (slot.bike) bike_destroy(slot.bike);
        slot.bike = nullptr;
    }
    bike_set_terrain(nullptr);
    lines_free();
    free_track();
    physics_world_destroy();
    if (!t->root.empty()) std::filesystem::remove_all(t->root);
}

// The whole load as the race reset runs it; items are loads.
void bm_lines_load(benchmark::State& state) {
    lines_track t;
    if (!load_track_with_lines(&t)) {
        state.SkipWithError("can't set rabbithill up with a full lines file");
        unload(&t);
        return;
    }
    int kept = 0;
    for (auto _ : state) {
        if (!lines_load(expert)) {
            state.SkipWithError("the lines file was not read");
            break;
        }
        benchmark::ClobberMemory();
    }
    for (const line_segment& s : line_store.segments)
        for (const line_candidate& c : s.slots) kept += !c.points.empty();
    state.counters["lines_kept"] = kept;
    state.counters["first_lap_s"] = line_store.first_lap_cost[0] / 128.0;
    state.counters["normal_lap_s"] = line_store.normal_lap_cost[0] / 128.0;
    unload(&t);
}
BENCHMARK(bm_lines_load)->Unit(benchmark::kMillisecond);

// Processor time of this thread, s: a choice is timed by what it costs, not by how often
// the machine let it run.
double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// The robot's choice of the line of every segment in turn, its plan the end of a line of the
// segment before (3 points); an iteration is one choice in each segment. Reported: the
// segment whose choice costs most on average, and the single costliest choice.
void bm_choose_next_line(benchmark::State& state) {
    lines_track t;
    if (!load_track_with_lines(&t) || !lines_load(expert)) {
        state.SkipWithError("can't set rabbithill up with a full lines file");
        unload(&t);
        return;
    }
    bike* b = t.robot;
    set_autopilot(b, "oskar");
    int segments = (int)line_store.segments.size();
    std::vector<double> spent(segments);
    double worst = 0;
    int chosen = 0, choices = 0;
    race_state.tick_count = 60 * 128; // past the time the analysed best gains full weight
    for (auto _ : state) {
        for (int k = 0; k < segments; ++k) {
            state.PauseTiming();
            const line_segment& before = line_store.segments[k ? k - 1 : segments - 1];
            const line_candidate* rode = nullptr;
            for (const line_candidate& c : before.slots)
                if (c.points.size() >= 3) rode = &c;
            if (rode) {
                b->plan.assign(rode->points.end() - 3, rode->points.end());
                b->target_index = 0;
                b->segment_counter = k;
            }
            state.ResumeTiming();
            if (!rode) continue;
            double t0 = thread_seconds();
            const line_candidate* c = choose_next_line(b);
            double took = thread_seconds() - t0;
            spent[k] += took;
            worst = std::max(worst, took);
            chosen += c != nullptr;
            ++choices;
            race_state.tick_count += 5 * 128;
        }
    }
    double worst_segment = 0;
    for (double s : spent) worst_segment = std::max(worst_segment, s / state.iterations());
    state.counters["worst_segment_ms"] = worst_segment * 1000;
    state.counters["worst_choice_ms"] = worst * 1000;
    state.counters["chosen_share"] = choices ? (double)chosen / choices : 0;
    state.SetItemsProcessed(choices);
    unload(&t);
}
BENCHMARK(bm_choose_next_line)->Unit(benchmark::kMillisecond);

} // namespace
