// bike/setup.cpp — the bike's setup values: the setters with their clamps, the suspension and
// gearing rules, the player's setup written into a bike, the values the suspension menu shows
// beside its items, and the Stability preset.
#include "bike/physics.h"

#include "core/bike_setup.h"
#include "core/vec3.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Setup angles are in degrees; multiplying by this gives the radians the setters take, as for the
// roll limit and the restricted lock.
constexpr double degrees = M_PI / 180;
// One mile an hour in feet a second (22/15): a max dab speed of 15 mph becomes 22 ft/s, and the
// setter's clamp of 7 to 30 ft/s spans about 4.8 to 20.5 mph.
constexpr double mph = 1.466666666666666; // ft/s

float at_least(float value, float low) {
    return value < low ? low : value;
}

// A model's range at a fraction of its way from min to max.
float in_range(float min, float max, float fraction) {
    // The fraction is clamped first, so with min 10 and max 30, 0.25 gives 15 and 1.5 gives 30.
    return min + clamp01(fraction) * (max - min);
}

void set_assist(bike* b, unsigned bit, int on) {
    // Sets or clears just the given bit and keeps the rest of the flags byte.
    b->assist_flags = (unsigned char)(on ? b->assist_flags | bit : b->assist_flags & ~bit);
}

} // namespace

void bike_set_leveling(bike* b, float v) {
    // Each setter pulls its value to the nearest end of a fixed range before storing it, so a
    // leveling of 250 is kept as 200 and −5 as 0.
    b->leveling = clamp(v, 0.0f, 200.0f);
}
void bike_set_roll_damping(bike* b, float v) {
    b->roll_damping = clamp(v, 0.0f, 200.0f);
}
void bike_set_roll_limit_angle(bike* b, float v) {
    b->roll_limit_angle = clamp(v, 0.0f, (float)M_PI);
}
void bike_set_roll_limit_factor(bike* b, float v) {
    b->roll_limit_factor = clamp(v, 0.0f, 64.0f);
}
void bike_set_steering_damping(bike* b, float v) {
    b->steering_damping = clamp(v, 0.0f, 100.0f);
}
void bike_set_steering_strength(bike* b, float v) {
    b->steering_strength = clamp(v, 0.0f, 200.0f);
}
void bike_set_max_steering_force(bike* b, float v) {
    b->max_steering_force = clamp(v, 0.0f, 1000.0f);
}
void bike_set_direct_steering(bike* b, float v) {
    b->direct_steering = clamp01(v);
}
void bike_set_slow_damping_speed(bike* b, float v) {
    b->slow_damping_speed = clamp(v, 0.0f, 100.0f);
}
void bike_set_slow_damping_factor(bike* b, float v) {
    b->slow_damping_factor = clamp(v, 1.0f, 10.0f);
}
void bike_set_land_damping_falloff(bike* b, float v) {
    b->land_damping_falloff = clamp01(v);
}
void bike_set_land_damping_factor(bike* b, float v) {
    b->land_damping_factor = clamp(v, 1.0f, 3.0f);
}
void bike_set_full_lock_speed(bike* b, float v) {
    // At least 1, which keeps steering_lock's 1/full finite and puts it on its full > 0 branch.
    b->full_lock_speed = at_least(v, 1);
}
void bike_set_restricted_lock_speed(bike* b, float v) {
    b->restricted_lock_speed = at_least(v, 1);
}
void bike_set_restricted_lock(bike* b, float radians) {
    // Unlike its neighbours, stored as given with no clamp.
    b->restricted_lock = radians;
}
void bike_set_auto_clutch_rpms(bike* b, float v) {
    b->auto_clutch_rpms = clamp(v, 0.0f, 5000.0f);
}
void bike_set_front_brake_torque(bike* b, float v) {
    b->front_brake_torque = clamp(v, 0.0f, 500.0f);
}
void bike_set_rear_brake_torque(bike* b, float v) {
    b->rear_brake_torque = clamp(v, 0.0f, 500.0f);
}
void bike_set_max_dab_speed(bike* b, float v) {
    // Feet a second; the range 7 to 30 straddles the 15 at which lean_allowance changes its curve.
    b->max_dab_speed = clamp(v, 7.0f, 30.0f);
}
void bike_set_arcade(bike* b, int on) {
    b->arcade_flags =
        (unsigned char)(on ? b->arcade_flags | arcade_physics : b->arcade_flags & ~arcade_physics);
}
void bike_set_front_antilock(bike* b, int on) {
    set_assist(b, assist_front_antilock, on);
}
void bike_set_rear_antilock(bike* b, int on) {
    set_assist(b, assist_rear_antilock, on);
}
void bike_set_stop_wheelies(bike* b, int mode) {
    // Only the mode's low two bits are kept; they replace the stop-wheelies field while every
    // other flag stays: mode 2 sets the field's high bit alone, and mode 6 acts as 2.
    unsigned bits = ((unsigned)mode & 3u) << assist_stop_wheelies_shift;
    b->assist_flags = (unsigned char)((b->assist_flags & ~assist_stop_wheelies_mask) | bits);
}
void bike_set_auto_shift(bike* b, int on) {
    set_assist(b, assist_auto_shift, on);
}
void bike_set_auto_dab(bike* b, int on) {
    set_assist(b, assist_auto_dab, on);
}
void bike_set_auto_align(bike* b, int on) {
    set_assist(b, assist_auto_align, on);
}

