// app/startup.cpp — start-up: every subsystem brought up in its fixed order, then the main
// loop. The order matters: the log starts with the data check, the configuration is read
// before the derived settings, and the command line overrides both.
#include "app/startup.h"
#include "core/race_state.h"

#include "app/command_line.h"
#include "app/config.h"
#include "app/console.h"
#include "app/main_loop.h"
#include "app/race_hooks.h"
#include "app/render_settings.h"
#include "app/track_list.h"
#include "app/views.h"
#include "bike/bike.h"
#include "core/bike_setup.h"
#include "core/run_settings.h"
#include "net/net.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "race/race.h"
#include "race/series.h"
#include "race/timing.h"
#include "render/gl_caps.h"
#include "render/ground.h"
#include "render/render.h"
#include "resources/files.h"
#include "resources/textures.h"
#include "track/track.h"
#include "ui/chat_page.h"
#include "ui/ui.h"

#include "game_data_digest.h"

#include <cstdio>
#include <cstring>

namespace {

// 88320 / 690 = 128 capture blocks a second, so the recorded audio keeps step with the 128 ticks a
// second this implies.
constexpr int capture_rate = 88320; // Hz: 690 samples a tick
constexpr int capture_block = 690;
// 162 tries × 0.0625 s = 10.125 s before start-up gives up on the window.
constexpr int window_wait_tries = 162; // about 10 s at 1/16 s a try
constexpr int window_wait_us = 62500;
// A race started from the command line gets 1000 laps.
constexpr int start_race_laps = 1000;
// The bindings that are not ride controls; attach_controls resolves them after the ride controls.
constexpr int other_bindings[] = {bind_pause, bind_step, bind_rewind, bind_skip,
                                  bind_next,  bind_prev, bind_chat,   bind_screenshot};

// Resolves a binding's key (or else its axis) on the window.
void attach_binding(game_window* window, control_binding* b) {
    // A key name wins over an axis name; a key name the window does not know leaves key code 0,
    // and an axis is opened only when there is no key name.
    if (b->key_name) {
        if (!input_button_code(window, b->key_name, &b->key_code)) b->key_code = 0;
    } else if (b->axis_name) {
        b->axis = input_axis_open(window, b->axis_name);
    }
}

// Menu keys the window does not know become 0; the table is then copied into menu_keys in the
// fixed order of its nine fields.
void attach_controls(game_window* window) {
    loop_state.cursor_x = input_axis_open(window, "cursor-x");
    loop_state.cursor_y = input_axis_open(window, "cursor-y");
    for (ride_control& rc : loop_state.ride_controls) attach_binding(window, rc.binding);
    for (int b : other_bindings) attach_binding(window, &settings.bindings[b]);
    for (int k = 0; k < menu_key_count; ++k)
        if (!input_button_code(window, menu_key_names[k], &loop_state.menu_keys[k]))
            loop_state.menu_keys[k] = 0;
    const uint32_t* k = loop_state.menu_keys;
    menu_keys = {k[menu_key_up],      k[menu_key_down],      k[menu_key_left],
                 k[menu_key_right],   k[menu_key_enter],     k[menu_key_keypad_enter],
                 k[menu_key_page_up], k[menu_key_page_down], k[menu_key_cursor_left]};
}

// Any choice but "Windowed" opens fullscreen at video_mode_size's size, which is 0 × 0 (the
// desktop) for "Default Fullscreen"; windowed uses the run settings' size.
game_window* create_window() {
    int width = run_settings.window_width, height = run_settings.window_height;
    int flags = run_settings.color_depth;
    if (!choice_is(&settings.video_mode, "Windowed")) {
        flags |= window_fullscreen_flag;
        video_mode_size(&width, &height);
    }
    return window_open_gl("Tarvik", width, height, flags, 0, 16, 0, 0);
}

// Succeeds on the first frame the window lets begin, ending that frame at once; false after every
// try has failed.
bool wait_for_window(game_window* window) {
    for (int i = 0; i < window_wait_tries; ++i) {
        if (window_begin_frame(window)) {
            window_end_frame(window);
            return true;
        }
        sleep_for(0, window_wait_us);
    }
    return false;
}

// Recording audio wins over sound_off: the readback device is opened even when the capture file
// could not be, and live audio starts only when neither recording nor sound_off is set.
void open_audio(game_window* window) {
    run_settings_record& e = run_settings;
    if (e.record_audio_path) {
        e.audio_capture = fopen(e.record_audio_path, "wb");
        if (!e.audio_capture) log_printf("Can't open '%.900s'\n", e.record_audio_path);
        audio_open_readback(capture_rate, capture_block);
    } else if (!e.sound_off) {
        audio_start(window);
    }
}

// The number of message lines the configuration asked for, kept within the ring.
void take_configured_values() {
    // For example, -3 configured lines become 0, and a count above message_ring_size becomes
    // message_ring_size.
    int lines = settings.message_lines;
    message_ring.max_visible = lines < 0                   ? 0
                               : lines > message_ring_size ? message_ring_size
                                                           : lines;
}

} // namespace

