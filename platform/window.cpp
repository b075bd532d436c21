// platform/window.cpp — the game window: opening in the fixed order (modes, options, native
// window, input devices, GL context), the frame bracket, mode switches and closing. The window
// system itself sits behind window_system. Main thread only.
#include "platform/window.h"

#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/window_system.h"

#include <cstdio>

namespace {

// Set only once the native window exists and cleared by destroy, so window_close_for_exit never
// reaches a window that failed to open or is already freed.
game_window* open_window = nullptr; // the one window, for the out-of-memory exit
bool options_read = false;
bool option_threaded = false;

// Runs once per process: the guard makes a later window skip the options and their log lines. The
// threaded option only picks a log line; window_open_gl sets threaded to false in any case.
void read_window_options() {
    if (options_read) return;
    options_read = true;
    option_threaded = option_bool("threaded", 0);
    log_printf("Options:\n");
    log_printf("%10s [%s]\n", "threaded:", option_threaded ? "on" : "off");
    // SDL serves a window's events and its GL context on the thread that made it, so the
    // window stays with the game's own thread.
    if (option_threaded)
        log_printf("threaded: the window system keeps the window on the main thread; "
                   "running unthreaded\n");
}

// Entry 0 of the mode list is taken as the desktop size; the header says it is the desktop mode
// when its depth is usable.
int desktop_width() {
    return display_modes()[0].width;
}
int desktop_height() {
    return display_modes()[0].height;
}

// Picks the nearest listed fullscreen size and asks the window system for it. The window system is
// also told whether that size equals the desktop, e.g. a 0x0 request on a 1920x1080 desktop gives
// 1920x1080 with desktop true.
bool enter_fullscreen(game_window* w, int width, int height) {
    w->fullscreen_active = false;
    choose_fullscreen_size(display_modes(), width, height, desktop_width(), desktop_height(),
                           &w->fullscreen_width, &w->fullscreen_height);
    bool desktop =
        w->fullscreen_width == desktop_width() && w->fullscreen_height == desktop_height();
    bool ok = window_system->set_fullscreen(w, w->fullscreen_width, w->fullscreen_height, desktop);
    w->fullscreen_active = true;
    return ok;
}

// Carries out one switch; false when the window system refused it.
bool switch_mode(game_window* w, bool fullscreen, int width, int height) {
    // In windowed mode a 0 in either dimension means the desktop size, so 0x600 becomes the whole
    // desktop.
    if (fullscreen) return enter_fullscreen(w, width, height);
    w->fullscreen_active = false;
    if (width == 0 || height == 0) {
        width = desktop_width();
        height = desktop_height();
    }
    return window_system->set_windowed(w, width, height);
}

// The request is copied and pending is cleared before the switch, so a request made while the
// switch runs stays pending for the next pump instead of being lost.
void run_mode_request(game_window* w) {
    window_mode_request r = w->request;
    w->request.pending = false;
    // What to go back to: a mode the display can't show must not leave a black screen.
    bool was_fullscreen = w->fullscreen_active;
    int was_width = was_fullscreen ? w->fullscreen_width : w->width;
    int was_height = was_fullscreen ? w->fullscreen_height : w->height;
    {
        // busy is written under window_lock, which a drawn frame holds from begin to end; while it
        // is set, window_begin_frame returns null.
        std::lock_guard<std::mutex> hold(w->window_lock);
        w->busy = true;
    }
    // On refusal the player is told and the previous mode is asked for again; the result of that
    // second switch is not checked.
    if (!switch_mode(w, r.fullscreen, r.width, r.height)) {
        char text[128];
        snprintf(text, sizeof text, "Can't set the display mode %dx%d%s", r.width, r.height,
                 r.fullscreen ? " fullscreen" : "");
        print_message(text);
        switch_mode(w, was_fullscreen, was_width, was_height);
    }
    // busy is cleared however the switch ended, so drawing resumes even after both attempts fail.
    std::lock_guard<std::mutex> hold(w->window_lock);
    w->busy = false;
}

// Shared by failed opens and by closing. Devices go first, then the native window, each only if it
// was made. The GL context must already be gone. closing stops window_pump and window_wait_input
// from touching the native window, and w is freed at the end.
void destroy(game_window* w) {
    w->closing = true;
    if (w->devices) {
        log_printf("Closing input devices\n");
        devices_close_all(w);
    }
    if (w->native) {
        log_printf("Destroying window\n");
        window_system->destroy_window(w);
    }
    log_printf("Window shutdown complete\n");
    if (open_window == w) open_window = nullptr;
    delete w;
}

} // namespace

