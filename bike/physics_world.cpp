// bike/physics_world.cpp — the one ODE world of the process (gravity 32 ft/s² down), the
// contact joint group every tick's temporary joints go into, and what becomes of the physics
// library's messages and failures. Main thread only.
#include "bike/physics.h"

#include "core/race_state.h"
#include "core/vec3.h"
#include "platform/log.h"
#include "platform/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void (*physics_failure_hook)();

namespace {
constexpr double gravity = -32; // ft/s², y is up
dWorldID world = nullptr;
dJointGroupID contacts = nullptr;
int messages = 0;
int pending = 0, last_step = 0;
long dropped = 0;

// The solver's complaints go to the log, not to the terminal. A bike falling freely with its
// suspension resting on the stops gives the solver a tie it reports every step, so only the
// 1st, 10th, 100th ... are written.
void log_message(int number, const char* format, va_list args) {
    ++messages;
    int n = messages;
    while (n % 10 == 0) n /= 10;
    if (n != 1) return;
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    log_printf("Physics message %d (%d so far): %s\n", number, messages, text);
}

// A failure the library does not come back from: it ends the process itself (exit on an
// error, abort on a failed internal check) once the handler returns, and its own state is
// broken by then, so there is no going on. What it said is committed to the log, the game
// keeps its configuration through the hook, and the player sees why the game ends. Bikes
// that run away are taken out of the world before they can lead here (bike_state_sound).
[[noreturn]] void fail(const char* kind, int number, const char* format, va_list args) {
    static bool failing = false;
    if (failing) _Exit(1); // the way out failed in the library again
    failing = true;
    char text[512];
    vsnprintf(text, sizeof text, format, args);
    log_printf("\x13"
               "FLUSH");
    log_printf("Physics %s %d: %s\n", kind, number, text);
    if (physics_failure_hook) physics_failure_hook();
    char shown[600];
    snprintf(shown, sizeof shown, "The physics failed and the game must end:\n%s", text);
    fatal_exit(shown);
}

void log_error(int number, const char* format, va_list args) {
    fail("error", number, format, args);
}
void log_internal_error(int number, const char* format, va_list args) {
    fail("internal error", number, format, args);
}
} // namespace

int physics_messages() {
    return messages;
}

dWorldID physics_world() {
    return world;
}
dJointGroupID physics_contact_group() {
    return contacts;
}

dContact soft_contact_record(vec3 at, vec3 normal, double depth, double mu, double kp, double kd) {
    constexpr double h = tick_length;
    dContact c{};
    c.surface.mode = dContactApprox1 | dContactSoftERP | dContactSoftCFM;
    c.surface.mu = mu;
    c.surface.soft_erp = h * kp / (h * kp + kd);
    c.surface.soft_cfm = 1 / (h * kp + kd);
    vec3_store(at, c.geom.pos);
    vec3_store(normal, c.geom.normal);
    c.geom.depth = depth;
    return c;
}

dJointID soft_contact(dBodyID first, dBodyID second, vec3 at, vec3 normal, double depth, double mu,
                      double kp, double kd) {
    return physics_contact(soft_contact_record(at, normal, depth, mu, kp, kd), first, second);
}

dJointID physics_contact(const dContact& c, dBodyID first, dBodyID second) {
    // A heap of bikes touches in thousands of places; the step's cost grows with the cube of
    // the joints that bind them, so beyond the limit new contacts are dropped.
    if (pending >= physics_max_contacts) {
        ++dropped;
        return nullptr;
    }
    ++pending;
    dJointID j = dJointCreateContact(world, contacts, &c);
    dJointAttach(j, first, second);
    return j;
}

int physics_contacts_pending() {
    return pending;
}
int physics_contacts_last_step() {
    return last_step;
}
long physics_contacts_dropped() {
    return dropped;
}

int physics_world_create() {
    dInitODE2(0);
    dSetMessageHandler(log_message);
    dSetErrorHandler(log_error);
    dSetDebugHandler(log_internal_error);
    // The bike's masses and the stepper's stability rest on double precision.
    if (!dCheckConfiguration("ODE_double_precision")) {
        log_printf("The physics library is not built for double precision\n");
        dCloseODE();
        return 0;
    }
    world = dWorldCreate();
    dWorldSetGravity(world, 0, gravity, 0);
    contacts = dJointGroupCreate(0);
    return world != nullptr;
}

void physics_world_destroy() {
    if (contacts) dJointGroupDestroy(contacts);
    if (world) dWorldDestroy(world);
    contacts = nullptr;
    world = nullptr;
    dCloseODE();
}

void physics_world_step(double seconds) {
    if (!world) return;
    dWorldStep(world, seconds);
    physics_contacts_empty();
}

void physics_contacts_empty() {
    if (contacts) dJointGroupEmpty(contacts);
    last_step = pending;
    pending = 0;
}
