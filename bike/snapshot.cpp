// bike/snapshot.cpp — the snapshot codec: a bike's quantities to the 39 packed little-endian
// bytes and back, and the older 26-byte layout read. Each field is a fraction of its range in
// n bytes, N / (2^(8n) - 1); writing clamps the value to its range and scales with floor.
#include "bike/snapshot.h"

#include "bike/bike.h"
#include "core/vec3.h"

#include <ode/ode.h>

#include <cmath>
#include <cstring>

// Zero-initialised as a namespace-scope object, so encoding refuses until a scale is set.
snapshot_scale snapshot_track_scale;

void snapshot_set_track_scale(double size, double base) {
    // A size that is non-positive, NaN or infinite becomes 0, which makes snapshot_pack refuse. A
    // non-finite base becomes 0.
    snapshot_track_scale.size = size > 0 && std::isfinite(size) ? size : 0;
    snapshot_track_scale.base = std::isfinite(base) ? base : 0;
}

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rpm_per_rad_s = 9.549296585513721;
constexpr double rad_s_per_rpm = 0.10471975511965977;
constexpr double max_rpm = 32768;
constexpr double rider_reach = 16;     // ft either way of the frame
constexpr double steer_limit = pi / 4; // rad either way
constexpr double shortest_quaternion = 0.1;

// 2^(8n) - 1: 255 for one byte, 65535 for two, 16777215 for three.
double full_scale(int bytes) {
    return std::ldexp(1.0, 8 * bytes) - 1;
}

// NaN clamps to 0 so that a broken bike still writes a record inside its ranges.
double fraction(double value) {
    return value > 0 ? (value < 1 ? value : 1) : 0;
}

void put(uint8_t* p, int bytes, double f) {
    // Least significant byte first. For example, f = 0.5 in one byte gives floor(0.5 * 255) = 127,
    // which is 0x7F.
    uint32_t n = (uint32_t)std::floor(fraction(f) * full_scale(bytes));
    for (int k = 0; k < bytes; ++k) p[k] = (uint8_t)(n >> (8 * k));
}

double get(const uint8_t* p, int bytes) {
    uint32_t n = 0;
    for (int k = 0; k < bytes; ++k) n |= (uint32_t)p[k] << (8 * k);
    // The inverse of put, without rounding back. 127 in one byte reads as 127 / 255 ≈ 0.498.
    return n / full_scale(bytes);
}

void put_quaternion(uint8_t* p, const double* q) {
    // Each component is mapped from -1..1 onto 0..1, so 1 is stored as 65535 and -1 as 0.
    for (int k = 0; k < 4; ++k) put(p + 2 * k, 2, (q[k] + 1) / 2);
}

void get_quaternion(const uint8_t* p, double* q) {
    double raw[4];
    for (int k = 0; k < 4; ++k) raw[k] = 2 * get(p + 2 * k, 2) - 1;
    // Quantisation leaves the decoded length slightly off 1, so the quaternion is renormalised.
    snapshot_quaternion_safe(raw, q);
}

// The hinge angles of the wheels (and the steering) as fractions of their ranges.
double wheel_fraction(double angle) {
    // The range -pi..pi maps onto 0..1: -pi gives 0, 0 gives 0.5 and pi gives 1.
    return (angle + pi) / (2 * pi);
}
double wheel_angle(double f) {
    return f * 2 * pi - pi;
}

// The suspension fraction (t + L) / L of a joint value t in -L .. 0.
double travel_fraction(double value, double limit) {
    // A joint value of -L gives 0 and a value of 0 gives 1. A travel of 0 reports 1, the top stop.
    return limit > 0 ? (value + limit) / limit : 1;
}

} // namespace

