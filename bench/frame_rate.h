// bench/frame_rate.h — frames a second of a window's drawing, as the frame-rate benches count
// them: each frame projected with the configured field of view, drawn, finished and shown.
#pragma once

#include "core/settings.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "render/render.h"

// Frames a second over `seconds` of frames; draw(width, height) draws one.
template <typename Draw>
double frames_per_second(game_window* w, double seconds, Draw draw) {
    int frames = 0;
    double start = time_now_seconds(), now = start;
    while (now - start < seconds) {
        window_frame* frame = window_begin_frame(w);
        if (!frame) break;
        set_projection(frame->width, frame->height, settings.fov.value);
        draw(frame->width, frame->height);
        gl_finish_frame();
        window_end_frame(w);
        ++frames;
        now = time_now_seconds();
    }
    return frames / (now - start);
}
