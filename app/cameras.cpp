// app/cameras.cpp — the camera arithmetic of the views: orientations, the chase and orbit
// eyes, one tick of a steered or following camera, the free camera's flight, the smoothed
// ground under a camera and keyframe playback. No state of its own.
#include "app/cameras.h"

#include "app/main_loop.h"
#include "track/terrain.h"

#include <cmath>

namespace {

constexpr double pi = M_PI;
constexpr double steer_turn_rate = 3 * pi / 8;  // rad/s at full steer (1.1780972)
constexpr double shift_turn_rate = pi / 4;      // rad/s at full shift (0.7853982)
constexpr double tracking_rate_limit = 2 * pi;  // rad/s
constexpr double yaw_error_limit = pi / 2;      // rad
constexpr double pitch_error_gain = pi / 4;     // 1/s
constexpr double turn_acceleration = pi;        // rad/s²
// atan gives the half angle in radians, and doubling it gives the full view angle in degrees. For
// example, a size of 5 at 5 ft gives atan(1) × 114.59 = 90°.
constexpr double auto_fov_scale = 114.59156;    // 2 × degrees per radian
constexpr double chase_full_travel_speed = 30;  // ft/s: at or above, the camera follows travel
constexpr double chase_blend_start = 10;        // ft/s: below, the camera follows facing
constexpr double chase_blend_rate = 0.05;       // per ft/s between the two
constexpr double orbit_step = 2 * pi / 1024;    // rad a tick at full steer
constexpr double orbit_zoom_step = 1.0 / 64;    // ft a tick
constexpr double orbit_distance_min = 0.25;     // ft
constexpr double free_camera_accel = 80;        // ft/s²
constexpr double free_camera_speed_limit = 100; // ft/s
constexpr double free_camera_decay = 60;        // ft/s²
constexpr double free_camera_still = 0.0001;    // ft/s

double wrap(double a) {
    // std::remainder maps into [-pi, pi]. For example, 3pi/2 becomes -pi/2.
    return std::remainder(a, 2 * pi);
}

// Moves value towards target by at most step.
double approach(double value, double target, double step) {
    // For example, value 0, target 5 and step 2 give 2, while target 1 gives 1 without overshoot.
    return value + clamp(target - value, -step, step);
}

view_rotation from_columns(vec3 right, vec3 up, vec3 back) {
    // The three vectors become the matrix's columns, stored row by row.
    return {{(float)right.x, (float)up.x, (float)back.x, (float)right.y, (float)up.y, (float)back.y,
             (float)right.z, (float)up.z, (float)back.z}};
}

// Raised to the chase camera's floor: clear of the ground near it and the height above the
// target.
vec3 raise_eye(vec3 eye, vec3 target, double height, const terrain* ground) {
    double floor =
        ground_height_near(ground, eye.x, eye.z, chase_ground_radius) + chase_ground_clearance;
    // Whichever is higher wins: the ground floor near the eye, or height above the target.
    eye.y = std::max(floor, target.y + height);
    return eye;
}

} // namespace

int next_view(int view_mode, int editor_enabled) {
    // Riding leads to the editor when it is enabled, otherwise to chase. Editor leads to chase,
    // chase to free, and free back to riding; any other mode maps to itself.
    switch (view_mode) {
    case view_riding: return editor_enabled ? view_editor : view_chase;
    case view_editor: return view_chase;
    case view_chase: return view_free;
    case view_free: return view_riding;
    default: return view_mode;
    }
}

view_rotation rotation_from_yaw_pitch(float yaw, float pitch) {
    double sy = std::sin(yaw), cy = std::cos(yaw), sp = std::sin(pitch), cp = std::cos(pitch);
    // At yaw 0 and pitch 0, back is (0, 0, -1) and right is (-1, 0, 0). Their cross product gives
    // up as (0, 1, 0), so the view looks along +z.
    vec3 back{-sy * cp, -sp, -cy * cp}, right{-cy, 0, sy};
    return from_columns(right, cross(back, right), back);
}

view_rotation rotation_look_at(vec3 eye, vec3 target) {
    vec3 back = eye - target;
    double l = length(back);
    // An eye on the target, or a non-finite distance, falls back to back = +z.
    back = l > 0 && std::isfinite(l) ? back * (1 / l) : vec3{0, 0, 1};
    vec3 right = cross({0, 1, 0}, back);
    double r = length(right);
    // Looking straight up or down makes the cross product vanish, so right is fixed at +x.
    right = r > 1e-9 ? right * (1 / r) : vec3{1, 0, 0};
    return from_columns(right, cross(back, right), back);
}

view_rotation rotation_from_quaternion(const float q[4]) {
    double w = q[0], x = q[1], y = q[2], z = q[3];
    return {{(float)(1 - 2 * (y * y + z * z)), (float)(2 * (x * y - w * z)),
             (float)(2 * (x * z + w * y)), (float)(2 * (x * y + w * z)),
             (float)(1 - 2 * (x * x + z * z)), (float)(2 * (y * z - w * x)),
             (float)(2 * (x * z - w * y)), (float)(2 * (y * z + w * x)),
             (float)(1 - 2 * (x * x + y * y))}};
}

