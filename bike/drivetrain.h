// bike/drivetrain.h — the pieces of the engine, clutch and gearbox model that the drivetrain
// step combines, apart so that each can be checked on plain numbers. Not for other modules.
#pragma once

#include "bike/bike_info.h"

constexpr float rpm_per_rad_s = 9.549296585513721f;

// A torque table at the engine speed (rad/s), interpolated between its 500 rpm entries;
// speeds beyond either end take the end entry.
float torque_table_at(const float table[torque_entries], float engine_speed);
// How much of the rider's clutch the automatic clutch lets through at this engine speed:
// nothing below auto_rpms, all of it 2000 rpm above.
float clutch_engagement(float rpm, float auto_rpms, float clutch);
// The gear the automatic shifter picks at the engine speed the rear wheel implies; the
// same gear when that speed lies between the thresholds, or when the gear below would turn
// the engine at the upshift speed or above.
int auto_shift_gear(const bike_info& info, int gear, float implied_rpm);
