// race/robot_plan.cpp — where a robot is along its planned path, and whether it rides the path
// as planned: near it and not faster than the line was ridden.
#include "race/robot_plan.h"
#include "race/lines.h"

#include "bike/bike.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double plan_reach = 4;               // ft off the path still counts as on it
constexpr double plan_speed_share = 15.0 / 16; // of the speed the robot may be over the line's

// Forward is the negated third column of the frame's rotation matrix, the body's -z axis in the
// world. The speed includes the vertical part.
void frame_of(const bike* b, double position[3], double forward[3], double* speed) {
    dBodyID frame = b->body[frame_body];
    const dReal* p = dBodyGetPosition(frame);
    const dReal* r = dBodyGetRotation(frame);
    const dReal* v = dBodyGetLinearVel(frame);
    for (int k = 0; k < 3; ++k) position[k] = p[k], forward[k] = -r[4 * k + 2];
    *speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

} // namespace

double plan_progress(const std::vector<line_point>& plan, int target_index,
                     const double position[3], const double forward[3]) {
    auto ahead = [&](int i) {
        // This is the point's signed distance along the facing: positive ahead, negative behind.
        const line_point& q = plan[i];
        return (q.x - position[0]) * forward[0] + (q.y - position[1]) * forward[1] +
               (q.z - position[2]) * forward[2];
    };
    // The search starts just before the target, or at the plan's last point. An empty plan or a
    // target of 0 makes top -1 and the result 0.
    int top = std::min(target_index - 1, (int)plan.size() - 1);
    double before = 0;
    bool examined = false;
    for (int i = top; i >= 0; --i) {
        double s = ahead(i);
        if (s < 0) {
            // The crossing between the behind point i and the ahead point i + 1 gives the
            // fraction. For example, s = -2 at point 5 and 6 at point 6 give 6.25. If the first
            // point examined is already behind, the result is exactly i + 1.
            if (examined && before > 0) return i + 1 + std::clamp(-s / (before - s), 0.0, 1.0);
            return i + 1;
        }
        before = s;
        examined = true;
    }
    return 0;
}

int plan_on_path(const std::vector<line_point>& plan, double progress, const double position[3],
                 double speed) {
    if (plan.empty()) return 0;
    int n = (int)plan.size(), i1 = std::clamp((int)std::floor(progress), 0, n - 1),
        i0 = std::max(i1 - 1, 0);
    const line_point &a = plan[i0], &b = plan[i1];
    double d[3] = {(double)b.x - a.x, (double)b.y - a.y, (double)b.z - a.z};
    double e[3] = {position[0] - a.x, position[1] - a.y, position[2] - a.z};
    double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // t is not clamped, so the distance is taken to the whole line through the two points.
    // Coincident points leave t at 0 and measure from a.
    double t = dd > 0 ? (e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / dd : 0;
    double off2 = 0;
    for (int k = 0; k < 3; ++k) off2 += (e[k] - t * d[k]) * (e[k] - t * d[k]);
    double fastest = std::max(std::fabs(a.speed), std::fabs(b.speed));
    // For example, a fastest point speed of 30 allows up to 32 ft/s.
    return off2 <= plan_reach * plan_reach && speed * plan_speed_share <= fastest;
}

int robot_on_plan(const bike* b) {
    // A missing bike or frame counts as off the path.
    if (!b || !b->body[frame_body]) return 0;
    double position[3], forward[3], speed;
    frame_of(b, position, forward, &speed);
    double p = plan_progress(b->plan, b->target_index, position, forward);
    return plan_on_path(b->plan, p, position, speed);
}