game_window* window_open_gl(const char* title, int width, int height, int flags, int alpha_bits,
                            int depth_bits, int stencil_bits, int accumulation_bits) {
    if (!window_system) {
        log_printf("Can't open window \"%s\": no window system\n", title);
        return nullptr;
    }
    // Every failure after this point goes through destroy, which frees w.
    game_window* w = new game_window();
    // Builds the mode list before anything reads entry 0 as the desktop.
    display_modes();
    read_window_options();
    w->title = title;
    w->width = width;
    w->height = height;
    // The low byte is the colour depth, e.g. flags 0x220 gives depth 32 and fullscreen.
    w->depth = flags & 0xFF;
    w->threaded = false;
    bool fullscreen = (flags & window_fullscreen_flag) != 0;
    if (fullscreen) {
        choose_fullscreen_size(display_modes(), width, height, desktop_width(), desktop_height(),
                               &w->fullscreen_width, &w->fullscreen_height);
        w->width = w->fullscreen_width;
        w->height = w->fullscreen_height;
    } else if (width == 0 || height == 0) {
        w->width = desktop_width();
        w->height = desktop_height();
    }
    log_printf("Creating window\n");
    // A depth of 32 asks for 24 colour bits, with alpha passed separately; any other depth, e.g.
    // 16, is passed as it is.
    int color_bits = w->depth == 32 ? 24 : w->depth;
    if (!window_system->create_window(w, fullscreen, color_bits, alpha_bits, depth_bits,
                                      stencil_bits, accumulation_bits)) {
        log_error("Can't create window!\n");
        destroy(w);
        return nullptr;
    }
    // The window is marked open and registered for the exit path only after the native window
    // exists.
    w->fullscreen_active = fullscreen;
    w->open = true;
    open_window = w;
    // Devices and aliases come before the GL context; if the context fails, destroy closes the
    // devices again.
    devices_open(w);
    alias_add("cursor-left", "Mouse Left");
    alias_add("cursor-middle", "Mouse Middle");
    alias_add("cursor-right", "Mouse Right");
    log_printf("Creating OpenGL context\n");
    if (!window_system->create_gl(w)) {
        log_printf("Couldn't create OpenGL context\n");
        destroy(w);
        return nullptr;
    }
    w->has_gl = true;
    return w;
}

// The GL context is deleted while its native window still exists; destroy then removes the devices
// and the window.
void window_close_gl(game_window* w) {
    if (!w) return;
    if (w->has_gl) {
        log_printf("Deleting OpenGL context\n");
        window_system->destroy_gl(w);
        w->has_gl = false;
    }
    w->open = false;
    destroy(w);
}

// Returns null without holding the lock when the window is hidden or a switch is busy. On success
// the lock stays held, and exactly one window_end_frame must follow.
window_frame* window_begin_frame(game_window* w) {
    if (!w || !w->has_gl) return nullptr;
    int width, height;
    if (!window_system->drawable(w, &width, &height)) return nullptr;
    w->window_lock.lock();
    if (w->busy) {
        w->window_lock.unlock();
        return nullptr;
    }
    // A drawable size of 0 falls back to the stored client size.
    w->frame.width = width > 0 ? width : w->width;
    w->frame.height = height > 0 ? height : w->height;
    return &w->frame;
}

// Unlocks without checking, so this may only follow a non-null window_begin_frame.
int window_end_frame(game_window* w) {
    window_system->swap(w);
    w->window_lock.unlock();
    return 1;
}

int window_request_mode(game_window* w, int width, int height, int flags) {
    // A second request before the next pump replaces the first; only the last one is carried out.
    w->request = {true, (flags & window_fullscreen_flag) != 0, width, height};
    return 1;
}

void window_pump(game_window* w) {
    if (!w || !w->native || w->closing) return;
    window_system->pump(w);
    // Events are turned into input before the switch, which runs outside any frame.
    if (w->request.pending) run_mode_request(w);
}

void window_wait_input(game_window* w, int ms) {
    if (ms <= 0) return;
    if (w && w->native && !w->closing)
        window_system->wait_events(w, ms);
    else
        sleep_for(ms / 1000, ms % 1000 * 1000);
}

int window_is_open(game_window* w) {
    return w && w->open;
}
void window_request_close(game_window* w) {
    if (w) w->open = false;
}

// Rebuilt on every call; the pointers stay valid only until the next call or until device_names
// changes.
const char* const* window_device_names(game_window* w) {
    w->device_name_list.clear();
    for (const std::string& n : w->device_names) w->device_name_list.push_back(n.c_str());
    w->device_name_list.push_back(nullptr);
    return w->device_name_list.data();
}

void* window_gl_proc_address(const char* name) {
    return window_system ? window_system->gl_proc_address(name) : nullptr;
}

void window_close_for_exit() {
    if (open_window) window_close_gl(open_window);
}
