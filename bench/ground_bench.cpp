// bench/ground_bench.cpp — the ground renderer on the default track: preparing the ground as
// the track loads (the refinement radii alone, and the whole load with textures for each
// texture method), and frames of the ground drawn at 1280 x 720 from a camera riding round
// the track. Needs a display (run under xvfb-run) and the game's data folder in QD_HOME.
#include "app/render_settings.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "render/ground_internal.h"
#include "render/render.h"
#include "render/shaders.h"
#include "resources/files.h"
#include "resources/textures.h"
#include "track/terrain.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int width = 1280, height = 720;

// The drawing settings of a fresh installation, as start-up derives them.
void game_settings() {
    static bool done = false;
    if (done) return;
    done = true;
    settings_reset();
    run_settings_reset();
    derive_render_settings();
}

game_window* window() {
    static game_window* w = nullptr;
    game_settings();
    if (!w) {
        w = window_open_gl("Tarvik", width, height, 24, 0, 24, 0, 0);
        if (w && gl_load_capabilities()) {
            gl_initial_state(0);
            texture_options = {0, 0, 0};
            if (gl_shaders_usable() && gl_build_shaders()) run_settings.shaders = 1;
        }
    }
    return w;
}

void radii(benchmark::State& state) {
    game_settings();
    ground_remove_hooks();
    terrain t;
    if (!terrain_load(&t, "@rabbithill", 0)) return state.SkipWithError("no @rabbithill");
    lod_tree tree;
    for (auto _ : state) {
        lod_create_tree(&tree, t.size_log2);
        lod_prepare(&tree, &t, -1);
    }
}
BENCHMARK(radii)->Unit(benchmark::kMillisecond);

void load_with_ground(benchmark::State& state) {
    if (!window()) return state.SkipWithError("no display");
    int choice = (int)state.range(0);
    run_settings.terrain_shaders = choice >= 3;
    ground_install_hooks(); // the radii case takes them away
    for (auto _ : state) {
        terrain t;
        if (!terrain_load(&t, "@rabbithill", ground_requested_method(choice)))
            return state.SkipWithError("load failed");
        state.PauseTiming();
        terrain_free(&t);
        state.ResumeTiming();
    }
}
BENCHMARK(load_with_ground)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A camera going round a circle through the track, 1.5 ft a frame, 8 ft above the ground.
void frames(benchmark::State& state) {
    game_window* w = window();
    if (!w) return state.SkipWithError("no display");
    int choice = (int)state.range(0);
    run_settings.terrain_shaders = choice >= 3;
    ground_install_hooks();
    terrain t;
    if (!terrain_load(&t, "@rabbithill", ground_requested_method(choice)))
        return state.SkipWithError("load failed");
    double angle = 0;
    for (auto _ : state) {
        double x = 640 + 420 * std::cos(angle), z = 640 + 420 * std::sin(angle);
        angle += 1.5 / 420;
        vec3 eye = {x, (double)terrain_height(&t, x, z) + 8, z};
        vec3 forward = {-std::sin(angle), -0.15, std::cos(angle)};
        forward = normalize(forward);
        vec3 right = normalize(cross(forward, {0, 1, 0})), up = cross(right, forward);
        const float rotation[9] = {(float)right.x, (float)up.x, (float)-forward.x,
                                   (float)right.y, (float)up.y, (float)-forward.y,
                                   (float)right.z, (float)up.z, (float)-forward.z};
        window_frame* frame = window_begin_frame(w);
        if (!frame) continue;
        set_projection(width, height, 60);
        render_clear_frame();
        gl.Enable(GL_DEPTH_TEST);
        const float m[16] = {
            rotation[0], rotation[1], rotation[2], 0, rotation[3], rotation[4], rotation[5], 0,
            rotation[6], rotation[7], rotation[8], 0, 0,           0,           0,           1};
        gl.LoadMatrixf(m);
        gl.Translatef((float)-eye.x, (float)-eye.y, (float)-eye.z);
        lod_step(8000);
        ground_draw(eye, rotation);
        gl.Finish();
        window_end_frame(w);
    }
    state.counters["fps"] =
        benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["rim_vertices"] = ground_stats.rim_vertices;
    terrain_free(&t);
}
BENCHMARK(frames)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

} // namespace