// Returns 0 after help or version or when game data is missing, 1 with no tracks or no window, the
// command line's status when it is 0 or more, and otherwise startup_run_loop or startup_skip_loop;
// *window stays null until the window exists.
int startup(int argc, char** argv, game_window** window_out) {
    *window_out = nullptr;
    run_settings_reset();
    settings_reset();
    bike_setup_reset();
    message_ring.clock = &race_state.game_clock;
    chat_line_handler = console_line;
    if (answer_help_or_version(argc, argv) == 0) return 0; // before the data check makes the home

    ride_controls_init(); // 1
    run_settings.chase_distance = 10;
    run_settings.chase_height = 5;
    scramble_prepare_keys(); // 2
    // 3: standard output carries video frames; POSIX streams are binary already.
    if (!check_game_data(game_data_expected_digest)) { // 4
        error_box("Problem starting Tarvik", "Can't find game data\n");
        return 0;
    }
    check_stock_shapes(stock_shapes_expected_digest);                   // 5
    memset(settings.server_history, 0, sizeof settings.server_history); // 6
    message_ring_clear();
    video_modes_build();                  // 7
    run_settings.use_mmx = cpu_has_mmx(); // 8
    if (!run_settings.use_mmx) log_printf("This CPU does not have MMX!\n");
    assists_apply_stability(bike_setup.stability.value); // 9
    settings_apply_preset(0);                            // 10
    gear_choices_build();                                // 11
    lighting_set_defaults();                             // 12
    // The configuration is read after the defaults and presets above so that it overrides them,
    // and before take_configured_values so the clamp sees the configured count.
    read_config();                                       // 13
    take_configured_values();
    for (rider_slot& s : race_state.slots) { // 14
        s.voice = nullptr;
        memset(s.name, 0, sizeof s.name);
    }
    derive_render_settings(); // 15
    // Read after the derived settings so the command line overrides them; texture options take its
    // values even when its status ends start-up.
    int status = read_command_line(argc, argv);
    texture_options = {run_settings.texture_reduce, run_settings.texture_compress,
                       run_settings.debug_level}; // 16
    if (status >= 0) return status;

    track_list_build(); // 17
    // Without tracks start-up stops with status 1 before any window is opened.
    if (track_list.folders.empty()) {
        fprintf(stderr, "No tracks found\n");
        return 1;
    }
    demo_list_build();
    series_list_build(track_list.folders);
    choose_first_track();

    game_window* window = create_window(); // 18
    // With no window, *window stays null and tarvik_main returns 1 without running shutdown.
    if (!window) return 1;
    *window_out = window;
    open_audio(window);                                     // 19
    // The window has already been handed out, so shutdown still closes it on this path.
    if (!wait_for_window(window)) return startup_skip_loop; // 20: straight to shutdown
    if (gl_load_capabilities()) {                           // 21
        log_printf("GL_VENDOR: %s\n", gl_caps.vendor.c_str());
        log_printf("GL_RENDERER: %s\n", gl_caps.renderer.c_str());
        log_printf("GL_VERSION: %s\n", gl_caps.version.c_str());
        log_printf("GL_EXTENSIONS: %s\n", gl_caps.extensions.c_str());
    }
    derive_gl_settings(gl_shaders_usable(), gl_build_shaders);
    log_printf("Shader programs %s\n", run_settings.shaders  ? "built"
                                       : gl_shaders_usable() ? "not in use"
                                                             : "not supported by this GL");
    gl_initial_state(run_settings.flat_shading); // 22
    fonts_setup();                               // 23
    ground_install_hooks(); // the tracks loaded from now on get the ground renderer's textures
    for (const char* name : {"!@tach.png", "!@shifter.png", "!@pitboard.png", "!@title.png"})
        texture_load(name);
    // Controls, menus, lists, keyframes and the physics world are created only for an open window;
    // the race hooks get a null window otherwise.
    if (window_is_open(window)) { // 24
        attach_controls(window);
        menus_attach_window(window);
        track_lists_create();
        camera_keyframes_create();
        physics_failure_hook = write_config; // the game ends there: keep what the player set
        physics_world_create();
    }
    race_hooks_attach(window_is_open(window) ? window : nullptr);
    bool demo_loaded = false; // 25
    // demo_loaded stays false without a demo argument or when loading fails; only a loaded demo
    // replaces the start track with its own.
    if (run_settings.demo_argument) {
        const char* demo_track = nullptr;
        demo_loaded = demo_load(run_settings.demo_argument, &demo_track);
        if (demo_loaded) run_settings.start_track = demo_track;
    }
    race_slots_clear(); // 26
    race_timing.session = {session_connected, session_warmup};
    for (int& gate : race_state.lineup) gate = lineup_empty;
    // Every gate starts empty; a robot takes gate 0 unless a demo was asked for, even one that
    // failed to load.
    if (!run_settings.demo_argument) race_state.lineup[0] = lineup_robot;
    // A race starts now only when a start track is set, as playback only when the demo loaded.
    if (run_settings.start_track) { // 27
        race_lineup first;
        race_lineup_from_gates(&first, race_state.lineup);
        first.playback = demo_loaded;
        first.laps = start_race_laps;
        first.skill = settings.skill.index;
        race_reset(&first);
    }
    // Given a server address, start-up shows no menu; otherwise it opens the main menu.
    menu_set_page(run_settings.server_address ? no_menu : menu_main); // 28
    return startup_run_loop;
}

// A status of 0 or more ends the run at once; startup_skip_loop skips the main loop but still runs
// shutdown, whose 0 becomes the exit status.
int tarvik_main(int argc, char** argv) {
    game_window* window = nullptr;
    int status = startup(argc, argv, &window);
    if (status >= 0) return status;
    if (status == startup_run_loop) main_loop(window);
    return shutdown(window);
}
