// race/robot_drive.cpp — robots ride: a planned path of racing-line points ahead of the bike,
// a look-ahead target on it, and the controls a rider would give: the start at the gate, lean
// and speed along the path, jumps and rough ground, riders ahead, and recovery when stuck.
#include "race/race.h"
#include "race/robot_control.h"

#include "bike/bike.h"
#include "bike/rider_control.h"
#include "bike/rider_forces.h"
#include "core/race_state.h"
#include "race/lines.h"
#include "race/robot_plan.h"
#include "track/terrain.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>

namespace {

// Ticks are counted at 128 a second throughout, so a tick count times tl gives seconds: 5 * 128
// ticks is 5 s.
constexpr double tl = tick_length;
constexpr int board_ticks = 5 * 128;       // the starter board goes up 5 s after the reset
constexpr int first_line_ticks = 30 * 128; // the first line's target counts as just moved
constexpr double straight_radius = 1e6;    // ft: the turn radius of a bike standing upright
constexpr size_t plan_limit = 4096;        // points; a plan is cut back at every splice

// What the controllers read of the bike each tick.
struct riding {
    // Filled once a tick by robot_drive_bike and passed by const reference to each controller; the
    // controllers change the bike only through b.
    bike* b;
    dBodyID frame;
    vec3 position, velocity, forward; // forward: the frame's -z in the world
    double speed;                     // V
    double roll, roll_rate;           // rho and the frame's z rate in its own coordinates
    double pitch_rate;
    bool crashed;
};

double next_u() {
    // Keeps the low 31 bits and divides by 2^31, so the result lies in [0, 1): the largest value,
    // 0x7FFFFFFF, gives just under 1.
    return (double)(race_random() & 0x7FFFFFFFu) / 2147483648.0;
}

vec3 at(const line_point& p) {
    return {p.x, p.y, p.z};
}

bool airborne(const line_point& p) {
    // A negative speed marks a point ridden in the air; callers that need the speed itself take
    // its magnitude.
    return p.speed < 0;
}

// The crash rule: a thrown rider gets no throttle and no foot down from the robot.
void throttle(const riding& r, double value) {
    // Only a positive throttle is blocked after a crash, so closing it to 0 always goes through.
    bike_set_throttle(r.b, r.crashed && value > 0 ? 0.0f : (float)value);
}
void dab(const riding& r, double value, bool always = false) {
    // With always set, the foot goes down even while crashed; the stand-still and slow recovery
    // paths use this.
    bike_set_dab(r.b, r.crashed && value > 0 && !always ? 0.0f : (float)value);
}
void brakes(const riding& r, double front, double rear) {
    // The brakes have no crash rule; they are set as asked.
    bike_set_front_brake(r.b, (float)front);
    bike_set_rear_brake(r.b, (float)rear);
}

// Waiting at the gate in second gear, clutch in, brakes on, a foot down.
void gate_hold(const riding& r, double throttle_value) {
    // Automatic shifting is switched off first; otherwise the gear set below might not stay at
    // index 1.
    r.b->assist_flags &= ~assist_auto_shift;
    dab(r, 1);
    bike_set_clutch(r.b, 0);
    brakes(r, 1, 1);
    bike_set_steer(r.b, 0);
    bike_set_gear(r.b, 1);
    throttle(r, throttle_value);
}

// The target moves on one point once the bike is within 60 ft of it, or 30 ft while recovery is 3.
// For example, a target 45 ft away counts when riding but not in that recovery stage.
void advance_target(const riding& r) {
    bike* b = r.b;
    if (b->target_index >= (int)b->plan.size()) return;
    const line_point& t = b->plan[b->target_index];
    double dx = t.x - r.position.x, dz = t.z - r.position.z, d2 = dx * dx + dz * dz;
    double radius = b->recovery == 3 ? 30 : 60;
    if (d2 >= radius * radius) return;
    // A path that turns back on itself waits until the bike is near the turn.
    if (d2 > 16 && b->target_index > 0) {
        const line_point& p = b->plan[b->target_index - 1];
        double ex = t.x - p.x, ez = t.z - p.z;
        // The step into the target is more than 1 ft long and points against the bike's facing, so
        // the path doubles back there.
        if (ex * ex + ez * ez > 1 && ex * r.forward.x + ez * r.forward.z < 0) return;
    }
    ++b->target_index;
    b->last_advance_tick = race_state.tick_count;
    // Passing the last point empties the plan and resets the index; robot_drive_bike then splices
    // a new line or stands the bike still.
    if (b->target_index >= (int)b->plan.size()) b->target_index = 0, b->plan.clear();
    // Each advance counts recovery down, so recovery 3 ends after three targets are reached.
    if (b->recovery > 0) --b->recovery;
}

// The chosen line appended to the plan, its joint smoothed.
void splice(const riding& r, const line_candidate& line) {
    bike* b = r.b;
    std::vector<line_point>& plan = b->plan;
    bool first = b->segment_counter == 0;
    ++b->segment_counter;
    // Only 30 points are kept behind the target. For example, with the target at 45, the first 15
    // points go and the target becomes 30.
    if (b->target_index >= 31) {
        plan.erase(plan.begin(), plan.begin() + (b->target_index - 30));
        b->target_index = 30;
    }
    // An empty plan is seeded with five copies of the line's first point, so the joint has points
    // to blend over.
    if (plan.empty()) plan.assign(5, line.points[0]);
    // w is the index the new line will start at. x is where the blend starts: 5 points before it,
    // but never behind the target.
    int w = (int)plan.size(), x = std::max(w - 5, b->target_index);
    // On this early return the segment counter has already advanced and the plan may already have
    // been trimmed.
    if (plan.size() + line.points.size() > plan_limit) return; // cannot grow: keep what it has
    plan.insert(plan.end(), line.points.begin(), line.points.end());
    // Only a joint with both ends on the ground is reshaped. When x equals w there is nothing to
    // blend.
    if (x < w && plan[x].speed >= 0 && plan[w].speed >= 0) {
        double span = w - x;
        vec3 p0, t0;
        if (x > 0) {
            p0 = at(plan[x]);
            // Tangents are scaled by the blend's length in points, so the cubic runs with u from 0
            // to 1 over the whole span.
            t0 = (at(plan[x]) - at(plan[x - 1])) * span;
        } else {
            p0 = r.position;
            // With no point before x, the curve leaves from the bike itself along its facing.
            t0 = r.forward * (7.5 * w);
        }
        vec3 p1 = at(plan[w]);
        vec3 t1 = w + 1 < (int)plan.size() ? (at(plan[w + 1]) - at(plan[w])) * span : vec3{};
        // These are the cubic Hermite coefficients: p(u) = p0 + t0·u + c2·u² + c3·u³ meets p0 at u
        // = 0 and p1 at u = 1, with the given tangents.
        vec3 c2 = 3 * (p1 - p0) - 2 * t0 - t1, c3 = 2 * (p0 - p1) + t0 + t1;
        double s0 = plan[x].speed, s1 = plan[w].speed, e0 = plan[x].roll, e1 = plan[w].roll;
        for (int j = x + 1; j < w; ++j) {
            // For example, x = 10 and w = 15 give span 5, so j = 12 is at u = 0.4.
            double u = (j - x) / span;
            vec3 p = p0 + t0 * u + c2 * (u * u) + c3 * (u * u * u);
            line_point& q = plan[j];
            q.x = (float)p.x, q.y = (float)p.y, q.z = (float)p.z;
            // A blended point's speed can only fall, to the straight ramp between the joint's
            // ends. Its roll is simply set to that ramp.
            q.speed = (float)std::min((double)q.speed, s0 + (s1 - s0) * u);
            q.roll = (float)(e0 + (e1 - e0) * u);
        }
    }
    if (first) {
        // On the first line the target is the first point more than 10 ft from the start. The
        // advance tick is set to 30 s, so the 3-s stall check in riding_controller cannot fire
        // until 33 s.
        int n = 1;
        while (n < (int)plan.size() && length(at(plan[n]) - at(plan[0])) <= 10) ++n;
        b->target_index = n;
        b->last_advance_tick = first_line_ticks;
    }
}

// The start: blips on the gate until the board, then the hold, the reaction after the drop and
// the launch. 1 when it set the controls for this tick.
int start_routine(const riding& r) {
    bike* b = r.b;
    double now = race_state.tick_count * tl, board = board_ticks * tl,
           start = race_state.start_tick * tl;
    // The timer's sign carries the phase before the board. 0 means unset. A positive value is when
    // the next blip starts, with the throttle shut. A negative value is minus the time that blip
    // ends, with the throttle open.
    double t = b->start_timer;
    if (t == 0) t = 2 * next_u();
    if (now < board) {
        if (t >= 0) {
            gate_hold(r, 0);
            // A blip lasts 0.25 to 0.75 s.
            if (now > t) t = -(now + 0.25 + 0.5 * next_u());
        } else {
            gate_hold(r, 1);
            // The next blip comes 2 to 2.5 s later, but never after the board goes up.
            if (now > -t) t = std::min(now + 2 + 0.5 * next_u(), board);
        }
        b->start_timer = (float)t;
        return 1;
    }
    // After the board, a timer left at or below the board time, negative ones included, is
    // replaced by a time 0.125 to 0.5 s after it. Until then the bike sits with the throttle shut.
    if (t <= board) t = board + 0.125 + 0.375 * next_u();
    if (t < start) {
        if (now < t) {
            b->start_timer = (float)t;
            gate_hold(r, 0);
            return 1;
        }
        // The autopilot level is clamped to 1..4 and chooses the personality whose reaction range
        // sets the delay after the drop.
        int index = std::clamp(b->autopilot, 1, 4);
        const autopilot_personality& p = autopilot_personalities[index];
        t = start + p.reaction_min + (p.reaction_max - p.reaction_min) * next_u();
    }
    b->start_timer = (float)t;
    // Between the settle time and the reaction time the bike holds at the gate with the throttle
    // open.
    if (now < t) {
        gate_hold(r, 1);
        return 1;
    }
    if (now < t + 2) {
        // a rises by 4 each second, so the clutch comes out and the foot comes up over 0.25 s. The
        // gear stays at index 1 for the first 0.1875 s. For example, 0.1 s in: a = 0.4, clutch
        // 0.4, foot 0.6.
        double a = 4 * (now - t);
        if (a < 0.75) {
            b->assist_flags &= ~assist_auto_shift;
            bike_set_gear(b, 1);
        } else {
            b->assist_flags |= assist_auto_shift;
        }
        throttle(r, 1);
        dab(r, 1 - std::min(a, 1.0));
        bike_set_clutch(b, (float)std::min(a, 1.0));
        brakes(r, 0, 0);
        bike_set_steer(b, 0);
        return 1;
    }
    // After the 2-s launch the routine returns 0 and the riding controllers take over.
    return 0;
}

// The speed controller's command is applied as is, except that the throttle is first scaled by
// factor. With slew, the throttle is also limited in how fast it moves.
void apply_speed(const riding& r, double goal, double factor = 1, bool slew = false) {
    bike* b = r.b;
    speed_state s;
    s.speed = r.speed;
    s.goal = goal;
    s.rear_touches = tyre_touches(b->rear_tyre);
    s.gear = b->gear;
    s.rpm = bike_rpm(b);
    s.downshift_rpm = b->info.downshift_rpm;
    s.pitch_rate = r.pitch_rate;
    // The world's y axis is up, so this is the rear wheel's height over the front's.
    s.rear_above_front = dBodyGetPosition(b->body[rear_wheel_body])[1] -
                         dBodyGetPosition(b->body[front_wheel_body])[1];
    speed_command c = speed_control(s);
    brakes(r, c.front_brake, c.rear_brake);
    bike_set_clutch(b, (float)c.clutch);
    double t = factor * c.throttle;
    if (slew) {
        // The throttle eases: it falls at most 1/32 a tick, or rises so while the ground limits
        // the lean.
        if (race_state.tick_count * tl >= b->grip_limit_tick * tl + 0.125)
            t = std::clamp(t, b->last_throttle - 1.0 / 32, 1.0);
        else
            t = std::clamp(t, 0.0, b->last_throttle + 1.0 / 32);
        // Only slewed calls store the throttle, so the recovery controller's calls leave the
        // stored value unchanged.
        b->last_throttle = (float)t;
    }
    throttle(r, std::clamp(t, 0.0, 1.0));
}

// The first index from `from` (to `from` + 20) where two airborne points follow each other;
// -1 when none.
int jump_ahead(const std::vector<line_point>& plan, int from) {
    // end stops at the last point so that plan[j + 1] stays in range. An empty plan gives end -1
    // and no search.
    int end = std::min(from + 20, (int)plan.size() - 1);
    for (int j = std::max(from, 0); j < end; ++j)
        if (airborne(plan[j]) && airborne(plan[j + 1])) return j;
    return -1;
}

// The plan's point at a fractional index, clamped to the plan.
vec3 path_point(const std::vector<line_point>& plan, double index) {
    int n = (int)plan.size();
    // The index is clamped to the plan's ends and the two points around it are blended by its
    // fraction. For example, 7.25 lies a quarter of the way from point 7 to point 8.
    double f = std::clamp(index, 0.0, (double)(n - 1));
    int i = (int)f, k = std::min(i + 1, n - 1);
    return mix(at(plan[i]), at(plan[k]), f - i);
}

const line_point& plan_at(const std::vector<line_point>& plan, int index) {
    // An index past either end gives the first or last point.
    return plan[std::clamp(index, 0, (int)plan.size() - 1)];
}

void recovery_controller(const riding& r) {
    bike* b = r.b;
    std::vector<line_point>& plan = b->plan;
    int now = race_state.tick_count;
    // After 40 s without reaching a target, recovery restarts at 3 at a point chosen by the tick
    // count modulo the plan size. The plan is never empty here, because robot_drive_bike returns
    // first when the target is past its end.
    if (now - b->last_advance_tick > 40 * 128) {
        b->recovery = 3;
        b->target_index = now % (int)plan.size();
        b->last_advance_tick = now;
    }
    vec3 target = at(plan_at(plan, b->target_index));
    // The vec3 members are passed as three-double arrays.
    double p = plan_progress(plan, b->target_index, &r.position.x, &r.forward.x);
    int i = (int)p, jump = jump_ahead(plan, i);
    // After more than 19 s without progress, the front wheel is pushed toward the target. The
    // frame is lifted by 16 × mass, half the weight at the 32 ft/s² used here for gravity. The
    // steering is damped toward straight, the foot is down and the drive is off.
    if (now - b->last_advance_tick > 19 * 128) {
        // Led by hand to the target.
        dBodyID front = b->body[front_wheel_body];
        vec3 away = vec3_from(dBodyGetPosition(front)) - target;
        away.y = 0;
        // The pull is 5 toward the target in the level plane, or zero when the wheel is right over
        // it.
        hold(front, 2000, length(away) > 0 ? normalize(away) * -5.0 : vec3{});
        dBodyAddForce(r.frame, 0, 16 * b->mass, 0);
        double angle = dJointGetHingeAngle(b->joint[steering_head]),
               rate = dJointGetHingeAngleRate(b->joint[steering_head]);
        bike_set_steer(b, (float)std::clamp(-(angle + rate) / 4, -1.0, 1.0));
        dab(r, 1);
        throttle(r, 0);
        bike_set_clutch(b, 0);
        brakes(r, 0, 0);
        return;
    }
    dVector3 local;
    // local is the target in the frame's coordinates: -z ahead and x to the side.
    dBodyGetPosRelPoint(r.frame, target.x, target.y, target.z, local);
    double lean_limit = 0.5, goal = 15;
    if (r.speed >= 20) {
        dab(r, 0);
    } else if (r.speed >= 10) {
        // Between 10 and 20 ft/s the lean limit grows linearly: 1/6 rad at 10, 1/3 at 15, reaching
        // the 0.5 used from 20.
        lean_limit = 0.5 * (1.0 / 3 + (r.speed - 10) * 0.1 * 2.0 / 3);
        dab(r, 0);
    } else {
        dab(r, 1, true);
        lean_limit = 1.0 / 6;
        // Below 10 ft/s the foot is forced down. If the bike is already leaning past 1/6 rad, the
        // speed goal drops to 5.
        goal = std::fabs(r.roll) > 1.0 / 6 ? 5 : 15;
    }
    double wanted;
    // A target more to the side than ahead, or behind, asks for the full lean limit. Otherwise the
    // lean is half the side-to-ahead ratio.
    if (std::fabs(local[0]) > -local[2])
        wanted = local[0] >= 0 ? -lean_limit : lean_limit;
    else
        wanted = local[2] != 0 ? std::clamp(0.5 * local[0] / local[2], -lean_limit, lean_limit) : 0;
    // A target far off to the side, or a jump within 8 points, sets recovery back to 3, so the
    // bike stays in recovery.
    if (-local[2] < 4 * std::fabs(local[0]) || (jump >= i && jump <= i + 8)) b->recovery = 3;
    // The lean error sets a roll-rate goal of at most 4 rad/s, and the steering follows the gap
    // between the actual roll rate and that goal.
    double rate = std::clamp(4 * (wanted - r.roll), -4.0, 4.0);
    bike_set_steer(b, (float)std::clamp(2 * (r.roll_rate - rate), -1.0, 1.0));
    apply_speed(r, goal);
}

// The nearest rider whose footprint meets this one's and who is ahead; null when none.
const bike* rider_ahead(const riding& r, double* distance) {
    // A rider that is not moving is taken to travel the way its frame faces.
    vec3 own_dir = r.speed > 0 ? normalize({r.velocity.x, 0, r.velocity.z}) : r.forward;
    footprint own{r.position.x, r.position.z, own_dir.x, own_dir.z, r.speed};
    const bike* nearest = nullptr;
    for (const rider_slot& s : race_state.slots) {
        const bike* o = s.bike;
        // Riders that are empty, this bike itself, or without a frame body are skipped.
        if (!o || o == r.b || !o->body[frame_body]) continue;
        vec3 p = vec3_from(dBodyGetPosition(o->body[frame_body]));
        vec3 v = vec3_from(dBodyGetLinearVel(o->body[frame_body]));
        double speed = length(v);
        // Footprints reach at most 6 ft plus the speed from their rider: most are far apart.
        double reach = 12 + r.speed + speed, dx = p.x - r.position.x, dz = p.z - r.position.z;
        if (dx * dx + dz * dz > reach * reach) continue;
        vec3 dir = speed > 0 ? normalize({v.x, 0, v.z}) : -body_axis(o->body[frame_body], 2);
        footprint other{p.x, p.z, dir.x, dir.z, speed};
        if (!footprints_overlap(own, other)) continue;
        vec3 d = p - r.position;
        d.y = 0;
        // A rider counts as ahead when the offset points along the sum of both directions. Riders
        // heading straight at each other sum to zero and never count.
        if (d.x * (own_dir.x + dir.x) + d.z * (own_dir.z + dir.z) <= 0) continue;
        // The distance is measured in 3-D, height included, unlike the level footprint test.
        double dist = length(p - r.position);
        if (!nearest || dist < *distance) nearest = o, *distance = dist;
    }
    return nearest;
}

void riding_controller(const riding& r) {
    bike* b = r.b;
    const std::vector<line_point>& plan = b->plan;
    int now = race_state.tick_count, n = (int)plan.size();
    // With no target reached for 3 s, control passes to recovery; no controls are set on this
    // tick.
    if (now - b->last_advance_tick > 3 * 128) {
        b->recovery = 3;
        return;
    }
    dab(r, 0);
    double p = plan_progress(plan, b->target_index, &r.position.x, &r.forward.x);
    int i = std::min((int)p, n - 1);
    double s_i = std::fabs(plan[i].speed);
    // The speed goal is interpolated between the magnitudes of the two points' speeds. For
    // example, with p = 12.5 and speeds 30 and -40, the goal is 35.
    double goal = s_i + (std::fabs(plan_at(plan, i + 1).speed) - s_i) * (p - i);
    int jump = jump_ahead(plan, i);
    double t_jump = 1e6;
    if (jump >= 0)
        t_jump =
            (jump - i) * 0.25 + (r.speed > 0 ? length(at(plan[i]) - r.position) / r.speed : 1e6);
    vec3 back = r.speed > 0 ? r.velocity * (-1 / r.speed) : vec3{0, 0, 1};
    // right is back turned a quarter turn in the level plane. At rest, back defaults to +z.
    vec3 right{back.z, 0, -back.x};
    // Load: the ground's push on the tyres in g, less gravity.
    double g = (b->front_tyre.feedback.f1[1] + b->rear_tyre.feedback.f1[1]) / (32 * b->mass);
    // load is never below 1, and the lean-rate limit is π/load. For example, a 3 g push gives load
    // 2 and a limit of π/2.
    double load = std::max(1.0, g - 1), most_lean = M_PI / load;
    double tan_roll = std::tan(r.roll);
    // The present turn radius comes from the lean: R = -v²/(32·load·tan roll). For example, 40
    // ft/s, load 1 and tan roll = -1 give R = 50 ft. Near-upright gives the straight radius.
    double r0 =
        std::fabs(tan_roll) > 1e-12 ? -r.speed * r.speed / (32 * load * tan_roll) : straight_radius;
    r0 = std::clamp(r0, -straight_radius, straight_radius);
    double ahead_distance = 0;
    if (const bike* o = rider_ahead(r, &ahead_distance)) {
        vec3 centre = r.position + right * r0;
        vec3 op = vec3_from(dBodyGetPosition(o->body[frame_body]));
        vec3 w = vec3_from(dBodyGetLinearVel(o->body[frame_body]));
        vec3 radial = normalize(op - centre);
        // The other rider's velocity loses its part toward the centre of this bike's turn. It
        // counts as a speed only when it runs the same way as this bike.
        w = w - radial * dot(w, radial);
        double other_speed = dot(w, back) < 0 ? length(w) : 0;
        bool slowed = false;
        goal = follow_limit(goal, (now - race_state.start_tick) * tl, ahead_distance, other_speed,
                            r.speed, &slowed);
        if (slowed)
            for (int& id : b->followed_ids) id = 0;
    }
    vec3 aim;
    double gain = 4;
    if (b->gates_passed < 1) {
        // Until the first gate the aim is 4 points ahead with the full gain.
        aim = path_point(plan, p + 4);
    } else {
        int lined = 0;
        for (int k = i + 1; k <= std::min(i + 6, n - 1); ++k) {
            vec3 e = at(plan[k]) - r.position;
            // This counts the following points, up to 6, that lie ahead within a side offset of an
            // eighth of their distance; in other words, the straightness of the path.
            if (!(dot(e, back) < 0 && std::fabs(dot(e, right)) <= 0.125 * -dot(e, back))) break;
            ++lined;
        }
        // q is 1 for up to 3 lined points, 16/17 for 4 and 14/17 for 6. It lowers both the gain
        // and the lean-rate limit on straights.
        double q = std::clamp((20 - lined) / 17.0, 0.0, 1.0);
        gain = 4 * q;
        most_lean *= q;
        if (t_jump >= 2) {
            // On a straight, when nearly upright, the aim looks 3 points ahead, otherwise 2.
            aim = path_point(plan, p + (lined > 4 && std::fabs(r.roll) < M_PI / 8 ? 3 : 2));
        } else {
            // Turned toward the direction of the take-off.
            double f = std::clamp((2 - t_jump) * 2, 0.0, 1.0);
            vec3 near = at(plan_at(plan, i + 3));
            vec3 take_off = at(plan_at(plan, jump + 3)) + r.position - at(plan_at(plan, jump));
            aim = near + (take_off - near) * f;
        }
    }
    vec3 to_aim = aim - r.position;
    double radius = pursuit_radius(dot(to_aim, right), -dot(to_aim, back), r0);
    // The wanted lean for that radius is atan(-v²/(32·load·R)).
    double wanted = std::atan(-r.speed * r.speed / (radius * 32 * load));
    // The ground's bank and grip limit the lean.
    const terrain* ground = bike_terrain();
    if (ground) {
        double before = wanted;
        // Each spot bounds the lean to within the grip angle of the roll less the ground's bank,
        // as seen in the frame. Later spots tighten what earlier ones allowed.
        auto limit_at = [&](double x, double z) {
            vec3 normal;
            terrain_face_normal(ground, x, z, &normal);
            dVector3 local;
            dBodyVectorFromWorld(r.frame, normal.x, normal.y, normal.z, local);
            double bank = std::atan2(local[0], local[1]);
            int tile = terrain_tile_at(ground, x, z);
            // A spot outside the tile table gets a grip angle of 1 rad. Every grip angle is capped
            // at 3π/8.
            double grip = tile >= 0 && tile < ground->tiles.count()
                              ? std::atan(ground->tiles.tiles[tile].friction[0][0])
                              : 1.0;
            grip = std::min(grip, 3 * M_PI / 8);
            wanted = std::clamp(wanted, r.roll - bank - grip, r.roll - bank + grip);
        };
        // The plan points i to i + 4 are checked, then the spot the front wheel reaches in a
        // quarter second.
        for (int k = std::min(i + 4, n - 1); k >= i; --k) limit_at(plan[k].x, plan[k].z);
        dBodyID front = b->body[front_wheel_body];
        vec3 fp = vec3_from(dBodyGetPosition(front)), fv = vec3_from(dBodyGetLinearVel(front));
        limit_at(fp.x + fv.x * 0.25, fp.z + fv.z * 0.25);
        if (wanted != before) {
            // When the ground cut the lean, the speed goal falls to the speed that lean holds on
            // this radius. The stamp also keeps the throttle from rising by more than 1/32 a tick
            // for 1/8 s.
            goal = std::min(goal,
                            std::sqrt(std::tan(std::fabs(wanted)) * load * std::fabs(radius) * 32));
            b->grip_limit_tick = now;
        }
    }
    double front_slip = std::sqrt(tyre_slip_squared(b->front_tyre));
    // The throttle factor is 1 with no front slip and falls to 0 at a slip of 16.
    double factor = std::clamp((16 - front_slip) / 16, 0.0, 1.0);
    // Below 7.5 ft/s there is no lean and no throttle cut. Up to 10 ft/s both phase in: at 8.75
    // ft/s, h = 0.5.
    if (r.speed < 7.5) {
        wanted = 0, factor = 1;
    } else if (r.speed < 10) {
        double h = (r.speed - 7.5) * 0.4;
        wanted *= h;
        factor = 1 - (1 - factor) * h;
    }
    if (t_jump < 3) {
        // Within 3 s of a jump, f reaches 0.5 at 2 s and 1 at 1 s. It restores the throttle
        // factor, raises the goal to the present speed or the point's speed plus 2, narrows the
        // allowed lean to about 0.2 rad at f = 1, and draws the lean-rate limit toward π/8.
        double f = std::clamp((3 - t_jump) / 2, 0.0, 1.0);
        factor += (1 - factor) * f;
        goal += (std::max(r.speed, s_i + 2) - goal) * f;
        double lim = M_PI / 2 - 1.3744469 * f;
        wanted = std::clamp(wanted, -lim, lim);
        most_lean += (M_PI / 8 - most_lean) * std::clamp((3 - t_jump) / 3, 0.0, 1.0);
    }
    double e = gain * (wanted - r.roll);
    // The rate limit doubles when the error drives the roll back toward upright.
    double limit = (e < 0 && r.roll >= 0) || (r.roll < 0 && e >= 0) ? 2 * most_lean : most_lean;
    double rate = std::clamp(e, -limit, limit);
    bike_set_full_lock_speed(b, 1);
    bike_set_restricted_lock_speed(b, 50);
    // The restricted lock grows from 1° to 5° as the roll-rate goal approaches π.
    bike_set_restricted_lock(b,
                             (float)((1 + 4 * std::min(std::fabs(rate) / M_PI, 1.0)) * M_PI / 180));
    // The actual roll rate, clamped to within 0.125 of the goal, leaves a dead band. Inside it the
    // feedback term below is zero.
    double banded = std::clamp(r.roll_rate, rate - 0.125, rate + 0.125);
    double beta = bike_front_slip_angle(b);
    // A slip angle of π/2 or more is treated as no slip.
    if (std::fabs(beta) >= M_PI / 2) beta = 0;
    double servo = steering_servo(b, beta), steer = servo;
    if (tyre_touches(b->front_tyre)) {
        double h = std::clamp((4 - front_slip) / 4, 0.0, 1.0);
        // While the front tyre is down, the servo's steer is blended toward the roll-rate
        // feedback. It is all feedback with no slip and all servo at a slip of 4.
        steer = servo + (4 * (r.roll_rate - banded) - servo) * h;
    }
    bike_set_steer(b, (float)std::clamp(steer, -1.0, 1.0));
    apply_speed(r, goal, factor, true);
}

} // namespace