// No sprocket has fewer than 3 teeth.
void bike_set_sprockets(bike* b, float front_adjust, float rear_adjust) {
    float front = at_least(std::floor(b->info.front_sprocket + front_adjust), 3);
    float rear = at_least(std::floor(b->info.rear_sprocket + rear_adjust), 3);
    // Floors of base plus adjustment: 13 + 0.6 gives 13 teeth and 50 − 1 gives 49, for a final
    // drive of 49/13 ≈ 3.77.
    b->final_drive = rear / front;
}

void bike_set_fork(bike* b, float compression_factor, float rebound_factor, float spring_fraction,
                   float preload_fraction, float oil_fraction) {
    const bike_info& i = b->info;
    // Damping is a base value times a factor held to 0 to 2; spring, preload and oil level are
    // placed between the model's minimum and maximum by their fractions.
    b->fork_compression = i.fork_compression_base * clamp(compression_factor, 0.0f, 2.0f);
    b->fork_rebound = i.fork_rebound_base * clamp(rebound_factor, 0.0f, 2.0f);
    b->fork_spring = in_range(i.fork_spring_min, i.fork_spring_max, spring_fraction);
    b->fork_preload = in_range(i.fork_preload_min, i.fork_preload_max, preload_fraction);
    b->fork_oil_level = in_range(i.fork_oil_level_min, i.fork_oil_level_max, oil_fraction);
}

void bike_set_shock(bike* b, float compression_factor, float rebound_factor, float spring_fraction,
                    float preload_fraction) {
    const bike_info& i = b->info;
    // The shock follows the fork's rules, without an oil level.
    b->shock_compression = i.shock_compression_base * clamp(compression_factor, 0.0f, 2.0f);
    b->shock_rebound = i.shock_rebound_base * clamp(rebound_factor, 0.0f, 2.0f);
    b->shock_spring = in_range(i.shock_spring_min, i.shock_spring_max, spring_fraction);
    b->shock_preload = in_range(i.shock_preload_min, i.shock_preload_max, preload_fraction);
}

void bike_set_rider_springs(bike* b, float vspring, float fspring) {
    // Both spring and damper settings are fractions held to 0 to 1.
    b->rider_vspring = clamp01(vspring);
    b->rider_fspring = clamp01(fspring);
}

void bike_set_rider_dampers(bike* b, float vdamping, float fdamping) {
    b->rider_vdamping = clamp01(vdamping);
    b->rider_fdamping = clamp01(fdamping);
}

// Both bodies keep a real mass: the physics library refuses a body of none.
void bike_set_rider_mass_distribution(bike* b, float share) {
    // Before the bike is in the world this returns without effect, and the share is not kept for
    // later.
    if (!bike_in_world(b)) return;
    double s = clamp(share, 0.01f, 0.99f);
    dMass m;
    bike_frame_mass(&m, b->info, s);
    dBodySetMass(b->body[frame_body], &m);
    // Frame and rider are given masses from the same clamped share.
    bike_rider_mass(&m, b->info, s);
    dBodySetMass(b->body[rider_body], &m);
}

