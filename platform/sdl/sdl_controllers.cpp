// platform/sdl/sdl_controllers.cpp — game controllers through SDL's joystick API: the roll
// call at window set-up names each device, lists its axes (absolute, -32767..32767) and its
// buttons (hats count as four buttons each), and polling turns button changes into events.
// An axis that rests at one end of its range (a trigger) is read from its rest, 0..32767, so
// that it reads 0 untouched and can be bound by pressing it. Main thread only.
#include "platform/clock.h"
#include "platform/devices.h"
#include "platform/log.h"
#include "platform/window.h"

#include <SDL.h>
#include <cstdio>

namespace {

// Axes past 100 and keys past 500 are dropped from a device.
constexpr int axis_limit = 100, button_limit = 500;
constexpr int rest_at_end = 30000; // an axis found beyond this at the roll call rests there

struct controller {
    SDL_Joystick* joystick;
    int buttons, hats;
    // Set once at the roll call from each axis's first reading, and never updated afterwards.
    std::vector<int> rest; // -1 rests low, +1 rests high, 0 centred
};

controller* of(input_device* d) {
    return (controller*)d->binding;
}

// A low-resting axis maps -32768..32767 to (raw + 32768) / 2, so -32768 reads 0 and 32767 reads
// 32767. A high-resting axis maps 32767 to 0 and -32768 to 32767. A centred axis passes through,
// with -32768 clamped to -32767.
int axis_value(controller* c, int axis) {
    int raw = SDL_JoystickGetAxis(c->joystick, axis);
    if (c->rest[axis] < 0)
        raw = (raw + 32768) / 2;
    else if (c->rest[axis] > 0)
        raw = (32767 - raw) / 2;
    return raw < -32767 ? -32767 : raw;
}

// Indices past the plain buttons are hat directions, four per hat in the order up, right, down,
// left. For example, with 10 buttons, index 13 is hat 0, direction 3, left.
bool button_pressed(controller* c, int index) {
    if (index < c->buttons) return SDL_JoystickGetButton(c->joystick, index) != 0;
    int hat = (index - c->buttons) / 4, direction = (index - c->buttons) % 4;
    const Uint8 masks[4] = {SDL_HAT_UP, SDL_HAT_RIGHT, SDL_HAT_DOWN, SDL_HAT_LEFT};
    return (SDL_JoystickGetHat(c->joystick, hat) & masks[direction]) != 0;
}

// There is nothing to acquire, so the ops table also uses this for its second slot.
bool controller_acquire(input_device*) {
    return true;
}
void controller_release(input_device*) {}

// Every axis is refreshed, then only buttons whose state changed queue an event. Each event's code
// is the device id plus the key index, and all of them share one time read before the loop.
void controller_poll(input_device* d) {
    controller* c = of(d);
    SDL_JoystickUpdate();
    for (int j = 0; j < d->axis_count; ++j) d->axis_values[j] = axis_value(c, j);
    int s, us;
    time_now(&s, &us);
    for (int k = 0; k < d->button_count; ++k) {
        uint8_t now = button_pressed(c, k) ? 1 : 0;
        if (now == d->button_states[k]) continue;
        d->button_states[k] = now;
        input_queue_event(d->window, d->id + k, now, s, us);
    }
}

// Refreshes the cached value of this one axis on the way out.
int controller_read_axis(input_device* d, int axis) {
    controller* c = of(d);
    SDL_JoystickUpdate();
    d->axis_values[axis] = axis_value(c, axis);
    return d->axis_values[axis];
}

void controller_destroy(input_device* d) {
    controller* c = of(d);
    log_printf("Killing %s\n", d->name.c_str());
    if (d->timestamp_adjustment > 0)
        log_printf("Timestamp adjustment was %d\n", d->timestamp_adjustment);
    SDL_JoystickClose(c->joystick);
    delete c;
}

const input_device_ops controller_ops = {controller_acquire, controller_acquire,
                                         controller_release, controller_read_axis,
                                         controller_poll,    controller_destroy};

// Drops spaces and dots, so "Pad 2.0" becomes "Pad20". A name left empty falls back to
// "Controller".
std::string device_base_name(const char* instance) {
    std::string name;
    for (const char* c = instance; *c; ++c)
        if (*c != ' ' && *c != '.') name += *c;
    return name.empty() ? std::string("Controller") : name;
}

void open_controller(game_window* w, int index) {
    const char* instance = SDL_JoystickNameForIndex(index);
    if (!instance) instance = "Controller";
    char product[16];
    snprintf(product, sizeof product, "%04x:%04x", SDL_JoystickGetDeviceVendor(index),
             SDL_JoystickGetDeviceProduct(index));
    log_printf("%s (%s)\n", instance, product);
    std::string name = device_unique_name(w, device_base_name(instance));
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        log_printf("Can't create \"%s\"\n", name.c_str());
        return;
    }
    int axes = SDL_JoystickNumAxes(joystick), buttons = SDL_JoystickNumButtons(joystick);
    int hats = SDL_JoystickNumHats(joystick);
    // A negative count is SDL's error return.
    if (axes < 0 || buttons < 0 || hats < 0) {
        log_printf("Can't get device caps\n");
        SDL_JoystickClose(joystick);
        return;
    }
    // A device with nothing to read is closed and skipped.
    if (axes == 0 && buttons == 0 && hats == 0) {
        log_printf("Ignoring Dunsel device\n");
        SDL_JoystickClose(joystick);
        return;
    }
    if (axes > axis_limit) {
        log_printf("Wow! This thing has a lot of axes!\nThe first ignored axis is called \"%s\"\n",
                   ("axis " + std::to_string(axis_limit)).c_str());
        axes = axis_limit;
    }
    // Each hat counts as four keys. Over the limit, buttons keep up to 500 keys and hats get only
    // whole groups of four from the rest. For example, 480 buttons and 10 hats make 520 keys;
    // these are cut to 500, leaving 5 hats.
    int keys = buttons + 4 * hats;
    if (keys > button_limit) {
        log_printf("Wow! This thing has a lot of buttons!\nThe first ignored button is called "
                   "\"%s\"\n",
                   ("button " + std::to_string(button_limit)).c_str());
        keys = button_limit;
        if (buttons > keys) buttons = keys;
        hats = (keys - buttons) / 4;
    }
    log_printf("%d axes, %d keys\n", axes, keys);
    controller* c = new controller{joystick, buttons, hats, std::vector<int>(axes, 0)};
    // Whatever an axis reads now decides its rest. An axis held past 30000 either way during the
    // roll call is read from that end afterwards.
    SDL_JoystickUpdate();
    for (int j = 0; j < axes; ++j) {
        int raw = SDL_JoystickGetAxis(joystick, j);
        c->rest[j] = raw < -rest_at_end ? -1 : raw > rest_at_end ? 1 : 0;
        log_printf("axis %d is %s\n", j, "absolute");
    }
    input_device* d = device_add(w, name, axes, keys, &controller_ops);
    // The binding must be set before anything calls the ops, which all cast it back to controller.
    d->binding = c;
    for (int j = 0; j < axes; ++j) {
        char axis_name[256];
        // %.200s keeps the name and suffix within the 256-byte buffer.
        snprintf(axis_name, sizeof axis_name, "%.200s axis %d", name.c_str(), j);
        log_printf("Adding axis \"%s\"\n", axis_name);
        w->device_names.push_back(axis_name);
        d->axis_values[j] = axis_value(c, j);
    }
    // Seeding the states with what is held now means the first poll queues no presses for buttons
    // already down.
    for (int k = 0; k < keys; ++k) d->button_states[k] = button_pressed(c, k) ? 1 : 0;
}

} // namespace

