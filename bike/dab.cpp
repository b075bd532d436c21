// bike/dab.cpp — the rider's foot: put down at low speed it holds the bike up, turns a fallen
// bike back toward the track, and lifts a bike lying on its side. Also the foot's drawn
// position, raised here and lowered after every pass.
#include "bike/body_contacts.h"
#include "bike/rider_control.h"
#include "bike/rider_forces.h"

#include "core/race_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double foot_rate = 8;             // dab_level a second going down
constexpr double lift_rate = 4;             // and coming up
constexpr double fast_dab = 15;             // ft/s: faster, the foot only goes down in a deep lean
constexpr double fast_dab_lean = 0.5890486; // 33.75 degrees
constexpr double fallen_lean = 1.0995574;   // 63 degrees: beyond, the bike lies down
constexpr double righting_force = 400;      // lbf

void foot_down(bike* b) {
    b->dab_level = std::min(1.0f, b->dab_level + (float)(foot_rate * tick_length));
}

// The rider, reaching out by the seat height and a foot more, finds the ground: in any
// direction, so a slope beside him is nearer than the ground straight below.
bool rider_reaches_ground(const bike* b) {
    vec3 point, normal;
    double depth;
    vec3 rider = vec3_from(dBodyGetPosition(b->body[rider_body]));
    return sphere_terrain(bike_terrain(), rider, b->info.rider_position.y + 1, &point, &normal,
                          &depth) != 0;
}

// Past its last gate when the leader has finished, a fallen rider is done.
bool finish_fallen_rider(bike* b) {
    if (!rider_race.race_running || !rider_race.race_running()) return false;
    if (b->gates_passed < 1 || b->finished) return false;
    int leader = rider_race.leader_finish_gates ? rider_race.leader_finish_gates() : -1;
    if (leader < 0 || b->gates_passed < leader) return false;
    b->finished = 1;
    return true;
}

// Turns a fallen bike toward where the rider should head. Returns true when the whole bike is
// being lifted round and the dab ends here.
bool realign(bike* b) {
    double p[3];
    if (!rider_race.target_point || !rider_race.target_point(b, p)) return false;
    dBodyID frame = b->body[frame_body];
    vec3 z = body_axis(frame, 2); // toward the rear
    double hx = z.x, hz = z.z, h2 = hx * hx + hz * hz;
    if (h2 <= 1.0 / 1024) return false;
    double h = std::sqrt(h2);
    hx /= h;
    hz /= h;
    const dReal* f = dBodyGetPosition(frame);
    double dx = p[0] - f[0], dz = p[2] - f[2];
    double along = hx * dx + hz * dz;
    double across = hz * dx - hx * dz;
    double lift = 320 * b->mass;
    double velocity = across < 0 ? M_PI / 2 : -M_PI / 2;
    // Behind, or more than about 14 degrees off the heading: the whole bike is swung round.
    if (along >= 0 || std::fabs(across) >= -0.25 * along) {
        world_motor(frame, {0, 1, 0}, velocity, lift);
        double weight = 32 * b->mass;
        if (tyre_touches(b->front_tyre)) dBodyAddForce(b->body[front_wheel_body], 0, weight, 0);
        if (tyre_touches(b->rear_tyre)) dBodyAddForce(b->body[rear_wheel_body], 0, weight, 0);
        return true;
    }
    // Nearly lined up: the motor fades out.
    world_motor(frame, {0, 1, 0}, velocity, lift * std::fabs(4 * across / along));
    return false;
}

// The foot pushes the bike back upright, more the further it leans.
void righting(bike* b, double rho, double v) {
    double w = bike_roll_rate(b);
    double target = rho >= 0 ? -M_PI / 8 : M_PI / 8;
    if (std::fabs(rho) < M_PI / 16) target *= std::fabs(rho) * 16 / M_PI;
    double m = target > 0 && target > w   ? -righting_force
               : target < 0 && target < w ? righting_force
                                          : 0;
    if (std::fabs(rho) < M_PI / 32) m *= std::fabs(rho) * 32 / M_PI;
    if (b->back_up < 0.125) {
        // Within the allowed lean the foot pushes only when the rider steers against the fall.
        double allowed = 1.25 * lean_allowance(b, v, 32);
        double s = target >= 0 ? -b->steer : b->steer;
        double g = clamp(2 * (s - 0.5), 0.0, 1.0);
        double h = clamp((std::fabs(rho) - allowed) / 0.25, 0.0, 1.0);
        m *= h + (1 - h) * g;
    }
    if (m == 0) return;
    dBodyID frame = b->body[frame_body];
    if (body_axis(frame, 1).y >= 0.707) {
        dBodyAddForceAtRelPos(frame, 0, std::fabs(m) * 0.125, 0, 0, 4, 0);
        dBodyAddRelForceAtRelPos(frame, m, 0, 0, 0, 4, 0);
    } else {
        // Lying on its side: lifted at the top.
        dBodyAddForceAtRelPos(frame, 0, std::fabs(m), 0, 0, 4, 0);
    }
}

} // namespace

void dab_step(bike* b) {
    if (b->crash_timer > 0) return foot_down(b);
    if (b->dab == 0) return;
    if (!tyre_touches(b->front_tyre) && !rider_reaches_ground(b)) return;
    double v = bike_speed(b), rho = bike_roll_angle(b);
    if (v > b->max_dab_speed) return;
    if (v > fast_dab && !(tyre_touches(b->front_tyre) && tyre_touches(b->rear_tyre) &&
                          std::fabs(rho) >= fast_dab_lean))
        return;
    foot_down(b);
    if ((b->arcade_flags & arcade_physics) || b->knock > 0) return;
    double lean = std::fabs(rho);
    if (v < 5 && lean > M_PI / 8 && lean < fallen_lean && !finish_fallen_rider(b) &&
        rider_race.race_running && rider_race.race_running() && b->gates_passed >= 1 &&
        !b->finished && (b->assist_flags & assist_auto_align) && b->back_up <= 0.125 && realign(b))
        return;
    righting(b, rho, v);
}

void rider_pose_update(bike* b) {
    b->dab_level = std::max(0.0f, b->dab_level - (float)(lift_rate * tick_length));
    fall_pose_step(b);
}
