// core/run_settings.cpp — the start values of the run record.
#include "core/run_settings.h"

run_settings_record run_settings;

void run_settings_reset() {
    run_settings_record& r = run_settings;
    // Assigning a value-initialised record zeroes every field first, so pointers start null and
    // switches start off, and only the nonzero start values need lines below.
    r = run_settings_record{};
    r.window_width = 640;
    r.window_height = 480;
    r.color_depth = 16;
    r.roost_frequency = 1000;
    r.ground_texture_size = 128;
    r.ground_mipmaps = 1;
    r.terrain_shaders = 1;
    r.texture_compress = 1;
    r.shaders = 1;
    r.reflections = 1;
    r.terrain_detail = 0.02f;
    r.max_detail_distance = 70;
    r.detail_fade_distance = 75;
    r.lod_scale = 1;
    r.show_pause_text = 1;
    r.show_hud = 1;
    // chase_center[0] stays 0 from the reset above.
    r.chase_center[1] = 2.52f;
    r.chase_center[2] = 0.52f;
}