view_rotation rotation_tilt_down(const view_rotation& r, double angle) {
    vec3 y = rotation_column(r, 1), z = rotation_column(r, 2);
    double c = std::cos(angle), s = std::sin(angle);
    // The up and back columns turn about the unchanged right column.
    return from_columns(rotation_column(r, 0), y * c - z * s, y * s + z * c);
}

vec3 chase_direction(vec3 facing, vec3 velocity, int rigid) {
    if (rigid) return {facing.x, 0, facing.z};
    vec3 v{velocity.x, 0, velocity.z};
    double speed = length(v);
    if (speed >= chase_full_travel_speed) return v;
    // The blend runs from facing to travel. Below 10 ft/s u is 0, at 20 ft/s it is 0.5, and at 30
    // ft/s or more the travel vector is returned whole.
    double u = clamp01((speed - chase_blend_start) * chase_blend_rate);
    return facing + (v - facing) * u;
}

vec3 chase_eye(vec3 target, vec3 direction, double distance, double height, const terrain* ground) {
    double l = length(direction);
    // A bike standing on its tail in the rigid view has no direction: look along -z.
    vec3 d = l > 1e-9 && std::isfinite(l) ? direction * (1 / l) : vec3{0, 0, -1};
    // The eye is placed distance units back along the unit direction, then raised.
    return raise_eye(target - d * distance, target, height, ground);
}

vec3 orbit_eye(vec3 target, double angle, double distance, double height, const terrain* ground) {
    // Angle 0 puts the eye on the target's +z side.
    vec3 eye = target + vec3{std::sin(angle), 0, std::cos(angle)} * distance;
    return raise_eye(eye, target, height, ground);
}

void orbit_controls(orbit_state* o, float steer, float throttle, float front_brake, float shift,
                    double tick) {
    // Full steer for 1024 ticks makes one full circle, wrapped to -pi..pi.
    o->angle = (float)wrap(o->angle + steer * orbit_step);
    if (throttle > 0.5f)
        o->distance = (float)std::max(o->distance - orbit_zoom_step, orbit_distance_min);
    if (front_brake > 0.5f) o->distance = (float)(o->distance + orbit_zoom_step);
    // Shift moves the height at one foot per second per unit of shift.
    o->height = (float)(o->height + tick * shift);
}

void update_camera(camera* c, float steer, float shift, int following, const vec3* rider_position,
                   vec3 rider_velocity, int cut, double d) {
    // These are the steered rates: full steer wants 3pi/8 rad/s of yaw, and full shift wants pi/4
    // rad/s of pitch.
    double want_yaw = steer * steer_turn_rate, want_pitch = shift * shift_turn_rate;
    vec3 eye{c->x, c->y, c->z};
    vec3 to = rider_position ? *rider_position - eye : vec3{0, 0, 0};
    if (following && rider_position) {
        // to_next predicts where the rider will be after one tick. The h values are bearings about
        // the vertical and the e values are elevations.
        vec3 to_next = to + rider_velocity * d;
        double h0 = std::atan2(to.x, to.z), h1 = std::atan2(to_next.x, to_next.z);
        double e0 = std::atan2(to.y, std::hypot(to.x, to.z));
        double e1 = std::atan2(to_next.y, std::hypot(to_next.x, to_next.z));
        // A cut looks at the rider first: the rates then start from no error, and the camera
        // does not swing past the rider by the turn it no longer needs.
        if (cut) {
            c->yaw = (float)h0;
            c->pitch = (float)e0;
        }
        // track is the rider's bearing rate, limited to ±2pi rad/s. error is how far the camera
        // lags the bearing, limited to ±pi/2.
        double track = clamp(wrap(h1 - h0) / d, -tracking_rate_limit, tracking_rate_limit);
        double error = clamp(wrap(h0 - c->yaw), -yaw_error_limit, yaw_error_limit);
        // The track is added only when it has the error's sign. For example, error 0.2 and track
        // 0.5 want 0.7, but error 0.2 and track -0.5 want 0.2.
        want_yaw = error * track > 0 ? error + track : error;
        double pitch_track = clamp((e1 - e0) / d, -tracking_rate_limit, tracking_rate_limit);
        double pitch_error = e0 - c->pitch;
        // Pitch always closes its error at pi/4 per second, plus the elevation rate when that rate
        // points the same way.
        want_pitch =
            (pitch_track * pitch_error > 0 ? pitch_track : 0) + pitch_error * pitch_error_gain;
    }
    if (c->auto_fov_size > 0 && rider_position) {
        double want_fov = std::atan2(c->auto_fov_size, length(to)) * auto_fov_scale;
        double diff = std::fabs(want_fov - c->fov);
        // The step grows with the gap. For example, a 10° gap with d = 0.01 moves at most 0.21°
        // this tick, while a cut jumps straight to the wanted value.
        c->fov = cut ? (float)want_fov : (float)approach(c->fov, want_fov, d * (2 * diff + 1));
    }
    if (cut) {
        c->yaw_rate = (float)want_yaw;
        c->pitch_rate = (float)want_pitch;
    } else {
        // Outside a cut, each rate changes by at most pi rad/s² times the tick.
        c->yaw_rate = (float)approach(c->yaw_rate, want_yaw, turn_acceleration * d);
        c->pitch_rate = (float)approach(c->pitch_rate, want_pitch, turn_acceleration * d);
    }
    c->yaw = (float)wrap(c->yaw + d * c->yaw_rate);
    // Yaw is wrapped, and pitch is held between straight down and straight up.
    c->pitch = (float)clamp(c->pitch + d * c->pitch_rate, -pi / 2, pi / 2);
}

