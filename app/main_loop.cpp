// app/main_loop.cpp — one frame: the view mode, drawing, the pause texts, the menus, the
// buffer swap, the engine sound, the time step and the ticks, the warp's race rotation and
// the message lines. Runs until the window is closed. Main thread only.
#include "app/main_loop.h"
#include "app/frame_ticks.h"
#include "app/time_step.h"
#include "core/race_state.h"

#include "app/screenshot.h"
#include "app/views.h"
#include "core/run_settings.h"
#include "net/net.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "race/race.h"
#include "render/render.h"
#include "sound/sound.h"
#include "track/track.h"
#include "ui/ui.h"

loop_state_record loop_state;

namespace {

constexpr int pause_text_row = 1, warmup_text_row = 28;
constexpr int terrain_work_budget = 8000;
constexpr float menu_volume_remote = 0.25f; // a menu over someone else's ride: quieter
constexpr int idle_frame_ms = 100;          // a still scene's pace while no input comes

void refresh_view_mode() {
    int& view = loop_state.view_mode;
    if (view == view_title && track_loaded()) view = view_riding;
    if (viewed_is_local() && view != view_riding && view != view_chase && view != view_editor)
        view = view_riding;
    if (!viewed_bike()) view = view_free;
    if (!track_loaded()) view = view_title;
}

void draw_frame(window_frame* frame, bool fullscreen) {
    const run_settings_record& e = run_settings;
    int view = loop_state.view_mode;
    // The window's size is kept for the next start; a fullscreen frame is no window's size,
    // also while "Windowed" is chosen but not yet switched to.
    if (choice_is(&settings.video_mode, "Windowed") && !fullscreen) {
        run_settings.window_width = frame->width;
        run_settings.window_height = frame->height;
    }
    set_projection(frame->width, frame->height, settings.fov.value);
    view_draw(view, frame->width, frame->height);
    if (e.show_hud)
        hud_draw(view == view_riding || view == view_chase, 1, &loop_state.stats.shortest_step,
                 &loop_state.stats.longest_step);
    if (e.record_video && !loop_state.paused && view != view_title)
        record_video_frame(frame->width, frame->height);
    if (loop_state.paused && e.show_pause_text) {
        draw_centered_row(pause_text_row, "Paused");
        if (viewed_is_local() && session_connected() && session_warmup())
            draw_centered_row(warmup_text_row, "Warmup mode - collisions disabled");
    }
    menu_draw();
    screenshot_write_pending(frame->width, frame->height);
    if (e.gl_finish) gl_finish_frame();
}

// A slot that must not be heard: a second local rider in warm-up, or a remote rider whose
// state is stale or who straggles behind a player who does not.
bool slot_silent(int s) {
    if (!session_connected()) return false;
    const rider_slot& slot = race_state.slots[s];
    if (session_warmup() && slot.kind == rider_local && s != race_state.viewed_slot) return true;
    int own = session_own_slot();
    if (slot.kind != rider_remote || own >= slot_count || !race_state.slots[own].bike) return false;
    if (remote_state_stale(s)) return true;
    return straggler_apart(s, own);
}

void update_sound() {
    sound_voices_follow_bikes();
    if (!audio_is_open()) return;
    float frame_gain;
    if (loop_state.paused || loop_state.view_mode == view_editor)
        frame_gain = 0;
    else if (menu_page() == no_menu)
        frame_gain = 1;
    else
        frame_gain = viewed_is_local() ? 0 : menu_volume_remote;
    float gain = frame_gain * (float)settings.volume.value * 0.1f;
    for (int s = 0; s < slot_count; ++s)
        if (race_state.slots[s].bike && race_state.slots[s].voice)
            sound_voice_update(s, slot_silent(s) ? 0 : gain);
    // The mixer runs on its own: the audio thread, or once per tick for a recording.
}

void update_cursor() {
    loop_state_record& L = loop_state;
    if (!L.cursor_x || !L.cursor_y) return;
    int x = input_axis_read(L.cursor_x), y = input_axis_read(L.cursor_y);
    bool moved = x != L.cursor_last_x || y != L.cursor_last_y;
    L.cursor_last_x = x;
    L.cursor_last_y = y;
    if (moved) {
        ++L.frame_input;
        menu_cursor_set(x, y);
    }
    if (!moved || menu_page() == no_menu) return;
    if (L.mouse_held)
        menu_event(mouse_move_code, 1);
    else if (!control_capture.active)
        menu_hover_update(x, y);
}

// Nothing on screen moves by itself: the title, or a game that stands (behind an offline
// menu, or paused outside the editor) while no held control moves the view's camera.
bool scene_still() {
    const loop_state_record& L = loop_state;
    if (L.view_mode == view_title) return true;
    if (session_connected()) return false;
    bool menu = menu_page() != no_menu;
    if (menu && viewed_is_local()) return true;
    return L.paused && L.view_mode != view_editor && (menu || !view_camera_moving(L.view_mode));
}

// A still scene would be drawn the same again at once: while no input comes, a frame waits
// for some up to idle_frame_ms instead.
void pace_still_frame(game_window* window, uint64_t frame_start_ms) {
    if (!scene_still() || loop_state.frame_input || loop_state.screenshot_pending) return;
    int64_t spent = (int64_t)(time_now_ms() - frame_start_ms);
    if (spent < idle_frame_ms) window_wait_input(window, (int)(idle_frame_ms - spent));
}

// Without vertical sync nothing holds the loop to the display: frames drawn faster than the
// display shows them are lost work. Offline, a locked frame rate or the warp sets the pace.
void limit_frame_rate(const game_window* window) {
    if (!session_connected() && (run_settings.lock_fps > 0 || run_settings.warp)) return;
    double limit = frame_rate_limit(settings.max_fps, window->swap_waits, window->refresh_rate);
    if (limit != loop_state.max_frame_rate) {
        if (limit > 0)
            log_printf("Frames a second at most: %g\n", limit);
        else
            log_printf("Frames a second not limited\n");
    }
    loop_state.max_frame_rate = limit;
}

} // namespace

// Warp: when the leader has finished, the line-up turns by one gate and the race restarts.
void warp_next_race() {
    if (!race_leader_finished()) return;
    int* lineup = race_state.lineup;
    int last = lineup[gate_count - 1];
    for (int k = gate_count - 1; k > 0; --k) lineup[k] = lineup[k - 1];
    lineup[0] = last;
    race_lineup next;
    race_lineup_from_gates(&next, lineup);
    next.record = settings.record.index;
    next.time_limit_ticks = (int)(settings.minutes.value * 60 / tick_length);
    next.laps = (int)settings.laps.value;
    next.skill = settings.skill.index;
    race_reset(&next);
}

bool main_loop_frame(game_window* window) {
    uint64_t frame_start = time_now_ms();
    loop_state.frame_input = 0;
    refresh_view_mode();
    if (window_frame* frame = window_begin_frame(window)) {
        draw_frame(frame, window->fullscreen_active);
        window_end_frame(window);
    }
    if (!window_is_open(window)) return false;
    update_sound();
    limit_frame_rate(window);
    frame_time_step();
    update_cursor();
    menu_frame_end();
    run_frame_ticks(window);
    if (run_settings.warp && loop_state.view_mode != view_title) warp_next_race();
    if (loop_state.view_mode != view_title) {
        terrain_frame_update(terrain_work_budget);
        message_retire(race_state.game_clock);
    }
    pace_still_frame(window, frame_start);
    return true;
}

void main_loop(game_window* window) {
    loop_state.last_frame_time = time_now_seconds();
    while (main_loop_frame(window)) {
    }
}