void robot_drive_bike(bike* b) {
    // Bikes without an autopilot level or a frame body are left alone.
    if (!b || !b->autopilot || !b->body[frame_body]) return;
    riding r{};
    r.b = b;
    r.frame = b->body[frame_body];
    r.position = vec3_from(dBodyGetPosition(r.frame));
    r.velocity = vec3_from(dBodyGetLinearVel(r.frame));
    r.forward = -body_axis(r.frame, 2);
    r.speed = length(r.velocity);
    r.roll = bike_roll_angle(b);
    const dReal* w = dBodyGetAngularVel(r.frame);
    dVector3 local;
    dBodyVectorFromWorld(r.frame, w[0], w[1], w[2], local);
    // The rates are read in the frame's own axes: x is the pitch rate and z the roll rate.
    r.pitch_rate = local[0];
    r.roll_rate = local[2];
    r.crashed = b->crash_timer > 0;
    // Both antilock brakes, wheelies stopped on both wheels, automatic shifting.
    b->assist_flags |= assist_stop_wheelies_mask | assist_front_antilock | assist_rear_antilock |
                       assist_auto_shift;
    advance_target(r);
    // A new line is appended once the target is within 10 points of the plan's end. The plan stays
    // as it is when no line is chosen.
    if (b->target_index >= (int)b->plan.size() - 10)
        if (const line_candidate* line = choose_next_line(b)) splice(r, *line);
    if (b->target_index >= (int)b->plan.size()) {
        // Nothing ahead: stand still.
        throttle(r, 0);
        bike_set_clutch(b, 0);
        brakes(r, 1, 1);
        bike_set_steer(b, 0);
        dab(r, 1, true);
        return;
    }
    // The start routine runs only until 5 s after the drop.
    if (race_state.tick_count * tl < race_state.start_tick * tl + 5 && start_routine(r)) return;
    if (b->recovery > 0)
        recovery_controller(r);
    else
        riding_controller(r);
}

void robot_drive(int slot) {
    // Slots outside the table are ignored.
    if (slot >= 0 && slot < slot_count) robot_drive_bike(race_state.slots[slot].bike);
}
