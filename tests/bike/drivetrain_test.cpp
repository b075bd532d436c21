// tests/bike/drivetrain_test.cpp — engine, clutch, gearbox and brakes: the pieces on plain
// numbers, then the step on a bike held still in its build pose (tyre contacts filled by
// hand), and one short spin of a hung bike's rear wheel.
#include "test_bike.h"

#include "bike/catalogue.h"
#include "bike/drivetrain.h"
#include "bike/physics.h"
#include "core/race_state.h"
#include "track/timing_gates.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;

const bike_info& crf450() {
    const bike_info* i = bike_info_find("crf450(2013)");
    EXPECT_NE(i, nullptr);
    return *i;
}

float rad_s(float rpm) {
    return rpm / rpm_per_rad_s;
}

void touch(tyre_contact& t, float slip_x = 0) {
    t = tyre_contact{};
    t.depth = 0.05f;
    t.slip_velocity[0] = slip_x;
}

float overall_ratio(const bike* b) {
    return b->info.primary_ratio * b->info.gear_ratio[b->gear] * b->final_drive;
}

double torque_x(dBodyID body) {
    return dBodyGetTorque(body)[0];
}

void clear_torques(bike* b) {
    for (dBodyID body : b->body) dBodySetTorque(body, 0, 0, 0);
}

TEST(drivetrain_parts, clutch_engagement) {
    struct row {
        float rpm, auto_rpms, clutch, e;
    };
    const row rows[] = {
        {4000, 5000, 1, 0}, {5000, 5000, 1, 0},       {6000, 5000, 1, 0.5f},    {7000, 5000, 1, 1},
        {9000, 5000, 1, 1}, {6000, 5000, 0.3f, 0.3f}, {9000, 5000, 0.4f, 0.4f}, {0, 0, 1, 0},
        {1000, 0, 1, 0.5f}, {3000, 0, 0, 0},
    };
    for (const row& r : rows)
        EXPECT_FLOAT_EQ(clutch_engagement(r.rpm, r.auto_rpms, r.clutch), r.e)
            << r.rpm << " rpm, automatic clutch " << r.auto_rpms << ", clutch " << r.clutch;
}

TEST(drivetrain_parts, automatic_shift_choice) {
    struct row {
        int gear;
        float implied_rpm;
        int chosen;
    };
    const row rows[] = {
        {2, 5000, 1}, {0, 5000, 0},  {0, 11000, 1},
        {3, 8000, 3}, {4, 11000, 4}, // the model has no sixth gear
        {3, 6000, 3}, {3, 10500, 3}, // at a threshold nothing changes
    };
    for (const row& r : rows)
        EXPECT_EQ(auto_shift_gear(crf450(), r.gear, r.implied_rpm), r.chosen)
            << "gear " << r.gear << " at " << r.implied_rpm;
    bike_info gaps = crf450();
    gaps.gear_ratio[3] = gaps.gear_ratio[4] = -1;
    EXPECT_EQ(auto_shift_gear(gaps, 2, 11000), 2); // walks down past the missing gears

    // rs50cr's first two steps (3.0909 to 2 to 1.5) are wider than its band (9400 to 12000):
    // no change down into a gear that would turn the engine at the upshift speed or above.
    const bike_info* rs50 = bike_info_find("rs50cr");
    ASSERT_NE(rs50, nullptr);
    const row wide[] = {
        {1, 9000, 1}, // 13909 rpm in first
        {1, 7800, 1}, // 12055 rpm in first
        {1, 7700, 0}, // 11900 rpm in first
        {2, 9300, 2}, // 12400 rpm in second
        {2, 8000, 1}, // 10667 rpm in second
        {3, 9000, 2}, // 11250 rpm in third
    };
    for (const row& r : wide)
        EXPECT_EQ(auto_shift_gear(*rs50, r.gear, r.implied_rpm), r.chosen)
            << "rs50cr gear " << r.gear << " at " << r.implied_rpm;
}