double setup_damping_factor(double value) {
    // A menu value of 50 gives 2⁰ = 1, 0 gives 0.5 and 100 gives 2, the top of the fork and shock
    // setters' clamp.
    return std::exp2(value * 0.02 - 1);
}

void bike_apply_setup(bike* b) {
    // Reads the shared setup record and converts as it goes: degrees to radians, mph to ft/s,
    // percentages to fractions and damping adjustments to factors, with every value passing
    // through its setter's clamp.
    const bike_setup_record& s = bike_setup;
    // A choice counts as on only when it reads "Yes"; any other text is off.
    auto on = [](const setting_choice& c) { return choice_is(&c, "Yes") ? 1 : 0; };
    auto f = [](const setting_number& n) { return (float)n.value; };
    auto fraction = [](const setting_number& n) { return (float)(n.value * 0.01); };
    auto factor = [](const setting_number& n) { return (float)setup_damping_factor(n.value); };
    bike_set_leveling(b, f(s.leveling));
    bike_set_roll_damping(b, f(s.roll_damping));
    bike_set_roll_limit_angle(b, (float)(s.roll_limit_angle.value * degrees));
    bike_set_roll_limit_factor(b, f(s.roll_limit_factor));
    bike_set_steering_damping(b, f(s.steering_damping));
    bike_set_steering_strength(b, f(s.steering_strength));
    bike_set_max_steering_force(b, f(s.max_steering_force));
    bike_set_arcade(b, on(s.arcade));
    bike_set_front_antilock(b, choice_is(&s.front_brake, "Antilock"));
    bike_set_rear_antilock(b, choice_is(&s.rear_brake, "Antilock"));
    // "Yes" gives mode 3 (both bits), "Front Only" mode 2, anything else 0.
    bike_set_stop_wheelies(b, choice_is(&s.stop_wheelies, "Yes")          ? 3
                              : choice_is(&s.stop_wheelies, "Front Only") ? 2
                                                                          : 0);
    bike_set_auto_shift(b, on(s.auto_shift));
    bike_set_auto_dab(b, on(s.auto_dab));
    bike_set_auto_align(b, on(s.auto_align));
    bike_set_direct_steering(b, f(s.direct_steering));
    bike_set_slow_damping_speed(b, f(s.slow_damping_speed));
    bike_set_slow_damping_factor(b, f(s.slow_damping_factor));
    bike_set_land_damping_falloff(b, f(s.land_damping_falloff));
    bike_set_land_damping_factor(b, f(s.land_damping_factor));
    bike_set_full_lock_speed(b, f(s.full_lock_speed));
    bike_set_restricted_lock_speed(b, f(s.restricted_lock_speed));
    bike_set_restricted_lock(b, (float)(s.restricted_lock.value * degrees));
    bike_set_auto_clutch_rpms(b, f(s.auto_clutch_rpms));
    bike_set_front_brake_torque(b, f(s.brake_torque));
    bike_set_rear_brake_torque(b, f(s.rear_brake_torque));
    bike_set_max_dab_speed(b, (float)(s.max_dab_speed.value * mph));
    bike_set_sprockets(b, f(s.front_sprocket_adjustment), f(s.rear_sprocket_adjustment));
    bike_set_fork(b, factor(s.fork_compression_adjustment), factor(s.fork_rebound_adjustment),
                  fraction(s.fork_spring_rate_adjustment), fraction(s.fork_preload_adjustment),
                  fraction(s.fork_oil_level_adjustment));
    bike_set_shock(b, factor(s.shock_compression_adjustment), factor(s.shock_rebound_adjustment),
                   fraction(s.shock_spring_rate_adjustment), fraction(s.shock_preload_adjustment));
    // The y settings feed the v values and the z settings the f values.
    bike_set_rider_springs(b, fraction(s.rider_yspring), fraction(s.rider_zspring));
    bike_set_rider_dampers(b, fraction(s.rider_ydamping), fraction(s.rider_zdamping));
    // The only step that touches the physics bodies; it does nothing until the bike is in the
    // world.
    bike_set_rider_mass_distribution(b, f(s.rider_mass_distribution));
}