void free_camera_fly(camera* c, float* speed, float throttle, float front_brake, double d,
                     const terrain* ground) {
    double s = *speed;
    if (throttle > 0.5f) s = std::min(s + free_camera_accel * d, free_camera_speed_limit);
    if (front_brake > 0.5f) s = std::max(s - free_camera_accel * d, -free_camera_speed_limit);
    // Decay pulls the speed towards zero but never past it. For example, 0.3 ft/s with d = 0.01
    // becomes 0.
    s = s > 0 ? std::max(s - free_camera_decay * d, 0.0) : std::min(s + free_camera_decay * d, 0.0);
    *speed = (float)s;
    // A near-still camera does not move and skips the ground check.
    if (std::fabs(s) <= free_camera_still) return;
    double cp = std::cos(c->pitch), step = s * d;
    // The camera moves along its view direction, the same one rotation_from_yaw_pitch looks along.
    c->x += (float)(step * std::sin(c->yaw) * cp);
    c->y += (float)(step * std::sin(c->pitch));
    c->z += (float)(step * std::cos(c->yaw) * cp);
    double floor =
        ground_height_near(ground, c->x, c->z, chase_ground_radius) + free_camera_clearance;
    if (c->y < floor) c->y = (float)floor;
}

double ground_height_near(const terrain* t, double x, double z, double r) {
    // With no terrain, an empty grid or a spacing that is not positive, the ground is flat at 0.
    if (!t || t->heights.empty() || !(t->spacing > 0)) return 0;
    if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(r) || r < 0) return 0;
    double s = t->spacing;
    // Far outside the grid every sample clamps to the edge: keep the loop to the grid's size.
    double limit = (double)t->grid_size + r / s + 2;
    int i0 = (int)clamp(std::floor((x - r) / s), -limit, limit);
    int i1 = (int)clamp(std::ceil((x + r) / s), -limit, limit);
    int k0 = (int)clamp(std::floor((z - r) / s), -limit, limit);
    int k1 = (int)clamp(std::ceil((z + r) / s), -limit, limit);
    double sum = 0, weights = 0;
    for (int k = k0; k <= k1; ++k)
        for (int i = i0; i <= i1; ++i) {
            double D = std::hypot(i * s - x, k * s - z);
            // Samples inside r weigh 1 and fade linearly to 0 over one spacing. For example, r =
            // 10, s = 4 and D = 12 give a weight of 0.5.
            double w = D < r ? 1 : D < r + s ? (r + s - D) / s : 0;
            if (w <= 0) continue;
            sum += w * terrain_sample(t, i, k);
            weights += w;
        }
    // If no sample got any weight, the single sample at the lower corner is used instead.
    return weights > 0 ? sum / weights : terrain_sample(t, i0, k0);
}

bool keyframe_at(const std::vector<camera_keyframe>& list, int tick, camera_keyframe* out) {
    if (list.empty()) return false;
    size_t later = 0;
    while (later < list.size() && list[later].tick <= tick) ++later;
    if (later == 0 || later == list.size()) {
        *out = list[later == 0 ? 0 : list.size() - 1];
        return true;
    }
    const camera_keyframe &a = list[later - 1], &b = list[later];
    // For example, keyframes at 100 and 200 with tick 150 give f = 0.5.
    double f = b.tick == a.tick ? 0 : clamp01((double)(tick - a.tick) / (b.tick - a.tick));
    for (int k = 0; k < 3; ++k) out->position[k] = (float)mix(a.position[k], b.position[k], f);
    out->fov = (float)mix(a.fov, b.fov, f);
    out->tick = tick;
    double dot = 0, q[4], norm = 0;
    for (int k = 0; k < 4; ++k) dot += a.orientation[k] * b.orientation[k];
    double sign = dot < 0 ? -1 : 1; // the shorter way round
    for (int k = 0; k < 4; ++k) {
        // The blend is a linear one and is renormalised below. A zero norm gives the identity (1,
        // 0, 0, 0).
        q[k] = mix(sign * a.orientation[k], (double)b.orientation[k], f);
        norm += q[k] * q[k];
    }
    norm = std::sqrt(norm);
    for (int k = 0; k < 4; ++k) out->orientation[k] = (float)(norm > 0 ? q[k] / norm : k == 0);
    return true;
}
