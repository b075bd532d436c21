// app/frame_ticks.cpp — the ticks of one frame: each takes the input events of its own
// real-time slot, sums the ride controls, and runs the game tick unless the game stands.
#include "app/frame_ticks.h"
#include "app/game_tick.h"

#include "app/main_loop.h"
#include "core/race_state.h"

#include "app/views.h"
#include "core/run_settings.h"
#include "editor/editor.h"
#include "net/net.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "track/track.h"
#include "ui/ui.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int capture_block_bytes = 1380; // 690 stereo frames of 8-bit samples

void take_events(game_window* window, double t, double now) {
    uint32_t code;
    int pressed;
    if (t < now) {
        int s = (int)std::floor(t);
        int us = (int)((t - s) * 1000000);
        while (input_next_event_due(window, &code, &pressed, s, us)) {
            ++loop_state.frame_input;
            handle_input_event(window, code, pressed);
        }
    } else {
        int s, us;
        while (input_next_event(window, &code, &pressed, &s, &us)) {
            ++loop_state.frame_input;
            handle_input_event(window, code, pressed);
        }
    }
}

// The readback mixer gives one tick's block per call.
void append_audio_capture() {
    int bytes = 0;
    const unsigned char* block = audio_mix_block(&bytes);
    if (run_settings.audio_capture && block && bytes == capture_block_bytes)
        fwrite(block, 1, bytes, run_settings.audio_capture);
}

} // namespace

void run_frame_ticks(game_window* window) {
    loop_state_record& L = loop_state;
    double now = L.last_frame_time;
    while (L.sim_time < L.target_time) {
        L.sim_time += tick_length;
        double t = now - (L.target_time - L.sim_time);
        memset(L.control_outputs, 0, sizeof L.control_outputs);
        take_events(window, t, now);
        control_capture_axis_step();
        ride_controls_update();

        bool connected = session_connected();
        bool menu = menu_page() != no_menu;
        // The game stands still behind an offline menu.
        if (menu && viewed_is_local() && !connected) continue;
        if (L.view_mode == view_editor) {
            editor_step();
            if (!connected) continue;
        } else if (!menu && track_loaded()) {
            if ((L.view_mode == view_riding || L.view_mode == view_chase) && viewed_is_local())
                drive_viewed_bike();
            view_controls(L.view_mode);
        }
        if (connected) L.paused = 0;

        session_step();
        view_refresh_bike();
        if (!track_loaded()) L.view_mode = view_title;

        if (L.paused || L.view_mode == view_title ||
            (connected && session_server_tick_target() < 1))
            continue;
        game_tick();
        if (run_settings.audio_capture) append_audio_capture();
    }
}