TEST(drivetrain_parts, torque_tables_interpolate_and_clamp) {
    const bike_info& i = crf450();
    struct row {
        float rpm, closed;
    };
    const row rows[] = {{0, 2},
                        {250, 2},
                        {1000, 1},
                        {1250, 0.5f},
                        {1500, 0},
                        {1750, -0.5f},
                        {-3000, 2},
                        {24500, i.torque_closed[49]},
                        {90000, i.torque_closed[49]}};
    for (const row& r : rows)
        EXPECT_NEAR(torque_table_at(i.torque_closed, rad_s(r.rpm)), r.closed, 1e-3) << r.rpm;
    EXPECT_FLOAT_EQ(torque_table_at(i.torque_closed, NAN), i.torque_closed[0]);
    // Full throttle stops pulling short of the rev limit.
    EXPECT_GT(torque_table_at(i.torque_open, rad_s(9000)), 20);
    EXPECT_LT(torque_table_at(i.torque_open, rad_s(12100)), 0);
}

class drivetrain_test : public physics_test {
  protected:
    bike* b = nullptr;
    void SetUp() override {
        physics_test::SetUp();
        b = make_bike(crf450());
        ASSERT_NE(b, nullptr);
    }
    float axle_angle() { return (float)dJointGetHingeAngle(b->joint[rear_axle]); }
    float fmax(int axle) { return (float)dJointGetHingeParam(b->joint[axle], dParamFMax); }
    // The swingarm swung up about its pivot, so that the rear suspension carries load.
    void load_rear_suspension() {
        for (double angle : {0.05, -0.05}) {
            dMatrix3 r;
            dRFromAxisAndAngle(r, 1, 0, 0, angle);
            dBodySetRotation(b->body[swingarm_body], r);
            if (dJointGetHingeAngle(b->joint[swingarm_pivot]) < -0.01) return;
        }
        FAIL() << "the swingarm does not load";
    }
    // The rear wheel turning forward so that the engine would run at rpm in this gear.
    void spin_rear_wheel(float rpm) {
        dBodySetAngularVel(b->body[rear_wheel_body], -rad_s(rpm) / overall_ratio(b), 0, 0);
    }
};

// With the clutch out and the throttle shut the engine finds the speed where the closed
// table crosses zero, from below and from above.
TEST_F(drivetrain_test, idle_settles_where_the_closed_table_crosses_zero) {
    for (float start : {0.0f, 4000.0f}) {
        b->clutch = 0;
        b->throttle = 0;
        b->engine_speed = rad_s(start);
        for (int t = 0; t < 1280; ++t) drivetrain_step(b);
        EXPECT_NEAR(bike_rpm(b), 1500, 5) << "from " << start;
    }
}

// The automatic clutch passes nothing at 5000 rpm and everything at 7000; engine braking
// goes through it at any speed.
TEST_F(drivetrain_test, automatic_clutch_share_of_the_clutch_torque) {
    struct row {
        float rpm, windup, share;
    };
    const row rows[] = {{4900, 0.1f, 0}, {5000, 0.1f, 0}, {6000, 0.1f, 0.25f},
                        {7000, 0.1f, 1}, {8000, 0.1f, 1}, {4000, -0.5f, 1}};
    b->auto_clutch_rpms = 5000;
    b->clutch = 1;
    for (const row& r : rows) {
        clear_torques(b);
        b->engine_speed = rad_s(r.rpm);
        b->clutch_angle = axle_angle() + r.windup;
        float damping = std::clamp(b->engine_speed * b->info.clutch_damping, -500.0f, 500.0f);
        float torque = b->info.clutch_stiffness * r.windup + damping;
        drivetrain_step(b);
        EXPECT_NEAR(torque_x(b->body[rear_wheel_body]), -r.share * torque, 1e-2 * std::fabs(torque))
            << r.rpm << " rpm";
        EXPECT_NEAR(torque_x(b->body[frame_body]), r.share * torque, 1e-2 * std::fabs(torque));
    }
}