void snapshot_quaternion_safe(const double in[4], double out[4]) {
    double len = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2] + in[3] * in[3]);
    // The negated comparison also catches a NaN length.
    if (!(len >= shortest_quaternion) || !std::isfinite(len)) {
        out[0] = 1, out[1] = out[2] = out[3] = 0;
        return;
    }
    for (int k = 0; k < 4; ++k) out[k] = in[k] / len;
}

uint8_t snapshot_gear_byte(int gear, int dab, double throttle, int crash_timer) {
    if (crash_timer >= 1) {
        // The upper nibble scales the timer down. A timer of 1 gives 0, so the byte is 7. A timer
        // of 128 gives (1920 - 15) / 127 = 15, so the byte is 247.
        int upper = (crash_timer * 15 - 15) / 127;
        if (upper > 15) upper = 15;
        return (uint8_t)(upper * 16 + 7);
    }
    // The gear is clamped to 0..6 so the low three bits never read 7, the crash marker. Bit 3 is
    // the dab flag and the throttle fills the upper nibble in 15ths.
    int g = gear < 0 ? 0 : gear > 6 ? 6 : gear;
    int t = (int)(fraction(throttle) * 15);
    return (uint8_t)(g | (dab ? 8 : 0) | t << 4);
}

int snapshot_crash_ticks(uint8_t gear_byte) {
    // Nibble 0 gives 1 and nibble 15 gives 128. The round trip is coarse: a timer of 10 packs as
    // nibble 1 and reads back as 9.
    return (gear_byte >> 4) * 127 / 15 + 1;
}

int snapshot_pack(const bike_snapshot& s, const snapshot_scale& scale, uint8_t* out) {
    // The output is zeroed first, so a refusal still leaves 39 zero bytes.
    memset(out, 0, snapshot_size);
    if (!(scale.size > 0)) return 0;
    const double S = scale.size;
    put(out + 0, 3, s.frame_position[0] / S);
    // The height is stored above the base. Positions below the base clamp to 0 and decode at the
    // base.
    put(out + 3, 3, (s.frame_position[1] - scale.base) / S);
    put(out + 6, 3, s.frame_position[2] / S);
    put_quaternion(out + snapshot_orientation, s.frame_orientation);
    // The steer range -pi/4..pi/4 becomes 0..1 through the factor 2/pi.
    put(out + snapshot_steer, 1, (s.steer_angle + steer_limit) * (2 / pi));
    // Bit 0 of the two suspension bytes carries nothing of its own: the scaled value is
    // written whole, so a reader taking the byte whole gets the finer value.
    put(out + snapshot_swingarm, 1, s.swingarm_fraction);
    put(out + snapshot_fork, 1, s.fork_fraction);
    // Each rider offset of -16..16 ft becomes 0..1 across two bytes.
    for (int k = 0; k < 3; ++k)
        put(out + snapshot_rider_offset + 2 * k, 2,
            (s.rider_offset[k] + rider_reach) / (2 * rider_reach));
    put_quaternion(out + snapshot_rider_orientation, s.rider_orientation);
    put(out + snapshot_wheels, 1, wheel_fraction(s.wheel_angle[0]));
    put(out + snapshot_wheels + 1, 1, wheel_fraction(s.wheel_angle[1]));
    out[snapshot_gear] = snapshot_gear_byte(s.gear, s.dab, s.throttle, s.crash_timer);
    // Engine speed in rad/s is converted to rpm and stored as a fraction of 32768.
    put(out + snapshot_engine, 2, s.engine_speed * rpm_per_rad_s / max_rpm);
    return 1;
}

