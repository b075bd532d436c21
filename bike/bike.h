// bike/bike.h — one simulated bike and rider: the model's record, its seven bodies and six
// joints in the physics world, the control inputs, the setup values that tune suspension,
// gearing, brakes and assists, and the operations the game tick runs on it. Main thread only.
#pragma once

#include "bike/bike_assets.h"
#include "bike/bike_info.h"
#include "bike/erosion.h"
#include "bike/shapes.h"
#include "core/line_point.h"
#include "core/settings.h"
#include "core/vec3.h"

#include <ode/common.h>

#include <string>
#include <vector>

// The bodies in the order of `bike::body`.
enum bike_body_index {
    frame_body,
    front_wheel_body,
    rear_wheel_body,
    steer_body,
    fork_body,
    swingarm_body,
    rider_body,
    bike_body_count
};
// The joints in the order of `bike::joint`.
enum bike_joint_index {
    front_axle,
    rear_axle,
    steering_head,
    fork_slider,
    swingarm_pivot,
    rider_mount,
    bike_joint_count
};

// The assist_flags bits.
enum bike_assist_bit : unsigned {
    assist_created = 1u << 0,
    assist_stop_wheelies_shift = 1, // two bits: 0 off, 2 front only, 3 both wheels
    assist_stop_wheelies_mask = 3u << 1,
    assist_front_antilock = 1u << 3,
    assist_rear_antilock = 1u << 4,
    assist_auto_shift = 1u << 5,
    assist_auto_dab = 1u << 6,
    assist_auto_align = 1u << 7,
};
constexpr unsigned arcade_physics = 1u << 0; // arcade_flags bit

struct roost_type;

