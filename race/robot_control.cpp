// race/robot_control.cpp — the robots' riding rules that need no bike.
#include "race/robot_control.h"

#include <algorithm>
#include <cmath>

speed_command speed_control(const speed_state& s) {
    speed_command c{};
    if (s.rear_touches) {
        double easing = s.goal - 1;
        if (s.speed < easing) {
            c.throttle = 1;
        } else if (s.speed < s.goal) {
            c.throttle = 1 - (s.speed - easing);
        } else {
            c.front_brake = c.rear_brake = std::clamp(s.speed - s.goal, 0.0, 1.0);
        }
        // In first gear the clutch slips until the engine pulls.
        c.clutch =
            s.gear >= 1 ? 1 : std::clamp((s.rpm - (s.downshift_rpm - 1000)) / 1000, 0.0, 1.0);
        return c;
    }
    // In the air: spinning the rear wheel lifts the front, braking it drops the front.
    if (s.pitch_rate < -M_PI / 4 || (s.rear_above_front > 0 && s.pitch_rate < 0)) {
        c.throttle = 1;
        c.clutch = 0.125;
    } else if (-s.rear_above_front > 1 && s.pitch_rate >= -M_PI / 8) {
        c.rear_brake = 1;
    } else {
        c.clutch = 0.125;
    }
    return c;
}

double pursuit_radius(double x, double y, double r0) {
    if (y <= 0) return x >= 0 ? 10 : -10;
    // The point of the present turn's circle nearest the aim.
    double cx = r0, dx = x - cx, dy = y, length = std::hypot(dx, dy);
    double qx = x, qy = y;
    if (length > 0) qx = cx + dx / length * std::fabs(r0), qy = dy / length * std::fabs(r0);
    double px = x + 2 * (x - qx), py = y + 2 * (y - qy);
    if (std::fabs(px) < 1e-6) px = px < 0 ? -1e-6 : 1e-6;
    return (px * px + py * py) / (2 * px);
}

double follow_limit(double goal, double since_start, double d, double other_speed, double speed,
                    bool* slowed) {
    double t = std::min(since_start, 100.0);
    double k = std::clamp((t - 3) / 2, 0.0, 1.0) * std::clamp((120 - t) / 100, 0.0, 1.0);
    double gap = 8 * k + 12;
    if (d < gap) return std::min(goal, (1 - 0.25 * k) * other_speed);
    if (other_speed >= goal) return goal;
    // Braking at 5 ft/s² from now: how far past the other rider the robot would run.
    double a = (speed - other_speed) / 5;
    double over = (speed * a - 2.5 * a * a) - (other_speed * a + d);
    if (over <= -gap) return goal;
    double f = std::clamp((over + gap) / 3, 0.0, 1.0);
    if (slowed) *slowed = true;
    return goal + (other_speed - goal) * f;
}

namespace {

// The rectangle's corners.
void corners(const footprint& f, double out[4][2]) {
    double sx = f.dir_z, sz = -f.dir_x; // to the side
    const double along[2] = {-4, 4 + f.speed}, across[2] = {-2, 2};
    int n = 0;
    for (double a : along)
        for (double c : across) {
            out[n][0] = f.x + f.dir_x * a + sx * c;
            out[n][1] = f.z + f.dir_z * a + sz * c;
            ++n;
        }
}

// The two rectangles' shadows on the axis are apart.
bool apart_on(const double a[4][2], const double b[4][2], double ax, double az) {
    double a0 = INFINITY, a1 = -INFINITY, b0 = INFINITY, b1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        double pa = a[i][0] * ax + a[i][1] * az, pb = b[i][0] * ax + b[i][1] * az;
        a0 = std::min(a0, pa), a1 = std::max(a1, pa), b0 = std::min(b0, pb), b1 = std::max(b1, pb);
    }
    return a1 < b0 || b1 < a0;
}

} // namespace

bool footprints_overlap(const footprint& a, const footprint& b) {
    double ca[4][2], cb[4][2];
    corners(a, ca);
    corners(b, cb);
    // Two rectangles meet unless one of their four edge directions separates them.
    return !(apart_on(ca, cb, a.dir_x, a.dir_z) || apart_on(ca, cb, a.dir_z, -a.dir_x) ||
             apart_on(ca, cb, b.dir_x, b.dir_z) || apart_on(ca, cb, b.dir_z, -b.dir_x));
}