std::string setup_shown_value(const bike_info& i, const setting_number& item) {
    constexpr double feet_to_mm = 304.8;
    constexpr double lbf_per_ft_to_kg_per_mm = 0.0014881639448175144;
    // The fork's rate covers both legs; the menu shows one leg's.
    constexpr double fork_leg_rate = 0.0007440819724087572;
    // The item's percentage, clamped to 0 to 1, places the value in the model's range just as
    // in_range does for the bike.
    double f = clamp01(item.value * 0.01);
    auto at = [f](float min, float max) { return min + f * (max - min); };
    // A missing key is treated as empty, matching no case and giving an empty string.
    const char* key = item.key ? item.key : "";
    char text[64] = "";
    if (!strcmp(key, "fork_spring_rate_adjustment"))
        snprintf(text, sizeof text, "%.3f kg/mm",
                 at(i.fork_spring_min, i.fork_spring_max) * fork_leg_rate);
    else if (!strcmp(key, "fork_preload_adjustment"))
        snprintf(text, sizeof text, "%.2f mm",
                 at(i.fork_preload_min, i.fork_preload_max) * feet_to_mm);
    else if (!strcmp(key, "fork_oil_level_adjustment"))
        snprintf(text, sizeof text, "%.2f mm",
                 at(i.fork_oil_level_min, i.fork_oil_level_max) * feet_to_mm);
    else if (!strcmp(key, "shock_spring_rate_adjustment"))
        snprintf(text, sizeof text, "%.2f kg/mm",
                 at(i.shock_spring_min, i.shock_spring_max) * lbf_per_ft_to_kg_per_mm);
    else if (!strcmp(key, "shock_preload_adjustment"))
        snprintf(text, sizeof text, "%.2f mm",
                 at(i.shock_preload_min, i.shock_preload_max) * feet_to_mm);
    else if (!strcmp(key, "front_sprocket_adjustment"))
        snprintf(text, sizeof text, "%.2f teeth", i.front_sprocket + item.value);
    else if (!strcmp(key, "rear_sprocket_adjustment"))
        snprintf(text, sizeof text, "%.2f teeth", i.rear_sprocket + item.value);
    return text;
}

// Six knots at Stability 0, 20, 40, 60, 80 and 100 for each of the fifteen advanced values.
void assists_apply_stability(double stability) {
    bike_setup_record& s = bike_setup;
    struct row {
        setting_number* item;
        double knots[6];
    };
    const row rows[] = {
        {&s.restricted_lock, {45, 15, 10, 5, 5, 5}},
        {&s.restricted_lock_speed, {50, 50, 50, 50, 50, 50}},
        {&s.full_lock_speed, {10, 10, 10, 10, 10, 10}},
        {&s.max_steering_force, {400, 400, 400, 400, 400, 400}},
        {&s.land_damping_factor, {1, 1.5, 2, 2, 2, 2}},
        {&s.land_damping_falloff, {0, 0.125, 0.25, 0.25, 0.25, 0.25}},
        {&s.slow_damping_factor, {1, 1, 1.5, 2, 2, 2}},
        {&s.slow_damping_speed, {40, 40, 40, 40, 40, 40}},
        {&s.direct_steering, {1, 1, 1, 1, 1, 0}},
        {&s.steering_strength, {75, 75, 75, 75, 75, 75}},
        {&s.steering_damping, {45, 45, 45, 45, 45, 45}},
        {&s.roll_limit_factor, {0, 5, 10, 32, 32, 32}},
        {&s.roll_limit_angle, {90, 45, 45, 40, 35, 35}},
        {&s.roll_damping, {40, 50, 60, 70, 75, 80}},
        {&s.leveling, {20, 20, 20, 20, 20, 20}},
    };
    // Stability 0 to 100 maps to u from 0 to 5, a NaN counting as 0; 50 gives u = 2.5, so k = 2, t
    // = 0.5 and the restricted lock becomes 7.5 degrees, midway between knots 10 and 5.
    double u = std::isnan(stability) ? 0 : clamp(stability * 5 * 0.01, 0.0, 5.0);
    // k stops at 4 so k + 1 stays inside the six knots; Stability 100 gives u = 5, k = 4 and t =
    // 1, the last knot exactly.
    int k = clamp((int)std::floor(u), 0, 4);
    double t = u - k;
    // Only the setup record changes; bike_apply_setup carries it into a bike.
    for (const row& r : rows) r.item->value = mix(r.knots[k], r.knots[k + 1], t);
}
