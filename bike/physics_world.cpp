// bike/physics_world.cpp — the one ODE world of the process (gravity 32 ft/s² down) and the
// contact joint group every tick's temporary joints go into. Main thread only.
#include "bike/physics.h"

#include "core/race_state.h"
#include "core/vec3.h"
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr double gravity = -32; // ft/s², y is up
dWorldID world = nullptr;
dJointGroupID contacts = nullptr;
int messages = 0;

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

dJointID soft_contact(dBodyID first, dBodyID second, vec3 at, vec3 normal, double depth, double mu,
                      double kp, double kd) {
    constexpr double h = tick_length;
    dContact c{};
    c.surface.mode = dContactApprox1 | dContactSoftERP | dContactSoftCFM;
    c.surface.mu = mu;
    c.surface.soft_erp = h * kp / (h * kp + kd);
    c.surface.soft_cfm = 1 / (h * kp + kd);
    vec3_store(at, c.geom.pos);
    vec3_store(normal, c.geom.normal);
    c.geom.depth = depth;
    dJointID j = dJointCreateContact(world, contacts, &c);
    dJointAttach(j, first, second);
    return j;
}

int physics_world_create() {
    dInitODE2(0);
    dSetMessageHandler(log_message);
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
}
