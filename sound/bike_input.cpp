// sound/bike_input.cpp — what a bike tells the sound: engine speed, throttle and torque
// from its drivetrain, place and speed of its frame body, and the paint that names its sound
// description. Reads the bike only. Main thread only.
#include "sound/engine_sound.h"

#include "bike/bike.h"

#include <ode/ode.h>

namespace {

vec3 vec3_of(const dReal* v) {
    return {v[0], v[1], v[2]};
}

} // namespace

engine_input engine_input_of(const bike* b) {
    engine_input in{};
    in.rpm = bike_rpm(b);
    in.throttle = b->throttle;
    in.torque = engine_torque(b);
    dBodyID frame = bike_frame_body(b);
    in.position = vec3_of(dBodyGetPosition(frame));
    in.velocity = vec3_of(dBodyGetLinearVel(frame));
    return in;
}

const char* engine_sound_texture_of(const bike* b) {
    const std::string& paint = b->assets.bike_paint.name;
    return (paint.empty() ? b->info.bike_texture : paint).c_str();
}
