// bench/scene_bench.cpp — frames per second of the scene on rabbithill at 1280 x 720 with 1
// and 10 bikes standing on the grid, from behind the first bike and from its rider's eyes.
// Needs an X display (run it under xvfb-run for Mesa's software GL) and the game data beside
// the game executable. Prints one line a case.
#include "bench/frame_rate.h"
#include "bike/bike.h"
#include "bike/catalogue.h"
#include "core/race_state.h"
#include "core/run_settings.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/gl.h"
#include "platform/window.h"
#include "render/render.h"
#include "render/scene.h"
#include "render/scene_lists.h"
#include "resources/files.h"
#include "resources/model.h"
#include "resources/textures.h"
#include "tools/mkdata/rabbithill_layout.h"
#include "track/lighting.h"
#include "track/terrain.h"
#include "track/track.h"

#include <ode/ode.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Window size; the draw callbacks receive their own width and height from frames_per_second, which
// shadow these.
constexpr int width = 1280, height = 720;
constexpr double seconds_a_case = 5;

// Builds a row-major 3x3 rotation whose columns are right, up and back in world coordinates, back
// pointing from the target to the eye; for an eye at (0, 0, 10) looking at the origin, back = (0,
// 0, 1), right = (1, 0, 0), up = (0, 1, 0): the identity.
void look(vec3 eye, vec3 target, float r[9]) {
    vec3 back = normalize(eye - target), right = normalize(cross({0, 1, 0}, back)),
         up = cross(back, right);
    // Column col lands at r[col], r[3 + col] and r[6 + col], i.e. r[row * 3 + col].
    const vec3 c[3] = {right, up, back};
    for (int col = 0; col < 3; ++col) {
        r[col] = (float)c[col].x;
        r[3 + col] = (float)c[col].y;
        r[6 + col] = (float)c[col].z;
    }
}

// Frames a second drawing from the eye for a few seconds.
double scene_frames_per_second(game_window* w, vec3 eye, vec3 target, int riding) {
    float r[9];
    look(eye, target, r);
    // The riding flag goes straight through to scene_draw: the chase case passes 0, the seat case
    // 1.
    return frames_per_second(w, seconds_a_case, [&](int width, int height) {
        scene_draw(eye, r, width, height, 0, riding);
    });
}

} // namespace

int main(int argc, char** argv) {
    // An argument replaces the built-in data folder, and that folder also appears in the load
    // error below.
    std::string data = argc > 1 ? argv[1] : TARVIK_DATA_FOLDER;
    // The game's writable data goes to a temporary folder, removed again before exit.
    std::string home = std::filesystem::temp_directory_path() / "tarvik_scene_bench";
    setenv("QD_HOME", data.c_str(), 1);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The resets come after the environment is set, so the file system and the settings read the
    // new folders.
    file_system_reset();
    run_settings_reset();
    settings_reset();
    game_window* w = window_open_gl("Tarvik scene bench", width, height, 24, 0, 24, 0, 0);
    if (!w || !gl_load_capabilities()) {
        fprintf(stderr, "scene_bench: no GL window (is DISPLAY set?)\n");
        return 1;
    }
    gl_initial_state(0);
    fonts_setup();
    // Without usable programs, only the shader-off pass of each count runs.
    bool programs = gl_shaders_usable() && gl_build_shaders();
    lighting_reset(&track_lighting);
    terrain& ground = current_track.ground_terrain;
    // The world is created only after rabbithill loads, since || stops at the first failure.
    if (!terrain_load(&ground, "@rabbithill", 0) || !physics_world_create()) {
        fprintf(stderr, "scene_bench: can't load rabbithill from %s\n", data.c_str());
        return 1;
    }
    current_track.ground = terrain_ground_view(&ground);
    bike_set_terrain(&ground);
    printf("GL: %s\n", gl_caps.renderer.c_str());
    std::vector<bike*> bikes;
    for (int count : {1, 10})
        for (int shaders = 0; shaders <= (programs ? 1 : 0); ++shaders) {
            // Switching the shader setting frees every bike's assets and the model cache, then
            // loads them again for the new setting; before any bike exists, only the flag changes.
            if (run_settings.shaders != shaders) { // the models compile again for the programs
                for (bike* b : bikes) bike_free_assets(b);
                model_cache_free();
                run_settings.shaders = shaders;
                for (bike* b : bikes) bike_load_assets(b, b->info, {}, b->number_text);
            }
            // Bikes are only ever added: the 10 case keeps bike 1 and fills spots 1 to 9.
            while ((int)bikes.size() < count) {
                int n = (int)bikes.size();
                bike* b = bike_create(&bike_info_lookup("crf450(2013)"), n + 1,
                                      std::to_string(n + 1).c_str());
                start_spot s = rabbithill_start_spot(n);
                bike_stand(b, &ground, s.x, s.z, s.dir_x, s.dir_z, 0);
                race_state.slots[n].bike = b;
                race_state.slots[n].kind = n ? rider_robot : rider_local;
                bikes.push_back(b);
            }
            // Both cameras follow bike 1: the chase eye sits 13 back along the start direction and
            // 4 up, looking at a point 1 above the frame; the seat eye sits 3.4 above the frame,
            // looking 10 ahead and 2 down.
            const dReal* p = dBodyGetPosition(bikes[0]->body[frame_body]);
            start_spot s = rabbithill_start_spot(0);
            vec3 target = {p[0], p[1] + 1, p[2]}, travel = {s.dir_x, 0, s.dir_z};
            double chase =
                scene_frames_per_second(w, target - travel * 13 + vec3{0, 4, 0}, target, 0);
            vec3 head = {p[0], p[1] + 3.4, p[2]};
            double seat = scene_frames_per_second(w, head, head + travel * 10 + vec3{0, -2, 0}, 1);
            // The triangle count is read after the riding view, so it is that view's count.
            printf("%2d bike%s, shader programs %-3s: chase view %.1f frames/s, riding view %.1f "
                   "frames/s (%d triangles)\n",
                   count, count == 1 ? " " : "s", shaders ? "on" : "off", chase, seat,
                   render_stats.triangles);
        }
    // Bikes go before their slots, the terrain and the world; the terrain is unset before it is
    // freed.
    for (bike* b : bikes) bike_destroy(b);
    race_slots_clear();
    bike_set_terrain(nullptr);
    physics_world_destroy();
    scene_lists_free();
    terrain_free(&ground);
    window_close_gl(w);
    std::filesystem::remove_all(home);
    return 0;
}