// One tyre's contact with the ground, rewritten by every contact pass; the drivetrain's assists
// and shifter and the roost read it.
struct tyre_contact {
    dBodyID body;                      // the wheel body
    float axle[3];                     // in wheel-body coordinates, (1, 0, 0)
    float ring_radius, section_radius; // ring + section is the outer radius
    float point[3];                    // contact point, world
    float slip_velocity[3];            // the tyre's material at point; ~0 when rolling
    float normal[3];                   // unit, out of the ground
    float depth;                       // penetration; the tyre touches when above 0
    dJointFeedback feedback;           // forces of the last contact joint
    int tile;                          // ground tile under point, -1 while in the air
    float ground_speed;                // the wheel's speed along the ground, ft/s
    const roost_type* roost;           // that tile's four roost types; null: throws nothing
    int on_shape; // the record is of a bike or object the tyre stands on, not the ground
};
inline bool tyre_touches(const tyre_contact& t) {
    return t.depth > 0;
}
inline float tyre_slip_squared(const tyre_contact& t) {
    const float* v = t.slip_velocity;
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

// What the crash code works out for drawing the rider off the bike, each tick in world
// coordinates: where the hands and feet reach for. Only valid while `crash_timer` > 0.
struct rider_limb_targets {
    int hands;        // the hands go to hand[]; 0: they stay on the grips
    int feet;         // the feet go to foot[]; 0: they stay on the pegs
    float hand[2][3]; // left, right
    float foot[2][3];
    float walk; // ft walked back to the bike, for the stride
};

struct bike {
    bike_info info; // the model's record, copied at creation

    dBodyID body[bike_body_count];
    dJointID joint[bike_joint_count];
    dJointFeedback joint_feedback[bike_joint_count];

    tyre_contact front_tyre, rear_tyre;
    erosion_ring erosion_queue; // contacts waiting to wear the ground

    // Control inputs.
    float throttle;    // 0..1
    float clutch;      // 0..1, 1 fully engaged
    float front_brake; // 0..1
    float rear_brake;  // 0..1
    float steer;       // -1..1
    float dab;         // 0..1
    float back_up;     // 0..1
    float lean;        // -1..1, negative forward
    int gear;          // 0-based index into the gear ratios
    int shift_request; // -1, 0, +1; shifting acts on a change only

    // Drivetrain.
    float clutch_angle; // rad, within ±π
    float engine_speed; // rad/s
    float engine_inertia;
    float final_drive; // rear over front sprocket teeth

    // Suspension and rider mount, from the setup.
    float fork_compression, fork_rebound, fork_spring, fork_preload, fork_oil_level;
    float shock_compression, shock_rebound, shock_spring, shock_preload;
    float rider_vspring, rider_vdamping, rider_fspring, rider_fdamping;

    // Race bookkeeping.
    int gates_passed;
    std::vector<int> gate_ticks;
    int finished;
    int stopped; // slow after the start: the race display may show the rider as stopped

    // Riding assists.
    float roll_damping, leveling, roll_limit_factor, roll_limit_angle, steering_damping,
        steering_strength, max_steering_force, direct_steering, slow_damping_speed,
        slow_damping_factor, land_damping_falloff, land_damping_factor, auto_clutch_rpms,
        front_brake_torque, rear_brake_torque, max_dab_speed, full_lock_speed,
        restricted_lock_speed, restricted_lock;
    float land_timer; // the landing damping multiplier
    float dab_level;  // 0..1, how far the rider's foot is down (drawing)

    char number_text[8];
    bike_assets assets; // shapes, models and textures; drawing handles empty headless
    // Crashes and knocks. crash_timer: 0 riding, 512 thrown off and still moving, 511..1
    // stopped and being pulled back, 0 again remounted. The knock counter never goes below 0:
    // the collision rules only raise it and each tick steps it toward 0, so no bike is kept
    // from crashing by an earlier knock.
    int crash_timer;         // ticks; while above 0 the rider's own inputs are held off
    float knock;             // ticks; a knocked bike falls over while this is above 192
    int last_contact_tick;   // tick of the last contact with another bike, -1 for none
    float rider_contact[4];  // the rider's contact values; every bike contact clears them
    int crash_trigger;       // 1..4 the rule that threw the rider off last, 0 none yet
    int crash_tick;          // tick of that crash
    dVector3 crash_point[2]; // two rider-body points in the world at the crash
    dVector3 crash_point_velocity[2];
    rider_limb_targets limbs;   // the fallen rider's pose for drawing
    dVector3 rider_velocity[4]; // the rider body's velocity, indexed by tick modulo 4
    // Each body's collision shape with its spheres placed in the world, and the pose they were
    // placed for; a body without a shape has no spheres.
    shape placed[bike_body_count];
    dReal placed_pose[bike_body_count][12];
    double reach; // the frame's position to the farthest sphere of the placed shapes

    unsigned char assist_flags;
    unsigned char arcade_flags;

    // The auto pilot and the racing lines. A robot follows its planned path; every rider
    // records where it rides, into two buffers used by turns, one per segment of the track.
    int autopilot;                       // personality 1..4; 0 not a robot
    std::vector<line_point> plan;        // the robot's planned path
    int target_index;                    // into plan: the point it heads for
    int segment_counter;                 // segments begun since the start
    int followed_ids[4];                 // candidate ids followed, by segment counter mod 4
    int last_advance_tick;               // tick the target last moved on
    int recovery;                        // 0 riding the line; 1..3 finding it again
    float start_timer;                   // s; the start routine's timer, its sign a state
    float last_throttle;                 // the throttle of the last tick
    int grip_limit_tick;                 // tick the ground last limited the lean
    std::vector<line_point> recorded[2]; // by segment parity
    int recorded_crashed[2];             // a crash spoilt that buffer's segment
    int lines_gates_seen;                // gates passed when the learning last looked
    int lines_crash_seen;                // the rider was off when the learning last looked

    // A remote rider's last applied state: each body's position when it was applied, which
    // extrapolation moves ahead from. state_applied is 0 until a state was applied. Doubles:
    // floats far out on a track would make a standing bike seem to creep.
    double last_applied[bike_body_count][3];
    int state_applied;

    int slot_number;                             // slot index + 1
    double mass;                                 // the seven bodies together
    dVector3 saved_velocity[bike_body_count][2]; // linear, angular; kept over a step
};

// Creation and lifetime. bike_create loads the bike's assets with the chosen textures (null
// for the model's defaults) and builds the bodies and joints in the physics world, which must
// exist; a null info gives no bike.
bike* bike_create(const bike_info* info, int slot_number, const char* number_text,
                  const bike_textures* textures = nullptr);
void bike_set_defaults(bike* b);
void bike_reset(bike* b);
void bike_destroy(bike* b);

// Control setters: each stores its value clamped to the field's range.
void bike_set_throttle(bike* b, float value);
void bike_set_clutch(bike* b, float value);
void bike_set_front_brake(bike* b, float value);
void bike_set_rear_brake(bike* b, float value);
void bike_set_steer(bike* b, float value);
void bike_set_dab(bike* b, float value);
void bike_set_back_up(bike* b, float value);
void bike_set_lean(bike* b, float value);
void bike_shift(bike* b, int request);
void bike_set_gear(bike* b, int index);

// Setup setters, each clamping as its value requires.
void bike_set_leveling(bike* b, float value);
void bike_set_roll_damping(bike* b, float value);
void bike_set_roll_limit_angle(bike* b, float radians);
void bike_set_roll_limit_factor(bike* b, float value);
void bike_set_steering_damping(bike* b, float value);
void bike_set_steering_strength(bike* b, float value);
void bike_set_max_steering_force(bike* b, float value);
void bike_set_direct_steering(bike* b, float value);
void bike_set_slow_damping_speed(bike* b, float value);
void bike_set_slow_damping_factor(bike* b, float value);
void bike_set_land_damping_falloff(bike* b, float value);
void bike_set_land_damping_factor(bike* b, float value);
void bike_set_full_lock_speed(bike* b, float value);
void bike_set_restricted_lock_speed(bike* b, float value);
void bike_set_restricted_lock(bike* b, float radians);
void bike_set_auto_clutch_rpms(bike* b, float value);
void bike_set_front_brake_torque(bike* b, float value);
void bike_set_rear_brake_torque(bike* b, float value);
void bike_set_max_dab_speed(bike* b, float feet_per_second);
void bike_set_arcade(bike* b, int on);
void bike_set_front_antilock(bike* b, int on);
void bike_set_rear_antilock(bike* b, int on);
void bike_set_stop_wheelies(bike* b, int mode); // 0 off, 2 front only, 3 both
void bike_set_auto_shift(bike* b, int on);
void bike_set_auto_dab(bike* b, int on);
void bike_set_auto_align(bike* b, int on);
void bike_set_sprockets(bike* b, float front_adjust, float rear_adjust);
void bike_set_fork(bike* b, float compression_factor, float rebound_factor, float spring_fraction,
                   float preload_fraction, float oil_fraction);
void bike_set_shock(bike* b, float compression_factor, float rebound_factor, float spring_fraction,
                    float preload_fraction);
void bike_set_rider_springs(bike* b, float vspring, float fspring);
void bike_set_rider_dampers(bike* b, float vdamping, float fdamping);
void bike_set_rider_mass_distribution(bike* b, float share);

// The player's setup (core/bike_setup.h) written into the bike through the setters.
void bike_apply_setup(bike* b);
// A damping menu value 0..100 as the factor of the model's base damping (0.5 .. 2).
double setup_damping_factor(double value);
// The physical value the suspension menu shows beside an item for a model, or "" for items
// that show none.
std::string setup_shown_value(const bike_info& info, const setting_number& item);
// The Stability preset: rewrites the fifteen advanced setup values from the Stability value.
void assists_apply_stability(double stability);

// Getters.
inline dBodyID bike_frame_body(const bike* b) {
    return b->body[frame_body];
}
// Engine speed in rpm, for display, sound and network.
float bike_rpm(const bike* b);
// Torque at the crank for the engine speed and throttle, less the wheelie cut.
float engine_torque(const bike* b);
float bike_speed(const bike* b); // ft/s of the frame body
// Fastest frame first: negative when a is faster, positive when b is, 0 for equal speeds.
int bike_speed_order(const bike* a, const bike* b);

// Bodies in the world.
void bike_place(bike* b);
void bike_move(bike* b, double dx, double dy, double dz);
void bike_disable(bike* b);
void bike_enable(bike* b);
void bike_save_velocities(bike* b);
void bike_restore_velocities(bike* b);

// The ground the bikes' tyres touch (null: no ground, the tyres never touch).
void bike_set_terrain(const struct terrain* t);
const struct terrain* bike_terrain();

// Every body of the bikes (position, rotation, velocities as little-endian doubles in body
// order) digested: 40 hex digits.
std::string bike_state_sha1(bike* const* bikes, int count);
bool bike_state_finite(const bike* b);
// No body of a sound bike moves or spins near these; a step from below them can't overflow.
constexpr double sound_speed_limit = 16384; // ft/s; bikes reach about 200
constexpr double sound_spin_limit = 65536;  // rad/s; a wheel spinning free about 600
// The bike can be stepped: its state finite, no body faster or spinning faster than the
// limits, and the forces and torques set on it for the next step finite. The physics library
// ends the process on a body that is not (a state past the limits is on its way there: a
// runaway grows by orders of magnitude a tick), so the tick checks every bike before the
// step, and after it, before the post-step computes forces from it.
bool bike_state_sound(const bike* b);
// Puts the bike at its build pose, turned to face (dir_x, dir_z) with the frame over (x, z),
// its lower tyre the height above the ground (no ground: above 0).
void bike_stand(bike* b, const struct terrain* t, double x, double z, double dir_x, double dir_z,
                double height);

// The per-tick operations of the game tick.
unsigned bike_contacts(bike* b); // bit 0 front tyre, bit 1 rear tyre
// How two bikes' contacts act. Joined: contact joints between the two. One-sided: forces on
// the bodies that are enabled (a remote rider's are not). Apart: each bike's bodies against the
// other's as if it stood still this tick, so the two stay apart in the solver, whose cost grows
// with the cube of what its joints bind together.
enum pair_mode { pair_joined, pair_one_sided, pair_apart };
// Bike a's shapes and tyres against bike b's, a first. Returns b's parts hit, 1 << body index
// (1 frame, 2 front wheel, 4 rear wheel, 8 steering body, 16 fork body, 32 swingarm, 64 rider).
unsigned bike_pair_contacts(bike* a, bike* b, int mode);
// The same followed by the knock rules: a head-on knocks both bikes that were fast; a bike
// that runs its front into another's side or back is knocked over when both were moving. Both
// keep the tick of the contact.
unsigned bike_collide(bike* a, bike* b, int mode);
// Set while a pass tests many pairs of bikes that have not moved since their shapes were
// placed (bike_place_shapes), so that each pair does not look again.
extern int bike_shapes_fresh;
// Each body's shape placed where the body is now, unless it is there already.
void bike_place_shapes(bike* b);
// The bike's shapes and tyres against a solid track object; 1 when anything touches. The rider
// hitting it faster than 20 ft/s comes off.
// turn: the object's orientation now (a flap's as it falls, the identity for an upright one).
int bike_object_contacts(bike* b, const struct statue_object& o, const struct object_matrix& turn);
// Throws the rider off: the rider mount let go, the fall's reference points kept, 512 ticks.
// trigger: 1 thrown against the bike, 2 jolted, 3 head first into the ground, 4 an object.
void crash_start(bike* b, int trigger);
// Puts the rider back on the seat at the frame's pose and attaches the mount again.
void rider_remount(bike* b);
// Every entry of the rider velocity ring set to the rider body's velocity now: after the bike
// was put somewhere, the ring must not hold the speed it had before.
void rider_velocity_refill(bike* b);
void bike_roost(bike* b, int probe);
void bike_post_step(bike* b, int remote);
// A remote rider moved ticks ahead of its last applied state at the frame's velocity, the rear
// tyre kept out of the ground. Nothing before a state was applied.
void bike_extrapolate(bike* b, int ticks);

// A remote rider set from a snapshot (bike/snapshot.h): a 39-byte record, or the older 26-byte
// one with version 4. ticks: game ticks since the previous record applied to this bike; 0 or
// less keeps the bodies' velocities, otherwise they are estimated from the change. Scaled by
// the track scale kept at load.
void bike_apply_state(bike* b, const unsigned char* record, int version, int ticks);
// The rotation (rad/s) that turns q_old into q_new (w, x, y, z) in one tick.
vec3 angular_velocity_estimate(const double q_old[4], const double q_new[4]);
// Every body turned by the angle about the axis through the world origin, positions with it:
// a bike still in its build pose given a heading.
void bike_rotate(bike* b, vec3 axis, double angle);

// Set at start-up when the default collision shapes are the stock ones: 1 until the digest of
// the seven default shape files differs from the expected one (40 hex digits).
extern int stock_shapes;
void check_stock_shapes(const char* expected_digest);

// The physics world and its contact group, one per process. Creating it routes the physics
// library's messages to the log; its errors and failed internal checks, which it does not come
// back from, are logged, the failure hook runs and the process ends through fatal_exit.
int physics_world_create();
extern void (*physics_failure_hook)(); // null: nothing to keep before the end
void physics_world_destroy();
// One step of one tick, then the contact group is emptied.
void physics_world_step(double seconds);
void physics_contacts_empty();
// Contact joints made for the next step so far, and those the last step had. A tick makes at
// most physics_max_contacts; the ones beyond are dropped, and counted.
int physics_contacts_pending();
int physics_contacts_last_step();
long physics_contacts_dropped();
constexpr int physics_max_contacts = 4096;
