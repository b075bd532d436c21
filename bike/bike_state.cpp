// bike/bike_state.cpp — a whole field of bikes as bytes: the digest that shows two runs ended
// in the same state, the checks for a state gone non-finite or running away, and standing a
// bike on the ground.
#include "bike/physics.h"

#include "track/terrain.h"

#include <nettle/sha1.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A double as 8 little-endian bytes.
void add_double(sha1_ctx* hash, double v) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    uint8_t bytes[8];
    for (int k = 0; k < 8; ++k) bytes[k] = (uint8_t)(bits >> (8 * k));
    sha1_update(hash, sizeof bytes, bytes);
}

// Position, rotation (row-major 3x3), linear and angular velocity.
template <typename F>
void each_state_value(dBodyID body, F f) {
    const dReal* p = dBodyGetPosition(body);
    const dReal* r = dBodyGetRotation(body);
    const dReal* v = dBodyGetLinearVel(body);
    const dReal* w = dBodyGetAngularVel(body);
    for (int c = 0; c < 3; ++c) f(p[c]);
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) f(r[row * 4 + c]);
    for (int c = 0; c < 3; ++c) f(v[c]);
    for (int c = 0; c < 3; ++c) f(w[c]);
}

} // namespace

std::string bike_state_sha1(bike* const* bikes, int count) {
    sha1_ctx hash;
    sha1_init(&hash);
    for (int n = 0; n < count; ++n) {
        if (!bike_in_world(bikes[n])) continue;
        for (dBodyID body : bikes[n]->body)
            each_state_value(body, [&](double v) { add_double(&hash, v); });
    }
    uint8_t digest[SHA1_DIGEST_SIZE];
    sha1_digest(&hash, sizeof digest, digest);
    std::string hex;
    for (uint8_t d : digest) {
        hex += "0123456789abcdef"[d >> 4];
        hex += "0123456789abcdef"[d & 15];
    }
    return hex;
}

bool bike_state_finite(const bike* b) {
    if (!bike_in_world(b)) return true;
    bool finite = true;
    for (dBodyID body : b->body)
        each_state_value(body, [&](double v) { finite = finite && std::isfinite(v); });
    return finite;
}

bool bike_state_sound(const bike* b) {
    if (!bike_in_world(b)) return true;
    if (!bike_state_finite(b)) return false;
    for (dBodyID body : b->body) {
        const dReal* v = dBodyGetLinearVel(body);
        const dReal* w = dBodyGetAngularVel(body);
        const dReal* f = dBodyGetForce(body);
        const dReal* t = dBodyGetTorque(body);
        if (!(dCalcVectorLength3(v) < sound_speed_limit) ||
            !(dCalcVectorLength3(w) < sound_spin_limit))
            return false;
        for (int c = 0; c < 3; ++c)
            if (!std::isfinite(f[c]) || !std::isfinite(t[c])) return false;
    }
    return true;
}

void bike_stand(bike* b, const terrain* t, double x, double z, double dir_x, double dir_z,
                double height) {
    if (!bike_in_world(b)) return;
    bike_place(b);
    // The build frame faces -z; turn every body about the frame's vertical line.
    double heading = std::atan2(-dir_x, -dir_z);
    if (!std::isfinite(heading)) heading = 0;
    dMatrix3 turn;
    dRFromAxisAndAngle(turn, 0, 1, 0, heading);
    const dReal* f = dBodyGetPosition(b->body[frame_body]);
    double fx = f[0], fz = f[2];
    for (dBodyID body : b->body) {
        const dReal* p = dBodyGetPosition(body);
        double px = p[0] - fx, pz = p[2] - fz;
        double c = std::cos(heading), s = std::sin(heading);
        dBodySetPosition(body, x + c * px + s * pz, p[1], z - s * px + c * pz);
        dMatrix3 r;
        dMultiply0_333(r, turn, dBodyGetRotation(body));
        dBodySetRotation(body, r);
    }
    // The lower tyre the height above the ground under it.
    double lowest = INFINITY;
    for (const tyre_contact* tyre : {&b->front_tyre, &b->rear_tyre}) {
        const dReal* p = dBodyGetPosition(tyre->body);
        double ground = t ? (double)terrain_height(t, p[0], p[2]) : 0;
        lowest = std::min(lowest, p[1] - tyre->ring_radius - tyre->section_radius - ground);
    }
    if (std::isfinite(lowest)) bike_move(b, 0, height - lowest, 0);
}
