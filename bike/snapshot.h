// bike/snapshot.h — the bike snapshot: the 39-byte record that moves a remote rider (network
// states, demo records) and the older 26-byte demo record, as plain functions over bytes and a
// decoded record, so the codec can be checked without the physics. Applying a record to a
// bike's bodies is bike_apply_state (bike.h). Main thread only.
#pragma once

#include <cstdint>

constexpr int snapshot_size = 39;
constexpr int old_snapshot_size = 26; // demo files of version 4
constexpr int old_snapshot_version = 4;
constexpr int snapshot_version = 5; // any version but 4 reads the 39-byte layout

// Byte offsets of the 39-byte layout's fields.
enum snapshot_offset {
    snapshot_position = 0,      // 3 x 3 bytes: x, height, z
    snapshot_orientation = 9,   // 4 x 2 bytes: w, x, y, z
    snapshot_steer = 17,        // 1 byte
    snapshot_swingarm = 18,     // 1 byte
    snapshot_fork = 19,         // 1 byte
    snapshot_rider_offset = 20, // 3 x 2 bytes
    snapshot_rider_orientation = 26,
    snapshot_wheels = 34, // front, rear
    snapshot_gear = 36,
    snapshot_engine = 37, // 2 bytes
};

// The world box positions are scaled to: the terrain's horizontal size S and base height Y0,
// taken when the track loads and kept while it stays loaded (erosion may lower the ground
// below Y0 later; positions there clamp to Y0 rather than every record changing meaning).
struct snapshot_scale {
    double size; // ft; 0 with no track: nothing can be encoded
    double base; // ft
};
extern snapshot_scale snapshot_track_scale;
// Kept at track load; (0, 0) when the track is freed.
void snapshot_set_track_scale(double size, double base);

// A snapshot's quantities. Suspension stays a fraction of the model's travel: the codec
// knows no model.
struct bike_snapshot {
    double frame_position[3];     // world ft
    double frame_orientation[4];  // unit quaternion w, x, y, z
    double steer_angle;           // rad, -pi/4 .. pi/4
    double swingarm_fraction;     // 0 fully compressed .. 1 at the top stop
    double fork_fraction;         // likewise
    int old_layout;               // decoded from a 26-byte record: rider_travel_fraction holds
    double rider_offset[3];       // rider body - frame body, world axes, ft
    double rider_orientation[4];  // unit quaternion
    double rider_travel_fraction; // 26-byte record only: along the rider axis, 0 .. 1
    double wheel_angle[2];        // front, rear axle hinge angles, rad -pi .. pi
    int crash_timer;              // ticks; above 0 the crash form of the gear byte
    int gear;                     // 0..7 as carried (the model may lack it)
    int dab;                      // the rider's foot is down
    double throttle;              // 0..1 in 15ths
    double engine_speed;          // rad/s
};

// The 39 bytes of a snapshot. Every value is clamped to its range and scaled with floor.
// Refuses (0, and 39 zero bytes) when the scale has no size: no track is loaded.
int snapshot_pack(const bike_snapshot& s, const snapshot_scale& scale, uint8_t* out);
// A 39-byte record (or a 26-byte one with version old_snapshot_version) decoded. Every value
// lands inside its range; a quaternion too short to normalise decodes as the identity.
void snapshot_unpack(const uint8_t* bytes, int version, const snapshot_scale& scale,
                     bike_snapshot* out);

// The gear byte: the crash form (low bits 7) while crash_timer is 1 or more.
uint8_t snapshot_gear_byte(int gear, int dab, double throttle, int crash_timer);
// The crash timer a crash-form byte stands for, 1 .. 128.
int snapshot_crash_ticks(uint8_t gear_byte);

// A unit quaternion from four decoded components: normalised, or the identity when its
// length is below a tenth (a record no bike wrote).
void snapshot_quaternion_safe(const double in[4], double out[4]);

struct bike;
// The bike's state now, and its snapshot bytes with the kept track scale (0: no track).
void snapshot_from_bike(const bike* b, bike_snapshot* out);
int bike_snapshot_encode(const bike* b, uint8_t* out);
