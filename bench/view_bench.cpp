// bench/view_bench.cpp — frames a second of the riding and chase views at 1280 x 720 on the
// default track, with the player on gate 1 and 0 or 9 robots beside, started and reset the way
// the game does it, what ground worn ahead of the bike costs the view, and the cost of the race
// display over 40 riders. Each frame is the view's camera and scene, the swap and a wait for the
// GL driver; no ticks run, so the bikes stand on the gate. Needs an X display (run it under
// xvfb-run for Mesa's software GL) and the game data beside the game executable. Prints one line
// a case. Arguments: the data folder ("" for the built game's), then a terrain rendering method
// by its menu name ("Shaders/Direct"); without one, the game's default.
#include "app/main_loop.h"
#include "app/startup.h"
#include "app/views.h"
#include "bench/frame_rate.h"
#include "bike/bike.h"
#include "bike/physics.h"
#include "core/bike_setup.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "race/race.h"
#include "render/gl_caps.h"
#include "render/race_display.h"
#include "render/render.h"
#include "render/scene.h"
#include "track/terrain.h"
#include "track/track.h"
#include "ui/ui.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr int width = 1280, height = 720;
constexpr double seconds_a_case = 5;
constexpr double display_seconds = 4;

// Frames a second, and the process's processor time a frame in ms (all its threads: the GL
// driver's too), which other work on the machine disturbs less than the frame rate.
double view_frames_per_second(game_window* w, int view, double* cpu_ms) {
    std::clock_t start = std::clock();
    double fps = frames_per_second(w, seconds_a_case,
                                   [&](int width, int height) { view_draw(view, width, height); });
    double cpu = (double)(std::clock() - start) / CLOCKS_PER_SEC;
    *cpu_ms = fps > 0 ? 1000 * cpu / (fps * seconds_a_case) : 0;
    return fps;
}

// Processor time a frame in ms (all threads: the software rasterizer's too) of two kinds of
// frame, each finished before the next begins: runs of `run` frames of kind 0 and of kind 1
// alternate, and the first `settle` frames of each run are not counted. Neighbouring frames see
// the same load on the machine, so the difference of the two is what kind 1 adds.
template <typename Draw>
void alternate_frames(game_window* w, double seconds, int run, int settle, Draw draw,
                      double ms[2]) {
    double spent[2] = {0, 0};
    int frames[2] = {0, 0}, frame = 0;
    frames_per_second(w, seconds, [&](int width, int height) {
        int in_run = frame % run, kind = frame / run % 2;
        ++frame;
        std::clock_t start = std::clock();
        draw(kind, width, height);
        gl_finish_frame();
        if (in_run < settle) return;
        spent[kind] += (double)(std::clock() - start) / CLOCKS_PER_SEC;
        ++frames[kind];
    });
    for (int k = 0; k < 2; ++k) ms[k] = frames[k] ? 1000 * spent[k] / frames[k] : 0;
}

// Prints what the race display adds to a frame of the riding view: bare and shown frames
// alternate one by one.
void display_cost(game_window* w, const char* label) {
    double shortest = 1, longest = 0, ms[2];
    auto draw = [&](int shown, int width, int height) {
        view_draw(view_riding, width, height);
        if (shown) hud_draw(1, 1, &shortest, &longest);
    };
    alternate_frames(w, 1, 1, 0, draw, ms); // warms the driver's caches
    alternate_frames(w, display_seconds, 1, 0, draw, ms);
    printf("40 riders, riding view, %s: %.2f ms of processor time a frame bare, %.2f ms with the "
           "race display: the display costs %.1f %% of the frame\n",
           label, ms[0], ms[1], ms[1] > 0 ? 100 * (ms[1] - ms[0]) / ms[1] : 0.0);
}