// A windup beyond e x pi/4 snaps back to the limit; with e = 0 the clutch follows the wheel.
TEST_F(drivetrain_test, windup_snaps_to_its_limit) {
    struct row {
        float clutch, windup, kept;
    };
    const row rows[] = {{0, 1.0f, 0},        {0, -2.5f, 0},      {1, 1.0f, pi / 4},
                        {1, -1.0f, -pi / 4}, {0.5f, 0.2f, 0.2f}, {0.5f, 0.5f, pi / 8}};
    for (const row& r : rows) {
        b->clutch = r.clutch;
        b->auto_clutch_rpms = 0;
        b->engine_speed = rad_s(8000);
        b->clutch_angle = axle_angle() + r.windup;
        drivetrain_step(b);
        float advance = (float)tick_length * b->engine_speed / overall_ratio(b);
        EXPECT_NEAR(wrap_angle(b->clutch_angle - advance - axle_angle()), r.kept, 1e-4)
            << "clutch " << r.clutch << ", windup " << r.windup;
    }
}

// The wheelie cut: only mode "Yes" takes the power, only with the rear wheel alone on the
// ground and the nose not already dropping.
TEST_F(drivetrain_test, wheelie_cut_by_stop_wheelies_mode) {
    struct row {
        int mode;
        bool front, rear;
        double pitch_rate; // about the frame's axle direction
        bool cut;
    };
    const row rows[] = {
        {3, false, true, 0, true},     {3, false, true, 1, true},
        {3, false, true, -0.1, false}, {3, true, true, 0, false},
        {3, false, false, 0, false},   {2, false, true, 0, false}, // "Front Only" still wheelies
        {0, false, true, 0, false},
    };
    b->throttle = 1;
    b->engine_speed = rad_s(9000);
    for (const row& r : rows) {
        bike_set_stop_wheelies(b, r.mode);
        b->front_tyre = b->rear_tyre = tyre_contact{};
        if (r.front) touch(b->front_tyre);
        if (r.rear) touch(b->rear_tyre);
        dBodySetAngularVel(b->body[frame_body], r.pitch_rate, 0, 0);
        float torque = engine_torque(b);
        if (r.cut)
            EXPECT_EQ(torque, 0) << "mode " << r.mode;
        else
            EXPECT_GT(torque, 20) << "mode " << r.mode << " rate " << r.pitch_rate;
    }
    // Engine braking is never cut.
    bike_set_stop_wheelies(b, 3);
    b->throttle = 0;
    touch(b->rear_tyre);
    b->front_tyre = tyre_contact{};
    dBodySetAngularVel(b->body[frame_body], 0, 0, 0);
    EXPECT_LT(engine_torque(b), 0);
}

// Brakes: antilock lets go for every tick the contact slides; stoppie prevention lets go of
// the front while it alone is down.
TEST_F(drivetrain_test, brake_motors_with_antilock_and_stoppie_prevention) {
    struct row {
        const char* what;
        unsigned flags;
        int stop_wheelies;
        bool front, rear;
        float front_slip, rear_slip;
        bool front_held, rear_held;
    };
    const unsigned both = assist_front_antilock | assist_rear_antilock;
    const row rows[] = {
        {"rolling", both, 0, true, true, 0, 0, true, true},
        {"front slides", both, 0, true, true, 3, 0, false, true},
        {"rear slides", both, 0, true, true, 0, -2.5f, true, false},
        {"at 2 ft/s still held", both, 0, true, true, 2, 2, true, true},
        {"no antilock", 0, 0, true, true, 9, 9, true, true},
        {"sliding in the air", both, 0, false, false, 9, 9, true, true},
        {"front only down, Front Only", 0, 2, true, false, 0, 0, false, true},
        {"front only down, Yes", 0, 3, true, false, 0, 0, false, true},
        {"front only down, off", 0, 0, true, false, 0, 0, true, true},
        {"both down, Yes", 0, 3, true, true, 0, 0, true, true},
    };
    b->front_brake = 1;
    b->rear_brake = 0.5f;
    for (const row& r : rows) {
        b->assist_flags = (unsigned char)(assist_created | r.flags);
        bike_set_stop_wheelies(b, r.stop_wheelies);
        b->front_tyre = b->rear_tyre = tyre_contact{};
        if (r.front)
            touch(b->front_tyre, r.front_slip);
        else
            b->front_tyre.slip_velocity[0] = r.front_slip;
        if (r.rear)
            touch(b->rear_tyre, r.rear_slip);
        else
            b->rear_tyre.slip_velocity[0] = r.rear_slip;
        drivetrain_step(b);
        EXPECT_FLOAT_EQ(fmax(front_axle), r.front_held ? b->front_brake_torque : 0) << r.what;
        EXPECT_FLOAT_EQ(fmax(rear_axle), r.rear_held ? 0.5f * b->rear_brake_torque : 0) << r.what;
        EXPECT_EQ(dJointGetHingeParam(b->joint[front_axle], dParamVel), 0);
    }
}