void snapshot_unpack(const uint8_t* bytes, int version, const snapshot_scale& scale,
                     bike_snapshot* out) {
    bike_snapshot& s = *out;
    // Every field starts at zero, so fields a layout or gear form does not carry read as 0.
    s = bike_snapshot{};
    // With a size of 0, every position decodes to 0, with the base as the height.
    const double S = scale.size;
    s.frame_position[0] = S * get(bytes + 0, 3);
    s.frame_position[1] = scale.base + S * get(bytes + 3, 3);
    s.frame_position[2] = S * get(bytes + 6, 3);
    get_quaternion(bytes + snapshot_orientation, s.frame_orientation);
    s.steer_angle = get(bytes + snapshot_steer, 1) * pi / 2 - steer_limit;
    s.swingarm_fraction = get(bytes + snapshot_swingarm, 1);
    s.fork_fraction = get(bytes + snapshot_fork, 1);
    const uint8_t* rest; // the wheel bytes onward
    // In the 26-byte layout, byte 20 is a single rider travel byte and the rider orientation is
    // the identity. The wheel bytes start at 21, the gear byte is at 23 and the engine bytes are
    // at 24..25.
    if (version == old_snapshot_version) {
        s.old_layout = 1;
        s.rider_travel_fraction = get(bytes + 20, 1);
        s.rider_orientation[0] = 1;
        rest = bytes + 21;
    } else {
        for (int k = 0; k < 3; ++k)
            s.rider_offset[k] =
                2 * rider_reach * get(bytes + snapshot_rider_offset + 2 * k, 2) - rider_reach;
        get_quaternion(bytes + snapshot_rider_orientation, s.rider_orientation);
        rest = bytes + snapshot_wheels;
    }
    s.wheel_angle[0] = wheel_angle(get(rest, 1));
    s.wheel_angle[1] = wheel_angle(get(rest + 1, 1));
    uint8_t g = rest[2];
    // Low bits of 7 mark the crash form. Gear and throttle stay 0, and dab is set.
    if ((g & 7) == 7) {
        s.crash_timer = snapshot_crash_ticks(g);
        s.dab = 1;
    } else {
        s.gear = g & 7;
        s.dab = (g & 8) != 0;
        s.throttle = (g >> 4) / 15.0;
    }
    s.engine_speed = get(rest + 3, 2) * max_rpm * rad_s_per_rpm;
}

void snapshot_from_bike(const bike* b, bike_snapshot* out) {
    bike_snapshot& s = *out;
    s = bike_snapshot{};
    const dReal* p = dBodyGetPosition(b->body[frame_body]);
    const dReal* q = dBodyGetQuaternion(b->body[frame_body]);
    const dReal* r = dBodyGetPosition(b->body[rider_body]);
    const dReal* rq = dBodyGetQuaternion(b->body[rider_body]);
    for (int k = 0; k < 3; ++k) {
        s.frame_position[k] = p[k];
        // The rider offset uses world axes, not the frame's.
        s.rider_offset[k] = r[k] - p[k];
    }
    for (int k = 0; k < 4; ++k) {
        s.frame_orientation[k] = q[k];
        s.rider_orientation[k] = rq[k];
    }
    const dJointID* j = b->joint;
    s.steer_angle = dJointGetHingeAngle(j[steering_head]);
    s.swingarm_fraction =
        travel_fraction(dJointGetHingeAngle(j[swingarm_pivot]), b->info.swingarm_travel);
    s.fork_fraction = travel_fraction(dJointGetSliderPosition(j[fork_slider]), b->info.fork_travel);
    s.wheel_angle[0] = dJointGetHingeAngle(j[front_axle]);
    s.wheel_angle[1] = dJointGetHingeAngle(j[rear_axle]);
    s.crash_timer = b->crash_timer;
    s.gear = b->gear;
    s.dab = b->dab_level > 0;
    s.throttle = b->throttle;
    s.engine_speed = b->engine_speed;
}

int bike_snapshot_encode(const bike* b, uint8_t* out) {
    // With no bike or no frame body, the output is 39 zero bytes and the result is 0, like a
    // refusal.
    if (!b || !b->body[frame_body]) {
        memset(out, 0, snapshot_size);
        return 0;
    }
    bike_snapshot s;
    snapshot_from_bike(b, &s);
    return snapshot_pack(s, snapshot_track_scale, out);
}
