// app/shutdown.cpp — shutdown: the start-up road backwards, the configuration written last
// before the log closes.
#include "app/config.h"
#include "app/startup.h"
#include "core/race_state.h"

#include "app/main_loop.h"
#include "bike/bike.h"
#include "core/run_settings.h"
#include "net/net.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/window.h"
#include "race/lines.h"
#include "race/race.h"
#include "race/series.h"
#include "render/render.h"
#include "resources/textures.h"
#include "sound/sound.h"
#include "track/track.h"

namespace {

// Closes the handle only when one was opened, then nulls it, so a second call on the same pointer,
// or one on an axis never opened, does nothing.
void close_axis(axis_handle** axis) {
    if (*axis) input_axis_close(*axis);
    *axis = nullptr;
}

} // namespace

// Runs after the main loop, or straight after start-up when the window never became ready, and
// always returns 0 as the process exit status.
int shutdown(game_window* window) {
    if (session_connected()) session_disconnect(); // 1
    session_reset();                               // 2
    record_series_event();                         // an event left by quitting counts as it stands
    series_free();                                 // 3
    if (lines_loaded()) lines_save();
    lines_clear_stats();
    physics_contacts_empty(); // 4
    log_printf("Deallocating bikes\n");
    // Each slot's voice is stopped before its bike is destroyed, and the pointer is nulled with
    // the rider count set to 0, so nothing after this step sees a freed bike.
    for (int s = 0; s < slot_count; ++s) {
        sound_voice_stop(s);
        if (race_state.slots[s].bike) bike_destroy(race_state.slots[s].bike);
        race_state.slots[s].bike = nullptr;
    }
    race_state.rider_count = 0;
    log_printf("Finished deallocating bikes\n");
    demo_close_playback(); // 5
    demo_close_recording();
    lines_free();
    track_free();
    physics_world_destroy();
    scene_lists_free(); // 6
    // The cursor axes and each binding's axis are closed here; bindings resolved to a key code
    // keep a null axis and are skipped by close_axis.
    close_axis(&loop_state.cursor_x);
    close_axis(&loop_state.cursor_y);
    for (control_binding& b : settings.bindings) close_axis(&b.axis);
    audio_close(); // 7
    if (run_settings.audio_capture) fclose(run_settings.audio_capture);
    run_settings.audio_capture = nullptr;
    window_close_gl(window);
    texture_cache_free();
    write_config();      // 8
    log_printf(nullptr); // 9
    // One second's pause after the log is closed, before the exit status goes back to the caller.
    sleep_for(1, 0);
    return 0;
}