// The shifter decides four times a second, with the rear suspension loaded and the rear
// tyre not sliding on the ground.
TEST_F(drivetrain_test, automatic_shifting_conditions) {
    struct row {
        const char* what;
        bool auto_shift, loaded;
        int tick;
        bool rear_touches;
        float rear_slip, implied_rpm;
        int gear, expected;
    };
    const row rows[] = {
        {"upshift", true, true, 64, true, 0, 11000, 0, 1},
        {"downshift", true, true, 64, true, 0, 5000, 2, 1},
        {"in the band", true, true, 64, true, 0, 8000, 2, 2},
        {"switched off", false, true, 64, true, 0, 11000, 0, 0},
        {"between decisions", true, true, 65, true, 0, 11000, 0, 0},
        {"rear wheel hangs", true, false, 64, false, 0, 11000, 0, 0},
        {"rear wheel spins", true, true, 64, true, 3, 11000, 0, 0},
        {"rear wheel skids", true, true, 64, true, -2.1f, 5000, 2, 2},
        {"slip of a wheel in the air", true, true, 64, false, 9, 11000, 0, 1},
    };
    for (const row& r : rows) {
        bike_set_auto_shift(b, r.auto_shift);
        if (r.loaded)
            load_rear_suspension();
        else
            bike_place(b);
        race_state.tick_count = r.tick;
        b->gear = r.gear;
        spin_rear_wheel(r.implied_rpm);
        b->rear_tyre = tyre_contact{};
        if (r.rear_touches)
            touch(b->rear_tyre, r.rear_slip);
        else
            b->rear_tyre.slip_velocity[0] = r.rear_slip;
        drivetrain_step(b);
        EXPECT_EQ(b->gear, r.expected) << r.what;
    }
}

// Full throttle in first gear on a hung bike: the clutch locks, the wheel turns forward with
// the engine and the speed stays short of where the torque turns negative.
TEST_F(drivetrain_test, hung_bike_revs_its_rear_wheel_forward) {
    hang(b);
    bike_set_auto_shift(b, 0);
    b->auto_clutch_rpms = 0;
    b->clutch = 1;
    b->throttle = 1;
    run_ticks(192);
    float rate = (float)dJointGetHingeAngleRate(b->joint[rear_axle]);
    EXPECT_GT(bike_rpm(b), 9000);
    EXPECT_LT(bike_rpm(b), 12200);
    EXPECT_NEAR(rate * overall_ratio(b), b->engine_speed, 0.05 * b->engine_speed);
    // Forward for a bike facing -z: the wheel turns about -x.
    EXPECT_LT(dBodyGetAngularVel(b->body[rear_wheel_body])[0], 0);
    EXPECT_TRUE(std::isfinite(b->clutch_angle) && std::fabs(b->clutch_angle) <= pi);
}

} // namespace