void controllers_roll_call(game_window* w) {
    // The "dinput" option defaults to on; when off, no controllers are listed.
    if (!option_bool("dinput", 1)) {
        log_printf("DirectInput disabled\n");
        return;
    }
    // The joystick subsystem is started only if nothing started it before.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        log_printf("Can't open direct input library\n");
        log_printf("%s\n", SDL_GetError());
        return;
    }
    // Read like the other options, so that a bad value is logged; SDL lists game controllers
    // only, so "off" can widen nothing here.
    if (!option_bool("dinputsticksonly", 1))
        log_printf("dinputsticksonly: off; only game controllers can be listed here\n");
    log_printf("DirectInput roll call...\n");
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) open_controller(w, i);
    log_printf("End of DirectInput roll call\n");
    // These aliases are added whether or not the devices they name were found.
    const char* const aliases[][2] = {
        {"mouse-x", "Mouse.axis[0]"},          {"mouse-y", "Mouse.axis[1]"},
        {"mouse-left", "Mouse.key[0]"},        {"mouse-right", "Mouse.key[1]"},
        {"mouse-middle", "Mouse.key[2]"},      {"joystick-a-x", "Joystick1.axis[0]"},
        {"joystick-a-y", "Joystick1.axis[1]"}, {"joystick-a-1", "Joystick1.key[0]"},
        {"joystick-a-2", "Joystick1.key[1]"},  {"joystick-b-x", "Joystick2.axis[0]"},
        {"joystick-b-y", "Joystick2.axis[1]"}, {"joystick-b-2", "Joystick2.key[1]"},
        {"joystick-b-1", "Joystick2.key[0]"},
    };
    for (const auto& a : aliases) alias_add(a[0], a[1]);
}