// What worn ground costs the riding view. Changed ground is shaded and composed again a piece
// a frame (one low-detail texture and one block), so runs of 30 frames in which eight strokes of
// the brush (a cut and the pile beside it, as erosion makes them) change the ground ahead of and
// behind the bike every frame alternate with runs that change nothing; the first frames of each
// run, which may still finish the other run's work, are not counted.
void recompose_cost(game_window* w) {
    bike* b = viewed_bike();
    if (!b) return;
    const dReal* p = dBodyGetPosition(bike_frame_body(b));
    const dReal* r = dBodyGetRotation(bike_frame_body(b));
    terrain* t = &current_track.ground_terrain;
    int strokes = 0;
    double ms[2];
    alternate_frames(
        w, 4 * display_seconds, 30, 5,
        [&](int worn, int width, int height) {
            if (worn) {
                float amount = ++strokes % 2 ? 0.01f : -0.01f; // back and forth: no drift
                for (int k = 0; k < 8; ++k) {
                    double d = -30 + 8 * k, x = p[0] + r[2] * d, z = p[2] + r[10] * d;
                    terrain_deform(t, x, z, 1.5f, amount);
                    terrain_deform(t, x + 2, z, 1.5f, -amount);
                }
            }
            view_draw(view_riding, width, height);
        },
        ms);
    printf("1 rider, riding view, ground worn ahead and behind every frame: %.2f ms of processor "
           "time a frame unchanged, %.2f ms worn: %.2f ms for shading and composing again\n",
           ms[0], ms[1], ms[1] - ms[0]);
}

} // namespace

int main(int argc, char** argv) {
    std::string data = argc > 1 && *argv[1] ? argv[1] : TARVIK_DATA_FOLDER;
    const char* method = argc > 2 ? argv[2] : nullptr; // a "Terrain Rendering Method" choice
    std::string home = std::filesystem::temp_directory_path() / "tarvik_view_bench";
    std::filesystem::create_directories(home + "/Tarvik");
    if (FILE* config = fopen((home + "/Tarvik/config").c_str(), "wb")) {
        fprintf(config, "video_mode=Windowed\nxres=%d\nyres=%d\n", width, height);
        if (method) fprintf(config, "render_texture=%s\n", method);
        fclose(config);
    }
    setenv("QD_HOME", data.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const char* args[] = {"tarvik", "--nosound"};
    game_window* w = nullptr;
    if (startup(2, (char**)args, &w) != startup_run_loop) {
        fprintf(stderr, "view_bench: the game did not start (is DISPLAY set?)\n");
        return 1;
    }
    menu_set_page(no_menu);
    printf("GL: %s; shader programs %s; terrain rendering method %s\n", gl_caps.renderer.c_str(),
           run_settings.shaders ? "on" : "off",
           settings.render_texture.names[settings.render_texture.index]);
    for (int riders : {1, 10}) {
        int gates[gate_count];
        for (int& g : gates) g = lineup_empty;
        gates[0] = lineup_human;
        for (int k = 1; k < riders; ++k) gates[k] = lineup_robot;
        race_lineup lineup;
        race_lineup_from_gates(&lineup, gates);
        lineup.laps = 3;
        race_reset(&lineup);
        double riding_cpu, chase_cpu;
        double riding = view_frames_per_second(w, view_riding, &riding_cpu);
        int riding_triangles = render_stats.triangles;
        double chase = view_frames_per_second(w, view_chase, &chase_cpu);
        printf("%2d rider%s: riding view %.1f frames/s (%.1f ms processor time a frame, %d "
               "triangles), chase view %.1f frames/s (%.1f ms, %d triangles)\n",
               riders, riders == 1 ? " " : "s", riding, riding_cpu, riding_triangles, chase,
               chase_cpu, render_stats.triangles);
    }
    {
        int gates[gate_count];
        for (int& g : gates) g = lineup_empty;
        gates[0] = lineup_human;
        race_lineup lineup;
        race_lineup_from_gates(&lineup, gates);
        lineup.laps = 3;
        race_reset(&lineup);
        recompose_cost(w);
    }
    // What the race display costs: the riding view of 40 riders with the panel and the overlay
    // (frame rate, time and render statistics lines, the lean ring, the map) against without,
    // once racing (the opening caption gone), then without the status lines.
    {
        int gates[gate_count];
        for (int& g : gates) g = lineup_robot;
        gates[0] = lineup_human;
        race_lineup lineup;
        race_lineup_from_gates(&lineup, gates);
        lineup.laps = 3;
        race_reset(&lineup);
        race_state.tick_count += (int)(5 / tick_length);
        set_choice(&bike_setup.lean_indicator, "Yes");
        run_settings.draw_fps = run_settings.draw_time = run_settings.draw_render_stats = 1;
        display_cost(w, "every display on");
        run_settings.draw_fps = run_settings.draw_time = run_settings.draw_render_stats = 0;
        display_cost(w, "no status lines");
    }
    shutdown(w);
    std::filesystem::remove_all(home);
    return 0;
}
