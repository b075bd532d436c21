// app/race_hooks.cpp — the track loader's progress screen (the title picture with the text
// at the top left) and the reset's other hooks.
#include "app/race_hooks.h"

#include "app/main_loop.h"
#include "app/track_list.h"
#include "app/views.h"
#include "core/settings.h"
#include "platform/window.h"
#include "race/race.h"
#include "render/render.h"
#include "render/text.h"
#include "sound/sound.h"
#include "track/track.h"

namespace {

constexpr int progress_rows = 25;
// Set by race_hooks_attach; draw_progress draws only while it is set and its window is still open.
game_window* progress_window;

// Each call draws and presents a whole frame outside the main loop's frames: the title view with
// the text on a 25-row overlay grid.
void draw_progress(const char* text) {
    if (!progress_window || !window_is_open(progress_window)) return;
    window_frame* frame = window_begin_frame(progress_window);
    if (!frame) return;
    set_projection(frame->width, frame->height, settings.fov.value);
    view_draw(view_title, frame->width, frame->height);
    overlay_grid(progress_rows);
    text_white(text);
    overlay_end();
    window_end_frame(progress_window);
}

// The folder of the chosen list entry; an index outside the track list falls back to the Track
// setting's own string.
const char* track_setting_folder() {
    int i = settings.track_choice.index;
    if (i >= 0 && i < (int)track_list.folders.size()) return track_list.folders[i];
    return settings.track;
}

} // namespace

void race_hooks_attach(game_window* window) {
    progress_window = window;
    // Without a window the loader gets no progress hook.
    track_hooks.progress = window ? draw_progress : nullptr;
    reset_hooks.track_folder = track_setting_folder;
    reset_hooks.voice_start = sound_voice_start;
    reset_hooks.voice_stop = sound_voice_stop;
    reset_hooks.free_camera_at = free_camera_at;
}
